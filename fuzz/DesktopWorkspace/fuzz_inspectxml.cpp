// The XML Formatter and XPath Tester inspections: the first byte picks the kind and mode,
// the first line after it is the expression, the rest the document. Every input gives an
// output; a failure always carries its message.

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int choice = data[0] % 6;
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype lineEnd = rest.indexOf(u'\n');
    QelWorkbenchDraft draft;
    draft.query = lineEnd < 0 ? QString() : rest.left(lineEnd);
    draft.text = lineEnd < 0 ? rest : rest.sliced(lineEnd + 1);
    draft.mode = choice % 5;
    const QelWorkbenchOutput output = QelWorkbenchModel::inspect(choice == 5 ? ToolKind::xpath : ToolKind::xml, draft);
    if (output.isError && (output.text.isEmpty() || output.status != u"Invalid input"))
        std::abort();
    if (!output.columns.isEmpty() && output.columns.size() != 3)
        std::abort();
    return 0;
}
