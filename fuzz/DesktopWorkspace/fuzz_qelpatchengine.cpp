// The git patch reader over any text: a report always holds a file, every file has a hunk or
// is binary, and its counts agree with its lines; a problem names a line of the text.

#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelPatchEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result result = parse(text);
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&result)) {
        if (problem->line && (*problem->line < 1 || *problem->line > text.count(u'\n') + 1))
            std::abort();
        return 0;
    }
    const Report &report = std::get<Report>(result);
    if (report.files.isEmpty())
        std::abort();
    for (const File &file : report.files) {
        if (file.hunks.isEmpty() && !file.binary)
            std::abort();
        qint64 added = 0, removed = 0;
        for (const Hunk &hunk : file.hunks)
            for (const Line &line : hunk.lines)
                added += line.kind == Kind::added, removed += line.kind == Kind::removed;
        if (added != file.added || removed != file.removed)
            std::abort();
        (void)hunkText(file.hunks);
    }
    (void)summaryText(report);
    return 0;
}
