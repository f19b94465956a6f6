#pragma once

// The one JSON reader: the grammar of RFC 8259 text and the decoding of its strings, behind
// every JSON value type of the system (the platform layer's JsonValue, the tools' QelJSON,
// the paste conversions' OrderedJSON). A value type's reader derives from JsonReader and
// builds its values in the hooks the reader calls; the reader throws a JsonReadFault at the
// first fault, which each value type words in its own terms. The calls are resolved at
// compile time (JsonReader<Derived, Value>), so a value type pays nothing for sharing the grammar.
//
// What Derived declares:
//   static constexpr bool refusesInvalidUtf8;        // else invalid UTF-8 reads as U+FFFD
//   static constexpr bool refusesUnpairedSurrogates; // else an unpaired \u escape reads as U+FFFD
//   static constexpr bool lenientNumbers;            // any decimal text (+1, 01, .5, 5.), kept as a token
//   static constexpr bool checksCancellation;        // HostPlatform::checkCancellation() as it reads
//   static constexpr int maximumDepth;               // containers deeper than this are a fault
//   Value stringValue();                             // m_p at the opening quote
//   Key readKey();                                   // m_p at the key's opening quote
//   Value numberValue(const JsonNumberToken &);
//   Value booleanValue(bool); Value nullValue();
//   Value emptyArray(); size_t arrayMark(); void pushElement(Value &&); Value finishArray(size_t mark);
//   Value emptyObject(); Object beginObject(); void addMember(Object &, Key &&, Value &&);
//   Value finishObject(Object &);
//   Value splicedValue();                            // the value handed to splice()
// Value is the value type the hooks build (any type, even an empty one for a reader that
// only checks the text).

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonLongString.h"
#include "HostPlatform/JsonUnicode.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/TextPieces.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HostPlatform {

// The first fault in a text, where the reader met it.
struct JsonReadFault
{
    enum class Kind : quint8 {
        endOfInput,             // the text ends where a value, ',' or a bracket must follow
        unexpectedCharacter,    // no value starts at `at`
        literalMismatch,        // `at` (perhaps the end) breaks true, false or null
        expectedCommaOrBracket, // after an array's element
        expectedKey,            // no key's quote at `at` (perhaps the end) after '{' or ','
        expectedColon,          // after a key, at `at` (perhaps the end)
        expectedCommaOrBrace,   // after a member's value
        trailingText,           // text after the value
        fragment,               // a scalar at the top level where the caller wants a container
        tooDeep,                // `at` opens a container past the depth limit
        leadingZero,            // a digit after a leading zero (raised by a value type's reader)
        numberDigits,           // no digit at `at`, after the minus sign
        numberFraction,         // no digit at `at`, after the decimal point
        numberExponent,         // no digit at `at`, in the exponent
        lenientNumber,          // the token (lenient numbers) is no decimal number
        unterminatedString,     // `at` is the end
        controlCharacter,       // an unescaped control byte in a string
        badEscape,              // `at` follows the backslash
        badUnicodeEscape,       // `at` is where four hex digits should be
        invalidUtf8,            // `at` starts no well-formed UTF-8 sequence
        unpairedHighSurrogate,  // `at` is the escape's backslash
        unpairedLowSurrogate,   // `at` is the escape's backslash
    };

    Kind kind = Kind::endOfInput;
    const unsigned char *at = nullptr;
    // The opening quote of the string, the backslash of the escape, or the first byte of
    // the number that holds the fault; null elsewhere.
    const unsigned char *token = nullptr;
};

// A number token the reader checked: [start, end) is its text.
struct JsonNumberToken
{
    const unsigned char *start = nullptr;
    const unsigned char *intStart = nullptr; // the integer part's first digit
    const unsigned char *intEnd = nullptr;   // past the integer part
    const unsigned char *end = nullptr;
    bool negative = false;
    bool simple = true;    // no fraction and no exponent
    bool exponent = false; // has an exponent
};

// Where a run of elements or members stopped.
struct JsonReadRun
{
    const unsigned char *next = nullptr; // the next element's first byte, or past the bracket
    bool closed = false; // the container's closing bracket was read
    bool failed = false; // malformed: the caller reads the whole text again for the error
};

