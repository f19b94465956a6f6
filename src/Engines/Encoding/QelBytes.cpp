/*
 * Converts between text and bytes for Base64 and hexadecimal, draws random values and finds line
 * starts. Of the two Base64 decoders, one forgives white space, mixed alphabets and missing
 * padding, while the other takes a single alphabet and gives up at the first deviation in exchange
 * for speed. The random functions build on one another: randomString asks randomBelow for each
 * position, and that reads 8 bytes at a time from the source it is handed. Bad input and a failed
 * source both come back as an empty optional, never as a partial result.
 */
#include "Engines/Encoding/QelBytes.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace DesktopWorkspace {

namespace {

// Holds the full product of two 64-bit numbers in randomBelow. __extension__ keeps the compiler
// from warning about the non-standard type in pedantic mode.
__extension__ typedef unsigned __int128 UInt128;

QString withoutWhiteSpace(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

// What each ASCII character is to lenient Base64: a sextet value (both alphabets), or one of these.
constexpr qint8 invalid = -1, skipped = -2, pad = -3;
// The markers are negative, so they can't collide with the sextets 0 to 63.
constexpr std::array<qint8, 128> base64Values = [] {
    std::array<qint8, 128> values{};
    values.fill(invalid);
    for (int i = 0; i < 26; ++i) {
        values['A' + i] = qint8(i);
        values['a' + i] = qint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values['0' + i] = qint8(52 + i);
    values['+'] = values['-'] = 62;
    values['/'] = values['_'] = 63;
    values['='] = pad;
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        values[uchar(c)] = skipped;
    return values;
}();


} // namespace

// Collects 6 bits a character and writes a byte as soon as 8 are there. For "QUI" the values are
// 16, 20 and 8: after two characters 12 bits are held, 65 ("A") goes out and 4 bits stay; the
// third makes 10 bits, 66 ("B") goes out and the 2 left over are dropped.
std::optional<QByteArray> decodeBase64Lenient(QStringView text)
{
    // One pass over the text: megabyte token segments come through here on every edit.
    QByteArray bytes(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    // The writes through `out` have no bounds check; the buffer's size covers them. Seven
    // characters reserve 6 bytes and yield at most 5.
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    quint32 bits = 0;
    int bitCount = 0;
    qsizetype sextets = 0;
    qsizetype padding = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const qint8 value = u < 128 ? base64Values[u] : c.isSpace() ? skipped : invalid;
        if (value == skipped)
            continue;
        if (value == pad) {
            ++padding;
            continue;
        }
        // Only white space and more "=" may follow the padding.
        if (value == invalid || padding > 0)
            return std::nullopt;
        bits = bits << 6 | quint32(value);
        bitCount += 6;
        ++sextets;
        if (bitCount >= 8) {
            bitCount -= 8;
            *out++ = uchar(bits >> bitCount);
            // Drops the bits already written, so the next shift starts from the remainder alone.
            bits &= (1u << bitCount) - 1;
        }
    }
    // One sextet beyond whole groups holds only 6 bits and can't form a byte. Short padding is
    // accepted: "QQ", "QQ=" and "QQ==" all give "A".
    if (sextets % 4 == 1 || padding > 2)
        return std::nullopt;
    // The buffer was sized for the worst case; white space and padding leave an unwritten end that
    // must be cut off.
    bytes.truncate(out - reinterpret_cast<const uchar *>(bytes.constData()));
    return bytes;
}

namespace {

// Sextet values of one alphabet; 0xFF for every other character.
constexpr std::array<quint8, 128> exactValues(bool urlSafe)
{
    std::array<quint8, 128> values{};
    // 0xFF has its top bit set, which no sextet has, so the decoder can OR several values and find
    // a bad one with a single test of 0x80.
    values.fill(0xFF);
    for (int i = 0; i < 26; ++i) {
        values['A' + i] = quint8(i);
        values['a' + i] = quint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values['0' + i] = quint8(52 + i);
    values[urlSafe ? '-' : '+'] = 62;
    values[urlSafe ? '_' : '/'] = 63;
    return values;
}

constexpr std::array<quint8, 128> standardValues = exactValues(false);
constexpr std::array<quint8, 128> urlSafeValues = exactValues(true);

} // namespace

// Splits the text into whole groups of four and a tail, and sizes the result exactly, so nothing
// is trimmed afterwards. "QUJDRA==" has 6 characters before the padding: one group gives 3 bytes
// and the tail of 2 gives one more, "ABCD". An "=" or white space further in has the value 0xFF
// and ends the attempt.
std::optional<QByteArray> decodeBase64Exact(QStringView text, bool urlSafe)
{
    qsizetype unpadded = text.size();
    while (unpadded > 0 && text[unpadded - 1] == u'=')
        --unpadded;
    if (text.size() - unpadded > 2 || unpadded % 4 == 1)
        return std::nullopt;
    const quint8 *values = (urlSafe ? urlSafeValues : standardValues).data();
    const char16_t *in = text.utf16();
    const qsizetype whole = unpadded / 4 * 4;
    // The tail is 0, 2 or 3, as 1 was refused above; it yields one byte fewer than it has
    // characters.
    const int tail = int(unpadded - whole);
    QByteArray bytes(whole / 4 * 3 + (tail ? tail - 1 : 0), Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    // Four characters a step: one check of the high bits for all four, one of the values.
    for (qsizetype i = 0; i < whole; i += 4) {
        const char16_t c0 = in[i], c1 = in[i + 1], c2 = in[i + 2], c3 = in[i + 3];
        // Must come before the lookups, which would otherwise read past the 128 entries.
        if ((c0 | c1 | c2 | c3) >= 128)
            return std::nullopt;
        const quint32 a = values[c0], b = values[c1], c = values[c2], d = values[c3];
        if ((a | b | c | d) & 0x80)
            return std::nullopt;
        const quint32 group = a << 18 | b << 12 | c << 6 | d;
        *out++ = uchar(group >> 16);
        *out++ = uchar(group >> 8);
        *out++ = uchar(group);
    }
    if (tail) {
        quint32 group = 0;
        for (int k = 0; k < tail; ++k) {
            const char16_t u = in[whole + k];
            const quint32 v = u < 128 ? values[u] : 0xFF;
            if (v & 0x80)
                return std::nullopt;
            // Places the tail's sextets where a full group would have them, at shifts 18, 12 and
            // 6, so its bytes are taken out the same way.
            group |= v << (18 - 6 * k);
        }
        *out++ = uchar(group >> 16);
        if (tail == 3)
            *out++ = uchar(group >> 8);
    }
    return bytes;
}

int hexDigitValue(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// White space goes first, so it may even split a pair: "4 1" gives the byte 0x41. An odd number of
// digits is refused rather than padded.
std::optional<QByteArray> decodeHex(QStringView text)
{
    const QString digits = withoutWhiteSpace(text);
    if (digits.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        // Only ASCII digits: full-width and other digit forms are refused, not read as 0.
        const int high = hexDigitValue(digits.at(i).unicode());
        const int low = hexDigitValue(digits.at(i + 1).unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

const QelRandomSource &systemRandomSource()
{
    // Built once on first use and kept until the program ends, so the reference may serve as a
    // default argument.
    static const QelRandomSource source = [](unsigned char *out, qsizetype count) {
        // RAND_bytes takes an int; draw large requests in pieces.
        while (count > 0) {
            // At most 1,048,576 bytes a call: a request for 3,000,000 is drawn as two full pieces
            // and one of 902,848.
            const int piece = int(std::min<qsizetype>(count, 1 << 20));
            if (RAND_bytes(out, piece) != 1)
                return false;
            out += piece;
            count -= piece;
        }
        return true;
    };
    return source;
}

std::optional<QByteArray> randomBytes(qsizetype count, const QelRandomSource &source)
{
    // An empty array means that nothing was asked for, while no value means that the source
    // failed; callers must keep the two apart.
    if (count <= 0)
        return QByteArray();
    QByteArray bytes(count, Qt::Uninitialized);
    if (!source(reinterpret_cast<unsigned char *>(bytes.data()), count))
        return std::nullopt;
    return bytes;
}

std::optional<quint64> randomBelow(quint64 bound, const QelRandomSource &source)
{
    if (bound == 0)
        return 0;
    const auto draw = [&source]() -> std::optional<quint64> {
        unsigned char bytes[8];
        if (!source(bytes, 8))
            return std::nullopt;
        quint64 value;
        std::memcpy(&value, bytes, 8);
        return value;
    };
    // Unsigned subtraction wraps, so 0 - bound is 2^64 - bound, which has the same remainder as
    // 2^64 without needing a wider type. For a bound of 10 the threshold is 6, and draws whose
    // lower half is 0 to 5 are repeated; for a power of two it is 0 and none are.
    const quint64 threshold = (0 - bound) % bound; // 2^64 mod bound
    for (;;) {
        const std::optional<quint64> r = draw();
        if (!r)
            return std::nullopt;
        const UInt128 m = static_cast<UInt128>(*r) * bound;
        if (quint64(m) >= threshold)
            return quint64(m >> 64);
    }
}

// `length` counts entries of the alphabet, so the string can have more UTF-16 units than that. An
// entry listed twice is drawn twice as often. If the source fails midway, the part built so far is
// discarded.
std::optional<QString> randomString(const QStringList &alphabet, qsizetype length, const QelRandomSource &source)
{
    if (alphabet.isEmpty() || length <= 0)
        return QString();
    QString result;
    for (qsizetype position = 0; position < length; ++position) {
        const std::optional<quint64> index = randomBelow(quint64(alphabet.size()), source);
        if (!index)
            return std::nullopt;
        result.append(alphabet.at(qsizetype(*index)));
    }
    return result;
}

QString hexString(QByteArrayView bytes, QStringView separator)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString text;
    text.reserve(bytes.size() * (2 + separator.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text.append(separator);
        // Without the cast, a byte of 0x80 or more could be negative where char is signed and
        // index outside the digits.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text.append(QChar(digits[byte >> 4])).append(QChar(digits[byte & 15]));
    }
    return text;
}

// Empty text still has one line, at 0. "a\nb\n" gives 0, 2 and 4: a final line feed opens an empty
// line whose offset equals the text's length, so an offset isn't always a readable index. A
// carriage return alone starts no line.
QList<qsizetype> lineStartOffsets(QStringView text)
{
    QList<qsizetype> offsets{0};
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    // The view reads the text in place: one linear pass and no copy, even for long texts.
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i] == u'\n')
            offsets.append(i + 1);
    }
    return offsets;
}

} // namespace DesktopWorkspace
