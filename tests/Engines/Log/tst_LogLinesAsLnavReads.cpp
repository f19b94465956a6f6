// The Log Viewer's entries against lnav's reading of the same lines: the sample lines of
// lnav's own format definitions (../shared/conformance/lnav-formats, with lnav 0.11.1's
// reading of each in lnav.json), and log files of generated lines that lnav on this machine
// reads as they are written.

#include "Engines/Log/QelLogParsing.h"
#include "Engines/Log/QelLogTime.h"
#include "PeerProgram.h"
#include "Support/ConformanceSuite.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using DesktopWorkspace::QelLogLine;

namespace {

// lnav's level words in the Log Viewer's four levels and TRACE: no level ("unknown") and a
// notice read as INFO, and every level past error as ERROR.
QString levelOfLnav(const QString &lnav)
{
    if (lnav == u"unknown" || lnav == u"notice" || lnav == u"info" || lnav == u"stats")
        return u"INFO"_s;
    if (lnav == u"warning")
        return u"WARN"_s;
    if (lnav == u"error" || lnav == u"critical" || lnav == u"fatal")
        return u"ERROR"_s;
    if (lnav.startsWith(u"debug"))
        return u"DEBUG"_s;
    if (lnav == u"trace")
        return u"TRACE"_s;
    return lnav.toUpper();
}

// The entry's time as lnav writes it, the wall clock the line writes: "2026-03-14
// 10:12:33.000", or only "10:12:33.000" for a time without a year. None without a time.
std::optional<QString> wallTime(const QelLogLine &line)
{
    const auto instant = DesktopWorkspace::QelLogTime::instant(line.timestamp);
    if (!instant || line.timestamp.isEmpty())
        return std::nullopt;
    double seconds = instant->seconds;
    // the time column names the zone of a time that is not UTC
    if (const qsizetype space = line.time.indexOf(u' '); instant->hasDate && space > 0)
        seconds += DesktopWorkspace::QelLogTime::zoneOffset(QStringView(line.time).sliced(space + 1));
    const qint64 milliseconds = qint64(std::floor(seconds * 1000 + 0.0005));
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
    return wall.toString(instant->hasDate ? u"yyyy-MM-dd HH:mm:ss.zzz"_s : u"HH:mm:ss.zzz"_s);
}

// Whether our time is lnav's: all of it where the line names its year, the clock where not.
bool sameTime(const QString &ours, const QString &lnav)
{
    return ours.size() == 12 ? lnav.endsWith(ours) : ours == lnav;
}

// The entry's time in UTC, as lnav would give it with the zone the line writes after the clock
// lnav shows: the Log Viewer keeps an access log's time in UTC, lnav the wall clock written.
bool sameInstant(const QelLogLine &line, const QString &lnav)
{
    const auto instant = DesktopWorkspace::QelLogTime::instant(line.timestamp);
    static const QRegularExpression zoned(u"(\\d{2}:\\d{2}:\\d{2})(?:[.,:]\\d+)? ?(Z|[+-]\\d{2}:?\\d{2})\\b"_s);
    const qsizetype clock = line.raw.indexOf(lnav.mid(11, 8));
    const QRegularExpressionMatch written =
        zoned.match(line.raw, std::max<qsizetype>(clock, 0), QRegularExpression::NormalMatch,
                    QRegularExpression::AnchorAtOffsetMatchOption);
    if (!instant || !instant->hasDate || clock < 0 || !written.hasMatch())
        return false;
    const int offset = DesktopWorkspace::QelLogTime::zoneOffset(written.captured(2));
    const QDateTime wall = QDateTime::fromString(lnav.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    QDateTime utc(wall.date(), wall.time(), Qt::UTC);
    return qint64(std::floor(instant->seconds)) == utc.toSecsSinceEpoch() - offset;
}

// Whether lnav's time is the line's own: its minutes and seconds are written in the entry, or
// a count of seconds since the epoch in it is that time. lnav gives a line whose time it does
// not read the time of an entry beside it.
bool timeFromLine(const QString &raw, const QString &lnav)
{
    const QString minutes = lnav.mid(14, 5);
    const QString fraction = lnav.mid(20, 3);
    for (qsizetype at = raw.indexOf(minutes); at >= 0; at = raw.indexOf(minutes, at + 1)) {
        if (fraction == u"000" || raw.mid(at + 6, 3) == fraction)
            return true;
    }
    static const QRegularExpression count(u"(?<!\\d)\\d{10}(?!\\d)"_s);
    for (const QRegularExpressionMatch &found : count.globalMatch(raw)) {
        if (QDateTime::fromSecsSinceEpoch(found.captured().toLongLong(), Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_s)
            == lnav.left(19))
            return true;
    }
    return false;
}

struct Difference
{
    const char *format;
    int entry;
    const char *level; // ours
};

// Where the Log Viewer reads a line's level otherwise than lnav 0.11.1, on purpose:
// - an access log's 4xx is a warning, as Home and Quick Paste count it;
// - a level the line names where lnav's format has none (env_logger's "ERROR", Laravel's
//   "local.ERROR");
// - strace: a call that failed (-1 and an errno) is an error to lnav, a call to the viewer;
// - cloud-init's "util.py[DEBUG]" after a syslog header lnav 0.11.1 does not read.
constexpr Difference kDeliberate[] = {
    {"access_log", 1, "WARN"},        {"env_logger_log", 0, "ERROR"}, {"laravel_log", 1, "ERROR"},
    {"laravel_log", 2, "ERROR"},      {"strace_log", 1, "INFO"},     {"syslog_log", 2, "DEBUG"},
};

// The entries the Log Viewer reads where lnav 0.11.1 takes the line into the entry above, its
// format not reading it: a line that opens with a date-time, or with a level word, starts an
// entry of its own.
constexpr std::pair<const char *, int> kOwnEntries[] = {
    {"block_log", 2}, {"openamdb_log", 2}, {"syslog_log", 7}, {"vmk_log", 3}, {"vmk_log", 4}, {"vmw_vc_svc_log", 3},
};

bool isOwnEntry(const QString &format, int entry)
{
    return std::any_of(std::begin(kOwnEntries), std::end(kOwnEntries), [&](const auto &own) {
        return format == QLatin1StringView(own.first) && entry == own.second;
    });
}

const char *deliberateLevel(const QString &format, int entry)
{
    for (const Difference &difference : kDeliberate) {
        if (format == QLatin1StringView(difference.format) && entry == difference.entry)
            return difference.level;
    }
    return nullptr;
}

// lnav's reading of a file: the line each entry starts at, its level and its time (`;SELECT
// log_line, log_level, log_time FROM all_logs`); none where lnav is not on this machine.
std::optional<QList<QStringList>> lnavReading(const QString &text)
{
    QTemporaryFile file;
    if (!file.open())
        return std::nullopt;
    file.write(text.toUtf8());
    file.flush();
    const std::optional<QString> csv = peerOutput(u"lnav"_s, {u"-n"_s, u"-c"_s, u";SELECT log_line, log_level, log_time FROM all_logs"_s,
                                                              u"-c"_s, u":write-csv-to -"_s, file.fileName()});
    if (!csv)
        return std::nullopt;
    QList<QStringList> rows;
    const QStringList lines = csv->split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1))
        rows.append(line.split(u','));
    return rows;
}

// A time as one of the forms lnav's generic reading knows writes it.
struct TimeForm
{
    const char *name;
    QString (*write)(const QDateTime &);
    bool levelAfter; // lnav reads a level word after it (after the others it takes the word for a zone,
                     // or leaves the line out)
};

const TimeForm kTimeForms[] = {
    {"iso space", [](const QDateTime &t) { return t.toString(u"yyyy-MM-dd HH:mm:ss"_s); }, true},
    {"iso T", [](const QDateTime &t) { return t.toString(u"yyyy-MM-ddTHH:mm:ss"_s); }, true},
    {"iso millis", [](const QDateTime &t) { return t.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s); }, true},
    {"iso comma", [](const QDateTime &t) { return t.toString(u"yyyy-MM-dd HH:mm:ss,zzz"_s); }, true},
    {"iso micros Z", [](const QDateTime &t) { return t.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u"123Z"_s; }, true},
    {"iso offset", [](const QDateTime &t) { return t.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u"+01:00"_s; }, true},
    {"iso millis offset", [](const QDateTime &t) { return t.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) + u" +0100"_s; }, true},
    {"slashed", [](const QDateTime &t) { return t.toString(u"yyyy/MM/dd HH:mm:ss"_s); }, true},
    {"bracketed", [](const QDateTime &t) { return u'[' + t.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u']'; }, true},
    // lnav reads these lines as its block_log, which has no level
    {"bracketed Z", [](const QDateTime &t) { return u'[' + t.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u"Z]"_s; }, false},
    {"access log", [](const QDateTime &t) { return u'[' + t.toString(u"dd/MMM/yyyy:HH:mm:ss"_s) + u" +0000]"_s; }, false},
    {"compact", [](const QDateTime &t) { return t.toString(u"yyyyMMdd HH:mm:ss"_s); }, true},
    {"clock", [](const QDateTime &t) { return t.toString(u"HH:mm:ss"_s); }, true},
    {"clock millis", [](const QDateTime &t) { return t.toString(u"HH:mm:ss.zzz"_s); }, true},
    {"syslog", [](const QDateTime &t) { return t.toString(u"MMM dd HH:mm:ss"_s); }, false},
    {"ctime", [](const QDateTime &t) { return t.toString(u"ddd MMM dd HH:mm:ss yyyy"_s); }, false},
    {"day month year", [](const QDateTime &t) { return t.toString(u"dd MMM yyyy HH:mm:ss"_s); }, false},
};

