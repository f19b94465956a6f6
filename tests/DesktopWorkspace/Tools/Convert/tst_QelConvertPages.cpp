/*
 * Runs the convert pages as live widgets over the utility and workbench models. A test changes a
 * model or calls a page's method, then reads the status line, labels, chips and empty states to
 * see that the page followed. Markdown and HTML keep their text in the workbench model's drafts,
 * the other pages in the utility model, which also holds the pages' options. Long environment
 * texts and previews are finished through the event loop, so their tests poll with a wait instead
 * of checking at once. Each test makes its own models and pages, so their order does not matter.
 */
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelMarkdown.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToggleChip.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/Convert/QelColorConverterView.h"
#include "DesktopWorkspace/Tools/Convert/QelDateTimeView.h"
#include "DesktopWorkspace/Tools/Convert/QelEnvironmentView.h"
#include "DesktopWorkspace/Tools/Convert/QelHTMLFormatterView.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkdownPreviewView.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertPage.h"
#include "DesktopWorkspace/Tools/Convert/QelTextToolsView.h"
#include "DesktopWorkspace/Tools/Convert/QelTxMarkdownPreview.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// Collects the text of every label below the root at any depth, hidden ones included. Finding a
// text here proves that the page built it, not that it can be seen.
QStringList labels(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// Returns the first empty state found, or null when the page shows results. Callers dereference it
// directly, so call it that way only where one is expected.
QelEmptyState *emptyState(const QWidget *root)
{
    return root->findChild<QelEmptyState *>();
}

} // namespace

