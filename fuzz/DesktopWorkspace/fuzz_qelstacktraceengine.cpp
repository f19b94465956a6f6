// The stack-trace reader over any text, long lines too: a report has frames that point at
// lines of the text, a runtime, and no empty message.

#include "Engines/Log/QelStackTraceEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelStackTraceEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto report = parse(text);
    if (!report)
        return 0;
    const qsizetype lines = text.count(u'\n') + 1;
    if (report->frames.isEmpty() || report->language.isEmpty() || (report->message && report->message->isEmpty()))
        std::abort();
    for (const Frame &frame : report->frames)
        if (frame.inputLine < 1 || frame.inputLine > lines || frame.function.isEmpty())
            std::abort();
    if (copyText(*report, report->appFrames()).count(u'\n') < report->appFrames().size() - 1)
        std::abort();
    return 0;
}
