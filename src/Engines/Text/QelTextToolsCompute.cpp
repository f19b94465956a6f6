/*
 * Computes what one view shows of a text: lines put through chosen steps, a set of counts, or
 * naming cases. For the pipeline, compute splits the text, passes the list through apply once per
 * chosen step in the order of allSteps, and joins it with the line ending it found. For the
 * counts, the text is cut into pieces that run side by side, each writing only its own slot, and
 * the slots are summed afterwards. The cases are picked by label from the rows of
 * QelTextTools::convertCase. outputText then flattens whichever part of the Result was filled.
 */
#include "Engines/Text/QelTextToolsCompute.h"

#include "Engines/Text/QelCountedNoun.h"
#include "Engines/Text/QelTextTools.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace DesktopWorkspace::QelTextToolsCompute {

namespace {

namespace Text = HostPlatform::Text;

// The lines of a text and how it ends them: CR LF where its first line ends so, and a final line
// break is the end of the last line, not an empty line after it. The steps' output is written back
// the same way, so a sorted CR LF file is still one.
struct Lines
{
    QStringList lines;
    QString lineEnd;
    bool endsWithLineEnd = false;
};

Lines linesOf(const QString &text)
{
    Lines read;
    // A search without a hit gives -1, which fails the `feed > 0` test just as a line feed at
    // index 0 does, so nothing before the text is read and the ending is a plain line feed.
    const qsizetype feed = text.indexOf(u'\n');
    read.lineEnd = feed > 0 && text[feed - 1] == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString normalized = text;
    // Only CR LF pairs are folded; a lone carriage return stays part of its line. A text with
    // mixed endings is written back with the ending of its first line throughout.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    read.endsWithLineEnd = normalized.endsWith(u'\n');
    // "a\nb\n" loses its last feed and splits into a and b. Without the chop the split would add
    // an empty third line, which sorting or reversing would move to the top.
    if (read.endsWithLineEnd)
        normalized.chop(1);
    read.lines = normalized.split(u'\n');
    return read;
}

QString grouped(qint64 count)
{
    return QLocale().toString(count);
}

QCollator collator(Qt::CaseSensitivity sensitivity)
{
    QLocale locale = QLocale::system();
    // The C locale has no language rules for collation, so English takes its place.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator made(locale);
    // Compares runs of digits by value, which puts "file2" before "file10".
    made.setNumericMode(true);
    made.setCaseSensitivity(sensitivity);
    return made;
}

// The file browser's order (case-insensitive, digit runs by value, then by case, then by
// code point), stable. Each line's collation keys are made once, on several threads for a
// long list, so a million lines sort in a fraction of the time pairwise collation takes.
void sortStandard(QStringList &lines)
{
    const qsizetype n = lines.size();
    if (n < 2)
        return;
    std::vector<QCollatorSortKey> caseless, cased;
    caseless.reserve(size_t(n));
    cased.reserve(size_t(n));
    const qsizetype pieces = HostPlatform::pieceCount(n, 20000);
    // One list per piece, so the threads never append to the same vector.
    std::vector<std::vector<QCollatorSortKey>> pieceCaseless(static_cast<size_t>(pieces));
    std::vector<std::vector<QCollatorSortKey>> pieceCased(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        // The collators are made inside the piece because a QCollator must not be used by several
        // threads at once.
        const QCollator without = collator(Qt::CaseInsensitive);
        const QCollator with = collator(Qt::CaseSensitive);
        // Neighbouring pieces share a bound, so each index falls in exactly one: 10 lines in 3
        // pieces give 0 to 3, 3 to 6 and 6 to 10, upper bounds excluded.
        const qsizetype from = n * k / pieces, to = n * (k + 1) / pieces;
        for (qsizetype i = from; i < to; ++i) {
            pieceCaseless[size_t(k)].push_back(without.sortKey(lines[i]));
            pieceCased[size_t(k)].push_back(with.sortKey(lines[i]));
        }
    });
    // Joined in piece order, so the key at index i belongs to line i. The comparison below depends
    // on that.
    for (qsizetype k = 0; k < pieces; ++k) {
        for (QCollatorSortKey &key : pieceCaseless[size_t(k)])
            caseless.push_back(std::move(key));
        for (QCollatorSortKey &key : pieceCased[size_t(k)])
            cased.push_back(std::move(key));
    }
    // Indices are sorted rather than lines, so the keys and the lines stay where they are while
    // the comparison reads them.
    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        // "a" and "A" tie on the caseless keys and are parted by the cased ones; the text itself
        // decides only when both keys tie.
        if (const int c = caseless[size_t(a)].compare(caseless[size_t(b)]))
            return c < 0;
        if (const int c = cased[size_t(a)].compare(cased[size_t(b)]))
            return c < 0;
        return lines[a] < lines[b];
    });
    QStringList sorted;
    sorted.reserve(n);
    // Lines may be moved out only now that sorting no longer reads them, and each index occurs
    // once in `order`, so none is taken twice.
    for (qsizetype i : order)
        sorted.append(std::move(lines[i]));
    lines = std::move(sorted);
}

