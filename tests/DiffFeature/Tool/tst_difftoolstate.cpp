/*
 * Checks how DiffToolState moves between idle, comparing and holding a snapshot, and which signals
 * it sends on the way. A comparison runs on the global thread pool and its result comes back
 * through the event loop, so a test can act right after compare() and look at the outcome later.
 * The tests that interrupt a run with a newer compare, a reset or the end of the state call
 * settle() and then check that the earlier run left no trace.
 */
#include "DiffFeature/Tool/DiffToolState.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace DiffFeature;

namespace {

// Large enough that a comparison is still running when the test acts on it.
QString manyLines(int count, const QString &tag)
{
    // The numbers keep the lines of one text distinct, such as a0, a-1 and a7, and a different tag
    // keeps two texts from sharing any line but the empty last one.
    QString text;
    for (int i = 0; i < count; ++i)
        text += tag + QString::number(i % 7 == 0 ? i : -i) + u'\n';
    return text;
}

// Lets every pool job end and every queued publisher run.
void settle()
{
    // The wait has to come first. It blocks this thread, so whatever the jobs queue for it is
    // delivered only by the processEvents calls that follow.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class tst_DiffToolState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayModeRawValues_data();
    void displayModeRawValues();
    void freshState();
    void sameOptionValueNotifiesNobody();
    void twoEmptyTextsOnlyReset();
    void oneEmptySideCompares();
    void onlyTheNewestOfQuickComparesPublishes();
    void resetWhileComparingPublishesNothing();
    void stateReleasedWhileComparing();
};

void tst_DiffToolState::displayModeRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("mode"); // -1: no case
    QTest::addRow("Changes") << u"Changes"_qs << int(DisplayMode::changes);
    QTest::addRow("Split") << u"Split"_qs << int(DisplayMode::split);
    QTest::addRow("Unified") << u"Unified"_qs << int(DisplayMode::unified);
    // Reading a raw value is exact: neither letter case nor surrounding blanks are forgiven.
    QTest::addRow("lower case") << u"split"_qs << -1;
    QTest::addRow("blank") << u" Split"_qs << -1;
    QTest::addRow("empty") << QString() << -1;
}

void tst_DiffToolState::displayModeRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, mode);
    const std::optional<DisplayMode> read = displayModeFromRawValue(raw);
    QCOMPARE(read ? int(*read) : -1, mode);
    // A value that was read must be written back as the same string.
    if (read)
        QCOMPARE(rawValue(*read), raw);
}

void tst_DiffToolState::freshState()
{
    DiffToolState state;
    QCOMPARE(state.displayMode(), DisplayMode::split);
    QVERIFY(!state.wrapsLines());
    QVERIFY(!state.isComparing());
    QVERIFY(!state.snapshot());
    QVERIFY(!state.errorMessage());
    QVERIFY(!state.sources());
    QCOMPARE(allDisplayModes.size(), 3u);
}

void tst_DiffToolState::sameOptionValueNotifiesNobody()
{
    DiffToolState state;
    QSignalSpy modes(&state, &DiffToolState::displayModeChanged);
    QSignalSpy wraps(&state, &DiffToolState::wrapsLinesChanged);
    // These two values are the defaults that freshState() checks, so setting them is no change. If
    // a default moves, this test has to move with it.
    state.setDisplayMode(DisplayMode::split);
    state.setWrapsLines(false);
    QCOMPARE(modes.size(), 0);
    QCOMPARE(wraps.size(), 0);
    state.setDisplayMode(DisplayMode::unified);
    state.setWrapsLines(true);
    QCOMPARE(modes.size(), 1);
    QCOMPARE(wraps.size(), 1);
}

void tst_DiffToolState::twoEmptyTextsOnlyReset()
{
    DiffToolState state;
    QSignalSpy errors(&state, &DiffToolState::errorMessageChanged);
    state.compare(manyLines(200000, u"a"_qs), manyLines(200000, u"b"_qs));
    QVERIFY(state.isComparing());
    // Two empty texts start nothing, but they still end the running comparison and clear its
    // sources at once. The checks after settle() show that the ended run neither publishes nor
    // reports an error.
    state.compare(QString(), QString());
    QVERIFY(!state.isComparing());
    QVERIFY(!state.sources());
    settle();
    QVERIFY(!state.snapshot());
    QVERIFY(!state.errorMessage());
    QVERIFY(!state.sources());
    QCOMPARE(errors.size(), 0);
}

void tst_DiffToolState::oneEmptySideCompares()
{
    DiffToolState state;
    state.compare(QString(), u"added"_qs);
    QVERIFY(state.isComparing());
    // The sources are there as soon as compare() returns, before any snapshot exists.
    QCOMPARE(state.sources()->second, u"added"_qs);
    QTRY_VERIFY(state.snapshot());
    QVERIFY(!state.isComparing());
    // An empty text counts as having no lines: were it one empty line, there would be a removed
    // line as well.
    QCOMPARE(state.snapshot()->comparison.addedCount(), 1);
    QCOMPARE(state.snapshot()->comparison.removedCount(), 0);
    QVERIFY(!state.errorMessage());
    QVERIFY(state.sources());
}

void tst_DiffToolState::onlyTheNewestOfQuickComparesPublishes()
{
    DiffToolState state;
    QSignalSpy errors(&state, &DiffToolState::errorMessageChanged);
    int published = 0;
    // The signal can also tell of a snapshot being cleared, so only calls that find one are
    // counted.
    connect(&state, &DiffToolState::snapshotChanged, &state, [&] { published += state.snapshot() ? 1 : 0; });
    state.compare(manyLines(100000, u"a"_qs), manyLines(100000, u"b"_qs));
    state.compare(u"one\ntwo"_qs, u"one\nthree"_qs);
    settle();
    QTRY_VERIFY(state.snapshot());
    // A second settle gives a late result of the first comparison its chance to arrive before the
    // count is checked.
    settle();
    QCOMPARE(published, 1);
    // One equal line, one removed and one added make 3.
    QCOMPARE(state.snapshot()->comparison.lines.size(), 3);
    QCOMPARE(state.sources()->first, u"one\ntwo"_qs);
    QCOMPARE(errors.size(), 0); // the cancelled comparison is no error
}

void tst_DiffToolState::resetWhileComparingPublishesNothing()
{
    DiffToolState state;
    QSignalSpy comparing(&state, &DiffToolState::isComparingChanged);
    state.compare(u"a\n"_qs, u"b\n"_qs);
    state.reset();
    QVERIFY(!state.isComparing());
    // One signal for the start and one for the reset, both sent before any event is handled.
    QCOMPARE(comparing.size(), 2);
    settle();
    QVERIFY(!state.snapshot());
    QVERIFY(!state.errorMessage());
    QVERIFY(!state.sources());
}

void tst_DiffToolState::stateReleasedWhileComparing()
{
    auto state = std::make_unique<DiffToolState>();
    state->compare(manyLines(20000, u"a"_qs), manyLines(20000, u"b"_qs));
    // This is the reset of the unique_ptr: it destroys the state while the job may still be
    // running, unlike DiffToolState::reset().
    state.reset();
    settle(); // the publisher finds the state gone and touches nothing
}

// Only a QCoreApplication is made here, so nothing in these tests may use widgets or other GUI
// classes.
QTEST_GUILESS_MAIN(tst_DiffToolState)
#include "tst_difftoolstate.moc"
