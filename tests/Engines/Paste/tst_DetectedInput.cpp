#include "Engines/Paste/DetectedInput.h"

#include <QTest>

using namespace WorkspaceFeature;
using AppContracts::ToolInput;

namespace {

// The payload a detection hands over, as one text for comparison.
QString payload(const ToolInput &input)
{
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, ToolInput::Diff>)
                return value.left + u'|' + value.right;
            else if constexpr (std::is_same_v<T, ToolInput::Timestamp>)
                return value.date.toUTC().toString(Qt::ISODateWithMs);
            else if constexpr (std::is_same_v<T, ToolInput::Utility>)
                return value.value;
            else if constexpr (std::is_same_v<T, ToolInput::Jwt>)
                return value.token;
            else if constexpr (std::is_same_v<T, ToolInput::CurlCommand>)
                return value.command;
            else
                return value.text;
        },
        input.value);
}

const QString kJWT = u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJl"_qs;

} // namespace

class tst_DetectedInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats();
    void detect_data();
    void detect();
    void blankLinesStayLinear();
};

void tst_DetectedInput::formats()
{
    QCOMPARE(DetectedFormats::rawValue(DetectedFormat::diff), u"Unified diff");
    QCOMPARE(DetectedFormats::fromRawValue(u"cURL"), DetectedFormat::curl);
    QVERIFY(!DetectedFormats::fromRawValue(u"curl"));
    QVERIFY(DetectedFormats::isPlainText(DetectedFormat::environment));
    QVERIFY(!DetectedFormats::isPlainText(DetectedFormat::json));
}

