// The XPath Tester's name and syntax scanners on any expression: they never fail, every name
// found is a call in the expression, and the message is one of the five.

#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString expression = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &name : QelXPathTool::functionNames(expression)) {
        if (name.isEmpty() || !expression.contains(name))
            std::abort();
    }
    static const QStringList messages{
        QStringLiteral("Missing \u201c]\u201d at the end."), QStringLiteral("Missing \u201c)\u201d at the end."),
        QStringLiteral("A quote is not closed."), QStringLiteral("Check the expression. XPath 1.0 syntax is expected.")};
    if (!messages.contains(QelXPathTool::syntaxMessage(expression)))
        std::abort();
    return 0;
}
