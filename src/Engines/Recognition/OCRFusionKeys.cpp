/*
 * Lengthens quoted words that lost their last characters, using quick re-reads of the same image.
 * fastRead supplies the re-read lines, and completeQuotedKeys pairs them with the fused lines by
 * position and collects their quoted words. completeLine then walks a line from quote to quote,
 * asks keyEnds where the word may stop, and takes the first end for which completion finds a
 * suffix. A completed word is also removed from the shared set of flagged keys.
 */
#include "Engines/Recognition/OCRFusionKeys.h"

#include "Engines/Recognition/VisionImageOCRLayout.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRFusion {

namespace {

constexpr qsizetype lineLimit = 600;
constexpr qsizetype keyReach = 80;

// Equality that forgives common misreadings. The groups share no character, so a match never
// carries over from one group to another.
bool alike(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    static const QList<QStringList> groups{{"_", " "}, {"l", "I", "1", "|"}, {"O", "0"}};
    return std::ranges::any_of(groups, [&](const QStringList &g) { return g.contains(a) && g.contains(b); });
}

bool isLetterOrNumber(const QString &character)
{
    return !character.isEmpty() && QChar::isLetterOrNumber(character.toUcs4().value(0));
}

bool isNumber(const QString &character)
{
    return !character.isEmpty() && QChar::isNumber(character.toUcs4().value(0));
}

// Tells an opening quote from a closing one by the character before it: the second quote in "war"
// follows a letter and so opens nothing.
bool isQuoteOpener(const QString &character)
{
    return character.size() == 1 && QStringView(u"{[,: (").contains(character[0]);
}

// Estimates where each opening quote lies as if all characters were equally wide: with 10 of 40
// characters before it, in a box starting at 0.1 and 0.8 wide, the quote is at 0.3. The lower
// limit of 1 on the count avoids a division by zero.
QList<WholeWord> wholeWords(const QList<VisionImageOCR::Line> &regionLines)
{
    static const HostPlatform::Regex quoted(uR"(["']\s?([A-Za-z0-9][A-Za-z0-9 _.\-]*?)["'](\s*:)?)");
    QList<WholeWord> words;
    for (const VisionImageOCR::Line &line : regionLines) {
        const QList<qsizetype> boundaries = HostPlatform::Text::graphemeBoundaries(line.text);
        const qsizetype count = std::max<qsizetype>(boundaries.size() - 1, 1);
        for (const HostPlatform::RegexMatch &match : quoted.allMatches(line.text)) {
            const qsizetype before = std::ranges::lower_bound(boundaries, match.whole.start) - boundaries.begin();
            words.append({HostPlatform::Text::graphemes(match.captured(line.text, 1)), match.hasGroup(2),
                          line.bounds.x() + line.bounds.width() * double(before) / double(count)});
        }
    }
    return words;
}

} // namespace

QList<VisionImageOCR::Line> fastRead(OCRPipeline::Recognizer &recognizer, const QImage &image,
                                     const OCRPipeline::CancelProbe &cancelled)
{
    const std::optional<QList<OCRPipeline::RecognizedLine>> lines =
        recognizer.perform(image, {OCRPipeline::newestRevision(recognizer), true, std::nullopt}, cancelled);
    QList<VisionImageOCR::Line> result;
    // A failed or stopped pass gives the same empty list as an image without text, so callers
    // cannot tell them apart.
    if (!lines)
        return result;
    for (const OCRPipeline::RecognizedLine &line : *lines)
        if (!line.candidates.isEmpty())
            result.append({line.candidates.first(), line.bounds});
    return result;
}

