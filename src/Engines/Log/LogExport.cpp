#include "Engines/Log/LogEntryRows.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSharedTexts_p.h"
#include "Engines/JSON/QelJSONPlainText.h"

#include "HostPlatform/ParallelPieces.h"
#include "Engines/JSON/JSONSyntaxRepair.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

// Rows are exported in pieces of at least this many on threads of their own.
constexpr qsizetype rowsPerPiece = 2048;

constexpr HostPlatform::JsonWritingOptions writingOptions = HostPlatform::JsonWritingOptions::fromInt(15);

// What the export reads of a row: whether it is a JSON line to read again from its text,
// its fields and its text.
struct ExportedRow
{
    bool json = false;
    const QList<LogField> *fieldList = nullptr;
    const QString *text = nullptr;

    const QList<LogField> &fields() const { return *fieldList; }
    const QString &raw() const { return *text; }
};

// The texts of a piece of the export's rows that lie in the log, copied into one buffer of
// the piece's own: the piece takes one allocation for them rather than one each, and the
// writer's threads, which copy every string value, each touch the reference count of their
// own piece's buffer instead of all contending for the log's.
class PieceTexts
{
public:
    // `room`: the units of the texts in the log that the piece's exports from fields copy.
    PieceTexts(const LogSharedTexts &log, qsizetype room);

    // What a row that is exported from its fields, and not written directly, adds to the room.
    static qsizetype roomOf(const LogSharedTexts &log, const ExportedRow &row);

    QString name(const LogField &field)
    {
        return m_log.holds(field.nameView()) ? copied(field.nameView()) : field.name();
    }
    QString value(const LogField &field)
    {
        return m_log.holds(field.valueView()) ? copied(field.valueView()) : field.value();
    }

private:
    // A text of the log in the buffer.
    QString copied(QStringView text);

    const LogSharedTexts &m_log;
    QString m_buffer;
    char16_t *m_free = nullptr; // the rest of the buffer, written through after its texts are shared
    qsizetype m_room = 0;
};

qsizetype PieceTexts::roomOf(const LogSharedTexts &log, const ExportedRow &row)
{
    // JSON rows are exported as read again from their raw text, mostly without their fields.
    if (row.json)
        return 0;
    qsizetype room = 0;
    for (const LogField &field : row.fields()) {
        room += log.holds(field.nameView()) ? field.nameView().size() : 0;
        room += log.holds(field.valueView()) ? field.valueView().size() : 0;
    }
    return room;
}

PieceTexts::PieceTexts(const LogSharedTexts &log, qsizetype room)
    : m_log(log)
    , m_room(room)
{
    if (m_room > 0) {
        m_buffer = QString(m_room, Qt::Uninitialized);
        m_free = reinterpret_cast<char16_t *>(m_buffer.data());
    }
}

QString PieceTexts::copied(QStringView text)
{
    if (text.size() > m_room) // a JSON row exported from its fields after all
        return text.toString();
    std::copy(text.utf16(), text.utf16() + text.size(), m_free);
    QTypedArrayData<char16_t> *const buffer = LogText::bufferOf(m_buffer);
    buffer->ref();
    QString share(QString::DataPointer(buffer, m_free, text.size()));
    m_free += text.size();
    m_room -= text.size();
    return share;
}

// What the reader gives for a field value of plain digits, which mostly are status codes
// and sizes, without converting it for the reader: an integer (18 digits always fit).
// None for any other text.
std::optional<JsonValue> plainInteger(QStringView text)
{
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return JsonValue(number);
}

// Whether the reader certainly refuses a field value as JSON, so that it is exported as a
// string without asking the reader, which refuses by throwing: a value that is neither a
// literal nor a number before the blanks after it ("nullable", "12ms", "007",
// "2026-01-15T10:00:00Z"). Containers and strings, and values that open with a blank, are
// left to the reader.
bool certainlyNotJSON(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    if (isBlank(text.front()) || text.front() == u'{' || text.front() == u'[' || text.front() == u'"')
        return false;
    qsizetype end = text.size();
    while (isBlank(text[end - 1]))
        --end;
    const QStringView value = text.first(end);
    return value != u"true" && value != u"false" && value != u"null" && !DesktopWorkspace::isJSONNumber(value);
}

