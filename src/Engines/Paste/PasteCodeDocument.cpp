/*
 * Holds a pasted text both as UTF-16 and as UTF-8 bytes cut into lines, and serves its lines,
 * coloured renderings and search hits. The shared() overloads first look in a process-wide store
 * of recent documents; on a miss they build one and pass it to remember(), which evicts old ones
 * by count and weight. render() builds on styledLine(), and that on lineText(). The const methods
 * keep results in a cache under the document's own lock but compute them with the lock released,
 * so two threads may do the same work and the later result is kept.
 */
#include "Engines/Paste/PasteCodeDocument.h"

#include "Engines/Paste/PasteSyntaxColoring.h"

#include "Engines/Paste/PasteSignposts.h"

#include "HostPlatform/ParallelPieces.h"

#include <QMutexLocker>
#include <QSet>
#include <QVarLengthArray>

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// `lock` guards `documents` alone. Its holders only copy, swap or trim the list, leaving
// comparisons of long texts and the freeing of documents until after it is released.
struct Store
{
    QMutex lock;
    QList<std::shared_ptr<PasteCodeDocument>> documents; // newest first
};

// A function-local static, so it is built on first use, and C++ guarantees that threads arriving
// together get one instance.
Store &store()
{
    static Store instance;
    return instance;
}

QString joinedLines(const QList<PasteLine> &lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    // One trailing newline is dropped from each line because join() adds its own: "a\n" and "b"
    // become "a\nb". Without this an extra empty line would appear, and line k would no longer
    // match entry k of the paste lines, from which styledLine takes the tone.
    for (const PasteLine &line : lines)
        texts.append(line.text.endsWith(u'\n') ? line.text.chopped(1) : line.text);
    return texts.join(u'\n');
}

char16_t asciiLower(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

bool isASCIIText(QStringView text)
{
    return QtPrivate::isAscii(text);
}

// The first position from `p` up to `last` whose unit is `first` in either ASCII case.
qsizetype nextCandidate(const char16_t *data, qsizetype p, qsizetype last, char16_t first)
{
    // `first` must already be lower case. Only letters may be folded with 0x20; for other
    // characters it would join unrelated ones, such as "@" and "`".
    const bool letter = first >= u'a' && first <= u'z';
#ifdef __SSE2__
    // Eight units at a time; for a letter, OR-ing in 0x20 folds exactly its two cases together.
    const __m128i fold = _mm_set1_epi16(letter ? 0x20 : 0);
    const __m128i wanted = _mm_set1_epi16(short(first));
    // The bound keeps the last unit read at or before `last`, so no load runs past the text.
    for (; p + 8 <= last + 1; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(units, fold), wanted));
        // The mask has two bits for each 16-bit unit: a match in unit 3 sets bits 6 and 7, and 6 /
        // 2 gives 3 again.
        if (mask)
            return p + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    // Handles the fewer than eight positions left over, or all of them where SSE2 is not
    // available.
    for (; p <= last; ++p)
        if ((letter ? char16_t(data[p] | 0x20) : data[p]) == first)
            return p;
    return -1;
}

// Case and diacritics folded away, with the UTF-16 index in the original of every unit
// of the folded text when `origins` is given.
QString folded(QStringView text, QList<qsizetype> *origins)
{
    QString out;
    out.reserve(text.size());
    if (origins)
        origins->reserve(text.size());
    // Non-spacing marks are dropped without an entry in `origins`. A character outside the BMP
    // adds two units and two equal entries, which keeps `origins` exactly as long as the folded
    // text.
    auto appendFolded = [&](char32_t code, qsizetype origin) {
        if (QChar::category(code) == QChar::Mark_NonSpacing)
            return;
        const char32_t lower = QChar::toCaseFolded(code);
        if (QChar::requiresSurrogates(lower)) {
            out.append(QChar(QChar::highSurrogate(lower)));
            out.append(QChar(QChar::lowSurrogate(lower)));
            if (origins)
                origins->append({origin, origin});
        } else {
            out.append(QChar(char16_t(lower)));
            if (origins)
                origins->append(origin);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        const qsizetype origin = i;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Only canonical decompositions are taken apart, so "é" becomes "e" and a mark that is
        // dropped, while compatibility forms such as the "ﬁ" ligature stay whole. All parts share
        // the origin of the character they came from.
        if (QChar::decompositionTag(code) == QChar::Canonical) {
            for (const char32_t part : QChar::decomposition(code).toUcs4())
                appendFolded(part, origin);
        } else {
            appendFolded(code, origin);
        }
    }
    return out;
}

} // namespace

