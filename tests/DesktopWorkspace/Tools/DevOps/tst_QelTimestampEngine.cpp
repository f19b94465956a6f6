/*
 * Checks a scanner that finds timestamps in free text and the functions that turn its finds into
 * other notations. A test passes a text to scan(), whose second argument switches compact dates
 * such as 20240305 on or off, then inspects the Report or hands its matches on to outputText(),
 * replace(), displayText() or reportText(). Expected values for texts without a zone hold only
 * because initTestCase() first moves the whole process to Asia/Kolkata. The table-driven tests
 * compare with literal results, while the last and largest one asks Python's zoneinfo for the
 * right instants.
 */
#include "DesktopWorkspace/Tools/DevOps/QelTimestampEngine.h"

#include "Support/PythonPeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelTimestampEngine;

// Qt Test runs these private slots in the order they are declared, with initTestCase() ahead of
// the rest. A slot whose name ends in _data isn't a test: it fills the table that the slot of the
// same name without the suffix runs through, once per row. A renamed pair must keep that match, or
// QFETCH finds no data.
class TestQelTimestampEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void finds_data();
    void finds();
    void gluedToAWord_data();
    void gluedToAWord();
    void instants_data();
    void instants();
    void compactCandidates();
    void linesAndRanges();
    void capAtFiveThousand();
    void capAcrossPieces();
    void outputs_data();
    void outputs();
    void replaceRanges();
    void texts();
    void zoneNames_data();
    void zoneNames();
    void zonesAgreeWithZoneinfo();
};

namespace {

// "format:text" per find, joined by " | ".
QString describe(const Report &report)
{
    // The finds keep the order of report.matches, so comparing this string checks order, format
    // and matched text at once. A report without matches gives an empty string, which is what the
    // rows with an empty "finds" column expect.
    QStringList finds;
    for (const Match &match : report.matches)
        finds << rawValue(match.format) + u':' + match.text;
    return finds.join(QStringLiteral(" | "));
}

// Builds expected instants in UTC, so the tables don't depend on the machine's zone; ms is left
// out where the text has no fraction.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// Named outright, so it holds the right zone although it is built before initTestCase() sets TZ.
// The output tests pass it as the target zone, which is separate from the machine's zone used to
// read the text.
const QTimeZone kolkata("Asia/Kolkata");

} // namespace

void TestQelTimestampEngine::initTestCase()
{
    // The machine's zone reads times without a zone and calendar dates: fix it, 5:30 east.
    qputenv("TZ", "Asia/Kolkata");
    // 19800 seconds is 5 h 30 min, so this proves that Qt picked up the new TZ. If it fails, Qt
    // Test runs none of the other tests, which is better than many wrong instants with one shared
    // cause.
    QCOMPARE(QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTimeUtc()), 19800);
}

void TestQelTimestampEngine::finds_data()
{
    // The columns must exist before the first row, and their types and names must match the QFETCH
    // calls in finds(). Each row then gives a text and the string describe() must return for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("finds");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << " \n\t" << "";
    QTest::newRow("iso swallows the date") << "Deploy at 2024-03-05 14:07 done" << "ISO 8601:2024-03-05 14:07";
    // 30 February doesn't exist. The text must not fall back to a bare DATE find of 2024-02-30
    // either.
    QTest::newRow("impossible iso leaves nothing") << "2024-02-30 10:00" << "";
    QTest::newRow("rfc") << "Date: Tue, 5 Mar 2024 14:07:09 GMT." << "RFC 2822:Tue, 5 Mar 2024 14:07:09 GMT";
    QTest::newRow("rfc without seconds reads no date") << "Tue, 5 Mar 2024 14:07 GMT" << "";
    QTest::newRow("rfc with a zone's name") << "Date: Tue, 14 Jul 2026 09:26:53 CEST" << "RFC 2822:Tue, 14 Jul 2026 09:26:53 CEST";
    // An unknown word in the zone's place drops an RFC 2822 time altogether. The other notations
    // differ: the ctime form below falls back to its syslog part, and an ISO time in
    // instants_data() is kept and read as local.
    QTest::newRow("rfc with a word that names no zone") << "Tue, 14 Jul 2026 09:26:53 QQQ" << "";
    QTest::newRow("bare date") << "on 2024-03-05." << "DATE:2024-03-05";
    QTest::newRow("unix seconds and millis") << "t=1700000000 ms=1700000000000"
                                             << "UNIX S:1700000000 | UNIX MS:1700000000000";
    // Four reasons to refuse a number: eleven digits lie between the ten of seconds and the
    // thirteen of milliseconds, a decimal part follows, letters stand right before it, and
    // 2700000000 has ten digits but is still not taken, so length alone doesn't decide.
    QTest::newRow("not unix") << "17000000000 1700000000.5 id1700000000 2700000000" << "";
    QTest::newRow("compact off") << "build 20240305" << "";
    QTest::newRow("order by place") << "1700000000 then 2024-03-05" << "UNIX S:1700000000 | DATE:2024-03-05";
    QTest::newRow("iso glued to a word char is no iso") << "2024-03-05T14:07x" << "";
    // The forms below are those of an access log, syslog, `openssl x509 -enddate` and `date`.
    QTest::newRow("apache") << "127.0.0.1 - - [28/Dec/2025:10:00:00 +0000] \"GET /\""
                            << "APACHE:28/Dec/2025:10:00:00 +0000";
    QTest::newRow("syslog") << "Dec 28 10:00:00 web1 sshd[42]: ok" << "SYSLOG:Dec 28 10:00:00";
    QTest::newRow("syslog with a padded day") << "Dec  8 10:00:00 web1" << "SYSLOG:Dec  8 10:00:00";
    QTest::newRow("openssl") << "notAfter=Dec 28 10:00:00 2026 GMT" << "CTIME:Dec 28 10:00:00 2026 GMT";
    QTest::newRow("ctime with a weekday") << "Mon Dec 28 10:00:00 2026" << "CTIME:Mon Dec 28 10:00:00 2026";
    QTest::newRow("date's own form") << "Tue Jul 14 09:26:53 CEST 2026" << "CTIME:Tue Jul 14 09:26:53 CEST 2026";
    // ABCD names no zone, so the form with the year at its end can't match. What remains is "Jul
    // 14 09:26:53", found as syslog without the weekday, the word or the 2026.
    QTest::newRow("a word in date's zone place that names none") << "Tue Jul 14 09:26:53 ABCD 2026"
                                                                 << "SYSLOG:Jul 14 09:26:53";
    QTest::newRow("unix micro and nano") << "us=1766916932000000 ns=1766916932123456789"
                                         << "UNIX \u00b5S:1766916932000000 | UNIX NS:1766916932123456789";
    // This row and the three after it use the number that the epoch row accepts as Unix seconds.
    // Only what stands around it differs: a phone word, a JSON key "tel", a leading plus or "Call"
    // must keep it from being read as a time.
    QTest::newRow("phone label") << "phone: 1234567890" << "";
    QTest::newRow("phone in JSON") << "{\"tel\": \"1234567890\"}" << "";
    QTest::newRow("international number") << "+1234567890" << "";
    QTest::newRow("call") << "Call 1234567890 today" << "";
    QTest::newRow("epoch beside no phone word") << "epoch 1234567890" << "UNIX S:1234567890";
}

