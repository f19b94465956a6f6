#pragma once

#include "WorkspaceFeature/Inspection/PasteReport.h"

#include <optional>

namespace WorkspaceFeature {

// The tree and table views of a report's structured content.
struct PasteStructuredData
{
    PasteValueTree tree;
    std::optional<PasteValueTable> table;

    // From the report's tree section; none when the report has none. Building trees
    // and tables for JSON and XML comes with the structured data views.
    static std::optional<PasteStructuredData> make(const PasteReport &report);

    bool operator==(const PasteStructuredData &) const = default;
};

} // namespace WorkspaceFeature