std::optional<PasteSyntax> PasteSyntaxes::fromRawValue(int raw)
{
    // The accepted range has to grow with the enum, and so does the factor 4 in styledLine's cache
    // key.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return PasteSyntax(raw);
}

// Members are initialised in the order of their declaration, so m_text has to be declared before
// m_bytes, which is made from it.
PasteCodeDocument::PasteCodeDocument(QString text, std::optional<QList<PasteLine>> pasteLines)
    : m_text(std::move(text)), m_pasteLines(std::move(pasteLines)), m_bytes(m_text.toUtf8())
{
    m_starts.append(0);
    // Scanning bytes finds the real line breaks, since 0x0A never occurs inside a multi-byte UTF-8
    // sequence.
    for (qsizetype i = 0; i < m_bytes.size(); ++i) {
        const uchar byte = uchar(m_bytes[i]);
        if (byte == 0x0A)
            m_starts.append(i + 1);
        if (byte >= 0x80)
            m_isASCII = false;
    }
    m_starts.append(m_bytes.size() + 1);
}

// --- The store ------------------------------------------------------------------------

std::shared_ptr<PasteCodeDocument> PasteCodeDocument::shared(const QList<PasteLine> &lines)
{
    QList<std::shared_ptr<PasteCodeDocument>> documents;
    {
        QMutexLocker lock(&store().lock);
        // Copying the list of shared pointers is cheap and keeps the documents alive, so the long
        // comparison runs without the lock even if the store drops one meanwhile.
        documents = store().documents;
    }
    for (const auto &document : std::as_const(documents))
        if (document->m_pasteLines && *document->m_pasteLines == lines)
            return document;
    auto document = std::make_shared<PasteCodeDocument>(joinedLines(lines), lines);
    remember(document);
    return document;
}

std::shared_ptr<PasteCodeDocument> PasteCodeDocument::shared(const QString &text)
{
    QList<std::shared_ptr<PasteCodeDocument>> documents;
    {
        QMutexLocker lock(&store().lock);
        documents = store().documents;
    }
    // Documents made from paste lines are passed over even when their text is equal, because
    // styledLine would give them the tones of those lines instead of syntax colours.
    for (const auto &document : std::as_const(documents))
        if (!document->m_pasteLines && document->m_text == text)
            return document;
    auto document = std::make_shared<PasteCodeDocument>(text, std::nullopt);
    remember(document);
    return document;
}

void PasteCodeDocument::remember(const std::shared_ptr<PasteCodeDocument> &document)
{
    QList<std::shared_ptr<PasteCodeDocument>> dropped;
    {
        QMutexLocker lock(&store().lock);
        QList<std::shared_ptr<PasteCodeDocument>> &documents = store().documents;
        documents.prepend(document);
        // The newest document stays even if it alone exceeds the weight limit. Otherwise the
        // oldest go first, until both the count and the total weight fit.
        while (documents.size() > 1) {
            if (documents.size() > storeLimit) {
                dropped.append(documents.takeLast());
                continue;
            }
            qint64 total = 0;
            for (const auto &held : std::as_const(documents))
                total += held->weight();
            if (total <= storeWeightLimit)
                break;
            dropped.append(documents.takeLast());
        }
    }
    // The store is often the last to hold a 20 MB document, which takes milliseconds to free;
    // a short one coloured on the main thread must not wait for that.
    if (!dropped.isEmpty())
        HostPlatform::releaseInBackground(std::move(dropped));
}

