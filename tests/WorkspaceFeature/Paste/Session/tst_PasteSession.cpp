/*
 * Drives a PasteSession through its public calls and checks the state it publishes: text, kind,
 * report, messages and revision counters. The fixture supplies the surroundings, so a test fills
 * the clipboard, moves the timers and answers the recogniser or the model by hand. Analysis and
 * file reading end later than the call that starts them, so tests settle the session and wait
 * before they read a result. Revisions noted before a step show afterwards whether it counted as a
 * new load, a changed input or another analysis. Where a late result must be dropped, the test
 * waits a short real time and then checks that nothing moved.
 */
#include "PasteSessionFixture.h"
#include "Support/InflatingInputs.h"

#include "WorkspaceFeature/Paste/Session/PasteAnalysisDriver.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

using Fixture = PasteSessionFixture;

// The quotes, braces, key and colon take eight characters, so the text before the line feed is
// exactly the given length. For 60,000 that means 59,992 times x, and 60,001 characters with the
// line feed. The argument must be at least 8.
QString jsonOfBytes(qsizetype bytes)
{
    QString text = u"{\"a\":\""_s;
    text += QString(bytes - 8, u'x');
    text += u"\"}"_s;
    text += u'\n';
    return text;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Tests that need a session build their own Fixture,
// so no state passes from one to the next.
class TestPasteSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void revisionsFollowChangesOnly()
    {
        Fixture f;
        f.session.setInput(u"abc"_s);
        QCOMPARE(f.session.inputRevision(), 1);
        f.session.setInput(u"abc"_s);
        QCOMPARE(f.session.inputRevision(), 1);
        // Loading the same text again is a new load but not a new input: loadRevision becomes 1
        // while inputRevision stays at 1. A load with content also closes the input.
        f.session.replaceContent(u"abc"_s, std::nullopt);
        QCOMPARE(f.session.inputRevision(), 1);
        QCOMPARE(f.session.loadRevision(), 1);
        QVERIFY(!f.session.isInputVisible());
        // Blank text still counts as a load, and it opens the input even though a kind was given
        // with it.
        f.session.replaceContent(u"  \n"_s, PasteKind::json);
        QCOMPARE(f.session.loadRevision(), 2);
        QVERIFY(f.session.isInputVisible());
    }

    void blankTextsHaveNoContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("content");
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("spaces and breaks") << u" \n\t\r\n"_s << false;
        // U+FEFF is not a space to Qt, so trimming alone would leave one character here and the
        // text would pass for content.
        QTest::addRow("lone byte-order mark") << u"\uFEFF"_s << false;
        QTest::addRow("mark and spaces") << u"\uFEFF  \n"_s << false;
        QTest::addRow("text") << u"\uFEFF{}"_s << true;
    }
    void blankTextsHaveNoContent()
    {
        QFETCH(QString, text);
        QFETCH(bool, content);
        QCOMPARE(PasteSession::isBlank(text), !content);
    }

    // A lone byte-order mark used to wait for a report that the analyser never gives.
    void loneByteOrderMarkLeavesTheInputOpen()
    {
        Fixture f;
        f.session.replaceContent(u"\uFEFF"_s, std::nullopt);
        QVERIFY(f.session.isInputVisible());
        f.settle();
        QVERIFY(!f.session.report());
        // These three bytes are the same mark in UTF-8. Coming from the clipboard it is ignored
        // altogether, so the load revision must not move, whereas replaceContent above took it as
        // a load.
        f.clipboard.data.insert(u"text/plain"_s, QByteArray("\xEF\xBB\xBF"));
        const int load = f.session.loadRevision();
        f.session.loadPasteboard(f.clipboard);
        QCOMPARE(f.session.loadRevision(), load);
    }

    void analysisAppliesTheNewestReport()
    {
        Fixture f;
        f.session.replaceContent(u"{\"a\": 1}"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(0));
        QCOMPARE(f.session.report()->label, u"JSON"_s);
        // The report records which load and which input it was made from. Equal numbers prove that
        // it describes the text now shown.
        QCOMPARE(f.session.reportedLoadRevision(), f.session.loadRevision());
        QCOMPARE(f.session.reportedInputRevision(), f.session.inputRevision());
        QCOMPARE(f.session.analyzedLoad(), f.session.loadRevision());

        // Choosing a kind while a run is under way drops that run.
        f.session.setInput(u"name: demo"_s);
        f.settle();
        // (The run may also have ended before the choice: it read the text as YAML too.)
        f.session.readAs(PasteKind::yaml);
        // Taken after the choice, so a first run that had already ended is included in the number.
        // From here on only the YAML run may add to it.
        const int before = f.session.analysisRevision();
        // Waits for the kind and not for a higher revision, because an automatic run that ended
        // early would have raised the revision without settling the choice.
        QVERIFY(QTest::qWaitFor([&] { return f.session.reportedKind() == std::optional<PasteKind>(PasteKind::yaml); }, 10000));
        QCOMPARE(f.session.report()->label, u"YAML"_s);
        // Gives the dropped run time to come in late. If it were still applied, the revision would
        // be two higher and not one.
        QTest::qWait(50);
        QCOMPARE(f.session.analysisRevision(), before + 1);

        // Blank input empties the report at once and keeps the recorded revisions.
        const int recorded = f.session.reportedInputRevision();
        f.session.inputEdited(u"   "_s);
        f.settle();
        QVERIFY(!f.session.report());
        QCOMPARE(f.session.reportedInputRevision(), recorded);
        // The blank edit also forgets the YAML choice made above, so the next text is read without
        // a fixed kind.
        QCOMPARE(f.session.kind(), std::nullopt);
    }

    // Checks that edits to a large text share one analysis, run after typing stops, while loading
    // the same text does not wait. The timers move only when the test advances them, so the pause
    // can be measured exactly.
    void largeEditsWaitForThePause()
    {
        Fixture f;
        const QString text = jsonOfBytes(60'000);
        f.session.replaceContent(text, std::nullopt);
        f.settle();
        QCOMPARE(f.timers.running(), 0); // a new load is analysed at once
        QVERIFY(f.waitForAnalysis(0));
        const int analysed = f.session.analysisRevision();

        // Five keystrokes 100 apart add up to 500 without an analysis, because each one starts the
        // wait afresh. Only 100 has passed since the last keystroke when the loop ends; the later
        // 150 brings that to 250, which is enough.
        for (int key = 0; key < 5; ++key) {
            f.session.inputEdited(f.session.input() + u' ');
            f.settle();
            QCOMPARE(f.timers.running(), 1); // each keystroke restarts the one wait
            f.timers.advance(100);
        }
        // The analysis itself runs in real time, so one started too early needs this moment to
        // show up in the revision.
        QTest::qWait(50);
        QCOMPARE(f.session.analysisRevision(), analysed);
        f.timers.advance(150);
        QVERIFY(f.waitForAnalysis(analysed));
        // A second run queued by the earlier keystrokes would appear here and make the count
        // wrong.
        QTest::qWait(50);
        QCOMPARE(f.session.analysisRevision(), analysed + 1);
        QCOMPARE(f.session.reportedInputRevision(), f.session.inputRevision());
    }

    // Each drill-down puts the current text and its kind on the history, and goBack takes the last
    // one off. Two steps in give a history of 2, and two steps back pass through the second text,
    // which had no kind, to the first with its kind.
    void drillDownAndBack()
    {
        Fixture f;
        f.session.replaceContent(u"first"_s, PasteKind::text);
        const int load = f.session.loadRevision();
        f.session.drillDown(u"second"_s, std::nullopt);
        f.session.drillDown(u"third"_s, PasteKind::json);
        QCOMPARE(f.session.history().size(), 2);
        QCOMPARE(f.session.input(), u"third"_s);
        f.session.goBack();
        QCOMPARE(f.session.input(), u"second"_s);
        QCOMPARE(f.session.kind(), std::nullopt);
        f.session.goBack();
        QCOMPARE(f.session.input(), u"first"_s);
        QCOMPARE(f.session.kind(), std::optional<PasteKind>(PasteKind::text));
        // Going back restores the load number of the first text and does not count as another
        // load.
        QCOMPARE(f.session.loadRevision(), load);
        QVERIFY(!f.session.isInputVisible());
        const int revision = f.session.inputRevision();
        // With the history empty, going back does nothing, so the input revision stays as it was.
        f.session.goBack();
        QCOMPARE(f.session.inputRevision(), revision);
    }

    // Escape leaves the search in two steps: the first clears the query and keeps the field, the
    // second hides the field and asks for the focus once. The result tells whether there was
    // anything to leave, so it is false when the search is closed.
    void escapeSearchStepsOut()
    {
        Fixture f;
        QVERIFY(!f.session.escapeSearch());
        f.session.setSearchVisible(true);
        f.session.setQuery(u"id"_s);
        QVERIFY(f.session.escapeSearch());
        QVERIFY(f.session.searchVisible());
        QVERIFY(f.session.query().isEmpty());
        const int focus = f.session.focusRevision();
        QVERIFY(f.session.escapeSearch());
        QVERIFY(!f.session.searchVisible());
        QCOMPARE(f.session.focusRevision(), focus + 1);
    }

    void editingAndFinishing()
    {
        Fixture f;
        f.session.setInput(u"  "_s);
        // Finishing on blank text is refused: the input stays open and no original text is
        // recorded.
        f.session.finishEditing();
        QVERIFY(f.session.isInputVisible());
        QVERIFY(f.session.originalText().isEmpty());
        f.session.setInput(u"typed"_s);
        f.session.finishEditing();
        QVERIFY(!f.session.isInputVisible());
        QCOMPARE(f.session.originalText(), u"typed"_s);
        f.session.setQuery(u"q"_s);
        // Going back to editing clears the query, since it belonged to the result that is now
        // hidden.
        f.session.editInput();
        QVERIFY(f.session.isInputVisible());
        QVERIFY(f.session.isEditingResult());
        QVERIFY(f.session.query().isEmpty());
    }

    // A confirmation ends by its own timer, and that timer must not end a later one. The first
    // copy is made at 0 and the second at 600. At 1200 the first timer ends but finds the second
    // identifier and leaves it; at 1800 the second ends and nothing is marked as copied.
    void copyConfirmationLastsItsOwnTime()
    {
        Fixture f;
        f.session.copy(u"one"_s, u"Headers#Host"_s);
        QCOMPARE(f.clipboard.written, u"one"_s);
        f.timers.advance(600);
        f.session.copy(u"two"_s, u"result"_s);
        f.timers.advance(600); // the first ends and finds another identifier
        QCOMPARE(f.session.copied(), std::optional<QString>(u"result"_s));
        f.timers.advance(600);
        QCOMPARE(f.session.copied(), std::nullopt);

        // Both copies use the same identifier, so the identifier cannot tell the old timer from
        // the new one; the load between them does. After 1200 both have run out and no
        // confirmation is left.
        f.session.copy(u"three"_s, u"result"_s);
        f.session.replaceContent(u"new"_s, std::nullopt);
        f.session.copy(u"four"_s, u"result"_s);
        f.timers.advance(1200); // the older timer belongs to the old load and leaves it
        QCOMPARE(f.session.copied(), std::nullopt);
    }

    // The cap is inclusive: 20,000,000 bytes are taken and one more is refused.
    void pasteboardSizeCap_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("exactly 20,000,000") << qsizetype(20'000'000) << true;
        QTest::addRow("20,000,001") << qsizetype(20'000'001) << false;
    }
    void pasteboardSizeCap()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(bool, accepted);
        Fixture f;
        // The letter a is one byte in UTF-8 and one character in a QString, so the byte count can
        // be compared with the input size below.
        f.clipboard.data.insert(u"text/plain"_s, QByteArray(bytes, 'a'));
        const int analysis = f.session.analysisRevision();
        f.session.loadPasteboard(f.clipboard);
        // A large text is decoded off the main thread; the comparisons below say what arrived.
        (void)QTest::qWaitFor([&] { return f.session.input().size() == bytes; }, accepted ? 10000 : 50);
        QCOMPARE(f.session.input().size(), accepted ? bytes : 0);
        QCOMPARE(f.session.ocrError().has_value(), !accepted);
        if (!accepted) {
            QCOMPARE(*f.session.ocrError(), PasteSession::tooLargeMessage());
            // A refusal leaves the input empty but still raises the analysis revision by one.
            QCOMPARE(f.session.analysisRevision(), analysis + 1);
        }
    }

    // A clipboard with no plain text, or with only blank text, must leave the present content and
    // its load number alone. Both cases are pasted before the check, so neither may count as a
    // load.
    void pasteboardWithoutUsableText()
    {
        Fixture f;
        f.session.replaceContent(u"kept"_s, std::nullopt);
        const int load = f.session.loadRevision();
        f.clipboard.data.insert(u"application/x-other"_s, QByteArray("x"));
        f.session.loadPasteboard(f.clipboard);
        f.clipboard.data.insert(u"text/plain"_s, QByteArray(" \n\n "));
        f.session.loadPasteboard(f.clipboard);
        QCOMPARE(f.session.loadRevision(), load);
        QCOMPARE(f.session.input(), u"kept"_s);
        // Text that is not UTF-8 falls back to the clipboard's own string.
        f.clipboard.data.insert(u"text/plain"_s, QByteArray("caf\xE9"));
        // The byte E9 opens a three-byte sequence in UTF-8 and nothing follows it here, so strict
        // decoding fails. The paste must still arrive, as exactly one load.
        f.session.loadPasteboard(f.clipboard);
        QCOMPARE(f.session.loadRevision(), load + 1);
    }

    // An edit that grows the text over the limit ends in the message, with the text kept.
    void editedTextOverTheLimitKeepsTheText()
    {
        Fixture f;
        f.session.replaceContent(u"[1]"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(0));
        const int analysed = f.session.analysisRevision();
        // One character over the cap. A clipboard text of this size is turned away, but this one
        // is already the session's input when the limit is found.
        const QString huge(20'000'001, u'a');
        f.session.drillDown(huge, std::nullopt);
        f.settle();
        f.timers.advance(150);
        // The refused text still ends in a counted analysis, so waiting for the revision works
        // here as it does for a normal report.
        QVERIFY(f.waitForAnalysis(analysed));
        QCOMPARE(f.session.ocrError(), std::optional<QString>(PasteSession::tooLargeMessage()));
        QCOMPARE(f.session.input().size(), huge.size());
        QVERIFY(f.session.isInputVisible());
        // Dismissing removes the message only; the large text stays in the input.
        f.session.dismissError();
        QVERIFY(!f.session.ocrError());
        QCOMPARE(f.session.input().size(), huge.size());
    }

    void markdownFiles()
    {
        QTemporaryDir dir;
        // The upper-case ending checks that Markdown files are recognised whatever the case of
        // their extension.
        const QString good = dir.filePath(u"NOTES.MD"_s);
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Title\n\nBody\n");
        file.close();
        const QString bad = dir.filePath(u"latin.md"_s);
        QFile latin(bad);
        QVERIFY(latin.open(QIODevice::WriteOnly));
        latin.write("caf\xE9\n");
        latin.close();

        Fixture f;
        f.clipboard.files = {QUrl::fromLocalFile(good)};
        // Text lies beside the file on the clipboard to show that the Markdown file is preferred
        // to it.
        f.clipboard.data.insert(u"text/plain"_s, QByteArray("ignored"));
        f.session.loadPasteboard(f.clipboard);
        QVERIFY(QTest::qWaitFor([&] { return f.session.input().startsWith(u"# Title"); }, 5000));
        QCOMPARE(f.session.kind(), std::optional<PasteKind>(PasteKind::markdown));

        // A failed load keeps what was shown and says why in the message row.
        const int load = f.session.loadRevision();
        // The file has the right ending but a lone E9 byte inside, so it fails on its content. The
        // load number must not move, because nothing was replaced.
        f.session.loadFile(bad);
        QVERIFY(QTest::qWaitFor([&] { return f.session.ocrError().has_value(); }, 5000));
        QCOMPARE(*f.session.ocrError(), u"This Markdown file is not UTF-8 text."_s);
        QVERIFY(f.session.input().startsWith(u"# Title"));
        QCOMPARE(f.session.loadRevision(), load);
        f.session.dismissError();
        QVERIFY(!f.session.ocrError());
        QVERIFY(f.session.input().startsWith(u"# Title"));

        // An edit while the file loads drops the file.
        f.session.loadFile(good);
        f.session.inputEdited(u"edited"_s);
        // The file would have been read well within this time. The edit must still stand, and
        // dropping the file must not be reported as an error.
        QTest::qWait(200);
        QCOMPARE(f.session.input(), u"edited"_s);
        QVERIFY(!f.session.ocrError());
    }

    // A file that is not Markdown does not stop the paste: the plain text beside it is used, and
    // the recogniser is not called. The text is compared without a wait, since a small one is
    // taken in during the call.
    void otherFilesFallThroughToText()
    {
        Fixture f;
        f.clipboard.files = {QUrl::fromLocalFile(u"/tmp/readme.txt"_s)};
        f.clipboard.data.insert(u"text/plain"_s, QByteArray("plain words"));
        f.session.loadPasteboard(f.clipboard);
        QCOMPARE(f.session.input(), u"plain words"_s);
        QVERIFY(f.recognizer.calls.isEmpty());
    }

    // Follows one session through three readings: one overtaken by a paste, one that finds only
    // blank text and one that succeeds. The number given to answer picks the request in the order
    // they were made, so it goes 0, 1, 2.
    void recognition()
    {
        Fixture f;
        f.clipboard.data.insert(u"image/png"_s, QByteArray("png bytes"));
        f.session.loadPasteboard(f.clipboard);
        QCOMPARE(f.recognizer.calls.size(), 1);
        QVERIFY(f.session.isRecognizingImage());
        QVERIFY(!f.session.isInputVisible());

        // A paste while reading wins; the late reading is dropped.
        f.session.replaceContent(u"pasted"_s, std::nullopt);
        OCRRecognition late;
        late.text = u"late"_s;
        f.recognizer.answer(0, late);
        // The answer is delivered later through the event loop, so the check needs a moment in
        // which a wrongly kept reading could replace the paste.
        QTest::qWait(20);
        QCOMPARE(f.session.input(), u"pasted"_s);
        QVERIFY(!f.session.isOCRResult());

        // Blank recognised text is the no-text failure.
        f.session.recognizeImage(OCRImageSource::data("x"));
        OCRRecognition blank;
        blank.text = u"   "_s;
        f.recognizer.answer(1, blank);
        QVERIFY(QTest::qWaitFor([&] { return f.session.ocrError().has_value(); }, 2000));
        QCOMPARE(*f.session.ocrError(), message(OCRFailure::noText));
        QVERIFY(!f.session.isOCRResult());
        QVERIFY(!f.session.isRecognizingImage());

        f.session.recognizeImage(OCRImageSource::data("x"));
        OCRRecognition read;
        read.text = u"{\"total\": 12}"_s;
        read.hint = OCRImageHint::blurry;
        f.recognizer.answer(2, read);
        QVERIFY(QTest::qWaitFor([&] { return f.session.isOCRResult(); }, 2000));
        QCOMPARE(f.session.input(), read.text);
        // The hint about the picture travels with a successful reading and is kept beside the
        // text.
        QCOMPARE(f.session.ocrHint(), std::optional<OCRImageHint>(OCRImageHint::blurry));
        QVERIFY(!f.session.isRecognizingImage());
    }

    // The dialect and the wrapping are settings of the user and outlive a new load; only clear
    // puts them back to automatic and on.
    void clearResetsDialectAndWrapping()
    {
        Fixture f;
        f.session.setSQLDialect(SQLDialect::postgresql);
        f.session.setWraps(false);
        f.session.replaceContent(u"select 1"_s, std::nullopt);
        QCOMPARE(f.session.sqlDialect(), SQLDialect::postgresql);
        QVERIFY(!f.session.wraps());
        f.session.clear();
        QCOMPARE(f.session.sqlDialect(), SQLDialect::automatic);
        QVERIFY(f.session.wraps());
        QVERIFY(f.session.input().isEmpty());
    }

    // A text the reader refuses for its limits or its entity declarations may be as meant:
    // its invalid card offers no fix, where a syntax fault's still does.
    void aiFixIsNotOfferedForARefusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("refusal");
        using namespace InflatingInputs;
        QTest::addRow("yaml aliases of aliases") << yamlAliasesOfAliases(10, 9) << int(PasteKind::yaml) << true;
        // The brackets balance, 600 opened and 600 closed, so it is the depth alone that makes the
        // reader refuse this text.
        QTest::addRow("json nested past the limit") << u"["_s.repeated(600) + u"]"_s.repeated(600) << int(PasteKind::json) << true;
        QTest::addRow("xml declaring entities") << xmlBillionLaughs() << int(PasteKind::xml) << true;
        // The list is never closed, and in the XML row below the inner element is not: plain
        // mistakes that a fix could repair.
        QTest::addRow("yaml syntax") << u"a: [1\nb: 2"_s << int(PasteKind::yaml) << false;
        QTest::addRow("xml syntax") << u"<a><b></a>"_s << int(PasteKind::xml) << false;
    }

    void aiFixIsNotOfferedForARefusal()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(bool, refusal);
        Fixture f;
        f.session.replaceContent(text, PasteKind(kind));
        f.settle();
        QVERIFY(f.waitForAnalysis(0));
        // Refusals and syntax faults carry the same invalid label, so only the refusal flag
        // separates them and decides whether the fix is offered.
        QVERIFY2(f.session.report()->label.endsWith(u"· invalid"), qPrintable(f.session.report()->label));
        QCOMPARE(f.session.report()->refusal, refusal);
        QCOMPARE(f.session.offersFixWithAI(), !refusal);
    }

    // Separates three answers: whether the fix is offered for this content, whether it can run
    // now, and whether a request is waiting for the model. Losing the model changes the second but
    // not the first.
    void aiFixIsOfferedByTheRules()
    {
        Fixture f;
        f.session.replaceContent(u"{\"a\": [1, 2}"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(0));
        QVERIFY(f.session.report()->label.endsWith(u"· invalid"));
        QVERIFY(f.session.canFixWithAI());
        f.ai.available = false;
        QVERIFY(!f.session.canFixWithAI());
        // Still offered while the model cannot answer: asked, it sends nothing and waits.
        QVERIFY(f.session.offersFixWithAI());
        QCOMPARE(f.session.aiFixUnavailableReason(), std::optional(u"No model."_s));
        QVERIFY(!f.session.aiFixWaitsForModel());
        f.session.fixWithAI();
        QVERIFY(f.ai.calls.isEmpty());
        QVERIFY(f.session.aiFixWaitsForModel());
        QVERIFY(!f.session.isFixingWithAI());
        // Asked again once the model answers, the fix runs and no longer waits.
        f.ai.available = true;
        f.session.fixWithAI();
        QCOMPARE(f.ai.calls.size(), 1);
        QVERIFY(!f.session.aiFixWaitsForModel());
        // An answer with an error ends the running fix too, so the session is free for the next
        // request.
        f.ai.answer(0, std::unexpected(PasteAIFixError{true, u"No answer."_s}));
        QTRY_VERIFY(!f.session.isFixingWithAI());
        // New content forgets a fix that waited.
        f.ai.available = false;
        f.session.fixWithAI();
        QVERIFY(f.session.aiFixWaitsForModel());

        f.ai.available = true;
        f.session.replaceContent(u"{\"a\": 1}"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(1));
        // Asking the model reads the disk: a valid report has nothing to fix and asks nothing.
        const int asked = f.ai.asked;
        QVERIFY(!f.session.canFixWithAI());
        QCOMPARE(f.ai.asked, asked);
        QVERIFY(!f.session.aiFixWaitsForModel());
        // The unavailable provider never offers the fix, even for recognised text.
        QVERIFY(PasteAIFixing::unavailable().unavailableReason().has_value());
        QVERIFY(!PasteAIFixing::unavailable().isOffered());
    }

    void aiFixAppliesAndUndoes()
    {
        Fixture f;
        f.session.replaceContent(u"{\"a\": [1, 2}"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(0));
        f.session.fixWithAI();
        f.session.fixWithAI(); // one request at a time
        QCOMPARE(f.ai.calls.size(), 1);
        QCOMPARE(f.ai.sentFormats.first(), u"JSON"_s);
        // The report is invalid, so the request is marked as a repair. Recognised text that
        // already reads well is sent without that mark.
        QVERIFY(f.ai.sentRepair.first());
        QVERIFY(f.session.isFixingWithAI());
        f.ai.answer(0, PasteAIFixResult{u"{\"a\": 1}"_s, {u", → "_s}, false});
        QVERIFY(QTest::qWaitFor([&] { return !f.session.isFixingWithAI(); }, 2000));
        QCOMPARE(f.session.input(), u"{\"a\": 1}"_s);
        QVERIFY(f.session.aiFix());

        f.settle();
        f.session.fixWithAI();
        QCOMPARE(f.ai.calls.size(), 2);
        f.ai.answer(1, PasteAIFixResult{u"{\"a\": 2}"_s, {}, false});
        QVERIFY(QTest::qWaitFor([&] { return f.session.input() == u"{\"a\": 2}"; }, 5000));
        // Undo goes back to the text before the first fix and not to the step between: from a = 2
        // it returns to the broken list and skips a = 1.
        f.session.undoAIFix();
        QCOMPARE(f.session.input(), u"{\"a\": [1, 2}"_s);
        QVERIFY(!f.session.aiFix());
    }

    void aiFixRefusesOrDrops()
    {
        Fixture f;
        f.session.replaceContent(u"{\"a\": [1, 2}"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(0));

        // Edits made while the model works are kept; the fix is dropped.
        f.session.fixWithAI();
        // The text now differs from the one that was sent, so the answer no longer fits it and
        // must not overwrite it.
        f.session.inputEdited(u"{\"a\": [3, 4}"_s);
        f.ai.answer(0, PasteAIFixResult{u"{\"a\": 1}"_s, {}, false});
        QVERIFY(QTest::qWaitFor([&] { return !f.session.isFixingWithAI(); }, 2000));
        QCOMPARE(f.session.input(), u"{\"a\": [3, 4}"_s);
        QVERIFY(!f.session.aiFix());

        // A failure of another kind gets the general sentence.
        f.session.fixWithAI();
        // The false in this error keeps its own text from being shown; the user gets the session's
        // general message instead of the word socket.
        f.ai.answer(1, std::unexpected(PasteAIFixError{false, u"socket"_s}));
        QVERIFY(QTest::qWaitFor([&] { return f.session.aiFixError().has_value(); }, 2000));
        QCOMPARE(*f.session.aiFixError(), PasteSession::aiFailureMessage());
    }

    // Cancel, new content and the card closing each end a running fix and its request; none
    // of them leaves a message behind, and the late answer changes nothing.
    void aiFixEndsWithItsRequest_data()
    {
        QTest::addColumn<int>("how");
        QTest::addRow("Cancel") << 0;
        QTest::addRow("new content") << 1;
        QTest::addRow("the card closes") << 2;
    }
    void aiFixEndsWithItsRequest()
    {
        QFETCH(int, how);
        Fixture f;
        f.session.replaceContent(u"{\"a\": [1, 2}"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(0));
        f.session.fixWithAI();
        QVERIFY(f.session.isFixingWithAI());
        if (how == 0)
            f.session.cancelAIFix();
        else if (how == 1)
            f.session.replaceContent(u"[3,"_s, std::nullopt);
        else
            f.session.clear();
        // The token is cancelled at once, before any answer comes, so the request itself stops and
        // not just the handling of its result.
        QVERIFY(f.ai.tokens.first().isCancelled());
        QVERIFY(!f.session.isFixingWithAI());
        // The late answer is valid JSON, so it would be applied if the session still listened for
        // it.
        f.ai.answer(0, PasteAIFixResult{u"{\"a\": [1, 2]}"_s, {}, false});
        QTest::qWait(20);
        QVERIFY(!f.session.aiFix());
        QVERIFY(!f.session.aiFixError());
    }

    void aiFixNeverBreaksValidInput()
    {
        Fixture f;
        f.session.replaceContent(u"{\"a\": 1}"_s, std::nullopt);
        f.settle();
        QVERIFY(f.waitForAnalysis(0));
        // Recognised text is offered the fix even when it reads well.
        f.session.recognizeImage(OCRImageSource::data("x"));
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        f.recognizer.answer(0, read);
        QVERIFY(QTest::qWaitFor([&] { return f.session.isOCRResult(); }, 2000));
        f.settle();
        // The recognised text equals the one loaded before, yet it is a new load and gets its own
        // analysis, the second.
        QVERIFY(f.waitForAnalysis(1));
        f.session.fixWithAI();
        QVERIFY(!f.ai.sentRepair.first());
        // The answer is broken JSON while the input is valid. It is refused with a message, and
        // the text keeps its standing as a recognised result.
        f.ai.answer(0, PasteAIFixResult{u"{\"a\": 1,,"_s, {}, true});
        QVERIFY(QTest::qWaitFor([&] { return f.session.aiFixError().has_value(); }, 2000));
        QCOMPARE(*f.session.aiFixError(), PasteSession::aiRefusalMessage());
        QCOMPARE(f.session.input(), u"{\"a\": 1}"_s);
        QVERIFY(f.session.isOCRResult());
    }
};

// Runs on a QCoreApplication, which gives the waits their event loop but no GUI, so nothing here
// may need a window or the system clipboard.
QTEST_GUILESS_MAIN(TestPasteSession)
#include "tst_PasteSession.moc"
