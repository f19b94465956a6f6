// The Compose checker over any text: a report or one problem, never both; a problem's line
// lies within the text, and every service's line too.

#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelComposeEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lines = text.count(u'\n') + 1;
    const Result result = check(text);
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&result)) {
        if (problem->title.isEmpty() || problem->status.isEmpty() || (problem->line && (*problem->line < 1 || *problem->line > lines)))
            std::abort();
        return 0;
    }
    const Report &report = std::get<Report>(result);
    int ports = 0;
    for (const Service &service : report.services) {
        if (service.line && (*service.line < 1 || *service.line > lines))
            std::abort();
        if (!service.image && !service.build)
            std::abort();
        ports += int(service.ports.size());
    }
    if (ports != report.ports || report.services.isEmpty())
        std::abort();
    return 0;
}
