/*
 * Presses the copy button and checks the clipboard, the icon and the timers behind the copied
 * mark. The waits are found as active QTimer children of the button and restarted at zero, so no
 * test sits through the real 1.5 seconds.
 */
#include "WorkspaceFeature/Paste/Controls/CopyIconButton.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using WorkspaceFeature::CopyIconButton;

class TestCopyIconButton : public QObject
{
    Q_OBJECT

private:
    // The mark's waits still running, in the order the presses started them.
    static QList<QTimer *> pendingWaits(const CopyIconButton &button)
    {
        // A finished single-shot timer may still be a child, so only active ones count. The order
        // follows the button's child list, which is creation order.
        QList<QTimer *> waits;
        for (QTimer *timer : button.findChildren<QTimer *>())
            if (timer->isActive())
                waits.append(timer);
        return waits;
    }

private Q_SLOTS:
    void startsAsACopyIconWithItsTooltip()
    {
        CopyIconButton button(u"abc"_s);
        QCOMPARE(button.iconName(), u"doc.on.doc"_s);
        QCOMPARE(button.toolTip(), u"Copy"_s);
        QVERIFY(!button.isShowingCopied());
    }

    void pressCopiesExactlyTheTextAndShowsTheMarkForItsOwnWait()
    {
        // A different text goes in first, so a match afterwards proves that the press wrote it.
        QGuiApplication::clipboard()->setText(u"old"_s);
        CopyIconButton button(u"{\n  \"a\": 1\n}"_s);
        button.click();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"{\n  \"a\": 1\n}"_s);
        QVERIFY(button.isShowingCopied());
        QCOMPARE(button.iconName(), u"checkmark"_s);
        const QList<QTimer *> waits = pendingWaits(button);
        QCOMPARE(waits.size(), 1);
        QCOMPARE(waits[0]->interval(), 1500);
        QVERIFY(waits[0]->isSingleShot());
        // Restarting with 0 replaces the interval; the timeout then arrives when QTRY_VERIFY turns
        // the event loop.
        waits[0]->start(0); // the 1.5 seconds pass
        QTRY_VERIFY(!button.isShowingCopied());
        QCOMPARE(button.iconName(), u"doc.on.doc"_s);
    }

    void secondPressDoesNotExtendTheFirstPressesMark()
    {
        CopyIconButton button(u"x"_s);
        button.click();
        button.click();
        QList<QTimer *> waits = pendingWaits(button);
        QCOMPARE(waits.size(), 2); // each press waits on its own; none was cancelled
        waits[0]->start(0);        // the first press's wait ends first
        QTRY_VERIFY(!button.isShowingCopied());
        // The mark is already gone while the second wait still runs, so the earliest wait decides
        // when it ends.
        QVERIFY(waits[1]->isActive());
    }

    void copiesTheTextSetLater()
    {
        CopyIconButton button;
        button.setCopiedText(u"later"_s);
        button.click();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"later"_s);
    }
};

QTEST_MAIN(TestCopyIconButton)
#include "tst_CopyIconButton.moc"
