/*
 * Runs evaluateRegex on small requests and checks the matches, groups, positions and replacement
 * text it returns, or the message of its error. Nearly all requests come from the helper
 * request(); the other two arguments are the largest number of matches to list and the time
 * budget. The result holds either an evaluation or an error, so the tests check has_value() before
 * they read the part they need. Size, time, cancellation and pattern errors all arrive through
 * that same error message.
 */
#include "Engines/Regex/RegexEvaluation.h"

#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Must equal the message of the evaluator exactly. KB means 1000 bytes here: the rows of
// sizeLimits_data() put the limits at 100'000 and 4'000.
const QString sizeMessage = u"Use up to 100 KB of text and 4 KB for the pattern or replacement."_s;
// Shared by the test for a used-up budget and the one for a cancelled task, which end with the
// same message.
const QString timeMessage = u"Matching took too long. Simplify the pattern or use a smaller input."_s;

// Leaves the three option flags at the defaults of RegexRequest; options() sets them by hand.
// Without a third argument the replacement is an empty string.
RegexRequest request(const QString &pattern, const QString &text, const QString &replacement = {})
{
    RegexRequest r;
    r.pattern = pattern;
    r.text = text;
    r.replacement = replacement;
    return r;
}

} // namespace

class TestRegexEvaluation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeLimits_data();
    void sizeLimits();
    void matchLimit_data();
    void matchLimit();
    void groups();
    void positionsAreUtf16();
    void replacement_data();
    void replacement();
    void options();
    void theOutputIsCapped();
    void aCatastrophicPatternEndsWithinItsBudget();
    void aCancelledTaskEndsTheSameWay();
    void anInvalidPatternGivesTheEnginesMessage();
};