// Whether a structured entry's text may read as JSON once its comments are taken out: the
// log engine counts logfmt lines as structured too, and their text opens with a key.
bool opensAsJSON(const QString &text)
{
    return !text.isEmpty() && (text.front() == u'/' || !certainlyNotJSON(text));
}

JsonValue exportedValue(const ExportedRow &row, PieceTexts &texts)
{
    if (row.json) {
        const std::optional<QString> repaired = StructuredData::JSONSyntaxRepair::repair(row.raw());
        auto value = JsonSerialization::read(QStringView(repaired ? *repaired : row.raw()),
                                             JsonReadingOption::fragmentsAllowed);
        if (value)
            return std::move(*value);
    }
    JsonValue::Object object;
    object.reserve(row.fields().size());
    for (const LogField &field : row.fields()) {
        if (field.valueType() == LogField::Type::string) {
            object.append({texts.name(field), JsonValue(texts.value(field))});
            continue;
        }
        if (auto integer = plainInteger(field.valueView())) {
            object.append({texts.name(field), std::move(*integer)});
            continue;
        }
        if (field.valueView().isEmpty() || certainlyNotJSON(field.valueView())) {
            object.append({texts.name(field), JsonValue(texts.value(field))});
            continue;
        }
        auto value = JsonSerialization::read(field.valueView(), JsonReadingOption::fragmentsAllowed);
        object.append({texts.name(field), value ? std::move(*value) : JsonValue(texts.value(field))});
    }
    return JsonValue(std::move(object));
}

// How a field value of a row written straight to text is written.
enum class DirectValue { string, integer, other };

DirectValue directValue(const LogField &field)
{
    const QStringView value = field.valueView();
    if (field.valueType() == LogField::Type::string || value.isEmpty() || certainlyNotJSON(value))
        return DirectValue::string;
    return plainInteger(value) ? DirectValue::integer : DirectValue::other;
}

// The length of a string as the writer escapes it, in UTF-16 units once decoded: a unit
// each (an unpaired surrogate's '?' too), two for a short escape, six for "\u00XX".
qsizetype escapedLength(QStringView string)
{
    qsizetype length = 2 + string.size();
    for (const QChar c : string) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'"' || u == u'\\') [[unlikely]] {
            const bool shortEscape = u == u'"' || u == u'\\' || u == u'\b' || u == u'\f' || u == u'\n'
                || u == u'\r' || u == u'\t';
            length += shortEscape ? 1 : 5;
        }
    }
    return length;
}

// A JSON line as the writer writes it, pretty-printed with sorted keys, read once from its
// text: the line's tokens are copied as they are, in the writer's layout. Only text that the
// reader reads back to these very tokens is taken: strings without escapes, control units or
// surrogates, integers that are plain digits, and no key twice in an object. Any other line
// (or one that is no JSON at all) is left to the reader and the writer.
class PrettyLine
{
public:
    // The element's text appended to `out` as an element of the export's array; false, and
    // `out` as it was, for a line this reading leaves to the others.
    bool append(QStringView line, QString &out)
    {
        m_nodes.clear();
        m_children.clear();
        m_p = line.utf16();
        m_end = m_p + line.size();
        skipBlanks();
        if (m_p == m_end || *m_p != u'{' || readValue(0) < 0)
            return false;
        skipBlanks();
        if (m_p != m_end)
            return false;
        const qsizetype start = out.size();
        out.resize(start + measured(0, 2));
        char16_t *at = reinterpret_cast<char16_t *>(out.data()) + start;
        write(0, 2, at);
        Q_ASSERT(at == reinterpret_cast<const char16_t *>(out.constData()) + out.size());
        return true;
    }

private:
    enum class Kind : quint8 { token, object, array };
    struct Node
    {
        Kind kind = Kind::token;
        QStringView key;   // a member's key, without its quotes
        QStringView token; // a scalar as written
        qsizetype first = 0; // its children are m_children[first .. first + count)
        qsizetype count = 0;
    };
    static constexpr int maximumDepth = 64;

    static bool isBlank(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }

    // A string at m_p, its text without the quotes; none for one this reading leaves alone.
    std::optional<QStringView> readString()
    {
        const char16_t *const start = ++m_p;
        while (m_p < m_end && *m_p != u'"') {
            const char16_t c = *m_p;
            if (c < 0x20 || c == u'\\' || (c >= 0xD800 && c <= 0xDFFF))
                return std::nullopt;
            ++m_p;
        }
        if (m_p == m_end)
            return std::nullopt;
        ++m_p;
        return QStringView(start, m_p - 1 - start);
    }

