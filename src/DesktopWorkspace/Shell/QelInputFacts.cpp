#include "DesktopWorkspace/Shell/QelInputFacts.h"

#include "HostPlatform/ByteCountFormatter.h"

namespace DesktopWorkspace {

namespace {

QString counted(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

QStringList qelInputFacts(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    // A final line break ends the last line rather than starting another.
    qsizetype lines = text.count(u'\n') + 1;
    if (text.endsWith(u'\n'))
        --lines;
    QStringList facts{counted(lines, QStringLiteral("line"), QStringLiteral("lines")),
                      HostPlatform::formatFileByteCount(text.toUtf8().size())};
    // Characters that draw as nothing are kept in the text; the facts say they are there, so a
    // NUL that a text view shows as a symbol is not taken for a stray glyph or a lost byte.
    qsizetype nuls = 0;
    qsizetype controls = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == 0)
            ++nuls;
        else if ((unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') || unit == 0x7F)
            ++controls;
    }
    if (nuls > 0)
        facts.append(counted(nuls, QStringLiteral("NUL byte shown as \u2327"), QStringLiteral("NUL bytes shown as \u2327")));
    if (controls > 0)
        facts.append(counted(controls, QStringLiteral("control character shown as \u2327"),
                             QStringLiteral("control characters shown as \u2327")));
    return facts;
}

} // namespace DesktopWorkspace
