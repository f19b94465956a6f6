#pragma once

#include "DiffFeature/Tool/DiffRowList.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace DiffFeature {

// Every comparison line in one column: its A and B numbers, the change marker and its text on
// the change tint, with the in-line highlights. Scrolls sideways while lines do not wrap.
class DiffUnifiedList : public DiffRowList
{
    Q_OBJECT

public:
    explicit DiffUnifiedList(QWidget *parent = nullptr);

    int rowCount() const override;
    QString rowText(int row) const override;
    QString rowAccessibleName(int row) const override { return rowText(row); }
    // Wrapped rows are all one line high while the longest line fits the width, so they list no
    // heights then.
    int uniformRowHeight() const override;
    // The row's wrapped height: its text's lines, measured by the fixed pitch.
    int rowHeight(int row, int width) const override;
    int contentWidth() const override;
    void paintRow(QPainter &painter, int row, const QRect &bounds) const override;
    const TextDiff::Line &line(int row) const;

    static constexpr qreal numberWidth = 42;
    static constexpr qreal numberInset = 6;
    static constexpr qreal markerWidth = 24;
    static constexpr qreal trailingSpace = 16;
    static constexpr qreal minimumRowHeight = 24;
    static constexpr qreal verticalInset = 8;

protected:
    void wrapsChanged() override;

private:
    qreal textLeft() const { return 2 * (numberWidth + numberInset) + markerWidth; }
    qreal wrapWidth(int width) const { return std::max<qreal>(m_charWidth, width - textLeft() - trailingSpace); }
    int heightOfLines(qreal lines) const { return int(std::ceil(std::max(minimumRowHeight, lines * m_lineSpacing + 6))); }
};

// The unified view: the list in a card.
class DiffUnifiedView : public QWidget
{
    Q_OBJECT

public:
    explicit DiffUnifiedView(QWidget *parent = nullptr);

    DiffUnifiedList *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DiffUnifiedList *m_list = nullptr;
};

} // namespace DiffFeature
