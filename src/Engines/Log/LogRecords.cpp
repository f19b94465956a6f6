#include "Engines/Log/LogRecords.h"
#include "Engines/Log/LogLineStart.h"
#include "Engines/Log/LogPlainJSON.h"

#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogText.h"

#include <QVarLengthArray>

#include <array>
#include <new>
#include <span>
#include <utility>

namespace LogFeature {

QString LogInputFormats::rawValue(LogInputFormat format)
{
    switch (format) {
    case LogInputFormat::automatic: return u"Auto"_qs;
    case LogInputFormat::json: return u"JSON / NDJSON"_qs;
    case LogInputFormat::logfmt: return u"Logfmt"_qs;
    case LogInputFormat::text: return u"Text"_qs;
    }
    return {};
}

std::optional<LogInputFormat> LogInputFormats::fromRawValue(QStringView raw)
{
    for (const LogInputFormat format : allCases) {
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

namespace {

// Names the engine gives fields and values it writes itself: a field holding one of these
// needs no buffer for it.
constexpr QStringView kCommon[] = {
    u"",         u"time",       u"level",       u"message", u"logger", u"stack_trace", u"client",   u"method",
    u"path",     u"status",     u"user",        u"bytes",   u"referrer", u"user_agent", u"duration_ms", u"host",
    u"app",      u"pid",        u"stream",      u"pod",     u"container", u"source",   u"event_id", u"category",
    u"value",    u"true",       u"false",       u"null",    u"ERROR",  u"WARN",        u"INFO",     u"DEBUG",
    u"FATAL",    u"thread",
};
constexpr qsizetype kLongestCommon = 11;

// The common texts by length and first unit: the first index of each pair, and after each
// index the next one of the same pair (0, the empty text, ends a chain).
struct CommonChains
{
    std::array<quint8, (kLongestCommon + 1) * 128> first{};
    std::array<quint8, std::size(kCommon)> next{};
};
constexpr CommonChains kChains = [] {
    CommonChains chains;
    for (size_t i = std::size(kCommon) - 1; i >= 1; --i) {
        const size_t key = size_t(kCommon[i].size()) * 128 + kCommon[i][0].unicode();
        chains.next[i] = chains.first[key];
        chains.first[key] = quint8(i);
    }
    return chains;
}();

// After the texts above come the numbers 0 to 9999, which status codes, sizes and
// durations mostly are: four units each in one static table.
constexpr quint32 kNumbersFrom = quint32(std::size(kCommon));
constexpr int kNumbers = 10000;
constexpr auto kNumberTable = [] {
    std::array<char16_t, kNumbers * 4> digits{};
    for (int n = 0; n < kNumbers; ++n) {
        const int length = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4;
        for (int k = length - 1, rest = n; k >= 0; --k, rest /= 10)
            digits[size_t(n * 4 + k)] = char16_t(u'0' + rest % 10);
    }
    return digits;
}();

QString commonString(QStringView text)
{
    return QString::fromRawData(text.data(), text.size()); // static storage
}

inline std::optional<quint32> textIndex(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() > kLongestCommon || text.front().unicode() >= 128)
        return std::nullopt;
    for (quint8 i = kChains.first[size_t(text.size()) * 128 + text.front().unicode()]; i != 0; i = kChains.next[i]) {
        if (LogText::sameUnits(kCommon[i], text))
            return i;
    }
    return std::nullopt;
}

inline std::optional<quint32> numberIndex(QStringView text)
{
    const qsizetype size = text.size();
    if (size == 0 || size > 4)
        return std::nullopt;
    const char16_t *units = text.utf16();
    quint32 n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const quint32 digit = quint32(units[i]) - u'0';
        if (digit > 9)
            return std::nullopt;
        n = n * 10 + digit;
    }
    if (size > 1 && units[0] == u'0')
        return std::nullopt;
    return kNumbersFrom + n;
}

inline std::optional<quint32> commonIndex(QStringView text)
{
    if (const auto index = textIndex(text))
        return index;
    return numberIndex(text);
}

// A few lower-case ASCII names, which names are matched against lower-cased; no allocation
// for ASCII names. Lower-casing keeps the length of any text that can come out as ASCII,
// so only the members of a name's length are compared with it, and a name of no member's
// length is turned away at once. Each of the engine's common texts is looked up once, when
// the set is made, so that a field with such a name is answered from a table.
class LowerNames
{
public:
    constexpr LowerNames(std::initializer_list<QStringView> names)
    {
        for (const QStringView name : names) {
            m_names[m_count] = name;
            m_next[m_count] = m_firstOfLength[name.size()];
            m_firstOfLength[name.size()] = quint8(++m_count);
            m_firstUnits |= quint64(1) << firstUnitBit(name.front().unicode());
        }
        for (size_t i = 0; i < std::size(kCommon); ++i)
            m_holdsCommon[i] = contains(kCommon[i]);
    }

    // `common` is the index of the common text the name is, or -1.
    bool contains(QStringView name, int common) const
    {
        return common >= 0 ? m_holdsCommon[size_t(common)] : contains(name);
    }

    constexpr bool contains(QStringView name) const
    {
        if (name.size() >= kLengths || m_firstOfLength[name.size()] == 0)
            return false;
        // no member is empty
        const char16_t first = name.front().unicode();
        if (first < 0x80 && !(m_firstUnits >> firstUnitBit(first) & 1))
            return false;
        for (quint8 at = m_firstOfLength[name.size()]; at != 0; at = m_next[at - 1]) {
            const QStringView candidate = m_names[at - 1];
            qsizetype i = 0;
            for (; i < name.size(); ++i) {
                char16_t c = name[i].unicode();
                if (c >= 0x80)
                    return containsLowered(name);
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c + 32);
                if (c != candidate[i].unicode())
                    break;
            }
            if (i == name.size())
                return true;
        }
        return false;
    }

private:
    static constexpr qsizetype kLengths = 64;
    // The same for an ASCII unit and its lower case (members are lower case).
    static constexpr unsigned firstUnitBit(char16_t unit) { return (unit | 0x20) & 63; }
    Q_DECL_COLD_FUNCTION bool containsLowered(QStringView name) const
    {
        const QString lower = name.toString().toLower();
        const auto names = std::span(m_names.data(), m_count);
        return std::find(names.begin(), names.end(), lower) != names.end();
    }

    std::array<QStringView, 12> m_names{};
    size_t m_count = 0;
    // one more than the index of the last member of each length, 0 for none; then each
    // member's m_next leads to the one before it of the same length
    std::array<quint8, kLengths> m_firstOfLength{};
    std::array<quint8, 12> m_next{};
    std::array<bool, std::size(kCommon)> m_holdsCommon{};
    quint64 m_firstUnits = 0; // the bits of the members' first units
};

// The names of the fields LogRow::levelText reads.
constexpr LowerNames levelNames()
{
    return {u"level", u"severity", u"severity_text", u"severitytext", u"log.level", u"loglevel", u"log_level", u"lvl"};
}

using LogText::bufferOf;
using LogText::operator""_view;

} // namespace

