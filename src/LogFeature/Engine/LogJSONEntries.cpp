/*
 * Turns JSON from log lines into values, and values into row fields and into pretty or compact
 * text. Reading and writing each try a direct UTF-16 path first and hand whatever it refuses to
 * HostPlatform's JsonSerialization, so a refusal there costs time but loses nothing. readJSONValue
 * takes text that opens an object or array and tries the comment and comma repair only after a
 * plain reading fails. jsonRow then sorts an object's members and builds a field from each through
 * makeField, which uses the compact and pretty writers. The direct reader and writer live for one
 * call, and the only state kept between calls is a few constant strings.
 */
#include "LogFeature/Engine/LogParser.h"

#include "LogFeature/Engine/LogText.h"
#include "StructuredData/JSONSyntaxRepair.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;
using HostPlatform::JsonWritingOptions;

namespace {

// The words are static, so every field of a type shares one string instead of allocating its own.
// Integer and real both give "number".
const QString &typeWord(const JsonValue &value)
{
    static const QString null = u"null"_qs, string = u"string"_qs, object = u"object"_qs, array = u"array"_qs,
                         boolean = u"boolean"_qs, number = u"number"_qs;
    switch (value.type()) {
    case JsonValue::Type::null: return null;
    case JsonValue::Type::string: return string;
    case JsonValue::Type::object: return object;
    case JsonValue::Type::array: return array;
    case JsonValue::Type::boolean: return boolean;
    case JsonValue::Type::integer:
    case JsonValue::Type::real: return number;
    }
    return null;
}

// The platform's textual description of a value the writer refused (NaN and the like
// cannot come out of the reader, so this is a last resort).
QString describe(const JsonValue &value)
{
    // Only a value that is itself a real gives text here; an array or object that the writer
    // refused gives an empty string.
    if (value.isReal())
        return QString::number(value.toDouble());
    return QString();
}

// Whether the comment and trailing-comma repair could make `text` read as one value.
// The repair changes nothing but comments and commas before closing brackets, so when
// something other than white space or a comment follows the first complete value (a log
// of many JSON lines), or the first value never closes, the repaired text cannot read
// either and the repair of a large text is skipped.
bool repairMightHelp(QStringView text)
{
    // One pass without building anything. Brackets are only counted, not matched by kind, because
    // a wrong true merely costs a repair attempt while a wrong false would lose a readable text.
    const qsizetype n = text.size();
    qsizetype i = 0;
    int depth = 0;
    bool started = false;
    while (i < n) {
        const char16_t c = text[i].unicode();
        // Strings are stepped over whole, so that brackets and slashes inside them are not
        // counted. A backslash takes the next character with it, which keeps \" from ending the
        // string. An unclosed string moves i past n, and that ends the outer loop.
        if (c == u'"') {
            ++i;
            while (i < n && text[i] != u'"') {
                if (text[i] == u'\\')
                    ++i;
                ++i;
            }
            ++i;
            continue;
        }
        // Stops at the line break itself, which the next pass takes as white space.
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n' && text[i] != u'\r')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype close = text.indexOf(u"*/", i + 2);
            if (close < 0)
                return false; // an unterminated block comment is never repaired
            i = close + 2;
            continue;
        }
        // The first value has closed. With {"a":1}, a line break and {"b":2}, depth is back to 0
        // after the first }, the line break passes and the second { gives false.
        if (started && depth == 0) {
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                return false;
        } else if (c == u'{' || c == u'[') {
            ++depth;
            started = true;
        } else if (c == u'}' || c == u']') {
            --depth;
        }
        ++i;
    }
    // A text such as [1,2 ends with depth 1, and a text without any bracket never sets started;
    // both give false.
    return started && depth == 0;
}

// The platform writer's output (sorted keys, slashes as they are), written straight into
// UTF-16 without its UTF-8 round trip. Gives false, leaving the value to the platform
// writer, for what it would treat specially: surrogates (their UTF-8 conversion), numbers
// that are not finite (an error) and deep nesting (its depth limit).
class DirectWriter
{
public:
    explicit DirectWriter(bool pretty)
        : m_pretty(pretty)
    {
    }

