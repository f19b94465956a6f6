// The JSON Lines reader, the filter language and the filter over any text: the first line is
// the filter, the rest the log. Every line is a record or skipped, once, in order; the filter
// keeps records in order; the display texts of every shown cell are made.

#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelJSONLogsEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(u'\n');
    const QString filterText = split < 0 ? input : input.left(split);
    const QString log = split < 0 ? QString() : input.sliced(split + 1);

    const Parsed parsed = parse(log);
    if (parsed.total != parsed.records.size() + parsed.skipped.size())
        std::abort();
    int last = 0;
    for (const Record &record : parsed.records) {
        if (record.line <= last || record.raw.isEmpty() || !record.raw.startsWith(u'{'))
            std::abort();
        last = record.line;
        recordLevel(record.members);
    }
    const auto query = parseQuery(filterText);
    if (!query) {
        if (query.error().message.isEmpty())
            std::abort();
        return 0;
    }
    const QList<int> positions = filteredPositions(parsed.records, *query);
    for (qsizetype i = 1; i < positions.size(); ++i)
        if (positions[i] <= positions[i - 1])
            std::abort();
    if (*query)
        queryFields(**query);
    for (int position : positions)
        for (const QString &key : parsed.keys)
            displayText(member(key, parsed.records[position].members), key);
    return 0;
}
