/*
 * Checks that the HMAC page follows the draft kept in QelWorkbenchModel under the hmac kind. Tests
 * write the message, key, pasted signature, algorithm and output format to that draft, then read
 * the verdict, signature text and comparison card from a QelHMACView. Edits to the key field must
 * travel back to the draft. Short messages are signed at once, and long ones are waited for until
 * isWorking() turns false.
 */
#include "DesktopWorkspace/Tools/Security/QelHMACView.h"

#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Security/QelWrappedText.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

constexpr ToolKind hmac = ToolKind::hmac;
// HMAC-SHA256 of "what do ya want for nothing?" under the key "Jefe", as 64 lower-case hex digits.
const QString jefe256 = QStringLiteral("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

// Replaces the whole draft, so anything left out returns to its default: nothing pasted, mode 0
// for SHA-256, and an empty extra for hex output. To change one field and keep the others, the
// tests call setField instead.
void setDraft(QelWorkbenchModel &model, const QString &text, const QString &secret, const QString &pasted = {},
              qint64 mode = 0, const QString &extra = {})
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.secret = secret;
    draft.secondary = pasted;
    draft.mode = mode;
    draft.extra = extra;
    model.setDraft(draft, hmac);
}

// Gives a null string when no signature widget exists. The same widget also shows the prompt for a
// missing key, so a non-empty result isn't always a signature.
QString signatureShown(const QelHMACView &view)
{
    const auto *value = view.findChild<QelWrappedText *>(QStringLiteral("hmac.signature"));
    return value ? value->text() : QString();
}

} // namespace

