// Widget tests of the JWT screen on a plain local fixture; they move to the feature-screen
// host's tests once it lands.
#include "../JWTTestTokens.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/NumberedTextView.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolCard.h"
#include "DesignSystem/ToolSegmented.h"
#include "DesignSystem/ToolStatus.h"
#include "JWTFeature/Tool/JWTClaimsTable.h"
#include "JWTFeature/Tool/JWTHeaderGrid.h"
#include "JWTFeature/Tool/JWTLifetimeBar.h"
#include "JWTFeature/Tool/JWTSegmentBar.h"
#include "JWTFeature/Tool/JWTToolState.h"
#include "JWTFeature/Tool/JWTToolView.h"
#include "NativeEditor/EditableCodeView.h"
#include "NativeEditor/ReadOnlyCodeView.h"
#include "Support/FakeClipboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace JWTFeature;
using JWTTestTokens::base64URL;
using JWTTestTokens::signedToken;
using Tone = DesignSystem::ToolBadge::Tone;

namespace {

// The host's part: the state, the token text and the clipboard, and the screen over them.
struct Fixture
{
    JWTToolState state;
    FakeClipboard clipboard;
    // Declared last because it is built from the state and the clipboard; it is also destroyed
    // first, while both still exist.
    JWTToolView view;

    explicit Fixture(const QString &token = {}) : view(state, clipboard, token)
    {
        view.resize(1200, 800);
        // The window has to be shown, since isVisible() is false for children of a hidden window
        // and several tests rely on it.
        view.show();
    }

    // Types key by key at the cursor and does not replace what is there, so "righ" followed by "t"
    // leaves "right" in the field.
    void typeSecret(const QString &text)
    {
        view.secretField()->setFocus();
        QTest::keyClicks(view.secretField(), text);
    }
};

// Builds a token with a fixed third part that no secret produced. It serves tests of decoding;
// where the badge has to reach "Verified", use signedToken().
QString tokenOf(const QByteArray &header, const QByteArray &payload)
{
    return base64URL(header) + u'.' + base64URL(payload) + u".c2ln"_qs;
}

// Both times are seconds since the epoch, written as JSON numbers.
QByteArray claimsAt(qint64 iat, qint64 exp)
{
    return QStringLiteral(R"({"iat":%1,"exp":%2,"sub":"user"})").arg(iat).arg(exp).toUtf8();
}

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// Every test function builds its own Fixture, so no token, secret or payload view passes from one
// to the next. Most checks follow an action directly, because small tokens are decoded within the
// call; only a large one has to be waited for.
class tst_JWTToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyScreen();
    void decodeStatusLine_data();
    void decodeStatusLine();
    void typingHidesTheStatusLine();
    void unreadablePayloadKeepsHeader();
    void pasteBearerToken();
    void emptyClipboardChangesNothing();
    void secretVerifiesAsItIsTyped();
    void newSecretDoesNotDecodeAgain();
    void secretFieldHandsNothingOut();
    void otherAlgorithmDisablesSecret();
    void payloadViewSwitchSurvivesTokens();
    void claimsAndCounts();
    void largeTokenDecodesOnThePool();
    void lifetimeBar_data();
    void lifetimeBar();
    void screenshots();
};

