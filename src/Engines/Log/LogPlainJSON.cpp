#include "Engines/Log/LogPlainJSON_p.h"

#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogText.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LogFeature::LogPlainJSON {

namespace {

// JSON white space a line can hold (line breaks end it).
bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isSpecialInString(char16_t c)
{
    return c == u'"' || c < 0x20 || c == u'\\' || (c >= 0xD800 && c <= 0xDFFF);
}

// Whether a text of ASCII without control characters may begin as a frame does for
// LogStackTrace: after spaces, "at ", "File ", "#", or digits and then a space or ":".
Q_NEVER_INLINE bool leadsFrameFrom(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end && *p == u' ')
        ++p;
    if (p == end)
        return false;
    switch (*p) {
    case u'a':
        return end - p > 2 && p[1] == u't' && p[2] == u' ';
    case u'F':
        return text.sliced(p - text.utf16()).startsWith(u"File ");
    case u'#':
        return true;
    default:
        if (!isDigit(*p))
            return false;
        while (p < end && isDigit(*p))
            ++p;
        return p < end && (*p == u' ' || *p == u':');
    }
}

// The same, most texts turned away by their first unit.
Q_ALWAYS_INLINE bool mayLeadFrame(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    if (first != u' ' && first != u'a' && first != u'F' && first != u'#' && !isDigit(first))
        return false;
    return leadsFrameFrom(text);
}

// Plain keys hold no surrogates, so their UTF-16 order is their scalar order.
bool keyLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i];
    }
    return a.size() < b.size();
}

// Reads plain objects (see read()) and notes on the way what row() needs to know of a
// line besides its members: whether a stack trace can be found in it.
//
// LogRow::stackTraceOf hands LogStackTrace::detect the values of some fields and then the
// raw line. detect takes frames only from lines that begin as a frame does, after white
// space, or that hold ".go:". The lines it reads are those of the texts it is given and,
// for a text that is a JSON object or array, those of the object's strings. When the line
// is ASCII without ".go:" and nests compact objects only, each of those lines is a string
// value (which holds no control characters, so no line break), a value written without
// white space, or the line itself, which begins with "{"; then no trace can be found
// unless a string value begins as a frame.
//
// Outside strings a plain object holds only ASCII without ".go:", so the scanner looks for
// both in the units it reads for its strings (those it reads past a string's end lie in
// the line too). Nested text other than compact objects is not looked into, and counts as
// a possible trace.
// An integer at `p` that the writer writes back the same: no leading zero, not "-0", and well
// inside 64 bits; `p` moves past what was read. Anything else that reads as a number is left to
// the reader.
std::optional<QStringView> plainIntegerAt(const char16_t *&p, const char16_t *end)
{
    const char16_t *const start = p;
    if (*p == u'-')
        ++p;
    const char16_t *const digits = p;
    while (p < end && isDigit(*p))
        ++p;
    const qsizetype count = p - digits;
    if (count == 0 || count > 18 || (*digits == u'0' && (count > 1 || digits != start)))
        return std::nullopt;
    if (p < end && (*p == u'.' || *p == u'e' || *p == u'E'))
        return std::nullopt;
    return QStringView(start, p - start);
}

// `word` ("true", "false", "null") at `p`, which moves past it.
std::optional<QStringView> literalAt(const char16_t *&p, const char16_t *end, QStringView word)
{
    if (end - p < word.size() || !std::equal(word.utf16(), word.utf16() + word.size(), p))
        return std::nullopt;
    p += word.size();
    return word;
}

class Scanner
{
public:
    explicit Scanner(QStringView text) : m_p(text.utf16()), m_end(text.utf16() + text.size()) {}

