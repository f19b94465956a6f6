#include "LogFeature/Engine/LogPlainJSON_p.h"

#include "LogFeature/Engine/LogParser.h"
#include "LogFeature/Engine/LogText.h"

#include <algorithm>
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

// The first unit from `p` that a plain string cannot hold as it is: a quote, a backslash,
// a control character or a surrogate; `end` when there is none.
const char16_t *stringEnd(const char16_t *p, const char16_t *end)
{
#if defined(__SSE2__)
    // Sixteen units packed into bytes with unsigned saturation: U+0100..U+7FFF become 0xFF,
    // which passes, and U+8000 up (surrogates among them) become 0, which is looked at
    // again with the control characters, quotes and backslashes.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8)));
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl);
        for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(marks, control))); mask; mask &= mask - 1) {
            const char16_t *at = p + std::countr_zero(mask);
            if (isSpecialInString(*at))
                return at;
        }
    }
#endif
    for (; p < end; ++p) {
        if (isSpecialInString(*p))
            return p;
    }
    return end;
}

class Scanner
{
public:
    explicit Scanner(QStringView text) : m_p(text.utf16()), m_end(text.utf16() + text.size()) {}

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
    bool atEnd() const { return m_p == m_end; }
    bool take(char16_t c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    char16_t peek() const { return m_p < m_end ? *m_p : u'\0'; }

    // A string without escapes, control characters or surrogates (which the platform's
    // UTF-8 reading would change); m_p is on its opening quote.
    std::optional<QStringView> plainString()
    {
        const char16_t *start = ++m_p;
        m_p = stringEnd(m_p, m_end);
        if (m_p == m_end || *m_p != u'"')
            return std::nullopt;
        const QStringView inner(start, m_p - start);
        ++m_p;
        return inner;
    }

    // An integer the writer writes back the same: no leading zero, not "-0", and well
    // inside 64 bits. Anything else that reads as a number is left to the reader.
    std::optional<QStringView> plainInteger()
    {
        const char16_t *start = m_p;
        if (*m_p == u'-')
            ++m_p;
        const char16_t *digits = m_p;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        const qsizetype count = m_p - digits;
        if (count == 0 || count > 18 || (*digits == u'0' && (count > 1 || digits != start)))
            return std::nullopt;
        if (m_p < m_end && (*m_p == u'.' || *m_p == u'e' || *m_p == u'E'))
            return std::nullopt;
        return QStringView(start, m_p - start);
    }

    std::optional<QStringView> literal(QStringView word)
    {
        if (m_end - m_p < word.size() || !std::equal(word.utf16(), word.utf16() + word.size(), m_p))
            return std::nullopt;
        m_p += word.size();
        return word;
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

private:
    const char16_t *m_p;
    const char16_t *m_end;
};

// Whether the writer's compact form of a nested object is its text as written: members
// of plain values only, keys in ascending order, no white space. Its members are left in
// `members`.
bool isWrittenCompact(QStringView object, Members &members)
{
    if (!read(object, members))
        return false;
    qsizetype length = 2 + std::max<qsizetype>(members.size() - 1, 0);
    for (qsizetype k = 0; k < members.size(); ++k) {
        const Member &member = members[k];
        if (member.type == LogField::Type::object || member.type == LogField::Type::array)
            return false;
        if (k > 0 && !(members[k - 1].key < member.key))
            return false;
        length += member.key.size() + 3 + member.value.size() + (member.type == LogField::Type::string ? 2 : 0);
    }
    return length == object.size();
}

// Whether a text is all ASCII and free of ".go:", read sixteen units at a time.
bool isASCIIWithoutGoFile(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    const auto goFileAt = [end](const char16_t *dot) {
        return end - dot >= 4 && dot[1] == u'g' && dot[2] == u'o' && dot[3] == u':';
    };
#if defined(__SSE2__)
    if (end - p >= 16) {
        __m128i seen = _mm_setzero_si128(); // every unit ORed together
        // the dots among sixteen units from `at`, less the first `skip`
        const auto goFileIn = [&](const char16_t *at, int skip) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 8));
            seen = _mm_or_si128(seen, _mm_or_si128(low, high));
            // units beyond 0xFF pack to 0xFF or 0, never to a dot
            const __m128i dots = _mm_cmpeq_epi8(_mm_packus_epi16(low, high), _mm_set1_epi8('.'));
            for (unsigned mask = unsigned(_mm_movemask_epi8(dots)) >> skip << skip; mask; mask &= mask - 1) {
                if (goFileAt(at + std::countr_zero(mask)))
                    return true;
            }
            return false;
        };
        for (; end - p >= 16; p += 16) {
            if (goFileIn(p, 0))
                return false;
        }
        // the last sixteen units, less those already seen
        if (p < end && goFileIn(end - 16, int(16 - (end - p))))
            return false;
        const __m128i beyondASCII = _mm_and_si128(seen, _mm_set1_epi16(short(0xFF80)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(beyondASCII, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    for (; p < end; ++p) {
        if (*p >= 0x80 || (*p == u'.' && goFileAt(p)))
            return false;
    }
    return true;
}

// Whether a line of ASCII without control characters may begin as a frame does for
// LogStackTrace: after spaces, "at ", "File ", "#", or digits and then a space or ":".
bool mayLeadFrame(QStringView line)
{
    const char16_t *p = line.utf16();
    const char16_t *const end = p + line.size();
    while (p < end && *p == u' ')
        ++p;
    if (p == end)
        return false;
    switch (*p) {
    case u'a':
        return end - p > 2 && p[1] == u't' && p[2] == u' ';
    case u'F':
        return line.sliced(p - line.utf16()).startsWith(u"File ");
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

// Plain keys hold no surrogates, so their UTF-16 order is their scalar order.
bool keyLess(const Member &a, const Member &b)
{
    const qsizetype n = std::min(a.key.size(), b.key.size());
    const char16_t *x = a.key.utf16();
    const char16_t *y = b.key.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i];
    }
    return a.key.size() < b.key.size();
}

// A member and its key's first four units, which order most keys in one comparison: plain
// keys hold no U+0000, so the zeros after a shorter key order it first, as keyLess does.
struct SortedMember
{
    quint64 head = 0;
    const Member *member = nullptr;

    friend bool operator<(const SortedMember &a, const SortedMember &b)
    {
        return a.head != b.head ? a.head < b.head : keyLess(*a.member, *b.member);
    }
};

quint64 headOf(QStringView key)
{
    quint64 head = 0;
    for (qsizetype i = 0; i < 4; ++i)
        head = head << 16 | (i < key.size() ? key[i].unicode() : 0);
    return head;
}

} // namespace

bool read(QStringView line, Members &members)
{
    if (!members.isEmpty())
        members.clear(); // which reallocates even an empty list
    Scanner scan(line);
    if (!scan.takeAfterSpace(u'{'))
        return false;
    if (!scan.takeAfterSpace(u'}')) {
        for (;;) {
            scan.skipSpace();
            if (scan.peek() != u'"')
                return false;
            Member member;
            const auto key = scan.plainString();
            if (!key)
                return false;
            member.key = *key;
            if (!scan.takeAfterSpace(u':'))
                return false;
            scan.skipSpace();
            std::optional<QStringView> value;
            switch (scan.peek()) {
            case u'"': value = scan.plainString(); member.type = LogField::Type::string; break;
            case u't': value = scan.literal(u"true"); member.type = LogField::Type::boolean; break;
            case u'f': value = scan.literal(u"false"); member.type = LogField::Type::boolean; break;
            case u'n': value = scan.literal(u"null"); member.type = LogField::Type::null; break;
            case u'{': value = scan.container(); member.type = LogField::Type::object; break;
            case u'[': value = scan.container(); member.type = LogField::Type::array; break;
            default:
                if (scan.peek() == u'-' || isDigit(scan.peek()))
                    value = scan.plainInteger();
                member.type = LogField::Type::number;
                break;
            }
            if (!value)
                return false;
            member.value = *value;
            members.append(member);
            if (scan.takeAfterSpace(u','))
                continue;
            if (scan.takeAfterSpace(u'}'))
                break;
            return false;
        }
    }
    scan.skipSpace();
    return scan.atEnd();
}

// LogRow::stackTraceOf hands LogStackTrace::detect the values of some fields and then the
// raw line. detect takes frames only from lines that begin as a frame does, after white
// space, or that hold ".go:". The lines it reads are those of the texts it is given and,
// for a text that is a JSON object or array, those of the object's strings. When the line
// is ASCII without ".go:" and nests compact objects only, each of those lines is a string
// value (which holds no control characters, so no line break), a value written without
// white space, or the line itself, which begins with "{"; then no trace can be found
// unless a string value begins as a frame.
std::optional<LogRow> row(QString entry, qint64 id)
{
    Members members;
    if (!read(entry, members))
        return std::nullopt;
    QVarLengthArray<SortedMember, 16> sorted(members.size());
    for (qsizetype k = 0; k < members.size(); ++k)
        sorted[k] = {headOf(members[k].key), &members[k]};
    LogText::sortFew(sorted.begin(), sorted.end(), std::less<>());
    for (qsizetype k = 1; k < sorted.size(); ++k) {
        if (!(sorted[k - 1] < sorted[k]))
            return std::nullopt; // a key written twice: the reader decides which one counts
    }
    LogRow made;
    made.id = id;
    made.format = u"JSON"_qs;
    bool mayHoldTrace = !isASCIIWithoutGoFile(entry);
    // The fields are made in place in a list of their number, which spares emplaceBack's
    // tests of room and sharing for each.
    QArrayDataPointer<LogField> fields(QTypedArrayData<LogField>::allocate(members.size()));
    const auto add = [&fields](const auto &...texts) {
        new (fields.end()) LogField(texts...);
        ++fields.size;
    };
    Members nested;
    for (const SortedMember &place : sorted) {
        const Member &member = *place.member;
        if (member.type == LogField::Type::object && isWrittenCompact(member.value, nested)) {
            add(member.key, member.value, member.type);
            for (const Member &inner : nested)
                mayHoldTrace = mayHoldTrace || (inner.type == LogField::Type::string && mayLeadFrame(inner.value));
        } else if (member.type == LogField::Type::object || member.type == LogField::Type::array) {
            const auto value = LogParser::readJSONFragment(member.value);
            if (!value)
                return std::nullopt;
            add(member.key, LogParser::compactJSON(*value), member.type);
            mayHoldTrace = true;
        } else {
            add(member.key, member.value, member.type);
            mayHoldTrace = mayHoldTrace || (member.type == LogField::Type::string && mayLeadFrame(member.value));
        }
    }
    made.fields = QList<LogField>(std::move(fields));
    made.raw = std::move(entry);
    if (mayHoldTrace) {
        if (auto trace = LogRow::stackTraceOf(made.fields, made.raw))
            made.stackTrace = std::make_shared<const LogStackTrace>(std::move(*trace));
    }
    made.setFormattedFromRaw();
    return made;
}

} // namespace LogFeature::LogPlainJSON
