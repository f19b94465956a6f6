#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace WorkspaceFeature {

// The three ways the card can show a structured document.
enum class PasteDataView { tree, table, code };

namespace PasteDataViews {
inline constexpr std::array<PasteDataView, 3> allCases = {PasteDataView::tree, PasteDataView::table, PasteDataView::code};
QString rawValue(PasteDataView view);
std::optional<PasteDataView> fromRawValue(QStringView raw);
} // namespace PasteDataViews

} // namespace WorkspaceFeature
