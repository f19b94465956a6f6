// The Kubernetes checker over any text: a report or one problem; every line it names lies
// within the text, every range runs forwards, and a report has one resource per document.

#include "DesktopWorkspace/Tools/DevOps/QelKubernetesEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelKubernetesEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = int(text.count(u'\n')) + 1;
    const auto within = [&](std::optional<int> line) { return !line || (*line >= 1 && *line <= lines); };
    const Result result = check(text);
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&result)) {
        if (problem->title.isEmpty() || problem->status.isEmpty() || !within(problem->line))
            std::abort();
        return 0;
    }
    const Report &report = std::get<Report>(result);
    if (report.documents != report.resources.size() || report.documents < 1)
        std::abort();
    for (const Check &check : report.checks) {
        if (!within(check.line) || check.shortText.isEmpty())
            std::abort();
        if (check.lines && (check.lines->first > check.lines->second || !within(check.lines->first) || !within(check.lines->second)))
            std::abort();
    }
    return 0;
}
