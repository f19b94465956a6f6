// The environment variables engine: any input in any format, masked or not, with a folder
// list open or not, gives a result; every variable comes from a line of the input.

#include "Engines/Env/QelEnvCompute.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const int format = data[0] % 6;
    const bool mask = data[0] & 8;
    const QelEnvCompute::Parsed parsed = QelEnvCompute::parse(text);
    const std::optional<QString> list = parsed.variables.isEmpty() || !(data[0] & 16)
                                            ? std::nullopt
                                            : std::optional(parsed.variables.first().key);
    const QelEnvCompute::Result result = QelEnvCompute::compute(text, format, mask, list);
    const qsizetype lines = text.count(u'\n') + 1;
    for (const QelEnvCompute::Variable &variable : result.variables) {
        // A JSON member may have an empty name; a line's name never is.
        if (variable.line < 1 || variable.line > lines || (variable.key.isEmpty() && result.sourceKind != u"JSON"))
            std::abort();
        (void)QelEnvCompute::mask(variable.value);
    }
    if (list && !result.listLine)
        std::abort();
    return 0;
}