void tst_JWTToolView::emptyScreen()
{
    Fixture f;
    QVERIFY(!f.view.segmentBar()->isVisible());
    QCOMPARE(f.view.statusText(), QString());
    QCOMPARE(f.view.lifetimeBadge()->text(), u"\u2014"_qs);
    QCOMPARE(f.view.lifetimeBadge()->tone(), Tone::neutral);
    QCOMPARE(f.view.lifetimeBar()->progress(), 0.0);
    QCOMPARE(f.view.stamps()[0]->text(), u"\u2014"_qs);
    // The middle stamp has text even without a token, while its two neighbours show a dash.
    QVERIFY(!f.view.stamps()[1]->text().isEmpty());
    QCOMPARE(f.view.stamps()[2]->text(), u"\u2014"_qs);
    QVERIFY(f.view.headerGrid()->notice()->isVisible());
    QCOMPARE(f.view.headerGrid()->notice()->text(), u"No decoded header"_qs);
    QCOMPARE(f.view.headerCard()->trailing(), u"0 fields"_qs);
    // payloadContent() is whichever widget the payload card shows at the moment, so comparing
    // pointers tells which view is active.
    QCOMPARE(f.view.payloadContent(), f.view.payloadEmpty());
    QCOMPARE(f.view.payloadEmpty()->message(), u"Paste a JWT to inspect its claims"_qs);
    QCOMPARE(f.view.payloadCard()->trailing(), u"0 claims"_qs);
    QCOMPARE(f.view.signatureBadge()->text(), u"No token"_qs);
    QCOMPARE(f.view.signatureBadge()->tone(), Tone::neutral);
    QVERIFY(f.view.secretField()->isEnabled());
    QCOMPARE(f.view.secretField()->placeholderText(), u"HS256 secret to verify the signature"_qs);
    QCOMPARE(f.view.payloadPicker()->label(), u"Payload view"_qs);
    // The token is edited as wrapped text without line numbers, in contrast to the payload's code
    // view, which shows them.
    QVERIFY(!f.view.editor()->configuration().showsLineNumbers);
    QVERIFY(f.view.editor()->configuration().wrapsLines);
}

void tst_JWTToolView::decodeStatusLine_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("status");
    QTest::addRow("empty editor") << QString() << QString();
    QTest::addRow("blanks only") << u"  \n"_qs << QString();
    QTest::addRow("no dots") << u"not a token"_qs << u"Enter a valid three-part JWT"_qs;
    // Two dots alone already separate three parts, empty as they are, and bring no message.
    QTest::addRow("two dots only") << u".."_qs << QString();
    QTest::addRow("well formed") << tokenOf(JWTTestTokens::hs256Header, "{}") << QString();
}

void tst_JWTToolView::decodeStatusLine()
{
    QFETCH(QString, token);
    QFETCH(QString, status);
    Fixture f(token);
    // A bad token given at the start is not reported by itself; the message waits for decode().
    QCOMPARE(f.view.statusText(), QString());
    f.view.decode();
    QCOMPARE(f.view.statusText(), status);
    // The tone means something only while a message is shown, so the rows without one skip it.
    if (!status.isEmpty())
        QCOMPARE(f.view.status()->tone(), DesignSystem::ToolStatus::Tone::error);
}

void tst_JWTToolView::typingHidesTheStatusLine()
{
    Fixture f(u"abc"_qs);
    f.view.decode();
    QCOMPARE(f.view.statusText(), u"Enter a valid three-part JWT"_qs);
    f.view.editor()->textView()->setFocus();
    QTest::keyClick(f.view.editor()->textView(), Qt::Key_D);
    // The starting text has no d, so finding one proves the key reached the editor, wherever the
    // cursor stood.
    QVERIFY(f.view.token().contains(u'd'));
    // Typing withdraws the request made by decode(), and the message goes with it.
    QVERIFY(!f.state.decodeRequested());
    QCOMPARE(f.view.statusText(), QString());
}

void tst_JWTToolView::unreadablePayloadKeepsHeader()
{
    // The star is outside the base64url alphabet, so the payload cannot be decoded while the
    // header before it can.
    Fixture f(base64URL(JWTTestTokens::hs256Header) + u".e30*.sig"_qs);
    QVERIFY(f.view.segmentBar()->isVisible());
    QVERIFY(!f.view.headerGrid()->notice()->isVisible());
    // The two cells are the header's alg and typ, shown although the token as a whole is rejected
    // below.
    QCOMPARE(f.view.headerGrid()->cells().size(), 2);
    QCOMPARE(f.view.payloadContent(), f.view.payloadEmpty());
    f.view.decode();
    QCOMPARE(f.view.statusText(), u"Enter a valid three-part JWT"_qs);
}

