/*
 * Drives a CodeEditor with simulated keys, clipboard calls and new configurations, then reads back
 * its text, selection, undo state, gutter and colours. Most tests go through Screen, which stores
 * what textChanged brings and hands it back with setText, so an edit makes the full round trip
 * before the next check runs. Checks made straight after a key test what happens synchronously;
 * the QTRY macros let the event loop turn until deferred work, such as the relay or the gutter's
 * count, has arrived.
 */
#include "NativeEditor/CodeEditor.h"
#include "NativeEditor/LineNumberGutter.h"
#include "NativeEditor/SyntaxColors.h"
#include "NativeEditor/SyntaxHighlighter.h"
#include "NativeEditor/TypedTextRelay.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/NumberedTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using namespace NativeEditor;
using DesignSystem::NumberedTextView;

namespace {

// The baseline the tests start from: they copy it and change the one field they are about.
// Designated initialisers have to follow the order in which EditorConfiguration declares its
// fields.
EditorConfiguration jsonConfiguration()
{
    return {.isReadOnly = false, .wrapsLines = false, .showsLineNumbers = true, .fontSize = 13,
            .language = EditorLanguage::json};
}

// A screen that owns the string and hands every edit straight back, as a bound view does.
struct Screen {
    // Declared before the editor, so it is built first and destroyed last; the lambda below can
    // write to it for as long as the editor lives.
    QString text;
    CodeEditor editor;
    explicit Screen(const QString& initial, const EditorConfiguration& configuration = jsonConfiguration())
        : text(initial), editor(initial, configuration)
    {
        // The handler calls setText while textChanged is still being delivered. This ends only
        // because setting an equal text does not emit the signal again. The lambda captures this,
        // so a Screen has to stay at the address where it was built.
        QObject::connect(&editor, &CodeEditor::textChanged, &editor, [this](const QString& edited) {
            text = edited;
            editor.setText(text);
        });
        editor.resize(500, 300);
        editor.show();
        // Delivers the events queued by showing and resizing, so geometry and visibility are
        // settled before a test reads them.
        QCoreApplication::processEvents();
    }
    NumberedTextView& view() { return *editor.textView(); }
};

// The first range that covers the column decides. A range holds its start but not its end: start 0
// with length 3 covers columns 0 to 2. If no range covers the column the result is an invalid
// QColor, which equals no real role colour.
QColor colorAt(const NumberedTextView& view, int line, int column)
{
    for (const QTextLayout::FormatRange& range : view.lineFormats(line)) {
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    }
    return {};
}

} // namespace

