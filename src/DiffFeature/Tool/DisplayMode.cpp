/*
 * Converts display modes to strings and back; parsing compares against rawValue() for each listed
 * mode, so both directions share one spelling, and unknown text gives nullopt.
 */
#include "DiffFeature/Tool/DisplayMode.h"

namespace DiffFeature {

QString rawValue(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::changes: return u"Changes"_qs;
    case DisplayMode::split: return u"Split"_qs;
    case DisplayMode::unified: return u"Unified"_qs;
    }
    return {};
}

std::optional<DisplayMode> displayModeFromRawValue(QStringView raw)
{
    for (DisplayMode mode : allDisplayModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

} // namespace DiffFeature
