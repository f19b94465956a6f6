#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Log/PasteLogLevel.h"
#include "Engines/Paste/TextDetection.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/QelLogParsing.h"
#include "Engines/Log/QelLogTime.h"
#include "Engines/Log/QelStackTraceEngine.h"
#include "PeerProgram.h"
#include "Support/CrashReports.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using DesktopWorkspace::QelLogLine;

namespace {

// Each log as its program writes it.
const QString kNginxError =
    u"2025/12/28 10:00:00 [error] 123#0: *45 connect() failed (111: Connection refused) while connecting to upstream\n"
    u"2025/12/28 10:00:01 [warn] 123#0: *46 an upstream response is buffered to a temporary file\n"
    u"2025/12/28 10:00:02 [crit] 123#0: *47 SSL_do_handshake() failed while SSL handshaking\n"
    u"2025/12/28 10:00:03 [emerg] 123#0: bind() to 0.0.0.0:80 failed (98: Address already in use)\n"
    u"2025/12/28 10:00:04 [notice] 123#0: signal process started\n"_s;
const QString kJournal = u"2025-12-28T10:00:00+0100 web01 systemd[1]: Started nginx.service - A high performance web server.\n"
                         u"2025-12-28T10:00:01+0100 web01 sshd[4321]: error: kex_exchange_identification: Connection closed\n"
                         u"2025-12-28T10:00:02+01:00 web01 kernel: Out of memory: Killed process 999 (java)\n"_s;
const QString kKlog =
    u"2025-12-28T09:00:00.123456789Z I1228 09:00:00.123456       1 controller.go:117] Starting controller\n"
    u"2025-12-28T09:00:01.223456789Z E1228 09:00:01.223456       1 reflector.go:138] Failed to watch *v1.Pod: unknown\n"
    u"2025-12-28T09:00:02.323456789Z W1228 09:00:02.323456       1 client.go:50] Throttling request took 1.1s\n"
    u"2025-12-28T09:00:03.423456789Z {\"level\":\"error\",\"ts\":\"2025-12-28T09:00:03.423Z\",\"msg\":\"reconcile failed\"}\n"_s;
const QString kLogfmt = u"ts=2025-12-28T10:00:00Z lvl=info msg=\"started\"\n"
                        u"ts=2025-12-28T10:00:01Z lvl=crit msg=\"disk full\"\n"
                        u"ts=2025-12-28T10:00:02Z lvl=alert msg=\"raid degraded\"\n"
                        u"ts=2025-12-28T10:00:03Z lvl=emerg msg=\"kernel panic\"\n"
                        u"ts=2025-12-28T10:00:04Z lvl=fatal msg=\"cannot start\"\n"
                        u"ts=2025-12-28T10:00:05+01:00 lvl=warn msg=\"from Paris\"\n"_s;
const QString kSpring =
    u"2025-12-28T10:00:00.123+01:00  INFO 4242 --- [orders] [           main] c.a.orders.OrdersApplication  : Started in 2.1 seconds\n"
    u"2025-12-28T10:00:01.456+01:00 ERROR 4242 --- [orders] [nio-8080-exec-1] c.a.orders.OrderController    : Failed to load order 42\n"
    u"java.lang.IllegalStateException: order 42 is locked\n"
    u"\tat com.acme.orders.OrderService.load(OrderService.java:88)\n"
    u"\tat com.acme.orders.OrderController.get(OrderController.java:41)\n"
    u"Caused by: java.sql.SQLTimeoutException: lock wait timeout\n"
    u"\tat com.acme.db.Pool.acquire(Pool.java:17)\n"
    u"\t... 12 more\n"
    u"2025-12-28T10:00:02.789+01:00  WARN 4242 --- [orders] [nio-8080-exec-2] c.a.orders.OrderController    : Retrying order 42\n"_s;
const QString kPython = u"2025-12-28 10:00:00,120 INFO app.worker: job 7 started\n"
                        u"2025-12-28 10:00:00,250 ERROR app.worker: job 7 failed\n"
                        u"Traceback (most recent call last):\n"
                        u"  File \"/srv/app/worker.py\", line 24, in run\n"
                        u"    connect()\n"
                        u"ConnectionRefusedError: [Errno 111] Connection refused\n"
                        u"2025-12-28 10:00:01,000 WARNING app.worker: job 8 retried\n"_s;
const QString kLogback =
    u"2025-12-28 10:00:00.001 [main] INFO  com.acme.App - starting\n"
    u"2025-12-28 10:00:00.502 [http-1] ERROR com.acme.Api - request failed\n"
    u"java.lang.RuntimeException: outer\n"
    u"\tat com.acme.Api.handle(Api.java:12)\n"
    u"Caused by: java.io.IOException: inner\n"
    u"\tat com.acme.Io.read(Io.java:5)\n"
    u"\t... 12 more\n"
    u"2025-12-28 10:00:01.000 [main] DEBUG com.acme.App - idle\n"_s;
const QString kNDJSON =
    u"{\"time\":\"2025-12-28T10:00:00Z\",\"level\":\"info\",\"msg\":\"login\",\"user\":{\"id\":7,\"roles\":[\"admin\"]}}\n"
    u"{\"time\":\"2025-12-28T10:00:01Z\",\"level\":\"warn\",\"msg\":\"slow\",\"req\":{\"path\":\"/a\",\"ms\":1500}}\n"
    u"{\"time\":\"2025-12-28T10:00:02.5+01:00\",\"level\":\"error\",\"msg\":\"denied\",\"actor\":{\"ip\":\"203.0.113.7\"}}\n"
    u"{\"time\":\"2025-12-28T10:00:03Z\",\"level\":\"fatal\",\"msg\":\"gone\"}\n"_s;
const QString kPino = u"{\"level\":30,\"time\":1766916000000,\"msg\":\"listening\"}\n"
                      u"{\"level\":40,\"time\":1766916001000,\"msg\":\"slow\"}\n"
                      u"{\"level\":50,\"time\":1766916002000,\"msg\":\"failed\"}\n"_s;
const QString kAccess =
    u"203.0.113.7 - - [29/Dec/2026:10:15:01 +0000] \"GET /index.html HTTP/1.1\" 200 512 \"-\" \"curl/8.5.0\"\n"
    u"203.0.113.7 - alice [29/Dec/2026:10:15:02 +0000] \"POST /api/login HTTP/1.1\" 401 43 \"-\" \"Mozilla/5.0\"\n"
    u"198.51.100.2 - - [29/Dec/2026:10:15:04 +0000] \"GET /api/orders HTTP/1.1\" 500 97 \"-\" \"Mozilla/5.0\"\n"_s;
const QString kApacheError =
    u"[Thu Jan 01 10:15:02.123456 2026] [core:error] [pid 12:tid 34] [client 1.2.3.4:5678] AH00037: Symbolic link not allowed\n"
    u"[Thu Jan 01 10:15:03.000001 2026] [mpm_event:notice] [pid 12:tid 35] AH00489: Apache/2.4.58 (Unix) configured\n"
    u"[Thu Jan 01 10:15:04.500000 2026] [ssl:warn] [pid 12:tid 36] AH01909: certificate does NOT include an ID\n"
    u"[Thu Jan 01 10:15:06.000000 2026] [proxy:crit] [pid 12:tid 38] AH00940: HTTP: disabled connection\n"_s;
const QString kSyslog = u"<11>1 2025-12-28T10:00:00.000Z web01 app 42 - - disk failure\n"
                        u"<12>1 2025-12-28T10:00:01.000Z web01 app 42 - - disk slow\n"
                        u"<14>1 2025-12-28T10:00:02.000Z web01 app 42 - - disk fine\n"_s;

// The error, warning and other rank of a level word, as every screen counts it.
QString rankOf(const QString &level)
{
    const QString bucket = WorkspaceFeature::PasteAnalyzer::logLevelBucket(level);
    return bucket == u"error" || bucket == u"warn" ? bucket : u"other"_s;
}

// The instant of a time text in milliseconds after the epoch, or the milliseconds of the
// day for a time without a date; none without a time.
std::optional<qint64> viewerInstant(const QelLogLine &line)
{
    const auto instant = DesktopWorkspace::QelLogTime::instant(line.timestamp);
    if (!instant)
        return std::nullopt;
    return qint64(std::llround(instant->seconds * 1000));
}

// The time the paste analysis found in an entry, read as the Log Viewer reads its own: the
// entry's time field, else the first ISO time in its text, as the report takes it.
std::optional<qint64> pasteInstant(const LogFeature::LogSummaryRow &entry)
{
    QStringView text;
    for (const LogFeature::LogField &field : entry.fields) {
        if (LogFeature::LogSummaryRow::column(field.nameView()) == LogFeature::LogSummaryColumn::time) {
            text = field.valueView();
            break;
        }
    }
    if (text.isEmpty())
        text = WorkspaceFeature::PasteAnalyzer::firstLogTimestamp(entry.raw);
    const auto instant = DesktopWorkspace::QelLogTime::instant(text);
    if (!instant)
        return std::nullopt;
    return qint64(std::llround(instant->seconds * 1000));
}

// An instant as UTC text, so a difference reads plainly.
QString instantText(std::optional<qint64> milliseconds)
{
    return milliseconds ? QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC).toString(Qt::ISODateWithMs)
                        : u"none"_s;
}

