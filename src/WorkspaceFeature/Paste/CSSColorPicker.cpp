/*
 * Keeps one colour in step in three forms: four doubles, a CSSColorValue and the text of a hex
 * field. Hue, opacity, square and keyboard changes clamp their double and then derive the value
 * and the text from all four. applyHex runs the other way, from the text to the value and the
 * doubles, and on failure touches nothing but the invalid flag.
 */
#include "WorkspaceFeature/Paste/CSSColorPicker.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

CSSColorPicker::CSSColorPicker(const CSSColorValue &initial)
    : m_value(initial)
    , m_opacity(initial.alpha / 255.0)
    , m_draft(initial.hexText())
{
    const CSSColorValue::HSB hsb = initial.hsb();
    m_hue = hsb.hue;
    m_saturation = hsb.saturation;
    m_brightness = hsb.brightness;
}

bool CSSColorPicker::applyHex()
{
    const std::optional<CSSColorValue> parsed = CSSColorValue::fromHex(m_draft);
    if (!parsed) {
        m_invalidHex = true;
        return false;
    }
    const CSSColorValue::HSB hsb = parsed->hsb();
    m_hue = hsb.hue;
    m_saturation = hsb.saturation;
    m_brightness = hsb.brightness;
    m_opacity = parsed->alpha / 255.0;
    m_value = *parsed;
    m_draft = parsed->hexText();
    m_invalidHex = false;
    return true;
}

void CSSColorPicker::setHue(double hue)
{
    m_hue = std::clamp(hue, 0.0, 1.0);
    updateFromHSB();
}

void CSSColorPicker::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    updateFromHSB();
}

void CSSColorPicker::pickInSquare(double x, double y, double width, double height)
{
    // Under one unit of width or height the coordinate is used undivided, which avoids dividing by
    // zero. In a 200 by 160 square the point (150, 40) gives saturation 0.75 and brightness 1 -
    // 0.25 = 0.75, as y grows downwards.
    m_saturation = std::clamp(width < 1 ? x : x / width, 0.0, 1.0);
    m_brightness = 1 - std::clamp(height < 1 ? y : y / height, 0.0, 1.0);
    updateFromHSB();
}

void CSSColorPicker::adjustBrightness(bool increment)
{
    m_brightness = std::clamp(m_brightness + (increment ? 0.05 : -0.05), 0.0, 1.0);
    updateFromHSB();
}

void CSSColorPicker::updateFromHSB()
{
    // Once a colour has an alpha pair it keeps it, even back at full opacity.
    const bool keepAlpha = m_value.includesAlpha || m_opacity < 1;
    // Opacity 0.5 on a colour without alpha adds the alpha pair, and m_value then carries that
    // choice into the next call.
    m_value = CSSColorValue::fromHSB(m_hue, m_saturation, m_brightness, m_opacity, keepAlpha);
    m_draft = m_value.hexText();
    m_invalidHex = false;
}

QString CSSColorPicker::squareDescription() const
{
    return QString::number(qint64(std::trunc(m_saturation * 100))) + u"% saturation, "_s
           + QString::number(qint64(std::trunc(m_brightness * 100))) + u"% brightness"_s;
}

QString CSSColorPicker::opacityText() const
{
    return QString::number(qint64(std::round(m_opacity * 100))) + u'%';
}

} // namespace WorkspaceFeature
