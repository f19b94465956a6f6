#pragma once

// Character tests and small text helpers shared by the log engine's readers.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LogFeature::LogText {

// ICU's \s, which is the White_Space property: tab to CR (VT included), the space, NEL
// and the Unicode separators.
inline bool isRegexSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= 0x09 && u <= 0x0D);
    if (u == 0x85)
        return true;
    const auto category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// The tab and the Unicode space separators (line breaks are not blanks).
inline bool isBlank(QChar c)
{
    return c == u'\t' || c == u' ' || (c.unicode() >= 0x80 && c.category() == QChar::Separator_Space);
}

// The characters that end a line: LF, VT, FF, CR, NEL, LS, PS.
inline bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Whitespace and line breaks (the platform's whitespacesAndNewlines set).
inline bool isWhitespaceOrNewline(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= 0x09 && u <= 0x0D);
    return u == 0x85 || c.category() == QChar::Separator_Space || u == 0x2028 || u == 0x2029;
}

// Spaces and tabs only (the platform's whitespaces set is the tab and Zs).
inline QStringView trimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

inline QStringView trimWhitespaceAndNewlines(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhitespaceOrNewline(text[start]))
        ++start;
    while (end > start && isWhitespaceOrNewline(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

inline QStringView trimLineBreaks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineBreak(text[start]))
        ++start;
    while (end > start && isLineBreak(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// The length of the leading run of units from U+000E to `last` (printable ASCII and what
// a caller lets pass with it), mostly measured 32, sixteen or eight units at a time.
inline qsizetype plainPrefixLength(QStringView text, char16_t last)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    if (last < 0xFF && n >= 16) {
        // Units packed into bytes: those above 0xFF saturate to 0xFF and those from 0x8000
        // to 0, so neither passes; a byte b passes when b - 0x0E (wrapping) is at most
        // last - 0x0E. A block's mask has a bit for each unit that passes.
        const __m128i offset = _mm_set1_epi8(0x0E);
        const __m128i span = _mm_set1_epi8(char(last - 0x0E));
        const auto beyond = [&](qsizetype at) {
            const __m128i bytes = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at)),
                                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + 8)));
            return _mm_subs_epu8(_mm_sub_epi8(bytes, offset), span);
        };
        const auto passing = [](__m128i beyond) {
            return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, _mm_setzero_si128())));
        };
        for (; i + 32 <= n; i += 32) {
            const __m128i first = beyond(i);
            const __m128i second = beyond(i + 16);
            if (passing(_mm_or_si128(first, second)) != 0xFFFF) {
                if (const unsigned mask = passing(first); mask != 0xFFFF)
                    return i + std::countr_zero(~mask);
                return i + 16 + std::countr_zero(~passing(second));
            }
        }
        if (i + 16 <= n) {
            if (const unsigned mask = passing(beyond(i)); mask != 0xFFFF)
                return i + std::countr_zero(~mask);
            i += 16;
        }
        if (i == n)
            return n;
        // the last sixteen units, less those already seen
        const qsizetype at = n - 16;
        const unsigned mask = passing(beyond(at)) | ((1u << (i - at)) - 1);
        return mask != 0xFFFF ? at + std::countr_zero(~mask) : n;
    }
    // a unit u passes when u - 0x0E (wrapping) is at most last - 0x0E
    const __m128i offset = _mm_set1_epi16(0x0E);
    const __m128i span = _mm_set1_epi16(short(last - 0x0E));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(units, offset), span);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
            break;
    }
#endif
    while (i < n && data[i] > 0x0D && data[i] <= last)
        ++i;
    return i;
}

inline qsizetype firstLineLength(QStringView text)
{
    const QChar *data = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = plainPrefixLength(text, 0x84); i < n; i += plainPrefixLength(text.sliced(i), 0x84)) {
        // the units a plain run stops at: controls, line breaks and the rest of Unicode
        for (; i < n && (data[i].unicode() <= 0x0D || data[i].unicode() >= 0x85); ++i) {
            if (isLineBreak(data[i]))
                return i;
        }
    }
    return n;
}

inline QStringView firstLine(QStringView text)
{
    return text.first(firstLineLength(text));
}

// A literal as a view whose length is known when compiling (a view made from a character
// array counts its units when the program runs): u"time"_view.
constexpr QStringView operator""_view(const char16_t *text, size_t size)
{
    return QStringView(text, qsizetype(size));
}

