#include "DesignSystem/NumberedTextView.h"
#include "DesktopWorkspace/Kit/QelClipboard.h"
#include "DesktopWorkspace/Kit/QelDataTable.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelTextArea.h"
#include "DesktopWorkspace/Kit/QelToolScreen.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRImageCanvas.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRToolView.h"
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
    void escapeOutsideAFieldStillGoesBack();
    void escapeInALogLinesDetailKeepsTheTool();
    void escapeInACropKeepsTheTool();
    void aTextSetOverAWholeSelectionLeavesNoSelection();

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

QTEST_MAIN(TestScreenFrame)
#include "tst_screenframe.moc"
