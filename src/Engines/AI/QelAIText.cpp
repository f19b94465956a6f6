/*
 * Cuts text by grapheme clusters, using the UTF-16 size as a cheap upper bound on their number, so
 * that short text is returned without counting.
 */
#include "Engines/AI/QelAIText.h"

#include "HostPlatform/Text.h"

namespace DesktopWorkspace::AIText {

QStringView firstCharacters(QStringView text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    return HostPlatform::Text::graphemeSlice(text, 0, count);
}

QStringView lastCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return text.last(0);
    if (text.size() <= count)
        return text;
    const qsizetype total = HostPlatform::Text::graphemeCount(text);
    if (total <= count)
        return text;
    return HostPlatform::Text::graphemeSlice(text, total - count, count);
}

bool isLongerThan(QStringView text, qsizetype count)
{
    // An e followed by a combining accent has size 2 but is one character: for count 1 the cut
    // keeps both units, so the answer is false.
    return text.size() > count && firstCharacters(text, count).size() < text.size();
}

} // namespace DesktopWorkspace::AIText
