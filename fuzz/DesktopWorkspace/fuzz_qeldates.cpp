// The date readers: Unix times, ISO 8601 and the fixed patterns, then the two fixed
// output forms of whatever date comes out.

#include "Engines/Time/QelDates.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime reference = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    for (const auto &date : {parseTimestamp(text), parseISO8601Date(text)}) {
        if (!date)
            continue;
        if (!date->isValid())
            std::abort();
        (void)iso8601UTCString(*date);
        (void)gmtDateString(*date);
        if (relativeTime(*date, reference).isEmpty())
            std::abort();
    }
    return 0;
}
