#include "DesktopWorkspace/Shell/QelInputFacts.h"

#include "HostPlatform/ByteCountFormatter.h"

namespace DesktopWorkspace {

QStringList qelInputFacts(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    // A final line break ends the last line rather than starting another.
    qsizetype lines = text.count(u'\n') + 1;
    if (text.endsWith(u'\n'))
        --lines;
    return {QString::number(lines) + (lines == 1 ? QStringLiteral(" line") : QStringLiteral(" lines")),
            HostPlatform::formatFileByteCount(text.toUtf8().size())};
}

} // namespace DesktopWorkspace
