#include "HostPlatform/Desktop/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using namespace HostPlatform;

// Offscreen, like X11 without a window manager, nobody hands the keyboard on when the
// window that has it closes: what comes back is the watcher's doing.
class TestFocusReturn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void closedWindowHandsBack_data();
    void closedWindowHandsBack();
    void dialogOpenedFromADialog();
    void openerClosedFirst();
    void windowThatLostTheKeyboardGivesNothingBack();

private:
    // A window of two fields, the second one typed in.
    std::unique_ptr<QWidget> m_main;
    QLineEdit *m_second = nullptr;
};

namespace {

QWidget *activeWindowShown(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

QDialog *dialogOver(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLineEdit(dialog));
    dialog->open();
    return dialog;
}

} // namespace

void TestFocusReturn::initTestCase()
{
    FocusReturn &watcher = FocusReturn::install();
    QCOMPARE(&FocusReturn::install(), &watcher);
}

void TestFocusReturn::init()
{
    m_main = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_main.get());
    layout->addWidget(new QLineEdit(m_main.get()));
    m_second = new QLineEdit(m_main.get());
    layout->addWidget(m_second);
    QVERIFY(activeWindowShown(m_main.get()));
    m_second->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_second);
}

void TestFocusReturn::cleanup()
{
    m_main.reset();
}

void TestFocusReturn::closedWindowHandsBack_data()
{
    QTest::addColumn<Qt::WindowFlags>("flags");
    QTest::addColumn<bool>("deleteOnClose");
    // A message, a file dialog: a dialog over the window, kept for the next time.
    QTest::addRow("dialog hidden") << Qt::WindowFlags(Qt::Dialog) << false;
    // The screen colour picker, the Quick Paste panel: a window of its own, gone when closed.
    QTest::addRow("tool window closed") << Qt::WindowFlags(Qt::Tool | Qt::FramelessWindowHint) << true;
}

void TestFocusReturn::closedWindowHandsBack()
{
    QFETCH(Qt::WindowFlags, flags);
    QFETCH(bool, deleteOnClose);
    auto *other = new QWidget(flags & Qt::Dialog ? m_main.get() : nullptr, flags);
    other->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    auto *layout = new QVBoxLayout(other);
    layout->addWidget(new QLineEdit(other));
    QVERIFY(activeWindowShown(other));

    other->close();
    QTRY_COMPARE(QGuiApplication::focusWindow(), m_main->windowHandle());
    QCOMPARE(QApplication::focusWidget(), m_second);
    if (!deleteOnClose)
        delete other;
}

void TestFocusReturn::dialogOpenedFromADialog()
{
    QDialog *first = dialogOver(m_main.get());
    QTRY_COMPARE(QApplication::activeWindow(), first);
    auto *firstField = first->findChild<QLineEdit *>();
    QDialog *second = dialogOver(first);
    QTRY_COMPARE(QApplication::activeWindow(), second);

    second->accept();
    QTRY_COMPARE(QApplication::activeWindow(), first);
    QCOMPARE(QApplication::focusWidget(), firstField);
    first->accept();
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    QCOMPARE(QApplication::focusWidget(), m_second);
}

void TestFocusReturn::openerClosedFirst()
{
    QDialog *first = dialogOver(m_main.get());
    QTRY_COMPARE(QApplication::activeWindow(), first);
    auto *second = new QWidget(nullptr, Qt::Tool);
    second->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(activeWindowShown(second));

    // The dialog goes while the keyboard is elsewhere: it hands nothing on, and the window
    // it came from is the one the keyboard goes back to.
    first->hide();
    QTest::qWait(20);
    QCOMPARE(QApplication::activeWindow(), second);
    second->close();
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    QCOMPARE(QApplication::focusWidget(), m_second);
    delete first;
}

void TestFocusReturn::windowThatLostTheKeyboardGivesNothingBack()
{
    auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
    QVERIFY(activeWindowShown(panel.get()));
    auto elsewhere = std::make_unique<QWidget>();
    QVERIFY(activeWindowShown(elsewhere.get()));

    // The panel gives way when the keyboard goes elsewhere; the keyboard stays there.
    panel->hide();
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), elsewhere.get());
}

QTEST_MAIN(TestFocusReturn)
#include "tst_focusreturn.moc"