namespace Traces = DesktopWorkspace::QelStackTraceEngine;

// A trace as the card lists it, and the Stack Trace Parser's reading of the same text in the
// same words: language, headline, then "function @ file:line" per frame.
// The logs people open every day, each as its program writes it: logback's layout with its
// diagnostic context (and an empty one), a PostgreSQL server log, Elastic Common Schema JSON
// (the level flat and nested), Docker's json-file lines, nginx's JSON access log, Go's slog
// between its levels, NLog's pipes, and syslog with two structured-data elements.
const QString kLogbackContext =
    u"2026-03-14 10:12:33.101 [main] INFO  c.a.shop.Application [traceId=abc123 userId=42] - Started in 2.3 s\n"
    u"2026-03-14 10:12:34.202 [http-nio-8080-exec-1] WARN  c.a.shop.CartService [traceId=abc124 userId=42] - Slow cart total\n"
    u"2026-03-14 10:12:35.303 [http-nio-8080-exec-2] DEBUG c.a.shop.CartService [] - cache miss\n"
    u"2026-03-14 10:12:36.404 [http-nio-8080-exec-3] ERROR c.a.shop.OrderController [traceId=abc125 userId=7] - Order failed\n"_s;
const QString kPostgres = u"2026-03-14 10:12:33.101 UTC [123] LOG:  database system is ready to accept connections\n"
                          u"2026-03-14 10:12:34.202 UTC [124] ERROR:  relation \"orders\" does not exist at character 15\n"
                          u"2026-03-14 10:12:34.203 UTC [124] STATEMENT:  SELECT * FROM orders;\n"
                          u"2026-03-14 10:12:35.303 UTC [125] FATAL:  password authentication failed for user \"app\"\n"
                          u"2026-03-14 10:12:36.404 UTC [126] PANIC:  could not write to file \"pg_wal/xlogtemp.126\"\n"
                          u"2026-03-14 10:12:37.505 UTC [127] WARNING:  there is no transaction in progress\n"
                          u"2026-03-14 10:12:38.606 UTC [128] DETAIL:  Key (id)=(1) already exists.\n"_s;
