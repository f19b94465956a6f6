/*
 * Completes field names and level words that were cut short in one-line records. completeRecords
 * drives the work: it reads each line that opens with a brace as strict JSON, or through
 * parseLooseRecord when that fails, and passes the result to completeFields. A changed or loosely
 * read record is written back by serializeRecord in the order fieldOrder finds in the line, and
 * notes tell what was completed. Record keeps a list of members and an index from name to
 * position, which must agree after every change.
 */
#include "Engines/Paste/OCRRepair.h"

#include "Engines/Text/InspectionText.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using HostPlatform::JsonMember;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;
namespace Text = HostPlatform::Text;
using WorkspaceFeature::InspectionText::trimmedOf;

namespace WorkspaceFeature::OCRRepair {

const QStringList knownFields{
    u"time"_s,          u"timestamp"_s,       u"ts"_s,           u"level"_s,          u"severity"_s,
    u"caller"_s,        u"msg"_s,             u"message"_s,      u"error"_s,          u"method"_s,
    u"path"_s,          u"route"_s,           u"status"_s,       u"duration"_s,       u"duration_ms"_s,
    u"latency_ms"_s,    u"correlation_id"_s,  u"request_id"_s,   u"trace_id"_s,       u"span_id"_s,
    u"protocol"_s,      u"user_id"_s,         u"service"_s,      u"logger"_s,         u"host"_s,
    u"ip"_s,            u"grpc.code"_s,       u"grpc.method"_s,  u"grpc.service"_s,   u"grpc.component"_s,
    u"grpc.method_type"_s, u"grpc.start_time"_s, u"grpc.request.deadline"_s, u"grpc.error"_s,
    u"called_service"_s, u"http.method"_s,    u"http.status_code"_s,
};
const QStringList levelFields{u"level"_s, u"severity"_s};
// Entries must be lower case, because completeLevel lowers the word it read before comparing.
const QStringList levelWords{u"error"_s, u"warn"_s,  u"warning"_s,  u"info"_s,  u"debug"_s,
                             u"trace"_s, u"fatal"_s, u"critical"_s, u"notice"_s};

// Going through set means that a repeated key keeps its first position and takes its last value.
Record::Record(const JsonValue::Object &object)
{
    for (const JsonMember &member : object)
        set(member.key, member.value);
}

// Gives null for an unknown name. The pointer leads into the member list, so do not hold it across
// a set or remove.
const JsonValue *Record::find(const QString &name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? nullptr : &m_fields.at(*it).value;
}

void Record::set(const QString &name, JsonValue value)
{
    if (const auto it = m_index.constFind(name); it != m_index.cend()) {
        m_fields[*it].value = std::move(value);
        return;
    }
    // Must come before the append, while the size is still the position the new member will get.
    m_index.insert(name, m_fields.size());
    m_fields.append(JsonMember{name, std::move(value)});
}

void Record::remove(const QString &name)
{
    const auto it = m_index.constFind(name);
    if (it == m_index.cend())
        return;
    m_fields.removeAt(*it);
    // Every member after the removed one has moved down by one, so the stored positions are
    // rebuilt.
    m_index.clear();
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).key, i);
}

QStringList Record::names() const
{
    QStringList result;
    result.reserve(m_fields.size());
    for (const JsonMember &member : m_fields)
        result.append(member.key);
    return result;
}

namespace {

bool isLetterOrDigit(QChar c)
{
    return c.isLetter() || c.isDigit();
}

} // namespace

// Tries the narrowest reading first: quoted text, integer, other number, true, false or null in
// any case, and finally a plain word.
JsonValue typedValue(QStringView text)
{
    const QStringView value = Text::trimmedSpacesAndTabs(text);
    // Quotes settle the type, so "200" in quotes remains a string.
    if (value.startsWith(u'"') || value.startsWith(u'\''))
        return trimmedOf(value, u"\"' ").toString();
    // One stray mark at the end is ignored, so 200; is read as 200.
    if (value.size() > 1 && !isLetterOrDigit(value.back())) {
        if (const auto integer = Text::readDecimalInteger(value.chopped(1)))
            return *integer;
    }
    if (const auto integer = Text::readDecimalInteger(value))
        return *integer;
    // Hexadecimal text is left a word: a recogniser never shows "0x7f3a" meaning 32570.
    if (const auto number = Text::readCNumber(value, {.hexAllowed = false, .finiteOnly = false}))
        return *number;
    const QString lower = value.toString().toLower();
    if (lower == u"true")
        return true;
    if (lower == u"false")
        return false;
    if (lower == u"null")
        return nullptr;
    return value.toString();
}

