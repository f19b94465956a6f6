/*
 * Checks how a pasted JWT is cleaned, split, decoded, verified against an HS256 secret and turned
 * into the texts, tones and progress shown for it. Most checks are pairs: a data slot fills a
 * table of rows, and the slot of the same name fetches one row at a time and compares. Text goes
 * through tokenInText first where it is pasted, then JWTDecoded::decode, whose header fields,
 * payload fields and verified flag feed the status functions. Those functions take the current
 * time as an argument, so the rows use fixed times and give the same result on every run. The rows
 * share no mutable state and may be run in any order.
 */
#include "Engines/Security/JWTDecoded.h"
#include "Engines/Security/JWTVerdict.h"

#include "HostPlatform/DateFormatter.h"
#include "../../JWTFeature/JWTTestTokens.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTest>

using namespace JWTFeature;
using Tone = JWTDecoded::Tone;

namespace {

using JWTTestTokens::signedToken;
// Builds single segments by hand for tokens that need no real signature; signedToken is used where
// the signature has to be right.
QString b64url(const QByteArray &bytes)
{
    return JWTTestTokens::base64URL(bytes);
}

// The segments rows count its fields: a token with this header must give two header fields.
const QByteArray hs256Header = JWTTestTokens::hs256Header;

// Parses literal JSON into the field map that the status functions take. The result of read is
// dereferenced without a check, so the text passed in must be valid JSON.
JWTDecoded::Fields claims(const QByteArray &json)
{
    return HostPlatform::JsonSerialization::read(QByteArrayView(json))->toObject();
}

} // namespace

class tst_JWTDecoded : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the table of a slot by its name plus "_data", not by its position, so both
    // names must change together. A table slot is not run as a test of its own.
    void tokenInText_data();
    void tokenInText();
    void segments_data();
    void segments();
    void base64URL_data();
    void base64URL();
    void verifiesOpensslSignedTokens();
    void verifyOrderAndPadding_data();
    void verifyOrderAndPadding();
    void signatureStatus_data();
    void signatureStatus();
    void durationText_data();
    void durationText();
    void lifetime_data();
    void notBefore_data();
    void notBefore();
    void lifetime();
    void lifetimeProgress_data();
    void lifetimeProgress();
    void claimTexts_data();
    void claimTexts();
    void timeClaimKeepsItsFraction();
    void headerValueText_data();
    void headerValueText();
    void sortedKeys();
    void prettyPayload();
};

void tst_JWTDecoded::tokenInText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("token");
    QTest::addRow("bare") << u"a.b.c"_qs << u"a.b.c"_qs;
    QTest::addRow("blanks and line breaks") << u" \n\ta.b.c\r\n "_qs << u"a.b.c"_qs;
    QTest::addRow("Bearer") << u"Bearer a.b.c"_qs << u"a.b.c"_qs;
    // White space before the word must go first, or the word would not stand at the start of the
    // text; its case is ignored.
    QTest::addRow("bEaReR, trimmed first") << u"\n  bEaReR a.b.c\n"_qs << u"a.b.c"_qs;
    // Without white space after it, the word is taken as part of the token and nothing is cut.
    QTest::addRow("no space after the word") << u"Bearera.b.c"_qs << u"Bearera.b.c"_qs;
    // The screen reads a pasted token as the JWT tool does: every blank between the word and
    // the token goes, as does a whole "Authorization:" header.
    QTest::addRow("second space goes") << u"Bearer  a.b.c"_qs << u"a.b.c"_qs;
    QTest::addRow("Authorization header") << u"Authorization: Bearer a.b.c"_qs << u"a.b.c"_qs;
    // Line breaks and blanks inside the token go too, since mail and terminals wrap long tokens:
    // "aa.", a break, two spaces and "bb.cc" join to "aa.bb.cc".
    QTest::addRow("wrapped") << u"aa.\n  bb.cc\n"_qs << u"aa.bb.cc"_qs;
    QTest::addRow("header line, lower case, padded") << u"  authorization:bearer   aa.bb.cc \r\n"_qs << u"aa.bb.cc"_qs;
    // Trimming leaves just the word, with no token after it. It is kept, so the text does not
    // become empty while a user is still typing.
    QTest::addRow("the word typed so far") << u"Bearer "_qs << u"Bearer"_qs;
    QTest::addRow("a word that only starts so") << u"Bearerish.bb.cc"_qs << u"Bearerish.bb.cc"_qs;
    // U+00A0 and U+2028 lie outside ASCII, so a trim that knows only the ASCII blanks would fail
    // here.
    QTest::addRow("no-break space is white space") << u"\u00A0a.b.c\u2028"_qs << u"a.b.c"_qs;
}