const QString kECS =
    u"{\"@timestamp\":\"2026-03-14T10:12:33.101Z\",\"log.level\":\"info\",\"message\":\"Started\",\"ecs.version\":\"1.6.0\",\"service.name\":\"shop\"}\n"
    u"{\"@timestamp\":\"2026-03-14T10:12:34.202Z\",\"log.level\":\"error\",\"message\":\"Order failed\",\"ecs.version\":\"1.6.0\"}\n"
    u"{\"@timestamp\":\"2026-03-14T10:12:35.303Z\",\"log.level\":\"ERROR\",\"message\":\"Payment failed\",\"ecs.version\":\"1.6.0\"}\n"
    u"{\"@timestamp\":\"2026-03-14T10:12:36.404Z\",\"log.level\":\"fatal\",\"message\":\"Shutting down\",\"ecs.version\":\"1.6.0\"}\n"
    u"{\"@timestamp\":\"2026-03-14T10:12:37.505Z\",\"log\":{\"level\":\"warn\",\"logger\":\"cart\"},\"message\":\"Slow\"}\n"_s;
const QString kDocker =
    u"{\"log\":\"Server started on :8080\\n\",\"stream\":\"stdout\",\"time\":\"2026-03-14T10:12:33.101000000Z\"}\n"
    u"{\"log\":\"panic: boom\\n\",\"stream\":\"stderr\",\"time\":\"2026-03-14T10:12:34.202000000Z\"}\n"
    u"{\"log\":\"2026/03/14 10:12:35 WARN slow request\\n\",\"stream\":\"stdout\",\"time\":\"2026-03-14T10:12:35.303000000Z\"}\n"_s;
const QString kNginxJSON =
    u"{\"time_local\":\"14/Mar/2026:10:12:33 +0000\",\"remote_addr\":\"203.0.113.7\",\"request\":\"GET /index.html HTTP/1.1\",\"status\":\"200\",\"body_bytes_sent\":\"512\",\"request_time\":\"0.004\"}\n"
    u"{\"time_local\":\"14/Mar/2026:10:12:34 +0000\",\"remote_addr\":\"203.0.113.7\",\"request\":\"GET /api HTTP/1.1\",\"status\":500,\"body_bytes_sent\":12}\n"
    u"{\"time_iso8601\":\"2026-03-14T10:12:35+00:00\",\"remote_addr\":\"198.51.100.2\",\"request\":\"POST /login HTTP/1.1\",\"status\":\"404\"}\n"_s;
