// The workbench's light GraphQL inspector in its three modes: the input up to the first NUL
// is the document, up to the second the variables, the rest the schema or response.

#include "DesktopWorkspace/Tools/Workbench/QelGraphQLInspector.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(QChar(0));
    QelWorkbenchDraft draft;
    draft.text = parts.value(0);
    draft.secondary = parts.value(1);
    draft.extra = parts.value(2);
    for (int mode = 0; mode <= 2; ++mode) {
        draft.mode = mode;
        (void)inspectGraphQL(draft);
    }
    return 0;
}