static_assert(sizeof(LogField) == 24);

const QStringView *const LogField::s_commonTexts = kCommon;
const char16_t *const LogField::s_numberTexts = kNumberTable.data();

Q_ALWAYS_INLINE bool LogField::keepCommon(std::optional<quint32> name, std::optional<quint32> value)
{
    if (name) {
        m_common |= kCommonName;
        m_nameStart = *name;
    }
    if (value) {
        m_common |= kCommonValue;
        m_valueStart = *value;
    }
    return name && value;
}

LogField::LogField(QString name, QString value, Type type)
    : m_type(type)
{
    // Texts without a buffer are static or borrowed: only the common ones are kept as they are.
    std::optional<quint32> commonName, commonValue;
    if (!bufferOf(name))
        commonName = commonIndex(name);
    if (!bufferOf(value))
        commonValue = commonIndex(value);
    else
        commonValue = numberIndex(value);
    if (keepCommon(commonName, commonValue))
        return;

    // The one buffer the field keeps: the texts' own when they share one, else a new one.
    const bool needName = !commonName;
    const bool needValue = !commonValue;
    // A name too long for the field's count is written into a new buffer after its length.
    const bool longName = needName && name.size() >= kLongName;
    QString *kept = needName ? &name : &value;
    QString made;
    const char16_t *namePlace = reinterpret_cast<const char16_t *>(name.constData());
    const char16_t *valuePlace = reinterpret_cast<const char16_t *>(value.constData());
    if (!longName && needName && needValue && bufferOf(name) && bufferOf(name) == bufferOf(value)) {
        kept = &value;
    } else if (longName || (needName && needValue)) {
        made.reserve(2 + name.size() + value.size());
        if (longName)
            made.append(QChar(char16_t(name.size() >> 16))).append(QChar(char16_t(name.size() & 0xFFFF)));
        made.append(name);
        namePlace = reinterpret_cast<const char16_t *>(made.constData()) + (longName ? 2 : 0);
        if (needValue) {
            made.append(value);
            valuePlace = namePlace + name.size();
        }
        kept = &made;
    } else if (!bufferOf(*kept)) {
        made = QString(kept->constData(), kept->size());
        (needName ? namePlace : valuePlace) = reinterpret_cast<const char16_t *>(made.constData());
        kept = &made;
    }
    const char16_t *start = startOf(bufferOf(*kept));
    if (needName) {
        m_nameStart = quint32(namePlace - start);
        m_nameLength = longName ? kLongName : quint16(name.size());
    }
    if (needValue) {
        m_valueStart = quint32(valuePlace - start);
        m_valueLength = quint32(value.size());
    }
    m_buffer = bufferOf(*kept);
    // The field takes over the kept string's reference to the buffer, with no atomic
    // operation (threads reading parts of one log share its buffer): the string is moved
    // into storage that is never destroyed.
    alignas(QString) unsigned char storage[sizeof(QString)];
    new (storage) QString(std::move(*kept));
}