void tst_JWTDecoded::tokenInText()
{
    QFETCH(QString, input);
    QFETCH(QString, token);
    QCOMPARE(JWTFeature::tokenInText(input), token);
}

// The two bool columns say whether a segment decoded to text, the two field counts whether that
// text was a JSON object. The rows keep these apart, as a segment can pass the first and fail the
// second.
void tst_JWTDecoded::segments_data()
{
    const QString header = b64url(hs256Header);
    const QString payload = b64url(R"({"sub":"1"})");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("payload");
    QTest::addColumn<int>("headerFields");
    QTest::addColumn<int>("payloadFields");
    // Splitting an empty text still gives one empty segment, hence 1 and not 0.
    QTest::addRow("empty") << QString() << 1 << false << false << 0 << 0;
    // Both segments are good here, yet nothing is decoded: header and payload are read only when
    // there are exactly three segments.
    QTest::addRow("two segments") << header + u'.' + payload << 2 << false << false << 0 << 0;
    QTest::addRow("four segments") << header + u'.' + payload + u"..x"_qs << 4 << false << false << 0 << 0;
    // Three empty segments. An empty segment decodes to empty text, which counts as a value, but
    // empty text holds no fields.
    QTest::addRow("two dots") << u".."_qs << 3 << true << true << 0 << 0;
    QTest::addRow("well formed") << header + u'.' + payload + u".sig"_qs << 3 << true << true << 2 << 1;
    // The star is in neither Base64 alphabet, so the payload has no value, while the header is
    // still decoded: one bad segment does not spoil the other.
    QTest::addRow("payload off the alphabet") << header + u".e30*.x"_qs << 3 << true << false << 2 << 0;
    // The text decodes and is kept although it is not JSON; only the fields stay empty.
    QTest::addRow("header not JSON") << b64url("hello") + u'.' + payload + u".x"_qs << 3 << true << true << 0 << 1;
    QTest::addRow("header a JSON array") << b64url("[1]") + u'.' + payload + u".x"_qs << 3 << true << true << 0 << 1;
    QTest::addRow("header a bare number") << b64url("1") + u'.' + payload + u".x"_qs << 3 << true << true << 0 << 1;
    // The Base64 is fine, but the bytes FF and FE never occur in UTF-8, so there is no text to
    // give.
    QTest::addRow("payload not UTF-8") << header + u'.' + b64url("\xff\xfe") + u".x"_qs << 3 << true << false << 2 << 0;
}

void tst_JWTDecoded::segments()
{
    QFETCH(QString, token);
    QFETCH(int, segments);
    QFETCH(bool, header);
    QFETCH(bool, payload);
    QFETCH(int, headerFields);
    QFETCH(int, payloadFields);
    // None of the rows carries a signature made with this secret, so the check below expects every
    // one of them to be unverified.
    const JWTDecoded decoded = JWTDecoded::decode(token, u"secret"_qs);
    // decode keeps the token exactly as given; cleaning it is left to tokenInText, which has to
    // run before.
    QCOMPARE(decoded.token, token);
    QCOMPARE(decoded.segments.size(), segments);
    QCOMPARE(decoded.header.has_value(), header);
    QCOMPARE(decoded.payload.has_value(), payload);
    QCOMPARE(decoded.headerFields.size(), headerFields);
    QCOMPARE(decoded.payloadFields.size(), payloadFields);
    QVERIFY(!decoded.verified);
    if (!payload)
        QCOMPARE(decoded.prettyPayload, QString());
    // The same pair decodes to the same value.
    const JWTDecoded again = JWTDecoded::decode(token, u"secret"_qs);
    QCOMPARE(again.header, decoded.header);
    QCOMPARE(again.headerFields, decoded.headerFields);
    QCOMPARE(again.prettyPayload, decoded.prettyPayload);
}

