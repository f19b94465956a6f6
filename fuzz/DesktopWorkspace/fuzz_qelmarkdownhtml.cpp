// Markdown as HTML in both flavours: any text renders, and no "<" of the source survives as
// markup: every tag in the output is one the renderer writes.

#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString html = QelMarkdownHTML::render(text, data[0] & 1);
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z0-9]+)"));
    static const QStringList written{"h1", "h2", "h3", "h4", "h5", "h6", "p", "ul", "ol", "li", "blockquote", "pre",
                                     "code", "table", "thead", "tbody", "tr", "th", "td", "hr", "input", "img",
                                     "a", "strong", "em", "del"};
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        if (!written.contains(it.next().captured(2)))
            std::abort();
    }
    return 0;
}
