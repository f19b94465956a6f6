/*
 * Turns text into bytes and back to plain data for callers: Base64 and hexadecimal decoding,
 * random bytes and strings, and line offsets. The functions share no state and can be called in
 * any order. Both decoders strip white space first, then check the length before they read any
 * digit, and give no value on bad input. Both random functions draw from the system generator.
 */
#include "DesktopWorkspace/Engines/QelBytes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace DesktopWorkspace {

namespace {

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

bool isBase64Character(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> decodeBase64Lenient(QStringView text)
{
    QString body = withoutWhiteSpace(text);
    body.replace(u'-', u'+').replace(u'_', u'/');
    qsizetype padding = 0;
    while (padding < body.size() && body.at(body.size() - 1 - padding) == u'=')
        ++padding;
    body.chop(padding);
    // Four characters carry three bytes, so a remainder of 1 can never be complete. The number of
    // "=" is only capped at 2, not matched to the length: "QQ", "QQ=" and "QQ==" all decode to
    // "A".
    if (body.size() % 4 == 1 || padding > 2)
        return std::nullopt;
    if (!std::all_of(body.cbegin(), body.cend(), isBase64Character))
        return std::nullopt;
    while (body.size() % 4 != 0)
        body.append(u'=');
    auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QByteArray> decodeHex(QStringView text)
{
    const QString digits = withoutWhiteSpace(text);
    // An even count also keeps at(i + 1) in range in the loop below.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        // Only ASCII digits: full-width and other digit forms are refused, not read as 0.
        const int high = hexValue(digits.at(i));
        const int low = hexValue(digits.at(i + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

QByteArray randomBytes(qsizetype count)
{
    if (count <= 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator *source = QRandomGenerator::system();
    qsizetype i = 0;
    // Whole 32-bit words first, then the last one to three bytes singly: a count of 10 takes two
    // words and two bytes. Together the loops must fill the whole buffer, which starts
    // uninitialized.
    for (; i + 4 <= count; i += 4) {
        const quint32 word = source->generate();
        std::memcpy(bytes.data() + i, &word, 4);
    }
    for (; i < count; ++i)
        bytes[i] = char(source->generate() & 0xff);
    return bytes;
}

QString randomString(const QStringList &alphabet, qsizetype length)
{
    const quint64 n = quint64(alphabet.size());
    if (n == 0 || length <= 0)
        return {};
    QRandomGenerator *source = QRandomGenerator::system();
    QString result;
    for (qsizetype position = 0; position < length; ++position) {
        // Lemire's multiply-and-reject: uniform over 0...n-1 without modulo bias.
        UInt128 m = static_cast<UInt128>(source->generate64()) * n;
        // The threshold is 2^64 mod n and so less than n, which lets most draws skip the division.
        // For n = 10 it is 6: a draw whose low half is 0 to 5 is repeated, and the high half is
        // the index.
        if (quint64(m) < n) {
            const quint64 threshold = (0 - n) % n;
            while (quint64(m) < threshold)
                m = static_cast<UInt128>(source->generate64()) * n;
        }
        result.append(alphabet.at(qsizetype(m >> 64)));
    }
    return result;
}

QList<qsizetype> lineStartOffsets(QStringView text)
{
    QList<qsizetype> offsets{0};
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    // The view reads the text in place: one linear pass and no copy, even for long texts.
    for (qsizetype i = 0; i < size; ++i) {
        // "a\nb\n" gives 0, 2, 4: a final line feed adds an offset equal to the text's size.
        if (units[i] == u'\n')
            offsets.append(i + 1);
    }
    return offsets;
}

} // namespace DesktopWorkspace