qint64 wordCount(QStringView text)
{
    qint64 words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII is decided by comparison alone, with tab to carriage return covering the line
        // breaks; the lookup is left for other characters.
        const bool space = u < 0x80 ? u == u' ' || (u >= u'\t' && u <= u'\r') : Text::isWhitespaceOrNewline(c);
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

// The counts of a stretch of whole lines; the stretch after the last line feed is a line too
// when `last`.
struct LineTally
{
    qint64 lines = 0;
    qint64 nonEmpty = 0;
    qint64 characters = 0;
    qint64 words = 0;

    // A field added to this type must be added here too, or tallyLines loses it when it sums the
    // stretches.
    LineTally &operator+=(const LineTally &other)
    {
        lines += other.lines;
        nonEmpty += other.nonEmpty;
        characters += other.characters;
        words += other.words;
        return *this;
    }
};

// Calls `visit` with each line of `stretch` without its line feed, and whether a line feed
// ended it.
template<typename Visit>
void forEachLine(QStringView stretch, bool last, const Visit &visit)
{
    qsizetype start = 0;
    // With `last`, the start may equal the size once more: "a\n" visits "a" and then an empty
    // line, and an empty stretch visits one empty line. Without it, the loop ends after the final
    // line feed.
    while (start < stretch.size() || (last && start == stretch.size())) {
        const qsizetype end = stretch.indexOf(u'\n', start);
        if (end < 0 && !last)
            return;
        visit(stretch.sliced(start, (end < 0 ? stretch.size() : end) - start), end >= 0);
        if (end < 0)
            return;
        start = end + 1;
    }
}

LineTally tallyStretch(QStringView stretch, bool last)
{
    LineTally tally;
    forEachLine(stretch, last, [&](QStringView line, bool ended) {
        // The line holds no line feed, so in ASCII each unit is one character and the costlier
        // grapheme count can be skipped. "ab\r\n" counts 3: a, b, and the carriage return standing
        // for the pair.
        tally.characters += HostPlatform::Text::isAscii(line) ? line.size() : Text::graphemeCount(line);
        if (ended && !line.endsWith(u'\r'))
            ++tally.characters; // the line feed; after a carriage return the pair is one character
        // Cut only after the characters are counted, since both tests above need the carriage
        // return.
        if (line.endsWith(u'\r'))
            line.chop(1);
        ++tally.lines;
        if (!Text::trimmedWhitespace(line).isEmpty())
            ++tally.nonEmpty;
    });
    tally.words = wordCount(stretch);
    return tally;
}

// In UTF-16 units, 1048576 of them.
constexpr qsizetype unitsPerPiece = 1 << 20;

// Stretches of whole lines counted side by side: a line feed ends a word, so no word
// crosses from one stretch into the next.
LineTally tallyLines(QStringView text)
{
    const std::vector<qsizetype> starts =
        HostPlatform::lineAlignedPieces(text, HostPlatform::pieceCount(text.size(), unitsPerPiece));
    // `starts` holds one more entry than there are stretches, as stretch k runs from starts[k] to
    // starts[k + 1]. With 4 entries there are 3 stretches, and k = 2 is the last.
    std::vector<LineTally> tallies(starts.size() - 1);
    HostPlatform::runPieces(qsizetype(tallies.size()), [&](qsizetype k) {
        const bool last = size_t(k) + 2 == starts.size();
        tallies[size_t(k)] = tallyStretch(text.sliced(starts[size_t(k)], starts[size_t(k) + 1] - starts[size_t(k)]), last);
    });
    return std::accumulate(tallies.begin(), tallies.end(), LineTally(), [](LineTally sum, const LineTally &tally) {
        return sum += tally;
    });
}

// Distinct non-empty lines, a CR before a line feed left out. Each piece reads every line
// but keeps only those of its share of hashes, so no two pieces keep the same line and their
// counts add up.
qsizetype distinctLines(QStringView text)
{
    const qsizetype count = HostPlatform::pieceCount(text.size(), unitsPerPiece);
    std::vector<qsizetype> distinct(size_t(count), 0);
    HostPlatform::runPieces(count, [&](qsizetype k) {
        // Holds views into `text` rather than copies, so the text must stay unchanged while the
        // pieces run.
        QSet<QStringView> seen;
        forEachLine(text, true, [&](QStringView line, bool) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            // The fixed seed 0 makes all pieces agree on who keeps a line: with 4 pieces a hash of
            // 10 belongs to piece 2. A line holding only a carriage return is already empty here
            // and is not counted.
            if (!line.isEmpty() && (count == 1 || qsizetype(qHash(line, 0) % size_t(count)) == k))
                seen.insert(line);
        });
        distinct[size_t(k)] = seen.size();
    });
    return std::accumulate(distinct.begin(), distinct.end(), qsizetype(0));
}

} // namespace

