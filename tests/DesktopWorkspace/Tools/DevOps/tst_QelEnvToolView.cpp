/*
 * Drives the .env compare and validate view through a real workbench model and checks what it
 * shows, masks and hands to Copy. Text goes in through the model under one tool kind, while mode,
 * layout and the selected problem go in through a view state shared by the whole process. The view
 * has to follow both, so the tests set one or the other and then read its editors, result page,
 * status and card. Because that state outlives a test, it is reset before each one. The pure
 * helpers for status, line tints, heights and selection are tested without a view.
 */
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/NumberedTextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelEnvScreen;
using DesignSystem::CraftelColor;

namespace {

constexpr ToolKind tool = ToolKind::envDiff;

// Computes the diff from the same two texts that it passes on, so a row of the table can't pair a
// text with another text's diff. The diff is also made in validate mode, where b is empty.
Status statusOf(int mode, const QString &a, const QString &b)
{
    return QelEnvScreen::status(mode, a, b, QelEnvEngine::diff(a, b));
}

} // namespace

// Needed for the Status column of the data table: QTest stores the cells by their meta type. It
// has to stand outside the unnamed namespace, at global scope.
Q_DECLARE_METATYPE(QelEnvScreen::Status)

class TestQelEnvToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void statusLine_data();
    void statusLine();
    void tintsAndHeights();
    void diffScreen();
    void validateScreen();
    void revealLastsItsPeriod();
    void swapAndLayouts();
    void longFilesAreReadBesideTheScreen();
    void envValidateCopiesWhatPythonFinds_data();
    void envValidateCopiesWhatPythonFinds();

private:
    // The object the views are built on is the one changed here, so a setter called by a test
    // reaches a view that already exists.
    QelDevOpsViewState &state() { return QelDevOpsViewState::shared(); }
};

// QTest calls this before each test function and again before each data row. Without it, a mode,
// layout or selected problem left by one test would decide what the next view shows.
void TestQelEnvToolView::init()
{
    // Counts are grouped by the default locale. The expected text "38,195 differences" holds only
    // with a comma as the separator, whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    state().setEnvMode(diffMode);
    state().setEnvLayout(splitLayout);
    state().setEnvProblem(std::nullopt);
}

// Mode 0 compares a with b, and mode 1 validates a alone, so b stays empty there. The last cell is
// the optional tone, unset in the rows whose keys match and in the validate rows.
void TestQelEnvToolView::statusLine_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QelEnvScreen::Status>("status");

    const auto info = QelStatusTone::info;
    const std::optional<QelStatusTone> none;
    QTest::newRow("identical") << 0 << "A=1" << "A=1"
                               << Status{"Keys match", CraftelColor::success, true, {"Values match too"}, none};
    // Only keys decide the headline. B=2 against B=3 still reads "Keys match" with the success
    // colour, and the differing value is told in the detail.
    QTest::newRow("one value") << 0 << "A=1\nB=2" << "A=1\nB=3"
                               << Status{"Keys match", CraftelColor::success, true, {"1 value differ"}, none};
    QTest::newRow("missing in B") << 0 << "A=1\nB=2" << "A=1"
                                  << Status{"1 difference", CraftelColor::tertiaryText, true, {"1 missing in B"},
                                            QelStatusTone::warning};
    // A key found only in B counts as "1 key differ", while one found only in A has its own
    // wording, "1 missing in B".
    QTest::newRow("extra in B") << 0 << "A=1" << "A=1\nC=2"
                                << Status{"1 difference", CraftelColor::tertiaryText, true, {"1 key differ"},
                                          QelStatusTone::warning};
    QTest::newRow("one side") << 0 << "A=1" << "" << Status{"Paste the second file", CraftelColor::tertiaryText, true, {}, info};
    QTest::newRow("none") << 0 << "" << "" << Status{"", CraftelColor::tertiaryText, true, {}, info};
    // Whitespace is not the same as no text when comparing: " \n" against "A=1" gives a real
    // difference, not a request to paste a file. Validate mode does treat blank text as nothing,
    // as the next row shows.
    QTest::newRow("blank counts in diff") << 0 << " \n" << "A=1"
                                          << Status{"1 difference", CraftelColor::tertiaryText, true, {"1 key differ"},
                                                    QelStatusTone::warning};
    QTest::newRow("validate blank") << 1 << " \n\n" << "" << Status{"", CraftelColor::tertiaryText, true, {}, none};
    QTest::newRow("validate valid") << 1 << "A=1\nB=2\n" << ""
                                    << Status{"Valid .env", CraftelColor::success, true, {"2 keys"}, none};
    QTest::newRow("validate errors and warnings") << 1 << "A=1 \nB\nC=2\t" << ""
                                                  << Status{"1 error · 2 warnings", CraftelColor::danger, false, {"3 lines"}, none};
    QTest::newRow("validate warnings only") << 1 << "A=1 " << ""
                                            << Status{"1 warning", CraftelColor::warning, false, {"1 line"}, none};
}