void tst_JWTToolView::pasteBearerToken()
{
    const QString token = signedToken(JWTTestTokens::hs256Header, R"({"sub":"42"})", "k");
    // signedToken() returns an empty string when openssl fails; stopping here keeps that apart
    // from a fault in pasting.
    QVERIFY(!token.isEmpty());
    Fixture f;
    QSignalSpy changes(&f.view, &JWTToolView::tokenChanged);
    f.clipboard.text = u"Bearer "_qs + token + u'\n';
    f.view.paste();
    // The editor keeps the pasted text as it is, prefix and line feed included. They are left out
    // only for decoding, which still finds the one claim.
    QCOMPARE(f.view.token(), u"Bearer "_qs + token + u'\n');
    QCOMPARE(f.view.editor()->text(), u"Bearer "_qs + token + u'\n');
    // Pasting changes both the token and the editor's text, yet may announce the change only once.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(f.view.payloadCard()->trailing(), u"1 claim"_qs);
    // The signature is genuine, but without a secret there is nothing to check it against.
    QCOMPARE(f.view.signatureBadge()->text(), u"Not verified"_qs);
}

void tst_JWTToolView::emptyClipboardChangesNothing()
{
    // The fake clipboard starts without text, so paste() has nothing to put in place of the token.
    Fixture f(u"a.b.c"_qs);
    f.view.paste();
    QCOMPARE(f.view.token(), u"a.b.c"_qs);
}

void tst_JWTToolView::secretVerifiesAsItIsTyped()
{
    const QString token = signedToken(JWTTestTokens::hs256Header, R"({"sub":"42"})", "right");
    Fixture f(token);
    f.typeSecret(u"righ"_qs);
    // The check runs on every key without a call to decode(), so an unfinished secret already
    // counts as a mismatch.
    QCOMPARE(f.view.signatureBadge()->text(), u"Signature mismatch"_qs);
    QCOMPARE(f.view.signatureBadge()->tone(), Tone::danger);
    f.typeSecret(u"t"_qs);
    QCOMPARE(f.view.signatureBadge()->text(), u"Verified"_qs);
    QCOMPARE(f.view.signatureBadge()->tone(), Tone::success);
    f.view.secretField()->clear();
    // An emptied field means no check was made, which is neutral and not a mismatch.
    QCOMPARE(f.view.signatureBadge()->text(), u"Not verified"_qs);
    QCOMPARE(f.view.signatureBadge()->tone(), Tone::neutral);
}

void tst_JWTToolView::newSecretDoesNotDecodeAgain()
{
    Fixture f(tokenOf(JWTTestTokens::hs256Header, R"({"b":1,"a":2})"));
    // Remembers where the formatted text lies in memory. Copies of a QString share one buffer, so
    // the same address later means the payload was not formatted anew.
    const QChar *payload = f.state.decoded()->prettyPayload.constData();
    f.typeSecret(u"x"_qs);
    QCOMPARE(f.state.decoded()->secret, u"x"_qs);
    QCOMPARE(f.state.decoded()->prettyPayload.constData(), payload); // the same decoding, checked again
}

void tst_JWTToolView::secretFieldHandsNothingOut()
{
    Fixture f;
    QLineEdit *field = f.view.secretField();
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!field->dragEnabled());
    // Uses the application's real clipboard, because that is where a QLineEdit copies to; the
    // fixture's fake one would not notice.
    QGuiApplication::clipboard()->setText(u"before"_qs);
    f.typeSecret(u"hidden"_qs);
    // Without a selection, copy and cut would do nothing in any field, and the test would prove
    // nothing.
    field->selectAll();
    QTest::keySequence(field, QKeySequence::Copy);
    QTest::keySequence(field, QKeySequence::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_qs);
    // Cut must also leave the text in place, so the state still has the whole secret.
    QCOMPARE(f.state.secret(), u"hidden"_qs);
    QVERIFY(!field->displayText().contains(u"hidden"));
}