void tst_JWTDecoded::base64URL_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QByteArray>("bytes");
    // An empty segment is a success with no bytes, which differs from the empty optional that
    // stands for a refusal.
    QTest::addRow("empty") << QString() << true << QByteArray();
    QTest::addRow("unpadded") << u"YWI"_qs << true << QByteArray("ab");
    QTest::addRow("padded") << u"YWI="_qs << true << QByteArray("ab");
    // One byte takes two characters and, fully padded, two "=". Fewer are accepted, so padding may
    // be absent, partial or complete.
    QTest::addRow("one = of two") << u"YQ="_qs << true << QByteArray("a");
    // "-" and "_" stand for the same values as "+" and "/", so this row and the next must give the
    // same bytes.
    QTest::addRow("url alphabet") << u"-_-_"_qs << true << QByteArray::fromBase64("+/+/");
    QTest::addRow("standard alphabet") << u"+/+/"_qs << true << QByteArray::fromBase64("+/+/");
    // Five characters leave one over after a group of four. It holds only 6 bits, too few for a
    // byte, so the segment is refused and not cut short.
    QTest::addRow("4k+1") << u"YWJjZ"_qs << false << QByteArray();
    QTest::addRow("single character") << u"Y"_qs << false << QByteArray();
    // The length is a multiple of four, but only one character carries data, so counting the whole
    // length would not be enough.
    QTest::addRow("three =") << u"Y==="_qs << false << QByteArray();
    QTest::addRow("= inside") << u"YQ=a"_qs << false << QByteArray();
    // White space is refused here and not skipped; pasted blanks are gone by then if tokenInText
    // ran first.
    QTest::addRow("blank") << u"YW I"_qs << false << QByteArray();
    QTest::addRow("line feed") << u"YWI\n"_qs << false << QByteArray();
}

void tst_JWTDecoded::base64URL()
{
    QFETCH(QString, segment);
    QFETCH(bool, decodes);
    QFETCH(QByteArray, bytes);
    const std::optional<QByteArray> decoded = JWTDecoded::decodeBase64URL(segment);
    QCOMPARE(decoded.has_value(), decodes);
    // Refused rows have no bytes to compare; their empty third column is only a filler.
    if (decoded)
        QCOMPARE(*decoded, bytes);
}

// Uses a token signed by the openssl command, so signing and verifying don't share one
// implementation whose mistakes would cancel out. It needs that command on the machine that runs
// the test.
void tst_JWTDecoded::verifiesOpensslSignedTokens()
{
    const QString token = signedToken(hs256Header, R"({"sub":"42","admin":true})", "s3cret-key");
    QVERIFY2(!token.isEmpty(), "the openssl command signs the test token");
    QVERIFY(JWTDecoded::decode(token, u"s3cret-key"_qs).verified);
    // The secret differs in its last letter only.
    QVERIFY(!JWTDecoded::decode(token, u"s3cret-kez"_qs).verified);
    QVERIFY(!JWTDecoded::decode(token, u"s3cret-key "_qs).verified); // the key is taken as typed
    // The whole path of a pasted token: the word and the line feed are removed, and what is left
    // must be the very text that was signed.
    const JWTDecoded normalised = JWTDecoded::decode(JWTFeature::tokenInText(u"Bearer "_qs + token + u'\n'),
                                                     u"s3cret-key"_qs);
    QVERIFY(normalised.verified);
    const auto status = JWTDecoded::signatureStatus(JWTDecoded::algorithm(normalised.headerFields), true, true,
                                                    u"s3cret-key"_qs);
    QCOMPARE(status.text, u"Verified"_qs);
    // The result also carries the secret it was decoded with, and the status is asked for with
    // that one. A secret that is present but does not fit gives a mismatch, not merely "Not
    // verified".
    const JWTDecoded wrong = JWTDecoded::decode(token, u"s3cret-kez"_qs);
    QCOMPARE(JWTDecoded::signatureStatus(u"HS256"_qs, wrong.verified, true, wrong.secret).text,
             u"Signature mismatch"_qs);
}