    // Appends the value to out. The depth is the number of containers around the value, so a
    // top-level call passes 0 and a container's contents are written at depth + 1. After false,
    // out holds a partial text that must be thrown away.
    bool write(const JsonValue &value, int depth)
    {
        switch (value.type()) {
        case JsonValue::Type::null: out += u"null"; return true;
        case JsonValue::Type::boolean: out += value.toBool() ? u"true" : u"false"; return true;
        case JsonValue::Type::integer: {
            // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot
            // run out of room.
            char buffer[24];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.toInteger());
            out += QLatin1StringView(buffer, result.ptr - buffer);
            return true;
        }
        case JsonValue::Type::real: {
            const double number = value.toDouble();
            if (!std::isfinite(number))
                return false;
            // Without a precision to_chars gives the shortest digits that read back to the same
            // double, at most 24 characters.
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
            out += QLatin1StringView(buffer, result.ptr - buffer);
            return true;
        }
        case JsonValue::Type::string: return writeString(value.toString());
        case JsonValue::Type::array: return writeArray(value.toArray(), depth + 1);
        case JsonValue::Type::object: return writeObject(value.toObject(), depth + 1);
        }
        return false;
    }

    // Grows as write proceeds and is complete only once the outermost write has given true;
    // writeDirectly then moves it out.
    QString out;

private:
    bool writeString(QStringView string)
    {
        static const char16_t hex[] = u"0123456789abcdef";
        out += u'"';
        // Start of the run not yet copied. Plain characters only extend the run, and it is
        // appended in one go when an escape or the end is reached.
        qsizetype segment = 0;
        for (qsizetype i = 0; i < string.size(); ++i) {
            const char16_t c = string[i].unicode();
            if (c >= 0xD800 && c <= 0xDFFF)
                return false;
            if (c >= 0x20 && c != u'"' && c != u'\\')
                continue;
            out += string.sliced(segment, i - segment);
            segment = i + 1;
            switch (c) {
            case u'"': out += u"\\\""; break;
            case u'\\': out += u"\\\\"; break;
            case u'\b': out += u"\\b"; break;
            case u'\f': out += u"\\f"; break;
            case u'\n': out += u"\\n"; break;
            case u'\r': out += u"\\r"; break;
            case u'\t': out += u"\\t"; break;
            default: {
                // Reached only for control characters below 0x20 without a short escape, so two
                // zeros and two hex digits are enough: 0x1F has c >> 4 = 1 and c & 0xF = 15, which
                // gives 001f.
                const char16_t escape[] = {u'\\', u'u', u'0', u'0', hex[c >> 4], hex[c & 0xF]};
                out += QStringView(escape, 6);
            }
            }
        }
        out += string.sliced(segment);
        out += u'"';
        return true;
    }

    void indent(int depth)
    {
        for (int k = 0; k < depth; ++k)
            out += u"  ";
    }

    bool writeArray(const JsonValue::Array &array, int depth)
    {
        // The outermost container has depth 1, so 64 nested levels are written here and the 65th
        // makes the whole value fall back to the platform writer.
        if (depth > 64)
            return false;
        out += u'[';
        if (m_pretty)
            out += u'\n';
        bool first = true;
        for (const JsonValue &element : array) {
            if (!first)
                out += m_pretty ? u",\n" : u",";
            first = false;
            if (m_pretty)
                indent(depth);
            if (!write(element, depth))
                return false;
        }
        // The closing bracket stands one level further out than the elements. An empty array still
        // gets both line breaks, so its pretty form is [ and ] with an empty line between them.
        if (m_pretty) {
            out += u'\n';
            indent(depth - 1);
        }
        out += u']';
        return true;
    }

    bool writeObject(const JsonValue::Object &object, int depth)
    {
        if (depth > 64)
            return false;
        // the platform writer's order: a stable sort by QString's operator<
        QVarLengthArray<const JsonMember *, 16> order;
        // Pointers are sorted rather than members, which leaves the object untouched and copies no
        // key or value.
        order.reserve(object.size());
        for (const JsonMember &member : object)
            order.append(&member);
        std::stable_sort(order.begin(), order.end(),
                         [](const JsonMember *a, const JsonMember *b) { return a->key < b->key; });
        out += u'{';
        if (m_pretty)
            out += u'\n';
        bool first = true;
        for (const JsonMember *member : order) {
            if (!first)
                out += m_pretty ? u",\n" : u",";
            first = false;
            if (m_pretty)
                indent(depth);
            // Keys go through the same escaping as string values, so a surrogate in a key also
            // refuses the whole object.
            if (!writeString(member->key))
                return false;
            out += m_pretty ? u" : " : u":";
            if (!write(member->value, depth))
                return false;
        }
        if (m_pretty) {
            out += u'\n';
            indent(depth - 1);
        }
        out += u'}';
        return true;
    }

    bool m_pretty;
};

