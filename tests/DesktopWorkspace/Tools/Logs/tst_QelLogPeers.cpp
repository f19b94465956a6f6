#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "Engines/Log/QelLogParsing.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSummaryRow.h"
#include "Support/CrashReports.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// The lines of an nginx access log, a syslog and a logfmt log, as a server writes them.
const QString kAccess =
    u"203.0.113.7 - - [29/Dec/2026:10:15:01 +0000] \"GET /index.html HTTP/1.1\" 200 512 \"-\" \"curl/8.5.0\"\n"
    u"203.0.113.7 - alice [29/Dec/2026:10:15:02 +0000] \"POST /api/login HTTP/1.1\" 401 43 \"-\" \"Mozilla/5.0\"\n"
    u"198.51.100.2 - - [29/Dec/2026:10:15:03 +0000] \"GET /missing HTTP/1.1\" 404 0 \"-\" \"Mozilla/5.0\"\n"
    u"198.51.100.2 - - [29/Dec/2026:10:15:04 +0000] \"GET /api/orders HTTP/1.1\" 500 97 \"-\" \"Mozilla/5.0\"\n"
    u"192.0.2.10 - - [29/Dec/2026:10:15:05 +0000] \"GET /health HTTP/1.1\" 301 0 \"-\" \"kube-probe/1.29\"\n"_qs;
const QString kSyslog = u"Dec 29 10:15:01 web01 sshd[4321]: Accepted publickey for deploy from 203.0.113.7 port 52100\n"
                        u"Dec 29 10:15:02 web01 kernel: Out of memory: Killed process 999 (java)\n"
                        u"Dec 29 10:15:03 web01 CRON[1200]: (root) CMD (run-parts /etc/cron.hourly)\n"_qs;
const QString kLogfmt = u"time=2026-12-29T10:15:01Z level=info msg=\"server started\" port=8080\n"
                        u"time=2026-12-29T10:15:02Z level=warn msg=\"slow query\" duration_ms=1500\n"
                        u"time=2026-12-29T10:15:03Z level=error msg=\"db down\" err=\"connection refused\"\n"_qs;

// Line shapes the tools meet, each as its program writes it: nginx's error log, `journalctl
// -o short-iso`, `kubectl logs --timestamps` of a klog and of a JSON-logging container,
// logfmt with syslog's levels and a line of another zone, Spring Boot's layout.
const QString kNginxError =
    u"2025/12/28 10:00:00 [error] 123#0: *45 connect() failed (111: Connection refused) while connecting to upstream, client: 203.0.113.7\n"
    u"2025/12/28 10:00:01 [warn] 123#0: *46 an upstream response is buffered to a temporary file\n"
    u"2025/12/28 10:00:02 [crit] 123#0: *47 SSL_do_handshake() failed while SSL handshaking\n"
    u"2025/12/28 10:00:03 [emerg] 123#0: bind() to 0.0.0.0:80 failed (98: Address already in use)\n"
    u"2025/12/28 10:00:04 [notice] 123#0: signal process started\n"_qs;
const QString kJournal = u"2025-12-28T10:00:00+0100 web01 systemd[1]: Started nginx.service - A high performance web server.\n"
                         u"2025-12-28T10:00:01+0100 web01 sshd[4321]: error: kex_exchange_identification: Connection closed\n"
                         u"2025-12-28T10:00:02+01:00 web01 kernel: Out of memory: Killed process 999 (java)\n"_qs;
const QString kKubectl =
    u"2025-12-28T09:00:00.123456789Z I1228 09:00:00.123456       1 controller.go:117] Starting controller\n"
    u"2025-12-28T09:00:01.223456789Z E1228 09:00:01.223456       1 reflector.go:138] Failed to watch *v1.Pod: unknown\n"
    u"2025-12-28T09:00:02.323456789Z W1228 09:00:02.323456       1 client.go:50] Throttling request took 1.1s\n"
    u"2025-12-28T09:00:03.423456789Z {\"level\":\"error\",\"ts\":\"2025-12-28T09:00:03.423Z\",\"msg\":\"reconcile failed\"}\n"_qs;
