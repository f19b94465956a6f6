/*
 * Checks how Markdown text is split into prose and code blocks, how prose lines are rewritten and
 * styled, and how the view lays the result out, copies from it and keeps its code boxes while the
 * text grows. The table-driven slots call static functions of AIMarkdownView on plain strings; the
 * later ones build real widgets and read back rectangles, labels and the recorded clipboard text.
 * Each widget test opens its own defaults file in a temporary directory, so a wrap setting stored
 * by one test does not reach another.
 */
#include "RecordingClipboard.h"

#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/MarkdownTableView.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "HostPlatform/UserDefaults.h"
#include "WorkspaceFeature/AIMarkdownView/AICodeBlock.h"
#include "WorkspaceFeature/AIMarkdownView/AIMarkdownView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using Block = AIMarkdownView::Block;

namespace {

// Views made inside `holder` copy to `clipboard`, and keep their settings in `defaults`.
struct WithClipboard
{
    // Member order matters: the path of `defaults` comes from `dir`, so `dir` must be built first.
    // `holder` stands last and is therefore destroyed first, taking its child views with it while
    // the clipboard and defaults they were given still exist.
    QTemporaryDir dir;
    HostPlatform::UserDefaults defaults{dir.filePath(u"d.ini"_s)};
    RecordingClipboard clipboard;
    QWidget holder;
    WithClipboard() { DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QelClipboardKey>(&holder, &clipboard); }
};

} // namespace

class AIMarkdownViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Block>>("expected");
        QTest::newRow("empty") << QString() << QList<Block>{};
        QTest::newRow("blank lines") << u"\n  \n\n"_s << QList<Block>{};
        // The line breaks next to the fences belong to neither side: the code is "let a = 1"
        // without a final break, and the prose has none either.
        QTest::newRow("prose code prose") << u"Intro\n```swift\nlet a = 1\n```\nAfter"_s
                                          << QList<Block>{Block::prose(u"Intro"_s), Block::code(u"swift"_s, u"let a = 1"_s),
                                                          Block::prose(u"After"_s)};
        QTest::newRow("doubled opening fence") << u"```\n```Python\nprint(1)\n```"_s
                                               << QList<Block>{Block::code(u"Python"_s, u"print(1)"_s)};
        // Without a closing fence the code runs to the end of the text, empty line included. The
        // growing answer further down relies on this to have a code box before its fence closes.
        QTest::newRow("never closed") << u"```Python\na\n\nb"_s << QList<Block>{Block::code(u"python"_s, u"a\n\nb"_s)};
        // A list marker with nothing but a fence after it leaves no prose block of its own, so
        // "1." is gone from the result.
        QTest::newRow("bare marker before fence") << u"1. ```js\nx()\n```"_s
                                                  << QList<Block>{Block::code(u"js"_s, u"x()"_s)};
        // The word ends up in no block, and the text on either side stays two prose blocks instead
        // of being joined into one.
        QTest::newRow("word between fences") << u"Run ```word``` now"_s
                                             << QList<Block>{Block::prose(u"Run"_s), Block::prose(u"now"_s)};
        // The smallest indent, four characters on a and c, is taken off each line, and the empty
        // line does not count as an indent of zero. A tab counts as one character: the tab and
        // five spaces before b make six, less four leaves two spaces.
        QTest::newRow("dedent") << u"```\n    a\n\t     b\n\n    c\n```"_s
                                << QList<Block>{Block::code(QString(), u"a\n  b\n\nc"_s)};
        // One letter over the longest language word, so the text after the fence is kept as code
        // and the language stays empty.
        QTest::newRow("21 letters") << u"```abcdefghijklmnopqrstu\n```"_s
                                    << QList<Block>{Block::code(QString(), u"abcdefghijklmnopqrstu"_s)};
        QTest::newRow("four backticks") << u"````json\n{}\n````"_s << QList<Block>{Block::code(u"json"_s, u"{}"_s)};
        // Empty lines at both ends go, and the run of three between a and b shrinks to one.
        QTest::newRow("runs of empty lines") << u"\n\na\n\n\n\nb\n"_s << QList<Block>{Block::prose(u"a\n\nb"_s)};
        // No carriage return may be left in the prose, the language or the code.
        QTest::newRow("crlf") << u"a\r\n```c\r\nx;\r\n```"_s
                              << QList<Block>{Block::prose(u"a"_s), Block::code(u"c"_s, u"x;"_s)};
        // Code of nothing but spaces counts as empty and gives no block at all.
        QTest::newRow("empty fence") << u"```\n   \n```"_s << QList<Block>{};
    }
    void blocks()
    {
        QFETCH(QString, text);
        QTEST(AIMarkdownView::blocks(text), "expected");
    }

    void fenceLanguage_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("word"); // empty: none
        QTest::newRow("c++") << u"c++"_s << u"c++"_s;
        // The word ends at the first space; marks such as # and + are part of it.
        QTest::newRow("f#") << u"f# rest"_s << u"f#"_s;
        QTest::newRow("python3") << u"python3"_s << u"python3"_s;
        // A digit may not begin the word, though it may follow letters, as in python3.
        QTest::newRow("3d") << u"3d"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        // Twenty characters are the most a language word may have, so this row and the next hold
        // both sides of the limit.
        QTest::newRow("21") << QString(21, u'a') << QString();
        QTest::newRow("20") << QString(20, u'a') << QString(20, u'a');
    }
    void fenceLanguage()
    {
        QFETCH(QString, after);
        // No language becomes an empty string to fit the text column, so these rows do not tell a
        // missing word from an empty one.
        QTEST(AIMarkdownView::fenceLanguage(after).value_or(QString()), "word");
    }

    void rewrites_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("heading with closing marks") << u"## Title ##"_s << u"**Title**"_s;
        // A # attached to a word is part of the title; the closing marks of the row above stand
        // apart, after a space.
        QTest::newRow("heading naming C#") << u"## Using C#"_s << u"**Using C#**"_s;
        // Markdown headings have at most six marks, so seven leave the line as it was.
        QTest::newRow("seven marks") << u"####### x"_s << u"####### x"_s;
        QTest::newRow("indented bullet") << u"  - item"_s << u"  • item"_s;
        QTest::newRow("star bullet") << u"* item"_s << u"• item"_s;
        // A bullet needs a space after its mark, which keeps negative numbers intact.
        QTest::newRow("minus number") << u"-5 degrees"_s << u"-5 degrees"_s;
    }
    void rewrites()
    {
        QFETCH(QString, line);
        QTEST(AIMarkdownView::rewrittenProse(line), "expected");
    }

    void inlineCodeIsStyled()
    {
        const auto styled = AIMarkdownView::styledProse(u"Use `int(x)` **now**"_s);
        QCOMPARE(styled.text, u"Use int(x) now"_s);
        // Positions count in the styled text, where the marks are gone: in "Use int(x) now", 5 is
        // the n of "int" and 12 the o of "now".
        QVERIFY(styled.stylesAt(5).testFlag(WorkspaceFeature::MarkdownInlineText::Style::code));
        QVERIFY(styled.stylesAt(12).testFlag(WorkspaceFeature::MarkdownInlineText::Style::strong));
    }

    void viewDrawsParagraphsTablesAndCodeBoxes()
    {
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"d.ini"_s));
        AIMarkdownView view(u"Rows:\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```py\nx = 1\n```"_s, defaults);
        view.resize(400, view.heightForWidth(400));
        using Kind = AIMarkdownView::Piece::Kind;
        // Asks the view for its pieces on each call, so it can be used again after setText().
        const auto kinds = [&] {
            QList<Kind> result;
            for (const auto &piece : view.pieces())
                result.append(piece.kind);
            return result;
        };
        QCOMPARE(kinds(), (QList<Kind>{Kind::paragraph, Kind::table, Kind::code}));
        const auto pieces = view.pieces();
        for (qsizetype index = 1; index < pieces.size(); ++index)
            QVERIFY2(pieces[index].rect.top() > pieces[index - 1].rect.bottom(), "pieces overlap");
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: the height ends
        // exactly with the last piece.
        QCOMPARE(view.heightForWidth(400), pieces.last().rect.bottom() + 1);
        // Only code boxes are widgets, placed where the document leaves room for them.
        QCOMPARE(view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
        // Kept as pointers, so the later comparisons prove that the very same widgets live on, not
        // that equal ones were made.
        const QList<AICodeBlock *> boxes = view.codeBlocks();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0]->geometry(), pieces[2].rect);
        QCOMPARE(boxes[0]->code(), u"x = 1"_s);

        // A growing answer keeps the code box of a block that did not change, and one that
        // goes on growing keeps its widget too.
        view.setText(view.text() + u"\n\nMore"_s);
        QCOMPARE(kinds(), (QList<Kind>{Kind::paragraph, Kind::table, Kind::code, Kind::paragraph}));
        QCOMPARE(view.codeBlocks(), boxes);
        // This fence stays open over two updates and closes in the third; the box made for it must
        // take the new lines in place.
        view.setText(view.text() + u"\n```py\nfirst"_s);
        view.setText(view.text() + u"\nsecond"_s);
        QCOMPARE(view.codeBlocks().size(), 2);
        AICodeBlock *growing = view.codeBlocks()[1];
        view.setText(view.text() + u"\nthird\n```"_s);
        QCOMPARE(view.codeBlocks()[1], growing);
        QCOMPARE(growing->code(), u"first\nsecond\nthird"_s);
        QCOMPARE(growing->geometry(), view.pieces().last().rect);

        // Narrower, the paragraphs wrap onto more lines and everything below moves down.
        const QString words = QStringList(40, u"word"_s).join(u' ');
        view.setText(words + u"\n\n```\ncode\n```"_s);
        const int wide = view.heightForWidth(600);
        QVERIFY(view.heightForWidth(200) > wide);
        view.resize(200, view.heightForWidth(200));
        QCOMPARE(view.codeBlocks()[0]->geometry().top(), view.pieces()[1].rect.top());
        // `wide` ends with the code box, so less the box's height it is the box's top at width
        // 600. The single short line keeps that height the same at both widths.
        QVERIFY(view.codeBlocks()[0]->geometry().top() > wide - view.pieces()[1].rect.height());
    }

    void paragraphTextIsSelectableAndCopies()
    {
        WithClipboard with;
        auto *view = new AIMarkdownView(u"Use `int(x)` here"_s, with.defaults, &with.holder);
        view->resize(400, view->heightForWidth(400));
        const QRect paragraph = view->pieces()[0].rect;
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(0, paragraph.center().y()));
        QTest::mouseMove(view, QPoint(399, paragraph.center().y()));
        // Sent by hand with the left button stated as held, so that the view gets a drag whatever
        // buttons the simulated move above reports.
        QMouseEvent move(QEvent::MouseMove, QPointF(399, paragraph.center().y()), view->mapToGlobal(QPointF(399, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(399, paragraph.center().y()));
        // The selection holds the text as drawn, without the backticks of the source.
        QCOMPARE(view->selectedText(), u"Use int(x) here"_s);
        QTest::keySequence(view, QKeySequence::Copy);
        QCOMPARE(with.clipboard.text, std::optional<QString>(u"Use int(x) here"_s));
    }

    void wrapIsOneValueForEveryBox()
    {
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"d.ini"_s));
        AICodeBlock first(u"py"_s, QString(300, u'x'), defaults);
        AICodeBlock second(QString(), u"y"_s, defaults);
        // With nothing stored yet, wrapping is on.
        QVERIFY(first.wraps());
        QCOMPARE(first.wrapButton()->accessibleName(), u"Turn word wrap off"_s);
        first.wrapButton()->click();
        // The button names what a click would do, so "on" here means that wrapping is now off. The
        // second box was not touched: it learns of the change through the shared defaults, and the
        // check waits for that.
        QTRY_COMPARE(second.wrapButton()->accessibleName(), u"Turn word wrap on"_s);
        QCOMPARE(second.wrapButton()->toolTip(), u"Long lines scroll — click to wrap"_s);
        QCOMPARE(second.wrapButton()->iconName(), u"arrow.left.and.right.text.vertical"_s);
        QVERIFY(!second.codeLabel()->wordWrap());
        QCOMPARE(defaults.boolValue(QString::fromLatin1(AICodeBlock::wrapsKey)), std::optional<bool>(false));
        AICodeBlock later(u"py"_s, u"z"_s, defaults); // as after a restart
        QVERIFY(!later.wraps());
    }

    void copyMarksThenClears()
    {
        WithClipboard with;
        auto *box = new AICodeBlock(QString(), u"print(1)"_s, with.defaults, &with.holder);
        QCOMPARE(box->copyButton()->toolTip().isEmpty() ? box->copyButton()->title() : box->copyButton()->title(),
                 u"Copy"_s);
        QCOMPARE(box->copyButton()->accessibleName(), u"Copy code"_s);
        box->copyButton()->click();
        QCOMPARE(with.clipboard.text, std::optional<QString>(u"print(1)"_s));
        QVERIFY(box->isCopied());
        QCOMPARE(box->copyButton()->iconName(), u"checkmark"_s);
        // The mark goes away by itself after a while, so this polls with the event loop running,
        // for three seconds at most.
        QTRY_VERIFY_WITH_TIMEOUT(!box->isCopied(), 3000);
        QCOMPARE(box->copyButton()->iconName(), u"doc.on.doc"_s);
    }
};

// Widgets need an application object, which this macro creates before it runs the slots.
QTEST_MAIN(AIMarkdownViewTest)
#include "tst_aimarkdownview.moc"
