/*
 * Runs each text through both a regular expression and the hand-written scanner that stands in for
 * it, and reports the first way they disagree. The describe overloads turn either side's result
 * into a string of offsets, so comparing two results is comparing two strings. The *Difference
 * helpers build on that and return an empty string for agreement or a message for the failing test
 * to print. Two tests take fixed tables of texts, and two more generate texts from fixed random
 * seeds and pass them to anyDifference, which applies the helpers in turn.
 */
#include "Engines/Log/LogPatterns_p.h"

#include "HostPlatform/Regex.h"
#include "Engines/Log/LogText.h"

#include "ScannerTestData.h"

#include <QTest>

#include <random>

using namespace LogFeature;
using HostPlatform::Regex;
using HostPlatform::RegexMatch;

// The scanners must give exactly what their expressions give: the same match range and the
// same groups, decided for every ASCII text. The entry points must give what the
// expressions give for any text, the scanners' fallback included.
namespace {

// Selects an expression together with its scanner: expression() and scan() both switch on it, so a
// new value needs a case in each of them as well as an entry in the loop of anyDifference.
enum class Expression { brace, dash, timestamp, level };

// Dereferences what the pattern accessor returns and hands out a reference, so the pattern object
// has to outlive the call.
const Regex &expression(Expression which)
{
    switch (which) {
    case Expression::brace: return *LogPatterns::braceLevelPattern();
    case Expression::dash: return *LogPatterns::dashLevelPattern();
    case Expression::timestamp: return *LogPatterns::leadingTimestampPattern();
    case Expression::level: return *LogPatterns::leadingLevelPattern();
    }
    // Each enumerator returns above, so control gets here only with a value outside the enum, and
    // that is undefined behaviour rather than a reported failure.
    Q_UNREACHABLE();
}

// The outcome has two levels. An empty outcome means the scanner could not decide, while a decided
// outcome may still hold no match. scannerDifference treats the two differently.
LogScanners::Outcome scan(Expression which, QStringView text)
{
    switch (which) {
    case Expression::brace: return LogPatterns::scanBraceLevel(text);
    case Expression::dash: return LogPatterns::scanDashLevel(text);
    case Expression::timestamp: return LogPatterns::scanLeadingTimestamp(text);
    case Expression::level: return LogPatterns::scanLeadingLevel(text);
    }
    Q_UNREACHABLE();
}

// Writes the half-open range of the match, then start and end of each group. A match over 0 to 7
// with one group over 1 to 5 gives "[0,7) 1:5", and no match gives "none". Because the groups are
// listed one by one, a different number of groups also makes the strings differ.
QString describe(const std::optional<RegexMatch> &match)
{
    if (!match)
        return u"none"_qs;
    QString text = u"[%1,%2)"_qs.arg(match->whole.start).arg(match->whole.end);
    for (const auto &group : match->groups)
        text += u" %1:%2"_qs.arg(group.start).arg(group.end);
    return text;
}

// Converts the scanner's match to a RegexMatch and reuses the overload above, so that both sides
// get the same format and a difference in text is a real difference in offsets.
QString describe(const std::optional<LogPatterns::PrefixMatch> &match)
{
    // The explicit type picks the RegexMatch overload; passing the empty match on as it is would
    // call this function again.
    if (!match)
        return describe(std::optional<RegexMatch>());
    RegexMatch same;
    same.whole = match->whole;
    // Takes just the first groupCount entries of the group storage. Entries after that are not
    // part of the match and would add groups that the expression does not report.
    same.groups = QList<RegexMatch::Range>(match->groups.begin(), match->groups.begin() + match->groupCount);
    // hasGroup is asked for numbers 1 to 3 even when groupCount is smaller, so both types must
    // agree on absent groups too. The message returned on disagreement has a form no expression's
    // description takes, so the caller's comparison fails and shows it.
    for (int group = 1; group <= 3; ++group) {
        if (match->hasGroup(group) != same.hasGroup(group))
            return u"group %1 differs"_qs.arg(group);
    }
    return describe(std::optional(same));
}

// The format must stay identical to that of the overload for a list of RegexMatch below, since
// pairsDifference compares the two strings directly. No pairs gives an empty string in both.
QString describe(const LogPatterns::Pairs &pairs)
{
    QStringList parts;
    for (const auto &pair : pairs) {
        parts << u"[%1,%2) %3:%4 %5:%6"_qs.arg(pair.start).arg(pair.end).arg(pair.keyStart).arg(pair.keyEnd)
                     .arg(pair.valueStart).arg(pair.valueEnd);
    }
    return parts.join(u"; ");
}

// Group entry 0 is the key and entry 1 the value. Both are indexed without a check, so this suits
// just the matches of an expression that reports at least two groups each time.
QString describe(const QList<RegexMatch> &matches)
{
    QStringList parts;
    for (const auto &match : matches) {
        parts << u"[%1,%2) %3:%4 %5:%6"_qs.arg(match.whole.start).arg(match.whole.end).arg(match.groups[0].start)
                     .arg(match.groups[0].end).arg(match.groups[1].start).arg(match.groups[1].end);
    }
    return parts.join(u"; ");
}

// Looks at UTF-16 units, which is enough: both halves of a surrogate pair lie far above 0x80. An
// empty text counts as ASCII, so the scanners must decide it.
bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// What differs between a scanner and its expression on the text, or nothing.
QString scannerDifference(Expression which, QStringView text)
{
    // The expression's result is the reference, and it is computed before the scanner's so that
    // the "undecided" message can show what was expected.
    const QString expected = describe(expression(which).firstMatch(text));
    const LogScanners::Outcome scanned = scan(which, text);
    // A scanner may leave a text undecided if it holds at least one unit beyond ASCII, and that is
    // no difference. If it does decide such a text, its answer is still compared in full.
    if (!scanned)
        return isAscii(text) ? u"undecided on ASCII text, expression %1"_qs.arg(expected) : QString();
    const QString found = describe(*scanned);
    return found == expected ? QString() : u"expression %1, scanner %2"_qs.arg(expected, found);
}

// Checks the public functions, which must answer for any text. It needs no Expression argument
// because it tries the prefix, the timestamp and the level on each text it gets.
QString entryPointDifference(QStringView text)
{
    // The combined prefix is the brace match if there is one, and otherwise the dash match.
    // timestampLevelPrefix has to keep this order, because a text that both expressions accept may
    // give different ranges.
    std::optional<RegexMatch> prefix = LogPatterns::braceLevelPattern()->firstMatch(text);
    if (!prefix)
        prefix = LogPatterns::dashLevelPattern()->firstMatch(text);
    const std::optional<RegexMatch> timestamp = LogPatterns::leadingTimestampPattern()->firstMatch(text);
    const std::optional<RegexMatch> level = LogPatterns::leadingLevelPattern()->firstMatch(text);
    // Joins the three results in a fixed order with a separator, so one comparison covers them all
    // and the message shows which part differs.
    const QString expected = describe(prefix) + u" | "_qs + describe(timestamp) + u" | "_qs + describe(level);
    const QString found = describe(LogPatterns::timestampLevelPrefix(text)) + u" | "_qs
        + describe(LogPatterns::leadingTimestamp(text)) + u" | "_qs + describe(LogPatterns::leadingLevel(text));
    if (found != expected)
        return u"expressions %1, entry points %2"_qs.arg(expected, found);
    // The has... functions give just yes or no, so they are held against whether the expression
    // matched at all. The array order is the order of the comparison below: prefix, timestamp,
    // level.
    const bool has[] = {LogPatterns::hasTimestampLevelPrefix(text), LogPatterns::hasLeadingTimestamp(text),
                        LogPatterns::hasLeadingLevel(text)};
    if (has[0] != prefix.has_value() || has[1] != timestamp.has_value() || has[2] != level.has_value())
        return u"a test without the match disagrees with %1"_qs.arg(expected);
    return {};
}

// Compares several ways of reading key=value pairs with the one expression: all pairs, the first
// pair, the yes-or-no tests, a reader confined to the first line, and the flag on each pair.
QString pairsDifference(QStringView text)
{
    const Regex &pattern = *LogPatterns::logfmtPairPattern();
    const QList<RegexMatch> all = pattern.allMatches(text);
    const QString expected = describe(all);
    const QString found = describe(LogPatterns::logfmtPairs(text));
    if (found != expected)
        return u"expression %1, scanner %2"_qs.arg(expected, found);
    // mid(0, 1) of an empty list is an empty list, so a text without pairs expects an empty string
    // here too.
    const QString first = describe(all.mid(0, 1));
    if (describe(LogPatterns::logfmtPairs(text, 1)) != first)
        return u"the first pair differs from %1"_qs.arg(first);
    if (LogPatterns::containsLogfmtPair(text) != !all.isEmpty())
        return u"containsLogfmtPair differs"_qs;
    // It is enough to look at the first match: matches come in text order, so if any starts at 0
    // it is that one.
    if (LogPatterns::logfmtPairAtStart(text) != (!all.isEmpty() && all.front().whole.start == 0))
        return u"logfmtPairAtStart differs"_qs;
    // read from the whole text, the first line's pairs and length as read from that line alone
    const qsizetype lineLength = std::find_if(text.begin(), text.end(), LogText::isLineBreak) - text.begin();
    // With no line break lineLength is the whole size. For "a=1\nb=2" it is 3 and just a=1 is
    // expected. The expression gets the cut text while the reader gets the whole of it, so a quote
    // that closes after the break must not affect the reader's pairs.
    const QString lineExpected = describe(pattern.allMatches(text.first(lineLength)));
    auto reader = LogPatterns::PairReader::firstLineOf(text);
    LogPatterns::Pairs lineFound;
    for (LogPatterns::Pair pair; reader.next(pair);)
        lineFound.append(pair);
    if (describe(lineFound) != lineExpected)
        return u"first line: expression %1, scanner %2"_qs.arg(lineExpected, describe(lineFound));
    // Asked after next() has returned false, when the reader has gone through the whole line.
    if (reader.textLength() != lineLength)
        return u"the first line ends at %1, not %2"_qs.arg(reader.textLength()).arg(lineLength);
    // A second reader stops after one pair, since the line's length must not depend on how far the
    // pairs were read. next() is the left operand of the ||, so it runs before textLength(). For a
    // line without pairs it must return false and still leave the right length.
    auto once = LogPatterns::PairReader::firstLineOf(text);
    if (LogPatterns::Pair pair; once.next(pair) != !lineFound.isEmpty() || once.textLength() != lineLength)
        return u"the first line read after one pair ends at %1"_qs.arg(once.textLength());
    // The third state of a reader: the length is asked before any call of next().
    if (LogPatterns::PairReader::firstLineOf(text).textLength() != lineLength)
        return u"the first line of an unread text ends elsewhere"_qs;
    for (const LogPatterns::Pair &pair : LogPatterns::logfmtPairs(text)) {
        // The value's range includes its quotes, which is why the quotes are looked for inside it
        // and then cut off for inner.
        const QStringView value = text.sliced(pair.valueStart, pair.valueEnd - pair.valueStart);
        // The size test keeps the length passed to sliced from going negative when the value is
        // empty or a single unit.
        const QStringView inner = value.size() >= 2 ? value.sliced(1, value.size() - 2) : QStringView();
        // Plain quoted means double quotes at both ends and nothing between them but printable
        // ASCII other than a quote or backslash. For a="x y" it is true, and for a='x y' or a
        // value with an escaped quote it is false. An empty "" counts, as all_of holds for an
        // empty range, but a lone quote fails on its size.
        const bool plainQuoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')
            && std::all_of(inner.begin(), inner.end(),
                           [](QChar c) { return c >= u' ' && c <= u'~' && c != u'"' && c != u'\\'; });
        if (pair.plainQuoted != plainQuoted)
            return u"the value at %1 is%2 plain quoted"_qs.arg(pair.valueStart).arg(plainQuoted ? u"" : u" not");
    }
    return {};
}

QString printable(QStringView text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" -:.,[]{}|/=\"'+_"));
}

