/*
 * Checks how one log line is recognised and split into named fields. One table pairs lines with
 * the exact text that describe builds from their match, so names, order and integer typing are
 * compared together, and an empty expectation stands for a line that must not match. A second
 * table has no expectations of its own: its lines are judged by reference expressions kept in the
 * test. Smaller tables cover levels guessed from words, timestamps and the conversion of seconds
 * to milliseconds. The zone is set to UTC before the tests run, as some expected times come from
 * text that names no zone.
 */
#include "Engines/Log/LogLineFormats.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace LogFeature;
using HostPlatform::JsonValue;
using HostPlatform::Regex;

// Qt Test calls the private slots. A slot whose name ends in _data fills the table for the test of
// the same name without that ending, so the two names have to change together.
class TestLogLineFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot before the others. A Windows time such as 1/2/2024 15:04:05 names no
    // zone, yet its row expects 2024-01-02T15:04:05Z, which local time gives only when it equals
    // UTC.
    void initTestCase() { qputenv("TZ", "UTC"); }
    void layouts_data();
    void layouts();
    void innerText();
    void recognition_data();
    void recognition();
    void levels_data();
    void levels();
    void timestamps();
    void durations_data();
    void durations();
};

// Flattens a match into one comparable line. The inner text is left out, which is why innerText
// checks it separately.
static QString describe(const LogLineFormats::Match &match)
{
    QStringList parts;
    for (const auto &field : match.fields) {
        // Integers get a # in front, so status=#404 can't pass for the text 404, while the process
        // number of a syslog line is expected without it, as pid=8710.
        const QString value = field.value.isInteger() ? u"#"_qs + QString::number(field.value.toInteger())
                                                      : field.value.toString();
        parts.append(field.key + u'=' + value);
    }
    return match.format + u" | "_qs + parts.join(u"; "_qs);
}

