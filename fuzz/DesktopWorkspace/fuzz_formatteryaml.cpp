// YAML streams as the formatter reads them: every document the engine counts derives, and
// a stream it refuses always names the fault.

#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QelJSONEngine engine;
    QelJSONModel::Input input;
    input.text = text;
    input.source = QelDataFormat::yaml;
    const QelJSONModel::Output first = engine.derive(input);
    if (first.statusIsError && !first.issue)
        abort();
    if (first.documents < 0 || (first.statusIsError && first.documents != 0))
        abort();
    for (int index = 1; index < std::min(first.documents, 3); ++index) {
        input.document = index;
        if (engine.derive(input).statusIsError)
            abort();
    }
    return 0;
}