    // The members of one plain object that is the whole text.
    bool object(Members &members)
    {
        if (!takeAfterSpace(u'{'))
            return false;
        if (!takeAfterSpace(u'}')) {
            for (;;) {
                if (!takeAfterSpace(u'"'))
                    return false;
                Member member;
                const auto key = stringAfterQuote();
                if (!key || !takeAfterSpace(u':'))
                    return false;
                member.key = *key;
                skipSpace();
                if (!value(member))
                    return false;
                members.append(member);
                if (takeAfterSpace(u','))
                    continue;
                if (takeAfterSpace(u'}'))
                    break;
                return false;
            }
        }
        skipSpace();
        return m_p == m_end;
    }

    // Whether a stack trace may be found in the text read so far (see above).
    bool mayHoldTrace() const { return m_mayHoldTrace || m_beyondASCII != 0 || m_goFile; }

private:
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    // `c`, after white space that compact writing leaves out
    bool takeAfterSpace(char16_t c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        skipSpace();
        return take(c);
    }
    bool take(char16_t c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    char16_t peek() const { return m_p < m_end ? *m_p : u'\0'; }

    Q_ALWAYS_INLINE bool value(Member &member)
    {
        std::optional<QStringView> text;
        switch (peek()) {
        case u'{':
            member.type = LogField::Type::object;
            text = compactObject();
            member.writtenCompact = text.has_value();
            if (!text) {
                text = container();
                m_mayHoldTrace = true;
            }
            break;
        case u'[':
            member.type = LogField::Type::array;
            text = container();
            m_mayHoldTrace = true;
            break;
        default:
            text = scalar(member.type);
            break;
        }
        if (!text)
            return false;
        member.value = *text;
        return true;
    }

    // A string, literal or integer; a string's inner text.
    Q_ALWAYS_INLINE std::optional<QStringView> scalar(LogField::Type &type)
    {
        switch (peek()) {
        case u'"': {
            ++m_p;
            type = LogField::Type::string;
            const auto text = stringAfterQuote();
            if (text && !m_mayHoldTrace)
                m_mayHoldTrace = mayLeadFrame(*text);
            return text;
        }
        case u't': type = LogField::Type::boolean; return literal(u"true");
        case u'f': type = LogField::Type::boolean; return literal(u"false");
        case u'n': type = LogField::Type::null; return literal(u"null");
        default:
            type = LogField::Type::number;
            if (peek() == u'-' || isDigit(peek()))
                return plainInteger();
            return std::nullopt;
        }
    }

    // A string without escapes, control characters or surrogates (which the platform's
    // UTF-8 reading would change); m_p is past its opening quote.
    Q_ALWAYS_INLINE std::optional<QStringView> stringAfterQuote()
    {
        const char16_t *start = m_p;
        m_p = stringEnd(m_p);
        if (m_p == m_end || *m_p != u'"')
            return std::nullopt;
        const QStringView inner(start, m_p - start);
        ++m_p;
        return inner;
    }

    // The first unit from `p` that a plain string cannot hold as it is: a quote, a
    // backslash, a control character or a surrogate; m_end when there is none. Notes units
    // beyond ASCII among those read and any ".go:" before the unit found.
    Q_ALWAYS_INLINE const char16_t *stringEnd(const char16_t *p)
    {
#if defined(__SSE2__)
        // Sixteen units packed into bytes with unsigned saturation: U+0080..U+00FF stay as
        // they are and U+0100..U+7FFF become 0xFF, none of them a byte looked for, and U+8000
        // up become 0, which is looked at again with the control characters, quotes,
        // backslashes and dots.
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i dot = _mm_set1_epi8('.');
        const __m128i lastControl = _mm_set1_epi8(0x1F);
        for (; m_end - p >= 16; p += 16) {
            const __m128i bytes = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8)));
            m_beyondASCII |= unsigned(_mm_movemask_epi8(bytes));
            const __m128i marks = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, dot), _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl)));
            for (unsigned mask = unsigned(_mm_movemask_epi8(marks)); mask; mask &= mask - 1) {
                const char16_t *at = p + std::countr_zero(mask);
                if (*at == u'"' || isSpecialInString(*at))
                    return at;
                if (*at == u'.')
                    noteDot(at);
                else
                    m_beyondASCII = 1; // a unit from U+8000
            }
        }