void TestLogLineFormats::layouts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    // A syslog priority is the facility times 8 plus the severity: 34 is 4 * 8 + 2, and severity
    // 2, critical, is expected as FATAL. The dash in the process place yields no pid field.
    QTest::addRow("rfc5424")
        << u"<34>1 2003-10-11T22:14:15.003Z host1 su - ID47 - login failed"_qs
        << u"Syslog | time=2003-10-11T22:14:15.003Z; level=FATAL; host=host1; app=su; message=login failed"_qs;
    // 165 is 20 * 8 + 5, and severity 5, notice, is expected as INFO. The message id and the
    // bracketed data are matched but give no fields.
    QTest::addRow("rfc5424 with pid and data")
        << u"<165>1 2003-08-24T05:14:15Z h app 8710 ID [a b=\"c\"] hello"_qs
        << u"Syslog | time=2003-08-24T05:14:15Z; level=INFO; host=h; app=app; pid=8710; message=hello"_qs;
    // With no priority in front, the level comes from the words of the message. The time has no
    // year and stays as written.
    QTest::addRow("rfc3164 without pri")
        << u"Oct 11 22:14:15 host1 sshd[42]: error: connection reset"_qs
        << u"Syslog | time=Oct 11 22:14:15; host=host1; app=sshd; pid=42; level=ERROR; message=error: connection reset"_qs;
    // The priority wins over the message: 13 is 1 * 8 + 5, so the level is INFO although the text
    // says DEBUG.
    QTest::addRow("rfc3164 with pri") << u"<13>Oct 11 22:14:15 host1 app: DEBUG ready"_qs
                                      << u"Syslog | time=Oct 11 22:14:15; host=host1; app=app; level=INFO; message=DEBUG ready"_qs;
    // The month matches in lower case and keeps its spelling. No level field appears, as the word
    // info in a message yields none.
    QTest::addRow("rfc3164 lower case") << u"oct 11 22:14:15 host1 app: info only"_qs
                                        << u"Syslog | time=oct 11 22:14:15; host=host1; app=app; message=info only"_qs;
    // The offset is removed by moving to UTC: 13:55:36 at -0700 is 20:55:36Z. Status 404 gives
    // WARN, and a dash for the user leaves that field out.
    QTest::addRow("access log")
        << u"127.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET /a HTTP/1.0\" 404 2326"_qs
        << u"Access log | time=2000-10-10T20:55:36Z; client=127.0.0.1; method=GET; path=/a; status=#404; level=WARN; bytes=#2326; message=GET /a 404"_qs;
    // A dash leaves out the size and the referrer but is kept as user agent. Status 503 gives
    // ERROR, and 0.25 seconds become 250 milliseconds.
    QTest::addRow("access log combined")
        << u"10.0.0.1 - bob [10/Oct/2000:13:55:36 +0000] \"get /b HTTP/1.1\" 503 - \"-\" \"-\" 0.25"_qs
        << u"Access log | time=2000-10-10T13:55:36Z; client=10.0.0.1; method=get; path=/b; status=#503; level=ERROR; user=bob; user_agent=-; duration_ms=#250; message=get /b 503"_qs;
    // The number fields drop leading zeros, 007 to 7 and 0012 to 12, while the message repeats the
    // status as written.
    QTest::addRow("access log numbers as written")
        << u"h - - [10/Oct/2000:13:55:36 +0000] \"GET /a\" 007 0012 \"-\" \"ua\" 2"_qs
        << u"Access log | time=2000-10-10T13:55:36Z; client=h; method=GET; path=/a; status=#7; level=INFO; bytes=#12; user_agent=ua; duration_ms=#2000; message=GET /a 007"_qs;
    // The size is greater than 9223372036854775807, the largest signed 64-bit integer, so it stays
    // text and has no #. 0.0005 seconds are half a millisecond and are cut to 0. A date that can't
    // be read is passed on unchanged.
    QTest::addRow("access log beyond 64 bits")
        << u"h - - [not a date] \"GET /a\" 200 99999999999999999999 \"-\" \"ua\" 0.0005"_qs
        << u"Access log | time=not a date; client=h; method=GET; path=/a; status=#200; level=INFO; bytes=99999999999999999999; user_agent=ua; duration_ms=#0; message=GET /a 200"_qs;
    // A size of 0 is a value and is kept, unlike a dash. The empty user agent gives no field.
    QTest::addRow("access log redirect")
        << u"1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] \"GET / HTTP/1.0\" 301 0 \"https://r.io/\" \"\""_qs
        << u"Access log | time=2000-10-10T20:55:36Z; client=1.2.3.4; method=GET; path=/; status=#301; level=INFO; bytes=#0; referrer=https://r.io/; message=GET / 301"_qs;
    QTest::addRow("container") << u"2024-01-01T00:00:00Z stdout F {\"a\":1}"_qs
                               << u"Container | time=2024-01-01T00:00:00Z; stream=stdout"_qs;
    QTest::addRow("pod") << u"[pod/web-1/nginx] started"_qs << u"Container | pod=pod/web-1; container=nginx"_qs;
    // Dates put the month first, so 1/2/2024 is 2 January, and 3 PM becomes 15. The category takes
    // up to two words with a single blank between them, and a tab counts as that blank.
    QTest::addRow("windows audit failure")
        << u"Audit Failure\t1/2/2024 3:04:05 PM\tSecurity\t4625\tLogon\tAn account failed to log on."_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=ERROR; source=Security; event_id=#4625; category=Logon\tAn; message=account failed to log on."_qs;
    QTest::addRow("windows warning 24h")
        << u"Warning,1/2/2024 15:04:05,Disk,7,Storage Space,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=WARN; source=Disk; event_id=#7; category=Storage Space; message=Low"_qs;
    // the kind's level in any case, and for a kind the expression reads through Unicode case folding
    QTest::addRow("windows kinds in other cases")
        << u"CRITICAL,1/2/2024 15:04:05,Disk,7,Storage,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=ERROR; source=Disk; event_id=#7; category=Storage; message=Low"_qs;
    QTest::addRow("windows error lower case")
        << u"error,1/2/2024 15:04:05,Disk,7,Storage,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=ERROR; source=Disk; event_id=#7; category=Storage; message=Low"_qs;
    QTest::addRow("windows audit success")
        << u"aUDIT sUCCESS,1/2/2024 15:04:05,Disk,7,Storage,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=INFO; source=Disk; event_id=#7; category=Storage; message=Low"_qs;
    QTest::addRow("windows warning upper case")
        << u"WARNING,1/2/2024 15:04:05,Disk,7,Storage,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=WARN; source=Disk; event_id=#7; category=Storage; message=Low"_qs;
    QTest::addRow("windows verbose")
        << u"Verbose,1/2/2024 15:04:05,Disk,7,Storage,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=INFO; source=Disk; event_id=#7; category=Storage; message=Low"_qs;
    // U+017F, the long s, folds to a plain s under Unicode case folding. Comparing only ASCII
    // letters would lose the line or its level.
    QTest::addRow("windows kind folded from beyond ASCII")
        << u"Audit Succe\u017Fs,1/2/2024 15:04:05,Disk,7,Storage,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=INFO; source=Disk; event_id=#7; category=Storage; message=Low"_qs;
    // lnav 0.11's error_log reads the same time, level and body (`;SELECT log_time, log_level,
    // log_body FROM all_logs`: "2026-01-01 10:15:02.123", error, "AH00037: …")
    QTest::addRow("apache error 2.4")
        << u"[Thu Jan 01 10:15:02.123456 2026] [core:error] [pid 12:tid 34] [client 1.2.3.4:5678] AH00037: Symbolic link not allowed"_qs
        << u"Apache error | time=2026-01-01 10:15:02.123456; level=ERROR; module=core; pid=#12; tid=#34; client=1.2.3.4:5678; message=AH00037: Symbolic link not allowed"_qs;
    // The numbered trace levels collapse to TRACE. A client bracket becomes a field only directly
    // after the leading brackets; here a source position stands before it, so it remains in the
    // message.
    QTest::addRow("apache error trace level, client later")
        << u"[Thu Jan 01 10:15:07.000000 2026] [rewrite:trace3] [pid 12:tid 39] mod_rewrite.c(480): [client 1.2.3.4:5680] applying pattern"_qs
        << u"Apache error | time=2026-01-01 10:15:07.000000; level=TRACE; module=rewrite; pid=#12; tid=#39; message=mod_rewrite.c(480): [client 1.2.3.4:5680] applying pattern"_qs;
    QTest::addRow("apache error crit, no tid")
        << u"[Thu Jan 01 10:15:08 2026] [core:crit] [pid 12] AH00020: Configuration Failed"_qs
        << u"Apache error | time=2026-01-01 10:15:08; level=FATAL; module=core; pid=#12; message=AH00020: Configuration Failed"_qs;
    // The older layout has a bare level with neither module nor process, so those fields are
    // absent instead of empty.
    QTest::addRow("apache 2.2 error")
        << u"[Wed Oct 11 14:32:52 2000] [notice] [client 127.0.0.1] client denied by server configuration"_qs
        << u"Apache error | time=2000-10-11 14:32:52; level=INFO; client=127.0.0.1; message=client denied by server configuration"_qs;
    // An impossible month doesn't reject the line. The time is kept as written and the other
    // fields are still read.
    QTest::addRow("apache error, no such month")
        << u"[Thu Jax 01 10:15:02 2026] [core:warn] [pid 1] x"_qs
        << u"Apache error | time=Thu Jax 01 10:15:02 2026; level=WARN; module=core; pid=#1; message=x"_qs;
    // Recognition hangs on the level word: loud isn't one, so the same brackets give no match.
    QTest::addRow("bracketed words, no apache level") << u"[Thu Jan 01 10:15:02 2026] [core:loud] x"_qs << QString();
    // The line starts with a break, so its first line is empty and the valid syslog text after it
    // doesn't count.
    QTest::addRow("only first line") << u"\nOct 11 22:14:15 host1 app: x"_qs << QString();
    QTest::addRow("plain text") << u"hello world"_qs << QString();
    QTest::addRow("json") << u"{\"level\":\"info\"}"_qs << QString();
}