void tst_JWTDecoded::verifyOrderAndPadding_data()
{
    const QString token = signedToken(hs256Header, R"({"n":1})", "k");
    const QStringList parts = token.split(u'.');
    // Writes the same signature bytes in the other alphabet and with padding. An HMAC-SHA256
    // signature has 32 bytes, which is 43 characters without padding and 44 with it.
    const QString standard = QString::fromLatin1(QByteArray::fromBase64(parts[2].toLatin1(), QByteArray::Base64UrlEncoding).toBase64());
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("verified");
    QTest::addRow("signed") << token << u"k"_qs << true;
    // Verified, because the signature is compared by its bytes and not by its spelling. Header and
    // payload have no such freedom, as the last row shows.
    QTest::addRow("signature in standard Base64, padded") << parts[0] + u'.' + parts[1] + u'.' + standard << u"k"_qs << true;
    // An unpadded signature of 43 characters becomes 44 with the added letter. That decodes to 33
    // bytes, one more than the HMAC has, so the two can't be equal.
    QTest::addRow("signature 4k+1") << token + u'A' << u"k"_qs << false;
    QTest::addRow("empty secret") << token << QString() << false;
    QTest::addRow("empty signature") << parts[0] + u'.' + parts[1] + u'.' << u"k"_qs << false;
    // The signature was made over the first header, so replacing the header changes the signed
    // text as well as the algorithm.
    QTest::addRow("alg lower case") << b64url(R"({"alg":"hs256"})") + u'.' + parts[1] + u'.' + parts[2] << u"k"_qs << false;
    QTest::addRow("alg not a string") << b64url(R"({"alg":256})") + u'.' + parts[1] + u'.' + parts[2] << u"k"_qs << false;
    QTest::addRow("alg none") << b64url(R"({"alg":"none"})") + u'.' + parts[1] + u'.' << u"k"_qs << false;
    // The payload {"n":1} takes 10 characters, and with one "=" added it still decodes to the same
    // bytes. The signature covers the text as it stands in the token, though, so the added
    // character breaks it.
    QTest::addRow("payload re-encoded") << parts[0] + u'.' + parts[1] + u"=."_qs + parts[2] << u"k"_qs << false;
}

void tst_JWTDecoded::verifyOrderAndPadding()
{
    QFETCH(QString, token);
    QFETCH(QString, secret);
    QFETCH(bool, verified);
    QCOMPARE(JWTDecoded::decode(token, secret).verified, verified);
}

void tst_JWTDecoded::signatureStatus_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("isHS256");
    const QString payload = b64url("{}");
    // signatureStatus is not handed the token. This row and the next differ for it only in the
    // flag that says whether a header decoded: false here, true for the empty header between two
    // dots.
    QTest::addRow("empty input") << QString() << QString() << u"No token"_qs << int(Tone::neutral) << false;
    QTest::addRow("two dots") << u".."_qs << QString() << u"Unknown alg \u00B7 not verified"_qs << int(Tone::warning) << false;
    QTest::addRow("header not JSON") << b64url("x") + u'.' + payload + u".s"_qs << u"k"_qs
                                     << u"Unknown alg \u00B7 not verified"_qs << int(Tone::warning) << false;
    QTest::addRow("RS256") << b64url(R"({"alg":"RS256"})") + u'.' + payload + u".s"_qs << u"k"_qs
                           << u"RS256 \u00B7 not verified"_qs << int(Tone::warning) << false;
    // With a secret given, a failed check is a mismatch and an alarm. The next row has the same
    // token without a secret, where nothing was checked, so its tone is neutral.
    QTest::addRow("HS256 wrong secret") << b64url(hs256Header) + u'.' + payload + u".s"_qs << u"k"_qs
                                        << u"Signature mismatch"_qs << int(Tone::danger) << true;
    QTest::addRow("HS256 no secret") << b64url(hs256Header) + u'.' + payload + u".s"_qs << QString()
                                     << u"Not verified"_qs << int(Tone::neutral) << true;
    // As the JWT tool and PyJWT: nothing vouches for an unsigned token.
    QTest::addRow("alg none") << b64url(R"({"alg":"none"})") + u'.' + payload + u"."_qs << u"k"_qs
                              << u"Unsigned token"_qs << int(Tone::danger) << false;
    // "none" is recognised in any mix of capitals, and the row after this one shows that a
    // signature segment doesn't change the verdict. HS256, in contrast, is matched by its exact
    // spelling.
    QTest::addRow("alg None") << b64url(R"({"alg":"None"})") + u'.' + payload + u"."_qs << u"k"_qs
                              << u"Unsigned token"_qs << int(Tone::danger) << false;
    QTest::addRow("alg NONE, signed") << b64url(R"({"alg":"NONE"})") + u'.' + payload + u".s"_qs << QString()
                                      << u"Unsigned token"_qs << int(Tone::danger) << false;
    QTest::addRow("EdDSA") << b64url(R"({"alg":"EdDSA"})") + u'.' + payload + u".s"_qs << QString()
                           << u"EdDSA \u00B7 not verified"_qs << int(Tone::warning) << false;
    // RFC 7515 section 4.1.11: an extension listed in crit that the reader doesn't implement makes
    // the token invalid, whatever its signature.
    QTest::addRow("verified, unknown crit")
        << signedToken(R"({"alg":"HS256","crit":["exp-policy"],"exp-policy":"strict"})", "{}", "k") << u"k"_qs
        << u"Not valid \u00B7 crit \u201Cexp-policy\u201D isn\u2019t understood"_qs << int(Tone::danger) << true;
}

