/*
 * Feeds log lines to LogLineFormats and compares what it recognises with expected text. The layout
 * rows pass through describe(), which flattens a match into one string of format and fields in
 * order, so a missing, extra or moved field fails the comparison. An empty expected string stands
 * for no match, and matches() has to agree with match() on it. The remaining tests check the
 * wrapped inner text, the level taken from a message and timestamp conversion separately.
 */
#include "LogFeature/Engine/LogLineFormats.h"

#include <QTest>

using namespace LogFeature;
using HostPlatform::JsonValue;

class TestLogLineFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other slots. The Windows rows carry no zone, so their 15:04:05
    // becomes 15:04:05Z only while local time is UTC.
    void initTestCase() { qputenv("TZ", "UTC"); }
    void layouts_data();
    void layouts();
    void innerText();
    void levels_data();
    void levels();
    void timestamps();
};

// Integers get a # so a number differs from the same digits held as text: status 404 gives
// status=#404, while a pid gives pid=8710.
static QString describe(const LogLineFormats::Match &match)
{
    QStringList parts;
    for (const auto &field : match.fields) {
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
    // The syslog priority is facility * 8 + severity: 34 = 4 * 8 + 2, critical, hence FATAL. The
    // "-" for the process id yields no pid field.
    QTest::addRow("rfc5424")
        << u"<34>1 2003-10-11T22:14:15.003Z host1 su - ID47 - login failed"_qs
        << u"Syslog | time=2003-10-11T22:14:15.003Z; level=FATAL; host=host1; app=su; message=login failed"_qs;
    QTest::addRow("rfc5424 with pid and data")
        << u"<165>1 2003-08-24T05:14:15Z h app 8710 ID [a b=\"c\"] hello"_qs
        << u"Syslog | time=2003-08-24T05:14:15Z; level=INFO; host=h; app=app; pid=8710; message=hello"_qs;
    QTest::addRow("rfc3164 without pri")
        << u"Oct 11 22:14:15 host1 sshd[42]: error: connection reset"_qs
        << u"Syslog | time=Oct 11 22:14:15; host=host1; app=sshd; pid=42; level=ERROR; message=error: connection reset"_qs;
    // The priority outranks the message: 13 = 1 * 8 + 5, notice, gives INFO although the text says
    // DEBUG. Without a priority, as in the row above, the message decides.
    QTest::addRow("rfc3164 with pri") << u"<13>Oct 11 22:14:15 host1 app: DEBUG ready"_qs
                                      << u"Syslog | time=Oct 11 22:14:15; host=host1; app=app; level=INFO; message=DEBUG ready"_qs;
    QTest::addRow("rfc3164 lower case") << u"oct 11 22:14:15 host1 app: info only"_qs
                                        << u"Syslog | time=oct 11 22:14:15; host=host1; app=app; message=info only"_qs;
    QTest::addRow("access log")
        << u"127.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET /a HTTP/1.0\" 404 2326"_qs
        << u"Access log | time=2000-10-10T20:55:36Z; client=127.0.0.1; method=GET; path=/a; status=#404; level=WARN; bytes=#2326; message=GET /a 404"_qs;
    // The trailing 0.25 is in seconds and becomes 250 ms. A "-" drops bytes and referrer, but
    // stays as the user agent.
    QTest::addRow("access log combined")
        << u"10.0.0.1 - bob [10/Oct/2000:13:55:36 +0000] \"get /b HTTP/1.1\" 503 - \"-\" \"-\" 0.25"_qs
        << u"Access log | time=2000-10-10T13:55:36Z; client=10.0.0.1; method=get; path=/b; status=#503; level=ERROR; user=bob; user_agent=-; duration_ms=#250; message=get /b 503"_qs;
    QTest::addRow("access log redirect")
        << u"1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] \"GET / HTTP/1.0\" 301 0 \"https://r.io/\" \"\""_qs
        << u"Access log | time=2000-10-10T20:55:36Z; client=1.2.3.4; method=GET; path=/; status=#301; level=INFO; bytes=#0; referrer=https://r.io/; message=GET / 301"_qs;
    // The payload after F is no field; innerText() checks it.
    QTest::addRow("container") << u"2024-01-01T00:00:00Z stdout F {\"a\":1}"_qs
                               << u"Container | time=2024-01-01T00:00:00Z; stream=stdout"_qs;
    QTest::addRow("pod") << u"[pod/web-1/nginx] started"_qs << u"Container | pod=pod/web-1; container=nginx"_qs;
    QTest::addRow("windows audit failure")
        << u"Audit Failure\t1/2/2024 3:04:05 PM\tSecurity\t4625\tLogon\tAn account failed to log on."_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=ERROR; source=Security; event_id=#4625; category=Logon\tAn; message=account failed to log on."_qs;
    QTest::addRow("windows warning 24h")
        << u"Warning,1/2/2024 15:04:05,Disk,7,Storage Space,Low"_qs
        << u"Windows Event | time=2024-01-02T15:04:05Z; level=WARN; source=Disk; event_id=#7; category=Storage Space; message=Low"_qs;
    // The leading line break makes the first line empty, so the valid second line is not
    // considered.
    QTest::addRow("only first line") << u"\nOct 11 22:14:15 host1 app: x"_qs << QString();
    QTest::addRow("plain text") << u"hello world"_qs << QString();
    QTest::addRow("json") << u"{\"level\":\"info\"}"_qs << QString();
}

void TestLogLineFormats::layouts()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const auto match = LogLineFormats::match(line);
    QCOMPARE(match ? describe(*match) : QString(), expected);
    QCOMPARE(LogLineFormats::matches(line), !expected.isEmpty());
}

void TestLogLineFormats::innerText()
{
    QCOMPARE(LogLineFormats::match(u"2024-01-01T00:00:00Z stdout F {\"a\":1}"_qs)->inner, u"{\"a\":1}"_qs);
    QCOMPARE(LogLineFormats::match(u"[pod/web-1/nginx] started"_qs)->inner, u"started"_qs);
    QVERIFY(!LogLineFormats::match(u"<34>1 2003-10-11T22:14:15Z h su - ID47 - x"_qs)->inner);
}

void TestLogLineFormats::levels_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("level");
    // The more severe word wins, although warn comes first.
    QTest::addRow("both") << u"warn then error"_qs << u"ERROR"_qs;
    QTest::addRow("critical") << u"critical failure"_qs << u"FATAL"_qs;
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
    // February 31 does not parse, so the input comes back unchanged.
    QCOMPARE(LogLineFormats::normalizedTimestamp(u"31/Feb/2000:13:55:36 -0700"_qs, {u"dd/MMM/yyyy:HH:mm:ss Z"_qs}),
             u"31/Feb/2000:13:55:36 -0700"_qs);
    // 12 AM is midnight and the month comes first: 12/1 is December 1.
    QCOMPARE(LogLineFormats::normalizedTimestamp(u"12/1/2024 12:00:00 AM"_qs, {u"M/d/yyyy h:mm:ss a"_qs}),
             u"2024-12-01T00:00:00Z"_qs);
}

QTEST_APPLESS_MAIN(TestLogLineFormats)
#include "tst_loglineformats.moc"