void TestLogLineFormats::layouts()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const auto match = LogLineFormats::match(line);
    // The match is read only when there is one. Otherwise the empty text is compared, which is how
    // a row without expectation passes.
    QCOMPARE(match ? describe(*match) : QString(), expected);
    QCOMPARE(LogLineFormats::matches(line), !expected.isEmpty());
}

void TestLogLineFormats::innerText()
{
    QCOMPARE(LogLineFormats::match(u"2024-01-01T00:00:00Z stdout F {\"a\":1}"_qs)->inner, u"{\"a\":1}"_qs);
    QCOMPARE(LogLineFormats::match(u"[pod/web-1/nginx] started"_qs)->inner, u"started"_qs);
    // A syslog line isn't a wrapper around another line, so its inner text must be absent, not
    // empty.
    QVERIFY(!LogLineFormats::match(u"<34>1 2003-10-11T22:14:15Z h su - ID47 - x"_qs)->inner);
}

// The layouts' expressions: the cheap tests that turn most lines away, and the scanner,
// must answer as they do.
void TestLogLineFormats::recognition_data()
{
    QTest::addColumn<QString>("line");
    // Many lines miss a layout by one detail, such as <1234> with four digits where three are
    // allowed, or hold digits, letters and blanks from beyond ASCII. A new line needs no expected
    // answer, as recognition works it out.
    const char16_t *const lines[] = {
        u"<34>1 2003-10-11T22:14:15Z h su - ID47 - x", u"<1234>1 2003-10-11T22:14:15Z h su - ID47 - x",
        u"<34>2 2003-10-11T22:14:15Z h su - ID47 - x", u"<>1 2003-10-11T22:14:15Z h su - ID47 - x",
        u"<\u0663\u0664>1 2003-10-11T22:14:15Z h su - ID47 - x", u"<34>1\u00a02003-10-11T22:14:15Z h su - ID47 - x",
        u"<34", u"<", u"Oct 11 22:14:15 host1 sshd[42]: x", u"<13>Oct 11 22:14:15 host1 app: x",
        u"\u00c9t\u00e9 11 22:14:15 host1 app: x", u"Octo 11 22:14:15 host1 app: x",
        u"127.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET /a HTTP/1.0\" 404 2326",
        u"127.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET /\u00e9 HTTP/1.0\" 404 2326",
        u"127.0.0.1 - - [10/Oct/2000 \u00e9] \"GET /a\" 404 2326 \"\u00e9\" \"\u00e9\" 0.5",
        u"h\u00a0- - [t] \"GET /a\" 200 5", u"h - - [t] \"\u017fET /a\" 200 5", u"h - - [t] \"GET /a\" \u0662\u0660\u0660 5",
        u"h - - [t] \"GET /a\" 200 5\u2028", u"a=b c=d e=f [g] \"h\"", u"h - u", u" h - - [t] \"GET /a\" 200 5",
        u"2024-01-01T00:00:00Z stdout F {\"a\":1}", u"2024-01-01t00:00:00z stderr P x", u"2024-01-01 00:00:00Z stdout F x",
        u"2024-01-01T00:00:00Z stdin F x", u"\u0662024-01-01T00:00:00Z stdout F x", u"2024/01/01T00:00:00Z stdout F x",
        u"2024-01-01T00:00:00.5+01:00\tSTDOUT F x", u"2024-01-01T00:00:00.Z stdout F x", u"2024-01-01T00:00:00+0100 stdout F x",
        u"2024-01-01T00:00:00.\u0665Z stdout F x", u"2024-01-01T00:00:00Z\u00a0stdout F x", u"2024-01-01T00:00:00Z stdout",
        u"2024-01-01T00:00:00Z INFO started", u"2024-01-01T00:00:00.123Z \u017ftdout F x", u"2024-01-01T00:00:00-05:3\u0665 stderr F x",
        u"2024-01-01T00:00:00Z  stderr  P  x", u"2024-01-01T00:00:00Z stdoutF x", u"2024-01-01T00:00",
        u"[pod/web-1/nginx] started", u"[POD/web-1/nginx] started", u"[pod/web-1] started", u"[pods/web-1/nginx] x",
        u"[p\u00f6d/web-1/nginx] x", u"Warning,1/2/2024 15:04:05,Disk,7,Storage Space,Low",
        u"information\t1/2/2024 3:04:05 PM\tSecurity\t4625\tLogon\tx", u"Error: 1/2/2024 15:04:05,Disk,7,Storage,Low",
        u"Errors,1/2/2024 15:04:05,Disk,7,Storage,Low", u"AUDIT SUCCESS,1/2/2024 15:04:05,Disk,7,Storage,Low",
        u"Audit Success\u00a01/2/2024 15:04:05,Disk,7,Storage,Low", u"Audit,1/2/2024 15:04:05,Disk,7,Storage,Low",
        u"Verbose", u"Critical ", u"time=2024-05-01T12:00:00Z level=info msg=\"x\"", u"{\"level\":\"info\"}", u"",
        // only the first line counts
        u"h - u\n[t] \"GET /a\" 200 5", u"h - u [t] \"GET\n/a\" 200 5", u"Error\n1/2/2024 15:04:05,Disk,7,Storage,Low",
        u"Oct\n11 22:14:15 host1 app: x", u"<34>1\n2003-10-11T22:14:15Z h su - ID47 - x", u"[pod\n/web-1/nginx] x",
        u"h - u [t] \"GET /a\" 200 5\nnext", u"h - u\u2028[t] \"GET /a\" 200 5", u"h - u [\nt] \"GET /a\" 200 5",
        u"h - u [t]\n \"GET /a\" 200 5", u"h -\nu [t] \"GET /a\" 200 5", u"h - u [t] \"GET /a\" 200 5\r\nx",
        u"h\u00a0- u [t] \"GET /a\" 200 5\nx", u"h\u00e9 - u [t] \"GET /a\" 200 5\nx", u"h - u [t] \"GET /\u00e9\" 200 5\nx", u"h - u\u00a0v [t] \"GET /a\" 200 5\nx",
        u"h - u\u00a0v [t] \"GET /a\" 200 5",
    };
    // Rows are named by their place in the array, because the lines hold breaks and odd
    // characters. Row 3 is the fourth line.
    int k = 0;
    for (const char16_t *line : lines)
        QTest::addRow("%d", k++) << QString::fromUtf16(line);
}

