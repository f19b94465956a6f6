/*
 * Measures, walks, splits, compares and parses UTF-16 text. Grapheme walks take a per-thread ICU
 * break iterator in their constructor, return it in their destructor, and ask ICU only where a
 * non-ASCII unit is involved. Length and line scans take blocks of units with SSE2 where available
 * and leave the rest to scalar loops that give the same answer. Where ICU fails, the functions
 * fall back to code units or to the text unchanged.
 */
#include "HostPlatform/Text.h"

#include "HostPlatform/GraphemeBoundaries.h"

#include <unicode/ubrk.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <QVarLengthArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>

namespace HostPlatform::Text {

namespace {

// Opening a break iterator loads its rules, so each thread keeps one to hand out and
// only clones when several are in use at once.
thread_local UBreakIterator *spareIterator = nullptr;

// Its destructor runs when the thread ends and closes whatever iterator is spare then.
struct SpareRelease
{
    ~SpareRelease()
    {
        if (spareIterator)
            ubrk_close(spareIterator);
    }
};
thread_local SpareRelease spareRelease;

UBreakIterator *acquireIterator(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *iterator = spareIterator;
    if (iterator) {
        // Taking the spare empties the slot, so a second walk started meanwhile on this thread
        // opens its own iterator instead of moving this one.
        spareIterator = nullptr;
    } else {
        (void)&spareRelease; // makes sure the spare is closed when the thread ends
        iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status))
            return nullptr;
    }
    status = U_ZERO_ERROR;
    // ICU keeps pointing at these characters, so the text must outlive the walk. It also replaces
    // the text a spare iterator was last used on.
    ubrk_setText(iterator, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    if (U_FAILURE(status)) {
        ubrk_close(iterator);
        return nullptr;
    }
    return iterator;
}

void releaseIterator(UBreakIterator *iterator)
{
    if (!iterator)
        return;
    // One spare per thread is enough; further iterators are closed.
    if (spareIterator)
        ubrk_close(iterator);
    else
        spareIterator = iterator;
}

} // namespace