void TestQelEnvToolView::statusLine()
{
    QFETCH(int, mode);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QelEnvScreen::Status, status);
    QCOMPARE(statusOf(mode, a, b), status);
}

void TestQelEnvToolView::tintsAndHeights()
{
    // K is set twice in the first text, so only its last setting, at index 1, is compared with
    // K=3. GONE at index 2 has no partner, and SAME is equal although it sits on different lines.
    // These tints count lines from 0.
    const QelEnvEngine::Diff diff =
        QelEnvEngine::diff(QStringLiteral("K=1\nK=2\nGONE=x\nSAME=1"), QStringLiteral("SAME=1\nK=3\nNEW=y"));
    const CompareTints tints = compareTints(diff);
    QCOMPARE(tints.a, (QelLineTints{{1, QelLineTint::deleted}, {2, QelLineTint::deleted}}));
    QCOMPARE(tints.b, (QelLineTints{{1, QelLineTint::add}, {2, QelLineTint::add}}));

    const QelEnvEngine::Parsed parsed = QelEnvEngine::parse(QStringLiteral("A=1 \nB\nC"));
    QCOMPARE(validateTints(parsed, std::nullopt), (QelLineTints{{1, QelLineTint::error}, {2, QelLineTint::error}}));
    QCOMPARE(validateTints(parsed, 0), (QelLineTints{{0, QelLineTint::hit}, {1, QelLineTint::error}, {2, QelLineTint::error}}));
    QCOMPARE(validateTints(parsed, 7), validateTints(parsed, std::nullopt));

    const QelEnvEngine::Diff same = QelEnvEngine::diff(QStringLiteral("A=1"), QStringLiteral("A=1"));
    // The second argument bounds the height: the same matching result takes 174 out of 1000 but
    // falls to the least height, 120, when only 200 is there.
    QCOMPARE(resultHeight(same, 1000), 174.0);
    QCOMPARE(resultHeight(same, 200), 120.0);
    QCOMPARE(resultHeight(diff, 1000), 120.0); // three rows, 118, raised to the least height

    // Choosing the selected row again clears it, choosing another row moves the selection, and
    // choosing nothing clears it.
    QCOMPARE(toggledSelection(std::nullopt, 2), 2);
    QCOMPARE(toggledSelection(2, 2), std::nullopt);
    QCOMPARE(toggledSelection(2, 1), 1);
    QCOMPARE(toggledSelection(2, std::nullopt), std::nullopt);
}

