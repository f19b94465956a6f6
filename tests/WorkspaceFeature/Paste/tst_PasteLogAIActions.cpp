/*
 * Covers the AI panel of a log entry: when it is offered, what its chips and question field send,
 * and what becomes of the chips when they are used, hidden or refused by the model. A panel takes
 * the entry, the whole log, a callback for requests and a generator for suggestions. Once shown,
 * it asks the generator, whose future fills the store behind the chips. The tests pass in futures
 * that are finished, failed or left open. The last test follows a request one step further, into
 * the hand-off made by PasteLogEntryDetail.
 */
#include "WorkspaceFeature/Paste/PasteLogAIActions.h"
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"

#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using LogFeature::LogSummaryRow;

namespace {

LogSummaryRow entry(qint64 id, QString raw, QString level)
{
    LogSummaryRow row;
    row.id = id;
    row.raw = std::move(raw);
    row.level = std::move(level);
    return row;
}

QFuture<QList<AISuggestedTask>> ready(QList<AISuggestedTask> tasks)
{
    // The future is finished before the panel gets it, but the chips may still need a pass of the
    // event loop, so callers that look at them wait.
    QPromise<QList<AISuggestedTask>> promise;
    promise.start();
    promise.addResult(std::move(tasks));
    promise.finish();
    return promise.future();
}

// Tests pick chips by their place in this list. The two flags set them apart: the first makes a
// chip send draftCode (index 2), the second makes its source the log's errors together (index 1),
// and with neither it asks a question about this entry alone (index 0).
const QList<AISuggestedTask> tasks{
    {u"Find likely causes"_s, u"Use the error evidence"_s, u"Rank likely causes."_s, false, false},
    {u"Summarise errors"_s, u"Patterns"_s, u"Summarize all errors."_s, false, true},
    {u"Write a test"_s, u"Code"_s, u"Write a failing test."_s, true, false},
};

const PasteLogPalette palette = PasteLogPalette::make(false, false);

// The titles of the chips the panel shows.
QStringList chipTitles(const PasteLogAIActions &panel)
{
    QStringList titles;
    for (QPushButton *chip : panel.findChildren<QPushButton *>(u"logs.ai.suggestion"_s))
        if (chip->isVisibleTo(&panel))
            titles.append(chip->text());
    return titles;
}

} // namespace

class tst_PasteLogAIActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gate();
    void chipRequests_data();
    void chipRequests();
    void questionRequests();
    void usedChipsLeave();
    void usedChipsStayGoneWhenShownAgain_data();
    void usedChipsStayGoneWhenShownAgain();
    void aLoadCutShortByAHideIsAskedAgain();
    void failingGeneratorShowsTheFixedSet();
    void handoffs();
};

void tst_PasteLogAIActions::gate()
{
    int asked = 0;
    // The entry itself closes the panel: failingGeneratorShowsTheFixedSet passes an empty callback
    // too and still gets its question field. The generator must not run for a panel that is not
    // offered, hence the count of zero.
    const LogSummaryRow info = entry(0, u"2024-05-01 INFO started"_s, u"INFO"_s);
    PasteLogAIActions panel(info, {info}, {}, Qt::magenta, palette, [&](const AISuggestionContext &) {
        ++asked;
        return ready(tasks);
    });
    panel.show();
    QVERIFY(!panel.isOffered());
    QVERIFY(!panel.findChild<QLineEdit *>());
    QCOMPARE(asked, 0);
}

void tst_PasteLogAIActions::chipRequests_data()
{
    QTest::addColumn<bool>("otherErrors"); // the log has error entries besides this one
    QTest::addColumn<int>("task");
    QTest::addColumn<bool>("allErrorsSource");
    QTest::addColumn<InspectionAIAction>("action");
    QTest::addRow("plain") << true << 0 << false << InspectionAIAction::question;
    QTest::addRow("all errors") << true << 1 << true << InspectionAIAction::question;
    QTest::addRow("code") << true << 2 << false << InspectionAIAction::draftCode;
}