void TestQelTimestampEngine::finds()
{
    QFETCH(QString, text);
    QFETCH(QString, finds);
    QCOMPARE(describe(scan(text, false)), finds);
}

void TestQelTimestampEngine::gluedToAWord_data()
{
    // These rows run with compact dates switched on and test the characters that touch a find. A
    // letter, digit or underscore on either side rules it out, while a dash, bracket, colon or
    // space doesn't. A dot followed by a digit also rules out a compact date.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("finds");
    QTest::newRow("compact at the end") << "build 20240305" << "COMPACT:20240305";
    QTest::newRow("compact then dash") << "20240305-rc" << "COMPACT:20240305";
    QTest::newRow("compact then digit") << "202403051" << "";
    QTest::newRow("compact then letter") << "20240305b" << "";
    QTest::newRow("compact then underscore") << "20240305_1" << "";
    QTest::newRow("compact then dot") << "20240305.1" << "";
    // Word characters are meant in the Unicode sense: the accented letter here, the Arabic digit
    // in the next row and the combining mark in the last one all block a find, but a no-break
    // space doesn't. A test for ASCII letters alone would pass the rows above and fail these.
    QTest::newRow("compact then accented letter") << "20240305\u00e9" << "";
    QTest::newRow("compact then arabic digit") << "20240305\u0661" << "";
    QTest::newRow("compact then no-break space") << "20240305\u00a0" << "COMPACT:20240305";
    QTest::newRow("seconds at the end") << "at=1700000000" << "UNIX S:1700000000";
    QTest::newRow("seconds then colon") << "1700000000:x" << "UNIX S:1700000000";
    QTest::newRow("seconds then letter") << "1700000000s" << "";
    QTest::newRow("seconds then underscore") << "1700000000_" << "";
    QTest::newRow("seconds then accented letter") << "1700000000\u00e9" << "";
    QTest::newRow("millis then letter") << "1700000000000Z" << "";
    QTest::newRow("millis then space") << "1700000000000 " << "UNIX MS:1700000000000";
    QTest::newRow("date after a letter") << "x2024-03-05" << "";
    QTest::newRow("date after a digit") << "12024-03-05 14:07" << "";
    QTest::newRow("date after an underscore") << "_2024-03-05" << "";
    QTest::newRow("date after an accented letter") << "\u00e92024-03-05" << "";
    QTest::newRow("date after a dash") << "-2024-03-05" << "DATE:2024-03-05";
    QTest::newRow("iso after a dot") << "v.2024-03-05T14:07Z" << "ISO 8601:2024-03-05T14:07Z";
    QTest::newRow("rfc after a letter") << "xTue, 5 Mar 2024 14:07:09 GMT" << "";
    QTest::newRow("rfc after a digit") << "9Tue, 5 Mar 2024 14:07:09 GMT" << "";
    QTest::newRow("rfc after a bracket") << "[Tue, 5 Mar 2024 14:07:09 GMT]" << "RFC 2822:Tue, 5 Mar 2024 14:07:09 GMT";
    QTest::newRow("seconds after a letter") << "t1700000000" << "";
    // The escape takes exactly four hex digits, so the text is "a", the mark U+0301 and then
    // 20240305. The character right before the date is the mark, not the letter.
    QTest::newRow("compact after a combining mark") << "a\u030120240305" << "";
}

void TestQelTimestampEngine::gluedToAWord()
{
    QFETCH(QString, text);
    QFETCH(QString, finds);
    QCOMPARE(describe(scan(text, true)), finds);
}

void TestQelTimestampEngine::instants_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date");
    // The comma works as a decimal point, and 14:07:09.250 less 5:30 is 08:37:09.250 in UTC.
    QTest::newRow("offset and comma fraction") << "2024-03-05T14:07:09,250+05:30" << utc(2024, 3, 5, 8, 37, 9, 250);
    QTest::newRow("Z") << "2024-03-05T14:07:09Z" << utc(2024, 3, 5, 14, 7, 9);
    QTest::newRow("no zone is local") << "2024-03-05 14:07" << utc(2024, 3, 5, 8, 37, 0);
    // Midnight on 5 March in Kolkata is 18:30 on 4 March in UTC, so the UTC day is one less than
    // the day written.
    QTest::newRow("date is local midnight") << "2024-03-05" << utc(2024, 3, 4, 18, 30, 0);
    QTest::newRow("seconds") << "1700000000" << utc(2023, 11, 14, 22, 13, 20);
    QTest::newRow("millis") << "1700000000123" << utc(2023, 11, 14, 22, 13, 20, 123);
    QTest::newRow("rfc") << "Tue, 5 Mar 2024 14:07:09 +0100" << utc(2024, 3, 5, 13, 7, 9);
    // `date -u -d` of the same texts; a text without a zone is read in Kolkata.
    QTest::newRow("apache") << "[28/Dec/2025:10:00:00 +0100]" << utc(2025, 12, 28, 9, 0, 0);
    QTest::newRow("openssl in GMT") << "Dec 28 10:00:00 2026 GMT" << utc(2026, 12, 28, 10, 0, 0);
    QTest::newRow("ctime is local") << "Mon Dec 28 10:00:00 2026" << utc(2026, 12, 28, 4, 30, 0);
    QTest::newRow("micros") << "1766916932000000" << utc(2025, 12, 28, 10, 15, 32);
    // The date holds whole milliseconds, so 123456789 ns shows here as 123 ms. That the finer
    // digits still reach the output is checked in outputs_data().
    QTest::newRow("nanos") << "1766916932123456789" << utc(2025, 12, 28, 10, 15, 32, 123);
    // `date -d "Jan 2 03:04:05"` reads the current year; one more than a day ahead is last year's.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The year comes from the local clock because syslog times are read in the machine's zone: at
    // 02:00 on 1 January in Kolkata it is still the old year in UTC. At that hour 2 January
    // 03:04:05 is over 25 hours ahead, so last year's date is expected; by noon it is only 15
    // hours ahead and the current year holds.
    QDateTime syslog(QDate(now.toLocalTime().date().year(), 1, 2), QTime(3, 4, 5), QTimeZone::systemTimeZone());
    if (syslog > now.addDays(1))
        syslog = syslog.addYears(-1);
    QTest::newRow("syslog in the current year") << "Jan  2 03:04:05 host" << syslog.toUTC();
    // A zone's name after the time is the time's zone (`date -u -d` of the same texts).
    QTest::newRow("abbreviation") << "deploy finished 2026-07-14 09:26:53 PDT" << utc(2026, 7, 14, 16, 26, 53);
    // The abbreviation is taken at its word. CET is +01:00 even in July, giving 08:26:53, whereas
    // the Europe/Berlin row follows the zone's rules for that day, +02:00, and gives 07:26:53.
    QTest::newRow("central european") << "2026-07-14 09:26:53 CET" << utc(2026, 7, 14, 8, 26, 53);
    QTest::newRow("UTC written out") << "2026-07-14T09:26:53 UTC" << utc(2026, 7, 14, 9, 26, 53);
    QTest::newRow("database name") << "2026-07-14 09:26:53.125 Europe/Berlin" << utc(2026, 7, 14, 7, 26, 53, 125);
    // The numeric offset wins over the name: 09:26:53 less two hours is 07:26:53, where PDT would
    // have given 16:26:53.
    QTest::newRow("offset before the name holds") << "2026-07-14 09:26:53+02:00 PDT" << utc(2026, 7, 14, 7, 26, 53);
    QTest::newRow("a word that names no zone") << "2026-07-14 09:26:53 INFO up" << utc(2026, 7, 14, 3, 56, 53);
}

void TestQelTimestampEngine::instants()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    const Report report = scan(text, false);
    // A failing QCOMPARE returns from the test, so the index below is never used on an empty list.
    // It also makes sure that one text doesn't give two overlapping finds.
    QCOMPARE(report.matches.size(), 1);
    QCOMPARE(report.matches[0].date.toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
}