const QString kSyslogLevels = u"ts=2025-12-28T10:00:00Z lvl=info msg=\"started\"\n"
                              u"ts=2025-12-28T10:00:01Z lvl=crit msg=\"disk full\"\n"
                              u"ts=2025-12-28T10:00:02Z lvl=alert msg=\"raid degraded\"\n"
                              u"ts=2025-12-28T10:00:03Z lvl=emerg msg=\"kernel panic\"\n"
                              u"ts=2025-12-28T10:00:04Z lvl=fatal msg=\"cannot start\"\n"
                              u"ts=2025-12-28T10:00:05+01:00 lvl=error msg=\"from Paris\"\n"_qs;
// Apache httpd 2.4's error log, with ErrorLogFormat's microseconds
const QString kApacheError =
    u"[Thu Jan 01 10:15:02.123456 2026] [core:error] [pid 12:tid 34] [client 1.2.3.4:5678] AH00037: Symbolic link not allowed\n"
    u"[Thu Jan 01 10:15:03.000001 2026] [mpm_event:notice] [pid 12:tid 35] AH00489: Apache/2.4.58 (Unix) configured\n"
    u"[Thu Jan 01 10:15:04.500000 2026] [ssl:warn] [pid 12:tid 36] AH01909: certificate does NOT include an ID\n"
    u"[Thu Jan 01 10:15:05.250000 2026] [authz_core:debug] [pid 12:tid 37] mod_authz_core.c(815): AH01626: granted\n"
    u"[Thu Jan 01 10:15:06.000000 2026] [proxy:crit] [pid 12:tid 38] AH00940: HTTP: disabled connection\n"
    u"[Thu Jan 01 10:15:07.000000 2026] [rewrite:trace3] [pid 12:tid 39] mod_rewrite.c(480): applying pattern\n"_qs;
// zap's production encoder (epoch seconds with a fraction, its caller), and `journalctl -o json`
const QString kZap =
    u"{\"level\":\"info\",\"ts\":1767262502.123456,\"caller\":\"server/main.go:42\",\"msg\":\"listening\",\"addr\":\":8080\"}\n"
    u"{\"level\":\"warn\",\"ts\":1767262503.5,\"caller\":\"server/pool.go:17\",\"msg\":\"pool low\",\"free\":2}\n"
    u"{\"level\":\"error\",\"ts\":1767262504.000001,\"logger\":\"db\",\"caller\":\"db/conn.go:88\",\"msg\":\"connect failed\"}\n"
    u"{\"level\":\"dpanic\",\"ts\":1767262505.25,\"caller\":\"server/main.go:60\",\"msg\":\"impossible state\"}\n"_qs;
const QString kJournalJSON =
    u"{\"__CURSOR\":\"s=1;i=1\",\"__REALTIME_TIMESTAMP\":\"1767262502123456\",\"PRIORITY\":\"6\",\"_PID\":\"1\",\"SYSLOG_IDENTIFIER\":\"systemd\",\"MESSAGE\":\"Started nginx.service\"}\n"
    u"{\"__CURSOR\":\"s=1;i=2\",\"__REALTIME_TIMESTAMP\":\"1767262503000001\",\"PRIORITY\":\"3\",\"_PID\":\"4321\",\"SYSLOG_IDENTIFIER\":\"sshd\",\"MESSAGE\":\"error: kex_exchange_identification: Connection closed\"}\n"
    u"{\"__CURSOR\":\"s=1;i=3\",\"__REALTIME_TIMESTAMP\":\"1767262504500000\",\"PRIORITY\":\"4\",\"SYSLOG_IDENTIFIER\":\"kernel\",\"MESSAGE\":\"Out of memory: Killed process 999 (java)\"}\n"
    u"{\"__CURSOR\":\"s=1;i=4\",\"__REALTIME_TIMESTAMP\":\"1767262505000000\",\"PRIORITY\":\"2\",\"SYSLOG_IDENTIFIER\":\"kernel\",\"MESSAGE\":\"BUG: unable to handle page fault\"}\n"
    u"{\"__CURSOR\":\"s=1;i=5\",\"__REALTIME_TIMESTAMP\":\"1767262506000000\",\"PRIORITY\":\"7\",\"SYSLOG_IDENTIFIER\":\"NetworkManager\",\"MESSAGE\":\"dhcp4: state changed\"}\n"_qs;
