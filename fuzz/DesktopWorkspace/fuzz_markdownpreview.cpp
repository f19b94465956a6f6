// The workbench's offline Markdown preview page.

#include "Engines/Markdown/QelMarkdownPreview.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)inspectMarkdown(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
