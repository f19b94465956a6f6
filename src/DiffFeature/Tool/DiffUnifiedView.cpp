/*
 * Draws the unified comparison as a list of custom-painted rows inside a card. DiffRowList holds
 * the result, wrap flag and font metrics, while the list here supplies the row count, text,
 * heights and painting from them. Row heights, content width and painting all use the same column
 * widths, so the number, marker and text columns must be changed in one place for measuring and
 * drawing to agree. The outer view only hosts the list and paints the card behind it.
 */
#include "DiffFeature/Tool/DiffUnifiedView.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DiffFeature/Tool/DiffCard.h"
#include "DiffFeature/Tool/DiffPalette.h"

#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace DiffFeature {

using DesignSystem::CraftelColor;

namespace {

const QFont &unifiedFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::monospaced(13); });
    return font.get();
}

} // namespace

DiffUnifiedList::DiffUnifiedList(QWidget *parent) : DiffRowList(unifiedFont(), parent)
{
    setSelectsRows(true);
    setVerticalPadding(int(verticalInset));
    setAccessibleName(u"Unified comparison"_qs);
}

void DiffUnifiedList::wrapsChanged()
{
    setHorizontalScrollBarPolicy(m_wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

int DiffUnifiedList::rowCount() const
{
    return m_result ? int(m_result->snapshot.comparison.lines.size()) : 0;
}

// Has no check of its own: a result must be set and the row must lie below rowCount(), which is 0
// without a result.
const TextDiff::Line &DiffUnifiedList::line(int row) const
{
    return m_result->snapshot.comparison.lines[row];
}

QString DiffUnifiedList::rowText(int row) const
{
    const TextDiff::Line &l = line(row);
    return DiffPalette::unifiedMarker(l.kind) + l.text;
}

int DiffUnifiedList::uniformRowHeight() const
{
    if (!m_wraps)
        return int(minimumRowHeight);
    const qsizetype longest = m_result ? m_result->longestLine : 0;
    // The result 0 tells the base that heights differ and rowHeight() must be asked. At 600 px the
    // text gets 600 - 120 - 16 = 464 px, so with 8 px characters a longest line of 58 keeps rows
    // uniform and 59 does not.
    return qreal(longest) * m_charWidth <= wrapWidth(viewport()->width()) ? heightOfLines(1) : 0;
}

int DiffUnifiedList::rowHeight(int row, int width) const
{
    // An empty line would come out as 0 lines, so it is raised to 1. With 8 px characters and 464
    // px, 130 characters take 2.24 widths, rounded up to 3 lines.
    return heightOfLines(std::max<qreal>(1, std::ceil(qreal(line(row).text.size()) * m_charWidth / wrapWidth(width))));
}

int DiffUnifiedList::contentWidth() const
{
    if (m_wraps)
        return viewport()->width();
    return int(std::ceil(textLeft() + qreal(m_result ? m_result->longestLine : 0) * m_charWidth + trailingSpace));
}

void DiffUnifiedList::paintRow(QPainter &painter, int row, const QRect &bounds) const
{
    const QRectF rect(bounds);
    const TextDiff::Line &l = line(row);
    if (const std::optional<QColor> tint = DiffPalette::unifiedTint(l.kind))
        painter.fillRect(rect, *tint);
    // Painted after the change tint, so the selection colour lies on top of it.
    if (isRowSelected(row))
        painter.fillRect(rect, CraftelColor::accentSoft.resolve());
    painter.setFont(unifiedFont());
    // Centres the first text line in the minimum height even when the row is taller, so numbers
    // and marker stay beside the first wrapped line. With 17 px spacing the offset is (24 - 17) /
    // 2 = 3.5 px, and it never falls below 3.
    const qreal firstLine = rect.top() + std::max<qreal>(3, (std::min(rect.height(), minimumRowHeight) - m_lineSpacing) / 2);
    const QRectF numberBox(rect.left(), firstLine, numberWidth, m_lineSpacing);
    painter.setPen(CraftelColor::captionText.resolve());
    if (l.oldNumber)
        painter.drawText(numberBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(*l.oldNumber));
    if (l.newNumber)
        painter.drawText(numberBox.translated(numberWidth + numberInset, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(*l.newNumber));
    painter.setPen(DiffPalette::unifiedMarkerColor(l.kind));
    painter.drawText(QRectF(rect.left() + 2 * (numberWidth + numberInset), firstLine, markerWidth, m_lineSpacing),
                     Qt::AlignCenter, DiffPalette::unifiedMarker(l.kind));

    QTextLayout layout(l.text, unifiedFont());
    QTextOption option;
    option.setWrapMode(m_wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    const QColor highlight = DiffPalette::unifiedHighlight(l.kind);
    for (const TextRange &range : DiffPalette::unifiedHighlightRanges(m_result->snapshot, l)) {
        // Ranges are cut to the text: on 10 characters, 8 to 14 becomes 8 to 10. Clamping the end
        // from start upward turns a reversed range into an empty one, which is skipped.
        const qsizetype start = std::clamp<qsizetype>(range.start, 0, l.text.size());
        const qsizetype end = std::clamp<qsizetype>(range.end, start, l.text.size());
        if (end == start)
            continue;
        QTextLayout::FormatRange format;
        format.start = int(start);
        format.length = int(end - start);
        format.format.setBackground(highlight);
        formats.append(format);
    }
    layout.setFormats(formats);
    const qreal textWidth = m_wraps ? std::max<qreal>(m_charWidth, rect.width() - textLeft() - trailingSpace) : 1e9;
    layOutLines(layout, textWidth, m_lineSpacing);
    painter.setPen(CraftelColor::primaryText.resolve());
    layout.draw(&painter, QPointF(rect.left() + textLeft(), firstLine));
}

DiffUnifiedView::DiffUnifiedView(QWidget *parent) : QWidget(parent), m_list(new DiffUnifiedList(this))
{
    auto *layout = new QVBoxLayout(this);
    // The 1 px margin keeps the list from covering the edge of the card, since children paint over
    // their parent.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);
}

void DiffUnifiedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDiffCard(painter, rect());
}

} // namespace DiffFeature
