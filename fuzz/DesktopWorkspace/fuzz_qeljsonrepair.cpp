// The rule-based JSON repair over arbitrary text: whatever it returns must parse
// strictly and repair to itself with no notes.

#include "Engines/InputRepair/QelJSONRepair.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto repaired = QelJSONRepair::repair(text);
    if (!repaired) {
        if (QelJSONRepair::message(repaired.error()).isEmpty())
            std::abort();
        return 0;
    }
    if (!QelJSON::parse(repaired->text))
        std::abort();
    const auto again = QelJSONRepair::repair(repaired->text);
    if (!again || again->text != repaired->text || !again->notes.isEmpty())
        std::abort();
    if (repaired->text == text && !repaired->notes.isEmpty())
        std::abort();
    return 0;
}
