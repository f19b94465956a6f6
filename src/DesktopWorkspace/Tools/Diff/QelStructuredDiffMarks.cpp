/*
 * Turns a change list into line tints and value highlights for one source text, and words the
 * changes for the table, its search and its export. The text's format picks a scanner that maps
 * paths to lines; sourceMarks looks each change up in that map and then searches for the value
 * within the line found. highlighter joins those highlights with the format's colouring, and
 * errorLocation reads a side and a line out of a failure message.
 */
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffMarks.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelPathLines.h"
#include "Engines/Text/QelSourceError.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelLineTokenizer.h"

#include <QRegularExpression>

namespace DesktopWorkspace::QelStructuredDiffMarks {

namespace {

using Change = QelStructuredDiff::Change;

// Every Unicode line terminator ends a line, a carriage return and line feed together once.
bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\x0B' || c == u'\x0C' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// Offsets of the first unit of each line. The list starts with 0 even for an empty text, and a
// terminator at the very end opens no further line: "a\r\nb\n" gives 0 and 3.
QList<qsizetype> lineStarts(QStringView text)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!endsLine(text[i]))
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (i + 1 < text.size())
            starts.append(i + 1);
    }
    return starts;
}

// The line of the change's own path, or for a changed value the line of its nearest recorded
// ancestor: a changed member whose own line the scanner missed still marks its container.
std::optional<int> lineOf(const Change &change, const QelPathLines &lines)
{
    if (const auto line = lines.line(change.path))
        return line;
    // An added or removed value without a line of its own stays unmarked; only a changed one
    // climbs to its container.
    if (change.kind != QelStructuredDiff::Kind::changed)
        return std::nullopt;
    QStringView path = change.path;
    while (true) {
        if (const auto line = lines.line(path))
            return line;
        // The lookup comes before this test, so a path of one character is still tried once. The
        // loop relies on parentValuePath returning a shorter path each time.
        if (path.size() < 2)
            return std::nullopt;
        path = parentValuePath(path);
    }
}

// The value fills are light in both appearances; light dark-mode text on them would not read.
constexpr QelTone valueInk = QelTone::custom(0x1D1D1F);

bool isScalar(const QelJSON &value)
{
    return !value.isArray() && !value.isObject();
}

// A string is searched for without its quotes, so one needle serves quoted and plain spellings. A
// value written differently in the source is not found and leaves just the line tint.
QString searchedText(const QelJSON &value)
{
    return value.isString() ? value.toString() : value.toJSONText();
}

} // namespace

std::optional<QelPathLines> pathLines(QStringView text)
{
    return pathLines(text, QelDataFormat::detect(text));
}

std::optional<QelPathLines> pathLines(QStringView text, QelDataFormat format)
{
    switch (format) {
    case QelDataFormat::json:
        return scanJSONPathLines(text);
    case QelDataFormat::yaml:
        return QelStructYAMLLines::scan(text);
    default:
        return std::nullopt;
    }
}

Marks sourceMarks(QStringView text, const QList<Change> &changes, bool isOriginal)
{
    return sourceMarks(text, pathLines(text), changes, isOriginal);
}

Marks sourceMarks(QStringView text, const std::optional<QelPathLines> &lines, const QList<Change> &changes,
                  bool isOriginal)
{
    Marks marks;
    if (!lines || lines->isEmpty())
        return marks;
    const QelLineTint tint = isOriginal ? QelLineTint::deleted : QelLineTint::add;
    const std::uint32_t background = isOriginal ? originalBackground : changedBackground;
    std::optional<QList<qsizetype>> starts;
    for (const Change &change : changes) {
        const std::optional<QelJSON> &value = isOriginal ? change.oldValue : change.newValue;
        // A change with no value on this side leaves no mark here.
        if (!value)
            continue;
        const std::optional<int> line = lineOf(change, *lines);
        if (!line)
            continue;
        marks.tints.insert(*line - 1, tint);
        // A value is picked out when it changed or when it is an array element, whose path ends in
        // "]". An added or removed member gets the tint alone, and so does a container.
        const bool valueMarked = change.kind == QelStructuredDiff::Kind::changed || change.path.endsWith(u']');
        if (!valueMarked || !isScalar(*value))
            continue;
        const QString needle = searchedText(*value);
        // An empty needle would match at any position and give a highlight of no length.
        if (needle.isEmpty())
            continue;
        // The text is split into lines at the first value that needs it, and once for the whole
        // list.
        if (!starts)
            starts = lineStarts(text);
        // The map and lineStarts count lines separately, so a line outside the table is skipped
        // before it is used as an index.
        if (*line < 1 || *line > starts->size())
            continue;
        const qsizetype from = starts->at(*line - 1);
        const qsizetype to = *line < starts->size() ? starts->at(*line) : text.size();
        // The last match is taken because the value follows its key: in "id": "id", quotes
        // included, the needle id is found at 7, not at 1. The position is relative to the line,
        // so the line's start is added back below.
        const qsizetype found = text.sliced(from, to - from).lastIndexOf(needle);
        if (found >= 0)
            marks.highlights.append(QelHighlight{from + found, needle.size(), valueInk, background, 1.0});
    }
    return marks;
}

