/*
 * Checks what the Home view's inspection makes of pasted text in many formats: headline, detail,
 * summary, code, fields and sections. Most tests go through inspect, which lets detection pick the
 * format before HomeInspection::make builds the result. Others use inspectInput to skip detection
 * and hand over a format and value of their own. Both pass the same fixed time, on which the
 * verdicts about token dates depend. Tokens are put together from readable JSON by token and
 * segment, and field looks up a result row by its name.
 */
#include "Engines/Paste/HomeInspection.h"

#include <QTest>
#include <QTimeZone>

using namespace WorkspaceFeature;
using AppContracts::ToolInput;

namespace {

// A fixed moment in UTC, 1714557600 in Unix seconds, so that expiry verdicts do not depend on the
// day or the machine's time zone.
const QDateTime kNow = QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc());

// Tokens use the URL alphabet without padding, so both options are needed. The 14 bytes of
// {"alg":"none"} become 19 characters with no equals sign at the end.
QString segment(const QByteArray &json)
{
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The signature goes in as given and is not calculated from the other two parts. With an empty one
// the token ends in a dot and still has three segments.
QString token(const QByteArray &header, const QByteArray &payload, const QString &signature = u"c2ln"_qs)
{
    return segment(header) + u'.' + segment(payload) + u'.' + signature;
}

// The text must be one that detection recognises. qFatal ends the whole run, because the QVERIFY
// macros return without a value and cannot be used in a function that returns one.
HomeInspection inspect(const QString &text)
{
    const std::optional<DetectedInput> detected = DetectedInput::detect(text);
    if (!detected)
        qFatal("not detected: %s", qPrintable(text));
    return HomeInspection::make(*detected, text, kNow);
}

// For text that detection would read differently or not at all: the caller picks the format, and
// no check is made that value and format belong together.
HomeInspection inspectInput(ToolInput::Value input, DetectedFormat format, const QString &text)
{
    return HomeInspection::make({format, ToolInput{std::move(input)}, true}, text, kNow);
}

// Returns a pointer into the inspection, which must outlive it, or null when no field has the
// name. Callers dereference the result directly, so a renamed field crashes the test instead of
// failing a comparison.
const InspectionField *field(const HomeInspection &inspection, QStringView name)
{
    for (const InspectionField &field : inspection.fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

} // namespace

class tst_HomeInspection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jwtExpiry_data();
    void jwtExpiry();
    void jwtUnsigned();
    void jwtRows();
    void jwtBarePayloadIsAnError();
    void curl();
    void plainFormats();
    void cron();
    void openAPI();
    void logs();
    void diff();
    void json();
    void values();
    void countsOfOne_data();
    void countsOfOne();
};

void tst_HomeInspection::jwtExpiry_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detailStart");
    const qint64 now = kNow.toSecsSinceEpoch();
    QTest::newRow("past") << QByteArray("{\"exp\":" + QByteArray::number(now - 7200) + "}") << u"Expired"_qs
                          << u"expires "_qs;
    // The boundary case: a token whose "exp" equals the current second already counts as expired.
    QTest::newRow("at now") << QByteArray("{\"exp\":" + QByteArray::number(now) + "}") << u"Expired"_qs
                            << u"expires "_qs;
    QTest::newRow("future") << QByteArray("{\"exp\":" + QByteArray::number(now + 7200) + "}") << u"Not expired"_qs
                            << u"expires "_qs;
    // With "exp" two hours ahead the token would read "Not expired", but an "nbf" still in the
    // future takes precedence. Sixty seconds after 10:00:00 gives the 10:01:00 in the detail.
    QTest::newRow("future nbf") << QByteArray("{\"exp\":" + QByteArray::number(now + 7200) + ",\"nbf\":"
                                              + QByteArray::number(now + 60) + "}")
                                << u"Not active yet"_qs << u"valid from 2024-05-01 10:01:00 UTC"_qs;
    // As the JWT Decoder reads it: a token past its "exp" is expired whatever its "nbf".
    QTest::newRow("expired, nbf ahead") << QByteArray("{\"exp\":1,\"nbf\":" + QByteArray::number(now + 60) + "}")
                                        << u"Expired"_qs << u"expires "_qs;
    // PyJWT: DecodeError "Expiration Time claim (exp) must be an integer."
    QTest::newRow("exp as text") << QByteArray("{\"exp\":\"1714557600\"}") << u"exp isn’t a NumericDate"_qs << QString();
    // The verdict needs just the number, which is far ahead of now. The detail needs a date, and
    // as none can hold this value it stays empty.
    QTest::newRow("no date holds it") << QByteArray("{\"exp\":1e300}") << u"Not expired"_qs << QString();
}

