/*
 * Scans source text for facts about its layout and turns reader messages into placed errors. A
 * line-by-line pass gathers table headers and a second pass gathers date and time literals. Both
 * fill a SourceInfo, whose path sets are later asked which tables had headers and how many tables
 * and keys to count. On the failure side, the message is matched against known wordings, and for a
 * duplicate key the text is searched again for the first definition.
 */
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include "DesktopWorkspace/Tools/TOML/QelTOMLTool_p.h"
#include "HostPlatform/Regex.h"

#include <algorithm>

namespace DesktopWorkspace::QelTOMLTool {

namespace {

// Joining with U+0001 instead of a dot keeps paths apart when a key contains a dot: "a.b" alone
// and a then b give different path keys. The writer builds the same keys with its own literal, so
// the two must stay equal.
constexpr char16_t separator = u'\x01';

QStringView trimmedBlanks(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

QString pathKey(const QStringList &path)
{
    return path.join(separator);
}

// Cuts at dots outside quotes and drops the quotes, so a . "b.c" gives a and b.c. Empty text still
// gives one empty segment.
QStringList splitKeyPath(QStringView text)
{
    QStringList segments;
    QString current;
    char16_t quote = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (quote) {
            if (u == quote)
                quote = 0;
            else
                current += c;
        } else if (u == u'"' || u == u'\'') {
            quote = u;
        } else if (u == u'.') {
            segments.append(trimmedBlanks(current).toString());
            current.clear();
        } else {
            current += c;
        }
    }
    segments.append(trimmedBlanks(current).toString());
    return segments;
}

// Works from the raw text, so carriage returns may still be present; a header is read only up to
// its first closing bracket, which leaves them out.
SourceInfo sourceInfo(QStringView text)
{
    SourceInfo info;
    for (const QStringView rawLine : text.tokenize(u'\n')) {
        const QStringView line = trimmedBlanks(rawLine);
        if (!line.startsWith(u'['))
            continue;
        const bool array = line.startsWith(u"[[");
        const QStringView rest = line.sliced(array ? 2 : 1);
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            continue;
        const QStringList segments = splitKeyPath(rest.first(close));
        (array ? info.arrayTables : info.tables).insert(pathKey(segments));
        // A header implies its parents: [a.b.c] records a and a.b here, and the full path above.
        for (qsizetype n = 1; n < segments.size(); ++n)
            info.headerAncestors.insert(pathKey(segments.first(n)));
    }
    static const auto literal = HostPlatform::Regex::compile(
        uR"([=\[,]\s*(\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?)?|\d{2}:\d{2}:\d{2}(?:\.\d+)?))");
    // Without the expression the header sets are still returned, and only the dates stay empty.
    if (!literal)
        return info;
    // The expression is tried only where a literal can start, so a long document without
    // dates costs one scan.
    const auto digit = [&](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'=' && c != u'[' && c != u',')
            continue;
        qsizetype j = i + 1;
        while (j < text.size() && text[j].isSpace())
            ++j;
        // A cheap test before the costly match: four digits and a dash for a date, or two digits
        // and a colon for a time.
        const bool date = digit(j) && digit(j + 1) && digit(j + 2) && digit(j + 3) && j + 4 < text.size() && text[j + 4] == u'-';
        const bool time = digit(j) && digit(j + 1) && j + 2 < text.size() && text[j + 2] == u':';
        if (!date && !time)
            continue;
        // The search may succeed further on, so a match counts only when it begins at this very
        // character; a later one is met when the loop gets there.
        if (const auto match = literal->firstMatch(text, i); match && match->whole.start == i) {
            info.datetimes.insert(match->captured(text, 1).toString());
            // The loop's increment then lands just past the literal. In [07:32:00, 08:00:00] the
            // comma after the first time is therefore still seen and opens the second.
            i = match->whole.end - 1;
        }
    }
    return info;
}

bool isTableInSource(const QStringList &path, const SourceInfo &info)
{
    return isPathKeyTableInSource(pathKey(path), info);
}

// A JSON source has no headers, so every path counts as a table there. For TOML, a table implied
// by a deeper header counts too.
bool isPathKeyTableInSource(const QString &key, const SourceInfo &info)
{
    return info.fromJSON || info.tables.contains(key) || info.arrayTables.contains(key)
           || info.headerAncestors.contains(key);
}

// Adds to the two counters, so the caller must start them at zero. A table the source did not
// declare counts as one key: a = 1 followed by [t] with b = { c = 2 } gives one table and two
// keys.
void collectSourcePaths(const QelJSON::Object &members, const QStringList &path, const SourceInfo &info,
                        qsizetype &tables, qsizetype &keys)
{
    for (const QelJSON::Member &member : members) {
        QStringList childPath = path;
        childPath.append(member.key);
        const QelJSON &value = member.value;
        if (isArrayOfObjects(value) && (info.fromJSON || info.arrayTables.contains(pathKey(childPath)))) {
            for (const QelJSON &element : value.items()) {
                ++tables;
                // Elements share the array's path without an index, because header paths carry
                // none either.
                collectSourcePaths(element.toObject(), childPath, info, tables, keys);
            }
        } else if (value.isObject() && isTableInSource(childPath, info)) {
            ++tables;
            collectSourcePaths(value.toObject(), childPath, info, tables, keys);
        } else {
            ++keys;
        }
    }
}

// Notes the header in force on each line, then looks upward from the duplicate for the same key
// under the same header.
DuplicateKeyPlace locateDuplicateKey(const QString &key, int line, QStringView text)
{
    const QList<QStringView> lines = text.split(u'\n');
    QList<std::optional<QString>> headers;
    headers.reserve(lines.size());
    std::optional<QString> header;
    for (const QStringView each : lines) {
        const QStringView trimmed = trimmedBlanks(each);
        if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
            QStringView name = trimmed.sliced(1, trimmed.indexOf(u']') - 1);
            while (!name.isEmpty() && (name.front() == u'[' || name.front() == u']' || name.front() == u' '))
                name = name.sliced(1);
            while (!name.isEmpty() && (name.back() == u'[' || name.back() == u']' || name.back() == u' '))
                name.chop(1);
            header = name.toString();
        }
        headers.append(header);
    }
    DuplicateKeyPlace place;
    // Lines count from 1; a number outside the text gives a place with neither header nor first
    // line.
    if (line < 1 || line > lines.size())
        return place;
    place.header = headers[line - 1];
    // Splitting and joining again makes quoted and bare spellings of a key compare equal.
    const QString wanted = splitKeyPath(key).join(u'.');
    for (int i = 0; i + 1 < line; ++i) {
        if (headers[i] != place.header)
            continue;
        const QStringView trimmed = trimmedBlanks(lines[i]);
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0)
            continue;
        if (splitKeyPath(trimmed.first(equals)).join(u'.') == wanted) {
            place.firstLine = i + 1;
            break;
        }
    }
    return place;
}

