#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogParsing.h"
#include "LogFeature/Engine/LogParser.h"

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
        QCOMPARE(canonicalLevelWord(pasted.rows[entry].level().value_or(u"INFO"_qs)), level);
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
                              << "10:15:01" << "INFO" << "main" << "com.acme.orders.App" << "Started in 2.1 s";
        QTest::addRow("worker warns")
            << "2026-12-29 10:15:02,456 [http-nio-8080-exec-1] WARN  com.acme.orders.Repository - Slow query took 1500 ms"
            << "10:15:02" << "WARN" << "http-nio-8080-exec-1" << "com.acme.orders.Repository" << "Slow query took 1500 ms";
        QTest::addRow("worker fails")
            << "2026-12-29 10:15:03,789 [http-nio-8080-exec-2] ERROR com.acme.orders.Repository - Cannot load orders"
            << "10:15:03" << "ERROR" << "http-nio-8080-exec-2" << "com.acme.orders.Repository" << "Cannot load orders";
        QTest::addRow("logback, time only") << "10:15:04.001 [pool-1-thread-3] DEBUG c.a.orders.Cache - miss for 42"
                                            << "10:15:04" << "DEBUG" << "pool-1-thread-3" << "c.a.orders.Cache"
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
