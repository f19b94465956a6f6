#include "DesignSystem/NumberedTextView.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Shell/QelCommandPalette.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRImageCanvas.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace DesktopWorkspace;

namespace {

// The input a user types into: the first editable text field or view of the screen that shows,
// an editor before a single-line field.
QWidget *inputOf(QWidget *screen)
{
    QLineEdit *line = nullptr;
    for (QWidget *widget : screen->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(screen))
            continue;
        if (auto *view = qobject_cast<DesignSystem::NumberedTextView *>(widget); view && !view->isReadOnly())
            return view;
        if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && !edit->isReadOnly() && !line)
            line = edit;
    }
    return line;
}

// Whether the first column of the input's text is in view.
bool showsColumnZero(QWidget *input)
{
    if (auto *view = qobject_cast<DesignSystem::NumberedTextView *>(input))
        return view->horizontalScrollBar()->value() == view->horizontalScrollBar()->minimum()
               && view->verticalScrollBar()->value() == view->verticalScrollBar()->minimum();
    auto *edit = qobject_cast<QLineEdit *>(input);
    return edit && edit->cursorPosition() == 0 && !edit->hasSelectedText();
}

QString textOf(QWidget *input)
{
    if (auto *view = qobject_cast<DesignSystem::NumberedTextView *>(input))
        return view->text();
    return qobject_cast<QLineEdit *>(input)->text();
}

bool hasSelection(QWidget *input)
{
    if (auto *view = qobject_cast<DesignSystem::NumberedTextView *>(input))
        return view->selectedRange().length > 0;
    return qobject_cast<QLineEdit *>(input)->hasSelectedText();
}

} // namespace

class TestScreenFrame : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyScreenKeepsEscapeAndShowsAPastedLineFromItsStart_data();
    void everyScreenKeepsEscapeAndShowsAPastedLineFromItsStart();
    void everyEmptyScreenTakesAPasteWhereverItsFocusIs_data();
    void everyEmptyScreenTakesAPasteWhereverItsFocusIs();
    void escapeOutsideAFieldStillGoesBack();
    void escapeInALogLinesDetailKeepsTheTool();
    void escapeInACropKeepsTheTool();
    void aTextSetOverAWholeSelectionLeavesNoSelection();
    void aQueryFieldSaysWhenItCutsItsText_data();
    void aQueryFieldSaysWhenItCutsItsText();
    void aPastedPatternKeepsItsStartWhenTheCountNarrowsIt();
};

void TestScreenFrame::init()
{
    setUp();
}

void TestScreenFrame::cleanup()
{
    tearDown();
}

// The one table: every tool of the catalogue, as the shell opens it.
void TestScreenFrame::everyScreenKeepsEscapeAndShowsAPastedLineFromItsStart_data()
{
    QTest::addColumn<ToolKind>("tool");
    for (const QelToolInfo &row : QelToolInfo::ordered())
        QTest::addRow("%s", qPrintable(row.id.rawValue())) << row.id;
    QCOMPARE(QelToolInfo::ordered().size(), 52);
}

void TestScreenFrame::everyScreenKeepsEscapeAndShowsAPastedLineFromItsStart()
{
    QFETCH(ToolKind, tool);
    makeView();
    // Another tool first, so that a Back would have somewhere to go.
    m_workspace->selectTool(tool == ToolKind::json ? ToolKind::yaml : ToolKind::json);
    m_workspace->selectTool(tool);
    m_workspace->loadSample();
    const QelPage page = m_workspace->page();
    QWidget *screen = m_view->screen(tool);
    QVERIFY(screen);
    QCoreApplication::processEvents();

    QWidget *input = inputOf(screen);
    if (!input)
        QSKIP("this screen takes no typed input");
    input->setFocus();
    QVERIFY(input->hasFocus());
    QTest::keyClick(input, Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), page);
    QCOMPARE(m_view->screen(tool), screen);

    // A paste of one long line over the whole text reads from its first column, nothing selected.
    const QString line = u"start-of-line "_qs + QString(286, u'x');
    QCOMPARE(line.size(), 300);
    m_clipboard.text = line;
    QApplication::clipboard()->setText(line);
    if (auto *view = qobject_cast<DesignSystem::NumberedTextView *>(input))
        view->selectAll();
    else
        qobject_cast<QLineEdit *>(input)->selectAll();
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY2(showsColumnZero(input), qPrintable(input->metaObject()->className()));
    QVERIFY(!hasSelection(input));
    QCOMPARE(m_workspace->page(), page);
}

