#include "LogFeature/Engine/LogParser.h"

#include "HostPlatform/Text.h"
#include "LogFeature/Engine/LogLineFormats.h"
#include "LogFeature/Engine/LogPatterns_p.h"
#include "LogFeature/Engine/LogText.h"

#include <QVarLengthArray>

#include <algorithm>

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using LogText::operator""_view;

namespace {

// The fields of the generic reading, in name order (the order of the row); a later value
// for a name replaces the earlier one. Fields stay where they were set, and only their
// places are kept in order, so no field is moved until the list is taken.
class FieldMap
{
public:
    void set(LogField field)
    {
        const QStringView name = field.nameView();
        qsizetype i = 0;
        for (; i < m_order.size(); ++i) {
            const qsizetype at = m_order[i];
            const int order = compareNames(name, m_names[at]);
            if (order == 0) {
                m_fields[at] = std::move(field);
                m_names[at] = name;
                return;
            }
            if (order < 0)
                break;
        }
        m_order.append(m_fields.size());
        std::rotate(m_order.begin() + i, m_order.end() - 1, m_order.end());
        m_names.append(name);
        m_fields.append(std::move(field));
    }
    bool containsExactly(QStringView name) const
    {
        return std::any_of(m_names.begin(), m_names.end(), [&](QStringView key) { return key == name; });
    }
    // Whether a key lower-cased is one of `names` (which are lower-case ASCII).
    bool containsLower(std::initializer_list<QStringView> names) const
    {
        for (const QStringView key : m_names) {
            if (HostPlatform::Text::isAscii(key)) {
                for (const QStringView name : names) {
                    if (key.size() == name.size() && key.compare(name, Qt::CaseInsensitive) == 0)
                        return true;
                }
                continue;
            }
            const QString lower = key.toString().toLower();
            for (const QStringView name : names) {
                if (lower == name)
                    return true;
            }
        }
        return false;
    }
    QList<LogField> take()
    {
        QList<LogField> fields;
        fields.reserve(m_fields.size());
        for (const qsizetype at : m_order)
            fields.emplaceBack(std::move(m_fields[at]));
        return fields;
    }

private:
    // LogText::compareScalars, answered here when the first units differ outside the
    // surrogates, as the names of a row mostly do.
    static int compareNames(QStringView a, QStringView b)
    {
        if (!a.isEmpty() && !b.isEmpty()) {
            const char16_t x = a.front().unicode();
            const char16_t y = b.front().unicode();
            if (x != y && x < 0xD800 && y < 0xD800)
                return x < y ? -1 : 1;
        }
        return LogText::compareScalars(a, b);
    }

