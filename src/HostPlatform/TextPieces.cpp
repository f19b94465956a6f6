#include "HostPlatform/TextPieces.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <cstring>
#include <numeric>
#include <vector>

namespace HostPlatform::TextPieces {

namespace {

constexpr qsizetype minimumPieceUnits = qsizetype(2) << 20;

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
    // No cut splits a pair, so the pieces encode as the whole text does.
    const std::vector<qsizetype> cuts = cutsOf(text, pieces);
    std::vector<QByteArray> encoded(static_cast<size_t>(pieces));
    runPieces(pieces, [&](qsizetype k) { encoded[size_t(k)] = pieceOf(text, cuts, k).toUtf8(); });
    std::vector<qsizetype> offsets(size_t(pieces) + 1, 0);
    for (qsizetype k = 0; k < pieces; ++k)
        offsets[size_t(k) + 1] = offsets[size_t(k)] + encoded[size_t(k)].size();
    QByteArray bytes(offsets.back(), Qt::Uninitialized);
    char *const out = bytes.data();
    runPieces(pieces, [&](qsizetype k) {
        std::memcpy(out + offsets[size_t(k)], encoded[size_t(k)].constData(), size_t(encoded[size_t(k)].size()));
        encoded[size_t(k)] = QByteArray();
    });
    return bytes;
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

} // namespace HostPlatform::TextPieces