void tst_DetectedInput::detect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format"); // empty: nothing detected
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("automatic");

    QTest::newRow("blank") << u"  \n\t "_qs << QString() << QString() << true;
    QTest::newRow("curl untrimmed") << u"  curl https://api.example.com/v1 -H 'A: b'\n"_qs << u"cURL"_qs
                                    << u"  curl https://api.example.com/v1 -H 'A: b'\n"_qs << true;
    QTest::newRow("curl by path") << u"/usr/bin/curl https://example.com"_qs << u"cURL"_qs
                                  << u"/usr/bin/curl https://example.com"_qs << true;
    QTest::newRow("xcurl") << u"xcurl https://example.com"_qs << QString() << QString() << true;
    // A curl command the tool cannot run yet still opens it, where its status line says why.
    QTest::newRow("curl without address") << u"curl localhost:8080"_qs << u"cURL"_qs << u"curl localhost:8080"_qs << true;
    QTest::newRow("curl open quote") << u"curl 'https://example.com"_qs << u"cURL"_qs << u"curl 'https://example.com"_qs
                                     << true;
    QTest::newRow("curl trailing backslash") << u"curl https://example.com \\"_qs << u"cURL"_qs
                                             << u"curl https://example.com \\"_qs << true;

    QTest::newRow("jwt") << kJWT << u"JWT"_qs << kJWT << true;
    QTest::newRow("jwt empty signature") << u"eyJhbGciOiJub25lIn0.eyJhIjoxfQ."_qs << u"JWT"_qs
                                         << u"eyJhbGciOiJub25lIn0.eyJhIjoxfQ."_qs << true;
    // {"typ":"JWT"} has no "alg": the JWT tool opens to say so.
    QTest::newRow("jwt without alg") << u"eyJ0eXAiOiJKV1QifQ.eyJhIjoxfQ.sig"_qs << u"JWT"_qs
                                     << u"eyJ0eXAiOiJKV1QifQ.eyJhIjoxfQ.sig"_qs << true;
    QTest::newRow("bearer jwt") << u"Authorization: Bearer "_qs + kJWT << u"JWT"_qs << kJWT << true;

    QTest::newRow("openapi yaml") << u"openapi: \"3.1.0\"\ninfo:\n  title: T\npaths:\n  /a: {}"_qs << u"OpenAPI"_qs
                                  << u"openapi: \"3.1.0\"\ninfo:\n  title: T\npaths:\n  /a: {}"_qs << true;
    QTest::newRow("uuid upper") << u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_qs << u"UUID"_qs
                                << u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_qs << true;
    QTest::newRow("uuid in braces") << u"{7C9E6679-7425-40DE-944B-E07FC1F90AE7}"_qs << u"UUID"_qs
                                    << u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_qs << true;
    QTest::newRow("ulid") << u"01ARZ3NDEKTSV4RRFFQ69G5FAV"_qs << u"UUID"_qs << u"01ARZ3NDEKTSV4RRFFQ69G5FAV"_qs << true;
    // 32 hex digits are as long as an MD5 digest, which is what Home takes them for.
    QTest::newRow("uuid without dashes") << u"7c9e6679742540de944be07fc1f90ae7"_qs << u"Hash"_qs
                                         << u"7c9e6679742540de944be07fc1f90ae7"_qs << true;

    QTest::newRow("seconds") << u"1700000000"_qs << u"Timestamp"_qs << u"2023-11-14T22:13:20.000Z"_qs << true;
    QTest::newRow("milliseconds") << u"1700000000123"_qs << u"Timestamp"_qs << u"2023-11-14T22:13:20.123Z"_qs << true;
    QTest::newRow("past 2100") << u"4133980800"_qs << u"Timestamp"_qs << u"2101-01-01T00:00:00.000Z"_qs << true;
    QTest::newRow("microseconds") << u"1700000000123456"_qs << u"Timestamp"_qs << u"2023-11-14T22:13:20.123Z"_qs
                                  << true;
    QTest::newRow("eleven digits") << u"17000000001"_qs << QString() << QString() << true;
    QTest::newRow("iso fraction") << u"2024-05-01T10:00:00.250Z"_qs << u"Timestamp"_qs << u"2024-05-01T10:00:00.250Z"_qs
                                  << true;
    QTest::newRow("iso offset") << u"2024-05-01T12:00:00+02:00"_qs << u"Timestamp"_qs << u"2024-05-01T10:00:00.000Z"_qs
                                << true;
    QTest::newRow("date and time, spaced") << u"2024-05-01 10:00:00Z"_qs << u"Timestamp"_qs
                                           << u"2024-05-01T10:00:00.000Z"_qs << true;

    // A lone JSON scalar is plain text to Home.
    QTest::newRow("number") << u"42"_qs << QString() << QString() << true;
    QTest::newRow("true") << u"true"_qs << QString() << QString() << true;
    QTest::newRow("string") << u"\"hi\""_qs << QString() << QString() << true;
    QTest::newRow("openapi json") << u"{\"openapi\":\"3.0.1\",\"paths\":{}}"_qs << u"OpenAPI"_qs
                                  << u"{\"openapi\":\"3.0.1\",\"paths\":{}}"_qs << true;
    QTest::newRow("swagger 2 json") << u"{\"swagger\":\"2.0\",\"paths\":{}}"_qs << u"OpenAPI"_qs
                                    << u"{\"swagger\":\"2.0\",\"paths\":{}}"_qs << true;
    // One JSON object, log keys or not, opens the JSON Formatter; log records come one a line.
    QTest::newRow("Level and Msg") << u"{\"Level\":\"info\",\"Msg\":\"up\"}"_qs << u"JSON"_qs
                                   << u"{\"Level\":\"info\",\"Msg\":\"up\"}"_qs << true;
    QTest::newRow("level only") << u"{\"level\":\"info\"}"_qs << u"JSON"_qs << u"{\"level\":\"info\"}"_qs << true;
    const QString logObject = u"{\"level\":\"info\",\"msg\":\"a\"}"_qs;
    const QString sixth = (QStringList(5, logObject) << u"{\"msg\":\"no level\"}"_qs).join(u',');
    QTest::newRow("six log objects") << u"["_qs + sixth + u"]"_qs << u"JSON"_qs << u"["_qs + sixth + u"]"_qs << true;
    QTest::newRow("array with a number") << u"["_qs + logObject + u",1]"_qs << u"JSON"_qs << u"["_qs + logObject + u",1]"_qs << true;

    const QString twoFiles = u"--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\ndiff --git a/y b/y\n--- a/y\n+++ b/y\n@@ -1 +1 @@\n-o\n+n"_qs;
    // A patch of several files goes whole to Text Diff, as Home's text does.
    QTest::newRow("two git files") << twoFiles << u"Unified diff"_qs << twoFiles + u'|' << true;
    QTest::newRow("git patch") << u"diff --git a/x b/x\nindex 1..2\n--- a/x\n+++ b/x\n@@ -1,2 +1,2 @@\n same\n-old\n+new"_qs
                               << u"Unified diff"_qs << u"same\nold|same\nnew"_qs << true;
    QTest::newRow("plain two files") << u"--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\n--- a/y\n+++ b/y\n@@ -1 +1 @@\n-o\n+n"_qs
                                     << u"Unified diff"_qs << u"old\n-- a/y\no|new\n++ b/y\nn"_qs << true;

    QTest::newRow("two level words") << u"ERROR disk full\nWARN retrying"_qs << u"Logs"_qs
                                     << u"ERROR disk full\nWARN retrying"_qs << true;
    QTest::newRow("one level word") << u"ERROR disk full"_qs << QString() << QString() << true;
    QTest::newRow("traceback")
        << u"Traceback (most recent call last):\n  File \"a.py\", line 1, in <module>\nValueError: bad"_qs << u"Logs"_qs
        << u"Traceback (most recent call last):\n  File \"a.py\", line 1, in <module>\nValueError: bad"_qs << true;
    QTest::newRow("json lines") << u"{\"a\":1}\n{\"b\":2}"_qs << u"Logs"_qs << u"{\"a\":1}\n{\"b\":2}"_qs << true;

    QTest::newRow("base64 hello") << u"aGVsbG8="_qs << u"Base64"_qs << u"aGVsbG8="_qs << true;
    QTest::newRow("three characters") << u"YWJ"_qs << QString() << QString() << true;
    QTest::newRow("base64 of a NUL") << u"AGhp"_qs << QString() << QString() << true;
    QTest::newRow("base64 of an escape") << u"G1tt"_qs << QString() << QString() << true;

    QTest::newRow("url") << u"https://example.com/search?q=a"_qs << u"URL"_qs << u"https://example.com/search?q=a"_qs << true;
    QTest::newRow("cron") << u"*/5 * * * *"_qs << u"Cron"_qs << u"*/5 * * * *"_qs << true;
    QTest::newRow("cron macro") << u"@Daily"_qs << u"Cron"_qs << u"@Daily"_qs << true;
    QTest::newRow("crontab line") << u"*/15 9-17 * * 1-5 /usr/local/bin/backup.sh"_qs << u"Cron"_qs
                                  << u"*/15 9-17 * * 1-5"_qs << true;
    QTest::newRow("export lines") << u"# settings\nexport API_HOST=example.com\nexport API_PORT=443"_qs << u".env"_qs
                                  << u"# settings\nexport API_HOST=example.com\nexport API_PORT=443"_qs << true;
    QTest::newRow("toml keys") << u"[project]\nname = \"demo\"\nversion = \"0.1.0\""_qs << QString() << QString() << true;
    QTest::newRow("certificate") << u"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"_qs
                                 << u"Certificate"_qs << u"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"_qs
                                 << true;
    QTest::newRow("broken json") << u"{\"a\": [1 2]}"_qs << u"JSON"_qs << u"{\"a\": [1 2]}"_qs << true;
    QTest::newRow("padded base64") << u"aGVsbG8gd29ybGQ="_qs << u"Base64"_qs << u"aGVsbG8gd29ybGQ="_qs << true;
}

