/*
 * Shows the diff screen and its parts in windows and drives them by keys, clicks, pastes and
 * scroll bars. The screen and the test share one QelDiffModel: edits, pastes and menu choices are
 * checked in the model, and writes to the model are checked in the panes. Whatever depends on a
 * comparison is read after settle(), and widget updates that may come later are polled. The text
 * view, the editor and the scroll link are also tested alone, without a model.
 */
#include "AppContracts/ClipboardService.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffChangeList.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffEditor.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffIdenticalBanner.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffScrollLink.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffSidePane.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffTextView.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffToolView.h"
#include "Support/FakeClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QTreeView>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// The join adds no break after the last line, so the count is exact. With one, 99 lines would
// become 100 and need a third digit.
QString lines(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("line %1").arg(i));
    return list.join(u'\n');
}

// The event loop runs during the wait, so the finished comparison can be delivered; false means
// ten seconds were not enough.
bool settle(QelDiffModel &model)
{
    return QTest::qWaitFor([&] { return !model.work().isWorking(); }, 10'000);
}

// A screen over a fresh model, shown in a window.
struct Shown
{
    // The order of these members matters: the screen is built on the model, so the model has to be
    // made first and destroyed last.
    QelDiffModel model;
    QelDiffToolView screen{model};
    Shown()
    {
        screen.resize(1000, 700);
        screen.show();
    }
};

} // namespace

class TestQelDiffToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gutterWidth_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("digits");
        // The column has room for two digits at least, so it does not widen at the tenth line.
        QTest::addRow("one line") << 1 << 2;
        QTest::addRow("99 lines") << 99 << 2;
        QTest::addRow("100 lines") << 100 << 3;
    }

    void gutterWidth()
    {
        QFETCH(int, lineCount);
        QFETCH(int, digits);
        QelDiffTextView view;
        // Before there is any text the gutter is a fixed 14.
        QCOMPARE(view.lineNumberGutter(), 14.0);
        view.setText(lines(lineCount));
        // The expected widths are built from the view's own font, so they hold whatever font the
        // platform gives.
        const qreal digit = QFontMetricsF(view.font()).horizontalAdvance(QStringLiteral("0"));
        // At 100 lines the numbers end at three digit widths plus 18, and the text starts 18
        // further on.
        QCOMPARE(view.numberRight(), digits * digit + 18);
        QCOMPARE(view.lineNumberGutter(), digits * digit + 36);
        // The unified listing sizes both columns by its label count.
        QelDiffPaneDecor decor;
        decor.numbersA = QList<qint64>(lineCount, 1);
        decor.numbersB = QList<qint64>(lineCount, 1);
        view.setDecor(decor);
        QCOMPARE(view.lineNumberGutter(), view.secondRight() + 20);
        // The labels all read 1, yet with 100 of them both columns get three digits: six digit
        // widths plus 36, then 20 more before the text.
        QCOMPARE(view.secondRight(), 2 * digits * digit + 36);
    }

    void fillersAboveTheFirstLineAndAfterTheLast()
    {
        QelDiffTextView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(QStringLiteral("a\nb\nc\nd\ne\n"));
        QelDiffPaneDecor decor;
        // The pairs are a line number, counted from 1, and the number of filler rows above it. The
        // final line break opens an empty sixth line, so 7 is out of range.
        decor.fillersBefore = {{1, 2}, {5, 1}, {7, 4}}; // 7 is past the last line: ignored
        decor.trailingFillers = 3;
        view.setDecor(decor);
        // A row is 20 high, so two fillers push the first line down by 40.
        QCOMPARE(view.rectForLine(1)->top(), QelDiffTextView::topInset + 40);
        QCOMPARE(view.rectForLine(5)->top() - view.rectForLine(4)->top(), 40.0);
        QCOMPARE(view.trailingSpacerRect().height(), 60.0);
        // Fillers are space in the layout and must not get into the text, or they would end up in
        // the compared and copied content.
        QCOMPARE(view.text(), QStringLiteral("a\nb\nc\nd\ne\n"));
    }

    void oversizedPasteIsRefused()
    {
        // The notice is shared by the whole process. Clearing it first makes sure that the message
        // found below comes from this paste.
        QelInputNotice::shared().setMessage(std::nullopt);
        QelDiffTextView view;
        QApplication::clipboard()->setText(QString(20'000'001, u'x'));
        view.paste();
        // A text that is too long is refused whole and not cut to fit.
        QVERIFY(view.text().isEmpty());
        QVERIFY(QelInputNotice::shared().message());
        QelInputNotice::shared().setMessage(std::nullopt);
        QApplication::clipboard()->setText(QStringLiteral("small"));
        view.paste();
        QCOMPARE(view.text(), QStringLiteral("small"));
    }

    void screenPasteIsRefusedAboveTheLimit()
    {
        QelDiffModel model;
        QelDiffToolView screen(model);
        FakeClipboard clipboard;
        // The screen takes its clipboard from the environment, so this paste never touches the
        // system's clipboard.
        QelEnvironment::set<QelClipboardKey>(&screen, &clipboard);
        QelInputNotice::shared().setMessage(std::nullopt);
        screen.pasteIntoSide(0);
        QVERIFY(model.original().isEmpty());
        clipboard.text = QString(20'000'001, u'x');
        screen.pasteIntoSide(0);
        // The limit has to hold on this way in as well, since the screen writes to the model and
        // not through the view's own paste.
        QVERIFY(model.original().isEmpty());
        QVERIFY(QelInputNotice::shared().message());
        QelInputNotice::shared().setMessage(std::nullopt);
        clipboard.text = QStringLiteral("left");
        screen.pasteIntoSide(0);
        QCOMPARE(model.original(), QStringLiteral("left"));
    }

    void keysAndMenu()
    {
        QelDiffModel model;
        QelDiffToolView screen(model);
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QAction *keyOrder = screen.menuAction(QStringLiteral("Ignore key order"));
        QVERIFY(keyOrder);
        // Key order has no meaning for plain text, so the item is off until a data format is
        // chosen.
        QVERIFY(!keyOrder->isEnabled());
        // The shortcuts go to the window, which is why it has to be exposed first. Ctrl+Shift+4
        // picks XML and Ctrl+Shift+1 goes back to text.
        QTest::keyClick(&screen, Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(model.compareAs(), QelDiffCompare::xml);
        QVERIFY(keyOrder->isEnabled());
        QVERIFY(screen.menuAction(QStringLiteral("XML"))->isChecked());
        // Turning the checked item off changes nothing.
        screen.menuAction(QStringLiteral("XML"))->trigger();
        QCOMPARE(model.compareAs(), QelDiffCompare::xml);
        QVERIFY(screen.menuAction(QStringLiteral("XML"))->isChecked());
        QTest::keyClick(&screen, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(model.compareAs(), QelDiffCompare::text);

        model.setOriginal(QStringLiteral("a\nx\nb\nx"));
        model.setModified(QStringLiteral("a\ny\nb\ny"));
        QVERIFY(settle(model));
        // With no change selected yet, the first step down goes to change 0. The step up from
        // there wraps to the last of the two.
        QTest::keyClick(&screen, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(model.change(), 0);
        QCOMPARE(screen.positionLabel()->text(), QStringLiteral("Change 1 of 2"));
        QTest::keyClick(&screen, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(model.change(), 1);
    }

    void swapAndEmptySides()
    {
        QelDiffModel model;
        QelDiffToolView screen(model);
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.pane(0)->emptyActions()->isVisible());
        // isHidden() tells whether the label itself was hidden, whatever the state of its parents.
        QVERIFY(screen.positionLabel()->isHidden());
        model.setOriginal(QStringLiteral("A"));
        model.setModified(QStringLiteral("B"));
        // Text from the model replaces the empty side's buttons at once, before any comparison is
        // in.
        QVERIFY(!screen.pane(0)->emptyActions()->isVisible());
        screen.swapSides();
        QCOMPARE(model.original(), QStringLiteral("B"));
        QCOMPARE(model.modified(), QStringLiteral("A"));
        QVERIFY(settle(model));
        QCOMPARE(model.result().sourceOriginal, QStringLiteral("B"));
        QTRY_COMPARE(screen.pane(0)->editor()->textView()->text(), QStringLiteral("B"));
        // Lines in the decor count from 1, so this is the single line B, marked as deleted.
        QTRY_VERIFY(screen.pane(0)->editor()->textView()->decor().deleted.contains(1));
        screen.pane(0)->deleteButton()->click();
        QVERIFY(model.original().isEmpty());
        // The delete button clears its own side and leaves the other alone.
        QCOMPARE(model.modified(), QStringLiteral("A"));
    }

    void bannerOnlyOnceComputed()
    {
        QelDiffModel model;
        QelDiffToolView screen(model);
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        model.setOriginal(QStringLiteral("same\ntext"));
        model.setModified(QStringLiteral("same\ntext"));
        // The texts are equal from here on, but the banner has to wait for the comparison to say
        // so, or it would flash up while someone is still typing.
        QVERIFY(model.work().isWorking());
        QVERIFY(!screen.showsIdentical());
        QVERIFY(screen.banner()->isHidden());
        QVERIFY(settle(model));
        QVERIFY(screen.showsIdentical());
        QVERIFY(!screen.banner()->isHidden());
        QCOMPARE(screen.banner()->y(), 150);
        model.setModified(QStringLiteral("other"));
        QVERIFY(settle(model));
        QVERIFY(screen.banner()->isHidden());
    }

    // Compared as data, the list under the panes holds one row per field change; a click
    // selects the change, and a value of megabytes shows only its beginning.
    void changeListRowsAndSelection()
    {
        Shown shown;
        QelDiffModel &model = shown.model;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.screen));
        model.setCompareAs(QelDiffCompare::json);
        // The quotes are part of the value, so it can be put into the JSON as it stands.
        const QString big = QStringLiteral("\"") + QString(300'000, u'x') + QStringLiteral("\"");
        model.setOriginal(QStringLiteral(R"({"a": 1, "b": "x", "c": %1})").arg(big));
        model.setModified(QStringLiteral(R"({"a": 2, "c": "short", "d": true})"));
        QVERIFY(settle(model));
        QelDiffChangeList *list = shown.screen.changeList();
        QVERIFY(list->isVisible());
        QCOMPARE(list->title()->text(), QStringLiteral("4 changes"));
        QAbstractItemModel *rows = list->rows()->model();
        // a and c change, b is removed and d is added. The rows follow that order of keys, so row
        // 2 is c.
        QCOMPARE(rows->rowCount(), 4);
        QCOMPARE(rows->index(0, 1).data().toString(), QStringLiteral("$.a"));
        QCOMPARE(rows->index(0, 2).data().toString(), QStringLiteral("1 → 2"));
        const QString cut = rows->index(2, 2).data().toString();
        QVERIFY(cut.size() < 5'000);
        // The new value still stands at the end, so the long old value was cut by itself and not
        // the finished row.
        QVERIFY(cut.endsWith(QStringLiteral("\"short\"")));
        list->rows()->setCurrentIndex(rows->index(3, 0));
        // The row number is also the index of the change in the model.
        QCOMPARE(model.selection(), std::optional<qsizetype>(3));
    }

    void editsReachTheModelAndKeepUndo()
    {
        QelDiffModel model;
        QelDiffToolView screen(model);
        screen.show();
        QelDiffTextView *view = screen.pane(1)->editor()->textView();
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("abc"));
        QCOMPARE(model.modified(), QStringLiteral("abc"));
        // Typing goes to the model, which may hand the same text back to the pane. Setting it
        // again would empty the undo stack and move the cursor.
        QVERIFY(view->canUndo());
        model.setModified(QStringLiteral("abc")); // the same text back from the model
        QVERIFY(view->canUndo());
        QCOMPARE(view->cursorPosition(), 3);
    }

    void restylesAreCoalesced()
    {
        QelDiffScrollLink link;
        QelDiffEditor editor(link, QStringLiteral("diff.original"));
        // Building the editor can schedule a restyle of its own, which has to be over before the
        // count is taken.
        QTRY_VERIFY(!editor.restyleScheduled());
        const int before = editor.restyleCount();
        editor.setText(QStringLiteral("{\"a\": 1}"));
        editor.setSyntax(QelCodeLine::Json{});
        QelDiffPaneDecor decor;
        decor.added = {1};
        editor.setDecor(decor);
        QVERIFY(editor.restyleScheduled());
        QTRY_VERIFY(!editor.restyleScheduled());
        // Three setters in a row ask for a restyle and share one, as it runs later from the event
        // loop.
        QCOMPARE(editor.restyleCount(), before + 1);
        QVERIFY(!editor.textView()->lineFormats(0).isEmpty());
        editor.setSyntax(std::nullopt);
        QTRY_VERIFY(!editor.restyleScheduled());
        // The line is still decorated as added, so the formats hold the syntax colours and not the
        // decoration.
        QVERIFY(editor.textView()->lineFormats(0).isEmpty());
    }

    void scrollLinkKeepsPanesLevel()
    {
        QelDiffScrollLink link;
        QWidget window;
        // The window owns both views and deletes them. The link is declared before the window and
        // therefore outlives them.
        auto *left = new QelDiffTextView(&window);
        auto *right = new QelDiffTextView(&window);
        left->setGeometry(0, 0, 300, 200);
        right->setGeometry(300, 0, 300, 200);
        window.resize(600, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        left->setText(lines(300));
        right->setText(lines(40));
        link.attach(left);
        // Attaching the same view twice must not count it twice.
        link.attach(left);
        link.attach(right);
        QCOMPARE(link.paneCount(), 2);
        left->verticalScrollBar()->setValue(20);
        QCOMPARE(right->verticalScrollBar()->value(), 20);
        left->verticalScrollBar()->setValue(200);
        // The shorter pane stops at its end, and the next check shows that it does not pull the
        // longer one back to its own position.
        QCOMPARE(right->verticalScrollBar()->value(), right->verticalScrollBar()->maximum());
        QCOMPARE(left->verticalScrollBar()->value(), 200);
        link.detach(right);
        left->verticalScrollBar()->setValue(0);
        // A detached pane stays where it was when the other one moves.
        QCOMPARE(right->verticalScrollBar()->value(), right->verticalScrollBar()->maximum());
        link.reveal(50);
        // The row is placed a fifth of a page below the top, so some lines before it stay in view:
        // with a page of 10 the value would be 48.
        QTRY_COMPARE(left->verticalScrollBar()->value(), 50 - int(0.2 * left->verticalScrollBar()->pageStep()));
    }
};

// The widgets and the clipboard need the full QApplication that QTEST_MAIN makes.
QTEST_MAIN(TestQelDiffToolView)
#include "tst_QelDiffToolView.moc"
