#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/JsonLongString.h"
#include "HostPlatform/JsonPrettyText.h"
#include "HostPlatform/JsonStringStretches.h"
#include "HostPlatform/JsonReader.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/TextPieces.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace HostPlatform {

// ---------------------------------------------------------------------------------
// JsonValue

bool JsonValue::toBool(bool fallback) const
{
    if (const bool *value = std::get_if<bool>(&m_data))
        return *value;
    return fallback;
}

qint64 JsonValue::toInteger(qint64 fallback) const
{
    if (const qint64 *value = std::get_if<qint64>(&m_data))
        return *value;
    if (const double *value = std::get_if<double>(&m_data)) {
        // Out-of-range doubles would be undefined behaviour when cast.
        if (*value >= -9.2233720368547758e18 && *value < 9.2233720368547758e18)
            return qint64(*value);
        return fallback;
    }
    return fallback;
}

double JsonValue::toDouble(double fallback) const
{
    if (const double *value = std::get_if<double>(&m_data))
        return *value;
    if (const qint64 *value = std::get_if<qint64>(&m_data))
        return double(*value);
    return fallback;
}

QString JsonValue::toString() const
{
    if (const QString *value = std::get_if<QString>(&m_data))
        return *value;
    return {};
}

QStringView JsonValue::stringView() const
{
    if (const QString *value = std::get_if<QString>(&m_data))
        return *value;
    return {};
}

const JsonValue::Array &JsonValue::toArray() const
{
    static const Array empty;
    if (const Array *value = std::get_if<Array>(&m_data))
        return *value;
    return empty;
}

const JsonValue::Object &JsonValue::toObject() const
{
    static const Object empty;
    if (const Object *value = std::get_if<Object>(&m_data))
        return *value;
    return empty;
}

JsonValue::Array &JsonValue::asArray()
{
    Q_ASSERT(isArray());
    return std::get<Array>(m_data);
}

JsonValue::Object &JsonValue::asObject()
{
    Q_ASSERT(isObject());
    return std::get<Object>(m_data);
}

const JsonValue *JsonValue::find(QStringView key) const
{
    const Object *object = std::get_if<Object>(&m_data);
    if (!object)
        return nullptr;
    for (qsizetype i = object->size() - 1; i >= 0; --i) {
        if (object->at(i).key == key)
            return &object->at(i).value;
    }
    return nullptr;
}

JsonValue JsonValue::value(QStringView key) const
{
    const JsonValue *found = find(key);
    return found ? *found : JsonValue();
}

QString JsonError::message() const
{
    return QStringLiteral("%1 around line %2, column %3.").arg(reason).arg(line).arg(column);
}

// ---------------------------------------------------------------------------------
// Reading

namespace {

using Code = JsonError::Code;

struct Failure
{
    Code code = Code::syntax;
    QString reason;
    const char *at = nullptr;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Eight bytes or four UTF-16 units at a time: whether a word holds a lane equal to zero,
// or below `limit` (at most the lanes' top bit). Exact as a yes or no.
template <typename Lane>
constexpr quint64 laneOnes = ~quint64(0) / ((quint64(1) << (8 * sizeof(Lane))) - 1);
template <typename Lane>
constexpr quint64 laneHighs = laneOnes<Lane> << (8 * sizeof(Lane) - 1);

template <typename Lane>
quint64 lanesBelow(quint64 word, quint64 limit)
{
    return (word - laneOnes<Lane> * limit) & ~word & laneHighs<Lane>;
}

template <typename Lane>
quint64 lanesEqual(quint64 word, quint64 value)
{
    return lanesBelow<Lane>(word ^ (laneOnes<Lane> * value), 1);
}

// The pretty writer leaves each indent out of its text: a line break is followed by two
// bytes that hold the depth of the indent after it, both at least 0x80 so that neither
// reads as a line break, and the text is expanded to its full length only once, into its
// final place. A deep document's text is mostly indents (gigabytes for megabytes of
// values); written out twice, they would cost twice the memory and the page faults.
void putIndentDepth(char *at, int depth)
{
    at[0] = char(0x80 | (depth >> 7));
    at[1] = char(0x80 | (depth & 0x7F));
}

qsizetype indentDepth(const unsigned char *at)
{
    return qsizetype(at[0] & 0x7F) << 7 | (at[1] & 0x7F);
}

// Stores `count` blanks eight bytes at a time: indents are short runs of many lengths.
template <typename Unit>
Unit *putBlanks(Unit *d, qsizetype count)
{
    constexpr qsizetype perWord = 8 / sizeof(Unit);
    constexpr quint64 blanks = sizeof(Unit) == 1 ? 0x2020202020202020ull : 0x0020002000200020ull;
    Unit *const end = d + count;
    for (; end - d >= perWord; d += perWord)
        std::memcpy(d, &blanks, sizeof blanks);
    for (; d < end; ++d)
        *d = Unit(' ');
    return d;
}

// The lengths of a text in UTF-8 bytes and in UTF-16 units.
struct TextLengths
{
    qsizetype utf8 = 0;
    qsizetype utf16 = 0;

    template <typename Unit>
    qsizetype in() const
    {
        return sizeof(Unit) == 1 ? utf8 : utf16;
    }
};

// The lengths of well-formed UTF-8 from the writer once its indents are expanded.
TextLengths expandedLengths(const unsigned char *p, const unsigned char *end)
{
    TextLengths lengths;
    while (p < end) {
        // ASCII up to the next line break or multi-byte character, eight bytes at a time.
        if (end - p >= 8) {
            quint64 word = 0;
            std::memcpy(&word, p, sizeof word);
            const quint64 stops = (word & laneHighs<char>) | lanesEqual<char>(word, '\n');
            const qsizetype plain = stops == 0 ? 8 : std::countr_zero(stops) / 8;
            lengths.utf8 += plain;
            lengths.utf16 += plain;
            p += plain;
            if (plain == 8)
                continue;
        }
        const unsigned char c = *p;
        if (c == '\n') {
            const qsizetype line = 1 + 2 * indentDepth(p + 1);
            lengths.utf8 += line;
            lengths.utf16 += line;
            p += 3;
            continue;
        }
        lengths.utf8 += 1;
        lengths.utf16 += ((c & 0xC0) != 0x80) + (c >= 0xF0); // a scalar past the BMP takes two units
        ++p;
    }
    return lengths;
}

// Stores well-formed UTF-8 from the writer at d, as UTF-8 (char) or decoded into UTF-16
// (char16_t), with its indents expanded; gives the end of what it stored. Runs without a
// line break, most of any JSON text, go eight bytes at a time.
template <typename Unit>
Unit *expandWritten(Unit *d, const unsigned char *p, const unsigned char *end)
{
    constexpr bool decoding = sizeof(Unit) == 2;
    while (p < end) {
        // What needs no decoding, up to the next line break, eight bytes at a time.
        if (end - p >= 8) {
            quint64 word = 0;
            std::memcpy(&word, p, sizeof word);
            const quint64 stops = lanesEqual<char>(word, '\n') | (decoding ? word & laneHighs<char> : 0);
            if (stops == 0) {
                for (qsizetype i = 0; i < 8; ++i)
                    d[i] = Unit(p[i]);
                d += 8;
                p += 8;
                continue;
            }
            // The lowest lane found is always a true one.
            const qsizetype plain = std::countr_zero(stops) / 8;
            for (qsizetype i = 0; i < plain; ++i)
                d[i] = Unit(p[i]);
            d += plain;
            p += plain;
        }
        const unsigned char c = *p;
        if (c == '\n') {
            *d++ = Unit('\n');
            d = putBlanks(d, 2 * indentDepth(p + 1));
            p += 3;
        } else if (c < 0x80 || !decoding) {
            *d++ = Unit(c);
            p += 1;
        } else if (c < 0xE0) {
            *d++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            *d++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            const char32_t scalar = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *d++ = QChar::highSurrogate(scalar);
            *d++ = QChar::lowSurrogate(scalar);
            p += 4;
        }
    }
    return d;
}

// Appends well-formed UTF-8 as UTF-16. QString::fromUtf8 is not used because it drops
// a U+FEFF at the start of each piece as a byte order mark, which would lose it from
// string values that begin with one or have one right after an escape. The text holds
// no line break, which the expander would take for the start of an indent.
void appendUtf8(QString &out, const char *begin, qsizetype length)
{
    const qsizetype old = out.size();
    out.resize(old + length); // never more UTF-16 units than bytes
    char16_t *const first = reinterpret_cast<char16_t *>(out.data());
    const auto *p = reinterpret_cast<const unsigned char *>(begin);
    char16_t *const d = expandWritten(first + old, p, p + length);
    out.resize(d - first);
}

QString describeCharacter(const char *p, const char *end)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F)
        return QStringLiteral("Unexpected character '%1'").arg(QChar(c));
    if (c >= 0x80) {
        const int length = JsonUnicode::utf8SequenceLength(reinterpret_cast<const unsigned char *>(p),
                                              reinterpret_cast<const unsigned char *>(end));
        if (length > 0) {
            QString character;
            appendUtf8(character, p, length);
            return QStringLiteral("Unexpected character '%1'").arg(character);
        }
        return QStringLiteral("Invalid UTF-8");
    }
    return QStringLiteral("Unexpected character U+%1").arg(c, 4, 16, QChar(u'0'));
}

// Keys and short values repeat a lot in large documents (the same member names in
// every record, "true"-like enumerations); a small direct-mapped cache keyed by the
// raw bytes between the quotes hands out one shared QString for each, which saves an
// allocation and a free per repeat. A miss only replaces the slot.
class StringCache
{
public:
    static constexpr qsizetype maximumLength = 48;
    static constexpr size_t slotCount = 1024;

    explicit StringCache(bool enabled)
    {
        if (enabled)
            m_slots.resize(slotCount);
    }

    bool enabled() const { return !m_slots.empty(); }

    // The text of the raw bytes between a string's quotes, as `decode` gives it.
    template <typename Decode>
    QString get(const char *begin, qsizetype length, Decode &&decode)
    {
        if (m_slots.empty() || length > maximumLength)
            return decode();
        Slot &slot = m_slots[hash(begin, length) & (slotCount - 1)];
        if (slot.length == length && std::memcmp(slot.begin, begin, size_t(length)) == 0)
            return slot.value;
        QString value = decode();
        slot.begin = begin;
        slot.length = length;
        slot.value = value;
        return value;
    }

private:
    struct Slot
    {
        const char *begin = nullptr;
        qsizetype length = -1;
        QString value;
    };

    static size_t hash(const char *p, qsizetype n)
    {
        quint64 a = 0;
        quint64 b = 0;
        quint64 m = 0;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
            if (n > 16)
                std::memcpy(&m, p + n / 2 - 4, 8);
        } else if (n >= 4) {
            quint32 x = 0;
            quint32 y = 0;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            a = x;
            b = y;
        } else if (n > 0) {
            a = quint64(uchar(p[0])) | quint64(uchar(p[n / 2])) << 8 | quint64(uchar(p[n - 1])) << 16;
        }
        quint64 h = (a * 0x9E3779B97F4A7C15ull) ^ ((b + quint64(n)) * 0xC2B2AE3D27D4EB4Full)
                    ^ (m * 0x165667B19E3779F9ull);
        h ^= h >> 32;
        h ^= h >> 15;
        return size_t(h);
    }

    std::vector<Slot> m_slots;
};

// A number that from_chars called out of range: overflow when its decimal magnitude is
// positive, otherwise underflow (which reads as zero, as the platform's reader does).
bool overflows(const char *start, const char *end)
{
    const char *p = start;
    if (*p == '-')
        ++p;
    qint64 magnitude = 0;
    bool seenNonZero = false;
    for (; p < end && isDigit(*p); ++p) {
        if (*p != '0')
            seenNonZero = true;
        if (seenNonZero)
            ++magnitude;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p) {
            if (seenNonZero)
                break;
            if (*p != '0')
                seenNonZero = true;
            else
                --magnitude;
        }
        while (p < end && isDigit(*p))
            ++p;
    }
    qint64 exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        for (; p < end && isDigit(*p); ++p)
            exponent = std::min<qint64>(exponent * 10 + (*p - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

// Reads with the one JSON reader (JsonReader.h) as the platform's serializer reads: a
// scalar at the top level only with fragmentsAllowed, invalid UTF-8 and unpaired surrogate
// escapes refused, a number without fraction or exponent that fits 64 bits an integer, a
// repeated key merged (the last value in the place of the first). With Build false it only
// checks the text.
struct Checked
{
};

template <bool Build>
class ValueReader : public JsonReader<ValueReader<Build>, std::conditional_t<Build, JsonValue, Checked>>
{
    using Value = std::conditional_t<Build, JsonValue, Checked>;
    using Base = JsonReader<ValueReader<Build>, Value>;
    friend Base;
    using Base::fault;
    using Base::m_end;
    using Base::m_p;

public:
    static constexpr bool refusesInvalidUtf8 = true;
    static constexpr bool refusesUnpairedSurrogates = true;
    static constexpr bool lenientNumbers = false;
    static constexpr bool checksCancellation = false;
    static constexpr int maximumDepth = JsonSerialization::maximumDepth;

    explicit ValueReader(QByteArrayView utf8)
        : Base(utf8)
        , m_strings(Build && utf8.size() >= 16 * 1024)
    {
    }

    // --- A large document's bulk in pieces (JsonPieces) ---

    using Part = std::vector<JsonValue>;

    // The members one piece of an object reads, a key met twice among them merged.
    struct MemberRun
    {
        JsonReadRun run;
        std::vector<JsonValue> values;
        std::vector<QString> names;
        QHash<QString, size_t> keys;
    };

    MemberRun readMembers(const unsigned char *start, const unsigned char *limit, int depth)
    {
        m_p = start;
        this->m_depth = depth;
        const MemberRun failed{{nullptr, false, true}, {}, {}, {}};
        MemberRun result;
        Members members = beginObject();
        try {
            for (;;) {
                if (m_p >= m_end || *m_p != '"')
                    return failed;
                QString key = readText();
                this->skipWhitespace();
                if (m_p >= m_end || *m_p != ':')
                    return failed;
                ++m_p;
                this->skipWhitespace();
                JsonValue value = this->readValue();
                addMember(members, std::move(key), std::move(value));
                this->skipWhitespace();
                if (m_p < m_end && *m_p == '}') {
                    result.run = JsonReadRun{++m_p, true, false};
                    break;
                }
                if (m_p >= m_end || *m_p != ',')
                    return failed;
                ++m_p;
                this->skipWhitespace();
                if (m_p >= limit) {
                    result.run = JsonReadRun{m_p, false, false};
                    break;
                }
            }
        } catch (JsonReadFault &) {
            return failed;
        }
        result.keys.reserve(qsizetype(m_keys.size()));
        for (size_t i = 0; i < m_keys.size(); ++i)
            result.keys.insert(m_keys[i], i);
        result.values = std::move(m_values);
        result.names = std::move(m_keys);
        m_values.clear();
        m_keys.clear();
        return result;
    }

    static JsonValue joinArray(std::vector<Part *> &parts)
    {
        qsizetype size = 0;
        for (const Part *part : parts)
            size += qsizetype(part->size());
        JsonValue::Array array;
        array.reserve(size);
        for (Part *part : parts) {
            for (JsonValue &value : *part)
                array.emplaceBack(std::move(value));
        }
        return JsonValue(std::move(array));
    }

    static JsonValue joinObject(std::vector<MemberRun *> &parts)
    {
        qsizetype size = 0;
        for (const MemberRun *part : parts)
            size += qsizetype(part->values.size());
        JsonValue::Object object;
        object.reserve(size);
        for (MemberRun *part : parts) {
            for (size_t i = 0; i < part->values.size(); ++i)
                object.emplaceBack(std::move(part->names[i]), std::move(part->values[i]));
        }
        return JsonValue(std::move(object));
    }

    void splice(const unsigned char *at, const unsigned char *after, JsonValue value)
    {
        Base::splice(at, after);
        m_splice = std::move(value);
    }

private:
    using Fault = JsonReadFault::Kind;

    // A string's text: a short one from the cache of repeated strings.
    QString readText()
    {
        const unsigned char *const start = m_p + 1;
        bool ascii = true;
        const unsigned char *q = this->scanPlain(start, ascii);
        if (q < m_end && *q == '"' && ascii) {
            m_p = q + 1;
            const QByteArrayView plain(reinterpret_cast<const char *>(start), q - start);
            return m_strings.get(plain.data(), plain.size(), [&] { return TextPieces::fromLatin1(plain); });
        }
        if (!m_strings.enabled())
            return this->readString(false);
        // Where a short string with escapes ends; the decoding checks it.
        const unsigned char *const limit = start + std::min<qsizetype>(m_end - start, StringCache::maximumLength + 1);
        while (q < limit && *q != '"') {
            if (*q == '\\')
                ++q;
            else if (*q < 0x20)
                return this->readString(false);
            ++q;
        }
        if (q >= limit)
            return this->readString(false);
        QString text = m_strings.get(reinterpret_cast<const char *>(start), q - start,
                                     [&] { return this->readString(false); });
        m_p = q + 1;
        return text;
    }

    Value stringValue()
    {
        if constexpr (Build) {
            return JsonValue(readText());
        } else {
            this->skipString();
            return {};
        }
    }

    auto readKey()
    {
        if constexpr (Build) {
            return readText();
        } else {
            this->skipString();
            return Checked{};
        }
    }

    Value numberValue(const JsonNumberToken &number)
    {
        const char *const start = reinterpret_cast<const char *>(number.start);
        const char *const end = reinterpret_cast<const char *>(number.end);
        if (*number.intStart == '0' && number.end == number.intEnd && number.end < m_end && *number.end >= '0'
            && *number.end <= '9')
            fault(Fault::leadingZero, number.start, number.start);
        if constexpr (!Build) {
            return {};
        } else {
            // "-0" stays a (negative zero) double, so it writes back as it was read.
            if (number.simple && !(end - start == 2 && start[0] == '-' && start[1] == '0')) {
                qint64 value = 0;
                const auto result = std::from_chars(start, end, value);
                if (result.ec == std::errc())
                    return JsonValue(value);
            }
            double value = 0;
            const auto result = std::from_chars(start, end, value);
            if (result.ec == std::errc::result_out_of_range) {
                // RFC 8259 lets a reader bound its numbers; past the double range it reads the
                // nearest double, as jq does, so the text stays JSON wherever it is read.
                const double nearest = overflows(start, end) ? std::numeric_limits<double>::max() : 0.0;
                value = *start == '-' ? -nearest : nearest;
            } else if (result.ec != std::errc() || result.ptr != end) {
                fault(Fault::numberDigits, number.start, number.start);
            }
            return JsonValue(value);
        }
    }

    static Value booleanValue(bool value)
    {
        if constexpr (Build)
            return JsonValue(value);
        else
            return {};
    }
    static Value nullValue() { return {}; }
    static Value emptyArray()
    {
        if constexpr (Build)
            return JsonValue(JsonValue::Array());
        else
            return {};
    }
    static Value emptyObject()
    {
        if constexpr (Build)
            return JsonValue(JsonValue::Object());
        else
            return {};
    }
    Value splicedValue()
    {
        if constexpr (Build)
            return std::move(m_splice);
        else
            return {};
    }

    // Containers collect their elements on these stacks, shared by every level, so each
    // is allocated once at its final size.
    size_t arrayMark() const { return m_values.size(); }
    void pushElement(Value &&value)
    {
        if constexpr (Build)
            m_values.push_back(std::move(value));
    }
    Value finishArray(size_t first)
    {
        if constexpr (Build) {
            JsonValue::Array array;
            array.reserve(qsizetype(m_values.size() - first));
            for (size_t i = first; i < m_values.size(); ++i)
                array.emplaceBack(std::move(m_values[i]));
            m_values.resize(first);
            return JsonValue(std::move(array));
        } else {
            return {};
        }
    }

    // An object's members read so far: its values start at `first` on the value stack,
    // and the key index is built once it grows past a few members. The index views the
    // keys kept on the key stack: moving a QString keeps its text where it is, and no key
    // is dropped before the object is done.
    struct Members
    {
        size_t first = 0;
        QHash<QStringView, size_t> index;
    };
    Members beginObject() const { return Members{m_values.size(), {}}; }

    template <typename Key>
    void addMember(Members &members, Key &&key, Value &&value)
    {
        if constexpr (Build) {
            m_values.push_back(std::move(value));
            mergeMember(members, std::move(key));
        }
    }

    // The member whose value was just pushed: a repeated key keeps its first place and
    // takes the last value.
    void mergeMember(Members &members, QString &&key)
    {
        constexpr size_t linearLimit = 16;
        const size_t first = members.first;
        QHash<QStringView, size_t> &index = members.index;
        const size_t count = m_values.size() - 1 - first; // members before this one
        const size_t firstKey = m_keys.size() - count;
        auto replace = [&](size_t member) {
            m_values[first + member] = std::move(m_values.back());
            m_values.pop_back();
        };
        if (count < linearLimit) {
            for (size_t i = 0; i < count; ++i) {
                if (m_keys[firstKey + i] == key) {
                    replace(i);
                    return;
                }
            }
            m_keys.push_back(std::move(key));
            return;
        }
        if (index.isEmpty()) {
            index.reserve(qsizetype(4 * linearLimit));
            for (size_t i = 0; i < count; ++i)
                index.insert(QStringView(m_keys[firstKey + i]), i);
        }
        const auto found = index.constFind(QStringView(key));
        if (found != index.constEnd()) {
            replace(*found);
            return;
        }
        m_keys.push_back(std::move(key));
        index.insert(QStringView(m_keys.back()), count);
    }

    Value finishObject(Members &members)
    {
        if constexpr (Build) {
            const size_t first = members.first;
            const size_t firstKey = m_keys.size() - (m_values.size() - first);
            JsonValue::Object object;
            object.reserve(qsizetype(m_values.size() - first));
            for (size_t i = first, k = firstKey; i < m_values.size(); ++i, ++k)
                object.emplaceBack(std::move(m_keys[k]), std::move(m_values[i]));
            m_values.resize(first);
            m_keys.resize(firstKey);
            return JsonValue(std::move(object));
        } else {
            return {};
        }
    }

    StringCache m_strings;
    std::vector<JsonValue> m_values;
    std::vector<QString> m_keys;
    JsonValue m_splice;
};

// The fault in the platform serializer's words: its code, its reason and where it is.
Failure failureOf(const JsonReadFault &fault, const char *end)
{
    using Kind = JsonReadFault::Kind;
    const char *const at = reinterpret_cast<const char *>(fault.at);
    const char *const token = reinterpret_cast<const char *>(fault.token);
    const auto syntax = [](QString reason, const char *where) { return Failure{Code::syntax, std::move(reason), where}; };
    const auto encoding = [](QString reason, const char *where) {
        return Failure{Code::invalidEncoding, std::move(reason), where};
    };
    switch (fault.kind) {
    case Kind::endOfInput:
        return syntax(QStringLiteral("Unexpected end of file"), at);
    case Kind::unexpectedCharacter:
    case Kind::literalMismatch:
    case Kind::lenientNumber: {
        if (at >= end)
            return syntax(QStringLiteral("Unexpected end of file"), end);
        QString reason = describeCharacter(at, end);
        return reason.startsWith(u"Invalid UTF-8") ? encoding(std::move(reason), at) : syntax(std::move(reason), at);
    }
    case Kind::expectedCommaOrBracket:
        return syntax(describeCharacter(at, end) + QStringLiteral(", expected ',' or ']'"), at);
    case Kind::expectedCommaOrBrace:
        return syntax(describeCharacter(at, end) + QStringLiteral(", expected ',' or '}'"), at);
    case Kind::expectedKey:
        if (at >= end)
            return syntax(QStringLiteral("Unexpected end of file"), at);
        return syntax(describeCharacter(at, end) + QStringLiteral(", expected a string key"), at);
    case Kind::expectedColon:
        if (at >= end)
            return syntax(QStringLiteral("Unexpected end of file"), at);
        return syntax(describeCharacter(at, end) + QStringLiteral(", expected ':' after key"), at);
    case Kind::trailingText:
        return syntax(QStringLiteral("Garbage at end"), at);
    case Kind::fragment:
        return Failure{Code::fragmentNotAllowed,
                       QStringLiteral("JSON text did not start with array or object and option "
                                      "to allow fragments not set"),
                       at};
    case Kind::tooDeep:
        return Failure{Code::tooDeep, nestingRefusal(JsonSerialization::maximumDepth), at};
    case Kind::numberDigits:
    case Kind::numberFraction:
    case Kind::numberExponent:
        return syntax(QStringLiteral("Invalid number"), token);
    case Kind::leadingZero:
        return syntax(QStringLiteral("Leading zeros are not allowed in numbers"), token);
    case Kind::unterminatedString:
        return syntax(QStringLiteral("Unterminated string"), token);
    case Kind::controlCharacter:
        return syntax(QStringLiteral("Unescaped control character in string"), at);
    case Kind::badEscape:
        return syntax(QStringLiteral("Invalid escape sequence"), token);
    case Kind::badUnicodeEscape:
        return syntax(QStringLiteral("Invalid \\u escape sequence"), token);
    case Kind::invalidUtf8:
        return encoding(QStringLiteral("Invalid UTF-8 in string"), at);
    case Kind::unpairedHighSurrogate:
        return encoding(QStringLiteral("Unpaired high surrogate in \\u escape"), at);
    case Kind::unpairedLowSurrogate:
        return encoding(QStringLiteral("Unpaired low surrogate in \\u escape"), at);
    }
    return syntax(QStringLiteral("Unexpected end of file"), at);
}

// Line and column (from 1) of `at`; LF, CR and CRLF each end a line. With `utf16`
// the offset and column count UTF-16 units of the UTF-8 text instead of bytes.
JsonError positionedError(const Failure &failure, const char *begin, bool utf16)
{
    JsonError error;
    error.code = failure.code;
    error.reason = failure.reason;
    qsizetype offset = 0;
    qsizetype line = 1;
    qsizetype column = 1;
    for (const char *p = begin; p < failure.at; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || (c == '\r' && (p + 1 >= failure.at || p[1] != '\n'))) {
            ++line;
            column = 1;
            ++offset;
            continue;
        }
        qsizetype units = 1;
        if (utf16) {
            if ((c & 0xC0) == 0x80)
                units = 0; // continuation byte
            else if (c >= 0xF0)
                units = 2; // a scalar outside the BMP is a surrogate pair
        }
        offset += units;
        column += units;
    }
    error.offset = offset;
    error.line = line;
    error.column = column;
    return error;
}

template <bool Build>
std::expected<JsonValue, JsonError> runReader(QByteArrayView utf8, JsonReadingOptions options,
                                              bool utf16Positions)
{
    // A document of a few megabytes has its bulk read in pieces on several threads.
    constexpr qsizetype piecewiseThreshold = qsizetype(4) << 20;
    const bool fragmentsAllowed = options.testFlag(JsonReadingOption::fragmentsAllowed);
    if constexpr (Build) {
        if (utf8.size() >= piecewiseThreshold) {
            if (std::optional<JsonValue> value
                = JsonPieces::readLargeDocument<ValueReader<true>, JsonValue>(utf8, fragmentsAllowed))
                return std::move(*value);
        }
    }
    try {
        ValueReader<Build> reader(utf8);
        auto value = reader.readDocument(fragmentsAllowed);
        if constexpr (Build)
            return value;
        else
            return JsonValue();
    } catch (const JsonReadFault &fault) {
        return std::unexpected(
            positionedError(failureOf(fault, utf8.data() + utf8.size()), utf8.data(), utf16Positions));
    }
}

} // namespace

