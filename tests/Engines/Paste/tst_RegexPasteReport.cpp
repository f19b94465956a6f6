/*
 * Checks how a pasted regular expression is recognised, taken apart, explained and turned into a
 * report. Splitting separates the pattern of a slash literal from its flags, detection decides
 * whether a text is a regex at all, and explanation turns a pattern into rows of token and
 * meaning. The report test joins these: the pattern left after splitting is what its summary and
 * its explanation must show. Most tests run over tables of literal inputs and expectations.
 */
#include "Engines/Paste/RegexPasteReport.h"

#include "PasteReportTestSupport.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

using Tokens = QList<std::pair<QString, QString>>;

// The tables fix exact wording as well as behaviour, so a changed explanation text has to be
// changed in the rows here too.
class TestRegexPasteReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsLiterals_data();
    void splitsLiterals();
    void detects_data();
    void detects();
    void explains_data();
    void explains();
    void explanationRowsHaveTheRowStyle();
    void report();
    void reportRefusals();
    void requestForLiteral();
};

void TestRegexPasteReport::splitsLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");

    QTest::addRow("literal with flags") << u"/ab+c/gi"_s << u"ab+c"_s << u"gi"_s;
    // Only the last slash can close the literal, so a slash within the pattern needs no escape:
    // `/a/b/m` has the pattern `a/b`.
    QTest::addRow("the last slash closes") << u"/a/b/m"_s << u"a/b"_s << u"m"_s;
    QTest::addRow("two slashes") << u"//"_s << u""_s << u""_s;
    // One slash cannot both open and close, so it is a pattern in itself, whereas two slashes
    // enclose an empty one.
    QTest::addRow("a single slash") << u"/"_s << u"/"_s << u""_s;
    QTest::addRow("no closing slash") << u"/abc"_s << u"/abc"_s << u""_s;
    // What follows the last slash must consist of known flags. Otherwise nothing is split off and
    // the whole text, slashes included, is the pattern. The same rule keeps the path below whole,
    // as `bin` is no set of flags.
    QTest::addRow("unknown flag") << u"/abc/x"_s << u"/abc/x"_s << u""_s;
    QTest::addRow("a path") << u"/usr/local/bin"_s << u"/usr/local/bin"_s << u""_s;
    QTest::addRow("bare") << u"\\d+"_s << u"\\d+"_s << u""_s;
}

void TestRegexPasteReport::splitsLiterals()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    const RegexLiteral literal = splitRegexLiteral(text);
    QCOMPARE(literal.pattern, pattern);
    QCOMPARE(literal.flags, flags);
}