namespace {

#if defined(__SSE2__)
// Reads blocks * 8 units, which the caller must know to exist. The units are OR-ed together and
// masked with 0xFF80, so one unit of 0x80 or more, such as 0x00E9, leaves a lane nonzero and the
// result is false.
bool allASCII(const char16_t *p, int blocks)
{
    const auto *block = reinterpret_cast<const __m128i *>(p);
    __m128i any = _mm_loadu_si128(block);
    for (int i = 1; i < blocks; ++i)
        any = _mm_or_si128(any, _mm_loadu_si128(block + i));
    const __m128i high = _mm_and_si128(any, _mm_set1_epi16(short(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// Bytes of the units in [p, stop), and where a surrogate pair across `stop` leaves off.
qsizetype unitBytes(const char16_t *&p, const char16_t *stop, const char16_t *end)
{
    qsizetype bytes = 0;
    while (p < stop) {
#if defined(__SSE2__)
        if (stop - p >= 8 && allASCII(p, 1)) {
            bytes += 8;
            p += 8;
            continue;
        }
#endif
        const char16_t unit = *p++;
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            // A surrogate pair is one character of four bytes. Its second half may lie at stop, so
            // p can finish one unit past it, and the caller must go on from p.
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && p < end && QChar::isLowSurrogate(*p)) {
            bytes += 4;
            ++p;
        } else {
            // Three bytes for the rest of the range, and also for a lone surrogate, the size of
            // the replacement character U+FFFD.
            bytes += 3;
        }
    }
    return bytes;
}

} // namespace

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    // Most text of megabytes is mostly ASCII, and the screens measure it on every edit: blocks
    // of thirty-two ASCII units are counted at once, others by eights and units.
    constexpr qsizetype block = 32;
    // The bound is worked out from p each time, because unitBytes may have taken one unit beyond
    // its block.
    while (end - p >= block) {
#if defined(__SSE2__)
        if (allASCII(p, 4)) {
            bytes += block;
            p += block;
            continue;
        }
#endif
        bytes += unitBytes(p, p + block, end);
    }
    return bytes + unitBytes(p, end, end);
}

GraphemeIterator::GraphemeIterator(QStringView text)
    : m_iterator(acquireIterator(text))
    , m_text(text.utf16())
    , m_size(text.size())
{
}

GraphemeIterator::~GraphemeIterator()
{
    releaseIterator(static_cast<UBreakIterator *>(m_iterator));
}

// Returns the end of the next character and moves there, or -1 once the end is reached. The
// position only grows, so a loop over it finishes.
qsizetype GraphemeIterator::next()
{
    if (m_position >= m_size)
        return -1;
    // Between two ASCII characters there is always a boundary except inside CR LF:
    // every character that joins its neighbour (extenders, joiners, spacing marks,
    // prepended marks) lies outside ASCII. So ICU only sees the other stretches.
    const char16_t unit = m_text[m_position];
    if (unit < 0x80) {
        // Handled first, so that the unit after this one can be read below.
        if (m_position + 1 == m_size)
            return m_position = m_size;
        const char16_t following = m_text[m_position + 1];
        if (unit == u'\r' && following == u'\n')
            return m_position += 2; // LF always ends a character
        // When the next unit is not ASCII, ICU decides: for e followed by U+0301 the boundary is
        // 2, not 1.
        if (following < 0x80)
            return ++m_position;
    }
    if (!m_iterator) // ICU could not open its rules: fall back to code units
        return ++m_position;
    const int32_t boundary = ubrk_following(static_cast<UBreakIterator *>(m_iterator), int32_t(m_position));
    // An answer that makes no headway would loop for ever, so the rest counts as one character.
    if (boundary == UBRK_DONE || boundary <= m_position)
        return m_position = m_size;
    return m_position = boundary;
}

GraphemeBoundaries::GraphemeBoundaries(QStringView text)
    : m_iterator(acquireIterator(text))
    , m_text(text.utf16())
    , m_size(text.size())
{
}

GraphemeBoundaries::~GraphemeBoundaries()
{
    releaseIterator(static_cast<UBreakIterator *>(m_iterator));
}

// Unlike GraphemeIterator it keeps no position, so places can be asked about in any order. Both
// ends of the text, and anything beyond them, count as boundaries.
bool GraphemeBoundaries::isBoundary(qsizetype position)
{
    if (position <= 0 || position >= m_size)
        return true;
    // As for GraphemeIterator: two ASCII neighbours always have a boundary between them
    // but CR LF.
    const char16_t before = m_text[position - 1];
    const char16_t after = m_text[position];
    if (before < 0x80 && after < 0x80)
        return before != u'\r' || after != u'\n';
    if (!m_iterator) // as the walk falls back to code units
        return true;
    return ubrk_isBoundary(static_cast<UBreakIterator *>(m_iterator), int32_t(position));
}

qsizetype graphemeCount(QStringView text)
{
    GraphemeIterator iterator(text);
    qsizetype count = 0;
    while (iterator.next() >= 0)
        ++count;
    return count;
}

// The list runs from 0 to the text's size: e, U+0301, x gives 0, 2, 3. Empty text gives a single
// 0, as the closing check finds the size already there.
QList<qsizetype> graphemeBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    boundaries.append(0);
    GraphemeIterator iterator(text);
    for (qsizetype boundary = iterator.next(); boundary >= 0; boundary = iterator.next())
        boundaries.append(boundary);
    if (boundaries.last() != text.size())
        boundaries.append(text.size());
    return boundaries;
}

QStringList graphemes(QStringView text)
{
    QStringList characters;
    qsizetype start = 0;
    GraphemeIterator iterator(text);
    for (qsizetype boundary = iterator.next(); boundary >= 0; boundary = iterator.next()) {
        if (boundary > start)
            characters.append(text.sliced(start, boundary - start).toString());
        start = boundary;
    }
    if (start < text.size())
        characters.append(text.sliced(start).toString());
    return characters;
}

// start and count are in characters, not units. For e, U+0301, x, y with start 1 and count 1, the
// first walk stops at 2 and the second at 3, giving x. A negative start is taken as 0 without
// shortening count.
QStringView graphemeSlice(QStringView text, qsizetype start, qsizetype count)
{
    if (start < 0)
        start = 0;
    if (count <= 0)
        return text.first(0);
    GraphemeIterator iterator(text);
    qsizetype index = 0;
    qsizetype from = 0;
    qsizetype boundary = 0;
    while (index < start) {
        boundary = iterator.next();
        // The start lies past the last character: an empty view at the end of the text.
        if (boundary < 0)
            return text.sliced(text.size());
        ++index;
    }
    from = boundary;
    qsizetype to = from;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = iterator.next();
        // Fewer characters than asked for are left, so the slice ends with the text.
        if (next < 0)
            break;
        to = next;
    }
    return text.sliced(from, to - from);
}