std::expected<JsonValue, JsonError> JsonSerialization::read(QByteArrayView utf8, JsonReadingOptions options)
{
    return runReader<true>(utf8, options, false);
}

std::expected<JsonValue, JsonError> JsonSerialization::read(QStringView text, JsonReadingOptions options)
{
    return runReader<true>(text.toUtf8(), options, true);
}

std::expected<void, JsonError> JsonSerialization::validate(QByteArrayView utf8, JsonReadingOptions options)
{
    auto result = runReader<false>(utf8, options, false);
    if (!result)
        return std::unexpected(std::move(result.error()));
    return {};
}

std::expected<void, JsonError> JsonSerialization::validate(QStringView text, JsonReadingOptions options)
{
    auto result = runReader<false>(text.toUtf8(), options, true);
    if (!result)
        return std::unexpected(std::move(result.error()));
    return {};
}

// ---------------------------------------------------------------------------------
// Writing

namespace {

// Writes into one buffer it grows itself, so the hot paths are plain stores.
class Writer
{
public:
    explicit Writer(JsonWritingOptions options)
        : m_pretty(options.testFlag(JsonWritingOption::prettyPrinted))
        , m_sorted(options.testFlag(JsonWritingOption::sortedKeys))
        , m_escapeSlashes(!options.testFlag(JsonWritingOption::withoutEscapingSlashes))
    {
    }