void tst_JWTToolView::otherAlgorithmDisablesSecret()
{
    Fixture f(tokenOf(R"({"alg":"RS256"})", R"({"sub":"1"})"));
    QVERIFY(!f.view.secretField()->isEnabled());
    QCOMPARE(f.view.secretField()->placeholderText(), u"Only HS256 signatures can be verified"_qs);
    // The algorithm is named from the token's header, and the warning tone sets this apart from a
    // token that merely lacks a secret.
    QCOMPARE(f.view.signatureBadge()->text(), u"RS256 \u00B7 not verified"_qs);
    QCOMPARE(f.view.signatureBadge()->tone(), Tone::warning);
}

void tst_JWTToolView::payloadViewSwitchSurvivesTokens()
{
    Fixture f(tokenOf(JWTTestTokens::hs256Header, R"({"b":1,"a":[1,2]})"));
    QCOMPARE(f.view.payloadContent(), f.view.claimsTable());
    // The second segment is the code view and the first the table of claims.
    QTest::mouseClick(f.view.payloadPicker()->segments()[1], Qt::LeftButton);
    QCOMPARE(f.state.payloadView(), u"Code"_qs);
    QVERIFY(f.view.payloadCode());
    QCOMPARE(f.view.payloadContent(), f.view.payloadCode());
    QVERIFY(f.view.payloadCode()->configuration().showsLineNumbers);
    QCOMPARE(f.view.payloadCode()->line(0), u"{"_qs);
    // The payload is shown formatted over several lines, although the token carries it on one.
    QVERIFY(f.view.payloadCode()->lineCount() > 3);
    f.view.setToken(tokenOf(JWTTestTokens::hs256Header, R"({"c":3})"));
    // A new token replaces the content but not the chosen view.
    QCOMPARE(f.view.payloadContent(), f.view.payloadCode());
    QCOMPARE(f.state.payloadView(), u"Code"_qs);
    QTest::mouseClick(f.view.payloadPicker()->segments()[0], Qt::LeftButton);
    QCOMPARE(f.view.payloadContent(), f.view.claimsTable());
    // The table shows the one claim of the second token, although that token arrived while the
    // code view was in front.
    QCOMPARE(f.view.claimsTable()->list()->rows().size(), 1);
}

void tst_JWTToolView::claimsAndCounts()
{
    Fixture f(tokenOf(R"({"alg":"HS256"})", R"({"b":true,"A":1,"a":null})"));
    QCOMPARE(f.view.headerCard()->trailing(), u"1 field"_qs);
    QCOMPARE(f.view.payloadCard()->trailing(), u"3 claims"_qs);
    const auto &rows = f.view.claimsTable()->list()->rows();
    QStringList names;
    for (const JWTClaimsList::Row &row : rows)
        names.append(row.name);
    // The claims are listed by name, not in the token's order b, A, a. Names that differ only in
    // case stay separate rows.
    QCOMPARE(names, (QStringList{u"A"_qs, u"a"_qs, u"b"_qs}));
    QCOMPARE(rows[2].type, u"boolean"_qs);
    QCOMPARE(rows[2].value, u"true"_qs);
    QCOMPARE(rows[1].value, u"null"_qs);
    // The grid shows the field's name in capitals, while the value stays as written.
    QCOMPARE(f.view.headerGrid()->cells()[0].first->text(), u"ALG"_qs);
    QCOMPARE(f.view.headerGrid()->cells()[0].second->text(), u"HS256"_qs);
    f.view.claimsTable()->list()->setSelectedRows({0});
    // A copied row is name, type and value with tabs between them.
    QCOMPARE(f.view.claimsTable()->list()->selectedText(), u"A\tnumber\t1"_qs);
}

// Claims enough for a token past the size decoded on the spot.
QByteArray manyClaims(const QByteArray &tag)
{
    // The tag goes into the sub claim, so tokens of the same size can be told apart once decoded.
    QByteArray payload = R"({"sub":")" + tag + '"';
    // Stops when the payload alone reaches the limit. Base64 only makes it longer, and header and
    // signature come on top, so the token is surely past it. With sub written first, every further
    // claim can begin with a comma.
    for (int i = 0; payload.size() < JWTToolState::poolDecodeUnits; ++i)
        payload += ",\"claim" + QByteArray::number(i) + "\":\"value " + QByteArray::number(i) + '"';
    return payload + '}';
}