// Reads an entry that lost its colon: "level" "info" gives the key level and the value "info",
// whose quotes stay on for typedValue to see. An entry with its colon in place fails the test for
// a second quote and goes to keySeparatorIndex.
std::optional<KeyValue> splitQuotedKeyValue(QStringView entry)
{
    if (!entry.startsWith(u'"'))
        return std::nullopt;
    const qsizetype close = entry.indexOf(u'"', 1);
    if (close < 0 || close + 1 >= entry.size() || entry.at(close + 1) != u' ')
        return std::nullopt;
    qsizetype next = close + 1;
    while (next < entry.size() && entry.at(next) == u' ')
        ++next;
    if (next >= entry.size() || (entry.at(next) != u'"' && entry.at(next) != u'\''))
        return std::nullopt;
    const QStringView key = entry.sliced(1, close - 1);
    if (key.isEmpty() || key.contains(u':'))
        return std::nullopt;
    return KeyValue{key.toString(), Text::trimmedSpacesAndTabs(entry.sliced(close + 1)).toString()};
}

// Prefers a colon that follows the closing quote, so "a:b":1 splits at 5 and not inside the name.
// Where that quote was lost, as in "level: "info", the first colon serves, here at 6.
std::optional<qsizetype> keySeparatorIndex(QStringView entry)
{
    const qsizetype close = entry.size() > 1 ? entry.indexOf(u'"', 1) : -1;
    if (close >= 0) {
        qsizetype next = close + 1;
        while (next < entry.size() && entry.at(next) == u' ')
            ++next;
        if (next < entry.size() && entry.at(next) == u':')
            return next;
    }
    const qsizetype colon = entry.indexOf(u':');
    return colon < 0 ? std::nullopt : std::optional<qsizetype>(colon);
}

std::optional<Record> parseLooseRecord(QStringView line)
{
    static const HostPlatform::Regex quoteBefore(u"'(\\s*[:,}])");
    static const HostPlatform::Regex quoteAfter(u"([:,{]\\s*)'");
    static const HostPlatform::Regex lostComma(u"\"(\\s*)\"(?=[A-Za-z_@][\\w.\\-]*(?:\"\\s*:|\\s+:))");
    static const HostPlatform::Regex nestedKey(u"^[\"']([A-Za-z_@][\\w.\\-]*)[\"']\\s*:\\s*(.+)$");

    QString text = quoteBefore.replaceAll(Text::trimmedSpacesAndTabs(line), u"\"$1");
    text = quoteAfter.replaceAll(text, u"$1\"");
    // Puts back a comma between two fields, but only if a colon follows the second name; "level"
    // "info" is therefore left for splitQuotedKeyValue.
    text = lostComma.replaceAll(text, u"\",$1\"");
    if (!text.startsWith(u'{'))
        return std::nullopt;
    QStringView body = QStringView(text).sliced(1);
    // A missing closing brace is accepted.
    if (body.endsWith(u'}'))
        body.chop(1);

    QStringList entries;
    // A piece that does not begin with a quote is the rest of a value with a comma in it:
    // "msg":"a, b" falls into two pieces and is joined again.
    for (QStringView piece : body.split(u',')) {
        if (entries.isEmpty() || Text::trimmedSpacesAndTabs(piece).startsWith(u'"')) {
            entries.append(piece.toString());
        } else {
            entries.last() += u',';
            entries.last() += piece;
        }
    }

    Record record;
    for (const QString &untrimmed : entries) {
        const QStringView entry = Text::trimmedSpacesAndTabs(untrimmed);
        // Only the first entry can fail this, as the others were started by a quote.
        if (!entry.startsWith(u'"'))
            continue;
        QString key;
        QString value;
        if (auto split = splitQuotedKeyValue(entry)) {
            key = std::move(split->key);
            value = std::move(split->value);
        } else if (auto separator = keySeparatorIndex(entry)) {
            key = trimmedOf(entry.sliced(1, std::max<qsizetype>(0, *separator - 1)), u"\"' ").toString();
            // Spaces read into a name are dropped: "trace _id" becomes trace_id.
            key.remove(u' ');
            value = Text::trimmedSpacesAndTabs(entry.sliced(*separator + 1)).toString();
        } else {
            continue;
        }
        if (key.isEmpty())
            continue;
        // In "level":"msg":"hi" the first key has lost its value, so msg is stored with hi and
        // level is dropped. If msg is already present, the whole text stays under level instead.
        if (const auto nested = nestedKey.firstMatch(value)) {
            const QString nestedName = nested->captured(value, 1).toString();
            if (!record.contains(nestedName)) {
                record.set(nestedName, typedValue(nested->captured(value, 2)));
                continue;
            }
        }
        record.set(key, typedValue(value));
    }
    return record;
}

