#include "HostPlatform/JsonSerialization.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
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

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the well-formed UTF-8 sequence at p (Unicode table 3-7), or 0.
int utf8SequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = p[0];
    const qsizetype available = end - p;
    auto continuation = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < available && p[i] >= low && p[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c == 0xE0)
        return continuation(1, 0xA0) && continuation(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return continuation(1) && continuation(2) ? 3 : 0;
    if (c == 0xED) // no surrogates
        return continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
    if (c == 0xF0)
        return continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    if (c == 0xF4)
        return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
    return 0;
}

// Appends well-formed UTF-8 as UTF-16. QString::fromUtf8 is not used because it drops
// a U+FEFF at the start of each piece as a byte order mark, which would lose it from
// string values that begin with one or have one right after an escape.
void appendUtf8(QString &out, const char *begin, qsizetype length)
{
    const qsizetype old = out.size();
    out.resize(old + length); // never more UTF-16 units than bytes
    char16_t *d = reinterpret_cast<char16_t *>(out.data()) + old;
    const auto *p = reinterpret_cast<const unsigned char *>(begin);
    const unsigned char *end = p + length;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            *d++ = c;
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
    out.resize(d - reinterpret_cast<char16_t *>(out.data()));
}

QString describeCharacter(const char *p, const char *end)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F)
        return QStringLiteral("Unexpected character '%1'").arg(QChar(c));
    if (c >= 0x80) {
        const int length = utf8SequenceLength(reinterpret_cast<const unsigned char *>(p),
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

template <bool Build>
class Reader
{
public:
    Reader(const char *begin, const char *end, bool fragmentsAllowed)
        : m_p(begin)
        , m_end(end)
        , m_fragmentsAllowed(fragmentsAllowed)
    {
    }

    bool run(JsonValue &out)
    {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        skipWhitespace();
        if (m_p == m_end)
            return fail(Code::syntax, QStringLiteral("Unexpected end of file"), m_p);
        if (!m_fragmentsAllowed && *m_p != '{' && *m_p != '[')
            return fail(Code::fragmentNotAllowed,
                        QStringLiteral("JSON text did not start with array or object and option "
                                       "to allow fragments not set"),
                        m_p);
        if (!readValue(out, 0))
            return false;
        skipWhitespace();
        if (m_p != m_end)
            return fail(Code::syntax, QStringLiteral("Garbage at end"), m_p);
        return true;
    }

    Failure failure;

private:
    bool fail(Code code, QString reason, const char *at)
    {
        failure = {code, std::move(reason), at};
        return false;
    }

    bool failUnexpected(const char *at)
    {
        if (at >= m_end)
            return fail(Code::syntax, QStringLiteral("Unexpected end of file"), m_end);
        const QString reason = describeCharacter(at, m_end);
        return fail(reason.startsWith(u"Invalid UTF-8") ? Code::invalidEncoding : Code::syntax,
                    reason, at);
    }

    void skipWhitespace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool readLiteral(const char *word, qsizetype length)
    {
        if (m_end - m_p < length || std::memcmp(m_p, word, length) != 0) {
            const char *at = m_p;
            while (at < m_end && at - m_p < length && *at == word[at - m_p])
                ++at;
            return failUnexpected(at);
        }
        m_p += length;
        return true;
    }

    bool readValue(JsonValue &out, int depth)
    {
        if (m_p == m_end)
            return fail(Code::syntax, QStringLiteral("Unexpected end of file"), m_p);
        switch (*m_p) {
        case '{':
            return readObject(out, depth + 1);
        case '[':
            return readArray(out, depth + 1);
        case '"':
            if constexpr (Build) {
                QString string;
                if (!readString(&string))
                    return false;
                out = JsonValue(std::move(string));
                return true;
            } else {
                return readString(nullptr);
            }
        case 't':
            if (!readLiteral("true", 4))
                return false;
            if constexpr (Build)
                out = JsonValue(true);
            return true;
        case 'f':
            if (!readLiteral("false", 5))
                return false;
            if constexpr (Build)
                out = JsonValue(false);
            return true;
        case 'n':
            if (!readLiteral("null", 4))
                return false;
            if constexpr (Build)
                out = JsonValue();
            return true;
        default:
            if (*m_p == '-' || isDigit(*m_p))
                return readNumber(out);
            return failUnexpected(m_p);
        }
    }

    bool enter(int depth)
    {
        if (depth > JsonSerialization::maximumDepth)
            return fail(Code::tooDeep, QStringLiteral("Too many nested arrays or dictionaries"), m_p);
        return true;
    }

    bool readArray(JsonValue &out, int depth)
    {
        if (!enter(depth))
            return false;
        ++m_p;
        skipWhitespace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            if constexpr (Build)
                out = JsonValue(JsonValue::Array());
            return true;
        }
        // Elements collect on a stack shared by every level, so each array is allocated
        // once at its final size.
        const size_t first = m_values.size();
        JsonValue element;
        for (;;) {
            skipWhitespace();
            if (!readValue(element, depth))
                return false;
            if constexpr (Build)
                m_values.push_back(std::move(element));
            skipWhitespace();
            if (m_p == m_end)
                return fail(Code::syntax, QStringLiteral("Unexpected end of file"), m_p);
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                break;
            }
            return fail(Code::syntax,
                        describeCharacter(m_p, m_end) + QStringLiteral(", expected ',' or ']'"), m_p);
        }
        if constexpr (Build) {
            JsonValue::Array array;
            array.reserve(qsizetype(m_values.size() - first));
            for (size_t i = first; i < m_values.size(); ++i)
                array.append(std::move(m_values[i]));
            m_values.resize(first);
            out = JsonValue(std::move(array));
        }
        return true;
    }

    bool readObject(JsonValue &out, int depth)
    {
        if (!enter(depth))
            return false;
        ++m_p;
        skipWhitespace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            if constexpr (Build)
                out = JsonValue(JsonValue::Object());
            return true;
        }
        const size_t first = m_members.size();
        QHash<QString, size_t> index; // built once the object grows past a few members
        QString key;
        JsonValue member;
        for (;;) {
            skipWhitespace();
            if (m_p == m_end)
                return fail(Code::syntax, QStringLiteral("Unexpected end of file"), m_p);
            if (*m_p != '"')
                return fail(Code::syntax,
                            describeCharacter(m_p, m_end) + QStringLiteral(", expected a string key"),
                            m_p);
            if (!readString(Build ? &key : nullptr))
                return false;
            skipWhitespace();
            if (m_p == m_end)
                return fail(Code::syntax, QStringLiteral("Unexpected end of file"), m_p);
            if (*m_p != ':')
                return fail(Code::syntax,
                            describeCharacter(m_p, m_end) + QStringLiteral(", expected ':' after key"),
                            m_p);
            ++m_p;
            skipWhitespace();
            if (!readValue(member, depth))
                return false;
            if constexpr (Build)
                addMember(first, index, std::move(key), std::move(member));
            skipWhitespace();
            if (m_p == m_end)
                return fail(Code::syntax, QStringLiteral("Unexpected end of file"), m_p);
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                break;
            }
            return fail(Code::syntax,
                        describeCharacter(m_p, m_end) + QStringLiteral(", expected ',' or '}'"), m_p);
        }
        if constexpr (Build) {
            JsonValue::Object object;
            object.reserve(qsizetype(m_members.size() - first));
            for (size_t i = first; i < m_members.size(); ++i)
                object.append(std::move(m_members[i]));
            m_members.resize(first);
            out = JsonValue(std::move(object));
        }
        return true;
    }

    // Members of the object that starts at `first` on the member stack; a repeated key
    // keeps its first place and takes the last value.
    void addMember(size_t first, QHash<QString, size_t> &index, QString &&key, JsonValue &&value)
    {
        constexpr size_t linearLimit = 16;
        const size_t count = m_members.size() - first;
        if (count < linearLimit) {
            for (size_t i = first; i < m_members.size(); ++i) {
                if (m_members[i].key == key) {
                    m_members[i].value = std::move(value);
                    return;
                }
            }
            m_members.push_back({std::move(key), std::move(value)});
            return;
        }
        if (index.isEmpty()) {
            for (size_t i = first; i < m_members.size(); ++i)
                index.insert(m_members[i].key, i);
        }
        const auto found = index.constFind(key);
        if (found != index.constEnd()) {
            m_members[*found].value = std::move(value);
            return;
        }
        index.insert(key, m_members.size());
        m_members.push_back({std::move(key), std::move(value)});
    }

    bool readString(QString *out)
    {
        const char *quote = m_p;
        ++m_p;
        const char *segment = m_p;
        QString buffer;
        for (;;) {
            while (m_p < m_end) {
                const unsigned char c = static_cast<unsigned char>(*m_p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++m_p;
            }
            if (m_p == m_end)
                return fail(Code::syntax, QStringLiteral("Unterminated string"), quote);
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                if (out) {
                    appendUtf8(buffer, segment, m_p - segment);
                    *out = std::move(buffer);
                }
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return fail(Code::syntax, QStringLiteral("Unescaped control character in string"), m_p);
            if (c >= 0x80) {
                const int length = utf8SequenceLength(reinterpret_cast<const unsigned char *>(m_p),
                                                      reinterpret_cast<const unsigned char *>(m_end));
                if (length == 0)
                    return fail(Code::invalidEncoding, QStringLiteral("Invalid UTF-8 in string"), m_p);
                m_p += length;
                continue;
            }
            // A backslash.
            if (out)
                appendUtf8(buffer, segment, m_p - segment);
            const char *backslash = m_p;
            ++m_p;
            if (m_p == m_end)
                return fail(Code::syntax, QStringLiteral("Unterminated string"), quote);
            char16_t decoded = 0;
            switch (*m_p) {
            case '"': decoded = u'"'; break;
            case '\\': decoded = u'\\'; break;
            case '/': decoded = u'/'; break;
            case 'b': decoded = u'\b'; break;
            case 'f': decoded = u'\f'; break;
            case 'n': decoded = u'\n'; break;
            case 'r': decoded = u'\r'; break;
            case 't': decoded = u'\t'; break;
            case 'u': {
                int unit = 0;
                if (!readHex(m_p + 1, unit))
                    return fail(Code::syntax, QStringLiteral("Invalid \\u escape sequence"), backslash);
                m_p += 5;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return fail(Code::invalidEncoding,
                                QStringLiteral("Unpaired low surrogate in \\u escape"), backslash);
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    int low = 0;
                    if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u' || !readHex(m_p + 2, low)
                        || low < 0xDC00 || low > 0xDFFF)
                        return fail(Code::invalidEncoding,
                                    QStringLiteral("Unpaired high surrogate in \\u escape"), backslash);
                    m_p += 6;
                    if (out) {
                        buffer += QChar(char16_t(unit));
                        buffer += QChar(char16_t(low));
                    }
                } else if (out) {
                    buffer += QChar(char16_t(unit));
                }
                segment = m_p;
                continue;
            }
            default:
                return fail(Code::syntax, QStringLiteral("Invalid escape sequence"), backslash);
            }
            ++m_p;
            if (out)
                buffer += QChar(decoded);
            segment = m_p;
        }
    }

    bool readHex(const char *p, int &value) const
    {
        if (m_end - p < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(p[i]);
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        return true;
    }

    bool readNumber(JsonValue &out)
    {
        const char *start = m_p;
        bool integral = true;
        if (*m_p == '-')
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail(Code::syntax, QStringLiteral("Invalid number"), start);
        if (*m_p == '0') {
            ++m_p;
            if (m_p < m_end && isDigit(*m_p))
                return fail(Code::syntax, QStringLiteral("Leading zeros are not allowed in numbers"),
                            start);
        } else {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return fail(Code::syntax, QStringLiteral("Invalid number"), start);
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return fail(Code::syntax, QStringLiteral("Invalid number"), start);
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        // "-0" stays a (negative zero) double, so it writes back as it was read.
        if (integral && !(m_p - start == 2 && start[0] == '-')) {
            qint64 value = 0;
            const auto result = std::from_chars(start, m_p, value);
            if (result.ec == std::errc()) {
                if constexpr (Build)
                    out = JsonValue(value);
                return true;
            }
        }
        double value = 0;
        const auto result = std::from_chars(start, m_p, value);
        if (result.ec == std::errc::result_out_of_range) {
            if (overflows(start, m_p))
                return fail(Code::numberOutOfRange,
                            QStringLiteral("Number %1 is not representable")
                                .arg(QString::fromLatin1(start, std::min<qsizetype>(m_p - start, 40))),
                            start);
            value = *start == '-' ? -0.0 : 0.0;
        } else if (result.ec != std::errc() || result.ptr != m_p) {
            return fail(Code::syntax, QStringLiteral("Invalid number"), start);
        }
        if constexpr (Build)
            out = JsonValue(value);
        return true;
    }

    const char *m_p;
    const char *m_end;
    bool m_fragmentsAllowed;
    std::vector<JsonValue> m_values;
    std::vector<JsonMember> m_members;
};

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
    const char *begin = utf8.data();
    Reader<Build> reader(begin, begin + utf8.size(),
                         options.testFlag(JsonReadingOption::fragmentsAllowed));
    JsonValue value;
    if (!reader.run(value))
        return std::unexpected(positionedError(reader.failure, begin, utf16Positions));
    return value;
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

class Writer
{
public:
    explicit Writer(JsonWritingOptions options)
        : m_pretty(options.testFlag(JsonWritingOption::prettyPrinted))
        , m_sorted(options.testFlag(JsonWritingOption::sortedKeys))
        , m_escapeSlashes(!options.testFlag(JsonWritingOption::withoutEscapingSlashes))
    {
    }

    bool write(const JsonValue &value, int depth)
    {
        switch (value.type()) {
        case JsonValue::Type::null:
            out += "null";
            return true;
        case JsonValue::Type::boolean:
            out += value.toBool() ? "true" : "false";
            return true;
        case JsonValue::Type::integer:
            out += QByteArray::number(value.toInteger());
            return true;
        case JsonValue::Type::real:
            return writeDouble(value.toDouble());
        case JsonValue::Type::string:
            writeString(value.toString());
            return true;
        case JsonValue::Type::array:
            return writeArray(value.toArray(), depth + 1);
        case JsonValue::Type::object:
            return writeObject(value.toObject(), depth + 1);
        }
        return false;
    }

    QByteArray out;
    QString error;

private:
    bool writeDouble(double value)
    {
        if (!std::isfinite(value)) {
            error = QStringLiteral("Invalid number value (NaN or infinity) in JSON write");
            return false;
        }
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr - buffer);
        return true;
    }

    void writeString(const QString &string)
    {
        static const char hex[] = "0123456789abcdef";
        const QByteArray utf8 = string.toUtf8();
        out += '"';
        const char *segment = utf8.constData();
        const char *end = segment + utf8.size();
        for (const char *p = segment; p < end; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            const char *escape = nullptr;
            char unicode[7];
            switch (c) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '/':
                if (m_escapeSlashes)
                    escape = "\\/";
                break;
            case '\b': escape = "\\b"; break;
            case '\f': escape = "\\f"; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\t': escape = "\\t"; break;
            default:
                if (c < 0x20) {
                    unicode[0] = '\\';
                    unicode[1] = 'u';
                    unicode[2] = '0';
                    unicode[3] = '0';
                    unicode[4] = hex[c >> 4];
                    unicode[5] = hex[c & 0xF];
                    unicode[6] = 0;
                    escape = unicode;
                }
            }
            if (escape) {
                out.append(segment, p - segment);
                out += escape;
                segment = p + 1;
            }
        }
        out.append(segment, end - segment);
        out += '"';
    }

    void newlineAndIndent(int depth)
    {
        out += '\n';
        out.append(QByteArray(2 * depth, ' '));
    }

    bool enter(int depth)
    {
        if (depth > JsonSerialization::maximumDepth) {
            error = QStringLiteral("Too many nested arrays or dictionaries");
            return false;
        }
        return true;
    }

    // The pretty layout is the platform writer's: an empty container still gets its
    // two line breaks ("[\n\n]").
    bool writeArray(const JsonValue::Array &array, int depth)
    {
        if (!enter(depth))
            return false;
        out += '[';
        if (m_pretty)
            out += '\n';
        bool first = true;
        for (const JsonValue &element : array) {
            if (!first)
                out += m_pretty ? ",\n" : ",";
            first = false;
            if (m_pretty)
                out.append(QByteArray(2 * depth, ' '));
            if (!write(element, depth))
                return false;
        }
        if (m_pretty)
            newlineAndIndent(depth - 1);
        out += ']';
        return true;
    }

    bool writeObject(const JsonValue::Object &object, int depth)
    {
        if (!enter(depth))
            return false;
        QList<qsizetype> order(object.size());
        std::iota(order.begin(), order.end(), 0);
        if (m_sorted) {
            std::stable_sort(order.begin(), order.end(), [&object](qsizetype a, qsizetype b) {
                return object[a].key < object[b].key;
            });
        }
        out += '{';
        if (m_pretty)
            out += '\n';
        bool first = true;
        for (qsizetype i : order) {
            if (!first)
                out += m_pretty ? ",\n" : ",";
            first = false;
            if (m_pretty)
                out.append(QByteArray(2 * depth, ' '));
            writeString(object[i].key);
            out += m_pretty ? " : " : ":";
            if (!write(object[i].value, depth))
                return false;
        }
        if (m_pretty)
            newlineAndIndent(depth - 1);
        out += '}';
        return true;
    }

    bool m_pretty;
    bool m_sorted;
    bool m_escapeSlashes;
};

} // namespace

std::expected<QByteArray, JsonError> JsonSerialization::write(const JsonValue &value, JsonWritingOptions options)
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
    return writer.out;
}

std::expected<QString, JsonError> JsonSerialization::writeText(const JsonValue &value, JsonWritingOptions options)
{
    auto bytes = write(value, options);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    return QString::fromUtf8(*bytes);
}

} // namespace HostPlatform
