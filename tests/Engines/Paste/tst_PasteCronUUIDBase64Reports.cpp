#include "PasteReportTestSupport.h"

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/TextDetection.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace PasteReportTestSupport;
using namespace Qt::StringLiterals;

namespace {

// A Wednesday, 14:00 in Berlin.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

QStringList subs(const QList<PasteRow> &list)
{
    QStringList result;
    for (const auto &row : list)
        result.append(row.sub);
    return result;
}

} // namespace

class TestPasteCronUUIDBase64Reports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expandsCronFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expansions");
        QTest::addRow("every 15 minutes") << u"*/15 * * * *"_s
                                          << QStringList{u"0, 15, 30, 45"_s, u"any"_s, u"any"_s, u"any"_s, u"any"_s};
        QTest::addRow("weekdays") << u"0 9 * * 1-5"_s
                                  << QStringList{u"0"_s, u"9"_s, u"any"_s, u"any"_s, u"Mon, Tue, Wed, Thu, Fri"_s};
        QTest::addRow("weekday names") << u"* * * * MON-FRI"_s
                                       << QStringList{u"any"_s, u"any"_s, u"any"_s, u"any"_s,
                                                      u"Mon, Tue, Wed, Thu, Fri"_s};
        QTest::addRow("list of days") << u"0 0 1,15 * *"_s
                                      << QStringList{u"0"_s, u"0"_s, u"1, 15"_s, u"any"_s, u"any"_s};
        QTest::addRow("long list") << u"0-59 * * * *"_s
                                   << QStringList{u"0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\u2026 (60)"_s, u"any"_s,
                                                  u"any"_s, u"any"_s, u"any"_s};
        QTest::addRow("step of one is listed") << u"0 */1 * 1,7 0,7"_s
                                               << QStringList{u"0"_s,
                                                              u"0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\u2026 (24)"_s,
                                                              u"any"_s, u"Jan, Jul"_s, u"Sun"_s};
    }

    void expandsCronFields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expansions);
        const auto report = PasteAnalyzer::cronReport(text, kNow);
        QVERIFY2(report, qPrintable(report.error().message));
        QCOMPARE(report->label, u"Cron"_s);
        QCOMPARE(report->tone, PasteTone::boolean);
        const auto fields = rows(*report, u"Fields"_s);
        QStringList keys;
        for (const auto &row : fields)
            keys.append(row.key);
        QCOMPARE(keys, (QStringList{u"minute"_s, u"hour"_s, u"day of month"_s, u"month"_s, u"day of week"_s}));
        QCOMPARE(subs(fields), expansions);
        QCOMPARE(fields.first().value, text.split(u' ').first());
    }

    void listsNextRuns()
    {
        const auto report = PasteAnalyzer::cronReport(u"0 9 * * 1-5"_s, kNow);
        QVERIFY(report);
        QCOMPARE(report->summary, u"0 9 * * 1-5"_s);
        QCOMPARE(chip(*report, u"Timezone"_s), u"Europe/Berlin"_s);
        // Wednesday 14:00 local: the next run is Thursday 09:00 local, 19 hours ahead.
        QCOMPARE(chip(*report, u"Next run"_s), u"in 19h"_s);
        QCOMPARE(chipTone(*report, u"Next run"_s), PasteTone::ok);
        const auto runs = rows(*report, u"Next runs"_s);
        QCOMPARE(runs.size(), 8);
        QCOMPARE(runs.first().key, u"1"_s);
        QVERIFY2(runs.first().value.startsWith(u"May 2, 2024"_s) && runs.first().value.contains(u"9:00:00"_s),
                 qPrintable(runs.first().value));
        QCOMPARE(runs.first().sub, u"in 19h"_s);
        QCOMPARE(runs.at(2).value.left(11), u"May 6, 2024"_s); // skips the weekend
        QVERIFY(!chip(*report, u"Schedule"_s).isEmpty());
    }

    void readsMacros()
    {
        for (const QString &text : {u"@daily"_s, u"@DAILY"_s}) {
            const auto report = PasteAnalyzer::cronReport(text, kNow);
            QVERIFY(report);
            QCOMPARE(report->summary, u"0 0 * * *"_s);
        }
    }

    void neverFiringScheduleIsNoError()
    {
        const auto report = PasteAnalyzer::cronReport(u"0 0 30 2 *"_s, kNow);
        QVERIFY(report);
        QCOMPARE(chip(*report, u"Next run"_s), u"never"_s);
        QCOMPARE(chipTone(*report, u"Next run"_s), PasteTone::bad);
        QVERIFY(rows(*report, u"Next runs"_s).isEmpty());
        QVERIFY(section(*report, u"Next runs"_s));
    }

    void refusesWhatIsNoCron_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("guard");
        QTest::addRow("six fields") << u"0 0 9 * * 1"_s << true;
        QTest::addRow("four fields") << u"0 9 * *"_s << true;
        QTest::addRow("letter first") << u"MON * * * *"_s << true;
        QTest::addRow("other characters") << u"0 9 * * 1?"_s << true;
        QTest::addRow("engine refuses") << u"61 * * * *"_s << false;
    }

    void refusesWhatIsNoCron()
    {
        QFETCH(QString, text);
        QFETCH(bool, guard);
        const auto report = PasteAnalyzer::cronReport(text, kNow);
        QVERIFY(!report);
        if (guard)
            QCOMPARE(report.error().message, u"use five fields: minute hour day month weekday"_s);
        else
            QVERIFY(report.error().message != u"use five fields: minute hour day month weekday"_s
                    && !report.error().message.isEmpty());
    }

    void explainsUUIDs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("at"); // empty for no creation time
        QTest::addRow("v4") << u"550e8400-e29b-41d4-a716-446655440000"_s << u"v4"_s << u"RFC 4122"_s << u"random"_s
                            << QString();
        QTest::addRow("v4 upper") << u"550E8400-E29B-41D4-A716-446655440000"_s << u"v4"_s << u"RFC 4122"_s
                                  << u"random"_s << QString();
        QTest::addRow("v4 compact") << u"550e8400e29b41d4a716446655440000"_s << u"v4"_s << u"RFC 4122"_s
                                    << u"random"_s << QString();
        QTest::addRow("odd hyphens") << u"550e-8400e29b41d4a716446655440000"_s << u"v4"_s << u"RFC 4122"_s
                                     << u"random"_s << QString();
        QTest::addRow("nil") << u"00000000-0000-0000-0000-000000000000"_s << u"v0"_s << u"NCS"_s << u"unknown"_s
                             << QString();
        QTest::addRow("all f") << u"ffffffff-ffff-ffff-ffff-ffffffffffff"_s << u"v15"_s << u"reserved"_s
                               << u"unknown"_s << QString();
        QTest::addRow("microsoft") << u"00000000-0000-2000-c000-000000000000"_s << u"v2"_s << u"Microsoft"_s
                                   << u"unknown"_s << QString();
        QTest::addRow("v7") << u"018f391a-aa80-7000-8000-000000000000"_s << u"v7"_s << u"RFC 4122"_s
                            << u"unix-time ordered"_s << u"2024-05-02T11:40:00Z"_s;
        QTest::addRow("v7 zero time") << u"00000000-0000-7000-8000-000000000000"_s << u"v7"_s << u"RFC 4122"_s
                                      << u"unix-time ordered"_s << QString();
        // 2024-05-01T12:00:00Z as a version 1 time: 0x1ef07b255fd2000 intervals since 1582-10-15.
        QTest::addRow("v1") << u"55fd2000-07b2-11ef-8000-000000000000"_s << u"v1"_s << u"RFC 4122"_s
                            << u"time-based"_s << u"2024-05-01T12:00:00Z"_s;
        QTest::addRow("v1 before the epoch") << u"00000000-0000-1000-8000-000000000000"_s << u"v1"_s << u"RFC 4122"_s
                                             << u"time-based"_s << QString();
        QTest::addRow("v8") << u"00000000-0000-8000-8000-000000000001"_s << u"v8"_s << u"RFC 4122"_s << u"unknown"_s
                            << QString();
    }

    void explainsUUIDs()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(QString, variant);
        QFETCH(QString, summary);
        QFETCH(QString, at);
        const auto report = PasteAnalyzer::uuidReport(text, kNow);
        QVERIFY2(report, qPrintable(report.error().message));
        QCOMPARE(report->label, u"UUID"_s);
        QCOMPARE(report->tone, PasteTone::boolean);
        QCOMPARE(report->summary, summary);
        QCOMPARE(chip(*report, u"Version"_s), version);
        QCOMPARE(chip(*report, u"Variant"_s), variant);
        if (at.isEmpty()) {
            QCOMPARE(report->highlights.size(), 2);
        } else {
            QCOMPARE(chip(*report, u"At"_s), at);
            QVERIFY(!chip(*report, u"Created"_s).isEmpty());
        }
        QCOMPARE(text_(*report), text);
        const QString digits = QString(text).remove(u'-').toLower();
        const QString canonical = digits.mid(0, 8) + u'-' + digits.mid(8, 4) + u'-' + digits.mid(12, 4) + u'-'
                                  + digits.mid(16, 4) + u'-' + digits.mid(20);
        QCOMPARE(rows(*report, u"Forms"_s),
                 (QList<PasteRow>{plainRow(u"canonical"_s, canonical), plainRow(u"compact"_s, digits),
                                  plainRow(u"upper"_s, text.toUpper()),
                                  plainRow(u"urn"_s, u"urn:uuid:"_s + canonical)}));
    }

    void refusesWhatIsNoUUID_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("braces") << u"{550e8400-e29b-41d4-a716-446655440000}"_s;
        QTest::addRow("urn") << u"urn:uuid:550e8400-e29b-41d4-a716-446655440000"_s;
        QTest::addRow("spaces") << u"550e8400 e29b 41d4 a716 446655440000"_s;
        QTest::addRow("31 digits") << u"550e8400-e29b-41d4-a716-44665544000"_s;
        QTest::addRow("not hex") << u"550e8400-e29b-41d4-a716-44665544000g"_s;
    }

    void refusesWhatIsNoUUID()
    {
        QFETCH(QString, text);
        const auto report = PasteAnalyzer::uuidReport(text, kNow);
        QVERIFY(!report);
        QCOMPARE(report.error().message, u"not a UUID"_s);
    }

    void decodesBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addRow("JSON") << QString::fromLatin1(QByteArray("{\"a\":1}").toBase64()) << u"base64 → JSON"_s
                              << u"Decoded · JSON"_s << u"{\n  \"a\" : 1\n}"_s;
        QTest::addRow("URL-safe JSON") << u"eyJ1cmwiOiJodHRwOi8vZXhhbXBsZS5jb20_eD0-In0"_s << u"base64url → JSON"_s
                                       << u"Decoded · JSON"_s << u"{\n  \"url\" : \"http://example.com?x=>\"\n}"_s;
        QTest::addRow("URL-safe without - or _") << u"eyJhIjoxfQ"_s << u"base64 → JSON"_s << u"Decoded · JSON"_s
                                                  << u"{\n  \"a\" : 1\n}"_s;
        QTest::addRow("text") << u"aGVsbG8gd29ybGQ="_s << u"base64 → text"_s << u"Decoded"_s << u"hello world"_s;
        QTest::addRow("decimals kept") << QString::fromLatin1(QByteArray("{\"pi\":3.14159265358979}").toBase64())
                                       << u"base64 → JSON"_s << u"Decoded · JSON"_s
                                       << u"{\n  \"pi\" : 3.14159265358979\n}"_s;
    }

    void decodesBase64()
    {
        QFETCH(QString, text);
        QFETCH(QString, summary);
        QFETCH(QString, title);
        QFETCH(QString, content);
        const auto decoded = PasteAnalyzer::decodeBase64Text(text);
        QVERIFY(decoded);
        const PasteReport report = PasteAnalyzer::base64Report(text, *decoded);
        QCOMPARE(report.label, u"Base64"_s);
        QCOMPARE(report.tone, PasteTone::string);
        QCOMPARE(report.summary, summary);
        QCOMPARE(titles(report), QStringList{title});
        QCOMPARE(PasteReportTestSupport::text(report, title), content);
        QCOMPARE(chip(report, u"Content"_s), summary.endsWith(u"JSON") ? u"JSON"_s : u"text"_s);
        if (title == u"Decoded")
            QVERIFY(std::get<PasteSection::Text>(report.sections.first().content).wraps);
    }

    void measuresBase64Sizes()
    {
        const QString text = QString::fromLatin1(QByteArray(1500, 'x').toBase64());
        const PasteReport report = PasteAnalyzer::base64Report(text, *PasteAnalyzer::decodeBase64Text(text));
        QCOMPARE(chip(report, u"Encoding"_s), u"base64"_s);
        QCOMPARE(chip(report, u"Encoded"_s), u"2.0 KB"_s);
        QCOMPARE(chip(report, u"Decoded"_s), u"1.5 KB"_s);
    }

    // Base64 of bytes that are no text is named by the signature its bytes open with,
    // whether it comes on one line, wrapped at 76, URL-safe or as a data URL.
    void namesBinaryBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("decoded");
        QByteArray noise(45, Qt::Uninitialized);
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char(0x80 + (i * 37) % 127);
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + noise;
        const QByteArray gzip = QByteArray("\x1f\x8b\x08\x00", 4) + noise;
        const QString pngBase64 = QString::fromLatin1(png.toBase64());
        QTest::addRow("PNG") << pngBase64 << u"base64 → PNG image"_s << u"53 B"_s;
        QTest::addRow("gzip") << QString::fromLatin1(gzip.toBase64()) << u"base64 → gzip data"_s << u"49 B"_s;
        QTest::addRow("gzip, URL-safe")
            << QString::fromLatin1(gzip.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
            << u"base64url → gzip data"_s << u"49 B"_s;
        QTest::addRow("PNG wrapped at 76") << pngBase64.left(76) + u'\n' + pngBase64.mid(76) << u"base64 → PNG image"_s
                                           << u"53 B"_s;
        QTest::addRow("PNG as a data URL") << u"data:image/png;base64,"_s + pngBase64 << u"base64 → PNG image"_s << u"53 B"_s;
        QTest::addRow("no signature") << QString::fromLatin1((QByteArray("\x01\x02", 2) + noise).toBase64())
                                      << u"base64 → binary"_s << u"47 B"_s;
    }

    void namesBinaryBase64()
    {
        QFETCH(QString, text);
        QFETCH(QString, summary);
        QFETCH(QString, decoded);
        const PasteReport report = PasteAnalyzer::automaticReport(text, SQLDialect::automatic, kNow);
        QCOMPARE(report.label, u"Base64"_s);
        QVERIFY(report.detected);
        QCOMPARE(report.detected->kind, TextDetection::Kind::base64Inspector);
        QCOMPARE(report.summary, summary);
        QCOMPARE(chip(report, u"Content"_s), summary.section(u" → "_s, 1));
        QCOMPARE(chip(report, u"Decoded"_s), decoded);
    }

private:
    static QString text_(const PasteReport &report) { return PasteReportTestSupport::text(report, u"UUID"_s); }
};

PASTE_REPORT_TEST_MAIN(TestPasteCronUUIDBase64Reports)
#include "tst_PasteCronUUIDBase64Reports.moc"
