// The parsed view of any command, then its program for every code target, with and
// without secrets from the environment.

#include "Engines/Curl/QelCurlCode.h"
#include "Engines/Curl/QelCurlInspection.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QelCurlParsed parsed = buildCurlParsed(text, int(size % 4), 1.7e9);
    if (!parsed.url)
        return 0;
    for (int target = 0; target < QelCurlCode::targetCount; ++target) {
        for (const bool env : {false, true}) {
            const QString code = QelCurlCode::generate(QelCurlCode::Target(target), parsed.request, *parsed.url, env);
            if (code.isEmpty())
                std::abort();
            (void)QelCurlCode::sensitiveLines(code);
        }
    }
    (void)QelCurlInspection::statusLine(parsed, {});
    (void)QelCurlInspection::autoHeaders(parsed);
    (void)QelCurlInspection::authInfo(parsed);
    (void)QelCurlInspection::highlightedLines(parsed, text, QelCurlInspectionTab::options);
    return 0;
}