void rewriteError(const QString &message, QStringView text, bool fromJSON, Result &result)
{
    if (fromJSON) {
        const QelSourceError error = QelSourceError::fromReaderMessage(message).value_or(QelSourceError{1, std::nullopt, message});
        result.error = error;
        result.errorLines = {error.line};
        result.errorTitle = QStringLiteral("Invalid JSON");
        result.hint = upperFirst(error.message);
        return;
    }
    static const HostPlatform::Regex prefix(uR"(^TOML line (\d+): )");
    const auto match = prefix.firstMatch(message);
    bool ok = false;
    const int line = match ? match->captured(message, 1).toInt(&ok) : 0;
    if (!match || !ok) {
        result.error = QelSourceError{1, std::nullopt, message};
        result.errorLines = {1};
        result.hint = upperFirst(message);
        return;
    }
    const QString rest = message.mid(match->whole.end);
    const QString source = lineText(text, line);
    // The column counts from 1 and points at the first character that is not a blank: two leading
    // spaces give 3.
    int column = 1;
    while (column - 1 < source.size() && (source[column - 1] == u' ' || source[column - 1] == u'\t'))
        ++column;

    static const HostPlatform::Regex twice(u"^\u201C(.+)\u201D is defined twice$");
    const auto duplicate = twice.firstMatch(rest);
    if (!duplicate || duplicate->whole.length() != rest.size()) {
        result.error = QelSourceError{line, column, rest};
        result.errorLines = {line};
        if (rest.startsWith(u"table [")) {
            result.errorTitle = QStringLiteral("Duplicate table");
            result.hint = u"Merge the two "_qs + rest.left(rest.indexOf(u" is "_qs)) + u" sections."_qs;
        } else {
            result.hint = QStringLiteral("Line %1: ").arg(line) + upperFirst(rest) + u'.';
        }
        return;
    }
    const QString key = duplicate->captured(rest, 1).toString();
    const DuplicateKeyPlace place = locateDuplicateKey(key, line, text);
    QString where = place.header ? u"in ["_qs + *place.header + u']' : u"at the top level"_qs;
    QString explained = u"key \u201C"_qs + key + u"\u201D is already defined "_qs + where;
    // The offending line comes first in the list and the earlier definition, when found, second.
    result.errorLines = {line};
    if (place.firstLine) {
        explained += QStringLiteral(" on line %1").arg(*place.firstLine);
        result.errorLines.append(*place.firstLine);
    }
    result.error = QelSourceError{line, column, explained};
    result.errorTitle = QStringLiteral("Duplicate key");
    result.hint = u"Remove one of the two \u201C"_qs + key + u"\u201D keys."_qs;
}

} // namespace DesktopWorkspace::QelTOMLTool
