/*
 * Holds the hand-written log scanners to the regular expressions they stand in for, which count as
 * the truth. Scanners that return an optional may decline a line, and an answer they do give must
 * equal the pattern's; the "may" tests are one-sided, so only their false is checked. Lines come
 * from altered copies of sample lines and from fragments joined by a fixed pseudo-random sequence.
 * Counters with lower bounds make sure that the scanners answered often enough for the agreement
 * to mean something.
 */
#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/Conversion/QelDataFormatDetection.h"
#include "Engines/Log/QelLogScanners.h"
#include "HostPlatform/Regex.h"

#include <QTest>

using namespace DesktopWorkspace;
using HostPlatform::Regex;

namespace {

// Lines of every layout, and cut-down and altered copies of them.
QStringList corpus()
{
    // Besides ordinary lines, the seeds hold near misses: unclosed quotes and braces, level words
    // glued to other characters, doubled dashes and stray brackets. A new layout or edge case
    // added here gets all the cuts and insertions below for free.
    const QStringList seeds{
        u"2024-03-01 10:20:30,123 - app.db - WARNING - pool low"_qs,
        u"[2024-03-01T10:20:30Z] {w} INFO - x"_qs,
        u"2024/03/01 10:20:30 listening"_qs,
        u"12:00:01 warn disk"_qs,
        u"INFORMATION follows"_qs,
        u"[warn] x"_qs,
        u"  \t[ERROR]oops"_qs,
        u"x 12:00:00 ERROR y"_qs,
        u"abcT12:00:00Z fatal z"_qs,
        u"10.0.1.7 - - [10/Oct/2024:13:55:36 +0000] \"GET /a HTTP/1.1\" 200 12"_qs,
        u"level=info msg=\"a b\" n=1"_qs,
        u"a=\"x b=\"y"_qs,
        u"a=\"x c=d\" e"_qs,
        u"a= b=1"_qs,
        u"a=\"unterminated"_qs,
        u"a=\"esc \\\" q\" b=2"_qs,
        u"a=\"x\\\\\" b=1 c=\"\\\"q\\\"\" d=\"e\\"_qs,
        u"key = value"_qs,
        u"key =value x=1"_qs,
        u"k.e-y=1 _x=\\"_qs,
        u"time=2024-05-01T12:00:00Z level=warn caller=svc/handler.go:1 msg=\"x y\" latency_ms=3"_qs,
        u"java.lang.IllegalStateException: boom"_qs,
        u"critical_error happened"_qs,
        u"ERR"_qs,
        u"Trace_id abc"_qs,
        u"e=1 f"_qs,
        u"[2024-01-02 x"_qs,
        u"2024/01/02 03:04:05 y"_qs,
        u"[Notice_x] [fatal]"_qs,
        u"Warning-x"_qs,
        u"2024-03-01 10:20:30 - - - ERROR - x"_qs,
        u"2024-03-01 10:20:30 - ERROR - x"_qs,
        u"2024-03-01 10:20:30 WARNING - - y"_qs,
        u"2024-03-01 10:20:30 WARN -x - WARNING - z"_qs,
        u"[2024-03-01 10:20:30.5] {a b} lg - NOTICE - m {x}"_qs,
        u"2024-03-01T10:20:30Z\t-\t{}\tFATAL\t-\tm"_qs,
        u"2024-03-01 10:20:30 {x - INFO - m"_qs,
        u"2024-03-01 10:20:30 {x} - - TRACE - m"_qs,
        u"2024-03-01 10:20:30] lg - lg2 - DEBUG - m"_qs,
        u"2024-03-01 10:20:30,1]x - CRITICAL - m"_qs,
        u"2024-03-01 10:20:30 [lg] - info - m"_qs,
        u"2025-12-28T10:10:10.123+01:00  INFO 4242 --- [main] c.e.App : done -x- - y"_qs,
        u"2024-03-01 10:20:30 INFO-- m"_qs,
        u"10:20:30 caf\u00e9 12:00:00"_qs,
    };
    QStringList lines;
    for (const QString &seed : seeds) {
        // The bound is inclusive, so the empty string, the whole seed and an insertion after the
        // last character all occur. A seed of 3 units such as "ERR" gives 4 cuts with 4 lines
        // each, 16 in all.
        for (qsizetype cut = 0; cut <= seed.size(); ++cut) {
            lines.append(seed.left(cut));
            lines.append(seed.mid(cut));
            QString spaced = seed;
            spaced.insert(cut, u' ');
            lines.append(spaced);
            QString quoted = seed;
            quoted.insert(cut, u'"');
            lines.append(quoted);
        }
    }
    return lines;
}

// The ISO layout's pattern, as the parser holds it.
const Regex &isoPattern()
{
    // The groups are time, braced text, logger, level and message. "[2024-03-01T10:20:30Z] {w}
    // INFO - x" gives the time without its bracket, "w", no logger, "INFO" and "x". WARN stands
    // before WARNING in the list, but the dash required after the level makes the engine go back
    // and take the longer word. Case matters here, unlike in the level-word pattern.
    static const Regex pattern(
        u"^\\[?(\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}[^\\]\\s]*)\\]?(?:\\s+-)?\\s+(?:\\{([^}]*)\\}\\s+)?"
        u"(?:([^\\s{}\\[\\]]+)\\s+-\\s+)?(TRACE|DEBUG|INFO|NOTICE|WARN|WARNING|ERROR|CRITICAL|FATAL)\\s+-\\s+(.*)$");
    return pattern;
}

// Whether the ISO scanner answers for `line` as the pattern does, parts and all; counts
// the lines it answers for and those the pattern matches.
bool isoAgrees(const QString &line, int &answers, int &matches)
{
    QelLogScanners::IsoLineParts parts;
    // An empty optional means that the scanner leaves the line to the pattern. That is no
    // disagreement, but it is not counted as an answer either.
    const std::optional<bool> scanned = QelLogScanners::isoLine(line, parts);
    if (!scanned)
        return true;
    ++answers;
    const auto match = isoPattern().firstMatch(line);
    if (*scanned != match.has_value())
        return false;
    // Both sides say no, so the parts carry no meaning and are not compared.
    if (!match)
        return true;
    ++matches;
    // Tells a group that took no part from one that matched empty text: "{}" gives an empty braced
    // logger, while a line without braces gives none. Comparing optionals keeps that difference.
    const auto group = [&](int k) {
        return match->hasGroup(k) ? std::optional(match->captured(line, k).toString()) : std::nullopt;
    };
    const auto part = [](std::optional<QStringView> view) { return view ? std::optional(view->toString()) : std::nullopt; };
    // The parts are views, so they are turned into strings to compare them with the pattern's
    // groups by content.
    return parts.time.toString() == group(1) && part(parts.bracedLogger) == group(2) && part(parts.logger) == group(3)
        && parts.level.toString() == group(4) && parts.message.toString() == group(5);
}

} // namespace