void TestQelEnvToolView::diffScreen()
{
    {
        // The lines each editor marks are those of the keys that differ, the last setting of a
        // key set twice included, and never an unchanged key's.
        QelWorkbenchModel model;
        // The inner block destroys this view before the next one is built on the same shared
        // state. The model is declared first so that it outlives the view.
        QelEnvToolView view(model, state());
        model.setText(QStringLiteral("DATABASE_URL=postgres://db.staging/app\nREDIS_URL=redis://cache:6379/0\n"
                                     "LOG_LEVEL=info\nFEATURE_X=true\n"),
                      tool);
        model.setField(tool, &QelWorkbenchDraft::secondary,
                       QStringLiteral("# production\nDATABASE_URL=postgres://db.prod/app\nREDIS_URL=redis://cache:6379/0\n"
                                      "LOG_LEVEL=info\nLOG_LEVEL=debug\n"));
        QCOMPARE(view.editorA()->textView()->lineTints().keys().size(), 3);
        // DATABASE_URL and LOG_LEVEL differ, and FEATURE_X is missing in B. The editor's tints are
        // keyed from 1, unlike the result of compareTints.
        for (const int line : {1, 3, 4}) // counted from 1
            QVERIFY2(view.editorA()->textView()->lineTints().contains(line), qPrintable(QString::number(line)));
        QCOMPARE(view.editorB()->textView()->lineTints().keys().size(), 2);
        for (const int line : {2, 5})
            QVERIFY2(view.editorB()->textView()->lineTints().contains(line), qPrintable(QString::number(line)));
    }

    QelWorkbenchModel model;
    QelEnvToolView view(model, state());
    view.resize(1000, 700);
    view.show();
    QCOMPARE(view.result()->currentWidget()->findChild<QLabel *>() != nullptr, true);
    QCOMPARE(qobject_cast<QelEmptyState *>(view.result()->currentWidget())->titleLabel()->text(),
             QStringLiteral("Paste two .env files"));

    model.setText(QStringLiteral("PORT=80"), tool);
    // The current page is fetched again after the text has changed. The cast gives null unless the
    // page itself is an empty state, so it also tells which kind of page is on show.
    auto *oneEmpty = qobject_cast<QelEmptyState *>(view.result()->currentWidget());
    QCOMPARE(oneEmpty->detailLabel()->text(), QStringLiteral("Put the other .env file in .env B to compare them."));
    QVERIFY(oneEmpty->standardButtons().isEmpty());

    // PORT is shown in the clear while the value of DB_PASSWORD is masked, and a dash stands for
    // the side that lacks the key.
    model.setField(tool, &QelWorkbenchDraft::secondary, QStringLiteral("PORT=81\nDB_PASSWORD=hunter2\n"));
    QCOMPARE(view.result()->currentWidget()->objectName().isEmpty(), true);
    QCOMPARE(view.compareTable()->model()->rows(),
             (QList<QelTableRow>{{0, {"CHANGED", "PORT", "80", "81"}}, {1, {"EXTRA", "DB_PASSWORD", "—", "••••"}}}));
    QCOMPARE(view.status()->text(), QStringLiteral("2 differences"));
    // Masking belongs to the table and to what is recorded from it. The editor keeps the text as
    // typed, since it is what the user edits.
    QVERIFY(view.editorB()->text().contains(u"hunter2"));
    // The screen card records the masked comparison for Copy and the AI.
    QCOMPARE(view.card()->pane()->value(),
             QStringLiteral("Change\tKey\tA\tB\nCHANGED\tPORT\t80\t81\nEXTRA\tDB_PASSWORD\t—\t••••"));
    QCOMPARE(view.editorA()->textView()->lineTints().value(1).isValid(), true);

    // B still ends in a newline and A does not, and that is no difference. With no rows left to
    // record, the card's value goes back to empty.
    model.setText(QStringLiteral("PORT=81\nDB_PASSWORD=hunter2"), tool);
    QCOMPARE(view.result()->currentWidget()->findChild<QWidget *>(QStringLiteral("envDiff.match")) != nullptr, true);
    QCOMPARE(view.card()->pane()->value(), QString());
}

