// The HTML formatter on one text: the parse renders back to the text exactly; printing,
// minifying, the closing repair and the unclosed-element scan all answer, whatever the markup
// and however deep it nests; the repair only adds end tags after the marker, or the ones HTML
// lets be left out.

#include "Engines/HTML/QelHTMLFormatter.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelHTMLFormatter;

namespace {

QString rendered(Nodes nodes)
{
    QString out;
    for (const Node &node : nodes)
        out += render(node);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Tree tree = parse(text);
    if (rendered(tree.nodes()) != text)
        std::abort();
    const QChar marker(0x2063);
    const Tree repairedTree = closeUnclosed(std::move(tree), QStringView(&marker, 1));
    const Nodes repaired = repairedTree.nodes();
    QString unmarked = rendered(repaired);
    // The repair adds marked end tags, and unmarked ones only where HTML lets the end tag be
    // left out.
    unmarked.remove(QRegularExpression(
        u"\u2063</[^>]*>|</(?:li|p|dt|dd|tr|td|th|option|optgroup|thead|tbody|tfoot|colgroup|rb|rt|rtc|rp|html|head|body)>"_qs));
    if (!text.contains(marker) && unmarked.size() > text.size())
        std::abort();
    QString pretty;
    appendPretty(repaired, 0, u"  ", pretty);
    const QString minified = minify(repaired, true);
    if (minified.size() > rendered(repaired).size())
        std::abort();
    const Scan scan = unclosedElements(text);
    if (scan.elements < 0 || scan.unclosed.size() > scan.elements)
        std::abort();
    for (qsizetype i = 1; i < scan.unclosed.size(); ++i) {
        if (scan.unclosed[i - 1].line > scan.unclosed[i].line)
            std::abort();
    }
    return 0;
}