LogField::LogField(QStringView name, QString value, Type type)
    : LogField(QString(), std::move(value), type)
{
    if (m_buffer && !(m_common & kCommonValue)) {
        if (name.size() < kLongName && LogText::liesIn(name, m_buffer)) {
            m_common &= quint8(~kCommonName);
            m_nameStart = quint32(name.utf16() - startOf(m_buffer));
            m_nameLength = quint16(name.size());
            return;
        }
    }
    if (const auto common = commonIndex(name)) {
        m_nameStart = *common;
        return;
    }
    // A name outside the parse's source is written once, into the buffer made for the field,
    // rather than copied into a string of its own first.
    const LogText::SourceScope *scope = LogText::SourceScope::current();
    QString written = scope && scope->holds(name)
        ? LogText::text(name)
        : QString::fromRawData(reinterpret_cast<const QChar *>(name.utf16()), name.size());
    *this = LogField(std::move(written), this->value(), type);
}

// Makes the field from the places of its texts when each is a common one or lies in the
// source of this thread's parse.
Q_ALWAYS_INLINE bool LogField::shareSource(QStringView name, QStringView value)
{
    LogText::SourceScope *scope = LogText::SourceScope::current();
    if (!scope || name.size() >= kLongName)
        return false;
    // A text outside the source may still be a common one (the names and levels the
    // engine writes itself).
    std::optional<quint32> commonValue = value.isEmpty() ? 0 : numberIndex(value);
    if (!commonValue && !scope->holds(value)) {
        commonValue = textIndex(value);
        if (!commonValue)
            return false;
    }
    std::optional<quint32> commonName;
    if (commonValue) {
        // no buffer at all when the name is common too
        commonName = textIndex(name);
        if (!commonName && !scope->holds(name))
            return false;
    } else if (name.isEmpty()) {
        commonName = 0;
    } else if (!scope->holds(name)) {
        commonName = textIndex(name);
        if (!commonName)
            return false;
    }
    if (keepCommon(commonName, commonValue))
        return true;
    m_buffer = scope->shareBuffer();
    const char16_t *start = startOf(m_buffer);
    if (!commonName) {
        m_nameStart = quint32(name.utf16() - start);
        m_nameLength = quint16(name.size());
    }
    if (!commonValue) {
        m_valueStart = quint32(value.utf16() - start);
        m_valueLength = quint32(value.size());
    }
    return true;
}

void LogField::copyTexts(QStringView name, QStringView value)
{
    static_assert(kFirstNumber == kNumbersFrom);
    const auto number = numberIndex(value);
    *this = LogField(name, number ? commonString(commonText(*number)) : LogText::text(value), m_type);
}