void TestRegexPasteReport::detects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regex");

    // The first line would pass by itself, being anchored at both ends, but a text of more than
    // one line is refused.
    QTest::addRow("a line break") << u"^\\d+$\nx"_s << false;
    // The two anchors count towards the size: 1 + 3,999 + 1 is 4,001, one too many, while the next
    // row comes to exactly 4,000 and is still accepted.
    QTest::addRow("4,001 bytes") << u"^"_s + QString(3'999, u'a') + u"$"_s << false;
    QTest::addRow("4,000 bytes") << u"^"_s + QString(3'998, u'a') + u"$"_s << true;
    QTest::addRow("anchored plain text") << u"^hello$"_s << true;
    QTest::addRow("literal with a flag") << u"/abc/i"_s << true;
    // Slashes alone are not enough, since a short path looks the same. It takes a flag, as in the
    // row above, or a metacharacter, as in the row below.
    QTest::addRow("literal without flags or metacharacters") << u"/abc/"_s << false;
    QTest::addRow("literal with a dot") << u"/a.c/"_s << true;
    QTest::addRow("a Unix path") << u"/usr/local/bin"_s << false;
    // The dot counts as a metacharacter and the final slash closes a literal, so this text is
    // taken for a regex although it reads like a path.
    QTest::addRow("a path ending in a slash with a dot") << u"/var/log.d/"_s << true;
    QTest::addRow("group opener") << u"(?:ab)"_s << true;
    QTest::addRow("digit escape") << u"\\d{3}"_s << true;
    QTest::addRow("class with a quantifier") << u"[a-z]+"_s << true;
    // Bracketed words are common in ordinary text, so a class counts only with a quantifier after
    // it.
    QTest::addRow("class alone") << u"[a-z]"_s << false;
    QTest::addRow("prose") << u"hello world"_s << false;
}

void TestRegexPasteReport::detects()
{
    QFETCH(QString, text);
    QFETCH(bool, regex);
    QCOMPARE(looksLikeRegex(text), regex);
}

void TestRegexPasteReport::explains_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Tokens>("tokens");

    const QString literal = u"Match this literal text"_s;
    QTest::addRow("empty") << u""_s << Tokens{};
    // An escape is always a token of its own, made of the backslash and the character after it,
    // and never joins a literal run.
    QTest::addRow("escapes") << u"\\.\\1\\p\\d\\A"_s
                             << Tokens{{u"\\."_s, u"Literal ."_s},
                                       {u"\\1"_s, u"Backreference to a capture group"_s},
                                       {u"\\p"_s, u"ICU escape; see the pattern syntax for its exact behavior"_s},
                                       {u"\\d"_s, u"A Unicode decimal digit"_s},
                                       {u"\\A"_s, u"Start of input"_s}};
    // Neighbouring literal characters form one token, as `com` does, while a quantifier is kept
    // apart from what it repeats.
    QTest::addRow("email") << u"(\\w+)@(\\w+)\\.com"_s
                           << Tokens{{u"("_s, u"Start a capturing group"_s},  {u"\\w"_s, u"A word character"_s},
                                     {u"+"_s, u"Repeat the preceding expression one or more times"_s},
                                     {u")"_s, u"End the group"_s},           {u"@"_s, literal},
                                     {u"("_s, u"Start a capturing group"_s},  {u"\\w"_s, u"A word character"_s},
                                     {u"+"_s, u"Repeat the preceding expression one or more times"_s},
                                     {u")"_s, u"End the group"_s},           {u"\\."_s, u"Literal ."_s},
                                     {u"com"_s, literal}};
    // A closing bracket directly after the opening one is a member of the class, so `[]x]` is one
    // token and ends at the second `]`.
    QTest::addRow("classes and counts") << u"[^a-z]{2,3}[]x]"_s
                                        << Tokens{{u"[^a-z]"_s, u"One character outside this set; ranges use a hyphen"_s},
                                                  {u"{2,3}"_s, u"Repeat the preceding expression using the specified count or range"_s},
                                                  {u"[]x]"_s, u"One character from this set; ranges use a hyphen"_s}};
    // The escaped bracket does not close the class, so the token runs to the end of the pattern.
    // An unfinished class or count is still explained instead of being refused.
    QTest::addRow("unterminated class and brace") << u"a[b\\]c"_s
                                                  << Tokens{{u"a"_s, literal},
                                                            {u"[b\\]c"_s, u"One character from this set; ranges use a hyphen"_s}};
    QTest::addRow("unterminated brace") << u"a{2,"_s
                                        << Tokens{{u"a"_s, literal},
                                                  {u"{2,"_s, u"Repeat the preceding expression using the specified count or range"_s}};
    // An opener is one token up to the point where its content begins. For `(?i)` that is `(?i`,
    // and the closing parenthesis is explained as the end of a group like any other.
    QTest::addRow("openers") << u"(?<=a)(?<!b)(?<name>c)(?:d)(?=e)(?!f)(?i)"_s
                             << Tokens{{u"(?<="_s, u"Positive lookbehind: the preceding text must match"_s},
                                       {u"a"_s, literal}, {u")"_s, u"End the group"_s},
                                       {u"(?<!"_s, u"Negative lookbehind: the preceding text must not match"_s},
                                       {u"b"_s, literal}, {u")"_s, u"End the group"_s},
                                       {u"(?<name>"_s, u"Start a capturing group named \u201cname\u201d"_s},
                                       {u"c"_s, literal}, {u")"_s, u"End the group"_s},
                                       {u"(?:"_s, u"Start a non-capturing group"_s},
                                       {u"d"_s, literal}, {u")"_s, u"End the group"_s},
                                       {u"(?="_s, u"Positive lookahead: the following expression must match without consuming text"_s},
                                       {u"e"_s, literal}, {u")"_s, u"End the group"_s},
                                       {u"(?!"_s, u"Negative lookahead: the following expression must not match"_s},
                                       {u"f"_s, literal}, {u")"_s, u"End the group"_s},
                                       {u"(?i"_s, u"Start an ICU special group or inline option; subsequent tokens describe its contents"_s},
                                       {u")"_s, u"End the group"_s}};
    // A name needs at least one character. Without it the opener falls back to the general
    // wording, and the `>` becomes part of the literal that follows.
    QTest::addRow("empty name") << u"(?<>a"_s
                                << Tokens{{u"(?<"_s, u"Start an ICU special group or inline option; subsequent tokens describe its contents"_s},
                                          {u">a"_s, literal}};
    // With nothing after the question mark there is no special group to name, so the two
    // characters are explained one by one.
    QTest::addRow("lone opener at the end") << u"(?"_s
                                            << Tokens{{u"("_s, u"Start a capturing group"_s},
                                                      {u"?"_s, u"Make the preceding expression optional; after a quantifier, prefer shorter matches"_s}};
    // A closing bracket or brace with no opener is literal, but it ends the run before it and
    // begins a new one, which gives `]a` and `}b` rather than one token.
    QTest::addRow("stray closers start literal runs") << u"]a}b^"_s
                                                      << Tokens{{u"]a"_s, literal}, {u"}b"_s, literal},
                                                                {u"^"_s, u"Start of input (or line with multiline enabled)"_s}};
    // The combining accent and the surrogate pair must stay whole within the literal, because
    // splitting between code units would show broken characters.
    QTest::addRow("whole characters") << u"e\u0301\U0001F600|$"_s
                                      << Tokens{{u"e\u0301\U0001F600"_s, literal},
                                                {u"|"_s, u"Alternative: match either side"_s},
                                                {u"$"_s, u"End of input (or line with multiline enabled)"_s}};
    // A final backslash has nothing to escape. It is a literal, yet it does not join the run
    // before it.
    QTest::addRow("a backslash at the end") << u"a\\"_s << Tokens{{u"a"_s, literal}, {u"\\"_s, literal}};
}

