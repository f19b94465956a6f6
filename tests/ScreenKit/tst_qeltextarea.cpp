/*
 * Checks the text editor from the outside: exact text through paste and undo, colouring, live
 * settings, the link to its card, and the callbacks a tool can install. Each test gets a new
 * window and settings object, and editors are built as children of that window, where they find
 * the clipboard, card state and other services. Restyles and registrations are queued, so tests
 * call settle() or poll before they look. Long texts may be coloured on another thread, and two
 * tests compare or hold back that work to check what reaches the screen.
 */
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelTextArea.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/FakeClipboard.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include <atomic>

using namespace DesktopWorkspace;

namespace {

// Lets queued restyles and pane registrations run.
void settle()
{
    // Handling one event can queue another, so a single pass might stop halfway through a chain.
    // Work that waits for a longer timer or for another thread needs QTRY_VERIFY instead.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// `lines` lines of `"keyN": N,` joined by `newline`.
QString keyLines(int lines, const QString &newline)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("  \"key%1\": %2,").arg(i).arg(i * 7) + newline;
    return text;
}

// Out of order, over line breaks and past the end: every key, the digits of each tenth line
// on a background, and one fill from the middle of the first line to the middle of the third.
QList<QelHighlight> keyMarks(const QString &text)
{
    // In the first line, key0 ends at offset 8, where the fill begins; 30 characters later it has
    // crossed two line breaks. The red mark starts 2 characters before the end and is 5 long, so
    // it reaches 3 past it.
    QList<QelHighlight> marks{{8, 30, std::nullopt, 0xFFCC00u, 0.4}, {text.size() - 2, 5, QelTone::Red, std::nullopt, 0}};
    for (qsizetype at = text.indexOf(u"\"key"); at >= 0; at = text.indexOf(u"\"key", at + 1)) {
        // From the opening quote up to and including the closing one: "key12" gives a length of 7.
        marks.append({at, text.indexOf(u'"', at + 1) + 1 - at, QelTone::Purple, std::nullopt, 0});
        // The choice depends on the key's offset in the text. The first key sits at 2 and
        // qualifies: its colon is at 8, so the marked digit is at 10. Inserting text before a key
        // can therefore change whether its digit is marked.
        if (at % 10 == 2)
            marks.append({text.indexOf(u':', at) + 2, 1, QelTone::Green, 0x00AAFFu, 0.25});
    }
    return marks;
}

QList<QList<QTextLayout::FormatRange>> allLineFormats(const QelTextArea &area)
{
    // Lines without colouring contribute an empty list, so the index in the result is the line
    // number and two areas can be compared line by line.
    QList<QList<QTextLayout::FormatRange>> formats;
    for (int line = 0; line < area.textView()->lineCount(); ++line)
        formats.append(area.textView()->lineFormats(line));
    return formats;
}

} // namespace

class TestQelTextArea : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QWidget> m_window;
    // Takes the place of the system clipboard, so that tests neither read nor change what the user
    // has copied.
    FakeClipboard m_clipboard;

    // Options are fixed at construction, so callers fill them in first. The same holds for
    // environment values set on the window. The window owns the area; on return its queued first
    // styling and registration have run.
    QelTextArea *makeArea(QelTextArea::Options options = {})
    {
        auto *area = new QelTextArea(options, *m_defaults, m_window.get());
        area->resize(500, 300);
        area->show();
        settle();
        return area;
    }

