#include "WorkspaceFeature/Inspection/PasteStructuredData.h"

namespace WorkspaceFeature {

std::optional<PasteStructuredData> PasteStructuredData::make(const PasteReport &report)
{
    for (const PasteSection &section : report.sections) {
        if (const auto *tree = std::get_if<PasteSection::Tree>(&section.content)) {
            PasteStructuredData data;
            data.tree = tree->tree;
            for (const PasteSection &other : report.sections)
                if (const auto *table = std::get_if<PasteSection::Table>(&other.content)) {
                    data.table = table->table;
                    break;
                }
            return data;
        }
    }
    return std::nullopt;
}

} // namespace WorkspaceFeature
