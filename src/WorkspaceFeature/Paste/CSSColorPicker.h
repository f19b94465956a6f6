#pragma once

#include "Engines/Color/CSSColorValue.h"

#include <QString>

namespace WorkspaceFeature {

// What the colour panel holds while the user picks. The four doubles lead while dragging or
// sliding and the colour follows them, so a hue survives passing through grey or black.
class CSSColorPicker
{
public:
    explicit CSSColorPicker(const CSSColorValue &initial);

    const CSSColorValue &value() const { return m_value; }
    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double brightness() const { return m_brightness; }
    double opacity() const { return m_opacity; }
    const QString &draft() const { return m_draft; }
    bool invalidHex() const { return m_invalidHex; }

    // Typing changes the field only; nothing is read until the text is applied.
    void setDraft(const QString &text) { m_draft = text; }
    // Reads the field: true with the new colour taken, false (and the field kept) when it
    // does not parse.
    bool applyHex();

    // Each setter recomputes the colour from the four doubles.
    void setHue(double hue);
    void setOpacity(double opacity);
    // A point of the square of size `size`, clamped to its edges.
    void pickInSquare(double x, double y, double width, double height);
    // The square's keyboard adjustment: a twentieth of the brightness scale per step.
    void adjustBrightness(bool increment);

    // "N% saturation, M% brightness", both truncated.
    QString squareDescription() const;
    // The opacity as a whole percentage, rounded half away from zero.
    QString opacityText() const;

private:
    void updateFromHSB();

    CSSColorValue m_value;
    double m_hue = 0;
    double m_saturation = 0;
    double m_brightness = 0;
    double m_opacity = 1;
    QString m_draft;
    bool m_invalidHex = false;
};

} // namespace WorkspaceFeature