    QVarLengthArray<LogField, 16> m_fields;
    QVarLengthArray<QStringView, 16> m_names; // the fields' names, valid while they live
    QVarLengthArray<qsizetype, 16> m_order;   // places in m_fields by name
};

// The fields as a JSON object. A field named like a member of the object read from the
// line holds that member's (last) value: what is set after the members only ever takes a
// name the object lacks. The other fields are strings.
JsonValue::Object objectOf(const QList<LogField> &fields, const JsonValue::Object &read)
{
    JsonValue::Object object;
    object.reserve(fields.size());
    for (const LogField &field : fields) {
        const auto member = std::find_if(read.rbegin(), read.rend(),
                                         [&](const JsonMember &m) { return m.key == field.nameView(); });
        object.append({field.name(), member != read.rend() ? member->value : JsonValue(field.value())});
    }
    return object;
}

bool isPlainInteger(QStringView v)
{
    qsizetype i = v.startsWith(u'-') ? 1 : 0;
    if (i >= v.size() || v.size() - i > 18)
        return false;
    if (v[i] == u'0' && v.size() - i > 1)
        return false;
    for (; i < v.size(); ++i) {
        if (v[i] < u'0' || v[i] > u'9')
            return false;
    }
    return true;
}

// Whether the text is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJSONNumber(QStringView v)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    auto digit = [&](qsizetype k) { return k < n && v[k] >= u'0' && v[k] <= u'9'; };
    if (i < n && v[i] == u'-')
        ++i;
    if (!digit(i))
        return false;
    if (v[i] == u'0')
        ++i;
    else
        while (digit(i))
            ++i;
    if (i < n && v[i] == u'.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (v[i] == u'e' || v[i] == u'E')) {
        ++i;
        if (i < n && (v[i] == u'+' || v[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

// Whether a JSON fragment can start with this character (JSON white space included).
bool mayStartJSON(QChar c)
{
    switch (c.unicode()) {
    case u'"': case u'{': case u'[': case u'-': case u't': case u'f': case u'n':
    case u' ': case u'\t': case u'\n': case u'\r':
        return true;
    default:
        return c >= u'0' && c <= u'9';
    }
}

LogRow layoutRow(LogLineFormats::Reading reading, const QString &entry, qint64 id, LogInputFormat format)
{
    QList<LogField> fields = std::move(reading.fields);
    const qsizetype layoutFields = fields.size();
    if (reading.innerStart >= 0) {
        // The container's own text runs to the end of the first line, so with the entry's
        // continuation lines it is the rest of the entry, which is read again.
        const QString innerEntry = LogText::text(QStringView(entry).sliced(reading.innerStart));
        std::optional<LogRow> inner;
        if (auto json = LogParser::readJSONValue(LogText::trimWhitespaceAndNewlines(innerEntry))) {
            if (json->value.isObject()) {
                inner = LogParser::jsonRow(json->value, innerEntry, id, json->wasRepaired);
            } else if (!json->value.toArray().isEmpty()) {
                const JsonValue &element = json->value.toArray().front();
                inner = LogParser::jsonRow(element, LogParser::prettyJSON(element), id, false);
            }
        }
        if (!inner)
            inner = LogParser::textRow(innerEntry, id, format);
        for (const LogField &field : inner->fields) {
            const bool taken = std::any_of(fields.begin(), fields.begin() + layoutFields,
                                           [&](const LogField &own) { return own.nameView() == field.nameView(); });
            // the layout's fields are read as text
            if (!taken)
                fields.append(LogField(field.name(), field.value(), LogField::Type::string));
        }
    } else {
        const QStringView rest =
            LogText::trimLineBreaks(QStringView(entry).sliced(reading.lineLength));
        if (!rest.isEmpty())
            fields.emplaceBack(u"stack_trace"_view, rest, LogField::Type::string);
    }
    return LogRow::make(id, reading.format, std::move(fields), entry, entry, false);
}

LogRow prefixRow(const HostPlatform::RegexMatch &match, const QString &entry, qint64 id)
{
    QList<LogField> fields;
    fields.append(LogParser::makeField(u"time"_qs, LogText::text(match.captured(entry, 1))));
    const QStringView level = match.captured(entry, 3);
    const bool upper = std::none_of(level.begin(), level.end(), [](QChar c) { return c.unicode() >= 0x80 || c.isLower(); });
    fields.append(LogParser::makeField(u"level"_qs, upper ? LogText::text(level) : level.toString().toUpper()));
    fields.append(LogParser::makeField(u"message"_qs, LogText::text(QStringView(entry).sliced(match.whole.end))));
    if (match.hasGroup(2))
        fields.append(LogParser::makeField(u"logger"_qs, LogText::text(match.captured(entry, 2))));
    return LogRow::make(id, u"Text"_qs, std::move(fields), entry, entry, false);
}

// Whether every unit is printable ASCII other than the double quote and the backslash.
bool isPlainInner(QStringView v)
{
    const char16_t *units = v.utf16();
    const qsizetype n = v.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // a unit u is printable when u - 0x20 (wrapping) is at most 0x7E - 0x20
    const __m128i first = _mm_set1_epi16(0x20);
    const __m128i span = _mm_set1_epi16(0x7E - 0x20);
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i printable = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(u, first), span), zero);
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(u, quote), _mm_cmpeq_epi16(u, backslash));
        if (_mm_movemask_epi8(_mm_andnot_si128(special, printable)) != 0xFFFF)
            return false;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x20 || c > 0x7E || c == u'"' || c == u'\\')
            return false;
    }
    return true;
}