    // The node of the value at m_p, or -1.
    qsizetype readValue(int depth)
    {
        if (m_p == m_end)
            return -1;
        const qsizetype index = qsizetype(m_nodes.size());
        m_nodes.emplace_back();
        const char16_t c = *m_p;
        if (c == u'{' || c == u'[')
            return readContainer(index, c == u'{', depth + 1) ? index : -1;
        const char16_t *const start = m_p;
        if (c == u'"') {
            if (!readString())
                return -1;
        } else if (c == u'-' || isDigit(c)) {
            // -?(0|[1-9][0-9]*), short enough for a 64-bit integer, and not "-0" (a double)
            if (c == u'-')
                ++m_p;
            const char16_t *const digits = m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
            const qsizetype count = m_p - digits;
            if (count == 0 || count > 18 || (*digits == u'0' && (count > 1 || c == u'-')))
                return -1;
            if (m_p < m_end && (*m_p == u'.' || *m_p == u'e' || *m_p == u'E'))
                return -1;
        } else {
            static constexpr QStringView literals[] = {u"true", u"false", u"null"};
            const QStringView rest(m_p, m_end - m_p);
            const auto literal = std::find_if(std::begin(literals), std::end(literals),
                                              [&](QStringView word) { return rest.startsWith(word); });
            if (literal == std::end(literals))
                return -1;
            m_p += literal->size();
        }
        m_nodes[size_t(index)].token = QStringView(start, m_p - start);
        return index;
    }

    bool readContainer(qsizetype index, bool object, int depth)
    {
        if (depth > maximumDepth)
            return false;
        const char16_t close = object ? u'}' : u']';
        ++m_p;
        skipBlanks();
        QVarLengthArray<qsizetype, 16> items;
        QVarLengthArray<QStringView, 16> keys;
        if (m_p < m_end && *m_p == close) {
            ++m_p;
        } else {
            for (;;) {
                skipBlanks();
                if (object) {
                    if (m_p == m_end || *m_p != u'"')
                        return false;
                    const std::optional<QStringView> key = readString();
                    if (!key)
                        return false;
                    skipBlanks();
                    if (m_p == m_end || *m_p != u':')
                        return false;
                    ++m_p;
                    skipBlanks();
                    keys.append(*key);
                }
                const qsizetype item = readValue(depth);
                if (item < 0)
                    return false;
                items.append(item);
                skipBlanks();
                if (m_p == m_end)
                    return false;
                if (*m_p == u',') {
                    ++m_p;
                    continue;
                }
                if (*m_p != close)
                    return false;
                ++m_p;
                break;
            }
        }
        Node &node = m_nodes[size_t(index)];
        node.kind = object ? Kind::object : Kind::array;
        node.first = qsizetype(m_children.size());
        node.count = items.size();
        for (qsizetype k = 0; k < items.size(); ++k) {
            if (object)
                m_nodes[size_t(items[k])].key = keys[k];
            m_children.push_back(items[k]);
        }
        if (object) {
            // the writer's stable order by key, in UTF-16 order; a key read twice keeps one
            // member on reading, which is left to the reader
            const auto begin = m_children.begin() + node.first;
            const auto less = [&](qsizetype a, qsizetype b) { return m_nodes[size_t(a)].key < m_nodes[size_t(b)].key; };
            std::stable_sort(begin, begin + node.count, less);
            for (qsizetype k = 1; k < node.count; ++k) {
                if (m_nodes[size_t(begin[k - 1])].key == m_nodes[size_t(begin[k])].key)
                    return false;
            }
        }
        return true;
    }

    // The length of node `index` written at `depth` (that of its members, as the writer counts).
    qsizetype measured(qsizetype index, int depth) const
    {
        const Node &node = m_nodes[size_t(index)];
        if (node.kind == Kind::token)
            return node.token.size();
        if (node.count == 0)
            return 2 + 2 + 2 * (depth - 1); // "{\n\n" indent "}"
        qsizetype length = 2 + 1 + 2 * (depth - 1) + 1; // "{\n" ... "\n" indent "}"
        for (qsizetype k = 0; k < node.count; ++k) {
            const Node &child = m_nodes[size_t(m_children[size_t(node.first + k)])];
            length += (k > 0 ? 2 : 0) + 2 * depth; // ",\n" and the indent
            if (node.kind == Kind::object)
                length += child.key.size() + 2 + 3; // quotes and " : "
            length += measured(m_children[size_t(node.first + k)], depth + 1);
        }
        return length;
    }

    static void put(char16_t *&at, QStringView text) { at = std::copy(text.utf16(), text.utf16() + text.size(), at); }
    static void indent(char16_t *&at, int depth) { at = std::fill_n(at, 2 * depth, u' '); }

    void write(qsizetype index, int depth, char16_t *&at) const
    {
        const Node &node = m_nodes[size_t(index)];
        if (node.kind == Kind::token) {
            put(at, node.token);
            return;
        }
        *at++ = node.kind == Kind::object ? u'{' : u'[';
        *at++ = u'\n';
        for (qsizetype k = 0; k < node.count; ++k) {
            const qsizetype child = m_children[size_t(node.first + k)];
            if (k > 0) {
                *at++ = u',';
                *at++ = u'\n';
            }
            indent(at, depth);
            if (node.kind == Kind::object) {
                *at++ = u'"';
                put(at, m_nodes[size_t(child)].key);
                put(at, u"\" : ");
            }
            write(child, depth + 1, at);
        }
        *at++ = u'\n';
        indent(at, depth - 1);
        *at++ = node.kind == Kind::object ? u'}' : u']';
    }

    std::vector<Node> m_nodes;
    std::vector<qsizetype> m_children;
    const char16_t *m_p = nullptr;
    const char16_t *m_end = nullptr;
};

// The text of a piece of the export's array elements, as the JSON writer writes them
// pretty-printed with sorted keys and slashes unescaped, decoded from UTF-8. Its length
// is measured first, so that every piece writes straight into its place in the export.
class ElementText
{
public:
    ElementText(const ExportedRow *rows, qsizetype from, qsizetype to)
        : m_rows(rows)
        , m_from(from)
        , m_to(to)
    {
    }

    // The piece's length; the elements that are not written directly are written here,
    // with copies of their texts in the log taken from `log`.
    std::expected<qsizetype, HostPlatform::JsonError> measure(const LogSharedTexts &log)
    {
        qsizetype length = 0;
        qsizetype room = 0;
        m_direct.reserve(size_t(m_to - m_from));
        for (qsizetype i = m_from; i < m_to; ++i) {
            const ExportedRow &row = m_rows[i];
            length += i > 0 ? 4 : 2; // ",\n  " or "  "
            const std::optional<qsizetype> direct = directLength(row);
            m_direct.push_back(direct.has_value());
            if (direct)
                length += *direct;
            else
                room += PieceTexts::roomOf(log, row);
        }
        PieceTexts texts(log, room);
        PrettyLine pretty;
        for (qsizetype i = m_from; i < m_to; ++i) {
            if (m_direct[size_t(i - m_from)])
                continue;
            if (m_rows[i].json && pretty.append(m_rows[i].raw(), m_elements)) {
                m_ends.push_back(m_elements.size());
                continue;
            }
            JsonValue value = exportedValue(m_rows[i], texts);
            if (const std::optional<qsizetype> flat = flatLength(value)) {
                const qsizetype start = m_elements.size();
                m_elements.resize(start + *flat);
                m_p = reinterpret_cast<char16_t *>(m_elements.data()) + start;
                putMembers(value.toObject());
            } else {
                // The writer's text of the element in an array of its own: "[\n  " element "\n]".
                JsonValue::Array one(1);
                one[0] = std::move(value);
                auto written = JsonSerialization::writeText(JsonValue(std::move(one)), writingOptions);
                if (!written)
                    return std::unexpected(std::move(written.error()));
                m_elements.append(QStringView(*written).sliced(4).chopped(2));
            }
            m_ends.push_back(m_elements.size());
        }
        length += m_elements.size();
        m_length = length;
        return length;
    }

