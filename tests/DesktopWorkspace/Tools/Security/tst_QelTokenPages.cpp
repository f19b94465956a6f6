#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTBuilderStatus.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTDecoderStatus.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelJWTClaimNotes.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Security/QelJWTDecoderView.h"
#include "DesktopWorkspace/Tools/Security/QelJWTEncoderView.h"
#include "DesktopWorkspace/Tools/Security/QelOAuthView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "Support/FakeClipboard.h"
#include "Support/OpenSSLFixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

QString hs256(qint64 exp)
{
    return *QelJWTModel::encode(u"{\"sub\":\"1\",\"exp\":"_s + QString::number(exp) + u'}', {}, u"HS256", u"s3cret", false)
                .token;
}

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

} // namespace

class TestQelTokenPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The timeline's tick turns the verdict as the clock passes "exp", with no edit.
    void decoderVerdictFollowsTheTimeline()
    {
        QelJWTModel model;
        model.setToken(hs256(1'700'000'020));
        QelJWTDecoderView view(model);
        QDateTime now = start;
        view.timeline().setClock([&] { return now; });
        QCOMPARE(view.verdict().text, u"Valid JWT"_s);
        QCOMPARE(view.timeline().timer().interval(), 30'000);
        now = start.addSecs(30);
        view.timeline().tick();
        QCOMPARE(view.verdict().text, u"Expired now"_s);
    }

    void decoderStoresATokenWithoutItsBreaks()
    {
        QelJWTModel model;
        QelJWTDecoderView view(model);
        const QString token = hs256(1'800'000'000);
        view.tokenEditor()->setText(token.first(20) + u"\n  "_s + token.sliced(20) + u'\n');
        Q_EMIT view.tokenEditor()->textChanged(view.tokenEditor()->text());
        QCOMPARE(model.token(), token);
    }

    // An HMAC secret kept in the model is never shown in clear where the PEM key goes.
    void keptSecretStaysMaskedForPublicKeyAlgorithms()
    {
        QelJWTModel model;
        model.setToken(hs256(1'800'000'000));
        model.setSecret(u"s3cret"_s);
        QelJWTDecoderView view(model);
        QVERIFY(view.secretField());
        QCOMPARE(view.verdict().text, u"Valid JWT"_s);
        selectVerifyAlgorithm(model, 3);
        QTRY_VERIFY(view.maskedKeyField());
        QVERIFY(!view.publicKeyEditor());
        QCOMPARE(view.maskedKeyField()->lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(!view.maskedKeyField()->isRevealed());
        QVERIFY(!isPEMKeyText(u"s3cret"));
        QVERIFY(isPEMKeyText(u"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----"));
        // A PEM block replaces it with the editor.
        model.setSecret(u"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----"_s);
        QTRY_VERIFY(view.publicKeyEditor());
        QCOMPARE(view.publicKeyEditor()->text(), model.secret());
    }

    // A header line pasted whole ("Authorization: Bearer …") decodes as its token.
    void decoderTakesTheTokenOfAnAuthorizationHeader()
    {
        QelJWTModel model;
        QelJWTDecoderView view(model);
        const QString token = hs256(1'800'000'000);
        view.tokenEditor()->setText(u"Authorization: Bearer "_s + token);
        Q_EMIT view.tokenEditor()->textChanged(view.tokenEditor()->text());
        QCOMPARE(model.token(), token);
        QCOMPARE(view.verdict().text, u"Valid JWT"_s);
    }

    // A token the decoder can't check shows its own algorithm and says why there is no
    // verdict, with no key box: an unsigned one as a warning, the HMAC secret kept out of view.
    void decoderNamesWhatItCannotVerify_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("reason");
        QTest::addRow("alg none") << u"{\"alg\":\"none\"}"_s << u"none"_s << u"Unsigned token"_s << u"Unsigned"_s
                                  << u"Unsigned token (alg: none)"_s;
        QTest::addRow("ES256K") << u"{\"alg\":\"ES256K\"}"_s << u"ES256K"_s << u"Valid JWT"_s << u"Not verified"_s
                                << u"ES256K can’t be verified here"_s;
    }
    void decoderNamesWhatItCannotVerify()
    {
        QFETCH(QString, header);
        QFETCH(QString, chip);
        QFETCH(QString, verdict);
        QFETCH(QString, badge);
        QFETCH(QString, reason);
        QelJWTModel model;
        model.setToken(hs256(1'800'000'000));
        model.setSecret(u"s3cret"_s);
        QelJWTDecoderView view(model);
        const auto segment = [](const QString &json) {
            return QString::fromLatin1(json.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        model.setToken(segment(header) + u'.' + segment(u"{\"sub\":\"1\"}"_s) + u".c2ln"_s);
        QTRY_VERIFY(!view.secretField());
        QVERIFY(!view.maskedKeyField());
        QVERIFY(!view.publicKeyEditor());
        QCOMPARE(model.secret(), QString());
        QCOMPARE(view.verdict().text, verdict);
        auto *chipWidget = view.findChild<QelPopupChip *>(u"jwt.verifyAlgorithm"_s);
        QVERIFY(chipWidget);
        QCOMPARE(chipWidget->title(), chip);
        QCOMPARE(view.verificationBadge()->accessibleName(), badge);
        QCOMPARE(view.verificationReason(), reason);
    }

    // ES256 with an RSA key gives no verdict and says why in view.
    void decoderSaysTheKeyTypeDoesNotMatch()
    {
        QelJWTModel model;
        model.setToken(u"eyJhbGciOiJFUzI1NiJ9.e30.c2ln"_s); // {"alg":"ES256"}
        QelJWTDecoderView view(model);
        QTRY_VERIFY(view.publicKeyEditor());
        QCOMPARE(view.verificationReason(), QString());
        model.setSecret(QuillboxTest::publicKeyPEM(QuillboxTest::rsaKey(2048)));
        QCOMPARE(view.verificationReason(), u"That’s an RSA key; ES256 needs a P-256 key"_s);
    }

    void decoderEmptyAndFailureStates()
    {
        QelJWTModel model;
        QelJWTDecoderView view(model);
        QCOMPARE(view.findChild<QelEmptyState *>()->titleLabel()->text(), u"Paste a token to decode it"_s);
        model.setToken(u"abc.def"_s);
        QTRY_VERIFY(view.findChild<QelEmptyState *>() && view.findChild<QelEmptyState *>()->isError());
        QCOMPARE(view.findChild<QelEmptyState *>()->detailLabel()->text(), u"Expected 3 parts separated by dots. Found 2."_s);
        QCOMPARE(view.verdict().text, u"Missing signature"_s);
    }

    void builderHidesANewKeyAndRevealsOnRequest()
    {
        QelJWTModel model;
        model.setMode(1);
        model.setClaims(u"{\"sub\":\"1\"}"_s);
        model.selectAlgorithm(3);
        QelJWTEncoderView view(model, {});
        QTRY_VERIFY(view.privateKeyEditor());
        const QString key = u"-----BEGIN RSA PRIVATE KEY-----\nMIIBOgIBAAJBAK\n-----END RSA PRIVATE KEY-----\n"_s;
        model.setSigningKey(key);
        QTRY_VERIFY(view.maskedKeyPreview());
        QVERIFY(!view.privateKeyEditor());
        QCOMPARE(view.maskedKeyPreview()->accessibleName(), u"Private key, hidden"_s);
        QStringList shown;
        for (auto *label : view.maskedKeyPreview()->findChildren<QelKitText *>())
            shown.append(label->text());
        QCOMPARE(shown, jwtMaskedKeyLines(key));
        QVERIFY(!shown.join(u'\n').contains(u"MIIBOgIBAAJBAK"));
        view.toggleKeyReveal();
        QTRY_VERIFY(view.privateKeyEditor());
        QCOMPARE(view.privateKeyEditor()->text(), key);
        view.toggleKeyReveal();
        QTRY_VERIFY(view.maskedKeyPreview());
        QCOMPARE(view.verdict().text, u"Paste a PEM private key to sign RS256"_s);

        // A paste over the hidden key replaces it, and the new key stays hidden.
        FakeClipboard clipboard;
        QelEnvironment::set<QelClipboardKey>(&view, &clipboard);
        const QString other = u"-----BEGIN PRIVATE KEY-----\nMIIEvQIBADAN\n-----END PRIVATE KEY-----\n"_s;
        clipboard.text = other;
        QTest::keyClick(view.maskedKeyPreview(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(model.signingKey(), other);
        const auto previewLines = [&] {
            QStringList lines;
            if (view.maskedKeyPreview()) {
                for (auto *label : view.maskedKeyPreview()->findChildren<QelKitText *>())
                    lines.append(label->text());
            }
            return lines;
        };
        QTRY_COMPARE(previewLines(), jwtMaskedKeyLines(other));
        // A stray key press loses nothing: only a paste replaces the hidden key.
        QTest::keyClick(view.maskedKeyPreview(), Qt::Key_Backspace);
        QCOMPARE(model.signingKey(), other);
    }

    // After HS256 with a secret, RS256 offers an empty private-key editor, not the secret
    // under a private key's marker lines; HS256 again brings the secret back.
    void builderKeepsTheSecretOutOfThePrivateKeyBox()
    {
        QelJWTModel model;
        model.setMode(1);
        model.setClaims(u"{\"sub\":\"1\"}"_s);
        model.setSigningKey(u"s3cret-hmac"_s);
        QelJWTEncoderView view(model, {});
        QTRY_VERIFY(view.secretField());
        QCOMPARE(view.verdict().text, u"Signed"_s);
        model.selectAlgorithm(3);
        QTRY_VERIFY(view.privateKeyEditor());
        QVERIFY(!view.maskedKeyPreview());
        QCOMPARE(view.privateKeyEditor()->text(), QString());
        QCOMPARE(view.verdict().text, u"Not signed yet"_s);
        model.selectAlgorithm(0);
        QTRY_VERIFY(view.secretField());
        QCOMPARE(view.secretField()->text(), u"s3cret-hmac"_s);
        QCOMPARE(view.verdict().text, u"Signed"_s);
    }

    // A time claim's note sits at the end of its own line and never over the claims' text; where
    // a line leaves it no room (claims on one line), the summary under the editor says it instead.
    void builderTimeNotesNeverCoverTheClaims_data()
    {
        QTest::addColumn<QString>("claims");
        QTest::addColumn<bool>("besideTheLines");
        QTest::addRow("one line") << u"{\"sub\":\"1234567890\",\"name\":\"Jane Developer\",\"role\":\"admin\",\"exp\":1900000000}"_s
                                  << false;
        QTest::addRow("one claim a line") << u"{\n  \"sub\": \"1\",\n  \"iat\": 1700000000,\n  \"exp\": 1900000000\n}"_s << true;
        QTest::addRow("a long line among short ones")
            << u"{\n  \"exp\": 1900000000,\n  \"scope\": \"read write admin billing reports audit export import\", \"iat\": 1700000000\n}"_s
            << false;
    }

    void builderTimeNotesNeverCoverTheClaims()
    {
        QFETCH(QString, claims);
        QFETCH(bool, besideTheLines);
        QelJWTModel model;
        QelJWTEncoderView view(model, {});
        view.timeline().setClock([] { return start; });
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.setClaims(claims);
        QCoreApplication::processEvents();
        QelJWTClaimNotes *notes = view.claimNotes();
        QVERIFY(!notes->notes().isEmpty());
        const QList<QelJWTClaimNotes::Placement> placed = notes->placements();
        QCOMPARE(placed.isEmpty(), !besideTheLines);
        QTRY_COMPARE(view.claimSummary()->isVisible(), !besideTheLines);

        QelNSTextView *text = view.claimsEditor()->textView();
        const QPoint origin = notes->mapFromGlobal(text->viewport()->mapToGlobal(QPoint()));
        const QList<qsizetype> &starts = text->lineStarts();
        for (const QelJWTClaimNotes::Placement &note : placed) {
            QVERIFY(QRectF(notes->rect()).contains(note.rect));
            for (int line = 0; line < starts.size(); ++line) {
                const qsizetype end = line + 1 < starts.size() ? starts[line + 1] - 1 : text->text().size();
                const QRectF written = QRectF(text->offsetRect(starts[line]).topLeft(), text->offsetRect(end).bottomRight())
                                           .translated(origin);
                QVERIFY2(!note.rect.intersects(written), qPrintable(note.text));
            }
        }
    }

    // A payload error of any length stays on the Payload heading's row, beside the title.
    void builderPayloadErrorKeepsToItsRow()
    {
        QelJWTModel model;
        QelJWTEncoderView view(model, {});
        view.resize(700, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.setClaims(u"{\n\"sub\": \"1\",\n\"name\": Jane Developer of the billing and reports team\n}"_s);
        QCoreApplication::processEvents();
        QelSecMeta *meta = nullptr;
        for (auto *candidate : view.findChildren<QelSecMeta *>())
            if (!candidate->text().isEmpty())
                meta = candidate;
        QVERIFY(meta);
        auto *section = qobject_cast<QelSecSection *>(meta->parentWidget());
        QVERIFY(section);
        QCOMPARE(meta->sizeHint().height(), QFontMetrics(meta->font()).height());
        QVERIFY(meta->geometry().bottom() <= section->rect().bottom());
        QVERIFY(!meta->geometry().intersects(section->titleText()->geometry()));
    }

    void builderClaimMenuAndTemplates()
    {
        QCOMPARE(jwtClaimMenuLabels({u"sub"_s, u"exp"_s}),
                 (QStringList{u"iat · Issued at · Now"_s, u"✓ exp · Expires"_s, u"nbf · Not before · Now"_s,
                              u"iss · Issuer"_s, u"aud · Audience"_s, u"✓ sub · Subject"_s,
                              u"jti · Unique ID · Random UUID"_s}));
        QelJWTModel model;
        QelJWTEncoderView view(model, {});
        QVERIFY(view.templateRow()->isVisibleTo(&view));
        model.applyTemplate(u"Refresh token", start);
        QVERIFY(!view.templateRow()->isVisibleTo(&view));
        model.applyTemplate(u"Blank", start);
        QVERIFY(view.templateRow()->isVisibleTo(&view));
        QCOMPARE(view.verdict().text, u"Empty payload"_s);
    }

    // The template row comes and goes with an empty payload, but keeps its place, so the
    // editor under the pointer does not jump.
    void builderFieldsStayPutAsThePayloadEmpties()
    {
        QelJWTModel model;
        QelJWTEncoderView view(model, {});
        view.resize(1000, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto editorTop = [&] { return view.headerEditor()->mapTo(&view, QPoint()).y(); };
        QTRY_VERIFY(view.templateRow()->isVisible());
        const int empty = editorTop();
        model.applyTemplate(u"Refresh token", start);
        QTRY_VERIFY(!view.templateRow()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(editorTop(), empty);
    }

    // A payload of 150,000 UTF-8 bytes or more is signed off the main thread: the page says
    // "Working…" until then and ends as signing at once would have, whatever came before.
    void builderSignsALargePayloadAsASmallOne_data()
    {
        QTest::addColumn<QString>("claims");
        QTest::addColumn<QString>("key");
        QString items;
        while (items.size() < 160'000)
            items += u"{\"id\":1,\"name\":\"item\"},"_s;
        items.chop(1);
        const QString large = u"{\"sub\":\"1\",\"items\":["_s + items + u"]}"_s;
        QTest::addRow("signed") << large << u"s3cret"_s;
        QTest::addRow("unsigned preview") << large << QString();
        QTest::addRow("broken payload") << large.chopped(1) << u"s3cret"_s;
    }

    void builderSignsALargePayloadAsASmallOne()
    {
        QFETCH(QString, claims);
        QFETCH(QString, key);
        QelJWTModel reference;
        reference.setClaims(claims);
        reference.setSigningKey(key);

        QelJWTModel model;
        model.setSigningKey(key);
        QelJWTEncoderView view(model, {});
        view.timeline().setClock([] { return start; });
        model.setClaims(u"{\"sub\":\"small\"}"_s);
        model.setClaims(claims.left(claims.size() - 2) + u"}}"_s); // superseded at once
        model.setClaims(claims);
        QCOMPARE(view.verdict().text, u"Working\u2026"_s);
        QCOMPARE(view.claimsEditor()->text(), claims);
        QTRY_VERIFY_WITH_TIMEOUT(model.isSigned(), 10'000);
        QCOMPARE(view.verdict(), builderStatus(reference, start));
        QCOMPARE(model.encoded(), reference.encoded());
        QCOMPARE(model.unsignedToken(), reference.unsignedToken());
    }

    void builderOpensTheDecoderWithItsToken()
    {
        QelJWTModel model;
        model.setMode(1);
        model.setClaims(u"{\"sub\":\"1\"}"_s);
        model.setSigningKey(u"s3cret"_s);
        bool opened = false;
        QelJWTEncoderView view(model, [&] { opened = true; });
        QCOMPARE(view.verdict().text, u"Signed"_s);
        QVERIFY(view.tokenText()->toPlainText().startsWith(u"eyJ"));
        view.openInDecoder();
        QVERIFY(opened);
        QCOMPARE(model.mode(), 0);
        QCOMPARE(model.token(), *model.encoded().token);
        QCOMPARE(model.isSignatureValid(), std::optional<bool>(true));
    }

    void oauthPageStates()
    {
        QelWorkbenchModel model;
        QelOAuthView view(model);
        QCOMPARE(view.verdict(), (QelJWTStatus{u"No input"_s, QelStatusTone::none, {}}));
        QCOMPARE(view.findChild<QelEmptyState *>()->titleLabel()->text(), u"Paste OAuth or OIDC data"_s);
        model.setText(u"https://id.example.com/.well-known/openid-configuration"_s, ToolKind::oauth);
        QCOMPARE(view.kind(), QelOAuthInspector::Kind::discovery);
        auto *hint = view.findChild<QelEmptyState *>();
        QCOMPARE(hint->titleLabel()->text(), u"Paste the discovery JSON"_s);
        QVERIFY(!hint->isError());
        // A token response picked as a discovery document, then edited: back to automatic.
        model.setText(u"{\"access_token\": \"abc\", \"token_type\": \"Bearer\"}"_s, ToolKind::oauth);
        QCOMPARE(view.kind(), QelOAuthInspector::Kind::tokenResponse);
        model.setField(ToolKind::oauth, &QelWorkbenchDraft::mode, qint64(1));
        QCOMPARE(view.verdict().text, u"Not a discovery document"_s);
        QVERIFY(view.findChild<QelEmptyState *>()->isError());
        Q_EMIT view.editor()->textChanged(u"{\"access_token\": \"abcd\"}"_s);
        QCOMPARE(model.draft(ToolKind::oauth).mode, 0);
        QCOMPARE(view.kind(), QelOAuthInspector::Kind::tokenResponse);
        model.setField(ToolKind::oauth, &QelWorkbenchDraft::mode, qint64(7));
        QCOMPARE(view.kind(), QelOAuthInspector::Kind::tokenResponse);
    }
};

QTEST_MAIN(TestQelTokenPages)
#include "tst_QelTokenPages.moc"