void TestQelTimestampEngine::compactCandidates()
{
    // Three eight-digit numbers: a real date, 30 February and one glued to a dot.
    const QString text = QStringLiteral("a 20240305 b 20240230 c 1.20240305");
    const Report off = scan(text, false);
    QVERIFY(off.matches.isEmpty());
    // With compact dates off, candidates are collected by shape and boundaries only, so the
    // impossible 20240230 is listed too. Switching them on checks the calendar, leaves one match
    // and empties the candidate list.
    QCOMPARE(off.compactCandidates, (QStringList{"20240305", "20240230"}));
    const Report on = scan(text, true);
    QCOMPARE(describe(on), QStringLiteral("COMPACT:20240305"));
    QVERIFY(on.compactCandidates.isEmpty());
}

void TestQelTimestampEngine::linesAndRanges()
{
    const QString text = QStringLiteral("x\r\ny 1700000000\rz\n\u00e9 2024-03-05");
    const Report report = scan(text, false);
    QCOMPARE(report.matches.size(), 2);
    QCOMPARE(report.matches[0].line, 2);
    QCOMPARE(report.matches[0].range, (Range{5, 10}));
    QCOMPARE(report.matches[1].line, 3);
    // Cutting the text by the range checks that positions count QString units: the accented letter
    // before the date is one unit there, though two bytes in UTF-8.
    QCOMPARE(text.mid(report.matches[1].range.location, report.matches[1].range.length), QStringLiteral("2024-03-05"));
}

void TestQelTimestampEngine::capAtFiveThousand()
{
    QString text;
    // These 6,000 Unix times alone would fill the cap before the date at the very end was reached.
    // Since the date must still be the last match, 4,999 Unix times and one date are kept, while
    // found counts all 6,001.
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("1700000000 ");
    text += QStringLiteral("2024-03-05");
    const Report report = scan(text, false);
    // The dates take their places first, the cap counts all patterns together.
    QCOMPARE(report.matches.size(), 5000);
    QCOMPARE(report.matches.first().format, Format::unixSeconds);
    QCOMPARE(report.matches.last().format, Format::date);
    // the finds past the cap are counted, so that the screen can say what it leaves out
    QCOMPARE(report.found, 6001);
}

void TestQelTimestampEngine::capAcrossPieces()
{
    // Long enough for many pieces on several threads: every tenth line holds an ISO time, the
    // others a Unix time and a compact date. The ISO times take 4,000 places all through the
    // text, the Unix times the 1,000 left from the top, and every compact date is a candidate.
    QString text;
    for (int i = 0; i < 40000; ++i)
        text += i % 10 == 0 ? QStringLiteral("2024-03-05T14:07:09Z job %1 started\n").arg(i)
                            : QStringLiteral("at=1700000000 job %1 build=20240305\n").arg(i);
    // Guards the premise of the test: if the lines were shortened, the text might no longer be
    // long enough to be split.
    QVERIFY(text.size() > 1'000'000);
    const Report report = scan(text, false);
    QCOMPARE(report.matches.size(), 5000);
    QList<int> unixLines;
    int iso = 0;
    for (const Match &match : report.matches) {
        if (match.format == Format::unixSeconds)
            unixLines << match.line;
        iso += match.format == Format::iso;
    }
    QCOMPARE(iso, 4000);
    QCOMPARE(unixLines.size(), 1000);
    QCOMPARE(unixLines.first(), 2);
    QCOMPARE(unixLines.last(), 1112); // the thousandth line without an ISO time
    QCOMPARE(report.matches.last().line, 39991);
    QCOMPARE(report.compactCandidates.size(), 36000);
    // 4,000 ISO and 36,000 Unix times. The 36,000 compact dates are only candidates while they are
    // switched off, so they don't count as found.
    QCOMPARE(report.found, 40000);
}

