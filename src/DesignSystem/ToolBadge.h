#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/PaintedText.h"

#include <array>
#include <optional>

namespace DesignSystem {

// A small coloured pill with a short text, on one line at its full width. Other views use its
// tone as their own vocabulary of row tones.
class ToolBadge : public PaintedText {
    Q_OBJECT

public:
    enum class Tone { neutral, accent, success, warning, danger };
    static constexpr std::array<Tone, 5> allTones{Tone::neutral, Tone::accent, Tone::success, Tone::warning,
                                                  Tone::danger};
    static QString rawValue(Tone tone);
    static std::optional<Tone> toneFromRawValue(QStringView raw);

    struct ToneStyle {
        CraftelDynamicColor text;
        CraftelDynamicColor fill;
    };
    static ToneStyle style(Tone tone);

    ToolBadge(const QString& text, Tone tone, QWidget* parent = nullptr);

    Tone tone() const { return m_tone; }
    void setTone(Tone tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int horizontalPadding = 7;
    static constexpr int verticalPadding = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tone m_tone;
};

} // namespace DesignSystem
