/*
 * Cuts a very long text to a short beginning for display and words the note that gives both sizes.
 */
#include "DesktopWorkspace/Kit/QelLargeTextPreview.h"

#include "HostPlatform/ByteCountFormatter.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

QString QelLargeTextPreview::preview(const QString &text)
{
    if (!isLarge(text))
        return text;
    qsizetype end = length;
    const qsizetype lineBreak = QStringView(text).first(length).lastIndexOf(u'\n');
    // A line break counts only in the second half. One at 99,990 cuts after 99,991 units; one at
    // 20,000 would lose too much, so the cut stays at 100,000, or one less where it would split a
    // surrogate pair.
    if (lineBreak > length / 2)
        end = lineBreak + 1;
    else if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end);
}

QString QelLargeTextPreview::note(const QString &text)
{
    using HostPlatform::formatFileByteCount;
    const QString shown = preview(text);
    // Sizes are UTF-8 bytes, while the limits count UTF-16 units.
    return QStringLiteral("Showing the first ") + formatFileByteCount(HostPlatform::Text::utf8Length(shown))
        + QStringLiteral(" of ") + formatFileByteCount(HostPlatform::Text::utf8Length(text))
        + QStringLiteral(". The whole text is kept; Clear Input starts over.");
}

} // namespace DesktopWorkspace
