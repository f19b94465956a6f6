/*
 * Runs input detection on arbitrary text and, when a format is found, builds the inspection from
 * it, which must keep the detected format and have a title.
 */
#include "Engines/Paste/HomeInspection.h"

#include <QTimeZone>

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<DetectedInput> detected = DetectedInput::detect(text);
    if (!detected)
        return 0;
    // Detection never accepts a blank text, and the input always goes to a tool.
    if (text.trimmed().isEmpty())
        std::abort();
    // The fixed UTC time keeps the clock and local zone out of the result.
    const HomeInspection inspection
        = HomeInspection::make(*detected, text, QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
    if (inspection.format != detected->format || inspection.title.isEmpty())
        std::abort();
    return 0;
}
