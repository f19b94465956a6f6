#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

#include <vector>

namespace DesignSystem {

// A painted list of which only the rows in sight are drawn, with a multi-row selection (click,
// Shift and Ctrl clicks, drag, Ctrl+A) and Ctrl+C copying the selected rows' texts one per line.
// Rows all have the same height unless the subclass wraps them; it then measures each row once
// per width, which for fixed-pitch text is arithmetic on its length, so a million rows are
// measured without laying one out.
class SelectableRowList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit SelectableRowList(QWidget *parent = nullptr);

    virtual int rowCount() const = 0;
    // What a copy puts on the clipboard for `row`.
    virtual QString rowText(int row) const = 0;

    qreal rowTop(int row) const;
    qreal rowHeight(int row) const;
    int rowAt(qreal contentY) const;
    qreal contentHeight() const { return rowTop(rowCount()); }

    bool isSelected(int row) const { return row >= 0 && size_t(row) < m_selected.size() && m_selected[row]; }
    QList<int> selectedRows() const;
    void setSelectedRows(const QList<int> &rows);
    QString selectedText() const;
    void copy() const;

Q_SIGNALS:
    void selectionChanged();

protected:
    // Rows changed: heights are measured again, the selection is cleared.
    void rowsChanged();
    // Heights changed (wrapping, width): measured again, the selection kept.
    void heightsChanged();
    // The height of every row when they do not wrap.
    virtual qreal uniformRowHeight() const = 0;
    // Whether heights depend on the row; measuredHeight() then gives each one for `width`.
    virtual bool wrapsRows() const { return false; }
    virtual qreal measuredHeight(int row, qreal width) const;
    // The widest row when rows do not wrap, for the sideways scroll; 0 fits the viewport.
    virtual qreal contentWidth() const { return 0; }
    virtual void paintRow(QPainter &painter, int row, const QRectF &rect) const = 0;
    // Drawn above the rows, in viewport coordinates (the list's own top inset).
    virtual qreal topInset() const { return 0; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void measure();
    void updateScrollBars();
    void selectTo(int row, Qt::KeyboardModifiers modifiers);
    int rowAtViewport(qreal y) const;

    std::vector<qreal> m_offsets; // running tops and the total, only while rows wrap
    qreal m_measuredWidth = -1;
    std::vector<bool> m_selected;
    int m_anchor = -1;
};

} // namespace DesignSystem