QString normalizedNFC(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status))
        return text.toString();
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const int32_t length = int32_t(text.size());
    // Text already in NFC, the usual case, is returned without running the normalizer. A failed
    // check falls through to the full pass.
    if (unorm2_isNormalized(nfc, source, length, &status) && U_SUCCESS(status))
        return text.toString();
    status = U_ZERO_ERROR;
    QString result(text.size() + 16, Qt::Uninitialized);
    int32_t written = unorm2_normalize(nfc, source, length, reinterpret_cast<UChar *>(result.data()),
                                       int32_t(result.size()), &status);
    // On overflow written holds the length needed, so the second pass fits. The status must be
    // cleared first, because ICU functions return at once when given a failed one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        result.resize(written);
        written = unorm2_normalize(nfc, source, length, reinterpret_cast<UChar *>(result.data()),
                                   int32_t(result.size()), &status);
    }
    if (U_FAILURE(status))
        return text.toString();
    result.resize(written);
    return result;
}

// Makes U+00E9 equal to e followed by U+0301. Identical texts are settled without normalizing.
bool canonicallyEqual(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    return normalizedNFC(a) == normalizedNFC(b);
}

// The vector scan in nextLineBreak spells out the same five units; change both together.
bool isLineBreak(char16_t unit)
{
    return unit == u'\n' || unit == u'\r' || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

// Returns the text's size, not -1, when none of the units occurs. from is clamped into the text.
qsizetype indexOfAny(QStringView text, std::u16string_view units, qsizetype from)
{
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = std::clamp<qsizetype>(from, 0, size);
#if defined(__SSE2__)
    constexpr std::size_t most = 8;
    __m128i wanted[most];
    const std::size_t count = std::min(units.size(), most);
    for (std::size_t u = 0; u < count; ++u)
        wanted[u] = _mm_set1_epi16(short(units[u]));
    // With more than eight wanted units count falls short of units.size(), so the vector loop is
    // skipped and the scalar loop searches for all of them.
    for (; count == units.size() && i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        __m128i hits = _mm_setzero_si128();
        for (std::size_t u = 0; u < count; ++u)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, wanted[u]));
        // The mask has two bits per unit: a first hit at unit 3 sets bits 6 and 7, and 6 >> 1 = 3.
        if (const int mask = _mm_movemask_epi8(hits))
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < size; ++i) {
        if (units.find(data[i]) != std::u16string_view::npos)
            return i;
    }
    return size;
}

// Gives the index of the break's first unit, so for CR LF that of the CR; stepping over both is
// left to the caller. Without a break it gives the size.
qsizetype nextLineBreak(QStringView text, qsizetype from)
{
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = std::clamp<qsizetype>(from, 0, size);
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    const __m128i nextLine = _mm_set1_epi16(0x0085);
    const __m128i lineSeparator = _mm_set1_epi16(0x2028);
    const __m128i paragraphSeparator = _mm_set1_epi16(0x2029);
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(units, lineFeed), _mm_cmpeq_epi16(units, carriageReturn)),
            _mm_or_si128(_mm_cmpeq_epi16(units, nextLine),
                         _mm_or_si128(_mm_cmpeq_epi16(units, lineSeparator), _mm_cmpeq_epi16(units, paragraphSeparator))));
        if (const int mask = _mm_movemask_epi8(hits))
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < size; ++i) {
        if (isLineBreak(data[i]))
            return i;
    }
    return size;
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    // Only a guess at the number of lines to save regrowing the list; the result does not depend
    // on it.
    lines.reserve(size / 48 + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = nextLineBreak(text, start);
        lines.append(text.sliced(start, end - start));
        // The size means no break was found: a break on the last unit is at size - 1 and still
        // adds an empty last line. Empty text yields one empty line.
        if (end == size)
            break;
        start = end + 1;
        // CR LF is one break: in "a\r\nb" the CR is at 1, start becomes 2 and then 3.
        if (data[end] == u'\r' && start < size && data[start] == u'\n')
            ++start;
    }
    return lines;
}

// Unlike splitLines it pairs nothing: each unit that isNewline accepts ends a piece of its own.
QList<QStringView> splitAtEachNewline(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isNewline(text[i])) {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(text.sliced(start));
    return pieces;
}

