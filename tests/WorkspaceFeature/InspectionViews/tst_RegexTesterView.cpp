/*
 * Tests the regex tester view against a state object that holds the pattern, the replacement and
 * the case option. A change to the state or the input clears the old result, waits out a debounce
 * and then evaluates in the background, so most tests change something, call settle and read the
 * view. They cover the badge and messages, highlighting, the row and match limits, the replacement
 * copy, and a change made while a run is under way.
 */
#include "WorkspaceFeature/InspectionViews/RegexTesterView.h"

#include "AppContracts/ClipboardService.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "Support/FakeClipboard.h"

#include <QCheckBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Waits for either outcome, a result or an error, and then checks that the progress state ended
// with it.
void settle(RegexTesterView &view)
{
    QTRY_VERIFY_WITH_TIMEOUT(view.evaluation() || view.error(), 10'000);
    QVERIFY(!view.isWorking());
}

} // namespace

class TestRegexTesterView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badges_data();
    void badges();
    void clearingThePatternShowsThePromptAtOnce();
    void highlightsStopAtTheShownPrefix();
    void manyGroups();
    void replacement();
    void truncatedMatchesHideTheReplacement();
    void aToggleDuringARunStartsOver();
};

void TestRegexTesterView::badges_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("message");

    QTest::addRow("one") << u"b"_s << u"abc"_s << u"1 match"_s << QString();
    QTest::addRow("none") << u"z"_s << u"abc"_s << u"0 matches"_s << u"No matches."_s;
    // 501 matches are one more than the 500 that are listed, the smallest text that shows the plus
    // sign.
    QTest::addRow("truncated") << u"a"_s << QString(501, u'a') << u"500+ matches"_s << QString();
    // The pattern never closes its group, and the message is the name of the ICU error.
    QTest::addRow("invalid") << u"(a"_s << u"abc"_s << u"Invalid pattern"_s << u"U_REGEX_MISMATCHED_PAREN"_s;
    QTest::addRow("time-out") << u"^(a+)+$"_s << QString(40, u'a') + u'!' << u"Invalid pattern"_s
                              << u"Matching took too long. Simplify the pattern or use a smaller input."_s;
}

void TestRegexTesterView::badges()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, badge);
    QFETCH(QString, message);
    RegexTesterState state;
    RegexTesterView view(state, text);
    state.setPattern(pattern);
    QVERIFY(!view.isWorking()); // debouncing: no progress yet
    QCOMPARE(view.badgeText(), QString());
    settle(view);
    QCOMPARE(view.badgeText(), badge);
    QCOMPARE(view.matchesMessage(), message);
}

void TestRegexTesterView::clearingThePatternShowsThePromptAtOnce()
{
    RegexTesterState state;
    state.setPattern(u"a"_s);
    RegexTesterView view(state, u"banana"_s);
    settle(view);
    QCOMPARE(view.badgeText(), u"3 matches"_s);
    state.setPattern(QString());
    // Checked without running the event loop: the reset has to happen inside setPattern, not after
    // the debounce.
    QVERIFY(!view.evaluation() && !view.error() && !view.isWorking());
    QCOMPARE(view.badgeText(), QString());
    QCOMPARE(view.matchesMessage(), u"Enter a pattern to see matches and capture groups."_s);
    // Waits 100 ms longer than the debounce, so that an evaluation wrongly left scheduled would
    // have had time to start.
    QTest::qWait(RegexTesterView::debounceMs + 100);
    QVERIFY(!view.evaluation()); // an empty pattern is never evaluated
}

