/*
 * Decodes Base64 text by splitting off the last group of four characters, the one place where
 * padding may stand. The groups before it go through decodeGroups in pieces that run side by side
 * and write to separate parts of one buffer, sharing just a flag that turns false on a bad
 * character. The last group is then decoded alone into a small local buffer and cut to length.
 */
#include "HostPlatform/Base64.h"

#include "HostPlatform/ParallelPieces.h"

#include <array>
#include <atomic>

namespace HostPlatform {

namespace {

constexpr qint8 kNotInAlphabet = -1;

constexpr std::array<qint8, 256> alphabetValues()
{
    std::array<qint8, 256> values{};
    // Zero is the value of 'A', so unused entries need a marker of their own.
    values.fill(kNotInAlphabet);
    for (int i = 0; i < 26; ++i) {
        values[size_t('A' + i)] = qint8(i);
        values[size_t('a' + i)] = qint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values[size_t('0' + i)] = qint8(52 + i);
    values[size_t('+')] = 62;
    values[size_t('/')] = 63;
    return values;
}

constexpr std::array<qint8, 256> kValues = alphabetValues();

// Decodes `groups` whole groups of four characters without padding into three bytes each;
// false at a character outside the alphabet.
bool decodeGroups(const uchar *in, qsizetype groups, char *out)
{
    for (qsizetype g = 0; g < groups; ++g, in += 4, out += 3) {
        const int a = kValues[in[0]], b = kValues[in[1]], c = kValues[in[2]], d = kValues[in[3]];
        // The marker is negative and its sign bit survives the OR, so one test covers four
        // characters.
        if ((a | b | c | d) < 0)
            return false;
        // "TWFu" has the values 19, 22, 5 and 46, which pack to 0x4D616E, the bytes of "Man".
        const quint32 bits = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        out[0] = char(bits >> 16);
        out[1] = char(bits >> 8);
        out[2] = char(bits);
    }
    return true;
}

} // namespace

std::optional<QByteArray> decodeBase64(QByteArrayView base64)
{
    const qsizetype size = base64.size();
    if (size % 4 != 0)
        return std::nullopt;
    if (size == 0)
        return QByteArray();
    const qsizetype padding = base64.endsWith("==") ? 2 : base64.endsWith('=') ? 1 : 0;
    const qsizetype groups = size / 4 - 1; // the last group, which may be padded, apart
    // Eight characters ending in "==" give one whole group and 3 + 3 - 2 = 4 bytes.
    QByteArray bytes(groups * 3 + 3 - padding, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const uchar *>(base64.data());
    char *out = bytes.data();

    const qsizetype pieces = pieceCount(groups, qsizetype(1) << 18);
    std::atomic<bool> valid = true;
    runPieces(pieces, [&](qsizetype k) {
        // Each piece starts where the one before ends: 10 groups in 3 pieces split as 0-3, 3-6 and
        // 6-10.
        const qsizetype first = groups * k / pieces;
        const qsizetype last = groups * (k + 1) / pieces;
        if (!decodeGroups(in + first * 4, last - first, out + first * 3))
            valid = false;
    });
    if (!valid)
        return std::nullopt;

    const uchar *tail = in + groups * 4;
    std::array<uchar, 4> group{tail[0], tail[1], tail[2], tail[3]};
    // Only the counted padding becomes 'A', which adds zero bits; "=" elsewhere still fails the
    // lookup. "TQ==" is decoded as "TQAA" and keeps one byte.
    for (qsizetype i = 4 - padding; i < 4; ++i)
        group[size_t(i)] = 'A';
    char decoded[3];
    if (!decodeGroups(group.data(), 1, decoded))
        return std::nullopt;
    std::copy(decoded, decoded + 3 - padding, out + groups * 3);
    return bytes;
}

} // namespace HostPlatform
