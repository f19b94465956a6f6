/*
 * Tests the read-only code view, the editable one and the card that wraps an editor with a title.
 * The read-only view is asked line by line for its text, rectangles and colour ranges, and one
 * test grabs its pixels to find where the ink begins. The editable view and the card are typed
 * into, and a signal spy checks that each key sends the whole new text. Configurations come from
 * one helper that is read-only by default, so a test that types through it first clears that flag.
 */
#include "NativeEditor/EditableCodeView.h"
#include "NativeEditor/EditorCard.h"
#include "NativeEditor/ReadOnlyCodeView.h"
#include "NativeEditor/SyntaxColors.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/NumberedTextView.h"

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace NativeEditor;

namespace {

EditorConfiguration configurationOf(EditorLanguage language, bool numbers = true, bool wraps = false)
{
    return {.isReadOnly = true, .wrapsLines = wraps, .showsLineNumbers = numbers, .fontSize = 13, .language = language};
}

// Returns the colour of the first range holding the column, the range's end being excluded. A
// column without a range gives an invalid QColor, so a comparison with a role colour fails instead
// of passing by chance.
QColor colorAt(const ReadOnlyCodeView& view, int line, int column)
{
    for (const QTextLayout::FormatRange& range : view.lineFormats(line)) {
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    }
    return {};
}

// Whether any pixel of `rect` in `image` differs from the colour at its top-left corner.
bool hasInk(const QImage& image, const QRect& rect)
{
    // The corner stands for the background, so the caller has to pick a rectangle whose top-left
    // pixel carries no glyph. The rectangle must also lie inside the image and is counted in image
    // pixels.
    const QRgb background = image.pixel(rect.topLeft());
    // QRect's bottom and right are the last row and column inside it, hence the inclusive
    // comparisons.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

} // namespace

class CodeViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only a line feed ends a line, so a text with n of them has n + 1 lines: the empty text has
    // one and "x\n" has two. A carriage return stays in the line as an ordinary character.
    void readOnlyRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addRow("empty") << QString() << QStringList{QString()};
        QTest::addRow("final line feed") << QStringLiteral("x\n") << QStringList{"x", ""};
        QTest::addRow("CR LF keeps its CR") << QStringLiteral("a\r\nb") << QStringList{"a\r", "b"};
        QTest::addRow("lone CR") << QStringLiteral("a\rb") << QStringList{"a\rb"};
    }
    void readOnlyRows()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        ReadOnlyCodeView view(text, configurationOf(EditorLanguage::json));
        QCOMPARE(view.lineCount(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(view.line(i).toString(), lines[i]);
    }

    // Every row, the empty one too, is at least the font size × 1.6 tall.
    void emptyRowKeepsItsHeight()
    {
        ReadOnlyCodeView view(QStringLiteral("x\n"), configurationOf(EditorLanguage::json));
        view.resize(300, 200);
        QCOMPARE(view.lineRect(1).height(), view.lineRect(0).height());
        // 13 × 1.6 is 20.8; the tiny allowance absorbs floating-point rounding.
        QVERIFY(view.lineRect(0).height() >= 13 * 1.6 - 1e-9);
        // The rows touch, with no gap or overlap between them.
        QCOMPARE(view.lineRect(1).top(), view.lineRect(0).bottom());
    }

    // Each line is coloured alone: a colon on the next line does not make a key.
    void eachLineIsColouredAlone()
    {
        // Makes three lines. On the first, the colon follows two spaces and still makes "a" a key.
        // On the second, "b" stands alone, so it is coloured as a plain string although its colon
        // opens the third.
        ReadOnlyCodeView view(QStringLiteral("{\"a\"  : 1,\n\"b\"\n: 2}"), configurationOf(EditorLanguage::json));
        QCOMPARE(colorAt(view, 0, 1), SyntaxColors::of(TokenRole::key));
        QCOMPARE(colorAt(view, 0, 8), SyntaxColors::of(TokenRole::number));
        QCOMPARE(colorAt(view, 1, 0), SyntaxColors::of(TokenRole::string));
        // For shell and jwt this view returns no ranges at all, even when the text is valid JSON.
        ReadOnlyCodeView shell(QStringLiteral("{\"a\": 1}"), configurationOf(EditorLanguage::shell));
        QVERIFY(shell.lineFormats(0).isEmpty());
        ReadOnlyCodeView jwt(QStringLiteral("{\"a\": 1}"), configurationOf(EditorLanguage::jwt));
        QVERIFY(jwt.lineFormats(0).isEmpty());
    }

    // The appearance is one shared instance, so a choice made here reaches the other tests too;
    // the last line sets it back to system.
    void baseFollowsTheAppearance()
    {
        auto& appearance = DesignSystem::CraftelAppearance::instance();
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::dark);
        QCOMPARE(ReadOnlyCodeView::baseColor(), QColor(Qt::white));
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
        QCOMPARE(ReadOnlyCodeView::baseColor(),
                 DesignSystem::CraftelColor::primaryText.resolve(DesignSystem::CraftelAppearanceName::light));
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::system);
    }

    // Without numbers the text starts 12 pixels in; with them the numbers take that space.
    void leadingEdge_data()
    {
        QTest::addColumn<bool>("numbers");
        // Read only in the row without numbers: the pixel column where the text has to begin.
        QTest::addColumn<int>("firstInk");
        QTest::addRow("numbers") << true << 0;
        QTest::addRow("no numbers") << false << 12;
    }
    void leadingEdge()
    {
        QFETCH(bool, numbers);
        QFETCH(int, firstInk);
        ReadOnlyCodeView view(QStringLiteral("MMMM"), configurationOf(EditorLanguage::plainText, numbers));
        view.resize(300, 120);
        view.show();
        const QImage image = view.viewport()->grab().toImage();
        if (numbers) {
            // Three strips are probed from left to right: x 20 to 41 holds the number, 43 to 56
            // stays empty, and 58 to 67 already shows the text.
            QVERIFY(hasInk(image, QRect(20, 12, 22, 16))); // the number, right-aligned to 42
            QVERIFY(!hasInk(image, QRect(43, 12, 14, 16)));
            QVERIFY(hasInk(image, QRect(58, 12, 10, 16)));
        } else {
            // Columns 0 to 11 have to be blank and the ten from 12 on must hold ink, which fixes
            // the inset from both sides.
            QVERIFY(!hasInk(image, QRect(0, 12, firstInk, 16)));
            QVERIFY(hasInk(image, QRect(firstInk, 12, 10, 16)));
        }
    }

    // A long text lays out only what is on screen.
    void longTextPaintsOnlyVisibleRows()
    {
        QString text;
        for (int i = 0; i < 200'000; ++i)
            text += QStringLiteral("{\"n\": %1}\n").arg(i);
        ReadOnlyCodeView view(text, configurationOf(EditorLanguage::json, true, true));
        view.resize(400, 300);
        view.show();
        // Jumps to the middle. With wrapping on, the row reached depends on the heights of the
        // rows above it, so the check below accepts 10,000 lines either side of 100,000.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        const QList<int> visible = view.visibleLineNumbers(QRectF(view.viewport()->rect()));
        QVERIFY(!visible.isEmpty());
        // A 300-pixel viewport has room for about fifteen rows of at least 20.8 pixels, so thirty
        // is a generous limit that still rules out laying out the whole text.
        QVERIFY(visible.size() < 30);
        QVERIFY(visible.front() > 90'000 && visible.back() < 110'000);
    }

    // One line far longer than a screen is laid out in parts, and numbered once.
    void hugeLineIsNumberedOnce()
    {
        const QString text = QString(3 * ReadOnlyCodeView::segmentLimit + 5, u'a') + QStringLiteral("\nb");
        ReadOnlyCodeView view(text, configurationOf(EditorLanguage::json, true, true));
        view.resize(400, 300);
        // The parts of the long line do not count as lines of their own; its rectangle spans them
        // all, so it is taller than the row of "b".
        QCOMPARE(view.lineCount(), 2);
        QVERIFY(view.lineRect(0).height() > view.lineRect(1).height());
    }

    void accessibleNames()
    {
        ReadOnlyCodeView output(QStringLiteral("x"), configurationOf(EditorLanguage::json));
        QCOMPARE(output.accessibleName(), QStringLiteral("Code output"));
        EditableCodeView input(QStringLiteral("x"), configurationOf(EditorLanguage::json));
        QCOMPARE(input.textView()->accessibleName(), QStringLiteral("Code input"));
    }

    void editableCodeView()
    {
        EditorConfiguration configuration = configurationOf(EditorLanguage::shell);
        configuration.isReadOnly = false;
        // With the caret after "ab", one key has to give one signal carrying the full "abc", not
        // just the typed letter.
        EditableCodeView input(QStringLiteral("ab"), configuration);
        QSignalSpy written(&input, &EditableCodeView::textChanged);
        input.textView()->setSelectedRange(2, 0);
        QTest::keyClicks(input.textView(), QStringLiteral("c"));
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.front().front().toString(), QStringLiteral("abc"));
        // The configuration asks for line numbers, yet this view leaves them off.
        QVERIFY(!input.textView()->showsLineNumbers());
        QCOMPARE(input.textView()->palette().color(QPalette::Text), QColor(Qt::white));
        configuration.isReadOnly = true;
        input.setConfiguration(configuration);
        // Turning read-only on later disables the text view itself.
        QVERIFY(!input.textView()->isEnabled());
    }

    void editorCard()
    {
        // The tool kind and the language are separate arguments: the kind is jwt here while the
        // editor colours JSON.
        EditorCard card(QStringLiteral("Payload"), CoreTypes::ToolKind::jwt, EditorLanguage::json, QStringLiteral("{}"));
        QCOMPARE(card.title(), QStringLiteral("Payload"));
        QCOMPARE(card.accent(), QColor(DesignSystem::CraftelColor::accent));
        QCOMPARE(card.content(), card.editor());
        const EditorConfiguration& configuration = card.editor()->configuration();
        // The caller passes none of these settings; wrapping, numbers, editing and the size of 13
        // come from the card.
        QVERIFY(configuration.wrapsLines && configuration.showsLineNumbers && !configuration.isReadOnly);
        QCOMPARE(configuration.fontSize, 13.0);
        QCOMPARE(configuration.language, EditorLanguage::json);
        // The card's title also names its text view for assistive tools, in place of a general
        // name.
        QCOMPARE(card.editor()->textView()->accessibleName(), QStringLiteral("Payload"));
        QCOMPARE(card.text(), QStringLiteral("{}"));
        QSignalSpy written(&card, &EditorCard::textChanged);
        // Places the caret between the braces, so the key gives {1}.
        card.editor()->textView()->setSelectedRange(1, 0);
        QTest::keyClicks(card.editor()->textView(), QStringLiteral("1"));
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.front().front().toString(), QStringLiteral("{1}"));
        QVERIFY(card.trailing().isNull());
    }
};

QTEST_MAIN(CodeViewsTest)
#include "tst_codeviews.moc"