// Whether two texts have the same units, compared four units at a time (the last four
// overlapping those before them); texts of fewer units two at a time.
inline bool sameUnits(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    if (a.data() == b.data())
        return true;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    const auto same = [&](qsizetype at, auto bits) {
        decltype(bits) p, q;
        std::memcpy(&p, x + at, sizeof p);
        std::memcpy(&q, y + at, sizeof q);
        return p == q;
    };
    if (n >= 4) {
        for (qsizetype i = 0; i + 4 < n; i += 4) {
            if (!same(i, quint64()))
                return false;
        }
        return same(n - 4, quint64());
    }
    if (n >= 2)
        return same(0, quint32()) && same(n - 2, quint32());
    return n == 0 || x[0] == y[0];
}

// Whether `text` begins with `prefix`, compared in place (QStringView::startsWith is a call
// into the library that also counts a literal's units).
inline bool startsWithUnits(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && sameUnits(text.first(prefix.size()), prefix);
}

// A stable sort for the few members of one entry (no buffer, unlike std::stable_sort).
template<typename Iterator, typename Less>
void sortFew(Iterator begin, Iterator end, Less less)
{
    for (Iterator i = begin; i != end; ++i) {
        for (Iterator j = i; j != begin && less(*j, *(j - 1)); --j)
            std::iter_swap(j, j - 1);
    }
}

// Unicode scalar order (UTF-16 order differs only above the surrogates).
int compareScalars(QStringView a, QStringView b);
inline bool scalarLess(QStringView a, QStringView b)
{
    return compareScalars(a, b) < 0;
}

// ASCII-only case-insensitive prefix test.
inline bool startsWithAsciiNoCase(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// While a parse runs on this thread, texts cut out of the log share the log's buffer
// instead of each row copying its part. Rows then keep the whole log alive, which the
// caller holds anyway.
class SourceScope
{
public:
    explicit SourceScope(const QString &source);
    ~SourceScope();
    SourceScope(const SourceScope &) = delete;
    SourceScope &operator=(const SourceScope &) = delete;

    // The scope of the parse running on this thread, if any.
    static SourceScope *current() { return t_current; }
    // Whether `part` lies inside the source's shared buffer (false for a source without one).
    bool holds(QStringView part) const
    {
        return m_header && part.data() >= m_begin && part.data() + part.size() <= m_end;
    }
    // Where `part`, which the source holds(), starts in its buffer, in units.
    qsizetype offsetOf(QStringView part) const;
    // Takes the reference of `text` when it is a share of the source, leaving it null: the
    // scope keeps it for the next share, where dropping it would count the buffer down.
    // Any other text is left as it is.
    void giveBack(QString &text)
    {
        QString::DataPointer &data = text.data_ptr();
        if (!m_header || data.d_ptr() != m_header)
            return;
        data.d = nullptr;
        data.ptr = nullptr;
        data.size = 0;
        ++m_credit;
    }
    // The source's buffer with one reference handed to the caller, who releases it as any
    // other; taken from the advance, so without an atomic operation. Only for a source that
    // holds() something.
    QTypedArrayData<char16_t> *shareBuffer()
    {
        if (m_credit == 0)
            takeCredit();
        --m_credit;
        return m_header;
    }

private:
    friend QString text(QStringView view);
    friend bool liesIn(QStringView part, QTypedArrayData<char16_t> *buffer);
    void takeCredit();

    static inline thread_local SourceScope *t_current = nullptr;
    QTypedArrayData<char16_t> *m_header = nullptr;
    const QChar *m_begin = nullptr;
    const QChar *m_end = nullptr;
    // References taken from the buffer's count in advance, so that cutting a text costs no
    // atomic operation (threads parsing parts of one log would all contend for it).
    int m_credit = 0;
    SourceScope *m_previous = nullptr;
};
// `view` as a string: a share of the scope's source when it lies inside it, else a copy.
QString text(QStringView view);
// Whether `part` lies in the data of `buffer`; for the scope's source this is answered
// without touching the buffer (whose count other threads keep changing).
bool liesIn(QStringView part, QTypedArrayData<char16_t> *buffer);
// The shared buffer of a string, null for static and borrowed data; looking detaches nothing.
inline QTypedArrayData<char16_t> *bufferOf(const QString &text)
{
    return const_cast<QString &>(text).data_ptr().d_ptr();
}

} // namespace LogFeature::LogText