// QTest runs the private slots as tests; one whose name ends in _data fills a table instead, and
// the slot it is named after runs once for each row.
class CodeEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A short text reaches the screen with each key; a text of megabytes once for the keys of
    // one turn, a moment later, as it stands then.
    void typedTextIsRelayed_data()
    {
        QTest::addColumn<qsizetype>("length");
        // How many relays must have arrived when the three key clicks return, before the event
        // loop turns: one per key, or none yet.
        QTest::addColumn<int>("atOnce");
        QTest::addRow("short") << qsizetype(100) << 3;
        QTest::addRow("megabytes") << relayedLaterLength << 0;
    }
    void typedTextIsRelayed()
    {
        QFETCH(qsizetype, length);
        QFETCH(int, atOnce);
        CodeEditor editor(QString(length, u'x'), jsonConfiguration());
        editor.resize(500, 300);
        editor.show();
        QCoreApplication::processEvents();
        QStringList relayed;
        // Three characters are enough to tell the relays apart, since the keys go in at position
        // 0, and no copy of a huge text is kept for each relay.
        relayTypedText(&editor, &editor, [&](const QString& text) { relayed.append(text.left(3)); });
        editor.textView()->setSelectedRange(0, 0);
        QTest::keyClicks(editor.textView(), QStringLiteral("abc"));
        QCOMPARE(relayed.size(), atOnce);
        QTRY_VERIFY(!relayed.isEmpty());
        // Leaves time for a surplus relay to show up; without the wait, a second deferred one
        // would escape the count below.
        QTest::qWait(20);
        QCOMPARE(relayed.last(), QStringLiteral("abc"));
        QCOMPARE(relayed.size(), atOnce ? atOnce : 1);
    }

    // Typing writes the whole text back at once; the screen handing it back changes nothing,
    // so the caret, the selection and the undo history stay.
    void bindingRoundTripKeepsCaretSelectionAndUndo()
    {
        Screen screen(QStringLiteral("{\"a\": 1}"));
        // Position 7 lies between the 1 and the closing brace, so typing 23 makes 123 and leaves
        // the caret at 9.
        screen.view().setSelectedRange(7, 0);
        QTest::keyClicks(&screen.view(), QStringLiteral("23"));
        QCOMPARE(screen.text, QStringLiteral("{\"a\": 123}"));
        QCOMPARE(screen.editor.text(), screen.text);
        QCOMPARE(screen.view().cursorPosition(), 9);
        screen.view().setSelectedRange(2, 3);
        screen.editor.setText(QString(screen.text)); // an equal string, not the same buffer
        QCOMPARE(screen.view().selectedRange(), (NumberedTextView::Range{2, 3}));
        QVERIFY(screen.view().canUndo());
        // One undo takes back both keys, so they form a single step, and neither moving the
        // selection nor setting the equal string has added another.
        screen.view().undo();
        QCOMPARE(screen.text, QStringLiteral("{\"a\": 1}"));
    }

    void externalShorterTextClampsTheCaret()
    {
        Screen screen(QString(100, u'x'));
        // The selection runs from 50 to 70, wholly beyond the ten characters that replace the
        // text, so it collapses to an empty range at the new end.
        screen.view().setSelectedRange(50, 20);
        screen.editor.setText(QString(10, u'y'));
        QCOMPARE(screen.view().text(), QString(10, u'y'));
        QCOMPARE(screen.view().selectedRange(), (NumberedTextView::Range{10, 0}));
        QCOMPARE(screen.editor.gutter()->textLength(), 10);
    }

    void readOnlyEditorNeverWrites()
    {
        EditorConfiguration configuration = jsonConfiguration();
        configuration.isReadOnly = true;
        Screen screen(QStringLiteral("abc\ndef"), configuration);
        QSignalSpy written(&screen.editor, &CodeEditor::textChanged);
        // Selects "bc". With a selection in place, each of the keys, the paste and the cut below
        // would alter the text if it were let through.
        screen.view().setSelectedRange(1, 2);
        QTest::keyClicks(&screen.view(), QStringLiteral("zz"));
        QTest::keyClick(&screen.view(), Qt::Key_Backspace);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        screen.view().paste();
        screen.view().cut();
        QCOMPARE(written.count(), 0);
        QCOMPARE(screen.view().text(), QStringLiteral("abc\ndef"));
        // Copying still works when editing is refused, and it shows that the selection outlived
        // the attempts.
        screen.view().copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bc"));
    }

    // A new font size is applied and the text coloured again, without replacing the text.
    void fontSizeChangeKeepsTheText()
    {
        Screen screen(QStringLiteral("{\"a\": true}"));
        screen.view().setSelectedRange(3, 2);
        // Replaces the selected quote and colon with b, which leaves one undo step; replacing the
        // document later would lose it.
        QTest::keyClicks(&screen.view(), QStringLiteral("b"));
        const int generation = screen.editor.highlighter()->generation();
        EditorConfiguration bigger = jsonConfiguration();
        bigger.fontSize = 18;
        screen.editor.setConfiguration(bigger);
        QCOMPARE(screen.view().font(), DesignSystem::CraftelFont::monospaced(18));
        QCOMPARE(screen.editor.highlighter()->generation(), generation + 1);
        QVERIFY(screen.view().canUndo());
        // Setting an equal configuration does no work: the generation stays where the first change
        // left it.
        screen.editor.setConfiguration(bigger);
        QCOMPARE(screen.editor.highlighter()->generation(), generation + 1);
    }

    void hiddenNumbersGiveTheTextTheWholeWidth()
    {
        EditorConfiguration configuration = jsonConfiguration();
        configuration.showsLineNumbers = false;
        Screen screen(QStringLiteral("a\nb"), configuration);
        QVERIFY(!screen.editor.gutter()->isVisible());
        QCOMPARE(screen.view().geometry(), QRect(0, 0, 500, 300));
        screen.editor.setConfiguration(jsonConfiguration());
        QVERIFY(screen.editor.gutter()->isVisible());
        QCOMPARE(screen.editor.gutter()->width(), 42);
        // The gutter's 42 pixels come off the text's side: 500 - 42 = 458.
        QCOMPARE(screen.view().geometry(), QRect(42, 0, 458, 300));
    }

    // A text of megabytes whose first lines misjudge its count: the gutter widens when its own
    // count lands, and the text gives it the room.
    void gutterCountedOnThePoolTakesItsWidth()
    {
        Screen screen(QStringLiteral("a"));
        // The first line alone is 70,000 characters long, so a look at the beginning finds no line
        // feed. The full count is 1,200,001: the start at 0 and one after each line feed.
        screen.editor.setText(QString(70'000, u'x') + QString(1'200'000, u'\n'));
        QCOMPARE(screen.editor.gutter()->width(), 42);
        QTRY_VERIFY(!screen.editor.gutter()->isCounting());
        QCOMPARE(screen.editor.gutter()->lineStarts().size(), 1'200'001);
        QVERIFY(screen.editor.gutter()->width() > 42);
        QCOMPARE(screen.view().geometry().x(), screen.editor.gutter()->width());
    }

    // The gutter follows every edit, and the edited line is coloured before the next paint.
    void editsReachTheGutterAndTheColouring()
    {
        Screen screen(QStringLiteral("{\n}"));
        screen.view().setSelectedRange(1, 0);
        QTest::keyClick(&screen.view(), Qt::Key_Return);
        QTest::keyClicks(&screen.view(), QStringLiteral("\"k\": 1"));
        QCOMPARE(screen.text, QStringLiteral("{\n\"k\": 1\n}"));
        // The typed line holds six characters from offset 2, its line feed sits at 8, and so the
        // last line starts at 9.
        QCOMPARE(screen.editor.gutter()->lineStarts(), (QList<qsizetype>{0, 2, 9}));
        QCOMPARE(colorAt(screen.view(), 1, 0), SyntaxColors::of(TokenRole::key));
        QCOMPARE(colorAt(screen.view(), 1, 5), SyntaxColors::of(TokenRole::number));
        QVERIFY(!screen.editor.highlighter()->pending());
    }

    // Colouring never becomes an undo step: one undo takes back the one edit.
    void undoRestoresTheExactText()
    {
        // CR LF and a no-break space are easily normalised when text passes through a document, so
        // they show whether the string survives exactly.
        const QString original = QStringLiteral("{\"a\":\r\n\u00A0true}");
        Screen screen(original);
        screen.view().setSelectedRange(original.size(), 0);
        QTest::keyClicks(&screen.view(), QStringLiteral(" "));
        screen.view().undo();
        QCOMPARE(screen.text, original);
        // Nothing is left to undo, so colouring the initial text has not put a step of its own on
        // the stack.
        QVERIFY(!screen.view().canUndo());
    }

    void shellHasAWhiteCaret()
    {
        EditorConfiguration configuration = jsonConfiguration();
        configuration.language = EditorLanguage::shell;
        Screen screen(QStringLiteral("curl x"), configuration);
        QCOMPARE(screen.view().palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(colorAt(screen.view(), 0, 5), SyntaxColors::of(TokenRole::shellBase));
    }
};

// The class with Q_OBJECT lives in this .cpp, so the generated moc code has to be included after
// it.
QTEST_MAIN(CodeEditorTest)
#include "tst_codeeditor.moc"