// A level word as programs write it in its place, in a case of theirs.
QString placedLevel(QRandomGenerator &random)
{
    static const QStringList words{u"TRACE"_s, u"DEBUG"_s, u"INFO"_s,    u"NOTICE"_s, u"WARN"_s,
                                   u"WARNING"_s, u"ERROR"_s, u"CRITICAL"_s, u"FATAL"_s};
    QString word = words[random.bounded(int(words.size()))];
    switch (random.bounded(3)) {
    case 1: word = word.toLower(); break;
    case 2: word = word.left(1) + word.mid(1).toLower(); break;
    default: break;
    }
    // lnav 0.11 knows the trace level only in lower case; the viewer reads it in any
    if (word.compare(u"trace"_s, Qt::CaseInsensitive) == 0)
        word = word.toLower();
    switch (random.bounded(5)) {
    case 1: return u'[' + word + u']';
    case 2: return word + u':';
    case 3: return u"| "_s + word + u" |"_s;
    case 4: return u"[main] "_s + word;
    default: return word;
    }
}

// A message without a level word: words, a bracketed context, a pipe, a JSON object after them.
QString message(QRandomGenerator &random)
{
    static const QStringList words{u"order"_s, u"cart"_s, u"payment"_s, u"user"_s, u"sent"_s, u"took"_s,
                                   u"retry"_s, u"queue"_s, u"Zoë"_s, u"emoji 🚀"_s, u"id=42"_s, u"a|b"_s};
    QStringList parts;
    for (int k = 1 + random.bounded(4); k > 0; --k)
        parts.append(words[random.bounded(int(words.size()))]);
    switch (random.bounded(4)) {
    case 1: parts.append(u"[req=7f3a user=ann]"_s); break;
    case 2: parts.append(u"{\"k\":\"v\",\"n\":1}"_s); break;
    case 3: parts.prepend(u"(pool-1)"_s); break;
    default: break;
    }
    return parts.join(u' ');
}

} // namespace

