#include "NativeEditor/LongLineColoring.h"
#include "NativeEditor/SyntaxColors.h"
#include "NativeEditor/SyntaxHighlighter.h"

#include "DesignSystem/NumberedTextView.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace NativeEditor;
using DesignSystem::NumberedTextView;

Q_DECLARE_METATYPE(NativeEditor::EditorLanguage)

namespace {

// Lines of `{"k": 12345}` padded with spaces to exactly `length` units.
QString documentOf(qsizetype length)
{
    const QString line = QStringLiteral("{\"k\": 12345}          \n"); // 23 units
    QString text;
    text.reserve(length);
    while (text.size() + line.size() <= length)
        text += line;
    text += QString(length - text.size(), u' ');
    return text;
}

// The colour a view gives the character at `offset`; invalid when it keeps the text colour.
QColor colorAt(const NumberedTextView& view, qsizetype offset)
{
    const QList<qsizetype>& starts = view.lineStarts();
    const int line = int(std::upper_bound(starts.cbegin(), starts.cend(), offset) - starts.cbegin()) - 1;
    const qsizetype column = offset - starts[line];
    for (const QTextLayout::FormatRange& range : view.lineFormats(line)) {
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    }
    return {};
}

// A minified document on one line, longer than the main thread colours at once:
// [{"k":"v","n":12,"t":true}, ...], each record 26 units.
QString minifiedOfAtLeast(qsizetype length)
{
    QString text = QStringLiteral("[");
    while (text.size() < length)
        text += QStringLiteral("{\"k\":\"v\",\"n\":12,\"t\":true},");
    text.back() = u']';
    return text;
}

bool waitForColoring(const SyntaxHighlighter& highlighter)
{
    QSignalSpy colored(highlighter.longLines(), &LongLineColoring::colored);
    return colored.wait(10'000);
}

bool lineColored(const NumberedTextView& view, int line)
{
    return !view.lineFormats(line).isEmpty();
}

struct ShownView {
    NumberedTextView view;
    explicit ShownView(const QString& text)
    {
        view.resize(500, 300);
        view.setText(text);
        view.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

class SyntaxHighlighterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyTextColoursNothing()
    {
        ShownView shown(QString{});
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(!highlighter.isColoringInBackground());
        QCOMPARE(shown.view.lineFormats(0).size(), 0);
    }

    // Up to 131,072 units the whole text is coloured in one step; past it a line-incremental
    // language colours what is visible first and the rest in the background, while a whole-text
    // language still colours everything at once.
    void sizePolicy_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<EditorLanguage>("language");
        QTest::addColumn<bool>("background");
        QTest::addRow("json 131072") << qsizetype(131'072) << EditorLanguage::json << false;
        QTest::addRow("json 131073") << qsizetype(131'073) << EditorLanguage::json << true;
        QTest::addRow("jwt 131072") << qsizetype(131'072) << EditorLanguage::jwt << false;
        QTest::addRow("jwt 131073") << qsizetype(131'073) << EditorLanguage::jwt << false;
    }
    void sizePolicy()
    {
        QFETCH(qsizetype, length);
        QFETCH(EditorLanguage, language);
        QFETCH(bool, background);
        ShownView shown(documentOf(length));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, language);
        QCOMPARE(highlighter.isColoringInBackground(), background);
        const int lastLine = shown.view.lineCount() - 2;
        QVERIFY(lineColored(shown.view, 0));
        QCOMPARE(lineColored(shown.view, lastLine), !background);
        if (background) {
            QSignalSpy finished(&highlighter, &SyntaxHighlighter::backgroundFinished);
            QVERIFY(finished.wait(5000));
            QVERIFY(!highlighter.isColoringInBackground());
            QVERIFY(lineColored(shown.view, lastLine));
            QCOMPARE(highlighter.cursor(), length);
        }
    }

    // A pass started for an older text ends as soon as a newer colouring starts.
    void newGenerationEndsThePass()
    {
        ShownView shown(documentOf(400'000));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        highlighter.highlight(&shown.view, EditorLanguage::jwt);
        QVERIFY(!highlighter.isColoringInBackground());
        QSignalSpy finished(&highlighter, &SyntaxHighlighter::backgroundFinished);
        QVERIFY(!finished.wait(300));
    }

    // The application's timers keep firing while a long text is coloured in the event loop:
    // chunks that queued one another held a 1 ms timer back for two chunks and more at a time.
    // The text is all short tokens, so that no computer colours two whole chunks of it within
    // one millisecond.
    void timersFireBetweenChunks()
    {
        ShownView shown(QStringLiteral("[1,2,3,4,5,6,7,8,9,\"a\",\"b\",true,null],\n").repeated(1'000'000 / 44));
        SyntaxHighlighter highlighter;
        QEventLoop loop;
        QObject::connect(&highlighter, &SyntaxHighlighter::backgroundFinished, &loop, &QEventLoop::quit);
        qsizetype last = 0;
        qsizetype widest = 0;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            widest = std::max(widest, highlighter.cursor() - last);
            last = highlighter.cursor();
        });
        timer.start(1);
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(highlighter.isColoringInBackground());
        loop.exec();
        QCOMPARE(highlighter.cursor(), shown.view.text().size());
        QVERIFY2(widest < 2 * SyntaxHighlighter::chunkLength, qPrintable(QString::number(widest)));
    }

    // A whole new text of megabytes is coloured once the view has its line table from the
    // pool, as colouring by lines before would make the table here. The colours are those of a
    // text whose table was there at once, and an older text replaced meanwhile colours nothing.
    void textOfMegabytesWaitsForItsLineTable()
    {
        const QString older = documentOf(1'200'000);
        const QString newer = QStringLiteral("[true, \"s\", 7]\n") + documentOf(1'300'000);
        ShownView shown(QStringLiteral("short"));
        NumberedTextView& view = shown.view;
        SyntaxHighlighter highlighter;
        view.setText(older);
        highlighter.highlight(&view, EditorLanguage::json);
        QVERIFY(view.isCountingLines());
        view.setText(newer);
        highlighter.highlight(&view, EditorLanguage::json);
        QVERIFY(view.isCountingLines());
        QSignalSpy counted(&view, &NumberedTextView::linesCounted);
        QVERIFY(counted.wait(10'000));
        QTRY_VERIFY(lineColored(view, 0));

        ShownView reference(QStringLiteral("short"));
        reference.view.setTextWithLineStarts(newer, NumberedTextView::lineStarts(newer));
        SyntaxHighlighter referenceHighlighter;
        referenceHighlighter.highlight(&reference.view, EditorLanguage::json);
        for (const qsizetype offset : {1, 7, 10, 14, 20, 25})
            QCOMPARE(colorAt(view, offset), colorAt(reference.view, offset));
        QVERIFY(colorAt(view, 1).isValid());
        QVERIFY(colorAt(view, 1) != colorAt(view, 7));
    }

    // Offsets relative to where the pass stands.
    void cursorFollowsEdits_data()
    {
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("inserted");
        QTest::addColumn<qsizetype>("change");
        QTest::addColumn<qsizetype>("expected");
        QTest::addRow("insert before") << qsizetype(-1000) << qsizetype(10) << qsizetype(10) << qsizetype(10);
        QTest::addRow("delete across") << qsizetype(-100) << qsizetype(0) << qsizetype(-200) << qsizetype(-100);
        QTest::addRow("delete before") << qsizetype(-500) << qsizetype(0) << qsizetype(-50) << qsizetype(-50);
        QTest::addRow("edit after") << qsizetype(100) << qsizetype(5) << qsizetype(5) << qsizetype(0);
        QTest::addRow("edit at the cursor") << qsizetype(0) << qsizetype(3) << qsizetype(3) << qsizetype(0);
    }
    void cursorFollowsEdits()
    {
        QFETCH(qsizetype, start);
        QFETCH(qsizetype, inserted);
        QFETCH(qsizetype, change);
        QFETCH(qsizetype, expected);
        ShownView shown(documentOf(300'000));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(highlighter.isColoringInBackground());
        while (highlighter.cursor() == 0)
            QCoreApplication::processEvents();
        const qsizetype at = highlighter.cursor();
        QVERIFY(at >= SyntaxHighlighter::pieceLength); // a step colours a piece at least, past every edit above
        highlighter.noteEdit({at + start, inserted}, change);
        QCOMPARE(highlighter.cursor(), at + expected);
    }

    // Only the edited lines are coloured again: a string on another line keeps its colour even
    // when the edit takes away the colon that made it a key.
    void editRecoloursOnlyItsLines()
    {
        ShownView shown(QStringLiteral("{\"a\"\n: 1,\n\"b\": 2}"));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QCOMPARE(colorAt(shown.view, 1), SyntaxColors::of(TokenRole::key));
        shown.view.replaceRange(5, 1, QStringLiteral(" "));
        highlighter.noteEdit({5, 1}, 0);
        highlighter.flushPending(&shown.view, EditorLanguage::json);
        QCOMPARE(colorAt(shown.view, 1), SyntaxColors::of(TokenRole::key));
        QVERIFY(!highlighter.pending());
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QCOMPARE(colorAt(shown.view, 1), SyntaxColors::of(TokenRole::string));
    }

    // Pending edits longer than one step are coloured like a new text, so a long paste never
    // colours everything before the next keystroke.
    void longPasteColoursInTheBackground()
    {
        ShownView shown(QStringLiteral("{}"));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        const QString pasted = documentOf(200'000);
        shown.view.replaceRange(1, 0, pasted);
        highlighter.noteEdit({1, pasted.size()}, pasted.size());
        highlighter.flushPending(&shown.view, EditorLanguage::json);
        QVERIFY(highlighter.isColoringInBackground());
        QVERIFY(!highlighter.pending());
        QSignalSpy finished(&highlighter, &SyntaxHighlighter::backgroundFinished);
        QVERIFY(finished.wait(5000));
        QVERIFY(lineColored(shown.view, shown.view.lineCount() - 2));
    }

    void colouringIsNoUndoStep()
    {
        ShownView shown(QStringLiteral("{\"a\": true}"));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(!shown.view.canUndo());
        QCOMPARE(shown.view.text(), QStringLiteral("{\"a\": true}"));
    }

    void wholeTextLanguages()
    {
        ShownView shown(QStringLiteral("aaa.bbb.ccc.ddd"));
        SyntaxHighlighter highlighter;
        const SyntaxHighlighter::Range range = highlighter.colorize(&shown.view, EditorLanguage::jwt, {5, 1});
        QCOMPARE(range, (SyntaxHighlighter::Range{0, 15}));
        QCOMPARE(colorAt(shown.view, 0), SyntaxColors::of(TokenRole::key));
        QCOMPARE(colorAt(shown.view, 4), SyntaxColors::of(TokenRole::number));
        QCOMPARE(colorAt(shown.view, 8), SyntaxColors::of(TokenRole::thirdSegment));
        QVERIFY(!colorAt(shown.view, 3).isValid());
        QVERIFY(!colorAt(shown.view, 12).isValid());

        shown.view.setText(QStringLiteral("curl -X POST --data '{}'"));
        highlighter.highlight(&shown.view, EditorLanguage::shell);
        QCOMPARE(colorAt(shown.view, 0), SyntaxColors::of(TokenRole::command));
        QCOMPARE(colorAt(shown.view, 4), SyntaxColors::of(TokenRole::shellBase));
        QCOMPARE(colorAt(shown.view, 8), SyntaxColors::of(TokenRole::method));
        QCOMPARE(colorAt(shown.view, 13), SyntaxColors::of(TokenRole::shellBase));
        QCOMPARE(colorAt(shown.view, 21), SyntaxColors::of(TokenRole::payload));
    }

    // A line too long for one step is read on the pool: nothing of it is coloured on the
    // spot, the short lines around it are, and once read it shows the colours the main thread
    // would have given it, at its far end as at its start.
    void longLineIsColouredFromThePool()
    {
        const QString line = minifiedOfAtLeast(LongLineColoring::longLineLength * 3);
        ShownView shown(QStringLiteral("{\"a\": 1}\n") + line + QStringLiteral("\n\"z\""));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(highlighter.longLines()->isActive());
        QCOMPARE(colorAt(shown.view, 1), SyntaxColors::of(TokenRole::key));
        QVERIFY(!lineColored(shown.view, 1));

        QVERIFY(waitForColoring(highlighter));
        const qsizetype start = 9;
        QTRY_VERIFY(!highlighter.isColoringInBackground());
        QCOMPARE(colorAt(shown.view, start + line.size() + 1), SyntaxColors::of(TokenRole::string));
        const qsizetype last = start + line.size() - 26; // the last record
        for (const qsizetype record : {start + 1, last}) {
            QCOMPARE(colorAt(shown.view, record + 1), SyntaxColors::of(TokenRole::key));
            QCOMPARE(colorAt(shown.view, record + 5), SyntaxColors::of(TokenRole::string));
            QCOMPARE(colorAt(shown.view, record + 13), SyntaxColors::of(TokenRole::number));
            QCOMPARE(colorAt(shown.view, record + 20), SyntaxColors::of(TokenRole::keyword));
            QVERIFY(!colorAt(shown.view, record + 4).isValid());
        }
        const QList<TokenRun> expected = SyntaxTokens::json(shown.view.text(), start, start + line.size() + 1);
        QCOMPARE(shown.view.lineFormats(1).size(), expected.size());
    }

    // Until the long line is read again, an edit moves the colours after it and takes them from
    // the tokens it touched; then the new reading colours the edited text.
    void editsMoveTheLongLineColours()
    {
        ShownView shown(minifiedOfAtLeast(LongLineColoring::longLineLength * 2));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(waitForColoring(highlighter));
        // `[{"k":"v",…`: three units before the first key, and a colon taken from the second.
        shown.view.replaceRange(1, 0, QStringLiteral("   "));
        highlighter.noteEdit({1, 3}, 3);
        shown.view.replaceRange(shown.view.text().indexOf(u':', 50), 1, QStringLiteral(" "));
        const qsizetype colon = shown.view.text().indexOf(u"\"k\" ", 20);
        highlighter.noteEdit({colon + 3, 1}, 0);
        highlighter.flushPending(&shown.view, EditorLanguage::json);
        QCOMPARE(colorAt(shown.view, 5), SyntaxColors::of(TokenRole::key));
        QVERIFY(!colorAt(shown.view, 2).isValid());
        QCOMPARE(colorAt(shown.view, colon), SyntaxColors::of(TokenRole::key));
        QCOMPARE(colorAt(shown.view, colon + 5), SyntaxColors::of(TokenRole::string));

        QVERIFY(waitForColoring(highlighter));
        QCOMPARE(colorAt(shown.view, colon), SyntaxColors::of(TokenRole::string));
        QCOMPARE(colorAt(shown.view, 5), SyntaxColors::of(TokenRole::key));
    }

    // A token an edit lands inside loses its colour until the line is read again.
    void editInsideATokenUncoloursIt()
    {
        ShownView shown(minifiedOfAtLeast(LongLineColoring::longLineLength * 2));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(waitForColoring(highlighter));
        shown.view.replaceRange(3, 0, QStringLiteral("xy")); // inside the first "k"
        highlighter.noteEdit({3, 2}, 2);
        highlighter.flushPending(&shown.view, EditorLanguage::json);
        QVERIFY(!colorAt(shown.view, 2).isValid());
        QCOMPARE(colorAt(shown.view, 10), SyntaxColors::of(TokenRole::string));
        QVERIFY(waitForColoring(highlighter));
        QCOMPARE(colorAt(shown.view, 2), SyntaxColors::of(TokenRole::key));
    }

    // Of two texts set one after the other only the newer is shown coloured, and a language
    // that colours nothing, or a text without long lines, lets the view go.
    void newestTextAndLanguageWin()
    {
        ShownView shown(minifiedOfAtLeast(LongLineColoring::longLineLength * 4));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        shown.view.setText(QStringLiteral("   ") + minifiedOfAtLeast(LongLineColoring::longLineLength * 2));
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(waitForColoring(highlighter));
        QVERIFY(!colorAt(shown.view, 2).isValid());
        QCOMPARE(colorAt(shown.view, 5), SyntaxColors::of(TokenRole::key));
        QSignalSpy colored(highlighter.longLines(), &LongLineColoring::colored);
        QVERIFY(!colored.wait(300));

        highlighter.highlight(&shown.view, EditorLanguage::plainText);
        QVERIFY(!highlighter.longLines()->isActive());
        QVERIFY(!lineColored(shown.view, 0));
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(highlighter.longLines()->isActive());
        shown.view.setText(QStringLiteral("{\"a\": 1}"));
        highlighter.highlight(&shown.view, EditorLanguage::json);
        QVERIFY(!highlighter.longLines()->isActive());
        QCOMPARE(colorAt(shown.view, 1), SyntaxColors::of(TokenRole::key));
    }

    // A line that grows long by an edit is handed to the pool from then on.
    void lineGrownLongIsHandedOver()
    {
        ShownView shown(QStringLiteral("[1]"));
        SyntaxHighlighter highlighter;
        highlighter.highlight(&shown.view, EditorLanguage::json);
        const QString pasted = minifiedOfAtLeast(LongLineColoring::longLineLength + 10).mid(1);
        shown.view.replaceRange(1, 0, pasted.left(pasted.size() - 1) + u',');
        highlighter.noteEdit({1, pasted.size()}, pasted.size());
        highlighter.flushPending(&shown.view, EditorLanguage::json);
        QVERIFY(highlighter.longLines()->isActive());
        QVERIFY(waitForColoring(highlighter));
        QCOMPARE(colorAt(shown.view, 2), SyntaxColors::of(TokenRole::key));
    }

    // A line-incremental request widens to whole lines and is clamped to the text.
    void colorizeWidensToLines()
    {
        ShownView shown(QStringLiteral("ab\ncd\r\nef\ngh"));
        SyntaxHighlighter highlighter;
        QCOMPARE(highlighter.colorize(&shown.view, EditorLanguage::json, {4, 1}), (SyntaxHighlighter::Range{3, 4}));
        QCOMPARE(highlighter.colorize(&shown.view, EditorLanguage::json, {1, 3}), (SyntaxHighlighter::Range{0, 7}));
        QCOMPARE(highlighter.colorize(&shown.view, EditorLanguage::json, {50, 9}), (SyntaxHighlighter::Range{10, 2}));
    }
};

QTEST_MAIN(SyntaxHighlighterTest)
#include "tst_syntaxhighlighter.moc"
