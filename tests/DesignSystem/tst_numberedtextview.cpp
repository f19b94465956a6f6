#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/NumberedTextView.h"

#include "HostPlatform/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace DesignSystem;

namespace {

// A caller's model that owns the text; the view is bound to it both ways.
class TextModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT textChanged();
    }
    int changes = 0;

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

QString displayOf(QStringView line)
{
    QString shown;
    for (const QChar c : line)
        shown += (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) ? QChar(0xFFFD) : c;
    return shown;
}

// The display must hold every line of the text, one block per line, unit for unit.
void verifyDisplay(const NumberedTextView& view)
{
    const QString& text = view.text();
    const QList<qsizetype> starts = NumberedTextView::lineStarts(text);
    QCOMPARE(view.lineStarts(), starts);
    QCOMPARE(view.document()->blockCount(), int(starts.size()));
    const QList<QStringView> lines = HostPlatform::Text::splitLines(text);
    QCOMPARE(lines.size(), starts.size());
    QTextBlock block = view.document()->begin();
    for (const QStringView line : lines) {
        QCOMPARE(block.text(), displayOf(line));
        block = block.next();
    }
}

const QString mixed = QStringLiteral("a\u00A0b\r\nc\rd\u0085e\u2028f\u2029g\n\tx\uFDD0y \U0001F600\r\n");

} // namespace