const QString kSlog = u"time=2026-03-14T10:12:33.101Z level=INFO msg=started\n"
                      u"time=2026-03-14T10:12:34.202Z level=WARN+2 msg=\"almost bad\"\n"
                      u"time=2026-03-14T10:12:35.303Z level=ERROR+4 msg=\"very bad\"\n"
                      u"time=2026-03-14T10:12:36.404Z level=DEBUG-4 msg=\"very verbose\"\n"_s;
const QString kNLog = u"2026-03-14 10:12:33.1010|INFO|Acme.Web.Startup|Application started\n"
                      u"2026-03-14 10:12:34.2020|WARN|Acme.Web.Cart|Slow cart\n"
                      u"2026-03-14 10:12:35.3030|ERROR|Acme.Web.Orders|Order failed|System.Exception: boom\n"
                      u"2026-03-14 10:12:36.4040|FATAL|Acme.Web.Host|Host died\n"_s;
const QString kSyslogData =
    u"<165>1 2026-03-14T10:12:33.101Z host app 123 ID47 [exampleSDID@32473 iut=\"3\"][examplePriority@32473 class=\"high\"] An application event\n"
    u"<11>1 2026-03-14T10:12:34.101Z host app 123 ID48 [origin ip=\"10.0.0.1\"][meta note=\"a \\\"]\\\" b\"] Disk failed\n"_s;

QString cardTrace(const std::optional<LogFeature::LogStackTrace> &trace)
{
    if (!trace)
        return u"none"_s;
    QStringList parts{trace->language, trace->summary};
    for (const LogFeature::LogStackFrame &frame : trace->frames)
        parts.append(frame.symbol + u" @ "_s + frame.location);
    return parts.join(u" | "_s);
}

QString reportTrace(const std::optional<Traces::Report> &report)
{
    if (!report)
        return u"none"_s;
    QString headline = u"Stack trace"_s;
    if (report->type)
        headline = report->name.value_or(*report->type) + (report->message ? u": "_s + *report->message : QString());
    QStringList parts{report->language, headline};
    for (const Traces::Frame &frame : report->frames)
        parts.append(frame.function + u" @ "_s
                     + (frame.file == u"\u2014" ? QString() : frame.line == u"\u2014" ? frame.file : frame.file + u':' + frame.line));
    return parts.join(u" | "_s);
}

QString toolTrace(const QString &text)
{
    return reportTrace(Traces::parse(text));
}

// The time column as the Log Viewer shows it, which marks a missing time with a dash.
QString viewerTime(const QelLogLine &line)
{
    return line.time == u"\u2014" ? QString() : line.time;
}

// A field's value as a row holds it: a string as it is, anything else as compact JSON.
QString writtenValue(const DesktopWorkspace::QelJSON &value)
{
    return value.isString() ? value.toString() : value.toJSONText();
}

// The card's value of a field, none when the entry has no such field.
std::optional<QString> pasteField(const LogFeature::LogSummaryRow &entry, QStringView name)
{
    for (const LogFeature::LogField &field : entry.fields) {
        if (field.nameView() == name)
            return field.value();
    }
    return std::nullopt;
}

const QList<LogFeature::LogSummaryRow> &pasteEntries(const WorkspaceFeature::PasteReport &report)
{
    static const QList<LogFeature::LogSummaryRow> none;
    for (const WorkspaceFeature::PasteSection &section : report.sections) {
        if (const auto *logs = std::get_if<WorkspaceFeature::PasteSection::Logs>(&section.content))
            return logs->entries;
    }
    return none;
}

// Python's reading of a level word, the peer of the level table: syslog's severity where
// logging.handlers names it (err, crit, panic, …), else the logging module's level.
std::optional<QString> pythonLevelClass(const QString &word)
{
    const QString script = QStringLiteral(
        "import logging, logging.handlers, sys\n"
        "w = sys.argv[1]\n"
        "names = logging.handlers.SysLogHandler.priority_names\n"
        "if w.lower() in names:\n"
        "    s = names[w.lower()]\n"
        "    print('error' if s <= 3 else 'warn' if s == 4 else 'info' if s <= 6 else 'debug')\n"
        "else:\n"
        "    n = logging.getLevelName(w.upper())\n"
        "    print('error' if n >= 40 else 'warn' if n >= 30 else 'info' if n >= 20 else 'debug')\n");
    const auto printed = peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script, word});
    return printed ? std::optional(printed->trimmed()) : std::nullopt;
}

