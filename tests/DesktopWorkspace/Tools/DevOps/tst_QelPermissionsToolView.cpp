/*
 * Builds a real permissions view on a workbench model and checks that the input text, the octal
 * and symbolic fields, the grid and the status agree after each edit. Edits arrive in three ways:
 * through the view's fields, through its cells, and straight into the model's draft. Most checks
 * flatten the screen into one line with shown() and compare it, or its leading sections, with a
 * literal. Each test makes its own model and view, so the tests share no state.
 */
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelPermissionsToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

constexpr ToolKind tool = ToolKind::permissions;

// What the screen shows, in one line: input, fields, status and its facts, and the content.
QString shown(const QelPermissionsToolView &view, const QelWorkbenchModel &model)
{
    // The current page decides the last part: the title of an empty page, otherwise the verdict of
    // a mode that was read.
    QString content;
    if (auto *empty = qobject_cast<QelEmptyState *>(view.content()->currentWidget()))
        content = empty->titleLabel()->text();
    else
        content = view.verdict()->label()->text();
    // The order matters, because tests cut this line with section(): 0 is the input, 1 octal, 2
    // symbolic, 3 status, 4 facts, 5 content. Empty parts keep their separators, so a blank screen
    // reads as five separators and then the title.
    return QStringList{model.draft(tool).text, view.octalField()->text(), view.symbolicField()->text(),
                       view.status()->text(), view.status()->facts().join(u','), content}
        .join(QStringLiteral(" | "));
}

// Rows are owner, group and others; columns are read, write and execute. Mode 755 gives 111101101.
// Setuid and the other special bits have no place in these nine.
QString gridBits(const QelPermissionsToolView &view)
{
    QString bits;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            bits += view.cell(r, c)->isOn() ? u'1' : u'0';
    return bits;
}

} // namespace

class TestQelPermissionsToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsAndGridStayInStep();
    void invalidEntries();
    void typedForms_data();
    void typedForms();
    void inputFromOutside();
    void copyTextAndCells();
    void offersOnlyWhatActs();
};

void TestQelPermissionsToolView::fieldsAndGridStayInStep()
{
    QelWorkbenchModel model;
    QelPermissionsToolView view(model);
    QCOMPARE(shown(view, model), QStringLiteral(" |  |  |  |  | Type a mode"));
    // The grid shows only with a mode, so the empty page does not send the user to it.
    auto *empty = qobject_cast<QelEmptyState *>(view.content()->currentWidget());
    QVERIFY(empty && empty->detailLabel());
    QCOMPARE(empty->detailLabel()->text(), QStringLiteral("Octal like 755, symbolic like rwxr-xr-x, or chmod\u2019s u+x,g-w."));

    // Each digit is three bits: 6 is rw- and 4 is r--. The symbolic field is filled from them with
    // a leading file type.
    view.editOctal(QStringLiteral("644"));
    QCOMPARE(shown(view, model), QStringLiteral("644 | 644 | -rw-r--r-- | 644 \u00b7 -rw-r--r-- |  | "
                                                "Owner can change it. Everyone can read it."));
    QCOMPARE(view.status()->effectiveTone(), QelStatusTone::ok);

    view.editOctal(QStringLiteral("4755"));
    QCOMPARE(view.status()->effectiveTone(), QelStatusTone::warning);
    // The leading 4 is setuid and leaves the grid as it would be for plain 755.
    QCOMPARE(gridBits(view), QStringLiteral("111101101"));
    QCOMPARE(view.summary()->items().size(), 4);

    // The argument is the bit's value, not a cell index: 16 is octal 020, so 4755 becomes 4775.
    view.toggle(16); // group write keeps setuid
    QCOMPARE(model.draft(tool).text, QStringLiteral("4775"));

    // The nine letters replace the whole mode, so the setuid digit of 4775 goes too: rwx is 7, r-x
    // is 5 and --- is 0. The field keeps the text as typed, with no file type added.
    view.editSymbolic(QStringLiteral("rwxr-x---"));
    QCOMPARE(shown(view, model).section(QStringLiteral(" | "), 0, 2), QStringLiteral("750 | 750 | rwxr-x---"));

    // The octal field takes symbolic text as well. The input keeps what was typed, while the field
    // itself turns to 755.
    view.editOctal(QStringLiteral("rwxr-xr-x"));
    QCOMPARE(shown(view, model).section(QStringLiteral(" | "), 0, 3),
             QStringLiteral("rwxr-xr-x | 755 | -rwxr-xr-x | 755 \u00b7 -rwxr-xr-x"));

    model.setText(QStringLiteral("644"), tool);
    // Owner execute is octal 100, so the click turns 644 into 744. The starting text came from the
    // model, so the cell has to act on the current draft and not on the last field edit.
    view.cell(0, 2)->click();
    QCOMPARE(shown(view, model).section(QStringLiteral(" | "), 0, 2), QStringLiteral("744 | 744 | -rwxr--r--"));

    view.editOctal(QStringLiteral("   "));
    QCOMPARE(shown(view, model), QStringLiteral(" |  |  |  |  | Type a mode"));
}

