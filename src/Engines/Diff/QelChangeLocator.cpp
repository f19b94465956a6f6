/*
 * Guesses the line of a change by searching the text for the path's keys in order, each from the
 * line after the previous hit. Array indices are not looked up but become a number of matching
 * lines to pass over before the next key. lineMentionsKey decides by the format's key syntax
 * whether a line counts, and csv skips the search and computes the line from the first index.
 */
#include "Engines/Diff/QelChangeLocator.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "HostPlatform/Regex.h"

#include <algorithm>

namespace DesktopWorkspace::QelChangeLocator {

namespace {

const HostPlatform::Regex &pathPattern()
{
    // Group 1 is a plain key, group 2 an index, group 3 a quoted key with its backslash escapes
    // left as written.
    static const HostPlatform::Regex pattern(uR"re(\.([A-Za-z_$][\w$]*)|\[(\d+)\]|\["((?:[^"\\]|\\.)*)"\])re");
    return pattern;
}

std::optional<qint64> readIndex(QStringView digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QelDiffCompare detectedFormat(QStringView text)
{
    switch (QelDataFormat::detect(text)) {
    case QelDataFormat::yaml:
        return QelDiffCompare::yaml;
    case QelDataFormat::toml:
        return QelDiffCompare::toml;
    case QelDataFormat::xml:
        return QelDiffCompare::xml;
    default:
        return QelDiffCompare::json;
    }
}

// Lets a key be tested at the start of a list item: "  - name: x" becomes "name: x".
QStringView withoutListMarks(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t' || line[start] == u'-'))
        ++start;
    return line.sliced(start);
}

bool startsWithParts(QStringView text, std::initializer_list<QStringView> parts)
{
    qsizetype at = 0;
    for (QStringView part : parts) {
        if (!text.sliced(at).startsWith(part))
            return false;
        at += part.size();
    }
    return true;
}

bool containsParts(QStringView text, std::initializer_list<QStringView> parts)
{
    QString joined;
    for (QStringView part : parts)
        joined += part;
    return text.contains(joined);
}

} // namespace

std::optional<qint64> locateChangeLine(QStringView path, QStringView text, QelDiffCompare format)
{
    const QList<HostPlatform::RegexMatch> matches = pathPattern().allMatches(path);
    const QList<QStringView> lines = text.split(u'\n');
    if (format == QelDiffCompare::csv) {
        if (matches.isEmpty() || !matches.front().hasGroup(2))
            return std::nullopt;
        const std::optional<qint64> index = readIndex(matches.front().captured(path, 2));
        if (!index)
            return std::nullopt;
        return std::min<qint64>(lines.size(), *index + 2);
    }
    if (format == QelDiffCompare::automatic)
        format = detectedFormat(text);

    qsizetype cursor = 0;
    // For $.items[2].name, the third line mentioning "name" after the "items" line is taken.
    // Consecutive indices add up, and a trailing index has no effect.
    qint64 skip = 0;
    std::optional<qsizetype> found;
    for (const HostPlatform::RegexMatch &match : matches) {
        if (match.hasGroup(2)) {
            skip += readIndex(match.captured(path, 2)).value_or(0);
            continue;
        }
        const QStringView key = match.hasGroup(1) ? match.captured(path, 1) : match.captured(path, 3);
        bool hit = false;
        for (qsizetype at = cursor; at < lines.size(); ++at) {
            if (!lineMentionsKey(lines[at], key, format))
                continue;
            if (skip > 0) {
                --skip;
                continue;
            }
            found = at;
            cursor = at + 1;
            hit = true;
            break;
        }
        // Later keys are pointless without this one, so the result stays at the deepest key found.
        if (!hit)
            break;
    }
    if (!found)
        return std::nullopt;
    return *found + 1;
}

bool lineMentionsKey(QStringView line, QStringView key, QelDiffCompare format)
{
    const QStringView t = withoutListMarks(line);
    switch (format) {
    case QelDiffCompare::yaml:
        // The colon is part of the match, so "name" does not hit "names:".
        return startsWithParts(t, {key, u":"}) || startsWithParts(t, {u"\"", key, u"\":"})
            || startsWithParts(t, {u"'", key, u"':"});
    case QelDiffCompare::xml:
        return containsParts(line, {u"<", key, u">"}) || containsParts(line, {u"<", key, u" "})
            || containsParts(line, {u"<", key, u"/"}) || containsParts(line, {u" ", key, u"=\""});
    case QelDiffCompare::toml:
        // The last test finds a key that ends a dotted table header, such as "[server.key]".
        return startsWithParts(t, {key, u" ="}) || startsWithParts(t, {key, u"="})
            || startsWithParts(t, {u"[", key, u"]"}) || startsWithParts(t, {u"[[", key, u"]]"})
            || (t.startsWith(u'[') && containsParts(t, {u".", key, u"]"}));
    default:
        return containsParts(line, {u"\"", key, u"\""});
    }
}

} // namespace DesktopWorkspace::QelChangeLocator