std::function<QList<QelHighlight>(const QString &)> highlighter(QStringView text, QList<QelHighlight> valueHighlights)
{
    return highlighter(QelDataFormat::detect(text), std::move(valueHighlights));
}

std::function<QList<QelHighlight>(const QString &)> highlighter(QelDataFormat format, QList<QelHighlight> valueHighlights)
{
    // The function owns its format and highlights and does not detect the format again, so the
    // value positions must fit the text it is later called with.
    return [format, values = std::move(valueHighlights)](const QString &current) {
        switch (format) {
        case QelDataFormat::json:
            return toneRanges(current, QelCodeLine::Json{}) + values;
        case QelDataFormat::yaml:
            return QelLineTokenizer::yaml().highlights(current, values);
        case QelDataFormat::toml:
            return QelLineTokenizer::toml().highlights(current, values);
        case QelDataFormat::xml:
            return QelLineTokenizer::xml().highlights(current, values);
        default:
            return values;
        }
    };
}

ErrorPlace errorLocation(const QString &message)
{
    ErrorPlace place;
    if (message.startsWith(u"Original"))
        place.side = Side::original;
    else if (message.startsWith(u"Changed"))
        place.side = Side::changed;
    else
        return place;
    // A position the reader wrote in its own form wins; the plain search for "line" and a number
    // is the fallback.
    if (const auto located = QelSourceError::fromReaderMessage(message)) {
        place.line = located->line;
        return place;
    }
    static const QRegularExpression lineWord(QStringLiteral("[Ll]ine (\\d+)"));
    if (const QRegularExpressionMatch match = lineWord.match(message); match.hasMatch()) {
        bool fits = false;
        const int line = match.captured(1).toInt(&fits);
        if (fits)
            place.line = line;
    }
    return place;
}

QString valueText(const std::optional<QelJSON> &value)
{
    return value ? value->toJSONText() : QStringLiteral("—");
}

namespace {

// Appends `value` as compact JSON while `output` is shorter than `limit`; false once cut.
bool appendShown(const QelJSON &value, QString &output, qsizetype limit)
{
    // The limit is checked between pieces, not inside them. With limit 4, [10,20,30] stops after
    // "[10,", which shownValueText then ends with "…".
    if (output.size() >= limit)
        return false;
    if (value.isArray() || value.isObject()) {
        output += value.isArray() ? u'[' : u'{';
        bool first = true;
        // Writes the comma from the second entry on and tells whether there is still room for the
        // entry.
        const auto next = [&] {
            if (!first)
                output += u',';
            first = false;
            return output.size() < limit;
        };
        if (value.isArray()) {
            for (const QelJSON &item : value.items()) {
                if (!next() || !appendShown(item, output, limit))
                    return false;
            }
        } else {
            for (const QelJSON::Member &member : value.members()) {
                if (!next())
                    return false;
                output += QelJSON::quote(member.key.view()) + u':';
                if (!appendShown(member.value, output, limit))
                    return false;
            }
        }
        output += value.isArray() ? u']' : u'}';
        return true;
    }
    // A scalar is written in one piece and may run past the limit; the caller cuts the excess.
    output += value.toJSONText();
    return true;
}

} // namespace

QString shownValueText(const std::optional<QelJSON> &value, qsizetype limit)
{
    if (!value)
        return valueText(value);
    QString text;
    // Both tests are needed: false means the walk stopped early, while the size catches a last
    // scalar or closing bracket that ran over yet returned true. A text of exactly `limit` units
    // stays uncut.
    if (!appendShown(*value, text, limit) || text.size() > limit) {
        text.truncate(limit);
        text += u'…';
    }
    return text;
}

QString searchText(const Change &change)
{
    // Values go in whole, not cut as in the cells, and an absent one adds nothing.
    QString text = change.path;
    for (const auto *value : {&change.oldValue, &change.newValue}) {
        if (*value)
            text += u' ' + (*value)->toJSONText();
    }
    return text;
}

QString kindText(QelStructuredDiff::Kind kind)
{
    switch (kind) {
    case QelStructuredDiff::Kind::added:
        return QStringLiteral("ADDED");
    case QelStructuredDiff::Kind::removed:
        return QStringLiteral("REMOVED");
    case QelStructuredDiff::Kind::changed:
        break;
    }
    return QStringLiteral("CHANGED");
}

QString changesText(const QList<Change> &changes)
{
    if (changes.isEmpty())
        return {};
    QStringList lines{QStringLiteral("Change\tPath\tBefore\tAfter")};
    // Values are exported in full, without the table's cut, and the last line has no line feed
    // after it.
    for (const Change &change : changes)
        lines.append(QStringList{kindText(change.kind), change.path, valueText(change.oldValue), valueText(change.newValue)}.join(u'\t'));
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelStructuredDiffMarks
