#include "LogFeature/Engine/LogParser.h"
#include "LogFeature/Engine/LogSharedTexts_p.h"

#include "HostPlatform/ParallelPieces.h"
#include "StructuredData/JSONSyntaxRepair.h"

#include <QVarLengthArray>

#include <algorithm>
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
constexpr qsizetype rowsPerPiece = 8192;

constexpr HostPlatform::JsonWritingOptions writingOptions = HostPlatform::JsonWritingOptions::fromInt(15);

bool writesDirectly(const LogRow &row);

// The texts of a piece of the export's rows that lie in the log, copied into one buffer of
// the piece's own: the piece takes one allocation for them rather than one each, and the
// writer's threads, which copy every string value, each touch the reference count of their
// own piece's buffer instead of all contending for the log's.
class PieceTexts
{
public:
    PieceTexts(const LogSharedTexts &log, const LogRow *rows, qsizetype count);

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
    static bool exportsFields(const LogRow &row) { return row.format != u"JSON"; }

    const LogSharedTexts &m_log;
    QString m_buffer;
    char16_t *m_free = nullptr; // the rest of the buffer, written through after its texts are shared
    qsizetype m_room = 0;
};

PieceTexts::PieceTexts(const LogSharedTexts &log, const LogRow *rows, qsizetype count)
    : m_log(log)
{
    // JSON rows are exported as read again from their raw text, mostly without their fields;
    // rows written straight to text need no copies.
    for (qsizetype i = 0; i < count; ++i) {
        if (!exportsFields(rows[i]) || writesDirectly(rows[i]))
            continue;
        for (const LogField &field : rows[i].fields) {
            m_room += m_log.holds(field.nameView()) ? field.nameView().size() : 0;
            m_room += m_log.holds(field.valueView()) ? field.valueView().size() : 0;
        }
    }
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

JsonValue exportedValue(const LogRow &row, PieceTexts &texts)
{
    if (row.format == u"JSON") {
        const std::optional<QString> repaired = StructuredData::JSONSyntaxRepair::repair(row.raw);
        auto value = JsonSerialization::read(QStringView(repaired ? *repaired : row.raw),
                                             JsonReadingOption::fragmentsAllowed);
        if (value)
            return std::move(*value);
    }
    JsonValue::Object object;
    object.reserve(row.fields.size());
    for (const LogField &field : row.fields) {
        if (field.valueType() == LogField::Type::string) {
            object.append({texts.name(field), JsonValue(texts.value(field))});
            continue;
        }
        if (auto integer = plainInteger(field.valueView())) {
            object.append({texts.name(field), std::move(*integer)});
            continue;
        }
        auto value = JsonSerialization::read(field.valueView(), JsonReadingOption::fragmentsAllowed);
        object.append({texts.name(field), value ? std::move(*value) : JsonValue(texts.value(field))});
    }
    return JsonValue(std::move(object));
}

// Whether the reader certainly refuses a field value as JSON, so that it is exported as a
// string: it starts with a letter that begins no JSON literal, or it is a number followed
// by a letter that cannot go on a number ("12ms").
bool certainlyNotJSON(QStringView text)
{
    const char16_t first = text.front().unicode();
    const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (isLetter(first))
        return first != u't' && first != u'f' && first != u'n';
    if (first < u'0' || first > u'9')
        return false;
    qsizetype at = 1;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;
    return at < text.size() && isLetter(text[at].unicode()) && text[at] != u'e' && text[at] != u'E';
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

// A row whose export is an object of its fields as strings and plain integers, which is
// written straight to text without building its value.
bool writesDirectly(const LogRow &row)
{
    if (row.format == u"JSON")
        return false;
    return std::ranges::none_of(row.fields, [](const LogField &field) { return directValue(field) == DirectValue::other; });
}

// The length of a string as the writer escapes it, in UTF-16 units once decoded.
qsizetype escapedLength(QStringView string)
{
    qsizetype length = 2;
    for (const QChar c : string) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= 0x20 && u != u'"' && u != u'\\'))
            ++length; // an unpaired surrogate's '?' takes one unit too
        else if (u == u'"' || u == u'\\' || u == u'\b' || u == u'\f' || u == u'\n' || u == u'\r' || u == u'\t')
            length += 2;
        else
            length += 6;
    }
    return length;
}

// The text of a piece of the export's array elements, as the JSON writer writes them
// pretty-printed with sorted keys and slashes unescaped, decoded from UTF-8. Its length
// is measured first, so that every piece writes straight into its place in the export.
class ElementText
{
public:
    ElementText(const LogRow *rows, qsizetype from, qsizetype to)
        : m_rows(rows)
        , m_from(from)
        , m_to(to)
    {
    }

