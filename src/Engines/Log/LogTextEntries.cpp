#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogTextEntries_p.h"
#include "Engines/Log/LogCrashReports.h"
#include "Engines/Log/LogJavaLayouts.h"
#include "Engines/Log/LogLineStart.h"

#include "HostPlatform/Text.h"
#include "Engines/Log/LogLineFormats.h"
#include "Engines/Log/LogPatterns_p.h"
#include "Engines/Log/LogText.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSONPlainText.h"

#include <QVarLengthArray>

#include <algorithm>
#include <memory>

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using DesktopWorkspace::isJSONNumber;
using LogText::operator""_view;

namespace {

// The fields of the generic reading, in name order (the order of the row); a later value
// for a name replaces the earlier one. Most fields are kept as the places of their texts
// and made in the row's own list when it is taken, so none is made twice or moved.
class FieldMap
{
public:
    // A field made from two texts that stay valid until the list is taken.
    Q_ALWAYS_INLINE void set(QStringView name, QStringView value, LogField::Type type)
    {
        const Name key(name);
        if (Entry *entry = find(key))
            *entry = Entry{key, value, -1, type};
        else
            add(Entry{key, value, -1, type});
    }
    void set(LogField field)
    {
        const Name key(field.nameView()); // valid while the field lives
        const Entry made{key, {}, m_made.size(), LogField::Type::string};
        if (Entry *entry = find(key))
            *entry = made;
        else
            add(made);
        m_made.append(std::move(field));
    }
    bool containsExactly(QStringView name) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [&](const Entry &entry) { return LogText::sameUnits(entry.name.text, name); });
    }
    // Whether a key lower-cased is one of `names` (which are lower-case ASCII).
    bool containsLower(std::initializer_list<QStringView> names) const
    {
        for (const Entry &entry : m_entries) {
            const QStringView key = entry.name.text;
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
        // sorted by insertion: the names are few
        quint64 units = 0;
        for (const Entry &entry : m_entries)
            units |= entry.name.packed;
        const bool plain = (units & 0x8000'8000'8000'8000) == 0;
        QVarLengthArray<Sorted, 16> order(m_entries.size());
        for (qsizetype k = 0; k < m_entries.size(); ++k) {
            const Entry &entry = m_entries[k];
            qsizetype i = k;
            for (; i > 0 && before(entry.name, order[i - 1], plain); --i)
                order[i] = order[i - 1];
            order[i] = Sorted{entry.name.packed, &entry};
        }
        // made at its size, and each empty field (which holds nothing) made again in its place
        QList<LogField> fields(m_entries.size());
        LogField *field = fields.data();
        for (const Sorted &sorted : order) {
            const Entry *entry = sorted.entry;
            std::destroy_at(field);
            if (entry->made >= 0)
                std::construct_at(field, std::move(m_made[entry->made]));
            else
                std::construct_at(field, entry->name.text, entry->value, entry->type);
            ++field;
        }
        return fields;
    }

private:
    // A name with its first four units packed: names that differ there are ordered by the
    // packed units alone (a short name padded with zeros), unless a name holds a unit from
    // U+8000 on, among which the surrogates sort apart from UTF-16 order.
    struct Name
    {
        Name() = default;
        explicit Name(QStringView name) : text(name)
        {
            const char16_t *units = name.utf16();
            if (name.size() >= 4) {
                packed = quint64(units[0]) << 48 | quint64(units[1]) << 32 | quint64(units[2]) << 16 | units[3];
            } else {
                for (qsizetype k = 0; k < 4; ++k)
                    packed = packed << 16 | (k < name.size() ? units[k] : 0);
            }
        }

        QStringView text;
        quint64 packed = 0;
    };

    struct Entry
    {
        Name name;
        QStringView value;
        qsizetype made = -1; // the place of a field made already, else -1
        LogField::Type type = LogField::Type::string;
    };

    // A bit for the packed units of a name: no name set has the units of a clear bit.
    static quint64 bitOf(const Name &name)
    {
        return quint64(1) << ((name.packed * 0x9E37'79B9'7F4A'7C15) >> 58);
    }

    Q_ALWAYS_INLINE void add(const Entry &entry)
    {
        m_names |= bitOf(entry.name);
        m_entries.append(entry);
    }

    // The entry of a name set already, or null.
    Q_ALWAYS_INLINE Entry *find(const Name &name)
    {
        if ((m_names & bitOf(name)) == 0)
            return nullptr;
        for (Entry &entry : m_entries) {
            if (entry.name.packed == name.packed && LogText::sameUnits(entry.name.text, name.text))
                return &entry;
        }
        return nullptr;
    }

    struct Sorted
    {
        quint64 packed;
        const Entry *entry;
    };

    // Whether a name comes before a sorted one (LogText::compareScalars), where `plain` says
    // that no name holds a unit from U+8000 on.
    static bool before(const Name &name, const Sorted &sorted, bool plain)
    {
        if (plain && name.packed != sorted.packed)
            return name.packed < sorted.packed;
        return LogText::compareScalars(name.text, sorted.entry->name.text) < 0;
    }

    QVarLengthArray<Entry, 16> m_entries; // in the order the names were first set
    quint64 m_names = 0;                  // the bits of their names
    QVarLengthArray<LogField, 4> m_made;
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
    // JSON writes no leading zero, and -0 as 0
    if (v[i] == u'0' && (v.size() - i > 1 || i == 1))
        return false;
    for (; i < v.size(); ++i) {
        if (v[i] < u'0' || v[i] > u'9')
            return false;
    }
    return true;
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

// An entry read as text, before it becomes a row: its format label, its fields, and the
// text it shows where that is not the entry itself.
struct TextReading
{
    QString format;
    QList<LogField> fields;
    std::optional<QString> formatted;
};

TextReading textReading(QStringView entry, LogInputFormat format, bool prefixRuledOut);

TextReading layoutReading(LogLineFormats::Reading reading, QStringView entry, LogInputFormat format)
{
    QList<LogField> fields = std::move(reading.fields);
    const qsizetype layoutFields = fields.size();
    if (reading.innerStart >= 0) {
        // The container's own text runs to the end of the first line, so with the entry's
        // continuation lines it is the rest of the entry, which is read again; only its
        // fields are wanted.
        const QStringView innerEntry = entry.sliced(reading.innerStart);
        QList<LogField> inner;
        bool read = false;
        if (auto json = LogParser::readJSONValue(LogText::trimWhitespaceAndNewlines(innerEntry))) {
            if (json->value.isObject()) {
                inner = LogParser::jsonRow(json->value, LogText::text(innerEntry), 0, json->wasRepaired).fields;
                read = true;
            } else if (!json->value.toArray().isEmpty()) {
                const JsonValue &element = json->value.toArray().front();
                inner = LogParser::jsonRow(element, LogParser::prettyJSON(element), 0, false).fields;
                read = true;
            }
        }
        if (!read)
            inner = textReading(innerEntry, format, false).fields;
        fields.reserve(layoutFields + inner.size());
        for (LogField &field : inner) {
            const bool taken = std::any_of(fields.begin(), fields.begin() + layoutFields,
                                           [&](const LogField &own) { return own.nameView() == field.nameView(); });
            // the layout's fields are read as text
            if (!taken)
                fields.append(std::move(field).asText());
        }
    } else {
        const QStringView rest =
            LogText::trimLineBreaks(QStringView(entry).sliced(reading.lineLength));
        if (!rest.isEmpty())
            fields.emplaceBack(u"stack_trace"_view, rest, LogField::Type::string);
    }
    return TextReading{std::move(reading.format), std::move(fields), std::nullopt};
}

TextReading prefixReading(const LogPatterns::PrefixMatch &match, QStringView entry)
{
    using Type = LogField::Type;
    QList<LogField> fields;
    fields.reserve(4);
    fields.emplaceBack(u"time"_view, match.captured(entry, 1), Type::string);
    const QStringView level = match.captured(entry, 3);
    const bool upper = std::none_of(level.begin(), level.end(), [](QChar c) { return c.unicode() >= 0x80 || c.isLower(); });
    if (upper)
        fields.emplaceBack(u"level"_view, level, Type::string);
    else
        fields.emplaceBack(u"level"_view, level.toString().toUpper(), Type::string);
    QStringView message = QStringView(entry).sliced(match.whole.end);
    QStringView logger = match.hasGroup(2) ? match.captured(entry, 2) : QStringView();
    // NLog's "time|LEVEL|logger|message": the logger is the name before the next pipe
    if (logger.isEmpty() && LogText::trimBlanks(QStringView(entry).first(match.whole.end)).endsWith(u'|')) {
        const qsizetype pipe = message.indexOf(u'|');
        const QStringView name = pipe > 0 ? message.first(pipe) : QStringView();
        if (!name.isEmpty() && std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); })
            && std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); })) {
            logger = name;
            message = message.sliced(pipe + 1);
        }
    }
    fields.emplaceBack(u"message"_view, message, Type::string);
    if (!logger.isEmpty())
        fields.emplaceBack(u"logger"_view, logger, Type::string);
    return TextReading{u"Text"_qs, std::move(fields), std::nullopt};
}

