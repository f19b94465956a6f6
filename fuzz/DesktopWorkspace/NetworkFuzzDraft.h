#pragma once

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <cstddef>
#include <cstdint>

// A workbench draft from fuzz input: the first byte is the selector, and with `hinted` the
// first line after it is the draft's extra field; the rest is the text.
inline DesktopWorkspace::QelWorkbenchDraft networkFuzzDraft(const uint8_t *data, size_t size, bool hinted)
{
    DesktopWorkspace::QelWorkbenchDraft draft;
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype lineEnd = hinted ? rest.indexOf(u'\n') : -1;
    draft.extra = lineEnd < 0 ? QString() : rest.left(lineEnd);
    draft.text = lineEnd < 0 ? rest : rest.sliced(lineEnd + 1);
    return draft;
}