void tst_PasteLogAIActions::chipRequests()
{
    QFETCH(bool, otherErrors);
    QFETCH(int, task);
    QFETCH(bool, allErrorsSource);
    QFETCH(InspectionAIAction, action);
    const LogSummaryRow failed = entry(1, u"ERROR payment failed: card declined"_s, u"ERROR"_s);
    const LogSummaryRow other = entry(2, u"ERROR timeout"_s, u"ERROR"_s);
    const QList<LogSummaryRow> log = otherErrors ? QList<LogSummaryRow>{failed, other} : QList<LogSummaryRow>{failed};
    QList<InspectionAIRequest> sent;
    PasteLogAIActions panel(failed, log, [&](const InspectionAIRequest &request) { sent.append(request); }, Qt::magenta,
                            palette, [](const AISuggestionContext &) { return ready(tasks); });
    panel.show();
    QTRY_COMPARE(panel.findChildren<QPushButton *>(u"logs.ai.suggestion"_s).size(), 3);
    // The errors are joined in log order with one newline between them, and the entry itself is
    // among them.
    QCOMPARE(panel.context().allErrorsSource, std::optional<QString>(failed.raw + u'\n' + other.raw));
    panel.findChildren<QPushButton *>(u"logs.ai.suggestion"_s)[task]->click();
    QCOMPARE(sent.size(), 1);
    const InspectionAIRequest &request = sent.first();
    QCOMPARE(request.source, allErrorsSource ? failed.raw + u'\n' + other.raw : failed.raw);
    QCOMPARE(request.format, u"Logs"_s);
    QCOMPARE(request.action, action);
    QCOMPARE(request.question, tasks[task].question);
    QCOMPARE(request.displayTitle, std::optional<QString>(tasks[task].title));
    // This entry has no stack trace and so no language to pass on; in questionRequests the trace
    // says Java.
    QVERIFY(request.language.isEmpty());
    QVERIFY(request.continuing.isEmpty());
}

void tst_PasteLogAIActions::questionRequests()
{
    LogSummaryRow failed = entry(1, u"ERROR boom"_s, u"ERROR"_s);
    failed.stackTrace = std::make_shared<const LogFeature::LogStackTrace>(LogFeature::LogStackTrace{u"Java"_s, u"boom"_s, {}});
    QList<InspectionAIRequest> sent;
    PasteLogAIActions panel(failed, {failed}, [&](const InspectionAIRequest &request) { sent.append(request); },
                            Qt::magenta, palette, [](const AISuggestionContext &) { return ready({}); });
    panel.show();
    auto *field = panel.findChild<QLineEdit *>(u"logs.ai.question"_s);
    auto *ask = panel.findChild<QPushButton *>(u"logs.ai.ask"_s);
    // Blank text counts as no question: the button goes off, and Return has to be refused as well.
    field->setText(u"  \n "_s);
    QVERIFY(!ask->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(sent.isEmpty());
    // Surrounding blanks are trimmed from what is sent, so this goes out as "why did it fail?".
    field->setText(u"  why did it fail?\n"_s);
    QVERIFY(ask->isEnabled());
    ask->click();
    // Asking for a conversion makes this a request for code, though it was typed rather than
    // picked from a chip. The text stays in the field after sending.
    field->setText(u"convert this to json"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].question, u"why did it fail?"_s);
    QCOMPARE(sent[0].action, InspectionAIAction::question);
    QCOMPARE(sent[0].language, u"Java"_s);
    QCOMPARE(sent[0].source, failed.raw);
    // A typed question brings no title; the hand-off then uses the question itself, as handoffs()
    // shows.
    QVERIFY(!sent[0].displayTitle);
    QCOMPARE(sent[1].action, InspectionAIAction::draftCode);
    QCOMPARE(field->text(), u"convert this to json"_s);
}

void tst_PasteLogAIActions::usedChipsLeave()
{
    const LogSummaryRow failed = entry(1, u"ERROR boom"_s, u"ERROR"_s);
    PasteLogAIActions panel(failed, {failed}, [](const InspectionAIRequest &) {}, Qt::magenta, palette,
                            [](const AISuggestionContext &) { return ready(tasks); });
    panel.show();
    QTRY_COMPARE(panel.store().unusedTasks().size(), 3);
    panel.findChildren<QPushButton *>(u"logs.ai.suggestion"_s).first()->click();
    // The store drops the task during the click, so the count is compared without waiting. The
    // rest keep their order, so the second task is now first.
    QCOMPARE(panel.store().unusedTasks().size(), 2);
    QCOMPARE(panel.store().unusedTasks().first().title, u"Summarise errors"_s);
}

// Hidden and shown again (as while the entry's note stood in for it), the panel keeps its
// chips: the used ones stay gone and the model is not asked again.
void tst_PasteLogAIActions::usedChipsStayGoneWhenShownAgain_data()
{
    QTest::addColumn<int>("padding"); // characters added to the entry
    QTest::addRow("an entry") << 0;
    QTest::addRow("a large entry") << 9000; // the store keeps only an excerpt of it
}