// A logfmt value read straight from the text: the text its field holds, and its type.
struct PlainValue
{
    QStringView text;
    LogField::Type type;
};

// The common values of logfmt pairs, or none for the others, which take their JSON
// reading (logfmtValue).
Q_ALWAYS_INLINE std::optional<PlainValue> plainValueOf(const LogPatterns::Pair &pair, QStringView raw)
{
    using Type = LogField::Type;
    if (pair.plainQuoted)
        return PlainValue{raw.sliced(1, raw.size() - 2), Type::string};
    if (raw.isEmpty())
        return std::nullopt;
    // what logfmtValue keeps as text: words, and what only starts like a number
    const char16_t first = raw.front().unicode();
    if (first == u'-' || (first >= u'0' && first <= u'9')) {
        // isPlainInteger, and a JSON number's start where it is not one
        const qsizetype sign = first == u'-' ? 1 : 0;
        qsizetype end = sign;
        while (end < raw.size() && raw[end] >= u'0' && raw[end] <= u'9')
            ++end;
        const qsizetype digits = end - sign;
        if (end == raw.size() && digits >= 1 && digits <= 18 && (digits == 1 || raw[sign] != u'0')
            && !LogText::sameUnits(raw, u"-0"_view))
            return PlainValue{raw, Type::number};
        // only a fraction or an exponent can carry a JSON number on after its digits
        if (end < raw.size() && raw[end] != u'.' && raw[end] != u'e' && raw[end] != u'E')
            return PlainValue{raw, Type::string};
        return isJSONNumber(raw) ? std::nullopt : std::optional(PlainValue{raw, Type::string});
    }
    if ((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')) {
        if (LogText::sameUnits(raw, u"true"_view) || LogText::sameUnits(raw, u"false"_view))
            return PlainValue{raw, Type::boolean};
        return PlainValue{raw, LogText::sameUnits(raw, u"null"_view) ? Type::null : Type::string};
    }
    if (mayStartJSON(raw.front()) || first == u'\'')
        return std::nullopt;
    return PlainValue{raw, Type::string};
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

// The pairs of logback's diagnostic context ("traceId=… userId=…") as fields.
void setContextPairs(FieldMap &map, QStringView context)
{
    if (!context.contains(u'='))
        return;
    LogPatterns::PairReader reader(context);
    LogPatterns::Pair pair;
    while (reader.next(pair)) {
        QStringView value = context.sliced(pair.valueStart, pair.valueEnd - pair.valueStart);
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.sliced(1, value.size() - 2);
        map.set(context.sliced(pair.keyStart, pair.keyEnd - pair.keyStart), value, LogField::Type::string);
    }
}

TextReading genericReading(QStringView entry, LogInputFormat format)
{
    QStringView rest = entry;
    FieldMap map;
    bool levelRead = false;
    bool timeRead = false;
    if (auto timestamp = LogPatterns::leadingTimestamp(rest)) {
        timeRead = true;
        map.set(u"time"_view, timestamp->captured(rest, 1), LogField::Type::string);
        rest = rest.sliced(timestamp->whole.end);
        if (rest.startsWith(u'[')) {
            if (const auto parts = threadLayoutParts(LogText::firstLine(rest))) {
                map.set(u"thread"_view, parts->thread, LogField::Type::string);
                map.set(u"level"_view, parts->level, LogField::Type::string);
                map.set(u"logger"_view, parts->logger, LogField::Type::string);
                setContextPairs(map, parts->context);
                rest = rest.sliced(parts->message.data() - rest.data());
                levelRead = true;
            }
        }
    }
    if (!levelRead) {
        if (auto level = LogPatterns::leadingLevel(rest)) {
            levelRead = true;
            map.set(u"level"_view, level->captured(rest, 1), LogField::Type::string);
            rest = rest.sliced(level->whole.end);
            if (!rest.isEmpty() && rest.front().isDigit()) {
                if (const auto boot = springBootParts(LogText::firstLine(rest))) {
                    map.set(u"pid"_view, boot->pid, LogField::Type::string);
                    map.set(u"thread"_view, boot->thread, LogField::Type::string);
                    map.set(u"logger"_view, boot->logger, LogField::Type::string);
                    rest = rest.sliced(boot->message.data() - rest.data());
                }
            }
        }
    }
    if (!levelRead && !timeRead) {
        // a line of no known layout: the date-time at or near its start and the level word in
        // its place, as the Log Viewer reads them
        const LogLineStart::Reading start = LogLineStart::read(LogText::firstLine(rest));
        // a time inside the line's key=value pairs is a pair's value
        if (start.time && (start.messageStart > 0 || !LogText::firstLine(rest).contains(u'='))) {
            const LogLineStart::Time &time = *start.time;
            const QStringView written = rest.sliced(time.start, time.end - time.start);
            if (time.hasDate() && !time.epoch)
                map.set(LogField(u"time"_qs, time.iso()));
            else
                map.set(u"time"_view, written, LogField::Type::string);
            if (start.level)
                map.set(LogField(u"level"_qs, start.level->canonical));
            if (start.loggerEnd > start.loggerStart)
                map.set(u"logger"_view, rest.sliced(start.loggerStart, start.loggerEnd - start.loggerStart),
                        LogField::Type::string);
            rest = rest.sliced(start.messageStart);
        }
    } else if (!levelRead) {
        // a time the engine reads, and the level among the words after it; a zone's name after
        // the time ("… 01:45:01.127 PDT [12347] LOG: …") is the time's, not the message's
        const LogLineStart::Reading start = LogLineStart::read(LogText::firstLine(entry));
        const qsizetype read = rest.data() - entry.data();
        if (start.time && start.time->start <= 1 && start.messageStart > read) {
            if (start.time->hasDate())
                map.set(LogField(u"time"_qs, start.time->iso()));
            rest = entry.sliced(start.messageStart);
        }
        if (start.time && start.level && start.level->start >= read)
            map.set(LogField(u"level"_qs, start.level->canonical));
    }
    QString candidate;
    QString label = u"Text"_qs;
    bool pairsFound = false;
    std::optional<JsonValue> object; // the JSON object read from the text
    if (format != LogInputFormat::text) {
        auto reader = LogPatterns::PairReader::firstLineOf(rest);
        LogPatterns::Pair pair;
        if (reader.next(pair)) {
            pairsFound = true;
            // What lies between the pairs, from the first gap that is not blank (the blank
            // gaps before are trimmed away in the end). Mostly that gap is the only one with
            // text, and the message is a part of the log.
            QVarLengthArray<QStringView, 16> gaps;
            bool laterText = false;
            qsizetype kept = 0;
            auto keep = [&](QStringView gap) {
                const bool blank = LogText::trimWhitespaceAndNewlines(gap).isEmpty();
                if (gaps.isEmpty() && blank)
                    return;
                laterText |= !gaps.isEmpty() && !blank;
                gaps.append(gap);
            };
            do {
                const QStringView name = rest.sliced(pair.keyStart, pair.keyEnd - pair.keyStart);
                const QStringView raw = rest.sliced(pair.valueStart, pair.valueEnd - pair.valueStart);
                if (const auto plain = plainValueOf(pair, raw))
                    map.set(name, plain->text, plain->type);
                else
                    map.set(LogParser::makeField(LogText::text(name), LogParser::logfmtValue(raw)));
                keep(rest.sliced(kept, pair.start - kept));
                kept = pair.end;
            } while (reader.next(pair));
            const QStringView line = rest.first(reader.textLength());
            keep(line.sliced(kept));
            if (!laterText && !gaps.isEmpty()) {
                candidate = LogText::text(LogText::trimWhitespaceAndNewlines(gaps.front()));
            } else if (laterText) {
                // written once at its size and trimmed in place
                qsizetype size = 0;
                for (const QStringView gap : gaps)
                    size += gap.size();
                QString remainder(size, Qt::Uninitialized);
                QChar *out = remainder.data();
                for (const QStringView gap : gaps)
                    out = std::copy(gap.begin(), gap.end(), out);
                const QStringView trimmed = LogText::trimWhitespaceAndNewlines(remainder);
                const qsizetype start = trimmed.data() - remainder.constData();
                remainder.truncate(start + trimmed.size());
                remainder.remove(0, start);
                candidate = std::move(remainder);
            }
            const QStringView after =
                LogText::trimLineBreaks(QStringView(entry).sliced(firstLineLengthOf(entry, rest, line)));
            if (!after.isEmpty())
                map.set(u"stack_trace"_view, after, LogField::Type::string);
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
    // a runtime's crash report is an error, as the Log Viewer reads it
    const bool panic = startsWithPanic(candidate) || startsCrashReport(LogText::trimBlanks(LogText::firstLine(entry)));
    // moved, not copied: a text shared with the log would change the log's count (which
    // the other threads change too) once for the copy and once more for its end
    if (!candidate.isEmpty() && !map.containsLower({u"msg"_view, u"message"_view}))
        map.set(LogField(u"message"_qs, std::move(candidate)));
    if (panic && !map.containsExactly(u"level"_view))
        map.set(LogField(u"level"_qs, u"ERROR"_qs));

    QList<LogField> fields = map.take();
    std::optional<QString> formatted;
    if (object)
        formatted = LogParser::prettyJSON(JsonValue(objectOf(fields, object->toObject())));
    return TextReading{std::move(label), std::move(fields), std::move(formatted)};
}

TextReading textReading(QStringView entry, LogInputFormat format, bool prefixRuledOut)
{
    if (format == LogInputFormat::automatic || format == LogInputFormat::text) {
        if (auto reading = LogLineFormats::read(entry))
            return layoutReading(std::move(*reading), entry, format);
        if (!prefixRuledOut) {
            if (auto prefix = LogPatterns::timestampLevelPrefix(entry))
                return prefixReading(*prefix, entry);
        }
    }
    return genericReading(entry, format);
}

} // namespace

QStringView LogParser::firstLine(QStringView text)
{
    return LogText::firstLine(text);
}

JsonValue LogParser::logfmtValue(QStringView raw)
{
    if (raw.size() >= 2 && raw.front() == u'"' && DesktopWorkspace::QelDataFormat::logfmtQuoteEnd(raw, 1) == raw.size() - 1) {
        // a quoted value, unquoted as logfmt's values are
        const QStringView inner = raw.sliced(1, raw.size() - 2);
        return JsonValue(inner.contains(u'\\') ? DesktopWorkspace::QelDataFormat::unescapedLogfmt(inner) : LogText::text(inner));
    }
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
            // a word that only starts like a number (a date, a version) is text, and so is a
            // number not written as it writes itself ("1e3", "1.50")
            if (isJSONNumber(raw)) {
                if (auto value = readJSONFragment(raw); value && compactJSON(*value) == raw)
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
    return LogTextEntries::textRow(entry, id, format, false);
}

QList<LogField> LogTextEntries::layoutFields(LogLineFormats::Reading reading, QStringView entry, LogInputFormat format)
{
    return layoutReading(std::move(reading), entry, format).fields;
}

LogRow LogTextEntries::textRow(QString entry, qint64 id, LogInputFormat format, bool prefixRuledOut)
{
    if (format == LogInputFormat::json) {
        QList<LogField> fields{LogParser::makeField(u"message"_qs, JsonValue(entry))};
        return LogRow::make(id, u"Text"_qs, std::move(fields), entry, entry, false);
    }
    TextReading reading = textReading(entry, format, prefixRuledOut);
    // The entry moves into the row; the row shows it as written when it is handed its own
    // units (borrowed, so without a count of its own) as the text to show.
    const QString shown = reading.formatted ? std::move(*reading.formatted)
                                            : QString::fromRawData(entry.constData(), entry.size());
    return LogRow::make(id, std::move(reading.format), std::move(reading.fields), std::move(entry), shown, false);
}

} // namespace LogFeature
