#include "Engines/JSON/QelJSON.h"

#include "HostPlatform/JSONArrayPieces.h"
#include "HostPlatform/JsonReader.h"
#include "HostPlatform/JsonStringStretches.h"
#include "HostPlatform/LargeBuffers.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DesktopWorkspace {

namespace {

// Deep enough for any document met in practice, well inside the parser's limit.
constexpr int deepest = 200;

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\n' || unit == u'\r' || unit == u'\t';
}

// The unit that the four hex digits at `at` spell.
std::optional<char16_t> hexUnit(const char16_t *at, const char16_t *end)
{
    if (end - at < 4)
        return std::nullopt;
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char16_t digit = at[i];
        int nibble;
        if (digit >= u'0' && digit <= u'9')
            nibble = digit - u'0';
        else if ((digit | 0x20) >= u'a' && (digit | 0x20) <= u'f')
            nibble = (digit | 0x20) - u'a' + 10;
        else
            return std::nullopt;
        unit = char16_t(unit << 4 | nibble);
    }
    return unit;
}

// The four digits of a \u escape, written as the writer writes the unit: a short escape,
// six units for another control character, the unit itself for the rest, and a pair of
// surrogate escapes as the pair. The written escape is never longer than the one read, so
// the room taken for the string holds it.
bool unitEscape(const char16_t *&at, const char16_t *end, char16_t *&out)
{
    const std::optional<char16_t> read = hexUnit(at, end);
    if (!read)
        return false;
    const char16_t unit = *read;
    at += 4;
    if (QChar::isSurrogate(unit)) {
        // a lone surrogate is left to the parse
        if (!QChar::isHighSurrogate(unit) || end - at < 2 || at[0] != u'\\' || at[1] != u'u')
            return false;
        const std::optional<char16_t> low = hexUnit(at + 2, end);
        if (!low || !QChar::isLowSurrogate(*low))
            return false;
        at += 6;
        *out++ = unit;
        *out++ = *low;
        return true;
    }
    const auto shortEscape = [&](char16_t letter) {
        *out++ = u'\\';
        *out++ = letter;
    };
    switch (unit) {
    case u'"': shortEscape(u'"'); return true;
    case u'\\': shortEscape(u'\\'); return true;
    case u'\b': shortEscape(u'b'); return true;
    case u'\f': shortEscape(u'f'); return true;
    case u'\n': shortEscape(u'n'); return true;
    case u'\r': shortEscape(u'r'); return true;
    case u'\t': shortEscape(u't'); return true;
    default: break;
    }
    if (unit < 0x20) {
        constexpr char16_t hex[] = u"0123456789abcdef";
        for (char16_t written : {u'\\', u'u', u'0', u'0', hex[unit >> 4], hex[unit & 0xF]})
            *out++ = written;
        return true;
    }
    *out++ = unit;
    return true;
}

// What laying out a stretch of a string's text found (see HostPlatform/JsonStringStretches.h).
struct StringStretch
{
    qsizetype units = 0;
    const char16_t *next = nullptr;
    bool closed = false;
    bool failure = false; // left to the parse
    bool rewrote = false;

    bool failed() const { return failure; }
};

// Lays out [p, to) of a string's text as the writer writes it, into `out` when writing, and
// stops at the closing quote, or past the escape or pair that `to` cuts. `end` is the text's
// end, as far as an escape may look.
template <bool writing>
StringStretch readStringStretch(const char16_t *p, const char16_t *to, const char16_t *end, char16_t *out)
{
    StringStretch result;
    qsizetype n = 0;
    const auto write = [&](char16_t unit) {
        if constexpr (writing)
            out[n] = unit;
        ++n;
    };
    const auto fail = [&] {
        result.failure = true;
        return result;
    };
    while (p < to) {
#if defined(__SSE2__)
        // Eight units at a time that need nothing (units from 0x8000 up count as below 0x20
        // and take the slow way).
        while (to - p >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)),
                                                              _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))),
                                                 _mm_cmpeq_epi16(units, _mm_set1_epi16('\\')));
            if (_mm_movemask_epi8(special) != 0)
                break;
            if constexpr (writing)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + n), units);
            p += 8;
            n += 8;
        }
        if (p == to)
            break;