void tst_HomeInspection::jwtExpiry()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, headline);
    QFETCH(QString, detailStart);
    const HomeInspection inspection = inspect(token(R"({"alg":"HS256"})", payload));
    // The header as copied from a request reads as the token it carries.
    const HomeInspection bearer = inspect(u"Authorization: Bearer "_qs + token(R"({"alg":"HS256"})", payload));
    QCOMPARE(bearer.headline, inspection.headline);
    QCOMPARE(inspection.title, u"JSON Web Token");
    QVERIFY(!inspection.error);
    QCOMPARE(inspection.headline, headline);
    QVERIFY2(inspection.detail.startsWith(detailStart), qPrintable(inspection.detail));
    // Every string starts with the empty string, so for rows that expect no detail the check above
    // proves nothing and this exact comparison is needed.
    if (detailStart.isEmpty())
        QCOMPARE(inspection.detail, QString());
}

// The JWT Decoder's verdict on an unsigned token leads, whatever its dates.
void tst_HomeInspection::jwtUnsigned()
{
    // An expiry two hours ahead would give "Not expired", so the headline "Unsigned token" can
    // only come from the algorithm.
    const qint64 now = kNow.toSecsSinceEpoch();
    const QByteArray payload = "{\"exp\":" + QByteArray::number(now + 7200) + "}";
    QCOMPARE(inspect(token(R"({"alg":"none"})", payload)).headline, u"Unsigned token");
    // PyJWT knows only "none", and refuses "None" as no algorithm it supports: no signature either way.
    QCOMPARE(inspect(token(R"({"alg":"None"})", payload)).headline, u"Unsigned token");
    // PyJWT: DecodeError "Expiration Time claim (exp) must be an integer."
    QCOMPARE(inspect(token(R"({"alg":"HS256"})", R"({"exp":"tomorrow"})")).headline, u"exp isn’t a NumericDate");
}

void tst_HomeInspection::jwtRows()
{
    // The empty last argument leaves the third segment blank while the header still names RS256.
    // The summary counts three segments all the same, and the signature row reads "Unsigned".
    const HomeInspection inspection
        = inspect(token(R"({"typ":"JWT","alg":"RS256","jwk":{"kty":"RSA"}})", R"({"sub":"42","iat":0,"exp":1e300})", {}));
    QCOMPARE(inspection.summary, u"3 Base64URL segments \u00B7 alg RS256 \u00B7 3 claims");
    QStringList names;
    for (const InspectionField &field : inspection.fields)
        names.append(field.name);
    // Rows come as header, claims, signature, with names sorted inside the first two groups: the
    // header was written typ, alg, jwk and is listed alg, jwk, typ.
    QCOMPARE(names, (QStringList{u"header \u00B7 alg"_qs, u"header \u00B7 jwk"_qs, u"header \u00B7 typ"_qs, u"exp"_qs,
                                 u"iat"_qs, u"sub"_qs, u"signature"_qs}));
    QCOMPARE(field(inspection, u"header \u00B7 jwk")->value, u"{\n  \"kty\" : \"RSA\"\n}");
    // Zero is a real moment, the start of Unix time, and must not be taken for a missing claim.
    QCOMPARE(field(inspection, u"iat")->value, u"1970-01-01 00:00:00 UTC");
    QVERIFY(!field(inspection, u"iat")->detail.isEmpty());
    // A moment no date can hold is shown as the number, with no relative text.
    QCOMPARE(field(inspection, u"exp")->value, u"1e+300");
    QCOMPARE(field(inspection, u"exp")->detail, QString());
    QCOMPARE(field(inspection, u"signature")->value, u"Unsigned");
    QCOMPARE(field(inspection, u"signature")->detail, u"Not verified");
    QVERIFY(inspection.code.startsWith(u"{\n  \"header\" : {"));
}

