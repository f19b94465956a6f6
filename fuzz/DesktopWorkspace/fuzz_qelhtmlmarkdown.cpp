// The HTML formatter and HTML as Markdown: any text parses, repairs, writes both ways and
// converts; nothing of a script or a "javascript:" address reaches the Markdown.

#include "Engines/HTML/QelHTMLFormatter.h"
#include "Engines/HTML/QelHTMLMarkdown.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QelHTMLFormatter::Tree tree = QelHTMLFormatter::closeUnclosed(QelHTMLFormatter::parse(text), u"\u2063");
    const QelHTMLFormatter::Nodes nodes = tree.nodes();
    QString pretty;
    QelHTMLFormatter::appendPretty(nodes, 0, u"  ", pretty);
    (void)QelHTMLFormatter::minify(nodes, true);
    const QelHTMLFormatter::Scan scan = QelHTMLFormatter::unclosedElements(text);
    if (scan.unclosed.size() > scan.elements)
        std::abort();
    const QString markdown = QelHTMLMarkdown::convert(text);
    if (markdown.contains(u"](javascript:", Qt::CaseInsensitive))
        std::abort();
    return 0;
}