// The first way any scanner, entry point or pair reader differs from its expression on `text`.
QString anyDifference(const QString &text)
{
    // The single scanners come first, so a fault in one of them is reported under its own
    // expression before the entry points built on the same texts are compared.
    for (Expression which : {Expression::brace, Expression::dash, Expression::timestamp, Expression::level}) {
        if (QString difference = scannerDifference(which, text); !difference.isEmpty())
            return difference;
    }
    if (QString difference = entryPointDifference(text); !difference.isEmpty())
        return difference;
    return pairsDifference(text);
}

} // namespace

// QTest carries column values through Qt's metatype system, which has to know the enum for
// addColumn and QFETCH. The macro belongs at global scope, so it stands after the namespace is
// closed.
Q_DECLARE_METATYPE(Expression)

class TestLogPatterns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs each private slot as a test, except that a slot ending in _data supplies the rows
    // for the slot with the name before the ending. layouts has no such table and runs once.
    void sameAsExpression_data();
    void sameAsExpression();
    void pairsSameAsExpression_data();
    void pairsSameAsExpression();
    void mutations_data();
    void mutations();
    void layouts();
};

void TestLogPatterns::sameAsExpression_data()
{
    // The column names and types must be the same as in the QFETCH lines of sameAsExpression, or
    // the fetch fails at run time.
    QTest::addColumn<Expression>("which");
    QTest::addColumn<QString>("text");
    // Most rows change one part of a matching line: the brackets, the fraction, the zone, the
    // braces, the level or the dash after it. Rows with non-ASCII digits, letters or blanks may
    // leave the scanner undecided, and then the entry points are what the row tests.
    addTextRows(Expression::brace, "brace",
         {u"2024-05-01 12:00:00 INFO - go", u"2024-05-01T12:00:00 INFO - go", u"2024-05-01t12:00:00 info - go",
          // no "-" or "|" past the time, or only in the zone, at the end or beyond a line break
          u"2024-05-01T12:00:00.000Z INFO go id=1", u"2024-05-01 12:00:00", u"[2024-05-01 12:00:00]", u"2024-05-01 12:00:00-",
          u"2024-05-01 12:00:00|", u"2024-05-01 12:00:00-05:00 INFO go", u"2024-05-01 12:00:00 INFO\n- go",
          u"2024-05-01 12:00:00 INFO go\n|", u"\U0001D7CE024-05-01 12:00:00 INFO - go", u"2024-05-01 12:00:0\u0663 INFO - go",
          u"2024-05-01X12:00:00 INFO - go", u"[2024-05-01 12:00:00] INFO - go", u"[2024-05-01 12:00:00 INFO - go",
          u"2024-05-01 12:00:00] INFO - go", u"[[2024-05-01 12:00:00] INFO - go", u"2024-05-01 12:00:00.1 INFO - go",
          u"2024-05-01 12:00:00,123456 INFO - go", u"2024-05-01 12:00:00. INFO - go", u"2024-05-01 12:00:00.x INFO - go",
          u"2024-05-01 12:00:00Z INFO - go", u"2024-05-01 12:00:00z INFO - go", u"2024-05-01 12:00:00+05:30 INFO - go",
          u"2024-05-01 12:00:00-0530 INFO - go", u"2024-05-01 12:00:00+05:3 INFO - go", u"2024-05-01 12:00:00+05 INFO - go",
          u"2024-05-01 12:00:00-05:00x INFO - go", u"2024-05-01 12:00:00.5-05:00] INFO - go",
          u"2024-05-01 12:00:00 {main} INFO - go", u"2024-05-01 12:00:00 {} INFO - go", u"2024-05-01 12:00:00 {a}INFO - go",
          u"2024-05-01 12:00:00 {a\nb} INFO - go", u"2024-05-01 12:00:00 {a} {b} INFO - go",
          u"2024-05-01 12:00:00 {a {b} INFO - go", u"2024-05-01 12:00:00 {a b} \n INFO - go",
          u"2024-05-01 12:00:00\tWARNING\t-\tgo", u"2024-05-01 12:00:00 WARNINGS - go", u"2024-05-01 12:00:00 WARN - go",
          u"2024-05-01 12:00:00 WARNING- go", u"2024-05-01 12:00:00 WARNIN - go", u"2024-05-01 12:00:00 NOTICE -",
          u"2024-05-01 12:00:00 INFO -\n\nnext", u"2024-05-01 12:00:00\nINFO - go", u"2024-05-01 12:00:00INFO - go",
          u"2024-05-01 12:00:00 INFO : go", u"2024-05-01 12:00:00 INFO go - x", u"2024-05-01 12:00:00 SEVERE - go",
          u"2024-05-01 12:00:00 critical -go", u"2024-05-01 12:00:00 Fatal - go", u"2024-05-01 12:00:00 DEBUG",
          u"2024-05-01 12:00:00 TRACE  -", u"202-05-01 12:00:00 INFO - go", u"20245-05-01 12:00:00 INFO - go",
          u"2024-5-01 12:00:00 INFO - go", u"2024-05-1 12:00:00 INFO - go", u"2024-05-01 2:00:00 INFO - go",
          u"2024-05-01 12:0:00 INFO - go", u"2024-05-01 12:00:0 INFO - go", u"2024-05-01 12:00:000 INFO - go",
          u"2024/05/01 12:00:00 INFO - go", u"2024-05-01", u"", u"[", u"2024-05-01 12:00:00",
          u"2024-05-01 12:00:00 \u0131nfo - go", u"2024-05-01 12:00:00\u00a0INFO - go",
          u"2024-05-01 12:00:0\u0663 INFO - go", u"\uff12\uff10\uff12\uff14-05-01 12:00:00 INFO - go",
          u"2024-05-01 12:00:00 {\u00e9} INFO - go", u"2024-05-01 12:00:00 INFO - caf\u00e9",
          u"2024-05-01 12:00:00 INFO\u2028- go", u"2024-05-01\u00a012:00:00 INFO - go"});
    // A dash can be a separator, part of a zone such as -05:00, or part of a name such as a-b.
    // Many rows place several of these in one line, or a line break between them, so that choosing
    // the wrong dash would change the groups.
    addTextRows(Expression::dash, "dash",
         {u"2024-05-01 12:00:00,123 - app.worker - ERROR - job failed", u"2024-05-01 12:00:00 - ERROR - x",
          u"2024-05-01 12:00:00 | app | INFO | x", u"2024-05-01 12:00:00|INFO|x", u"2024-05-01 12:00:00 - INFO: x",
          u"2024-05-01 12:00:00 -INFO:x", u"2024-05-01 12:00:00 -  - ERROR - x", u"2024-05-01 12:00:00 -   x - ERROR - x",
          u"2024-05-01 12:00:00-05:00 - ERROR - x", u"2024-05-01 12:00:00-05:00 ERROR - x - WARN - y",
          u"2024-05-01 12:00:00-0500 x - ERROR - y", u"2024-05-01 12:00:00-05:0 - ERROR - y",
          u"2024-05-01 12:00:00+05:00 ERROR - x - WARN - y", u"2024-05-01 12:00:00Z - a - b - ERROR - c",
          u"2024-05-01 12:00:00 - a\n- ERROR - x", u"2024-05-01 12:00:00 - a\r\nb - ERROR - x",
          u"2024-05-01 12:00:00 -\n- ERROR - x", u"2024-05-01 12:00:00 - \n - ERROR - x",
          u"2024-05-01 12:00:00 -\r\nERROR - x", u"2024-05-01 12:00:00 - app - WARNING x",
          u"2024-05-01 12:00:00 - app - WARNINGS - x", u"2024-05-01 12:00:00 - app - WARN| x",
          u"2024-05-01 12:00:00 - ERROR", u"2024-05-01 12:00:00 - ERROR -", u"2024-05-01 12:00:00 - app - error: x",
          u"2024-05-01 12:00:00 - app\u00e9 - ERROR - x", u"2024-05-01 12:00:00 - app - \u00c9RROR - x",
          u"2024-05-01 12:00:00 - app - INFO\u00a0- x", u"2024-05-01 12:00:00 - x - y", u"2024-05-01 12:00:00 - - - INFO - x",
          u"2024-05-01 12:00:00 - app -ERROR -", u"[2024-05-01 12:00:00] - app - DEBUG - x",
          u"2024-05-01 12:00:00] | a|b | TRACE : x", u"2024-05-01 12:00:00 : INFO - x", u"2024-05-01 12:00:00 -",
          u"2024-05-01 12:00:00.123Z INFO request handled method=GET path=/api/items/7 status=200",
          u"2024-05-01 12:00:00 - a - b - c - d - NOTICE - x", u"2024-05-01 12:00:00 - a -- FATAL -- x",
          u"2024-05-01 12:00:00 - a - CRITICAL\n- x", u"2024-05-01 12:00:00 - \t - INFO - x",
          u"2024-05-01 12:00:00 -\t\t|INFO|", u"2024-05-01 12:00:00 - a\u2028 - INFO - x",
          u"2024-05-01 12:00:00 - \u00e9\u00e9 | INFO | x", u"2024-05-01 12:00:00 - a  \n  - INFO - x",
          u"2024-05-01 12:00:00 - a \n\n| INFO | x", u"2024-05-01 12:00:00 - a\n b - INFO - x",
          u"2024-05-01 12:00:00 - a-b - INFO - x", u"2024-05-01 12:00:00 - a-INFO-x", u"2024-05-01 12:00:00 -  \n- INFO"});
    addTextRows(Expression::timestamp, "timestamp",
         {u"2024-05-01T12:00:00Z rest", u"2024/05/01 12:00:00 x", u"2024-05/01 12:00", u"[2024-05-01 12:00:00.123+05:30] x",
          u"2024-05-01T", u"2024-05-01T:", u"2024-05-01t12:00", u"2024-05-01 12:00z", u"2024-05-01 12:00+05",
          u"2024-05-01 12:00+05:3", u"2024-05-01 12:00-0530x", u"2024-05-01 12::..99  \t\n x", u"2024-05-01 12]",
          u"2024-05-01 12]]", u"[2024-05-01 12:00", u"2024-05-01 1\u00a0x", u"2024-05-01 1\u0663",
          u"\u0662024-05-01 12", u"2024-05-01 12:00+0\u0663:00", u"2024-05-01 12:00Z\u2028x", u"2024-5-01 12:00",
          u"20240-05-01 12:00", u"2024-05-011 12:00", u"2024-05-01  12:00", u"2024-05-01_12:00", u"", u"2024",
          u"2024-05-01 12:00:00,123 INFO", u"2024-05-01 12:00-05:00Z", u"2024-05-01 12:00+05:300", u"2024-05-01 12:00+\u0661"});
    addTextRows(Expression::level, "level",
         {u"INFO x", u"[INFO] x", u"info: x", u"[WARN]- x", u"WARNING|x", u"WARNINGx", u"WARNIN x", u"WARN", u"ERROR",
          u"ERROR ", u"[ERROR x", u"ERROR] x", u"SEVERE: x", u"verbose - x", u"FATAL\t\n", u"CRITICAL:", u"NOTICE",
          u"DEBUGGING x", u"TRACE\u00a0x", u"\u017fEVERE x", u"\u0130NFO x", u"INFO\u2028x", u"[[INFO] x", u"INF", u"",
          u"[", u"ERROR]] x", u"ERROR]:", u"Info|-: x", u"warning\v", u"x INFO", u"INFO\u00e9", u"INF\u00e9 x", u"VERBOS x",
          u"SEVER: x", u"wArNiNg - x",
          // near misses of the first two letters
          u"TIME x", u"time=1 x", u"tRACE x", u"Tr", u"T", u"[T", u"[tr", u"[Tx", u"DE", u"Dx x", u"IF x", u"nO", u"WE x",
          u"wa", u"Ex x", u"FE x", u"CE x", u"SA x", u"VA x", u"AB x", u"T\u00e9 x", u"\u00e9R x", u"[\u017f", u"\u017f",
          u"I\u0307NFO x", u"T@ACE x", u"T2ACE x"});
}

