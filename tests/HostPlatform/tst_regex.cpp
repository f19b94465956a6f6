/*
 * Checks a regular expression wrapper that works on UTF-16 text: Unicode-aware classes, anchors,
 * capture ranges, replacement and typed errors. Patterns are either built directly or through
 * compile(), which reports a bad pattern as an error value. Searches can be bounded by a time
 * limit or a deadline, and running out of time is reported as an error, distinct from finding
 * nothing.
 */
#include "HostPlatform/Regex.h"

#include <QTest>

using HostPlatform::Regex;
using HostPlatform::RegexError;

class TestRegex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unicodeClasses_data();
    void unicodeClasses();
    void anchorsWholeText();
    void capturesCarryUtf16Ranges();
    void allMatchesAndReplace();
    void invalidPatternIsTyped();
    void timeLimitEndsCatastrophicBacktracking();
    void searchDeadline();
};

void TestRegex::unicodeClasses_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::addRow("arabic-indic digit") << u"^\\d$"_qs << u"\u0663"_qs << true;
    QTest::addRow("no-break space") << u"^\\s$"_qs << u"\u00a0"_qs << true;
    QTest::addRow("letter with accent") << u"^\\w+$"_qs << u"café"_qs << true;
    QTest::addRow("word boundary") << u"\\bété\\b"_qs << u"un été chaud"_qs << true;
}

void TestRegex::unicodeClasses()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(Regex(pattern).containsMatch(text), matches);
}

void TestRegex::anchorsWholeText()
{
    const Regex endAnchored(u"b$");
    // The b stands before a line break in the middle of the text, which is an end only in
    // multi-line mode.
    QVERIFY(!endAnchored.containsMatch(u"ab\ncd"));
    QVERIFY(Regex(u"b$", Regex::MultiLine).containsMatch(u"ab\ncd"));
    QVERIFY(Regex(u"[a-z]+").matchesWhole(u"abc"));
    // The trailing 1 is left over; a match of just a part does not count as whole.
    QVERIFY(!Regex(u"[a-z]+").matchesWhole(u"abc1"));
}

void TestRegex::capturesCarryUtf16Ranges()
{
    const QString text = u"😀 key=value"_qs; // the emoji is two UTF-16 units
    const auto match = Regex(u"(\\w+)=(\\w+)(x)?").firstMatch(text);
    QVERIFY(match);
    // Ranges count UTF-16 units: two for the emoji and one for the space put the key at 3.
    QCOMPARE(match->whole.start, 3);
    QCOMPARE(match->captured(text, 1), u"key");
    QCOMPARE(match->captured(text, 2), u"value");
    // The optional group took no part in the match. hasGroup tells this apart from a group that
    // matched nothing, and captured() still gives an empty text.
    QVERIFY(!match->hasGroup(3));
    QVERIFY(match->captured(text, 3).isEmpty());
}

void TestRegex::allMatchesAndReplace()
{
    const Regex number(u"\\d+");
    const auto matches = number.allMatches(u"a1 b22 c333");
    QCOMPARE(matches.size(), 3);
    QCOMPARE(matches.last().whole.start, 8);
    QCOMPARE(number.replaceAll(u"a1 b22", u"<$0>"), u"a<1> b<22>");
    // An empty match is found at 0, 1 and 2, the end included. Without a step forward after each,
    // the search would stay at 0 for good.
    QCOMPARE(Regex(u"x*").allMatches(u"ab").size(), 3); // empty matches advance
}

void TestRegex::invalidPatternIsTyped()
{
    const auto compiled = Regex::compile(u"(unclosed");
    QVERIFY(!compiled);
    QCOMPARE(compiled.error().error, RegexError::invalidPattern);
}

void TestRegex::timeLimitEndsCatastrophicBacktracking()
{
    // The nested repeats can split a run of n letters in 2^(n-1) ways, and the final exclamation
    // mark makes each of them fail.
    const Regex evil(u"^(a+)+$");
    const QString text = QString(40, u'a') + u'!';
    const auto result = evil.firstMatch(text, 0, 50);
    QVERIFY(!result);
    // The text does not match in any case, so it is the error that shows the limit ended the
    // search.
    QCOMPARE(result.error().error, RegexError::timeLimitExceeded);
}

// A search past its deadline stops before its first match, even where the clock is read only
// now and then; one within it visits every match.
void TestRegex::searchDeadline()
{
    const Regex digits(u"[0-9]+");
    // The 100,000 units without a digit give the search room to notice its deadline before it
    // reaches the first match.
    const QString text = QString(100'000, u'x') + u"12 x 34"_qs;
    int visited = 0;
    // The deadline passed a second ago. The callback returns true to ask for the next match, so an
    // early end can come only from the deadline.
    const auto late = digits.forEachMatch(text, std::chrono::steady_clock::now() - std::chrono::seconds(1),
                                          [&](const HostPlatform::RegexMatch &) { return ++visited, true; });
    QVERIFY(!late);
    QCOMPARE(late.error().error, RegexError::timeLimitExceeded);
    QCOMPARE(visited, 0);
    const auto inTime = digits.forEachMatch(text, std::chrono::steady_clock::now() + std::chrono::seconds(60),
                                            [&](const HostPlatform::RegexMatch &) { return ++visited, true; });
    QVERIFY(inTime);
    // The late search added nothing, so the two visits are 12 and 34.
    QCOMPARE(visited, 2);
}

QTEST_APPLESS_MAIN(TestRegex)
#include "tst_regex.moc"
