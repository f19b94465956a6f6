#include "HostPlatform/TextPieces.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HostPlatform::TextPieces {

namespace {

constexpr qsizetype minimumPieceUnits = qsizetype(1) << 20;

// Where to cut a text into `pieces` near-equal pieces, never inside a surrogate pair:
// cuts[0] is 0 and cuts[pieces] the text's size.
std::vector<qsizetype> cutsOf(QStringView text, qsizetype pieces)
{
    std::vector<qsizetype> cuts(size_t(pieces) + 1, text.size());
    cuts[0] = 0;
    for (qsizetype k = 1; k < pieces; ++k) {
        qsizetype cut = std::max(text.size() * k / pieces, cuts[size_t(k) - 1]);
        if (cut > 0 && cut < text.size() && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            ++cut;
        cuts[size_t(k)] = cut;
    }
    return cuts;
}

QStringView pieceOf(QStringView text, const std::vector<qsizetype> &cuts, qsizetype k)
{
    return text.sliced(cuts[size_t(k)], cuts[size_t(k) + 1] - cuts[size_t(k)]);
}

// The first surrogate in [at, end), or `end`; most text has none, and is passed over a
// register at a time.
const char16_t *nextSurrogate(const char16_t *at, const char16_t *end)
{
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi16(qint16(0xF800));
    const __m128i surrogate = _mm_set1_epi16(qint16(0xD800));
    for (; end - at >= 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, mask), surrogate)))
            break;
    }
#endif
    return std::find_if(at, end, [](char16_t unit) { return QChar::isSurrogate(unit); });
}

bool hasUnpairedSurrogate(QStringView text)
{
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
    while ((at = nextSurrogate(at, end)) < end) {
        if (!QChar::isHighSurrogate(*at) || at + 1 == end || !QChar::isLowSurrogate(at[1]))
            return true;
        at += 2;
    }
    return false;
}

bool isContinuation(char byte)
{
    return (quint8(byte) & 0xC0) == 0x80;
}

// The same for bytes, each cut at the start of a character: well-formed UTF-8 has at most
// three continuation bytes in a row.
std::vector<qsizetype> cutsOf(QByteArrayView bytes, qsizetype pieces)
{
    std::vector<qsizetype> cuts(size_t(pieces) + 1, bytes.size());
    cuts[0] = 0;
    for (qsizetype k = 1; k < pieces; ++k) {
        qsizetype cut = std::max(bytes.size() * k / pieces, cuts[size_t(k) - 1]);
        for (int step = 0; step < 3 && cut < bytes.size() && isContinuation(bytes[cut]); ++step)
            ++cut;
        cuts[size_t(k)] = cut;
    }
    return cuts;
}

QByteArrayView pieceOf(QByteArrayView bytes, const std::vector<qsizetype> &cuts, qsizetype k)
{
    return bytes.sliced(cuts[size_t(k)], cuts[size_t(k) + 1] - cuts[size_t(k)]);
}

// The UTF-16 units of well-formed UTF-8: one a character, two for one of four bytes.
qsizetype utf16Length(QByteArrayView bytes)
{
    qsizetype units = 0;
    for (const char byte : bytes)
        units += qsizetype(!isContinuation(byte)) + qsizetype(quint8(byte) >= 0xF0);
    return units;
}

std::vector<qsizetype> offsetsOf(const std::vector<qsizetype> &sizes)
{
    std::vector<qsizetype> offsets(sizes.size() + 1, 0);
    std::partial_sum(sizes.begin(), sizes.end(), offsets.begin() + 1);
    return offsets;
}

constexpr QStringConverter::Flags keepingEveryCharacter =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

} // namespace

qsizetype utf8Length(QStringView text)
{
    const qsizetype pieces = pieceCount(text.size(), minimumPieceUnits);
    if (pieces < 2)
        return Text::utf8Length(text);
    const std::vector<qsizetype> cuts = cutsOf(text, pieces);
    std::vector<qsizetype> lengths(size_t(pieces), 0);
    runPieces(pieces, [&](qsizetype k) { lengths[size_t(k)] = Text::utf8Length(pieceOf(text, cuts, k)); });
    return std::accumulate(lengths.begin(), lengths.end(), qsizetype(0));
}

QByteArray toUtf8(QStringView text)
{
    const qsizetype pieces = pieceCount(text.size(), minimumPieceUnits);
    if (pieces < 2)
        return text.toUtf8();
    // No cut splits a pair, so the pieces encode as the whole text does, each straight into
    // its place. QString writes an unpaired surrogate as '?', the encoder as a replacement
    // character: a text that has one is encoded whole.
    const std::vector<qsizetype> cuts = cutsOf(text, pieces);
    std::vector<qsizetype> lengths(size_t(pieces), 0);
    std::atomic<bool> unpaired = false;
    runPieces(pieces, [&](qsizetype k) {
        const QStringView piece = pieceOf(text, cuts, k);
        if (hasUnpairedSurrogate(piece))
            unpaired = true;
        else
            lengths[size_t(k)] = Text::utf8Length(piece);
    });
    if (unpaired)
        return text.toUtf8();
    const std::vector<qsizetype> offsets = offsetsOf(lengths);
    QByteArray bytes;
    reserveLarge(bytes, offsets.back());
    bytes.resize(offsets.back());
    char *const out = bytes.data();
    runPieces(pieces, [&](qsizetype k) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        encoder.appendToBuffer(out + offsets[size_t(k)], pieceOf(text, cuts, k));
    });
    return bytes;
}

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    const qsizetype pieces = pieceCount(bytes.size(), minimumPieceUnits);
    if (pieces < 2) {
        QStringDecoder decoder(QStringDecoder::Utf8, keepingEveryCharacter);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    // Every cut starts a character of well-formed UTF-8, and pieces that each are well
    // formed make a whole that is: each piece is checked and measured, then decoded into
    // its place.
    const std::vector<qsizetype> cuts = cutsOf(bytes, pieces);
    std::vector<qsizetype> lengths(size_t(pieces), 0);
    std::atomic<bool> wellFormed = true;
    runPieces(pieces, [&](qsizetype k) {
        const QByteArrayView piece = pieceOf(bytes, cuts, k);
        if (!piece.isValidUtf8())
            wellFormed = false;
        else
            lengths[size_t(k)] = utf16Length(piece);
    });
    if (!wellFormed)
        return std::nullopt;
    const std::vector<qsizetype> offsets = offsetsOf(lengths);
    QString text;
    reserveLarge(text, offsets.back());
    text.resize(offsets.back());
    QChar *const out = text.data();
    runPieces(pieces, [&](qsizetype k) {
        QStringDecoder decoder(QStringDecoder::Utf8, keepingEveryCharacter);
        decoder.appendToBuffer(out + offsets[size_t(k)], pieceOf(bytes, cuts, k));
    });
    return text;
}

QString copy(QStringView text)
{
    const qsizetype pieces = pieceCount(text.size(), minimumPieceUnits);
    if (pieces < 2)
        return text.toString();
    QString result(text.size(), Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(result.data());
    runPieces(pieces, [&](qsizetype k) {
        const qsizetype from = text.size() * k / pieces;
        const qsizetype to = text.size() * (k + 1) / pieces;
        std::memcpy(out + from, text.utf16() + from, size_t(to - from) * sizeof(char16_t));
    });
    return result;
}

QString fromLatin1(QByteArrayView bytes)
{
    const qsizetype pieces = pieceCount(bytes.size(), minimumPieceUnits);
    if (pieces < 2)
        return QString::fromLatin1(bytes);
    QString text;
    reserveLarge(text, bytes.size());
    text.resize(bytes.size());
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    const auto *const in = reinterpret_cast<const unsigned char *>(bytes.data());
    runPieces(pieces, [&](qsizetype k) {
        const qsizetype from = bytes.size() * k / pieces;
        const qsizetype to = bytes.size() * (k + 1) / pieces;
        std::copy(in + from, in + to, out + from);
    });
    return text;
}

} // namespace HostPlatform::TextPieces