void TestLogLineFormats::recognition()
{
    QFETCH(QString, line);
    // The Apache error layout has no expression here. A line of that layout added to
    // recognition_data would be expected not to match, while the layouts test expects a match.
    static const char16_t *const patterns[] = {
        uR"re(^<(\d{1,3})>1\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(?:-|\[.*?\])\s?(.*)$)re",
        uR"re(^(?:<(\d{1,3})>)?([A-Z][a-z]{2}\s+\d{1,2}\s+\d{2}:\d{2}:\d{2})\s+(\S+)\s+([^\s\[:]+)(?:\[(\d+)\])?:\s?(.*)$)re",
        uR"re(^(\S+)\s+\S+\s+(\S+)\s+\[([^\]]+)\]\s+"([A-Z]+)\s+(\S+)(?:\s+(HTTP/[\d.]+))?"\s+(\d{3})\s+(\d+|-)(?:\s+"([^"]*)"\s+"([^"]*)")?(?:\s+(\d+(?:\.\d+)?))?)re",
        uR"re(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+\-]\d{2}:\d{2}))\s+(stdout|stderr)\s+[FP]\s(.*)$)re",
        uR"re(^\[(pod/[^/\]]+)/([^\]]+)\]\s(.*)$)re",
        uR"re(^(Information|Warning|Error|Critical|Verbose|Audit Success|Audit Failure)[\t,\s]+(\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}:\d{2}(?:\s?[AP]M)?)[\t,\s]+(.+?)[\t,\s]+(\d{1,6})[\t,\s]+(\S+(?:\s\S+)?)[\t,\s]+(.*)$)re",
    };
    static const QString breaks = u"\n\v\f\r\u0085\u2028\u2029"_qs;
    // Without a break the search stops at the end and the whole line is kept. For a \r\n pair the
    // cut falls before the \r.
    const auto end = std::find_if(line.begin(), line.end(), [](QChar c) { return breaks.contains(c); });
    const QString first = line.first(end - line.begin());
    const bool expected = !first.isEmpty() && std::any_of(std::begin(patterns), std::end(patterns), [&](const char16_t *p) {
        // Ignoring case is part of the reference: it lets [A-Z] take a lower-case method or month.
        return Regex(p, Regex::CaseInsensitive).firstMatch(first).has_value();
    });
    QCOMPARE(LogLineFormats::matches(line), expected);
    LogLineFormats::forgetRecentMatches();
    // This call gets the text already cut at the break, whereas matches had to find the end of the
    // first line itself.
    QCOMPARE(LogLineFormats::matchesLine(first), expected);
}

