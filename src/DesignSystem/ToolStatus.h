#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/PaintedText.h"

#include <array>
#include <optional>

namespace DesignSystem {

// The one-line status banner under a tool's work area: an 18-pixel icon and the message, which
// wraps rather than truncates, coloured by the tone on the tone's background.
class ToolStatus : public PaintedText {
    Q_OBJECT

public:
    enum class Tone { neutral, success, warning, error };
    static constexpr std::array<Tone, 4> allTones{Tone::neutral, Tone::success, Tone::warning, Tone::error};
    static QString rawValue(Tone tone);
    static std::optional<Tone> toneFromRawValue(QStringView raw);

    struct ToneStyle {
        QString iconName;
        CraftelDynamicColor foreground; // icon and text
        CraftelDynamicColor background;
    };
    static ToneStyle style(Tone tone);

    ToolStatus(const QString& text, Tone tone, QWidget* parent = nullptr);

    Tone tone() const { return m_tone; }
    void setTone(Tone tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 12;
    static constexpr int iconSize = 18;
    static constexpr int spacing = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tone m_tone;
};

} // namespace DesignSystem