void TestRegexPasteReport::explains()
{
    QFETCH(QString, pattern);
    QFETCH(Tokens, tokens);
    Tokens found;
    QString joined;
    // The keys are joined in order while the rows are collected, so the tokens together must give
    // back the pattern, whatever the table expects.
    for (const PasteRow &row : explainRegex(pattern)) {
        found.append({row.key, row.value});
        joined += row.key;
    }
    QCOMPARE(found, tokens);
    QCOMPARE(joined, pattern); // no gaps, nothing twice
}

// Guards the look of the rows apart from their words, since explains() compares only key and
// value.
void TestRegexPasteReport::explanationRowsHaveTheRowStyle()
{
    const QList<PasteRow> rows = explainRegex(u"a."_s);
    QCOMPARE(rows.size(), 2);
    for (const PasteRow &row : rows) {
        QCOMPARE(row.sub, QString());
        QCOMPARE(row.tone, PasteTone::fg);
        QCOMPARE(row.keyTone, PasteTone::dim);
        QVERIFY(!row.keyBold);
        QVERIFY(!row.action);
    }
}

void TestRegexPasteReport::report()
{
    // The literal is kept in two forms: the Pattern section shows it as pasted, with slashes and
    // flags, while the summary and the explanation use only the pattern between them.
    const auto report = regexPasteReport(u"/(\\d+)-x/gi"_s);
    QVERIFY(report.has_value());
    QCOMPARE(report->label, u"Regex"_s);
    QCOMPARE(report->summary, u"(\\d+)-x"_s);
    QCOMPARE(report->sections.size(), 3);
    const PasteSection *pattern = PasteReportTestSupport::section(*report, u"Pattern"_s);
    QVERIFY(pattern);
    QCOMPARE(std::get<PasteSection::Text>(pattern->content).text, u"/(\\d+)-x/gi"_s);
    QVERIFY(PasteReportTestSupport::section(*report, u"Test matches"_s));
    const PasteSection *explanation = PasteReportTestSupport::section(*report, u"Explanation"_s);
    QVERIFY(explanation);
    // Comparing with explainRegex on the bare pattern shows that neither the slashes nor the flags
    // end up as tokens.
    QCOMPARE(std::get<PasteSection::Rows>(explanation->content).rows, explainRegex(u"(\\d+)-x"_s));
}

void TestRegexPasteReport::reportRefusals()
{
    // The pattern alone has 4,001 characters, so it is over the limit with or without its slashes.
    const auto large = regexPasteReport(u"/"_s + QString(4'001, u'a') + u"/"_s);
    QVERIFY(!large.has_value());
    QCOMPARE(large.error().message, u"Use up to 4 KB for a regular expression."_s);
    // The literal splits well, but its group is never closed. A pattern that does not compile
    // gives an error instead of a report.
    QVERIFY(!regexPasteReport(u"/(ab/"_s).has_value());
}

void TestRegexPasteReport::requestForLiteral()
{
    // Of the three flags, m and s each switch on an option. The missing i leaves matching
    // case-sensitive, and g has no effect on the fields compared here.
    const RegexRequest request = regexRequestForLiteral(u"ab"_s, u"gsm"_s);
    QCOMPARE(request.pattern, u"ab"_s);
    QVERIFY(!request.insensitive);
    QVERIFY(request.multiline);
    QVERIFY(request.dotMatchesNewlines);
    // The request starts without a text to search or a replacement, as the literal supplies
    // neither.
    QVERIFY(request.text.isEmpty() && request.replacement.isEmpty());
}

QTEST_GUILESS_MAIN(TestRegexPasteReport)
#include "tst_RegexPasteReport.moc"
