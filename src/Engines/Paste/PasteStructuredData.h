#pragma once

#include "Engines/Paste/PasteDataView.h"
#include "Engines/Paste/PasteReport.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

namespace WorkspaceFeature {

// The tree and table views of a JSON, YAML or XML report, both from one parse of the
// document, which keeps its own key order.
struct PasteStructuredData
{
    PasteValueTree tree;
    PasteValueTable table;

    // From the report's tree section, or by reading a "JSON" report's formatted JSON or
    // an "XML" report's formatted document; none for anything else, for a document that
    // cannot be read, and when the ambient task is cancelled. Long: run it off the main
    // thread.
    static std::optional<PasteStructuredData> make(const PasteReport &report);

    // One key list per object, in the order the objects open, each in source order;
    // none for unbalanced text, a duplicate key in one object, or a cancelled task.
    static std::optional<QList<QStringList>> objectKeys(QByteArrayView utf8);
    // Every key name with the rank of its first occurrence (0, 1, ...); none when the
    // task is cancelled. Strings are skipped whole, so only a string followed by ":"
    // counts as a key.
    static std::optional<QHash<QString, int>> keyRanks(QByteArrayView utf8);

    // The report to draw for a data view: only its sections change.
    PasteReport presentation(const PasteReport &report, PasteDataView view) const;
    // The report to draw as code: a JSON or XML report's "Formatted" sections, else one
    // wrapped "YAML" text of the first section's copy text.
    static PasteReport codePresentation(const PasteReport &report);

    bool operator==(const PasteStructuredData &) const = default;
};

} // namespace WorkspaceFeature