class tst_LogLinesAsLnavReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every entry of the samples of lnav's formats: lnav's level, except where listed, and a
    // time wherever lnav read one from the line, the same wall clock to the millisecond.
    void formatSamplesReadAsLnav_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonArray>("lnav");
        const QString suite = conformanceSuite(u"lnav-formats"_s);
        if (suite.isEmpty())
            return;
        const QJsonObject readings = QJsonDocument::fromJson(conformanceFileText(suite + u"/lnav.json"_s).toUtf8()).object();
        for (auto reading = readings.begin(); reading != readings.end(); ++reading) {
            const QJsonArray entries = reading.value().toArray();
            if (entries.isEmpty())
                continue;
            QTest::addRow("%s", qPrintable(reading.key()))
                << reading.key() << conformanceFileText(suite + u"/formats/"_s + reading.key() + u".log"_s) << entries;
        }
    }
    void formatSamplesReadAsLnav()
    {
        if (conformanceSuite(u"lnav-formats"_s).isEmpty())
            QSKIP("../shared/conformance/lnav-formats is not beside the project");
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QJsonArray, lnav);

        QList<QelLogLine> lines;
        const QList<QelLogLine> parsed = DesktopWorkspace::parseLogLines(text, {}, {}, 1);
        for (int k = 0; k < parsed.size(); ++k) {
            if (!isOwnEntry(format, k))
                lines.append(parsed[k]);
        }
        QCOMPARE(lines.size(), lnav.size());
        for (int k = 0; k < lines.size(); ++k) {
            const QelLogLine &line = lines[k];
            const QString level = lnav[k].toArray()[0].toString();
            const QString time = lnav[k].toArray()[1].toString();
            const QString what = u"%1 entry %2: %3"_s.arg(format).arg(k).arg(line.raw.left(80));
            if (level == u"invalid")
                continue;
            const char *deliberate = deliberateLevel(format, k);
            QVERIFY2(line.level == (deliberate ? QString::fromLatin1(deliberate) : levelOfLnav(level)),
                     qPrintable(what + u": "_s + line.level + u", lnav "_s + level));
            if (!timeFromLine(line.raw, time))
                continue;
            const std::optional<QString> ours = wallTime(line);
            QVERIFY2(ours, qPrintable(what + u" has no time, lnav "_s + time));
            QVERIFY2(sameTime(*ours, time) || sameInstant(line, time),
                     qPrintable(what + u": "_s + *ours + u", lnav "_s + time));
        }
    }

    // Generated logs, one file for each form of time lnav's generic reading knows, its lines
    // with a level word in one of the places programs write it or none, and messages with
    // brackets, pipes, JSON and letters beyond ASCII: each entry's level and time are lnav's
    // reading of the same file.
    void generatedLinesReadAsLnav_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<quint32>("seed");
        for (int form = 0; form < int(std::size(kTimeForms)); ++form) {
            for (quint32 seed : {1u, 2u})
                QTest::addRow("%s, seed %u", kTimeForms[form].name, seed) << form << seed;
        }
    }
    void generatedLinesReadAsLnav()
    {
        QFETCH(int, form);
        QFETCH(quint32, seed);
        const TimeForm &writer = kTimeForms[form];
        QRandomGenerator random(seed * 7919 + quint32(form));
        QDateTime time(QDate(2026, 3, 14), QTime(9, 58, 7, 125), Qt::UTC);
        QString text;
        constexpr int kLines = 40;
        for (int n = 0; n < kLines; ++n) {
            time = time.addMSecs(random.bounded(1, 90'000));
            QString line = writer.write(time);
            if (writer.levelAfter && random.bounded(4) > 0)
                line += u' ' + placedLevel(random);
            text += line + u' ' + message(random) + u'\n';
        }
        const QList<QelLogLine> lines = DesktopWorkspace::parseLogLines(text, {}, {}, 1);
        QCOMPARE(lines.size(), kLines);
        for (const QelLogLine &line : lines)
            QVERIFY2(wallTime(line), qPrintable(line.raw + u" has no time"_s));
        const std::optional<QList<QStringList>> peer = lnavReading(text);
        if (!peer)
            QSKIP("lnav is not on PATH");
        // lnav's generic reading leaves out many lines of a form it reads less surely (a day
        // before its month): those it reads are compared
        QVERIFY2(peer->size() >= 5, qPrintable(u"lnav read %1 lines"_s.arg(peer->size())));
        for (const QStringList &row : *peer) {
            const QelLogLine &line = lines[row[0].toInt()];
            QVERIFY2(line.level == levelOfLnav(row[1]), qPrintable(line.raw + u": "_s + line.level + u", lnav "_s + row[1]));
            const std::optional<QString> ours = wallTime(line);
            QVERIFY2(sameTime(*ours, row[2]) || sameInstant(line, row[2]),
                     qPrintable(line.raw + u": "_s + *ours + u", lnav "_s + row[2]));
        }
    }
};

QTEST_GUILESS_MAIN(tst_LogLinesAsLnavReads)
#include "tst_LogLinesAsLnavReads.moc"