    // The piece's length; the elements that are not written directly are written here.
    std::expected<qsizetype, HostPlatform::JsonError> measure(PieceTexts &texts)
    {
        qsizetype length = 0;
        m_direct.reserve(size_t(m_to - m_from));
        for (qsizetype i = m_from; i < m_to; ++i) {
            const LogRow &row = m_rows[i];
            length += i > 0 ? 4 : 2; // ",\n  " or "  "
            const bool direct = writesDirectly(row);
            m_direct.push_back(direct);
            if (direct) {
                length += fieldsLength(row);
                continue;
            }
            // The writer's text of the element in an array of its own: "[\n  " element "\n]".
            JsonValue::Array one(1);
            one[0] = exportedValue(row, texts);
            auto written = JsonSerialization::writeText(JsonValue(std::move(one)), writingOptions);
            if (!written)
                return std::unexpected(std::move(written.error()));
            length += written->size() - 6;
            m_written.push_back(std::move(*written));
        }
        m_length = length;
        return length;
    }

    void write(char16_t *out)
    {
        m_p = out;
        size_t next = 0;
        for (qsizetype i = m_from; i < m_to; ++i) {
            const LogRow &row = m_rows[i];
            put(i > 0 ? u",\n  " : u"  ");
            if (m_direct[size_t(i - m_from)])
                putFields(row);
            else
                put(QStringView(m_written[next++]).sliced(4).chopped(2));
        }
        m_written.clear();
        m_direct.clear();
        Q_ASSERT(m_p == out + m_length);
    }

private:
    static qsizetype fieldsLength(const LogRow &row)
    {
        qsizetype length = 6; // "{\n" ... "\n  }"
        for (const LogField &field : row.fields) {
            length += 4 + escapedLength(field.nameView()) + 3; // "    " name " : "
            length += directValue(field) == DirectValue::integer ? field.valueView().size()
                                                                  : escapedLength(field.valueView());
        }
        return length + 2 * std::max<qsizetype>(0, row.fields.size() - 1); // ",\n" between members
    }

    void putFields(const LogRow &row)
    {
        const qsizetype count = row.fields.size();
        put(u"{\n");
        QVarLengthArray<qsizetype, 16> order(count);
        std::iota(order.begin(), order.end(), 0);
        // A stable insertion sort: rows have a few fields, and it needs no buffer.
        for (qsizetype k = 1; k < count; ++k) {
            const qsizetype moved = order[k];
            qsizetype at = k;
            for (; at > 0 && row.fields[moved].nameView() < row.fields[order[at - 1]].nameView(); --at)
                order[at] = order[at - 1];
            order[at] = moved;
        }
        for (qsizetype k = 0; k < count; ++k) {
            const LogField &field = row.fields[order[k]];
            put(k > 0 ? u",\n    " : u"    ");
            putString(field.nameView());
            put(u" : ");
            if (directValue(field) == DirectValue::integer)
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

    const LogRow *m_rows;
    qsizetype m_from;
    qsizetype m_to;
    std::vector<QString> m_written; // the elements written by the writer, in order
    std::vector<bool> m_direct;     // whether each row is written directly
    qsizetype m_length = 0;
    char16_t *m_p = nullptr;
};

} // namespace

std::expected<std::optional<QString>, HostPlatform::JsonError> LogParser::exportJSON(const QList<LogRow> &rows)
{
    if (rows.isEmpty())
        return std::optional<QString>();
    const QString source = LogSharedTexts::sourceOf(rows);
    if (rows.size() == 1) {
        const LogSharedTexts log(source);
        PieceTexts texts(log, rows.data(), 1);
        auto text = JsonSerialization::writeText(exportedValue(rows.front(), texts), writingOptions);
        if (!text)
            return std::unexpected(text.error());
        return std::optional<QString>(std::move(*text));
    }
    // The array's elements are measured in pieces, then each piece is written into its
    // place in the text.
    const qsizetype pieces = HostPlatform::pieceCount(rows.size(), rowsPerPiece);
    std::vector<ElementText> elements;
    elements.reserve(size_t(pieces));
    for (qsizetype k = 0; k < pieces; ++k)
        elements.emplace_back(rows.data(), rows.size() * k / pieces, rows.size() * (k + 1) / pieces);
    auto lengths = std::vector<std::expected<qsizetype, HostPlatform::JsonError>>(size_t(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const LogSharedTexts log(source);
        PieceTexts texts(log, rows.data() + rows.size() * k / pieces, rows.size() * (k + 1) / pieces - rows.size() * k / pieces);
        lengths[size_t(k)] = elements[size_t(k)].measure(texts);
    });
    std::vector<qsizetype> offsets(size_t(pieces) + 1, 2); // after "[\n"
    for (size_t k = 0; k < size_t(pieces); ++k) {
        if (!lengths[k])
            return std::unexpected(std::move(lengths[k].error()));
        offsets[k + 1] = offsets[k] + *lengths[k];
    }
    QString text(offsets.back() + 2, Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    out[0] = u'[';
    out[1] = u'\n';
    HostPlatform::runPieces(pieces, [&](qsizetype k) { elements[size_t(k)].write(out + offsets[size_t(k)]); });
    out[offsets.back()] = u'\n';
    out[offsets.back() + 1] = u']';
    return std::optional<QString>(std::move(text));
}

} // namespace LogFeature