void tst_HomeInspection::jwtBarePayloadIsAnError()
{
    // The payload 42 is valid JSON but no object of claims. Detection still takes the text for a
    // token, so the inspection keeps its format and title, sets an error and leaves summary and
    // fields empty.
    const QString text = token(R"({"alg":"none"})", "42");
    const HomeInspection inspection = inspect(text);
    QCOMPARE(inspection.format, DetectedFormat::jwt);
    QCOMPARE(inspection.title, u"JSON Web Token");
    QVERIFY(inspection.error && !inspection.error->isEmpty());
    QVERIFY(inspection.summary.isEmpty() && inspection.fields.isEmpty());
}

void tst_HomeInspection::curl()
{
    // Two -H options are given but three headers are counted: the third comes with -d, since a
    // command without a body counts just the headers it writes out. The body {"a":1} is 7 bytes
    // long.
    const HomeInspection withBody = inspect(
        u"curl -X POST https://api.example.com/items -H 'Authorization: Bearer abc' -H 'Accept: */*' -d '{\"a\":1}'"_qs);
    QCOMPARE(withBody.headline, u"POST");
    QCOMPARE(withBody.detail, u"https://api.example.com/items");
    QCOMPARE(withBody.summary, u"3 headers \u00B7 7 body bytes");
    // The flag is set per header: the one with credentials is marked secret, an ordinary one is
    // not.
    QVERIFY(field(withBody, u"Authorization")->isSecret);
    QVERIFY(!field(withBody, u"Accept")->isSecret);
    QCOMPARE(withBody.sections.first().title, u"Request body");
    QCOMPARE(withBody.sections.first().code, u"{\"a\":1}");

    // Without -X and -d the method falls back to GET, and no section for a body may appear.
    const HomeInspection withoutBody = inspect(u"curl https://api.example.com/items"_qs);
    QCOMPARE(withoutBody.headline, u"GET");
    QVERIFY(std::none_of(withoutBody.sections.cbegin(), withoutBody.sections.cend(),
                         [](const InspectionSection &section) { return section.title == u"Request body"; }));
}

void tst_HomeInspection::plainFormats()
{
    QCOMPARE(inspect(u"https://example.com/a?one=1"_qs).summary, u"1 query parameter");
    const HomeInspection bare = inspect(u"https://example.com/a"_qs);
    QCOMPARE(bare.summary, u"0 query parameters");
    QVERIFY(bare.url);
    QVERIFY(bare.code.contains(u"\"scheme\" : \"https\""));

    // A hidden secret still counts as a variable, hence two variables and one secret. Its value
    // must not turn up in the code text either.
    const HomeInspection env = inspect(u"API_HOST=example.com\nDB_PASSWORD=hunter2\n"_qs);
    QCOMPARE(env.title, u".env");
    QCOMPARE(env.summary, u"2 variables \u00B7 1 secret hidden");
    QVERIFY(!env.code.contains(u"hunter2"));
    QVERIFY(env.environment);
}

void tst_HomeInspection::cron()
{
    // The blank lines around the schedule must not count as fields or cause an error.
    const HomeInspection inspection
        = inspectInput(ToolInput::Text{u"\n*/15 9-17 * * 1-5\n\n"_qs}, DetectedFormat::cron, u"\n*/15 9-17 * * 1-5\n\n"_qs);
    QVERIFY(!inspection.error);
    QVERIFY(!inspection.summary.isEmpty());
    QCOMPARE(inspection.code, u"Minute: */15 \u00B7 Hour: 9-17 \u00B7 Day: * \u00B7 Month: * \u00B7 Weekday: 1-5");

    // Minutes end at 59, so 99 is refused. A failed schedule sets the error and leaves the summary
    // empty.
    const HomeInspection invalid = inspectInput(ToolInput::Text{u"99 * * * *"_qs}, DetectedFormat::cron, u"99 * * * *"_qs);
    QVERIFY(invalid.error);
    QVERIFY(invalid.summary.isEmpty());

    // A crontab line is read for its schedule; the command after it is no sixth field.
    const HomeInspection line = inspect(u"*/15 9-17 * * 1-5 /usr/local/bin/backup.sh"_qs);
    // value_or supplies a text for the failure message even when no error is set, where reading
    // the optional directly would be invalid.
    QVERIFY2(!line.error, qPrintable(line.error.value_or(QString())));
    QCOMPARE(line.code, inspection.code);
}