// A reader for the JSON that log lines hold, straight from UTF-16. It gives exactly the
// platform reader's value, but only decides texts of printable ASCII with the simple
// escapes; anything else (other characters, \\u escapes, syntax errors, very deep
// nesting, numbers out of range) is left to the platform reader, which also gives its
// errors.
class DirectReader
{
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit DirectReader(QStringView text)
        : m_text(text)
    {
    }

    // Gives a value only if it spans the whole text apart from surrounding white space; {"a":1} x
    // stops at the x and gives nothing.
    std::optional<JsonValue> read()
    {
        JsonValue value;
        skipWhitespace();
        if (!readValue(value, 0))
            return std::nullopt;
        skipWhitespace();
        if (m_p != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    // Does no bounds check of its own, so more() or an equivalent check has to come first.
    QChar at() const { return m_text[m_p]; }
    bool more() const { return m_p < m_text.size(); }

    void skipWhitespace()
    {
        while (more() && (at() == u' ' || at() == u'\n' || at() == u'\r' || at() == u'\t'))
            ++m_p;
    }

    // Compares only the word's length and moves past it. In truex the x is left over and refused
    // by whoever reads on, since a value must be followed by a comma, a closing bracket or the
    // end.
    bool readLiteral(QStringView word)
    {
        if (!m_text.sliced(m_p).startsWith(word))
            return false;
        m_p += word.size();
        return true;
    }

    // Expects white space to be skipped already and leaves m_p just behind the value. After false,
    // m_p may be anywhere, so the reader cannot be used further.
    bool readValue(JsonValue &out, int depth)
    {
        if (!more())
            return false;
        switch (at().unicode()) {
        case u'{': return readObject(out, depth + 1);
        case u'[': return readArray(out, depth + 1);
        case u'"': {
            QString string;
            if (!readString(string))
                return false;
            out = JsonValue(std::move(string));
            return true;
        }
        case u't':
            if (!readLiteral(u"true"))
                return false;
            out = JsonValue(true);
            return true;
        case u'f':
            if (!readLiteral(u"false"))
                return false;
            out = JsonValue(false);
            return true;
        case u'n':
            if (!readLiteral(u"null"))
                return false;
            out = JsonValue();
            return true;
        default:
            // Any other first character ends here too; readNumber refuses whatever does not start
            // with a digit or a minus and a digit.
            return readNumber(out);
        }
    }

    bool readArray(JsonValue &out, int depth)
    {
        if (depth > 64)
            return false;
        // Steps over the opening bracket that readValue has seen but not consumed.
        ++m_p;
        skipWhitespace();
        JsonValue::Array array;
        // The empty array is settled before the loop, because inside it a value is required. That
        // is also what refuses [1,]: after the comma the ] reaches readValue and fails as a
        // number.
        if (more() && at() == u']') {
            ++m_p;
            out = JsonValue(std::move(array));
            return true;
        }
        for (;;) {
            skipWhitespace();
            JsonValue element;
            if (!readValue(element, depth))
                return false;
            array.append(std::move(element));
            skipWhitespace();
            if (!more())
                return false;
            if (at() == u',') {
                ++m_p;
                continue;
            }
            if (at() != u']')
                return false;
            ++m_p;
            break;
        }
        out = JsonValue(std::move(array));
        return true;
    }

    bool readObject(JsonValue &out, int depth)
    {
        if (depth > 64)
            return false;
        ++m_p;
        skipWhitespace();
        JsonValue::Object object;
        if (more() && at() == u'}') {
            ++m_p;
            out = JsonValue(std::move(object));
            return true;
        }
        object.reserve(8); // the values are read and dropped, so room to spare costs little
        for (;;) {
            skipWhitespace();
            // A key is required after the opening brace and after each comma, so {"a":1,} is
            // refused here and left for the repair.
            if (!more() || at() != u'"')
                return false;
            QString key;
            if (!readString(key))
                return false;
            skipWhitespace();
            if (!more() || at() != u':')
                return false;
            ++m_p;
            skipWhitespace();
            JsonValue member;
            if (!readValue(member, depth))
                return false;
            // a repeated key keeps its first place and takes the last value
            bool repeated = false;
            // With {"a":1,"b":2,"a":3} the third member finds the first and gives a = 3, b = 2.
            // The search is linear for each member, which suits the small objects of log lines but
            // grows with the square of the member count.
            for (JsonMember &existing : object) {
                if (existing.key == key) {
                    existing.value = std::move(member);
                    repeated = true;
                    break;
                }
            }
            if (!repeated)
                object.append({std::move(key), std::move(member)});
            skipWhitespace();
            if (!more())
                return false;
            if (at() == u',') {
                ++m_p;
                continue;
            }
            if (at() != u'}')
                return false;
            ++m_p;
            break;
        }
        out = JsonValue(std::move(object));
        return true;
    }

    // Starts on the opening quote and ends just behind the closing one. The argument must come in
    // empty, since decoded text is appended to it.
    bool readString(QString &out)
    {
        ++m_p;
        qsizetype segment = m_p;
        const qsizetype n = m_text.size();
        for (;;) {
            while (m_p < n) {
                const char16_t c = m_text[m_p].unicode();
                if (c == u'"' || c == u'\\' || c < 0x20 || c >= 0x7F)
                    break;
                ++m_p;
            }
            if (m_p == n)
                return false;
            const char16_t c = m_text[m_p].unicode();
            if (c == u'"') {
                // A string without escapes is taken in a single copy; otherwise only the run after
                // the last escape is added.
                if (out.isEmpty())
                    out = m_text.sliced(segment, m_p - segment).toString();
                else
                    out += m_text.sliced(segment, m_p - segment);
                ++m_p;
                return true;
            }
            // Besides a backslash, the scan stops at control characters and at 0x7F and above;
            // those are refused here, as is a backslash that ends the text.
            if (c != u'\\' || m_p + 1 >= n)
                return false;
            out += m_text.sliced(segment, m_p - segment);
            char16_t decoded = 0;
            switch (m_text[m_p + 1].unicode()) {
            case u'"': decoded = u'"'; break;
            case u'\\': decoded = u'\\'; break;
            case u'/': decoded = u'/'; break;
            case u'b': decoded = u'\b'; break;
            case u'f': decoded = u'\f'; break;
            case u'n': decoded = u'\n'; break;
            case u'r': decoded = u'\r'; break;
            case u't': decoded = u'\t'; break;
            default: return false;
            }
            out += QChar(decoded);
            m_p += 2;
            segment = m_p;
        }
    }

    // Checks JSON's number grammar by hand before converting, because from_chars would also accept
    // forms such as 01 or 1. that JSON forbids.
    bool readNumber(JsonValue &out)
    {
        const qsizetype start = m_p;
        const qsizetype n = m_text.size();
        // Checks the bound itself, so it may be asked about a position at the end of the text.
        auto digit = [&](qsizetype k) { return k < n && m_text[k] >= u'0' && m_text[k] <= u'9'; };
        bool integral = true;
        if (more() && at() == u'-')
            ++m_p;
        if (!digit(m_p))
            return false;
        if (at() == u'0') {
            ++m_p;
            // A leading zero must stand alone: 0 and 0.5 pass, 01 does not.
            if (digit(m_p))
                return false;
        } else {
            while (digit(m_p))
                ++m_p;
        }
        if (more() && at() == u'.') {
            integral = false;
            ++m_p;
            if (!digit(m_p))
                return false;
            while (digit(m_p))
                ++m_p;
        }
        if (more() && (at() == u'e' || at() == u'E')) {
            integral = false;
            ++m_p;
            if (more() && (at() == u'+' || at() == u'-'))
                ++m_p;
            if (!digit(m_p))
                return false;
            while (digit(m_p))
                ++m_p;
        }
        const qsizetype length = m_p - start;
        // Keeps the copy within the 41 bytes of buffer; longer numbers go to the platform reader.
        if (length > 40)
            return false;
        char buffer[41];
        // The narrowing loses nothing, as only digits, signs, a point and e or E can have been
        // passed over.
        for (qsizetype k = 0; k < length; ++k)
            buffer[k] = char(m_text[start + k].unicode());
        // "-0" stays a (negative zero) double, as the platform reader has it
        if (integral && !(length == 2 && buffer[0] == '-')) {
            qint64 value = 0;
            const auto result = std::from_chars(buffer, buffer + length, value);
            // An integer beyond qint64, such as 9223372036854775808, fails here with an
            // out-of-range error and is read as a double below.
            if (result.ec == std::errc()) {
                out = JsonValue(value);
                return true;
            }
        }
        double value = 0;
        const auto result = std::from_chars(buffer, buffer + length, value);
        // A number outside a double's range, such as 1e400, is refused rather than turned into
        // infinity.
        if (result.ec != std::errc() || result.ptr != buffer + length)
            return false;
        out = JsonValue(value);
        return true;
    }

    QStringView m_text;
    qsizetype m_p = 0;
};

std::optional<QString> writeDirectly(const JsonValue &value, bool pretty)
{
    DirectWriter writer(pretty);
    // The partial text of a refused value goes away with the writer, so callers start over with
    // the platform writer.
    if (!writer.write(value, 0))
        return std::nullopt;
    return std::move(writer.out);
}

} // namespace

QString LogParser::prettyJSON(const JsonValue &value)
{
    if (auto direct = writeDirectly(value, true))
        return *direct;
    auto text = JsonSerialization::writeText(value, JsonWritingOptions::fromInt(15));
    return text ? *text : describe(value);
}

QString LogParser::compactJSON(const JsonValue &value)
{
    // Null, booleans and integers are answered without a writer, the first two from shared
    // strings. A string value goes on to the writer and comes out quoted and escaped.
    switch (value.type()) {
    case JsonValue::Type::null: {
        static const QString null = u"null"_qs;
        return null;
    }
    case JsonValue::Type::boolean: {
        static const QString yes = u"true"_qs, no = u"false"_qs;
        return value.toBool() ? yes : no;
    }
    case JsonValue::Type::integer:
        return QString::number(value.toInteger());
    default:
        break;
    }
    if (auto direct = writeDirectly(value, false))
        return *direct;
    auto text = JsonSerialization::writeText(value, JsonWritingOptions::fromInt(14));
    return text ? *text : describe(value);
}

// Accepts any single JSON value, also a bare number or string. A refusal by the direct reader is
// not yet an error; only when the platform reader fails too is there no value, and its error is
// dropped.
std::optional<JsonValue> LogParser::readJSONFragment(QStringView text)
{
    if (auto value = DirectReader(text).read())
        return value;
    if (auto value = JsonSerialization::read(text, JsonReadingOption::fragmentsAllowed))
        return std::move(*value);
    return std::nullopt;
}

std::optional<LogParser::JSONReading> LogParser::readJSONValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && LogText::isWhitespaceOrNewline(text[i]))
        ++i;
    // Only objects and arrays count as JSON here, so a plain log line, or one that is just a
    // number, is turned away before any parsing.
    if (i >= text.size() || (text[i] != u'{' && text[i] != u'['))
        return std::nullopt;
    if (auto value = readJSONFragment(text))
        return JSONReading{std::move(*value), false};
    if (!repairMightHelp(text))
        return std::nullopt;
    const std::optional<QString> repaired = StructuredData::JSONSyntaxRepair::repair(text);
    if (!repaired)
        return std::nullopt;
    // The true marks a value that came from repaired text, whereas the reading above gives false.
    if (auto value = JsonSerialization::read(QStringView(*repaired), JsonReadingOption::fragmentsAllowed))
        return JSONReading{std::move(*value), true};
    return std::nullopt;
}

