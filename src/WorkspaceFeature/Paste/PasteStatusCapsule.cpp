/*
 * Chooses which highlight of a report deserves the header and draws it as a small rounded capsule.
 * headerHighlight() makes the choice without touching a widget; its result goes to setHighlight(),
 * which shows or hides the capsule. Size and painting both derive from the stored highlight and
 * the one shared font, so measured and drawn text agree.
 */
#include "WorkspaceFeature/Paste/PasteStatusCapsule.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelFont.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

constexpr int horizontalPadding = 7;

const QFont &capsuleFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font(
        [] { return DesignSystem::CraftelFont::system(11, QFont::DemiBold); });
    return font.get();
}

} // namespace

PasteStatusCapsule::PasteStatusCapsule(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"paste.status"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Hidden until setHighlight() is given a value.
    hide();
}

// The label test for logs comes first, so even a bad headline in a log is dropped. An ok headline
// passes for a JWT and gives nothing for other reports.
std::optional<PasteHighlight> PasteStatusCapsule::headerHighlight(const PasteReport &report)
{
    if (report.label == u"Logs")
        return std::nullopt;
    std::optional<PasteHighlight> headline = report.headlineHighlight();
    if (!headline)
        return std::nullopt;
    if (report.label == u"JWT" || headline->tone == PasteTone::bad || headline->tone == PasteTone::warn)
        return headline;
    return std::nullopt;
}

void PasteStatusCapsule::setHighlight(const std::optional<PasteHighlight> &highlight)
{
    m_highlight = highlight;
    setAccessibleName(text());
    setVisible(highlight.has_value());
    // The natural width follows the text, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize PasteStatusCapsule::sizeHint() const
{
    // Rounded up so the text is not cut by a fraction of a pixel: an advance of 40.2 gives 41 + 14
    // = 55.
    return {int(std::ceil(QFontMetricsF(capsuleFont()).horizontalAdvance(text()))) + 2 * horizontalPadding, 20};
}

QString PasteStatusCapsule::shownText() const
{
    if (width() >= sizeHint().width())
        return text();
    // The padding is kept when the text is cut: a capsule 40 wide leaves 26 for the text and its
    // ellipsis.
    return QFontMetricsF(capsuleFont()).elidedText(text(), Qt::ElideRight, width() - 2 * horizontalPadding);
}

void PasteStatusCapsule::paintEvent(QPaintEvent *)
{
    if (!m_highlight)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const DesignSystem::CraftelDynamicColor tone = pasteToneColor(m_highlight->tone);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(shape, tone.withOpacity(0.12));
    painter.setFont(capsuleFont());
    painter.setPen(tone.resolve());
    painter.drawText(rect(), Qt::AlignCenter, shownText());
}

} // namespace WorkspaceFeature
