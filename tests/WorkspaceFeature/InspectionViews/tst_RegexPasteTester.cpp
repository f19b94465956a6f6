/*
 * Runs the regex tester on its own, giving it a pasted pattern and typing text into its editor.
 * Matching finishes later, so the tests wait until the tester stops working before they read the
 * header, the match blocks or the error text. The cases cover how a pattern with slashes and flags
 * is read, how matches are listed, and what limits and quick edits do.
 */
#include "WorkspaceFeature/InspectionViews/RegexPasteTester.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Sets the text and waits for its result. A failed check in here returns from this helper only, so
// the caller still runs its own checks.
void type(RegexPasteTester &tester, const QString &text)
{
    tester.editor()->setPlainText(text);
    QVERIFY(tester.isWorking()); // cleared and pending at once
    QVERIFY(!tester.outcome());
    QTRY_VERIFY_WITH_TIMEOUT(!tester.isWorking(), 10'000);
}

} // namespace

class TestRegexPasteTester : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lists_data();
    void lists();
    void moreThanTheLimit();
    void aFailureIsShownInRed();
    void onlyTheNewestTextIsShown();
};

void TestRegexPasteTester::lists_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("blocks");

    QTest::addRow("flag i") << u"/abc/i"_s << u"ABC abc"_s << u"2 matches"_s
                            << QStringList{u"ABC\nUTF-16 offset 0, length 3"_s, u"abc\nUTF-16 offset 4, length 3"_s};
    QTest::addRow("g changes nothing") << u"/a/g"_s << u"aa"_s << u"2 matches"_s
                                       << QStringList{u"a\nUTF-16 offset 0, length 1"_s, u"a\nUTF-16 offset 1, length 1"_s};
    // As x is no known flag, the whole "/a/x" is the pattern: it is found at offset 2 of "a /a/x"
    // with length 4, and the lone a at offset 0 does not count.
    QTest::addRow("unknown flag: a bare pattern with its slashes") << u"/a/x"_s << u"a /a/x"_s << u"1 matches"_s
                                                                   << QStringList{u"/a/x\nUTF-16 offset 2, length 4"_s};
    // The pattern can match nothing, so it matches before the a and again at the end of the text,
    // giving offsets 0 and 1.
    QTest::addRow("empty matches") << u"x*"_s << u"a"_s << u"2 matches"_s
                                   << QStringList{u"(empty match)\nUTF-16 offset 0, length 0"_s,
                                                  u"(empty match)\nUTF-16 offset 1, length 0"_s};
    // A group that took no part reads "(unmatched)", while one that matched an empty string leaves
    // nothing after its colon.
    QTest::addRow("unmatched and empty groups") << u"(x)?(y*)b"_s << u"b"_s << u"1 matches"_s
                                                << QStringList{u"b\nUTF-16 offset 0, length 1\nGroup 1: (unmatched)\nGroup 2: "_s};
    QTest::addRow("nothing typed") << u"a"_s << u""_s << u"0 matches"_s << QStringList{};
}

void TestRegexPasteTester::lists()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, header);
    QFETCH(QStringList, blocks);
    RegexPasteTester tester(source);
    type(tester, text);
    QCOMPARE(tester.header(), header);
    QCOMPARE(tester.blockTexts(), blocks);
    QCOMPARE(tester.errorText(), QString());
}

void TestRegexPasteTester::moreThanTheLimit()
{
    RegexPasteTester tester(u"a"_s);
    type(tester, QString(600, u'a'));
    QCOMPARE(tester.header(), u"500+ matches"_s);
    QCOMPARE(tester.blockTexts().size(), 500);
}

void TestRegexPasteTester::aFailureIsShownInRed()
{
    RegexPasteTester tester(u"^(a+)+$"_s);
    // The closing ! makes the match fail, and the nested repeats then try a huge number of ways to
    // split the 40 letters, until the time limit ends the run.
    type(tester, QString(40, u'a') + u'!');
    QCOMPARE(tester.errorText(), u"Matching took too long. Simplify the pattern or use a smaller input."_s);
    QVERIFY(tester.blockTexts().isEmpty());
    // The second failure comes from size, not time, and its message must replace the first.
    type(tester, QString(100'001, u'a'));
    QCOMPARE(tester.errorText(), u"Use up to 100 KB of text and 4 KB for the pattern or replacement."_s);
}

void TestRegexPasteTester::onlyTheNewestTextIsShown()
{
    RegexPasteTester tester(u"\\d"_s);
    tester.editor()->setPlainText(u"1"_s);
    tester.editor()->setPlainText(u"1 2"_s);
    tester.editor()->setPlainText(u"1 2 3"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!tester.isWorking(), 10'000);
    QCOMPARE(tester.header(), u"3 matches"_s);
    // An edit of the pasted pattern keeps the test text.
    tester.setSource(u"/\\d \\d/"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!tester.isWorking(), 10'000);
    QCOMPARE(tester.editor()->toPlainText(), u"1 2 3"_s);
    // The first match takes "1 2", which leaves " 3" with no second digit, hence one match instead
    // of three.
    QCOMPARE(tester.header(), u"1 matches"_s);
}

QTEST_MAIN(TestRegexPasteTester)
#include "tst_RegexPasteTester.moc"