void TestScreenFrame::everyEmptyScreenTakesAPasteWhereverItsFocusIs_data()
{
    everyScreenKeepsEscapeAndShowsAPastedLineFromItsStart_data();
}

// An empty screen opened from the palette takes Ctrl+V as its input with the focus where the
// shell put it, also where its empty page hides the editor.
void TestScreenFrame::everyEmptyScreenTakesAPasteWhereverItsFocusIs()
{
    QFETCH(ToolKind, tool);
    makeView();
    m_workspace->selectTool(tool);
    m_workspace->loadSample();
    QWidget *screen = m_view->screen(tool);
    QVERIFY(screen);
    QCoreApplication::processEvents();
    QWidget *input = inputOf(screen);
    if (!input)
        QSKIP("this screen takes no typed input");
    const QString sample = textOf(input);
    if (sample.trimmed().isEmpty())
        QSKIP("this screen has no text sample");
    m_workspace->clearInput();
    m_workspace->setPage(QelPage::paste());
    QCoreApplication::processEvents();

    m_workspace->setPaletteOpen(true);
    QelCommandPalette *palette = m_view->palette();
    const auto row = std::find_if(QelToolInfo::ordered().begin(), QelToolInfo::ordered().end(),
                                  [tool](const QelToolInfo &info) { return info.id == tool; });
    QTest::keyClicks(palette->field(), row->name);
    QVERIFY(palette->selectedEntry());
    QCOMPARE(palette->selectedEntry()->tool, std::optional<ToolKind>(tool));
    QTest::keyClick(palette->field(), Qt::Key_Return);
    QCoreApplication::processEvents();
    screen = m_view->screen(tool);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && screen->isAncestorOf(focus), "the opened screen holds the focus");
    // The field the shell focused takes the paste where it is a text field; a screen whose
    // inputs open with a default (a token's header, a generator's length) has no empty state.
    QWidget *field = qobject_cast<DesignSystem::NumberedTextView *>(focus) || qobject_cast<QLineEdit *>(focus) ? focus : nullptr;
    if (field && !textOf(field).isEmpty())
        QSKIP("this screen opens with a default input");

    m_clipboard.text = sample;
    QApplication::clipboard()->setText(sample);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QWidget *shown = field ? field : inputOf(screen);
    const QString taken = shown ? textOf(shown) : m_workspace->workbench().draft(tool).text;
    QCOMPARE(taken, sample);
}

void TestScreenFrame::escapeOutsideAFieldStillGoesBack()
{
    makeView();
    m_workspace->selectTool(ToolKind::json);
    m_workspace->selectTool(ToolKind::xpath);
    QWidget *screen = m_view->screen(ToolKind::xpath);
    // The query field keeps Escape like the editor does.
    auto *query = screen->findChild<QLineEdit *>();
    QVERIFY(query);
    query->setFocus();
    QTest::keyClick(query, Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::xpath));
    QVERIFY(QelToolScreen::keepsEscape(query));
    QVERIFY(!QelToolScreen::keepsEscape(screen));
    // A selectable text, such as a log line's message in its detail, keeps it as well; a plain
    // label does not take the focus at all.
    QLabel selectable(u"GET /api/v1/orders"_qs);
    selectable.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QVERIFY(QelToolScreen::keepsEscape(&selectable));
    QLabel plain(u"Line 3"_qs);
    QVERIFY(!QelToolScreen::keepsEscape(&plain));
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::json));
}

void TestScreenFrame::escapeInALogLinesDetailKeepsTheTool()
{
    makeView();
    m_workspace->selectTool(ToolKind::json);
    m_workspace->selectTool(ToolKind::logs);
    m_workspace->loadSample();
    QTRY_VERIFY(!m_workspace->logs().projection().lines.isEmpty());
    m_workspace->logs().setSelected(m_workspace->logs().projection().lines.constFirst().id);
    QelLogLineDetail *detail = nullptr;
    QTRY_VERIFY((detail = m_view->screen(ToolKind::logs)->findChild<QelLogLineDetail *>()));
    QLabel *message = nullptr;
    for (QLabel *label : detail->findChildren<QLabel *>()) {
        if (label->textInteractionFlags() & Qt::TextSelectableByMouse)
            message = label;
    }
    QVERIFY(message);
    message->setFocus();
    QTest::keyClick(message, Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::logs));

    // In the table, Escape closes the open line first, and the tool stays.
    auto *table = m_view->screen(ToolKind::logs)->findChild<QelDataTable *>(u"logs.table"_qs);
    QVERIFY(table);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Escape);
    QCOMPARE(m_workspace->logs().selected(), std::nullopt);
    QVERIFY(!m_view->screen(ToolKind::logs)->findChild<QelLogLineDetail *>());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::logs));
}

