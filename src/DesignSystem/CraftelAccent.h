#pragma once

#include "DesignSystem/CraftelColor.h"

#include <QColor>

#include <cstdint>
#include <type_traits>

namespace DesignSystem {

struct CraftelAccent {
    // The accent colour of a tool. Every tool shares the one accent, so the kind is not read.
    template <typename ToolKind>
        requires std::is_enum_v<ToolKind>
    static const CraftelDynamicColor& color(ToolKind)
    {
        return CraftelColor::accent;
    }

    // An opaque sRGB colour from a 24-bit 0xRRGGBB value.
    static QColor color(std::uint32_t hex)
    {
        return QColor::fromRgbF(float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f,
                                float(hex & 0xFF) / 255.0f, 1.0f);
    }
};

} // namespace DesignSystem
