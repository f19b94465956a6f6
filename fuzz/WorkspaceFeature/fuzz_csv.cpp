/*
 * Checks on arbitrary text that the CSV parser and the section report accept or refuse the same
 * input, and that an accepted table is rectangular, with at least two rows and two columns.
 */
#include "Engines/CSV/CSVInspector.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto rows = parseCSV(text);
    const auto report = csvSections(text);
    if (rows.has_value() != report.has_value())
        std::abort();
    if (!rows)
        return 0;
    // A table that reads has a header and rows of its width.
    if (rows->size() < 2 || rows->first().size() < 2)
        std::abort();
    // The first row sets the width, so a shorter or longer later row aborts.
    for (const QStringList &row : *rows) {
        if (row.size() != rows->first().size())
            std::abort();
    }
    for (const PasteSection &section : report->sections)
        (void)section.resolvedCopyText();
    return 0;
}