void PasteCodeDocument::clearStore()
{
    QList<std::shared_ptr<PasteCodeDocument>> dropped;
    {
        QMutexLocker lock(&store().lock);
        // Only the store's references go; a document still held elsewhere lives on.
        dropped.swap(store().documents);
    }
    // Outside the lock, and on the pool: a document of a long text takes milliseconds to unmap.
    HostPlatform::releaseInBackground(std::move(dropped));
}

// --- Lines and rendering ----------------------------------------------------------------

QString PasteCodeDocument::lineText(qint64 line) const
{
    // Out of range gives an empty string, the same as an empty line does.
    if (line < 0 || line >= lineCount())
        return QString();
    const qint64 start = m_starts[line];
    // The next start minus one leaves out the newline. A carriage return before it stays part of
    // the line.
    const qint64 end = qMin(m_starts[line + 1] - 1, qint64(m_bytes.size()));
    return QString::fromUtf8(QByteArrayView(m_bytes).sliced(start, qMax<qint64>(0, end - start)));
}

PasteStyledText PasteCodeDocument::styledLine(qint64 line, PasteSyntax syntax) const
{
    const qint64 key = line * 4 + PasteSyntaxes::rawValue(syntax);
    {
        QMutexLocker lock(&m_lock);
        const auto found = m_cache.highlighted.constFind(key);
        if (found != m_cache.highlighted.cend())
            return *found;
    }
    const QString text = lineText(line);
    PasteStyledText styled;
    // Paste lines bring their own tone, so `syntax` has no say for them. The bound matters because
    // an entry with a newline inside it makes the document longer than the list.
    if (m_pasteLines && line < m_pasteLines->size()) {
        styled = PasteSyntaxColoring::attributedPasteLines({PasteLine{text, (*m_pasteLines)[line].tone}});
    } else {
        switch (syntax) {
        case PasteSyntax::json:
            styled = PasteSyntaxColoring::highlightJSON(text);
            break;
        case PasteSyntax::sql:
            styled = PasteSyntaxColoring::highlightSQL(text);
            break;
        case PasteSyntax::xml:
            styled = PasteSyntaxColoring::xml(text);
            break;
        case PasteSyntax::plain:
            styled = PasteStyledText::plain(text);
            break;
        }
    }
    QMutexLocker lock(&m_lock);
    // Makes room by removing whichever entry the container lists first, not the oldest one. A
    // removed line is simply coloured again when next asked for.
    if (m_cache.highlighted.size() >= lineCacheLimit)
        m_cache.highlighted.erase(m_cache.highlighted.begin());
    m_cache.highlighted.insert(key, styled);
    return styled;
}

PasteCodeDocument::Rendering PasteCodeDocument::render(qint64 shown, PasteSyntax syntax, bool prose,
                                                      const QList<qint64> &annotationLines) const
{
    shown = qMax<qint64>(0, shown);
    // All the inputs that shape the result belong in the key; one left out would let the cache,
    // which holds a single rendering, answer with a wrong one.
    RenderKey key{shown, syntax, prose, annotationLines};
    {
        QMutexLocker lock(&m_lock);
        if (m_cache.rendering && m_cache.rendering->first == key)
            return m_cache.rendering->second;
    }
    Rendering rendering;
    // The whole text is at hand already, so nothing is split and joined again. Otherwise the first
    // `shown` lines are decoded one by one.
    if (shown == lineCount()) {
        rendering.text = m_text;
    } else {
        QStringList texts;
        texts.reserve(shown);
        for (qint64 k = 0; k < shown; ++k)
            texts.append(lineText(k));
        rendering.text = texts.join(u'\n');
    }
    // Prose and texts past either limit come back as text only, which bounds the time spent on
    // colouring.
    if (!prose && rendering.text.size() <= styledLengthLimit && shown <= styledLineLimit) {
        const QSet<qint64> annotated(annotationLines.begin(), annotationLines.end());
        PasteStyledText styled;
        for (qint64 k = 0; k < shown; ++k) {
            if (k > 0)
                styled.appendPlain(u"\n"_s);
            // A copy of the cached line, so the link added below does not get into styledLine's
            // cache, which knows nothing of annotations. styledLine takes m_lock itself, hence it
            // is called with the lock released.
            PasteStyledText line = styledLine(k, syntax);
            if (annotated.contains(k))
                line.links.append({0, line.text.size(), u"paste-inspect://"_s + QString::number(k)});
            styled.append(line);
        }
        rendering.styled = std::move(styled);
    }
    QMutexLocker lock(&m_lock);
    m_cache.rendering = std::make_pair(std::move(key), rendering);
    return rendering;
}

