#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/NumberedTextView.h"

#include "HostPlatform/Text.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QSet>
#include <QTextCursor>
#include <QThreadPool>

using namespace DesignSystem;
using namespace Qt::StringLiterals;

namespace {

// The region a widget was painted in since the log was made.
class RepaintLog : public QObject {
public:
    explicit RepaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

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

// What the view lays out for a line: frame marks as U+FFFD, control characters but the tab as ⌧.
QString displayOf(QStringView line)
{
    QString shown;
    for (const QChar c : line) {
        const char16_t unit = c.unicode();
        if (unit == 0xFDD0 || unit == 0xFDD1)
            shown += QChar(0xFFFD);
        else if ((unit < 0x20 && unit != u'\t') || unit == 0x7F)
            shown += QChar(0x2327);
        else
            shown += c;
    }
    return shown;
}

// The display must hold every line of the text, one paragraph per line, unit for unit.
void verifyDisplay(NumberedTextView& view)
{
    const QString& text = view.text();
    const QList<qsizetype> starts = NumberedTextView::lineStarts(text);
    QCOMPARE(view.lineStarts(), starts);
    const QList<QStringView> lines = HostPlatform::Text::splitLines(text);
    QCOMPARE(lines.size(), starts.size());
    // From the top, a rectangle tall enough for every row lays out every line.
    view.verticalScrollBar()->setValue(0);
    const QList<NumberedTextView::VisibleLine> shown = view.visibleLines(QRectF(0, -1e9, 1, 2e9));
    // A long line comes in pieces, one after another, each from where the last ended.
    QList<QString> joined(lines.size());
    for (const NumberedTextView::VisibleLine& piece : shown) {
        QVERIFY(piece.line >= 0 && piece.line < lines.size());
        QCOMPARE(piece.column, joined[piece.line].size());
        joined[piece.line] += piece.layout->text();
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(joined[i], displayOf(lines[i]));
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

    // Edits of a text of megabytes that its owner also holds: every copy handed out keeps the
    // text it had, whether the edit wrote a fresh string or the one an older edit left, and
    // once the owner has let the older strings go they are written over instead of new ones.
    void editsOfALongSharedTextKeepEveryCopy()
    {
        NumberedTextView view;
        QString text;
        for (int i = 0; text.size() < (1 << 20) + 100; ++i)
            text += QStringLiteral("line %1 of a long document\n").arg(i);
        view.setText(text);
        QTest::qWait(200); // the string the first edit writes into is made on the pool meanwhile
        QString plain = text;
        QList<std::pair<QString, QString>> kept; // copies of the first edits, kept for good
        std::pair<QString, QString> latest;      // the owner's copy, as a binding holds it
        QSet<const QChar*> buffers;
        for (int edit = 0; edit < 12; ++edit) {
            const qsizetype at = (edit * 97'003) % plain.size();
            const QString typed = edit % 3 == 2 ? QString() : QStringLiteral("x\n").repeated(edit % 3 + 1);
            const qsizetype removed = edit % 3 == 2 ? 5 : 0;
            view.replaceRange(at, removed, typed);
            plain.replace(at, removed, typed);
            QCOMPARE(view.text(), plain);
            buffers.insert(view.text().constData());
            if (edit < 4)
                kept.append({view.text(), plain});
            latest = {view.text(), plain};
        }
        for (const auto& [copy, expected] : std::as_const(kept))
            QCOMPARE(copy, expected);
        QCOMPARE(latest.first, latest.second);
        QVERIFY(text.startsWith(u"line 0 of a long document\nline 1 "));
        QCOMPARE(view.lineStarts(), NumberedTextView::lineStarts(plain));
        QVERIFY2(buffers.size() < 12, "older strings were never written over");
    }

    // Keys typed into a long text that a binding holds a copy of, as a screen does: once the
    // binding takes each new text, the view writes every edit over the string the one before
    // left, so two strings take turns and no key copies the text into fresh memory.
    void keysInALongBoundTextReuseTheLastString_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addRow("letter") << int(Qt::Key_X) << QStringLiteral("x");
        QTest::addRow("backspace") << int(Qt::Key_Backspace) << QString();
        QTest::addRow("delete") << int(Qt::Key_Delete) << QString();
        QTest::addRow("return") << int(Qt::Key_Return) << QString();
    }
    void keysInALongBoundTextReuseTheLastString()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        NumberedTextView view;
        view.resize(400, 300);
        view.show();
        QString bound;
        for (int i = 0; bound.size() < (1 << 20) + 100; ++i)
            bound += QStringLiteral("line %1 of a long document\n").arg(i);
        const QString original = bound;
        view.setText(bound);
        connect(&view, &NumberedTextView::modelTextChanged, &view, [&] { bound = view.text(); });
        view.setSelectedRange(500'000, 0);
        QList<const QChar*> strings;
        for (int k = 0; k < 4; ++k) {
            QTest::keyClick(&view, Qt::Key(key), Qt::NoModifier);
            if (!typed.isEmpty() || key == Qt::Key_Return)
                QTest::keyClick(&view, Qt::Key_Backspace);
            else
                QTest::keyClicks(&view, QStringLiteral("z")); // puts one unit back
            strings.append(view.text().constData());
        }
        QCOMPARE(bound, view.text());
        QCOMPARE(view.text().size(), original.size());
        QCOMPARE(strings[2], strings[0]);
        QCOMPARE(strings[3], strings[1]);
    }

    // The string an edit writes over already holds the text before the edit ahead of it, so
    // only what follows the earlier of the two edits is written again: whichever way edits
    // move, grow or shrink the text, and whether or not the binding still holds the older
    // string, the view's text is the plain string edited alike.
    void editsOfALongBoundTextWriteOnlyPastTheEarlierEdit_data()
    {
        QTest::addColumn<QList<qsizetype>>("positions"); // where each edit starts; -1 is the end
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("takenEvery"); // the binding takes the text after every n-th edit
        QTest::addColumn<int>("heldEvery");  // and keeps every n-th string for good; 0 never
        QTest::addRow("typing at the end") << QList<qsizetype>{-1, -1, -1, -1, -1, -1} << 0 << u"x"_s << 1 << 0;
        QTest::addRow("moving back") << QList<qsizetype>{900'000, 700'000, 400'000, 100'000, 10, 0} << 0 << u"ab"_s << 1 << 0;
        QTest::addRow("moving forward") << QList<qsizetype>{0, 10, 100'000, 400'000, 700'000, -1} << 0 << u"ab\n"_s << 1 << 0;
        QTest::addRow("deleting back and forth") << QList<qsizetype>{500'000, 20, 800'000, 20, 500'000, 3} << 7 << QString() << 1 << 0;
        QTest::addRow("replacing by longer") << QList<qsizetype>{300'000, 300'001, 299'999, 5, 600'000, 300'000} << 3 << u"wxyz\n"_s << 1 << 0;
        QTest::addRow("older strings held") << QList<qsizetype>{-1, 600'000, -1, 200'000, 200'001, -1} << 1 << u"q"_s << 1 << 2;
        QTest::addRow("edited in place between") << QList<qsizetype>{600'000, 200'000, 700'000, -1, 100, 400'000} << 2
                                                 << u"pq"_s << 2 << 0;
    }
    void editsOfALongBoundTextWriteOnlyPastTheEarlierEdit()
    {
        QFETCH(QList<qsizetype>, positions);
        QFETCH(int, removed);
        QFETCH(QString, typed);
        QFETCH(int, takenEvery);
        QFETCH(int, heldEvery);
        NumberedTextView view;
        QString bound;
        for (int i = 0; bound.size() < (1 << 20) + 100; ++i)
            bound += QStringLiteral("line %1 of a long document\n").arg(i);
        view.setText(bound);
        int edits = 0;
        connect(&view, &NumberedTextView::modelTextChanged, &view, [&] {
            if (++edits % takenEvery == 0)
                bound = view.text();
        });
        QTest::qWait(100); // the first string to write over comes from the pool
        QString plain = bound;
        QList<QString> held;
        for (int k = 0; k < positions.size(); ++k) {
            const qsizetype at = positions[k] < 0 ? plain.size() - removed : positions[k];
            view.replaceRange(at, removed, typed);
            plain.replace(at, removed, typed);
            QCOMPARE(view.text().size(), plain.size());
            QVERIFY(view.text() == plain);
            if (heldEvery > 0 && k % heldEvery == 0)
                held.append(view.text());
        }
        QCOMPARE(view.lineStarts(), NumberedTextView::lineStarts(plain));
    }

    // The pool copies a new long text into the string the first keystroke writes over; an
    // edit made in place before that copy arrives leaves it agreeing only up to the edit.
    void editBeforeThePoolCopyArrivesIsWrittenToo()
    {
        NumberedTextView view;
        QString plain;
        for (int i = 0; plain.size() < (1 << 20) + 100; ++i)
            plain += QStringLiteral("line %1 of a long document\n").arg(i);
        view.setText(QString(plain.constData(), plain.size())); // the view holds the only copy
        QThreadPool::globalInstance()->waitForDone(); // the copy is made, not yet handed over
        view.replaceRange(500'000, 0, u"abc"_s);
        plain.replace(500'000, 0, u"abc"_s);
        QCoreApplication::processEvents();
        const QString bound = view.text(); // a binding takes the text: the next edit is shared
        view.replaceRange(700'000, 0, u"x"_s);
        plain.replace(700'000, 0, u"x"_s);
        QVERIFY(view.text() == plain);
        QCOMPARE(bound.size(), plain.size() - 1);
    }

    // A long text's rows are counted for its long lines only, and a new width recounts the
    // lines the last count listed: whatever widths come one after another, and whatever edits
    // come between, every line takes the rows a view made at that width gives it.
    void rowsAtEveryWidthMatchAFreshCount()
    {
        QString text;
        const QList<int> lengths{5, 60, 120, 250, 30, 5000, 45, 0, 90};
        for (int i = 0; i < 3000; ++i)
            text += QString(lengths[i % lengths.size()], QChar(u'a' + i % 26)) + QStringLiteral("\n").prepend(i % 5 == 0 ? QStringLiteral("\r") : QString());
        NumberedTextView view;
        view.resize(700, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(text);
        for (const int width : {400, 200, 900, 300, 1200, 150}) {
            if (width == 300) { // a longer line, a joined one and a new short one, then the width
                view.replaceRange(view.lineStarts()[700], 0, QString(400, u'x'));
                view.replaceRange(view.lineStarts()[801] - 1, 1, QString());
                view.replaceRange(view.lineStarts()[1500], 0, QStringLiteral("new\n"));
            }
            view.resize(width, 300);
            NumberedTextView fresh;
            fresh.resize(width, 300);
            fresh.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fresh));
            fresh.setText(view.text());
            // Both painted, and their scroll ranges follow the rows painting corrected.
            QTRY_COMPARE(view.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
            for (int line = 1; line <= view.lineCount(); line += 7)
                QCOMPARE(view.rectForLine(line)->height(), fresh.rectForLine(line)->height());
        }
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

    // Edits next to characters that look like others on screen keep the originals.
    void editsKeepLookAlikeCharacters()
    {
        NumberedTextView view;
        view.show();
        view.setFocus();
        view.setText(QStringLiteral("a\u2029b\r\nc"));
        view.moveCursor(QTextCursor::End);
        QTest::keyClicks(&view, QStringLiteral("!"));
        QCOMPARE(view.text(), QStringLiteral("a\u2029b\r\nc!"));
        view.selectAll();
        view.moveCursor(QTextCursor::Right);
        QTest::keyClick(&view, Qt::Key_Backspace);
        QCOMPARE(view.text(), QStringLiteral("a\u2029b\r\nc"));
        verifyDisplay(view);
    }

    // A line feed typed right after a lone CR makes one CR LF terminator: the display follows.
    void carriageReturnMeetsLineFeed()
    {
        NumberedTextView view;
        view.show();
        view.setFocus();
        view.setText(QStringLiteral("a\rb"));
        view.setSelectedRange(2, 0);
        QTest::keyClick(&view, Qt::Key_Return);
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

    // Random edits through the keyboard and through the text, checked against the same edits
    // made on a plain string.
    void randomEditsMatchAPlainString()
    {
        QRandomGenerator random(20261218);
        const QString alphabet = QStringLiteral("ab \u00A0\t\n\r\u0085\u2028\u2029\uFDD0\u00E9");
        auto randomText = [&](int maxLength) {
            QString s;
            const int length = random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i)
                s += alphabet[random.bounded(int(alphabet.size()))];
            return s;
        };
        for (int round = 0; round < 60; ++round) {
            NumberedTextView view;
            view.show();
            view.setFocus();
            QString expected = randomText(40);
            view.setText(expected);
            for (int step = 0; step < 60; ++step) {
                const QString before = view.text();
                QString what;
                if (random.bounded(2) == 0) {
                    // A selection (the cursor never stands inside a CR LF), then a key.
                    qsizetype a = random.bounded(int(expected.size()) + 1);
                    qsizetype b = random.bounded(int(expected.size()) + 1);
                    if (a > b)
                        std::swap(a, b);
                    view.setSelectedRange(a, b - a);
                    const NumberedTextView::Range range = view.selectedRange();
                    const int key = random.bounded(4);
                    what = QStringLiteral("key %1 on %2..%3").arg(key).arg(range.start).arg(range.start + range.length);
                    if (key == 0) {
                        QTest::keyClick(&view, Qt::Key_Return);
                        expected.replace(range.start, range.length, QStringLiteral("\n"));
                    } else if (key == 1) {
                        QTest::keyClicks(&view, QStringLiteral("x"));
                        QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00E9"));
                        QApplication::sendEvent(&view, &accented);
                        expected.replace(range.start, range.length, QStringLiteral("x\u00E9"));
                    } else {
                        const bool back = key == 2;
                        QTest::keyClick(&view, back ? Qt::Key_Backspace : Qt::Key_Delete);
                        if (range.length > 0) {
                            expected.remove(range.start, range.length);
                        } else {
                            // A whole terminator, CR LF as one, or one character.
                            const QList<qsizetype> starts = NumberedTextView::lineStarts(expected);
                            const qsizetype at = range.start;
                            qsizetype from = at;
                            qsizetype to = at;
                            if (back && at > 0) {
                                const bool lineStart = starts.contains(at);
                                from = at - ((lineStart && at >= 2 && expected.mid(at - 2, 2) == u"\r\n") ? 2 : 1);
                            } else if (!back && at < expected.size()) {
                                to = at + (expected.mid(at, 2) == u"\r\n" ? 2 : 1);
                            }
                            expected.remove(from, to - from);
                        }
                    }
                } else {
                    qsizetype a = random.bounded(int(expected.size()) + 1);
                    qsizetype b = random.bounded(int(expected.size()) + 1);
                    if (a > b)
                        std::swap(a, b);
                    const QString inserted = randomText(4);
                    what = QStringLiteral("replace %1..%2").arg(a).arg(b);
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

    // A control character would draw as nothing and look dropped: it keeps its place in the
    // text and is shown as ⌧, as wide as a letter, so the caret steps over it.
    void controlCharactersShowAsASymbol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("NUL") << QStringLiteral("hello") + QChar(0) + QStringLiteral("world");
        QTest::addRow("escape") << QStringLiteral("hello\x1Bworld");
        QTest::addRow("bell") << QStringLiteral("hello\aworld");
        QTest::addRow("delete") << QStringLiteral("hello\x7Fworld");
    }

    void controlCharactersShowAsASymbol()
    {
        QFETCH(QString, text);
        const QChar symbol(0x2327);
        NumberedTextView view;
        view.resize(400, 200);
        view.show();
        QApplication::clipboard()->setText(text);
        view.paste();
        QCOMPARE(view.text(), text);
        const QList<NumberedTextView::VisibleLine> shown = view.visibleLines(QRectF(0, -1e9, 1, 2e9));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().layout->text().at(5), symbol);
        verifyDisplay(view);
        const int letter = view.offsetRect(5).x() - view.offsetRect(4).x();
        QVERIFY(letter > 0);
        QVERIFY2(view.offsetRect(6).x() - view.offsetRect(5).x() > letter / 2, "the symbol takes room");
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

    // Runs are laid on each line by where they start, in whatever order they come; runs that
    // start together keep the order they were given in.
    void runsInAnyOrderColourTheirLines_data()
    {
        QTest::addColumn<QList<int>>("starts");
        QTest::addRow("in order") << QList<int>{0, 2, 2, 6};
        QTest::addRow("reversed") << QList<int>{6, 2, 2, 0};
        QTest::addRow("mixed") << QList<int>{2, 6, 0, 2};
    }

    void runsInAnyOrderColourTheirLines()
    {
        QFETCH(QList<int>, starts);
        NumberedTextView view;
        view.setText(QStringLiteral("ab,cd\nef,gh"));
        QList<NumberedTextView::FormatRun> runs;
        for (int i = 0; i < starts.size(); ++i) {
            QTextCharFormat format;
            format.setProperty(QTextFormat::UserProperty, i);
            runs.append({starts[i], 1, format});
        }
        view.setFormatRuns(0, 11, runs);
        QList<std::pair<int, int>> laid; // (line start + start, given index)
        for (int line = 0; line < 2; ++line) {
            for (const QTextLayout::FormatRange &range : view.lineFormats(line))
                laid.append({line * 6 + range.start, range.format.property(QTextFormat::UserProperty).toInt()});
        }
        QList<std::pair<int, int>> expected;
        for (int i = 0; i < starts.size(); ++i)
            expected.append({starts[i], i});
        std::stable_sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.first < b.first; });
        QCOMPARE(laid, expected);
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

    // Focus moving elsewhere in the window only hides the caret: the text is not painted again,
    // and the caret is gone from what is shown.
    void losingFocusRepaintsOnlyTheCaret()
    {
        QWidget window;
        auto* view = new NumberedTextView(&window);
        auto* other = new QLineEdit(&window);
        view->setGeometry(0, 0, 300, 200);
        other->setGeometry(0, 210, 300, 24);
        view->setText(QStringLiteral("first line\nsecond line\n"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        view->setSelectedRange(3, 0);
        QApplication::processEvents();
        const QImage focused = view->viewport()->grab().toImage();

        RepaintLog log(view->viewport());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QApplication::processEvents();
        const QRect caret = view->cursorRect().adjusted(-2, 0, 2, 0);
        QVERIFY(caret.contains(log.painted.boundingRect()));
        const QImage unfocused = view->viewport()->grab().toImage();
        QVERIFY(focused != unfocused);
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (!caret.contains(x, y))
                    QCOMPARE(unfocused.pixel(x, y), focused.pixel(x, y));
    }

    // Spacer rows stand above their line and after the last one without entering the text,
    // follow their line through edits and widen the scroll range.
    void spacerRowsKeepTheTextAndFollowTheirLine()
    {
        NumberedTextView view;
        view.resize(300, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setMinimumRowHeight(20);
        QCOMPARE(view.rowHeight(), 20.0);
        view.setText(QStringLiteral("a\nb\nc"));
        const qreal lineTwo = view.rectForLine(2)->top();
        view.setSpacerRows({{0, 2}, {1, 1}}, 3);
        QCOMPARE(view.text(), QStringLiteral("a\nb\nc"));
        QCOMPARE(view.rectForLine(1)->top(), view.documentMargin() + 40);
        QCOMPARE(view.rectForLine(2)->top(), lineTwo + 60);
        QCOMPARE(view.rectForLine(2)->height(), 20.0);
        QCOMPARE(view.trailingSpacerRect().height(), 60.0);
        QCOMPARE(view.contentHeight(), (3 + 3 + 3) * 20.0);
        const auto lines = view.visibleLines(QRectF(view.viewport()->rect()));
        QCOMPARE(lines.front().spacerRows, 2);

        view.setSelectedRange(0, 0);
        view.replaceRange(0, 0, QStringLiteral("new\n"));
        QCOMPARE(view.spacerRows(), (QHash<int, int>{{0, 2}, {2, 1}}));
        QVERIFY(view.verticalScrollBar()->maximum() > 0);
        QCOMPARE(view.offsetAt(QPointF(5, view.rectForLine(3)->center().y())), 6); // on "b"
        view.setSpacerRows({}, 0);
        QCOMPARE(view.contentHeight(), 4 * 20.0);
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

    // Keys move the cursor over the text's own characters: a CR LF is one step, columns carry
    // over between lines, Shift extends the selection.
    void keyboardNavigation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<NumberedTextView::Range>("selection");
        const QString crlf = QStringLiteral("ab\r\ncd");
        const QString lines = QStringLiteral("abc\nxy\nlmnop");
        using R = NumberedTextView::Range;
        QTest::addRow("right over CR LF") << crlf << qsizetype(2) << QList{QKeyCombination(Qt::Key_Right)} << R{4, 0};
        QTest::addRow("left over CR LF") << crlf << qsizetype(4) << QList{QKeyCombination(Qt::Key_Left)} << R{2, 0};
        QTest::addRow("left at start") << crlf << qsizetype(0) << QList{QKeyCombination(Qt::Key_Left)} << R{0, 0};
        QTest::addRow("right at end") << crlf << qsizetype(6) << QList{QKeyCombination(Qt::Key_Right)} << R{6, 0};
        QTest::addRow("right past a surrogate pair")
            << QStringLiteral("a\U0001F600b") << qsizetype(1) << QList{QKeyCombination(Qt::Key_Right)} << R{3, 0};
        QTest::addRow("down to a shorter line") << lines << qsizetype(2) << QList{QKeyCombination(Qt::Key_Down)}
                                                << R{6, 0};
        QTest::addRow("down keeps the column") << lines << qsizetype(2)
                                               << QList{QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Down)}
                                               << R{9, 0};
        QTest::addRow("up from the first line") << lines << qsizetype(2) << QList{QKeyCombination(Qt::Key_Up)}
                                                << R{0, 0};
        QTest::addRow("down from the last line") << lines << qsizetype(8) << QList{QKeyCombination(Qt::Key_Down)}
                                                 << R{12, 0};
        QTest::addRow("home") << lines << qsizetype(5) << QList{QKeyCombination(Qt::Key_Home)} << R{4, 0};
        QTest::addRow("end") << lines << qsizetype(4) << QList{QKeyCombination(Qt::Key_End)} << R{6, 0};
        QTest::addRow("end of text") << lines << qsizetype(1)
                                     << QList{QKeyCombination(Qt::ControlModifier, Qt::Key_End)} << R{12, 0};
        QTest::addRow("start of text") << lines << qsizetype(9)
                                       << QList{QKeyCombination(Qt::ControlModifier, Qt::Key_Home)} << R{0, 0};
        QTest::addRow("next word") << QStringLiteral("foo bar") << qsizetype(0)
                                   << QList{QKeyCombination(Qt::ControlModifier, Qt::Key_Right)} << R{4, 0};
        QTest::addRow("previous word") << QStringLiteral("foo bar") << qsizetype(6)
                                       << QList{QKeyCombination(Qt::ControlModifier, Qt::Key_Left)} << R{4, 0};
        QTest::addRow("select over CR LF")
            << crlf << qsizetype(1)
            << QList{QKeyCombination(Qt::ShiftModifier, Qt::Key_Right), QKeyCombination(Qt::ShiftModifier, Qt::Key_Right)}
            << R{1, 3};
        QTest::addRow("select a line down") << lines << qsizetype(1)
                                            << QList{QKeyCombination(Qt::ShiftModifier, Qt::Key_Down)} << R{1, 4};
        QTest::addRow("select backwards") << lines << qsizetype(6)
                                          << QList{QKeyCombination(Qt::ShiftModifier, Qt::Key_Home)} << R{4, 2};
        QTest::addRow("right ends a selection at its end")
            << lines << qsizetype(1)
            << QList{QKeyCombination(Qt::ShiftModifier, Qt::Key_Down), QKeyCombination(Qt::Key_Right)} << R{5, 0};
        QTest::addRow("left ends a selection at its start")
            << lines << qsizetype(1)
            << QList{QKeyCombination(Qt::ShiftModifier, Qt::Key_Down), QKeyCombination(Qt::Key_Left)} << R{1, 0};
    }
    void keyboardNavigation()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, start);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(NumberedTextView::Range, selection);
        NumberedTextView view;
        view.setFont(CraftelFont::monospaced(12));
        view.resize(400, 300);
        view.show();
        view.setFocus();
        view.setText(text);
        view.setSelectedRange(start, 0);
        for (const QKeyCombination key : keys)
            QTest::keyClick(&view, key.key(), key.keyboardModifiers());
        QCOMPARE(view.selectedRange(), selection);
        QCOMPARE(view.text(), text);
    }

    // A wrapped line takes as many rows as it needs; Down walks its rows before the next line.
    void wrappedRowsByKeyboard()
    {
        NumberedTextView view;
        view.setFont(CraftelFont::monospaced(12));
        view.resize(200, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        const QString longLine = QStringLiteral("word ").repeated(40);
        view.setText(longLine + QStringLiteral("\nend"));
        QCOMPARE(view.lineCount(), 2);
        const auto band = view.rectForLine(1);
        QVERIFY(band);
        const qreal rowHeight = QFontMetricsF(view.font()).lineSpacing();
        const int rows = qRound(band->height() / rowHeight);
        QVERIFY(rows > 3);
        view.setSelectedRange(0, 0);
        QTest::keyClick(&view, Qt::Key_Down);
        const qsizetype secondRow = view.selectedRange().start;
        QVERIFY(secondRow > 0 && secondRow < longLine.size());
        // End stops at the end of the row, not of the line.
        view.setSelectedRange(0, 0);
        QTest::keyClick(&view, Qt::Key_End);
        QVERIFY(view.selectedRange().start < secondRow);
        for (int i = 0; i < rows; ++i)
            QTest::keyClick(&view, Qt::Key_Down);
        QVERIFY(view.selectedRange().start > longLine.size());

        // Unwrapped, the same line is one row and Down goes straight to the next line.
        view.setLineWrapMode(QPlainTextEdit::NoWrap);
        QCOMPARE(view.rectForLine(1)->height(), rowHeight);
        view.setSelectedRange(0, 0);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.selectedRange().start, longLine.size() + 1);
        QVERIFY(view.horizontalScrollBar()->maximum() > 0);
    }

    // Lines that wrap at word boundaries take more rows than their length suggests; the rows
    // are corrected as lines come on screen, and the caret is still brought into view.
    void wrappedRowsAreCorrectedOnScreen()
    {
        NumberedTextView view;
        view.setFont(CraftelFont::monospaced(12));
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        const qreal columns = (view.viewport()->width() - 2 * view.documentMargin())
                              / QFontMetricsF(view.font()).horizontalAdvance(u'x');
        // Each word takes a row of its own: 0.6 of a row, and a space.
        const QString word = QString(int(columns * 0.6), u'x');
        const QString line = QStringList(8, word).join(u' ');
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += line + u'\n';
        view.setText(text + QStringLiteral("last"));
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(view.viewport()->rect().contains(view.cursorRect()));
        const auto numbers = view.lineNumberRects(QRectF(view.viewport()->rect()));
        QCOMPARE(numbers.constLast().first, 2001);
        const auto band = view.rectForLine(2000);
        QVERIFY(band);
        QCOMPARE(qRound(band->height() / QFontMetricsF(view.font()).lineSpacing()), 8);
    }

    // Clicking places the cursor, dragging selects, a double click selects a word.
    void mouseSelection()
    {
        NumberedTextView view;
        view.setFont(CraftelFont::monospaced(12));
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(QStringLiteral("alpha beta\r\ngamma"));
        const auto pointAt = [&](qsizetype offset) {
            view.setSelectedRange(offset, 0);
            return view.cursorRect().center();
        };
        const QPoint betaStart = pointAt(6);
        const QPoint gammaMiddle = pointAt(15);
        view.setSelectedRange(0, 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, betaStart);
        QCOMPARE(view.selectedRange(), (NumberedTextView::Range{6, 0}));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, betaStart);
        QTest::mouseMove(view.viewport(), gammaMiddle);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, gammaMiddle);
        QCOMPARE(view.selectedRange(), (NumberedTextView::Range{6, 9}));
        QCOMPARE(view.selectedPlainText(), QStringLiteral("beta\r\ngam"));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointAt(8));
        QCOMPARE(view.selectedPlainText(), QStringLiteral("beta"));
    }

    // Dropped text goes in exactly as it came, where it is dropped, as one undo step; cutting
    // takes the selection out whole.
    void dropAndCut()
    {
        NumberedTextView view;
        view.setFont(CraftelFont::monospaced(12));
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        view.setText(QStringLiteral("one\r\ntwo"));
        view.setSelectedRange(6, 0);
        const QPointF target = view.cursorRect().center();
        view.setSelectedRange(0, 0);
        QMimeData data;
        data.setText(QStringLiteral("\u00A0x\r"));
        QDragEnterEvent enter(target.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(target, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        QCOMPARE(view.text(), QStringLiteral("one\r\nt\u00A0x\rwo"));
        QCOMPARE(view.selectedRange(), (NumberedTextView::Range{9, 0}));
        view.undo();
        QCOMPARE(view.text(), QStringLiteral("one\r\ntwo"));

        view.setSelectedRange(2, 4);
        QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("e\r\nt"));
        QCOMPARE(view.text(), QStringLiteral("onwo"));
        view.setReadOnly(true);
        view.setSelectedRange(0, 2);
        QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(view.text(), QStringLiteral("onwo"));
    }

    // Only the rows on screen are laid out, however long the text; the cursor can still reach
    // its end, and typing there is undone exactly.
    void longTextIsShownByItsVisibleRows()
    {
        QString text;
        for (int i = 0; i < 100'000; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        NumberedTextView view;
        view.resize(500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        view.setText(text);
        QCOMPARE(view.lineCount(), 100'001);
        const QRectF screen(view.viewport()->rect());
        QVERIFY(view.visibleLines(screen).size() < 100);
        QCOMPARE(view.lineNumberRects(screen).constFirst().first, 1);

        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(view.verticalScrollBar()->value() > 0);
        QCOMPARE(view.lineNumberRects(screen).constLast().first, 100'001);
        QTest::keyClicks(&view, QStringLiteral("tail"));
        QTest::keyClick(&view, Qt::Key_Home);
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(view.text().endsWith(QStringLiteral("line 99999\r\n\ntail")));
        view.undo();
        view.undo();
        QCOMPARE(view.text(), text);
        QCOMPARE(view.lineCount(), 100'001);
    }

    // The lines on screen are coloured again with the same runs (a highlighter's background pass
    // starts at the top) and the line table of a text of megabytes lands: the shapes on screen
    // stay, while a line whose runs change, and only it, is shaped anew with them.
    void shapesOnScreenStayUntilTheirLookChanges()
    {
        QString text;
        for (int i = 0; text.size() < 1'200'000; ++i)
            text += QStringLiteral("{\"row\": %1, \"name\": \"w%2\"}\n").arg(i).arg(i % 97);
        NumberedTextView view;
        // As in the code editor: the strip's width and the bar's coming would narrow the text.
        view.setShowsLineNumbers(false);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy counted(&view, &NumberedTextView::linesCounted);
        view.setText(text);
        QVERIFY(view.isCountingLines());
        // Held, so that a shape let go cannot leave its address to a new one.
        using Shapes = QList<std::shared_ptr<const QTextLayout>>;
        const auto shapes = [&] {
            Shapes shown;
            for (const NumberedTextView::VisibleLine& line : view.visibleLines(QRectF(view.viewport()->rect())))
                shown.append(line.layout);
            return shown;
        };
        const Shapes before = shapes();
        QVERIFY(before.size() > 3);
        QVERIFY(counted.wait(10'000));
        QCOMPARE(shapes(), before);

        QTextCharFormat number;
        number.setForeground(Qt::blue);
        const auto runsOfFirstLines = [&](qsizetype secondLineRunLength) {
            const QList<qsizetype>& starts = view.lineStarts();
            return QList<NumberedTextView::FormatRun>{{starts[0] + 9, 1, number},
                                                      {starts[1] + 9, secondLineRunLength, number}};
        };
        const qsizetype coloured = view.lineStarts()[3];
        view.setFormatRuns(0, coloured, runsOfFirstLines(1));
        const Shapes colouredOnce = shapes();
        QVERIFY(colouredOnce[0] != before[0] && colouredOnce[2] == before[2]);
        QCOMPARE(colouredOnce[0]->formats().size(), 1);
        view.setFormatRuns(0, coloured, runsOfFirstLines(1));
        QCOMPARE(shapes(), colouredOnce);
        view.setFormatRuns(0, coloured, runsOfFirstLines(2));
        const Shapes recoloured = shapes();
        QCOMPARE(recoloured[0], colouredOnce[0]);
        QVERIFY(recoloured[1] != colouredOnce[1]);
        QCOMPARE(recoloured[1]->formats().value(0).length, 2);
    }

    // A view laid out anew while a new text of megabytes is counted (shown at last, or given
    // its font) asks the pool for rows at its new look; what lands, once, is what a count made
    // at once at that look gives.
    void relayoutWhileCountingCountsForTheNewLook()
    {
        QString text;
        for (int i = 0; text.size() < 1'200'000; ++i)
            text += QStringLiteral("row %1 %2\n").arg(i).arg(QString(i % 97, u'w'));
        NumberedTextView view;
        NumberedTextView reference;
        for (NumberedTextView* shown : {&view, &reference}) {
            shown->resize(300, 400);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        QSignalSpy counted(&view, &NumberedTextView::linesCounted);
        view.setText(text);
        QVERIFY(view.isCountingLines());
        for (NumberedTextView* shown : {&view, &reference}) {
            shown->resize(700, 400);
            shown->setFont(QFont(shown->font().family(), 15));
        }
        QVERIFY(view.isCountingLines());
        reference.setTextWithLineStarts(text, NumberedTextView::lineStarts(text));
        QVERIFY(counted.wait(10'000));
        QTest::qWait(100);
        QCOMPARE(counted.size(), 1);
        QCOMPARE(view.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
        QCOMPARE(view.lineStarts(), reference.lineStarts());
    }

    // A whole new text of megabytes gets its line table from the pool. Until then the view
    // shows what it has read of its start; whatever asks for lines, edits, undoes or pastes
    // meanwhile gets the whole table at once, and a table that comes for an older text is
    // dropped. A CR LF across the first read's end stays one terminator.
    void longNewTextIsCountedOnThePool_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("waits") << QStringLiteral("wait");
        QTest::newRow("asks for lines") << QStringLiteral("ask");
        QTest::newRow("types") << QStringLiteral("type");
        QTest::newRow("pastes over all") << QStringLiteral("paste");
        QTest::newRow("is set again") << QStringLiteral("reset");
        QTest::newRow("unwrapped, caret at the end") << QStringLiteral("end");
    }

    void longNewTextIsCountedOnThePool()
    {
        QFETCH(QString, action);
        QString text = QStringLiteral("first\n");
        text += QString(65'535 - text.size(), u'a') + QStringLiteral("\r\n");
        for (int i = 0; text.size() < 1'600'000; ++i)
            text += i % 7 == 0 ? QStringLiteral("row %1 \u2028\r").arg(i) : QStringLiteral("row %1\r\n").arg(i);
        const QString other = QStringLiteral("other\n") + text;

        NumberedTextView view;
        NumberedTextView reference;
        for (NumberedTextView* shown : {&view, &reference}) {
            shown->resize(500, 400);
            if (action == QLatin1String("end"))
                shown->setLineWrapMode(QPlainTextEdit::NoWrap);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        view.setFocus();
        view.setText(QStringLiteral("before"));
        view.setText(text);
        QCOMPARE(view.text(), text);
        QString expected = text;
        if (action == QLatin1String("ask")) {
            QCOMPARE(view.lineStarts(), NumberedTextView::lineStarts(text));
        } else if (action == QLatin1String("type")) {
            QTest::keyClick(&view, Qt::Key_X);
            expected = QStringLiteral("x") + text;
        } else if (action == QLatin1String("paste")) {
            QApplication::clipboard()->setText(other);
            view.selectAll();
            view.paste();
            expected = other;
        } else if (action == QLatin1String("reset")) {
            view.setText(other);
            expected = other;
        } else if (action == QLatin1String("end")) {
            view.setSelectedRange(text.size(), 0);
            view.ensureCursorVisible();
        }
        QCOMPARE(view.text(), expected);
        reference.setTextWithLineStarts(expected, NumberedTextView::lineStarts(expected));
        const bool atEnd = action == QLatin1String("end") || action == QLatin1String("paste");
        // The strip widens for the whole count; at the top the rows are those of a count made
        // at once.
        QTRY_COMPARE(view.lineNumberGutter(), reference.lineNumberGutter());
        if (!atEnd)
            QTRY_COMPARE(view.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
        QTest::qWait(50);
        QCOMPARE(view.lineStarts(), NumberedTextView::lineStarts(expected));
        QCOMPARE(view.lineCount(), reference.lineCount());
        const QRectF screen(view.viewport()->rect());
        if (atEnd) {
            QCOMPARE(view.cursorPosition(), expected.size());
            QVERIFY(screen.intersects(view.cursorRect()));
        } else {
            QCOMPARE(view.lineNumberRects(screen).constFirst().first, 1);
            QCOMPARE(view.visibleLines(screen).constFirst().layout->text(), expected.first(expected.indexOf(u'\n')));
        }
        if (action == QLatin1String("paste")) {
            view.undo();
            QCOMPARE(view.text(), text);
            QCOMPARE(view.lineStarts(), NumberedTextView::lineStarts(text));
        }
        if (action == QLatin1String("type")) {
            view.undo();
            QCOMPARE(view.text(), text);
        }
    }

    // The pieces a long line was cut into before the pool's line table came stay in use once it
    // lands: the rows on screen, the caret and the scroll range are those of a view given the
    // whole table at once.
    void longLineKeepsItsPiecesWhenTheTableLands_data()
    {
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("rest");
        const QString lines = QStringLiteral("\nrow").repeated(300'000);
        QTest::newRow("one line, wrapped") << true << true << QString();
        QTest::newRow("one line, unwrapped") << false << true << QString();
        QTest::newRow("lines after, unnumbered") << true << false << lines;
        QTest::newRow("lines after, the strip widens") << false << true << lines;
    }

    void longLineKeepsItsPiecesWhenTheTableLands()
    {
        QFETCH(bool, wraps);
        QFETCH(bool, numbered);
        QFETCH(QString, rest);
        const QString chunk = QStringLiteral("QmFzZTY0IGJsb2Ig+/==");
        const QString text = chunk.repeated(rest.isEmpty() ? 60'000 : 3'000) + rest; // no space
        NumberedTextView view;
        NumberedTextView reference;
        for (NumberedTextView* shown : {&view, &reference}) {
            shown->setFont(CraftelFont::monospaced(12));
            shown->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            shown->setShowsLineNumbers(numbered);
            // Both keep one width throughout, whatever their rows.
            shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            shown->resize(500, 400);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        view.setText(text);
        const QRectF screen(view.viewport()->rect());
        QVERIFY(!view.visibleLines(screen).isEmpty()); // laid out before the table comes
        reference.setTextWithLineStarts(text, NumberedTextView::lineStarts(text));
        QTRY_COMPARE(view.lineStarts().size(), reference.lineStarts().size());
        QTest::qWait(50);
        const QList<NumberedTextView::VisibleLine> shown = view.visibleLines(screen);
        const QList<NumberedTextView::VisibleLine> expected = reference.visibleLines(screen);
        QCOMPARE(shown.size(), expected.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown.at(i).line, expected.at(i).line);
            QCOMPARE(shown.at(i).column, expected.at(i).column);
            QCOMPARE(shown.at(i).bounds, expected.at(i).bounds);
            QCOMPARE(shown.at(i).layout->text(), expected.at(i).layout->text());
        }
        QCOMPARE(view.cursorRect(), reference.cursorRect());
        QCOMPARE(view.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
        QCOMPARE(view.horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
    }

    // An unwrapped text scrolls sideways as far as its longest line not laid out in pieces,
    // wherever that line stands among thousands of short ones and however it ends.
    void longestLineSetsTheWidth_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("terminator");
        QTest::addColumn<bool>("withPieces");
        QTest::newRow("near the top") << 40 << u"\n"_qs << false;
        QTest::newRow("ending a block") << 127 << u"\n"_qs << false;
        QTest::newRow("starting a block") << 128 << u"\n"_qs << false;
        QTest::newRow("deep down") << 2001 << u"\n"_qs << false;
        QTest::newRow("ended by CR LF") << 700 << u"\r\n"_qs << false;
        QTest::newRow("beside a line in pieces") << 1500 << u"\n"_qs << true;
    }

    void longestLineSetsTheWidth()
    {
        QFETCH(int, line);
        QFETCH(QString, terminator);
        QFETCH(bool, withPieces);
        constexpr int lineTotal = 3000;
        const QString shortLine = QStringLiteral("0123456789");
        const QString longLine(300, u'x');
        const auto textWith = [&](int at, const QString& ending, bool pieces) {
            QString text;
            for (int i = 0; i < lineTotal; ++i) {
                text += i == at ? longLine : pieces && i == 900 ? QString(5000, u'y') : shortLine;
                if (i + 1 < lineTotal)
                    text += i == at ? ending : u"\n"_qs;
            }
            return text;
        };
        NumberedTextView view;
        NumberedTextView reference;
        NumberedTextView shortOnly;
        for (NumberedTextView* shown : {&view, &reference, &shortOnly}) {
            shown->setFont(CraftelFont::monospaced(12));
            shown->setLineWrapMode(QPlainTextEdit::NoWrap);
            shown->setShowsLineNumbers(false);
            shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            shown->resize(500, 400);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        view.setText(textWith(line, terminator, withPieces));
        reference.setText(textWith(lineTotal - 1, {}, false)); // the last line, no terminator
        shortOnly.setText(textWith(-1, {}, false));
        QCOMPARE(shortOnly.horizontalScrollBar()->maximum(), 0);
        QVERIFY(reference.horizontalScrollBar()->maximum() > 0);
        QCOMPARE(view.horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
    }

    // A line of megabytes is laid out in pieces, only those on screen, and the caret, the keys
    // and the mouse go across a piece's edge as across any other character.
    void longLineIsLaidOutInPieces_data()
    {
        QTest::addColumn<bool>("wraps");
        QTest::newRow("wrapped") << true;
        QTest::newRow("unwrapped") << false;
    }

    void longLineIsLaidOutInPieces()
    {
        QFETCH(bool, wraps);
        const QString chunk = QStringLiteral("QmFzZTY0IGJsb2Ig+/==");
        const QString line = chunk.repeated(100'000); // 2,000,000 units without a space
        NumberedTextView view;
        view.setFont(CraftelFont::monospaced(12));
        view.setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        view.resize(500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        view.setText(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
        const QRectF screen(view.viewport()->rect());
        const QList<NumberedTextView::VisibleLine> top = view.visibleLines(screen);
        QVERIFY(top.size() < 60);
        QCOMPARE(top.constFirst().line, 0);
        QCOMPARE(top.at(1).line, 1);
        QCOMPARE(top.at(1).column, 0);
        QVERIFY(top.at(1).layout->text().size() < 10'000);
        // One number for the long line however many pieces show.
        const auto numbers = view.lineNumberRects(screen);
        QCOMPARE(numbers.at(1).first, 2);
        QVERIFY(numbers.size() == 2 || numbers.at(2).first != 2);
        if (!wraps)
            QVERIFY(view.horizontalScrollBar()->maximum() < 100'000);

        // Right and Left step over the edge between the first two pieces one unit at a time.
        const QList<NumberedTextView::VisibleLine> pieces = view.visibleLines(QRectF(0, 0, 1, 3000));
        QVERIFY(pieces.size() > 3);
        QCOMPARE(pieces.at(2).line, 1);
        const qsizetype edge = 6 + pieces.at(2).column;
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        view.verticalScrollBar()->setValue(int(pieces.at(2).bounds.top() / pieces.at(2).layout->lineAt(0).height()) - 3);
        view.setSelectedRange(edge - 1, 0);
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.cursorPosition(), edge);
        QTest::keyClick(&view, Qt::Key_Left);
        QCOMPARE(view.cursorPosition(), edge - 1);
        // A click where the caret at the edge stands puts the caret back there.
        view.setSelectedRange(edge, 0);
        view.ensureCursorVisible();
        const QRect caret = view.cursorRect();
        QCOMPARE(caret.left(), int(view.documentMargin()));
        QCOMPARE(view.offsetAt(QPointF(caret.left() + 1, caret.center().y())), edge);
        // Down from the row above the edge lands in the second piece.
        QTest::keyClick(&view, Qt::Key_Up);
        QVERIFY(view.cursorPosition() < edge);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.cursorPosition(), edge);

        // Typing far along the line keeps every unit, and the last line is reached.
        view.setSelectedRange(6 + 1'500'000, 0);
        QTest::keyClicks(&view, QStringLiteral("xy"));
        QVERIFY(view.viewport()->rect().contains(view.cursorRect()));
        QCOMPARE(view.text().mid(6 + 1'500'000 - 2, 6), line.mid(1'500'000 - 2, 2) + QStringLiteral("xy") + line.mid(1'500'000, 2));
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view.cursorPosition(), view.text().size());
        QVERIFY(view.viewport()->rect().contains(view.cursorRect()));
        QCOMPARE(view.lineNumberRects(screen).constLast().first, 3);
        view.undo();
        QCOMPARE(view.text().size(), 6 + line.size() + 5);
    }

    // Random edits of long lines, with spaces, marks and pairs at every place a piece may end,
    // always show every unit once, piece after piece.
    void randomEditsOfLongLines()
    {
        QRandomGenerator random(20261219);
        const QString alphabet = QStringLiteral("abc \u0301\U0001F600\t\u00E9\r\n");
        const auto randomText = [&](int length) {
            QString s;
            while (s.size() < length) {
                const qsizetype i = random.bounded(int(alphabet.size()));
                s += QChar::isHighSurrogate(alphabet[i].unicode()) ? alphabet.mid(i, 2)
                     : QChar::isLowSurrogate(alphabet[i].unicode()) ? alphabet.mid(i - 1, 2) : alphabet.mid(i, 1);
                if (random.bounded(400) != 0 && (s.endsWith(u'\r') || s.endsWith(u'\n')))
                    s.chop(1); // keep most lines long
            }
            return s;
        };
        for (int round = 0; round < 6; ++round) {
            NumberedTextView view;
            view.setLineWrapMode(round % 2 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            view.resize(400, 300);
            view.show();
            QString expected = randomText(9000 + random.bounded(8000));
            view.setText(expected);
            verifyDisplay(view);
            for (int step = 0; step < 12; ++step) {
                const qsizetype at = random.bounded(int(expected.size()) + 1);
                const qsizetype removed = std::min<qsizetype>(random.bounded(3), expected.size() - at);
                const QString inserted = randomText(random.bounded(3));
                expected.replace(at, removed, inserted);
                view.replaceRange(at, removed, inserted);
                QCOMPARE(view.text(), expected);
                view.visibleLines(QRectF(view.viewport()->rect()));
                verifyDisplay(view);
            }
        }
    }

    // The text being composed shows at the cursor and is no part of the text.
    void compositionIsShownOnly()
    {
        NumberedTextView view;
        view.show();
        view.setFocus();
        view.setText(QStringLiteral("ab"));
        view.setSelectedRange(1, 0);
        QInputMethodEvent preedit(QStringLiteral("xy"), {});
        QApplication::sendEvent(&view, &preedit);
        QCOMPARE(view.text(), QStringLiteral("ab"));
        QCOMPARE(view.visibleLines(QRectF(view.viewport()->rect())).constFirst().layout->preeditAreaText(),
                 QStringLiteral("xy"));
        QInputMethodEvent cancel;
        QApplication::sendEvent(&view, &cancel);
        QVERIFY(view.visibleLines(QRectF(view.viewport()->rect())).constFirst().layout->preeditAreaText().isEmpty());
        QVERIFY(!view.canUndo());
    }

    // Tab types a tab in an editable view; keys a view does not use go on to its parent.
    void tabTypesAndEscapePassesOn()
    {
        NumberedTextView view;
        view.show();
        view.setFocus();
        view.setText(QStringLiteral("x"));
        view.setSelectedRange(1, 0);
        QTest::keyClick(&view, Qt::Key_Tab);
        QCOMPARE(view.text(), QStringLiteral("x\t"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&view, &escape);
        QVERIFY(!escape.isAccepted());
    }

    // A key with Alt that a menu of the window holds reaches the menu's action and types nothing.
    void aWindowsShortcutWithAltNeverTypes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addRow("Alt+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::addRow("Ctrl+Alt+1") << int(Qt::Key_1) << (Qt::ControlModifier | Qt::AltModifier);
    }
    void aWindowsShortcutWithAltNeverTypes()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QWidget window;
        auto *view = new NumberedTextView(&window);
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
        window.addAction(action);
        QSignalSpy triggered(action, &QAction::triggered);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        view->setText(QStringLiteral("{}"));
        view->setSelectedRange(1, 0);
        QTest::keyClick(view, Qt::Key(key), modifiers);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(view->text(), QStringLiteral("{}"));
    }

    // Assistive tools read the text, the cursor and the selection in the text's own offsets.
    void accessibleText()
    {
        QAccessible::setActive(true);
        NumberedTextView view;
        view.setFont(CraftelFont::monospaced(12));
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(mixed);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(accessible);
        QVERIFY(accessible->state().multiLine);
        QVERIFY(accessible->state().editable);
        QCOMPARE(accessible->text(QAccessible::Value), mixed);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(mixed.size()));
        QCOMPARE(text->text(2, 6), mixed.mid(2, 4));
        text->setSelection(0, 1, 5);
        QCOMPARE(view.selectedRange(), (NumberedTextView::Range{1, 4}));
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 5));
        text->setCursorPosition(7);
        QCOMPARE(text->cursorPosition(), 7);
        QCOMPARE(text->selectionCount(), 0);
        const QRect character = text->characterRect(7);
        QVERIFY(character.width() > 2);
        QCOMPARE(text->offsetAtPoint(character.center()), 7);
        QCOMPARE(text->offsetAtPoint(character.topLeft() + QPoint(1, 1)), 7);
        view.setReadOnly(true);
        QVERIFY(accessible->state().readOnly);
        QAccessible::setActive(false);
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