namespace JsonReading {

// Byte classes for the string scanner: 1 marks the bytes that end a plain run.
inline constexpr auto stringStops = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 1;
    table['"'] = 1;
    table['\\'] = 1;
    return table;
}();

inline bool isDigit(unsigned char c) noexcept
{
    return c >= '0' && c <= '9';
}

} // namespace JsonReading

template <typename Derived, typename Value>
class JsonReader
{
public:
    using Fault = JsonReadFault::Kind;

    explicit JsonReader(QByteArrayView bytes)
        : m_begin(reinterpret_cast<const unsigned char *>(bytes.data()))
        , m_end(m_begin + bytes.size())
        , m_p(m_begin)
    {
    }

    ~JsonReader() { releaseBlock(); }
    JsonReader(const JsonReader &) = delete;
    JsonReader &operator=(const JsonReader &) = delete;

    // The whole text as one value: a byte order mark before it is no part of it (RFC 8259
    // lets a reader ignore it, and jq does), and only blanks may follow it.
    Value readDocument(bool fragmentsAllowed = true)
    {
        if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF)
            m_p += 3;
        skipWhitespace();
        if (!fragmentsAllowed) {
            if (m_p >= m_end)
                fault(Fault::endOfInput, m_p);
            if (*m_p != '{' && *m_p != '[')
                fault(Fault::fragment, m_p);
        }
        Value value = readValue();
        skipWhitespace();
        if (m_p < m_end)
            fault(Fault::trailingText, m_p);
        return value;
    }

    // Reads the elements of an array from `start`, the first byte of one, into `items`
    // until the next element would start at or after `limit`, or the array closes. This
    // is exactly what reading the whole array does from that element on, `depth` being
    // the count of containers open there, the array included.
    template <typename Part>
    JsonReadRun readElements(const unsigned char *start, const unsigned char *limit, Part &items, int depth)
    {
        m_p = start;
        m_depth = depth;
        try {
            for (;;) {
                items.push_back(readValue());
                skipWhitespace();
                if (m_p >= m_end)
                    return JsonReadRun{nullptr, false, true};
                if (*m_p == ']')
                    return JsonReadRun{++m_p, true, false};
                if (*m_p != ',')
                    return JsonReadRun{nullptr, false, true};
                ++m_p;
                skipWhitespace();
                if (m_p >= limit)
                    return JsonReadRun{m_p, false, false};
            }
        } catch (JsonReadFault &) {
            return JsonReadRun{nullptr, false, true};
        }
    }

    // The container whose text runs from `at` to `after` is read beforehand (in pieces):
    // reading takes Derived::splicedValue() for it when it gets there.
    void splice(const unsigned char *at, const unsigned char *after)
    {
        m_spliceAt = at;
        m_spliceAfter = after;
    }

