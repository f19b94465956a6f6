#include "Engines/Security/QelSecurityText.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTBuilderStatus.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTDecoderStatus.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "Engines/Paste/PasteAnalyzer.h"

#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using Tone = QelStatusTone;

Q_DECLARE_METATYPE(QelJWTStatus)

namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

QString hs256(const QString &claims, const QString &secret = u"s3cret"_s)
{
    return *QelJWTModel::encode(claims, {}, u"HS256", secret, false).token;
}

QString expClaims(qint64 offset)
{
    return u"{\"sub\":\"1\",\"exp\":"_s + QString::number(1'700'000'000 + offset) + u'}';
}

QString size(const QString &token)
{
    return u"3 parts · "_s + byteSizeText(token.toUtf8().size());
}

} // namespace

class TestQelJWTStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decoderStatus_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QelJWTStatus>("status");
        const QString ahead = hs256(expClaims(3600));
        const QString behind = hs256(expClaims(-3600));
        const QString atTheSecond = hs256(expClaims(0));
        QTest::addRow("empty") << QString() << QString() << QelJWTStatus{u"No token"_s, Tone::none, {}};
        QTest::addRow("white space") << u"  \n"_s << QString() << QelJWTStatus{u"No token"_s, Tone::none, {}};
        QTest::addRow("two parts") << u"abc.def"_s << QString()
                                   << QelJWTStatus{u"Missing signature"_s, Tone::error, {u"2 parts · 7 B"_s}};
        QTest::addRow("one part") << u"abc"_s << QString()
                                  << QelJWTStatus{u"Not a valid JWT"_s, Tone::error, {u"1 part · 3 B"_s}};
        QTest::addRow("unverified, expires") << ahead << QString()
                                             << QelJWTStatus{u"Valid JWT"_s, Tone::ok,
                                                             {u"HS256"_s, u"Expires in 1 hour"_s, u"Not verified"_s, size(ahead)}};
        QTest::addRow("verified") << ahead << u"s3cret"_s
                                  << QelJWTStatus{u"Valid JWT"_s, Tone::ok, {u"HS256"_s, u"Expires in 1 hour"_s, size(ahead)}};
        QTest::addRow("expired") << behind << QString()
                                 << QelJWTStatus{u"Expired 1 hour ago"_s, Tone::warning, {u"HS256"_s, size(behind)}};
        QTest::addRow("expired at the second") << atTheSecond << QString()
                                               << QelJWTStatus{u"Expired now"_s, Tone::warning, {u"HS256"_s, size(atTheSecond)}};
        QTest::addRow("expired, wrong secret") << behind << u"other"_s
                                               << QelJWTStatus{u"Invalid signature"_s, Tone::error,
                                                               {u"HS256"_s, u"Expired 1 hour ago"_s, size(behind)}};
        const QString stringExp = hs256(u"{\"exp\":\"soon\"}"_s);
        // PyJWT's jwt.decode raises DecodeError ("Expiration Time claim (exp) must be an
        // integer."), and "iat" and "nbf" alike: a token no verifier takes.
        QTest::addRow("string exp") << stringExp << QString()
                                    << QelJWTStatus{u"exp isn’t a NumericDate"_s, Tone::error,
                                                    {u"HS256"_s, u"Not verified"_s, size(stringExp)}};
        const QString stringExpVerified = hs256(u"{\"exp\":\"soon\"}"_s);
        QTest::addRow("string exp, verified") << stringExpVerified << u"s3cret"_s
                                              << QelJWTStatus{u"exp isn’t a NumericDate"_s, Tone::error,
                                                              {u"HS256"_s, size(stringExpVerified)}};
        const QString objectIat = hs256(u"{\"iat\":{\"t\":1}}"_s);
        QTest::addRow("object iat") << objectIat << QString()
                                    << QelJWTStatus{u"iat isn’t a NumericDate"_s, Tone::error,
                                                    {u"HS256"_s, u"Not verified"_s, size(objectIat)}};
        // What PyJWT's jwt.decode says of the same tokens: alg "none" is refused unless asked
        // for (InvalidAlgorithmError), and an "nbf" ahead raises ImmatureSignatureError ("The
        // token is not yet valid (nbf)"). Neither is a valid token here.
        const QString fiveDays = u"\"exp\":"_s + QString::number(1'700'000'000 + 5 * 86400);
        const QString nbfAhead = hs256(u"{\"sub\":\"1\",\"nbf\":"_s + QString::number(1'700'000'000 + 2 * 86400) + u","_s
                                       + fiveDays + u'}');
        QTest::addRow("nbf two days ahead, verified")
            << nbfAhead << u"s3cret"_s
            << QelJWTStatus{u"Not yet valid"_s, Tone::warning, {u"HS256"_s, u"Valid in 2 days"_s, u"Expires in 5 days"_s, size(nbfAhead)}};
        QTest::addRow("nbf two days ahead, not verified")
            << nbfAhead << QString()
            << QelJWTStatus{u"Not yet valid"_s, Tone::warning,
                            {u"HS256"_s, u"Valid in 2 days"_s, u"Expires in 5 days"_s, u"Not verified"_s, size(nbfAhead)}};
        const QString nbfNow = hs256(u"{\"nbf\":1700000000}"_s);
        QTest::addRow("nbf this second") << nbfNow << u"s3cret"_s
                                         << QelJWTStatus{u"Valid JWT"_s, Tone::ok, {u"HS256"_s, size(nbfNow)}};
        const QString unsignedToken = u"eyJhbGciOiJub25lIn0."_s // {"alg":"none"}
            + QString::fromLatin1(("{\"sub\":\"1\"," + fiveDays.toLatin1() + "}").toBase64(QByteArray::Base64UrlEncoding
                                                                                         | QByteArray::OmitTrailingEquals))
            + u'.';
        QTest::addRow("alg none") << unsignedToken << QString()
                                  << QelJWTStatus{u"Unsigned token"_s, Tone::warning,
                                                  {u"none"_s, u"Expires in 5 days"_s, size(unsignedToken)}};
        // PyJWT knows "none" alone: "None" is "Algorithm not supported", and nothing signs it either.
        const QString capitalNone = u"eyJhbGciOiJOb25lIn0."_s // {"alg":"None"}
            + unsignedToken.section(u'.', 1, 1) + u'.';
        QTest::addRow("alg None") << capitalNone << QString()
                                  << QelJWTStatus{u"Unsigned token"_s, Tone::warning,
                                                  {u"None"_s, u"Expires in 5 days"_s, size(capitalNone)}};
        QTest::addRow("alg none, a secret at hand") << unsignedToken << u"s3cret"_s
                                                    << QelJWTStatus{u"Unsigned token"_s, Tone::warning,
                                                                    {u"none"_s, u"Expires in 5 days"_s, size(unsignedToken)}};
        // {"typ":"JWT"}.{}.x: PyJWT refuses a header without "alg" ("The specified alg value is
        // not allowed"), and so nothing calls it valid.
        QTest::addRow("no alg") << u"eyJ0eXAiOiJKV1QifQ.e30.x"_s << QString()
                                << QelJWTStatus{u"No algorithm in the header"_s, Tone::warning, {u"No alg"_s, u"3 parts · 24 B"_s}};
        // RFC 7515 section 4.1.11: a critical extension the decoder doesn't implement makes the
        // token invalid, its signature verified or not; so does a "crit" that isn't one.
        const auto withHeader = [](const QString &header) {
            return *QelJWTModel::encode(u"{\"sub\":\"1\"}", header, u"HS256", u"s3cret", false).token;
        };
        const QString critical = withHeader(u"{\"crit\":[\"exp-policy\"],\"exp-policy\":\"strict\"}"_s);
        QTest::addRow("unknown crit, verified")
            << critical << u"s3cret"_s
            << QelJWTStatus{u"Not valid: crit “exp-policy” isn’t understood"_s, Tone::error, {u"HS256"_s, size(critical)}};
        const QString twoCritical = withHeader(u"{\"crit\":[\"a\",\"b\"],\"a\":1,\"b\":2}"_s);
        QTest::addRow("two unknown crit")
            << twoCritical << QString()
            << QelJWTStatus{u"Not valid: crit “a”, “b” aren’t understood"_s, Tone::error, {u"HS256"_s, size(twoCritical)}};
        const QString emptyCritical = withHeader(u"{\"crit\":[]}"_s);
        QTest::addRow("empty crit") << emptyCritical << u"s3cret"_s
                                    << QelJWTStatus{u"Not valid: crit isn’t a list of header names"_s, Tone::error,
                                                    {u"HS256"_s, size(emptyCritical)}};
        const QString absentCritical = withHeader(u"{\"crit\":[\"exp-policy\"]}"_s);
        QTest::addRow("crit names an absent member")
            << absentCritical << u"s3cret"_s
            << QelJWTStatus{u"Not valid: crit lists “exp-policy”, which the header lacks"_s, Tone::error,
                            {u"HS256"_s, size(absentCritical)}};
        const QString definedCritical = withHeader(u"{\"crit\":[\"kid\"],\"kid\":\"k\"}"_s);
        QTest::addRow("crit names a JWS member")
            << definedCritical << u"s3cret"_s
            << QelJWTStatus{u"Not valid: crit lists “kid”, which JWS defines"_s, Tone::error,
                            {u"HS256"_s, size(definedCritical)}};
        // RFC 7516's compact form: five parts, a readable header naming "enc".
        const QString encrypted = u"eyJhbGciOiJSU0EtT0FFUC0yNTYiLCJlbmMiOiJBMjU2R0NNIn0.a2V5.aXY.Y2lwaGVy.dGFn"_s;
        QTest::addRow("encrypted token") << encrypted << QString()
                                         << QelJWTStatus{u"Encrypted token (JWE)"_s, Tone::info,
                                                         {u"RSA-OAEP-256 · A256GCM"_s, u"5 parts · 74 B"_s}};
    }
    void decoderStatus()
    {
        QFETCH(QString, token);
        QFETCH(QString, secret);
        QFETCH(QelJWTStatus, status);
        QelJWTModel model;
        model.setToken(token);
        model.setSecret(secret);
        QCOMPARE(DesktopWorkspace::decoderStatus(model, now), status);
    }

    // Home's and Quick Paste's card gives the decoder's verdict on a token it never verifies,
    // in the decoder's words; PyJWT's answer to jwt.decode is in each row's name.
    void pasteCardGivesTheDecodersVerdict_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("decoder");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("signature");
        const auto segment = [](const QByteArray &json) {
            return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        const auto signedWith = [&](const QByteArray &alg, const QString &claims) {
            return segment("{\"alg\":\"" + alg + "\",\"typ\":\"JWT\"}") + u'.' + segment(claims.toUtf8())
                + u".c2lnbmF0dXJlLWJ5dGVz"_s;
        };
        const QString nbfAhead = u"{\"sub\":\"1\",\"nbf\":"_s + QString::number(1'700'000'000 + 2 * 86400) + u",\"exp\":"_s
            + QString::number(1'700'000'000 + 5 * 86400) + u'}';
        QTest::addRow("valid, decodes") << hs256(expClaims(3600)) << u"Valid JWT"_s << u"Valid JWT"_s
                                        << u"not verified"_s;
        QTest::addRow("nbf ahead, ImmatureSignatureError") << hs256(nbfAhead) << u"Not yet valid"_s
                                                           << u"Not yet valid"_s << u"not verified"_s;
        QTest::addRow("expired, ExpiredSignatureError") << hs256(expClaims(-3600)) << u"Expired 1 hour ago"_s
                                                        << u"Expired"_s << u"not verified"_s;
        QTest::addRow("alg none, InvalidAlgorithmError")
            << segment(R"({"alg":"none"})") + u'.' + segment(expClaims(3600).toUtf8()) + u'.' << u"Unsigned token"_s
            << u"Unsigned token"_s << u"unsigned"_s;
        QTest::addRow("alg None, InvalidAlgorithmError")
            << segment(R"({"alg":"None","typ":"JWT"})") + u'.' + segment(expClaims(2100).toUtf8()) + u'.'
            << u"Unsigned token"_s << u"Unsigned token"_s << u"unsigned"_s;
        QTest::addRow("string exp, DecodeError")
            << hs256(u"{\"sub\":\"1\",\"exp\":\"1700003600\"}"_s) << u"exp isn’t a NumericDate"_s
            << u"exp isn’t a NumericDate"_s << u"not verified"_s;
        QTest::addRow("alg none with a signature, InvalidAlgorithmError")
            << signedWith("none", expClaims(3600)) << u"Unsigned token"_s << u"Unsigned token"_s << u"unsigned"_s;
        QTest::addRow("EdDSA") << signedWith("EdDSA", expClaims(3600)) << u"Valid JWT"_s << u"Valid JWT"_s
                               << u"not verified"_s;
        QTest::addRow("EdDSA expired, ExpiredSignatureError") << signedWith("EdDSA", expClaims(-3600))
                                                              << u"Expired 1 hour ago"_s << u"Expired"_s << u"not verified"_s;
        QTest::addRow("ES256K, not checked here") << signedWith("ES256K", expClaims(3600)) << u"Valid JWT"_s
                                                  << u"Valid JWT"_s << u"ES256K can’t be verified here"_s;
        // RFC 7515 section 4.1.11: a critical extension the reader doesn't implement makes the token invalid.
        QTest::addRow("unknown crit")
            << signedWith("HS256\",\"crit\":[\"exp-policy\"],\"exp-policy\":\"strict", expClaims(3600))
            << u"Not valid: crit “exp-policy” isn’t understood"_s << u"Not valid: crit “exp-policy” isn’t understood"_s
            << u"not verified"_s;
    }
    void pasteCardGivesTheDecodersVerdict()
    {
        QFETCH(QString, token);
        QFETCH(QString, decoder);
        QFETCH(QString, card);
        QFETCH(QString, signature);
        QelJWTModel model;
        model.setToken(token);
        QCOMPARE(DesktopWorkspace::decoderStatus(model, now).text, decoder);
        const auto chip = [](const WorkspaceFeature::PasteReport &report, const QString &label) {
            for (const WorkspaceFeature::PasteHighlight &highlight : report.highlights) {
                if (highlight.label == label)
                    return highlight.value;
            }
            return QString();
        };
        for (const QString &pasted : {token, u"Authorization: Bearer "_s + token}) {
            const auto report = WorkspaceFeature::PasteAnalyzer::pastedJWTReport(pasted, now);
            QVERIFY(report);
            QCOMPARE(chip(*report, u"Status"_s), card);
            QCOMPARE(chip(*report, u"Signature"_s), signature);
            // The card's header, which shows the minimal report, leads with that verdict; only a
            // usable token leads with its expiry.
            const auto headline = report->minimal().headlineHighlight();
            QVERIFY(headline);
            if (card == u"Valid JWT")
                QVERIFY2(headline->value.startsWith(u"expires "), qPrintable(headline->value));
            else if (card == u"Expired")
                QVERIFY2(headline->value.startsWith(u"expired "), qPrintable(headline->value));
            else
                QCOMPARE(headline->value, card);
            // The header table says so beside the algorithm, as the decoder does under its inputs.
            if (signature.contains(u"can’t")) {
                const auto header = std::find_if(report->sections.cbegin(), report->sections.cend(),
                                                 [](const auto &section) { return section.title == u"Header"; });
                QVERIFY(header != report->sections.cend());
                const auto &rows = std::get<WorkspaceFeature::PasteSection::Table>(header->content).table.rows;
                QVERIFY(!rows.isEmpty());
                QVERIFY(rows.first().cells.value(2).endsWith(u" · can’t be verified here"));
            }
        }
        if (signature.contains(u"can’t"))
            QCOMPARE(model.verification(), signature);
    }

    // The verdict follows the clock: the same token turns from valid to expired as the
    // timeline's date passes "exp".
    void verdictFollowsTheClock()
    {
        QelJWTModel model;
        model.setToken(hs256(expClaims(20)));
        QCOMPARE(DesktopWorkspace::decoderStatus(model, now).text, u"Valid JWT"_s);
        QCOMPARE(DesktopWorkspace::decoderStatus(model, now.addSecs(30)).text, u"Expired now"_s);
        QCOMPARE(DesktopWorkspace::decoderStatus(model, now.addSecs(7200)).text, u"Expired 2 hours ago"_s);
    }

    void decodeFailure_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("detail");
        QTest::addRow("two parts") << u"abc.def"_s << u"Expected 3 parts separated by dots. Found 2."_s;
        QTest::addRow("one part") << u"abc"_s << u"Expected 3 parts separated by dots. Found 1."_s;
        QTest::addRow("three parts") << u"abc.def.ghi"_s << u"The header or payload isn’t Base64URL-encoded JSON."_s;
        QTest::addRow("five parts, no JWE header") << u"a.b.c.d.e"_s << u"Expected 3 parts separated by dots. Found 5."_s;
    }
    void decodeFailure()
    {
        QFETCH(QString, token);
        QFETCH(QString, detail);
        QelJWTModel model;
        model.setToken(token);
        QCOMPARE(DesktopWorkspace::decodeFailure(model), (std::optional(QelJWTDecodeFailure{u"Not a valid JWT"_s, detail})));
        // An encrypted token shows its header, and is no failure to repair.
        model.setToken(u"eyJhbGciOiJSU0EtT0FFUC0yNTYiLCJlbmMiOiJBMjU2R0NNIn0.a2V5.aXY.Y2lwaGVy.dGFn"_s);
        const auto encrypted = DesktopWorkspace::decodeFailure(model);
        QVERIFY(encrypted && !encrypted->isError);
        QCOMPARE(encrypted->title, u"Encrypted token (JWE)"_s);
        QVERIFY(encrypted->detail.startsWith(u"Header {\"alg\":\"RSA-OAEP-256\",\"enc\":\"A256GCM\"}."_s));
        QCOMPARE(model.payloadText(), u"{\n  \"alg\": \"RSA-OAEP-256\",\n  \"enc\": \"A256GCM\"\n}"_s);
        model.setToken(hs256(u"{}"_s));
        QVERIFY(!DesktopWorkspace::decodeFailure(model));
    }

    void captionsAndRows()
    {
        const auto header = *QelJSON::parse(u"{\"alg\":\"RS256\",\"typ\":3,\"exp\":1700000000}"_s);
        QCOMPARE(headerCaption(header), u"RS256"_s);
        QCOMPARE(headerCaption(*QelJSON::parse(u"{\"alg\":\"HS256\",\"typ\":\"JWT\"}"_s)), u"HS256 · JWT"_s);
        QCOMPARE(payloadCaption(*QelJSON::parse(u"[1,2]"_s)), u"0 claims"_s);
        QCOMPARE(payloadCaption(*QelJSON::parse(u"{\"a\":1}"_s)), u"1 claim"_s);

        const auto payload = *QelJSON::parse(u"{\"sub\":\"u1\",\"alg\":[1,{\"a\":null}],\"iat\":0,\"exp\":1699999000,\"x\":true}"_s);
        const QList<QelJWTClaimRow> rows = claimRows(payload, now);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], (QelJWTClaimRow{u"sub"_s, u"u1"_s, {}, false, u"Subject, the user"_s}));
        QCOMPARE(rows[1], (QelJWTClaimRow{u"alg"_s, u"[1,{\"a\":null}]"_s, {}, false, u"Signing algorithm"_s}));
        QCOMPARE(rows[2], (QelJWTClaimRow{u"iat"_s, u"0"_s, timeClaimDateText(0), false, u"Issued at"_s}));
        QCOMPARE(rows[3], (QelJWTClaimRow{u"exp"_s, u"1699999000"_s, timeClaimDateText(1699999000) + u" · 17 min ago"_s,
                                          true, u"Expires at"_s}));
        QCOMPARE(rows[4].description, u"Custom claim"_s);
        // A "nbf" still ahead says how far, in the warning colour; once passed, its date alone.
        const auto notBefore = *QelJSON::parse(u"{\"nbf\":1700172800}"_s);
        QCOMPARE(claimRows(notBefore, now)[0], (QelJWTClaimRow{u"nbf"_s, u"1700172800"_s,
                                                              timeClaimDateText(1700172800) + u" · in 2 days"_s, true,
                                                              u"Not before"_s}));
        QCOMPARE(claimRows(notBefore, now.addDays(3))[0].dateLine, timeClaimDateText(1700172800));
        QVERIFY(!claimRows(notBefore, now.addDays(3))[0].warning);
        // The header's own "exp" is dated in its rows too.
        QCOMPARE(claimRows(header, now)[2].dateLine, timeClaimDateText(1700000000) + u" · now"_s);
        QVERIFY(claimRows(*QelJSON::parse(u"[1]"_s), now).isEmpty());
    }

    void badgeAndOverride()
    {
        QelJWTModel model;
        const QString token = hs256(u"{}"_s);
        model.setToken(token);
        QelJWTBadge badge = verificationBadge(model);
        QCOMPARE(badge.text, u"Not verified"_s);
        QCOMPARE(badge.tooltip, u"Enter the HMAC secret to verify"_s);
        model.setSecret(u"wrong"_s);
        QCOMPARE(verificationBadge(model).text, u"Doesn’t match"_s);
        model.setSecret(u"s3cret"_s);
        QCOMPARE(verificationBadge(model).text, u"Verified"_s);
        QVERIFY(verificationBadge(model).tooltip.isEmpty());
        // A matching signature on a header with a critical extension is accepted by no verifier.
        model.setToken(*QelJWTModel::encode(u"{}", u"{\"crit\":[\"b64\"],\"b64\":false}", u"HS256", u"s3cret", false).token);
        badge = verificationBadge(model);
        QCOMPARE(badge.verified, std::optional(false));
        QCOMPARE(badge.text, u"Not accepted"_s);
        QCOMPARE(badge.tooltip, u"The signature matches, but crit “b64” isn’t understood: no verifier may accept the token."_s);
        // An unsigned token is a warning in the badge too, not a check still to make.
        model.setToken(u"eyJhbGciOiJub25lIn0.e30."_s);
        badge = verificationBadge(model);
        QCOMPARE(badge.text, u"Unsigned"_s);
        QVERIFY(badge.unsignedToken);
        QCOMPARE(badge.tooltip, u"Unsigned token (alg: none)"_s);
        model.setToken(token);

        selectVerifyAlgorithm(model, 0);
        QVERIFY(!model.verifyAlgorithm());
        selectVerifyAlgorithm(model, 3);
        QCOMPARE(model.verifyAlgorithm(), std::optional<QString>(u"RS256"_s));
        QCOMPARE(effectiveVerifyAlgorithm(model), u"RS256"_s);
        QCOMPARE(verifyAlgorithmIndex(model), 3);
        model.setToken(hs256(u"{\"a\":1}"_s));
        QVERIFY(!model.verifyAlgorithm());

        // No entry of the twelve stands for an algorithm the token doesn't name: the chip
        // shows the token's own word.
        model.setToken(u"eyJ0eXAiOiJKV1QifQ.e30.x"_s);
        QCOMPARE(effectiveVerifyAlgorithm(model), u"none"_s);
        QCOMPARE(verifyAlgorithmIndex(model), -1);
        QCOMPARE(verifyAlgorithmTitle(model), u"No alg"_s);
        QVERIFY(!canVerify(model));
        model.setToken(u"eyJhbGciOiJFZERTQSJ9.e30.x"_s); // {"alg":"EdDSA"}
        QCOMPARE(verifyAlgorithmTitle(model), u"EdDSA"_s);
        QCOMPARE(verifyAlgorithmIndex(model), -1);
        QVERIFY(canVerify(model));
        model.setToken(u"eyJhbGciOiJFUzI1NksifQ.e30.x"_s); // {"alg":"ES256K"}
        QVERIFY(!canVerify(model));
        model.setToken(u"eyJhbGciOiJFZERTQSJ9.e30.x"_s);
        selectVerifyAlgorithm(model, 3);
        QCOMPARE(verifyAlgorithmTitle(model), u"RS256"_s);
        QVERIFY(canVerify(model));
    }

    void builderStatus_data()
    {
        QTest::addColumn<QString>("claims");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QelJWTStatus>("status");
        QTest::addColumn<QString>("meta");
        const QelJWTStatus empty{u"Empty payload"_s, Tone::none, {}};
        QTest::addRow("blank") << u"  \n"_s << QString() << 0 << empty << QString();
        QTest::addRow("empty object") << u"{\n\n}"_s << u"k"_s << 0 << empty << QString();
        QTest::addRow("array") << u"[]"_s << QString() << 0
                               << QelJWTStatus{u"The payload must be a JSON object"_s, Tone::error, {}}
                               << u"! The payload must be a JSON object"_s;
        QTest::addRow("no key") << u"{\"sub\":\"1\"}"_s << QString() << 0
                                << QelJWTStatus{u"Not signed yet"_s, Tone::warning, {u"HS256"_s, u"2 of 3 parts"_s}}
                                << u"1 claim"_s;
        QTest::addRow("no PEM key") << u"{\"a\":1,\"b\":2}"_s << u"s3cret"_s << 3
                                    << QelJWTStatus{u"Paste a PEM private key to sign RS256"_s, Tone::error, {u"RS256"_s}}
                                    << u"2 claims"_s;
        QTest::addRow("index above the table") << u"{\"a\":1}"_s << QString() << 40
                                               << QelJWTStatus{u"Not signed yet"_s, Tone::warning, {u"ES512"_s, u"2 of 3 parts"_s}}
                                               << u"1 claim"_s;
    }
    void builderStatus()
    {
        QFETCH(QString, claims);
        QFETCH(QString, key);
        QFETCH(int, algorithm);
        QFETCH(QelJWTStatus, status);
        QFETCH(QString, meta);
        QelJWTModel model;
        model.setClaims(claims);
        model.setSigningKey(key);
        model.setAlgorithm(algorithm);
        QCOMPARE(DesktopWorkspace::builderStatus(model, now), status);
        const auto caption = payloadMeta(payloadProblem(model), model);
        QCOMPARE(caption ? (caption->isProblem ? u"! "_s : QString()) + caption->text : QString(), meta);
    }

    void signedAndPositionedProblems()
    {
        QelJWTModel model;
        model.setClaims(u"{\"exp\": 1700000090}"_s);
        model.setSigningKey(u"s3cret"_s);
        const QString token = *model.encoded().token;
        QCOMPARE(DesktopWorkspace::builderStatus(model, now),
                 (QelJWTStatus{u"Signed"_s, Tone::ok, {u"HS256"_s, u"Expires in 2 min"_s, size(token)}}));
        QCOMPARE(DesktopWorkspace::builderStatus(model, now.addSecs(180)).facts[1], u"Expired 2 min ago"_s);

        model.setClaims(u"{\n  \"a\": 1,\n  \"b\" 2\n}"_s);
        const auto problem = payloadProblem(model);
        QVERIFY(problem && problem->line == 3);
        QVERIFY(problem->message.startsWith(u"Line 3: "));
        const QelJWTStatus status = DesktopWorkspace::builderStatus(model, now);
        QCOMPARE(status.text, u"Payload is not valid JSON"_s);
        QCOMPARE(status.facts, QStringList{problemPosition(3, problem->column)});
        QVERIFY(status.facts[0].startsWith(u"Line 3, column "));
        QVERIFY(!needsKeyHint(model));
    }

    void timeClaims()
    {
        QelJWTModel model;
        model.setClaims(u"{\n  \"iat\": 0,\n  \"nbf\": 1700000600,\n  \"note\": [\"exp\"],\n  \"exp\": 1700000900\n}"_s);
        QCOMPARE(timeClaimSummary(model, now), u"iat "_s + timeClaimDateText(0) + u" · nbf in 10 min · exp in 15 min"_s);
        const QMap<int, QString> notes = timeClaimAnnotations(model, now);
        QCOMPARE(notes, (QMap<int, QString>{{1, timeClaimDateText(0)}, {2, u"in 10 min"_s}, {3, u"in 15 min"_s},
                                            {4, u"in 15 min"_s}}));
        model.setClaims(u"{\"iat\": 0, \"nbf\": 1700000600, \"exp\": 1700000900}"_s);
        QCOMPARE(timeClaimAnnotations(model, now), (QMap<int, QString>{{0, u"in 15 min"_s}}));
        QString nineteen = u"{\n\"exp\": 1700000900"_s;
        for (int i = 0; i < 16; ++i)
            nineteen += u",\n\"c"_s + QString::number(i) + u"\": 1"_s;
        model.setClaims(nineteen + u"\n}"_s);
        QVERIFY(timeClaimAnnotations(model, now).isEmpty());
        QCOMPARE(timeClaimSummary(model, now), u"exp in 15 min"_s);
        model.setClaims(u"{\"exp\": \"1700000900\"}"_s);
        QVERIFY(timeClaimSummary(model, now).isEmpty() && timeClaimAnnotations(model, now).isEmpty());
    }

    void keyHints()
    {
        QelJWTModel model;
        model.setClaims(u"{\"a\":1}"_s);
        QVERIFY(needsKeyHint(model) && signsWithHMAC(model));
        model.setSigningKey(u" "_s);
        QVERIFY(!needsKeyHint(model));
        model.selectAlgorithm(9);
        QVERIFY(!signsWithHMAC(model));
    }

    void maskedKeyMarkers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addRow("RSA") << u"-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n"_s
                             << u"-----BEGIN RSA PRIVATE KEY-----"_s << u"-----END RSA PRIVATE KEY-----"_s;
        QTest::addRow("bare body") << u"MIIEvQIBADANBgkqhkiG9w0BAQEFAASC"_s << u"-----BEGIN PRIVATE KEY-----"_s
                                   << u"-----END PRIVATE KEY-----"_s;
        QTest::addRow("parameters first")
            << u"  -----BEGIN EC PARAMETERS-----\t\nBggq\n-----END EC PARAMETERS-----\n-----BEGIN EC PRIVATE KEY-----\nMHcC\n-----END EC PRIVATE KEY-----"_s
            << u"-----BEGIN EC PARAMETERS-----"_s << u"-----END EC PRIVATE KEY-----"_s;
    }
    void maskedKeyMarkers()
    {
        QFETCH(QString, key);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QCOMPARE(DesktopWorkspace::maskedKeyMarkers(key), (std::pair{begin, end}));
    }
};

QTEST_GUILESS_MAIN(TestQelJWTStatus)
#include "tst_QelJWTStatus.moc"
