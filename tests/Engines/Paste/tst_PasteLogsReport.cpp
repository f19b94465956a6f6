/*
 * Turns small logs into reports with PasteAnalyzer::logsReport and checks the chips, summary,
 * sections and tones that come out. Most logs are JSON lines written by line() and joined(), and
 * ages are measured from the fixed time kNow. The two hand-written scanners for level words and
 * timestamps are held against regular expressions by comparing where each match lies. One long
 * generated log serves two tests, for counts gathered over several pieces and for cancelling.
 */
#include "PasteReportTestSupport.h"

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Log/PasteLogLevel.h"

#include "Engines/Log/LogParser.h"
#include "Engines/Log/QelLogParsing.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace PasteReportTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Ages are counted from here, not from the clock, so a text like "1h 54m ago" comes out the same
// on any day.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Level, message and time go in as they are, without JSON escaping, so a quote or backslash in
// them would break the object. An empty time leaves the key out: line("warn", "slow") gives
// {"level":"warn","msg":"slow"}.
QString line(const QString &level, const QString &message, const QString &time = QString(),
             const QString &timeKey = u"time"_s)
{
    QString text = u"{\"level\":\""_s + level + u"\",\"msg\":\""_s + message + u'"';
    if (!time.isEmpty())
        text += u",\""_s + timeKey + u"\":\""_s + time + u'"';
    return text + u'}';
}

// There is no line break after the last line.
QString joined(const QStringList &lines)
{
    return lines.join(u'\n');
}

// A number in lower-case letters, so that a message holds no digit for the patterns to replace.
QString letters(int n)
{
    QString text;
    // Base 26 with "a" as zero, lowest digit first and therefore prepended: 0 gives "a", 25 "z",
    // 26 "ba". The loop runs at least once so that 0 is not empty, and no two numbers share a
    // text.
    do {
        text.prepend(QChar(u'a' + n % 26));
        n /= 26;
    } while (n > 0);
    return text;
}

// 60,000 errors, read in several pieces: two of every three messages come once, the rest are
// six messages in turn and, from entry 40,000 on, two others.
QString longLogOfRepeats()
{
    QStringList lines;
    for (int i = 0; i < 60'000; ++i) {
        // Every third entry repeats a message, chosen by i / 3, which goes up by one from one such
        // entry to the next and so takes the messages strictly in turn.
        const QString message = i % 3 ? u"unique "_s + letters(i)
            : i >= 40'000             ? u"late "_s + letters(i / 3 % 2)
                                      : u"repeat "_s + letters(i / 3 % 6);
        lines.append(line(u"error"_s, message));
    }
    return joined(lines);
}

// Where a found text lies in the searched one, in the words of both answers.
QString where(QStringView found, const QString &text)
{
    if (found.isEmpty())
        return u"none"_s;
    // Subtracting the pointers gives an offset only if the found view lies in this very string's
    // buffer, so the scanner and this function must be given the same QString.
    const qsizetype start = found.data() - text.data();
    return u"[%1,%2)"_s.arg(start).arg(start + found.size());
}

// Writes a match in the same form as the overload above, with the end exclusive: in "xERROR warn"
// both must say [7,11).
QString where(const std::optional<HostPlatform::RegexMatch> &match)
{
    return match ? u"[%1,%2)"_s.arg(match->whole.start).arg(match->whole.end) : u"none"_s;
}

// Each text is also the name of its row, so a failure shows the input. It goes through "%s" so
// that a percent sign in a text is not read as a format.
void addTexts(std::initializer_list<const char16_t *> texts)
{
    QTest::addColumn<QString>("text");
    for (const char16_t *text : texts)
        QTest::addRow("%s", QString::fromUtf16(text).toUtf8().constData()) << QString::fromUtf16(text);
}

} // namespace

