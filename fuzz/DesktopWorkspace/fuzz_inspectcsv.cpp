// The workbench inspection of the CSV tool: the first byte picks the mode (table, TSV table,
// JSON) and the flags, the rest is the text. It must answer with the table, the JSON or one
// of its two refusals, never fail otherwise.

#include "DesktopWorkspace/Tools/CSV/QelCSV.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QelWorkbenchDraft draft;
    draft.mode = data[0] % 3;
    draft.choice = (data[0] >> 2) % 6;
    draft.flags.insert(QStringLiteral("csv.header"), data[0] & 0x20);
    draft.flags.insert(QStringLiteral("csv.numbers"), data[0] & 0x40);
    draft.text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QelWorkbenchResult result = inspectCSV(draft);
    if (!result) {
        if (draft.mode != 2 || result.error().message.isEmpty())
            std::abort();
        return 0;
    }
    if (result->status != u"Valid CSV" && !result->status.isEmpty() && !result->status.endsWith(u" need attention")
        && !result->status.endsWith(u" needs attention"))
        std::abort();
    if (result->notes.size() > 10)
        std::abort();
    return 0;
}