// Returns a string that uses the owner's buffer, and so keeps all of that buffer alive while it
// exists.
QString sharedSlice(const QString &owner, QStringView piece)
{
    // A reference, not a copy: a copy would count the owner up and down again for every slice.
    QString::DataPointer &data = const_cast<QString &>(owner).data_ptr();
    // Without a header, as for strings over literal data, there is no count to share, so the piece
    // is copied.
    if (!data.d_ptr() || piece.isEmpty())
        return piece.toString();
    const char16_t *begin = data.data();
    const char16_t *at = piece.utf16();
    // A piece that does not lie within the owner's characters is copied instead.
    if (at < begin || at + piece.size() > begin + data.size)
        return piece.toString();
    QString::DataPointer slice(data.d_ptr(), const_cast<char16_t *>(at), piece.size());
    // Building the pointer from its parts counts no reference, but the returned QString gives one
    // up when destroyed.
    slice.ref();
    return QString(std::move(slice));
}

// Line breaks do not count, not even U+2028, whose category is a line separator; the no-break
// space U+00A0 does.
bool isWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || u == u'\t';
    return c.category() == QChar::Separator_Space;
}

namespace {
// When everything is trimmed, start meets end, the second loop does not run, and the result is
// empty.
template<typename Predicate>
QStringView trimmed(QStringView text, Predicate trims)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trims(text[start]))
        ++start;
    while (end > start && trims(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}
} // namespace

QStringView trimmedSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

QStringView trimmedWhitespace(QStringView text)
{
    return trimmed(text, isWhitespace);
}

QStringView trimmedWhitespaceAndNewlines(QStringView text)
{
    return trimmed(text, isWhitespaceOrNewline);
}

QString caseFolded(QStringView text)
{
    if (isAscii(text))
        return text.toString().toLower();
    // Folding can lengthen text, as ß becomes ss, hence the spare room. If it is still short, ICU
    // reports the length needed and the second round fits.
    QString folded(text.size() + 16, Qt::Uninitialized);
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strFoldCase(reinterpret_cast<UChar *>(folded.data()), int32_t(folded.size()),
                                             reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()),
                                             U_FOLD_CASE_DEFAULT, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            folded.resize(length);
            continue;
        }
        if (U_FAILURE(status))
            return text.toString();
        folded.truncate(length);
        return folded;
    }
}

// The quick path needs both sides in ASCII: "STRASSE" equals "straße" only through full folding.
bool equalIgnoringCase(QStringView a, QStringView b)
{
    if (isAscii(a) && isAscii(b))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return caseFolded(a) == caseFolded(b);
}

bool containsIgnoringCase(QStringView text, QStringView part)
{
    // Empty text is contained nowhere here, although QStringView::contains would say yes.
    if (part.isEmpty())
        return false;
    if (isAscii(part) && isAscii(text))
        return text.contains(part, Qt::CaseInsensitive);
    return caseFolded(text).contains(caseFolded(part));
}

std::optional<double> readCNumber(QStringView text, CNumberSyntax syntax)
{
    // from_chars reads ASCII only; anything else is no number in the C locale anyway.
    QVarLengthArray<char, 64> bytes;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        bytes.append(char(c.unicode()));
    }
    const char *begin = bytes.data();
    const char *end = begin + bytes.size();
    bool negative = false;
    // from_chars takes no plus sign, so the sign is read here. The check below refuses a second
    // one, as in "+-5", which from_chars would otherwise accept.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || *begin == '+' || *begin == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    // from_chars expects hex digits without their prefix, so "0x1F" is read from the 1 and gives
    // 31. A bare "0x" is too short to enter here and fails below at the x.
    if (syntax.hexAllowed && end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        begin += 2;
        format = std::chars_format::hex;
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, format);
    // The number must fill the text, so "12abc" is refused, as is a value out of range such as
    // 1e999. finiteOnly also turns away inf and nan, which from_chars reads.
    if (error != std::errc() || stop != end || (syntax.finiteOnly && !std::isfinite(value)))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<qint64> readDecimalInteger(QStringView text)
{
    const QStringView digits = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-') ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    // Checked by hand because toLongLong also accepts surrounding whitespace.
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Parsed with its sign, so that -9223372036854775808 fits; one beyond either limit clears ok
    // and gives no value.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Only a count of exactly 1 takes the first form, so 0 reads as "0 lines".
QString counted(qint64 count, QStringView one, QStringView many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many).toString();
}

} // namespace HostPlatform::Text
