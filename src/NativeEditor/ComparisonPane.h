#pragma once

#include "NativeEditor/ComparisonCodeLine.h"
#include "NativeEditor/ComparisonSide.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

namespace NativeEditor {

class ComparisonTable;

// The number strip of one side: line numbers and change markers of the rows in sight, found by
// bisection over the running row offsets. Draws no background of its own.
class ComparisonGutter : public QWidget {
    Q_OBJECT

public:
    ComparisonGutter(ComparisonTable* table, QWidget* parent);

    // The top of every row in content coordinates, then the total height; the first offset
    // alone stands for rows all ComparisonTable::defaultRowHeight tall.
    const QList<qreal>& offsets() const { return m_offsets; }
    void setOffsets(QList<qreal> offsets);
    // The last row whose top is not below `y`, 0 above the first.
    int rowIndex(qreal y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ComparisonTable> m_table;
    QList<qreal> m_offsets{0};
};

// The painted line list of one side: one row per line at the shared heights, changed lines
// tinted, a multi-row selection, and Ctrl+C copying the selected rows' texts.
class ComparisonTable : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ComparisonTable(QWidget* parent = nullptr);

    const QList<ComparisonCodeLine>& lines() const { return m_lines; }
    void setLines(const QList<ComparisonCodeLine>& lines);
    // Row heights shared with the other side, and their running offsets, for `rows` rows;
    // rows past the heights listed are defaultRowHeight tall, as all are without heights.
    void setRows(qsizetype rows, const QList<qreal>& heights, const QList<qreal>& offsets, bool wrapsLines,
                 qreal contentWidth);
    qreal rowHeight(int row) const;
    qreal rowTop(int row) const;
    bool wrapsLines() const { return m_wrapsLines; }

    // The row under a vertical position of the viewport, clamped to the lines.
    int rowAtViewportY(qreal y) const;
    bool isSelected(int row) const;
    // Selected rows in ascending order.
    QList<int> selectedRows() const;
    void setSelectedRows(const QList<int>& rows);
    // The selected rows' texts joined by line feeds; what a copy puts on the clipboard.
    QString selectedText() const;
    // Puts selectedText() on the clipboard; an empty text leaves the clipboard alone.
    void copy();

    static constexpr qreal defaultRowHeight = 24;

Q_SIGNALS:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void selectTo(int row, Qt::KeyboardModifiers modifiers);
    void paintRow(QPainter& painter, int row, const QRectF& rect) const;
    void updateScrollBars();
    // The laid-out rows on screen, kept while the lines, the heights and the width stay.
    const QTextLayout& layoutOf(int row, qreal width) const;

    QList<ComparisonCodeLine> m_lines;
    mutable QHash<int, std::shared_ptr<const QTextLayout>> m_layouts;
    mutable qreal m_layoutWidth = -1;
    qsizetype m_rows = 0;
    QList<qreal> m_heights;
    QList<qreal> m_offsets{0};
    bool m_wrapsLines = false;
    qreal m_contentWidth = 0;
    std::vector<bool> m_selected;
    int m_anchor = -1;
};

// One side of a comparison: its gutter beside its line list. The pane, gutter and table hold
// the same lines; both panes of a comparison hold the same heights and gutter width.
class ComparisonPane : public QWidget {
    Q_OBJECT

public:
    explicit ComparisonPane(QWidget* parent = nullptr);

    ComparisonGutter* gutter() const { return m_gutter; }
    ComparisonTable* table() const { return m_table; }
    const QList<ComparisonCodeLine>& lines() const { return m_table->lines(); }
    const QList<qreal>& heights() const { return m_heights; }
    bool wrapsLines() const { return m_wrapsLines; }
    qreal sharedGutterWidth() const { return m_sharedGutterWidth; }
    // The width the widest line needs when lines do not wrap.
    qreal contentWidth() const { return m_contentWidth; }
    // Each line's natural width in the line font, unwrapped.
    const QList<float>& lineWidths() const { return m_lineWidths; }

    // Returns whether anything changed.
    bool setLines(const QList<ComparisonCodeLine>& lines);
    // A side measured beforehand; unchanged when it holds the very lines shown. Returns whether
    // anything changed.
    bool setSide(const ComparisonSide& side);
    // max(68, 8 × the digits of the largest line number + 36).
    qreal requiredGutterWidth() const;
    // `offsets` are the running tops of `heights`, then their total; no heights and the first
    // offset alone for rows all of the default height.
    void apply(bool wrapsLines, qsizetype rows, const QList<qreal>& heights, const QList<qreal>& offsets,
               qreal gutterWidth);

    static constexpr qreal minimumGutterWidth = 68;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    void show(const ComparisonSide& side);

    ComparisonGutter* m_gutter = nullptr;
    ComparisonTable* m_table = nullptr;
    qsizetype m_rows = 0;
    QList<qreal> m_heights;
    QList<float> m_lineWidths;
    int m_largestNumber = 1;
    bool m_wrapsLines = false;
    qreal m_sharedGutterWidth = minimumGutterWidth;
    qreal m_contentWidth = 0;
};

} // namespace NativeEditor