QString rawValue(Step step)
{
    // No default case, so a compiler can warn when a new step lacks a title. The titles must
    // differ from each other, because stepFromRawValue reads them back.
    switch (step) {
    case Step::trim: return QStringLiteral("Trim");
    case Step::removeEmpty: return QStringLiteral("Remove empty");
    case Step::lowercase: return QStringLiteral("Lowercase");
    case Step::slugify: return QStringLiteral("Slugify");
    case Step::unique: return QStringLiteral("Unique");
    case Step::sort: return QStringLiteral("Sort");
    case Step::reverse: return QStringLiteral("Reverse");
    }
    return {};
}

// This order is the one compute applies. A step missing from the list would never run there, nor
// be found by stepFromRawValue.
const QList<Step> &allSteps()
{
    static const QList<Step> steps{Step::trim, Step::removeEmpty, Step::lowercase, Step::slugify,
                                   Step::unique, Step::sort, Step::reverse};
    return steps;
}

// Matches the whole title exactly, case included: "Trim" is found and "trim" is not.
std::optional<Step> stepFromRawValue(QStringView raw)
{
    for (Step step : allSteps()) {
        if (rawValue(step) == raw)
            return step;
    }
    return std::nullopt;
}

QString slug(QStringView line)
{
    // Compatibility decomposition parts a letter from its accent, so "é" becomes "e" and a mark,
    // and it spells out ligatures such as "ﬁ".
    const QString folded = line.toString().normalized(QString::NormalizationForm_KD).toLower();
    QStringList runs;
    QString run;
    for (QChar c : folded) {
        // Marks are passed over before the letter test; otherwise the accent in "Héllo" would end
        // the run and give "he-llo".
        if (c.isMark())
            continue;
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            run.append(c);
        } else if (!run.isEmpty()) {
            // Added only when not empty, so several separators in a row give one hyphen and none
            // stands at either end. Letters still outside a to z separate too: "Straße" gives
            // "stra-e". A line without usable characters gives an empty slug.
            runs.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs.append(run);
    return runs.join(u'-');
}

// Takes the list by value, so a caller that moves it in, as compute does, spares a copy of the
// list.
QStringList apply(Step step, QStringList lines)
{
    switch (step) {
    case Step::trim:
        for (QString &line : lines)
            line = Text::trimmedWhitespace(line).toString();
        return lines;
    case Step::removeEmpty:
        // Judges the trimmed line, so one holding only blanks goes even when the trim step is not
        // chosen.
        lines.removeIf([](const QString &line) { return Text::trimmedWhitespace(line).isEmpty(); });
        return lines;
    case Step::lowercase:
        for (QString &line : lines)
            line = line.toLower();
        return lines;
    case Step::slugify:
        for (QString &line : lines)
            line = slug(line);
        return lines;
    case Step::unique: {
        QSet<QString> seen;
        seen.reserve(lines.size());
        QStringList kept;
        kept.reserve(lines.size());
        for (QString &line : lines) {
            if (!seen.contains(line)) {
                // The line goes into the set before it is moved into `kept`; the other way round
                // the set would receive a moved-from string.
                seen.insert(line);
                kept.append(std::move(line));
            }
        }
        return kept;
    }
    case Step::sort:
        sortStandard(lines);
        return lines;
    case Step::reverse:
        std::reverse(lines.begin(), lines.end());
        return lines;
    }
    return lines;
}

Result compute(const QString &text, const QSet<Step> &steps, View view)
{
    Result result;
    // An empty text gives an empty result in each view, without status or facts.
    if (text.isEmpty())
        return result;
    switch (view) {
    case View::pipeline: {
        Lines read = linesOf(text);
        QStringList &lines = read.lines;
        const qsizetype before = lines.size();
        // The set has no order of its own, so the sequence comes from allSteps. It matters:
        // lowercase runs before unique, so "A" and "a" end up as one line.
        for (Step step : allSteps()) {
            if (steps.contains(step))
                lines = apply(step, std::move(lines));
        }
        result.output = lines.join(read.lineEnd);
        // When the steps remove all lines, no lone line break is written.
        if (read.endsWithLineEnd && !lines.isEmpty())
            result.output += read.lineEnd;
        // The noun follows the count after the steps, as in "3 → 1 line". Without steps both
        // counts are the same.
        const QString noun = lines.size() == 1 ? QStringLiteral(" line") : QStringLiteral(" lines");
        result.status = steps.isEmpty() ? grouped(before) + noun
                                        : grouped(before) + QStringLiteral(" \u2192 ") + grouped(lines.size()) + noun;
        result.facts = {steps.isEmpty()        ? QStringLiteral("Pick a step to transform the lines")
                        : steps.size() == 1 ? QStringLiteral("1 step applied")
                                            : QString::number(steps.size()) + QStringLiteral(" steps applied")};
        return result;
    }
    case View::count: {
        const LineTally tally = tallyLines(text);
        result.counts = {
            {QStringLiteral("Characters"), grouped(tally.characters)},
            {QStringLiteral("Lines"), grouped(tally.lines)},
            {QStringLiteral("Non-empty lines"), grouped(tally.nonEmpty)},
            {QStringLiteral("Bytes \u00b7 UTF-8"), grouped(HostPlatform::TextPieces::utf8Length(text))},
            {QStringLiteral("Unique lines"), grouped(distinctLines(text))},
            {QStringLiteral("Words"), grouped(tally.words)},
        };
        result.status = QStringLiteral("Counted");
        result.facts = {QStringLiteral("UTF-8")};
        return result;
    }
    case View::cases: {
        QString joined = text;
        joined.replace(u'\n', u' ');
        const QList<QelTextTools::Row> converted = QelTextTools::convertCase(joined);
        // These names must equal the labels of convertCase. One without a match would still be
        // listed, with an empty value.
        for (const QString &name : {QStringLiteral("camelCase"), QStringLiteral("PascalCase"), QStringLiteral("snake_case"),
                                    QStringLiteral("kebab-case"), QStringLiteral("CONSTANT_CASE")}) {
            QString value;
            // Inside this loop `text` is the row's text and hides the function's parameter.
            for (const auto &[label, text] : converted) {
                if (label == name)
                    value = text;
            }
            result.cases.append({name, value});
        }
        result.status = QStringLiteral("5 cases");
        return result;
    }
    }
    return result;
}

QString outputText(const Result &result)
{
    QStringList lines;
    // compute fills the counts, the cases or the output according to the view, so the first part
    // that is not empty is the one to show.
    if (!result.counts.isEmpty()) {
        for (const auto &[label, value] : result.counts)
            lines.append(value + u' ' + label);
        return lines.join(u'\n');
    }
    if (!result.cases.isEmpty()) {
        for (const auto &[name, text] : result.cases)
            lines.append(name + QStringLiteral(": ") + text);
        return lines.join(u'\n');
    }
    return result.output;
}

} // namespace DesktopWorkspace::QelTextToolsCompute