class TestQelHMACView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<int>("tone");
        const QString message = QStringLiteral("what do ya want for nothing?");
        QTest::addRow("empty") << QString() << QString() << QString() << "No input" << QStringList() << int(QelStatusTone::none);
        // A signature was pasted, yet the missing key is reported first, as there is nothing to
        // compare it with.
        QTest::addRow("no key") << message << QString() << jefe256 << "Enter a secret key" << QStringList{"HMAC-SHA256"}
                                << int(QelStatusTone::warning);
        // An empty message is valid input for an HMAC. "No input" therefore needs both message and
        // key to be empty, as in the first row.
        QTest::addRow("key, empty message") << QString() << "Jefe" << QString() << "HMAC computed"
                                            << QStringList{"HMAC-SHA256"} << int(QelStatusTone::ok);
        QTest::addRow("match") << message << "Jefe" << jefe256 << "Signatures match" << QStringList{"HMAC-SHA256"}
                               << int(QelStatusTone::ok);
        // One digit short: the length difference takes the place of the algorithm as the fact,
        // since it explains the mismatch better.
        QTest::addRow("mismatch") << message << "Jefe" << jefe256.left(63) << "Signatures don\u2019t match"
                                  << QStringList{"Length 63, expected 64"} << int(QelStatusTone::error);
    }

    void status()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(QString, pasted);
        QFETCH(QString, status);
        QFETCH(QStringList, facts);
        QFETCH(int, tone);
        QelWorkbenchModel model;
        setDraft(model, text, secret, pasted);
        QelHMACView view(model);
        QCOMPARE(view.verdict().text, status);
        QCOMPARE(view.verdict().facts, facts);
        QCOMPARE(int(view.verdict().tone), tone);
    }

    void emptyDraftShowsTheEmptyState()
    {
        QelWorkbenchModel model;
        QelHMACView view(model);
        QCOMPARE(view.outputCard()->findChild<QelCardHeader *>()->title(), QStringLiteral("Output"));
        // With an empty draft the chip isn't merely hidden; the accessor returns null. Code that
        // uses it needs a draft with content first.
        QVERIFY(!view.algorithmChip());
        const auto *empty = view.findChild<QelEmptyState *>();
        QVERIFY(empty && !empty->isHidden());
        QCOMPARE(empty->titleLabel()->text(), QStringLiteral("Paste a message and a key"));
    }

    void formFollowsTheDraft()
    {
        QelWorkbenchModel model;
        setDraft(model, QStringLiteral("what do ya want for nothing?"), QString());
        QelHMACView view(model);
        QCOMPARE(view.outputCard()->findChild<QelCardHeader *>()->title(), QStringLiteral("Signature"));
        QCOMPARE(signatureShown(view), QStringLiteral("Enter the secret key to sign the message."));
        QVERIFY(!view.findChild<QelResultCard *>());

        view.keyField()->lineEdit()->setText(QStringLiteral("Jefe"));
        // QLineEdit::setText doesn't emit textEdited, which is reserved for typing, so the signal
        // is sent by hand to stand for the user's edit.
        Q_EMIT view.keyField()->textEdited(QStringLiteral("Jefe"));
        QCOMPARE(model.draft(hmac).secret, QStringLiteral("Jefe"));
        QCOMPARE(signatureShown(view), jefe256);

        model.setField(hmac, &QelWorkbenchDraft::extra, QStringLiteral("base64"));
        // 32 bytes in Base64 take 44 characters with padding, against 64 in hex.
        QCOMPARE(signatureShown(view).size(), 44);
        model.setField(hmac, &QelWorkbenchDraft::extra, QString());

        // The menu stores the index of the name chosen: SHA-1 is stored as 1.
        QMenu *menu = view.algorithmChip()->menu();
        // Position in the menu and stored value differ: the first action is SHA-1, whose stored
        // value is 1, while 0 means SHA-256. Saving the row number would pick the wrong algorithm.
        menu->actions().at(0)->trigger();
        QCOMPARE(model.draft(hmac).mode, 1);
        QCOMPARE(view.algorithmChip()->title(), QStringLiteral("SHA-1"));
        // SHA-1 gives 20 bytes, so 40 hex digits.
        QCOMPARE(signatureShown(view).size(), 40);

        model.setField(hmac, &QelWorkbenchDraft::mode, qint64(0));
        // The "sha256=" prefix and upper-case digits must both be ignored in the comparison, so
        // this counts as a match.
        model.setField(hmac, &QelWorkbenchDraft::secondary, QStringLiteral("sha256=") + jefe256.toUpper());
        const auto *card = view.findChild<QelResultCard *>();
        QVERIFY(card && card->isOk());
        QVERIFY(!view.compareField()->isError());
        model.setField(hmac, &QelWorkbenchDraft::secondary, jefe256.left(10));
        // Looked up again after the change, so the check doesn't rely on the earlier card widget
        // still being the one shown.
        card = view.findChild<QelResultCard *>();
        QVERIFY(card && !card->isOk());
        QVERIFY(view.compareField()->isError());
    }

    // The key's reading is on the screen: its label says UTF-8 text, and a key of hex digits
    // says it is read as its characters, not as the bytes they write.
    void keyReadingIsSaid()
    {
        QelWorkbenchModel model;
        setDraft(model, QStringLiteral("eu-central-1"), QStringLiteral("Jefe"));
        QelHMACView view(model);
        bool saysText = false;
        for (const QelFieldLabel *label : view.findChildren<QelFieldLabel *>())
            saysText = saysText || label->text() == u"Secret key \u00b7 read as UTF-8 text";
        QVERIFY(saysText);
        QVERIFY(view.keyNote()->isHidden());
        // 64 hex digits could be taken for a 32-byte key. The signature uses the 64 characters
        // themselves, and the note says so. "Jefe" has letters outside the hex range, so no note
        // appeared for it.
        setDraft(model, QStringLiteral("eu-central-1"),
                 QStringLiteral("9f7c2e5b1a4d8c3e6f0a2b5c8d1e4f7a0b3c6d9e2f5a8b1c4d7e0f3a6b9c2d5e"));
        QVERIFY(!view.keyNote()->isHidden());
        QCOMPARE(view.keyNote()->text(),
                 QStringLiteral("This key is read as its 64 characters of text, not as the 32 bytes its hex digits write."));
    }

    void longMessageSignsInTheBackground()
    {
        QelWorkbenchModel model;
        // Exactly as long as the threshold, the shortest length this test expects to be handled in
        // the background.
        const QString message(QelHMACView::backgroundThreshold, u'x');
        setDraft(model, message, QStringLiteral("key"));
        QelHMACView view(model);
        QTRY_VERIFY(!view.isWorking());
        // Signing the same input directly must give the same signature. The five values follow the
        // draft: message, key, mode 0, no pasted text and no extra.
        QCOMPARE(view.shown().signature, signHMAC({message, QStringLiteral("key"), 0, {}, {}}).signature);
        QCOMPARE(signatureShown(view), *view.shown().signature);
    }

    void keyIsMaskedAndNeverInTheStatus()
    {
        QelWorkbenchModel model;
        setDraft(model, QStringLiteral("m"), QStringLiteral("top-secret"));
        QelHMACView view(model);
        // Ties the two together: the text is readable exactly when the field counts as revealed.
        // The next check then proves that the key starts out masked.
        QCOMPARE(view.keyField()->lineEdit()->echoMode() == QLineEdit::Normal, view.keyField()->isRevealed());
        QVERIFY(!view.keyField()->isRevealed());
        QVERIFY(!view.verdict().text.contains(QStringLiteral("top-secret")));
        // The facts are joined so that a key appearing in any of them would be found.
        QVERIFY(!view.verdict().facts.join(u' ').contains(QStringLiteral("top-secret")));
    }
};

QTEST_MAIN(TestQelHMACView)
#include "tst_QelHMACView.moc"