    struct PieceOf
    {
    };
    // A writer of one piece of the array `parent` is writing: same options, an empty
    // buffer, and no pieces of its own.
    Writer(const Writer &parent, PieceOf)
        : m_pretty(parent.m_pretty)
        , m_sorted(parent.m_sorted)
        , m_escapeSlashes(parent.m_escapeSlashes)
        , m_mayCutPieces(false)
    {
    }

    bool write(const JsonValue &value, int depth)
    {
        switch (value.type()) {
        case JsonValue::Type::null:
            append("null", 4);
            return true;
        case JsonValue::Type::boolean:
            if (value.toBool())
                append("true", 4);
            else
                append("false", 5);
            return true;
        case JsonValue::Type::integer: {
            reserve(24);
            m_p = std::to_chars(m_p, m_limit, value.toInteger()).ptr;
            return true;
        }
        case JsonValue::Type::real:
            return writeDouble(value.toDouble());
        case JsonValue::Type::string:
            writeString(value.stringView());
            return true;
        case JsonValue::Type::array:
            return writeArray(value.toArray(), depth + 1);
        case JsonValue::Type::object:
            return writeObject(value.toObject(), depth + 1);
        }
        return false;
    }

    // The bytes of the pretty layout written (line breaks, indents and the blanks around
    // ':'), which the compact text has not.
    qsizetype layoutBytes() const { return m_layout; }

    // The text written, in the order of its pieces; long arrays leave several.
    std::vector<QByteArray> take()
    {
        endChunk();
        return std::move(m_chunks);
    }