LogField::LogField(QStringView name, QStringView value, Type type)
    : m_type(type)
{
    if (!shareSource(name, value))
        copyTexts(name, value);
}

LogField::LogField(const LogField &other) noexcept
    : m_buffer(other.m_buffer), m_nameStart(other.m_nameStart), m_valueStart(other.m_valueStart),
      m_valueLength(other.m_valueLength), m_nameLength(other.m_nameLength), m_type(other.m_type),
      m_common(other.m_common)
{
    if (m_buffer)
        m_buffer->ref();
}

LogField &LogField::operator=(const LogField &other) noexcept
{
    LogField copy(other);
    return *this = std::move(copy);
}

QString LogField::slice(quint32 start, quint32 length) const
{
    m_buffer->ref();
    return QString(QString::DataPointer(m_buffer, const_cast<char16_t *>(startOf(m_buffer)) + start, length));
}

qsizetype LogField::longNameLength() const
{
    const char16_t *length = startOf(m_buffer) + m_nameStart - 2;
    return (qsizetype(length[0]) << 16) | length[1];
}

QString LogField::name() const
{
    return (m_common & kCommonName) ? commonString(commonText(m_nameStart)) : slice(m_nameStart, quint32(nameLength()));
}

QString LogField::value() const
{
    return (m_common & kCommonValue) ? commonString(commonText(m_valueStart)) : slice(m_valueStart, m_valueLength);
}

QString LogField::type() const
{
    static const QString words[] = {u"string"_qs, u"number"_qs, u"boolean"_qs, u"object"_qs,
                                    u"array"_qs,  u"null"_qs,   u"value"_qs};
    return words[int(m_type)];
}

QString LogField::formatted() const
{
    if (m_type != Type::object && m_type != Type::array)
        return value();
    if (auto parsed = LogParser::readJSONFragment(valueView()))
        return LogParser::prettyJSON(*parsed);
    return value();
}

namespace {

// Whether detect, given the joined values, reads each value as one line in which nothing
// starts a frame or a JSON container, while the raw text is such a line too: then it
// finds nothing. A value that lies inside such a raw text holds no line break. A Go frame
// is also made of a function line (ending in ")") or a "created by" line and the location
// on the line after it, so a value that may be one must be the last.
bool valuesReadAsPlainLines(std::span<const QStringView> values, QStringView raw)
{
    const std::less_equal<const char16_t *> notAfter;
    for (size_t i = 0; i < values.size(); ++i) {
        const QStringView value = values[i];
        const bool cut = notAfter(raw.utf16(), value.utf16())
            && notAfter(value.utf16() + value.size(), raw.utf16() + raw.size());
        if (!LogStackTrace::isPlainLinePart(value) || (!cut && LogText::firstLineLength(value) < value.size()))
            return false;
        if (i + 1 < values.size()) {
            const QStringView t = LogText::trimBlanks(value);
            if (t.endsWith(u')') || LogText::startsWithUnits(t, u"created by "_view))
                return false;
        }
    }
    return LogStackTrace::isPlainLine(raw);
}

} // namespace

std::optional<LogStackTrace> LogRow::stackTraceOf(const QList<LogField> &fields, QStringView raw)
{
    static constexpr LowerNames names{u"stack", u"stacktrace", u"stack_trace", u"exception", u"error",
                                      u"err",   u"message",    u"msg",         u"body"};
    // Most rows have one such field or a few, whose texts are looked at in place.
    QVarLengthArray<QStringView, 8> values;
    for (const LogField &field : fields) {
        if (names.contains(field.nameView(), field.commonNameIndex()))
            values.append(field.valueView());
    }
    if (valuesReadAsPlainLines(values, raw))
        return std::nullopt;
    if (values.size() == 1) {
        if (auto trace = LogStackTrace::detect(values.front()))
            return trace;
    } else if (values.size() > 1) {
        QString joined = values.front().toString();
        for (const QStringView value : std::span(values).subspan(1)) {
            joined += u'\n';
            joined += value;
        }
        if (auto trace = LogStackTrace::detect(joined))
            return trace;
    }
    return LogStackTrace::detect(raw);
}