// A double-quoted value of printable ASCII without escapes reads as its inner text; the
// JSON reader would say the same.
bool isPlainQuoted(QStringView v)
{
    return v.size() >= 2 && v.front() == u'"' && v.back() == u'"' && isPlainInner(v.sliced(1, v.size() - 2));
}

// The field of one logfmt pair: the common values straight from the text, the others by
// way of their JSON reading.
LogField logfmtField(QStringView name, QStringView raw)
{
    using Type = LogField::Type;
    if (isPlainQuoted(raw))
        return LogField(name, raw.sliced(1, raw.size() - 2), Type::string);
    if (isPlainInteger(raw) && raw != u"-0"_view)
        return LogField(name, raw, Type::number);
    if (raw == u"true"_view || raw == u"false"_view)
        return LogField(name, raw, Type::boolean);
    if (raw == u"null"_view)
        return LogField(name, raw, Type::null);
    // what logfmtValue keeps as text: words, and what only starts like a number
    const QChar first = raw.isEmpty() ? QChar() : raw.front();
    const bool letter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
    const bool numberLike = first == u'-' || (first >= u'0' && first <= u'9');
    if (!raw.isEmpty() && (letter || (numberLike && !isJSONNumber(raw)) || (!numberLike && !mayStartJSON(first) && first != u'\'')))
        return LogField(name, raw, Type::string);
    return LogParser::makeField(LogText::text(name), LogParser::logfmtValue(raw));
}

// The length of the entry's first line, given the first line of a rest of it after a
// prefix (which may have taken line breaks).
qsizetype firstLineLengthOf(QStringView entry, QStringView rest, QStringView restLine)
{
    const QStringView prefix = entry.first(rest.data() - entry.data());
    if (LogText::firstLineLength(prefix) < prefix.size())
        return LogText::firstLineLength(entry);
    return prefix.size() + restLine.size();
}

LogRow genericRow(const QString &entry, qint64 id, LogInputFormat format)
{
    QStringView rest = entry;
    FieldMap map;
    if (auto timestamp = LogPatterns::leadingTimestamp(rest)) {
        map.set(LogField(u"time"_view, timestamp->captured(rest, 1), LogField::Type::string));
        rest = rest.sliced(timestamp->whole.end);
    }
    if (auto level = LogPatterns::leadingLevel(rest)) {
        map.set(LogField(u"level"_view, level->captured(rest, 1), LogField::Type::string));
        rest = rest.sliced(level->whole.end);
    }
    QString candidate;
    QString label = u"Text"_qs;
    bool pairsFound = false;
    std::optional<JsonValue> object; // the JSON object read from the text
    if (format != LogInputFormat::text) {
        const QStringView line = LogText::firstLine(rest);
        const LogPatterns::Pairs pairs = LogPatterns::logfmtPairs(line);
        if (!pairs.isEmpty()) {
            pairsFound = true;
            // What lies between the pairs; mostly blanks only, so no text is built for it.
            QString remainder;
            bool blank = true;
            qsizetype kept = 0;
            auto keep = [&](QStringView gap) {
                if (blank && LogText::trimWhitespaceAndNewlines(gap).isEmpty())
                    return;
                blank = false; // the blank gaps before are trimmed away in the end
                remainder += gap;
            };
            for (const LogPatterns::Pair &pair : pairs) {
                map.set(logfmtField(line.sliced(pair.keyStart, pair.keyEnd - pair.keyStart),
                                    line.sliced(pair.valueStart, pair.valueEnd - pair.valueStart)));
                keep(line.sliced(kept, pair.start - kept));
                kept = pair.end;
            }
            keep(line.sliced(kept));
            if (!blank)
                candidate = LogText::trimWhitespaceAndNewlines(remainder).toString();
            const QStringView after =
                LogText::trimLineBreaks(QStringView(entry).sliced(firstLineLengthOf(entry, rest, line)));
            if (!after.isEmpty())
                map.set(LogField(u"stack_trace"_view, after, LogField::Type::string));
            label = u"Logfmt"_qs;
        }
    }
    if (!pairsFound) {
        candidate = LogText::text(rest);
        if (format == LogInputFormat::automatic) {
            const qsizetype brace = rest.indexOf(u'{');
            if (brace >= 0) {
                auto reading = LogParser::readJSONValue(rest.sliced(brace));
                if (reading && reading->value.isObject()) {
                    for (const JsonMember &member : reading->value.toObject())
                        map.set(LogParser::makeField(member.key, member.value));
                    candidate = LogText::text(LogText::trimBlanks(rest.first(brace)));
                    label = u"JSON"_qs;
                    object = std::move(reading->value);
                }
            }
        }
    }
    if (!candidate.isEmpty() && !map.containsLower({u"msg"_view, u"message"_view}))
        map.set(LogField(u"message"_qs, candidate));
    if (!map.containsExactly(u"level"_view) && (candidate.startsWith(u"http: panic serving") || candidate.startsWith(u"panic:")))
        map.set(LogField(u"level"_qs, u"ERROR"_qs));

    QList<LogField> fields = map.take();
    QString formatted = entry;
    if (object)
        formatted = LogParser::prettyJSON(JsonValue(objectOf(fields, object->toObject())));
    return LogRow::make(id, label, std::move(fields), entry, formatted, false);
}

} // namespace