    void write(char16_t *out)
    {
        m_p = out;
        size_t next = 0;
        qsizetype elementStart = 0;
        size_t integers = 0;
        for (qsizetype i = m_from; i < m_to; ++i) {
            const ExportedRow &row = m_rows[i];
            put(i > 0 ? u",\n  " : u"  ");
            if (m_direct[size_t(i - m_from)]) {
                putFields(row, integers);
                integers += size_t(row.fields().size());
            } else {
                const qsizetype end = m_ends[next++];
                put(QStringView(m_elements).sliced(elementStart, end - elementStart));
                elementStart = end;
            }
        }
        m_elements = QString();
        m_ends.clear();
        m_direct.clear();
        m_integers.clear();
        Q_ASSERT(m_p == out + m_length);
    }

private:
    // The length of a row whose export is an object of its fields as strings and plain
    // integers, which is written straight to text without building its value; none for
    // any other row. Which of its values are integers is noted for the writing.
    std::optional<qsizetype> directLength(const ExportedRow &row)
    {
        if (row.json)
            return std::nullopt;
        const size_t noted = m_integers.size();
        qsizetype length = 6; // "{\n" ... "\n  }"
        for (const LogField &field : row.fields()) {
            const DirectValue value = directValue(field);
            if (value == DirectValue::other) {
                m_integers.resize(noted);
                return std::nullopt;
            }
            m_integers.push_back(value == DirectValue::integer);
            length += 4 + escapedLength(field.nameView()) + 3; // "    " name " : "
            length += value == DirectValue::integer ? field.valueView().size() : escapedLength(field.valueView());
        }
        return length + 2 * std::max<qsizetype>(0, row.fields().size() - 1); // ",\n" between members
    }

    // The length of an element that is an object of at most a few dozen members, all of
    // them scalars, which is written here as the writer writes it; none for any other.
    static std::optional<qsizetype> flatLength(const JsonValue &value)
    {
        const JsonValue::Object &members = value.toObject();
        if (!value.isObject() || members.isEmpty() || members.size() > maximumFlatMembers)
            return std::nullopt;
        qsizetype length = 6; // "{\n" ... "\n  }"
        for (const JsonMember &member : members) {
            const JsonValue &scalar = member.value;
            qsizetype valueLength = 0;
            switch (scalar.type()) {
            case JsonValue::Type::null:
                valueLength = 4;
                break;
            case JsonValue::Type::boolean:
                valueLength = scalar.toBool() ? 4 : 5;
                break;
            case JsonValue::Type::integer:
            case JsonValue::Type::real: {
                const std::optional<NumberText> number = numberText(scalar);
                if (!number)
                    return std::nullopt;
                valueLength = number->size;
                break;
            }
            case JsonValue::Type::string:
                valueLength = escapedLength(scalar.stringView());
                break;
            case JsonValue::Type::array:
            case JsonValue::Type::object:
                return std::nullopt;
            }
            length += 4 + escapedLength(member.key) + 3 + valueLength; // "    " key " : " value
        }
        return length + 2 * (members.size() - 1); // ",\n" between members
    }

    // A number as the writer writes it; none for NaN and infinity, which it refuses.
    struct NumberText
    {
        std::array<char, 32> digits;
        qsizetype size = 0;
    };
    static std::optional<NumberText> numberText(const JsonValue &number)
    {
        NumberText text;
        char *const begin = text.digits.data();
        char *end = nullptr;
        if (number.isInteger()) {
            end = std::to_chars(begin, begin + text.digits.size(), number.toInteger()).ptr;
        } else {
            const double value = number.toDouble();
            if (!std::isfinite(value))
                return std::nullopt;
            end = std::to_chars(begin, begin + text.digits.size(), value).ptr;
        }
        text.size = end - begin;
        return text;
    }

    // An object flatLength measured: its members in a stable order by key.
    void putMembers(const JsonValue::Object &members)
    {
        const qsizetype count = members.size();
        put(u"{\n");
        QVarLengthArray<qsizetype, maximumFlatMembers> order(count);
        std::iota(order.begin(), order.end(), 0);
        for (qsizetype k = 1; k < count; ++k) {
            const qsizetype moved = order[k];
            qsizetype at = k;
            for (; at > 0 && members[moved].key < members[order[at - 1]].key; --at)
                order[at] = order[at - 1];
            order[at] = moved;
        }
        for (qsizetype k = 0; k < count; ++k) {
            const JsonMember &member = members[order[k]];
            put(k > 0 ? u",\n    " : u"    ");
            putString(member.key);
            put(u" : ");
            const JsonValue &scalar = member.value;
            switch (scalar.type()) {
            case JsonValue::Type::null:
                put(u"null");
                break;
            case JsonValue::Type::boolean:
                put(scalar.toBool() ? u"true" : u"false");
                break;
            case JsonValue::Type::string:
                putString(scalar.stringView());
                break;
            default: {
                const NumberText number = *numberText(scalar);
                m_p = std::copy(number.digits.data(), number.digits.data() + number.size, m_p);
                break;
            }
            }
        }
        put(u"\n  }");
    }

