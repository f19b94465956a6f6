/*
 * Turns a model's raw answer into a Result or a refusal, using no state beyond constants and
 * compiled expressions. resultFromAnswer drives it: it strips the wrapping, restores the input's
 * table and layout, lists the corrections, and has the edit check decide whether the answer needs
 * review. Only repair mode can refuse here, when the answer brings in words the input never had or
 * changes nothing; a correction comes back as a Result. The order matters, since each step
 * compares the original with the text the step before it produced. breaksValidInput stands apart
 * and compares two texts through the paste analyzer.
 */
#include "WorkspaceFeature/OCRAIFix/OCRAIFix.h"

#include "Engines/InputRepair/QelAIEditCheck.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/Paste/PasteAnalyzer.h"

#include <QDateTime>
#include <QSet>

using namespace Qt::StringLiterals;
using HostPlatform::Regex;
using HostPlatform::RegexMatch;

namespace WorkspaceFeature::OCRAIFix {

namespace {

// Joins both the pairs derived from the texts and the model's own accepted entries, so the two
// kinds read alike in a Result.
const QString arrow = u" → "_s;

const Regex &wordsExpression()
{
    static const Regex words(u"[a-z0-9_]+");
    return words;
}

// Lowercasing comes first because the expression knows only a-z, digits and underscore. Any other
// character ends a word: "Café-12" gives "caf" and "12".
QStringList words(const QString &text)
{
    const QString lower = text.toLower();
    QStringList found;
    for (const RegexMatch &match : wordsExpression().allMatches(lower))
        found.append(match.captured(lower).toString());
    return found;
}

// The report must hold a value, since it is read without a test; breaksValidInput tests for an
// empty one before each call.
bool reportIsInvalid(const std::optional<PasteReport> &report)
{
    return report->label.endsWith(u"· invalid") || report->tone == PasteTone::bad;
}

// Strips from both ends whatever occurs in `characters`, in any order, and leaves the inside
// alone. A text made up of such characters alone becomes empty, which the callers check for.
QString trimmedOf(QStringView text, QStringView characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text[start]))
        ++start;
    while (end > start && characters.contains(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

} // namespace

QString addedValuesMessage(const QStringList &added)
{
    // Names three values at most, so a wholly invented answer still gives a short sentence.
    return u"AI added values that weren't in the input ("_s + added.mid(0, 3).join(u", "_s)
           + u"), so the fix wasn't applied. Fix it by hand or try again."_s;
}

QString noFixMessage()
{
    return u"AI couldn't find a fix for this input."_s;
}

std::expected<Result, InspectionAIError> resultFromAnswer(const QString &original, const QString &answer,
                                                         const QStringList &answerChanges, bool comparedWithImage,
                                                         bool repair)
{
    QString text = stripAnswerWrapping(answer);
    if (repair) {
        // Invented values become null before the added words are counted, so an answer that filled
        // a gap can still pass. Words that remain added, such as a new key, refuse the whole
        // answer.
        text = nullAddedValues(original, text);
        const QStringList added = addedWords(original, text);
        if (!added.isEmpty())
            return std::unexpected(InspectionAIError::unavailable(addedValuesMessage(added)));
        // The answer was trimmed with its wrapping, so the original is trimmed too; otherwise a
        // final newline alone would count as a fix.
        if (text == HostPlatform::Text::trimmedWhitespaceAndNewlines(original))
            return std::unexpected(InspectionAIError::unavailable(noFixMessage()));
    }
    text = DesktopWorkspace::QelAIEditCheck::withInputLayout(original, keepMarkdownTable(original, text));
    // Taken from the finished text, after table and layout are settled, so the list describes what
    // the user gets.
    const QStringList implied = tokenChanges(original, text);
    QStringList changes;
    if (!implied.isEmpty()) {
        // The model's entries are preferred but kept only where both texts bear them out. If none
        // survives, the pairs read from the texts stand in.
        changes = acceptedChanges(answerChanges, original, text);
        if (changes.isEmpty())
            changes = implied;
    }
    // A correction may join lines recognition broke, and mends misread characters: only
    // words count, and a word a character or two off one of the text's is a correction.
    DesktopWorkspace::QelAIEditCheck::Options options;
    options.countsLines = repair;
    options.acceptsLookAlikes = !repair;
    const DesktopWorkspace::QelAIEditCheck check = DesktopWorkspace::QelAIEditCheck::of(original, text, options);
    // A non-empty summary becomes the review reason, and that alone makes needsReview() true.
    return Result{text, changes, comparedWithImage, false, check.summary()};
}

bool breaksValidInput(const QString &original, const QString &fixed)
{
    // One time serves both analyses, so a reading that depends on the clock cannot differ between
    // them.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<PasteReport> before = PasteAnalyzer::analyze(original, std::nullopt, SQLDialect::automatic, now);
    // Input that was unrecognised or already invalid has nothing to break, so the fixed text is
    // not analysed.
    if (!before || reportIsInvalid(before))
        return false;
    const std::optional<PasteReport> after = PasteAnalyzer::analyze(fixed, std::nullopt, SQLDialect::automatic, now);
    return !after || reportIsInvalid(after);
}

QString stripAnswerWrapping(const QString &text)
{
    QStringList kept;
    for (const QString &piece : text.split(u'\n')) {
        const QStringView trimmed = HostPlatform::Text::trimmedSpacesAndTabs(piece);
        // Matches whole lines anywhere in the answer, not just the first and last, and a fence may
        // carry a language name, as in "```json".
        if (trimmed.startsWith(u"```") || trimmed == u"BEGIN OCR" || trimmed == u"END OCR")
            continue;
        kept.append(piece);
    }
    return HostPlatform::Text::trimmedWhitespaceAndNewlines(kept.join(u'\n')).toString();
}

// Gives each new word once, lowercased, in the order of the candidate. Case, position and
// repetition do not count: "Total 12" against "total 12 12 USD" adds only "usd".
QStringList addedWords(const QString &reference, const QString &candidate)
{
    const QStringList referenceList = words(reference);
    const QSet<QString> known(referenceList.cbegin(), referenceList.cend());
    QSet<QString> taken;
    QStringList added;
    for (const QString &word : words(candidate)) {
        if (known.contains(word) || neutralWords.contains(word) || taken.contains(word))
            continue;
        taken.insert(word);
        added.append(word);
    }
    return added;
}

// Replaces a string or number after a colon with null when all its words are new. With `{"id": 7,
// "age": }` answered by `{"id": 7, "age": 30}`, 30 is new and the result holds `"age": null`,
// while 7 stays. A value with one known word is kept whole, and its new words are left for
// addedWords to report.
QString nullAddedValues(const QString &reference, const QString &candidate)
{
    const QStringList addedList = addedWords(reference, candidate);
    if (addedList.isEmpty())
        return candidate;
    const QSet<QString> added(addedList.cbegin(), addedList.cend());
    static const Regex values(uR"((:\s*)("(?:[^"\\]|\\.)*"|-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?))");
    QString out;
    qsizetype at = 0;
    for (const RegexMatch &match : values.allMatches(candidate)) {
        out += QStringView(candidate).sliced(at, match.whole.start - at);
        const QStringList valueWords = words(match.captured(candidate, 2).toString());
        // all_of is true for an empty list, so a value without words, such as "", needs the first
        // test to stay as it is.
        const bool allNew = !valueWords.isEmpty()
                            && std::ranges::all_of(valueWords, [&](const QString &word) { return added.contains(word); });
        if (allNew)
            out += match.captured(candidate, 1).toString() + u"null"_s;
        else
            out += match.captured(candidate);
        at = match.whole.end;
    }
    out += QStringView(candidate).sliced(at);
    return out;
}

// Acts only when the reference opens with a header row and a separator row; other texts pass
// through. The answer is then rendered again as a table, even if the model dropped the pipes'
// separator row.
QString keepMarkdownTable(const QString &reference, const QString &candidate)
{
    const QStringList r = tableLines(reference);
    if (r.size() < 2 || !r[0].startsWith(u'|') || !isTableSeparatorRow(r[1]))
        return candidate;
    QStringList a = tableLines(candidate);
    if (a.isEmpty())
        return candidate;
    const QStringList header = tableCells(r[0]);
    QList<QStringList> rows;
    if (a.size() >= 2 && isTableSeparatorRow(a[1])) {
        const QStringList answerHeader = tableCells(a[0]);
        // A header the model corrected is taken over only if it has as many columns as the
        // original's.
        rows.append(answerHeader.size() == header.size() ? answerHeader : header);
        a.remove(0, 2);
    } else {
        const auto lower = [](QStringList cells) {
            for (QString &cell : cells)
                cell = cell.toLower();
            return cells;
        };
        // Without a separator row the first line may be the header or already data. It is dropped
        // only if it equals the header apart from case, since the original header is added below.
        if (lower(tableCells(a[0])) == lower(header))
            a.removeFirst();
        rows.append(header);
    }
    for (const QString &line : std::as_const(a))
        rows.append(tableCells(line));
    return renderTable(rows, header.size());
}

QStringList tokenChanges(const QString &reference, const QString &candidate)
{
    QStringList a = valueTokens(reference);
    QStringList b = valueTokens(candidate);
    const QSet<QString> inA(a.cbegin(), a.cend());
    const QSet<QString> inB(b.cbegin(), b.cend());
    // Both sets were built before either list shrinks, so each side is filtered against the
    // other's full tokens. "Total: 1O0 USD" against "Total: 100 USD" leaves 1O0 and 100, giving
    // "1O0 → 100".
    a.removeIf([&](const QString &token) { return inB.contains(token); });
    b.removeIf([&](const QString &token) { return inA.contains(token); });
    return pairChanges(a, b).mid(0, 8);
}

QStringList acceptedChanges(const QStringList &changes, const QString &reference, const QString &candidate)
{
    QStringList accepted;
    for (const QString &entry : changes)
        if (const std::optional<QString> change = acceptedChange(entry, reference, candidate))
            accepted.append(*change);
    return accepted;
}

QStringList tableLines(const QString &text)
{
    QStringList lines;
    for (QStringView line : HostPlatform::Text::splitAtEachNewline(text)) {
        const QStringView trimmed = HostPlatform::Text::trimmedSpacesAndTabs(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed.toString());
    }
    return lines;
}

// The dash is required because a row of empty cells, "|  |  |", would otherwise pass.
bool isTableSeparatorRow(QStringView line)
{
    return line.contains(u'-') && std::ranges::all_of(line, [](QChar c) {
               return c == u'|' || c == u'-' || c == u':' || c == u' ';
           });
}

QStringList tableCells(QStringView line)
{
    // One pipe at most is removed from each end, so an empty last cell survives: "| a | |" gives
    // "a" and "".
    if (line.startsWith(u'|'))
        line = line.sliced(1);
    if (line.endsWith(u'|'))
        line.chop(1);
    QStringList cells;
    for (QStringView cell : line.split(u'|'))
        cells.append(HostPlatform::Text::trimmedSpacesAndTabs(cell).toString());
    return cells;
}

QString renderTable(const QList<QStringList> &rows, qsizetype columns)
{
    const auto row = [](const QStringList &cells) { return u"| "_s + cells.join(u" | "_s) + u" |"_s; };
    QStringList lines;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        lines.append(row(rows[index]));
        // The separator follows the header row and takes its width from `columns`; the data rows
        // keep the cells they came with.
        if (index == 0)
            lines.append(row(QStringList(columns, u"---"_s)));
    }
    return lines.join(u'\n');
}

QStringList valueTokens(const QString &text)
{
    static const Regex tokens(uR"([A-Za-z0-9_.,:\/@#%+-]+)");
    QStringList found;
    for (const RegexMatch &match : tokens.allMatches(text)) {
        // Commas and colons belong to a token only on the inside: "12:30," becomes "12:30".
        const QString token = trimmedOf(match.captured(text), u",:");
        if (!token.isEmpty())
            found.append(token);
    }
    return found;
}

// Pairs by position and stops at the shorter list, so a token without a counterpart is left out.
QStringList pairChanges(const QStringList &wrong, const QStringList &right)
{
    QStringList changes;
    for (qsizetype index = 0; index < std::min(wrong.size(), right.size()); ++index)
        changes.append(wrong[index] + arrow + right[index]);
    return changes;
}

// Accepts an entry with exactly one arrow and two different, non-empty sides, the left found in
// the reference and the right in the candidate. Quotes around a side are dropped, so `"1O0" →
// "100"` comes back as `1O0 → 100`.
std::optional<QString> acceptedChange(const QString &entry, const QString &reference, const QString &candidate)
{
    const QStringList parts = entry.split(u'→');
    if (parts.size() != 2)
        return std::nullopt;
    const QString wrong = trimmedOf(parts[0], u" \"`'");
    const QString right = trimmedOf(parts[1], u" \"`'");
    if (wrong.isEmpty() || right.isEmpty() || wrong == right)
        return std::nullopt;
    if (HostPlatform::Text::graphemeCount(entry) > 80 || entry.contains(u'<'))
        return std::nullopt;
    if (!reference.contains(wrong) || !candidate.contains(right))
        return std::nullopt;
    return wrong + arrow + right;
}

} // namespace WorkspaceFeature::OCRAIFix