// The scanner check is limited to the row's expression, but the entry point check runs them all,
// so a text listed for one expression also tests the others.
void TestLogPatterns::sameAsExpression()
{
    QFETCH(Expression, which);
    QFETCH(QString, text);
    const QString difference = scannerDifference(which, text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const QString entryPoints = entryPointDifference(text);
    QVERIFY2(entryPoints.isEmpty(), qPrintable(entryPoints));
}

void TestLogPatterns::pairsSameAsExpression_data()
{
    QTest::addColumn<QString>("text");
    // Numbers the rows from 0, so a failure in "pairs 3" is the fourth text, a="x y" b=2.
    // Inserting a text renumbers those after it.
    int k = 0;
    // The texts are plain char16_t pointers and fromUtf16 reads up to the terminating zero, so a
    // text with U+0000 inside would be cut short there.
    for (const char16_t *text :
         {u"a=1", u" a=1", u"a=1 b=2", u"a=\"x y\" b=2", u"a=\"x \\\" y\" b", u"a=\"unclosed b=2", u"a='x y' b=2",
          u"a='unclosed b=2", u"a=", u"=1", u"1a=2", u"_a.b-c=3", u"a b=c", u"a\tb=c", u"a\u00a0b=c", u"\u00e9=1 a=2",
          u"a\u00e9=1", u"a\u0301=1", u"a\U0001D400=1", u"a\u2028b=1", u"a=\"x\\\ny\" c=1", u"a=\"x\ny\"", u"key==v",
          u"a=b=c", u"a=\"\"", u"a=''", u"x a=1", u"xa=1", u"a=\"x\\\\\" b=1", u"a=\"x\\", u"a=x\u00a0b=y",
          u"time=2024-05-01T12:00:00Z level=info msg=\"a b\" latency_ms=3", u"a.=1 -b=2 .c=3", u"a=\"q\"x b=1",
          u"a='q'x b=1", u"a==\"x\" b", u"", u"=", u"a b c", u"a=1\n b=2", u"\na=1", u"a=\"\\\u2028\" b=1",
          u"a=\"\\\u00e9\" b=1", u"a-=1", u"A_Z9=ok", u"path=/api/items/12345678\u00a0status=200",
          u"path=/api/items/12345678\u00e9\u00e9 status=200", u"path=/api/items/12345678\u2028status=200",
          u"path=/api/items/12345678\u0085status=200", u"path=/api/items/1234567\u0085status=200",
          u"msg=\"request handled for user 42\" a=1", u"msg=\"request handled \\\"ok\\\" for user 42\" a=1",
          u"msg=\"request handled for user 42 \\\n\" a=1", u"msg=\"request handled for user 42 \\", u"v=0123456789abcdef\x7f\x01x y=1",
          u"v=0123456789abcdef\ty=1", u"msg='request handled for user 42' a=1",
          // quoted values around eight units, with one unit that is not plain
          u"a=\"1234567\" b=1", u"a=\"12345678\" b=1", u"a=\"123456789012345\"", u"a=\"1234567890123456\"",
          u"a=\"1234567\u00e9\" b=1", u"a=\"12345678\t\" b=1", u"a=\"123456789\x7f\"", u"a=\"1234567\x1f9\"",
          u"a=\"~ ~ ~ ~ ~ ~ ~ \" b", u"a=\"1234567\\\"8\" b", u"a=\"12345678\\n\"", u"a=\"123456789012345678",
          u"a=\"1234567\u2028\" b=1", u"a=\"", u"a=\"\"\"", u"a=\"x\"\"y\" b=1",
          // keys around eight units, with one unit that is no key part
          u"abcdefg=1", u"abcdefgh=1", u"abcdefghi=1", u"a-b.c_d9-=1", u"abcdefghijklmno=1", u"abcdefghijklmnop=1",
          u"abcdefghijklmnopq=1 r=2", u"abcdefg/=1", u"abcdefgh,=1", u"abc@defgh=1", u"abcdefg[h=1", u"abcdefg`h=1",
          u"abcdefg{=1", u"abcdefg^=1", u"abcdefg:h=1", u"a0123456789=1", u"ABCDEFGHIZ=1", u"abcdefgh\u00e9ij=1",
          u"abcdefg\u00e9=1", u"abcdefgh\u0301=1", u"abcdefgh\u2028=1", u"abcdefg\x7f=1", u"abcdefgh =1",
          // quoted values around sixteen and twenty-four units, with one unit that is not plain
          u"a=\"0123456789abcde\" b=1", u"a=\"0123456789abcdef\" b=1", u"a=\"0123456789abcdefg\" b=1",
          u"a=\"0123456789abcdefghijklm\" b", u"a=\"0123456789abcdefghijklmn\" b", u"a=\"0123456789abcd\u0100\" b",
          u"a=\"0123456789abcde\u00ff\" b", u"a=\"0123456789abcdef\u8000\" b", u"a=\"0123456789abcdef\x7f\" b",
          u"a=\"0123456789abcdefghijklm\x1f\" b", u"a=\"0123456789abcdefghijklmn\\\"\" b", u"a=\" ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~\"",
          u"a=\"0123456789abcdefghijklmnopqrstu\uffff\" b=1", u"a=\"0123456789abcdefghijklmnopqrstuvwxyz\" b=1",
          // line breaks where the first line's reader must find its end
          u"a=\"x\ny\" b=1\nc=2", u"a='x\ny' b=2", u"a=1\rb=2", u"a=1\r\nb=2", u"a=1\u2028b=2", u"a=1\u0085b=2",
          u"a=1\vb=2\n", u"a=1\fb=2", u"a b\nc=1", u"x\n=1 a=2", u"abc\u2028d=1", u"abc\rd=1 e=2",
          u"msg=\"0123456789abcdef\nx\" a=1", u"msg=\"0123456789abcdef\\\nx\" a=1", u"a=\"x\" \nb=1",
          u"a=x\n", u"\r\na=1", u"a=1 msg=\"request handled for user 42\"\n\tat x.y(Z.java:1)\nb=2",
          u"a=\"0123456789abcdef0123456789\u2029\" b=1", u"a=\"x\\\u2028\" b=1", u"a='0123456789abcdef\u2028' b=1",
          // keys found back from their "=": a run that starts with no blank before it, several "=" before a
          // key, units beyond ASCII before a run or inside it, and a key that starts the text only after the first
          u"x-y=1 z=2", u"\"a\"=1 b=2", u"a=1=2 b=3", u"k:v=1 w=2", u"1=2 = 3 a b c=4", u"\u00e9 a=1",
          u"a b\u00e9c=1 d=2", u"a\u00a0\u00a0b=1 c=2", u"-a=1 _b=2", u"a=\"x\"b=1 c=2", u"x=\"y\" =z w=1"})
        QTest::addRow("pairs %d", k++) << QString::fromUtf16(text);
}

void TestLogPatterns::pairsSameAsExpression()
{
    QFETCH(QString, text);
    const QString difference = pairsDifference(text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestLogPatterns::mutations_data()
{
    // Each row is a starting text for mutations. The seeds carry optional parts such as brackets,
    // fractions, zones and escaped quotes, so that a single edit can break or move one of them.
    QTest::addColumn<QString>("seed");
    QTest::addRow("brace") << u"[2024-05-01T12:00:00.123+05:30] {main} WARNING - job done"_qs;
    QTest::addRow("dash") << u"2024-05-01 12:00:00,123 - app.worker - ERROR - job failed"_qs;
    QTest::addRow("dash with zone") << u"2024-05-01 12:00:00-05:00 | svc | notice: x"_qs;
    QTest::addRow("timestamp") << u"[2024/05/01 12:00:00.5Z]  rest"_qs;
    QTest::addRow("level") << u"[warning]: - rest"_qs;
    QTest::addRow("logfmt") << u"time=2024-05-01T12:00:00Z level=info msg=\"a \\\"b\\\" c\" k='v w' x="_qs;
    // Both values are well over eight units long, which lets an edit land deep inside a long run
    // as well as near its ends.
    QTest::addRow("logfmt long values") << u"msg=\"request handled \\\"ok\\\" for user 42\" path=/api/items/12345678/x"_qs;
}

// Random edits of a matching text, with the characters the expressions care about, checked
// against every expression.
void TestLogPatterns::mutations()
{
    QFETCH(QString, seed);
    // Besides separators, breaks and quotes, it holds units beyond ASCII: a letter, a blank, a
    // line separator, a digit and the long s. They lead to texts a scanner may leave undecided,
    // where the entry points must still agree with the expressions.
    static const QString alphabet = u" \t\v\n\r-:.,/[]{}|=\"'\\+0159TtZzWIGSae_\u00e9\u00a0\u2028\u0663\u017f"_qs;
    // The generator is created anew with the same seed for each row, so a row that fails can be
    // run alone and starts from the same sequence.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomlyEdited(seed, alphabet, random);
        // Stops the row at the first difference, since QFAIL returns from the function. The edited
        // text is part of the message, ready to be added to a table above.
        if (const QString difference = anyDifference(text); !difference.isEmpty())
            QFAIL(qPrintable(u"%1: %2"_qs.arg(printable(text), difference)));
    }
}

// Texts laid out as the prefixes are: the date and time, then what the brace or the dash
// prefix wants after it, each part one the expressions take (mostly one of the first two
// of its list) or a near miss of it.
void TestLogPatterns::layouts()
{
    using Parts = QList<QStringList>;
    // Each inner list is one position in the text, and add takes one entry from each in order. The
    // opening and closing brackets are drawn separately, so unbalanced ones come up often. The
    // first two entries are drawn far more than the rest, so their place in a list matters.
    static const Parts time = {
        {u""_qs, u"["_qs, u"[["_qs},
        {u"2024-05-01"_qs, u"2024/05/01"_qs, u"2024-05-1"_qs, u"20245-05-01"_qs, u"2024-05/01"_qs},
        {u" "_qs, u"T"_qs, u"t"_qs, u"_"_qs, u"  "_qs},
        {u"12:00:00"_qs, u"12:00"_qs, u"1:00:00"_qs, u"12:00:00:00"_qs, u"12::."_qs, u""_qs},
        {u""_qs, u",123"_qs, u".5"_qs, u"."_qs, u",x"_qs},
        {u""_qs, u"-05:00"_qs, u"Z"_qs, u"z"_qs, u"+0530"_qs, u"-05"_qs, u"+05:3"_qs, u"-0500"_qs},
        {u""_qs, u"]"_qs, u"]]"_qs}};
    static const QStringList levels = {u"INFO"_qs, u"WARNING"_qs, u"info"_qs, u"WARN"_qs, u"Warnings"_qs,
                                       u"ERROR"_qs, u"SEVERE"_qs, u"verbose"_qs, u"CRITICAL"_qs, u"INF"_qs,
                                       u"\u017fevere"_qs, u"\u0130NFO"_qs, u""_qs};
    // "- x" and "WARN - y" put another separator or level after the prefix, offering a second
    // place where a match could end.
    static const QStringList messages = {u""_qs, u"go"_qs, u"job failed"_qs, u"a=1 b=\"x y\""_qs, u"- x"_qs,
                                         u"WARN - y"_qs, u"caf\u00e9"_qs};
    static const Parts brace = {
        {u" "_qs, u"\t"_qs, u""_qs, u"\n"_qs, u" -"_qs},
        {u""_qs, u"{main} "_qs, u"{} "_qs, u"{main}"_qs, u"{a\nb} "_qs, u"{a} {b} "_qs, u"{x "_qs, u"{\u00e9}\u00a0"_qs},
        levels,
        {u" - "_qs, u"-"_qs, u" : "_qs, u""_qs, u" -\n\n"_qs, u"\u00a0- "_qs, u"x - "_qs},
        messages};
    // Name and second separator are drawn independently. With the first two entries alone, " - ",
    // "", "", "INFO", " - " gives " - INFO - ", while "app.worker" with an empty separator gives "
    // - app.workerINFO - ", where the level is stuck to the name.
    static const Parts dash = {
        {u" - "_qs, u"|"_qs, u" "_qs, u""_qs, u"-"_qs, u" : "_qs, u"\t-\t"_qs, u" -  "_qs, u" -\n"_qs, u"  "_qs},
        {u""_qs, u"app.worker"_qs, u"{main}"_qs, u"a - b"_qs, u"a b"_qs, u" - "_qs, u"x|"_qs, u"\u00e9"_qs, u"\n"_qs},
        {u""_qs, u" - "_qs, u" | "_qs, u"-"_qs, u" "_qs, u"\n- "_qs, u" -- "_qs},
        levels,
        {u" - "_qs, u": "_qs, u"-"_qs, u" :"_qs, u"|"_qs, u" "_qs, u""_qs, u"]: "_qs, u"\u00a0- "_qs, u" -\n\n"_qs},
        messages};
    std::mt19937 random(5);
    // Appends one choice per part. Each list needs at least two entries, because the usual range
    // of 2 indexes the first two without looking at the size.
    const auto add = [&random](QString &text, const Parts &parts) {
        for (const QStringList &choices : parts) {
            // One draw in four uses the whole list and the others just its first two entries. In a
            // list of eight, each of the first two comes up 3/8 + 1/32 of the time, about 41
            // percent, and each of the others 1/32. Without this weighting, few texts would have
            // all their parts right at once.
            const quint32 range = random() % 4 == 0 ? quint32(choices.size()) : 2;
            text += choices[qsizetype(random() % range)];
        }
    };
    // Many rounds are needed because a text has up to thirteen independent parts, and a fault may
    // show just for a certain combination of them.
    for (int round = 0; round < 40000; ++round) {
        QString text;
        // now and then no time, for the leading level
        if (random() % 8 != 0)
            add(text, time);
        // Odd rounds take the brace layout and even ones the dash layout, 20000 each. Both are
        // checked against all the expressions, not just the one they are laid out for.
        add(text, round % 2 ? brace : dash);
        if (const QString difference = anyDifference(text); !difference.isEmpty())
            QFAIL(qPrintable(u"%1: %2"_qs.arg(printable(text), difference)));
    }
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TestLogPatterns)
#include "tst_logpatterns.moc"
