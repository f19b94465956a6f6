// Feeds arbitrary text to the log parser in every input format, and its rows to the
// summary and export: the engine must never fail, crash or hang.

#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSummaryRow.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    using namespace LogFeature;
    const auto format = LogInputFormats::allCases[data[0] % LogInputFormats::allCases.size()];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const LogSnapshot snapshot = LogParser::parse(text, format);
    for (const LogRow &row : snapshot.rows)
        (void)row.formatted();
    (void)LogSummaryRow::rows(snapshot.rows);
    (void)LogParser::exportJSON(snapshot.rows);
    (void)LogParser::looksLikeLogLine(text);
    (void)LogStackTrace::detect(text);
    return 0;
}