// --- Search -----------------------------------------------------------------------------

QList<PasteCodeDocument::Range> PasteCodeDocument::caselessOccurrences(QStringView text, QStringView query,
                                                                      qsizetype limit)
{
    // Matches are found from left to right and do not overlap: "aa" in "aaaa" gives {0, 2} and {2,
    // 2}. Positions and lengths are UTF-16 units of the original text.
    QList<Range> found;
    if (query.isEmpty() || limit <= 0)
        return found;
    // With ASCII on both sides folding changes no positions, so the text is searched in place
    // without a folded copy.
    if (isASCIIText(text) && isASCIIText(query)) {
        const qsizetype n = query.size();
        // Must come before `last` is computed, which would be negative for a query longer than the
        // text.
        if (n > text.size())
            return found;
        QVarLengthArray<char16_t, 64> needle(n);
        for (qsizetype i = 0; i < n; ++i)
            needle[i] = asciiLower(query[i].unicode());
        const char16_t first = asciiLower(query[0].unicode());
        const char16_t *data = text.utf16();
        const qsizetype last = text.size() - n;
        for (qsizetype p = 0; p <= last;) {
            p = nextCandidate(data, p, last, first);
            if (p < 0)
                break;
            // The first unit is known to match. Searching "abcabd" for "abd" fails at position 0
            // on the third unit, moves on by one, and the next candidate, 3, matches.
            qsizetype i = 1;
            while (i < n && asciiLower(data[p + i]) == needle[i])
                ++i;
            if (i < n) {
                ++p;
                continue;
            }
            found.append({p, n});
            if (found.size() >= limit)
                break;
            p += n;
        }
        return found;
    }
    QList<qsizetype> origins;
    const QString haystack = folded(text, &origins);
    const QString needle = folded(query, nullptr);
    // A query made only of non-spacing marks folds to nothing and finds nothing; an empty needle
    // would match everywhere without moving `from` forward.
    if (needle.isEmpty())
        return found;
    for (qsizetype from = 0; found.size() < limit;) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        const qsizetype end = at + needle.size();
        const qsizetype start = origins[at];
        // The range runs to the origin of the next folded unit, so marks that were folded away are
        // covered too: "e" found in "e", U+0301, "x" has origins 0 and 2 and gives {0, 2}.
        found.append({start, (end < origins.size() ? origins[end] : text.size()) - start});
        from = end;
    }
    return found;
}

bool PasteCodeDocument::caselessContains(QStringView text, QStringView query)
{
    return !caselessOccurrences(text, query, 1).isEmpty();
}

PasteCodeDocument::Search PasteCodeDocument::search(const QString &query) const
{
    {
        QMutexLocker lock(&m_lock);
        if (m_cache.search && m_cache.search->query == query)
            return *m_cache.search;
    }
    // An empty query finds no lines, and that result replaces the cached one too.
    Search result{query, {}};
    if (!query.isEmpty()) {
        auto interval = beginPasteSignpost(u"Search index"_s);
        const QList<Range> ranges = caselessOccurrences(m_text, query, occurrenceLimit);
        result.occurrenceLines.reserve(ranges.size());
        // Lines counted walking forward from one occurrence to the next.
        qint64 line = 0;
        qsizetype at = 0;
        const QChar *data = m_text.constData();
        for (const Range &range : ranges) {
            for (; at < range.start; ++at)
                line += data[at] == u'\n';
            result.occurrenceLines.append(line);
        }
        endPasteSignpost(interval);
    }
    QMutexLocker lock(&m_lock);
    m_cache.search = result;
    return result;
}

} // namespace WorkspaceFeature
