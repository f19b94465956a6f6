/*
 * Tests the regex view together with its model: which content is shown for each outcome, how typed
 * flags and replacements reach the model, and what happens to running work when the view goes
 * away. Input is set on the model or typed into a field, settle waits for the answer, and the
 * view's widgets are then read. The last test keeps one model through two views, since the model
 * outlives them.
 */
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Regex/QelRegexToolView.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

using Content = QelRegexToolView::Content;

namespace {

// Idle work is not enough: the extra event pass lets the view take in updates that are still
// queued.
void settle(QelRegexModel &model)
{
    QTRY_VERIFY_WITH_TIMEOUT(!model.work().isWorking(), 10'000);
    QCoreApplication::processEvents();
}

QString shownTitle(const QelRegexToolView &view)
{
    // The groups, for example, are not an empty state, so they give an empty title, as the table
    // expects.
    const auto *state = qobject_cast<QelEmptyState *>(view.output());
    return state ? state->titleLabel()->text() : QString();
}

} // namespace

class TestQelRegexToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void flagText_data();
    void flagText();
    void states_data();
    void states();
    void replaceAndExplainTabs();
    void leavingCancelsAndComingBackResubmits();
};

void TestQelRegexToolView::initTestCase()
{
    // The count label groups its digits by the default locale, as in "1,000 matches".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestQelRegexToolView::flagText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("letters");

    // Letters are lowered, repeats and unknown ones dropped, and the rest put in the fixed order
    // gimsuy: "Mgx" becomes "gm".
    QTest::addRow("upper case, repeats and strangers") << u"Mgx"_s << u"gm"_s;
    QTest::addRow("all, out of order") << u"yusmig"_s << u"gimsuy"_s;
    QTest::addRow("nothing") << u""_s << u""_s;
}

void TestQelRegexToolView::flagText()
{
    QFETCH(QString, typed);
    QFETCH(QString, letters);
    QelRegexModel model;
    QelRegexToolView view(model);
    // QLineEdit's setText does not emit textEdited, so the signal is sent by hand to act as
    // typing.
    view.flagsField()->lineEdit()->setText(typed);
    Q_EMIT view.flagsField()->textEdited(typed);
    QCOMPARE(model.flagLetters(), letters);
    // The field is rewritten too, so it shows the flags in use rather than what was typed.
    QCOMPARE(view.flagsField()->text(), letters);
    settle(model);
}

void TestQelRegexToolView::states_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("content");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("fieldError");

    // An empty count means that the label is hidden, and an empty title that no message is shown.
    QTest::addRow("empty pattern") << u""_s << u"abc"_s << int(Content::typePattern) << QString() << u"Type a pattern"_s << false;
    QTest::addRow("stray )") << u"a)"_s << u"abc"_s << int(Content::diagnosis) << u"Error"_s << u"Unmatched )"_s << true;
    // An unclosed group gets the general title here, and the field is marked as for any other
    // pattern error.
    QTest::addRow("open group reads as an error") << u"(a"_s << u"abc"_s << int(Content::diagnosis) << u"Error"_s
                                                  << u"Pattern has an error"_s << true;
    QTest::addRow("no match") << u"z"_s << u"abc"_s << int(Content::noMatches) << u"No match"_s << u"No matches"_s << false;
    QTest::addRow("one match") << u"b"_s << u"abc"_s << int(Content::groups) << u"1 match"_s << QString() << false;
    QTest::addRow("grouped count") << u"a"_s << QString(1000, u'a') << int(Content::groups) << u"1,000 matches"_s << QString()
                                   << false;
    // node: [..."a".repeat(1500).matchAll(/a/gm)].length is 1500.
    QTest::addRow("past the kept matches") << u"a"_s << QString(1500, u'a') << int(Content::groups)
                                           << u"1,500 matches"_s << QString() << false;
    // A stopped pattern has a message but no count, and the field is not marked, because its
    // syntax is valid.
    QTest::addRow("too slow") << u"^(a+)+$"_s << QString(40, u'a') + u'!' << int(Content::tooSlow) << QString()
                              << u"Pattern is too slow"_s << false;
}