    QString error;

private:
    void reserve(qsizetype bytes)
    {
        if (m_limit - m_p < bytes)
            grow(bytes);
    }

    void endChunk()
    {
        if (!m_limit)
            return;
        m_buffer.truncate(m_p - m_buffer.data());
        m_chunkBytes += m_buffer.size();
        m_chunks.push_back(std::move(m_buffer));
        m_buffer = QByteArray();
        m_p = m_limit = nullptr;
    }

    void grow(qsizetype bytes)
    {
        const qsizetype used = m_limit ? m_p - m_buffer.data() : 0;
        const qsizetype old = m_limit ? m_limit - m_buffer.data() : 0;
        const qsizetype capacity = std::max({used + bytes, 2 * old, qsizetype(256)});
        reserveLarge(m_buffer, capacity);
        m_buffer.resize(capacity);
        m_p = m_buffer.data() + used;
        m_limit = m_buffer.data() + capacity;
    }

    void append(const char *text, qsizetype length)
    {
        reserve(length);
        std::memcpy(m_p, text, size_t(length));
        m_p += length;
    }

    void put(char c)
    {
        reserve(1);
        *m_p++ = c;
    }

    // Always right after a line break, whose depth bytes it fills in.
    void indent(int depth)
    {
        Q_ASSERT(m_p[-3] == '\n');
        m_layout += 2 * qsizetype(depth);
        putIndentDepth(m_p - 2, depth);
    }

    bool writeDouble(double value)
    {
        if (!std::isfinite(value)) {
            error = QStringLiteral("Invalid number value (NaN or infinity) in JSON write");
            return false;
        }
        reserve(32);
        m_p = std::to_chars(m_p, m_limit, value).ptr;
        return true;
    }

    // UTF-16 straight to escaped UTF-8. An unpaired surrogate becomes '?', as
    // QString::toUtf8() writes it.
    void writeString(QStringView string)
    {
        // At most six bytes per unit ("\u001f"), a pair takes four for two units.
        reserve(6 * string.size() + 2);
        *m_p++ = '"';
        if (m_mayCutPieces && string.size() >= longString)
            m_p = escapeLong(m_p, string);
        else
            m_p = escape(m_p, string.utf16(), string.utf16() + string.size());
        *m_p++ = '"';
    }

    // A string of megabytes (an embedded file) is escaped in stretches side by side, each
    // measured in a scratch buffer of its own, then written into its place. In a piece of a
    // long array (itself written side by side), in one go.
    static constexpr qsizetype longString = qsizetype(1) << 20;

    char *escapeLong(char *d, QStringView string) const
    {
        const std::vector<qsizetype> starts = JsonString::stretchStarts(string, qsizetype(256) << 10);
        const auto length = [&](qsizetype k) { return starts[size_t(k) + 1] - starts[size_t(k)]; };
        const auto escapeStretch = [&](qsizetype k, char *into) {
            const char16_t *const from = string.utf16() + starts[size_t(k)];
            return escape(into, from, from + length(k)) - into;
        };
        return d + JsonString::escapeStretches<char>(
                   qsizetype(starts.size()) - 1, [&](qsizetype k) { return 6 * length(k); }, escapeStretch,
                   [d](qsizetype) { return d; });
    }

    char *escape(char *d, const char16_t *p, const char16_t *end) const
    {
        static const char hex[] = "0123456789abcdef";
        while (p < end) {
            // Runs of units written as they are go four at a time.
            if (end - p >= 4) {
                quint64 word = 0;
                std::memcpy(&word, p, sizeof word);
                if (((word & (laneOnes<char16_t> * 0xFF80)) | lanesBelow<char16_t>(word, 0x20)
                     | lanesEqual<char16_t>(word, '"') | lanesEqual<char16_t>(word, '\\')
                     | (m_escapeSlashes ? lanesEqual<char16_t>(word, '/') : 0))
                    == 0) {
                    for (int i = 0; i < 4; ++i)
                        d[i] = char(p[i]);
                    d += 4;
                    p += 4;
                    continue;
                }
            }
            const char16_t u = *p++;
            if (u < 0x80) {
                if (u >= 0x20 && u != '"' && u != '\\' && (u != '/' || !m_escapeSlashes)) {
                    *d++ = char(u);
                    continue;
                }
                *d++ = '\\';
                switch (u) {
                case '"': *d++ = '"'; break;
                case '\\': *d++ = '\\'; break;
                case '/': *d++ = '/'; break;
                case '\b': *d++ = 'b'; break;
                case '\f': *d++ = 'f'; break;
                case '\n': *d++ = 'n'; break;
                case '\r': *d++ = 'r'; break;
                case '\t': *d++ = 't'; break;
                default:
                    *d++ = 'u';
                    *d++ = '0';
                    *d++ = '0';
                    *d++ = hex[u >> 4];
                    *d++ = hex[u & 0xF];
                }
            } else if (u < 0x800) {
                *d++ = char(0xC0 | (u >> 6));
                *d++ = char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(u)) {
                if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
                    const char32_t scalar = QChar::surrogateToUcs4(u, *p++);
                    *d++ = char(0xF0 | (scalar >> 18));
                    *d++ = char(0x80 | ((scalar >> 12) & 0x3F));
                    *d++ = char(0x80 | ((scalar >> 6) & 0x3F));
                    *d++ = char(0x80 | (scalar & 0x3F));
                } else {
                    *d++ = '?';
                }
            } else {
                *d++ = char(0xE0 | (u >> 12));
                *d++ = char(0x80 | ((u >> 6) & 0x3F));
                *d++ = char(0x80 | (u & 0x3F));
            }
        }
        return d;
    }

    bool enter(int depth)
    {
        if (depth > JsonSerialization::maximumDepth) {
            error = nestingRefusal(JsonSerialization::maximumDepth);
            return false;
        }
        return true;
    }

    void lineBreak()
    {
        ++m_layout;
        reserve(3);
        *m_p++ = '\n';
        putIndentDepth(m_p, 0);
        m_p += 2;
    }

    void separator(bool first)
    {
        if (m_pretty) {
            if (!first) {
                put(',');
                lineBreak();
            }
        } else if (!first) {
            put(',');
        }
    }