// A large token is decoded on the pool: the screen is drawn again when it arrives, a secret
// typed meanwhile is the one checked, and of tokens pasted one after another only the last
// is shown.
void tst_JWTToolView::largeTokenDecodesOnThePool()
{
    // Both tokens are signed with the same secret, so typing it once is enough to verify either.
    const QString first = signedToken(JWTTestTokens::hs256Header, manyClaims("first"), "right");
    const QString last = signedToken(JWTTestTokens::hs256Header, manyClaims("last"), "right");
    QVERIFY(!first.isEmpty() && !last.isEmpty());
    Fixture f;
    // Attached before the token is set, so that no arrival can be missed.
    QSignalSpy arrived(&f.state, &JWTToolState::decodingChanged);
    f.view.setToken(first);
    QVERIFY(f.state.isDecoding());
    QVERIFY(f.state.decoded()->token.isEmpty()); // the empty editor's, until the token's arrives
    // The secret is typed while the decoding is under way, and the result has to be checked
    // against it and not against the empty field from the start.
    f.typeSecret(u"right"_qs);
    QTRY_VERIFY(!f.state.isDecoding());
    // One token brings one signal, even though the secret changed in between.
    QCOMPARE(arrived.size(), 1);
    QCOMPARE(f.state.decoded()->token, first);
    QCOMPARE(f.view.signatureBadge()->text(), u"Verified"_qs);
    // The expected number is taken from the decoded fields, since how many claims fit depends on
    // the limit; card and table both have to agree with it.
    const qsizetype claims = JWTDecoded::sortedKeys(f.state.decoded()->payloadFields).size();
    QCOMPARE(f.view.payloadCard()->trailing(), QString::number(claims) + u" claims"_qs);
    QCOMPARE(f.view.claimsTable()->list()->rows().size(), claims);

    // This token is replaced at once by the next, before its result can be shown.
    f.view.setToken(tokenOf(JWTTestTokens::hs256Header, manyClaims("between")));
    f.view.setToken(last);
    QTRY_VERIFY(!f.state.isDecoding());
    // Leaves time for a late result of the replaced token, which must not overwrite the last one.
    QTest::qWait(20);
    QCOMPARE(f.state.decoded()->token, last);
    QCOMPARE(JWTDecoded::claimValueText(JWTDecoded::field(f.state.decoded()->payloadFields, u"sub"), u"sub"_qs),
             u"last"_qs);
    // The secret is still in the field from before and is applied to the new token without being
    // typed again.
    QCOMPARE(f.view.signatureBadge()->text(), u"Verified"_qs);

    // Back to a small token before the large one arrives: the small one is shown, for good.
    f.view.setToken(first);
    f.view.setToken(tokenOf(JWTTestTokens::hs256Header, R"({"c":3})"));
    // A small token is decoded within the call, so nothing is pending any more, although the large
    // one was still being worked on.
    QVERIFY(!f.state.isDecoding());
    // Long enough for the abandoned result to arrive and, wrongly, take the small token's place.
    QTest::qWait(50);
    QCOMPARE(f.view.payloadCard()->trailing(), u"1 claim"_qs);
}

void tst_JWTToolView::lifetimeBar_data()
{
    // The times lie at least a minute from now, so no row changes its meaning while the tests run.
    const qint64 now = nowSeconds();
    QTest::addColumn<QByteArray>("claims");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<int>("tone");
    // The whole hour of validity passed an hour ago, and the progress stops at 1.0 instead of
    // running past it.
    QTest::addRow("expired, issued before") << claimsAt(now - 7200, now - 3600) << 1.0 << true << int(Tone::danger);
    // Without a start there is no span to measure, so the progress is 0.0 even though the token
    // has expired.
    QTest::addRow("no iat") << QStringLiteral(R"({"exp":%1})").arg(now - 60).toUtf8() << 0.0 << true
                            << int(Tone::danger);
    // Before its start the bar stays at 0.0 and does not turn negative; the token counts as valid.
    QTest::addRow("issued in the future") << claimsAt(now + 3600, now + 7200) << 0.0 << false << int(Tone::success);
}