void TestQelTimestampEngine::outputs_data()
{
    // The format column is the index given to outputText(): 0 is ISO 8601, 1 RFC 2822, 2 Unix
    // seconds and 3 Unix milliseconds. An index outside the list, such as 9 in the last row, falls
    // back to ISO.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("inUtc");
    QTest::addColumn<QString>("output");
    QTest::newRow("iso utc") << "2024-03-05T14:07:09Z" << 0 << true << "2024-03-05T14:07:09Z";
    QTest::newRow("iso kolkata with ms") << "2024-03-05T14:07:09.250Z" << 0 << false << "2024-03-05T19:37:09.250+05:30";
    QTest::newRow("rfc utc") << "2024-03-05T14:07:09Z" << 1 << true << "Tue, 05 Mar 2024 14:07:09 +0000";
    QTest::newRow("rfc kolkata") << "1700000000" << 1 << false << "Wed, 15 Nov 2023 03:43:20 +0530";
    // Fractions are cut and not rounded: 999 ms don't lift the second to 1700000001, and in the
    // next row .2506 gives 250 ms, not 251.
    QTest::newRow("seconds floor") << "1700000000999" << 2 << true << "1700000000";
    QTest::newRow("millis") << "2024-03-05T14:07:09.2506Z" << 3 << true << "1709647629250";
    // A bare date written as ISO stays a calendar day, whatever the target zone. The next row asks
    // for a form that needs a time, so local midnight is converted and lands on 4 March, 18:30
    // UTC.
    QTest::newRow("date stays its day") << "2024-03-05" << 0 << true << "2024-03-05";
    QTest::newRow("date midnight in utc") << "2024-03-05" << 1 << true << "Mon, 04 Mar 2024 18:30:00 +0000";
    // the fraction as written past the milliseconds (`date -u -d @1767262502.123456
    // +%FT%T.%6NZ` gives the same)
    QTest::newRow("iso microseconds") << "2026-01-01T10:15:02.123456Z" << 0 << true << "2026-01-01T10:15:02.123456Z";
    QTest::newRow("iso nanoseconds, in kolkata") << "2026-01-01T10:15:02.123456789Z" << 0 << false
                                                 << "2026-01-01T15:45:02.123456789+05:30";
    QTest::newRow("unix microseconds") << "1767262502123456" << 0 << true << "2026-01-01T10:15:02.123456Z";
    QTest::newRow("unix nanoseconds") << "1767262502000000001" << 0 << true << "2026-01-01T10:15:02.000000001Z";
    // Rounding .999999 to milliseconds would carry into second 03. The second must stay 02 with
    // all six digits, and the row below expects 999 ms from the same number.
    QTest::newRow("unix microseconds a read would round up") << "1767262502999999" << 0 << true
                                                             << "2026-01-01T10:15:02.999999Z";
    QTest::newRow("unix microseconds, milliseconds") << "1767262502999999" << 3 << true << "1767262502999";
    QTest::newRow("unknown index is iso") << "2024-03-05T14:07:09Z" << 9 << true << "2024-03-05T14:07:09Z";
}

void TestQelTimestampEngine::outputs()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(bool, inUtc);
    QFETCH(QString, output);
    const Report report = scan(text, false);
    QCOMPARE(report.matches.size(), 1);
    QCOMPARE(outputText(report.matches[0], format, inUtc ? QTimeZone::utc() : kolkata), output);
}

void TestQelTimestampEngine::replaceRanges()
{
    const QString text = QStringLiteral("a 1700000000 b 2024-03-05 c");
    const Report report = scan(text, false);
    const Replaced replaced = replace(text, report.matches, 0, QTimeZone::utc());
    QCOMPARE(replaced.text, QStringLiteral("a 2023-11-14T22:13:20Z b 2024-03-05 c"));
    // The ranges are positions in the new text, as location and length. The ISO form is 20
    // characters where the number had 10, so the date that began at 15 now begins at 25.
    QCOMPARE(replaced.ranges, (QList<Range>{{2, 20}, {25, 10}}));
    QCOMPARE(replace(text, {}, 0, QTimeZone::utc()), (Replaced{text, {}}));
    // A report of a longer text never cuts the shorter one it is shown with.
    const Replaced shorter = replace(text.left(20), report.matches, 2, QTimeZone::utc());
    QCOMPARE(shorter.text, QStringLiteral("a 1700000000 b 2024-"));
    QCOMPARE(shorter.ranges.size(), 1);
}

void TestQelTimestampEngine::zoneNames_data()
{
    // "found" is the exact text of the match, including a zone's name that was understood; "note"
    // is the remark on a doubtful reading, empty when there is none; "replaced" is the whole text
    // after replace() to ISO in UTC.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("abbreviation") << "at 2026-07-14 09:26:53 PDT." << "2026-07-14 09:26:53 PDT" << ""
                                  << "at 2026-07-14T16:26:53Z.";
    // 02:30 didn't exist that day. Read with the offset before the change, -05:00, it is 07:30
    // UTC, which the clocks showed as 03:30.
    QTest::newRow("skipped by the clocks") << "2026-03-08 02:30 America/New_York" << "2026-03-08 02:30 America/New_York"
                                           << "the clocks skipped 02:30 in America/New_York that day: read as 03:30"
                                           << "2026-03-08T07:30:00Z";
    // The first 01:30 is still on summer time, -04:00, hence 05:30 UTC; the second would be 06:30.
    QTest::newRow("shown twice by the clocks") << "2026-11-01 01:30:00 America/New_York ok"
                                               << "2026-11-01 01:30:00 America/New_York"
                                               << "01:30 came twice in America/New_York that day: the first is taken"
                                               << "2026-11-01T05:30:00Z ok";
    QTest::newRow("a name several zones use") << "2026-01-05 10:00:00 IST" << "2026-01-05 10:00:00 IST"
                                              << "IST read as India, +05:30" << "2026-01-05T04:30:00Z";
    QTest::newRow("RFC 2822 with a zone's name") << "sent Tue, 14 Jul 2026 09:26:53 CEST." << "Tue, 14 Jul 2026 09:26:53 CEST"
                                                 << "" << "sent 2026-07-14T07:26:53Z.";
    QTest::newRow("date's own form") << "Tue Jul 14 09:26:53 CEST 2026 up" << "Tue Jul 14 09:26:53 CEST 2026" << ""
                                     << "2026-07-14T07:26:53Z up";
    QTest::newRow("date's form, a name several zones use") << "Mon Jan  5 10:00:00 IST 2026" << "Mon Jan  5 10:00:00 IST 2026"
                                                           << "IST read as India, +05:30" << "2026-01-05T04:30:00Z";
    // An unknown zone name isn't part of the match, so it stays in the text after the replaced
    // time, which is read as local: 10:00 less 5:30.
    QTest::newRow("no zone of that name") << "2026-01-05 10:00:00 Mars/Olympus x" << "2026-01-05 10:00:00" << ""
                                          << "2026-01-05T04:30:00Z Mars/Olympus x";
}

