// The HTTP status and header notes inspector: the first byte picks header notes or status
// lookup, the first line after it is the class filter, the rest the text. It never fails.

#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype lineEnd = rest.indexOf(u'\n');
    QelWorkbenchDraft draft;
    draft.mode = data[0] % 3;
    draft.extra = lineEnd < 0 ? QString() : rest.left(lineEnd);
    draft.text = lineEnd < 0 ? rest : rest.sliced(lineEnd + 1);
    const QelWorkbenchOutput output = inspectHTTPHeaders(draft);
    if (output.isError || output.status.isEmpty())
        std::abort();
    for (const QStringList &row : output.rows) {
        if (row.size() != 3)
            std::abort();
    }
    return 0;
}
