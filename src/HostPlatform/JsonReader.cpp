#include "HostPlatform/JsonReader.h"

#include "HostPlatform/ParallelPieces.h"

#include <algorithm>
#include <atomic>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HostPlatform::JsonPieces {

bool isJSONWhitespace(unsigned char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

namespace {

template <typename Unit>
struct Bulk
{
    const Unit *begin;
    const Unit *end;
    int depth;
};

template <typename Unit>
bool isWhitespace(Unit c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

const unsigned char *nextQuote(const unsigned char *p, const unsigned char *last)
{
    const void *quote = std::memchr(p, '"', size_t(last - p));
    return quote ? static_cast<const unsigned char *>(quote) : last;
}

const char16_t *nextQuote(const char16_t *p, const char16_t *last)
{
#if defined(__SSE2__)
    for (; last - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16('"'))))
            return p + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    return std::find(p, last, u'"');
}

template <typename Unit>
bool isQuoteOrBracket(Unit c)
{
    return c == '"' || c == '[' || c == ']' || c == '{' || c == '}';
}

// The first quote or bracket in [p, to), or `to`. Most of a text lies between them (names,
// numbers, the blanks of a pretty layout): it is passed over a register at a time. A bracket
// with bit 5 set is a brace.
template <typename Unit>
const Unit *nextQuoteOrBracket(const Unit *p, const Unit *to)
{
#if defined(__SSE2__)
    constexpr qsizetype lanes = 16 / qsizetype(sizeof(Unit));
    const auto matches = [](__m128i units) {
        if constexpr (sizeof(Unit) == 1) {
            const __m128i folded = _mm_or_si128(units, _mm_set1_epi8(0x20));
            return _mm_or_si128(_mm_cmpeq_epi8(units, _mm_set1_epi8('"')),
                                _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')),
                                             _mm_cmpeq_epi8(folded, _mm_set1_epi8('}'))));
        } else {
            const __m128i folded = _mm_or_si128(units, _mm_set1_epi16(0x20));
            return _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                _mm_or_si128(_mm_cmpeq_epi16(folded, _mm_set1_epi16('{')),
                                             _mm_cmpeq_epi16(folded, _mm_set1_epi16('}'))));
        }
    };
    for (; to - p >= lanes; p += lanes) {
        const __m128i hits = matches(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
        if (const int mask = _mm_movemask_epi8(hits))
            return p + std::countr_zero(unsigned(mask)) / qsizetype(sizeof(Unit));
    }
#endif
    while (p < to && !isQuoteOrBracket(*p))
        ++p;
    return p;
}

// The container that holds the bulk of the text, found by brackets and quotes alone. A
// container holding more than half the text is open at its middle, and the one whose
// elements or members are small opened long before it while they opened shortly before:
// the deepest container open at the middle that opened in the first quarter. Only the
// first half is scanned; where the container ends is left to its readers. None for text
// that is no container at its middle (which the reader then reads whole).
template <typename Unit>
std::optional<Bulk<Unit>> findBulk(const Unit *begin, const Unit *end)
{
    const Unit *first = begin;
    while (first < end && isWhitespace(*first))
        ++first;
    const Unit *last = end;
    while (last > first && isWhitespace(last[-1]))
        --last;
    // The common case needs no scan: the document is the array.
    if (first < last && *first == '[' && last[-1] == ']')
        return Bulk<Unit>{first, last, 0};
    const Unit *const middle = first + (last - first) / 2;
    const Unit *const quarter = first + (last - first) / 4;
    std::vector<const Unit *> open; // the opening bracket of each container
    const Unit *p = first;
    // Brackets and strings up to `to`; false for text that is no JSON container there.
    const auto scanTo = [&](const Unit *to) {
        for (; (p = nextQuoteOrBracket(p, to)) < to; ++p) {
            switch (*p) {
            case '"': {
                // To the closing quote: the first one after an even run of backslashes. A
                // string of more than a quarter of the text (an embedded file) is no bulk of
                // small elements, wherever it ends: the one reader reads it, in stretches
                // side by side.
                const Unit *const longest = p + std::min<qsizetype>(last - p, (last - first) / 4 + 1);
                for (++p;; ++p) {
                    p = nextQuote(p, longest);
                    if (p == longest)
                        return false;
                    const Unit *slash = p;
                    while (slash[-1] == '\\')
                        --slash;
                    if ((p - slash) % 2 == 0)
                        break;
                }
                break;
            }
            case '[':
            case '{':
                open.push_back(p);
                break;
            case ']':
            case '}':
                if (open.empty() || (*open.back() == '[') != (*p == ']'))
                    return false;
                open.pop_back();
                break;
            default:
                break;
            }
        }
        return true;
    };
    if (!scanTo(quarter))
        return std::nullopt;
    // Mostly the containers open at the quarter that opened in the first eighth end the text,
    // their closing brackets its last bytes: they are open at the middle too, and the deepest
    // is the bulk, without the scan to the middle. Not so when a container opened between
    // the eighth and the elements just before the quarter (one of them, alike in its closing
    // brackets to the last element, matches the text's end as well).
    const Unit *const eighth = first + (last - first) / 8;
    const Unit *const recent = quarter - std::min<qsizetype>(quarter - first, qsizetype(64) << 10);
    const auto early = std::ranges::count_if(open, [&](const Unit *at) { return at <= eighth; });
    if (early > 0 && std::ranges::none_of(open, [&](const Unit *at) { return at > eighth && at <= recent; })) {
        qsizetype closed = 0;
        for (const Unit *q = last; closed < early; ++closed, --q) {
            while (q > p && isWhitespace(q[-1]))
                --q;
            if (q <= p || q[-1] != (*open[size_t(closed)] == '[' ? ']' : '}'))
                break;
        }
        if (closed == early)
            return Bulk<Unit>{open[size_t(early) - 1], last, int(early) - 1};
    }
    if (!scanTo(middle))
        return std::nullopt;
    if (open.empty() || open.front() > quarter)
        return std::nullopt;
    size_t bulk = 0;
    while (bulk + 1 < open.size() && open[bulk + 1] <= quarter)
        ++bulk;
    return Bulk<Unit>{open[bulk], last, int(bulk)};
}

} // namespace

