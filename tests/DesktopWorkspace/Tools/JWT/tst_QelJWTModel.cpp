/*
 * Checks the JWT model from both ends: a token pasted in is decoded, coloured and verified, and
 * one built from claims is signed and handed over to the decoder. Expected signatures are computed
 * here with Qt's HMAC class or by the openssl command, so the model's own signer is not its only
 * judge. The table functions feed rows to the test function whose name they extend with "_data".
 * The key folder is filled once before the tests and is the only state they share; models are
 * created afresh inside the test functions. Where a test sets several inputs, their order matters,
 * because a new token or algorithm can drop or swap values set earlier.
 */
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "Engines/Security/QelJWTAlgorithms.h"

#include "JWTTestKeys.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// Encodes one part of a token the way a JWT spells it: URL-safe Base64 with the padding left off.
// "{}" becomes "e30", where ordinary Base64 would give "e30=".
QString segment(QByteArrayView bytes)
{
    return QString::fromLatin1(
        bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Comparing the text instead of the values makes member order and the spelling of numbers count,
// and a failed comparison prints readable JSON.
QString json(const QelJSON &value)
{
    return value.toJSONText();
}

// Returns the raw digest bytes, not hex, because a token carries these bytes in Base64.
QByteArray hmac(QCryptographicHash::Algorithm hash, const QByteArray &key, const QString &input)
{
    // The message comes first and the key second. Both are byte arrays, so swapping them would
    // still compile and give a different digest.
    return QMessageAuthenticationCode::hash(input.toUtf8(), key, hash);
}

// Already encoded, so tokens are put together by plain concatenation. decoding() and
// tokenHighlights_data() have a local of the same name that hides this one.
const QString payload = segment(R"({"sub":"42","name":"Ada"})");

// A token with the header, the payload above and an HS256 signature under `key`.
QString hs256Token(const char *header, const QByteArray &key)
{
    // The signature covers the encoded text "header.payload" with its dot, not the JSON behind it.
    const QString input = segment(header) + u'.' + payload;
    return input + u'.' + segment(hmac(QCryptographicHash::Sha256, key, input));
}

} // namespace

// Qt Test runs the private slots as tests, so opensslToken() stays outside that section. The key
// folder belongs to this object and is removed with it.
class tst_QelJWTModel : public QObject
{
    Q_OBJECT

    JWTTestKeys m_keys;

    // A token with the header and payload above signed by openssl with an RSA or EC key.
    QString opensslToken(const char *header, const QString &keyFile) const
    {
        // The header is only copied into the token and does not steer the signing, which always
        // uses SHA-256. That lets a row pair an HS256 header with an RSA signature.
        const QString input = segment(header) + u'.' + payload;
        // The same file is overwritten for each token, so it has to be written before openssl is
        // called and holds only the latest input.
        m_keys.write(u"input.txt"_s, input.toUtf8());
        // With an RSA key this gives the PKCS#1 v1.5 signature that RS256 uses. With an EC key
        // openssl writes a DER structure, while an ES256 token carries two plain 32-byte numbers,
        // so the ES256 rows built from this helper expect a verdict of none or false.
        const auto signature =
            m_keys.openssl({u"dgst"_s, u"-sha256"_s, u"-sign"_s, keyFile, u"-binary"_s, u"input.txt"_s});
        // The checking macros of Qt Test leave with a plain return, which a function returning a
        // QString can't do, so a failure ends the whole run.
        if (!signature)
            qFatal("openssl could not sign");
        return input + u'.' + segment(*signature);
    }

private Q_SLOTS:
    // When initTestCase fails, Qt Test runs none of the test functions, so the code below may read
    // key files without asking whether they exist.
    void initTestCase() { QVERIFY2(m_keys.make(), "the openssl command could not make the test keys"); }

    void decoding_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("error");
        const QString threeParts = u"A JWT has three parts separated by dots."_s;
        const QString undecodable = u"Couldn’t decode header or payload."_s;
        const QString header = segment(R"({"alg":"HS256"})");

        // An empty field is not a mistake: it decodes to two empty objects without an error.
        QTest::addRow("empty") << QString() << u"{}"_s << u"{}"_s << QString();
        // Only a text of no characters at all counts as empty. Spaces are judged as a token with
        // too few parts.
        QTest::addRow("only spaces") << u"   "_s << u"{}"_s << u"{}"_s << threeParts;
        // No closing dot means no third part, even though the header and payload could be read.
        // Both still come back as {}.
        QTest::addRow("two parts") << header + u'.' + payload << u"{}"_s << u"{}"_s << threeParts;
        QTest::addRow("four parts") << header + u'.' + payload + u".a.b"_s << u"{}"_s << u"{}"_s << threeParts;
        // Surrounding whitespace is dropped, and an empty signature after the last dot is still a
        // third part.
        QTest::addRow("ends in a dot, trimmed") << u"\n "_s + header + u'.' + payload + u". \n"_s
                                                << u"{\"alg\":\"HS256\"}"_s << u"{\"sub\":\"42\",\"name\":\"Ada\"}"_s
                                                << QString();
        // Decoding takes any JSON value as the header; it does not insist on an object.
        QTest::addRow("array header") << segment("[1,2]") + u'.' + payload + u".sig"_s << u"[1,2]"_s
                                      << u"{\"sub\":\"42\",\"name\":\"Ada\"}"_s << QString();
        QTest::addRow("standard alphabet, padded") << header + u".eyJhIjoiPz8/Pj4+In0=.x"_s << u"{\"alg\":\"HS256\"}"_s
                                                   << u"{\"a\":\"?\?\?>>>\"}"_s << QString();
        // The header is 15 bytes, so 20 characters; the added "A" makes 21. One character left
        // over after groups of four carries 6 bits, too few for a byte, so the part can't be
        // decoded. The sound payload is given up with it.
        QTest::addRow("remainder of one") << header + u"A."_s + payload + u".x"_s << u"{}"_s << u"{}"_s << undecodable;
        // One unreadable part is enough: the valid header is reported as {} too.
        QTest::addRow("payload not JSON") << header + u'.' + segment("nope") + u".x"_s << u"{}"_s << u"{}"_s
                                          << undecodable;
        // The bytes C0 AF are an overlong form that UTF-8 forbids. They must be refused, not
        // replaced by a substitute character that would leave valid JSON.
        QTest::addRow("payload not UTF-8") << header + u'.' + segment("{\"a\":\"\xC0\xAF\"}") + u".x"_s << u"{}"_s
                                           << u"{}"_s << undecodable;
    }

    void decoding()
    {
        QFETCH(QString, token);
        QFETCH(QString, header);
        QFETCH(QString, payload);
        QFETCH(QString, error);
        QelJWTModel model;
        model.setToken(token);
        const QelJWTModel::Decoded decoded = model.decoded();
        QCOMPARE(json(decoded.header), header);
        QCOMPARE(json(decoded.payload), payload);
        QCOMPARE(decoded.error, error);
    }

    void payloadText()
    {
        // A model without a token already shows {}, so a view has text to display from the start.
        QelJWTModel model;
        QCOMPARE(model.payloadText(), u"{}"_s);
        model.setToken(segment("{}") + u'.' + payload + u'.');
        QCOMPARE(model.payloadText(), u"{\n  \"sub\": \"42\",\n  \"name\": \"Ada\"\n}"_s);
        // A token that can't be decoded goes back to {} and does not leave the previous payload
        // standing.
        model.setToken(u"a.b"_s);
        QCOMPARE(model.payloadText(), u"{}"_s);
    }

    // The decoding reads the header and payload only: a new signature keeps it, and its
    // revision; anything before the last dot gives a new one.
    void decodedRevision_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("kept");
        // The rows share this text up to the last dot, so what follows it in a row decides whether
        // the decoding may be kept.
        const QString signedPart = segment(R"({"alg":"HS256"})") + u'.' + payload;
        QTest::addRow("the same token") << signedPart + u".sig"_s << signedPart + u".sig"_s << true;
        QTest::addRow("a new signature") << signedPart + u".sig"_s << signedPart + u".other"_s << true;
        // The last dot stays, so the text before it is the same and an empty signature changes
        // nothing.
        QTest::addRow("the signature removed") << signedPart + u".sig"_s << signedPart + u"."_s << true;
        QTest::addRow("a new payload") << signedPart + u".sig"_s << signedPart + u"A.sig"_s << false;
        // The last dot moves behind "sig", which makes the text before it longer. Keeping the old
        // result here would miss the error for four parts.
        QTest::addRow("a fourth part") << signedPart + u".sig"_s << signedPart + u".sig.x"_s << false;
        QTest::addRow("no dot left") << u"abc"_s << u"abd"_s << false;
        QTest::addRow("emptied") << signedPart + u".sig"_s << QString() << false;
    }
    void decodedRevision()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, kept);
        QelJWTModel model;
        model.setToken(before);
        // Only equality of the two revisions is tested; the number itself has no expected value.
        const quint64 revision = model.decodedRevision();
        model.setToken(after);
        QCOMPARE(model.decodedRevision() == revision, kept);
        // A model that never saw the earlier token gives the reference, so a decoding that was
        // kept wrongly shows up as a difference even if the revision looks right.
        QelJWTModel fresh;
        fresh.setToken(after);
        QCOMPARE(json(model.decoded().header), json(fresh.decoded().header));
        QCOMPARE(json(model.decoded().payload), json(fresh.decoded().payload));
        QCOMPARE(model.decoded().error, fresh.decoded().error);
    }

    // The algorithm chosen for verifying belongs to one token and must not outlive it.
    void tokenChangeDropsVerifyAlgorithm()
    {
        QelJWTModel model;
        model.setToken(u"a.b.c"_s);
        model.setVerifyAlgorithm(u"RS256"_s);
        // The spy is created after the first two calls, so their signals are not counted.
        QSignalSpy changes(&model, &QelModel::changed);
        // Setting the same text again is no change: no signal is sent and the chosen algorithm
        // survives.
        model.setToken(u"a.b.c"_s);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model.verifyAlgorithm(), u"RS256"_s);
        model.setToken(u"a.b.d"_s);
        QCOMPARE(model.verifyAlgorithm(), std::nullopt);
        // The count is for the whole test, and the equal token added nothing, so both signals come
        // from the one call that changed the token and dropped the algorithm.
        QCOMPARE(changes.count(), 2);
    }

    void tokenHighlights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QelHighlight>>("spans");
        // Positions and lengths count characters of the text. The last two fields are the same for
        // all expected spans.
        const auto span = [](qsizetype at, qsizetype length, QelTone tone) {
            return QelHighlight{at, length, tone, std::nullopt, 1.0};
        };
        // These names hide the encoded payload above; in this function they are colours.
        const QelTone header = QelTone::custom(0xC4366B), payload = QelTone::custom(0x7A3FC2),
                      signature = QelTone::custom(0x0A7AFF), dot = QelTone::Dim3;
        // The spans cover the text without gaps: 2 + 1 + 3 + 1 + 1 makes the 8 characters of
        // "aa.bbb.c".
        QTest::addRow("three parts") << u"aa.bbb.c"_s
                                     << QList{span(0, 2, header), span(2, 1, dot), span(3, 3, payload),
                                              span(6, 1, dot), span(7, 1, signature)};
        // The empty second part still gets a span, of length 0 at position 2, where the next dot
        // starts too. Without it the colours of the later parts would move up by one. Text after
        // the third dot is in plain ink.
        QTest::addRow("a fourth part") << u"a..b.cc"_s
                                       << QList{span(0, 1, header), span(1, 1, dot), span(2, 0, payload),
                                                span(2, 1, dot), span(3, 1, signature), span(4, 1, dot),
                                                span(5, 2, QelTone::Ink)};
        // Empty text gives one empty header span, not an empty list.
        QTest::addRow("empty") << QString() << QList{span(0, 0, header)};
    }

    void tokenHighlights()
    {
        QFETCH(QString, text);
        QFETCH(QList<QelHighlight>, spans);
        QCOMPARE(QelJWTModel::tokenHighlights(text), spans);
    }

    void verification_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("base64");
        QTest::addColumn<QString>("verifyAlgorithm"); // empty: none
        // Three outcomes: none means no check could be made, false means the signature was judged
        // and found wrong. Tests that mix the two up would hide a missing key behind a bad
        // signature.
        QTest::addColumn<std::optional<bool>>("verdict");
        QTest::addColumn<QString>("explanation");
        const char *hs = R"({"alg":"HS256","typ":"JWT"})";
        const char *rs = R"({"alg":"RS256"})";
        const char *es = R"({"alg":"ES256"})";
        const QString hsToken = hs256Token(hs, "k3y");
        const QString rsToken = opensslToken(rs, u"rsa2048.pem"_s);
        const QString rsaPublic = m_keys.text(u"rsa2048.pub"_s);
        const QString doesNotFit = u"This key doesn’t fit "_s;
        const std::optional<bool> none;

        QTest::addRow("HS256 without secret") << hsToken << QString() << false << QString() << none
                                              << u"Enter the HMAC secret to verify"_s;
        QTest::addRow("HS256 right secret") << hsToken << u"k3y"_s << false << QString() << std::optional(true)
                                            << QString();
        // A trailing space is part of the secret. Trimming it would make this row true.
        QTest::addRow("HS256 secret not trimmed") << hsToken << u"k3y "_s << false << QString()
                                                  << std::optional(false) << QString();
        QTest::addRow("HS256 wrong secret") << hsToken << u"key"_s << false << QString() << std::optional(false)
                                            << QString();
        // "Af5/" decodes to the three bytes 01 FE 7F, which are the key the token was signed with.
        QTest::addRow("HS256 Base64 secret") << hs256Token(hs, "\x01\xfe\x7f") << u"Af5/"_s << true << QString()
                                             << std::optional(true) << QString();
        // With the flag off the same four characters are themselves the key, so the token is
        // signed with the text.
        QTest::addRow("HS256 Base64 secret off") << hs256Token(hs, "Af5/") << u"Af5/"_s << false << QString()
                                                 << std::optional(true) << QString();
        // Text that isn't Base64 gives no key at all, hence no verdict instead of false.
        QTest::addRow("HS256 invalid Base64 secret") << hsToken << u"!!"_s << true << QString() << none << QString();
        // An HMAC signature has to match in its unpadded spelling. The 32 bytes take 43
        // characters, and the "=" that would fill them up to 44 is enough to fail.
        QTest::addRow("HS256 padded signature") << hsToken + u'=' << u"k3y"_s << false << QString()
                                                << std::optional(false) << QString();
        // An RSA signature is judged by its bytes, so padding does no harm: 256 bytes take 342
        // characters, and "==" completes 344.
        QTest::addRow("RS256 padded signature") << rsToken + u"=="_s << rsaPublic << false << QString()
                                                << std::optional(true) << QString();
        // A signature that can't be decoded is a wrong signature, so the verdict is false and not
        // none.
        QTest::addRow("RS256 signature not Base64") << segment(rs) + u'.' + payload + u".***"_s << rsaPublic << false
                                                    << QString() << std::optional(false) << QString();
        QTest::addRow("RS256 without key") << rsToken << QString() << false << QString() << none
                                           << u"Paste the issuer’s public key or certificate (PEM), or its JWK Set, to verify RS256"_s;
        // Differs from the row above in that something was entered: the message speaks of the
        // text's form and no longer asks for a key.
        QTest::addRow("RS256 plain text key") << rsToken << u"k3y"_s << false << QString() << none
                                              << u"That isn’t a PEM public key or certificate, nor a JWK"_s;
        // The key's kind as `openssl pkey -text` names it ("Private-Key: (2048 bit…)",
        // "NIST CURVE: P-384"), against the kind the name asks for.
        QTest::addRow("RS256 EC key") << rsToken << m_keys.text(u"p256.pub"_s) << false << QString() << none
                                      << u"That’s a P-256 key; RS256 needs an RSA key"_s;
        QTest::addRow("ES256 RSA key") << opensslToken(es, u"p256.pem"_s) << rsaPublic << false << QString() << none
                                       << u"That’s an RSA key; ES256 needs a P-256 key"_s;
        // The key's kind is found inside a certificate as well, with the same message as for the
        // bare public key.
        QTest::addRow("ES256 RSA certificate") << opensslToken(es, u"p256.pem"_s) << m_keys.text(u"rsa2048.crt"_s)
                                               << false << QString() << none
                                               << u"That’s an RSA key; ES256 needs a P-256 key"_s;
        // A private key is recognised too, and its curve is named, before any signature is
        // checked.
        QTest::addRow("ES256 P-384 private key") << opensslToken(es, u"p256.pem"_s) << m_keys.text(u"p384.pem"_s)
                                                 << false << QString() << none
                                                 << u"That’s a P-384 key; ES256 needs a P-256 key"_s;
        // sec1.pem is a P-256 key, so it passes the check of its kind and the signature is really
        // tested. It belongs to another pair than p256.pem, which makes the verdict false.
        QTest::addRow("ES256 SEC1 key of the curve, not the signer") << opensslToken(es, u"p256.pem"_s)
                                                                     << m_keys.text(u"sec1.pem"_s) << false
                                                                     << QString() << std::optional(false) << QString();
        // The frame lines are those of a PEM key but the content is none, so no kind can be named
        // and the general message is used.
        QTest::addRow("ES256 unreadable key block") << opensslToken(es, u"p256.pem"_s)
                                                    << u"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----"_s
                                                    << false << QString() << none << doesNotFit + u"ES256"_s;
        // Takes the third part of a genuine token and puts it behind another payload. The key and
        // the form are right, so only the signed content can cause the false verdict.
        QTest::addRow("RS256 tampered") << segment(rs) + u'.' + segment("{}") + u'.' + rsToken.section(u'.', 2)
                                        << rsaPublic << false << QString() << std::optional(false) << QString();
        // A secret is present, yet an unsigned token gets no verdict: there is nothing it could be
        // compared with.
        QTest::addRow("alg none") << segment(R"({"alg":"none"})") + u'.' + payload + u'.' << u"k3y"_s << false
                                  << QString() << none << u"Unsigned token (alg: none)"_s;
        // The message is about the key, so EdDSA is let through to the key check. ES256K in the
        // next row is turned away by its name with the same key text.
        QTest::addRow("alg EdDSA, plain text key") << segment(R"({"alg":"EdDSA"})") + u'.' + payload + u".AA"_s << u"k3y"_s
                                                   << false << QString() << none
                                                   << u"That isn’t a PEM public key or certificate, nor a JWK"_s;
        QTest::addRow("alg ES256K") << segment(R"({"alg":"ES256K"})") + u'.' + payload + u".AA"_s << u"k3y"_s << false
                                    << QString() << none << u"ES256K can’t be verified here"_s;
        // A header without a usable alg is treated like an incomplete token. The next three rows
        // reach the same message by a number as alg, an unreadable header and a missing third
        // part.
        QTest::addRow("no alg") << segment(R"({"typ":"JWT"})") + u'.' + payload + u".AA"_s << u"k3y"_s << false
                                << QString() << none << u"Paste a complete token"_s;
        QTest::addRow("alg not a string") << segment(R"({"alg":5})") + u'.' + payload + u".AA"_s << u"k3y"_s
                                          << false << QString() << none << u"Paste a complete token"_s;
        QTest::addRow("header not JSON") << u"%%%."_s + payload + u".AA"_s << u"k3y"_s << false << QString() << none
                                         << u"Paste a complete token"_s;
        QTest::addRow("two parts") << segment(hs) + u'.' + payload << u"k3y"_s << false << QString() << none
                                   << u"Paste a complete token"_s;
        // The chosen algorithm decides the check; the explanation follows the header.
        QTest::addRow("verifyAlgorithm RS256 on an HS256 header") << opensslToken(hs, u"rsa2048.pem"_s) << rsaPublic
                                                                  << false << u"RS256"_s << std::optional(true)
                                                                  << QString();
        // The verdict and the explanation take different paths here: "k3y" is the right HMAC key
        // for the chosen HS256, while the header's RS256 would need a PEM key and still says so.
        QTest::addRow("verifyAlgorithm HS256 on an RS256 header") << hs256Token(rs, "k3y") << u"k3y"_s << false
                                                                  << u"HS256"_s << std::optional(true)
                                                                  << u"That isn’t a PEM public key or certificate, nor a JWK"_s;
    }

    void verification()
    {
        QFETCH(QString, token);
        QFETCH(QString, secret);
        QFETCH(bool, base64);
        QFETCH(QString, verifyAlgorithm);
        QFETCH(std::optional<bool>, verdict);
        QFETCH(QString, explanation);
        QelJWTModel model;
        // The token goes in first, because setting one drops the chosen algorithm and can swap the
        // secret for that of another family.
        model.setToken(token);
        model.setSecret(secret);
        model.setBase64VerifySecret(base64);
        if (!verifyAlgorithm.isEmpty())
            model.setVerifyAlgorithm(verifyAlgorithm);
        QCOMPARE(model.isSignatureValid(), verdict);
        QCOMPARE(model.verification(), explanation);
    }

    // The verdict is kept between reads, but never past a change of what it depends on.
    void verdictFollowsItsInputs()
    {
        // Changes one input at a time and reads the verdict after each step, so a result kept too
        // long is caught at the input that failed to clear it.
        QelJWTModel model;
        model.setToken(hs256Token(R"({"alg":"HS256"})", "k3y"));
        model.setSecret(u"k3y"_s);
        QCOMPARE(model.isSignatureValid(), true);
        model.setSecret(u"key"_s);
        QCOMPARE(model.isSignatureValid(), false);
        model.setSecret(u"k3y"_s);
        // The secret is right again, so only the algorithm can make this false: a SHA-384 digest
        // of 48 bytes can't equal the token's 32.
        model.setVerifyAlgorithm(u"HS384"_s);
        QCOMPARE(model.isSignatureValid(), false);
        model.setVerifyAlgorithm(std::nullopt);
        // The secret stays "k3y" but is now read as Base64. Three characters without padding are
        // accepted and give two other bytes, so the verdict is false and not none.
        model.setBase64VerifySecret(true);
        QCOMPARE(model.isSignatureValid(), false);
        model.setBase64VerifySecret(false);
        QCOMPARE(model.isSignatureValid(), true);
        // Same header and payload, another signing key: the decoding may be kept here, but the
        // verdict may not.
        model.setToken(hs256Token(R"({"alg":"HS256"})", "other"));
        QCOMPARE(model.isSignatureValid(), false);
        QCOMPARE(model.decoded().header.find(u"alg")->toString(), u"HS256"_s);
        // After a kept decoding, a token without dots must replace it with the error.
        model.setToken(u"x"_s);
        QCOMPARE(model.decoded().error, u"A JWT has three parts separated by dots."_s);
    }

    void encodeErrors_data()
    {
        QTest::addColumn<QString>("claims");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("base64");
        QTest::addColumn<QString>("error");
        const QString claims = u"{\"sub\":\"1\"}"_s;
        // Blank claims give neither a token nor an error, so a builder nobody has typed in doesn't
        // complain.
        QTest::addRow("blank claims") << u" \n"_s << QString() << u"HS256"_s << u"k"_s << false << QString();
        // The expected text asks the parser for its own message, so only the prefix is fixed here
        // and a new wording in the parser doesn't break the row.
        QTest::addRow("claims not JSON") << u"{"_s << QString() << u"HS256"_s << u"k"_s << false
                                         << u"Payload: "_s + QelJSON::parse(u"{").error().message;
        QTest::addRow("claims an array") << u"[1]"_s << QString() << u"HS256"_s << u"k"_s << false
                                         << u"The payload must be a JSON object"_s;
        QTest::addRow("header not JSON") << claims << u"{\"kid\":"_s << u"HS256"_s << u"k"_s << false
                                         << u"Header: "_s + QelJSON::parse(u"{\"kid\":").error().message;
        QTest::addRow("header an array") << claims << u"[]"_s << u"HS256"_s << u"k"_s << false
                                         << u"Header: The header must be a JSON object"_s;
        // The header's alg is what signs; one the builder can't sign is refused, not replaced.
        QTest::addRow("header alg not signed here") << claims << u"{\"alg\":\"x\",\"kid\":\"k\"}"_s << u"HS256"_s
                                                    << u"k"_s << false
                                                    << u"Header: alg “x” isn’t one the builder signs with"_s;
        // Names of algorithms are matched with their case; "hs256" is not quietly read as HS256.
        QTest::addRow("header alg in another case") << claims << u"{\"alg\":\"hs256\"}"_s << u"HS256"_s << u"k"_s
                                                    << false << u"Header: alg “hs256” isn’t one the builder signs with"_s;
        QTest::addRow("no HMAC secret") << claims << QString() << u"HS384"_s << QString() << false
                                        << u"Enter the HMAC secret to sign with"_s;
        // The Base64 flag is on but has no say for a key pair: the message asks for a PEM key, not
        // for valid Base64.
        QTest::addRow("no private key") << claims << QString() << u"PS256"_s << QString() << true
                                        << u"Paste a PEM private key to sign PS256"_s;
        QTest::addRow("secret not Base64") << claims << QString() << u"HS256"_s << u"a*b"_s << true
                                           << u"The secret isn’t valid Base64"_s;
        // A readable private key on the wrong curve: ES256 signs with P-256 only, and this one is
        // P-384.
        QTest::addRow("signer refuses") << claims << QString() << u"ES256"_s << m_keys.text(u"p384.pem"_s) << false
                                        << u"ES256 needs a P-256 private key"_s;
    }

    void encodeErrors()
    {
        QFETCH(QString, claims);
        QFETCH(QString, header);
        QFETCH(QString, algorithm);
        QFETCH(QString, key);
        QFETCH(bool, base64);
        QFETCH(QString, error);
        // Compares the whole result, so a failed encoding must leave the token unset as well as
        // give the right message.
        QCOMPARE(QelJWTModel::encode(claims, header, algorithm, key, base64),
                 (QelJWTModel::Encoded{std::nullopt, error}));
    }

    void encodedTokens_data()
    {
        QTest::addColumn<QString>("claims");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("compactHeader");
        QTest::addColumn<QString>("compactPayload");
        // Without a header text the builder writes one of its own with alg and typ.
        QTest::addRow("default header") << u"{\"a\":1}"_s << QString() << u"{\"alg\":\"HS256\",\"typ\":\"JWT\"}"_s
                                        << u"{\"a\":1}"_s;
        // The repeated alg ends up once, at its first place but with its last value, HS256. No typ
        // is added to a header that was typed in.
        QTest::addRow("custom header") << u"{}"_s << u" {\"alg\":\"y\",\"kid\":\"k\",\"alg\":\"HS256\"} "_s
                                       << u"{\"alg\":\"HS256\",\"kid\":\"k\"}"_s << u"{}"_s;
        // Laid out anew, the claims keep 1.0 as written (Python's json.dumps writes 1.0 too).
        QTest::addRow("claims re-serialised") << u"{ \"b\" : 1.0,\n  \"a\": \"x\",\n \"10\": true }"_s << u"{}"_s
                                              << u"{\"alg\":\"HS256\"}"_s << u"{\"10\":true,\"b\":1.0,\"a\":\"x\"}"_s;
    }

    // In the last row the key "10" moves to the front while "b" and "a" keep their order, and the
    // header {} gains alg but no typ.
    void encodedTokens()
    {
        QFETCH(QString, claims);
        QFETCH(QString, header);
        QFETCH(QString, compactHeader);
        QFETCH(QString, compactPayload);
        // The input is put together from the compact texts in the table, so a stray space or
        // another member order in the model's output changes the token and fails the test.
        const QString input = segment(compactHeader.toUtf8()) + u'.' + segment(compactPayload.toUtf8());
        // The key "k " ends in a space on purpose: the builder must sign with the secret as typed.
        const QString expected = input + u'.' + segment(hmac(QCryptographicHash::Sha256, "k ", input));
        QCOMPARE(QelJWTModel::encode(claims, header, u"HS256", u"k ", false), (QelJWTModel::Encoded{expected, {}}));
        // A Base64 secret signs with its bytes.
        const QString withBytes = input + u'.' + segment(hmac(QCryptographicHash::Sha256, "\x01\xfe\x7f", input));
        QCOMPARE(QelJWTModel::encode(claims, header, u"HS256", u"Af5/", true).token, withBytes);
    }

    // The algorithm's name has to pick the hash as well as the header. HS256 is covered by the
    // test above, so the two longer hashes are tried here.
    void hmacHashes()
    {
        const QString input = segment(R"({"alg":"HS512","typ":"JWT"})") + u'.' + segment("{}");
        QCOMPARE(QelJWTModel::encode(u"{}", {}, u"HS512", u"k", false).token,
                 input + u'.' + segment(hmac(QCryptographicHash::Sha512, "k", input)));
        const QString input384 = segment(R"({"alg":"HS384","typ":"JWT"})") + u'.' + segment("{}");
        QCOMPARE(QelJWTModel::encode(u"{}", {}, u"HS384", u"k", false).token,
                 input384 + u'.' + segment(hmac(QCryptographicHash::Sha384, "k", input384)));
    }

    void encodedIsKeptForItsInputs()
    {
        QelJWTModel model;
        model.setClaims(u"{\"sub\":\"1\"}"_s);
        model.setSigningKey(m_keys.text(u"p521.pem"_s));
        // Index 11 is ES512, the last algorithm in the table, which goes with the P-521 key.
        model.setAlgorithm(11);
        // ECDSA signatures differ on every signing, so an equal token was not signed again.
        const auto first = model.encoded();
        QVERIFY(first.token);
        QCOMPARE(model.encoded(), first);
        // 12 lies past the end and is treated as ES512 again, but it is a new input, so the token
        // is signed anew.
        model.setAlgorithm(12);
        const auto second = model.encoded();
        QVERIFY(second.token);
        QVERIFY(second.token != first.token);
        // Header and payload are the same text; only the ECDSA signature differs between the two
        // tokens.
        QCOMPARE(second.token->section(u'.', 0, 1), first.token->section(u'.', 0, 1));
        // The signature checks out in the decoder.
        model.setToken(*second.token);
        model.setSecret(m_keys.text(u"p521.pub"_s));
        QCOMPARE(model.isSignatureValid(), true);

        // A Base64 flag does not apply to a private key; whitespace in the header re-signs to the same HMAC token.
        model.setAlgorithm(3);
        // Index 3 is RS256. Its signatures are the same on each signing, so equal results here
        // show that the flag has no influence, not that the token was kept.
        model.setSigningKey(m_keys.text(u"rsa2048.pem"_s));
        const auto rsa = model.encoded();
        model.setBase64Secret(true);
        QCOMPARE(model.encoded(), rsa);
        model.setAlgorithm(0);
        model.setSigningKey(u"k"_s);
        model.setBase64Secret(false);
        const auto hmacToken = model.encoded();
        // A header of spaces only counts as no header, so the default one is used as before.
        model.setHeader(u"  "_s);
        QCOMPARE(model.encoded(), hmacToken);
    }

    // setAlgorithm() stores the index as given, and the limits are applied where it is used.
    // selectAlgorithm() differs: headerEditing() expects 30 to be stored as 11.
    void algorithmIsClamped()
    {
        QelJWTModel model;
        model.setAlgorithm(42);
        QCOMPARE(model.algorithm(), 42);
        QVERIFY(model.effectiveHeader().contains(u"\"ES512\""));
        // Negative values go to the first algorithm, values past the end to the last.
        model.setAlgorithm(-3);
        QVERIFY(model.effectiveHeader().contains(u"\"HS256\""));
    }

    void unsignedToken()
    {
        QelJWTModel model;
        // There is nothing to sign while no claims are entered.
        QCOMPARE(model.unsignedToken(), std::nullopt);
        model.setClaims(u" {\"a\": 1} "_s);
        // Index 9 is ES256. No signing key is set, which shows that this text needs none.
        model.setAlgorithm(9);
        QCOMPARE(model.unsignedToken(), segment(R"({"alg":"ES256","typ":"JWT"})") + u'.' + segment(R"({"a":1})"));
        // A broken header gives no text at all, not one with the default header in its place.
        model.setHeader(u"{"_s);
        QCOMPARE(model.unsignedToken(), std::nullopt);
        model.setHeader({});
        // Valid JSON is not enough: the claims must be an object, as for encode().
        model.setClaims(u"[]"_s);
        QCOMPARE(model.unsignedToken(), std::nullopt);
    }

    void coloredToken()
    {
        // The parts have the colours tokenHighlights() gives them, but the dots use another tone,
        // Dim2 in place of Dim3.
        const QelTone dot = QelTone::Dim2;
        QCOMPARE(QelJWTModel::coloredToken(u"aa.b.c.d"),
                 (QList<QelToken>{{u"aa"_s, QelTone::custom(0xC4366B)}, {u"."_s, dot},
                                  {u"b"_s, QelTone::custom(0x7A3FC2)}, {u"."_s, dot},
                                  {u"c"_s, QelTone::custom(0x0A7AFF)}, {u"."_s, dot},
                                  {u"d"_s, QelTone::Ink}}));
    }

    void openInDecoder()
    {
        QelJWTModel model;
        // Mode 1 is the builder and 0 the decoder. Without a token to hand over, the call must
        // leave the user where they are.
        model.setMode(1);
        model.openInDecoder();
        QCOMPARE(model.mode(), 1); // nothing built yet

        model.setClaims(u"{}"_s);
        model.setSigningKey(u"AQID"_s);
        model.setBase64Secret(true);
        // A leftover choice that would check the new HS256 token as RS256. It has to be gone after
        // the hand-over for the last check of this part to be true.
        model.setVerifyAlgorithm(u"RS256"_s);
        model.openInDecoder();
        QCOMPARE(model.token(), *model.encoded().token);
        QCOMPARE(model.secret(), u"AQID"_s);
        // The flag travels with the secret; the same text read without it would be another key.
        QCOMPARE(model.base64VerifySecret(), true);
        QCOMPARE(model.verifyAlgorithm(), std::nullopt);
        QCOMPARE(model.mode(), 0);
        QCOMPARE(model.isSignatureValid(), true);

        // A private key never leaves the builder.
        model.setMode(1);
        // Puts known values in the decoder, so that it can be seen below which of them the
        // hand-over replaces.
        model.setSecret(u"earlier"_s);
        model.setBase64VerifySecret(false);
        model.setAlgorithm(3);
        model.setSigningKey(m_keys.text(u"rsa2048.pem"_s));
        model.openInDecoder();
        QCOMPARE(model.token(), *model.encoded().token);
        // The decoder's HMAC secret is no public key: it is set aside. The key field gets the
        // public half of the signing key, as `openssl pkey -pubout` writes it, so the fresh
        // token verifies; the private key stays in the builder.
        QCOMPARE(model.secret(), m_keys.text(u"rsa2048.pub"_s));
        // The builder's own flag is still on from the HMAC part, but it is not handed over with a
        // key pair.
        QCOMPARE(model.base64VerifySecret(), false);
        QCOMPARE(model.mode(), 0);
        QCOMPARE(model.isSignatureValid(), true);
    }

    // A key pasted into the decoder before stays no longer than the next token from the
    // builder: each one is checked with the public half of the key that signed it, equal to
    // `openssl pkey -pubout`'s for PKCS#8, PKCS#1 and SEC1 keys.
    void openInDecoderReplacesAnOlderPublicKey_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("privateKey");
        QTest::addColumn<QString>("publicKey");
        // Goes through the algorithm table, so an RS or PS algorithm added there gets its row
        // without a change here. The ES ones are listed by hand, since each needs a key on its own
        // curve.
        for (int index = 0; index < int(qelJWTAlgorithms.size()); ++index) {
            const QString name = qelJWTAlgorithmName(index);
            if (name.startsWith(u"RS") || name.startsWith(u"PS"))
                QTest::addRow("%s, PKCS#8", qPrintable(name)) << index << u"rsa2048.pem"_s << u"rsa2048.pub"_s;
        }
        // rsa2048-pkcs1.pem is the same key as rsa2048.pem in another wrapping, so the public half
        // is the same file.
        QTest::addRow("RS256, PKCS#1") << qelJWTAlgorithmIndex(u"RS256") << u"rsa2048-pkcs1.pem"_s << u"rsa2048.pub"_s;
        QTest::addRow("ES256") << qelJWTAlgorithmIndex(u"ES256") << u"p256.pem"_s << u"p256.pub"_s;
        QTest::addRow("ES384") << qelJWTAlgorithmIndex(u"ES384") << u"p384.pem"_s << u"p384.pub"_s;
        // ES512 is named after its hash; its curve is P-521.
        QTest::addRow("ES512") << qelJWTAlgorithmIndex(u"ES512") << u"p521.pem"_s << u"p521.pub"_s;
    }
    void openInDecoderReplacesAnOlderPublicKey()
    {
        QFETCH(int, algorithm);
        QFETCH(QString, privateKey);
        QFETCH(QString, publicKey);
        QelJWTModel model;
        model.setToken(opensslToken(R"({"alg":"RS256","typ":"JWT"})", u"rsa4096.pem"_s));
        model.setSecret(m_keys.text(u"rsa4096.pub"_s));
        // Makes sure the older key is really in use before the hand-over. Otherwise the test could
        // pass without anything being replaced.
        QCOMPARE(model.isSignatureValid(), true);
        model.setMode(1);
        model.setClaims(u"{\"sub\":\"1\"}"_s);
        model.setAlgorithm(algorithm);
        model.setSigningKey(m_keys.text(privateKey));
        // openInDecoder() does nothing without a token, so a signing failure is reported here and
        // not as a wrong key further down.
        QVERIFY(model.encoded().token);
        model.openInDecoder();
        QCOMPARE(model.secret(), m_keys.text(publicKey));
        QCOMPARE(model.isSignatureValid(), true);
    }

    // Pasting an RS256 token after an HS256 one leaves the public-key field empty; the HMAC
    // secret comes back for the next HS256 token, and a PEM key for the next RS256 one.
    void hmacSecretStaysOutOfTheKeyField()
    {
        const QString hs256 = u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.e30.c2ln"_s;
        const QString rs256 = u"eyJhbGciOiJSUzI1NiIsInR5cCI6IkpXVCJ9.e30.c2ln"_s;
        QelJWTModel model;
        model.setToken(hs256);
        model.setSecret(u"s3cret-hmac"_s);
        model.setToken(rs256);
        QCOMPARE(model.secret(), QString());
        // The added character only makes this a different token. Signatures don't matter in this
        // test, which looks at the secret field alone.
        model.setToken(hs256 + u"x"_s);
        QCOMPARE(model.secret(), u"s3cret-hmac"_s);
        // An unsigned token, or one of an algorithm the decoder can't check, has no key field:
        // the secret waits for the next HMAC token there too.
        for (const QString &header : {u"eyJhbGciOiJub25lIn0"_s /* {"alg":"none"} */,
                                      u"eyJhbGciOiJFZERTQSJ9"_s /* {"alg":"EdDSA"} */}) {
            model.setToken(header + u".e30."_s);
            QCOMPARE(model.secret(), QString());
            model.setToken(hs256);
            QCOMPARE(model.secret(), u"s3cret-hmac"_s);
        }
        const QString pem = u"-----BEGIN PUBLIC KEY-----\nMFkw\n-----END PUBLIC KEY-----"_s;
        // The PEM text is entered while an HMAC token is shown, yet it turns up for the RS256
        // token: the text itself decides where it belongs, not the token it was typed for.
        model.setSecret(pem);
        model.setToken(rs256);
        QCOMPARE(model.secret(), pem);
        // Nor is a PEM key an HMAC secret: it waits for the next key-pair token.
        model.setToken(hs256 + u"y"_s);
        // The earlier HMAC secret does not return either, since the PEM text had been entered over
        // it.
        QCOMPARE(model.secret(), QString());
        model.setToken(rs256 + u"z"_s);
        QCOMPARE(model.secret(), pem);
    }

    // The builder keeps one key per family: an HMAC secret never becomes the private-key
    // text of an RS, PS or ES algorithm, nor a PEM key the secret; each comes back with its
    // family, whether picked in the chip or named in the header.
    void builderKeepsAKeyPerFamily()
    {
        QelJWTModel model;
        model.setClaims(u"{\"sub\":\"1\"}"_s);
        model.setSigningKey(u"s3cret-hmac"_s);
        // selectAlgorithm() changes the family and so swaps the key.
        model.selectAlgorithm(3);
        QCOMPARE(model.signingKey(), QString());
        // The error asks for a key, which proves that the HMAC secret was not tried as a private
        // key.
        QCOMPARE(model.encoded().error, u"Paste a PEM private key to sign RS256"_s);
        const QString pem = m_keys.text(u"rsa2048.pem"_s);
        model.setSigningKey(pem);
        QVERIFY(model.encoded().token);
        model.selectAlgorithm(6); // PS256: the same family, the same key
        QCOMPARE(model.signingKey(), pem);
        model.selectAlgorithm(1);
        QCOMPARE(model.signingKey(), u"s3cret-hmac"_s);
        model.setHeaderText(u"{\"alg\":\"ES256\"}"_s);
        QCOMPARE(model.algorithm(), 9);
        // The RSA key comes back although ES256 can't use it: RS, PS and ES share one stored key,
        // whatever its kind.
        QCOMPARE(model.signingKey(), pem);
        model.setHeaderText(u"{\"alg\":\"HS512\"}"_s);
        QCOMPARE(model.signingKey(), u"s3cret-hmac"_s);
    }

    void headerEditing()
    {
        QelJWTModel model;
        model.selectAlgorithm(9);
        QCOMPARE(model.effectiveHeader(), u"{\n  \"alg\": \"ES256\",\n  \"typ\": \"JWT\"\n}"_s);
        // Choosing an algorithm doesn't create a header of the user's own; the text shown is made
        // from the index.
        QCOMPARE(model.header(), QString());

        model.setHeaderText(u"{\"kid\":\"a\",\"alg\":\"HS256\"}"_s);
        QCOMPARE(model.algorithm(), 0);
        model.selectAlgorithm(3);
        // With a typed header the choice is written into it: alg moves to the front, the other
        // members stay and the text is laid out anew.
        QCOMPARE(model.header(), u"{\n  \"alg\": \"RS256\",\n  \"kid\": \"a\"\n}"_s);
        model.selectAlgorithm(30);
        QCOMPARE(model.algorithm(), 11);
        QVERIFY(model.header().startsWith(u"{\n  \"alg\": \"ES512\""));

        // The closing brace is missing, so the alg can't be replaced. The text must stay as typed
        // for the user to finish it.
        model.setHeaderText(u"{\"alg\":\"rs256\""_s);
        model.selectAlgorithm(1);
        QCOMPARE(model.header(), u"{\"alg\":\"rs256\""_s);

        model.setHeaderText(u"{\"alg\":\"rs256\"}"_s);
        // "rs256" in small letters names no known algorithm, so the index keeps the 1 that was
        // selected while the header was broken.
        QCOMPARE(model.algorithm(), 1);
        model.setHeaderText(u"{\"alg\": \"RS256\"}"_s);
        QCOMPARE(model.algorithm(), 3);
        // Reading the alg from typed text must not reformat it, or the text would change under the
        // user's cursor.
        QCOMPARE(model.header(), u"{\"alg\": \"RS256\"}"_s);
        QCOMPARE(model.effectiveHeader(), model.header());
    }

    void setClaim_data()
    {
        QTest::addColumn<QString>("claims");
        QTest::addColumn<QString>("result");
        // Blank claims are taken as an empty object, so the first claim can be set without typing
        // braces.
        QTest::addRow("empty") << u"  "_s << u"{\n  \"exp\": 5\n}"_s;
        // A claim that exists keeps its place; only a new one goes to the end.
        QTest::addRow("replaced where it stands") << u"{\"exp\":1,\"sub\":\"x\"}"_s
                                                  << u"{\n  \"exp\": 5,\n  \"sub\": \"x\"\n}"_s;
        QTest::addRow("appended") << u"{\"sub\":\"x\"}"_s << u"{\n  \"sub\": \"x\",\n  \"exp\": 5\n}"_s;
        // Where no member can be set, in an array or in broken JSON, the text is left exactly as
        // it was.
        QTest::addRow("array") << u"[1]"_s << u"[1]"_s;
        QTest::addRow("broken") << u"{\"a\":"_s << u"{\"a\":"_s;
    }

    void setClaim()
    {
        QFETCH(QString, claims);
        QFETCH(QString, result);
        QelJWTModel model;
        model.setClaims(claims);
        model.setClaim(u"exp"_s, QelJSON(5));
        QCOMPARE(model.claims(), result);
    }

    void claimKeys()
    {
        QelJWTModel model;
        // Only the outermost names count: "inner" belongs to the value of "ctx" and is left out.
        model.setClaims(u"{\"sub\":\"x\",\"ctx\":{\"inner\":1},\"exp\":2}"_s);
        QCOMPARE(model.claimKeys(), (QSet<QString>{u"sub"_s, u"ctx"_s, u"exp"_s}));
        // An object inside an array gives no keys, as the claims themselves must be the object.
        model.setClaims(u"[{\"sub\":1}]"_s);
        QCOMPARE(model.claimKeys(), QSet<QString>());
        model.setClaims(u"{"_s);
        QCOMPARE(model.claimKeys(), QSet<QString>());
    }

    void templates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("claims");
        // The access token lasts 900 seconds and the ID token below 3600, both counted from iat.
        QTest::addRow("access") << u"Access token"_s
                                << u"{\n  \"sub\": \"\",\n  \"scope\": \"\",\n  \"iat\": 1700000000,\n"
                                   "  \"exp\": 1700000900\n}"_s;
        QTest::addRow("id") << u"ID token"_s
                            << u"{\n  \"iss\": \"\",\n  \"sub\": \"\",\n  \"aud\": \"\",\n  \"iat\": 1700000000,\n"
                               "  \"exp\": 1700003600\n}"_s;
        // A kind without a template gives an empty object and no error.
        QTest::addRow("other") << u"Session"_s << u"{\n}"_s;
    }

    void templates()
    {
        QFETCH(QString, kind);
        QFETCH(QString, claims);
        QelJWTModel model;
        model.setClaims(u"{\"old\":1}"_s);
        // The 750 milliseconds are cut off, not rounded up: iat is 1700000000. The old claims are
        // replaced as a whole, so "old" must not show up in the result.
        model.applyTemplate(kind, QDateTime::fromMSecsSinceEpoch(1700000000750, Qt::UTC));
        QCOMPARE(model.claims(), claims);
    }

    void refreshTemplate()
    {
        QelJWTModel model;
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC);
        // Applied twice with the same time, so the jti is the only member that can make the two
        // texts differ.
        model.applyTemplate(u"Refresh token", time);
        const QString first = model.claims();
        model.applyTemplate(u"Refresh token", time);
        const auto claims = QelJSON::parse(model.claims());
        QVERIFY(claims);
        QCOMPARE(model.claimKeys(), (QSet<QString>{u"sub"_s, u"jti"_s, u"iat"_s, u"exp"_s}));
        // The set compared above has no order, so the places of the first two members are checked
        // on their own.
        QCOMPARE(claims->members()[0].key.toString(), u"sub"_s);
        QCOMPARE(claims->members()[1].key.toString(), u"jti"_s);
        const QString jti = claims->find(u"jti")->toString();
        // A random UUID in small letters without braces: the 4 marks its version, and the digit
        // from 8 to b its variant.
        QVERIFY(QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s)
                    .match(jti)
                    .hasMatch());
        QCOMPARE(claims->find(u"iat")->toNumber(), 1700000000.0);
        // 2,592,000 seconds after iat, which is 30 days.
        QCOMPARE(claims->find(u"exp")->toNumber(), 1702592000.0);
        QVERIFY(model.claims() != first);
    }
};

// Starts only a core application, so the tests run without a display. The class is declared in
// this source file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(tst_QelJWTModel)
#include "tst_QelJWTModel.moc"