void TestQelPermissionsToolView::invalidEntries()
{
    QelWorkbenchModel model;
    QelPermissionsToolView view(model);
    view.editOctal(QStringLiteral("755"));
    // The symbolic field does not go on showing the last mode that read.
    view.editOctal(QStringLiteral("75"));
    // A rejected entry still becomes the input, and the status facts carry the hint on how to
    // write it.
    QCOMPARE(shown(view, model), QStringLiteral("75 | 75 |  | Invalid octal mode | Use 3 or 4 digits, 0\u20137 | "
                                                "Not a permission mode"));
    QVERIFY(view.octalField()->isError());

    view.editOctal(QStringLiteral("755"));
    // The fields differ here: a bad symbolic entry leaves the last good octal value, 755, in its
    // field.
    view.editSymbolic(QStringLiteral("rwx"));
    QCOMPARE(shown(view, model), QStringLiteral("rwx | 755 | rwx | Invalid symbolic mode | Use 9 characters like rwxr-xr-x | "
                                                "Not a permission mode"));
    // The error names the field edited last, so it moves from symbolic back to octal.
    view.editOctal(QStringLiteral("9"));
    QCOMPARE(view.status()->text(), QStringLiteral("Invalid octal mode"));

    QelWorkbenchModel other;
    QelPermissionsToolView fresh(other);
    // The input is empty before and after this edit, yet the space left in the field counts as an
    // invalid entry. Blanks typed over an existing mode, as in fieldsAndGridStayInStep, clear the
    // screen instead.
    fresh.editOctal(QStringLiteral(" "));
    QCOMPARE(shown(fresh, other), QStringLiteral(" |   |  | Invalid octal mode | Use 3 or 4 digits, 0\u20137 | "
                                                 "Not a permission mode"));
}

// What chmod and ls -l write, typed in the symbolic field: the input keeps a listing's file
// type, and chmod's clauses stay as typed, applied to a file with no bits set.
void TestQelPermissionsToolView::typedForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The s in the group's execute place means both execute and setgid, which gives 2755.
    QTest::addRow("setgid directory")
        << "drwxr-sr-x"
        << "drwxr-sr-x | 2755 | drwxr-sr-x | 2755 \u00b7 drwxr-sr-x |  | "
           "Owner can add files. Everyone can list and enter it. New files in it take its group (setgid).";
    QTest::addRow("symbolic link")
        << "lrwxrwxrwx"
        << "lrwxrwxrwx | 777 | lrwxrwxrwx | 777 \u00b7 lrwxrwxrwx |  | A symbolic link\u2019s own permissions aren\u2019t used "
           "on Linux: what may be done through it is up to the file it points to.";
    // A regular file's type is not kept in the input, which becomes plain 640. The + stays in the
    // field but is left out of the status.
    QTest::addRow("mode word with an ACL mark")
        << "-rw-r-----+" << "640 | 640 | -rw-r-----+ | 640 \u00b7 -rw-r----- |  | Owner can change it. Others have no access.";
    // Starting from 000, u+rwx gives 700, and the other two clauses have nothing to remove. The
    // commas in the facts part belong to a single fact.
    QTest::addRow("chmod clauses")
        << "u+rwx,g-w,o="
        << "u+rwx,g-w,o= | 700 | u+rwx,g-w,o= | 700 \u00b7 -rwx------ | u+rwx,g-w,o= from 000 | "
           "Only the owner can read, change or run it.";
    // Capital X adds execute only to a directory or where some execute bit is already set. From
    // 000 there is none, so a+rX gives 444 and u+w makes it 644.
    QTest::addRow("chmod command") << "chmod a+rX,u+w"
                                   << "chmod a+rX,u+w | 644 | chmod a+rX,u+w | 644 \u00b7 -rw-r--r-- | chmod a+rX,u+w from 000 | "
                                      "Owner can change it. Everyone can read it.";
    QTest::addRow("clause with a bad letter")
        << "u+rwq" << "u+rwq | 755 | u+rwq | Invalid chmod mode | Use clauses like u+rwx,g-w,o= | Not a permission mode";
}