void tst_DetectedInput::detect()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, payload);
    QFETCH(bool, automatic);
    const std::optional<DetectedInput> detected = DetectedInput::detect(text);
    if (format.isEmpty()) {
        QVERIFY2(!detected, qPrintable(detected ? DetectedFormats::rawValue(detected->format) : QString()));
        return;
    }
    QVERIFY(detected);
    QCOMPARE(DetectedFormats::rawValue(detected->format), format);
    QCOMPARE(::payload(detected->input), payload);
    QCOMPARE(detected->automatic, automatic);
    if (DetectedFormats::isPlainText(detected->format))
        QVERIFY(std::holds_alternative<ToolInput::Text>(detected->input.value));
}

void tst_DetectedInput::blankLinesStayLinear()
{
    // Two words with many blank lines between them: the .env test must not rescan them from
    // every line start (that took seconds at 40,000 lines).
    const QString words = u"alpha"_qs + QString(200'000, u'\n') + u"beta"_qs;
    QVERIFY(!DetectedInput::detect(words));
    const QString assigned = u"KEY=1"_qs + QString(200'000, u'\n') + u"  OTHER=2"_qs;
    QCOMPARE(DetectedInput::detect(assigned)->format, DetectedFormat::environment);
}

QTEST_GUILESS_MAIN(tst_DetectedInput)
#include "tst_DetectedInput.moc"