class tst_QelLogScanners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreeWithThePatterns()
    {
        const Regex lineStart(u"^(\\[?\\d{4}-\\d{2}-\\d{2}|\\d{4}/\\d{2}/\\d{2} |\\d{2}:\\d{2}:\\d{2}|\\[?"
                              u"(TRACE|DEBUG|INFO|NOTICE|WARN|WARNING|ERROR|ERR|CRITICAL|FATAL)\\b)",
                              Regex::CaseInsensitive);
        // The optional first group takes a time, with or without a date before it; the level word
        // must then follow after nothing but white space and a bracket.
        const Regex levelWord(u"^(\\S+[ T]\\d{2}:\\d{2}:\\d{2}\\S*|\\d{2}:\\d{2}:\\d{2}\\S*)?\\s*\\[?"
                              u"(TRACE|DEBUG|INFO|NOTICE|WARN|WARNING|ERROR|ERR|CRITICAL|FATAL)\\b\\]?\\s*(.*)$",
                              Regex::CaseInsensitive | Regex::DotMatchesAll);
        const Regex isoDate(u"^\\[?\\d{4}-");
        const Regex goDate(u"^\\d{4}/");
        const Regex clock(u"\\d{2}:\\d{2}:\\d{2}");
        int logfmtAnswers = 0;
        int isoAnswers = 0;
        int isoMatches = 0;
        for (const QString &line : corpus()) {
            // Only a false answer is a claim, namely that the pattern cannot match. A true one
            // merely sends the line on to the pattern, so there is nothing to check.
            if (!QelLogScanners::mayStartWithDate(line, u'-'))
                QVERIFY2(!isoDate.firstMatch(line), qPrintable(line));
            if (!QelLogScanners::mayStartWithDate(line, u'/'))
                QVERIFY2(!goDate.firstMatch(line), qPrintable(line));
            // The scanner gives the clock's offset, or -1 when it is sure there is none. The
            // expected offset is the distance from the start of the line to the captured view: 2
            // for "x 12:00:00 ERROR y".
            if (const auto at = QelLogScanners::findClock(line)) {
                const auto match = clock.firstMatch(line);
                QVERIFY2(*at == (match ? match->captured(line).data() - line.data() : -1), qPrintable(line));
            }
            // Two layers of truth are in play: the condition asks whether the scanner answered,
            // and the dereference asks what it answered.
            if (const auto starts = QelLogScanners::startsEntry(line))
                QVERIFY2(*starts == lineStart.firstMatch(line).has_value(), qPrintable(line));
            if (!QelLogScanners::mayBeLevelLine(line))
                QVERIFY2(!levelWord.firstMatch(line), qPrintable(line));
            QVERIFY2(isoAgrees(line, isoAnswers, isoMatches), qPrintable(line));
            if (const auto logfmt = QelLogScanners::isLogfmtLine(line)) {
                ++logfmtAnswers;
                // Here the reference is the full logfmt detection and not a pattern written out in
                // the test.
                QVERIFY2(*logfmt == QelDataFormatDetection::isLogfmt(line), qPrintable(line));
            }
        }
        // Without these bounds, scanners that declined every line would pass all the checks above.
        QVERIFY(logfmtAnswers > 100);
        QVERIFY(isoMatches > 200);
    }

    // lines that start with the layout's date, pieced together from the units its pattern
    // turns on, many times over
    void isoAgreesOnPiecedLines()
    {
        // Several pieces only matter in company: "WARN" followed by "ING" forms another level, "-
        // -" offers two places for a dash, and " lg - " twice in a row gives one logger too many.
        const QStringList pieces{u" "_qs,     u"T"_qs,       u"]"_qs,      u"["_qs,          u"-"_qs,     u" - "_qs,
                                 u"\t"_qs,    u"{"_qs,       u"}"_qs,      u"lg"_qs,         u"INFO"_qs,  u"WARN"_qs,
                                 u"WARNING"_qs, u"ING"_qs,    u"x"_qs,      u",5"_qs,         u"ERROR"_qs, u"FATAL"_qs,
                                 u"  "_qs,    u"- -"_qs,     u" INFO - "_qs, u" WARNING - "_qs, u" {a} "_qs, u" lg - "_qs,
                                 u"-x"_qs};
        quint32 seed = 12345;
        const auto next = [&](quint32 below) {
            // Unsigned arithmetic wraps around by definition, so the fixed seed gives the same
            // lines on every run and platform, and a failure can be repeated. The low 8 bits are
            // dropped because they repeat after short periods in this kind of generator. The
            // result lies between 0 and below - 1, so below must not be zero.
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % below;
        };
        int answers = 0;
        int matches = 0;
        for (int k = 0; k < 100000; ++k) {
            // About one line in three opens with a bracket; after the date come 0 to 6 pieces.
            QString line = next(3) == 0 ? u"["_qs : QString();
            line += next(2) ? u"2024-03-01 10:20:30"_qs : u"2024-03-01T10:20:30"_qs;
            for (quint32 count = next(7); count > 0; --count)
                line += pieces[qsizetype(next(quint32(pieces.size())))];
            QVERIFY2(isoAgrees(line, answers, matches), qPrintable(line));
        }
        // All pieces are plain ASCII or tabs, so the scanner has no ground to decline: it must
        // answer for each line, not just be right when it does.
        QCOMPARE(answers, 100000);
        QVERIFY(matches > 10000);
    }

    // lines that start with a time, or none, and go on with the units the level-word
    // pattern turns on: the quick test never turns away a line the pattern reads, and turns
    // away a container runtime's prefix, whose level word comes after its stream
    void levelLineTestAgreesOnPiecedLines()
    {
        // DotMatchesAll matters because a line feed is among the pieces: the tail group has to run
        // across it, as in "INFO" followed by "xWARN", a line feed and "xWARN" again.
        const Regex levelWord(u"^(\\S+[ T]\\d{2}:\\d{2}:\\d{2}\\S*|\\d{2}:\\d{2}:\\d{2}\\S*)?\\s*\\[?"
                              u"(TRACE|DEBUG|INFO|NOTICE|WARN|WARNING|ERROR|ERR|CRITICAL|FATAL)\\b\\]?\\s*(.*)$",
                              Regex::CaseInsensitive | Regex::DotMatchesAll);
        // "x" is there because the pattern takes any run of non-space text before the separator
        // and clock: "x", "T" and "10:20:30" together make a valid prefix. The empty start lets a
        // line begin with any piece.
        const QStringList starts{u"2024-03-01T10:20:30"_qs, u"2024-03-01 10:20:30"_qs, u"10:20:30"_qs, u"x"_qs, QString()};
        const QStringList pieces{u" "_qs,   u"T"_qs,      u"["_qs,     u"]"_qs,     u"INFO"_qs, u"info"_qs,
                                 u"xWARN"_qs, u"stdout"_qs, u" F "_qs,   u"\t"_qs,    u"\v"_qs,   u".123456Z"_qs,
                                 u"10:20:30"_qs, u"ERR"_qs, u"_"_qs,     u"\u00e9"_qs, u"critical"_qs, u"\n"_qs,
                                 u"1"_qs,   u"Z"_qs};
        quint32 seed = 4242;
        const auto next = [&](quint32 below) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % below;
        };
        int turnedAway = 0;
        for (int k = 0; k < 100000; ++k) {
            QString line = starts[qsizetype(next(quint32(starts.size())))];
            for (quint32 count = next(6); count > 0; --count)
                line += pieces[qsizetype(next(quint32(pieces.size())))];
            // Lines the quick test lets through prove nothing, since it may be wrong in that
            // direction. Only those it turns away are held against the pattern.
            if (line.isEmpty() || QelLogScanners::mayBeLevelLine(line))
                continue;
            ++turnedAway;
            QVERIFY2(!levelWord.firstMatch(line), qPrintable(line));
        }
        QVERIFY(turnedAway > 10000);
        // The pair differs only in "stdout F". With it, the word after the time is no level and
        // the pattern cannot skip ahead; without it, INFO follows the time directly.
        QVERIFY(!QelLogScanners::mayBeLevelLine(u"2026-01-15T10:00:00.123456Z stdout F INFO order 42 paid"_qs));
        QVERIFY(QelLogScanners::mayBeLevelLine(u"2026-01-15T10:00:00.123456Z INFO order 42 paid"_qs));
    }

    void plainAsciiAtEveryPosition_data()
    {
        QTest::addColumn<char16_t>("unit");
        QTest::addColumn<bool>("plain");
        QTest::newRow("space") << char16_t(u' ') << true;
        QTest::newRow("tilde") << char16_t(u'~') << true;
        QTest::newRow("tab") << char16_t(u'\t') << true;
        QTest::newRow("line feed") << char16_t(u'\n') << false;
        // 0x1F is one below the space and 0x7F one above the tilde, so these two rows pin down
        // both ends of the accepted range. Tab is the exception below it.
        QTest::newRow("unit separator") << char16_t(0x1F) << false;
        QTest::newRow("delete") << char16_t(0x7F) << false;
        QTest::newRow("no-break space") << char16_t(0xA0) << false;
        // The low byte of 0x8020 is that of a space and its top bit is set, so a check that
        // narrows units to bytes or compares them as signed numbers would get this one wrong.
        QTest::newRow("above 0x8000") << char16_t(0x8020) << false;
    }

    void plainAsciiAtEveryPosition()
    {
        QFETCH(char16_t, unit);
        QFETCH(bool, plain);
        // the lines are long enough to be read in blocks and leave units after the last one
        for (qsizetype size = 1; size <= 27; ++size) {
            // Moves the odd unit through every index, which makes 27 * 28 / 2 = 378 lines per row,
            // so it is met inside blocks, at their edges and among the units left over.
            for (qsizetype at = 0; at < size; ++at) {
                QString line(size, u'a');
                line[at] = QChar(unit);
                QVERIFY2(QelLogScanners::isPlainAscii(line) == plain, qPrintable(u"%1 at %2"_qs.arg(size).arg(at)));
            }
        }
    }

    void leaveOtherTextToThePatterns()
    {
        // This asserts that there is no answer, which differs from the answer false: a tab or a
        // letter outside ASCII makes the scanner decline.
        QVERIFY(!QelLogScanners::isLogfmtLine(u"a=1\tb=2"_qs));
        QVERIFY(!QelLogScanners::isLogfmtLine(u"a=é"_qs));
        // The tests that return a plain bool cannot decline, so for text they do not handle they
        // must say true and let the pattern decide.
        QVERIFY(QelLogScanners::mayBeLevelLine(u"é x"_qs));
        QVERIFY(!QelLogScanners::startsEntry(u"١٢:00:00"_qs));
        QVERIFY(!QelLogScanners::findClock(u"١٢:00:00"_qs));
        QVERIFY(QelLogScanners::mayStartWithDate(u"٢٠٢٤-01"_qs, u'-'));
        QelLogScanners::IsoLineParts parts;
        // One such letter in the message is enough to decline, although the date, level and dashes
        // before it are well formed.
        QVERIFY(!QelLogScanners::isoLine(u"2024-03-01 10:20:30 - INFO - é"_qs, parts));
    }
};

QTEST_APPLESS_MAIN(tst_QelLogScanners)
#include "tst_QelLogScanners.moc"