QStringView LogParser::firstLine(QStringView text)
{
    return LogText::firstLine(text);
}

JsonValue LogParser::logfmtValue(QStringView raw)
{
    if (isPlainQuoted(raw))
        return JsonValue(LogText::text(raw.sliced(1, raw.size() - 2)));
    if (!raw.isEmpty()) {
        if (isPlainInteger(raw)) {
            bool ok = false;
            const qint64 value = raw.toLongLong(&ok);
            if (ok)
                return JsonValue(value);
        } else if (raw == u"true") {
            return JsonValue(true);
        } else if (raw == u"false") {
            return JsonValue(false);
        } else if (raw == u"null") {
            return JsonValue(nullptr);
        } else if (raw.front() == u'-' || (raw.front() >= u'0' && raw.front() <= u'9')) {
            // a word that only starts like a number (a date, a version) is text
            if (isJSONNumber(raw)) {
                if (auto value = readJSONFragment(raw))
                    return std::move(*value);
            }
        } else if (raw.front() == u't' || raw.front() == u'f' || raw.front() == u'n') {
            // only the three words above read as JSON; anything longer is text
        } else if (mayStartJSON(raw.front())) {
            if (auto value = readJSONFragment(raw))
                return std::move(*value);
        }
    }
    if (raw.size() > 1 && raw.startsWith(u'\'') && raw.endsWith(u'\''))
        return JsonValue(LogText::text(raw.sliced(1, raw.size() - 2)));
    return JsonValue(LogText::text(raw));
}

LogRow LogParser::textRow(const QString &entry, qint64 id, LogInputFormat format)
{
    if (format == LogInputFormat::json) {
        QList<LogField> fields{makeField(u"message"_qs, JsonValue(entry))};
        return LogRow::make(id, u"Text"_qs, std::move(fields), entry, entry, false);
    }
    if (format == LogInputFormat::automatic || format == LogInputFormat::text) {
        if (auto reading = LogLineFormats::read(entry))
            return layoutRow(std::move(*reading), entry, id, format);
        if (auto prefix = LogPatterns::timestampLevelPrefix(entry))
            return prefixRow(*prefix, entry, id);
    }
    return genericRow(entry, id, format);
}

} // namespace LogFeature
