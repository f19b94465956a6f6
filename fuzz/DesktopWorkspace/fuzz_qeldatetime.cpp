// The date and time page's reader: any text under any format gives a result or a reason, the
// difference of two texts likewise, and the texts of both never fail.

#include "Engines/Time/QelDateTimeCompute.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto format = QelDateTimeCompute::formatFromRaw(data[0] % 6);
    const double now = 1774771200;
    const QelDateTimeCompute::Result result = QelDateTimeCompute::convert(text, format, data[0] & 8, now);
    if (result.error ? (!result.rows.isEmpty() || result.error->second.isEmpty()) : result.rows.isEmpty())
        std::abort();
    (void)result.outputText();
    const qsizetype half = text.size() / 2;
    const QelDateTimeCompute::Difference difference =
        QelDateTimeCompute::difference(QStringView(text).first(half), QStringView(text).sliced(half), now);
    if (difference.days < 0 || difference.hours < 0 || difference.minutes < 0 || difference.weekdays < 0)
        std::abort();
    (void)difference.headline();
    (void)difference.outputText();
    return 0;
}
