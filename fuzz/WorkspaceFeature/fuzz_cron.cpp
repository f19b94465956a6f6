/*
 * Parses arbitrary text as a cron schedule. A refusal must carry a message; an accepted schedule
 * must have five non-empty fields and give run times that strictly increase.
 */
#include "Engines/Cron/CronSchedule.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto schedule = CronSchedule::parse(text);
    if (!schedule) {
        if (schedule.error().message.isEmpty())
            std::abort();
        return 0;
    }
    if (schedule->fields.size() != 5)
        std::abort();
    for (const CronField &field : schedule->fields) {
        if (field.values.isEmpty())
            std::abort();
    }
    (void)schedule->summary();
    static const QTimeZone zone("America/New_York");
    // The start lies a week before New York's clocks go forward on 8 March 2026, so eight daily
    // runs reach the day with the skipped hour.
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0), zone);
    const QList<QDateTime> runs = schedule->nextRuns(start, 8, zone);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (runs[i] <= start || (i > 0 && runs[i] <= runs[i - 1]))
            std::abort();
    }
    return 0;
}