#endif
        const char16_t unit = *p;
        if (unit == u'"') {
            result.closed = true;
            break;
        }
        ++p;
        if (unit < 0x20)
            return fail();
        if (QChar::isSurrogate(unit)) {
            // a pair stays as it stands; a lone one is left to the parse
            if (!QChar::isHighSurrogate(unit) || p == end || !QChar::isLowSurrogate(*p))
                return fail();
            write(unit);
            write(*p++);
            continue;
        }
        if (unit != u'\\') {
            write(unit);
            continue;
        }
        if (p == end)
            return fail();
        const char16_t escape = *p++;
        switch (escape) {
        case u'"':
        case u'\\':
        case u'b':
        case u'f':
        case u'n':
        case u'r':
        case u't':
            write(u'\\');
            write(escape);
            continue;
        case u'/':
            write(u'/');
            result.rewrote = true;
            continue;
        case u'u': {
            result.rewrote = true;
            char16_t spelled[6];
            char16_t *const into = writing ? out + n : spelled;
            char16_t *written = into;
            if (!unitEscape(p, end, written))
                return fail();
            n += written - into;
            continue;
        }
        default:
            return fail();
        }
    }
    result.units = n;
    result.next = p;
    return result;
}

// The stretch of a string read before deciding to read the rest in stretches side by side:
// most strings end well inside it.
constexpr qsizetype firstStretch = qsizetype(64) << 10;

// JSON text laid out as the writer lays out its value, read token by token. It gives up
// (and the caller parses the text instead) on anything whose value the writer would spell
// differently or place elsewhere: a number not in its shortest form, an escaped or raw
// surrogate outside a pair, a key that is not plain ASCII, one JavaScript would move to the
// front, or one an object already has. Whatever is not JSON makes it give up too.
class Reindenter
{
public:
    // Reads `text` from `from` on.
    Reindenter(QStringView text, const char16_t *from, QString &output, QStringView indent, QStringView prefix)
        : m_at(from)
        , m_end(text.utf16() + text.size())
        , m_output(output)
        , m_indent(indent)
        , m_prefix(prefix.utf16(), prefix.utf16() + prefix.size())
    {
        m_used = output.size();
        // Room the layout is unlikely to outgrow, and a string room for the rest of the text;
        // pages never written are never touched.
        const qsizetype room = m_used + 4 * (m_end - m_at) + 64;
        HostPlatform::reserveLarge(output, room);
        output.resize(room);
        m_out = begin() + m_used;
        m_limit = begin() + output.size();
    }

    // Lays out the container that opens at `bulk` (the bulk of the text, see bulkOf) in
    // pieces side by side when the run gets there.
    void layOutInPieces(const char16_t *bulk) { m_bulk = bulk; }

    // Whether a token read so far was written otherwise than it stands in the text.
    bool rewrote() const { return m_rewrote; }
    qsizetype lineFeeds() const { return m_lineFeeds; }

    // False, with the output as it was, when the text was given up on.
    bool run()
    {
        skipBlanks();
        const bool done = value(0) && (skipBlanks(), m_at == m_end);
        m_output.truncate(done ? m_out - begin() : m_used);
        return done;
    }

    // A run of the elements of a text that is one array (see HostPlatform::JSONArrayPieces),
    // from the start of the text or from an element start on: each element after its
    // separator, and the end of the array when the run gets there.
    HostPlatform::JSONArrayPieces::Run elements(const char16_t *limit, bool atStart)
    {
        const auto stop = [this](HostPlatform::JSONArrayPieces::Run run) {
            m_output.truncate(m_out - begin());
            run.next = m_at;
            run.tally = m_lineFeeds;
            return run;
        };
        const HostPlatform::JSONArrayPieces::Run failed{.failed = true};
        if (atStart) {
            skipBlanks();
            ++m_at; // the '[' the caller found
            skipBlanks();
            put(u'[');
        }
        open();
        for (bool first = atStart;; first = false) {
            if (!first)
                put(u',');
            newline();
            if (!value(1))
                return stop(failed);
            skipBlanks();
            if (m_at == m_end)
                return stop(failed);
            const char16_t next = *m_at++;
            if (next == u']') {
                close();
                put(u']');
                skipBlanks();
                return stop(m_at == m_end ? HostPlatform::JSONArrayPieces::Run{.finished = true} : failed);
            }
            if (next != u',')
                return stop(failed);
            skipBlanks();
            if (m_at >= limit)
                return stop({});
        }
    }

private:
    char16_t *begin() { return reinterpret_cast<char16_t *>(m_output.data()); }

