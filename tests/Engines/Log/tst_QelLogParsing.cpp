/*
 * Feeds literal log text to the log parser and checks the entries that come back. Single lines go
 * straight to parseLogLine, while whole texts go through the local parse helper to parseLogLines,
 * which also decides which lines join into one entry, which source each entry belongs to and how
 * work is split between threads. The larger tests are table driven: a slot ending in _data fills
 * rows, and the slot of the same name runs once per row. The remaining tests build their input in
 * place. The tests share no state, so they can run alone or in any order.
 */
#include "Engines/Log/QelLogParsing.h"
#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Flattens the leftover members into one string so that a row can state them in a single column.
// Values are printed as JSON, so a text keeps its quotes and a number has none: host="a1" and
// bytes=5 differ in type as well as in value. Members are joined in stored order, which makes
// their order part of what is checked.
QString extraText(const QelLogLine &line)
{
    QStringList parts;
    for (const QelJSON::Member &member : line.extra)
        parts.append(member.key.toString() + u'=' + member.value.toJSONText());
    return parts.join(u' ');
}

// The defaults give the plainest run: no source marks, no custom rules and one thread. Tests that
// care about one of these pass it explicitly.
QList<QelLogLine> parse(const QString &text, const QList<QelLogSourceMark> &sources = {},
                        const QList<QelLogRule::Compiled> &rules = {}, int threads = 1)
{
    return parseLogLines(text, sources, rules, threads);
}

} // namespace