private Q_SLOTS:
    void init()
    {
        m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        m_window = std::make_unique<QWidget>();
        QelEnvironment::set<QelClipboardKey>(m_window.get(), &m_clipboard);
        m_window->resize(600, 400);
        m_window->show();
        // The notice is shared by the whole process, so a message from an earlier test must be
        // cleared before one can be expected.
        QelInputNotice::shared().setMessage(std::nullopt);
    }

    void cleanup()
    {
        // The areas follow the settings object, so the window that owns them goes before the
        // settings do.
        m_window.reset();
        m_defaults.reset();
    }

    void pastedTextComesBackExactly_data()
    {
        // There is no column for an expected result: what comes out must equal what went in. These
        // are characters a text document tends to normalise, such as CR LF to LF or a no-break
        // space to a plain one.
        QTest::addColumn<QString>("pasted");
        QTest::addRow("no-break space") << QStringLiteral("a\u00A0b\u00A0\u00A0c");
        QTest::addRow("line separator") << QStringLiteral("one\u2028two\u2029three");
        QTest::addRow("CRLF") << QStringLiteral("first\r\nsecond\r\n");
        QTest::addRow("lone CR") << QStringLiteral("left\rright\r");
        QTest::addRow("byte order mark") << QStringLiteral("\uFEFF{\"a\": 1}");
        QTest::addRow("all together") << QStringLiteral("\uFEFFx\r\ny\rz\u2028\u00A0\n\r\n\t end");
    }

    void pastedTextComesBackExactly()
    {
        QFETCH(QString, pasted);
        QelTextArea *area = makeArea();
        // Created after the area has settled, so it counts the paste alone.
        QSignalSpy changed(area, &QelTextArea::textChanged);
        m_clipboard.text = pasted;
        area->textView()->paste();
        QCOMPARE(area->text(), pasted);
        QCOMPARE(area->text().toUtf8(), pasted.toUtf8());
        // A paste is one change, however many line breaks it holds.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.constLast().constFirst().toString(), pasted);

        // Typing at the end keeps every pasted character as it was.
        area->textView()->setFocus();
        // Positions count the UTF-16 units of the original text, so a CR LF pair counts as two.
        // For the CR LF row the end is 5 + 2 + 6 + 2 = 15.
        area->textView()->setSelectedRange(pasted.size(), 0);
        QTest::keyClicks(area->textView(), QStringLiteral("Q"));
        QCOMPARE(area->text(), pasted + u'Q');

        // A text set from outside is shown as it is, too.
        area->setText(pasted);
        // Read from the text view itself, since the area could hold the right string while showing
        // another.
        QCOMPARE(area->textView()->text(), pasted);
    }

    void undoAfterColouringUndoesTheEdit()
    {
        QelTextArea *area = makeArea();
        // Marks each "beta" with both an ink and a background, so the colouring touches the
        // character formats in two ways.
        area->setHighlight([](const QString &text) {
            QList<QelHighlight> highlights;
            for (qsizetype at = text.indexOf(u"beta"); at >= 0; at = text.indexOf(u"beta", at + 1))
                highlights.append({at, 4, QelTone::Red, 0xFFCC00u, 0.4});
            return highlights;
        });
        area->setText(QStringLiteral("alpha beta"));
        settle();
        QVERIFY(!area->textView()->lineFormats(0).isEmpty());
        // Filling an empty editor from outside is not an undo step, and neither is the colouring
        // that followed it.
        QVERIFY(!area->textView()->canUndo());

        area->textView()->setFocus();
        area->textView()->setSelectedRange(area->text().size(), 0);
        QTest::keyClicks(area->textView(), QStringLiteral(" beta"));
        settle();
        QCOMPARE(area->text(), QStringLiteral("alpha beta beta"));
        QCOMPARE(area->textView()->lineFormats(0).size(), 2); // both words coloured

        // The five typed characters form one step, so a single undo removes them all. If restyling
        // had added a step, this would undo the colours instead and leave the text as it was.
        area->textView()->undo();
        QCOMPARE(area->text(), QStringLiteral("alpha beta"));
        // The colouring was never a step of its own: nothing is left to undo.
        QVERIFY(!area->textView()->canUndo());
        // The restyle after the undo is queued too; until it runs, the formats may not match the
        // text.
        settle();
        QCOMPARE(area->textView()->lineFormats(0).size(), 1);
    }

    void coloursFollowTheAppearance()
    {
        auto &appearance = DesignSystem::CraftelAppearance::instance();
        // The appearance is shared by the process, so the test sets its starting point instead of
        // relying on what ran before, and goes back to light at the end.
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
        QelTextArea *area = makeArea();
        area->setText(QStringLiteral("abc"));
        settle();
        const QColor light = area->textView()->palette().color(QPalette::Text);
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::dark);
        settle();
        const QColor dark = area->textView()->palette().color(QPalette::Text);
        QVERIFY(light != dark);
        // A mere difference would also pass with a wrong colour, so the dark one is compared with
        // the exact tone.
        QCOMPARE(dark, cachedToneColor(QelTone::Ink).resolve(DesignSystem::CraftelAppearanceName::dark));
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
        settle();
    }

    void highlightsOutsideTheTextAreSkipped()
    {
        QelTextArea *area = makeArea();
        // The text below has 12 characters. The run at 10 with length 5 would end at 15 and is
        // dropped whole, not shortened to 2; the run from 0 to 12 just fits.
        area->setHighlight([](const QString &) {
            return QList<QelHighlight>{{10, 5, QelTone::Red, std::nullopt, 0}, {0, 12, QelTone::Green, std::nullopt, 0}};
        });
        area->setText(QStringLiteral("twelve chars"));
        settle();
        const auto formats = area->textView()->lineFormats(0);
        QCOMPARE(formats.size(), 1);
        QCOMPARE(formats.constFirst().start, 0);
        QCOMPARE(formats.constFirst().length, 12);
    }

    void runsOfTheSameLookShareItAndOthersKeepTheirOwn()
    {
        QelTextArea *area = makeArea();
        // The runs sit on the letters, at even offsets, with an uncoloured comma between them so
        // that equal neighbours cannot merge. The look changes back to plain red at offset 6, and
        // the last two differ in opacity alone.
        area->setHighlight([](const QString &) {
            return QList<QelHighlight>{{0, 1, QelTone::Red, std::nullopt, 0},      {2, 1, QelTone::Red, std::nullopt, 0},
                                       {4, 1, QelTone::Green, std::nullopt, 0},    {6, 1, QelTone::Red, std::nullopt, 0},
                                       {8, 1, QelTone::Red, 0xFFCC00u, 0.4},       {10, 1, QelTone::Red, 0xFFCC00u, 0.2}};
        });
        area->setText(QStringLiteral("a,b,c,d,e,f"));
        settle();
        const auto formats = area->textView()->lineFormats(0);
        QCOMPARE(formats.size(), 6);
        const QColor red = cachedToneColor(QelTone::Red).resolve();
        const QColor green = cachedToneColor(QelTone::Green).resolve();
        const QList<QColor> inks{red, red, green, red, red, red};
        for (int i = 0; i < formats.size(); ++i) {
            QCOMPARE(formats[i].start, 2 * i);
            QCOMPARE(formats[i].format.foreground().color(), inks[i]);
        }
        // Plain red after green must not pick up the background of the later red runs.
        QVERIFY(!formats[3].format.hasProperty(QTextFormat::BackgroundBrush));
        // The same fill at 0.4 and 0.2 must stay two colours; treating them as one look would lose
        // the difference.
        QVERIFY(formats[4].format.background().color() != formats[5].format.background().color());
    }

    void aLongTextIsColouredOnThePoolAsOnTheSpot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("line feeds") << keyLines(2'000, QStringLiteral("\n"));
        QTest::addRow("CR LF, restyled after a pause") << keyLines(6'000, QStringLiteral("\r\n"));
        QTest::addRow("line separators") << keyLines(2'000, QStringLiteral("\u2028"));
    }

    void aLongTextIsColouredOnThePoolAsOnTheSpot()
    {
        QFETCH(QString, text);
        QelTextArea *onTheSpot = makeArea();
        onTheSpot->setHighlight(keyMarks);
        QelTextArea *onThePool = makeArea();
        // Atomic because the highlighter writes it on a pool thread while the test reads it on the
        // main one.
        std::atomic<bool> offTheMainThread = false;
        onThePool->setHighlight(
            [&offTheMainThread](const QString &current) {
                offTheMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
                return keyMarks(current);
            },
            QelTextArea::HighlightThread::any);
        onTheSpot->setText(text);
        onThePool->setText(text);
        // Both states need checking: a restyle may still be scheduled and not started, or started
        // and still computing. The highlighter also refers to a local of this test, so its work
        // has to be over before the test returns.
        QTRY_VERIFY(!onTheSpot->restyleScheduled() && !onThePool->restyleScheduled()
                    && !onThePool->colouring().isWorking());
        QVERIFY(offTheMainThread);
        QCOMPARE(onThePool->lastHighlights(), onTheSpot->lastHighlights());
        QCOMPARE(allLineFormats(*onThePool), allLineFormats(*onTheSpot));
        // Two areas without any colouring would compare equal as well; this rules that out.
        QVERIFY(!onThePool->textView()->lineFormats(1).isEmpty());

        // An edit keeps the colouring in step, the old one shown until the new one lands.
        for (QelTextArea *area : {onTheSpot, onThePool}) {
            area->textView()->setSelectedRange(0, 0);
            // Inserts 11 characters and a line at the start. The digit marks depend on key
            // offsets, so a key at 2 moves to 13 and loses its mark. Old colours that were merely
            // shifted would therefore not pass the comparison below.
            area->textView()->replaceRange(0, 0, QStringLiteral("\"keyZ\": 0,\n"));
        }
        QTRY_VERIFY(!onTheSpot->restyleScheduled() && !onThePool->restyleScheduled()
                    && !onThePool->colouring().isWorking());
        QCOMPARE(allLineFormats(*onThePool), allLineFormats(*onTheSpot));
    }

    void aStaleColouringFromThePoolIsDropped()
    {
        // Long enough for the second text's restyle to wait for a timer, and as many lines.
        const QString first = keyLines(6'000, QStringLiteral("\n"));
        // One character longer, so the highlighter can tell the two texts apart by size. With an
        // equal number of lines, a stale result would fit the new text without any sign of a
        // mismatch.
        const QString second = u' ' + first;
        QelTextArea *area = makeArea();
        // Starts with no permits, so the first acquire() blocks until the test releases one.
        QSemaphore gate;
        std::atomic<bool> waiting = false;
        // Runs on every way out, including a failed check, so that a worker waiting at the gate is
        // let go. It is declared after the semaphore and so fires before the semaphore is
        // destroyed.
        const auto opened = qScopeGuard([&gate] { gate.release(100); });
        area->setHighlight(
            [&](const QString &current) {
                if (current.size() == first.size()) {
                    // Set before blocking, so the test knows that the first text's colouring is
                    // under way.
                    waiting = true;
                    gate.acquire();
                }
                return keyMarks(current);
            },
            QelTextArea::HighlightThread::any);
        area->setText(first);
        // Starts the colouring now instead of waiting for the scheduled restyle.
        area->restyle();
        QTRY_VERIFY(waiting);
        // The text changes while the worker is still held at the gate, which makes the pending
        // result stale.
        area->setText(second);
        gate.release();
        // Only posted events are delivered: the first text's colouring lands, the restyle of
        // the second waits for its timer.
        QElapsedTimer waited;
        waited.start();
        // Bounded to 10 seconds, so a result that never lands fails the check below instead of
        // hanging the run.
        while (area->colouring().isWorking() && waited.elapsed() < 10'000) {
            QCoreApplication::sendPostedEvents();
            // Gives the pool thread time to finish and post its result.
            QThread::msleep(1);
        }
        QVERIFY(!area->colouring().isWorking());
        // Shows that the new restyle has not run yet, so the empty results below come from
        // dropping the old colouring and not from replacing it.
        QVERIFY(area->restyleScheduled());
        QVERIFY(area->lastHighlights().isEmpty());
        // The expected value is one empty list for each line: nothing is coloured.
        QCOMPARE(allLineFormats(*area), QList<QList<QTextLayout::FormatRange>>(area->textView()->lineCount()));

        QTRY_VERIFY(!area->restyleScheduled() && !area->colouring().isWorking());
        // The list is kept as the highlighter returned it, including the mark that runs past the
        // end.
        QCOMPARE(area->lastHighlights(), keyMarks(second));
        // Lines count from 0, so this is the last one with a key.
        QVERIFY(!area->textView()->lineFormats(5'999).isEmpty());
    }

    void eachLookKeepsItsOwnFormat()
    {
        // Runs of one look share a format; a look differing in any part gets its own.
        QelTextArea *area = makeArea();
        area->setHighlight([](const QString &) {
            // Five words of four letters, starting at 0, 5, 10, 15 and 20. The last repeats the
            // look of the first after three others have come between.
            return QList<QelHighlight>{{0, 4, QelTone::Red, std::nullopt, 0},
                                       {5, 4, QelTone::Red, 0xFFCC00u, 0.4},
                                       {10, 4, QelTone::Red, 0xFFCC00u, 0.2},
                                       {15, 4, QelTone::Green, std::nullopt, 0},
                                       {20, 4, QelTone::Red, std::nullopt, 0}};
        });
        area->setText(QStringLiteral("aaaa bbbb cccc dddd eeee"));
        settle();
        const auto formats = area->textView()->lineFormats(0);
        QCOMPARE(formats.size(), 5);
        const QColor red = cachedToneColor(QelTone::Red).resolve();
        QCOMPARE(formats[0].format.foreground().color(), red);
        QVERIFY(!formats[0].format.hasProperty(QTextFormat::BackgroundBrush));
        QCOMPARE(formats[1].format.foreground().color(), red);
        QVERIFY(formats[1].format.hasProperty(QTextFormat::BackgroundBrush));
        QVERIFY(formats[1].format.background() != formats[2].format.background());
        QCOMPARE(formats[3].format.foreground().color(), cachedToneColor(QelTone::Green).resolve());
        // Compares the complete format, not just the ink, so anything carried over from the looks
        // in between would show.
        QCOMPARE(formats[4].format, formats[0].format);
    }

    void settingsChangeTheEditorLive()
    {
        QelTextArea *area = makeArea();
        // These are the values in use before any setting is written.
        QCOMPARE(area->effectiveFontSize(), 12.5);
        QVERIFY(area->textView()->showsLineNumbers());

        m_defaults->setValue(QStringLiteral("kitbench.editor.fontSize"), 15.0);
        settle();
        QCOMPARE(area->effectiveFontSize(), 15.0);
        // The line height grows with the font: 20 × 15 / 12.5 = 24.
        QCOMPARE(area->effectiveLineHeight(), 24.0);
        QCOMPARE(area->textView()->font(), DesignSystem::CraftelFont::monospaced(15));

        m_defaults->setValue(QStringLiteral("kitbench.editor.fontSize"), 11.0);
        settle();
        QCOMPARE(area->effectiveLineHeight(), 18.0); // 20 × 0.88 = 17.6, rounded

        m_defaults->setValue(QStringLiteral("kitbench.editor.lineNumbers"), false);
        settle();
        QVERIFY(!area->textView()->showsLineNumbers());
        // Hiding the numbers gives up their space as well, not only the digits.
        QCOMPARE(area->textView()->lineNumberGutter(), 0.0);

        QCOMPARE(area->textView()->lineWrapMode(), QPlainTextEdit::NoWrap);
        m_defaults->setValue(QStringLiteral("kitbench.editor.wrap"), true);
        settle();
        QCOMPARE(area->textView()->lineWrapMode(), QPlainTextEdit::WidgetWidth);

        // A tab is as wide as the Indent choice: 2 spaces (stored 0, also when absent), 4 spaces
        // (1) and Tab (2) both 4. The stored index was read as the width itself.
        const qreal space = QFontMetricsF(area->textView()->font()).horizontalAdvance(u' ');
        // Nothing has been stored for the indent so far, so this covers the absent value. The
        // width is measured in the font now in use, at size 11.
        QCOMPARE(area->textView()->tabStopDistance(), 2 * space);
        // Choice 0 comes last, so it is checked as a stored value and as a change back from 4
        // spaces.
        for (const auto &[choice, spaces] : {std::pair(1, 4), std::pair(2, 4), std::pair(0, 2)}) {
            m_defaults->setValue(QStringLiteral("kitbench.editor.indent"), choice);
            settle();
            QCOMPARE(area->textView()->tabStopDistance(), spaces * space);
        }
    }

    void anEditorWithoutNumbersIgnoresThePreferences()
    {
        QelTextArea::Options options;
        // Switching the numbers off in the options takes the editor out of the shared preferences
        // altogether: neither the font size nor the line number setting written below may reach
        // it.
        options.showsLineNumbers = false;
        QelTextArea *area = makeArea(options);
        m_defaults->setValue(QStringLiteral("kitbench.editor.fontSize"), 15.0);
        m_defaults->setValue(QStringLiteral("kitbench.editor.lineNumbers"), true);
        settle();
        QCOMPARE(area->effectiveFontSize(), 12.5);
        QCOMPARE(area->effectiveLineHeight(), 20.0);
        QVERIFY(!area->textView()->showsLineNumbers());
    }

    void theCardsWrapDecides()
    {
        QelPaneState pane(false, nullptr);
        // Set before the area exists, because the area registers with the card while makeArea()
        // settles.
        QelEnvironment::set<QelPaneStateKey>(m_window.get(), &pane);
        m_defaults->setValue(QStringLiteral("kitbench.editor.wrap"), true);
        QelTextArea *area = makeArea();
        settle();
        // Registered once: the card starts from the preference.
        QVERIFY(pane.hasEditor());
        QVERIFY(pane.wraps());
        QCOMPARE(area->textView()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // The stored preference still says to wrap; once registered, the card's own choice wins.
        pane.setWraps(false);
        settle();
        QCOMPARE(area->textView()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(area->lastStyle().has_value());
        QVERIFY(!area->lastStyle()->wraps);

        area->setText(QStringLiteral("abc"));
        settle();
        QCOMPARE(pane.value(), std::optional<QString>(QStringLiteral("abc")));

        // The card's clear empties the editor, puts the cursor at 0 and shows the placeholder.
        area->setPlaceholder(QStringLiteral("Paste JSON"));
        // The area installs this callback when it registers. Calling an empty std::function would
        // throw, so it is checked first.
        QVERIFY(pane.clearEditor);
        pane.clearEditor();
        QCOMPARE(area->text(), QString());
        QCOMPARE(area->textView()->selectedRange().start, 0);
        QVERIFY(area->isPlaceholderShown());
        // There is no settle() in between: a clear reaches the card at once, whereas typed or set
        // text may arrive later.
        QCOMPARE(pane.value(), std::optional<QString>(QString()));

        // A long text reaches the card as a copy of its own, so the next keystroke need not
        // copy it; a clear in the meantime is not undone by a copy that comes late.
        const QString longText = QStringLiteral("0123456789\n").repeated(20'000);
        area->setText(longText);
        QTRY_COMPARE(pane.value(), std::optional<QString>(longText));
        // QString shares its buffer between copies until one of them changes. If the card shared
        // the editor's buffer, the next edit would have to copy all 220,000 characters.
        QVERIFY(!pane.value()->isSharedWith(area->text()));
        area->setText(longText + u'x');
        // Leaves time for the delivery of the longer text to begin, so that the clear can meet a
        // copy on its way. The second wait gives a late copy the chance to arrive, and the empty
        // value must survive it.
        QTest::qWait(400);
        pane.clearEditor();
        QTest::qWait(100);
        QCOMPARE(pane.value(), std::optional<QString>(QString()));
        // The card state is a local of this test, while the area lives until cleanup(). Without
        // this the window would keep a pointer to a destroyed object.
        QelEnvironment::unset<QelPaneStateKey>(m_window.get());
    }

    void placeholderFollowsTheText()
    {
        QelTextArea::Options options;
        options.placeholder = QStringLiteral("Paste here");
        QelTextArea *area = makeArea(options);
        QVERIFY(area->isPlaceholderShown());
        area->textView()->setFocus();
        QTest::keyClicks(area->textView(), QStringLiteral("x"));
        QVERIFY(!area->isPlaceholderShown());
        // Deleting the last character must bring the placeholder back, just as an empty start
        // shows it.
        QTest::keyClick(area->textView(), Qt::Key_Backspace);
        QCOMPARE(area->text(), QString());
        QVERIFY(area->isPlaceholderShown());
    }

    void outsideTextKeepsTheSelectionInRange()
    {
        QelTextArea *area = makeArea();
        area->setText(QStringLiteral("a long text of many characters"));
        // Selects 20 to 25 of 30 characters. The text that follows has 5, so the start is pulled
        // back to 5 and no length is left.
        area->textView()->setSelectedRange(20, 5);
        area->setText(QStringLiteral("short"));
        QCOMPARE(area->textView()->selectedRange(), (DesignSystem::NumberedTextView::Range{5, 0}));
        // A start that still fits is kept and the length is cut: from 3 there is room for 5 - 3 =
        // 2. Without any selection the result is a cursor at the end, here 7.
        QCOMPARE(QelTextArea::clampedSelection({{3, 10}}, 5).constFirst(), (DesignSystem::NumberedTextView::Range{3, 2}));
        QCOMPARE(QelTextArea::clampedSelection({}, 7).constFirst(), (DesignSystem::NumberedTextView::Range{7, 0}));
    }

    // Clear Input empties the tool's text from outside: the editor takes it as an edit, so
    // Undo brings the text back, and the text undone reaches the tool.
    void clearingFromOutsideCanBeUndone()
    {
        QelTextArea *area = makeArea();
        const QString text = QStringLiteral("{\"name\": \"quillbox\"}\n[1, 2]");
        area->setText(text);
        QSignalSpy changed(area, &QelTextArea::textChanged);
        area->setText(QString());
        QCOMPARE(area->text(), QString());
        // Unlike filling an empty editor, emptying one from outside leaves an undo step.
        QVERIFY(area->textView()->canUndo());
        area->textView()->setFocus();
        QTest::keyClick(area->textView(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(area->text(), text);
        // The signal may come after the key press has been handled, so this polls and looks at the
        // latest emission, not at the one for the clear.
        QTRY_VERIFY(!changed.isEmpty() && changed.constLast().constFirst().toString() == text);
    }

    void oversizedPasteIsRefused()
    {
        QelTextArea *area = makeArea();
        area->setText(QStringLiteral("kept"));
        m_clipboard.text = QString(10'000'001, QChar(0x00E9)); // 20,000,002 UTF-8 bytes
        area->textView()->paste();
        // A refused paste leaves the old text as it was; no shortened part of the clipboard goes
        // in.
        QCOMPARE(area->text(), QStringLiteral("kept"));
        // init() cleared the notice, so a message here comes from this paste.
        QVERIFY(QelInputNotice::shared().message().has_value());
        QVERIFY(QelInputNotice::shared().message()->startsWith(u"The clipboard holds "));
    }

    void theToolMayTakeThePaste()
    {
        QelTextArea *area = makeArea();
        area->setText(QStringLiteral("ab"));
        area->textView()->setSelectedRange(1, 0);
        QString offered;
        bool handled = true;
        // The callback receives the whole text as it would be after the paste, not the clipboard
        // alone: XY placed at 1 in "ab" gives "aXYb". Returning true means the tool has taken it
        // and the editor stays unchanged; false lets the paste go ahead.
        area->onPaste = [&](const QString &result) {
            offered = result;
            return handled;
        };
        m_clipboard.text = QStringLiteral("XY");
        area->textView()->paste();
        QCOMPARE(offered, QStringLiteral("aXYb"));
        QCOMPARE(area->text(), QStringLiteral("ab"));

        handled = false;
        area->textView()->paste();
        QCOMPARE(area->text(), QStringLiteral("aXYb"));
    }

    void anImageOnTheClipboardGoesToRecognition()
    {
        int taken = 0;
        // Returning true claims the paste, so the text that is also on the clipboard must not go
        // in.
        QelEnvironment::set<QelDesktopPasteImageKey>(m_window.get(), [&] {
            ++taken;
            return true;
        });
        QelTextArea *area = makeArea();
        m_clipboard.text = QStringLiteral("text");
        area->textView()->paste();
        QCOMPARE(taken, 1);
        QCOMPARE(area->text(), QString());
        // The callback refers to a local counter, so it has to be gone before the test returns;
        // the window outlives it.
        QelEnvironment::unset<QelDesktopPasteImageKey>(m_window.get());
    }

    void returnKeys()
    {
        QelTextArea *area = makeArea();
        int returns = 0;
        int commandReturns = 0;
        area->onReturn = [&] { ++returns; };
        area->onCommandReturn = [&] { ++commandReturns; };
        area->textView()->setFocus();
        QTest::keyClick(area->textView(), Qt::Key_Return);
        QCOMPARE(returns, 1);
        // A handled Return is used up and adds no line break.
        QCOMPARE(area->text(), QString());
        QTest::keyClick(area->textView(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(commandReturns, 1);
        // With Shift the text view breaks the line its own way, as it always does.
        QTest::keyClick(area->textView(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(area->text().size(), 1);
        // Still 1 after all three key presses: neither modifier reaches the plain handler.
        QCOMPARE(returns, 1);
    }

    void filesDroppedGoToTheTool()
    {
        QelTextArea *area = makeArea();
        area->setText(QStringLiteral("unchanged"));
        QList<QUrl> dropped;
        QList<bool> hovering;
        area->onDropFiles = [&](const QList<QUrl> &urls) { dropped = urls; };
        area->onFileDrag = [&](bool over) { hovering.append(over); };

        QMimeData data;
        // The file need not exist, because the callback only stores the URL.
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.json"))});
        // In a scroll area such as QPlainTextEdit, drag and drop events go to the viewport, so
        // they are sent there.
        QWidget *viewport = area->textView()->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        QCOMPARE(dropped, data.urls());
        // Entering reports true and the drop itself reports false, so a highlight shown during the
        // drag is taken down without a separate leave event.
        QCOMPARE(hovering, (QList<bool>{true, false}));
        // A plain text editor would insert the dropped URL as text; with a file handler set, the
        // content stays as it is.
        QCOMPARE(area->text(), QStringLiteral("unchanged"));
    }

    void truncatingEditorHasNoSidewaysScroller()
    {
        QelTextArea::Options options;
        options.wraps = false;
        options.truncatesLines = true;
        QelTextArea *area = makeArea(options);
        QCOMPARE(area->textView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The scroll bar policy follows the option on a living editor, not just at construction.
        area->setTruncatesLines(false);
        QCOMPARE(area->textView()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    void sourceImageShowsOnlyUnderTheMainInput()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QelEnvironment::set<QelDesktopSourceImageKey>(m_window.get(), image);
        QelTextArea::Options main;
        // The identifier decides which editor shows the image: both are in the same window and
        // find the same one there.
        main.accessibilityIdentifier = QStringLiteral("tool.json.input");
        QelTextArea *input = makeArea(main);
        QelTextArea::Options other;
        other.accessibilityIdentifier = QStringLiteral("tool.diff.right");
        QelTextArea *side = makeArea(other);
        QVERIFY(input->isSourceImageShown());
        // Uses isHidden() on the image view to check its own visibility flag, apart from the state
        // the area reports.
        QVERIFY(!input->imageView()->isHidden());
        QVERIFY(!side->isSourceImageShown());
        QCOMPARE(input->textView()->objectName(), QStringLiteral("tool.json.input"));
        QelEnvironment::set<QelDesktopSourceImageKey>(m_window.get(), QImage());
        // Asks the area to read its environment again; a null image there takes the view away.
        input->refresh();
        QVERIFY(input->imageView()->isHidden());
    }
};

QTEST_MAIN(TestQelTextArea)
#include "tst_qeltextarea.moc"
