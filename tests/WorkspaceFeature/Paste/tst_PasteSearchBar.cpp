/*
 * Tests search within a pasted result, from the counter's arithmetic up to typing in a live card.
 * The first two tests call the counter function and the presentation memo directly, with no
 * widgets. The others load a text into the fixture, open the search and wait for focus, then type,
 * click or press keys. The session's query changes at once, while the bar and its counter catch up
 * later, so the former is compared directly and the latter is mostly polled.
 */
#include "PasteCardFixture.h"

#include "WorkspaceFeature/Paste/PasteSearchBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Typing "error" in lower case finds three matches here, in the first, third and fifth lines;
// "disk" finds two and "zebra" none.
const QString threeErrors = u"2024-05-01T10:00:00Z ERROR disk full\n"
                            "2024-05-01T10:00:01Z INFO retry scheduled\n"
                            "2024-05-01T10:00:02Z ERROR disk still full\n"
                            "2024-05-01T10:00:03Z WARN slow write\n"
                            "2024-05-01T10:00:04Z ERROR giving up\n"_s;

struct SearchFixture : PasteCardFixture
{
    // Looked up afresh on each call and null while the search is closed, so tests can also use it
    // to see whether the bar is there.
    QLineEdit *field() const { return find<QLineEdit>(u"paste.search.field"_s); }
    QString counter() const
    {
        // A missing label reads as an empty string, which lets a polling comparison start before
        // the counter has been built.
        const auto *label = find<QLabel>(u"paste.search.counter"_s);
        return label ? label->text() : QString();
    }
    void click(const QString &name) { QTest::mouseClick(find<QToolButton>(name), Qt::LeftButton); }
    bool open()
    {
        card.openSearch();
        // The field may not exist yet on the first passes, hence the null check before asking for
        // focus. Key tests need this wait, as the keys are meant for a focused field.
        return QTest::qWaitFor([&] { return field() && field()->hasFocus(); }, 2000);
    }
};

} // namespace

class TestPasteSearchBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The index counts from zero and the text from one. An index beyond the count is held at the
    // last match: index 4 of 2 would read 5/2 and becomes 2/2. With no matches the text is 0/0,
    // not 1/0.
    void counter_data()
    {
        QTest::addColumn<int>("matchIndex");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of three") << 0 << 3 << u"1/3"_s;
        QTest::newRow("last of three") << 2 << 3 << u"3/3"_s;
        QTest::newRow("no match") << 0 << 0 << u"0/0"_s;
        QTest::newRow("past the end after a shrink") << 4 << 2 << u"2/2"_s;
    }
    void counter()
    {
        QFETCH(int, matchIndex);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(PasteSearchBar::counterText(matchIndex, count), expected);
    }

    void newQueryKeepsThePresentedReport()
    {
        PasteReport report;
        report.label = u"Notes"_s; // a label the minimal card keeps whole
        report.sections = {PasteSection{u"One"_s, PasteSection::Text{u"alpha beta"_s}, std::nullopt, false, std::nullopt},
                           PasteSection{u"Two"_s, PasteSection::Text{u"gamma"_s}, std::nullopt, false, std::nullopt}};
        PasteCardPresentation::Memo memo;
        PasteCardPresentation::Key key;
        QCOMPARE(memo.presentation(key, report, {}).results.size(), 2);
        const int revision = memo.presentation(key, report, {}).reportRevision;
        key.query = u"beta"_s;
        const auto &narrowed = memo.presentation(key, report, {});
        // Narrowing by query drops the section without a match but reuses the report already made,
        // so its revision stays the same.
        QCOMPARE(narrowed.reportRevision, revision);
        QCOMPARE(narrowed.results.size(), 1);
        QCOMPARE(narrowed.results.first().title, u"One"_s);
        QCOMPARE(narrowed.matches.size(), 1);
        key.query.clear();
        QCOMPARE(memo.presentation(key, report, {}).results.size(), 2);
        QVERIFY(memo.presentation(key, report, {}).matches.isEmpty());
        key.hidesSecrets = true; // anything but the query makes the report anew
        // Exactly one step up also proves that clearing the query above did not make the report
        // again.
        QCOMPARE(memo.presentation(key, report, {}).reportRevision, revision + 1);
    }

    void typingCountsAndSteppingWraps()
    {
        SearchFixture f;
        QVERIFY(f.load(threeErrors));
        QVERIFY(!f.field());
        QVERIFY(f.open());
        QCOMPARE(f.field()->placeholderText(), u"Search in result  Ctrl+F"_s);
        QVERIFY(!f.find(u"paste.search.counter"_s)); // nothing typed yet
        QTest::keyClicks(f.field(), u"error"_s);
        QCOMPARE(f.session.query(), u"error"_s);
        // The count depends on matching without regard to case, since the log has ERROR in
        // capitals.
        QTRY_COMPARE(f.counter(), u"1/3"_s);
        QCOMPARE(f.find(u"paste.search.next"_s)->toolTip(), u"Next match (Return or Ctrl+G)"_s);
        QCOMPARE(f.find(u"paste.search.previous"_s)->toolTip(), u"Previous match (Ctrl+Shift+G)"_s);

        QTest::keyClick(f.field(), Qt::Key_Return);
        QTRY_COMPARE(f.counter(), u"2/3"_s);
        f.click(u"paste.search.next"_s);
        QTRY_COMPARE(f.counter(), u"3/3"_s);
        QTest::keyClick(f.field(), Qt::Key_G, Qt::ControlModifier);
        QTRY_COMPARE(f.counter(), u"1/3"_s); // past the last comes the first
        f.click(u"paste.search.previous"_s);
        QTRY_COMPARE(f.counter(), u"3/3"_s);
        QTest::keyClick(f.field(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(f.counter(), u"2/3"_s);
        QVERIFY(f.field()->hasFocus()); // the result was drawn again around the field

        // A new query starts at its first match.
        f.field()->selectAll();
        // The old text is selected, so typing replaces it; otherwise the query would become
        // "errordisk". The counter stood at 2/3, so 1/2 shows that the position was reset and not
        // carried over.
        QTest::keyClicks(f.field(), u"disk"_s);
        QTRY_COMPARE(f.counter(), u"1/2"_s);
    }

    void noMatchDisablesStepping()
    {
        SearchFixture f;
        QVERIFY(f.load(threeErrors));
        QVERIFY(f.open());
        QTest::keyClicks(f.field(), u"zebra"_s);
        QTRY_COMPARE(f.counter(), u"0/0"_s);
        QVERIFY(!f.find(u"paste.search.next"_s)->isEnabled());
        QVERIFY(!f.find(u"paste.search.previous"_s)->isEnabled());
        // Return reaches the field whether or not the buttons are enabled, so it needs a check of
        // its own.
        QTest::keyClick(f.field(), Qt::Key_Return);
        QCOMPARE(f.counter(), u"0/0"_s);
    }

    void spacesShowControlsButSearchNothing()
    {
        SearchFixture f;
        QVERIFY(f.load(threeErrors));
        QVERIFY(f.open());
        // Taken before typing, to show afterwards that a query of blanks filters out no sections.
        const qsizetype sections = f.card.presentation()->results.size();
        QTest::keyClicks(f.field(), u"  "_s);
        QTRY_VERIFY(f.find(u"paste.search.clear"_s));
        QCOMPARE(f.counter(), u"0/0"_s);
        QCOMPARE(f.card.presentation()->results.size(), sections);
        // Clearing empties the query but leaves the bar open, so the field can still be read
        // below.
        f.click(u"paste.search.clear"_s);
        QCOMPARE(f.session.query(), QString());
        QTRY_VERIFY(!f.find(u"paste.search.clear"_s));
        QCOMPARE(f.field()->text(), QString());
    }

    void escapeClearsThenCloses()
    {
        SearchFixture f;
        QVERIFY(f.load(threeErrors));
        QVERIFY(f.open());
        QTest::keyClicks(f.field(), u"disk"_s);
        QTRY_VERIFY(f.find(u"paste.search.counter"_s));
        // The first Escape only empties the query; the search closes on the second, when there is
        // nothing left to clear.
        QTest::keyClick(f.field(), Qt::Key_Escape);
        QCOMPARE(f.session.query(), QString());
        QVERIFY(f.session.searchVisible());
        QTRY_COMPARE(f.field()->text(), QString());
        QTest::keyClick(f.field(), Qt::Key_Escape);
        QVERIFY(!f.session.searchVisible());
        // The session reports the search as hidden at once, but the field itself goes away later,
        // hence the polling.
        QTRY_VERIFY(!f.field());
        QVERIFY(!f.card.searchFocused());
    }
};

QTEST_MAIN(TestPasteSearchBar)
#include "tst_PasteSearchBar.moc"