protected:
    [[noreturn]] static void fault(Fault kind, const unsigned char *at, const unsigned char *token = nullptr)
    {
        throw JsonReadFault{kind, at, token};
    }

    Derived &derived() { return static_cast<Derived &>(*this); }

    void skipWhitespace() noexcept
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    Value readValue()
    {
        if constexpr (Derived::checksCancellation)
            checkCancellation();
        if (m_p >= m_end)
            fault(Fault::endOfInput, m_p);
        if (Q_UNLIKELY(m_p == m_spliceAt)) {
            m_p = m_spliceAfter;
            m_spliceAt = nullptr;
            return derived().splicedValue();
        }
        switch (*m_p) {
        case '{':
            return readObject();
        case '[':
            return readArray();
        case '"':
            return derived().stringValue();
        case 't':
            expectLiteral("true");
            return derived().booleanValue(true);
        case 'f':
            expectLiteral("false");
            return derived().booleanValue(false);
        case 'n':
            expectLiteral("null");
            return derived().nullValue();
        default:
            if constexpr (Derived::lenientNumbers)
                return derived().numberValue(readLenientNumber());
            if (*m_p == '-' || JsonReading::isDigit(*m_p))
                return derived().numberValue(readNumber());
            fault(Fault::unexpectedCharacter, m_p);
        }
    }

    void expectLiteral(const char *literal)
    {
        for (const char *l = literal; *l; ++l) {
            if (m_p >= m_end || *m_p != static_cast<unsigned char>(*l))
                fault(Fault::literalMismatch, m_p);
            ++m_p;
        }
    }

    void enter()
    {
        if (++m_depth > Derived::maximumDepth) {
            --m_depth;
            fault(Fault::tooDeep, m_p);
        }
    }

    // Passes over a container's opening bracket, one level deeper: false, with the closing
    // bracket passed over too and the level left, when the container is empty.
    bool openContainer(unsigned char closing)
    {
        enter();
        ++m_p;
        skipWhitespace();
        if (m_p < m_end && *m_p == closing) {
            ++m_p;
            --m_depth;
            return false;
        }
        return true;
    }

    // The entries of a container that is not empty, each read by `entry`, up to `closing`;
    // `missing` is the fault where neither a comma nor the bracket follows an entry.
    template <typename Entry>
    void readEntries(unsigned char closing, Fault missing, Entry entry)
    {
        for (;;) {
            skipWhitespace();
            entry();
            skipWhitespace();
            if (m_p >= m_end)
                fault(Fault::endOfInput, m_p);
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == closing) {
                ++m_p;
                break;
            }
            fault(missing, m_p);
        }
        --m_depth;
    }

    Value readArray()
    {
        if (!openContainer(']'))
            return derived().emptyArray();
        const size_t mark = derived().arrayMark();
        readEntries(']', Fault::expectedCommaOrBracket, [&] { derived().pushElement(readValue()); });
        return derived().finishArray(mark);
    }

    Value readObject()
    {
        if (!openContainer('}'))
            return derived().emptyObject();
        auto object = derived().beginObject();
        readEntries('}', Fault::expectedCommaOrBrace, [&] {
            if (m_p >= m_end || *m_p != '"')
                fault(Fault::expectedKey, m_p);
            auto key = derived().readKey();
            skipWhitespace();
            if (m_p >= m_end || *m_p != ':')
                fault(Fault::expectedColon, m_p);
            ++m_p;
            skipWhitespace();
            Value value = readValue();
            derived().addMember(object, std::move(key), std::move(value));
        });
        return derived().finishObject(object);
    }

    // A number checked against the grammar; m_p is left after it.
    JsonNumberToken readNumber()
    {
        using JsonReading::isDigit;
        JsonNumberToken token;
        token.start = m_p;
        if (*m_p == '-') {
            token.negative = true;
            ++m_p;
        }
        token.intStart = m_p;
        if (m_p < m_end && *m_p == '0') {
            ++m_p;
        } else if (m_p < m_end && *m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        } else {
            fault(Fault::numberDigits, m_p, token.start);
        }
        token.intEnd = m_p;
        if (m_p < m_end && *m_p == '.') {
            token.simple = false;
            ++m_p;
            if (m_p >= m_end || !isDigit(*m_p))
                fault(Fault::numberFraction, m_p, token.start);
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            token.simple = false;
            token.exponent = true;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p >= m_end || !isDigit(*m_p))
                fault(Fault::numberExponent, m_p, token.start);
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        token.end = m_p;
        return token;
    }

    // Any decimal text a string-to-double conversion takes whole: an optional sign, digits
    // on at least one side of an optional point, an optional exponent with digits.
    JsonNumberToken readLenientNumber()
    {
        using JsonReading::isDigit;
        const auto isNumberByte = [](unsigned char c) {
            return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
        };
        JsonNumberToken token;
        token.start = m_p;
        while (m_p < m_end && isNumberByte(*m_p))
            ++m_p;
        token.end = m_p;
        const unsigned char *p = token.start;
        if (p < m_p && (*p == '+' || *p == '-'))
            ++p;
        qsizetype digits = 0;
        while (p < m_p && isDigit(*p))
            ++p, ++digits;
        if (p < m_p && *p == '.') {
            ++p;
            while (p < m_p && isDigit(*p))
                ++p, ++digits;
        }
        if (digits == 0)
            fault(Fault::lenientNumber, token.start, token.start);
        if (p < m_p && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_p && (*p == '+' || *p == '-'))
                ++p;
            qsizetype exponentDigits = 0;
            while (p < m_p && isDigit(*p))
                ++p, ++exponentDigits;
            if (exponentDigits == 0)
                fault(Fault::lenientNumber, token.start, token.start);
        }
        if (p != m_p)
            fault(Fault::lenientNumber, token.start, token.start);
        return token;
    }

    // From the first byte of a string's content to the first quote, backslash or control
    // byte; `ascii` is cleared when a byte on the way is not. Tests cancellation at every
    // 4096-byte boundary it passes.
    const unsigned char *scanPlain(const unsigned char *start, bool &ascii)
    {
        const unsigned char *q = start;
        for (;;) {
            const unsigned char *segmentEnd = std::min(m_end, m_begin + (((q - m_begin) >> 12) + 1) * 4096);
#if defined(__SSE2__)
            // Sixteen bytes at a time: values of a few dozen bytes are common, and long ones
            // (an embedded file) are scanned more than once.
            for (; segmentEnd - q >= 16; q += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
                const unsigned high = unsigned(_mm_movemask_epi8(v));
                if (const unsigned stops = JsonString::stopMask(v)) {
                    const int at = __builtin_ctz(stops);
                    ascii &= (high & ((1u << at) - 1)) == 0;
                    return q + at;
                }
                ascii &= high == 0;
            }
#endif
            while (q < segmentEnd && !JsonReading::stringStops[*q]) {
                ascii &= *q < 0x80;
                ++q;
            }
            if (q < segmentEnd || q >= m_end)
                return q;
            if constexpr (Derived::checksCancellation)
                checkCancellation();
        }
    }

    // A run of string bytes without quote, backslash or control byte, refused where it
    // holds a byte that is no UTF-8 (when the reader refuses them).
    static void checkRun(const unsigned char *run, const unsigned char *stop)
    {
        if constexpr (Derived::refusesInvalidUtf8) {
            if (const unsigned char *bad = JsonUnicode::firstInvalidUtf8(run, stop))
                fault(Fault::invalidUtf8, bad);
        }
    }

    // Value strings may be packed into shared blocks, one allocation for many strings.
    // Keys are not: a key cache that outlives the document would keep its blocks.
    static constexpr qsizetype blockCapacity = 8192; // UTF-16 units, below the 16-bit offset limit
    static constexpr qsizetype blockStringLimit = 256;

    char16_t *blockSpace(qsizetype n)
    {
        if (n > blockStringLimit)
            return nullptr;
        if (m_blockUsed + n + 1 > m_blockCapacity) {
            releaseBlock();
            // The strings still to come need at most one unit per remaining byte (their
            // quotes pay for the terminators), so a small document gets a small block.
            m_blockCapacity = std::clamp<qsizetype>(m_end - m_p + 1, n + 1, blockCapacity);
            auto [header, data] = QTypedArrayData<char16_t>::allocate(m_blockCapacity);
            Q_CHECK_PTR(header);
            m_block = header; // the reader holds the block's first reference
            m_blockData = data;
            m_blockUsed = 0;
        }
        char16_t *p = m_blockData + m_blockUsed;
        p[n] = 0; // every string stays terminated, as QString::utf16() promises
        m_blockUsed += n + 1;
        return p;
    }

    QString blockString(char16_t *p, qsizetype n)
    {
        m_block->ref();
        return QString(QStringPrivate(m_block, p, n));
    }

    QString copyToString(const char16_t *chars, qsizetype n, bool packed)
    {
        if (char16_t *p = packed ? blockSpace(n) : nullptr) {
            std::memcpy(p, chars, size_t(n) * sizeof(char16_t));
            return blockString(p, n);
        }
        return QString(reinterpret_cast<const QChar *>(chars), n);
    }

    void releaseBlock() noexcept
    {
        if (m_block) {
            QStringPrivate drop(m_block, m_blockData, 0); // gives back the reader's reference
            Q_UNUSED(drop)
        }
        m_block = nullptr;
        m_blockData = nullptr;
        m_blockUsed = 0;
        m_blockCapacity = 0;
    }

    // The string at m_p (its opening quote) decoded; m_p is left after its closing quote.
    // With `packed` a short string is stored in the reader's shared blocks.
    QString readString(bool packed)
    {
        const unsigned char *start = ++m_p; // after the opening quote
        // Fast path: a run of plain bytes up to the closing quote.
        bool ascii = true;
        const unsigned char *q = scanPlain(start, ascii);
        if (q < m_end && *q == '"') {
            QString out;
            const qsizetype n = q - start;
            if (ascii && n >= JsonString::longStringBytes) {
                out = TextPieces::fromLatin1(QByteArrayView(reinterpret_cast<const char *>(start), n));
            } else if (ascii) {
                char16_t *d = packed ? blockSpace(n) : nullptr;
                char16_t *const first = d;
                if (!d) {
                    out = QString(n, Qt::Uninitialized);
                    d = reinterpret_cast<char16_t *>(out.data());
                }
                for (const unsigned char *c = start; c < q; ++c)
                    *d++ = *c;
                if (first)
                    out = blockString(first, n);
            } else if (Q_UNLIKELY(n >= JsonString::longStringBytes)) {
                m_scratch.clear();
                m_p = start;
                return readLongRest(start);
            } else {
                checkRun(start, q);
                out = JsonUnicode::decode(QByteArrayView(reinterpret_cast<const char *>(start), n));
                if (packed && out.size() <= blockStringLimit)
                    out = copyToString(reinterpret_cast<const char16_t *>(out.constData()), out.size(), true);
            }
            if constexpr (Derived::checksCancellation) {
                if ((start - m_begin) % 4096 == 0)
                    checkCancellation();
            }
            m_p = q + 1;
            return out;
        }
        return readStringSlow(start, packed);
    }

    QString readStringSlow(const unsigned char *start, bool packed)
    {
        m_p = start;
        m_scratch.clear();
        qsizetype checkedPage = -1;
        for (;;) {
            // The plain run up to the next escape is taken whole.
            bool ascii = true;
            const unsigned char *const run = m_p;
            const unsigned char *const stop = scanPlain(run, ascii);
            if (Q_UNLIKELY(stop - start >= JsonString::longStringBytes)) {
                m_p = run;
                return readLongRest(start);
            }
            if (ascii) {
                m_scratch.insert(m_scratch.end(), run, stop);
            } else {
                checkRun(run, stop);
                for (const unsigned char *p = run; p < stop;)
                    pushScalar(JsonUnicode::decodeUtf8(p, stop));
            }
            m_p = stop;
            if (closesAfterRun(start, checkedPage))
                break;
            readEscape();
        }
        return copyToString(m_scratch.data(), qsizetype(m_scratch.size()), packed);
    }

    // Checks the string at m_p as readString() does, without decoding it; m_p is left after
    // its closing quote.
    void skipString()
    {
        const unsigned char *const start = ++m_p;
        qsizetype checkedPage = -1;
        for (;;) {
            bool ascii = true;
            const unsigned char *const stop = scanPlain(m_p, ascii);
            if (!ascii)
                checkRun(m_p, stop);
            m_p = stop;
            if (closesAfterRun(start, checkedPage))
                return;
            readEscape<false>();
        }
    }

    // At the end of a plain run of the string that opened before `start`: its closing quote,
    // taken (true), or the backslash of an escape, taken (false); a fault at the text's end
    // or a control character. A text of nothing but escapes is long too: cancellation is
    // tested once a page.
    Q_ALWAYS_INLINE bool closesAfterRun(const unsigned char *start, qsizetype &checkedPage)
    {
        if constexpr (Derived::checksCancellation) {
            if (const qsizetype page = (m_p - m_begin) >> 12; page != checkedPage) {
                checkedPage = page;
                checkCancellation();
            }
        }
        if (m_p >= m_end)
            fault(Fault::unterminatedString, m_end, start - 1);
        const unsigned char c = *m_p;
        if (c == '"') {
            ++m_p;
            return true;
        }
        if (c < 0x20)
            fault(Fault::controlCharacter, m_p, start - 1);
        ++m_p; // the backslash
        if (m_p >= m_end)
            fault(Fault::unterminatedString, m_end, start - 1);
        return false;
    }

    void pushScalar(char32_t cp)
    {
        if (cp < 0x10000) {
            m_scratch.push_back(char16_t(cp));
        } else {
            m_scratch.push_back(char16_t(0xD7C0 + (cp >> 10)));
            m_scratch.push_back(char16_t(0xDC00 | (cp & 0x3FF)));
        }
    }

    // A fault of the string opened by `quote`, in the reader's words: `backslash` is the
    // escape's that holds it.
    [[noreturn]] static void failString(JsonString::Fault kind, const unsigned char *at, const unsigned char *quote,
                                        const unsigned char *backslash)
    {
        switch (kind) {
        case JsonString::Fault::unterminated:
            fault(Fault::unterminatedString, at, quote);
        case JsonString::Fault::controlCharacter:
            fault(Fault::controlCharacter, at, quote);
        case JsonString::Fault::invalidUtf8:
            fault(Fault::invalidUtf8, at);
        case JsonString::Fault::badEscape:
            fault(Fault::badEscape, at, backslash);
        case JsonString::Fault::unpairedHighSurrogate:
            fault(Fault::unpairedHighSurrogate, at, backslash);
        case JsonString::Fault::unpairedLowSurrogate:
            fault(Fault::unpairedLowSurrogate, at, backslash);
        case JsonString::Fault::none:
        case JsonString::Fault::badUnicode:
            break;
        }
        fault(Fault::badUnicodeEscape, at, backslash);
    }

    static constexpr JsonString::Refusals refusals{Derived::refusesInvalidUtf8, Derived::refusesUnpairedSurrogates};

    // At the character after a backslash; the units it stands for go to m_scratch when kept.
    template <bool Keep = true>
    void readEscape()
    {
        const unsigned char *const backslash = m_p - 1;
        const JsonString::Escape escape = JsonString::readEscape(m_p, m_end, refusals);
        if (escape.fault != JsonString::Fault::none)
            failString(escape.fault, escape.faultAt, nullptr, backslash);
        if constexpr (Keep) {
            m_scratch.push_back(escape.units[0]);
            if (escape.count == 2)
                m_scratch.push_back(escape.units[1]);
        }
    }

    // The rest of a string of megabytes that opened before `start`, from the token start m_p
    // on, read in stretches side by side; m_scratch holds its text before m_p.
    QString readLongRest(const unsigned char *start)
    {
        JsonString::LongString rest = JsonString::readLong(QStringView(m_scratch.data(), qsizetype(m_scratch.size())),
                                                           m_p, m_end, refusals);
        m_scratch = {};
        if (rest.fault != JsonString::Fault::none)
            failString(rest.fault, rest.faultAt, start - 1, rest.backslash);
        m_p = rest.next;
        return std::move(rest.text);
    }

    const unsigned char *m_begin;
    const unsigned char *m_end;
    const unsigned char *m_p;
    int m_depth = 0;