// Python's logging ("%(asctime)s - %(name)s - %(levelname)s - %(message)s" and "%(asctime)s
// %(levelname)s %(name)s: %(message)s") and log4j ("%d %-5p [%t] %c - %m", and with
// microseconds), each with the comma before the fraction
const QString kPythonLogging = u"2026-01-01 10:15:02,123 - app.db - WARNING - pool low\n"
                               u"2026-01-01 10:15:03,004 - app.db - ERROR - lost connection\n"
                               u"2026-01-01 10:15:04,999 - app.db - INFO - reconnected\n"
                               u"2026-01-01 10:15:05,000 INFO app.worker: job 7 started\n"
                               u"2026-01-01 10:15:06,250 ERROR app.worker: job 7 failed\n"_qs;
const QString kLog4j = u"2026-01-01 10:15:02,123 INFO  [main] com.acme.App - Started in 2.1 s\n"
                       u"2026-01-01 10:15:03,456 ERROR [pool-1] com.acme.Repo - Cannot load\n"
                       u"2026-01-01 10:15:04,123456 WARN  [main] com.acme.App - slow\n"
                       u"2026-01-01 10:15:05,999999 DEBUG [main] com.acme.App - idle\n"_qs;
const QString kSpringBoot =
    u"2025-12-28T10:00:00.123+01:00  INFO 4242 --- [orders] [           main] c.a.orders.OrdersApplication  : Started in 2.1 seconds\n"
    u"2025-12-28T10:00:01.456+01:00 ERROR 4242 --- [orders] [nio-8080-exec-1] c.a.orders.OrderController    : Failed to load order 42\n"_qs;

// lnav's reading of a log file: each line's time and level (`;SELECT log_time, log_level FROM
// all_logs`); empty when lnav is not on this machine.
QList<QStringList> lnavReading(const QString &text)
{
    if (QStandardPaths::findExecutable(u"lnav"_qs).isEmpty())
        return {};
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(text.toUtf8());
    file.flush();
    QProcess lnav;
    lnav.start(u"lnav"_qs, {u"-n"_qs, u"-c"_qs, u";SELECT log_time, log_level FROM all_logs"_qs, u"-c"_qs,
                          u":write-csv-to -"_qs, file.fileName()});
    lnav.waitForFinished(60000);
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(lnav.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1))
        rows.append(line.split(u','));
    return rows;
}

QString detailValue(const QelLogLine &line, const QString &name)
{
    for (const auto &[field, value] : QelLogLineDetail::fields(line)) {
        if (field == name)
            return value;
    }
    return {};
}

} // namespace