// Image to Text holds the focus itself, for its paste: Escape there first ends a crop, and
// only the next one goes back.
void TestScreenFrame::escapeInACropKeepsTheTool()
{
    makeView();
    m_workspace->selectTool(ToolKind::json);
    m_workspace->selectTool(ToolKind::ocr);
    m_workspace->loadSample();
    auto *screen = qobject_cast<QelOCRToolView *>(m_view->screen(ToolKind::ocr));
    QVERIFY(screen);
    QVERIFY(!m_workspace->ocr().image().isNull());
    screen->canvas()->setCropping(true);
    QTest::keyClick(screen, Qt::Key_Escape);
    QVERIFY(!screen->canvas()->isCropping());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::ocr));
    QTest::keyClick(screen, Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::json));
}

void TestScreenFrame::aTextSetOverAWholeSelectionLeavesNoSelection()
{
    QelTextArea::Options options;
    options.wraps = false;
    QelTextArea area(options, *m_defaults);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.setText(QString(400, u'a') + u"\nshort"_qs);
    area.textView()->moveCursor(QTextCursor::End);
    area.textView()->moveCursor(QTextCursor::Up);
    area.textView()->moveCursor(QTextCursor::EndOfLine);
    area.textView()->ensureCursorVisible();
    QVERIFY(area.textView()->horizontalScrollBar()->value() > 0);
    // The tool takes the paste and sets the text back: a new text, read from its start.
    area.textView()->selectAll();
    area.setText(u"hello this is not oauth at all"_qs);
    QCOMPARE(area.textView()->selectedRange().length, 0);
    QCOMPARE(area.textView()->horizontalScrollBar()->value(), area.textView()->horizontalScrollBar()->minimum());
}

// Every screen whose input is a query field: a text longer than the field holds is cut, and the
// status line says so until the field's text is whole again.
void TestScreenFrame::aQueryFieldSaysWhenItCutsItsText_data()
{
    QTest::addColumn<ToolKind>("tool");
    // Whether the tool's own text is the field's, so that a text set from outside shows in it.
    QTest::addColumn<bool>("fieldIsInput");
    // The rows of the output after the paste, where the output is a table: python3's
    // len(urllib.parse.parse_qsl(urlsplit(cut).query, keep_blank_values=True)) on the first
    // 32,767 characters (4,233 on the whole text).
    QTest::addColumn<int>("outputRows");
    QTest::newRow("url") << ToolKind(ToolKind::url) << true << 4232;
    QTest::newRow("cidr") << ToolKind(ToolKind::cidr) << true << 0;
    QTest::newRow("mime") << ToolKind(ToolKind::mime) << false << 0;
    QTest::newRow("httpStatus") << ToolKind(ToolKind::httpStatus) << false << 0;
    QTest::newRow("regex") << ToolKind(ToolKind::regex) << false << 0;
    QTest::newRow("xpath") << ToolKind(ToolKind::xpath) << false << 0;
    QTest::newRow("jsonQuery") << ToolKind(ToolKind::jsonQuery) << false << 0;
    QTest::newRow("dateTime") << ToolKind(ToolKind::dateTime) << false << 0;
}

