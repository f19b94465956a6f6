/*
 * Shows a message beside an icon on a rounded background, with icon and colours looked up from the
 * tone at each paint. Measuring and painting use the same text style, padding and icon size, so
 * the height promised to a layout fits the wrapped text. A tone also converts to and from a string
 * name.
 */
#include "DesignSystem/ToolStatus.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelRadius.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/ToolText.h"

#include "CoreTypes/RawValue.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesignSystem {
namespace {

// The one source of the message's font and line spacing; the size hints and the painting must
// agree on it.
ToolTextStyle messageStyle()
{
    ToolTextStyle style;
    style.font = CraftelFont::system(12.5);
    style.lineSpacing = 3;
    return style;
}

} // namespace

QString ToolStatus::rawValue(Tone tone)
{
    switch (tone) {
    case Tone::neutral: return QStringLiteral("neutral");
    case Tone::success: return QStringLiteral("success");
    case Tone::warning: return QStringLiteral("warning");
    case Tone::error: return QStringLiteral("error");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

std::optional<ToolStatus::Tone> ToolStatus::toneFromRawValue(QStringView raw)
{
    // Reuses `rawValue` over `allTones`, so the names are spelled in one place. A new tone has to
    // be added to that array as well as to the switches.
    return CoreTypes::fromRawValue(raw, allTones, &ToolStatus::rawValue);
}

ToolStatus::ToneStyle ToolStatus::style(Tone tone)
{
    switch (tone) {
    case Tone::neutral: return {QStringLiteral("about"), CraftelColor::tertiaryText, CraftelColor::surfaceSubtle};
    case Tone::success: return {QStringLiteral("valid"), CraftelColor::successText, CraftelColor::successBackground};
    // Warning and error share an icon and differ only in their colours.
    case Tone::warning: return {QStringLiteral("error"), CraftelColor::amberInk, CraftelColor::warningBackground};
    case Tone::error: return {QStringLiteral("error"), CraftelColor::dangerText, CraftelColor::dangerBackground};
    }
    return {QStringLiteral("about"), CraftelColor::tertiaryText, CraftelColor::surfaceSubtle};
}

ToolStatus::ToolStatus(const QString& text, Tone tone, QWidget* parent) : PaintedText(text, parent), m_tone(tone)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ToolStatus::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    // A repaint is enough: the tone changes no font or spacing, so the size stays the same.
    m_tone = tone;
    update();
}

QSize ToolStatus::sizeHint() const
{
    const ToolTextStyle style = messageStyle();
    // The spare pixel keeps rounding from wrapping a message that should fit on one line. A text
    // 200.3 wide gives 202, and with 28 + 18 + 10 around it the banner is 258 wide.
    const qreal textWidth = std::ceil(style.idealWidth(text())) + 1;
    const int width = int(textWidth) + 2 * horizontalPadding + iconSize + spacing;
    return {width, heightForWidth(width)};
}

QSize ToolStatus::minimumSizeHint() const
{
    return {2 * horizontalPadding + iconSize + spacing, 2 * verticalPadding + iconSize};
}

int ToolStatus::heightForWidth(int width) const
{
    // Undoes the sum in `sizeHint`: 258 - 56 = 202. At 56 or less the text width is held at 1, so
    // it never reaches zero or below.
    const qreal textWidth = std::max(1, width - 2 * horizontalPadding - iconSize - spacing);
    // The icon sets the smallest content height, so a shorter text still gives 18 + 24 = 42.
    const qreal content = std::max<qreal>(iconSize, messageStyle().height(text(), textWidth));
    return int(std::ceil(content)) + 2 * verticalPadding;
}

void ToolStatus::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ToneStyle tone = style(m_tone);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), CraftelRadius::md, CraftelRadius::md);
    painter.fillPath(background, QColor(tone.background));

    const LibraryIcon icon(tone.iconName, iconSize, tone.foreground, 1);
    icon.paint(painter, QRectF(horizontalPadding, verticalPadding, iconSize, iconSize), tone.foreground);
    // The text starts at 14 + 18 + 10 = 42. At a width of 258 that leaves 258 - 42 - 14 = 202, the
    // width the height was measured for.
    const qreal x = horizontalPadding + iconSize + spacing;
    const QRectF textRect(x, verticalPadding, width() - x - horizontalPadding, height() - 2 * verticalPadding);
    messageStyle().draw(painter, text(), textRect, tone.foreground);
}

} // namespace DesignSystem
