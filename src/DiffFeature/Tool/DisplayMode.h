#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace DiffFeature {

// How the diff screen shows a result, in the order of its picker.
enum class DisplayMode { changes, split, unified };

inline constexpr std::array<DisplayMode, 3> allDisplayModes{DisplayMode::changes, DisplayMode::split,
                                                           DisplayMode::unified};

// "Changes", "Split", "Unified": also the picker's titles.
QString rawValue(DisplayMode mode);
// Exact, case-sensitive.
std::optional<DisplayMode> displayModeFromRawValue(QStringView raw);

} // namespace DiffFeature