    void room(qsizetype more)
    {
        if (m_limit - m_out >= more) [[likely]]
            return;
        grow(std::max(2 * m_output.size(), m_out - begin() + more));
    }

    // Room for a bulk's `more` units at once, and for what the text from `rest` on most likely
    // adds: each of its units adds at most a line break, the prefix and two more.
    void roomForBulk(qsizetype more, const char16_t *rest)
    {
        const qsizetype restUnits = m_end - rest;
        more += std::min(restUnits * (qsizetype(m_prefix.size()) + 3), 4 * restUnits + (qsizetype(64) << 10));
        if (m_limit - m_out < more)
            grow(m_out - begin() + more + 64);
    }

    // Moves the layout to a new room of `size` units, of large pages (see
    // HostPlatform::reserveLarge), copying what is written. Reallocated instead, a room of large
    // pages is copied whole, the pages never written as well, into small ones.
    void grow(qsizetype size)
    {
        const qsizetype used = m_out - begin();
        QString room;
        HostPlatform::reserveLarge(room, size);
        room.resize(size);
        std::copy_n(begin(), used, reinterpret_cast<char16_t *>(room.data()));
        m_output = std::move(room);
        m_out = begin() + used;
        m_limit = begin() + m_output.size();
    }

    void put(char16_t unit)
    {
        room(1);
        *m_out++ = unit;
    }

    void putAscii(const char *text, qsizetype size)
    {
        room(size);
        for (qsizetype i = 0; i < size; ++i)
            *m_out++ = char16_t(text[i]);
    }

    void newline()
    {
        const qsizetype size = qsizetype(m_prefix.size());
        room(size + 1);
        *m_out++ = u'\n';
        ++m_lineFeeds;
        const char16_t *prefix = m_prefix.data();
        for (qsizetype i = 0; i < size; ++i) // a few units: cheaper than a memcpy call
            m_out[i] = prefix[i];
        m_out += size;
    }

    void open() { m_prefix.insert(m_prefix.end(), m_indent.utf16(), m_indent.utf16() + m_indent.size()); }
    void close()
    {
        m_prefix.resize(m_prefix.size() - size_t(m_indent.size()));
        newline();
    }

    void skipBlanks()
    {
        while (m_at < m_end && isBlank(*m_at))
            ++m_at;
    }