// A logfmt line read as the format defines it, the peer of both log readers: keys are runs
// of bytes above the space other than '=' and '"', anything else between pairs is skipped,
// and a quoted value is unquoted as a JSON string (as go-logfmt does). Key to value.
std::optional<QJsonObject> pythonLogfmt(const QString &line)
{
    const QString script = QStringLiteral(
        "import json, sys\n"
        "def ident(c): return c > ' ' and c not in '=\"'\n"
        "s = sys.stdin.read()\n"
        "pairs, i, n = {}, 0, len(s)\n"
        "while i < n:\n"
        "    if not ident(s[i]):\n"
        "        i += 1\n"
        "        continue\n"
        "    j = i\n"
        "    while j < n and ident(s[j]): j += 1\n"
        "    key, i, value = s[i:j], j, None\n"
        "    if i < n and s[i] == '=':\n"
        "        i += 1\n"
        "        if i < n and s[i] == '\"':\n"
        "            j = i + 1\n"
        "            while s[j] != '\"': j += 2 if s[j] == '\\\\' else 1\n"
        "            value, i = json.loads(s[i:j + 1]), j + 1\n"
        "        else:\n"
        "            j = i\n"
        "            while j < n and ident(s[j]): j += 1\n"
        "            value, i = s[i:j], j\n"
        "    pairs[key] = value\n"
        "print(json.dumps(pairs))\n");
    const auto printed = peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script}, line);
    if (!printed)
        return std::nullopt;
    return QJsonDocument::fromJson(printed->toUtf8()).object();
}

QString rankClass(QStringView level)
{
    static const QString names[] = {u"error"_s, u"warn"_s, u"info"_s, u"debug"_s};
    return names[LogFeature::LogSummaryRow::levelRank(level)];
}

} // namespace