#endif
        for (; p < m_end; ++p) {
            const char16_t c = *p;
            if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\' && c != u'.')
                continue;
            m_beyondASCII |= c >= 0x80;
            if (c == u'.')
                noteDot(p);
            else if (isSpecialInString(c))
                return p;
        }
        return m_end;
    }

    void noteDot(const char16_t *dot)
    {
        m_goFile = m_goFile || (m_end - dot >= 4 && dot[1] == u'g' && dot[2] == u'o' && dot[3] == u':');
    }

    std::optional<QStringView> plainInteger() { return plainIntegerAt(m_p, m_end); }
    std::optional<QStringView> literal(QStringView word) { return literalAt(m_p, m_end, word); }

    // A nested object whose writer's compact form is its text as written (see Member);
    // the scanner stays on its "{" when it is not one.
    std::optional<QStringView> compactObject()
    {
        const char16_t *const start = m_p++;
        if (take(u'}'))
            return QStringView(start, m_p - start);
        QStringView previous;
        for (bool first = true;; first = false) {
            if (!take(u'"'))
                break;
            const auto key = stringAfterQuote();
            if (!key || (!first && !keyLess(previous, *key)) || !take(u':'))
                break;
            previous = *key;
            LogField::Type type;
            if (!scalar(type))
                break;
            if (take(u','))
                continue;
            if (take(u'}'))
                return QStringView(start, m_p - start);
            break;
        }
        m_p = start;
        return std::nullopt;
    }

    // The text of a nested object or array, by its brackets (the reader judges it later).
    std::optional<QStringView> container()
    {
        const char16_t *start = m_p;
        int depth = 0;
        bool inString = false;
        for (; m_p < m_end; ++m_p) {
            const char16_t c = *m_p;
            if (inString) {
                if (c == u'\\')
                    ++m_p;
                else if (c == u'"')
                    inString = false;
            } else if (c == u'"') {
                inString = true;
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                if (--depth == 0) {
                    ++m_p;
                    return QStringView(start, m_p - start);
                }
            }
        }
        return std::nullopt;
    }

    const char16_t *m_p;
    const char16_t *m_end;
    unsigned m_beyondASCII = 0; // nonzero when a unit beyond ASCII was read
    bool m_goFile = false;
    bool m_mayHoldTrace = false; // a string value that may begin a frame, or other nested text
};

// The writer's compact form of a nested object or array (as compactJSON writes what the
// reader reads of it) made from its text: white space dropped and each object's members in
// key order. It takes only what the writer writes back as written: plain strings (see
// stringEnd), plain integers, the three literals, and objects and arrays of those; for any
// other text, a key written twice (which the reader settles) or deep nesting, it gives up
// and the text is left to the reader.
class CompactWriting
{
public:
    static std::optional<QString> of(QStringView text)
    {
        CompactWriting writing(text);
        QString out;
        out.reserve(text.size());
        if (!writing.value(out, 0))
            return std::nullopt;
        writing.skipSpace();
        if (writing.m_p != writing.m_end)
            return std::nullopt;
        return out;
    }

private:
    explicit CompactWriting(QStringView text) : m_p(text.utf16()), m_end(text.utf16() + text.size()) {}

    static constexpr int kDeepest = 16;

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    bool take(char16_t c)
    {
        skipSpace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool peekIs(char16_t c)
    {
        skipSpace();
        return m_p < m_end && *m_p == c;
    }

    // A plain string's inner text; m_p is on its opening quote.
    std::optional<QStringView> string()
    {
        const char16_t *const start = ++m_p;
        while (m_p < m_end && !isSpecialInString(*m_p))
            ++m_p;
        if (m_p == m_end || *m_p != u'"')
            return std::nullopt;
        return QStringView(start, m_p++ - start);
    }

    bool value(QString &out, int depth)
    {
        skipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case u'{': return depth < kDeepest && object(out, depth + 1);
        case u'[': return depth < kDeepest && array(out, depth + 1);
        case u'"': {
            const auto text = string();
            if (!text)
                return false;
            out += u'"';
            out += *text;
            out += u'"';
            return true;
        }
        case u't': return literal(out, u"true");
        case u'f': return literal(out, u"false");
        case u'n': return literal(out, u"null");
        default: return integer(out);
        }
    }

