// The cron explanation over any text: an expression gives nothing only when blank, a problem
// that names its status, or a report with five fields; the plain-text report always starts
// with the trimmed expression and a line feed, and never ends in one.

#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(text);
    if (evaluation.has_value() == text.trimmed().isEmpty())
        std::abort();
    if (evaluation) {
        if (evaluation->has_value()) {
            const QelCronEngine::Report &report = **evaluation;
            if (report.fields.size() != 5 || report.summary.isEmpty() || report.cadence.isEmpty())
                std::abort();
        } else if (evaluation->error().status.isEmpty() || evaluation->error().title.isEmpty()) {
            std::abort();
        }
    }
    const QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 30), QTimeZone::utc());
    const QString report = QelCronEngine::report(text, now, QTimeZone("Europe/Berlin"));
    const QString trimmed = text.trimmed();
    if (!report.startsWith(trimmed + u'\n') || report.endsWith(u'\n'))
        std::abort();
    return 0;
}
