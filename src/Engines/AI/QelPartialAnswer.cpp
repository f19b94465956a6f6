#include "Engines/AI/QelPartialAnswer.h"

#include "HostPlatform/Regex.h"

namespace DesktopWorkspace {

namespace {

const QString fence = QStringLiteral("```");

// A block marker with nothing after it yet: "##", "-", "3.", ">".
bool isBareMarker(QStringView line)
{
    static const HostPlatform::Regex marker(u"\\s*(#{1,6}|[-*+]|\\d{1,9}[.)]|>)\\s*");
    return marker.matchesWhole(line);
}

// A line that opens or closes a fence, or a fence's first backticks.
bool isFenceLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.startsWith(fence) || (!trimmed.isEmpty() && trimmed.size() < 3 && trimmed.count(u'`') == trimmed.size());
}

// Drops the last of a mark the line holds an odd number of, so "a **bold" reads "a bold".
QString withoutUnpaired(QString line, QStringView mark)
{
    if (line.count(mark) % 2 == 0)
        return line;
    const qsizetype at = line.lastIndexOf(mark);
    return line.remove(at, mark.size());
}

} // namespace

QString settledPartialAnswer(QStringView text)
{
    QString settled = text.toString();
    while (settled.endsWith(u'\n') || settled.endsWith(u'\r'))
        settled.chop(1);
    const qsizetype lineStart = settled.lastIndexOf(u'\n') + 1;
    const QStringView last = QStringView(settled).mid(lineStart);
    const bool inCode = QStringView(settled).left(lineStart).count(fence) % 2 == 1;
    if (isFenceLine(last)) {
        // An opening fence is dropped with its half-written label; a closing one only half
        // written is completed below.
        settled.truncate(lineStart);
    } else if (!inCode && isBareMarker(last)) {
        settled.truncate(lineStart);
    } else if (!inCode) {
        const QString line = withoutUnpaired(withoutUnpaired(last.toString(), u"**"), u"`");
        settled.replace(lineStart, settled.size() - lineStart, line);
    }
    while (settled.endsWith(u'\n') || settled.endsWith(u'\r'))
        settled.chop(1);
    if (inCode)
        settled += u'\n' + fence;
    return settled;
}

} // namespace DesktopWorkspace
