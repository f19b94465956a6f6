/*
 * Feeds fixed patterns to two functions that read a regular expression as text: checkRegexPattern,
 * which reports at most one problem with a title, a detail and a column, and
 * QelRegexExplain::explain, which breaks a pattern into rows of a piece and its meaning. Each test
 * slot has a partner ending in _data that fills a table; Qt Test then runs the slot once per row,
 * and QFETCH reads the cells by column name. Expected texts are compared exactly, typographic
 * quotes included, so a new wording must be entered here as well.
 */
#include "Engines/Regex/QelRegexExplain.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

using Rows = QList<QelRegexExplain::Row>;

class TestQelRegexExplain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data();
    void checks();
    void explains_data();
    void explains();
};

// An empty title marks a pattern in which no problem is expected; checks() then ignores detail and
// column.
void TestQelRegexExplain::checks_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("column");

    const QString stray = u"There\u2019s a \u201c)\u201d with no \u201c(\u201d before it. Remove it or add \u201c(\u201d."_s;
    // The last parenthesis is escaped, so it closes nothing and the pattern is balanced.
    QTest::addRow("fine") << u"(a)[b]\\)"_s << QString() << QString() << 0;
    QTest::addRow("empty") << u""_s << QString() << QString() << 0;
    QTest::addRow("stray )") << u"ab)c"_s << u"Unmatched )"_s << stray << 3;
    // The pattern also leaves a group and a class open, but the single result goes to the stray
    // parenthesis at column 2.
    QTest::addRow("stray ) wins over what follows") << u"a)(["_s << u"Unmatched )"_s << stray << 2;
    // Columns start at 1 and count whole characters. The emoji takes two UTF-16 units, so the
    // parenthesis has string index 2, yet it is the second character and its column is 2, not 3.
    QTest::addRow("columns in characters") << u"\U0001F600)"_s << u"Unmatched )"_s << stray << 2;
    QTest::addRow("unclosed class") << u"a[bc"_s << u"Unclosed character class"_s << u"A \u201c[\u201d is never closed. Add \u201c]\u201d."_s << 2;
    // Two groups are open here too, yet the bracket at index 3 is the one reported, which gives
    // column 4.
    QTest::addRow("class wins over groups") << u"((a[b"_s << u"Unclosed character class"_s
                                            << u"A \u201c[\u201d is never closed. Add \u201c]\u201d."_s << 4;
    QTest::addRow("escaped ] keeps the class open") << u"[a\\]"_s << u"Unclosed character class"_s
                                                    << u"A \u201c[\u201d is never closed. Add \u201c]\u201d."_s << 1;
    QTest::addRow("leading ] closes the class") << u"[]a"_s << QString() << QString() << 0;
    QTest::addRow("one open group") << u"(a"_s << u"Unclosed group"_s
                                    << u"1 group is open but never closed. Add \u201c)\u201d."_s << 1;
    // The detail counts the open groups and offers as many closing parentheses. The column is that
    // of the group opened last: index 2, so column 3.
    QTest::addRow("two open groups point at the last") << u"(a(b"_s << u"Unclosed group"_s
                                                       << u"2 groups are open but never closed. Add \u201c))\u201d."_s << 3;
    // The pattern has two problems, an open group and a backslash at its end; the group is
    // reported.
    QTest::addRow("groups win over a backslash") << u"(a\\"_s << u"Unclosed group"_s
                                                 << u"1 group is open but never closed. Add \u201c)\u201d."_s << 1;
    QTest::addRow("parentheses in a class or escaped") << u"[()]\\(\\)"_s << QString() << QString() << 0;
    // The column points at the backslash itself, index 2 plus 1.
    QTest::addRow("trailing backslash") << u"ab\\"_s << u"Pattern ends with \\"_s
                                        << u"A backslash needs a character after it, like \\d or \\."_s << 3;
}

void TestQelRegexExplain::checks()
{
    QFETCH(QString, pattern);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(int, column);
    const auto found = checkRegexPattern(pattern);
    // QCOMPARE leaves the slot when it fails, so the block below runs only for rows that expect a
    // problem.
    QCOMPARE(found.has_value(), !title.isEmpty());
    if (found) {
        QCOMPARE(found->title, title);
        QCOMPARE(found->detail, detail);
        // The column in the result is optional, so the expected number is wrapped before the two
        // are compared.
        QCOMPARE(found->column, std::optional(column));
    }
}