LogRow LogRow::make(qint64 id, QString format, QList<LogField> fields, QString raw, const QString &formatted,
                    bool wasRepaired)
{
    LogRow row;
    row.id = id;
    row.format = std::move(format);
    if (auto trace = stackTraceOf(fields, raw))
        row.stackTrace = std::make_shared<const LogStackTrace>(std::move(*trace));
    row.fields = std::move(fields);
    row.raw = std::move(raw);
    if (formatted.constData() == row.raw.constData() && formatted.size() == row.raw.size())
        row.m_formattedIsRaw = true;
    else
        row.m_formatted = formatted;
    row.wasRepaired = wasRepaired;
    return row;
}

QString LogRow::formatted() const
{
    if (m_formattedIsRaw)
        return raw;
    if (!m_prettyFromRaw)
        return m_formatted;
    if (auto reading = LogParser::readJSONValue(raw))
        return LogParser::prettyJSON(reading->value);
    return raw;
}

bool LogRow::isLevelName(QStringView name)
{
    static constexpr LowerNames names = levelNames();
    return names.contains(name);
}

std::optional<QStringView> LogRow::levelText() const
{
    static constexpr LowerNames names = levelNames();
    for (const LogField &field : fields) {
        if (names.contains(field.nameView(), field.commonNameIndex()))
            return field.valueView();
    }
    // journalctl -o json: PRIORITY is syslog's severity, 0 (emerg) to 7 (debug)
    static constexpr QStringView severities[] = {u"emerg", u"alert", u"crit",   u"err",
                                                 u"warning", u"notice", u"info", u"debug"};
    for (const LogField &field : fields) {
        const QStringView value = field.valueView();
        if (field.nameView() == u"PRIORITY"_view && value.size() == 1 && value[0] >= u'0' && value[0] <= u'7')
            return severities[value[0].unicode() - u'0'];
    }
    // A row that names no level: an access log's status is its level, as the access-log layout
    // reads it, and the line a program wrote that Docker keeps in "log" names its own.
    static constexpr QStringView canonical[] = {u"TRACE", u"DEBUG", u"INFO", u"WARN", u"ERROR"};
    for (const LogField &field : fields) {
        const QStringView name = field.nameView();
        const QStringView value = field.valueView();
        if ((name == u"status"_view || name == u"status_code"_view) && value.size() == 3
            && (value[0] == u'5' || value[0] == u'4') && value[1].isDigit() && value[2].isDigit())
            return value[0] == u'5' ? u"error"_view : u"warn"_view;
        if (name == u"log"_view && field.valueType() == LogField::Type::string) {
            if (const auto level = LogLineStart::read(value).level) {
                for (const QStringView word : canonical) {
                    if (word == level->canonical)
                        return word;
                }
            }
        }
        // ECS nested: "log": {"level": "warn", …}
        if (name == u"log"_view && field.valueType() == LogField::Type::object) {
            LogPlainJSON::Members members;
            if (LogPlainJSON::read(value, members)) {
                for (const LogPlainJSON::Member &member : members) {
                    if (member.key == u"level"_view && member.type == LogField::Type::string && !member.value.isEmpty())
                        return member.value;
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> LogRow::level() const
{
    if (const auto text = levelText())
        return text->toString().toUpper();
    return std::nullopt;
}

QString LogRow::message() const
{
    static constexpr LowerNames messageNames{u"msg", u"message", u"log", u"event", u"body"};
    static constexpr LowerNames errorNames{u"errorsummary", u"error_summary", u"error", u"exception"};
    for (const LogField &field : fields) {
        // ECS nests other fields in an object named "log"; Docker's "log" is the text
        if (messageNames.contains(field.nameView(), field.commonNameIndex())
            && !(field.nameView() == u"log"_view && field.valueType() != LogField::Type::string))
            return field.value();
    }
    for (const LogField &field : fields) {
        if (errorNames.contains(field.nameView(), field.commonNameIndex()))
            return field.value();
    }
    // nginx's $request ("GET /index.html HTTP/1.1") of a JSON access log
    for (const LogField &field : fields) {
        if (field.nameView() == u"request"_view && field.valueType() == LogField::Type::string)
            return field.value();
    }
    return raw;
}

std::optional<QString> LogRow::fieldValue(QStringView name) const
{
    for (const LogField &field : fields) {
        if (field.nameView() == name)
            return field.value();
    }
    return std::nullopt;
}

} // namespace LogFeature