// Finds the shortest known field that begins with the name, ignoring dots, so grpccode gives
// grpc.code. The name comes back unchanged when nothing fits.
QString completeKey(const QString &name)
{
    // Kept in step with knownFields, since the loop below uses one index for both lists.
    static const QStringList bareKnownFields = [] {
        QStringList result = knownFields;
        for (QString &field : result)
            field.remove(u'.');
        return result;
    }();
    QString bare = name;
    bare.remove(u'.');
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    int atShortest = 0;
    QString result;
    for (qsizetype i = 0; i < knownFields.size(); ++i) {
        if (!bareKnownFields.at(i).startsWith(bare))
            continue;
        const QString &field = knownFields.at(i);
        const qsizetype length = field.size(); // the names are ASCII
        if (length < shortest) {
            shortest = length;
            atShortest = 1;
            result = field;
        } else if (length == shortest) {
            ++atShortest;
        }
    }
    // Refuses ties and gaps of more than two characters: stat becomes status (6 against 4 + 2),
    // but sta stays. An empty name ties ts with ip.
    if (atShortest != 1 || shortest > Text::graphemeCount(name) + 2)
        return name;
    return result;
}

// Strips non-letters from both ends, then looks for the shortest level that starts with the rest.
// Text that cannot be completed is returned as it was, stray marks included.
JsonValue completeLevel(const JsonValue &value)
{
    if (!value.isString())
        return value;
    const QStringView read = value.stringView();
    qsizetype start = 0;
    qsizetype end = read.size();
    while (start < end && !read.at(start).isLetter())
        ++start;
    while (end > start && !read.at(end - 1).isLetter())
        --end;
    const QString word = read.sliced(start, end - start).toString();
    const qsizetype length = Text::graphemeCount(word);
    if (length < 3)
        return value;
    const QString lower = word.toLower();
    // A whole level word keeps its own case and loses only the marks around it: "INFO." becomes
    // "INFO".
    if (levelWords.contains(lower))
        return word;
    const QString *candidate = nullptr;
    for (const QString &level : levelWords) {
        if (level.startsWith(lower) && (!candidate || level.size() < candidate->size()))
            candidate = &level;
    }
    // At most two letters are added: warni becomes warning, while cri would need five for critical
    // and stays.
    if (!candidate || candidate->size() - length > 2)
        return value;
    // ERRO becomes ERROR; any mixed case, such as Erro, comes out in lower case.
    return word == word.toUpper() ? candidate->toUpper() : *candidate;
}

Record completeFields(const Record &record)
{
    Record completed;
    for (const JsonMember &member : record.fields()) {
        QString name = member.key;
        if (!knownFields.contains(name)) {
            const QString candidate = completeKey(name);
            // Both checks prevent one field from overwriting another. If stat and statu both
            // occur, the first to come becomes status and the second keeps its short name, so the
            // number of fields is unchanged.
            if (candidate != name && !record.contains(candidate) && !completed.contains(candidate))
                name = candidate;
        }
        completed.set(name, levelFields.contains(name) ? completeLevel(member.value) : member.value);
    }
    return completed;
}

// Gives nothing if a name is not in the record or a value cannot be written; the caller then keeps
// the line it had.
std::optional<QString> serializeRecord(const Record &record, const QStringList &names)
{
    // Names and values are written one by one, and a bare string or number is not a whole JSON
    // document, hence fragmentsAllowed.
    const auto options = JsonWritingOption::fragmentsAllowed | JsonWritingOption::withoutEscapingSlashes;
    QString out = u"{"_s;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const JsonValue *value = record.find(names.at(i));
        if (!value)
            return std::nullopt;
        const auto name = JsonSerialization::writeText(JsonValue(names.at(i)), options);
        const auto text = JsonSerialization::writeText(*value, options);
        if (!name || !text)
            return std::nullopt;
        if (i > 0)
            out += u',';
        out += *name + u':' + *text;
    }
    return out + u'}';
}