class tst_QelLogPeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each entry against its peer's reading of the same file: lnav 0.11 (`;SELECT log_time,
    // c_ip, cs_method, cs_uri_stem, sc_status FROM access_log`, `log_procname FROM syslog_log`)
    // for the access log and the syslog, Python's shlex split of the pairs for logfmt. lnav
    // calls a 4xx line an error; the level here is the paste analysis's, a 4xx a warning and
    // a 5xx an error, so that Home, Quick Paste and the Log Viewer say the same.
    void entriesAgreeWithThePeer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("source"); // the detail's client for access lines, else its source

        QTest::addRow("access 200") << kAccess << 0 << "10:15:01" << "INFO" << "GET" << "/index.html" << "200"
                                    << "203.0.113.7";
        QTest::addRow("access 401") << kAccess << 1 << "10:15:02" << "WARN" << "POST" << "/api/login" << "401"
                                    << "203.0.113.7";
        QTest::addRow("access 404") << kAccess << 2 << "10:15:03" << "WARN" << "GET" << "/missing" << "404"
                                    << "198.51.100.2";
        QTest::addRow("access 500") << kAccess << 3 << "10:15:04" << "ERROR" << "GET" << "/api/orders" << "500"
                                    << "198.51.100.2";
        QTest::addRow("access 301") << kAccess << 4 << "10:15:05" << "INFO" << "GET" << "/health" << "301"
                                    << "192.0.2.10";
        QTest::addRow("syslog sshd") << kSyslog << 0 << "10:15:01" << "INFO" << "" << "" << "" << "sshd";
        QTest::addRow("syslog kernel") << kSyslog << 1 << "10:15:02" << "INFO" << "" << "" << "" << "kernel";
        QTest::addRow("syslog cron") << kSyslog << 2 << "10:15:03" << "INFO" << "" << "" << "" << "CRON";
        QTest::addRow("logfmt info") << kLogfmt << 0 << "10:15:01" << "INFO" << "" << "" << "" << "";
        QTest::addRow("logfmt warn") << kLogfmt << 1 << "10:15:02" << "WARN" << "" << "" << "" << "";
        QTest::addRow("logfmt error") << kLogfmt << 2 << "10:15:03" << "ERROR" << "" << "" << "" << "";
    }
    void entriesAgreeWithThePeer()
    {
        QFETCH(QString, text);
        QFETCH(int, entry);
        QFETCH(QString, time);
        QFETCH(QString, level);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, status);
        QFETCH(QString, source);

        const QList<QelLogLine> lines = parseLogLines(text, {}, {}, 1);
        // one entry per line: a line of a known layout never joins the entry above it
        QCOMPARE(lines.size(), text.count(u'\n'));
        const QelLogLine &line = lines[entry];
        QVERIFY(line.recognized);
        QCOMPARE(line.time, time);
        QCOMPARE(line.level, level);
        QCOMPARE(line.request->method, method);
        QCOMPARE(line.request->path, path);
        QCOMPARE(line.status, status);
        QCOMPARE(method.isEmpty() ? line.displaySource() : detailValue(line, u"client"_qs), source);

        // Home sends the text to the Log Viewer, and the paste analysis reads the same level
        const QString raw = text.section(u'\n', entry, entry);
        QVERIFY(LogFeature::LogParser::looksLikeLogLine(raw));
        const LogFeature::LogSnapshot pasted = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic, 1);
        QCOMPARE(pasted.rows.size(), lines.size());
        QCOMPARE(levelWord(pasted.rows[entry].level().value_or(u"INFO"_qs)), level);
    }

    // Each line shape against lnav 0.11 on the same file, and against the paste analysis that
    // Home and Quick Paste show. The time column is lnav's wall-clock time, to the millisecond
    // where the line writes a fraction (after its point or comma, as written), with the zone
    // shown where it is not UTC. Where lnav's generic reading knows no level (nginx's crit and
    // emerg, klog's letter, logfmt's `lvl` key) it says "unknown" or "info"; these lines name
    // their level, and syslog's levels past error count as errors, so they are read as such.
    void lineShapesAgreeWithLnav_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("lnavTime");
        QTest::addColumn<QString>("lnavLevel");

        QTest::addRow("nginx error") << kNginxError << 0 << "10:00:00" << "ERROR" << "" << "2025-12-28 10:00:00.000" << "error";
        QTest::addRow("nginx warn") << kNginxError << 1 << "10:00:01" << "WARN" << "" << "2025-12-28 10:00:01.000" << "warning";
        QTest::addRow("nginx crit") << kNginxError << 2 << "10:00:02" << "ERROR" << "" << "2025-12-28 10:00:02.000" << "unknown";
        QTest::addRow("nginx emerg") << kNginxError << 3 << "10:00:03" << "ERROR" << "" << "2025-12-28 10:00:03.000" << "unknown";
        QTest::addRow("nginx notice") << kNginxError << 4 << "10:00:04" << "INFO" << "" << "2025-12-28 10:00:04.000" << "notice";
        QTest::addRow("journal +0100") << kJournal << 0 << "10:00:00 +01:00" << "INFO" << "systemd"
                                       << "2025-12-28 10:00:00.000" << "unknown";
        QTest::addRow("journal error") << kJournal << 1 << "10:00:01 +01:00" << "ERROR" << "sshd"
                                       << "2025-12-28 10:00:01.000" << "unknown";
        QTest::addRow("journal +01:00") << kJournal << 2 << "10:00:02 +01:00" << "INFO" << "kernel"
                                        << "2025-12-28 10:00:02.000" << "unknown";
        QTest::addRow("kubectl klog I") << kKubectl << 0 << "09:00:00.123" << "INFO" << "controller.go:117"
                                        << "2025-12-28 09:00:00.123" << "unknown";
        QTest::addRow("kubectl klog E") << kKubectl << 1 << "09:00:01.223" << "ERROR" << "reflector.go:138"
                                        << "2025-12-28 09:00:01.223" << "unknown";
        QTest::addRow("kubectl klog W") << kKubectl << 2 << "09:00:02.323" << "WARN" << "client.go:50"
                                        << "2025-12-28 09:00:02.323" << "unknown";
        QTest::addRow("kubectl json") << kKubectl << 3 << "09:00:03.423" << "ERROR" << ""
                                      << "2025-12-28 09:00:03.423" << "unknown";
        QTest::addRow("logfmt info") << kSyslogLevels << 0 << "10:00:00" << "INFO" << "" << "2025-12-28 10:00:00.000" << "info";
        QTest::addRow("logfmt crit") << kSyslogLevels << 1 << "10:00:01" << "ERROR" << "" << "2025-12-28 10:00:01.000" << "info";
        QTest::addRow("logfmt alert") << kSyslogLevels << 2 << "10:00:02" << "ERROR" << "" << "2025-12-28 10:00:02.000" << "info";
        QTest::addRow("logfmt emerg") << kSyslogLevels << 3 << "10:00:03" << "ERROR" << "" << "2025-12-28 10:00:03.000" << "info";
        QTest::addRow("logfmt fatal") << kSyslogLevels << 4 << "10:00:04" << "ERROR" << "" << "2025-12-28 10:00:04.000" << "info";
        // lnav 0.11 leaves this line out of its logfmt reading
        QTest::addRow("logfmt +01:00") << kSyslogLevels << 5 << "10:00:05 +01:00" << "ERROR" << "" << "" << "";
        // lnav's error_log: crit is "unknown" to it, trace3 "trace"; the module is the Source
        QTest::addRow("apache error") << kApacheError << 0 << "10:15:02.123" << "ERROR" << "core"
                                      << "2026-01-01 10:15:02.123" << "error";
        QTest::addRow("apache notice") << kApacheError << 1 << "10:15:03.000" << "INFO" << "mpm_event"
                                       << "2026-01-01 10:15:03.000" << "notice";
        QTest::addRow("apache warn") << kApacheError << 2 << "10:15:04.500" << "WARN" << "ssl"
                                     << "2026-01-01 10:15:04.500" << "warning";
        QTest::addRow("apache debug") << kApacheError << 3 << "10:15:05.250" << "DEBUG" << "authz_core"
                                      << "2026-01-01 10:15:05.250" << "debug";
        QTest::addRow("apache crit") << kApacheError << 4 << "10:15:06.000" << "ERROR" << "proxy"
                                     << "2026-01-01 10:15:06.000" << "unknown";
        QTest::addRow("apache trace3") << kApacheError << 5 << "10:15:07.000" << "TRACE" << "rewrite"
                                       << "2026-01-01 10:15:07.000" << "trace";
        // lnav 0.11 has no zap format and reads none of these lines; the times are the epoch
        // seconds in UTC, as `date -u -d @1767262502` gives them
        QTest::addRow("zap info") << kZap << 0 << "10:15:02.123" << "INFO" << "server/main.go:42" << "" << "";
        QTest::addRow("zap warn") << kZap << 1 << "10:15:03.500" << "WARN" << "server/pool.go:17" << "" << "";
        QTest::addRow("zap error, its logger") << kZap << 2 << "10:15:04" << "ERROR" << "db" << "" << "";
        QTest::addRow("zap dpanic") << kZap << 3 << "10:15:05.250" << "ERROR" << "server/main.go:60" << "" << "";
        // lnav's journald_json_log: the same times, PRIORITY's levels (crit is lnav's "critical")
        QTest::addRow("journal json info") << kJournalJSON << 0 << "10:15:02.123" << "INFO" << "systemd"
                                           << "2026-01-01 10:15:02.123" << "info";
        QTest::addRow("journal json err") << kJournalJSON << 1 << "10:15:03" << "ERROR" << "sshd"
                                          << "2026-01-01 10:15:03.000" << "error";
        QTest::addRow("journal json warning") << kJournalJSON << 2 << "10:15:04.500" << "WARN" << "kernel"
                                              << "2026-01-01 10:15:04.500" << "warning";
        QTest::addRow("journal json crit") << kJournalJSON << 3 << "10:15:05" << "ERROR" << "kernel"
                                           << "2026-01-01 10:15:05.000" << "critical";
        QTest::addRow("journal json debug") << kJournalJSON << 4 << "10:15:06" << "DEBUG" << "NetworkManager"
                                            << "2026-01-01 10:15:06.000" << "debug";
        // lnav's generic reading: the same clock to the millisecond, with a point for the comma
        QTest::addRow("python dash warning") << kPythonLogging << 0 << "10:15:02,123" << "WARN" << "app.db"
                                             << "2026-01-01 10:15:02.123" << "warning";
        QTest::addRow("python dash error") << kPythonLogging << 1 << "10:15:03,004" << "ERROR" << "app.db"
                                           << "2026-01-01 10:15:03.004" << "error";
        QTest::addRow("python dash info") << kPythonLogging << 2 << "10:15:04,999" << "INFO" << "app.db"
                                          << "2026-01-01 10:15:04.999" << "info";
        QTest::addRow("python colon info") << kPythonLogging << 3 << "10:15:05,000" << "INFO" << ""
                                           << "2026-01-01 10:15:05.000" << "info";
        QTest::addRow("python colon error") << kPythonLogging << 4 << "10:15:06,250" << "ERROR" << ""
                                            << "2026-01-01 10:15:06.250" << "error";
        QTest::addRow("log4j info") << kLog4j << 0 << "10:15:02,123" << "INFO" << "com.acme.App"
                                    << "2026-01-01 10:15:02.123" << "info";
        QTest::addRow("log4j error") << kLog4j << 1 << "10:15:03,456" << "ERROR" << "com.acme.Repo"
                                     << "2026-01-01 10:15:03.456" << "error";
        QTest::addRow("log4j micro warn") << kLog4j << 2 << "10:15:04,123" << "WARN" << "com.acme.App"
                                          << "2026-01-01 10:15:04.123" << "warning";
        QTest::addRow("log4j micro debug") << kLog4j << 3 << "10:15:05,999" << "DEBUG" << "com.acme.App"
                                           << "2026-01-01 10:15:05.999" << "debug";
        QTest::addRow("spring boot info") << kSpringBoot << 0 << "10:00:00.123 +01:00" << "INFO" << "c.a.orders.OrdersApplication"
                                          << "2025-12-28 10:00:00.123" << "info";
        QTest::addRow("spring boot error") << kSpringBoot << 1 << "10:00:01.456 +01:00" << "ERROR" << "c.a.orders.OrderController"
                                           << "2025-12-28 10:00:01.456" << "error";
    }
    void lineShapesAgreeWithLnav()
    {
        QFETCH(QString, text);
        QFETCH(int, entry);
        QFETCH(QString, time);
        QFETCH(QString, level);
        QFETCH(QString, source);
        QFETCH(QString, lnavTime);
        QFETCH(QString, lnavLevel);

        const QList<QelLogLine> lines = parseLogLines(text, {}, {}, 1);
        QCOMPARE(lines.size(), text.count(u'\n'));
        const QelLogLine &line = lines[entry];
        QVERIFY(line.recognized);
        QCOMPARE(line.time, time);
        QCOMPARE(line.level, level);
        QCOMPARE(line.displaySource(), source);
        // lnav's clock, to the millisecond where the line writes a fraction; lnav writes a
        // point where the line writes a comma
        QString clock = line.time.section(u' ', 0, 0);
        clock.replace(u',', u'.');
        if (!lnavTime.isEmpty())
            QCOMPARE(clock, lnavTime.mid(11, clock.size() > 8 && clock[8] == u'.' ? 12 : 8));

        // the paste analysis behind Home and Quick Paste reads the same level, and the same
        // clock of a time written in the line
        const LogFeature::LogSnapshot pasted = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic, 1);
        QCOMPARE(pasted.rows.size(), lines.size());
        QCOMPARE(levelWord(pasted.rows[entry].level().value_or(u"INFO"_qs).toUpper()), level);
        if (text.startsWith(u"20") && !time.contains(u' '))
            QCOMPARE(LogFeature::LogSummaryRow::make(pasted.rows[entry]).time, time);

        if (lnavTime.isEmpty())
            return;
        const QList<QStringList> peer = lnavReading(text);
        if (peer.isEmpty())
            QSKIP("lnav is not on PATH; its answers are stated in the table");
        QVERIFY(entry < peer.size());
        QCOMPARE(peer[entry], (QStringList{lnavTime, lnavLevel}));
    }

    // Crash reports of three runtimes pasted one after another stay three entries, each with
    // its own lines.
    void crashReportsStayApart()
    {
        const QString text = crashReportsText();
        const QList<QelLogLine> lines = parseLogLines(text, {}, {}, 1);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].raw.startsWith(u"panic: "));
        QVERIFY(lines[0].raw.endsWith(u"main.go:10 +0x22"));
        QVERIFY(lines[1].raw.startsWith(u"/app/server.js:12"));
        QVERIFY(lines[1].raw.contains(u"Error: boom"));
        QVERIFY(lines[1].raw.endsWith(u"loader:1256:14)"));
        QVERIFY(lines[2].raw.startsWith(u"Unhandled exception."));
        QVERIFY(lines[2].raw.endsWith(u"line 5"));
    }

    // log4j's and logback's layout against lnav's java_log (`;SELECT log_time, log_level,
    // thread, class, log_body FROM java_log`): the logger is the Source, the thread a field.
    void javaLinesNameThreadAndLogger_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("thread");
        QTest::addColumn<QString>("logger");
        QTest::addColumn<QString>("message");

        QTest::addRow("main") << "2026-12-29 10:15:01,123 [main] INFO  com.acme.orders.App - Started in 2.1 s"
                              << "10:15:01,123" << "INFO" << "main" << "com.acme.orders.App" << "Started in 2.1 s";
        QTest::addRow("worker warns")
            << "2026-12-29 10:15:02,456 [http-nio-8080-exec-1] WARN  com.acme.orders.Repository - Slow query took 1500 ms"
            << "10:15:02,456" << "WARN" << "http-nio-8080-exec-1" << "com.acme.orders.Repository" << "Slow query took 1500 ms";
        QTest::addRow("worker fails")
            << "2026-12-29 10:15:03,789 [http-nio-8080-exec-2] ERROR com.acme.orders.Repository - Cannot load orders"
            << "10:15:03,789" << "ERROR" << "http-nio-8080-exec-2" << "com.acme.orders.Repository" << "Cannot load orders";
        // log4j's "%d %-5p [%t] %c - %m": lnav 0.11 reads it as its generic log, the time and
        // level alike, with no thread or class
        QTest::addRow("log4j, level first") << "2026-01-01 10:15:02,123 INFO  [main] com.acme.App - Started in 2.1 s"
                                            << "10:15:02,123" << "INFO" << "main" << "com.acme.App" << "Started in 2.1 s";
        QTest::addRow("level first, logger and colon")
            << "2026-01-01T10:15:04.789Z WARN [pool-1-thread-3] c.a.Cache: miss for 42" << "10:15:04.789" << "WARN"
            << "pool-1-thread-3" << "c.a.Cache" << "miss for 42";
        QTest::addRow("logback, time only") << "10:15:04.001 [pool-1-thread-3] DEBUG c.a.orders.Cache - miss for 42"
                                            << "10:15:04.001" << "DEBUG" << "pool-1-thread-3" << "c.a.orders.Cache"
                                            << "miss for 42";
    }
    void javaLinesNameThreadAndLogger()
    {
        QFETCH(QString, line);
        QFETCH(QString, time);
        QFETCH(QString, level);
        QFETCH(QString, thread);
        QFETCH(QString, logger);
        QFETCH(QString, message);

        const QelLogLine entry = parseLogLine(line, 0);
        QVERIFY(entry.recognized);
        QCOMPARE(entry.time, time);
        QCOMPARE(entry.level, level);
        QCOMPARE(entry.displaySource(), logger);
        QCOMPARE(detailValue(entry, u"thread"_qs), thread);
        QCOMPARE(entry.message, message);
    }

    // The status line counts what the table shows; binary data is said to be binary.
    void statusSaysWhatIsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QStringList>("facts");

        QTest::addRow("access log") << kAccess << "5 of 5 lines matched" << int(QelStatusTone::ok)
                                    << QStringList{u"1 error"_qs, u"2 warnings"_qs};
        QTest::addRow("syslog") << kSyslog << "3 of 3 lines matched" << int(QelStatusTone::ok)
                                << QStringList{u"0 errors"_qs, u"0 warnings"_qs};
        QTest::addRow("syslog levels") << kSyslogLevels << "6 of 6 lines matched" << int(QelStatusTone::ok)
                                       << QStringList{u"5 errors"_qs, u"0 warnings"_qs};
        QTest::addRow("nginx error log") << kNginxError << "5 of 5 lines matched" << int(QelStatusTone::ok)
                                         << QStringList{u"3 errors"_qs, u"1 warning"_qs};
        QTest::addRow("prose") << u"Dear team,\nthe release is on Friday.\nThanks\n"_qs
                               << "No line in a known log layout: 3 lines shown as plain text"
                               << int(QelStatusTone::warning) << QStringList{u"0 errors"_qs, u"0 warnings"_qs};
        // bytes read as Latin-1, as a file of no known encoding would be, in lines of 50
        QString binary;
        for (int i = 0; i < 400; ++i) {
            const char16_t byte = char16_t(i * 37 % 256);
            binary += byte == 0 || byte == u'\n' || byte == u'\r' ? QChar(0xFFFD) : QChar(byte);
            if (i % 50 == 49)
                binary += u'\n';
        }
        QTest::addRow("binary") << binary << "This is binary data, not log text: its 8 lines are shown as they are"
                                << int(QelStatusTone::warning) << QStringList{};
        QTest::addRow("binary, one line") << QString(binary).remove(u'\n')
                                          << "This is binary data, not log text: its one line is shown as it is"
                                          << int(QelStatusTone::warning) << QStringList{};
    }
    void statusSaysWhatIsShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, status);
        QFETCH(int, tone);
        QFETCH(QStringList, facts);

        QelLogModel model(QList<QelLogRule>{}, false);
        model.setText(text);
        QTRY_VERIFY(!model.work().isWorking());
        QCOMPARE(model.statusParts().text, status);
        QCOMPARE(model.statusParts(), (QelLogModel::StatusParts{status, QelStatusTone(tone), facts}));
    }
};

QTEST_MAIN(tst_QelLogPeers)
#include "tst_QelLogPeers.moc"