// Qt Test finds the private slots through the meta-object, so Q_OBJECT is required and a new test
// only has to be added as a slot here.
class tst_QelLogParsing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row streams its values in the order of the columns below, and their types must match
    // the column types. The time column holds the short clock text for display and the timestamp
    // column the fuller text. A line without a time shows "—" in the first and nothing in the
    // second.
    void oneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("isJSON");
        QTest::addColumn<bool>("recognized");

        // WARNING is folded to WARN, and the logger name moves out of the message into the extra
        // members.
        QTest::newRow("iso, comma fraction, logger")
            << "2024-03-01 10:20:30,123 - app.db - WARNING - pool low" << "WARN" << "10:20:30,123"
            << "2024-03-01 10:20:30,123" << "pool low" << R"(logger="app.db")" << false << true;
        // A Z offset is left out of the displayed time, whereas an offset such as +05:30 in a
        // later row is shown after the clock.
        QTest::newRow("iso bracketed, braces logger")
            << "[2024-03-01T10:20:30.5Z] {worker} INFO - started" << "INFO" << "10:20:30.5"
            << "2024-03-01T10:20:30.5Z" << "started" << R"(logger="worker")" << false << true;
        // The separators here are " - ", so the dash standing between two of them is a field of
        // its own and becomes the logger.
        QTest::newRow("iso, a dash for the logger")
            << "2024-03-01 10:20:30 - - - ERROR - x" << "ERROR" << "10:20:30" << "2024-03-01 10:20:30" << "x"
            << R"(logger="-")" << false << true;
        // With the level directly after the time there is no logger. One " - " is consumed as the
        // separator after the level, and the second dash stays in the message as "- y".
        QTest::newRow("iso, no logger, a dash in the message")
            << "2024-03-01 10:20:30 WARNING - - y" << "WARN" << "10:20:30" << "2024-03-01 10:20:30" << "- y" << ""
            << false << true;
        QTest::newRow("iso beyond ASCII")
            << "2024-03-01 10:20:30 - app - INFO - café" << "INFO" << "10:20:30" << "2024-03-01 10:20:30" << "café"
            << R"(logger="app")" << false << true;
        QTest::newRow("colon layout")
            << "WARNING:urllib3:retrying" << "WARN" << "—" << "" << "retrying" << R"(logger="urllib3")" << false
            << true;
        // No level word is present; the panic text alone raises the line to ERROR. The next row
        // has the same layout without a panic and gets INFO.
        QTest::newRow("go panic serving")
            << "2024/03/01 10:20:30 http: panic serving 10.0.0.1: boom" << "ERROR" << "10:20:30"
            << "2024/03/01 10:20:30" << "http: panic serving 10.0.0.1: boom" << "" << false << true;
        QTest::newRow("go plain") << "2024/03/01 10:20:30.25 listening" << "INFO" << "10:20:30.25"
                                  << "2024/03/01 10:20:30.25" << "listening" << "" << false << true;
        QTest::newRow("bare panic") << "panic: runtime error" << "ERROR" << "—" << "" << "panic: runtime error" << ""
                                    << false << true;
        QTest::newRow("clock and lower-case level") << "12:00:01 warn disk almost full" << "WARN" << "12:00:01"
                                                    << "12:00:01" << "disk almost full" << "" << false << true;
        // With a single colon the line does not fit the level:logger:text layout above, so only
        // the level word is cut off and the colon stays at the head of the message.
        QTest::newRow("level word then colon") << "WARNING: check this" << "WARN" << "—" << "" << ": check this"
                                               << "" << false << true;
        // A level must be a whole word. INFO is the fallback level here, not a match on the first
        // four letters, which is why recognized is false and the message is left uncut.
        QTest::newRow("word that begins with a level") << "INFORMATION follows" << "INFO" << "—" << ""
                                                       << "INFORMATION follows" << "" << false << false;
        // the time column keeps at most three digits of the fraction, as written
        QTest::newRow("json nanoseconds")
            << R"({"time":"2024-03-01T10:20:30.123456789+05:30","level":"info","msg":"a"})" << "INFO"
            << "10:20:30.123 +05:30" << "2024-03-01T10:20:30.123456789+05:30" << "a" << "" << true << true;
        // Epoch values are shown in UTC: 1767262502 is 36902 seconds past midnight, which is
        // 10:15:02. The fraction is cut to .123, while the timestamp keeps the number as written.
        QTest::newRow("json epoch seconds with a fraction")
            << R"({"ts":1767262502.123456,"level":"info","msg":"a"})" << "INFO" << "10:15:02.123"
            << "1767262502.123456" << "a" << "" << true << true;
        // The same instant in milliseconds must give the same clock time, so the unit has to be
        // told from the size of the number. A zero fraction is not displayed.
        QTest::newRow("json epoch milliseconds")
            << R"({"time":1767262502000,"level":"info","msg":"a"})" << "INFO" << "10:15:02" << "1767262502000"
            << "a" << "" << true << true;
        QTest::newRow("json object")
            << R"({"time":"2024-03-01T10:20:30Z","level":"warning","msg":"slow","user":"ann"})" << "WARN"
            << "10:20:30" << "2024-03-01T10:20:30Z" << "slow" << R"(user="ann")" << true << true;
        QTest::newRow("json empty level") << R"({"level":"","msg":"a"})" << "INFO" << "—" << "" << "a" << "" << true
                                          << true;
        // A zero level counts as no level and falls back to INFO, yet the member is still
        // consumed: nothing is left in the extra column. The false level in the next row behaves
        // the same way.
        QTest::newRow("json zero level") << R"({"level":0,"msg":"a"})" << "INFO" << "—" << "" << "a" << "" << true
                                         << true;
        QTest::newRow("json false level") << R"({"level":false,"msg":"a"})" << "INFO" << "—" << "" << "a" << ""
                                          << true << true;
        QTest::newRow("json level in mixed case") << R"({"level":"WaRnInG","msg":"a"})" << "WARN" << "—" << ""
                                                  << "a" << "" << true << true;
        // The dotless i, U+0131, upper-cases to a plain I, so the text turns into INFO only if
        // full Unicode case mapping is used rather than an ASCII shortcut.
        QTest::newRow("json level beyond ASCII upper-cased")
            << u"{\"level\":\"\u0131nfo\",\"msg\":\"a\"}"_qs << "INFO" << "—" << "" << "a" << "" << true << true;
        // A level value is matched as a whole. The text "errors" is not "error", so it is kept,
        // merely upper-cased, instead of being folded or replaced by the fallback.
        QTest::newRow("logfmt level near a word") << "level=errors msg=a" << "ERRORS" << "—" << "" << "a" << ""
                                                  << true << true;
        QTest::newRow("json number level") << R"({"level":30,"msg":"a"})" << "30" << "—" << "" << "a" << "" << true
                                           << true;
        // A null does not count as a value: the search goes on to the time key, and the null
        // member stays behind in the extra column. Text that is no clock time, like noon, is
        // passed through to both time columns.
        QTest::newRow("json null ts takes time")
            << R"({"ts":null,"time":"noon","msg":"a"})" << "INFO" << "noon" << "noon" << "a" << "ts=null" << true
            << true;
        QTest::newRow("logfmt") << "level=error msg=\"db down\" host=a1" << "ERROR" << "—" << "" << "db down"
                                << R"(host="a1")" << true << true;
        // Pairs alone do not make a line structured. Without a level, message or similar key the
        // whole line stays the message and nothing is split off.
        QTest::newRow("logfmt without known key") << "host=a1 port=80" << "INFO" << "—" << "" << "host=a1 port=80"
                                                  << "" << false << false;
        // lines the plain readers pass on to the general ones: the answer stays theirs
        QTest::newRow("json digit-led key goes first")
            << R"({"msg":"a","b":1,"2":"x"})" << "INFO" << "—" << "" << "a" << R"(2="x" b=1)" << true << true;
        // The second msg replaces the value but not the position, so the message is b.
        QTest::newRow("json key written twice keeps its place and the last value")
            << R"({"msg":"a","k":1,"msg":"b"})" << "INFO" << "—" << "" << "b" << "k=1" << true << true;
        // The letter e followed by U+0301 composes to U+00E9, so both spellings are one key. The
        // later value 2 wins, under the composed spelling.
        QTest::newRow("json keys equal once composed")
            << u"{\"msg\":\"a\",\"\u00e9\":1,\"e\u0301\":2}"_qs << "INFO" << "—" << "" << "a" << u"\u00e9=2"_qs << true
            << true;
        // The digits as written, as Python's json gives them back (not the double's 12345678901234568).
        QTest::newRow("json whole number beyond a double's digits")
            << R"({"msg":"a","n":12345678901234567})" << "INFO" << "—" << "" << "a" << "n=12345678901234567"
            << true << true;
        QTest::newRow("json nested object and list")
            << R"({"msg":"a","user":{"id":3},"tags":["x"]})" << "INFO" << "—" << "" << "a"
            << R"(user={"id":3} tags=["x"])" << true << true;
        // Nested values are printed again in compact form, so blanks around the braces, colons and
        // commas disappear while the member order stays.
        QTest::newRow("json nested object with blanks")
            << R"({"msg":"a","user":{ "id" : -3, "name":"ann", "ok":true, "x":null }})" << "INFO" << "—" << ""
            << "a" << R"(user={"id":-3,"name":"ann","ok":true,"x":null})" << true << true;
        // Nested objects follow the same ordering as the top level: the key 2 moves ahead of b
        // although it was written after it.
        QTest::newRow("json nested digit-led key goes first")
            << R"({"msg":"a","o":{"b":1,"2":2}})" << "INFO" << "—" << "" << "a" << R"(o={"2":2,"b":1})" << true
            << true;
        QTest::newRow("json nested key written twice")
            << R"({"msg":"a","o":{"k":1,"k":2}})" << "INFO" << "—" << "" << "a" << R"(o={"k":2})" << true << true;
        QTest::newRow("json nested whole number beyond a double's digits")
            << R"({"msg":"a","o":{"n":12345678901234567}})" << "INFO" << "—" << "" << "a"
            << R"(o={"n":12345678901234567})" << true << true;
        QTest::newRow("json nested twice")
            << R"({"msg":"a","o":{"p":{"q":[1,{"r":"s"}]},"t":""}})" << "INFO" << "—" << "" << "a"
            << R"(o={"p":{"q":[1,{"r":"s"}]},"t":""})" << true << true;
        // The trailing comma makes the nested object invalid, and that rejects the entire line: it
        // becomes plain text, and msg is not picked out of the valid part.
        QTest::newRow("json nested object the reader refuses")
            << R"({"msg":"a","o":{"p":1,}})" << "INFO" << "—" << "" << R"({"msg":"a","o":{"p":1,}})" << ""
            << false << false;
        // A level that merely begins with a known word is kept upper-cased, not folded to WARN. A
        // number used as the message is turned into its text.
        QTest::newRow("json number message and long level")
            << R"({"ts":"x","level":"Warning-ish","msg":-120})" << "WARNING-ISH" << "x" << "x" << "-120" << ""
            << true << true;
        // An object as the message turns into the text that JavaScript gives for one, not into its
        // JSON.
        QTest::newRow("json object message")
            << R"({"level":"error","message":{"a":1}})" << "ERROR" << "—" << "" << "[object Object]" << "" << true
            << true;
        QTest::newRow("logfmt escapes and numbers")
            << "level=warn msg=\"say \\\"hi\\\"\\nnow\" n=1.50 z=007" << "WARN" << "—" << "" << "say \"hi\"\nnow"
            << "n=\"1.50\" z=\"007\"" << true << true; // as written: logfmt has no numbers
        // Only some bare values change type: -2.25 becomes a number and false a flag, while 1e5
        // stays a quoted text so that its spelling is not lost.
        QTest::newRow("logfmt plain texts, flags and numbers")
            << "ts=12:00:01.5 level=info msg=a host=web-1 n=1e5 m=-2.25 ok=false" << "INFO" << "12:00:01.5"
            << "12:00:01.5" << "a" << R"(host="web-1" n="1e5" m=-2.25 ok=false)" << true << true;
        QTest::newRow("logfmt number level") << "level=30 msg=a" << "30" << "—" << "" << "a" << "" << true << true;
        // A time key that is present but empty gives an empty time, not the "—" used when a line
        // has no time at all. The empty level still falls back to INFO.
        QTest::newRow("logfmt empty level and time")
            << "level= ts= msg=a" << "INFO" << "" << "" << "a" << "" << true << true;
        QTest::newRow("broken json") << "{not json" << "INFO" << "—" << "" << "{not json" << "" << false << false;
        // The text before the level word becomes the timestamp as it stands, including the {oops}
        // prefix, while the time column gets only the clock inside it.
        QTest::newRow("broken json with clock and level") << "{oops} 12:00:00 ERROR x" << "ERROR" << "12:00:00"
                                                          << "{oops} 12:00:00" << "x" << "" << false << true;

        // the logs people open every day, as their programs write them
        QTest::newRow("logback with its context")
            << "2026-03-14 10:12:34.202 [http-nio-8080-exec-1] WARN  c.a.shop.CartService [traceId=abc124 userId=42] - Slow cart total"
            << "WARN" << "10:12:34.202" << "2026-03-14 10:12:34.202" << "Slow cart total"
            << R"(thread="http-nio-8080-exec-1" logger="c.a.shop.CartService" traceId="abc124" userId="42")" << false << true;
        QTest::newRow("logback with an empty context")
            << "2026-03-14 10:12:35.303 [main] DEBUG c.a.shop.CartService [] - cache miss" << "DEBUG" << "10:12:35.303"
            << "2026-03-14 10:12:35.303" << "cache miss" << R"(thread="main" logger="c.a.shop.CartService")" << false << true;
        // The zone name is resolved to an offset, PDT to -07:00, and the timestamp is rebuilt in
        // ISO form with it. LOG maps to INFO, and the message keeps the process number and the
        // level word.
        QTest::newRow("PostgreSQL, a zone's name")
            << "2025-08-13 01:45:01.127 PDT [12347] LOG:  database system was shut down" << "INFO" << "01:45:01.127 -07:00"
            << "2025-08-13T01:45:01.127-07:00" << "[12347] LOG:  database system was shut down" << "" << false << true;
        QTest::newRow("PostgreSQL PANIC")
            << "2026-03-14 10:12:36.404 UTC [126] PANIC:  could not write" << "ERROR" << "10:12:36.404"
            << "2026-03-14T10:12:36.404Z" << "[126] PANIC:  could not write" << "" << false << true;
        // The level may stand behind several other fields. It is still found, but the message then
        // keeps those fields and the level word too.
        QTest::newRow("PostgreSQL WARNING among the fields")
            << "2025-06-05 17:10:04 MSK [608647-3] [local] postgres@postgres WARNING: terminating connection" << "WARN"
            << "17:10:04 +03:00" << "2025-06-05T17:10:04+03:00"
            << "[608647-3] [local] postgres@postgres WARNING: terminating connection" << "" << false << true;
        QTest::newRow("ECS, the level flat")
            << R"({"@timestamp":"2026-03-14T10:12:34.202Z","log.level":"error","message":"Order failed","ecs.version":"1.6.0"})"
            << "ERROR" << "10:12:34.202" << "2026-03-14T10:12:34.202Z" << "Order failed" << R"(ecs.version="1.6.0")" << true << true;
        // The level is read from inside the nested object, and that object stays complete in the
        // extra column. A flat log.level key, as in the row above, is consumed instead.
        QTest::newRow("ECS, the level nested")
            << R"({"@timestamp":"2026-03-14T10:12:37.505Z","log":{"level":"warn","logger":"cart"},"message":"Slow"})"
            << "WARN" << "10:12:37.505" << "2026-03-14T10:12:37.505Z" << "Slow" << R"(log={"level":"warn","logger":"cart"})"
            << true << true;
        QTest::newRow("Docker json-file, stderr")
            << R"({"log":"panic: boom\n","stream":"stderr","time":"2026-03-14T10:12:34.202Z"})" << "ERROR" << "10:12:34.202"
            << "2026-03-14T10:12:34.202Z" << "panic: boom" << R"(stream="stderr")" << true << true;
        // Two sources are combined: the level comes from the text inside log, the time from the
        // outer member. The fraction .303 shows this, as the inner clock has none. The trailing
        // newline is dropped from the message.
        QTest::newRow("Docker json-file, the program's level")
            << R"({"log":"2026/03/14 10:12:35 WARN slow request\n","stream":"stdout","time":"2026-03-14T10:12:35.303Z"})"
            << "WARN" << "10:12:35.303" << "2026-03-14T10:12:35.303Z" << "2026/03/14 10:12:35 WARN slow request"
            << R"(stream="stdout")" << true << true;
        // There is no level key, so the status decides: 500 gives ERROR. The request text serves
        // as the message, and the status does not appear again among the extra members.
        QTest::newRow("nginx JSON, status 500")
            << R"({"time_local":"14/Mar/2026:10:12:34 +0000","request":"GET /api HTTP/1.1","status":500})" << "ERROR"
            << "10:12:34" << "14/Mar/2026:10:12:34 +0000" << "GET /api HTTP/1.1" << "" << true << true;
        QTest::newRow("slog between its levels")
            << R"(time=2026-03-14T10:12:34.202Z level=WARN+2 msg="almost bad")" << "WARN" << "10:12:34.202"
            << "2026-03-14T10:12:34.202Z" << "almost bad" << "" << true << true;
        // The fraction is cut, not rounded, to .101 for display, while the timestamp keeps all
        // four digits.
        QTest::newRow("NLog pipes")
            << "2026-03-14 10:12:33.1012|INFO|Acme.Web.Startup|Application started" << "INFO" << "10:12:33.101"
            << "2026-03-14T10:12:33.1012" << "Application started" << R"(logger="Acme.Web.Startup")" << false << true;
        // In syslog the severity is the priority modulo 8: 165 gives 5, a notice, which maps to
        // INFO. The two bracketed elements touch without a blank, and both must be skipped before
        // the message starts.
        QTest::newRow("syslog, two structured-data elements")
            << R"(<165>1 2026-03-14T10:12:33.101Z host app 123 ID47 [exampleSDID@32473 iut="3"][examplePriority@32473 class="high"] An application event)"
            << "INFO" << "10:12:33.101" << "2026-03-14T10:12:33.101Z" << "An application event"
            << R"(host="host" app="app" pid="123")" << false << true;
        QTest::newRow("dpkg")
            << "2012-02-14 10:44:10 configure base-files 5.0.0ubuntu20 5.0.0ubuntu20" << "INFO" << "10:44:10"
            << "2012-02-14T10:44:10" << "configure base-files 5.0.0ubuntu20 5.0.0ubuntu20" << "" << false << true;
        QTest::newRow("load balancer")
            << R"(2016-08-10T22:08:42.945958Z app/my-lb 192.168.131.39:2817 10.0.0.1:80 0.000 0.001 0.000 200 200 34 366 "GET / HTTP/1.1")"
            << "INFO" << "22:08:42.945" << "2016-08-10T22:08:42.945958Z"
            << R"(app/my-lb 192.168.131.39:2817 10.0.0.1:80 0.000 0.001 0.000 200 200 34 366 "GET / HTTP/1.1")" << ""
            << false << true;
        // The single leading letter is the level, and the bracketed date is rebuilt in ISO form
        // with its offset kept.
        QTest::newRow("CUPS")
            << "E [04/Nov/2010:17:37:40 -0400] StartListening: Unable to find IP address" << "ERROR" << "17:37:40 -04:00"
            << "2010-11-04T17:37:40-04:00" << "StartListening: Unable to find IP address" << "" << false << true;
        // The level is read from the text after the time but not cut out of it, so WARN also
        // remains in the message.
        QTest::newRow("Go's log with a level")
            << "2026/03/14 10:12:35 WARN slow request" << "WARN" << "10:12:35" << "2026/03/14 10:12:35"
            << "WARN slow request" << "" << false << true;
        // a line that opens with an IPv4 address and "-" is read by the access layout first:
        // words of other layouts further on change nothing, and other text is read as before
        QTest::newRow("access, a level word for the user")
            << R"(10.0.0.1 - INFO [29/Dec/2026:10:15:01 +0000] "GET /a HTTP/1.1" 503 5)" << "ERROR" << "10:15:01"
            << "2026-12-29T10:15:01Z" << "GET /a 503" << R"(client="10.0.0.1" user="INFO" bytes=5)" << false << true;
        // Access times are converted to UTC: 10:15:01 at +0100 becomes 09:15:01Z. The clock-like
        // user and the level=error in the path are left alone, and 404 gives WARN. Fields written
        // as a dash add no extra member.
        QTest::newRow("access, a clock for the user")
            << R"(10.0.0.1 - 12:00:00 [29/Dec/2026:10:15:01 +0100] "GET /level=error HTTP/1.1" 404 - "-" "curl" 0.25)"
            << "WARN" << "09:15:01" << "2026-12-29T09:15:01Z" << "GET /level=error 404"
            << R"(client="10.0.0.1" user="12:00:00" user_agent="curl")" << false << true;
        // A status of four digits breaks the access layout, so the line falls back to general
        // reading: the time is still found, but the message is the whole line and recognized is
        // false.
        QTest::newRow("access, a status of four digits")
            << R"(10.0.0.1 - - [29/Dec/2026:10:15:01 +0000] "GET /a HTTP/1.1" 0200 5)" << "INFO" << "10:15:01"
            << "2026-12-29T10:15:01Z" << R"(10.0.0.1 - - [29/Dec/2026:10:15:01 +0000] "GET /a HTTP/1.1" 0200 5)" << ""
            << false << false;
        // The access layout fails here as well, but a time together with a level word is enough
        // for recognized to be true. The message still keeps the whole line.
        QTest::newRow("an address and a dash, then a time and a level")
            << "10.0.0.1 - - 2026-12-29T10:15:01Z ERROR disk full" << "ERROR" << "10:15:01" << "2026-12-29T10:15:01Z"
            << "10.0.0.1 - - 2026-12-29T10:15:01Z ERROR disk full" << "" << false << true;
        QTest::newRow("an address and a dash, then words")
            << "10.0.0.1 - - plain words" << "INFO" << "—" << "" << "10.0.0.1 - - plain words" << "" << false << false;
        // The time is filled in even though recognized is false, so a set time must not be taken
        // as proof that the line's layout was understood.
        QTest::newRow("a date-time alone is no log line")
            << "Fri, 14 Mar 2025 10:12:33 +0100" << "INFO" << "10:12:33 +01:00" << "2025-03-14T10:12:33+01:00"
            << "Fri, 14 Mar 2025 10:12:33 +0100" << "" << false << false;
        QTest::newRow("a date-time inside a sentence")
            << "deploy finished 2026-07-14 09:26:53 PDT" << "INFO" << "09:26:53 -07:00" << "2026-07-14T09:26:53-07:00"
            << "deploy finished 2026-07-14 09:26:53 PDT" << "" << false << false;
    }
    void oneLine()
    {
        QFETCH(QString, line);
        // The id is supplied by the caller and must come back unchanged; 7 is chosen so that a
        // default of zero would be noticed.
        const QelLogLine entry = parseLogLine(line, 7);
        QCOMPARE(entry.id, 7);
        QCOMPARE(entry.raw, line);
        QTEST(entry.level, "level");
        QTEST(entry.time, "time");
        QTEST(entry.timestamp, "timestamp");
        QTEST(entry.message, "message");
        QTEST(extraText(entry), "extra");
        QTEST(entry.isJSON, "isJSON");
        QTEST(entry.recognized, "recognized");
    }

    // Checks that request details are lifted into fields of their own. Here status is false and
    // status_code is 404: false is a real value, so the search stops there and status_code remains
    // an extra member.
    void structuredFields()
    {
        const QelLogLine line = parseLogLine(
            QStringLiteral(R"({"msg":"x","method":"GET","url":"/a","status_code":404,"duration_ms":12.5,"trace_id":"t1","status":false})"),
            0);
        QCOMPARE(line.request->method, u"GET"_qs);
        QCOMPARE(line.request->path, u"/a"_qs);
        // "status" is preferred and takes false as written
        QCOMPARE(line.status, u"false"_qs);
        QCOMPARE(line.duration, u"12.5ms"_qs);
        QCOMPARE(line.request->trace, u"t1"_qs);
        QCOMPARE(extraText(line), uR"(status_code=404)"_qs);
    }

    // status, duration, method, path and trace of each kind of JSON value and of logfmt values
    void fieldTexts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields"); // method, path, status, duration, trace

        QTest::newRow("json numbers") << R"({"msg":"x","status":503,"duration_ms":1023,"trace":7})"
                                      << QStringList{"", "", "503", "1023ms", "7"};
        // The duration_ms key is tried before latency_ms, so -4 is used and 2.5 ignored. Neither a
        // large status nor a negative duration is clamped.
        QTest::newRow("json numbers beyond the kept ones")
            << R"({"msg":"x","status":1024,"duration_ms":-4,"latency_ms":2.5})"
            << QStringList{"", "", "1024", "-4ms", ""};
        QTest::newRow("json strings") << R"({"msg":"x","method":"POST","url":"/b","status":"ok","duration":"5","traceId":"t"})"
                                      << QStringList{"POST", "/b", "ok", "5ms", "t"};
        // A null and a falsy value act differently. The null status passes on to status_code and
        // gives 200, but the path 0 ends the search with an empty text, so route is not used.
        QTest::newRow("json falsy texts pass to nothing")
            << R"({"msg":"x","method":"","path":0,"route":"/r","trace_id":false,"status":null,"status_code":200})"
            << QStringList{"", "", "200", "", ""};
        // A list is joined with commas, and a null inside it counts as empty text: a, null, b
        // gives "a,,b". The unit is appended to the joined text, hence "1,2ms".
        QTest::newRow("json flags and lists")
            << R"({"msg":"x","method":true,"path":["a",null,"b"],"status":true,"duration":[1,2]})"
            << QStringList{"true", "a,,b", "true", "1,2ms", ""};
        QTest::newRow("logfmt") << "level=info msg=x method=GET path=/c status=404 duration_ms=0 trace=abc"
                                << QStringList{"GET", "/c", "404", "0ms", "abc"};
        QTest::newRow("logfmt other keys") << "severity=warn event=x url=/u status_code=201 latency_ms=7 traceId=t9"
                                           << QStringList{"", "/u", "201", "7ms", "t9"};
        // The parser's own key order decides, not the order in the line: path beats url and
        // duration_ms beats duration, although both are written second.
        QTest::newRow("json first key tried wins") << R"({"msg":"x","url":"/u","path":"/p","duration":2,"duration_ms":1})"
                                                   << QStringList{"", "/p", "", "1ms", ""};
        // Keys must match completely. A longer key that starts with a known one, such as
        // status_codes, fills no field.
        QTest::newRow("json longer keys are members") << R"({"msg":"x","status_codes":1,"trace_id_x":"t","pathname":"/p"})"
                                                      << QStringList{"", "", "", "", ""};
        // a duration that names its unit keeps it, and gets no second one
        QTest::newRow("logfmt duration with its unit") << "level=info msg=x duration=12ms status=200"
                                                       << QStringList{"", "", "200", "12ms", ""};
        QTest::newRow("json duration with its unit") << R"({"msg":"x","duration":"1.5 s"})"
                                                     << QStringList{"", "", "", "1.5 s", ""};
        QTest::newRow("logfmt texts and flags")
            << "level=info msg=x method=true path=\"/d e\" status=teapot duration=1.25 trace=\"\""
            << QStringList{"true", "/d e", "teapot", "1.25ms", ""};
    }
    void fieldTexts()
    {
        QFETCH(QString, line);
        const QelLogLine entry = parseLogLine(line, 0);
        // The parentheses around the list are needed because braces do not shield commas from the
        // macro's argument splitting. Some rows have no method, path or trace, so reading through
        // request must also work when none was found.
        QTEST((QStringList{entry.request->method, entry.request->path, entry.status, entry.duration, entry.request->trace}), "fields");
    }

    // an entry keeps its request texts apart; entries compare by the texts, however held
    void requestTextsCompareByValue_data()
    {
        QTest::addColumn<QStringList>("first"); // method, path, trace; none when empty
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("equal");

        // An entry whose request was never set must equal one that was set to three empty texts;
        // equality must not depend on whether storage exists.
        QTest::newRow("none and empty texts") << QStringList{} << QStringList{"", "", ""} << true;
        QTest::newRow("the same texts") << QStringList{"GET", "/a", "t"} << QStringList{"GET", "/a", "t"} << true;
        QTest::newRow("none and a method") << QStringList{} << QStringList{"GET", "", ""} << false;
        QTest::newRow("another path") << QStringList{"GET", "/a", ""} << QStringList{"GET", "/b", ""} << false;
        QTest::newRow("another trace") << QStringList{"", "", "t1"} << QStringList{"", "", "t2"} << false;
    }
    void requestTextsCompareByValue()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        const auto entry = [](const QStringList &texts) {
            QelLogLine line;
            // An empty list leaves the request untouched, which is the "none" case. Any other list
            // must hold exactly three texts, as they are read by index.
            if (!texts.isEmpty())
                line.request.set({texts[0], texts[1], texts[2]});
            return line;
        };
        const QelLogLine a = entry(first);
        const QelLogLine b = entry(second);
        QTEST(a == b, "equal");
        // Equality is checked from both sides, because an entry without request texts may stand on
        // either one.
        QTEST(b == a, "equal");
        // A copy must keep the request texts and stay equal to its origin, whichever way the entry
        // holds them.
        const QelLogLine copy = b;
        QVERIFY(copy == b);
        QCOMPARE(copy.request->method, second.value(0));
        QCOMPARE(copy.request->trace, second.value(2));
    }

    // Each row lists the raw text of the expected entries in order, so it fixes both where entries
    // are split and which blanks are trimmed.
    void joining_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("raws");

        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blank lines only") << "\n  \n\t\n" << QStringList{};
        QTest::newRow("go panic then plain line")
            << "2024/03/01 10:20:30 http: panic serving x: boom\ngoroutine 7 [running]:\nmain.f()"
            << QStringList{"2024/03/01 10:20:30 http: panic serving x: boom\ngoroutine 7 [running]:\nmain.f()"};
        // A structured line is complete in itself, so an indented line below it starts its own
        // entry and loses its indentation.
        QTest::newRow("indented after structured")
            << "{\"msg\":\"a\"}\n  at x" << QStringList{"{\"msg\":\"a\"}", "at x"};
        // Inside a joined entry the indentation of later lines is kept, while trailing blanks and
        // the carriage return are removed.
        QTest::newRow("indented after plain keeps indentation")
            << "ERROR boom\n    at Foo.bar()  \r\nINFO next" << QStringList{"ERROR boom\n    at Foo.bar()", "INFO next"};
        // An unindented line joins only because the entry above has a timestamp. The next row
        // drops the timestamp, and the same line becomes its own entry.
        QTest::newRow("unindented after timestamp joins")
            << "12:00:00 ERROR boom\ncaused by x\n" << QStringList{"12:00:00 ERROR boom\ncaused by x"};
        QTest::newRow("unindented without timestamp is its own")
            << "ERROR boom\ncaused by x" << QStringList{"ERROR boom", "caused by x"};
        // The blank line is left out of the raw text, but it does not end the entry: the indented
        // line after it still joins.
        QTest::newRow("blank line keeps continuation")
            << "12:00:00 ERROR boom\n\n  detail" << QStringList{"12:00:00 ERROR boom\n  detail"};
        QTest::newRow("new entry starts at level word")
            << "12:00:00 ERROR boom\n[warn] next" << QStringList{"12:00:00 ERROR boom", "[warn] next"};
        // The first closing brace pairs with the one opened at the end of the handler line and
        // joins despite having no indentation. The second has no partner and becomes its own
        // entry.
        QTest::newRow("node error with its cause in braces")
            << "Error: outer\n    at handler (/app/a.js:2:57) {\n  [cause]: TypeError: inner\n      at inner (/app/a.js:1:26)\n}\n}"
            << QStringList{"Error: outer\n    at handler (/app/a.js:2:57) {\n  [cause]: TypeError: inner\n      at inner (/app/a.js:1:26)\n}", "}"};
        QTest::newRow("carriage return trimmed") << "INFO a\r\nINFO b\r\n" << QStringList{"INFO a", "INFO b"};
        // a line that opens with a date-time of any form starts an entry, and so does one whose
        // time stands in brackets near its start; an exception's message that names a time joins
        QTest::newRow("CUPS lines apart")
            << "I [04/Nov/2010:17:37:40 -0400] a\nE [04/Nov/2010:17:37:41 -0400] b"
            << QStringList{"I [04/Nov/2010:17:37:40 -0400] a", "E [04/Nov/2010:17:37:41 -0400] b"};
        QTest::newRow("bracketed time inside the line")
            << "Photosmart stack 11 [18/May/2013:13:21:15 -0700] total 0\ntec kurt 401 [22/Apr/2003:10:28:43 +0100] 1 3"
            << QStringList{"Photosmart stack 11 [18/May/2013:13:21:15 -0700] total 0", "tec kurt 401 [22/Apr/2003:10:28:43 +0100] 1 3"};
        QTest::newRow("an exception naming a time joins its entry")
            << "2026-03-14 10:00:00 ERROR lock failed\njava.lang.IllegalStateException: held since 2026-03-14 09:00:00\n\tat A.b(A.java:1)"
            << QStringList{"2026-03-14 10:00:00 ERROR lock failed\njava.lang.IllegalStateException: held since 2026-03-14 09:00:00\n\tat A.b(A.java:1)"};
        // The first access line starts an entry because it opens with a full access layout. The
        // second is indented and therefore joins it, and the third has only words after the
        // dashes, so it joins too.
        QTest::newRow("access lines below a timestamped entry")
            << "2026-12-29 10:00:00 ERROR x\n10.0.0.1 - - [29/Dec/2026:10:15:01 +0000] \"GET /a HTTP/1.1\" 200 1\n"
               "  10.0.0.2 - - [29/Dec/2026:10:15:02 +0000] \"GET /b HTTP/1.1\" 200 1\n10.0.0.3 - - words\nmore"
            << QStringList{"2026-12-29 10:00:00 ERROR x",
                           "10.0.0.1 - - [29/Dec/2026:10:15:01 +0000] \"GET /a HTTP/1.1\" 200 1\n"
                           "  10.0.0.2 - - [29/Dec/2026:10:15:02 +0000] \"GET /b HTTP/1.1\" 200 1\n10.0.0.3 - - words\nmore"};
        QTest::newRow("a shell history's time joins its command")
            << "#+1375138067\necho HELLO=BAR\n#+1375138070\nls" << QStringList{"#+1375138067\necho HELLO=BAR", "#+1375138070\nls"};
    }
    void joining()
    {
        QFETCH(QString, text);
        QStringList raws;
        const QList<QelLogLine> lines = parse(text);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Ids count entries, not lines: they run from 0 without gaps even when several lines
            // were joined.
            QCOMPARE(lines[i].id, int(i));
            raws.append(lines[i].raw);
        }
        QTEST(raws, "raws");
    }

    void sourcesAndFileStarts()
    {
        const QString text = u"pasted\n12:00:00 INFO a\n  first file tail\n  starts b\nINFO c"_qs;
        const QList<QelLogSourceMark> marks{{1, u"a.log"_qs}, {3, u"b.log"_qs}};
        const QList<QelLogLine> lines = parse(text, marks);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].source, QString());
        QCOMPARE(lines[1].source, u"a.log"_qs);
        QCOMPARE(lines[1].raw, u"12:00:00 INFO a\n  first file tail"_qs);
        // the first line of a file never joins the entry above, even indented
        QCOMPARE(lines[2].raw, u"starts b"_qs);
        QCOMPARE(lines[2].source, u"b.log"_qs);
        QCOMPARE(lines[3].source, u"b.log"_qs);
    }

    void ruleClaimsIndentedLine()
    {
        QelLogRule rule;
        rule.name = u"Pipe"_qs;
        // The pattern captures the word between two pipes, and the captured text then goes through
        // the usual level mapping, so warn comes out as WARN.
        rule.level = u"\\|(\\w+)\\|"_qs;
        const auto compiled = rule.compile();
        QVERIFY(compiled);
        // Without the rule the indented second line would join the timestamped entry above it. A
        // line that matches a rule must start its own entry instead.
        const QList<QelLogLine> lines = parse(u"12:00:00 INFO a\n  |warn| indented"_qs, {{0, u"f"_qs}}, {*compiled});
        QCOMPARE(lines.size(), 2);
        // QVERIFY leaves the test on failure, so the reads through origin below are reached only
        // when it is set. An entry that no rule claimed has no origin.
        QVERIFY(lines[1].origin);
        QCOMPARE(lines[1].origin->rule, u"Pipe"_qs);
        QCOMPARE(lines[1].origin->ruleID, rule.id);
        QVERIFY(!lines[0].origin);
        QCOMPARE(lines[1].level, u"WARN"_qs);
        QCOMPARE(lines[1].source, u"f"_qs);
        QCOMPARE(lines[1].raw, u"|warn| indented"_qs);
    }

    void partsGiveTheSerialResult_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("padding");
        // a third of the lines join the entry above, so every part moves down over parts
        // before it
        QTest::addRow("two threads") << 2 << 60000 << 0;
        QTest::addRow("three threads") << 3 << 60000 << 0;
        QTest::addRow("as many as asked") << 8 << 60000 << 0;
        // few lines, each long: the parts are cut by the text's size
        QTest::addRow("long lines") << 8 << 6000 << 1000;
    }

    // Parses one generated text with one thread and again with several, and demands equal results.
    // Joining crosses the cuts between parts, so the entries, their ids and their sources must not
    // depend on where the text was divided.
    void partsGiveTheSerialResult()
    {
        QFETCH(int, threads);
        QFETCH(int, lineCount);
        QFETCH(int, padding);
        const QString pad(padding, u'p');
        QString text;
        for (int i = 0; i < lineCount; ++i) {
            // The six kinds of line alternate between starting and joining: the indented frame
            // line and the "continued" line join the timestamped entry above them. Six lines
            // therefore give four entries, apart from the place where the second source begins.
            switch (i % 6) {
            case 0: text += u"2024-03-01 10:20:30,123 - app - ERROR - failed %1 %2\n"_qs.arg(i).arg(pad); break;
            case 1: text += u"  at frame %1 %2\n"_qs.arg(i).arg(pad); break;
            case 2: text += u"{\"level\":\"info\",\"msg\":\"m%1\",\"pad\":{\"p\":\"%2\"}}\n"_qs.arg(i).arg(pad); break;
            case 3: text += u"level=warn msg=x n=%1 pad=%2\n"_qs.arg(i).arg(pad); break;
            case 4: text += u"12:00:00 DEBUG d %1\n"_qs.arg(pad); break;
            default: text += u"continued %1 %2\n"_qs.arg(i).arg(pad); break;
            }
        }
        // For both line counts the second mark falls on an indented frame line: 60000 / 2 + 1 is
        // 30001, which leaves 1 when divided by 6. That line must not join across the file start,
        // so 60000 lines give 40001 entries, not 40000.
        const QList<QelLogSourceMark> marks{{0, u"a"_qs}, {lineCount / 2 + 1, u"b"_qs}};
        const QList<QelLogLine> serial = parse(text, marks, {}, 1);
        const QList<QelLogLine> parallel = parse(text, marks, {}, threads);
        // Comparing the sizes first makes a failure report both counts, which the plain comparison
        // of the lists below would not show.
        QCOMPARE(parallel.size(), serial.size());
        QVERIFY(parallel == serial);
    }

    void cancelledGivesNothing()
    {
        HostPlatform::CancellationToken token;
        token.cancel();
        // The parser is given no token as an argument; the scope is what makes the cancelled token
        // apply, so it must be alive during the call. A cancelled parse returns an empty list, not
        // a partial one.
        HostPlatform::CancellationScope scope(token);
        QVERIFY(parse(u"INFO a\nINFO b"_qs).isEmpty());
    }

    void helpers()
    {
        // The search for a, then b, meets a null a, moves on to b and takes its false value. The
        // later a with the value 1 is ignored, and only b is removed, so two of the three members
        // remain.
        QelJSON::Object members{{QelJSON::Key(u"a"_qs), QelJSON()}, {QelJSON::Key(u"b"_qs), QelJSON(false)},
                                {QelJSON::Key(u"a"_qs), QelJSON(1)}};
        // a null value passes to the next key; later members of the same key are not looked at
        const auto taken = takeLogField({u"a", u"b"}, members);
        QVERIFY(taken && taken->isBool());
        QCOMPARE(members.size(), 2);
        QCOMPARE(levelWord(u"CRITICAL"_qs), u"ERROR"_qs);
        QCOMPARE(levelWord(u"NOTICE"_qs), u"INFO"_qs);
        // A word without a mapping comes back as it was, so custom levels survive.
        QCOMPARE(levelWord(u"AUDIT"_qs), u"AUDIT"_qs);
        QVERIFY(!jsonIsTruthy(QelJSON(u""_qs)));
        QVERIFY(!jsonIsTruthy(QelJSON(std::nan(""))));
        // Truthiness follows JavaScript: an empty list counts as true, while NaN does not.
        QVERIFY(jsonIsTruthy(QelJSON(QelJSON::Array{})));
        QVERIFY(!isLogfmtLogLine(u"{level=info msg=x}"_qs));
        QVERIFY(!isLogfmtLogLine(u"level=info"_qs)); // one pair only
    }
};

// Generates a main function without an application object, so these tests cannot rely on an event
// loop. The moc file must be included after it because the class with Q_OBJECT is defined in this
// source file, not in a header.
QTEST_APPLESS_MAIN(tst_QelLogParsing)
#include "tst_QelLogParsing.moc"
