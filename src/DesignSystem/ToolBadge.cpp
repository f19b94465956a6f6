/*
 * Sizes and paints a short text on a rounded fill, with both colours chosen by a tone. The tone
 * also converts to and from a string name, apart from any widget. Measuring and painting share one
 * font, so the size hint fits the text drawn.
 */
#include "DesignSystem/ToolBadge.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelRadius.h"

#include "CoreTypes/RawValue.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesignSystem {
namespace {

const QFont& badgeFont()
{
    // Built on the first call, not at program start.
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::system(11, QFont::DemiBold); });
    return font.get();
}

} // namespace

QString ToolBadge::rawValue(Tone tone)
{
    switch (tone) {
    case Tone::neutral: return QStringLiteral("neutral");
    case Tone::accent: return QStringLiteral("accent");
    case Tone::success: return QStringLiteral("success");
    case Tone::warning: return QStringLiteral("warning");
    case Tone::danger: return QStringLiteral("danger");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<ToolBadge::Tone> ToolBadge::toneFromRawValue(QStringView raw)
{
    // Names come from rawValue, so a new tone needs a case there and a place in allTones to be
    // found.
    return CoreTypes::fromRawValue(raw, allTones, &ToolBadge::rawValue);
}

ToolBadge::ToneStyle ToolBadge::style(Tone tone)
{
    switch (tone) {
    case Tone::neutral: return {CraftelColor::tertiaryText, CraftelColor::chipFill};
    case Tone::accent: return {CraftelColor::accent, CraftelColor::accentSoft};
    case Tone::success: return {CraftelColor::positive, CraftelColor::successBackground};
    case Tone::warning: return {CraftelColor::warning, CraftelColor::warningBackground};
    case Tone::danger: return {CraftelColor::negative, CraftelColor::dangerBackground};
    }
    return {CraftelColor::tertiaryText, CraftelColor::chipFill};
}

ToolBadge::ToolBadge(const QString& text, Tone tone, QWidget* parent) : PaintedText(text, parent), m_tone(tone)
{
    // Layouts keep the badge at its size hint, neither stretching nor squeezing it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolBadge::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    // A repaint is enough, as the tone does not affect the size.
    update();
}

QSize ToolBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    // The text width is rounded up before padding, so a fraction of a pixel is not lost: 30.2
    // becomes 31, plus 14 is 45.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * horizontalPadding,
            int(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void ToolBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ToneStyle tone = style(m_tone);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CraftelRadius::xs, CraftelRadius::xs);
    // The tone's colours become plain QColor values at each paint; the badge stores only the tone.
    painter.fillPath(shape, QColor(tone.fill));
    painter.setFont(badgeFont());
    painter.setPen(QColor(tone.text));
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace DesignSystem