private:
    const unsigned char *m_spliceAt = nullptr;
    const unsigned char *m_spliceAfter = nullptr;
    std::vector<char16_t> m_scratch;
    QTypedArrayData<char16_t> *m_block = nullptr;
    char16_t *m_blockData = nullptr;
    qsizetype m_blockUsed = 0;
    qsizetype m_blockCapacity = 0;
};

// --- Large documents in pieces ---------------------------------------------------------
//
// The bulk of a large document (the document itself when it is an array, the array of
// `{"data": […]}` or of a GeoJSON collection, the object of a lockfile's packages) is read
// in pieces on several threads. Each piece starts at a guessed element or member start (the
// first after a comma near an even split); a guess counts only when the piece before it,
// read from a proven start, ends exactly there, so the result is the one a single reader
// gives. At the first wrong guess the brackets before the later ones are counted side by
// side, and each moves to an entry of the bulk's own level (a guess inside one of its entries,
// a group of records alike to the bulk's, lies deeper) and is read again; a guess still wrong
// is read again in sequence from where the piece before it ended. The
// document around the bulk is then read in sequence, taking the bulk as read. Malformed
// text gives nothing here and is read again by the single reader, which words the error.
//
// What a value type's reader R declares for it, beside the hooks above:
//   R(QByteArrayView); void splice(at, after, Value); Value readDocument();
//   typename R::Part (with clear()): the elements one piece of an array reads;
//   static Value joinArray(std::vector<Part *> &parts);
//   typename R::MemberRun: the members one piece of an object reads, with `run` (a
//     JsonReadRun) and `keys` (every key read, in the form that says two keys are one);
//   MemberRun readMembers(start, limit, int depth);
//   static Value joinObject(std::vector<MemberRun *> &parts);

