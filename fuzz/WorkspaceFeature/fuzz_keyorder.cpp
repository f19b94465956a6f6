/*
 * Cross-checks two readings of the same bytes, the key lists of the objects and the ranks of the
 * keys, then builds a structured table from the same input and checks that its rows are as wide as
 * its columns.
 */
#include "Engines/Paste/PasteStructuredData.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto lists = PasteStructuredData::objectKeys(bytes);
    const auto ranks = PasteStructuredData::keyRanks(bytes);
    if (!ranks)
        std::abort(); // only a cancelled task gives no ranks
    if (lists) {
        // Every key the lists hold was ranked, and no object names a key twice.
        for (const QStringList &keys : *lists) {
            // The set drops duplicates: keys a, b, a would leave 2 entries against a list of 3 and
            // abort.
            if (QSet<QString>(keys.cbegin(), keys.cend()).size() != keys.size())
                std::abort();
            for (const QString &key : keys)
                if (!ranks->contains(key))
                    std::abort();
        }
    }
    // This report is filled by hand, so formattedJSON may hold text that is not JSON.
    PasteReport report;
    report.label = QStringLiteral("JSON");
    report.formattedJSON = QString::fromUtf8(bytes);
    if (const auto structured = PasteStructuredData::make(report)) {
        for (const PasteValueTable::Row &row : structured->table.rows)
            if (row.cells.size() != structured->table.columns.size())
                std::abort();
    }
    return 0;
}
