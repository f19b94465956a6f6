/*
 * Stores parsed log fields compactly and answers questions about whole rows. A LogField holds at
 * most one reference-counted buffer, and its name and value are each either an index into static
 * common texts or an offset into that buffer, so fields cut from one log line can share its
 * memory. The constructors choose between the two forms, and the accessors read m_common to decide
 * how to turn the numbers back into text. LogRow builds on this: it searches its fields by name
 * for level, message and stack trace, and falls back to the raw text for the message and the
 * trace.
 */
#include "LogFeature/Engine/LogRecords.h"

#include "LogFeature/Engine/LogParser.h"
#include "LogFeature/Engine/LogText.h"

#include <array>
#include <new>
#include <utility>

namespace LogFeature {

namespace {

// Whether `name` lower-cased equals one of `lowerNames`; no allocation for ASCII names.
bool lowerNameIn(QStringView name, std::initializer_list<QStringView> lowerNames)
{
    // ASCII names keep their length when lower-cased, so they can be compared unit by unit against
    // candidates of equal size. Only the name is folded, so the candidates must already be lower
    // case.
    bool ascii = true;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (const QStringView candidate : lowerNames) {
            if (candidate.size() != name.size())
                continue;
            qsizetype i = 0;
            for (; i < name.size(); ++i) {
                char16_t c = name[i].unicode();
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
    // Beyond ASCII, lower-casing can yield an ASCII letter (U+212A becomes k) or change the
    // length, so Qt does the mapping before any comparison.
    const QString lower = name.toString().toLower();
    for (const QStringView candidate : lowerNames) {
        if (lower == candidate)
            return true;
    }
    return false;
}

} // namespace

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

// The inverse of rawValue, found by trying each of allCases. The match is exact, case included,
// and any other text gives nullopt.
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
const QString kCommon[] = {
    u""_qs,         u"time"_qs,       u"level"_qs,    u"message"_qs,  u"logger"_qs,      u"stack_trace"_qs,
    u"client"_qs,   u"method"_qs,     u"path"_qs,     u"status"_qs,   u"user"_qs,        u"bytes"_qs,
    u"referrer"_qs, u"user_agent"_qs, u"duration_ms"_qs, u"host"_qs,  u"app"_qs,         u"pid"_qs,
    u"stream"_qs,   u"pod"_qs,        u"container"_qs, u"source"_qs,  u"event_id"_qs,    u"category"_qs,
    u"value"_qs,    u"true"_qs,       u"false"_qs,    u"null"_qs,     u"ERROR"_qs,       u"WARN"_qs,
    u"INFO"_qs,     u"DEBUG"_qs,      u"FATAL"_qs,
};
// Bits of m_common. While one is set, the matching m_nameStart or m_valueStart is an index for
// commonText, not an offset into m_buffer, and the stored length is not used.
constexpr quint8 kCommonName = 1;
// Marks a name whose length does not fit m_nameLength; the real length then stands in the two
// units before the name. A name of exactly 65535 units takes this route too, since its length
// would read as the mark.
constexpr quint16 kLongName = 0xFFFF;
constexpr quint8 kCommonValue = 2;

// After the texts above come the numbers 0 to 9999, which status codes, sizes and
// durations mostly are: four units each in one static table.
constexpr quint32 kFirstNumber = quint32(std::size(kCommon));
// Tied to the four-digit limit in numberIndex and to the four units per entry in the table: 9999
// is the largest number either can hold.
constexpr int kNumbers = 10000;

// Built once, on first use. Number n starts at unit n * 4 and is followed by zeros, so 42 occupies
// units 168 and 169; the length is not stored and commonText works it out from n.
const char16_t *numberTable()
{
    static const auto table = [] {
        std::array<char16_t, kNumbers * 4> digits{};
        for (int n = 0; n < kNumbers; ++n) {
            const QByteArray text = QByteArray::number(n);
            for (qsizetype k = 0; k < text.size(); ++k)
                digits[size_t(n * 4 + k)] = char16_t(text[k]);
        }
        return digits;
    }();
    return table.data();
}

// Indexes below kFirstNumber are the words, the rest are numbers. With 33 words, index 437 is the
// number 404, read from unit 1616 with length 3.
QStringView commonText(quint32 index)
{
    if (index < kFirstNumber)
        return kCommon[index];
    const int n = int(index - kFirstNumber);
    return QStringView(numberTable() + n * 4, n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4);
}

// Neither form copies characters: a word shares its static string, and a number wraps the table,
// which lives as long as the program.
QString commonString(quint32 index)
{
    if (index < kFirstNumber)
        return kCommon[index];
    const QStringView text = commonText(index);
    return QString::fromRawData(text.data(), text.size()); // static storage
}

// Accepts only texts that the table gives back unchanged. "007" is refused because it would return
// as "7", while "0" alone is accepted; the size limit keeps n within 0 to 9999.
std::optional<quint32> numberIndex(QStringView text)
{
    if (text.isEmpty() || text.size() > 4 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    int n = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return kFirstNumber + quint32(n);
}

std::optional<quint32> commonIndex(QStringView text)
{
    if (const auto number = numberIndex(text))
        return number;
    for (quint32 i = 0; i < std::size(kCommon); ++i) {
        if (kCommon[i].size() == text.size() && kCommon[i] == text)
            return i;
    }
    return std::nullopt;
}

using LogText::bufferOf;

} // namespace

const char16_t *LogField::startOf(Buffer *buffer)
{
    return Buffer::dataStart(buffer, alignof(Buffer::AlignmentDummy));
}

// Ends in one of three states: both texts common and no buffer; one or both texts lying in a
// buffer the strings already own; or the needed texts copied into a new buffer. Whichever it is,
// the field holds one reference at most.
LogField::LogField(QString name, QString value, Type type)
    : m_type(type)
{
    // Texts without a buffer are static or borrowed: only the common ones are kept as they are.
    std::optional<quint32> commonName, commonValue;
    if (!bufferOf(name))
        commonName = commonIndex(name);
    // A value with a buffer is tried as a number only, which spares it the comparison with every
    // word. A short number thereby lets go of the buffer it was cut from.
    if (!bufferOf(value))
        commonValue = commonIndex(value);
    else
        commonValue = numberIndex(value);
    if (commonName) {
        m_common |= kCommonName;
        m_nameStart = *commonName;
    }
    if (commonValue) {
        m_common |= kCommonValue;
        m_valueStart = *commonValue;
    }
    if (commonName && commonValue)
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
    // The test for a null buffer matters, as two borrowed texts would otherwise compare equal and
    // seem to share one. A long name cannot stay in place because its length must be written just
    // before it.
    if (!longName && needName && needValue && bufferOf(name) && bufferOf(name) == bufferOf(value)) {
        kept = &value;
    } else if (longName || (needName && needValue)) {
        // Room for everything is reserved first, because namePlace is taken before the value is
        // appended and would dangle if that append moved the text.
        made.reserve(2 + name.size() + value.size());
        if (longName)
            made.append(QChar(char16_t(name.size() >> 16))).append(QChar(char16_t(name.size() & 0xFFFF)));
        made.append(name);
        // A name of 70000 units is preceded by the units 1 and 4464 (65536 + 4464); namePlace
        // skips them, and nameLength steps back two units to read them.
        namePlace = reinterpret_cast<const char16_t *>(made.constData()) + (longName ? 2 : 0);
        if (needValue) {
            made.append(value);
            valuePlace = namePlace + name.size();
        }
        kept = &made;
    } else if (!bufferOf(*kept)) {
        // Borrowed memory may not outlive the field, so a lone text without a buffer is copied
        // into one that can be reference-counted.
        made = QString(kept->constData(), kept->size());
        (needName ? namePlace : valuePlace) = reinterpret_cast<const char16_t *>(made.constData());
        kept = &made;
    }
    // Offsets count units from the start of the buffer's data, not of the kept string, which may
    // begin further in. In a buffer holding user=alice, the name is at 0 with length 4 and the
    // value at 5 with length 5.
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

// The value is placed first; if the name is a view into the buffer that was kept for it, recording
// an offset is enough and nothing is copied.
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
    *this = LogField(LogText::text(name), this->value(), type);
}

LogField::LogField(QStringView name, QStringView value, Type type)
    : LogField(name, numberIndex(value) ? commonString(*numberIndex(value)) : LogText::text(value), type)
{
}

LogField::LogField(const LogField &other) noexcept
    : m_buffer(other.m_buffer), m_nameStart(other.m_nameStart), m_valueStart(other.m_valueStart),
      m_valueLength(other.m_valueLength), m_nameLength(other.m_nameLength), m_type(other.m_type),
      m_common(other.m_common)
{
    if (m_buffer)
        m_buffer->ref();
}

// The source is left without a buffer and with both parts marked common at index 0, so its
// accessors never follow the null pointer and its destructor releases nothing.
LogField::LogField(LogField &&other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_nameStart(other.m_nameStart),
      m_valueStart(other.m_valueStart), m_valueLength(other.m_valueLength), m_nameLength(other.m_nameLength),
      m_type(other.m_type), m_common(std::exchange(other.m_common, quint8(kCommonName | kCommonValue)))
{
    other.m_nameStart = other.m_valueStart = 0;
}

LogField &LogField::operator=(const LogField &other) noexcept
{
    LogField copy(other);
    return *this = std::move(copy);
}

// Swapping hands the old buffer to `other`, whose destructor releases it; assigning a field to
// itself changes nothing.
LogField &LogField::operator=(LogField &&other) noexcept
{
    std::swap(m_buffer, other.m_buffer);
    std::swap(m_nameStart, other.m_nameStart);
    std::swap(m_nameLength, other.m_nameLength);
    std::swap(m_valueStart, other.m_valueStart);
    std::swap(m_valueLength, other.m_valueLength);
    std::swap(m_type, other.m_type);
    std::swap(m_common, other.m_common);
    return *this;
}

LogField::~LogField()
{
    if (m_buffer && !m_buffer->deref())
        Buffer::deallocate(m_buffer);
}

// Needs a buffer, so callers test m_common first. The reference is added by hand because the data
// pointer adopts one without counting it; the result can then outlive the field.
QString LogField::slice(quint32 start, quint32 length) const
{
    m_buffer->ref();
    return QString(QString::DataPointer(m_buffer, const_cast<char16_t *>(startOf(m_buffer)) + start, length));
}

qsizetype LogField::nameLength() const
{
    if (m_nameLength != kLongName)
        return m_nameLength;
    const char16_t *length = startOf(m_buffer) + m_nameStart - 2;
    return (qsizetype(length[0]) << 16) | length[1];
}

QString LogField::name() const
{
    return (m_common & kCommonName) ? commonString(m_nameStart) : slice(m_nameStart, quint32(nameLength()));
}

QString LogField::value() const
{
    return (m_common & kCommonValue) ? commonString(m_valueStart) : slice(m_valueStart, m_valueLength);
}

QStringView LogField::nameView() const
{
    if (m_common & kCommonName)
        return commonText(m_nameStart);
    return QStringView(startOf(m_buffer) + m_nameStart, nameLength());
}

QStringView LogField::valueView() const
{
    if (m_common & kCommonValue)
        return commonText(m_valueStart);
    return QStringView(startOf(m_buffer) + m_valueStart, m_valueLength);
}

QString LogField::type() const
{
    // Indexed by the enumerator's value, so the words must stay in the order of LogField::Type.
    static const QString words[] = {u"string"_qs, u"number"_qs, u"boolean"_qs, u"object"_qs,
                                    u"array"_qs,  u"null"_qs,   u"value"_qs};
    return words[int(m_type)];
}

// Only objects and arrays are re-read and laid out; a text that cannot be read comes back as it is
// stored.
QString LogField::formatted() const
{
    if (m_type != Type::object && m_type != Type::array)
        return value();
    if (auto parsed = LogParser::readJSONFragment(valueView()))
        return LogParser::prettyJSON(*parsed);
    return value();
}

std::optional<LogStackTrace> LogRow::stackTraceOf(const QList<LogField> &fields, QStringView raw)
{
    // Most rows have a single such field, whose text is scanned in place.
    QStringView only;
    QString joined;
    int count = 0;
    // An ASCII first letter that lower-cases to none of theirs, or an ASCII name of none of
    // their lengths, rules a name out at once.
    const auto mayBeSource = [](QStringView name) {
        // The letters and lengths below are derived from the name list passed to lowerNameIn in
        // the loop. A name added there must be covered here as well, or it is rejected before the
        // list is consulted.
        if (name.isEmpty())
            return false;
        const char16_t first = name.front().unicode();
        if (first >= 0x80)
            return true;
        const char16_t lower = first >= u'A' && first <= u'Z' ? char16_t(first + 32) : first;
        if (lower != u's' && lower != u'e' && lower != u'm' && lower != u'b')
            return false;
        for (const QChar c : name) {
            if (c.unicode() >= 0x80)
                return true;
        }
        switch (name.size()) {
        case 3: case 4: case 5: case 7: case 9: case 10: case 11:
            return true;
        default:
            return false;
        }
    };
    for (const LogField &field : fields) {
        const QStringView name = field.nameView();
        if (!mayBeSource(name)
            || !lowerNameIn(name, {u"stack", u"stacktrace", u"stack_trace", u"exception", u"error", u"err",
                                   u"message", u"msg", u"body"}))
            continue;
        // Joining starts only at the second match: for values a, b and c, `joined` becomes a,
        // newline, b and then gains newline, c. With a single match it stays empty and `only` is
        // scanned.
        if (count == 1)
            joined = only.toString();
        if (count >= 1) {
            joined += u'\n';
            joined += field.valueView();
        }
        only = field.valueView();
        ++count;
    }
    if (auto trace = LogStackTrace::detect(count == 1 ? only : QStringView(joined)))
        return trace;
    return LogStackTrace::detect(raw);
}

LogRow LogRow::make(qint64 id, QString format, QList<LogField> fields, QString raw, const QString &formatted,
                    bool wasRepaired)
{
    LogRow row;
    row.id = id;
    row.format = std::move(format);
    // The trace is looked for before `fields` and `raw` are moved into the row, as it reads both.
    if (auto trace = stackTraceOf(fields, raw))
        row.stackTrace = std::make_shared<const LogStackTrace>(std::move(*trace));
    row.fields = std::move(fields);
    row.raw = std::move(raw);
    // Compares address and size, not characters, so only a formatted text sharing raw's storage is
    // dropped; an equal text stored elsewhere is kept separately.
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
    // Laid out anew on each call rather than stored, with the raw text as the fallback when it
    // cannot be read.
    if (auto reading = LogParser::readJSONValue(raw))
        return LogParser::prettyJSON(reading->value);
    return raw;
}

// The first matching field in row order wins, whichever of the names it bears. The view points
// into that field's buffer or the static texts, so it must not outlive the row's fields.
std::optional<QStringView> LogRow::levelText() const
{
    for (const LogField &field : fields) {
        if (lowerNameIn(field.nameView(), {u"level", u"severity", u"severity_text", u"severitytext", u"log.level",
                                     u"loglevel", u"log_level"}))
            return field.valueView();
    }
    return std::nullopt;
}

std::optional<QString> LogRow::level() const
{
    if (const auto text = levelText())
        return text->toString().toUpper();
    return std::nullopt;
}

// Two passes, so that a msg field wins over an error field that stands before it; the raw line
// serves when neither group is present.
QString LogRow::message() const
{
    for (const LogField &field : fields) {
        if (lowerNameIn(field.nameView(), {u"msg", u"message", u"log", u"event", u"body"}))
            return field.value();
    }
    for (const LogField &field : fields) {
        if (lowerNameIn(field.nameView(), {u"errorsummary", u"error_summary", u"error", u"exception"}))
            return field.value();
    }
    return raw;
}

// Unlike the lookups above, the name must match in case too; of duplicate names the first counts.
std::optional<QString> LogRow::fieldValue(QStringView name) const
{
    for (const LogField &field : fields) {
        if (field.nameView() == name)
            return field.value();
    }
    return std::nullopt;
}

} // namespace LogFeature