void tst_HomeInspection::openAPI()
{
    // Three operations on two paths, with two declared tags. Indentation carries the YAML
    // structure, so lines must keep their depth when edited, and the quotes around 1.2 make the
    // version a string instead of a number.
    const QString spec = uR"(openapi: 3.0.3
info:
  title: Pets
  version: "1.2"
  description: A pet store
servers:
  - url: https://pets.example.com
tags:
  - name: pets
    description: Everything about pets
  - name: store
paths:
  /pets:
    get:
      tags: [pets]
      summary: List pets
      parameters:
        - name: limit
          in: query
          required: true
          schema:
            type: integer
      responses:
        "200":
          description: A list
    post:
      responses:
        "201":
          description: Created
  /orders:
    get:
      tags: [store]
      responses:
        "200":
          description: Orders
)"_qs;
    const HomeInspection inspection = inspect(spec);
    QVERIFY2(!inspection.error, qPrintable(inspection.error.value_or(QString())));
    QCOMPARE(inspection.headline, u"Pets");
    QCOMPARE(inspection.detail, u"A pet store");
    QCOMPARE(inspection.summary, u"OpenAPI 3.0.3 \u00B7 3 endpoints");
    QCOMPARE(field(inspection, u"Version")->value, u"1.2");
    QCOMPARE(field(inspection, u"Server")->value, u"https://pets.example.com");
    // Five matches the two tags plus the three endpoints. Ids follow the position in the list,
    // from 0 to 4, and the first section is the tag "pets".
    QCOMPARE(inspection.sections.size(), 5);
    for (qsizetype i = 0; i < inspection.sections.size(); ++i)
        QCOMPARE(inspection.sections[i].id, i);
    QCOMPARE(inspection.sections[0].description, u"Everything about pets");
    // The title has to exist: the search result is dereferenced without comparing it to the end.
    // The section is returned as a copy.
    const auto endpoint = [&](QStringView title) {
        return *std::find_if(inspection.sections.cbegin(), inspection.sections.cend(),
                             [&](const InspectionSection &section) { return section.title == title; });
    };
    const InspectionSection listPets = endpoint(u"GET /pets");
    // Tag and summary are joined by a blank line. POST /pets has neither, so its description below
    // is empty.
    QCOMPARE(listPets.description, u"pets\n\nList pets");
    // Parameters come before responses. A parameter's name is preceded by its place, and its value
    // gives the type and whether it is required.
    QCOMPARE(listPets.fields.first().name, u"query \u00B7 limit");
    QCOMPARE(listPets.fields.first().value, u"integer \u00B7 required");
    QCOMPARE(listPets.fields[1].name, u"Response 200");
    QCOMPARE(endpoint(u"POST /pets").description, QString());
}

void tst_HomeInspection::logs()
{
    const QString text = u"2024-05-01T10:00:00Z ERROR disk full\n2024-05-01T10:00:01Z INFO retrying\n"
                         u"2024-05-01T10:00:02Z ERROR gave up"_qs;
    const HomeInspection inspection = inspect(text);
    QCOMPARE(inspection.format, DetectedFormat::logs);
    QCOMPARE(inspection.headline, u"Logs");
    // The detail counts records by level: two of the three lines are errors.
    QCOMPARE(inspection.detail, u"ERROR 2 \u00B7 INFO 1");
    QVERIFY(inspection.summary.startsWith(u"3 records \u00B7 "));
    QCOMPARE(inspection.sections.size(), 3);
    // Ids count from 0, while the number that opens a record's title counts from 1.
    QCOMPARE(inspection.sections[0].id, 0);
    QVERIFY(inspection.sections[0].title.startsWith(u"1 \u00B7 ERROR \u00B7 "));

    // Lines without a level leave nothing to count, so the detail is empty.
    const HomeInspection plain = inspectInput(ToolInput::LogLines{u"just words\nmore words"_qs}, DetectedFormat::logs,
                                              u"just words\nmore words"_qs);
    QCOMPARE(plain.detail, QString());
}

void tst_HomeInspection::diff()
{
    // Three lines were added and one removed. The two file header lines also start with plus and
    // minus signs but are left out of the count, and the unchanged line counts for neither side.
    const QString text = u"--- a/x\n+++ b/x\n@@ -1,2 +1,4 @@\n same\n-old\n+new\n+two\n+three"_qs;
    const HomeInspection inspection = inspect(text);
    QCOMPARE(inspection.format, DetectedFormat::diff);
    QCOMPARE(inspection.summary, u"+3 / \u22121 lines");
    QVERIFY(inspection.diff);
    QVERIFY(inspection.code.contains(u"-old"));
}