void TestQelPermissionsToolView::typedForms()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QelWorkbenchModel model;
    QelPermissionsToolView view(model);
    // A valid mode comes first, so that rows with a good entry show it replaced and the row with a
    // bad letter shows 755 left in the octal field.
    view.editOctal(QStringLiteral("755"));
    view.editSymbolic(typed);
    // The fetched column hides the helper of the same name, so the call needs the leading ::.
    QCOMPARE(::shown(view, model), shown);
}

void TestQelPermissionsToolView::inputFromOutside()
{
    QelWorkbenchModel model;
    // The draft is set before the view exists, so the view must read it while being built and not
    // wait for a change. The 0o prefix is dropped in the octal field.
    model.setText(QStringLiteral("0o4755"), tool);
    QelPermissionsToolView view(model);
    // The first sync fills the fields; a field that already means the mode stays as typed.
    QCOMPARE(view.octalText(), QStringLiteral("4755"));
    QCOMPARE(view.symbolicText(), QStringLiteral("-rwsr-xr-x"));

    model.setText(QStringLiteral("hello"), tool);
    QCOMPARE(view.octalText(), QStringLiteral("4755")); // a field still holds a valid mode
    QCOMPARE(view.status()->text(), QStringLiteral("Invalid octal mode"));

    // With neither field holding a mode, text from outside goes into the octal field. Adding
    // spaces around the same word then leaves the field at the bare word.
    view.editOctal(QStringLiteral("x"));
    view.editSymbolic(QStringLiteral("y"));
    model.setText(QStringLiteral("hello"), tool);
    model.setText(QStringLiteral(" hello "), tool);
    QCOMPARE(view.octalText(), QStringLiteral("hello"));
    QVERIFY(view.octalField()->isError());

    model.setText(QString(), tool);
    QCOMPARE(shown(view, model), QStringLiteral(" |  |  |  |  | Type a mode"));
}

void TestQelPermissionsToolView::copyTextAndCells()
{
    QelWorkbenchModel model;
    QelPermissionsToolView view(model);
    // The pane state is looked up from the content widget through the environment; its value is
    // the text checked below, one tab-separated fact per line.
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view.content());
    QVERIFY(pane);
    view.editOctal(QStringLiteral("644"));
    QCOMPARE(pane->value().value_or(QString()).section(u'\n', 0, 0), QStringLiteral("Octal\t644"));
    QCOMPARE(view.cell(1, 2)->accessibleName(), QStringLiteral("Group execute"));
    QCOMPARE(view.cell(0, 0)->accessibleDescription(), QStringLiteral("on"));
    QCOMPARE(view.cell(2, 2)->accessibleDescription(), QStringLiteral("off"));
    model.setText(QStringLiteral("nope"), tool);
    // The fallback x tells a missing value from an empty one: after an invalid mode the pane must
    // still hold a value, and that value must be empty.
    QCOMPARE(pane->value().value_or(QStringLiteral("x")), QString());
}

// A mode is typed or pasted and shown as a grid and facts: no Open File… on the empty page
// and no word wrap for the card, which holds no text to wrap.
void TestQelPermissionsToolView::offersOnlyWhatActs()
{
    QWidget host;
    // Both actions are set on the host before the view is built. The missing Open File button is
    // therefore the view's own choice and not the result of an absent handler.
    QelEnvironment::set<QelPasteIntoToolKey>(&host, [] {});
    QelEnvironment::set<QelOpenFileIntoToolKey>(&host, [] {});
    QelWorkbenchModel model;
    auto *view = new QelPermissionsToolView(model, &host);
    host.resize(900, 600);
    // A child widget counts as visible only when its ancestors are shown, so the checks on the
    // copy and wrap buttons need a shown host.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *empty = qobject_cast<QelEmptyState *>(view->content()->currentWidget());
    QVERIFY(empty);
    QStringList buttons;
    for (const QelPushButton *button : empty->standardButtons())
        buttons.append(button->objectName());
    QCOMPARE(buttons, QStringList{QStringLiteral("empty.paste")});

    view->editOctal(QStringLiteral("644"));
    const auto *copy = view->findChild<QWidget *>(QStringLiteral("pane.output.copy"));
    QVERIFY(copy && copy->isVisible());
    const auto *wrap = view->findChild<QWidget *>(QStringLiteral("pane.output.wrap"));
    // Either outcome passes: no wrap button at all, or one that is hidden.
    QVERIFY(!wrap || !wrap->isVisible());
}

QTEST_MAIN(TestQelPermissionsToolView)
#include "tst_QelPermissionsToolView.moc"