void tst_PasteLogAIActions::usedChipsStayGoneWhenShownAgain()
{
    QFETCH(int, padding);
    // With 9000 added characters the entry is 9011 long. A panel that compared this full text with
    // the kept excerpt would take the entry for a new one and ask the model again.
    const LogSummaryRow failed = entry(1, u"ERROR boom "_s + QString(padding, u'x'), u"ERROR"_s);
    int asked = 0;
    PasteLogAIActions panel(failed, {failed}, [](const InspectionAIRequest &) {}, Qt::magenta, palette,
                            [&](const AISuggestionContext &) {
                                ++asked;
                                return ready(tasks);
                            });
    panel.show();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.store().isLoading() && chipTitles(panel).size() == 3, 20000);
    const QString used = chipTitles(panel).first();
    panel.findChildren<QPushButton *>(u"logs.ai.suggestion"_s).first()->click();
    QTRY_COMPARE(chipTitles(panel).size(), 2); // the new row shows once laid out
    const QStringList left = chipTitles(panel);
    QVERIFY(!left.contains(used));
    // Taken after the click, so that a request caused by the click is not blamed on the hide and
    // show.
    const int askedBefore = asked;

    panel.hide();
    panel.show();
    QCOMPARE(chipTitles(panel), left);
    QCOMPARE(asked, askedBefore);
}

// A hide that cut the first load short leaves no chips to keep: shown again, they are asked for.
void tst_PasteLogAIActions::aLoadCutShortByAHideIsAskedAgain()
{
    const LogSummaryRow failed = entry(1, u"ERROR boom"_s, u"ERROR"_s);
    // Started but never finished, so the first load is still open when the panel is hidden. The
    // generator refers to it, so it is declared before the panel and outlives it.
    QPromise<QList<AISuggestedTask>> pending;
    pending.start();
    int asked = 0;
    PasteLogAIActions panel(failed, {failed}, [](const InspectionAIRequest &) {}, Qt::magenta, palette,
                            [&](const AISuggestionContext &) { return ++asked == 1 ? pending.future() : ready(tasks); });
    panel.show();
    QCOMPARE(asked, 1);
    panel.hide();
    panel.show();
    QCOMPARE(asked, 2);
    QTRY_COMPARE_WITH_TIMEOUT(chipTitles(panel).size(), 3, 20000);
}

void tst_PasteLogAIActions::failingGeneratorShowsTheFixedSet()
{
    // A model that cannot answer fails at once: the chips are the log's fixed set.
    const LogSummaryRow failed = entry(1, u"ERROR boom"_s, u"ERROR"_s);
    PasteLogAIActions panel(failed, {failed}, {}, Qt::magenta, palette, [](const AISuggestionContext &) {
        QPromise<QList<AISuggestedTask>> promise;
        promise.start();
        // The error travels inside the future, so the panel meets it when it reads the result, not
        // when it calls the generator.
        promise.setException(std::make_exception_ptr(InspectionAIError::unavailable(u"unavailable"_s)));
        promise.finish();
        return promise.future();
    });
    panel.show();
    QTRY_VERIFY(!panel.store().isLoading());
    QCOMPARE(panel.store().unusedTasks(), AISuggestionStore::fallbackTasks(panel.context()));
    QVERIFY(panel.store().usedFallback());
    QCOMPARE(panel.findChildren<QPushButton *>(u"logs.ai.suggestion"_s).size(), 3);
    QVERIFY(panel.findChild<QLineEdit *>(u"logs.ai.question"_s));
}

void tst_PasteLogAIActions::handoffs()
{
    const LogSummaryRow failed = entry(1, u"ERROR boom"_s, u"ERROR"_s);
    // A source equal to the entry's text marks a request about this entry alone, so
    // allErrorsSource stays unset. The title given, Test, wins over the question.
    InspectionAIRequest own{failed.raw, u"Logs"_s, InspectionAIAction::draftCode, u"Write a test"_s, {}, u"Test"_s, {}};
    const InspectionAIHandoff mine = PasteLogEntryDetail::handoff(failed, own);
    QCOMPARE(mine.scope, std::optional<QString>(u"Log entry"_s));
    QVERIFY(mine.generatesCode);
    QCOMPARE(mine.title, std::optional<QString>(u"Test"_s));
    QVERIFY(!mine.allErrorsSource);
    QVERIFY(!mine.explains);
    // Here the source differs from the entry's text, so the hand-off keeps the entry as its source
    // and moves the longer text to allErrorsSource. With no title given, the question serves as
    // one.
    InspectionAIRequest all{u"ERROR boom\nERROR other"_s, u"Logs"_s, InspectionAIAction::question, u"Summarize"_s, {}, {}, {}};
    const InspectionAIHandoff errors = PasteLogEntryDetail::handoff(failed, all);
    QCOMPARE(errors.source, failed.raw);
    QCOMPARE(errors.allErrorsSource, std::optional<QString>(all.source));
    QCOMPARE(errors.title, std::optional<QString>(u"Summarize"_s));
}

QTEST_MAIN(tst_PasteLogAIActions)
#include "tst_PasteLogAIActions.moc"