// The slots marked _data feed the slot of the same name, which Qt Test runs once per row.
class tst_QelConvertPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the tests. The fixed locale matters for grouped numbers, such
    // as "3,000 variables" in the status.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void routerHasEveryPage()
    {
        QelUtilityModel utility;
        QelWorkbenchModel workbench;
        for (ToolKind tool : {ToolKind::dateTime, ToolKind::color, ToolKind::environment, ToolKind::units, ToolKind::convert,
                              ToolKind::text, ToolKind::markdown, ToolKind::html}) {
            // make() returns a page without a parent, so the test owns it. Each page is destroyed
            // before the next is built and before the models go.
            std::unique_ptr<QWidget> page(QelTextConvertPage::make(tool, utility, workbench));
            QVERIFY2(page && !page->children().isEmpty(), qPrintable(tool.rawValue()));
        }
    }

    // The pages that edit a whole text: an edit reaches the tool's text, a bad input is named
    // under the editor until it is mended, and a text too long to lay out shows as its
    // read-only beginning while the tool keeps all of it.
    void wholeTextInput_data()
    {
        // The tool travels as a plain int and is cast back in the test. An empty message means
        // that the input must raise no inline error.
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("message");
        QTest::addRow("markdown") << int(ToolKind::markdown) << u"# [x]("_s << QString();
        // Both <div> and <p> are left open, but only <div> is named, since HTML allows </p> to be
        // left out.
        QTest::addRow("html") << int(ToolKind::html) << u"<div><p>Hi"_s
                              << u"Line 1: <div> is not closed. Fixed in the output."_s;
        QTest::addRow("text") << int(ToolKind::text) << u"\n\n"_s << QString();
        QTest::addRow("environment") << int(ToolKind::environment) << u"KEY=value\nnot a line"_s
                                     << u"Line 2 isn\u2019t NAME=value."_s;
    }

    void wholeTextInput()
    {
        QFETCH(int, tool);
        QFETCH(QString, bad);
        QFETCH(QString, message);
        const ToolKind kind = static_cast<ToolKind::Value>(tool);
        QelUtilityModel utility;
        QelWorkbenchModel workbench;
        // Markdown and HTML live in workbench drafts, the rest in the utility model's input. The
        // two lambdas below hide this, so the same steps serve all four pages.
        const bool draft = kind == ToolKind::markdown || kind == ToolKind::html;
        const auto text = [&] { return draft ? workbench.draft(kind).text : utility.input(kind); };
        const auto setText = [&](const QString &next) { draft ? workbench.setText(next, kind) : utility.setInput(kind, next); };
        std::unique_ptr<QWidget> page(QelTextConvertPage::make(kind, utility, workbench));
        auto *screen = qobject_cast<QelToolScreen *>(page.get());
        QVERIFY(screen && screen->editor());

        // First direction: an edit in the editor must reach the model.
        screen->editor()->setText(u"typed"_s);
        QCOMPARE(text(), u"typed"_s);

        // Second direction: a change in the model must reach the editor, along with the message
        // about it.
        setText(bad);
        QCOMPARE(screen->editor()->text(), bad);
        const auto *error = screen->inlineError() ? screen->inlineError()->findChild<QelInlineError *>() : nullptr;
        QCOMPARE(error ? error->message() : QString(), message);
        // This text is acceptable to all four tools, so the earlier message has to go.
        setText(u"KEY=value"_s);
        QVERIFY(!screen->inlineError());

        // 10 characters × 60,000 make 600,000. The check after it makes sure that this still
        // counts as large, or the rest would test nothing.
        const QString large = u"KEY=value\n"_s.repeated(60000);
        QVERIFY(QelLargeTextPreview::isLarge(large));
        setText(large);
        QCOMPARE(text(), large);
        // The editor holds only the beginning here. Were that written back as an edit, the tool
        // would lose the rest of the text, so the model is compared with the whole.
        QCOMPARE(screen->editor()->text(), QelLargeTextPreview::preview(large));
        QVERIFY(screen->editor()->textView()->isReadOnly());
        QVERIFY(!screen->previewNote()->isHidden());

        // Leaving the preview must undo all of it: the full text, an editor that can be typed in
        // and no note.
        setText(u"short"_s);
        QCOMPARE(screen->editor()->text(), u"short"_s);
        QVERIFY(!screen->editor()->textView()->isReadOnly());
        QVERIFY(screen->previewNote()->isHidden());
    }

    // Facts and tables have no text lines to wrap: the bar offers Copy and no Wrap that
    // would change nothing.
    void barOffersCopyAndNoWrap_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addRow("date and time") << u"dateTime"_s;
        QTest::addRow("color") << u"color"_s;
    }

    void barOffersCopyAndNoWrap()
    {
        QFETCH(QString, page);
        QelUtilityModel utility;
        std::unique_ptr<QWidget> view;
        if (page == u"dateTime")
            view = std::make_unique<QelDateTimeView>(utility);
        else
            view = std::make_unique<QelColorConverterView>(utility);
        view->show();
        // The buttons are looked up by object name, so a null result for wrap means it was never
        // built, not merely hidden.
        QVERIFY(view->findChild<QWidget *>(u"pane.output.copy"_s));
        QVERIFY(!view->findChild<QWidget *>(u"pane.output.wrap"_s));
    }

    void color()
    {
        QelUtilityModel utility;
        QelColorConverterView view(utility);
        QCOMPARE(view.status()->text(), QString());
        QCOMPARE(emptyState(&view)->titleLabel()->text(), u"Type or paste a color"_s);

        // The G is the fourth character, counting the # as the first, hence column 4.
        utility.setInput(ToolKind::color, u"#12G"_s);
        QCOMPARE(view.status()->text(), u"Invalid hex"_s);
        QCOMPARE(view.status()->facts(), QStringList{u"Column 4"_s});
        QVERIFY(view.inputField()->isError());
        QVERIFY(emptyState(&view)->isError());

        utility.setInput(ToolKind::color, u"#777777"_s);
        QCOMPARE(view.status()->text(), u"Valid color"_s);
        QCOMPARE(view.status()->facts(), QStringList{u"sRGB"_s});
        // The contrast of #777777 with white is about 4.48, shown rounded as 4.5. The badges judge
        // the unrounded ratio, so the second one, which needs 4.5, is not met.
        QVERIFY(labels(&view).contains(u"4.5 : 1"_s));
        QCOMPARE(QelColorConverterView::badges(view.result()->ratio)[0].text, u"AA LARGE \u2713"_s);
        QVERIFY(!QelColorConverterView::badges(view.result()->ratio)[1].met);
        // #767676 is a single step darker and reaches about 4.54, enough for the same badge.
        QVERIFY(QelColorConverterView::badges(*&QelColorCompute::compute(u"#767676", u"#FFFFFF")->ratio)[1].met);
        // The same at the lower limit: #959595 gives just under 3, reads "3.0 : 1" and still
        // misses the first badge.
        QCOMPARE(QelColorConverterView::ratioText(QelColorCompute::compute(u"#959595", u"#FFFFFF")->ratio), u"3.0 : 1"_s);
        QVERIFY(!QelColorConverterView::badges(QelColorCompute::compute(u"#959595", u"#FFFFFF")->ratio)[0].met);

        // A pure black is named in words, while a colour with transparency keeps its full code in
        // the label.
        utility.textConvert()->setColorText(u"#000"_s);
        QVERIFY(labels(&view).contains(u"Black on #777777"_s));
        utility.textConvert()->setColorText(u"#FFFFFF80"_s);
        QVERIFY(labels(&view).contains(u"#FFFFFF80 on #777777"_s));

        // A shade tile makes its colour the input.
        utility.setInput(ToolKind::color, u"#0A7AFF"_s);
        // The tile passes its hex value, and the check reads the model, so the click is seen to
        // change the input and not just the page.
        view.useColor(view.result()->shades[3].hex);
        QCOMPARE(utility.input(ToolKind::color), u"#479BFF"_s);
    }

    // Typing a text colour key by key, where each colour typed (#767 on the way to #767676)
    // gives a new result, leaves every key in the field.
    void colorTextFieldKeepsItsFocus()
    {
        // The input is set before typing, so there is a result on the page for each typed colour
        // to replace.
        QelUtilityModel utility;
        QelColorConverterView view(utility);
        utility.setInput(ToolKind::color, u"#FFFFFF"_s);
        view.show();
        // Without an active window QApplication::focusWidget() is null, and no key could be sent
        // to it.
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QLineEdit *field = view.findChild<QelQueryField *>(u"color.text"_s)->lineEdit();
        field->setFocus();
        // The first key then replaces whatever the field holds, so the text at the end is just
        // what was typed.
        field->selectAll();
        for (const QChar key : u"#767676"_s) {
            // Asked anew for each key, as a user's keyboard would find it. If a new result rebuilt
            // the field, the focus would be elsewhere, and the message tells how far the typing
            // got.
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(focused == field, qPrintable(u"typed "_s + field->text()));
            QTest::keyClick(focused, key.toLatin1());
            // Lets the page react to this key before the next one, which is when a rebuild would
            // take the focus away.
            QCoreApplication::processEvents();
        }
        QCOMPARE(field->text(), u"#767676"_s);
        QCOMPARE(utility.textConvert()->colorText(), u"#767676"_s);
        QTRY_COMPARE(QelColorConverterView::ratioText(view.result()->ratio), u"4.5 : 1"_s);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void environment()
    {
        QelUtilityModel utility;
        QelEnvironmentView view(utility);
        QCOMPARE(view.exportChip()->title(), u"Table"_s);
        QCOMPARE(view.maskToggle()->iconName(), u"visibility_off"_s);
        QCOMPARE(emptyState(&view)->titleLabel()->text(), u"Paste environment variables"_s);

        // Two variables and one invalid line: a name may not begin with a digit, so 1KEY is not
        // counted. API_TOKEN is the one taken as a secret.
        utility.setInput(ToolKind::environment, u"API_TOKEN=abcdefghij\nPATH=/usr/bin:/bin:/usr/local/bin\n1KEY=x"_s);
        QCOMPARE(view.status()->text(), u"2 variables"_s);
        QCOMPARE(view.status()->facts(), QStringList({u"1 secret hidden"_s, u"1 invalid line"_s}));
        // Unmasking changes the fact from "1 secret hidden" to "1 secret"; the secret is still
        // counted.
        view.toggleMask();
        QCOMPARE(view.status()->facts().first(), u"1 secret"_s);
        QCOMPARE(view.maskToggle()->iconName(), u"visibility"_s);

        view.selectFormat(4);
        QCOMPARE(view.status()->text(), u".env \u2192 Kubernetes YAML"_s);
        QVERIFY(view.exportChip()->isOn());
        QCOMPARE(view.exportChip()->icon(), std::optional(u"ios_share"_s));

        // Opening a list replaces the table with the entries of that one variable, split at the
        // colons: three for PATH. The mask toggle is hidden meanwhile.
        view.openList(u"PATH"_s);
        QCOMPARE(view.status()->text(), u"3 folders"_s);
        QCOMPARE(view.exportChip()->title(), u"PATH"_s);
        QVERIFY(view.maskToggle()->isHidden());
        // Returns from the list to the table, not to the Kubernetes export that was selected
        // before the list was opened.
        view.selectTable();
        QCOMPARE(view.status()->text(), u"2 variables"_s);
        QCOMPARE(QelEnvironmentTable::valueText(view.result()->variables[1], true), u"3 folders"_s);
    }

    void environmentLargeInputInTheBackground()
    {
        QelUtilityModel utility;
        QelEnvironmentView view(utility);
        QString big;
        for (int i = 0; i < 3000; ++i)
            big += u"KEY_%1=value %1\n"_s.arg(i);
        utility.setInput(ToolKind::environment, big);
        // Read straight after setInput, before any event can bring the result, so the page must
        // show that it is working.
        QCOMPARE(view.status()->text(), u"Working\u2026"_s);
        QVERIFY(QTest::qWaitFor([&] { return view.status()->text() == u"3,000 variables"_s; }));
    }

    // The 5 MB file of lines that each name the one before twice: the page says where the
    // expansion stops, shows nothing of it and offers no fix; Clear Input lets the reading go.
    void environmentPastTheExpansionLimit()
    {
        QelUtilityModel utility;
        QelEnvironmentView view(utility);
        QString chained = u"A1=xxxxxxxxxx\n"_s;
        // Each line doubles the one before: line n expands to 10 × 2^(n−1) characters. The loop
        // ends when the source itself reaches 5,000,000 characters, far beyond the line where
        // reading stops.
        for (int i = 2; chained.size() < 5'000'000; ++i)
            chained += u"A%1=${A%2}${A%2}\n"_s.arg(i).arg(i - 1);
        utility.setInput(ToolKind::environment, chained);
        // Waits for any outcome other than working, so a wrong result fails at the next comparison
        // with its text instead of running into a timeout.
        QVERIFY(QTest::qWaitFor([&] { return view.status()->text() != u"Working\u2026"_s; }));
        QCOMPARE(view.status()->text(), u"References expand past 10,000,000 characters"_s);
        // The limit is on the sum over all lines. Nineteen lines make 10 × (2^19 − 1) = 5,242,870
        // characters; the twentieth adds 5,242,880 and passes 10,000,000, though it would fit
        // alone.
        QCOMPARE(view.status()->facts(), QStringList{u"Reading stopped at line 20"_s});
        QVERIFY(!view.status()->canFixInput());
        QCOMPARE(emptyState(&view)->titleLabel()->text(), u"Too much to expand"_s);
        // Stopping the expansion must not shorten what the user pasted.
        QCOMPARE(utility.input(ToolKind::environment), chained);
        utility.setInput(ToolKind::environment, QString());
        // Clearing the input drops the result at once, with no wait in between.
        QVERIFY(!view.result());
        QCOMPARE(emptyState(&view)->titleLabel()->text(), u"Paste environment variables"_s);
    }

    // More variables than the invalid lines' row numbers start at: every variable keeps its own
    // row, and the invalid lines come after them.
    void environmentTableOfManyVariables()
    {
        // 100,001 variables, K0 to K100000, and then one line that is none.
        QString text;
        for (int i = 0; i < 100'001; ++i)
            text += u"K%1=v\n"_s.arg(i);
        text += u"not a line\n"_s;
        const QelEnvCompute::Result result = QelEnvCompute::compute(text, 0, true, std::nullopt);
        const QelEnvironmentTable table = QelEnvironmentTable::of(result, true);
        // Row ids of variables equal their index, so the last one has id 100,000. The invalid rows
        // must begin above that; a shared id would make two rows one.
        QCOMPARE(table.invalidFrom, 100'001);
        QCOMPARE(table.rows[100'000].id, 100'000);
        QCOMPARE(table.rows[100'000].cells[0], u"K100000"_s);
        QCOMPARE(table.rows.back().id, 100'001);
        QCOMPARE(table.rows.back().cells.back(), u"INVALID"_s);
        QVERIFY(table.unset.isEmpty());
        // Four variables with ids 0 to 3. C refers to X, which is not defined, and D refers to C,
        // so both are marked. B is not, because A has a value.
        const QelEnvironmentTable referring = QelEnvironmentTable::of(
            QelEnvCompute::compute(u"A=1\nB=${A}\nC=${X}\nD=$C"_s, 0, true, std::nullopt), true);
        QCOMPARE(referring.unset, QSet<int>({2, 3}));
    }

    void html()
    {
        QelUtilityModel utility;
        QelWorkbenchModel workbench;
        QelHTMLFormatterView view(workbench, *utility.textConvert());
        QCOMPARE(view.status()->text(), QString());
        QVERIFY(view.formatButton()->isHidden());

        workbench.setText(u"<ul><li>a</li></ul>"_s, ToolKind::html);
        QCOMPARE(view.status()->text(), u"Valid HTML"_s);
        QCOMPARE(view.status()->facts(), QStringList({u"2 elements"_s, u"2 spaces"_s}));
        view.setMinified(true);
        QCOMPARE(view.status()->text(), u"Minified HTML"_s);
        // The minified text is 19 characters: 4 + 4 + 1 + 5 + 5.
        QCOMPARE(view.status()->facts(), QStringList({u"2 elements"_s, u"19 B"_s}));

        // Back to the indented form, because the checks below count lines of the output and
        // minified text would put everything on one.
        view.setMinified(false);
        // The </p> HTML lets be left out is written but is no repair; the missing </div> is.
        workbench.setText(u"<div><p>Hi"_s, ToolKind::html);
        QCOMPARE(view.status()->text(), u"1 tag fixed"_s);
        // The fact gives the input line where <div> was opened, while fixedLines below counts
        // output lines: <div>, <p>Hi</p> and </div>, so the repair is on 3.
        QCOMPARE(view.status()->facts(), QStringList{u"Line 1"_s});
        QCOMPARE(view.output()->fixedLines, QSet<int>({3}));
        // U+2063 must not turn up in output for a text that had none. The case where the user
        // wrote one follows below.
        QVERIFY(!view.output()->text.contains(QChar(0x2063)));

        // Where a browser would move what was written, nothing is fixed and the status says where.
        workbench.setText(u"<table>\n<tr>stray<td>1</td></tr>\n</table>\n<div><p>Hi"_s, ToolKind::html);
        QCOMPARE(view.status()->text(), u"Not repaired"_s);
        QCOMPARE(view.status()->facts(), QStringList{u"Line 2"_s});
        QVERIFY(view.output()->fixedLines.isEmpty());
        // The open <div> at the end could be closed on its own, but one misplaced text is enough
        // to leave the whole document unrepaired.
        QVERIFY(!view.output()->text.contains(u"</div>"_s));

        // `tidy -q -e` passes list items whose </li> was left out; so does the status.
        workbench.setText(u"<ul>\n<li>a\n<li>b\n</ul>"_s, ToolKind::html);
        QCOMPARE(view.status()->text(), u"Valid HTML"_s);
        QVERIFY(view.output()->fixedLines.isEmpty());

        // The user's own invisible separators stay, and their lines are not taken as repairs.
        workbench.setText(u"<p>a\u2063b</p>"_s, ToolKind::html);
        QVERIFY(view.output()->text.contains(QChar(0x2063)));
        QVERIFY(view.output()->fixedLines.isEmpty());

        // Switches the page to its preview. The script in the next text must not run, and its code
        // must not appear as text either.
        utility.textConvert()->setHtmlView(1);
        workbench.setText(u"<p>Hello <script>alert(1)</script><b>you</b></p>"_s, ToolKind::html);
        QCOMPARE(view.status()->text(), u"Preview"_s);
        QCOMPARE(view.status()->facts(), QStringList{u"Scripts are off"_s});
        QVERIFY(view.minifyButton()->isHidden());
        // The preview may be filled after the status changes, so the test waits for a word from
        // the end of the text before it looks for the script.
        QVERIFY(QTest::qWaitFor([&] { return labels(&view).join(u'\n').contains(u"you"_s); }));
        const QString shown = labels(&view).join(u'\n');
        QVERIFY(!shown.contains(u"alert"_s));
    }

    void markdown()
    {
        QelUtilityModel utility;
        QelWorkbenchModel workbench;
        QelMarkdownPreviewView view(workbench, *utility.textConvert());
        QCOMPARE(emptyState(&view)->titleLabel()->text(), u"Preview appears here"_s);

        workbench.setText(u"# Title\n\nSome *text* here"_s, ToolKind::markdown);
        QCOMPARE(view.status()->text(), u"GitHub Flavored Markdown"_s);
        // Title, Some, text, here: the heading mark and the asterisks are not words.
        QCOMPARE(view.status()->facts(), QStringList{u"4 words"_s});
        // The four cells a, b, 1 and 2 are the words. Neither the separator row nor the code in
        // the fence counts.
        workbench.setText(u"| a | b |\n|---|---|\n| 1 | 2 |\n```\nnot counted\n```"_s, ToolKind::markdown);
        QCOMPARE(view.status()->facts(), QStringList({u"4 words"_s, u"1 table"_s}));
        // CommonMark has no tables, so that fact goes, while the word count stays the same.
        utility.textConvert()->setMarkdownFlavor(1);
        QCOMPARE(view.status()->text(), u"CommonMark"_s);
        QCOMPARE(view.status()->facts(), QStringList{u"4 words"_s});

        utility.textConvert()->setMarkdownFlavor(0);
        utility.textConvert()->setMarkdownView(1);
        workbench.setText(u"# Title"_s, ToolKind::markdown);
        QCOMPARE(view.status()->text(), u"HTML"_s);
        // <h1>Title</h1> is 4 + 5 + 5 = 14 bytes.
        QCOMPARE(view.status()->facts(), QStringList{u"14 B"_s});
        QVERIFY(view.flavorChip()->isHidden());

        // A long preview is laid out a piece at a time, the whole text in the end.
        utility.textConvert()->setMarkdownView(0);
        // The fence and "last line" come after 300 plain lines, so seeing that label means the
        // last piece was laid out.
        QString lines;
        for (int i = 0; i < 300; ++i)
            lines += u"line %1\n"_s.arg(i);
        workbench.setText(lines + u"```\ncode\n```\nlast line"_s, ToolKind::markdown);
        QVERIFY(QTest::qWaitFor([&] { return labels(&view).join(u'\n').contains(u"last line"_s); }));
        QVERIFY(QelTxMarkdownPreview::pieces(lines).size() > 3);
        // A fence too long for one piece is cut inside. Each part then needs its own opening and
        // closing marks, or the second would be read as ordinary Markdown.
        const QStringList cutFence = QelTxMarkdownPreview::pieces(u"```\n"_s + lines + u"```"_s);
        QVERIFY(cutFence[1].startsWith(u"```\n"_s));
        QVERIFY(cutFence[0].endsWith(u"\n```"_s));
    }

    // A long preview retired goes away a piece per turn, and all of it in the end.
    void markdownPreviewLeavesAPieceAtATime()
    {
        QString lines;
        for (int i = 0; i < 300; ++i)
            lines += u"line %1\n"_s.arg(i);
        auto *preview = new QelTxMarkdownPreview(lines, 13);
        // All pieces must exist before they are collected, or some would go uncounted.
        QVERIFY(QTest::qWaitFor([&] { return preview->isComplete(); }));
        // A QPointer turns null when its widget is destroyed, which is how the test counts the
        // pieces that are gone without touching dead pointers.
        QList<QPointer<QelMarkdownBlocks>> pieces;
        for (QelMarkdownBlocks *piece : preview->findChildren<QelMarkdownBlocks *>())
            pieces.append(piece);
        QVERIFY(pieces.size() > 3);
        // Must come before the delete: a QObject destroys its remaining children with it, so
        // pieces left in the preview would all go in that one call.
        preview->retirePieces();
        delete preview;
        // At least two pieces must still be alive here. The event loop removes them during the
        // wait that follows.
        QVERIFY(std::ranges::count(pieces, nullptr) < pieces.size() - 1);
        QVERIFY(QTest::qWaitFor([&] { return std::ranges::count(pieces, nullptr) == pieces.size(); }));
    }

    // A long preview shows the pieces in and near its view, each keeping its place: scrolled to
    // the middle, the pieces there are shown and the top ones are not.
    void markdownPreviewShowsThePiecesInView()
    {
        // The blank line after each line makes 1,200 separate paragraphs, much taller than the
        // 400-pixel view.
        QString lines;
        for (int i = 0; i < 1200; ++i)
            lines += u"line %1\n\n"_s.arg(i);
        auto *preview = new QelTxMarkdownPreview(lines, 13);
        std::unique_ptr<QScrollArea> area(qelVerticalScroll(preview));
        area->resize(600, 400);
        area->show();
        QVERIFY(QTest::qWaitFor([&] { return preview->isComplete(); }, 60000));
        // Lets the scroll area and the preview settle after the last piece, before visibility is
        // read.
        QTest::qWait(20);
        const auto shown = [&] {
            QList<QelMarkdownBlocks *> pieces;
            for (QelMarkdownBlocks *piece : preview->findChildren<QelMarkdownBlocks *>()) {
                if (piece->isVisible())
                    pieces.append(piece);
            }
            return pieces;
        };
        const qsizetype pieceCount = preview->findChildren<QelMarkdownBlocks *>().size();
        QVERIFY(!shown().isEmpty());
        // Less than a quarter of the pieces may be visible, which leaves room for some just
        // outside the view.
        QVERIFY(shown().size() * 4 < pieceCount);
        // Hidden pieces still take up their height. Otherwise the scroll range would shrink, and
        // the middle would not be the middle of the text.
        QVERIFY(preview->height() > 20 * area->viewport()->height());

        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        QTest::qWait(20);
        // Scrolling moves the preview up inside the viewport, so its negated position is the top
        // left corner of the view in preview coordinates: at y = −5000 the view starts at 5000.
        const QRect view(-preview->pos(), area->viewport()->size());
        bool viewCovered = false;
        for (QelMarkdownBlocks *piece : shown()) {
            // Mapped into the preview, so that pieces and view are compared in the same
            // coordinates however deep a piece is nested.
            const QRect place(piece->mapTo(preview, QPoint()), piece->size());
            viewCovered = viewCovered || place.intersects(view);
            // A piece at the very top would start at 0, so this fails if the first one is still
            // shown after scrolling.
            QVERIFY(place.top() > 0);
        }
        QVERIFY(viewCovered);
    }

    // A piece is laid out in one turn of the event loop, so no piece holds much text, however
    // long a line; only a line of fenced code stays whole, as it is copied.
    void markdownPiecesStaySmall_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("fenced");
        // 15,000 characters in one paragraph, with spaces to cut at. The next row has 60,000 and
        // no space, so it must be cut within the run.
        QTest::addRow("one long paragraph") << u"word "_s.repeated(3000) << false;
        QTest::addRow("one long line without a space") << u"[*"_s.repeated(30000) << false;
        QTest::addRow("long lines") << (u"a "_s.repeated(1500) + u'\n').repeated(20) << false;
        QTest::addRow("long code line") << u"```\n"_s + u"x"_s.repeated(9000) + u"\n```"_s << true;
    }

    void markdownPiecesStaySmall()
    {
        QFETCH(QString, source);
        QFETCH(bool, fenced);
        const QStringList pieces = QelTxMarkdownPreview::pieces(source);
        QString whole;
        for (const QString &piece : pieces) {
            // A piece may run past pieceText but has to stay below twice that. The fenced case is
            // exempt because its single line may not be cut.
            QVERIFY(fenced || piece.size() < 2 * QelTxMarkdownPreview::pieceText);
            whole += piece;
        }
        // Line breaks are left out on both sides, since cutting may add or drop them. Everything
        // else, spaces included, must come back in order, so no text is lost or repeated.
        QCOMPARE(whole.remove(u'\n'), QString(source).remove(u'\n'));
        // Joined with line breaks, so the code line is found intact even if a piece begins or ends
        // right at it.
        if (fenced)
            QVERIFY(pieces.join(u'\n').contains(u'\n' + u"x"_s.repeated(9000) + u'\n'));
        else
            QVERIFY(pieces.size() > 1);
    }

    void textTools()
    {
        QelUtilityModel utility;
        QelTextToolsView view(utility);
        QCOMPARE(emptyState(&view)->titleLabel()->text(), u"Paste some text"_s);
        // Pressed while there is no text: the step is kept in the model and applies as soon as
        // some arrives.
        view.pressStep(QelTextStep::sort);
        QVERIFY(utility.textConvert()->textSteps().contains(QelTextStep::sort));

        // The final line break ends the second line: two lines, as wc -l counts them.
        utility.setInput(ToolKind::text, u"b\na\n"_s);
        QCOMPARE(view.status()->text(), u"2 \u2192 2 lines"_s);
        QVERIFY(view.chip(u"Sort"_s)->isOn());
        // Counting only changes what is shown. The Sort chip goes dark, yet the step stays stored,
        // and the second press brings it back.
        view.pressCount();
        QCOMPARE(view.status()->text(), u"Counted"_s);
        QVERIFY(view.chip(u"Count"_s)->isOn());
        QVERIFY(!view.chip(u"Sort"_s)->isOn());
        view.pressCount();
        QVERIFY(view.chip(u"Sort"_s)->isOn());
        view.pressCount();
        // Pressing a step while the count is shown adds the step and returns to the pipeline.
        // There is no empty line to remove, so the status still reads 2 → 2.
        view.pressStep(QelTextStep::removeEmpty);
        QCOMPARE(utility.textConvert()->textView().kind, QelTextToolView::pipeline);
        QCOMPARE(view.status()->text(), u"2 \u2192 2 lines"_s);
        view.pressCase(u"camelCase"_s);
        QCOMPARE(view.status()->text(), u"5 cases"_s);
        QVERIFY(view.chip(u"camelCase"_s)->isOn());
        // A second press on the same case returns to the pipeline, as it does for the count.
        view.pressCase(u"camelCase"_s);
        QCOMPARE(utility.textConvert()->textView().kind, QelTextToolView::pipeline);
    }

    void dateTime()
    {
        QelUtilityModel utility;
        // The page takes its time from the function passed in, so "Now" does not depend on the
        // clock of the machine.
        const QDateTime fixed = QDateTime::fromSecsSinceEpoch(1774771200, QTimeZone::utc());
        // The model is left in mode 1 on purpose: once the page has been built and shown, it must
        // have put the mode back to 0.
        utility.setTimeMode(1);
        QelDateTimeView view(utility, [fixed] { return fixed; });
        view.show();
        QCOMPARE(utility.timeMode(), 0);
        QCOMPARE(view.status()->text(), u"Now"_s);
        QCOMPARE(view.status()->facts().first(), u"Updates every second"_s);
        // "Now" needs a new value each second. With a date typed in, the interval below drops to
        // once a minute.
        QCOMPARE(view.tick().interval(), 1000);
        QCOMPARE(view.formatChip()->title(), u"Auto"_s);

        utility.setInput(ToolKind::dateTime, u"2026-11-10T09:41:00Z"_s);
        QCOMPARE(view.status()->text(), u"ISO 8601"_s);
        QCOMPARE(view.formatChip()->title(), u"Auto \u00b7 ISO 8601"_s);
        QCOMPARE(view.tick().interval(), 60000);

        // It has the shape of an ISO date, but there is no month 13, so it must be refused and not
        // rolled over into the next year.
        utility.setInput(ToolKind::dateTime, u"2026-13-40"_s);
        QCOMPARE(view.status()->text(), u"Invalid date"_s);
        QVERIFY(view.inputField()->isError());
        QCOMPARE(emptyState(&view)->titleLabel()->text(), u"Not a valid date"_s);

        utility.setInput(ToolKind::dateTime, u"0"_s);
        // Switching to the difference takes the current input, 0, as its first date, so the user
        // need not type it again.
        view.setMode(1);
        QCOMPARE(utility.textConvert()->diffStart(), u"0"_s);
        utility.textConvert()->setDiffEnd(u"bad"_s);
        QCOMPARE(view.status()->text(), u"Invalid date"_s);
        // The first date is valid, so the fact has to say which of the two is wrong.
        QCOMPARE(view.status()->facts(), QStringList{u"The second date isn\u2019t valid"_s});
        // Picking a format applies to a single date, so it also leaves the difference mode.
        view.selectFormat(QelDateTimeCompute::Format::milliseconds);
        QVERIFY(!utility.textConvert()->dateDifference());
        QCOMPARE(view.formatChip()->title(), u"Unix milliseconds"_s);
    }
};

// The widget form of the test main is needed here, since the tests use QApplication for focus and
// the active window.
QTEST_MAIN(tst_QelConvertPages)
#include "tst_QelConvertPages.moc"