void TestQelRegexToolView::states()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, content);
    QFETCH(QString, count);
    QFETCH(QString, title);
    QFETCH(bool, fieldError);

    QelRegexModel model;
    QelRegexToolView view(model);
    view.resize(1100, 700);
    view.show();
    model.setText(text);
    model.setPattern(pattern);
    settle(model);
    QCOMPARE(int(view.shownContent()), content);
    // A hidden label may still hold old text, so its text counts only while it is visible within
    // the view.
    QCOMPARE(view.countLabel()->isVisibleTo(&view) ? view.countLabel()->text() : QString(), count);
    QCOMPARE(shownTitle(view), title);
    QCOMPARE(view.patternField()->isError(), fieldError);
    QCOMPARE(view.editor()->text(), text);
    // Nothing is highlighted after an error or the stop.
    QCOMPARE(model.highlights().isEmpty(), content != int(Content::groups));
}

void TestQelRegexToolView::replaceAndExplainTabs()
{
    QelRegexModel model;
    QelRegexToolView view(model);
    view.show();
    model.setText(u"2024-05 and 2025-11"_s);
    model.setPattern(u"(?<year>\\d{4})-(\\d{2})"_s);
    settle(model);
    // Positions refer to the whole text, not to the match: the second match starts at 12.
    QCOMPARE(view.paneValue(), u"Match\tGroup\tValue\tPosition\n1\t$1 year\t2024\t0\u20134\n1\t$2\t05\t5\u20137\n2\t$1 year\t2025\t12\u201316\n2\t$2\t11\t17\u201319"_s);

    const quint64 revision = model.work().revision();
    model.setTab(1);
    // Read without a settle: the view changes its content as soon as the tab is set.
    QCOMPARE(view.shownContent(), Content::replace);
    QVERIFY(view.replacementField());
    // As with the flags, the text is set and the signal sent by hand.
    view.replacementField()->lineEdit()->setText(u"$<year>"_s);
    Q_EMIT view.replacementField()->textEdited(u"$<year>"_s);
    // Kept to compare after the answer: a field built anew would lose the cursor and focus in the
    // middle of typing.
    QelQueryField *field = view.replacementField();
    settle(model);
    // $<year> inserts the named group for each match, and the " and " between the matches is kept.
    QCOMPARE(model.outputText(), u"2024 and 2025"_s);
    QCOMPARE(view.replacementField(), field); // typing keeps the field
    QCOMPARE(model.work().revision(), revision + 1);

    model.setTab(2);
    QCOMPARE(view.shownContent(), Content::explain);
    QCOMPARE(model.work().revision(), revision + 1); // switching tabs evaluates nothing
    // One line for each part of the pattern: the part, a tab and its meaning. The pane follows the
    // tab, so its text is no longer the groups.
    QCOMPARE(view.paneValue(),
             u"(?<year> \u2026 )\tNamed group \u201cyear\u201d\n\\d{4}\t4 digits\n-\tThe text \u201c-\u201d\n( \u2026 )\tGroup 2\n\\d{2}\t2 digits"_s);
}

void TestQelRegexToolView::leavingCancelsAndComingBackResubmits()
{
    QelRegexModel model;
    // The text is set before any view exists; the view below is created in a scope of its own so
    // that it is destroyed while the model lives on.
    model.setText(u"x aa"_s);
    {
        QelRegexToolView view(model);
        view.show();
        model.setPattern(u"a+"_s);
        // There must be work to cancel. No events run before the scope ends, so the answer cannot
        // be taken in first.
        QVERIFY(model.work().isWorking());
    }
    // Destroying the view stops the work and leaves the model marked as needing a submission, with
    // no matches that could pass for an answer.
    QVERIFY(!model.work().isWorking());
    QVERIFY(model.work().needsSubmission());
    QVERIFY(model.result().matches.isEmpty());

    QelRegexToolView again(model);
    again.show();
    QVERIFY(model.work().isWorking()); // started over without an edit
    settle(model);
    QCOMPARE(again.shownContent(), Content::groups);
    // The + takes both letters of "aa", so there is one match.
    QCOMPARE(model.result().matches.size(), 1);
}

QTEST_MAIN(TestQelRegexToolView)
#include "tst_QelRegexToolView.moc"
