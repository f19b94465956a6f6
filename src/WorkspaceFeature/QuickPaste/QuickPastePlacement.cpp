/*
 * Works out the panel's place as plain geometry, touching no window. screenFor gives an index into
 * the screen list, panelFrame turns a saved top-centre point and a visible area into a frame, and
 * pointText and pointFrom carry such a point to and from its stored text.
 */
#include "WorkspaceFeature/QuickPaste/QuickPastePlacement.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::QuickPastePlacement {

namespace {

// Qt's rectangles end one pixel before x + width; the placement reasons in edges.
double rightOf(const QRect &r) { return r.x() + r.width(); }
double bottomOf(const QRect &r) { return r.y() + r.height(); }

} // namespace

QRect panelFrame(std::optional<QPointF> saved, const QRect &visible)
{
    const double height = std::min<double>(largestHeight, largestShare * visible.height());
    const QRectF reach = QRectF(visible).adjusted(-margin, -margin, margin, margin);
    double left = 0;
    double top = 0;
    if (saved && reach.contains(*saved)) {
        // On an area from x 0 to 1920, a saved x of 100 gives 100 - 440 = -340, raised to -40; the
        // right limit is 1920 + 40 - 880 = 1080.
        left = std::min(rightOf(visible) + margin - panelWidth,
                        std::max(saved->x() - panelWidth / 2.0, visible.x() - double(margin)));
        // The upper limit is applied last, so it wins on an area too short for both.
        top = std::max(visible.y() - double(margin), std::min(saved->y(), bottomOf(visible) - lowestTop));
    } else {
        left = visible.x() + visible.width() / 2.0 - panelWidth / 2.0;
        top = std::max(visible.y() + 0.2 * visible.height() - margin, double(visible.y()));
    }
    return QRect(int(std::lround(left)), int(std::lround(top)), panelWidth, int(std::lround(height)));
}

std::optional<qsizetype> screenFor(std::optional<QPointF> saved, const QList<QRect> &screens, QPointF pointer)
{
    if (screens.isEmpty())
        return std::nullopt;
    const auto holding = [&screens](QPointF point) -> std::optional<qsizetype> {
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (QRectF(screens[i]).contains(point))
                return i;
        }
        return std::nullopt;
    };
    if (saved) {
        if (const auto found = holding(*saved))
            return found;
    }
    if (const auto found = holding(pointer))
        return found;
    return 0;
}

QString pointText(QPointF point)
{
    return QStringLiteral("{%1, %2}").arg(point.x(), 0, 'g', 15).arg(point.y(), 0, 'g', 15);
}

QPointF pointFrom(QStringView text)
{
    QStringView inner = text.trimmed();
    if (inner.startsWith(u'{') && inner.endsWith(u'}'))
        inner = inner.sliced(1, inner.size() - 2);
    const QList<QStringView> parts = inner.split(u',');
    if (parts.size() != 2)
        return {};
    bool xRead = false;
    bool yRead = false;
    const double x = parts[0].trimmed().toDouble(&xRead);
    const double y = parts[1].trimmed().toDouble(&yRead);
    if (!xRead || !yRead || !std::isfinite(x) || !std::isfinite(y))
        return {};
    return {x, y};
}

} // namespace WorkspaceFeature::QuickPastePlacement