// Rows come in pattern order and without nesting: a group gives a row with an ellipsis for its
// body, and the pieces of the body follow as rows of their own.
void TestQelRegexExplain::explains_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Rows>("rows");

    QTest::addRow("empty") << u""_s << Rows{};
    // A named group uses up a number as well, so the plain group after it is Group 2.
    QTest::addRow("named date") << u"(?<year>\\d{4})-(\\d{2})"_s
                                << Rows{{u"(?<year> \u2026 )"_s, u"Named group \u201cyear\u201d"_s},
                                        {u"\\d{4}"_s, u"4 digits"_s},
                                        {u"-"_s, u"The text \u201c-\u201d"_s},
                                        {u"( \u2026 )"_s, u"Group 2"_s},
                                        {u"\\d{2}"_s, u"2 digits"_s}};
    // A quantifier after a group goes into the group's meaning, while the piece shown leaves it
    // out. For other pieces, such as \d{4} above, it stays in the piece.
    QTest::addRow("group quantifiers") << u"(ab)+(c)?(?<year>x){2,4}?"_s
                                       << Rows{{u"( \u2026 )"_s, u"Group 1, 1 or more times"_s},
                                               {u"ab"_s, u"The text \u201cab\u201d"_s},
                                               {u"( \u2026 )"_s, u"Group 2, optional"_s},
                                               {u"c"_s, u"The text \u201cc\u201d"_s},
                                               {u"(?<year> \u2026 )"_s, u"Named group \u201cyear\u201d, 2 to 4 times, as few as possible"_s},
                                               {u"x"_s, u"The text \u201cx\u201d"_s}};
    // The piece keeps the backslashes as typed; the meaning shows the characters they stand for.
    QTest::addRow("escaped plain characters join the run") << u"a\\.b\\(1"_s << Rows{{u"a\\.b\\(1"_s, u"The text \u201ca.b(1\u201d"_s}};
    // The plus belongs to the c alone, so the run must end at ab; otherwise the text would claim
    // that abc repeats.
    QTest::addRow("a quantified character splits the run") << u"abc+d"_s
                                                           << Rows{{u"ab"_s, u"The text \u201cab\u201d"_s},
                                                                   {u"c+"_s, u"1 or more \u201cc\u201d"_s},
                                                                   {u"d"_s, u"The text \u201cd\u201d"_s}};
    QTest::addRow("a brace that is no quantifier is text") << u"a{x}"_s << Rows{{u"a{x}"_s, u"The text \u201ca{x}\u201d"_s}};
    // Neither an escaped bracket nor one right after the opening bracket ends a class here, so
    // []a] is a single piece.
    QTest::addRow("classes") << u"[^a-z]*[\\]x]{3,}[]a]"_s
                             << Rows{{u"[^a-z]*"_s, u"0 or more characters not in [^a-z]"_s},
                                     {u"[\\]x]{3,}"_s, u"3 or more characters from [\\]x]"_s},
                                     {u"[]a]"_s, u"One of []a]"_s}};
    // A plus after \B does not count as a quantifier: it gets its own row as text.
    QTest::addRow("anchors, dot and alternation") << u"^.?$|\\bx\\B+"_s
                                                  << Rows{{u"^"_s, u"Start of the line"_s},
                                                          {u".?"_s, u"Optional: any character"_s},
                                                          {u"$"_s, u"End of the line"_s},
                                                          {u"|"_s, u"Or"_s},
                                                          {u"\\b"_s, u"A word boundary"_s},
                                                          {u"x"_s, u"The text \u201cx\u201d"_s},
                                                          {u"\\B"_s, u"Not a word boundary"_s},
                                                          {u"+"_s, u"The text \u201c+\u201d"_s}};
    // Five groups open before (f), but lookarounds and (?:) take no number, so (f) is Group 1.
    QTest::addRow("lookarounds are not numbered") << u"(?<=a)(?<!b)(?=c)(?!d)(?:e)(f)"_s
                                                  << Rows{{u"(?<= \u2026 )"_s, u"Preceded by"_s},
                                                          {u"a"_s, u"The text \u201ca\u201d"_s},
                                                          {u"(?<! \u2026 )"_s, u"Not preceded by"_s},
                                                          {u"b"_s, u"The text \u201cb\u201d"_s},
                                                          {u"(?= \u2026 )"_s, u"Followed by"_s},
                                                          {u"c"_s, u"The text \u201cc\u201d"_s},
                                                          {u"(?! \u2026 )"_s, u"Not followed by"_s},
                                                          {u"d"_s, u"The text \u201cd\u201d"_s},
                                                          {u"(?: \u2026 )"_s, u"Group (not captured)"_s},
                                                          {u"e"_s, u"The text \u201ce\u201d"_s},
                                                          {u"( \u2026 )"_s, u"Group 1"_s},
                                                          {u"f"_s, u"The text \u201cf\u201d"_s}};
    QTest::addRow("an unclosed group still explains its contents") << u"(a\\d+"_s
                                                                   << Rows{{u"( \u2026 )"_s, u"Group 1"_s},
                                                                           {u"a"_s, u"The text \u201ca\u201d"_s},
                                                                           {u"\\d+"_s, u"1 or more digits"_s}};
    // An exact count of 1 reads like no quantifier at all: "A line break", in the singular.
    QTest::addRow("tabs and line breaks, lazily") << u"\\t*?\\n{1}\\s{2,5}"_s
                                                  << Rows{{u"\\t*?"_s, u"0 or more tabs, as few as possible"_s},
                                                          {u"\\n{1}"_s, u"A line break"_s},
                                                          {u"\\s{2,5}"_s, u"2 to 5 spaces or line breaks"_s}};
    QTest::addRow("a parenthesis in a class is no group") << u"([)])"_s
                                                          << Rows{{u"( \u2026 )"_s, u"Group 1"_s}, {u"[)]"_s, u"One of [)]"_s}};
}

void TestQelRegexExplain::explains()
{
    QFETCH(QString, pattern);
    QFETCH(Rows, rows);
    // Lists are equal when they have the same length and equal rows in the same order, so a
    // missing or extra row fails too.
    QCOMPARE(QelRegexExplain::explain(pattern), rows);
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestQelRegexExplain)
#include "tst_QelRegexExplain.moc"