// The same log read by the Log Viewer and by the paste analysis behind Home and Quick
// Paste: the same entries, each with the same level rank, instant, message and trace lines,
// and the card's counts and time span from them.
class tst_LogEngineAgreement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `ranks`: each entry's rank, e error, w warning, . other. lnav 0.11 on the same files
    // (`;SELECT log_time, log_level FROM all_logs`) reads the same instants; where its level
    // differs the row says so.
    void bothPathsAgree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ranks");
        QTest::addColumn<qint64>("span"); // milliseconds from the earliest entry to the latest
        QTest::addColumn<QString>("spanText"); // as the card shows it

        // lnav: the same five levels; crit and emerg are lnav's "critical" and "fatal".
        QTest::addRow("nginx error") << kNginxError << "ewee." << qint64(4000) << u"4s"_s;
        // lnav reads the journal as syslog, every line "info"; the level here comes from the
        // message, as syslog 3164 lines are read.
        QTest::addRow("journalctl short-iso") << kJournal << ".e." << qint64(2000) << u"2s"_s;
        // lnav's generic reading: "info" for the klog lines, "error" for the JSON one.
        QTest::addRow("kubectl klog and JSON") << kKlog << ".ewe" << qint64(3300) << u"3s"_s;
        // lnav's logfmt reading does not take `lvl`: every line "info".
        QTest::addRow("logfmt lvl") << kLogfmt << ".eeeew" << qint64(3599000) << u"59m 59s"_s;
        // lnav: info, error, warning; the trace stays in the error entry.
        QTest::addRow("Spring Boot with a Java trace") << kSpring << ".ew" << qint64(2666) << u"2s"_s;
        QTest::addRow("Python with a traceback") << kPython << ".ew" << qint64(880) << u"0s"_s;
        QTest::addRow("logback Caused by and more") << kLogback << ".e." << qint64(999) << u"0s"_s;
        // lnav's JSON reading: info, warning, error, fatal.
        QTest::addRow("NDJSON nested") << kNDJSON << ".wee" << qint64(3600500) << u"1h"_s;
        QTest::addRow("pino numbers") << kPino << ".we" << qint64(2000) << u"2s"_s;
        // lnav calls a 4xx line an error; both screens call it a warning.
        QTest::addRow("access log") << kAccess << ".we" << qint64(3000) << u"3s"_s;
        // lnav's error_log: error, notice, warning, and "unknown" for crit.
        QTest::addRow("apache error log") << kApacheError << "e.we" << qint64(3877) << u"3s"_s;
        // lnav: error, warning, info from the PRI.
        QTest::addRow("syslog 5424") << kSyslog << "ew." << qint64(2000) << u"2s"_s;
        // lnav: info, warning, debug, error.
        QTest::addRow("logback with its context") << kLogbackContext << ".w.e" << qint64(3303) << u"3s"_s;
        // lnav: error, fatal and warning, "unknown" for LOG, STATEMENT, PANIC and DETAIL (PANIC is
        // PostgreSQL's worst: an error here).
        QTest::addRow("PostgreSQL") << kPostgres << ".e.eew." << qint64(5505) << u"5s"_s;
        // lnav 0.11 has no format for these: it reads none of their lines.
        QTest::addRow("Elastic Common Schema") << kECS << ".eeew" << qint64(4404) << u"4s"_s;
        QTest::addRow("Docker json-file") << kDocker << ".ew" << qint64(2202) << u"2s"_s;
        QTest::addRow("nginx JSON access log") << kNginxJSON << ".ew" << qint64(2000) << u"2s"_s;
        // lnav reads slog's levels between the named ones as "info".
        QTest::addRow("slog offsets") << kSlog << ".we." << qint64(3303) << u"3s"_s;
        // lnav: info, warning, error, fatal.
        QTest::addRow("NLog pipes") << kNLog << ".wee" << qint64(3303) << u"3s"_s;
        QTest::addRow("syslog 5424, two elements") << kSyslogData << ".e" << qint64(1000) << u"1s"_s;
    }
    void bothPathsAgree()
    {
        QFETCH(QString, text);
        QFETCH(QString, ranks);
        QFETCH(qint64, span);
        QFETCH(QString, spanText);
        const QList<QelLogLine> viewer = DesktopWorkspace::parseLogLines(text, {}, {});
        const QDateTime now = QDateTime::fromString(u"2026-01-16T00:00:00Z"_s, Qt::ISODate);
        const WorkspaceFeature::PasteReport report = WorkspaceFeature::PasteAnalyzer::logsReport(text, now);
        const QList<LogFeature::LogSummaryRow> &paste = pasteEntries(report);
        QCOMPARE(viewer.size(), ranks.size());
        QCOMPARE(paste.size(), ranks.size());
        qsizetype errors = 0, warnings = 0;
        qint64 earliest = std::numeric_limits<qint64>::max(), latest = std::numeric_limits<qint64>::min();
        for (qsizetype i = 0; i < ranks.size(); ++i) {
            const QString rank = ranks[i] == u'e' ? u"error"_s : ranks[i] == u'w' ? u"warn"_s : u"other"_s;
            errors += ranks[i] == u'e';
            warnings += ranks[i] == u'w';
            QCOMPARE(rankOf(viewer[i].level), rank);
            QCOMPARE(rankOf(paste[i].level), rank);
            QCOMPARE(instantText(viewerInstant(viewer[i])), instantText(pasteInstant(paste[i])));
            QVERIFY(viewerInstant(viewer[i]).has_value());
            earliest = std::min(earliest, *viewerInstant(viewer[i]));
            latest = std::max(latest, *viewerInstant(viewer[i]));
            QCOMPARE(paste[i].message.trimmed().section(u'\n', 0, 0), viewer[i].message.section(u'\n', 0, 0));
            // one time column ("10:00:00 +01:00" on both), one level word (nginx's crit is ERROR)
            QCOMPARE(paste[i].time, viewerTime(viewer[i]));
            QCOMPARE(paste[i].level, viewer[i].level);
            // the thread, logger, pid and the rest the Log Viewer lists, named and valued alike
            for (const auto &member : viewer[i].extra)
                QCOMPARE(pasteField(paste[i], member.key.view()), std::optional(writtenValue(member.value)));
            // the trace the card shows is the Stack Trace Parser's reading of the entry
            const std::optional<LogFeature::LogStackTrace> shown =
                paste[i].stackTrace ? std::optional(*paste[i].stackTrace) : std::nullopt;
            QCOMPARE(cardTrace(shown), viewer[i].raw.contains(u'\n') ? toolTrace(viewer[i].raw) : u"none"_s);
            // A trace stays in its entry on both: the entry's text holds every line of it.
            QCOMPARE(viewer[i].raw.count(u'\n'), paste[i].raw.trimmed().count(u'\n'));
        }
        QCOMPARE(report.highlight(u"Errors"_s)->value, QString::number(errors));
        QCOMPARE(report.highlight(u"Warnings"_s)->value, QString::number(warnings));
        QCOMPARE(latest - earliest, span);
        QCOMPARE(report.highlight(u"Time span"_s).value_or(WorkspaceFeature::PasteHighlight{}).value, spanText);
    }

    // Each runtime's own output (tests/Engines/Log/data/traces, printed by the runtime named
    // in the file) reads alike in a log entry and in the Stack Trace Parser: its language, the
    // exception it headlines and every frame. lnav 0.11 reads none of them as a log.
    void tracesReadAlike_data()
    {
        QTest::addColumn<QString>("file");
        const QDir traces(QStringLiteral(QUILLBOX_TEST_DATA "/traces"));
        for (const QString &name : traces.entryList({u"*.txt"_s}, QDir::Files, QDir::Name))
            QTest::addRow("%s", qPrintable(name)) << traces.filePath(name);
    }
    void tracesReadAlike()
    {
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(input.readAll());
        const QString tool = toolTrace(text);
        QVERIFY2(tool != u"none", qPrintable(file));
        QCOMPARE(cardTrace(LogFeature::LogStackTrace::detect(text)), tool);
        // pasted alone, the trace is one entry on both paths, the card's with the same trace
        QCOMPARE(DesktopWorkspace::parseLogLines(text, {}, {}).size(), 1);
        const WorkspaceFeature::PasteReport report = WorkspaceFeature::PasteAnalyzer::logsReport(text.trimmed(), QDateTime::currentDateTimeUtc());
        const QList<LogFeature::LogSummaryRow> &paste = pasteEntries(report);
        QCOMPARE(paste.size(), 1);
        QVERIFY(paste[0].stackTrace);
        QCOMPARE(cardTrace(*paste[0].stackTrace), tool);
        // the runtime reports a failure: the one entry is an error, on both paths
        QCOMPARE(rankOf(paste[0].level), u"error"_s);
        QCOMPARE(rankOf(DesktopWorkspace::parseLogLines(text, {}, {})[0].level), u"error"_s);
    }

    // The runtimes' reports pasted one after another: Quick Paste's entries and the Stack Trace
    // Parser's traces are the same, each with its own exception, runtime and frames.
    void severalTracesSplitAlike()
    {
        QString text;
        for (const char *name : {"chained.py.txt", "Suppressed.java.txt", "main.go.txt", "cause.js.txt", "boom.rs.txt"}) {
            QFile input(QStringLiteral(QUILLBOX_TEST_DATA "/traces/") + QString::fromUtf8(name));
            QVERIFY(input.open(QIODevice::ReadOnly));
            text += QString::fromUtf8(input.readAll());
        }
        const QList<Traces::Report> traces = Traces::parseEach(text);
        QCOMPARE(traces.size(), 5);
        const WorkspaceFeature::PasteReport report = WorkspaceFeature::PasteAnalyzer::logsReport(text, QDateTime::currentDateTimeUtc());
        const QList<LogFeature::LogSummaryRow> &paste = pasteEntries(report);
        QCOMPARE(paste.size(), traces.size());
        QCOMPARE(DesktopWorkspace::parseLogLines(text, {}, {}).size(), traces.size());
        for (qsizetype k = 0; k < traces.size(); ++k) {
            QVERIFY(paste[k].stackTrace);
            QCOMPARE(cardTrace(*paste[k].stackTrace), reportTrace(traces[k]));
        }
    }

    // Home opens a log in the Log Viewer, also when an entry holds the trace its program
    // logged; a trace pasted alone still goes to the Stack Trace Parser.
    void homeOpensLogsWithTraces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addRow("Spring Boot with a Java trace") << kSpring << u"log"_s;
        QTest::addRow("Python with a traceback") << kPython << u"log"_s;
        QTest::addRow("logback Caused by and more") << kLogback << u"log"_s;
        QTest::addRow("nginx error") << kNginxError << u"log"_s;
        QTest::addRow("apache error") << kApacheError << u"log"_s;
        QTest::addRow("Java trace alone") << kSpring.section(u'\n', 2, 7) << u"stackTrace"_s;
        // each runtime's own report, as printed and as Home gets it with the first line's indent
        // trimmed (a Python exception group opens indented)
        const QDir traces(QStringLiteral(QUILLBOX_TEST_DATA "/traces"));
        for (const QString &name : traces.entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
            QFile input(traces.filePath(name));
            QVERIFY(input.open(QIODevice::ReadOnly));
            const QString trace = QString::fromUtf8(input.readAll());
            QTest::addRow("%s alone", qPrintable(name)) << trace << u"stackTrace"_s;
            QTest::addRow("%s trimmed", qPrintable(name)) << trace.trimmed() << u"stackTrace"_s;
        }
        QTest::addRow("Firefox trace alone")
            << u"Uncaught TypeError: cart is undefined\ntotal@https://shop.example.com/static/cart.js:2:3\n"
               u"checkout@https://shop.example.com/static/cart.js:5:10\n@https://shop.example.com/static/cart.js:7:9"_s
            << u"stackTrace"_s;
    }
    void homeOpensLogsWithTraces()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        const auto verdict = WorkspaceFeature::TextDetection::detect(text);
        QVERIFY(verdict);
        QCOMPARE(WorkspaceFeature::TextDetection::rawValue(verdict->kind).toString(), target);
    }

    // Go, Node and .NET crash text pasted together, without times: three entries on both, each
    // an error. lnav 0.11 finds no log line in it (none has a time).
    void crashReportsAgree()
    {
        const QString text = crashReportsText();
        const QList<QelLogLine> viewer = DesktopWorkspace::parseLogLines(text, {}, {});
        const WorkspaceFeature::PasteReport report = WorkspaceFeature::PasteAnalyzer::logsReport(text, QDateTime::currentDateTimeUtc());
        const QList<LogFeature::LogSummaryRow> &paste = pasteEntries(report);
        QCOMPARE(viewer.size(), 3);
        QCOMPARE(viewer.size(), 3);
        QCOMPARE(paste.size(), viewer.size());
        for (qsizetype i = 0; i < viewer.size(); ++i) {
            QCOMPARE(rankOf(viewer[i].level), u"error"_s);
            QCOMPARE(rankOf(paste[i].level), rankOf(viewer[i].level));
            // the Log Viewer joins an entry's lines without the blank ones between them
            QCOMPARE(paste[i].raw.trimmed().replace(u"\n\n"_s, u"\n"_s), viewer[i].raw);
        }
    }
    // A level word ranks alike on the Log Viewer, the JSON Logs Explorer and Home, as
    // Python's logging and syslog severities rank it.
    void levelWordsRankAlike_data()
    {
        QTest::addColumn<QString>("word");
        for (const char *word : {"emerg", "panic", "alert", "crit", "critical", "err", "ERR", "error", "FATAL",
                                 "warning", "Warn", "notice", "info", "debug"})
            QTest::addRow("%s", word) << QString::fromUtf8(word);
    }
    void levelWordsRankAlike()
    {
        QFETCH(QString, word);
        const std::optional<QString> peer = pythonLevelClass(word);
        QVERIFY2(peer, "python3 did not run");
        const QelLogLine viewer = DesktopWorkspace::parseLogLine(u"level="_s + word + u" msg=done"_s, 0);
        QCOMPARE(rankClass(viewer.level), *peer);
        const LogFeature::LogSnapshot explorer =
            LogFeature::LogParser::parse(u"{\"level\":\""_s + word + u"\",\"msg\":\"done\"}"_s);
        QCOMPARE(explorer.rows.size(), 1);
        QCOMPARE(rankClass(explorer.rows[0].level().value_or(QString())), *peer);
        QCOMPARE(WorkspaceFeature::normalizedLogLevel(word).value_or(QString()).toLower(), *peer);
    }
    // A logfmt line's values read alike on the Log Viewer and the JSON Logs Explorer, as
    // logfmt defines them: blanks of any kind between pairs, JSON's escapes in quotes, each
    // value the text it is written as.
    void logfmtValuesReadAlike_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addRow("plain") << u"level=info msg=\"disk full\" user=ann"_s;
        QTest::addRow("tabs between pairs") << u"level=info\tmsg=started\tuser=ann"_s;
        QTest::addRow("unicode escape") << u"level=info msg=\"caf\\u00e9 open\" user=ann"_s;
        QTest::addRow("one-letter escapes") << u"level=warn msg=\"a \\\"b\\\" c\\\\d\\/e\\rf\\tg\" user=ann"_s;
        QTest::addRow("surrogate pair") << u"level=info msg=\"smile \\ud83d\\ude00\" user=ann"_s;
        // logfmt has no numbers: one reads as a number only where it is written as one writes itself
        for (const char *value : {"200", "1.5", "007", "-0", "1.50", "1.0", "1e3", "12345678901234567890"})
            QTest::addRow("value %s", value) << u"level=info msg=done user="_s + QString::fromUtf8(value);
        QTest::addRow("letters beyond ASCII") << u"level=info msg=\"naïve café\" user=zoë"_s;
    }
    void logfmtValuesReadAlike()
    {
        QFETCH(QString, line);
        const std::optional<QJsonObject> peer = pythonLogfmt(line);
        QVERIFY2(peer, "python3 did not run");
        QCOMPARE(peer->keys(), (QStringList{u"level"_s, u"msg"_s, u"user"_s}));
        const QelLogLine viewer = DesktopWorkspace::parseLogLine(line, 0);
        QCOMPARE(viewer.level, DesktopWorkspace::levelWord(peer->value(u"level").toString().toUpper()));
        QCOMPARE(viewer.message, peer->value(u"msg").toString());
        QCOMPARE(viewer.extra.size(), 1);
        QCOMPARE(viewer.extra[0].key.view(), u"user");
        QCOMPARE(writtenValue(viewer.extra[0].value), peer->value(u"user").toString());
        const LogFeature::LogSnapshot explorer = LogFeature::LogParser::parse(line);
        QCOMPARE(explorer.rows.size(), 1);
        for (const QString &key : peer->keys()) {
            const auto field = std::find_if(explorer.rows[0].fields.begin(), explorer.rows[0].fields.end(),
                                            [&](const LogFeature::LogField &f) { return f.nameView() == key; });
            QVERIFY2(field != explorer.rows[0].fields.end(), qPrintable(key));
            QCOMPARE(field->value(), peer->value(key).toString());
        }
    }
};

QTEST_GUILESS_MAIN(tst_LogEngineAgreement)
#include "tst_LogEngineAgreement.moc"