void TestQelTimestampEngine::zoneNames()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    QFETCH(QString, note);
    QFETCH(QString, replaced);
    const Report report = scan(text, false);
    QCOMPARE(report.matches.size(), 1);
    QCOMPARE(report.matches[0].text, found);
    QCOMPARE(report.matches[0].note, note);
    QCOMPARE(replace(text, report.matches, 0, QTimeZone::utc()).text, replaced);
    // A note must also reach the reader, in brackets at the end of the displayed text.
    if (!note.isEmpty())
        QVERIFY(displayText(report.matches[0], QTimeZone::utc()).endsWith(u" ("_qs + note + u')'));
}

// Date-times written with a zone's name, on the days of each zone's clock changes from 2020 to
// 2027 at every quarter hour around them, and with the abbreviations a zone shows at that time
// of year, written as ISO 8601, RFC 2822 and `date` write them: each reads as the instant
// Python's zoneinfo gives (a skipped time with the offset before the change, a repeated one as
// its first), and the skipped and repeated ones say so.
void TestQelTimestampEngine::zonesAgreeWithZoneinfo()
{
    // Without a suitable Python there is nothing to compare with, so the test is skipped and not
    // failed.
    const std::optional<QString> python = pythonWith({u"zoneinfo"_qs});
    if (!python)
        QSKIP("python3 is not installed");
    const QStringList zones{u"America/New_York"_qs, u"America/Los_Angeles"_qs, u"Europe/Berlin"_qs, u"Europe/London"_qs,
                            u"Australia/Sydney"_qs, u"Pacific/Auckland"_qs, u"America/St_Johns"_qs, u"Asia/Kolkata"_qs,
                            u"Australia/Lord_Howe"_qs, u"America/Sao_Paulo"_qs, u"Africa/Casablanca"_qs};
    // Each abbreviation with a zone that shows it, and a day it does.
    const QList<std::tuple<QString, QString, QString>> abbreviations{
        {u"PDT"_qs, u"America/Los_Angeles"_qs, u"2026-07-14"_qs}, {u"PST"_qs, u"America/Los_Angeles"_qs, u"2026-01-14"_qs},
        {u"EDT"_qs, u"America/New_York"_qs, u"2026-07-14"_qs},    {u"EST"_qs, u"America/New_York"_qs, u"2026-01-14"_qs},
        {u"CDT"_qs, u"America/Chicago"_qs, u"2026-07-14"_qs},     {u"CST"_qs, u"America/Chicago"_qs, u"2026-01-14"_qs},
        {u"MDT"_qs, u"America/Denver"_qs, u"2026-07-14"_qs},      {u"MST"_qs, u"America/Phoenix"_qs, u"2026-07-14"_qs},
        {u"CET"_qs, u"Europe/Berlin"_qs, u"2026-01-14"_qs},       {u"CEST"_qs, u"Europe/Berlin"_qs, u"2026-07-14"_qs},
        {u"EET"_qs, u"Europe/Athens"_qs, u"2026-01-14"_qs},       {u"EEST"_qs, u"Europe/Athens"_qs, u"2026-07-14"_qs},
        {u"BST"_qs, u"Europe/London"_qs, u"2026-07-14"_qs},       {u"GMT"_qs, u"Europe/London"_qs, u"2026-01-14"_qs},
        {u"WET"_qs, u"Europe/Lisbon"_qs, u"2026-01-14"_qs},       {u"WEST"_qs, u"Europe/Lisbon"_qs, u"2026-07-14"_qs},
        {u"IST"_qs, u"Asia/Kolkata"_qs, u"2026-07-14"_qs},        {u"JST"_qs, u"Asia/Tokyo"_qs, u"2026-07-14"_qs},
        {u"KST"_qs, u"Asia/Seoul"_qs, u"2026-07-14"_qs},          {u"HKT"_qs, u"Asia/Hong_Kong"_qs, u"2026-07-14"_qs},
        {u"AEST"_qs, u"Australia/Sydney"_qs, u"2026-07-14"_qs},   {u"AEDT"_qs, u"Australia/Sydney"_qs, u"2026-01-14"_qs},
        {u"ACST"_qs, u"Australia/Darwin"_qs, u"2026-07-14"_qs},   {u"AWST"_qs, u"Australia/Perth"_qs, u"2026-07-14"_qs},
        {u"NZST"_qs, u"Pacific/Auckland"_qs, u"2026-07-14"_qs},   {u"NZDT"_qs, u"Pacific/Auckland"_qs, u"2026-01-14"_qs},
        {u"HST"_qs, u"Pacific/Honolulu"_qs, u"2026-07-14"_qs},    {u"AKDT"_qs, u"America/Anchorage"_qs, u"2026-07-14"_qs},
        {u"AKST"_qs, u"America/Anchorage"_qs, u"2026-01-14"_qs},  {u"NST"_qs, u"America/St_Johns"_qs, u"2026-01-14"_qs},
        {u"NDT"_qs, u"America/St_Johns"_qs, u"2026-07-14"_qs},    {u"ADT"_qs, u"America/Halifax"_qs, u"2026-07-14"_qs},
        {u"AST"_qs, u"America/Halifax"_qs, u"2026-01-14"_qs},     {u"SAST"_qs, u"Africa/Johannesburg"_qs, u"2026-07-14"_qs},
        {u"PKT"_qs, u"Asia/Karachi"_qs, u"2026-07-14"_qs},        {u"MSK"_qs, u"Europe/Moscow"_qs, u"2026-07-14"_qs},
        {u"UTC"_qs, u"UTC"_qs, u"2026-07-14"_qs}};
    // The two lists run in parallel: entry i of texts is the written form of entry i of cases, and
    // Python's answers come back in the same order. Append to both or to neither.
    QStringList texts;
    QJsonArray cases;
    // The wall times around each change of each zone, found by walking its offsets day by day.
    for (const QString &name : zones) {
        const QTimeZone zone(name.toLatin1());
        for (int year = 2020; year <= 2027; ++year) {
            for (const QTimeZone::OffsetData &change : zone.transitions(QDateTime(QDate(year, 1, 1), QTime(), QTimeZone::utc()),
                                                                        QDateTime(QDate(year, 12, 31), QTime(), QTimeZone::utc()))) {
                // Gives the wall time at which the change strikes, by the clock before it. The
                // offset is taken a day earlier because at atUtc the new one already applies. New
                // York on 8 March 2026 changes at 07:00 UTC, less five hours is 02:00. The result
                // is kept as a UTC value so that adding quarters never meets a clock change
                // itself.
                const QDateTime wall = change.atUtc.addSecs(zone.offsetFromUtc(change.atUtc.addDays(-1))).toUTC();
                // Seventeen times from two hours before to two hours after. For a one-hour change
                // they include four skipped or four repeated quarters, with ordinary times on both
                // sides.
                for (int quarter = -8; quarter <= 8; ++quarter) {
                    const QDateTime at = wall.addSecs(quarter * 15 * 60);
                    const QString written = at.toString(u"yyyy-MM-dd HH:mm:ss") + u' ' + name;
                    texts.append(written);
                    cases.append(QJsonObject{{u"wall"_qs, at.toString(u"yyyy-MM-dd HH:mm:ss")}, {u"zone"_qs, name}});
                }
            }
        }
    }
    // The fixed seed gives the same clock times on each run, so a failure can be repeated.
    QRandomGenerator random(9);
    // The C locale writes English day and month names whatever the machine's language.
    const QLocale c = QLocale::c();
    for (const auto &[abbreviation, zone, day] : abbreviations) {
        // 0 writes ISO 8601, 1 RFC 2822 and 2 the form of `date`, where the abbreviation stands
        // between the time and the year.
        for (int notation = 0; notation < 3; ++notation) {
            const QDateTime wall(QDate::fromString(day, Qt::ISODate), QTime(random.bounded(24), random.bounded(60)), QTimeZone::utc());
            const QString clock = wall.toString(u"HH:mm:ss");
            const QString written = notation == 0 ? wall.toString(u"yyyy-MM-dd ") + clock + u' ' + abbreviation
                : notation == 1 ? c.toString(wall, u"ddd, d MMM yyyy ") + clock + u' ' + abbreviation
                                : c.toString(wall, u"ddd MMM ") + QString::number(wall.date().day()).rightJustified(2)
                        + u' ' + clock + u' ' + abbreviation + wall.toString(u" yyyy");
            texts.append(written);
            cases.append(QJsonObject{{u"wall"_qs, wall.toString(u"yyyy-MM-dd HH:mm:ss")}, {u"zone"_qs, zone}, {u"abbreviation"_qs, abbreviation}});
        }
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The words around the time must stay out of the match. "done" is the risky one, as it
        // follows directly where a zone's name may stand.
        const Report report = scan(u"at "_qs + texts[i] + u" done"_qs, false);
        QVERIFY2(report.matches.size() == 1 && report.matches[0].text == texts[i], qPrintable(texts[i]));
        // toObject() returns a copy, so the changed object has to be stored back into cases below,
        // or Python would see neither the instant nor the note.
        QJsonObject one = cases[i].toObject();
        one[u"ours"_qs] = report.matches[0].date.toUTC().toString(Qt::ISODate);
        one[u"note"_qs] = report.matches[0].note;
        cases[i] = one;
    }
    // With fold=0 Python reads a skipped time by the offset before the change and a repeated one
    // as its first. A skipped time shows itself by not surviving the trip through UTC: 02:30 comes
    // back as 03:30. The two folds differ in offset for skipped times too, so "twice" also asks
    // that the time exists. For abbreviations the script checks that the zone really shows that
    // name then, and leaves the note alone.
    const QString script = uR"py(
import json, sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo
answers = []
for case in json.load(sys.stdin):
    zone = ZoneInfo(case['zone'])
    wall = datetime.fromisoformat(case['wall'])
    first = wall.replace(tzinfo=zone, fold=0)
    second = wall.replace(tzinfo=zone, fold=1)
    expected = first.astimezone(timezone.utc).strftime('%Y-%m-%dT%H:%M:%SZ')
    exists = first.astimezone(timezone.utc).astimezone(zone).replace(tzinfo=None) == wall
    twice = exists and first.utcoffset() != second.utcoffset()
    note = case['note']
    if 'abbreviation' in case:
        right = first.tzname() == case['abbreviation'] and case['ours'] == expected
    else:
        right = case['ours'] == expected and ('skipped' in note) == (not exists) and ('twice' in note) == twice
    answers.append('ok' if right else 'zoneinfo: ' + expected + (' skipped' if not exists else '') + (' twice' if twice else '') + ' ' + str(first.tzname()))
print(json.dumps(answers))
)py"_qs;
    const QJsonArray answers = pythonAnswers(*python, script, cases);
    // Needed before the loop: with an empty or short answer the loop would check too little and
    // still pass.
    QCOMPARE(answers.size(), cases.size());
    qsizetype skipped = 0, twice = 0;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QJsonObject one = cases[i].toObject();
        skipped += one[u"note"_qs].toString().contains(u"skipped");
        twice += one[u"note"_qs].toString().contains(u"twice");
        QVERIFY2(answers[i].toString() == u"ok", qPrintable(texts[i] + u": ours "_qs + one[u"ours"_qs].toString() + u' '
                                                          + one[u"note"_qs].toString() + u"; "_qs + answers[i].toString()));
    }
    // Guards against an empty success. If the zone data offered few or no clock changes, each
    // remaining case could agree while the skipped and repeated times went untested.
    QVERIFY2(cases.size() > 2000 && skipped > 100 && twice > 100,
             qPrintable(QStringLiteral("%1 cases, %2 skipped, %3 twice").arg(cases.size()).arg(skipped).arg(twice)));
}

