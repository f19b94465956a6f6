/*
 * Lists the distinct character references of a text and makes the row that shows what one of them
 * decodes to.
 */
#include "Engines/HTML/QelHTMLEntities.h"

#include "Engines/HTML/QelHTMLCharacterReferences.h"
#include "HostPlatform/Regex.h"

#include <QSet>

#include <algorithm>

namespace DesktopWorkspace {

QStringList htmlEntityReferences(QStringView html)
{
    // The ";" is required here, so "&copy2" is not listed although decode() would read its start.
    static const HostPlatform::Regex reference(uR"(&(?:#[xX][0-9A-Fa-f]+|#\d+|[A-Za-z][A-Za-z0-9]+);)");
    QSet<QString> seen;
    QStringList references;
    for (const auto &match : reference.allMatches(html)) {
        const QString text = match.captured(html).toString();
        if (!seen.contains(text)) {
            seen.insert(text);
            references.append(text);
        }
    }
    // Plain string order, not numeric: "&#10;" comes before "&#9;".
    std::sort(references.begin(), references.end());
    return references;
}

QStringList decodeHTMLEntity(QStringView entity)
{
    // Taken out before the declaration test, so that a plain "<!DOCTYPE html>" does not count as
    // one. The removal serves that test alone; the row keeps the text as given.
    static const HostPlatform::Regex htmlDoctype(uR"(<!DOCTYPE\s+html\s*>)", HostPlatform::Regex::CaseInsensitive);
    static const HostPlatform::Regex declaration(uR"(<!\s*(?:DOCTYPE|ENTITY)\b)", HostPlatform::Regex::CaseInsensitive);
    const QString unknown = QStringLiteral("unknown");
    // A text that declares entities is never read: no reference of its own may mean anything.
    if (declaration.containsMatch(htmlDoctype.replaceAll(entity.toString(), {})))
        return {entity.toString(), unknown};
    const QString decoded = QelHTMLCharacterReferences::decode(entity).text;
    return {entity.toString(), decoded.isEmpty() ? unknown : decoded};
}

} // namespace DesktopWorkspace
