/*
 * Paints an HTTP method on a rounded, coloured badge, as a widget or straight onto another
 * widget's painter. The static paint() does the drawing for both: paintEvent() passes it the
 * stored method, and the navigator list calls it per endpoint row. badgeSize() fixes the widget's
 * size and also feeds the list's row layout.
 */
#include "OpenAPIFeature/Tool/OpenAPIMethodBadge.h"

#include "DesignSystem/CraftelFont.h"

#include <QPainter>
#include <QPainterPath>

namespace OpenAPIFeature {

OpenAPIMethodBadge::OpenAPIMethodBadge(const QString &method, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_method(method)
    , m_compact(compact)
{
    setFixedSize(badgeSize(compact).toSize());
    setAccessibleName(method);
}

QColor OpenAPIMethodBadge::color(const QString &method)
{
    if (method == u"GET")
        return QColor(0x23, 0xA5, 0x5A);
    if (method == u"POST")
        return QColor(0x2F, 0x6F, 0xEB);
    if (method == u"PUT" || method == u"PATCH")
        return QColor(0xE8, 0x96, 0x2F);
    return QColor(0xE0, 0x45, 0x3A);
}

QSizeF OpenAPIMethodBadge::badgeSize(bool compact)
{
    return compact ? QSizeF(43, 19) : QSizeF(62, 28);
}

void OpenAPIMethodBadge::paint(QPainter &painter, const QRectF &rect, const QString &method, bool compact)
{
    // A caller such as the navigator list goes on using this painter, so its pen, font and hints
    // are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = compact ? 5 : 7;
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, color(method));
    painter.setPen(Qt::white);
    painter.setFont(DesignSystem::CraftelFont::monospaced(compact ? 9 : 12, QFont::Bold));
    // Measured after setFont(), so the cut fits the badge font; a compact badge leaves 43 - 2 = 41
    // pixels.
    painter.drawText(rect, Qt::AlignCenter, painter.fontMetrics().elidedText(method, Qt::ElideRight, int(rect.width()) - 2));
    painter.restore();
}

void OpenAPIMethodBadge::setMethod(const QString &method)
{
    if (method == m_method)
        return;
    m_method = method;
    setAccessibleName(method);
    update();
}

void OpenAPIMethodBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_method, m_compact);
}

} // namespace OpenAPIFeature