    // The pretty layout is the platform writer's: an empty container still gets its
    // two line breaks ("[\n\n]").
    bool writeArray(const JsonValue::Array &array, int depth)
    {
        if (!enter(depth))
            return false;
        put('[');
        if (m_pretty)
            lineBreak();
        if (!writeItems(array.size(), [&](Writer &writer, qsizetype i) { return writer.writeElement(array, i, depth); }))
            return false;
        if (m_pretty) {
            lineBreak();
            indent(depth - 1);
        }
        put(']');
        return true;
    }

    bool writeElement(const JsonValue::Array &array, qsizetype i, int depth)
    {
        separator(i == 0);
        if (m_pretty)
            indent(depth);
        return write(array.at(i), depth);
    }

    // The bytes written so far, indents left out.
    qsizetype writtenBytes() const { return m_chunkBytes + (m_limit ? m_p - m_buffer.data() : 0); }

    // Items 0 .. size - 1 of an array or object, by writeItem(writer, i). The first are
    // written in sequence; when they promise megabytes (judged by the bytes they took),
    // the rest is written by several writers at once and joined in order; the text and
    // the first error are those of one writer.
    template <typename WriteItem>
    bool writeItems(qsizetype size, const WriteItem &writeItem)
    {
        const qsizetype before = writtenBytes();
        qsizetype from = 0;
        for (; from < size; ++from) {
            if (from == piecesProbe && m_mayCutPieces)
                break;
            if (!writeItem(*this, from))
                return false;
        }
        if (from == size)
            return true;
        const qsizetype rest = size - from;
        const qsizetype pieces = pieceCount((writtenBytes() - before) / from * rest, minimumPieceBytes);
        if (pieces < 2) {
            for (qsizetype i = from; i < size; ++i) {
                if (!writeItem(*this, i))
                    return false;
            }
            return true;
        }
        std::vector<Writer> writers;
        writers.reserve(size_t(pieces));
        for (qsizetype k = 0; k < pieces; ++k)
            writers.emplace_back(*this, PieceOf{});
        std::vector<char> done(size_t(pieces), 0);
        runPieces(pieces, [&](qsizetype k) {
            Writer &writer = writers[size_t(k)];
            const qsizetype begin = from + rest * k / pieces;
            const qsizetype end = from + rest * (k + 1) / pieces;
            for (qsizetype i = begin; i < end; ++i) {
                if (!writeItem(writer, i))
                    return;
            }
            done[size_t(k)] = 1;
        });
        for (size_t k = 0; k < writers.size(); ++k) {
            if (!done[k]) {
                error = writers[k].error;
                return false;
            }
        }
        // The pieces' buffers become chunks of the text as they are, without copying.
        endChunk();
        for (Writer &writer : writers) {
            m_layout += writer.m_layout;
            for (QByteArray &chunk : writer.take()) {
                m_chunkBytes += chunk.size();
                m_chunks.push_back(std::move(chunk));
            }
        }
        return true;
    }

    bool writeMember(const JsonMember &member, int depth, bool first)
    {
        separator(first);
        if (m_pretty)
            indent(depth);
        writeString(member.key);
        if (m_pretty) {
            m_layout += 2;
            append(" : ", 3);
        } else {
            put(':');
        }
        return write(member.value, depth);
    }

    bool writeObject(const JsonValue::Object &object, int depth)
    {
        if (!enter(depth))
            return false;
        put('{');
        if (m_pretty)
            lineBreak();
        const auto less = [](const JsonMember *a, const JsonMember *b) { return a->key < b->key; };
        bool inOrder = !m_sorted;
        if (!inOrder) {
            inOrder = std::is_sorted(object.begin(), object.end(),
                                     [](const JsonMember &a, const JsonMember &b) { return a.key < b.key; });
        }
        if (inOrder) {
            // Already in key order, which is what a stable sort would leave.
            if (!writeItems(object.size(), [&](Writer &writer, qsizetype i) {
                    return writer.writeMember(object.at(i), depth, i == 0);
                }))
                return false;
        } else {
            std::vector<const JsonMember *> order;
            order.reserve(size_t(object.size()));
            for (const JsonMember &member : object)
                order.push_back(&member);
            std::stable_sort(order.begin(), order.end(), less);
            if (!writeItems(object.size(), [&](Writer &writer, qsizetype i) {
                    return writer.writeMember(*order[size_t(i)], depth, i == 0);
                }))
                return false;
        }
        if (m_pretty) {
            lineBreak();
            indent(depth - 1);
        }
        put('}');
        return true;
    }

    // The first elements of an array are written in sequence; they tell whether the
    // rest is worth cutting into pieces.
    static constexpr qsizetype piecesProbe = 64;
    static constexpr qsizetype minimumPieceBytes = qsizetype(2) << 20;

    std::vector<QByteArray> m_chunks; // text written before m_buffer
    qsizetype m_chunkBytes = 0;       // their bytes
    QByteArray m_buffer;
    char *m_p = nullptr;
    char *m_limit = nullptr;
    bool m_pretty;
    bool m_sorted;
    bool m_escapeSlashes;
    bool m_mayCutPieces = true;
    qsizetype m_layout = 0;
};

constexpr qsizetype minimumDecodePieceBytes = qsizetype(2) << 20;

std::expected<std::vector<QByteArray>, JsonError> writeChunks(const JsonValue &value, JsonWritingOptions options,
                                                               qsizetype *layoutBytes = nullptr)
{
    if (!options.testFlag(JsonWritingOption::fragmentsAllowed) && !value.isArray() && !value.isObject()) {
        JsonError error;
        error.code = Code::fragmentNotAllowed;
        error.reason = QStringLiteral("Invalid top-level type in JSON write");
        return std::unexpected(error);
    }
    Writer writer(options);
    if (!writer.write(value, 0)) {
        JsonError error;
        error.code = Code::invalidValue;
        error.reason = writer.error;
        return std::unexpected(error);
    }
    if (layoutBytes)
        *layoutBytes = writer.layoutBytes();
    return writer.take();
}