void TestRegexTesterView::highlightsStopAtTheShownPrefix()
{
    RegexTesterState state;
    state.setPattern(u"b"_s);
    // The two b's stand at offsets 1 and 20,002, on either side of the highlighting limit.
    RegexTesterView view(state, u"ab"_s + QString(20'000, u'-') + u"b"_s);
    settle(view);
    // The match past the first 20,000 units is listed but not highlighted.
    QCOMPARE(view.evaluation()->matches.size(), 2);
    QCOMPARE(view.highlightRanges(), (QList<std::pair<qsizetype, qsizetype>>{{1, 1}}));

    // Empty matches are listed but never highlighted.
    state.setPattern(u"b|x*"_s);
    view.setInput(u"ab"_s);
    settle(view);
    // In "ab" the pattern matches empty at 0, b at 1 and empty again at 2. Only the middle one has
    // a length to highlight.
    QCOMPARE(view.evaluation()->matches.size(), 3);
    QCOMPARE(view.highlightRanges(), (QList<std::pair<qsizetype, qsizetype>>{{1, 1}}));
}

void TestRegexTesterView::manyGroups()
{
    QString seventy;
    for (int i = 0; i < 70; ++i)
        seventy += u"(a)"_s;
    RegexTesterState state;
    state.setPattern(seventy);
    RegexTesterView view(state, QString(70, u'a'));
    settle(view);
    const auto rows = view.matchRows();
    // One row for the whole match and 64 for its groups; groups 65 to 70 appear only as a count in
    // the note.
    QCOMPARE(rows.size(), 65);
    QCOMPARE(rows.first(), (std::pair{u"Match 1"_s, QString(70, u'a')}));
    QCOMPARE(rows.at(64), (std::pair{u"  $64"_s, u"a"_s}));
    QCOMPARE(view.matchNotes(), u"First 64 of 70 capture groups shown."_s);
}

void TestRegexTesterView::replacement()
{
    RegexTesterState state;
    state.setPattern(u"\\d"_s);
    FakeClipboard clipboard;
    RegexTesterView view(state, u"a1b2"_s);
    // The view finds its clipboard through the environment, so the fake has to be set before
    // anything is copied.
    DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QelClipboardKey>(&view, &clipboard);
    settle(view);
    // An empty template still offers the copy, without a preview.
    QVERIFY(view.offersCopy());
    QVERIFY(!view.showsPreview());
    view.copyReplacement();
    // With an empty template each digit is replaced by nothing, which turns a1b2 into ab.
    QCOMPARE(clipboard.text, std::optional(u"ab"_s));

    state.setReplacement(u"<$0>"_s);
    settle(view);
    QVERIFY(view.showsPreview());
    view.copyReplacement();
    // $0 stands for the whole match, so each digit comes back in angle brackets.
    QCOMPARE(clipboard.text, std::optional(u"a<1>b<2>"_s));
}

void TestRegexTesterView::truncatedMatchesHideTheReplacement()
{
    RegexTesterState state;
    state.setPattern(u"a"_s);
    state.setReplacement(u"b"_s);
    // 600 matches pass the limit of 500. A replacement made from the listed ones would leave the
    // rest of the text unchanged, so neither preview nor copy is offered.
    RegexTesterView view(state, QString(600, u'a'));
    settle(view);
    QVERIFY(!view.offersCopy());
    QVERIFY(!view.showsPreview());
    QCOMPARE(view.replacementNote(), u"Replacement preview is hidden when matches are truncated."_s);
    QCOMPARE(view.matchNotes(), u"Showing the first 500 matches."_s);
}

void TestRegexTesterView::aToggleDuringARunStartsOver()
{
    RegexTesterState state;
    // The first alternative is tried first at offset 0 and backtracks until the time limit, which
    // keeps the run going long enough to be interrupted.
    state.setPattern(u"^(a+)+$|A"_s);
    RegexTesterView view(state, QString(40, u'a') + u"!A"_s);
    QTRY_VERIFY_WITH_TIMEOUT(view.isWorking(), 5'000);
    // Clicking through the checkbox also proves that it writes to the shared state, which the next
    // line reads.
    view.insensitiveToggle()->setChecked(true);
    QVERIFY(state.insensitive());
    QVERIFY(!view.isWorking() && !view.error()); // the old run publishes nothing
    settle(view);
    // The key belongs to the new run, so the error below comes from the case-insensitive
    // evaluation and not from the one that was dropped.
    QCOMPARE(view.key().insensitive, true);
    QCOMPARE(view.error().value_or(QString()), u"Matching took too long. Simplify the pattern or use a smaller input."_s);
}

QTEST_MAIN(TestRegexTesterView)
#include "tst_RegexTesterView.moc"
