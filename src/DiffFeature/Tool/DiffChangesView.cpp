/*
 * Shows a diff result as four counters above a table of changes, or an empty state when there are
 * none. DiffChangesView::setResult fills the tiles, passes the shared result to the table and
 * picks which page of the stack is visible. The table reads its rows straight from that result and
 * paints them itself, while ChangeHeader draws the titles with the same column constants. Line
 * wrapping switches the table between fixed rows with elided text and rows whose height follows
 * their longest cell, so rowHeight, paintRow and drawCell have to agree on insets and line
 * spacing.
 */
#include "DiffFeature/Tool/DiffChangesView.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/EmptyState.h"
#include "DiffFeature/Tool/DiffCard.h"
#include "DiffFeature/Tool/DiffPalette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace DiffFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// The static sits inside the function, so it is constructed on the first call and not at program
// start, before the application exists. rowHeight counts path characters at the same pitch as the
// values, so this font has to keep the size of valueFont.
const QFont &pathFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(12, QFont::Medium); });
    return font.get();
}

const QFont &valueFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(12); });
    return font.get();
}

// Stands for a side that has no value. A value that exists but is empty is drawn as empty text
// instead.
const QString dash = u"\u2014"_qs;

// "PATH", "CHANGE", "BEFORE · A", "AFTER · B" on the header strip.
class ChangeHeader : public QWidget
{
public:
    explicit ChangeHeader(QWidget *parent) : QWidget(parent) { setFixedHeight(36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), CraftelColor::surfaceSubtle.resolve());
        painter.setPen(CraftelColor::hairline.resolve());
        // Half a pixel up from the bottom is the middle of the last pixel row: 35.5 in a strip 36
        // high.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
        painter.setFont(CraftelFont::system(11, QFont::DemiBold));
        painter.setPen(CraftelColor::captionText.resolve());
        // Same formula and steps as in paintRow, so the titles stand over their cells when both
        // are given the same width.
        const qreal flexible = DiffChangeTable::flexibleWidth(width());
        qreal x = DiffChangeTable::sideInset;
        const QString titles[] = {u"PATH"_qs, u"CHANGE"_qs, u"BEFORE \u00B7 A"_qs, u"AFTER \u00B7 B"_qs};
        for (int column = 0; column < 4; ++column) {
            const qreal w = column == 1 ? DiffChangeTable::kindWidth : flexible;
            painter.drawText(QRectF(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, titles[column]);
            x += w + DiffChangeTable::spacing;
        }
    }
};

// The table card: the header strip over the table or the empty state.
class TableCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintDiffCard(painter, rect());
    }
};

} // namespace

DiffStatTile::DiffStatTile(const QString &label, const QColor &bar, QWidget *parent)
    : QWidget(parent), m_label(label), m_bar(bar)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void DiffStatTile::setCount(qint64 count)
{
    m_count = count;
    // The label is the accessible name and the count its description, so a screen reader can get
    // the number that is otherwise only painted.
    setAccessibleDescription(QString::number(count));
    update();
}

void DiffStatTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDiffCard(painter, rect(), 12);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // Centred in the tile: (72 - 32) / 2 puts the bar from 20 to 52.
    bar.addRoundedRect(QRectF(16, (height - 32) / 2.0, 7, 32), 3, 3);
    painter.fillPath(bar, m_bar);
    const QFont countFont = CraftelFont::system(22, QFont::Bold);
    const QFont labelFont = CraftelFont::system(12);
    const qreal countHeight = QFontMetricsF(countFont).height();
    const qreal labelHeight = QFontMetricsF(labelFont).height();
    // Count, a gap of 2 and label are centred as one block. With heights of 27 and 15 the block
    // starts at (72 - 27 - 2 - 15) / 2 = 14.
    const qreal top = (height - countHeight - 2 - labelHeight) / 2;
    // The bar's inset, its width and the gap after it, so the text starts at 35.
    const qreal left = 16 + 7 + 12;
    painter.setFont(countFont);
    painter.setPen(CraftelColor::primaryText.resolve());
    painter.drawText(QRectF(left, top, width() - left - 16, countHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(m_count));
    painter.setFont(labelFont);
    painter.setPen(CraftelColor::tertiaryText.resolve());
    painter.drawText(QRectF(left, top + countHeight + 2, width() - left - 16, labelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

DiffChangeTable::DiffChangeTable(QWidget *parent) : DiffRowList(valueFont(), parent)
{
    setSelectsRows(true);
    // The columns are derived from the table's width, so there is nothing to reach by scrolling
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(u"Changes"_qs);
}

qreal DiffChangeTable::flexibleWidth(qreal width)
{
    // Path, before and after share what the insets, the badge column and three gaps leave. A width
    // of 758 gives (758 - 32 - 90 - 36) / 3 = 200, with columns at 16, 228, 330 and 542. Below 158
    // the remainder is negative and becomes 0.
    return std::max<qreal>(0, (width - 2 * sideInset - kindWidth - 3 * spacing) / 3);
}

int DiffChangeTable::rowCount() const
{
    // Without a result there are no rows. item() dereferences the result unchecked, so it may be
    // called only for rows below this count.
    return m_result ? int(m_result->changes.size()) : 0;
}

QString DiffChangeTable::rowText(int row) const
{
    const ChangeItem &i = item(row);
    // mid(2) drops the first two characters of the badge text, which the painted badge shows in
    // full. The tabs keep the four columns apart, and rowAccessibleName turns them into commas.
    return QStringList{i.path, DiffPalette::badgeText(i.kind).mid(2), i.before.value_or(dash), i.after.value_or(dash)}
        .join(u'\t');
}

QString DiffChangeTable::rowAccessibleName(int row) const
{
    return rowText(row).replace(u'\t', u", "_qs);
}

int DiffChangeTable::rowHeight(int row, int width) const
{
    const ChangeItem &i = item(row);
    // At least one character wide, so the division below never meets the 0 that flexibleWidth
    // returns for a narrow table.
    const qreal column = std::max<qreal>(m_charWidth, flexibleWidth(width));
    qsizetype longest = i.path.size();
    // A missing value counts as one character, the dash drawn in its place.
    longest = std::max(longest, i.before ? i.before->size() : 1);
    longest = std::max(longest, i.after ? i.after->size() : 1);
    // Plain arithmetic, with no text laid out. At a pitch of 7 and a column of 200, 60 characters
    // need 420 / 200, rounded up to 3 lines; with a line spacing of 16 that makes 3 * 16 + 24 =
    // 72. A single line would give 40, so the unwrapped height of 46 applies.
    const qreal lines = std::max<qreal>(1, std::ceil(qreal(longest) * m_charWidth / column));
    return int(std::ceil(std::max(rowHeightUnwrapped, lines * m_lineSpacing + 2 * wrappedInset)));
}

// One cell's text at the cell's width: a single elided line, or wrapped from the top.
void DiffChangeTable::drawCell(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                               const QRectF &cell) const
{
    painter.setFont(font);
    painter.setPen(color);
    if (!m_wraps) {
        // Only the first 4096 characters are measured, which bounds the cost of a huge value on
        // every repaint.
        const QString shown = QFontMetricsF(font).elidedText(text.left(4096), Qt::ElideRight, cell.width());
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, shown);
        return;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks inside a word when it has to, since a long path or value may have no space to break
    // at.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layOutLines(layout, cell.width(), m_lineSpacing);
    layout.draw(&painter, cell.topLeft());
}

void DiffChangeTable::paintRow(QPainter &painter, int row, const QRect &bounds) const
{
    const QRectF rect(bounds);
    const ChangeItem &i = item(row);
    if (isRowSelected(row))
        painter.fillRect(rect, CraftelColor::accentSoft.resolve());
    // Drawn after the selection fill, which would otherwise cover the line.
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), CraftelColor::hairline.resolve());

    const qreal flexible = flexibleWidth(rect.width());
    // The wrapped inset at top and bottom is the same 2 * wrappedInset that rowHeight adds.
    const QRectF content = m_wraps ? rect.adjusted(sideInset, wrappedInset, -sideInset, -wrappedInset)
                                   : rect.adjusted(sideInset, 0, -sideInset, 0);
    const qreal cellHeight = m_wraps ? content.height() : rect.height();
    qreal x = content.left();
    drawCell(painter, i.path, pathFont(), CraftelColor::tertiaryText.resolve(), QRectF(x, content.top(), flexible, cellHeight));
    x += flexible + spacing;

    const QColor kind = DiffPalette::kindColor(i.kind);
    // A wrapped row can be tall, so its badge stays at the top beside the first line; otherwise it
    // is centred, at 12 in a row of 46.
    const qreal badgeTop = m_wraps ? content.top() : rect.top() + (rect.height() - 22) / 2;
    const QRectF badge(x, badgeTop, kindWidth, 22);
    // Saving and restoring keeps antialiasing limited to the badge shape.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(badge, 6, 6);
    QColor fill = kind;
    fill.setAlphaF(0.11f);
    painter.fillPath(shape, fill);
    painter.restore();
    painter.setFont(CraftelFont::system(11, QFont::DemiBold));
    painter.setPen(kind);
    painter.drawText(badge.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, DiffPalette::badgeText(i.kind));
    x += kindWidth + spacing;

    const QColor muted = CraftelColor::captionText.resolve();
    // The dash of a missing value takes the caption colour, so it doesn't look like removed or
    // added text.
    drawCell(painter, i.before.value_or(dash), valueFont(), i.before ? DiffPalette::removedText : muted,
             QRectF(x, content.top(), flexible, cellHeight));
    x += flexible + spacing;
    drawCell(painter, i.after.value_or(dash), valueFont(), i.after ? DiffPalette::addedText : muted,
             QRectF(x, content.top(), flexible, cellHeight));
}

DiffChangesView::DiffChangesView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // setResult addresses the tiles by index, so the counters have to come as changed, added,
    // removed, unchanged.
    for (const DiffPalette::Counter &counter : DiffPalette::counters()) {
        auto *tile = new DiffStatTile(counter.label, counter.bar, this);
        m_tiles.append(tile);
        tiles->addWidget(tile, 1);
    }
    column->addLayout(tiles);

    auto *card = new TableCard(this);
    auto *cardLayout = new QVBoxLayout(card);
    // One pixel on each side keeps the header and the table off the card's hairline.
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(new ChangeHeader(card));
    auto *body = new QWidget(card);
    m_body = new QStackedLayout(body);
    m_table = new DiffChangeTable(body);
    m_empty = new DesignSystem::EmptyState(u"No differences"_qs, u"A and B are identical."_qs,
                                           u"checkmark.circle"_qs, body);
    m_body->addWidget(m_table);
    m_body->addWidget(m_empty);
    cardLayout->addWidget(body, 1);
    column->addWidget(card, 1);
}

void DiffChangesView::setResult(std::shared_ptr<const DiffResult> result)
{
    const ChangeCounts counts = result ? result->counts : ChangeCounts{};
    m_tiles[0]->setCount(counts.changed);
    m_tiles[1]->setCount(counts.added);
    m_tiles[2]->setCount(counts.removed);
    m_tiles[3]->setCount(counts.unchanged);
    // Read before the move on the next line, which leaves result null. A missing result counts as
    // empty and sets all four tiles to 0.
    const bool empty = !result || result->changes.isEmpty();
    m_table->setResult(std::move(result));
    m_body->setCurrentWidget(empty ? static_cast<QWidget *>(m_empty) : m_table);
}

void DiffChangesView::setWrapsLines(bool wraps)
{
    m_table->setWrapsLines(wraps);
}

bool DiffChangesView::showsEmptyState() const
{
    // Before the first setResult this is false: the table was added to the stack first and is its
    // current page.
    return m_body->currentWidget() == m_empty;
}

} // namespace DiffFeature
