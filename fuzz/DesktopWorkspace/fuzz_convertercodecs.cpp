// The converter's own readers: the first byte picks CSV, TSV or a query string. Reading never
// fails for delimited text, a query string fails only by nesting too deeply, and what was
// read writes back without failing.

#include "Engines/Conversion/ConverterCodecs.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
    case 1: {
        const QChar separator = data[0] % 3 == 0 ? QChar(u',') : QChar(u'\t');
        const QelJSON table = ConverterCodecs::readDelimited(text, separator).rows;
        if (!table.isArray())
            std::abort();
        const auto written = ConverterCodecs::writeDelimited(table, separator);
        if (written.rows != qsizetype(table.size()))
            std::abort();
        break;
    }
    default: {
        const auto value = ConverterCodecs::parseQueryString(text);
        if (!value) {
            if (value.error() != u"Query string nests too deeply.")
                std::abort();
            break;
        }
        QStringList pairs;
        ConverterCodecs::appendQueryPairs(*value, {}, pairs);
        ConverterCodecs::phpLines(*value, 0);
        break;
    }
    }
    return 0;
}