    bool value(int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case u'"': return string();
        case u'[': return array(depth + 1);
        case u'{': return object(depth + 1);
        case u't': return literal("true", 4);
        case u'f': return literal("false", 5);
        case u'n': return literal("null", 4);
        default: return number();
        }
    }

    bool literal(const char *word, qsizetype size)
    {
        if (m_end - m_at < size)
            return false;
        for (qsizetype i = 0; i < size; ++i) {
            if (m_at[i] != char16_t(word[i]))
                return false;
        }
        m_at += size;
        putAscii(word, size);
        return true;
    }

    // An array or object from its opening bracket to `closing`, each entry on a line of its
    // own; `entry` reads one element or member.
    template <typename Entry>
    bool container(int depth, char16_t closing, Entry entry)
    {
        if (depth > deepest)
            return false;
        if (m_at == m_bulk)
            return bulk(depth);
        const char16_t opening = *m_at++;
        skipBlanks();
        if (m_at < m_end && *m_at == closing) {
            ++m_at;
            put(opening);
            put(closing);
            return true;
        }
        put(opening);
        open();
        for (bool first = true;; first = false) {
            if (!first)
                put(u',');
            newline();
            if (!entry())
                return false;
            skipBlanks();
            if (m_at == m_end)
                return false;
            const char16_t next = *m_at++;
            if (next == closing)
                break;
            if (next != u',')
                return false;
            skipBlanks();
        }
        close();
        put(closing);
        return true;
    }

    bool array(int depth)
    {
        return container(depth, u']', [&] { return value(depth); });
    }

    bool object(int depth)
    {
        // The keys of this object so far, on the stack of the objects around it; a set only
        // for one with many.
        const size_t mark = m_keys.size();
        QSet<QStringView> many;
        const bool read = container(depth, u'}', [&] {
            QStringView key;
            if (!memberKey(key))
                return false;
            if (many.isEmpty()) {
                if (std::find(m_keys.begin() + mark, m_keys.end(), key) != m_keys.end())
                    return false;
                m_keys.push_back(key);
                if (m_keys.size() - mark > 16)
                    many = QSet<QStringView>(m_keys.begin() + mark, m_keys.end());
            } else {
                if (many.contains(key))
                    return false;
                many.insert(key);
            }
            return value(depth);
        });
        m_keys.resize(mark);
        return read;
    }

    // A member's key written with ": ", up to its value; `key` is its text without quotes.
    bool memberKey(QStringView &key)
    {
        if (m_at == m_end || *m_at != u'"')
            return false;
        const char16_t *const keyStart = m_at;
        if (!plainKey())
            return false;
        key = QStringView(keyStart + 1, m_at - keyStart - 2);
        if (!key.isEmpty() && key.front() >= u'0' && key.front() <= u'9')
            return false; // an array index may be moved to the front
        room(m_at - keyStart + 2);
        m_out = std::copy(keyStart, m_at, m_out);
        *m_out++ = u':';
        *m_out++ = u' ';
        skipBlanks();
        if (m_at == m_end || *m_at++ != u':')
            return false;
        skipBlanks();
        return true;
    }

    // A key of printable ASCII without escapes, passed over with its quotes.
    bool plainKey()
    {
        for (const char16_t *at = m_at + 1; at < m_end; ++at) {
            const char16_t unit = *at;
            if (unit == u'"') {
                m_at = at + 1;
                return true;
            }
            if (unit < 0x20 || unit >= 0x80 || unit == u'\\')
                return false;
        }
        return false;
    }

    // A string copied as it stands, its escapes written as the writer writes what they stand
    // for. One that goes on past a stretch is read in stretches side by side.
    bool string()
    {
        room(m_end - m_at);
        *m_out++ = u'"';
        const char16_t *const from = m_at + 1;
        const char16_t *const cut = from + std::min<qsizetype>(firstStretch, m_end - from);
        const StringStretch first = readStringStretch<true>(from, cut, m_end, m_out);
        if (first.failure)
            return false;
        m_rewrote = m_rewrote || first.rewrote;
        m_out += first.units;
        const char16_t *closingQuote = first.next;
        if (!first.closed) {
            const auto read = [this](const char16_t *p, const char16_t *to) {
                return readStringStretch<false>(p, to, m_end, nullptr);
            };
            const auto found = HostPlatform::JsonString::findStretches(first.next, m_end, read);
            if (found.failure || !found.closed)
                return false;
            for (const StringStretch &stretch : found.read)
                m_rewrote = m_rewrote || stretch.rewrote;
            const auto write = [this](qsizetype, const char16_t *p, const char16_t *to, qsizetype offset) {
                readStringStretch<true>(p, to, m_end, m_out + offset);
            };
            HostPlatform::JsonString::writeStretches(found, write);
            m_out += found.offsets.back();
            closingQuote = found.starts.back();
        }
        *m_out++ = u'"';
        m_at = closingQuote + 1;
        return true;
    }

    // A number is copied as it stands, as the value keeps its token.
    bool number()
    {
        const char16_t *at = m_at;
        const bool negative = at < m_end && *at == u'-';
        at += negative;
        const auto digits = [&] {
            const char16_t *const from = at;
            while (at < m_end && *at >= u'0' && *at <= u'9')
                ++at;
            return at - from;
        };
        const char16_t *const integer = at;
        const qsizetype integerDigits = digits();
        if (integerDigits == 0 || (integerDigits > 1 && *integer == u'0'))
            return false;
        qsizetype fractionDigits = 0;
        const char16_t *fraction = nullptr;
        if (at < m_end && *at == u'.') {
            fraction = ++at;
            fractionDigits = digits();
            if (fractionDigits == 0)
                return false;
        }
        bool exponent = false;
        if (at < m_end && (*at == u'e' || *at == u'E')) {
            exponent = true;
            ++at;
            if (at < m_end && (*at == u'+' || *at == u'-'))
                ++at;
            if (digits() == 0)
                return false;
        }
        const bool zero = *integer == u'0';
        qsizetype leadingZeros = 0;
        while (zero && leadingZeros < fractionDigits && fraction[leadingZeros] == u'0')
            ++leadingZeros;
        // Up to fifteen significant digits a decimal is the shortest text of its double.
        const qsizetype significant = (zero ? 0 : integerDigits) + fractionDigits - leadingZeros;
        const bool shortest = !exponent && significant <= 15 && leadingZeros <= 4
            && (!fraction || fraction[fractionDigits - 1] != u'0') && !(negative && zero && !fraction);
        const qsizetype size = at - m_at;
        if (shortest) {
            room(size);
            m_out = std::copy(m_at, at, m_out);
            m_at = at;
            return true;
        }
        // Another spelling is kept too (the value keeps its token); a number that some reader
        // could not hold goes to the value's writer.
        if (size > 64)
            return false;
        char ascii[64];
        for (qsizetype i = 0; i < size; ++i)
            ascii[i] = char(m_at[i]);
        double parsed = 0;
        if (std::from_chars(ascii, ascii + size, parsed).ec != std::errc())
            return false;
        room(size);
        m_out = std::copy(m_at, at, m_out);
        m_at = at;
        return true;
    }

    // Where a run of a piece stopped: at the first member or element of the bulk that starts
    // at or past its limit, or past the bulk's closing bracket when `closed`.
    struct PieceRun
    {
        const char16_t *next = nullptr;
        bool closed = false;
        bool failed = false;
    };

    // The members (`keyed`) or elements of the bulk from here on, each after its separator
    // but the first, as object() and array() write them; the keys are kept with their hashes
    // for the check across pieces.
    PieceRun entries(const char16_t *limit, bool keyed, bool first, int depth)
    {
        const auto stop = [this](PieceRun run) {
            m_output.truncate(m_out - begin());
            run.next = m_at;
            return run;
        };
        const PieceRun failed{.failed = true};
        for (;; first = false) {
            if (!first)
                put(u',');
            newline();
            if (keyed) {
                QStringView key;
                if (!memberKey(key))
                    return stop(failed);
                m_bulkKeys.push_back({qHash(key), key});
            }
            if (!value(depth))
                return stop(failed);
            skipBlanks();
            if (m_at == m_end)
                return stop(failed);
            const char16_t next = *m_at++;
            if (next == (keyed ? u'}' : u']'))
                return stop({.closed = true});
            if (next != u',')
                return stop(failed);
            skipBlanks();
            if (m_at >= limit)
                return stop({});
        }
    }

    // Where the pieces of the bulk's entries start: the first, then a guess near every even
    // split of the rest of the text. Entries of one container tend to look alike: after one
    // whose value is an object or array, guess at a comma between its closing bracket and
    // the opening one of the next such value (past its key and colon when `keyed`, which
    // tells a member of the bulk from one of the value before it).
    std::vector<const char16_t *> guessedStarts(const char16_t *opening, const char16_t *first, bool keyed) const
    {
        const char16_t *const end = m_end;
        const auto skip = [end](const char16_t *at) {
            while (at < end && isBlank(*at))
                ++at;
            return at;
        };
        const auto valueAt = [&](const char16_t *at) -> const char16_t * {
            if (!keyed)
                return at;
            if (at >= end || *at != u'"')
                return nullptr;
            for (++at; at < end && *at != u'"'; ++at) {
                if (*at == u'\\')
                    ++at;
            }
            at = at < end ? skip(at + 1) : end;
            return at < end && *at == u':' ? skip(at + 1) : nullptr;
        };
        const char16_t *const firstValue = valueAt(first);
        if (!firstValue || firstValue >= end)
            return {};
        const char16_t valueOpen = *firstValue;
        const char16_t close = valueOpen == u'{' ? u'}' : valueOpen == u'[' ? u']' : 0;
        const auto guessAfter = [&](const char16_t *at) -> const char16_t * {
            for (; (at = std::find(at, end, u',')) < end; ++at) {
                const char16_t *const after = skip(at + 1);
                const char16_t *before = at;
                while (before > first && isBlank(before[-1]))
                    --before;
                if (after >= end)
                    return nullptr;
                if (close && !(before > first && before[-1] == close))
                    continue;
                const char16_t *const value = valueAt(after);
                if (value && value < end && (!close || *value == valueOpen))
                    return after;
            }
            return nullptr;
        };
        const qsizetype size = end - opening;
        const qsizetype pieces = HostPlatform::pieceCount(size, HostPlatform::JSONArrayPieces::unitsPerPiece);
        std::vector<const char16_t *> starts{first};
        for (qsizetype k = 1; k < pieces; ++k) {
            const char16_t *const at = opening + size * k / pieces;
            if (at <= starts.back())
                continue;
            const char16_t *const guess = guessAfter(at);
            if (!guess)
                break;
            starts.push_back(guess);
        }
        return starts;
    }

    // The bulk container at m_at, its entries laid out in pieces side by side. A guess counts
    // only when the piece before it, read from a proven start, stops exactly there; a wrong
    // guess is read again in sequence from where that piece stopped. A key that two pieces
    // both hold is a key the object repeats: the text is given up on, as one pass would.
    bool bulk(int depth)
    {
        m_bulk = nullptr;
        const bool keyed = *m_at == u'{';
        const char16_t *const opening = m_at;
        const char16_t *first = opening + 1;
        while (first < m_end && isBlank(*first))
            ++first;
        const std::vector<const char16_t *> starts =
            first < m_end && *first != (keyed ? u'}' : u']') ? guessedStarts(opening, first, keyed)
                                                              : std::vector<const char16_t *>();
        if (starts.size() < 2)
            return keyed ? object(depth) : array(depth);
        put(keyed ? u'{' : u'[');
        open();
        const size_t n = starts.size();
        const QStringView prefix(m_prefix.data(), qsizetype(m_prefix.size()));
        const QStringView text(m_at, m_end - m_at);
        const auto limitAfter = [&](size_t k) { return k + 1 < n ? starts[k + 1] : m_end; };
        struct Piece
        {
            QString text;
            PieceRun run;
            qsizetype lineFeeds = 0;
            bool rewrote = false;
            std::vector<std::pair<size_t, QStringView>> keys;
        };
        std::vector<Piece> pieces(n);
        const auto read = [&](size_t k, const char16_t *from) {
            Piece &piece = pieces[k];
            piece.text.truncate(0);
            Reindenter reader(text, from, piece.text, m_indent, prefix);
            piece.run = reader.entries(limitAfter(k), keyed, from == first, depth);
            piece.lineFeeds = reader.m_lineFeeds;
            piece.rewrote = reader.m_rewrote;
            piece.keys = std::move(reader.m_bulkKeys);
        };
        HostPlatform::runPieces(qsizetype(n), [&](qsizetype k) { read(size_t(k), starts[size_t(k)]); });
        // The pieces that lay the bulk out, in order.
        std::vector<size_t> order{0};
        PieceRun run = pieces[0].run;
        for (size_t next = 1; !run.failed && !run.closed; ++next) {
            if (next >= n)
                return false; // a piece with no limit stops only at the closing bracket
            if (run.next != starts[next])
                read(next, run.next);
            order.push_back(next);
            run = pieces[next].run;
        }
        for (const Piece &piece : pieces)
            m_rewrote = m_rewrote || piece.rewrote;
        if (run.failed || (keyed && anyKeyInTwoPieces(pieces, order)))
            return false;
        std::vector<qsizetype> offsets{0};
        for (const size_t k : order) {
            offsets.push_back(offsets.back() + pieces[k].text.size());
            m_lineFeeds += pieces[k].lineFeeds;
        }
        roomForBulk(offsets.back(), run.next);
        char16_t *const into = m_out;
        // Each piece gives its pages back once copied, side by side, instead of all of them at
        // once when the pieces are freed.
        HostPlatform::runPieces(qsizetype(order.size()), [&](qsizetype k) {
            const QString &piece = pieces[order[size_t(k)]].text;
            std::copy_n(piece.utf16(), piece.size(), into + offsets[size_t(k)]);
            HostPlatform::dropPagesBeforeFree(piece);
        });
        m_out += offsets.back();
        m_at = run.next;
        close();
        put(keyed ? u'}' : u']');
        return true;
    }

    // Each piece holds its keys once; the keys are dealt out by hash into shares checked side
    // by side, so equal keys in one share come from two pieces.
    template <typename Pieces>
    static bool anyKeyInTwoPieces(const Pieces &pieces, const std::vector<size_t> &order)
    {
        const size_t shares = size_t(HostPlatform::pieceThreads()) * 4;
        std::atomic<bool> repeated = false;
        HostPlatform::runPieces(qsizetype(shares), [&](qsizetype s) {
            std::vector<std::pair<size_t, QStringView>> share;
            for (const size_t k : order) {
                for (const auto &key : pieces[k].keys) {
                    if (key.first % shares == size_t(s))
                        share.push_back(key);
                }
            }
            std::ranges::sort(share, {}, &std::pair<size_t, QStringView>::first);
            for (size_t i = 0; i < share.size() && !repeated.load(std::memory_order_relaxed); ++i) {
                for (size_t j = i + 1; j < share.size() && share[j].first == share[i].first; ++j) {
                    if (share[j].second == share[i].second)
                        repeated = true;
                }
            }
        });
        return repeated;
    }

    const char16_t *m_at;
    const char16_t *const m_end;
    QString &m_output;
    QStringView m_indent;
    std::vector<char16_t> m_prefix;
    std::vector<QStringView> m_keys;
    qsizetype m_used = 0;
    qsizetype m_lineFeeds = 0;
    char16_t *m_out = nullptr;
    char16_t *m_limit = nullptr;
    bool m_rewrote = false;
    const char16_t *m_bulk = nullptr;
    std::vector<std::pair<size_t, QStringView>> m_bulkKeys;
};