LogField LogParser::makeField(const QString &name, const JsonValue &value)
{
    LogField field;
    field.name = LogText::interned(name);
    field.type = typeWord(value);
    // A string is stored as its bare text, without the quotes and escapes that compactJSON would
    // add.
    field.value = LogText::interned(value.isString() ? value.toString() : compactJSON(value));
    // Only containers get a separate pretty form: [1,2] has the value [1,2] and a formatted text
    // over several lines, while a scalar's formatted text is its value.
    field.formatted = (value.isObject() || value.isArray()) ? LogText::interned(prettyJSON(value)) : field.value;
    return field;
}

LogRow LogParser::jsonRow(const JsonValue &value, const QString &raw, qint64 id, bool wasRepaired)
{
    // Holds pointers into value, or to wrapper, so neither may change or go away until the fields
    // are made. That is why wrapper is declared outside the branch that fills it.
    QList<const JsonMember *> members;
    JsonMember wrapper;
    if (value.isObject()) {
        members.reserve(value.toObject().size());
        for (const JsonMember &member : value.toObject())
            members.append(&member);
        // Fields are ordered by LogText::scalarLess, while the JSON writers order keys by
        // QString's operator<; the two orders are separate and changing one does not change the
        // other.
        std::stable_sort(members.begin(), members.end(),
                         [](const JsonMember *a, const JsonMember *b) { return LogText::scalarLess(a->key, b->key); });
    } else {
        // A value that is not an object still gives one field: [1,2] becomes a field named value.
        wrapper = JsonMember{u"value"_qs, value};
        members.append(&wrapper);
    }
    QList<LogField> fields;
    fields.reserve(members.size());
    for (const JsonMember *member : members)
        fields.append(makeField(member->key, member->value));
    LogRow row = LogRow::make(id, u"JSON"_qs, std::move(fields), raw, QString(), wasRepaired);
    // `raw` reads back to this value, so its pretty form is written when asked for.
    row.setFormattedFromRaw();
    return row;
}

} // namespace LogFeature