void TestQelEnvToolView::validateScreen()
{
    QelWorkbenchModel model;
    QelEnvToolView view(model, state());
    view.resize(1000, 700);
    view.show();
    // The mode changes after the view is built and shown, so this checks that it follows the
    // state. The visibility checks depend on show(), because a child of a hidden window is never
    // visible.
    state().setEnvMode(validateMode);
    QVERIFY(!view.editorB()->isVisible());
    // The problems stack has three pages: 0 for no text, 1 for a valid file, 2 for the table of
    // problems.
    QCOMPARE(view.problems()->currentIndex(), 0);

    model.setText(QStringLiteral("A=1\nA=2 \nB"), tool);
    QCOMPARE(view.problems()->currentIndex(), 2);
    QCOMPARE(view.problemsTable()->model()->rows(),
             (QList<QelTableRow>{{0, {"WARN", "2", "Trailing spaces in the value"}},
                                 {1, {"ERROR", "2", "A is set twice"}},
                                 {2, {"ERROR", "3", "Line has no =: “B”"}}}));
    QCOMPARE(view.status()->text(), QStringLiteral("2 errors · 1 warning"));
    // The toolbar's Copy takes the problems on show, not the comparison of Diff mode.
    auto *bar = view.toolbarRow()->findChild<QelDevOpsBarIcons *>();
    QVERIFY(bar);
    QVERIFY(!bar->copyButton()->isDimmed());
    const QString problems = u"Level\tLine\tProblem\nWARN\t2\tTrailing spaces in the value\nERROR\t2\tA is set twice\n"
                             u"ERROR\t3\tLine has no =: “B”"_qs;
    // Card, model output and clipboard have to hold the same text, header included. Checking one
    // alone would miss a mode switch that updated only some of them.
    QCOMPARE(view.card()->pane()->value(), problems);
    QCOMPARE(model.shownOutput(tool), problems);
    bar->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), problems);

    // Emitting the table's signal stands in for a click. The second one on row 2 goes through the
    // toggle and clears the selection.
    Q_EMIT view.problemsTable()->rowSelected(2);
    QCOMPARE(state().envProblem(), 2);
    Q_EMIT view.problemsTable()->rowSelected(2);
    QCOMPARE(state().envProblem(), std::nullopt);
    Q_EMIT view.problemsTable()->rowSelected(0);
    state().setEnvMode(diffMode);
    state().setEnvMode(validateMode);
    QCOMPARE(state().envProblem(), 0); // only the picker clears it

    // Fixing the text moves the stack to the valid page, and with no problem left to take, Copy is
    // dimmed.
    model.setText(QStringLiteral("A=1"), tool);
    QCOMPARE(view.problems()->currentIndex(), 1);
    QCOMPARE(view.status()->text(), QStringLiteral("Valid .env"));
    QVERIFY(bar->copyButton()->isDimmed());
}

// The clock is replaced and check() is called by hand, so the test passes through the whole period
// without waiting.
void TestQelEnvToolView::revealLastsItsPeriod()
{
    QelWorkbenchModel model;
    QelEnvToolView view(model, state());
    qint64 now = 1'000'000;
    // The lambda reads now by reference, so adding to the variable moves the view's time. The unit
    // is milliseconds.
    view.revealPeriod()->setClock([&now] { return now; });
    model.setText(QStringLiteral("TOKEN=a"), tool);
    model.setField(tool, &QelWorkbenchDraft::secondary, QStringLiteral("TOKEN=b"));
    // mid(2) leaves out the change and key cells, so only the values of A and B are compared.
    QCOMPARE(view.compareTable()->model()->rows().first().cells.mid(2), (QStringList{"••••", "••••"}));

    view.toggleReveal();
    QVERIFY(view.isRevealed());
    QCOMPARE(view.compareTable()->model()->rows().first().cells.mid(2), (QStringList{"a", "b"}));
    now += 10'000;
    view.revealPeriod()->check();
    QVERIFY(view.isRevealed());
    view.toggleReveal(); // hides at once
    QVERIFY(!view.isRevealed());
    // This press comes at 1,010,000. The check at 1,024,000 is 14 seconds in and still shows the
    // values, though a period counted from the first press would have ended at 1,015,000. The
    // check at 1,025,000 reaches 15 seconds and hides them.
    view.toggleReveal(); // a new period from this press
    now += 14'000;
    view.revealPeriod()->check();
    QVERIFY(view.isRevealed());
    now += 1'000; // fifteen seconds on the clock, as after a suspend the timer never saw
    view.revealPeriod()->check();
    QVERIFY(!view.isRevealed());
    QCOMPARE(view.compareTable()->model()->rows().first().cells.mid(2), (QStringList{"••••", "••••"}));
}

void TestQelEnvToolView::swapAndLayouts()
{
    QelWorkbenchModel model;
    QelEnvToolView view(model, state());
    view.resize(1000, 700);
    view.show();
    // Only B has text, so the swap has to move an empty side too. Afterwards A holds "B=1", and
    // the screen asks for the other file in B.
    model.setField(tool, &QelWorkbenchDraft::secondary, QStringLiteral("B=1"));
    view.swapFiles();
    QCOMPARE(model.draft(tool).text, QStringLiteral("B=1"));
    QCOMPARE(model.draft(tool).secondary, QString());
    QCOMPARE(qobject_cast<QelEmptyState *>(view.result()->currentWidget())->detailLabel()->text(),
             QStringLiteral("Put the other .env file in .env B to compare them."));

    state().setEnvLayout(tableLayout);
    QVERIFY(!view.editorA()->isVisible());
    QVERIFY(view.result()->isVisible());
    state().setEnvLayout(splitLayout);
    QVERIFY(view.editorA()->isVisible() && view.editorB()->isVisible());
}

