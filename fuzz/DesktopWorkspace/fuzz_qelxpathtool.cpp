// The XPath Tester's evaluation: the first line is the expression, the rest the document.
// Whatever they are, the result holds one kind of answer and at most 2,000 matches.

#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString query = lineEnd < 0 ? input : input.left(lineEnd);
    const QString text = lineEnd < 0 ? QString() : input.sliced(lineEnd + 1);
    const QelXPathTool::Result result = QelXPathTool::evaluate({text, query});
    if (result.matches.size() > QelXPathTool::maximumMatches)
        std::abort();
    if (result.xmlError && (result.queryError || result.scalar || !result.matches.isEmpty() || result.xmlError->message.isEmpty()))
        std::abort();
    if (result.queryError && (result.scalar || !result.matches.isEmpty() || result.queryError->isEmpty()))
        std::abort();
    for (qsizetype i = 0; i < result.matches.size(); ++i) {
        if (result.matches[i].id != i || !result.matches[i].path.startsWith(u'/'))
            std::abort();
    }
    return 0;
}
