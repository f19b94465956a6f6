// The regex runner's answer reader: whatever line the JavaScript worker writes, the id is read
// or refused, and the answer becomes a result that keeps the text when it has no replacement.

#include "Engines/Regex/QelJSRegex.h"
#include "HostPlatform/JavaScriptWorker.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView line(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)HostPlatform::JavaScriptWorker::answerId(line);
    const QString text = QStringLiteral("the test text");
    const QelJSRegex::Result result = QelJSRegex::readAnswer(line, text, 1);
    if (result.error && !result.error->startsWith(u"Stopped after") && (!result.matches.isEmpty() || result.replaced != text))
        std::abort(); // a failure never carries matches or a replacement
    return 0;
}
