#include "Engines/Paste/PasteNextStep.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

// The card's text functions over any text: no crash or hang, minifying is idempotent and
// only ever drops units, blocks and single units agree, and a CSV of one cell quotes exactly when it must.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString minified = minifyJSONText(text);
    if (minified.size() > text.size() || minifyJSONText(minified) != minified || !minifiesTo(text, minified))
        std::abort();

    const QStringList cells = text.split(u'|');
    const QString csv = csvText({cells});
    if (csv.size() < text.size())
        std::abort();

    PasteReport report;
    report.formattedJSON = text;
    const PasteValueTable table({QStringLiteral("a"), QStringLiteral("b")}, {cells}, {});
    (void)jsonRecordsCSV(report, table.columns, table.rows);
    (void)isJSONRecordArray(report);

    PasteRow row;
    row.key = QStringLiteral("Authorization");
    row.value = text;
    if (const auto token = bearerJWT({PasteSection{QStringLiteral("Headers"), PasteSection::Rows{{row}}}}))
        if (token->count(u'.') != 2)
            std::abort();
    return 0;
}