std::optional<ContainerSpan> bulkContainer(const unsigned char *begin, const unsigned char *end)
{
    const auto bulk = findBulk(begin, end);
    if (!bulk)
        return std::nullopt;
    return ContainerSpan{bulk->begin, bulk->end, bulk->depth};
}

const char16_t *bulkContainer(const char16_t *begin, const char16_t *end)
{
    const auto bulk = findBulk(begin, end);
    return bulk ? bulk->begin : nullptr;
}

// Where the pieces of a container's elements or members start: the first, then a guess
// near every even split of the rest. Elements of one container tend to look alike: after
// a value that is an object or array, guess at a comma between its closing bracket and
// the opening of the next value of that kind (`keyed`: after the key and colon of the next
// member, which tells a member of the container from one of the value before it).
std::vector<const unsigned char *> guessedStarts(const ContainerSpan &span, const unsigned char *first,
                                                 unsigned char valueOpen, bool keyed)
{
    const unsigned char *const end = span.end;
    const auto skipWhitespace = [end](const unsigned char *p) {
        while (p < end && isJSONWhitespace(*p))
            ++p;
        return p;
    };
    const unsigned char close = valueOpen == '{' ? '}' : valueOpen == '[' ? ']' : 0;
    // Where the value of the element or member that starts at `at` starts, or null.
    const auto valueAt = [&](const unsigned char *at) -> const unsigned char * {
        if (!keyed)
            return at;
        if (*at != '"')
            return nullptr;
        for (++at; at < end && *at != '"'; ++at) {
            if (*at == '\\')
                ++at;
        }
        at = at < end ? skipWhitespace(at + 1) : end;
        return at < end && *at == ':' ? skipWhitespace(at + 1) : nullptr;
    };
    const auto guessAfter = [&](const unsigned char *q) -> const unsigned char * {
        while ((q = static_cast<const unsigned char *>(std::memchr(q, ',', size_t(end - q))))) {
            const unsigned char *after = skipWhitespace(q + 1);
            if (after >= end)
                return nullptr;
            const unsigned char *before = q;
            while (before > span.begin && isJSONWhitespace(before[-1]))
                --before;
            if (!close || (before > span.begin && before[-1] == close)) {
                const unsigned char *const value = valueAt(after);
                if (value && value < end && (!close || *value == valueOpen))
                    return after;
            }
            q = after;
        }
        return nullptr;
    };
    const qsizetype size = end - span.begin;
    const qsizetype pieces = pieceCount(size, minimumPieceSize);
    std::vector<const unsigned char *> starts{first};
    for (qsizetype k = 1; k < pieces; ++k) {
        const unsigned char *q = span.begin + size / pieces * k;
        if (q <= starts.back())
            continue;
        q = guessAfter(q);
        if (!q)
            break;
        starts.push_back(q);
    }
    return starts;
}

