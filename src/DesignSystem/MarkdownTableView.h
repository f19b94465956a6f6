#pragma once

#include "DesignSystem/MarkdownTable.h"

#include <QScrollArea>

class QLabel;

namespace DesignSystem {

class MarkdownTableGrid;

// A Markdown table as a bordered grid (corner radius 6, hairline border, the header row on the
// subtle background, a hairline between rows, no lines between columns) that scrolls sideways
// and grows downwards to fit. Each cell is its column's width plus 10 pixels at either side and
// 9 above and below, its inline Markdown styled, header cells semibold, aligned as its column.
// The text of every cell can be selected and copied.
class MarkdownTableView : public QScrollArea {
    Q_OBJECT

public:
    explicit MarkdownTableView(const MarkdownTable& table = {}, qreal fontSize = 13, QWidget* parent = nullptr);

    const MarkdownTable& table() const { return m_table; }
    void setTable(const MarkdownTable& table);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal fontSize);

    // The label of a cell; row -1 is the header row. Null outside the table.
    QLabel* cell(int row, int column) const;
    QWidget* grid() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int horizontalCellPadding = 10;
    static constexpr int verticalCellPadding = 9;

private:
    void rebuild();

    MarkdownTable m_table;
    qreal m_fontSize;
    MarkdownTableGrid* m_grid = nullptr;
};

} // namespace DesignSystem