// Completed names may not occur in the line, so each is searched for with its opening quote and
// shortened from the end until it is found: level is located at "leve.
QStringList fieldOrder(const Record &record, QStringView line)
{
    struct Placed
    {
        qsizetype position;
        QString name;
    };
    constexpr qsizetype notFound = std::numeric_limits<qsizetype>::max();
    QList<Placed> placed;
    for (const JsonMember &member : record.fields()) {
        qsizetype position = notFound;
        const QList<qsizetype> boundaries = Text::graphemeBoundaries(member.key);
        // There is one boundary more than there are characters. Cutting at boundaries keeps
        // combined characters whole, and the search stops at two characters, so a shorter name
        // goes to the end.
        qsizetype characters = boundaries.size() - 1;
        for (; characters >= 2; --characters) {
            const QString needle = u'"' + member.key.first(boundaries.at(characters));
            if (const qsizetype at = line.indexOf(needle); at >= 0) {
                position = at;
                break;
            }
        }
        placed.append({position, member.key});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        // Falling back to the name gives fields without a position a fixed order.
        return a.position != b.position ? a.position < b.position : a.name < b.name;
    });
    QStringList names;
    names.reserve(placed.size());
    for (const Placed &entry : placed)
        names.append(entry.name);
    return names;
}

// Returns nothing when no line would change. Otherwise the result holds the trimmed lines without
// the blank ones.
std::optional<QString> completeRecords(const QString &text, QList<OCRNote> &notes)
{
    QList<QStringView> lines;
    qsizetype recordLines = 0;
    for (QStringView raw : Text::splitAtEachNewline(text)) {
        const QStringView line = Text::trimmedSpacesAndTabs(raw);
        if (line.isEmpty())
            continue;
        lines.append(line);
        recordLines += line.startsWith(u'{') ? 1 : 0;
    }
    // At least half of the lines must be records: 2 of 4 are enough, 2 of 5 are not.
    if (lines.size() < 2 || recordLines * 2 < lines.size())
        return std::nullopt;

    QStringList output;
    output.reserve(lines.size());
    for (QStringView line : lines) {
        // The line goes in unchanged first, so each continue below leaves it as it was.
        output.append(line.toString());
        if (!line.startsWith(u'{'))
            continue;
        std::optional<Record> read;
        bool strict = false;
        if (auto value = JsonSerialization::read(QByteArrayView(line.toUtf8())); value && value->isObject()) {
            strict = true;
            read = Record(value->toObject());
        } else {
            read = parseLooseRecord(line);
        }
        if (!read || read->size() < 2)
            continue;

        const Record completed = completeFields(*read);
        for (const JsonMember &member : completed.fields()) {
            if (!read->contains(member.key))
                notes.append({OCRNote::Kind::corrected, member.key, member.key,
                              u"Field name read cut short; completed to “"_s + member.key + u"”."_s});
        }
        bool levelCompleted = false;
        for (const QString &field : levelFields) {
            const JsonValue *before = read->find(field);
            const JsonValue *after = completed.find(field);
            // Both sides must exist under the same name, so a level whose field name was completed
            // too gets the note about its name only.
            if (before && after && before->isString() && after->isString() && *before != *after) {
                levelCompleted = true;
                notes.append({OCRNote::Kind::corrected, field, after->toString(),
                              u"Level read as “"_s + before->toString() + u"”; completed to “"_s + after->toString()
                                  + u"”."_s});
            }
        }
        const bool namesKept = completed.size() == read->size()
            && std::all_of(completed.fields().begin(), completed.fields().end(),
                           [&](const JsonMember &member) { return read->contains(member.key); });
        // A completed level word is written into the line too, so the text shows what its note says.
        if (strict && namesKept && !levelCompleted)
            continue;
        if (auto written = serializeRecord(completed, fieldOrder(completed, line)))
            output.last() = *written;
    }

    // Compares with the trimmed lines, so indentation or blank lines alone do not count as a
    // change.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (output.at(i) != lines.at(i))
            return output.join(u'\n');
    }
    return std::nullopt;
}

} // namespace WorkspaceFeature::OCRRepair