void TestScreenFrame::aQueryFieldSaysWhenItCutsItsText()
{
    QFETCH(ToolKind, tool);
    QFETCH(bool, fieldIsInput);
    QFETCH(int, outputRows);
    makeView();
    m_workspace->selectTool(tool);
    QWidget *screen = m_view->screen(tool);
    QVERIFY(screen);
    QCoreApplication::processEvents();
    QelQueryField *field = nullptr;
    for (QelQueryField *candidate : screen->findChildren<QelQueryField *>()) {
        if (candidate->isVisibleTo(screen) && !field)
            field = candidate;
    }
    QVERIFY(field);
    const QString before = m_view->inputIssue()->status().value_or(QString());
    QVERIFY(!before.contains(u"cut"_qs));

    QString text = u"https://example.com/?"_qs;
    for (int i = 0; text.size() <= QelQueryField::textLimit; ++i)
        text += u"k"_qs + QString::number(i) + u"=v&"_qs;
    m_clipboard.text = text;
    QApplication::clipboard()->setText(text);
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(field->text(), text.left(QelQueryField::textLimit));
    QCOMPARE(m_view->inputIssue()->status(), u"Pasted text cut to the first 32,767 characters"_qs);
    QCOMPARE(m_view->inputIssue()->statusTone(), QelStatusTone::warning);
    if (outputRows) {
        const QString output = QelToolRows::output(*m_workspace, tool);
        QCOMPARE(output.mid(output.indexOf(u"Key\tValue"_qs)).count(u'\n'), outputRows);
    }
    // Typing on at the limit adds nothing, and the note stays.
    QTest::keyClick(field->lineEdit(), Qt::Key_End);
    QTest::keyClick(field->lineEdit(), Qt::Key_X);
    QCOMPARE(m_view->inputIssue()->status(), u"Pasted text cut to the first 32,767 characters"_qs);

    // A whole text again: the screen's own status is back.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), u"1"_qs);
    QCoreApplication::processEvents();
    QVERIFY(!m_view->inputIssue()->status().value_or(QString()).contains(u"cut"_qs));

    // A paste that fits beside the text is no cut.
    m_clipboard.text = u"2"_qs;
    QApplication::clipboard()->setText(u"2"_qs);
    QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), u"12"_qs);
    QCOMPARE(field->cut(), QelQueryField::Cut::none);

    if (!fieldIsInput)
        return;
    // The tool keeps a longer text set from outside whole; the field shows its start and says so.
    QelToolRows::setInput(*m_workspace, tool, text);
    QCoreApplication::processEvents();
    QCOMPARE(QelToolRows::input(*m_workspace, tool), text);
    QCOMPARE(field->text(), text.left(QelQueryField::textLimit));
    QCOMPARE(m_view->inputIssue()->status(),
             u"The field shows the first 32,767 of %1 characters"_qs.arg(QLocale().toString(qlonglong(text.size()))));
    QelToolRows::setInput(*m_workspace, tool, u"10.0.0.1"_qs);
    QCoreApplication::processEvents();
    QVERIFY(!m_view->inputIssue()->status().value_or(QString()).contains(u"field shows"_qs));
}

// A pattern that fits the field when pasted, narrowed right after (the match count grows, the
// window narrows), still shows its first characters; once the user moves the cursor, the
// field scrolls as usual.
void TestScreenFrame::aPastedPatternKeepsItsStartWhenTheCountNarrowsIt()
{
    makeView();
    m_workspace->selectTool(ToolKind::regex);
    m_workspace->regex().setPattern(u"a"_qs);
    m_workspace->regex().setText(QString(2000, u'a'));
    QWidget *screen = m_view->screen(ToolKind::regex);
    auto *field = screen->findChild<QelQueryField *>(u"regex.pattern"_qs);
    auto *count = screen->findChild<QLabel *>(u"regex.count"_qs);
    QVERIFY(field && count);
    QTRY_VERIFY(count->isVisible() && count->text().endsWith(u"matches"_qs));
    QCoreApplication::processEvents();
    QLineEdit *edit = field->lineEdit();
    const auto room = [edit] { return edit->contentsRect().width() - 8; };
    // Just short of the width: "a" and then alternatives, which match every "a" again.
    QString pattern = u"a"_qs;
    while (edit->fontMetrics().horizontalAdvance(pattern + u"|b"_qs) < room() - 4)
        pattern += u"|b"_qs;
    m_clipboard.text = pattern;
    QApplication::clipboard()->setText(pattern);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), pattern);
    QCOMPARE(edit->cursorPosition(), pattern.size());

    const auto narrow = [this, edit] {
        const int width = edit->width();
        m_view->resize(m_view->width() - 80, m_view->height());
        QTRY_VERIFY(edit->width() < width);
    };
    narrow();
    QVERIFY(edit->fontMetrics().horizontalAdvance(pattern) > room());
    QCOMPARE(edit->cursorPosition(), 0);
    QVERIFY(!edit->hasSelectedText());

    QTest::keyClick(edit, Qt::Key_End);
    narrow();
    QCOMPARE(edit->cursorPosition(), pattern.size());
}

QTEST_MAIN(TestScreenFrame)
#include "tst_screenframe.moc"