void tst_JWTDecoded::signatureStatus()
{
    QFETCH(QString, token);
    QFETCH(QString, secret);
    QFETCH(QString, text);
    QFETCH(int, tone);
    QFETCH(bool, isHS256);
    const JWTDecoded decoded = JWTDecoded::decode(token, secret);
    // The critical-extension problem is the last argument and may be left out. When there is one,
    // it outranks a signature that verified, so it must be passed along wherever the verdict is
    // shown.
    const auto status = JWTDecoded::signatureStatus(JWTDecoded::algorithm(decoded.headerFields), decoded.verified,
                                                    decoded.header.has_value(), secret,
                                                    JWTDecoded::criticalProblem(decoded.headerFields));
    QCOMPARE(status.text, text);
    QCOMPARE(int(status.tone), tone);
    // Follows the algorithm and not the outcome: it is also true for a mismatch, a missing secret
    // and an extension that isn't understood.
    QCOMPARE(status.isHS256, isHS256);
}

// Each row sits on or just beside a limit where the wording changes. Parts of a unit are cut off
// and never rounded up.
void tst_JWTDecoded::durationText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addRow("0 s") << 0.0 << u"under a minute"_qs;
    QTest::addRow("59 s") << 59.0 << u"under a minute"_qs;
    QTest::addRow("60 s") << 60.0 << u"1 min"_qs;
    // 59 minutes and 59 seconds: the seconds are dropped, so the text doesn't reach an hour early.
    QTest::addRow("3,599 s") << 3599.0 << u"59 min"_qs;
    QTest::addRow("3,600 s") << 3600.0 << u"1 h"_qs;
    QTest::addRow("3,660 s") << 3660.0 << u"1 h 1 min"_qs;
    QTest::addRow("86,400 s") << 86400.0 << u"1 day"_qs;
    QTest::addRow("90,000 s") << 90000.0 << u"1 day 1 h"_qs;
    // 1 day, 23 hours, 59 minutes and 59 seconds. From one day on the minutes are dropped.
    QTest::addRow("172,799 s") << 172799.0 << u"1 day 23 h"_qs;
    QTest::addRow("172,800 s") << 172800.0 << u"2 days"_qs;
    // One second short of three days. From two days on the hours are dropped too.
    QTest::addRow("259,199 s") << 259199.0 << u"2 days"_qs;
    // Too large for a 64-bit integer, so the minutes stop at 9223372036854775807. Divided by 1440
    // minutes a day, that gives 6405119470038038 whole days.
    QTest::addRow("1e300 s saturates") << 1e300 << u"6405119470038038 days"_qs;
}

void tst_JWTDecoded::durationText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(JWTDecoded::durationText(seconds), text);
}