namespace JsonPieces {

inline constexpr qsizetype minimumPieceSize = qsizetype(1) << 20;

struct ContainerSpan
{
    const unsigned char *begin = nullptr; // the '[' or '{'
    const unsigned char *end = nullptr;   // where its pieces stop looking: the text's end
    int depth = 0;                        // containers around it
};

bool isJSONWhitespace(unsigned char c);
const unsigned char *skipJSONWhitespace(const unsigned char *p, const unsigned char *end);
// The container that holds the bulk of the text, found by brackets and quotes alone; none
// for text that is no container at its middle.
std::optional<ContainerSpan> bulkContainer(const unsigned char *begin, const unsigned char *end);
// The same in UTF-16 text: the opening bracket of the bulk.
const char16_t *bulkContainer(const char16_t *begin, const char16_t *end);
// Where the pieces of a container's elements or members start: the first, then a guess
// near every even split of the rest.
std::vector<const unsigned char *> guessedStarts(const ContainerSpan &span, const unsigned char *first,
                                                 unsigned char valueOpen, bool keyed);
// The starts from a proven one on, each guess moved to an entry of the container's own level
// where the brackets before it say it lies deeper, or dropped: the pieces take them once a
// guess proves wrong, rather than reading the rest in sequence.
std::vector<const unsigned char *> startsAtContainerLevel(std::vector<const unsigned char *> starts,
                                                          const unsigned char *end);
// Whether a key of one run is a key of another.
bool anyKeyInTwoRuns(std::span<const QHash<QString, size_t> *const> runs);

// The container read, and where its text ends (past its closing bracket).
template <typename Value>
struct ReadContainer
{
    Value value;
    const unsigned char *end = nullptr;
};

template <typename R, typename Value>
std::optional<ReadContainer<Value>> readArrayInPieces(QByteArrayView bytes, const ContainerSpan &span)
{
    const auto *const end = span.end;
    const unsigned char *const first = skipJSONWhitespace(span.begin + 1, end);
    if (first == end || *first == ']')
        return std::nullopt;
    const unsigned char open = *first;
    const bool bracketed = open == '{' || open == '[';
    std::vector<const unsigned char *> starts = guessedStarts(span, first, bracketed ? open : 0, false);
    if (starts.size() < 2)
        return std::nullopt;
    const int depth = span.depth + 1;
    size_t n = starts.size();
    std::vector<typename R::Part> parts(n);
    std::vector<JsonReadRun> runs(n);
    const auto readFrom = [&](size_t from) {
        runPieces(qsizetype(n - from), [&](qsizetype k) {
            const size_t i = from + size_t(k);
            parts[i].clear();
            auto reader = std::make_unique<R>(bytes);
            runs[i] = reader->readElements(starts[i], i + 1 < n ? starts[i + 1] : end, parts[i], depth);
        });
    };
    readFrom(0);

    // The parts that read the array, in order.
    std::vector<typename R::Part *> read{&parts[0]};
    JsonReadRun run = runs[0];
    size_t next = 1;
    bool leveled = false;
    while (!run.failed && !run.closed) {
        if (next >= n)
            return std::nullopt; // the text ends where an element must follow
        if (!leveled && (run.next != starts[next] || runs[next].failed)) {
            // The first wrong guess: the rest start at the array's own level, read side by side.
            leveled = true;
            std::vector<const unsigned char *> rest{run.next};
            rest.insert(rest.end(), starts.begin() + qsizetype(next) + 1, starts.end());
            rest = startsAtContainerLevel(std::move(rest), end);
            starts.resize(next);
            starts.insert(starts.end(), rest.begin(), rest.end());
            n = starts.size();
            readFrom(next);
        }
        if (run.next != starts[next] || runs[next].failed) {
            // The guess was no element start: read that piece again in sequence.
            parts[next].clear();
            auto reader = std::make_unique<R>(bytes);
            runs[next] = reader->readElements(run.next, next + 1 < n ? starts[next + 1] : end, parts[next], depth);
        }
        read.push_back(&parts[next]);
        run = runs[next++];
    }
    if (run.failed)
        return std::nullopt;
    Value array = R::joinArray(read);
    parts.clear();
    return ReadContainer<Value>{std::move(array), run.next};
}

// The same for an object of many members (a lockfile's packages, an index by id). A key
// that a piece repeats from an earlier one leaves the object to the single reader, which
// keeps the first place and the last value.
template <typename R, typename Value>
std::optional<ReadContainer<Value>> readObjectInPieces(QByteArrayView bytes, const ContainerSpan &span)
{
    const auto *const end = span.end;
    const unsigned char *const first = skipJSONWhitespace(span.begin + 1, end);
    if (first == end || *first != '"')
        return std::nullopt;
    // The first member's value, past its key and colon.
    const unsigned char *value = first + 1;
    for (; value < end && *value != '"'; ++value) {
        if (*value == '\\')
            ++value;
    }
    value = skipJSONWhitespace(value + 1, end);
    if (value >= end || *value != ':')
        return std::nullopt;
    value = skipJSONWhitespace(value + 1, end);
    if (value >= end)
        return std::nullopt;
    std::vector<const unsigned char *> starts = guessedStarts(span, first, *value, true);
    if (starts.size() < 2)
        return std::nullopt;
    const int depth = span.depth + 1;
    size_t n = starts.size();
    std::vector<typename R::MemberRun> runs(n);
    const auto read = [&](const unsigned char *from, size_t i) {
        auto reader = std::make_unique<R>(bytes);
        return reader->readMembers(from, i + 1 < n ? starts[i + 1] : end, depth);
    };
    const auto readFrom = [&](size_t from) {
        runPieces(qsizetype(n - from), [&](qsizetype k) {
            const size_t i = from + size_t(k);
            runs[i] = read(starts[i], i);
        });
    };
    readFrom(0);

    // The runs that read the object, in order.
    std::vector<typename R::MemberRun *> parts{&runs[0]};
    JsonReadRun run = runs[0].run;
    size_t next = 1;
    bool leveled = false;
    while (!run.failed && !run.closed) {
        if (next >= n)
            return std::nullopt; // the text ends where a member must follow
        if (!leveled && (run.next != starts[next] || runs[next].run.failed)) {
            // The first wrong guess: the rest start at the object's own level, read side by side.
            leveled = true;
            std::vector<const unsigned char *> rest{run.next};
            rest.insert(rest.end(), starts.begin() + qsizetype(next) + 1, starts.end());
            rest = startsAtContainerLevel(std::move(rest), end);
            starts.resize(next);
            starts.insert(starts.end(), rest.begin(), rest.end());
            n = starts.size();
            readFrom(next);
        }
        if (run.next == starts[next] && !runs[next].run.failed) {
            parts.push_back(&runs[next]);
        } else {
            // The guess was no member start: read that piece again in sequence.
            runs[next] = read(run.next, next);
            parts.push_back(&runs[next]);
        }
        run = runs[next++].run;
    }
    if (run.failed)
        return std::nullopt;
    std::vector<const QHash<QString, size_t> *> keys;
    for (const typename R::MemberRun *part : parts)
        keys.push_back(&part->keys);
    if (anyKeyInTwoRuns(keys))
        return std::nullopt;
    for (typename R::MemberRun *part : parts) {
        // Their keys were wanted only to find a repeated one.
        QHash<QString, size_t>().swap(part->keys);
    }
    Value object = R::joinObject(parts);
    runs.clear();
    return ReadContainer<Value>{std::move(object), run.next};
}

// The document read with its bulk in pieces, or none when it has no bulk to cut or is
// malformed (the single reader then reads it and words the fault).
template <typename R, typename Value>
std::optional<Value> readLargeDocument(QByteArrayView bytes, bool fragmentsAllowed = true)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    // Only a document that opens a container can hold one: other text is left to the single
    // reader, which refuses it at its first character.
    const unsigned char *const first = skipJSONWhitespace(begin, begin + bytes.size());
    if (first == begin + bytes.size() || (*first != '[' && *first != '{'))
        return std::nullopt;
    const std::optional<ContainerSpan> span = bulkContainer(begin, begin + bytes.size());
    if (!span || span->depth + 1 > R::maximumDepth)
        return std::nullopt;
    std::optional<ReadContainer<Value>> bulk = *span->begin == '['
        ? readArrayInPieces<R, Value>(bytes, *span)
        : readObjectInPieces<R, Value>(bytes, *span);
    if (!bulk)
        return std::nullopt;
    try {
        auto reader = std::make_unique<R>(bytes);
        reader->splice(span->begin, bulk->end, std::move(bulk->value));
        return reader->readDocument(fragmentsAllowed);
    } catch (JsonReadFault &) {
        return std::nullopt;
    }
}

} // namespace JsonPieces

} // namespace HostPlatform