void TestRegexEvaluation::sizeLimits_data()
{
    QTest::addColumn<qsizetype>("textBytes");
    QTest::addColumn<qsizetype>("patternBytes");
    QTest::addColumn<qsizetype>("templateBytes");
    QTest::addColumn<bool>("accepted");

    // The limits are inclusive: a request that meets all three exactly is still accepted.
    QTest::addRow("all at their limits") << qsizetype(100'000) << qsizetype(4'000) << qsizetype(4'000) << true;
    // The text becomes 50'000 times "é" plus one "b": 100'001 bytes but just 50'001 characters, so
    // a count of characters would wrongly accept it.
    QTest::addRow("text one byte over") << qsizetype(100'001) << qsizetype(1) << qsizetype(0) << false;
    QTest::addRow("pattern one byte over") << qsizetype(10) << qsizetype(4'001) << qsizetype(0) << false;
    QTest::addRow("template one byte over") << qsizetype(10) << qsizetype(1) << qsizetype(4'001) << false;
}

void TestRegexEvaluation::sizeLimits()
{
    QFETCH(qsizetype, textBytes);
    QFETCH(qsizetype, patternBytes);
    QFETCH(qsizetype, templateBytes);
    QFETCH(bool, accepted);
    // "é" is two UTF-8 bytes: sizes are counted in bytes, not characters.
    QString text = QString(textBytes / 2, u'\u00e9') + QString(textBytes % 2, u'b');
    // The pattern and the template are ASCII, so their lengths in characters equal their sizes in
    // bytes.
    const auto evaluation = evaluateRegex(request(QString(patternBytes, u'z'), text, QString(templateBytes, u'y')), 500, 5);
    QCOMPARE(evaluation.has_value(), accepted);
    if (!accepted)
        QCOMPARE(evaluation.error().message, sizeMessage);
}

void TestRegexEvaluation::matchLimit_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("truncated");

    // Reaching the limit is not truncation. With 500 matches the evaluator must know that no
    // further one follows before it leaves the flag unset.
    QTest::addRow("exactly the limit") << 500 << 500 << false;
    QTest::addRow("one more") << 501 << 500 << true;
    QTest::addRow("none") << 0 << 0 << false;
}

void TestRegexEvaluation::matchLimit()
{
    QFETCH(int, matches);
    QFETCH(int, listed);
    QFETCH(bool, truncated);
    // The "bb" does not match, so it also shows that text after the last match is carried into the
    // output.
    const QString text = QString(matches, u'a') + u"bb"_s;
    const auto evaluation = evaluateRegex(request(u"a"_s, text, u"x"_s), 500, 5);
    QVERIFY(evaluation.has_value());
    QCOMPARE(evaluation->matches.size(), listed);
    QCOMPARE(evaluation->truncated, truncated);
    // A truncated evaluation has no replacement at all, since output built from the first 500
    // matches would be incomplete.
    QCOMPARE(evaluation->replacement, truncated ? std::nullopt : std::optional(QString(matches, u'x') + u"bb"_s));
    // Ids count from 0. The guard is needed because last() must not be called on an empty list.
    if (listed > 0)
        QCOMPARE(evaluation->matches.last().id, listed - 1);
}

void TestRegexEvaluation::groups()
{
    QString seventy;
    for (int i = 0; i < 70; ++i)
        seventy += u"(a)"_s;
    const auto many = evaluateRegex(request(seventy, QString(70, u'a')), 500, 5);
    QVERIFY(many.has_value());
    QCOMPARE(many->matches.size(), 1);
    // At most 64 groups are listed per match, while the count beside them still tells the full 70.
    QCOMPARE(many->matches[0].groups.size(), 64);
    QCOMPARE(many->matches[0].captureGroupCount, 70);

    // A group that took no part is absent; one that matched nothing is empty.
    const auto optional = evaluateRegex(request(u"(x)?(y*)b"_s, u"b"_s), 500, 5);
    QVERIFY(optional.has_value());
    QCOMPARE(optional->matches[0].groups, (QList<std::optional<QString>>{std::nullopt, u""_s}));
    QCOMPARE(optional->matches[0].captureGroupCount, 2);
}

void TestRegexEvaluation::positionsAreUtf16()
{
    const auto found = evaluateRegex(request(u"a"_s, u"\u00e9\U0001F600a"_s), 500, 5);
    QVERIFY(found.has_value());
    QCOMPARE(found->matches.size(), 1);
    // "é" is one UTF-16 unit and the emoji two, so "a" sits at 3. Counting characters would give
    // 2, counting UTF-8 bytes 6.
    QCOMPARE(found->matches[0].location, 3);
    QCOMPARE(found->matches[0].length, 1);

    const auto empty = evaluateRegex(request(u"x*"_s, u"ab"_s), 500, 5);
    QVERIFY(empty.has_value());
    // The pattern matches nothing at 0, at 1 and at the end of the text, 2. The search has to move
    // on after each empty match, or it would find the first one again.
    QCOMPARE(empty->matches.size(), 3);
    QCOMPARE(empty->matches[1].location, 1);
    QCOMPARE(empty->matches[1].length, 0);
    QCOMPARE(empty->matches[1].value, QString());
}

void TestRegexEvaluation::replacement_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("output");

    // An empty template still produces an output; it is not read as "no replacement wanted".
    QTest::addRow("an empty template deletes") << u"\\d+"_s << u"a1b22c"_s << u""_s << u"abc"_s;
    QTest::addRow("no match keeps the text") << u"z"_s << u"abc"_s << u"y"_s << u"abc"_s;
    QTest::addRow("groups and the whole match") << u"(\\w)(\\d)"_s << u"a1 b2"_s << u"$2$1[$0]"_s << u"1a[a1] 2b[b2]"_s;
    QTest::addRow("escapes") << u"a"_s << u"a"_s << u"\\$1\\\\"_s << u"$1\\"_s;
    // The pattern has one group, so $10 cannot mean group 10. The reference ends at $1 and the 0
    // is copied as text.
    QTest::addRow("digits while they name a group") << u"(a)"_s << u"a"_s << u"$10"_s << u"a0"_s;
    // The first digit after the dollar is taken as a reference even if no such group exists, so $3
    // vanishes; only further digits depend on the groups there are.
    QTest::addRow("a missing group inserts nothing") << u"a"_s << u"a"_s << u"<$3>"_s << u"<>"_s;
    QTest::addRow("a lone dollar stays") << u"a"_s << u"a"_s << u"$x$"_s << u"$x$"_s;
}

void TestRegexEvaluation::replacement()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(QString, output);
    const auto evaluation = evaluateRegex(request(pattern, text, replacement), 500, 5);
    QVERIFY(evaluation.has_value());
    QCOMPARE(evaluation->replacement, std::optional(output));
}

void TestRegexEvaluation::options()
{
    RegexRequest r = request(u"^b.c$"_s, u"a\nB\nC"_s);
    QCOMPARE(evaluateRegex(r, 500, 5)->matches.size(), 0);
    // The match needs all three: "b" must match "B", ^ must match after the first line break, and
    // the dot must match the second.
    r.insensitive = r.multiline = r.dotMatchesNewlines = true;
    const auto found = evaluateRegex(r, 500, 5);
    QCOMPARE(found->matches.size(), 1);
    QCOMPARE(found->matches[0].value, u"B\nC"_s);
}

void TestRegexEvaluation::theOutputIsCapped()
{
    // Each input is within its size limit and 600 matches stay under the 1000 allowed, so the cap
    // on the output is what fails: 600 times 4'000 is 2.4 million characters.
    const auto evaluation = evaluateRegex(request(u"a"_s, QString(600, u'a'), QString(4'000, u'x')), 1000, 5);
    QVERIFY(!evaluation.has_value());
    QCOMPARE(evaluation.error().message, u"The replacement output is too large."_s);
}

void TestRegexEvaluation::aCatastrophicPatternEndsWithinItsBudget()
{
    // The "!" makes $ fail, so a backtracking engine tries every way to split 40 letters among the
    // repeats, 2 to the power 39 of them. Only the budget ends that in reasonable time.
    const auto evaluation = evaluateRegex(request(u"^(a+)+$"_s, QString(40, u'a') + u'!'), 500, 0.3);
    QVERIFY(!evaluation.has_value());
    QCOMPARE(evaluation.error().message, timeMessage);
}

void TestRegexEvaluation::aCancelledTaskEndsTheSameWay()
{
    HostPlatform::CancellationToken token;
    token.cancel();
    // evaluateRegex gets no token as an argument and has to find it through this scope, which must
    // therefore still be alive during the call.
    HostPlatform::CancellationScope scope(token);
    const auto evaluation = evaluateRegex(request(u"a"_s, u"aaa"_s), 500, 5);
    QVERIFY(!evaluation.has_value());
    QCOMPARE(evaluation.error().message, timeMessage);
}

void TestRegexEvaluation::anInvalidPatternGivesTheEnginesMessage()
{
    const auto evaluation = evaluateRegex(request(u"(a"_s, u"aaa"_s), 500, 5);
    QVERIFY(!evaluation.has_value());
    // This is ICU's name for the error, passed on unchanged, unlike the sentences written for the
    // size and time limits.
    QCOMPARE(evaluation.error().message, u"U_REGEX_MISMATCHED_PAREN"_s);
}

QTEST_GUILESS_MAIN(TestRegexEvaluation)
#include "tst_RegexEvaluation.moc"