namespace {

// What the brackets between two guessed starts say, read from the first as if outside any
// string: how much deeper the second lies, and after each closing bracket that first takes
// the text a level shallower than any before it, where an entry of that level starts (null
// where that bracket is not followed by a comma).
struct Levels
{
    qsizetype deeper = 0;
    std::vector<const unsigned char *> shallower; // [i]: i + 1 levels up
};

Levels levelsBetween(const unsigned char *p, const unsigned char *to, const unsigned char *end)
{
    constexpr size_t deepest = 64;
    Levels levels;
    qsizetype depth = 0;
    for (; (p = nextQuoteOrBracket(p, to)) < to; ++p) {
        switch (*p) {
        case '"':
            // To the closing quote: the first one after an even run of backslashes.
            for (++p;; ++p) {
                p = nextQuote(p, end);
                if (p == end)
                    return levels;
                const unsigned char *slash = p;
                while (slash[-1] == '\\')
                    --slash;
                if ((p - slash) % 2 == 0)
                    break;
            }
            break;
        case '[':
        case '{':
            ++depth;
            break;
        default:
            if (--depth < -qsizetype(levels.shallower.size()) && levels.shallower.size() < deepest) {
                const unsigned char *after = skipJSONWhitespace(p + 1, end);
                levels.shallower.push_back(after < end && *after == ',' ? skipJSONWhitespace(after + 1, end) : nullptr);
            }
            break;
        }
    }
    levels.deeper = depth;
    return levels;
}

} // namespace

// Guesses look alike at every level: a guess inside an element or member of the container
// (a group of records in an index by group) is no start of one of the container's own. The
// brackets between the guesses, counted side by side, tell how deep each guess lies; one
// that lies deeper moves to the next entry of the container's own level within its piece,
// and one with none there is dropped. A guess inside a string miscounts, which the readers'
// proof (each piece ends exactly where the next starts) catches, as for any wrong guess.
std::vector<const unsigned char *> startsAtContainerLevel(std::vector<const unsigned char *> starts,
                                                          const unsigned char *end)
{
    if (starts.size() < 2)
        return starts;
    const size_t n = starts.size();
    std::vector<Levels> levels(n);
    runPieces(qsizetype(n), [&](qsizetype k) {
        levels[size_t(k)] = levelsBetween(starts[size_t(k)], size_t(k) + 1 < n ? starts[size_t(k) + 1] : end, end);
    });
    std::vector<const unsigned char *> kept{starts[0]};
    qsizetype depth = 0; // how much deeper starts[k] lies than the container's entries
    for (size_t k = 1; k < n; ++k) {
        depth += levels[k - 1].deeper;
        if (depth == 0) {
            kept.push_back(starts[k]);
            continue;
        }
        if (depth < 0)
            continue;
        const std::vector<const unsigned char *> &up = levels[k].shallower;
        if (size_t(depth) <= up.size() && up[size_t(depth) - 1] && up[size_t(depth) - 1] < (k + 1 < n ? starts[k + 1] : end))
            kept.push_back(up[size_t(depth) - 1]);
    }
    return kept;
}

const unsigned char *skipJSONWhitespace(const unsigned char *p, const unsigned char *end)
{
    while (p < end && isJSONWhitespace(*p))
        ++p;
    return p;
}

// Whether a key of one run is a key of another. Each run deals its keys out by hash, and
// each hash's share is checked on its own: one pass over the keys, side by side, where
// looking each key up in every run before it took a pass per run.
bool anyKeyInTwoRuns(std::span<const QHash<QString, size_t> *const> runs)
{
    struct Dealt
    {
        size_t hash;
        const QString *key;
    };
    const size_t shares = size_t(pieceThreads()) * 4;
    std::vector<std::vector<std::vector<Dealt>>> dealt(runs.size(), std::vector<std::vector<Dealt>>(shares));
    runPieces(qsizetype(runs.size()), [&](qsizetype k) {
        const QHash<QString, size_t> &keys = *runs[size_t(k)];
        for (auto key = keys.keyBegin(); key != keys.keyEnd(); ++key) {
            const size_t hash = qHash(*key);
            dealt[size_t(k)][hash % shares].push_back({hash, &*key});
        }
    });
    std::atomic_bool repeated = false;
    runPieces(qsizetype(shares), [&](qsizetype s) {
        std::vector<Dealt> share;
        for (const auto &run : dealt)
            share.insert(share.end(), run[size_t(s)].begin(), run[size_t(s)].end());
        std::ranges::sort(share, {}, &Dealt::hash);
        // A run holds each key once, so equal keys in one share come from two runs.
        for (size_t i = 0; i < share.size() && !repeated.load(std::memory_order_relaxed); ++i) {
            for (size_t j = i + 1; j < share.size() && share[j].hash == share[i].hash; ++j) {
                if (*share[j].key == *share[i].key)
                    repeated = true;
            }
        }
    });
    return repeated;
}


} // namespace HostPlatform::JsonPieces