QList<VisionImageOCR::Line> completeQuotedKeys(const QList<VisionImageOCR::Line> &lines,
                                               const QList<VisionImageOCR::Line> &regionReads,
                                               QSet<QString> &flaggedKeys)
{
    QList<VisionImageOCR::Line> result;
    result.reserve(lines.size());
    for (const VisionImageOCR::Line &line : lines) {
        const QRectF &b = line.bounds;
        QList<VisionImageOCR::Line> sameLine;
        for (const VisionImageOCR::Line &region : regionReads) {
            const QRectF &r = region.bounds;
            const double mid = VisionImageOCR::midY(r);
            // A re-read belongs to the line when its vertical middle falls strictly inside the
            // line's height and the two overlap sideways. Several may qualify, and their words are
            // pooled.
            if (mid > VisionImageOCR::minY(b) && mid < VisionImageOCR::maxY(b) && r.right() > b.left() && b.right() > r.left())
                sameLine.append(region);
        }
        if (sameLine.isEmpty())
            result.append(line);
        else
            result.append({completeLine(line.text, wholeWords(sameLine), flaggedKeys, b), b});
    }
    return result;
}

// Given "duration_m: 12 and a re-read key duration_min, the word ends at the colon, the suffix is
// "in", and the line becomes "duration_min": 12. Without words, or above the length limit, the
// text comes back as it was.
QString completeLine(const QString &text, const QList<WholeWord> &words, QSet<QString> &flaggedKeys,
                     const QRectF &bounds)
{
    if (words.isEmpty())
        return text;
    QStringList c = HostPlatform::Text::graphemes(text);
    if (c.size() > lineLimit)
        return text;
    qsizetype i = 0;
    while (i < c.size()) {
        if (c[i] != u"\"" || (i > 0 && !isQuoteOpener(c[i - 1]))) {
            ++i;
            continue;
        }
        const QList<qsizetype> ends = keyEnds(c, i + 1);
        const double x = bounds.x() + bounds.width() * double(i) / double(c.size());
        bool completed = false;
        for (const qsizetype e : ends) {
            if (e <= i)
                continue;
            QStringList key = c.mid(i + 1, e - i - 1);
            const bool endsWithSpace = !key.isEmpty() && key.last() == u" ";
            while (!key.isEmpty() && key.last() == u" ")
                key.removeLast();
            const std::optional<Completion> found = completion(key, words, x);
            if (!found)
                continue;
            // Starts right after the trimmed word, so dropped spaces are still in it. An old
            // closing quote is taken off because each form of the tail adds its own.
            QStringList rest = c.mid(i + 1 + key.size());
            if (!endsWithSpace && !rest.isEmpty() && rest.first() == u"\"")
                rest.removeFirst();
            QStringList trimmed = rest;
            while (!trimmed.isEmpty() && trimmed.first() == u" ")
                trimmed.removeFirst();
            const QString first = trimmed.value(0);
            QString tail;
            // Existing punctuation is kept and pulled up to the quote. Failing that, a key gets
            // its missing colon, and a plain value keeps the spacing that followed it.
            if (first == u"," || first == u":" || first == u"}" || first == u"]")
                tail = found->suffix + u'"' + trimmed.join(QString());
            else if (found->isKey)
                tail = found->suffix + QStringLiteral("\": ") + trimmed.join(QString());
            else
                tail = found->suffix + u'"' + rest.join(QString());
            // The set holds words in their short spelling, so the entry must be removed under that
            // and not under the completed one.
            flaggedKeys.remove(key.join(QString()));
            const qsizetype suffixLength = HostPlatform::Text::graphemeCount(found->suffix);
            c = c.mid(0, i + 1) + key + HostPlatform::Text::graphemes(tail);
            // Steps just past the new closing quote; otherwise the scan could go over the
            // completed word again.
            i = i + 1 + key.size() + suffixLength + 1;
            completed = true;
            break;
        }
        if (!completed)
            ++i;
    }
    return c.join(QString());
}

// Stops at the next quote, at the end of the text or after the reach, whichever is first. For "ab:
// 1 with start 1 the ends are 3 (the colon), 4 (the space before the number) and 6 (the end of the
// text). Words under two characters, or not starting with a letter or number, give none.
QList<qsizetype> keyEnds(const QStringList &characters, qsizetype start)
{
    const qsizetype n = characters.size();
    qsizetype end = std::min(start + keyReach + 1, n);
    for (qsizetype k = start; k <= std::min(start + keyReach, n - 1); ++k)
        if (characters[k] == u"\"") {
            end = k;
            break;
        }
    if (start >= n || end - start < 2 || !isLetterOrNumber(characters[start]))
        return {};
    QList<qsizetype> ends;
    for (qsizetype p = start + 2; p <= end; ++p)
        if (isKeyBoundary(p, characters, end))
            ends.append(p);
    return ends;
}

