// The workspace's cron reader: any text reads or fails with one of the five messages, and a
// schedule describes itself and lists ascending runs after the start.

#include "Engines/Cron/CronDescription.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto schedule = CronSchedule::parse(text);
    if (!schedule) {
        const QString &message = schedule.error().message;
        if (message != u"Use five fields: minute, hour, day, month, weekday." && !message.startsWith(u"Invalid cron field: ")
            && !message.startsWith(u"Invalid step in ") && !message.startsWith(u"Value outside ")
            && !message.startsWith(u"Invalid range: "))
            std::abort();
        return 0;
    }
    if (schedule->fields.size() != 5 || schedule->summary().isEmpty())
        std::abort();
    const QDateTime after(QDate(2026, 3, 28), QTime(12, 0), QTimeZone("Europe/Berlin"));
    const QList<QDateTime> runs = schedule->nextRuns(after, QTimeZone("Europe/Berlin"), 3);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (runs[i] <= after || (i > 0 && runs[i] <= runs[i - 1]))
            std::abort();
    }
    return 0;
}