void tst_JWTDecoded::lifetime_data()
{
    QTest::addColumn<QByteArray>("claims");
    QTest::addColumn<double>("now");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("expired");
    const double now = 1'700'000'000;
    // A token without claims gets a dash, while claims that merely lack an expiry get "No expiry"
    // in a later row.
    QTest::addRow("no claims") << QByteArray("{}") << now << u"\u2014"_qs << int(Tone::neutral) << false;
    QTest::addRow("10 min 30 s ahead") << QByteArray("{\"exp\":1700000630}") << now << u"10 min left"_qs
                                       << int(Tone::success) << false;
    // 600 seconds less half a second leaves 599.5, which is 9 full minutes. The current time keeps
    // its fraction and is not rounded first.
    QTest::addRow("10 min ahead, a moment later") << QByteArray("{\"exp\":1700000600}") << now + 0.5
                                                  << u"9 min left"_qs << int(Tone::success) << false;
    // The token is already expired in the second that exp names: the limit belongs to the expired
    // side.
    QTest::addRow("expires this second") << QByteArray("{\"exp\":1700000000}") << now
                                         << u"Expired under a minute ago"_qs << int(Tone::danger) << true;
    // 1700000000 less 1699992800 is 7200 seconds, which is 2 hours.
    QTest::addRow("2 h ago") << QByteArray("{\"exp\":1699992800}") << now << u"Expired 2 h ago"_qs
                             << int(Tone::danger) << true;
    // PyJWT: DecodeError "Expiration Time claim (exp) must be an integer."
    QTest::addRow("exp a string of digits") << QByteArray("{\"exp\":\"1700000600\"}") << now
                                            << u"exp isn’t a NumericDate"_qs << int(Tone::danger) << false;
    QTest::addRow("no exp") << QByteArray("{\"sub\":\"x\"}") << now << u"No expiry"_qs << int(Tone::neutral) << false;
    QTest::addRow("exp 1e300") << QByteArray("{\"exp\":1e300}") << now << u"6405119470038038 days left"_qs
                               << int(Tone::success) << false;
}

// The rows are written for the fixed time 1700000000 that the test passes in. An nbf of 1700172800
// is 172800 seconds later, hence "in 2 days".
void tst_JWTDecoded::notBefore_data()
{
    QTest::addColumn<QByteArray>("claims");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("expired");
    // PyJWT raises ImmatureSignatureError while "nbf" is ahead, and takes the token from the
    // second it names; an expired token stays expired whatever its "nbf".
    QTest::addRow("2 days ahead") << QByteArray("{\"nbf\":1700172800,\"exp\":1700432000}")
                                  << u"Not yet valid \u00B7 in 2 days"_qs << int(Tone::warning) << false;
    // An nbf equal to the current time no longer holds the token back, so the text goes on to the
    // expiry, 630 seconds away.
    QTest::addRow("this second") << QByteArray("{\"nbf\":1700000000,\"exp\":1700000630}") << u"10 min left"_qs
                                 << int(Tone::success) << false;
    // Both complaints apply here, and expiry has to be looked at before nbf for this text to come
    // out.
    QTest::addRow("ahead but expired") << QByteArray("{\"nbf\":1700172800,\"exp\":1699992800}")
                                       << u"Expired 2 h ago"_qs << int(Tone::danger) << true;
}