void TestQelTimestampEngine::texts()
{
    // The day and month names and the 12-hour clock expected below are those of US English. The
    // default is set for the whole process and stays in force for the tests that run after this
    // one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Report report = scan(u"1700000000\n2024-03-05", false);
    QCOMPARE(formatCount(report.matches), 2);
    // The narrow no-break space is swapped for a plain one in the expected text, so displayText()
    // must put an ordinary space before PM.
    QCOMPARE(displayText(report.matches[0], QTimeZone::utc()), QStringLiteral("Tue, Nov 14, 2023, 10:13:20\u202fPM").replace(u'\u202f', u' '));
    // A bare date is shown without a time and keeps its day, although its instant, local midnight,
    // is still 4 March in UTC.
    QCOMPARE(displayText(report.matches[1], QTimeZone::utc()), QStringLiteral("Tue, Mar 5, 2024"));
    // Tab-separated with a heading row and no line break at the end. The time is shown in the zone
    // passed in: 22:13:20 UTC on the 14th is 3:43:20 AM on the 15th in Kolkata. Without matches
    // only the heading remains.
    QCOMPARE(reportText(report.matches, kolkata),
             QStringLiteral("Found\tFormat\tLocal time\tLine\n1700000000\tUNIX S\tWed, Nov 15, 2023, 3:43:20 AM\t1\n"
                            "2024-03-05\tDATE\tTue, Mar 5, 2024\t2"));
    QCOMPARE(reportText({}, kolkata), QStringLiteral("Found\tFormat\tLocal time\tLine"));
    // a syslog time names no year: the one read is said to be assumed
    const Report syslog = scan(u"Dec 28 10:00:00 web1 sshd[42]: ok", false);
    QCOMPARE(syslog.matches.size(), 1);
    const QString shown = displayText(syslog.matches[0], QTimeZone::utc());
    // read in the machine's zone (Kolkata here), shown in UTC
    QCOMPARE(shown, displayText(Match{syslog.matches[0].text, Format::iso, syslog.matches[0].date, {}, 1, {}}, QTimeZone::utc())
                        + QStringLiteral(" (year assumed)"));
    QVERIFY2(shown.endsWith(QStringLiteral(" (year assumed)")), qPrintable(shown));
    // Ties the name to the same index 3 that makes outputText() write milliseconds; the two must
    // be kept in step.
    QCOMPARE(outputFormatName(3), QStringLiteral("Unix milliseconds"));
}

QTEST_MAIN(TestQelTimestampEngine)
#include "tst_QelTimestampEngine.moc"
