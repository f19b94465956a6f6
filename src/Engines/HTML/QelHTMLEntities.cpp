#include "Engines/HTML/QelHTMLEntities.h"

#include "HostPlatform/Regex.h"

#include <QSet>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

// The string value of the root element of `html` read as an HTML document; empty when the
// parser gives no document, no root or no text.
QString rootText(const QByteArray &html)
{
    static const bool initialised = (xmlInitParser(), true);
    Q_UNUSED(initialised);
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8", options), &xmlFreeDoc);
    if (!document)
        return {};
    xmlNode *root = xmlDocGetRootElement(document.get());
    if (!root)
        return {};
    xmlChar *content = xmlNodeGetContent(root);
    if (!content)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

} // namespace

QStringList htmlEntityReferences(QStringView html)
{
    static const Regex reference(uR"(&(?:#[xX][0-9A-Fa-f]+|#\d+|[A-Za-z][A-Za-z0-9]+);)");
    QSet<QString> seen;
    QStringList references;
    for (const auto &match : reference.allMatches(html)) {
        const QString text = match.captured(html).toString();
        if (!seen.contains(text)) {
            seen.insert(text);
            references.append(text);
        }
    }
    std::sort(references.begin(), references.end());
    return references;
}

QStringList decodeHTMLEntity(QStringView entity)
{
    static const Regex htmlDoctype(uR"(<!DOCTYPE\s+html\s*>)", Regex::CaseInsensitive);
    static const Regex declaration(uR"(<!\s*(?:DOCTYPE|ENTITY)\b)", Regex::CaseInsensitive);
    const QString unknown = QStringLiteral("unknown");
    const QString wrapped = htmlDoctype.replaceAll(QStringLiteral("<p>") + entity.toString() + QStringLiteral("</p>"), {});
    if (declaration.containsMatch(wrapped))
        return {entity.toString(), unknown};
    const QString decoded = rootText(wrapped.toUtf8());
    return {entity.toString(), decoded.isEmpty() ? unknown : decoded};
}

} // namespace DesktopWorkspace
