#pragma once

#include "WorkspaceFeature/Inspection/PasteTone.h"

#include <QList>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// A structured value as a flat list of rows in pre-order. Only the rows are held
// here; building a tree from a parsed document and searching it come with the
// structured data views.
struct PasteValueTree
{
    struct Row
    {
        int id = 0;                // the row's index in `rows`
        std::optional<int> parent; // absent for the root
        QString key;
        QString value;
        PasteTone tone = PasteTone::fg;
        int depth = 0;
        bool container = false;
        int end = 0; // one past the id of the row's last descendant

        bool operator==(const Row &) const = default;
    };

    QList<Row> rows;

    bool operator==(const PasteValueTree &) const = default;
};

} // namespace WorkspaceFeature