class TestNumberedTextView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::light); }

    void lineStarts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("starts");
        QTest::addRow("empty") << QString() << QList<qsizetype>{0};
        QTest::addRow("LF") << QStringLiteral("a\nb") << QList<qsizetype>{0, 2};
        QTest::addRow("CR") << QStringLiteral("a\rb") << QList<qsizetype>{0, 2};
        QTest::addRow("CR LF") << QStringLiteral("a\r\nb") << QList<qsizetype>{0, 3};
        QTest::addRow("NEL") << QStringLiteral("a\u0085b") << QList<qsizetype>{0, 2};
        QTest::addRow("LS") << QStringLiteral("a\u2028b") << QList<qsizetype>{0, 2};
        QTest::addRow("PS") << QStringLiteral("a\u2029b") << QList<qsizetype>{0, 2};
        QTest::addRow("trailing LF") << QStringLiteral("a\n") << QList<qsizetype>{0, 2};
        QTest::addRow("CR CR LF LF") << QStringLiteral("\r\r\n\n") << QList<qsizetype>{0, 1, 3, 4};
        QTest::addRow("LF CR") << QStringLiteral("\n\r") << QList<qsizetype>{0, 1, 2};
        QTest::addRow("no-break space") << QStringLiteral("a\u00A0b") << QList<qsizetype>{0};
        QTest::addRow("vertical tab") << QStringLiteral("a\vb\fc") << QList<qsizetype>{0};
    }
    void lineStarts()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, starts);
        QCOMPARE(NumberedTextView::lineStarts(text), starts);
        // The host's line splitting agrees on the number of lines.
        QCOMPARE(qsizetype(HostPlatform::Text::splitLines(text).size()), starts.size());
        NumberedTextView view;
        view.setText(text);
        QCOMPARE(view.lineStarts(), starts);
        QCOMPARE(view.text(), text);
        verifyDisplay(view);
    }

    void setTextKeepsEveryUnit()
    {
        NumberedTextView view;
        view.setText(mixed);
        QCOMPARE(view.text(), mixed);
        QCOMPARE(view.lineCount(), 8);
        verifyDisplay(view);
        view.selectAll();
        QCOMPARE(view.selectedRange(), (NumberedTextView::Range{0, mixed.size()}));
        QCOMPARE(view.selectedPlainText(), mixed);
    }

    // Typing, deleting and line breaks through the keyboard change only what they touch.
    void keyboardEditsKeepTheRest()
    {
        NumberedTextView view;
        view.resize(400, 300);
        view.show();
        view.setText(QStringLiteral("ab\r\ncd\u00A0\u2028ef"));
        view.setFocus();

        view.setSelectedRange(1, 0);
        QTest::keyClicks(&view, QStringLiteral("X"));
        QCOMPARE(view.text(), QStringLiteral("aXb\r\ncd\u00A0\u2028ef"));

        // Backspace at the start of line 2 removes the whole CR LF.
        view.setSelectedRange(5, 0);
        QTest::keyClick(&view, Qt::Key_Backspace);
        QCOMPARE(view.text(), QStringLiteral("aXbcd\u00A0\u2028ef"));

        // Return inserts a line feed; the line separator further on is untouched.
        view.setSelectedRange(1, 0);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(view.text(), QStringLiteral("a\nXbcd\u00A0\u2028ef"));

        // Deleting forward over the line separator joins the lines and keeps the no-break space.
        view.setSelectedRange(7, 0);
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(view.text(), QStringLiteral("a\nXbcd\u00A0ef"));
        verifyDisplay(view);

        // Undo restores the exact characters, step by step; redo repeats them.
        view.undo();
        QCOMPARE(view.text(), QStringLiteral("a\nXbcd\u00A0\u2028ef"));
        view.undo();
        view.undo();
        QCOMPARE(view.text(), QStringLiteral("aXb\r\ncd\u00A0\u2028ef"));
        view.redo();
        QCOMPARE(view.text(), QStringLiteral("aXbcd\u00A0\u2028ef"));
        verifyDisplay(view);
    }

    // Text committed by an input method goes into the text like typing.
    void inputMethodCommit()
    {
        NumberedTextView view;
        view.show();
        view.setText(QStringLiteral("a\r\nb\u00A0"));
        view.setFocus();
        view.setSelectedRange(1, 0);
        QInputMethodEvent preedit(QStringLiteral("e"), {});
        QApplication::sendEvent(&view, &preedit);
        QCOMPARE(view.text(), QStringLiteral("a\r\nb\u00A0")); // nothing while composing
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u00E9"));
        QApplication::sendEvent(&view, &commit);
        QCOMPARE(view.text(), QStringLiteral("a\u00E9\r\nb\u00A0"));
        verifyDisplay(view);
    }

    void typedWordIsOneUndoStep()
    {
        NumberedTextView view;
        view.show();
        view.setText(QStringLiteral("x\r\n"));
        view.setFocus();
        view.setSelectedRange(1, 0);
        QTest::keyClicks(&view, QStringLiteral("hello"));
        QCOMPARE(view.text(), QStringLiteral("xhello\r\n"));
        view.undo();
        QCOMPARE(view.text(), QStringLiteral("x\r\n"));
        QVERIFY(!view.canUndo());
    }

    // Replacing characters by ones that look the same on screen keeps the originals.
    void replacementThatLooksTheSameKeepsTheText()
    {
        NumberedTextView view;
        view.setText(QStringLiteral("a\u2029b\r\nc"));
        QTextCursor cursor(view.document());
        cursor.setPosition(0);
        cursor.setPosition(view.document()->characterCount() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("a\nb\nc!"));
        QCOMPARE(view.text(), QStringLiteral("a\u2029b\r\nc!"));
        verifyDisplay(view);
    }

    // A line feed typed right after a lone CR makes one CR LF terminator: the display follows.
    void carriageReturnMeetsLineFeed()
    {
        NumberedTextView view;
        view.setText(QStringLiteral("a\rb"));
        QTextCursor cursor(view.document());
        cursor.setPosition(view.documentPosition(2));
        cursor.insertText(QStringLiteral("\n"));
        QCOMPARE(view.text(), QStringLiteral("a\r\nb"));
        QCOMPARE(view.lineCount(), 2);
        verifyDisplay(view);
        view.replaceRange(1, 2, QStringLiteral("\r-\n"));
        QCOMPARE(view.text(), QStringLiteral("a\r-\nb"));
        verifyDisplay(view);
        view.replaceRange(2, 1, QString());
        QCOMPARE(view.text(), QStringLiteral("a\r\nb"));
        verifyDisplay(view);
    }

    // Random edits through the display and through the text, checked against the same edits
    // made on a plain string.
    void randomEditsMatchAPlainString()
    {
        QRandomGenerator random(20261218);
        const QString alphabet = QStringLiteral("ab \u00A0\t\n\r\u0085\u2028\u2029\uFDD0\u00E9");
        auto randomText = [&](int maxLength, bool terminatorsOnlyLF) {
            QString s;
            const int length = random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i) {
                QChar c = alphabet[random.bounded(int(alphabet.size()))];
                if (terminatorsOnlyLF && (c == u'\r' || c.unicode() == 0x85 || c.unicode() == 0x2028
                                          || c.unicode() == 0x2029 || c.unicode() == 0xFDD0))
                    c = u'\n';
                s += c;
            }
            return s;
        };
        for (int round = 0; round < 60; ++round) {
            NumberedTextView view;
            QString expected = randomText(40, false);
            view.setText(expected);
            for (int step = 0; step < 60; ++step) {
                const QString before = view.text();
                QString what;
                if (random.bounded(2) == 0) {
                    const int size = view.document()->characterCount() - 1;
                    int a = random.bounded(size + 1);
                    int b = random.bounded(size + 1);
                    if (a > b)
                        std::swap(a, b);
                    const QString inserted = randomText(4, true);
                    // A removal, then an insertion, as typing makes them; each is checked against
                    // the same edit of the string at the offset the display position stands for.
                    const qsizetype from = view.textOffset(a);
                    const qsizetype to = view.textOffset(b);
                    what = QStringLiteral("display %1..%2 (text %3..%4) with ").arg(a).arg(b).arg(from).arg(to);
                    what += QString::fromLatin1(QJsonDocument(QJsonArray{inserted}).toJson(QJsonDocument::Compact));
                    expected.remove(from, to - from);
                    QTextCursor cursor(view.document());
                    cursor.setPosition(a);
                    cursor.setPosition(b, QTextCursor::KeepAnchor);
                    cursor.removeSelectedText();
                    QCOMPARE(view.text(), expected);
                    expected.insert(view.textOffset(cursor.position()), inserted);
                    cursor.insertText(inserted);
                } else {
                    qsizetype a = random.bounded(int(expected.size()) + 1);
                    qsizetype b = random.bounded(int(expected.size()) + 1);
                    if (a > b)
                        std::swap(a, b);
                    const QString inserted = randomText(4, false);
                    expected.replace(a, b - a, inserted);
                    view.replaceRange(a, b - a, inserted);
                }
                QVERIFY2(view.text() == expected,
                         qPrintable(QString::fromLatin1(QJsonDocument(QJsonArray{before, view.text(), expected})
                                                            .toJson(QJsonDocument::Compact))
                                    + what));
                verifyDisplay(view);
            }
            // Undoing everything gives back the first text, unit for unit.
            const QString last = view.text();
            int undone = 0;
            while (view.canUndo()) {
                view.undo();
                ++undone;
            }
            verifyDisplay(view);
            while (view.canRedo())
                view.redo();
            QCOMPARE(view.text(), last);
            QVERIFY(undone > 0);
        }
    }

    void pasteKeepsTheClipboardTextExactly()
    {
        NumberedTextView view;
        view.setText(QStringLiteral("[]"));
        QApplication::clipboard()->setText(QStringLiteral("x\r\ny\u2028\u00A0z\r"));
        view.setSelectedRange(1, 0);
        view.paste();
        QCOMPARE(view.text(), QStringLiteral("[x\r\ny\u2028\u00A0z\r]"));
        QCOMPARE(view.selectedRange(), (NumberedTextView::Range{9, 0}));
        verifyDisplay(view);
        view.undo();
        QCOMPARE(view.text(), QStringLiteral("[]"));
    }

    // Copying coloured text writes plain text only, and exactly the text's characters.
    void copyOfColouredSelectionIsPlainText()
    {
        NumberedTextView view;
        view.setText(mixed);
        QTextCharFormat red;
        red.setForeground(QColor(Qt::red));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        view.setFormatRuns(0, mixed.size(), {{0, 6, red}, {5, 10, bold}});
        QVERIFY(!view.lineFormats(0).isEmpty());
        QVERIFY(!view.canUndo()); // colouring is no undo step
        QCOMPARE(view.text(), mixed);

        view.selectAll();
        view.copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(QApplication::clipboard()->text(), mixed);

        view.setSelectedRange(2, 6);
        view.copy();
        QCOMPARE(QApplication::clipboard()->text(), mixed.mid(2, 6));
    }

    void colouringMovesWithTypingInsideALine()
    {
        NumberedTextView view;
        view.setText(QStringLiteral("let value\nx"));
        QTextCharFormat keyword;
        keyword.setForeground(QColor(Qt::blue));
        view.setFormatRuns(0, 9, {{4, 5, keyword}});
        view.replaceRange(0, 0, QStringLiteral("  "));
        const auto formats = view.lineFormats(0);
        QCOMPARE(formats.size(), 1);
        QCOMPARE(formats[0].start, 6);
        QCOMPARE(formats[0].length, 5);
        view.clearFormatRuns();
        QVERIFY(view.lineFormats(0).isEmpty());
    }

    void plainTextOfRanges()
    {
        const QString text = QStringLiteral("foo bar");
        QCOMPARE(NumberedTextView::plainText(text, {{0, 3}, {4, 3}}), QStringLiteral("foo\nbar"));
        QCOMPARE(NumberedTextView::plainText(text, {{0, 0}, {4, 3}, {5, 9}, {-1, 2}}), QStringLiteral("bar"));
        QCOMPARE(NumberedTextView::plainText(text, {}), QString());
    }

    void selectAllAndCopyShortcutsInAReadOnlyView()
    {
        NumberedTextView view;
        view.setReadOnly(true);
        view.setText(QStringLiteral("one\r\ntwo"));
        view.show();
        view.setFocus();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view.selectedRange(), (NumberedTextView::Range{0, 8}));
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\r\ntwo"));
        // Typing changes nothing in a read-only view.
        QTest::keyClicks(&view, QStringLiteral("zz"));
        QCOMPARE(view.text(), QStringLiteral("one\r\ntwo"));
    }

    void stripWidth_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<qreal>("width");
        QTest::addRow("1") << 1 << 28.0;
        QTest::addRow("99") << 99 << 28.0;
        QTest::addRow("100") << 100 << 35.0;
        QTest::addRow("9999") << 9999 << 42.0;
        QTest::addRow("10000") << 10000 << 49.0;
    }
    void stripWidth()
    {
        QFETCH(int, lines);
        QFETCH(qreal, width);
        NumberedTextView view;
        view.setText(QString(lines - 1, u'\n'));
        QCOMPARE(view.lineCount(), lines);
        QCOMPARE(view.lineNumberGutter(), width);
        QCOMPARE(view.gutterExclusionPaths(), (QList<QRectF>{QRectF(0, 0, width, 1'000'000'000)}));
        view.setShowsLineNumbers(false);
        QCOMPARE(view.lineNumberGutter(), 0.0);
        QVERIFY(view.gutterExclusionPaths().isEmpty());
    }

    void stripWidensAtTheHundredthLine()
    {
        NumberedTextView view;
        view.setText(QString(98, u'\n'));
        QCOMPARE(view.lineNumberGutter(), 28.0);
        view.replaceRange(0, 0, QStringLiteral("\n"));
        QCOMPARE(view.lineNumberGutter(), 35.0);
        QCOMPARE(view.viewport()->geometry().left() - view.contentsRect().left(), 35);
    }

    void numbersAndBands()
    {
        NumberedTextView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(QStringLiteral("a\nb\n"));
        const auto rects = view.lineNumberRects(QRectF(view.viewport()->rect()));
        QCOMPARE(rects.size(), 3); // the empty last line is numbered too
        QCOMPARE(rects[0].first, 1);
        QCOMPARE(rects[2].first, 3);
        QVERIFY(rects[1].second.top() > rects[0].second.top());

        QVERIFY(!view.rectForLine(0));
        QVERIFY(!view.rectForLine(4));
        const auto band = view.rectForLine(3);
        QVERIFY(band);
        QCOMPARE(band->left(), 0.0);
        QCOMPARE(band->width(), qreal(view.viewport()->width()));

        QSignalSpy tints(&view, &NumberedTextView::lineTintsChanged);
        view.setLineTints({{2, Qt::yellow}});
        view.setLineTints({{2, Qt::yellow}});
        QCOMPARE(tints.count(), 1);
        view.setShowsLineNumbers(false);
        QVERIFY(view.lineNumberRects(QRectF(view.viewport()->rect())).isEmpty());
    }

    void wrappedLineGetsOneNumberAndAFullBand()
    {
        NumberedTextView view;
        view.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view.resize(160, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(QString(200, u'w').replace(u'w', QStringLiteral("word ")) + QStringLiteral("\nend"));
        const auto rects = view.lineNumberRects(QRectF(view.viewport()->rect()));
        QVERIFY(rects.size() >= 1);
        QCOMPARE(rects[0].first, 1);
        const auto band = view.rectForLine(1);
        QVERIFY(band);
        QVERIFY(band->height() > rects[0].second.height() * 2);
    }

    // The caller's model owns the text; the view writes through the binding and follows it.
    void bindingRoundTrip()
    {
        TextModel model;
        model.setText(QStringLiteral("a\r\nb"));
        NumberedTextView view;
        view.setText(model.text());
        int modelWrites = 0;
        connect(&view, &NumberedTextView::modelTextChanged, &model, [&] {
            ++modelWrites;
            model.setText(view.text());
        });
        connect(&model, &TextModel::textChanged, &view, [&] { view.setText(model.text()); });
        QSignalSpy edits(&view, &NumberedTextView::modelEdited);

        view.replaceRange(1, 0, QStringLiteral("\u00A0"));
        QCOMPARE(model.text(), QStringLiteral("a\u00A0\r\nb"));
        QCOMPARE(modelWrites, 1);
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits[0][0].value<qsizetype>(), 1);

        model.setText(QStringLiteral("z\u2029"));
        QCOMPARE(view.text(), QStringLiteral("z\u2029"));
        QCOMPARE(view.lineCount(), 2);
        QCOMPARE(modelWrites, 2); // the view reported the new text once and the loop stopped
        QCOMPARE(edits.count(), 1);
    }
};

QTEST_MAIN(TestNumberedTextView)
#include "tst_numberedtextview.moc"
