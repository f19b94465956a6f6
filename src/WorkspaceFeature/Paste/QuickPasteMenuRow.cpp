/*
 * Draws a menu row by hand and turns a left click on it into a signal. The constructor fixes the
 * height and the texts, and afterwards only the highlight can change, through a setter that asks
 * for a repaint. sizeHint and paintEvent use the same constants and fonts, and both take the text
 * at the right end from shownKeyHint, so a font or gap changed in one must be changed in the other
 * too.
 */
#include "WorkspaceFeature/Paste/QuickPasteMenuRow.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

namespace {
constexpr qreal rowHeight = 40;
constexpr qreal padding = 10;
constexpr qreal spacing = 12;
constexpr qreal tile = 26;

QColor white(qreal opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(float(opacity));
    return color;
}
} // namespace

QuickPasteMenuRow::QuickPasteMenuRow(const QString &symbol, const QString &title, const std::optional<QString> &detail,
                                     bool highlighted, const std::optional<QString> &key, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_title(title), m_detail(detail), m_highlighted(highlighted), m_key(key)
{
    setFixedHeight(int(rowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void QuickPasteMenuRow::setHighlighted(bool highlighted)
{
    // An unchanged state returns early, so callers may set it repeatedly without causing repaints.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QString QuickPasteMenuRow::shownKeyHint() const
{
    if (m_key)
        return *m_key;
    return m_highlighted ? u"↩"_s : QString();
}

QSize QuickPasteMenuRow::sizeHint() const
{
    // The detail is left out of the width: the title and the hint are what must fit. A title 100
    // wide with a hint 10 wide asks for 20 + 26 + 36 + 100 + 8 + 10 = 200, which leaves 12 for a
    // detail, so a longer one is elided.
    const qreal title = QFontMetricsF(CraftelFont::system(13.5, QFont::Medium)).horizontalAdvance(m_title);
    const qreal hint = QFontMetricsF(CraftelFont::system(11.5, QFont::DemiBold)).horizontalAdvance(shownKeyHint());
    return QSize(int(std::ceil(padding * 2 + tile + spacing * 3 + title + 8 + hint)), int(rowHeight));
}

void QuickPasteMenuRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    if (m_highlighted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::accent));
        painter.drawRoundedRect(frame, 9, 9);
    }
    // Icon tile.
    const QRectF tileRect(padding, (frame.height() - tile) / 2, tile, tile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_highlighted ? white(0.18) : QColor(CraftelColor::surface));
    painter.drawRoundedRect(tileRect, 7, 7);
    if (!m_highlighted) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(CraftelColor::panelStroke), 1));
        // Drawn half a unit inside the tile, with the radius smaller by the same half, so that the
        // 1-wide pen stays within the filled shape.
        painter.drawRoundedRect(tileRect.adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    }
    const DesignSystem::LibraryIcon icon(m_symbol, 16,
                                         m_highlighted ? DesignSystem::craftelDynamic(0xFFFFFF, 0xFFFFFF)
                                                       : CraftelColor::accent);
    icon.paint(painter, QRectF(tileRect.center() - QPointF(8, 8), QSizeF(16, 16)),
               m_highlighted ? QColor(Qt::white) : QColor(CraftelColor::secondaryText));

    // Texts, left to right; the key hint at the right end.
    qreal x = tileRect.right() + spacing;
    const QString hint = shownKeyHint();
    const QFont hintFont = CraftelFont::system(11.5, QFont::DemiBold);
    const qreal hintWidth = hint.isEmpty() ? 0 : QFontMetricsF(hintFont).horizontalAdvance(hint);
    // Where the texts must stop. In a row 300 wide with a hint 20 wide this is 300 - 10 - 28 =
    // 262; without a hint it is 290.
    const qreal right = frame.width() - padding - (hint.isEmpty() ? 0 : hintWidth + 8);
    const QFont titleFont = CraftelFont::system(13.5, QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(m_highlighted ? QColor(Qt::white) : QColor(CraftelColor::primaryText));
    const QFontMetricsF titleMetrics(titleFont);
    // In a very narrow row right - x is negative, hence the floor of 0.
    const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight, qMax<qreal>(0, right - x));
    painter.drawText(QRectF(x, 0, right - x, frame.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    // Advances by the elided title, not the full one, so the detail starts just after what was
    // drawn. The title takes its room first; once x reaches right the detail is dropped.
    x += titleMetrics.horizontalAdvance(title) + spacing;
    if (m_detail && x < right) {
        const QFont detailFont = CraftelFont::system(12.5);
        painter.setFont(detailFont);
        painter.setPen(m_highlighted ? white(0.8) : QColor(CraftelColor::mutedText));
        const QString detail = QFontMetricsF(detailFont).elidedText(*m_detail, Qt::ElideRight, right - x);
        painter.drawText(QRectF(x, 0, right - x, frame.height()), Qt::AlignVCenter | Qt::AlignLeft, detail);
    }
    if (!hint.isEmpty()) {
        painter.setFont(hintFont);
        painter.setPen(m_highlighted ? white(0.8) : QColor(CraftelColor::mutedText));
        painter.drawText(QRectF(frame.width() - padding - hintWidth, 0, hintWidth, frame.height()),
                         Qt::AlignVCenter | Qt::AlignRight, hint);
    }
}

void QuickPasteMenuRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that took the press also gets the release when the pointer has moved off it, so
    // letting go outside the row cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace WorkspaceFeature
