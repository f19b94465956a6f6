#include "Engines/Paste/OCRRepair.h"


#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::OCRRepair {

namespace {

constexpr qsizetype kMaximumSegmentLength = 20'000;
constexpr int kBlockCandidates = 8;
constexpr int kBeamWidth = 48;
constexpr qint64 kMarkerBonus = 400;

const QHash<QChar, QString> &alternatives()
{
    static const QHash<QChar, QString> table = [] {
        QHash<QChar, QString> result;
        const char16_t *groups[] = {u"Il1", u"O0o", u"cC", u"kK", u"sS", u"uU", u"vV", u"wW", u"xX", u"zZ", u"pP"};
        for (const char16_t *group : groups) {
            const QString members = QString::fromUtf16(group);
            for (QChar member : members) {
                QString list(member);
                for (QChar other : members)
                    if (other != member)
                        list.append(other);
                result.insert(member, list);
            }
        }
        return result;
    }();
    return table;
}

const QList<QByteArray> &markers()
{
    static const QList<QByteArray> list = [] {
        QList<QByteArray> result;
        const char *names[] = {"alg",   "typ",   "kid",   "JWT",   "cty",   "none",  "EdDSA", "HS256", "HS384",
                               "HS512", "RS256", "RS384", "RS512", "ES256", "ES384", "ES512", "PS256", "PS384",
                               "PS512", "sub",   "iss",   "aud",   "exp",   "iat",   "nbf",   "jti",   "name",
                               "email", "role",  "roles", "scope", "admin", "sid",   "azp"};
        for (const char *name : names)
            result.append(QByteArray("\"") + name + '"');
        result.append("true");
        result.append("false");
        result.append("null");
        return result;
    }();
    return list;
}

qsizetype longestMarker()
{
    static const qsizetype length = [] {
        qsizetype longest = 0;
        for (const QByteArray &marker : markers())
            longest = std::max(longest, marker.size());
        return longest;
    }();
    return length;
}

int byteWeight(unsigned char byte)
{
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
        return 3;
    switch (byte) {
    case ' ': case '"': case ',': case '-': case '.': case '/': case ':': case '@':
    case '[': case ']': case '_': case '{': case '}':
        return 3;
    default:
        break;
    }
    if (byte >= 0x21 && byte <= 0x7E)
        return 1;
    if (byte >= 0x80)
        return 0;
    return -20;
}

// Base64URL to bytes as the platform decoder reads standard Base64: the length may
// not leave a remainder of 1, "=" fills the last quantum, nothing else is tolerated.
std::optional<QByteArray> standardDecode(QStringView segment)
{
    if (segment.size() % 4 == 1)
        return std::nullopt;
    QByteArray encoded;
    encoded.reserve(segment.size() + 3);
    for (QChar c : segment) {
        const char16_t unit = c.unicode();
        if (unit == u'-')
            encoded.append('+');
        else if (unit == u'_')
            encoded.append('/');
        else if (unit < 0x80)
            encoded.append(char(unit));
        else
            return std::nullopt;
    }
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<HostPlatform::JsonValue> objectOf(const QByteArray &bytes)
{
    auto value = HostPlatform::JsonSerialization::read(QByteArrayView(bytes));
    if (!value || !value->isObject())
        return std::nullopt;
    return std::move(*value);
}

// Candidates share their prefixes: each node holds one block and points at the
// candidate it extends, so the beam never copies what it has read so far.
struct Node
{
    std::shared_ptr<const Node> parent;
    QString characters; // of this block
};

struct Candidate
{
    std::shared_ptr<const Node> node;
    QByteArray tail; // the last bytes read, enough to find a marker across blocks
    qint64 score = 0;
    qint64 changes = 0;
};

struct BlockCandidate
{
    QString characters;
    QByteArray bytes;
    qint64 score = 0;
    qint64 changes = 0;
};

qint64 markersEndingAfter(const QByteArray &joined, qsizetype oldLength)
{
    qint64 count = 0;
    for (const QByteArray &marker : markers()) {
        const qsizetype length = marker.size();
        // Start positions whose last byte falls at or after oldLength.
        for (qsizetype start = std::max<qsizetype>(0, oldLength - length + 1); start + length <= joined.size(); ++start)
            if (QByteArrayView(joined).sliced(start, length) == marker)
                ++count;
    }
    return count;
}

} // namespace

QList<QString> lookalikeVariants(QStringView characters)
{
    QList<QString> variants{QString()};
    const auto &table = alternatives();
    for (QChar c : characters) {
        const auto found = table.constFind(c);
        const QString options = found == table.cend() ? QString(c) : *found;
        QList<QString> next;
        next.reserve(variants.size() * options.size());
        for (const QString &variant : std::as_const(variants))
            for (QChar option : options)
                next.append(variant + option);
        variants = std::move(next);
    }
    return variants;
}

std::optional<LookalikeReading> bestLookalikeReading(QStringView segment)
{
    if (segment.size() > kMaximumSegmentLength)
        return std::nullopt;

    QList<Candidate> beam{Candidate{}};
    const qsizetype keep = longestMarker() - 1;
    for (qsizetype at = 0; at < segment.size(); at += 4) {
        const QStringView block = segment.mid(at, 4);
        QList<BlockCandidate> blockCandidates;
        for (const QString &variant : lookalikeVariants(block)) {
            auto bytes = standardDecode(variant);
            if (!bytes)
                continue;
            qint64 changes = 0;
            for (qsizetype i = 0; i < block.size(); ++i)
                if (variant.at(i) != block.at(i))
                    ++changes;
            qint64 weights = 0;
            for (char byte : std::as_const(*bytes))
                weights += byteWeight(static_cast<unsigned char>(byte));
            blockCandidates.append(BlockCandidate{variant, std::move(*bytes), 10 * weights - changes, changes});
        }
        if (blockCandidates.isEmpty())
            return std::nullopt;
        std::stable_sort(blockCandidates.begin(), blockCandidates.end(),
                         [](const BlockCandidate &a, const BlockCandidate &b) { return a.score > b.score; });
        if (blockCandidates.size() > kBlockCandidates)
            blockCandidates.resize(kBlockCandidates);

        QList<Candidate> next;
        next.reserve(beam.size() * blockCandidates.size());
        for (const Candidate &candidate : std::as_const(beam)) {
            for (const BlockCandidate &blockCandidate : std::as_const(blockCandidates)) {
                const QByteArray joined = candidate.tail + blockCandidate.bytes;
                const qint64 found = markersEndingAfter(joined, candidate.tail.size());
                Candidate extended;
                extended.node = std::make_shared<const Node>(Node{candidate.node, blockCandidate.characters});
                extended.tail = joined.size() > keep ? joined.right(keep) : joined;
                extended.score = candidate.score + blockCandidate.score + kMarkerBonus * found;
                extended.changes = candidate.changes + blockCandidate.changes;
                next.append(std::move(extended));
            }
        }
        std::stable_sort(next.begin(), next.end(),
                         [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
        if (next.size() > kBeamWidth)
            next.resize(kBeamWidth);
        beam = std::move(next);
    }

    const Candidate &best = beam.first();
    QList<QStringView> blocks;
    for (const Node *node = best.node.get(); node; node = node->parent.get())
        blocks.append(node->characters);
    QString text;
    text.reserve(segment.size());
    for (auto it = blocks.crbegin(); it != blocks.crend(); ++it)
        text.append(*it);
    return LookalikeReading{text, best.changes};
}

std::optional<DecodedSegment> decodeJWTSegment(QStringView segment)
{
    if (const auto bytes = standardDecode(segment)) {
        if (auto object = objectOf(*bytes))
            return DecodedSegment{std::move(*object), 0};
    }
    const auto reading = bestLookalikeReading(segment);
    if (!reading || reading->changes < 1)
        return std::nullopt;
    const auto bytes = standardDecode(reading->text);
    if (!bytes)
        return std::nullopt;
    auto object = objectOf(*bytes);
    if (!object)
        return std::nullopt;
    return DecodedSegment{std::move(*object), reading->changes};
}

bool hasForeignTokenCharacter(QStringView text)
{
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80)
            continue; // not ASCII in UTF-8 either; the piece pattern rejects it later
        const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
                             || (unit >= u'0' && unit <= u'9') || (unit >= 0x09 && unit <= 0x0D) || unit == u' '
                             || unit == u'-' || unit == u'.' || unit == u'_';
        if (!allowed)
            return true;
    }
    return false;
}

std::optional<QString> joinWrappedToken(QStringView text)
{
    if (hasForeignTokenCharacter(text))
        return std::nullopt;

    // Each line, trimmed of spaces and tabs, must be a run of token characters; the
    // first line that is not ends the search.
    const auto isTokenPiece = [](QStringView piece) {
        return std::all_of(piece.begin(), piece.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
                || u == u'-' || u == u'.';
        });
    };
    QString joined;
    qsizetype pieces = 0;
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        QStringView piece = text.sliced(start, end - start);
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece = piece.sliced(1);
        while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
            piece.chop(1);
        if (piece.isEmpty())
            return true;
        if (!isTokenPiece(piece))
            return false;
        joined.append(piece);
        ++pieces;
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        const bool isBreak = (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
        if (isBreak) {
            if (!take(i))
                return std::nullopt;
            start = i + 1;
        }
    }
    if (!take(text.size()) || pieces < 2)
        return std::nullopt;
    if (joined.count(u'.') != 2)
        return std::nullopt;
    return joined;
}

} // namespace WorkspaceFeature::OCRRepair