    // `integers`: where the row's notes begin in m_integers.
    void putFields(const ExportedRow &row, size_t integers)
    {
        const qsizetype count = row.fields().size();
        put(u"{\n");
        QVarLengthArray<qsizetype, 16> order(count);
        std::iota(order.begin(), order.end(), 0);
        // A stable insertion sort: rows have a few fields, and it needs no buffer.
        for (qsizetype k = 1; k < count; ++k) {
            const qsizetype moved = order[k];
            qsizetype at = k;
            for (; at > 0 && row.fields()[moved].nameView() < row.fields()[order[at - 1]].nameView(); --at)
                order[at] = order[at - 1];
            order[at] = moved;
        }
        for (qsizetype k = 0; k < count; ++k) {
            const LogField &field = row.fields()[order[k]];
            put(k > 0 ? u",\n    " : u"    ");
            putString(field.nameView());
            put(u" : ");
            if (m_integers[integers + size_t(order[k])])
                put(field.valueView());
            else
                putString(field.valueView());
        }
        put(u"\n  }");
    }

    void put(QStringView text) { m_p = std::copy(text.utf16(), text.utf16() + text.size(), m_p); }

    // As the writer escapes it; an unpaired surrogate becomes '?', as in its UTF-8.
    void putString(QStringView string)
    {
        static const char16_t hex[] = u"0123456789abcdef";
        char16_t *d = m_p;
        *d++ = u'"';
        const char16_t *p = string.utf16();
        const char16_t *const end = p + string.size();
        while (p < end) {
            const char16_t u = *p++;
            if (u < 0x80) {
                if (u >= 0x20 && u != u'"' && u != u'\\') {
                    *d++ = u;
                    continue;
                }
                *d++ = u'\\';
                switch (u) {
                case u'"': *d++ = u'"'; break;
                case u'\\': *d++ = u'\\'; break;
                case u'\b': *d++ = u'b'; break;
                case u'\f': *d++ = u'f'; break;
                case u'\n': *d++ = u'n'; break;
                case u'\r': *d++ = u'r'; break;
                case u'\t': *d++ = u't'; break;
                default:
                    *d++ = u'u';
                    *d++ = u'0';
                    *d++ = u'0';
                    *d++ = hex[u >> 4];
                    *d++ = hex[u & 0xF];
                }
            } else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
                *d++ = u;
                *d++ = *p++;
            } else {
                *d++ = QChar::isSurrogate(u) ? u'?' : u;
            }
        }
        *d++ = u'"';
        m_p = d;
    }

    const ExportedRow *m_rows;
    qsizetype m_from;
    qsizetype m_to;
    static constexpr qsizetype maximumFlatMembers = 32;

    QString m_elements;             // the text of the elements not written directly, in order
    std::vector<qsizetype> m_ends;  // where each of them ends in m_elements
    std::vector<bool> m_direct;     // whether each row is written directly
    std::vector<bool> m_integers;   // whether each value of those rows is written as an integer
    qsizetype m_length = 0;
    char16_t *m_p = nullptr;
};

} // namespace

namespace {

// The export of a list of rows: the rows' places filled, each piece's elements measured,
// on any thread and in any order, then the text written. `source`: the stretch of the log
// the rows' texts lie in (see LogSharedTexts::sourceOf).
class RowsExport
{
public:
    RowsExport(qsizetype count, qsizetype pieces, QString source)
        : m_rows(size_t(count))
        , m_source(std::move(source))
    {
        if (count < 2)
            return;
        m_elements.reserve(size_t(pieces));
        for (qsizetype k = 0; k < pieces; ++k)
            m_elements.emplace_back(m_rows.data(), count * k / pieces, count * (k + 1) / pieces);
        m_lengths.resize(size_t(pieces));
    }

    ExportedRow *rows() { return m_rows.data(); }
    qsizetype pieces() const { return qsizetype(m_elements.size()); }
    void measure(qsizetype piece)
    {
        const LogSharedTexts log(m_source);
        m_lengths[size_t(piece)] = m_elements[size_t(piece)].measure(log);
    }

    // Once every piece is measured.
    std::expected<std::optional<QString>, HostPlatform::JsonError> write();

private:
    std::vector<ExportedRow> m_rows;
    QString m_source;
    std::vector<ElementText> m_elements;
    std::vector<std::expected<qsizetype, HostPlatform::JsonError>> m_lengths;
};

std::expected<std::optional<QString>, HostPlatform::JsonError> RowsExport::write()
{
    if (m_rows.empty())
        return std::optional<QString>();
    if (m_rows.size() == 1) {
        const LogSharedTexts log(m_source);
        PieceTexts texts(log, PieceTexts::roomOf(log, m_rows.front()));
        auto text = JsonSerialization::writeText(exportedValue(m_rows.front(), texts), writingOptions);
        if (!text)
            return std::unexpected(text.error());
        return std::optional<QString>(std::move(*text));
    }
    // Each piece is written into its place in the text.
    const qsizetype pieces = this->pieces();
    std::vector<qsizetype> offsets(size_t(pieces) + 1, 2); // after "[\n"
    for (size_t k = 0; k < size_t(pieces); ++k) {
        if (!m_lengths[k])
            return std::unexpected(std::move(m_lengths[k].error()));
        offsets[k + 1] = offsets[k] + *m_lengths[k];
    }
    // From large pages: the pieces' threads would otherwise fault in every 4 KB of it, all
    // contending for the process's memory map.
    QString text;
    HostPlatform::reserveLarge(text, offsets.back() + 2);
    text.resize(offsets.back() + 2);
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    out[0] = u'[';
    out[1] = u'\n';
    HostPlatform::runPieces(pieces, [&](qsizetype k) { m_elements[size_t(k)].write(out + offsets[size_t(k)]); });
    out[offsets.back()] = u'\n';
    out[offsets.back() + 1] = u']';
    return std::optional<QString>(std::move(text));
}

} // namespace

std::expected<std::optional<QString>, HostPlatform::JsonError> LogParser::exportJSON(const QList<LogRow> &rows)
{
    RowsExport exporting(rows.size(), HostPlatform::pieceCount(rows.size(), rowsPerPiece),
                         LogSharedTexts::sourceOf(rows));
    for (qsizetype i = 0; i < rows.size(); ++i)
        exporting.rows()[i] = {rows[i].format == u"JSON", &rows[i].fields, &rows[i].raw};
    HostPlatform::runPieces(exporting.pieces(), [&](qsizetype k) { exporting.measure(k); });
    return exporting.write();
}

struct EntryExport::Private
{
    RowsExport rows;
    qsizetype count = 0;
    qsizetype pieces = 0;
    // A logfmt entry's pairs as the JSON Logs Explorer reads them: the entry's own fields
    // are the log engine's columns, named and cased for the table.
    std::vector<QList<LogField>> logfmtFields;
};

EntryExport::EntryExport(const QString &text, qsizetype count)
    : d(std::make_unique<Private>(Private{RowsExport(count, LogSummaryRow::condensingPieces(count), text), count,
                                          LogSummaryRow::condensingPieces(count),
                                          std::vector<QList<LogField>>(size_t(count))}))
{
}

EntryExport::~EntryExport() = default;

void EntryExport::measure(qsizetype piece, const LogSummaryRow *rows, const DesktopWorkspace::QelLogLine *entries)
{
    const qsizetype from = d->count * piece / d->pieces;
    const qsizetype to = d->count * (piece + 1) / d->pieces;
    ExportedRow *const exported = d->rows.rows();
    for (qsizetype i = from; i < to; ++i) {
        const bool structured = entries[i].isJSON || rows[i].wasRepaired;
        if (structured && !opensAsJSON(rows[i].raw)) {
            QList<LogField> &pairs = d->logfmtFields[size_t(i)];
            pairs = LogParser::textRow(rows[i].raw, i, LogInputFormat::logfmt).fields;
            exported[i] = {false, &pairs, &rows[i].raw};
        } else {
            exported[i] = {structured, &rows[i].fields, &rows[i].raw};
        }
    }
    if (piece < d->rows.pieces())
        d->rows.measure(piece);
}

std::expected<std::optional<QString>, HostPlatform::JsonError> EntryExport::write()
{
    return d->rows.write();
}

} // namespace LogFeature