void tst_JWTToolView::lifetimeBar()
{
    QFETCH(QByteArray, claims);
    QFETCH(double, progress);
    QFETCH(bool, expired);
    QFETCH(int, tone);
    Fixture f(tokenOf(JWTTestTokens::hs256Header, claims));
    // The rows use only the two ends of the bar, because a value in between would move with the
    // clock.
    QCOMPARE(f.view.lifetimeBar()->progress(), progress);
    QCOMPARE(f.view.lifetimeBar()->isExpired(), expired);
    QCOMPARE(int(f.view.lifetimeBadge()->tone()), tone);
    // Each row has an exp, so the last stamp must show a time and not the dash.
    QVERIFY(f.view.stamps()[2]->text() != u"\u2014"_qs);
}

// With QUILLBOX_SCREENSHOTS set to a folder: a signed token with the wrong and the right
// secret, the payload as code, an RS256 token and an expired one, light and dark.
void tst_JWTToolView::screenshots()
{
    const QString folder = qEnvironmentVariable("QUILLBOX_SCREENSHOTS");
    // An ordinary run skips here and writes no files.
    if (folder.isEmpty())
        QSKIP("QUILLBOX_SCREENSHOTS names no folder");
    const qint64 now = nowSeconds();
    const QByteArray claims = QStringLiteral(R"({"sub":"1234567890","name":"Ada Lovelace","admin":true,)"
                                             R"("roles":["reader","editor"],"iat":%1,"exp":%2})")
                                  .arg(now - 1800)
                                  .arg(now + 1800)
                                  .toUtf8();
    const QString token = signedToken(JWTTestTokens::hs256Header, claims, "correct horse");
    for (const bool dark : {false, true}) {
        // The appearance belongs to the whole process, so it is set before the fixtures of this
        // round are built.
        DesignSystem::CraftelAppearance::instance().setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark
                                                                   : DesignSystem::CraftelAppearanceChoice::light);
        const QString suffix = dark ? u"-dark.png"_qs : u"-light.png"_qs;
        auto shoot = [&](Fixture &f, const QString &name) {
            // Lets pending layout and painting finish, so the picture shows the state just set.
            // The name is put together like jwt-verified-dark.png.
            QCoreApplication::processEvents();
            f.view.grab().save(folder + u"/jwt-"_qs + name + suffix);
        };
        {
            Fixture f;
            f.view.resize(1280, 820);
            f.clipboard.text = u"Bearer "_qs + token + u'\n';
            f.view.paste();
            // Differs from the right secret in its last letter only, which is enough for a
            // mismatch.
            f.typeSecret(u"correct horsf"_qs);
            shoot(f, u"wrong-secret"_qs);
            // setText() replaces the wrong secret, where typeSecret() would add to it.
            f.view.secretField()->setText(u"correct horse"_qs);
            shoot(f, u"verified"_qs);
            f.state.setPayloadView(u"Code"_qs);
            shoot(f, u"code"_qs);
        }
        {
            // An RS256 token is never checked here, so the fixed third part of tokenOf() will do.
            Fixture f(tokenOf(R"({"alg":"RS256","typ":"JWT","kid":"key-1"})", claims));
            f.view.resize(1280, 820);
            shoot(f, u"rs256"_qs);
        }
        {
            Fixture f(tokenOf(JWTTestTokens::hs256Header, claimsAt(now - 7200, now - 3600)));
            f.view.resize(1280, 820);
            shoot(f, u"expired"_qs);
        }
    }
}

QTEST_MAIN(tst_JWTToolView)
#include "tst_jwttoolview.moc"
