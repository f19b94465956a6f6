/*
 * Follows an AI fix from request to result as the panel shows it: progress, cancelling, a proposal
 * to review, failure, and an applied fix with its comparison and undo. A fixture supplies the
 * session and a fake AI whose answers the tests hand in, so each step is under their control. The
 * usual path is to recognise or type text, start the fix, answer it, and then build a panel on the
 * session and read its status and buttons. The last tests use the compare view alone.
 */
#include "WorkspaceFeature/OCRAIFix/Views/OCRAIFixPanel.h"
#include "WorkspaceFeature/OCRAIFix/Views/OCRFixCompareView.h"

#include "../../Paste/Session/OCRSessionFixture.h"
#include "WorkspaceFeature/Paste/Controls/CopyIconButton.h"
#include "WorkspaceFeature/Paste/Controls/PanelTextButton.h"

#include "ScreenKit/QelStallHint.h"

#include <QApplication>
#include <QScopeGuard>
#include <QClipboard>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// Asks whether the widget would show once its window does, so the answer does not depend on the
// window itself. A missing widget counts as not shown, which lets the tests pass the result of
// button() straight in.
bool shows(const QWidget *widget)
{
    return widget && widget->isVisibleTo(widget->window());
}

PanelTextButton *button(const QWidget &panel, const QString &name)
{
    return panel.findChild<PanelTextButton *>(name);
}

// Makes a recognition result that has an image as well as text. The plain white picture is enough,
// since the AI is a fake and nothing reads it.
OCRRecognition reading(const QString &text)
{
    OCRRecognition read;
    read.text = text;
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    read.image = image;
    return read;
}

QString lines(int count)
{
    QStringList list;
    for (int index = 0; index < count; ++index)
        list.append(u"line %1"_s.arg(index));
    return list.join(u'\n');
}

} // namespace

class TestOCRAIFixPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The progress names the image only when it goes to the model; Cancel ends the request.
    void runningRequestShowsProgressAndCancel_data()
    {
        QTest::addColumn<bool>("fromImage");
        QTest::addColumn<bool>("readsImages");
        QTest::addColumn<QString>("text");
        QTest::newRow("image, to a model that reads images") << true << true << u"Comparing the text with the image…"_s;
        QTest::newRow("image, to a text-only model")
            << true << false << u"Correcting the text read from the image (the model reads text only)…"_s;
        // The model could read images here, but typed input has none, so the text must not mention
        // one.
        QTest::newRow("typed") << false << true << u"Repairing the input…"_s;
    }
    void runningRequestShowsProgressAndCancel()
    {
        QFETCH(bool, fromImage);
        QFETCH(bool, readsImages);
        QFETCH(QString, text);
        OCRSessionFixture f;
        // Set before the fix starts, because the progress text depends on what the model can read.
        f.ai.readsImages = readsImages;
        // The recognised text has a lower-case L where a 1 belongs, a typical misreading; the
        // typed text lacks its closing brace.
        QVERIFY(fromImage ? f.recognize(reading(u"{\"id\": l2}"_s)) : f.type(u"{\"id\": 12"_s));
        f.startFix();
        QVERIFY(f.session.isFixingWithAI());
        QVERIFY(OCRAIFixPanel::isShown(f.session));
        OCRAIFixPanel panel(f.session);
        panel.show();
        QCOMPARE(panel.statusText(), text);
        QVERIFY(!shows(button(panel, u"ai.fix.diff"_s)));
        QVERIFY(!shows(button(panel, u"ocr.undoAIFix"_s)));
        QVERIFY(shows(button(panel, u"ocr.aiFix.cancel"_s)));

        button(panel, u"ocr.aiFix.cancel"_s)->click();
        // Cancelling must reach the request's own token, not just hide the progress, and it leaves
        // no error behind because the user asked for it.
        QVERIFY(f.ai.tokens.first().isCancelled());
        QVERIFY(!f.session.isFixingWithAI());
        QVERIFY(!f.session.aiFixError());
        // Called directly, so the check does not depend on when the panel would update by itself.
        panel.refresh();
        QVERIFY(!panel.isVisible());
        // The answer of a cancelled request changes nothing.
        f.ai.answer(0, PasteAIFixResult{u"{\"id\": 12}"_s, {}, false});
        // Gives the late answer time to travel through the event loop; without the wait the checks
        // below would pass before it could arrive.
        QTest::qWait(50);
        QVERIFY(!f.session.aiFix());
        QVERIFY(!f.session.aiFixError());
    }

    // A model that stays silent gets a word after the stall hint's wait.
    void aSilentModelIsSaidToBe()
    {
        const int wait = std::exchange(DesktopWorkspace::QelStallHint::milliseconds, 50);
        // The wait is a static value shared by the whole program. The guard restores it even when
        // a failed check leaves the function early.
        const auto restore = qScopeGuard([wait] { DesktopWorkspace::QelStallHint::milliseconds = wait; });
        OCRSessionFixture f;
        QVERIFY(f.recognize(reading(u"{\"id\": l2}"_s)));
        f.startFix();
        OCRAIFixPanel panel(f.session);
        panel.show();
        // Only the end is compared, as the hint is added after the usual progress text.
        QTRY_VERIFY(panel.statusText().endsWith(DesktopWorkspace::QelStallHint::text(u"Cancel"_s)));
    }

    // An answer the edit check does not pass is a proposal: nothing of it is applied until
    // the user applies it, and Discard leaves the text as it was.
    void aProposalWaitsForTheUser_data()
    {
        QTest::addColumn<bool>("applies");
        QTest::newRow("Apply") << true;
        QTest::newRow("Discard") << false;
    }
    void aProposalWaitsForTheUser()
    {
        QFETCH(bool, applies);
        const QString read = u"server:\n  host: example.org\n  port: 8443\n  tls: true\n  workers: 4"_s;
        OCRSessionFixture f;
        QVERIFY(f.recognize(reading(read)));
        f.startFix();
        PasteAIFixResult replaced{u"status: ok"_s, {u"server → status"_s}, false};
        // The review reason is what turns this answer into a proposal, and its wording appears
        // again in the panel's status.
        replaced.reviewReason = u"replaces most of the input"_s;
        QVERIFY(f.answerFix(replaced));
        // Until the user decides, the input is unchanged and there is no applied fix, which is
        // also why no undo is offered.
        QCOMPARE(f.session.input(), read);
        QVERIFY(!f.session.aiFix());
        QVERIFY(f.session.aiFixProposal());
        OCRAIFixPanel panel(f.session);
        panel.show();
        QCOMPARE(panel.statusText(), u"Review AI fix · replaces most of the input, nothing applied yet"_s);
        QVERIFY(!shows(button(panel, u"ocr.undoAIFix"_s)));
        button(panel, u"ai.fix.diff"_s)->click();
        QVERIFY(panel.comparison());
        // The comparison is already available for a proposal, so the change can be read before it
        // is accepted.
        QCOMPARE(panel.comparison()->original(), read);

        button(panel, applies ? u"ocr.aiFix.apply"_s : u"ocr.aiFix.discard"_s)->click();
        panel.refresh();
        QVERIFY(!f.session.aiFixProposal());
        QCOMPARE(f.session.input(), applies ? u"status: ok"_s : read);
        // Applying turns the proposal into an ordinary fix, while discarding leaves neither a
        // proposal nor a fix.
        QCOMPARE(bool(f.session.aiFix()), applies);
        QVERIFY(f.session.isOCRResult());
        // After Apply the panel stays for the comparison and the undo; after Discard it has
        // nothing left to show.
        QCOMPARE(panel.isVisible(), applies);
    }

    void failureShowsTheMessageOnly()
    {
        OCRSessionFixture f;
        QVERIFY(f.type(u"{\"id\": 12"_s));
        f.startFix();
        // The answer is an error, so the panel shows its message as it is, with nothing to compare
        // or undo.
        QVERIFY(f.answerFix(std::unexpected(PasteAIFixError{true, u"The local model is loading. Try again when it is ready."_s})));
        OCRAIFixPanel panel(f.session);
        panel.show();
        QCOMPARE(panel.statusText(), u"The local model is loading. Try again when it is ready."_s);
        QVERIFY(!shows(button(panel, u"ai.fix.diff"_s)));
        QVERIFY(!shows(button(panel, u"ocr.undoAIFix"_s)));
    }

    void appliedFixCountsChangedWords_data()
    {
        QTest::addColumn<bool>("fromImage");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<bool>("compared");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<bool>("byRules");
        // The three changed words are l2 to 12, tru3 to true, and O to 0. The status mentions the
        // image because the answer says it was compared.
        QTest::newRow("three, against the image")
            << true << u"{\"id\": l2, \"ok\": tru3, \"n\": O}"_s << u"{\"id\": 12, \"ok\": true, \"n\": 0}"_s << true
            << u"AI fixed · 3 changes, checked against the image"_s << u"Show OCR text"_s << false;
        // Only a comma is added after 12, which counts as one changed word.
        QTest::newRow("one, typed") << false << u"{\"id\": 12 \"ok\": true}"_s << u"{\"id\": 12, \"ok\": true}"_s
                                    << false << u"AI fixed · 1 change"_s << u"Undo"_s << false;
        // Input holding a secret is mended by the rules, never the model, and says so.
        QTest::newRow("one, by the rules") << false << u"{\"id\": 12 \"ok\": true}"_s << u"{\"id\": 12, \"ok\": true}"_s
                                           << false << u"Fixed · 1 change"_s << u"Undo"_s << true;
    }
    void appliedFixCountsChangedWords()
    {
        QFETCH(bool, fromImage);
        QFETCH(QString, original);
        QFETCH(QString, fixed);
        QFETCH(bool, compared);
        QFETCH(QString, status);
        QFETCH(QString, undo);
        QFETCH(bool, byRules);
        OCRSessionFixture f;
        QVERIFY(fromImage ? f.recognize(reading(original)) : f.type(original));
        f.startFix();
        // The fields are the corrected text, the list of described changes, whether the image was
        // compared, and whether the rules made the fix instead of the model.
        QVERIFY(f.answerFix(PasteAIFixResult{fixed, {}, compared, byRules}));
        QVERIFY(f.session.aiFix());
        QCOMPARE(f.session.input(), fixed);
        OCRAIFixPanel panel(f.session);
        panel.show();
        QCOMPARE(panel.statusText(), status);
        QVERIFY(shows(button(panel, u"ai.fix.diff"_s)));
        QCOMPARE(button(panel, u"ai.fix.diff"_s)->toolTip(), byRules ? u"See what the rules changed, side by side"_s
                                                                      : u"See what AI changed, side by side"_s);
        QCOMPARE(button(panel, u"ocr.undoAIFix"_s)->title(), undo);

        // The comparison is built on demand: there is none until the button is clicked, and then
        // the button's title turns to hiding it.
        QVERIFY(!panel.comparison());
        button(panel, u"ai.fix.diff"_s)->click();
        QCOMPARE(button(panel, u"ai.fix.diff"_s)->title(), u"Hide changes"_s);
        QVERIFY(panel.comparison());
        // The copy buttons are named after their column headings, so these two checks also confirm
        // the headings: the left one tells where the input came from and the right one who fixed
        // it.
        QVERIFY(panel.findChild<QWidget *>(fromImage ? u"ocr.copy.OCR text"_s : u"ocr.copy.Before"_s));
        QVERIFY(panel.findChild<QWidget *>(byRules ? u"ocr.copy.Fixed"_s : u"ocr.copy.AI fixed"_s));

        button(panel, u"ocr.undoAIFix"_s)->click();
        // Undo brings back the exact text from before the fix, and with it the knowledge of
        // whether that text was read from an image.
        QCOMPARE(f.session.input(), original);
        QVERIFY(!f.session.aiFix());
        QCOMPARE(f.session.isOCRResult(), fromImage);
        panel.refresh();
        QVERIFY(!panel.isVisible());
    }

    void detailText_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("detail");
        QTest::newRow("equal") << u"a b"_s << u"a b"_s << u"· nothing needed fixing"_s;
        // An added space is no change to the user, although the two strings differ.
        QTest::newRow("whitespace only") << u"a b"_s << u"a  b"_s << u"· nothing needed fixing"_s;
        QTest::newRow("one") << u"a b"_s << u"a c"_s << u"· 1 change"_s;
        // 1,001 words and 1,000 spaces against as many: over the pair limit.
        QString big = QString(u"w "_s).repeated(1000) + u"w"_s;
        QString changed = big;
        // Only the first letter differs, so it is the size and not the number of changes that
        // stops the count: 2,001 pieces on each side make 4,004,001 pairs.
        changed[0] = u'x';
        QTest::newRow("too large") << big << changed << u"· changes not counted (text too large)"_s;
    }
    void detailText()
    {
        QFETCH(QString, original);
        QFETCH(QString, input);
        QFETCH(QString, detail);
        QCOMPARE(OCRAIFixPanel::detailText(original, input, OCRFixDiff::diff(original, input), false), detail);
    }

    void unchangedFixShowsNoComparison()
    {
        OCRSessionFixture f;
        QVERIFY(f.recognize(reading(u"{\"id\": 12}"_s)));
        f.startFix();
        // The model returns the input as it was, which still counts as an applied fix.
        QVERIFY(f.answerFix(PasteAIFixResult{u"{\"id\": 12}"_s, {}, false}));
        OCRAIFixPanel panel(f.session);
        panel.show();
        QCOMPARE(panel.statusText(), u"AI fixed · nothing needed fixing"_s);
        button(panel, u"ai.fix.diff"_s)->click();
        // The panel remembers that the comparison was asked for but builds none, as both columns
        // would be the same.
        QVERIFY(panel.showsDiff());
        QVERIFY(!panel.comparison());
    }

    void compareColumnsScrollFromFifteenLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("scrolls");
        // 14 and 15 lines lie on either side of the point where the columns stop growing and get a
        // fixed height.
        QTest::newRow("14") << 14 << false;
        QTest::newRow("15") << 15 << true;
    }
    void compareColumnsScrollFromFifteenLines()
    {
        QFETCH(int, count);
        QFETCH(bool, scrolls);
        OCRFixCompareView view(lines(count), lines(count).replace(u"line 3"_s, u"line three"_s), u"Before"_s);
        view.resize(600, 400);
        view.show();
        const QList<QTextEdit *> columns = view.findChildren<QTextEdit *>();
        QCOMPARE(columns.size(), 2);
        for (QTextEdit *column : columns)
            QCOMPARE(column->height() == OCRFixCompareView::scrollingHeight, scrolls);
    }

    void copyButtonsCopyEachColumnsText()
    {
        const QString before = u"{\n    \"a\": l\n}"_s;
        OCRFixCompareView view(before, u"{\n  \"a\": 1\n}"_s, u"OCR text"_s);
        // The fixed text came with an indent of two spaces and is shown with the four of the
        // original, so that only the real change, l to 1, stands out.
        QCOMPARE(view.shown(), u"{\n    \"a\": 1\n}"_s);
        auto *left = view.findChild<CopyIconButton *>(u"ocr.copy.OCR text"_s);
        auto *right = view.findChild<CopyIconButton *>(u"ocr.copy.AI fixed"_s);
        QVERIFY(left && right);
        left->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), before);
        right->click();
        // The right button copies the text as shown, with the adapted indent, not the text as the
        // model returned it.
        QCOMPARE(QGuiApplication::clipboard()->text(), view.shown());
        // The icon turns to a checkmark to confirm the copy.
        QCOMPARE(right->iconName(), u"checkmark"_s);
    }
};

QTEST_MAIN(TestOCRAIFixPanel)
#include "tst_OCRAIFixPanel.moc"
