#include "PasteReportTestSupport.h"

#include "Engines/Secrets/QelSecretFinder.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Curl/PasteCurlWords.h"
#include "Engines/Paste/PasteRequestHeaders.h"
#include "Engines/Secrets/PasteSecretMask.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace PasteReportTestSupport;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// exp 2024-05-01T11:00:00Z (an hour ago), and one in an hour.
const QString kExpired = token("{\"alg\":\"HS256\",\"typ\":\"JWT\"}", "{\"sub\":\"u1\",\"exp\":1714561200}");
const QString kValid = token("{\"alg\":\"RS256\"}", "{\"exp\":1714568400}");
const QString kLater = token("{\"alg\":\"ES256\"}", "{\"exp\":1714575600}");

PasteReport curl(const QString &text)
{
    const auto report = PasteAnalyzer::curlReport(text, kNow);
    if (!report)
        qWarning() << report.error().message;
    return report.value_or(PasteReport{});
}

QStringList keysAndValues(const QList<PasteRow> &list)
{
    QStringList result;
    for (const auto &row : list)
        result.append(row.key + u'=' + row.value);
    return result;
}

} // namespace

class TestPasteCurlReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addRow("plain") << u"curl  -s   https://a.test"_s << QStringList{u"curl"_s, u"-s"_s, u"https://a.test"_s};
        QTest::addRow("continuation") << u"curl \\\n  -s \\\r\n  x"_s << QStringList{u"curl"_s, u"-s"_s, u"x"_s};
        // The words are bash's: between single quotes a backslash and a line break stay.
        QTest::addRow("continuation inside quotes") << u"'a\\\nb'"_s << QStringList{u"a\\\nb"_s};
        QTest::addRow("empty quotes") << u"a '' \"\" b"_s << QStringList{u"a"_s, QString(), QString(), u"b"_s};
        QTest::addRow("double-quoted backslash n") << u"\"a\\nb\""_s << QStringList{u"a\\nb"_s};
        QTest::addRow("ANSI line feed") << u"$'a\\nb'"_s << QStringList{u"a\nb"_s};
        QTest::addRow("ANSI escapes") << u"$'\\t\\r\\e\\E\\0'"_s << QStringList{u"\t\r\x1b\x1b"_s + QChar(0)};
        QTest::addRow("ANSI hex") << u"$'\\x41\\u00e9\\U0001F600'"_s
                                  << QStringList{u"A\u00e9"_s + QString::fromUcs4(U"\U0001F600", 1)};
        QTest::addRow("ANSI short hex at end") << u"$'\\x4"_s << QStringList{u"\u0004"_s};
        QTest::addRow("ANSI bad hex") << u"$'\\xZZ'"_s << QStringList{u"xZZ"_s};
        // bash writes the surrogate's bytes, which no text holds: the escape letter stands for it.
        QTest::addRow("ANSI surrogate refused") << u"$'\\ud800'"_s << QStringList{u"u"_s};
        QTest::addRow("ANSI escaped quote") << u"$'it\\'s' x"_s << QStringList{u"it's"_s, u"x"_s};
        QTest::addRow("single-quoted backslash") << u"'a\\b'"_s << QStringList{u"a\\b"_s};
        QTest::addRow("joined pieces") << u"a\"b\"'c'"_s << QStringList{u"abc"_s};
        QTest::addRow("escaped space") << u"a\\ b c"_s << QStringList{u"a b"_s, u"c"_s};
        QTest::addRow("trailing backslash") << u"a\\"_s << QStringList{u"a\\"_s};
        QTest::addRow("unterminated quote") << u"a 'b c"_s << QStringList{u"a"_s, u"b c"_s};
        QTest::addRow("blank") << u"  \n\t "_s << QStringList{};
    }

    void splitsWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(PasteAnalyzer::curlWords(text), words);
    }

    void analysesHeaders_data()
    {
        QTest::addColumn<QStringList>("headers"); // name: value
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("token");       // the Token chip value, empty for none
        QTest::addColumn<QStringList>("subs");    // the sub of each header row
        QTest::addRow("expired bearer") << QStringList{u"Authorization: Bearer "_s + kExpired} << u"Bearer JWT"_s
                                        << u"expired 1h ago"_s
                                        << QStringList{u"JWT · HS256 · expired 1h ago · sub u1"_s};
        QTest::addRow("lower-case bearer") << QStringList{u"authorization: bearer "_s + kValid} << u"Bearer JWT"_s
                                           << u"expires in 1h"_s << QStringList{u"JWT · RS256 · expires in 1h"_s};
        QTest::addRow("bearer without token") << QStringList{u"Authorization: Bearer abc123"_s} << u"Bearer"_s
                                              << QString() << QStringList{QString()};
        QTest::addRow("basic") << QStringList{u"Authorization: Basic YWxpY2U6czNjcjN0"_s} << u"Basic"_s << QString()
                               << QStringList{u"user: alice"_s};
        QTest::addRow("basic URL-safe unpadded") << QStringList{u"Authorization: Basic Pz8_Oj8-"_s} << u"Basic"_s
                                                 << QString() << QStringList{u"user: ???"_s};
        QTest::addRow("basic not base64") << QStringList{u"Authorization: Basic !!!"_s} << u"Basic"_s << QString()
                                          << QStringList{QString()};
        QTest::addRow("digest") << QStringList{u"Authorization: Digest username=\"a\", realm=\"r\""_s} << u"Digest"_s
                                << QString() << QStringList{QString()};
        QTest::addRow("api key then authorization")
            << QStringList{u"X-API-Key: k1"_s, u"X-Auth-Token: t"_s, u"Authorization: Bearer x"_s} << u"Bearer"_s
            << QString() << QStringList{QString(), QString(), QString()};
        QTest::addRow("first secret header wins") << QStringList{u"X-Auth-Token: t"_s, u"X-API-Key: k1"_s}
                                                  << u"X-Auth-Token"_s << QString() << QStringList{QString(), QString()};
        QTest::addRow("cookies") << QStringList{u"Cookie: a=1; ;session="_s + kValid} << u"Cookie JWT"_s
                                 << u"expires in 1h"_s << QStringList{u"2 cookies · 1 JWT"_s};
        QTest::addRow("one cookie") << QStringList{u"Cookie: a=1"_s} << u"none"_s << QString()
                                    << QStringList{u"1 cookie"_s};
        QTest::addRow("first token expiry wins") << QStringList{u"X-Token: "_s + kValid, u"X-Other: "_s + kLater}
                                                 << u"X-Token JWT"_s << u"expires in 1h"_s
                                                 << QStringList{u"JWT · RS256 · expires in 1h"_s,
                                                                u"JWT · ES256 · expires in 3h"_s};
        QTest::addRow("bearer replaces the token chip")
            << QStringList{u"X-Token: "_s + kValid, u"Authorization: Bearer "_s + kExpired} << u"Bearer JWT"_s
            << u"expired 1h ago"_s << QStringList{u"JWT · RS256 · expires in 1h"_s,
                                                  u"JWT · HS256 · expired 1h ago · sub u1"_s};
        QTest::addRow("empty authorization") << QStringList{u"Authorization:"_s} << QString() << QString()
                                             << QStringList{QString()};
        QTest::addRow("ordinary header") << QStringList{u"Accept: text/html"_s} << u"none"_s << QString()
                                         << QStringList{QString()};
    }

    void analysesHeaders()
    {
        QFETCH(QStringList, headers);
        QFETCH(QString, auth);
        QFETCH(QString, token);
        QFETCH(QStringList, subs);
        PasteAnalyzer::RequestAuthState state;
        QStringList gotSubs;
        for (const QString &header : std::as_const(headers)) {
            const qsizetype colon = header.indexOf(u':');
            const QString name = header.first(colon);
            const QString value = header.sliced(colon + 1).trimmed();
            const PasteRow row = PasteAnalyzer::headerRow(name, value, kNow, state);
            QCOMPARE(row.key, name);
            // The card shows what the tools show: credentials hidden, an authorization's scheme kept.
            QCOMPARE(row.value, PasteSecretMask::maskedValue(name, value));
            if (value.size() > 1 && DesktopWorkspace::QelSecretFinder::isSensitiveName(name))
                QVERIFY2(!row.value.contains(value), qPrintable(row.value));
            QCOMPARE(row.keyTone, PasteTone::dim);
            gotSubs.append(row.sub);
            if (!row.sub.startsWith(u"JWT"))
                QVERIFY(!row.action);
        }
        QCOMPARE(state.kind, auth);
        QCOMPARE(state.token ? state.token->value : QString(), token);
        if (state.token)
            QCOMPARE(state.token->tone, token.startsWith(u"expired") ? PasteTone::bad : PasteTone::ok);
        QCOMPARE(gotSubs, subs);
    }

    void splitsCookies()
    {
        PasteAnalyzer::RequestAuthState state;
        PasteAnalyzer::headerRow(u"Cookie"_s, u"empty=\"\"; enc=a%20b%2Fc; bad=%zz; flag; t="_s + kValid, kNow, state);
        // Every cookie's value is hidden, as the tools hide it; what a row opens stays whole.
        const QString hidden = PasteSecretMask::bullets();
        QCOMPARE(keysAndValues(state.cookieRows),
                 (QStringList{u"empty=\"\""_s, u"enc="_s + hidden, u"bad="_s + hidden, u"flag=\"\""_s, u"t="_s + hidden}));
        QCOMPARE(state.cookieRows.last().action, std::optional<QString>(kValid));
        QVERIFY(!state.cookieRows.first().action);
    }

    void reportsABareURL()
    {
        const PasteReport report = curl(u"curl https://api.example.com"_s);
        QCOMPARE(report.label, u"curl"_s);
        QCOMPARE(report.tone, PasteTone::ok);
        QCOMPARE(report.summary, u"GET https://api.example.com"_s);
        QCOMPARE(report.highlights,
                 (QList<PasteHighlight>{{u"Method"_s, u"GET"_s, PasteTone::info},
                                        {u"Host"_s, u"api.example.com"_s, PasteTone::fg},
                                        {u"Path"_s, u"/"_s, PasteTone::fg},
                                        {u"Auth"_s, u"none"_s, PasteTone::dim},
                                        {u"Body"_s, u"none"_s, PasteTone::dim}}));
        QCOMPARE(titles(report), (QStringList{u"Headers · 0"_s, u"fetch()"_s}));
        QCOMPARE(rows(report, u"Headers · 0"_s),
                 (QList<PasteRow>{{u"—"_s, u"no headers"_s, QString(), PasteTone::dim, PasteTone::dim, false,
                                   std::nullopt}}));
        QCOMPARE(section(report, u"Headers · 0"_s)->copyText, std::optional<QString>(QString()));
        QCOMPARE(text(report, u"fetch()"_s),
                 u"const res = await fetch(\"https://api.example.com\", {\n  method: \"GET\",\n});\nconst data = await res.json();"_s);
        QVERIFY(!report.formattedJSON && !report.conversion);
    }

    void refusesAnEmptyCommand()
    {
        for (const QString &text : {u"curl"_s, u"https://example.com"_s}) {
            const auto report = PasteAnalyzer::curlReport(text, kNow);
            QVERIFY(!report);
            QCOMPARE(report.error().message, u"no arguments after curl"_s);
        }
        const auto forced = PasteAnalyzer::analyze(u"https://example.com"_s, PasteKind::curl, SQLDialect::automatic, kNow);
        QVERIFY(forced);
        QCOMPARE(chip(*forced, u"Reason"_s), u"no arguments after curl"_s);
    }

    // The Code tab holds the curl tool's fetch() program; where its parser does not read the
    // command, the tab says why in a comment and the rest of the report stands.
    void codeTabOfACommandTheToolRefuses()
    {
        const PasteReport report = curl(u"curl -H 'X-Trace: a1'"_s);
        QCOMPARE(titles(report), (QStringList{u"Headers · 1"_s, u"fetch()"_s}));
        QCOMPARE(text(report, u"fetch()"_s), u"// No URL found"_s);
    }

    void readsMethodsAndBodies_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");  // the Body chip
        QTest::addColumn<QStringList>("sections");
        QTest::addRow("two data") << u"curl -d a=1 -d b=2 https://h.test/p"_s << u"POST https://h.test/p"_s
                                  << u"form · 7 B"_s
                                  << QStringList{u"Headers · 0"_s, u"Body"_s, u"fetch()"_s};
        QTest::addRow("get with data") << u"curl -G -d a=1 -d b=2 https://h.test/p"_s
                                       << u"GET https://h.test/p?a=1&b=2"_s << u"none"_s
                                       << QStringList{u"Headers · 0"_s, u"Query · 2"_s, u"fetch()"_s};
        QTest::addRow("get with data and query") << u"curl -G -d b=2 'https://h.test/p?a=1'"_s
                                                 << u"GET https://h.test/p?a=1&b=2"_s << u"none"_s
                                                 << QStringList{u"Headers · 0"_s, u"Query · 2"_s, u"fetch()"_s};
        QTest::addRow("get without url") << u"curl -G -d a=1"_s << u"GET "_s << u"none"_s
                                         << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        QTest::addRow("attached method") << u"curl -XPOST h.test"_s << u"POST h.test"_s << u"none"_s
                                         << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        QTest::addRow("long method lower case, sent as written") << u"curl --request=post h.test"_s << u"post h.test"_s << u"none"_s
                                                << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        QTest::addRow("head after put") << u"curl -X PUT -I h.test"_s << u"PUT h.test"_s << u"none"_s
                                        << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        QTest::addRow("head") << u"curl -I h.test"_s << u"HEAD h.test"_s << u"none"_s
                              << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        QTest::addRow("json option") << u"curl -H 'Accept: */*' --json '{\"a\":1}' https://h.test"_s
                                     << u"POST https://h.test"_s << u"JSON · 7 B"_s
                                     << QStringList{u"Headers · 2"_s, u"Body"_s, u"fetch()"_s};
        QTest::addRow("plain body") << u"curl --data-raw hello https://h.test"_s << u"POST https://h.test"_s
                                    << u"5 B"_s << QStringList{u"Headers · 0"_s, u"Body"_s, u"fetch()"_s};
        QTest::addRow("encoded file") << u"curl https://h.test --data-urlencode note@up.txt -d a=1"_s
                                      << u"POST https://h.test"_s << u"form · 9 B + up.txt, URL-encoded"_s
                                      << QStringList{u"Headers · 0"_s, u"Body"_s, u"fetch()"_s};
        QTest::addRow("upload") << u"curl -T up.txt https://h.test/"_s << u"PUT https://h.test/up.txt"_s << u"up.txt"_s
                                << QStringList{u"Headers · 0"_s, u"fetch()"_s, u"Flags"_s};
        QTest::addRow("bare word after url") << u"curl https://h.test/a other"_s << u"GET https://h.test/a"_s
                                             << u"none"_s << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        // curl requests each URL in turn; the card reads the first, as the curl tool does.
        QTest::addRow("first URL") << u"curl plain https://h.test/b"_s << u"GET plain"_s << u"none"_s
                                     << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        QTest::addRow("url option after a URL") << u"curl https://a.test --url https://b.test"_s
                                             << u"GET https://a.test"_s << u"none"_s
                                             << QStringList{u"Headers · 0"_s, u"fetch()"_s};
        QTest::addRow("header last word") << u"curl https://h.test -H"_s << u"GET https://h.test"_s << u"none"_s
                                          << QStringList{u"Headers · 0"_s, u"fetch()"_s};
    }

    void readsMethodsAndBodies()
    {
        QFETCH(QString, command);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        QFETCH(QStringList, sections);
        const PasteReport report = curl(command);
        QCOMPARE(report.summary, summary);
        QCOMPARE(chip(report, u"Body"_s), body);
        QCOMPARE(titles(report), sections);
    }

    void jsonOptionAddsTheContentType()
    {
        const PasteReport report = curl(u"curl -H 'Accept: */*' --json '{\"a\":1}' https://h.test"_s);
        QCOMPARE(keysAndValues(rows(report, u"Headers · 2"_s)),
                 (QStringList{u"Accept=*/*"_s, u"Content-Type=application/json"_s}));
        const auto *body = section(report, u"Body"_s);
        QVERIFY(std::get_if<PasteSection::Json>(&body->content));
        QCOMPARE(body->rawJSONBody, std::optional<QString>(u"{\"a\":1}"_s));
        QCOMPARE(text(report, u"fetch()"_s),
                 u"const res = await fetch(\"https://h.test\", {\n"
                 u"  method: \"POST\",\n"
                 u"  headers: {\n"
                 u"    \"Accept\": \"*/*\",\n"
                 u"    \"Content-Type\": \"application/json\",\n"
                 u"  },\n"
                 u"  body: \"{\\\"a\\\":1}\",\n"
                 u"});\n"
                 u"const data = await res.json();"_s);
        QCOMPARE(chipTone(report, u"Method"_s), PasteTone::ok);
    }

    void userBecomesBasicAuthorization()
    {
        const PasteReport report = curl(u"curl -u alice:s3cr3t https://h.test/x"_s);
        const auto headers = rows(report, u"Headers · 1"_s);
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.first().key, u"Authorization"_s);
        QCOMPARE(headers.first().value, u"Basic "_s + PasteSecretMask::bullets());
        QCOMPARE(headers.first().sub, u"user: alice"_s);
        QCOMPARE(chip(report, u"Auth"_s), u"Basic"_s);
        QCOMPARE(chipTone(report, u"Auth"_s), PasteTone::fg);
        // The card's program hides the credential as its Headers do.
        // The bullets go as their UTF-8, as any header value beyond ASCII does.
        QVERIFY(text(report, u"fetch()"_s).contains(u"    \"Authorization\": utf8(\"Basic "_s + PasteSecretMask::bullets() + u"\"),\n"_s));
        QVERIFY(!text(report, u"fetch()"_s).contains(u"YWxpY2U6czNjcjN0"_s));
        QCOMPARE(section(report, u"Headers · 1"_s)->copyText,
                 std::optional<QString>(u"Authorization: Basic "_s + PasteSecretMask::bullets()));
    }

    void listsQueryAndCookies()
    {
        const PasteReport report = curl(u"curl -b 'sid=abc; t="_s + kValid
                                        + u"' 'https://h.test/cb?next=https%3A%2F%2Fo.test&tok="_s + kExpired
                                        + u"&n&q=a%20b'"_s);
        const auto query = rows(report, u"Query · 4"_s);
        const QString hidden = PasteSecretMask::bullets();
        QCOMPARE(keysAndValues(query), (QStringList{u"next=https://o.test"_s, u"tok="_s + hidden, u"n="_s,
                                                    u"q=a b"_s}));
        QCOMPARE(query.at(0).action, std::optional<QString>(u"https://o.test"_s));
        QCOMPARE(query.at(0).sub, QString());
        QCOMPARE(query.at(1).sub, u"JWT · HS256 · expired 1h ago · sub u1"_s);
        QVERIFY(!query.at(3).action);
        QCOMPARE(section(report, u"Cookies · 2"_s)->copyText, std::optional<QString>(u"sid="_s + hidden + u"\nt="_s + hidden));
        QCOMPARE(chip(report, u"Auth"_s), u"Cookie JWT"_s);
        QCOMPARE(chip(report, u"Token"_s), u"expires in 1h"_s);
        QCOMPARE(chip(report, u"Path"_s), u"/cb"_s);
    }

    void listsFlags()
    {
        const PasteReport report = curl(u"curl -sSL --max-time 10 -k --compressed -v --retry=3 https://h.test"_s);
        const auto flags = rows(report, u"Flags"_s);
        QCOMPARE(keysAndValues(flags), (QStringList{u"-sSL=on"_s, u"--max-time=10"_s, u"-k=insecure TLS"_s,
                                                    u"--compressed=accept gzip"_s, u"-v=verbose"_s, u"--retry=3"_s}));
        QCOMPARE(flags.at(2).tone, PasteTone::warn);
        QCOMPARE(flags.at(0).tone, PasteTone::fg);
    }

    void methodTones_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<PasteTone>("tone");
        QTest::addRow("DELETE") << u"DELETE"_s << PasteTone::bad;
        QTest::addRow("PATCH") << u"PATCH"_s << PasteTone::warn;
        QTest::addRow("OPTIONS") << u"OPTIONS"_s << PasteTone::dim;
        QTest::addRow("PURGE") << u"PURGE"_s << PasteTone::fg;
    }

    void methodTones()
    {
        QFETCH(QString, method);
        QFETCH(PasteTone, tone);
        QCOMPARE(chipTone(curl(u"curl -X "_s + method + u" https://h.test"_s), u"Method"_s), tone);
    }

    void keepsSchemeLessHostsAsWritten()
    {
        const PasteReport report = curl(u"curl 'not a url'"_s);
        QCOMPARE(chip(report, u"Host"_s), u"not a url"_s);
        QCOMPARE(chip(report, u"Path"_s), u"—"_s);
    }
};

PASTE_REPORT_TEST_MAIN(TestPasteCurlReport)
#include "tst_PasteCurlReport.moc"