    bool literal(QString &out, QStringView word)
    {
        const std::optional<QStringView> text = literalAt(m_p, m_end, word);
        if (text)
            out += *text;
        return text.has_value();
    }

    bool integer(QString &out)
    {
        const std::optional<QStringView> text = plainIntegerAt(m_p, m_end);
        if (text)
            out += *text;
        return text.has_value();
    }

    bool array(QString &out, int depth)
    {
        ++m_p;
        out += u'[';
        if (!take(u']')) {
            for (bool first = true;; first = false) {
                if (!first)
                    out += u',';
                if (!value(out, depth))
                    return false;
                if (take(u','))
                    continue;
                if (take(u']'))
                    break;
                return false;
            }
        }
        out += u']';
        return true;
    }

    // Each member is written behind the text already made, then the members are put in key
    // order in its place.
    bool object(QString &out, int depth)
    {
        ++m_p;
        if (take(u'}')) {
            out += u"{}";
            return true;
        }
        struct Written
        {
            QStringView key;
            qsizetype start; // of `"key":value` in `out`
            qsizetype end;
        };
        QVarLengthArray<Written, 16> members;
        const qsizetype base = out.size();
        bool ordered = true;
        for (;;) {
            if (!peekIs(u'"'))
                return false;
            const auto key = string();
            if (!key || !take(u':'))
                return false;
            const qsizetype start = out.size();
            out += u'"';
            out += *key;
            out += u"\":";
            if (!value(out, depth))
                return false;
            if (!members.isEmpty() && !keyLess(members.back().key, *key))
                ordered = false;
            members.append({*key, start, out.size()});
            if (take(u','))
                continue;
            if (take(u'}'))
                break;
            return false;
        }
        if (!ordered) {
            LogText::sortFew(members.begin(), members.end(),
                             [](const Written &a, const Written &b) { return keyLess(a.key, b.key); });
            for (qsizetype k = 1; k < members.size(); ++k) {
                if (!keyLess(members[k - 1].key, members[k].key))
                    return false; // a key written twice
            }
        }
        // "{" and the members in order, with commas, in place of the members as written
        const QString written = out.sliced(base);
        out.truncate(base);
        out += u'{';
        for (qsizetype k = 0; k < members.size(); ++k) {
            if (k > 0)
                out += u',';
            out += QStringView(written).sliced(members[k].start - base, members[k].end - members[k].start);
        }
        out += u'}';
        return true;
    }

    const char16_t *m_p;
    const char16_t *m_end;
};

// A member and its key's first four units, which order most keys in one comparison: plain
// keys hold no U+0000, so the zeros after a shorter key order it first, as keyLess does.
struct SortedMember
{
    quint64 head; // left unset, as a list of them is made to be filled
    const Member *member;

    friend bool operator<(const SortedMember &a, const SortedMember &b)
    {
        return a.head != b.head ? a.head < b.head : keyLess(a.member->key, b.member->key);
    }
};

// The first four units of a member's key, the first the most significant, and zeros past
// its end. A key is followed in its line by at least four units (its closing quote, the
// colon, a value and a bracket or comma), so four units can be read from its start.
quint64 headOf(QStringView key)
{
    quint64 units = qFromLittleEndian<quint64>(key.utf16());
    if (key.size() < 4)
        units &= (quint64(1) << (16 * key.size())) - 1;
    units = units >> 32 | units << 32;
    return (units >> 16 & 0x0000FFFF0000FFFF) | (units & 0x0000FFFF0000FFFF) << 16;
}