// Looks at most three characters ahead, so up to two spaces may stand before the punctuation. A
// space followed by a number or a minus also counts, which covers a key that lost both its quote
// and its colon. The test for the end comes before any read at that position, which may lie past
// the last character.
bool isKeyBoundary(qsizetype position, const QStringList &characters, qsizetype end)
{
    const qsizetype m = std::min(position + 3, characters.size());
    qsizetype j = position;
    while (j < m && characters[j] == u" ")
        ++j;
    if (position == end)
        return true;
    if (j < m && QStringList{",", ":", "{", "}", "]"}.contains(characters[j]))
        return true;
    if (position < characters.size() && characters[position] == u" " && j < m)
        return isNumber(characters[j]) || characters[j] == u"-";
    return false;
}

// Expects words longer than the key, as completion passes them; re-reads that agree on the missing
// characters fall into one group.
QHash<QString, QList<WholeWord>> groupBySuffix(const QList<WholeWord> &words, const QStringList &key)
{
    QHash<QString, QList<WholeWord>> groups;
    for (const WholeWord &word : words)
        groups[word.text.mid(key.size()).join(QString())].append(word);
    return groups;
}

std::optional<Completion> completion(const QStringList &key, const QList<WholeWord> &words, double x)
{
    const qsizetype k = key.size();
    if (k < 2)
        return std::nullopt;
    QList<WholeWord> extending;
    for (const WholeWord &word : words) {
        const qsizetype extra = word.text.size() - k;
        // Only short losses are made good: up to three characters, or two for a key of two, so
        // "war" may become "warn" but not "warning".
        if (extra <= 0 || extra > (k == 2 ? 2 : 3))
            continue;
        bool fits = true;
        for (qsizetype at = 0; at < k && fits; ++at)
            fits = alike(key[at], word.text[at]);
        for (qsizetype at = k; at < word.text.size() && fits; ++at)
            fits = isLetterOrNumber(word.text[at]);
        if (fits)
            extending.append(word);
    }
    if (extending.isEmpty())
        return std::nullopt;
    const bool seenWhole = std::ranges::any_of(words, [&](const WholeWord &word) {
        if (word.text.size() != k)
            return false;
        for (qsizetype at = 0; at < k; ++at)
            if (!alike(key[at], word.text[at]))
                return false;
        return true;
    });
    // A re-read of the same length shows that the word may be complete as it stands: with both
    // "id" and "ids" seen, "id" is left alone.
    if (seenWhole)
        return std::nullopt;
    const std::optional<std::pair<QString, QList<WholeWord>>> chosen = VisionImageOCR::largestGroup<WholeWord>(
        groupBySuffix(extending, key), [x](const QList<WholeWord> &group) {
            double nearest = 1.0;
            for (const WholeWord &word : group)
                nearest = std::min(nearest, std::abs(word.x - x));
            return group.isEmpty() ? 1.0 : nearest;
        });
    if (!chosen)
        return std::nullopt;
    QString suffix = chosen->first;
    // After a digit the suffix is read as digits too: "v1" extended by "v1O" gets "0". Grouping
    // came earlier, so "0" and "O" were counted as different suffixes.
    if (isNumber(key.last()))
        for (QChar &character : suffix) {
            if (character == u'l' || character == u'I' || character == u'|')
                character = u'1';
            else if (character == u'O' || character == u'o')
                character = u'0';
        }
    const bool isKey = std::ranges::any_of(chosen->second, [](const WholeWord &word) { return word.isKey; });
    return Completion{suffix, isKey};
}

} // namespace WorkspaceFeature::OCRFusion
