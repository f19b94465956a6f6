/*
 * Draws a coloured badge for an HTTP method and a back button, and picks colours for methods and
 * status codes. The badge's paint works from its arguments alone, and paintEvent gives it the
 * widget's rectangle and method. The button measures its own label for its fixed size and runs the
 * callback it was given when clicked.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIBadges.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

QelAPIMethodColors methodBadgeColors(const QString &method)
{
    // Matching ignores case, but the badge draws the method as it was passed in.
    const QString upper = method.toUpper();
    if (upper == u"GET")
        return {CraftelColor::successTint, CraftelColor::successText};
    if (upper == u"POST")
        return {CraftelColor::infoTint, CraftelColor::accentInk};
    if (upper == u"PUT" || upper == u"PATCH")
        return {CraftelColor::warningTint, CraftelColor::warningText};
    if (upper == u"DELETE")
        return {CraftelColor::dangerTint, CraftelColor::dangerText};
    return {CraftelColor::neutralTint, CraftelColor::tertiaryText};
}

QelBadge::Kind statusBadgeKind(const QString &code)
{
    if (code.isEmpty())
        return QelBadge::Kind::gray;
    // The first character decides, so 204 and 2XX are both ok. Among the 4 codes, 401, 403 and 404
    // are errors and others, such as 422, warnings. The check above is needed because front() must
    // not be called on an empty string.
    switch (code.front().unicode()) {
    case u'2': return QelBadge::Kind::ok;
    case u'3': return QelBadge::Kind::info;
    case u'4':
        return code == u"401" || code == u"403" || code == u"404" ? QelBadge::Kind::err : QelBadge::Kind::warn;
    case u'5': return QelBadge::Kind::err;
    default: return QelBadge::Kind::gray;
    }
}

QelAPIMethodBadge::QelAPIMethodBadge(const QString &method, QWidget *parent)
    : QWidget(parent)
    , m_method(method)
{
    setFixedSize(54, 18);
    setAccessibleName(method);
}

void QelAPIMethodBadge::paint(QPainter &painter, const QRectF &area, const QString &method)
{
    const QelAPIMethodColors colors = methodBadgeColors(method);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, 4, 4);
    painter.fillPath(shape, QColor(colors.background));
    QFont font = DesignSystem::CraftelFont::monospaced(10.5, QFont::Bold);
    // Shrinks to 80% before the text is cut.
    const qreal width = QFontMetricsF(font).horizontalAdvance(method);
    // The 54 px badge leaves 50 px for text. A 52 px name gets int(10.5 × 50 / 52) = 10 px; an 80
    // px one would get 6, stops at 8 and is elided.
    if (width > area.width() - 4)
        font.setPixelSize(std::max(int(10.5 * 0.8), int(10.5 * (area.width() - 4) / width)));
    painter.setFont(font);
    painter.setPen(QColor(colors.text));
    painter.drawText(area, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(method, Qt::ElideRight, int(area.width() - 4)));
    painter.restore();
}

void QelAPIMethodBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_method);
}

QelAPIBackButton::QelAPIBackButton(std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(u"openapi.back"_qs);
    setAccessibleName(u"All Endpoints"_qs);
    setCursor(Qt::PointingHandCursor);
    setFont(DesignSystem::CraftelFont::system(13));
    // Must follow setFont, because sizeHint measures the label in the current font.
    setFixedSize(sizeHint());
}

QSize QelAPIBackButton::sizeHint() const
{
    // Padding, icon, gap, label and padding; the extra 1 makes up for the fraction that int() cuts
    // off.
    return {int(12 + 15 + 5 + QFontMetricsF(font()).horizontalAdvance(u"All Endpoints"_qs) + 12 + 1), 24};
}

void QelAPIBackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps the 0.5 px border inside the widget and leaves another half pixel below for the
    // shadow.
    const QRectF area = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(area, 6, 6);
    painter.fillPath(shape.translated(0, 0.5), QColor(0, 0, 0, 20));
    painter.fillPath(shape, QColor(CraftelColor::surface));
    painter.setPen(QPen(QColor(Qel::fieldBorder), 0.5));
    painter.drawPath(shape);
    const DesignSystem::LibraryIcon icon(u"chevron-right"_qs, 15, CraftelColor::accent, 1);
    painter.save();
    // The origin moves to the icon's centre, so the half turn points the chevron left without
    // shifting it.
    painter.translate(12 + 7.5, area.center().y());
    painter.rotate(180);
    icon.paint(painter, QRectF(-7.5, -7.5, 15, 15), QColor(CraftelColor::secondaryText));
    painter.restore();
    painter.setPen(QColor(CraftelColor::primaryText));
    painter.drawText(area.adjusted(12 + 15 + 5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, u"All Endpoints"_qs);
}

void QelAPIBackButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the button cancels the click. An empty callback is skipped, since calling
    // one would throw.
    if (rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

} // namespace DesktopWorkspace
