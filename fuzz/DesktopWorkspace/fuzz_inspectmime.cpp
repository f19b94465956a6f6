// The MIME inspector in every mode: the first byte picks the mode (text, hex, Base64 or
// another value) and whether the first line after it is the file name hint. Any input is
// either the four rows or the mode's one message.

#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"
#include "NetworkFuzzDraft.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QelWorkbenchDraft draft = networkFuzzDraft(data, size, data[0] & 4);
    draft.mode = data[0] % 4;
    const QelWorkbenchResult output = inspectMIME(draft);
    if (!output) {
        const QString &error = output.error().message;
        if (!(draft.mode == 1 && error == u"Enter pairs of hex bytes.") && !(draft.mode == 2 && error == u"Invalid Base64 bytes."))
            std::abort();
        return 0;
    }
    if (output->rows.size() != 4 || output->rows[0].value(1).isEmpty() || output->rows[2].value(1).isEmpty())
        std::abort();
    return 0;
}