// The container holding the bulk of a text of many pieces, as the parser finds the one it
// reads in pieces; none for a short text, or one that is no container at its middle.
const char16_t *bulkOf(QStringView whole)
{
    const char16_t *first = whole.utf16();
    const char16_t *last = first + whole.size();
    while (first < last && isBlank(*first))
        ++first;
    while (last > first && isBlank(last[-1]))
        --last;
    if (HostPlatform::pieceCount(last - first, HostPlatform::JSONArrayPieces::unitsPerPiece) < 2)
        return nullptr;
    return HostPlatform::JsonPieces::bulkContainer(first, last);
}

} // namespace

QelJSON::Reindented QelJSON::writeReindented(QStringView text, QString &output, QStringView indentUnit,
                                             QStringView linePrefix, std::vector<TextPiece> *pieces)
{
    // A long array is laid out in pieces side by side; a piece read from a proven start
    // gives up only where one pass over the whole text would. A piece written for a wrong
    // guess may have rewritten a token in vain: the text then only counts as rewritten.
    std::atomic<bool> rewrote = false;
    std::vector<HostPlatform::JSONArrayPieces::Part> parts;
    const qsizetype used = output.size();
    const auto how = HostPlatform::JSONArrayPieces::append(
        text, output,
        [&](const char16_t *from, const char16_t *limit, QString &out) {
            Reindenter piece(text, from, out, indentUnit, linePrefix);
            const HostPlatform::JSONArrayPieces::Run run = piece.elements(limit, from == text.utf16());
            if (piece.rewrote())
                rewrote = true;
            return run;
        },
        &parts);
    if (how == HostPlatform::JSONArrayPieces::Outcome::written) {
        if (pieces) {
            pieces->clear();
            for (const HostPlatform::JSONArrayPieces::Part &part : parts)
                pieces->push_back({part.size, part.tally});
        }
        return rewrote ? Reindented::fromText : Reindented::asWritten;
    }
    if (how == HostPlatform::JSONArrayPieces::Outcome::unsuitable) {
        Reindenter whole(text, text.utf16(), output, indentUnit, linePrefix);
        whole.layOutInPieces(bulkOf(text));
        if (whole.run()) {
            if (pieces)
                *pieces = {{output.size() - used, whole.lineFeeds()}};
            return whole.rewrote() ? Reindented::fromText : Reindented::asWritten;
        }
    }
    const auto value = parse(text);
    if (!value)
        return Reindented::notJSON;
    write(*value, output, indentUnit, linePrefix);
    if (pieces)
        pieces->clear();
    return Reindented::fromValue;
}

} // namespace DesktopWorkspace
