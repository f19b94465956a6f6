/*
 * Puts one field of each kind into a window that carries a Clear Input action, gives it the focus
 * and sends real key events. The shortcut must fire the action once and leave the text alone,
 * after which a plain Backspace must still edit the field. The action has no handler here, so a
 * change in the text can come just from the field itself.
 */
#include "DesignSystem/NumberedTextView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

using namespace DesignSystem;

// The window's Clear Input (Ctrl+Shift+Backspace) reaches its action whichever kind of field
// has the focus: no field takes the key for itself. Backspace alone still deletes in the field.
class TestClearInputShortcut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reachesTheWindowFromEveryField_data();
    void reachesTheWindowFromEveryField();
};

// The numbers are the case labels of the switch in the test. A new row needs a case there, or no
// field is created for it.
void TestClearInputShortcut::reachesTheWindowFromEveryField_data()
{
    QTest::addColumn<int>("field");
    QTest::addRow("numbered text view") << 0;
    QTest::addRow("read-only numbered text view") << 1;
    QTest::addRow("line edit") << 2;
    QTest::addRow("plain text edit") << 3;
    QTest::addRow("rich text edit") << 4;
    QTest::addRow("editable combo box") << 5;
}

void TestClearInputShortcut::reachesTheWindowFromEveryField()
{
    QFETCH(int, field);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* focused = nullptr;
    // Reads the current text of whichever field was made, since these classes share no common
    // accessor.
    std::function<QString()> text;
    switch (field) {
    case 0:
    case 1: {
        auto* view = new NumberedTextView;
        view->setText(QStringLiteral("abc"));
        // Cases 0 and 1 build the same view and differ in this flag alone.
        view->setReadOnly(field == 1);
        text = [view] { return view->text(); };
        focused = view;
        break;
    }
    case 2: {
        auto* edit = new QLineEdit(QStringLiteral("abc"));
        text = [edit] { return edit->text(); };
        focused = edit;
        break;
    }
    case 3: {
        auto* edit = new QPlainTextEdit(QStringLiteral("abc"));
        text = [edit] { return edit->toPlainText(); };
        focused = edit;
        break;
    }
    case 4: {
        auto* edit = new QTextEdit;
        edit->setPlainText(QStringLiteral("abc"));
        text = [edit] { return edit->toPlainText(); };
        focused = edit;
        break;
    }
    case 5: {
        auto* box = new QComboBox;
        box->setEditable(true);
        box->setEditText(QStringLiteral("abc"));
        text = [box] { return box->currentText(); };
        focused = box;
        break;
    }
    }
    // The layout makes the field a child of the window, which then deletes it at the end of the
    // test.
    layout->addWidget(focused);
    auto* clearInput = new QAction(QStringLiteral("Clear Input"), &window);
    clearInput->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace));
    // The shortcut works through the widget the action is added to; being the action's parent is
    // not enough.
    window.addAction(clearInput);
    QSignalSpy triggered(clearInput, &QAction::triggered);
    window.show();
    // Focus is granted to an active window on screen, so exposure and activation come before
    // setFocus().
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    focused->setFocus();
    // The focus may settle on an inner child, such as the line edit of the combo box, so a
    // descendant counts too. For the same reason keys go to the focus widget, not to focused.
    QTRY_VERIFY(focused->hasFocus() || focused->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(text(), QStringLiteral("abc"));

    // A read-only view has nothing to delete, so the second half does not apply to it.
    if (field == 1)
        return;
    // Moves the cursor behind the c, so that Backspace turns abc into ab wherever the cursor stood
    // before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(text(), QStringLiteral("ab"));
}

QTEST_MAIN(TestClearInputShortcut)
#include "tst_clearinputshortcut.moc"
