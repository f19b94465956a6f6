#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace WorkspaceFeature {

// How the card lays out the JSON text of a JSON report; the analysis's own layout is
// two spaces. Nothing is analysed again when it changes.
enum class PasteJSONLayout { twoSpaces, fourSpaces, tabs, minified };

namespace PasteJSONLayouts {

inline constexpr std::array<PasteJSONLayout, 4> allCases = {
    PasteJSONLayout::twoSpaces, PasteJSONLayout::fourSpaces, PasteJSONLayout::tabs, PasteJSONLayout::minified};

// The stored name, under the settings key below.
QString rawValue(PasteJSONLayout layout);
// Exact and case-sensitive: any other text is no layout.
std::optional<PasteJSONLayout> fromRawValue(QStringView raw);
// "2 spaces", "4 spaces", "Tabs", "Minified".
QString title(PasteJSONLayout layout);

inline constexpr QLatin1StringView settingsKey{"quillbox.paste.jsonLayout"};

// The report with its JSON sections laid out anew; reports of any other label, and
// "JSON" with a qualifier, come back as they are.
PasteReport apply(const PasteReport &report, PasteJSONLayout layout);

} // namespace PasteJSONLayouts

} // namespace WorkspaceFeature