void tst_JWTDecoded::notBefore()
{
    QFETCH(QByteArray, claims);
    QFETCH(QString, text);
    QFETCH(int, tone);
    QFETCH(bool, expired);
    // The fetched variable hides the helper of the same name, so the helper is called through the
    // global scope.
    const auto status = JWTDecoded::lifetimeStatus(::claims(claims), 1'700'000'000);
    QCOMPARE(status.text, text);
    QCOMPARE(int(status.tone), tone);
    QCOMPARE(status.isExpired, expired);
}

void tst_JWTDecoded::lifetime()
{
    QFETCH(QByteArray, claims);
    QFETCH(double, now);
    QFETCH(QString, text);
    QFETCH(int, tone);
    QFETCH(bool, expired);
    const auto status = JWTDecoded::lifetimeStatus(::claims(claims), now);
    QCOMPARE(status.text, text);
    // expiryText must give the same words as the full status for the same claims and time, or two
    // places on the screen could disagree.
    QCOMPARE(JWTDecoded::expiryText(::claims(claims), now), text);
    QCOMPARE(int(status.tone), tone);
    // Separate from the tone: an exp that is not a number is shown as a danger, yet the token does
    // not count as expired.
    QCOMPARE(status.isExpired, expired);
}

void tst_JWTDecoded::lifetimeProgress_data()
{
    QTest::addColumn<QByteArray>("claims");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("progress");
    // A lifetime of zero length would divide by zero; the answer is 0 instead.
    QTest::addRow("iat = exp") << QByteArray("{\"iat\":100,\"exp\":100}") << 100.0 << 0.0;
    QTest::addRow("halfway") << QByteArray("{\"iat\":100,\"exp\":200}") << 150.0 << 0.5;
    // Before iat the share would be -0.5 and long after exp it would be 4, so the result is held
    // between 0 and 1.
    QTest::addRow("issued in the future") << QByteArray("{\"iat\":100,\"exp\":200}") << 50.0 << 0.0;
    QTest::addRow("expired") << QByteArray("{\"iat\":100,\"exp\":200}") << 500.0 << 1.0;
    QTest::addRow("no iat") << QByteArray("{\"exp\":200}") << 150.0 << 0.0;
    // A string of digits is not converted to a number, so the claim counts as missing.
    QTest::addRow("iat a string") << QByteArray("{\"iat\":\"100\",\"exp\":200}") << 150.0 << 0.0;
    // The span from -1e308 to 1e308 is 2e308, beyond the largest double of about 1.8e308. A plain
    // subtraction would give infinity and a progress of 0, so the calculation has to avoid that
    // overflow.
    QTest::addRow("far apart") << QByteArray("{\"iat\":-1e308,\"exp\":1e308}") << 0.0 << 0.5;
}

void tst_JWTDecoded::lifetimeProgress()
{
    QFETCH(QByteArray, claims);
    QFETCH(double, now);
    QFETCH(double, progress);
    QCOMPARE(JWTDecoded::lifetimeProgress(::claims(claims), now), progress);
}

void tst_JWTDecoded::claimTexts_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addRow("integer") << QByteArray("42") << u"n"_qs << u"number"_qs << u"42"_qs;
    QTest::addRow("fraction") << QByteArray("1.5") << u"n"_qs << u"number"_qs << u"1.5"_qs;
    // A boolean must not turn into the number 1 on its way through the JSON value.
    QTest::addRow("true keeps its kind") << QByteArray("true") << u"admin"_qs << u"boolean"_qs << u"true"_qs;
    QTest::addRow("false keeps its kind") << QByteArray("false") << u"admin"_qs << u"boolean"_qs << u"false"_qs;
    QTest::addRow("array of two strings") << QByteArray("[\"a\", \"b\"]") << u"aud"_qs << u"array"_qs
                                          << u"[\"a\",\"b\"]"_qs;
    // Keys are sorted at every depth and not only in the outer object, and blanks are dropped, so
    // equal objects give equal text.
    QTest::addRow("object sorted") << QByteArray("{\"b\": 1, \"a\": {\"d\": 2, \"c\": 3}}") << u"o"_qs
                                   << u"object"_qs << u"{\"a\":{\"c\":3,\"d\":2},\"b\":1}"_qs;
    QTest::addRow("null") << QByteArray("null") << u"x"_qs << u"null"_qs << u"null"_qs;
    // A string is shown without quotes, and its slash is not escaped.
    QTest::addRow("string") << QByteArray("\"a/b\"") << u"sub"_qs << u"string"_qs << u"a/b"_qs;
    QTest::addRow("time claim as a string") << QByteArray("\"1700000000\"") << u"exp"_qs << u"string"_qs
                                            << u"1700000000"_qs;
    // A number under a time claim's name gets a date after the dot. 1e300 seconds lies beyond any
    // date, so a dash takes its place.
    QTest::addRow("exp 1e300") << QByteArray("1e300") << u"exp"_qs << u"number"_qs << u"1e+300 \u00B7 \u2014"_qs;
}

void tst_JWTDecoded::claimTexts()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, text);
    // Most rows are bare values, not an object or array, and the reader takes those only with this
    // option.
    const auto read = HostPlatform::JsonSerialization::read(QByteArrayView(value),
                                                             HostPlatform::JsonReadingOption::fragmentsAllowed);
    QVERIFY(read);
    QCOMPARE(JWTDecoded::claimTypeName(&*read), type);
    QCOMPARE(JWTDecoded::claimValueText(&*read, name), text);
    // A null pointer stands for a claim that isn't there: its type reads "string" and its text is
    // empty.
    QCOMPARE(JWTDecoded::claimTypeName(nullptr), u"string"_qs);
    QCOMPARE(JWTDecoded::claimValueText(nullptr, name), QString());
}