void TestLogLineFormats::levels_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("level");
    // ERROR outranks WARN although the warning comes first in the text.
    QTest::addRow("both") << u"warn then error"_qs << u"ERROR"_qs;
    QTest::addRow("critical") << u"critical failure"_qs << u"FATAL"_qs;
    // The word may go on after the level name, so Debugging counts as DEBUG.
    QTest::addRow("debug") << u"Debugging"_qs << u"DEBUG"_qs;
    QTest::addRow("info") << u"info only"_qs << QString();
}

void TestLogLineFormats::levels()
{
    QFETCH(QString, message);
    QFETCH(QString, level);
    QCOMPARE(LogLineFormats::levelFromMessage(message).value_or(QString()), level);
}

void TestLogLineFormats::timestamps()
{
    QCOMPARE(LogLineFormats::normalizedTimestamp(u"10/Oct/2000:13:55:36 -0700"_qs, {u"dd/MMM/yyyy:HH:mm:ss Z"_qs}),
             u"2000-10-10T20:55:36Z"_qs);
    // 31 February doesn't exist, so the text comes back as it was given.
    QCOMPARE(LogLineFormats::normalizedTimestamp(u"31/Feb/2000:13:55:36 -0700"_qs, {u"dd/MMM/yyyy:HH:mm:ss Z"_qs}),
             u"31/Feb/2000:13:55:36 -0700"_qs);
    // 12 AM is hour 0 of the same day. The text has no zone, so the Z relies on the UTC setting
    // made at the start.
    QCOMPARE(LogLineFormats::normalizedTimestamp(u"12/1/2024 12:00:00 AM"_qs, {u"M/d/yyyy h:mm:ss a"_qs}),
             u"2024-12-01T00:00:00Z"_qs);
    // the same text again, read with other formats
    QCOMPARE(LogLineFormats::normalizedTimestamp(u"12/1/2024 12:00:00 AM"_qs, {u"M/d/yyyy H:mm:ss"_qs}),
             u"12/1/2024 12:00:00 AM"_qs);
    // Returning to the first format must give the first result again. An answer remembered by text
    // alone would fail here or in the check before.
    QCOMPARE(LogLineFormats::normalizedTimestamp(u"12/1/2024 12:00:00 AM"_qs, {u"M/d/yyyy h:mm:ss a"_qs}),
             u"2024-12-01T00:00:00Z"_qs);
}

// The duration in seconds becomes whole milliseconds as the C reading of the number says,
// also where the quick reading of plain decimals stops short of it.
void TestLogLineFormats::durations_data()
{
    QTest::addColumn<QString>("seconds");
    // Binary fractions make the cut matter: 1.005 * 1000 is 1004.9999999999999 in doubles, so the
    // field must say 1004 and not 1005.
    for (const char16_t *seconds :
         {u"0.042", u"4.35", u"0.29", u"1.005", u"2.675", u"0.1", u"0.7", u"9.999", u"0", u"7", u"00.50", u"0.0005",
          u"0.0009999", u"123456789012345", u"1234567890123456", u"0.123456789012345", u"0.1234567890123456",
          u"12345678901234.5", u"99999999999999.9", u"000000000000000.001", u"9223372036854775.807", u"1e3", u"12."})
        QTest::addRow("%s", qPrintable(QString::fromUtf16(seconds))) << QString::fromUtf16(seconds);
}

void TestLogLineFormats::durations()
{
    QFETCH(QString, seconds);
    const QString line = u"h - - [t] \"GET /a\" 200 5 "_qs + seconds;
    const auto reading = LogLineFormats::read(line);
    QVERIFY(reading);
    const auto field = std::find_if(reading->fields.begin(), reading->fields.end(),
                                    [](const LogField &f) { return f.nameView() == u"duration_ms"; });
    // the expression takes the leading digits with at most one fraction
    qsizetype end = 0;
    // Repeats by hand what the expression takes: 1e3 stops after the 1 and means 1000
    // milliseconds, and 12. stops before the dot and means 12000.
    while (end < seconds.size() && seconds[end].isDigit())
        ++end;
    // The dot counts only with a digit behind it. Testing end + 1 against the size first keeps the
    // index inside the text for 12.
    if (end + 1 < seconds.size() && seconds[end] == u'.' && seconds[end + 1].isDigit()) {
        end += 2;
        while (end < seconds.size() && seconds[end].isDigit())
            ++end;
    }
    const double read = HostPlatform::Text::readCNumber(QStringView(seconds).first(end)).value();
    const double millis = std::trunc(read * 1000);
    // The limit lies just under 2^63, about 9.223e18, so the cast to qint64 below stays in range.
    // 9223372036854775.807 seconds exceed it and must give no duration field at all.
    if (std::fabs(millis) >= 9.2e18) {
        QVERIFY(field == reading->fields.end());
        return;
    }
    QVERIFY(field != reading->fields.end());
    QCOMPARE(field->valueView(), QString::number(qint64(millis)));
}

QTEST_APPLESS_MAIN(TestLogLineFormats)
#include "tst_loglineformats.moc"
