// The HTTP status and header notes inspector: the first byte picks header notes or status
// lookup, the first line after it is the class filter, the rest the text. It never fails.

#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"
#include "NetworkFuzzDraft.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QelWorkbenchDraft draft = networkFuzzDraft(data, size, true);
    draft.mode = data[0] % 3;
    const QelWorkbenchOutput output = inspectHTTPHeaders(draft);
    if (output.isError || output.status.isEmpty())
        std::abort();
    for (const QStringList &row : output.rows) {
        if (row.size() != 3)
            std::abort();
    }
    return 0;
}
