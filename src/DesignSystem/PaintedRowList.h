#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

#include <vector>

namespace DesignSystem {

// A scrolling list that paints its rows itself and lays out only the rows in view, for lists
// of any length (a million log rows, every member of a large document). Subclasses give the
// row count, the heights and the painting; the list scrolls, hit-tests and speaks for its
// rows. Rows are all `uniformRowHeight()` high unless that is 0, in which case each row asks
// rowHeight() once per layout (call rowsChanged() when the rows or their heights change).
//
// Assistive tools see one element per row, named by rowAccessibleName(); its object is a
// small QObject whose objectName is the row's identifier (Qt keeps no separate identifier).
//
// A list whose selection lives in a model reports it through isRowSelected() and acts on
// rowClicked. One that keeps its own turns on setSelectsRows(): rows are then chosen by clicks,
// Shift and Ctrl clicks, a drag and Ctrl+A, and Ctrl+C copies their rowText() one per line.
class PaintedRowList : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PaintedRowList(QWidget* parent = nullptr);
    ~PaintedRowList() override;

    virtual int rowCount() const = 0;
    // The height of one row laid out `width` wide; only asked when uniformRowHeight() is 0.
    virtual int rowHeight(int row, int width) const;
    virtual int uniformRowHeight() const { return 0; }
    // Paints one row; `rect` is in viewport coordinates, already scrolled.
    virtual void paintRow(QPainter& painter, int row, const QRect& rect) const = 0;
    // The width the rows need; wider than the viewport scrolls sideways.
    virtual int contentWidth() const { return viewport()->width(); }
    virtual QString rowAccessibleName(int row) const = 0;
    virtual QString rowIdentifier(int row) const { Q_UNUSED(row); return {}; }
    virtual bool isRowSelected(int row) const;
    // What a copy puts on the clipboard for `row`.
    virtual QString rowText(int row) const { return rowAccessibleName(row); }

    void setSelectsRows(bool selects);
    bool selectsRows() const { return m_selectsRows; }
    QList<int> selectedRows() const;
    void setSelectedRows(const QList<int>& rows);
    void clearSelection() { setSelectedRows({}); }
    QString selectedText() const;
    void copy() const;

    // Space above the first and below the last row.
    void setVerticalPadding(int padding);
    // Recomputes the layout; call after the rows or their heights changed. The selection
    // is kept for the rows that still exist.
    void rowsChanged();
    int rowAt(int viewportY) const;
    QRect rowRect(int row) const; // in viewport coordinates
    void scrollToRow(int row);
    // The object standing for a row for assistive tools, named by its identifier.
    QObject* rowObject(int row) const;

Q_SIGNALS:
    void rowClicked(int row);
    void rowContextMenuRequested(int row, const QPoint& globalPosition);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The row layout depends on the width (wrapped rows); false keeps it across resizes.
    virtual bool heightsFollowWidth() const { return false; }

private:
    int rowTop(int row) const;
    int totalHeight() const;
    void updateScrollBars();
    void selectTo(int row, Qt::KeyboardModifiers modifiers);
    // The row under `viewportY`, or the first or last one above or below them all.
    int nearestRow(int viewportY) const;

    bool m_selectsRows = false;
    std::vector<bool> m_selected;
    int m_anchor = -1;
    int m_padding = 0;
    int m_laidOutWidth = -1;
    QList<int> m_tops; // with variable heights: the top of each row, then the end
    mutable QList<QPointer<QObject>> m_rowObjects;
};

} // namespace DesignSystem