void tst_HomeInspection::json()
{
    const QString text = u"{\"b\": 1, \"a\": {\"c\": true}}"_qs;
    const HomeInspection inspection = inspect(text);
    // Keys are counted at every depth: b, a and the nested c. The 26 bytes are those of the text
    // as pasted, not of the indented code, in which the keys are sorted.
    QCOMPARE(inspection.summary, u"3 keys \u00B7 2 levels \u00B7 26 B");
    QCOMPARE(inspection.code, u"{\n  \"a\" : {\n    \"c\" : true\n  },\n  \"b\" : 1\n}");
    QVERIFY(inspection.json);
    // Home takes a lone number for text; handed to the inspection as JSON it is still read.
    QCOMPARE(inspectInput(ToolInput::JsonText{u"42"_qs}, DetectedFormat::json, u"42"_qs).code, u"42");
}

void tst_HomeInspection::values()
{
    const HomeInspection base64 = inspect(u"aGVsbG8="_qs);
    QCOMPARE(base64.code, u"hello");
    QCOMPARE(base64.headline, u"Decoded text");
    QCOMPARE(base64.summary, u"5 decoded bytes");
    const HomeInspection binary = inspectInput(ToolInput::Base64{u"//79"_qs}, DetectedFormat::base64, u"//79"_qs);
    QCOMPARE(binary.code, QString());
    QCOMPARE(binary.summary, u"0 decoded bytes");

    // Upper-case input comes back in lower case in both derived forms. The version is the first
    // digit of the third group, the 4 in 40DE.
    const HomeInspection uuid = inspect(u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_qs);
    QCOMPARE(uuid.summary, u"128-bit UUID \u00B7 version 4");
    QCOMPARE(field(uuid, u"Compact")->value, u"7c9e6679742540de944be07fc1f90ae7");
    QCOMPARE(field(uuid, u"URN")->value, u"urn:uuid:7c9e6679-7425-40de-944b-e07fc1f90ae7");

    const HomeInspection epoch = inspectInput(ToolInput::Timestamp{QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc())},
                                              DetectedFormat::timestamp, u"0"_qs);
    QCOMPARE(epoch.headline, u"1970-01-01 00:00:00 UTC");
    QCOMPARE(field(epoch, u"Unix seconds")->value, u"0");
    QCOMPARE(field(epoch, u"Unix milliseconds")->value, u"0");
    // The local time depends on the zone of the machine that runs the test, so it is just checked
    // for being there.
    QVERIFY(!field(epoch, u"Local")->value.isEmpty());
    QVERIFY(!epoch.detail.isEmpty());
}

// Each summary names one of a thing in the singular.
void tst_HomeInspection::countsOfOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");
    QTest::addRow("url") << u"https://example.com/a?one=1"_qs << u"1 query parameter"_qs;
    QTest::addRow("env") << u"DB_PASSWORD=hunter2\n"_qs << u"1 variable \u00B7 1 secret hidden"_qs;
    QTest::addRow("jwt") << token(R"({"alg":"HS256"})", R"({"sub":"42"})")
                         << u"3 Base64URL segments \u00B7 alg HS256 \u00B7 1 claim"_qs;
    // Zero takes the plural, as in "0 body bytes", while the single header takes the singular.
    QTest::addRow("curl") << u"curl https://api.example.com/items -H 'Accept: */*'"_qs
                          << u"1 header \u00B7 0 body bytes"_qs;
    QTest::addRow("json") << u"{\"a\": 1}"_qs << u"1 key \u00B7 1 level \u00B7 8 B"_qs;
    QTest::addRow("openapi") << u"openapi: 3.0.3\ninfo:\n  title: One\n  version: \"1\"\npaths:\n  /one:\n    get:\n"
                                u"      responses:\n        \"200\":\n          description: OK\n"_qs
                             << u"OpenAPI 3.0.3 \u00B7 1 endpoint"_qs;
}

void tst_HomeInspection::countsOfOne()
{
    QFETCH(QString, text);
    QFETCH(QString, summary);
    // The whole summary is compared, so parts that stay plural, such as a token's three segments,
    // are covered as well.
    QCOMPARE(inspect(text).summary, summary);
}

QTEST_GUILESS_MAIN(tst_HomeInspection)
#include "tst_HomeInspection.moc"