Q_ALWAYS_INLINE bool isAscending(const QVarLengthArray<SortedMember, 16> &sorted)
{
    for (qsizetype k = 1; k < sorted.size(); ++k) {
        if (!(sorted[k - 1] < sorted[k]))
            return false;
    }
    return true;
}

// The key order of the last line sorted on this thread, which the next lines of a log
// mostly share: tried first, and kept only when a line's keys really are in that order.
class KeyOrder
{
public:
    static bool sortLikeLastLine(const Members &members, QVarLengthArray<SortedMember, 16> &sorted)
    {
        if (members.size() != t_size)
            return false;
        for (qsizetype k = 0; k < members.size(); ++k) {
            const Member &member = members[t_order[size_t(k)]];
            sorted[k] = {headOf(member.key), &member};
        }
        return isAscending(sorted);
    }
    static void keep(const Members &members, const QVarLengthArray<SortedMember, 16> &sorted)
    {
        if (sorted.size() > qsizetype(t_order.size())) {
            t_size = -1;
            return;
        }
        for (qsizetype k = 0; k < sorted.size(); ++k)
            t_order[size_t(k)] = quint8(sorted[k].member - members.data());
        t_size = sorted.size();
    }

private:
    static thread_local std::array<quint8, 16> t_order;
    static thread_local qsizetype t_size;
};

thread_local std::array<quint8, 16> KeyOrder::t_order;
thread_local qsizetype KeyOrder::t_size = -1;

} // namespace

bool read(QStringView line, Members &members)
{
    if (!members.isEmpty())
        members.clear(); // which reallocates even an empty list
    return Scanner(line).object(members);
}

std::optional<LogRow> row(QString entry, qint64 id)
{
    // every path returns this one, so it is built in the caller's place
    std::optional<LogRow> made;
    Members members;
    Scanner scan(entry);
    if (!scan.object(members))
        return made;
    QVarLengthArray<SortedMember, 16> sorted(members.size());
    if (!KeyOrder::sortLikeLastLine(members, sorted)) {
        for (qsizetype k = 0; k < members.size(); ++k)
            sorted[k] = {headOf(members[k].key), &members[k]};
        LogText::sortFew(sorted.begin(), sorted.end(), std::less<>());
        if (!isAscending(sorted))
            return made; // a key written twice: the reader decides which one counts
        KeyOrder::keep(members, sorted);
    }
    made.emplace();
    made->id = id;
    made->format = u"JSON"_qs;
    // The fields are made in place in a list of their number, which spares emplaceBack's
    // tests of room and sharing for each.
    QArrayDataPointer<LogField> fields(QTypedArrayData<LogField>::allocate(members.size()));
    const auto add = [&fields](const auto &...texts) {
        new (fields.end()) LogField(texts...);
        ++fields.size;
    };
    for (const SortedMember &place : sorted) {
        const Member &member = *place.member;
        if ((member.type == LogField::Type::object || member.type == LogField::Type::array) && !member.writtenCompact) {
            if (std::optional<QString> compact = CompactWriting::of(member.value)) {
                add(member.key, std::move(*compact), member.type);
                continue;
            }
            const auto value = LogParser::readJSONFragment(member.value);
            if (!value) {
                made.reset();
                return made;
            }
            add(member.key, LogParser::compactJSON(*value), member.type);
        } else {
            add(member.key, member.value, member.type);
        }
    }
    made->fields = QList<LogField>(std::move(fields));
    made->raw = std::move(entry);
    if (scan.mayHoldTrace()) {
        if (auto trace = LogRow::stackTraceOf(made->fields, made->raw))
            made->stackTrace = std::make_shared<const LogStackTrace>(std::move(*trace));
    }
    made->setFormattedFromRaw();
    return made;
}

} // namespace LogFeature::LogPlainJSON