void TestQelEnvToolView::longFilesAreReadBesideTheScreen()
{
    QelWorkbenchModel model;
    QelEnvToolView view(model, state());
    view.resize(1000, 700);
    view.show();
    QString a;
    // Each line is 11 characters plus the digits of i. The first 10,000 keys take 148,890
    // characters, and 28,195 more of 16 characters pass 600,000, which makes 38,195 keys. One is
    // changed and the other 38,194 are missing in B.
    for (int i = 0; a.size() < 600'000; ++i)
        a += u"KEY_"_qs + QString::number(i) + u"=value\n"_qs;
    model.setText(a, tool);
    model.setField(tool, &QelWorkbenchDraft::secondary, u"KEY_0=changed\n"_qs);
    // Busy while the files are read, nothing of the empty state left on show.
    QCOMPARE(view.result()->currentWidget()->objectName(), u"envDiff.progress"_qs);
    QCOMPARE(view.status()->text(), QString());
    // The result arrives later through the event loop, so the check has to retry. A plain
    // comparison would see the empty status of the busy view.
    QTRY_COMPARE(view.status()->text(), QStringLiteral("38,195 differences"));
    QCOMPARE(view.compareTable()->model()->rows().first(), (QelTableRow{0, {"CHANGED", "KEY_0", "value", "changed"}}));
    // The editor holds the file's beginning, the note under it says so.
    QVERIFY(view.editorA()->text().size() < a.size());
    auto *note = view.findChild<QLabel *>(u"tool.previewNote"_qs);
    QVERIFY(note && note->isVisible());
    // Only the beginning is compared. What Copy takes comes from the comparison, not from the
    // shortened text in the editor.
    QVERIFY(model.shownOutput(tool)->startsWith(u"Change\tKey\tA\tB\nCHANGED\tKEY_0\tvalue\tchanged\n"_qs));
}

// The peer is python3 reading the file line by line: partition at "=", str.isidentifier for the
// key, a key seen before for a duplicate.
void TestQelEnvToolView::envValidateCopiesWhatPythonFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lines"); // with a problem, as python3 finds them

    QTest::addRow("duplicate and bad key") << u"APP_ENV=staging\nAPP_ENV=production\nbad key=1\nPORT=8080\n"_qs
                                           << QList<int>{2, 3};
    QTest::addRow("clean") << u"APP_ENV=staging\nPORT=8080\n"_qs << QList<int>{};
}

// Validate mode's toolbar Copy takes the problems on show, one line each after the header.
void TestQelEnvToolView::envValidateCopiesWhatPythonFinds()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, lines);
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    state.setEnvMode(validateMode);
    QelWorkbenchModel model;
    QelEnvToolView view(model, state);
    view.resize(1000, 700);
    view.show();
    model.setText(text, ToolKind::envDiff);
    auto *bar = view.toolbarRow()->findChild<QelDevOpsBarIcons *>();
    QVERIFY(bar);
    QCOMPARE(bar->copyButton()->isDimmed(), lines.isEmpty());
    // A known text without a line break. If a clean file leaves the clipboard alone, the split
    // finds no rows after the first line and the copied list stays empty.
    QGuiApplication::clipboard()->setText(u"before"_qs);
    bar->copy();
    QList<int> copied;
    const QStringList rows = QGuiApplication::clipboard()->text().split(u'\n');
    // Field 1 between tabs is the line number: "ERROR", "2" and the message give 2. The first row
    // is the header and is left out.
    for (const QString &row : rows.mid(1))
        copied.append(row.section(u'\t', 1, 1).toInt());
    QCOMPARE(copied, lines);
    if (!lines.isEmpty())
        QCOMPARE(model.shownOutput(ToolKind::envDiff), QGuiApplication::clipboard()->text());
    // Puts back the shared mode. A failed check returns before this point, and then init() does it
    // for the next test.
    state.setEnvMode(diffMode);
}

// Widgets and the clipboard need a full application object, not only an event loop. The moc file
// is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestQelEnvToolView)
#include "tst_QelEnvToolView.moc"