// The class has no fields: each test builds its own log, so the tests can run alone or in any
// order.
class TestPasteLogsReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bucketsLevels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("bucket");
        QTest::addRow("error") << u"ERROR"_s << u"error"_s;
        QTest::addRow("lower-case fatal") << u"fatal"_s << u"error"_s;
        // A level may also be a number given as text, and 50 falls in with the errors.
        QTest::addRow("number 50") << u"50"_s << u"error"_s;
        QTest::addRow("warning") << u"Warning"_s << u"warn"_s;
        QTest::addRow("notice") << u"NOTICE"_s << u"info"_s;
        QTest::addRow("trace") << u"trace"_s << u"debug"_s;
        // More than a bare level name: the level has to be found as a word within the 15
        // characters.
        QTest::addRow("longer than eleven") << u"ERROR: DATABASE"_s << u"error"_s;
        QTest::addRow("word in a raw line") << u"disk WARNING: low space"_s << u"warn"_s;
        QTest::addRow("emergency in prose") << u"system emergency now"_s << u"error"_s;
        QTest::addRow("no level word") << u"service started"_s << QString();
        // "errors" is not "error": a level counts only as a whole word, and a text without one
        // gives an empty bucket.
        QTest::addRow("word inside a word") << u"errors happened"_s << QString();
    }

    void bucketsLevels()
    {
        QFETCH(QString, level);
        QFETCH(QString, bucket);
        QCOMPARE(PasteAnalyzer::logLevelBucket(level), bucket);
    }

    // The hand scanners behind these must find what their expressions find in ASCII text.
    void findsLevelWordsAsTheExpression_data()
    {
        addTexts({u"ERROR", u"error: disk", u"xERROR warn", u"ERRORS", u"ERR_1 ok", u"warn-ing", u"Warning",
                  u"WARNINGS info", u"emergency", u"emerg", u"EMERGENCYX", u"crit critical", u"9INFO", u"INFO9",
                  u"trace_id=1 debug", u"", u"   ", u"a.info.b", u"notice\tX", u"fatal!", u"PaNiC", u"alerts alert",
                  u"severe", u"[ERR]", u"err", u"TRACE", u"no level here", u"caf\u00E9 ERROR",
                  u"\u00FCber_WARN info", u"\u00E9rror warn"});
    }

    void findsLevelWordsAsTheExpression()
    {
        QFETCH(QString, text);
        // Compiled once for all rows. WARN stands before WARNING, but the closing \b makes the
        // expression go on to the longer word, so "Warning" is found whole, at [0,7).
        static const HostPlatform::Regex expression(
            uR"(\b(FATAL|CRITICAL|CRIT|SEVERE|PANIC|EMERG(?:ENCY)?|ALERT|ERROR|ERR|WARN|WARNING|INFO|NOTICE|DEBUG|TRACE)\b)",
            HostPlatform::Regex::CaseInsensitive);
        // Compares places and not words, so the right word at the wrong place fails: in "alerts
        // alert" the match is [7,12).
        QCOMPARE(where(PasteAnalyzer::firstLogLevelWord(text), text), where(expression.firstMatch(text)));
    }

    void findsTimestampsAsTheExpression_data()
    {
        // The expression checks shape, not values, so "9999-99-99T99:99:99" is a match. It has no
        // word boundary either: "12024-05-01T10:00:00Z" matches from its second character. A
        // fraction or zone that is cut short, as in ".+02:00" or "+05:3", is left out and the
        // match ends after the seconds, at [0,19).
        addTexts({u"2024-05-01T10:00:00Z", u"2024-05-01 10:00:00", u"x2024-05-01T10:00:00.123+02:00y",
                  u"2024-05-01T10:00:00.+02:00", u"2024-05-01T10:00:00+0530", u"2024-05-01T10:00:00+05:3",
                  u"2024-05-01T10:00:00+5", u"2024-05-01T10:00:00-07:00:00", u"2024-05-01t10:00:00",
                  u"12024-05-01T10:00:00Z", u"2024-05-01T10:00:0", u"2024-5-01T10:00:00", u"2024-05-01  10:00:00",
                  u"2024-05-01T10:00:00Z2024-05-02T10:00:00Z", u"2024-05-01T10:00:00.5Zx", u"2024-05-01T10:00:00.",
                  u"2024-05-01T10:00:00,5", u"2024-05-01T10:00:00+05:", u"9999-99-99T99:99:99", u"", u"no time",
                  u"2024-05-01", u"\u00E9 2024-05-01T10:00:00Z", u"\u0662\u0660\u0662\u0664-05-01T10:00:00Z"});
    }

    void findsTimestampsAsTheExpression()
    {
        QFETCH(QString, text);
        // The fraction and the zone are optional, and the zone's colon is too, so "+0530" belongs
        // to the match.
        static const HostPlatform::Regex expression(
            uR"(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})?)");
        QCOMPARE(where(PasteAnalyzer::firstLogTimestamp(text), text), where(expression.firstMatch(text)));
    }

    void reportsAnEmptyLog()
    {
        const PasteReport report = PasteAnalyzer::logsReport(QString(), kNow);
        QCOMPARE(report.label, u"Logs"_s);
        QCOMPARE(report.tone, PasteTone::warn);
        QCOMPARE(report.summary, u"0 entries"_s);
        // The three counts are there even at zero, in the plain tone. The outer parentheses keep
        // the commas within the braces from splitting the macro's arguments.
        QCOMPARE(report.highlights,
                 (QList<PasteHighlight>{{u"Lines"_s, u"0"_s, PasteTone::fg},
                                        {u"Errors"_s, u"0"_s, PasteTone::fg},
                                        {u"Warnings"_s, u"0"_s, PasteTone::fg}}));
        // Sections for repeats and problems are left out when they would be empty, while the
        // entries section stays.
        QCOMPARE(titles(report), QStringList{u"Entries"_s});
        QVERIFY(!report.conversion);
        QVERIFY(!report.formattedJSON);
    }

    void needsTwoDifferentDatesForASpan()
    {
        const PasteReport one = PasteAnalyzer::logsReport(line(u"info"_s, u"up"_s, u"2024-05-01T10:00:00Z"_s), kNow);
        QCOMPARE(chip(one, u"Time span"_s), u"<none>"_s);
        QCOMPARE(chip(one, u"Last entry"_s), u"<none>"_s);
        QCOMPARE(one.summary, u"1 entry"_s);

        const PasteReport two = PasteAnalyzer::logsReport(
            joined({line(u"info"_s, u"up"_s, u"2024-05-01T10:00:00Z"_s),
                    line(u"warn"_s, u"slow"_s, u"2024-05-01T10:05:03Z"_s)}),
            kNow);
        QCOMPARE(chip(two, u"Time span"_s), u"5m 3s"_s);
        // From 10:05:03 to 12:00:00 is 1h 54m 57s. The seconds are dropped, not rounded up.
        QCOMPARE(chip(two, u"Last entry"_s), u"1h 54m ago"_s);
        QCOMPARE(two.summary, u"2 entries · 5m 3s · 1 warning"_s);
        QVERIFY(two.conversion && two.conversion->startsWith(u'['));
    }

    void lastEntryAfterTheReferenceDate()
    {
        const PasteReport report = PasteAnalyzer::logsReport(
            joined({line(u"info"_s, u"a"_s, u"2024-05-01T12:00:00Z"_s), line(u"info"_s, u"b"_s, u"2024-05-01T13:30:00Z"_s)}),
            kNow);
        // 13:30 lies after kNow at 12:00, so the age turns into a time ahead.
        QCOMPARE(chip(report, u"Last entry"_s), u"in 1h 30m"_s);
    }

    void readsTimeFieldsAndRawTimestamps()
    {
        // "Timestamp" in any case, a 13-digit number read as milliseconds.
        const QString millis = u"{\"level\":\"info\",\"msg\":\"a\",\"Timestamp\":1714557600000}\n"
                               u"{\"level\":\"info\",\"msg\":\"b\",\"@timestamp\":\"2024-05-01T10:00:10Z\"}"_s;
        // 1714557600000 milliseconds is 10:00:00 UTC on 1 May 2024, ten seconds before the second
        // entry. The span therefore proves that both keys were read, although their names differ.
        QCOMPARE(chip(PasteAnalyzer::logsReport(millis, kNow), u"Time span"_s), u"10s"_s);
        // Text lines: the first ISO-like timestamp of the raw line, local without a zone.
        const QString text = u"2024-05-01 10:00:00 INFO start\n2024-05-01 12:00:00 INFO stop"_s;
        // Only the span is compared. The age of the last entry would depend on the time zone of
        // the machine, because these times carry none.
        QCOMPARE(chip(PasteAnalyzer::logsReport(text, kNow), u"Time span"_s), u"2h"_s);
    }

    // Entries of one second share their time text; the readers after the ISO one read it
    // once for all of them, and a text none reads stays unread for each.
    void readsRepeatedTimesPastTheISOReader()
    {
        const QString text = joined({line(u"info"_s, u"a"_s, u"1714557600"_s), line(u"info"_s, u"b"_s, u"1714557600"_s),
                                     line(u"info"_s, u"c"_s, u"1714557900"_s), line(u"info"_s, u"d"_s, u"yesterday"_s),
                                     line(u"info"_s, u"e"_s, u"yesterday"_s), line(u"info"_s, u"f"_s, u"1714557600"_s)});
        const PasteReport report = PasteAnalyzer::logsReport(text, kNow);
        // The ten-digit texts are seconds, 300 apart, which makes 5m. The last entry has the
        // earliest time again, so the span must run from the smallest to the largest time, not
        // from the first to the last entry.
        QCOMPARE(chip(report, u"Time span"_s), u"5m"_s);
        // The two entries with an unreadable time still count as entries.
        QCOMPARE(report.summary, u"6 entries · 5m"_s);
    }

    // Text lines carry their level as a word after the time. A line that starts like no
    // entry goes on the entry above it, as the Log Viewer and lnav read it: its words are
    // no level of their own.
    void countsLevelsFromRawText()
    {
        const QString text = u"2024-05-01T10:00:00Z ERROR broke\nsomething Warning happened\n"
                             u"2024-05-01T10:00:01Z Warning: disk low\nplain words only"_s;
        const PasteReport report = PasteAnalyzer::logsReport(text, kNow);
        // The chip counts entries, not lines of text: four lines make two entries.
        QCOMPARE(chip(report, u"Lines"_s), u"2"_s);
        QCOMPARE(chip(report, u"Errors"_s), u"1"_s);
        // A count above zero colours its chip, where the empty log leaves it plain.
        QCOMPARE(chipTone(report, u"Errors"_s), PasteTone::bad);
        QCOMPARE(chip(report, u"Warnings"_s), u"1"_s);
        QCOMPARE(chipTone(report, u"Warnings"_s), PasteTone::warn);
    }

    void groupsRepeatedProblems()
    {
        const QString text = joined({line(u"error"_s, u"user_42 failed after 3.5s"_s),
                                     line(u"info"_s, u"user_1 logged in"_s), line(u"info"_s, u"user_2 logged in"_s),
                                     line(u"error"_s, u"user_77 failed after 12s"_s),
                                     line(u"warn"_s, u"Order_A1 rejected"_s), line(u"warn"_s, u"order_b2 rejected"_s)});
        const PasteReport report = PasteAnalyzer::logsReport(text, kNow);
        // "user_42 failed after 3.5s" and "user_77 failed after 12s" become one pattern. The two
        // info messages would also share one, but only errors and warnings are grouped. Both
        // groups count 2, so the one that came first leads.
        QCOMPARE(rows(report, u"Repeated"_s),
                 (QList<PasteRow>{
                     {u"\u00D72"_s, u"\u2039id\u203A failed after #s"_s, QString(), PasteTone::bad, PasteTone::dim,
                      false, std::nullopt},
                     {u"\u00D72"_s, u"\u2039id\u203A rejected"_s, QString(), PasteTone::warn, PasteTone::dim, false,
                      std::nullopt}}));
        const auto problems = rows(report, u"Errors & warnings"_s);
        QCOMPARE(problems.size(), 4);
        // The keys are places in the whole log, counted from 1 with the info entries included, so
        // the second problem is #4. These rows show the message itself and not its pattern.
        QCOMPARE(problems.at(0).key, u"#1"_s);
        QCOMPARE(problems.at(1).key, u"#4"_s);
        QCOMPARE(problems.at(1).value, u"user_77 failed after 12s"_s);
        QCOMPARE(problems.at(2).tone, PasteTone::warn);
        QCOMPARE(report.summary, u"6 entries · 2 warnings"_s);
    }

    // Identifiers are whole words of letters, one "_" and letters or digits; numbers
    // are digit runs with an optional fraction. Words and boundaries include letters
    // beyond ASCII.
    void makesMessagePatterns_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pattern");
        QTest::addRow("identifiers in a list") << u"id=user_1,Order_A1B2"_s << u"id=\u2039id\u203A,\u2039id\u203A"_s;
        QTest::addRow("two underscores") << u"a_b_c x"_s << u"a_b_c x"_s;
        QTest::addRow("leading underscore") << u"_ab_c"_s << u"_ab_c"_s;
        QTest::addRow("trailing underscore") << u"abc_ done"_s << u"abc_ done"_s;
        // With a digit before the underscore the word is no identifier, so only its number is
        // replaced.
        QTest::addRow("digit before the underscore") << u"A1_b"_s << u"A#_b"_s;
        // A dot belongs to a number only with digits on both sides: "1.2.3" is the number 1.2, a
        // dot and the number 3, while "1." and ".5" keep their dots.
        QTest::addRow("fractions") << u"v1.2.3 in 1. 2.x .5"_s << u"v#.# in #. #.x .#"_s;
        QTest::addRow("letters beyond ASCII") << u"caf\u00E9 user_42 took 5ms"_s << u"caf\u00E9 \u2039id\u203A took #ms"_s;
        // The accented letter continues the word, so "x_1" is not a whole word and only the digit
        // changes.
        QTest::addRow("a word that goes on beyond ASCII") << u"x_1\u00E9"_s << u"x_#\u00E9"_s;
    }

    void makesMessagePatterns()
    {
        QFETCH(QString, message);
        QFETCH(QString, pattern);
        // The message is logged twice because a single one is no repeat and would give no row.
        const QString text = joined({line(u"error"_s, message), line(u"error"_s, message)});
        // value(0) gives an empty row when there is none, so a missing pattern fails the
        // comparison instead of reading past the list.
        QCOMPARE(rows(PasteAnalyzer::logsReport(text, kNow), u"Repeated"_s).value(0).value, pattern);
    }

    void keepsTheFiveLargestRepeats()
    {
        QStringList lines;
        // Counts for the messages ending in a to g. Five of the seven are kept: b with 5, c and e
        // with 3, then a and d, the first two of the four with 2, while f and g drop out.
        const QList<int> counts = {2, 5, 3, 2, 3, 2, 2};
        for (int pattern = 0; pattern < counts.size(); ++pattern)
            for (int i = 0; i < counts.at(pattern); ++i)
                lines.append(line(u"error"_s, u"failure "_s + QChar(u'a' + pattern)));
        const auto repeated = rows(PasteAnalyzer::logsReport(joined(lines), kNow), u"Repeated"_s);
        QStringList shown;
        for (const auto &row : repeated)
            shown.append(row.key + u' ' + row.value);
        QCOMPARE(shown, (QStringList{u"\u00D75 failure b"_s, u"\u00D73 failure c"_s, u"\u00D73 failure e"_s,
                                     u"\u00D72 failure a"_s, u"\u00D72 failure d"_s}));
    }

    // Counted over pieces read apart; of as many, the one that came first goes first.
    // The counts are Python's (collections.Counter, sorted by count, then first place).
    void countsRepeatsOverPieces()
    {
        const auto repeated = rows(PasteAnalyzer::logsReport(longLogOfRepeats(), kNow), u"Repeated"_s);
        QStringList shown;
        for (const auto &row : repeated)
            shown.append(row.key + u' ' + row.value);
        // Of the 20,000 repeating entries, 13,334 come before entry 40,000. Six messages share
        // them, 2,222 each with two left over for a and b. The other 6,666 split into 3,333 each,
        // so the messages that start last come out on top.
        QCOMPARE(shown, (QStringList{u"\u00D73333 late a"_s, u"\u00D73333 late b"_s, u"\u00D72223 repeat a"_s,
                                     u"\u00D72223 repeat b"_s, u"\u00D72222 repeat c"_s}));
    }

    // A report cancelled while its entries are read gives up with what it built freed.
    void cancelsWhileReadingEntries()
    {
        const QString text = longLogOfRepeats();
        // The entries are parsed before the scope below exists, so the cancellation meets only the
        // building of the report.
        QList<DesktopWorkspace::QelLogLine> entries = DesktopWorkspace::parseLogLines(text, {}, {});
        HostPlatform::CancellationToken token;
        token.cancel();
        // The token is not passed to logsReport; the scope is what makes it count for the code run
        // during its lifetime. It is already cancelled, so the outcome does not hang on timing.
        HostPlatform::CancellationScope scope(token);
        QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, PasteAnalyzer::logsReport(text, std::move(entries), kNow));
    }

    void capsProblemRows()
    {
        QStringList lines;
        for (int i = 0; i < 250; ++i)
            lines.append(line(u"error"_s, u"boom "_s + QString::number(i)));
        const PasteReport report = PasteAnalyzer::logsReport(joined(lines), kNow);
        QCOMPARE(chip(report, u"Errors"_s), u"250"_s);
        const auto problems = rows(report, u"Errors & warnings"_s);
        // Only the table of problems stops at 200, with the first ones in log order. The chip, the
        // repeat count and the entries section still cover all 250.
        QCOMPARE(problems.size(), 200);
        QCOMPARE(problems.last().key, u"#200"_s);
        // Numbers become "#", so 250 messages are one pattern.
        QCOMPARE(rows(report, u"Repeated"_s).value(0).key, u"\u00D7250"_s);
        QVERIFY(std::get_if<PasteSection::Logs>(&section(report, u"Entries"_s)->content)->entries.size() == 250);
    }

    void copiesTheTextAsPasted()
    {
        const QString text = u"2024-05-01T10:00:00Z INFO a\n2024-05-01T10:00:01Z INFO b"_s;
        const PasteReport report = PasteAnalyzer::logsReport(text, kNow);
        // The section copies the text exactly as it was pasted, not a text put together again from
        // the parsed entries.
        QCOMPARE(section(report, u"Entries"_s)->copyText, std::optional<QString>(text));
        QCOMPARE(titles(report), QStringList{u"Entries"_s});
    }
};

PASTE_REPORT_TEST_MAIN(TestPasteLogsReport)
#include "tst_PasteLogsReport.moc"
