// The workbench's dev-ops inspectors through the dispatcher: the first byte picks the kind
// and the mode, a NUL splits side A from side B. Any input gives an output, never a crash;
// a refusal is the dispatcher's "Invalid input".

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static constexpr ToolKind::Value kinds[] = {ToolKind::compose,    ToolKind::kubernetes, ToolKind::envDiff,
                                                ToolKind::gitPatch,   ToolKind::timestamps, ToolKind::stackTrace,
                                                ToolKind::jsonLogs,   ToolKind::permissions};
    const ToolKind kind = kinds[data[0] % 8];
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QelWorkbenchDraft draft;
    draft.mode = data[0] / 8 % 6;
    const qsizetype split = rest.indexOf(QChar(0));
    draft.text = split < 0 ? rest : rest.left(split);
    draft.secondary = split < 0 ? QString() : rest.sliced(split + 1);
    const QelWorkbenchOutput output = QelWorkbenchModel::inspect(kind, draft);
    if (output.status == u"Invalid input") {
        if (!output.isError || output.text.isEmpty() || !output.rows.isEmpty())
            std::abort();
        return 0;
    }
    for (const QStringList &row : output.rows)
        if (row.size() != output.columns.size())
            std::abort();
    if (kind == ToolKind::timestamps && output.rows.size() > 5'000)
        std::abort();
    return 0;
}