void tst_JWTDecoded::timeClaimKeepsItsFraction()
{
    const JWTDecoded::Fields fields = claims(R"({"iat": 1700000000.9, "exp": "soon"})");
    // The expected date comes from the same formatter, so the test doesn't depend on how the
    // machine's locale writes dates. The time is 1700000000.9 seconds in milliseconds.
    const QString date = HostPlatform::DateFormatter::mediumDateShortTime(
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'900, Qt::UTC));
    // The number is shown cut to whole seconds, while the date beside it is made from the full
    // value.
    QCOMPARE(JWTDecoded::claimValueText(JWTDecoded::field(fields, u"iat"), u"iat"_qs),
             u"1700000000 \u00B7 "_qs + date);
    QCOMPARE(JWTDecoded::claimDateText(fields, u"iat"_qs), date);
    // A time claim that is not a number and one that is missing look the same here: a dash.
    QCOMPARE(JWTDecoded::claimDateText(fields, u"exp"_qs), u"\u2014"_qs);
    QCOMPARE(JWTDecoded::claimDateText(fields, u"nbf"_qs), u"\u2014"_qs);
}

void tst_JWTDecoded::headerValueText_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("string") << QByteArray("\"HS256\"") << u"HS256"_qs;
    QTest::addRow("true") << QByteArray("true") << u"true"_qs;
    QTest::addRow("null") << QByteArray("null") << u"null"_qs;
    QTest::addRow("number") << QByteArray("7") << u"7"_qs;
    // Arrays and objects are written compactly, as a header value has one line to fit in.
    QTest::addRow("array on one line") << QByteArray("[1, \"a\"]") << u"[1,\"a\"]"_qs;
    QTest::addRow("object on one line") << QByteArray("{\"k\": \"v\"}") << u"{\"k\":\"v\"}"_qs;
}

void tst_JWTDecoded::headerValueText()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    const auto read = HostPlatform::JsonSerialization::read(QByteArrayView(value),
                                                             HostPlatform::JsonReadingOption::fragmentsAllowed);
    QCOMPARE(JWTDecoded::headerValueText(&*read), text);
    QCOMPARE(JWTDecoded::headerValueText(nullptr), QString());
}

void tst_JWTDecoded::sortedKeys()
{
    // The order is neither that of the JSON text nor left to chance: "A" comes before "a", and
    // both before "b".
    QCOMPARE(JWTDecoded::sortedKeys(claims(R"({"b":1,"A":2,"a":3})")), (QStringList{u"A"_qs, u"a"_qs, u"b"_qs}));
    QCOMPARE(JWTDecoded::sortedKeys({}), QStringList());
}

void tst_JWTDecoded::prettyPayload()
{
    QCOMPARE(JWTDecoded::prettyPayloadText(std::nullopt), QString());
    // Text that isn't JSON comes back unchanged, so the payload can still be read on the screen.
    QCOMPARE(JWTDecoded::prettyPayloadText(u"not json"_qs), u"not json"_qs);
    const QString pretty = JWTDecoded::prettyPayloadText(u"{\"b\":1,\"a\":[1,2]}"_qs);
    // Shows that the keys are sorted, since "b" is written first in the input. The next check asks
    // only for a minimum of line breaks and leaves the exact layout open.
    QVERIFY(pretty.indexOf(u"\"a\"") < pretty.indexOf(u"\"b\""));
    QVERIFY(pretty.count(u'\n') >= 4);
    // A payload that is an array has no fields, so the claims list stays empty, but its text is
    // still kept and laid out.
    const JWTDecoded array = JWTDecoded::decode(b64url(hs256Header) + u'.' + b64url("[1,2]") + u".x"_qs, QString());
    QVERIFY(array.payload);
    QVERIFY(array.payloadFields.isEmpty());
    QCOMPARE(array.prettyPayload, JWTDecoded::prettyPayloadText(u"[1,2]"_qs));
    QVERIFY(array.prettyPayload.contains(u'\n'));
}

// Runs with a core application and no GUI, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_JWTDecoded)
#include "tst_jwtdecoded.moc"