// The writer's text in ranges of about `target` bytes, each starting where a character
// does and never inside the depth bytes of a line break.
std::vector<QByteArrayView> writtenRanges(const std::vector<QByteArray> &chunks, qsizetype target)
{
    std::vector<QByteArrayView> ranges;
    for (const QByteArray &chunk : chunks) {
        const auto *data = reinterpret_cast<const unsigned char *>(chunk.constData());
        for (qsizetype start = 0; start < chunk.size();) {
            qsizetype end = std::min(chunk.size(), start + target);
            while (end < chunk.size() && ((data[end] & 0xC0) == 0x80 || (end >= 2 && data[end - 2] == '\n')))
                ++end;
            ranges.emplace_back(chunk.constData() + start, end - start);
            start = end;
        }
    }
    return ranges;
}

// The writer's chunks as one text of UTF-8 (QByteArray) or UTF-16 (QString) with its
// indents expanded, and the UTF-8 length of that text. A long text is cut into ranges
// that are measured, then stored into their places in the one text, on several threads.
template <typename Text>
Text expandedText(std::vector<QByteArray> &&chunks, qsizetype *utf8Length = nullptr)
{
    using Unit = std::conditional_t<std::is_same_v<Text, QString>, char16_t, char>;
    qsizetype bytes = 0;
    for (const QByteArray &chunk : chunks)
        bytes += chunk.size();
    const qsizetype pieces = pieceCount(bytes, minimumDecodePieceBytes);
    const std::vector<QByteArrayView> ranges = writtenRanges(chunks, std::max<qsizetype>(1, bytes / pieces));
    const auto begin = [&](size_t i) { return reinterpret_cast<const unsigned char *>(ranges[i].data()); };
    std::vector<TextLengths> lengths(ranges.size());
    runPieces(pieces, [&](qsizetype k) {
        for (size_t i = size_t(k); i < ranges.size(); i += size_t(pieces))
            lengths[i] = expandedLengths(begin(i), begin(i) + ranges[i].size());
    });
    std::vector<qsizetype> offsets(ranges.size() + 1, 0);
    qsizetype utf8 = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        offsets[i + 1] = offsets[i] + lengths[i].in<Unit>();
        utf8 += lengths[i].utf8;
    }
    if (utf8Length)
        *utf8Length = utf8;
    Text text;
    reserveLarge(text, offsets.back());
    text.resize(offsets.back());
    Unit *const out = reinterpret_cast<Unit *>(text.data());
    runPieces(pieces, [&](qsizetype k) {
        for (size_t i = size_t(k); i < ranges.size(); i += size_t(pieces))
            expandWritten(out + offsets[i], begin(i), begin(i) + ranges[i].size());
    });
    return text;
}

constexpr qsizetype longArrayElements = 4096;

// The long arrays and large objects that `value` alone holds, where a reader cuts pieces,
// found by looking into at most `budget` more containers: they sit near the top, or down
// a few short chains of containers.
void collectLongArrays(JsonValue &value, qsizetype &budget, std::vector<JsonValue::Array *> &arrays,
                       std::vector<JsonValue::Object *> &objects)
{
    if (--budget < 0)
        return;
    if (value.isArray()) {
        JsonValue::Array &array = value.asArray();
        if (!array.isDetached())
            return;
        if (array.size() >= longArrayElements) {
            arrays.push_back(&array);
            return;
        }
        for (JsonValue &element : array) {
            if (budget <= 0)
                return;
            collectLongArrays(element, budget, arrays, objects);
        }
    } else if (value.isObject()) {
        JsonValue::Object &object = value.asObject();
        if (!object.isDetached())
            return;
        if (object.size() >= longArrayElements) {
            objects.push_back(&object);
            return;
        }
        for (JsonMember &member : object) {
            if (budget <= 0)
                return;
            collectLongArrays(member.value, budget, arrays, objects);
        }
    }
}

} // namespace

// read() builds the elements of a long array on several threads, so they come from
// several allocator arenas; freed on as many threads, they go back to those arenas at
// once instead of one after another.
void JsonSerialization::release(JsonValue &&value)
{
    JsonValue gone = std::move(value);
    std::vector<JsonValue::Array *> arrays;
    std::vector<JsonValue::Object *> objects;
    qsizetype budget = 4096;
    collectLongArrays(gone, budget, arrays, objects);
    for (JsonValue::Object *object : objects) {
        const qsizetype size = object->size();
        const qsizetype pieces = pieceCount(size, longArrayElements);
        JsonMember *const members = object->data();
        runPieces(pieces, [&](qsizetype k) {
            for (qsizetype i = size * k / pieces; i < size * (k + 1) / pieces; ++i)
                members[i] = JsonMember();
        });
    }
    for (JsonValue::Array *array : arrays) {
        const qsizetype size = array->size();
        const qsizetype pieces = pieceCount(size, longArrayElements);
        JsonValue *const elements = array->data();
        runPieces(pieces, [&](qsizetype k) {
            for (qsizetype i = size * k / pieces; i < size * (k + 1) / pieces; ++i)
                elements[i] = JsonValue();
        });
    }
}

std::expected<QByteArray, JsonError> JsonSerialization::write(const JsonValue &value, JsonWritingOptions options)
{
    auto chunks = writeChunks(value, options);
    if (!chunks)
        return std::unexpected(std::move(chunks.error()));
    // A compact text has no indents to expand: its one chunk is the text as it is.
    if (!options.testFlag(JsonWritingOption::prettyPrinted) && chunks->size() == 1)
        return std::move(chunks->front());
    return expandedText<QByteArray>(std::move(*chunks));
}

std::expected<QString, JsonError> JsonSerialization::writeText(const JsonValue &value, JsonWritingOptions options)
{
    auto chunks = writeChunks(value, options);
    if (!chunks)
        return std::unexpected(std::move(chunks.error()));
    return expandedText<QString>(std::move(*chunks));
}

std::expected<JsonPrettyText, JsonError> JsonPrettyText::write(const JsonValue &value, JsonWritingOptions options)
{
    qsizetype layout = 0;
    auto chunks = writeChunks(value, options, &layout);
    if (!chunks)
        return std::unexpected(std::move(chunks.error()));
    qsizetype utf8 = 0;
    QString text = expandedText<QString>(std::move(*chunks), &utf8);
    return JsonPrettyText{std::move(text), utf8 - layout};
}

} // namespace HostPlatform
