/*
 * Paints the drag hint over the log screen: a tinted, dashed frame with a centred plate holding an
 * icon, a heading and a line of detail. The only state is whether the log is empty, which selects
 * the heading; setEmpty schedules a repaint when it changes. Layout is worked out afresh in each
 * paint from the widget's size and the font metrics, so a resize needs no extra handling.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogDropHighlight.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"

#include <QPainter>
#include <QPainterPath>

namespace DesktopWorkspace {

QelLogDropHighlight::QelLogDropHighlight(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("logs.dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then doesn't fill the background first, so the screen below shows through the faint wash.
    setAttribute(Qt::WA_NoSystemBackground);
}

void QelLogDropHighlight::setEmpty(bool isEmpty)
{
    if (m_isEmpty == isEmpty)
        return;
    m_isEmpty = isEmpty;
    update();
}

QString QelLogDropHighlight::title(bool isEmpty)
{
    return isEmpty ? QStringLiteral("Drop to open these logs") : QStringLiteral("Drop to add these logs");
}

QString QelLogDropHighlight::detail()
{
    return QStringLiteral("Files and folders merge into one log, each entry tagged with its file");
}

void QelLogDropHighlight::paintEvent(QPaintEvent *)
{
    using DesignSystem::CraftelColor;
    using DesignSystem::CraftelFont;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QelChromeColors::currentAccent().resolve();
    // The 2 wide pen is centred on the path, so an inset of 1 keeps its outer half from being
    // clipped. The top leaves 12 more.
    const QRectF area = QRectF(rect()).adjusted(1, 12 + 1, -1, -1);
    QPainterPath frame;
    frame.addRoundedRect(area, 12, 12);
    QColor wash = accent;
    wash.setAlphaF(0.08f);
    painter.fillPath(frame, wash);
    QPen dashed(accent, 2);
    // The pattern multiplies by the width of 2, giving dashes of 7 and gaps of 5.
    dashed.setDashPattern({7.0 / 2, 5.0 / 2}); // in units of the pen width
    dashed.setMiterLimit(10);
    painter.strokePath(frame, dashed);

    const QFont titleFont = CraftelFont::system(15, QFont::DemiBold);
    const QFont detailFont = CraftelFont::system(12);
    const QString heading = title(m_isEmpty);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    const qreal iconSize = 16;
    const qreal textWidth = std::max(titleMetrics.horizontalAdvance(heading), detailMetrics.horizontalAdvance(detail()));
    // Must add up the same steps as `y` takes below, icon, gap, heading, gap, detail, or the
    // content no longer sits centred in the plate.
    const qreal contentHeight = iconSize + 6 + titleMetrics.height() + 6 + detailMetrics.height();
    // Padding of 18 at each side and 14 above and below; `y` starts from that same 14.
    QRectF label(0, 0, textWidth + 36, contentHeight + 28);
    label.moveCenter(area.center());
    QPainterPath plate;
    plate.addRoundedRect(label, 10, 10);
    // Filled after the frame and before the icon and texts, so the plate covers the wash without
    // hiding them.
    painter.fillPath(plate, CraftelColor::surface.resolve());

    qreal y = label.top() + 14;
    const DesignSystem::LibraryIcon icon(QStringLiteral("tray.and.arrow.down"), iconSize, QelChromeColors::currentAccent());
    icon.paint(painter, QRectF(label.center().x() - iconSize / 2, y, iconSize, iconSize), accent);
    y += iconSize + 6;
    painter.setPen(accent);
    painter.setFont(titleFont);
    painter.drawText(QRectF(label.left(), y, label.width(), titleMetrics.height()), Qt::AlignCenter, heading);
    y += titleMetrics.height() + 6;
    painter.setPen(CraftelColor::tertiaryText.resolve());
    painter.setFont(detailFont);
    painter.drawText(QRectF(label.left(), y, label.width(), detailMetrics.height()), Qt::AlignCenter, detail());
}

} // namespace DesktopWorkspace
