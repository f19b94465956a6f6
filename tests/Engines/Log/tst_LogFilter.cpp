/*
 * Tests log filtering two ways: by the filter's own rule for one entry, and by a classification
 * made over a list and then asked for counts and positions. Small tables first pin down how a
 * level word, a status text and a service field are read. Later tests build rows from modular
 * patterns, take `filter.matches` as the reference and require the same answers from the
 * classification, whether it was made whole, from pieces or by the paste worker. Queries pass the
 * list that was classified, since the answers are positions in it.
 */
#include "Engines/Log/LogFilter.h"
#include "Engines/Paste/PasteAnalysisWorker.h"
#include "Engines/Log/PasteLogLevel.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using LogFeature::LogField;
using LogFeature::LogSummaryRow;

namespace {

// The stack trace pointer stays null unless asked for, so a non-null pointer marks an entry with a
// trace. Time, method and duration are left empty, which keeps their columns unfilled until a test
// sets them on a row.
LogSummaryRow entry(qint64 id, QString level, QString status, QList<LogField> fields = {}, bool trace = false)
{
    LogSummaryRow row;
    row.id = id;
    row.level = std::move(level);
    row.status = std::move(status);
    row.fields = std::move(fields);
    row.raw = u"line %1"_s.arg(id);
    if (trace)
        row.stackTrace = std::make_shared<const LogFeature::LogStackTrace>(
            LogFeature::LogStackTrace{u"Java"_s, u"Boom"_s, {LogFeature::LogStackFrame::make(0, u"a"_s, {})}});
    return row;
}

// A missing service puts no condition on entries, while a present but empty one asks for entries
// without a service. The default therefore has to be std::nullopt and not an empty string.
LogFilter filterOf(QSet<QString> statuses, QSet<QString> levels, bool trace = false,
                   std::optional<QString> service = std::nullopt)
{
    return LogFilter{std::move(statuses), std::move(levels), trace, std::move(service)};
}

QList<qint64> ids(const QList<LogSummaryRow> &rows)
{
    QList<qint64> result;
    for (const LogSummaryRow &row : rows)
        result.append(row.id);
    return result;
}

// Scales the counts of one pattern to its repeats: {14, 7, 7, 7} * 1400 gives {19600, 9800, 9800,
// 9800}. The array is taken by value, so the caller's own stays unchanged.
template<size_t N>
std::array<qsizetype, N> operator*(std::array<qsizetype, N> counts, int factor)
{
    for (qsizetype &count : counts)
        count *= factor;
    return counts;
}

} // namespace

// Qt Test pairs a test slot with the slot of the same name ending in _data, calls that one first
// to fill the table, then runs the test once per row. Renaming one of a pair without the other
// leaves QFETCH without its data.
class tst_LogFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelWords_data();
    void levelWords();
    void statusClasses_data();
    void statusClasses();
    void services_data();
    void services();
    void filtering_data();
    void filtering();
    void equalFiltersHashAlike();
    void classificationAgreesWithMatches_data();
    void classificationAgreesWithMatches();
    void piecesClassifyAsTheList_data();
    void piecesClassifyAsTheList();
    void everyFilterKeepsWhatMatches_data();
    void everyFilterKeepsWhatMatches();
    void workerClassifiesTheReportsLog_data();
    void workerClassifiesTheReportsLog();
};

void tst_LogFilter::levelWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("level"); // empty for none
    for (const char *word : {"warning", "Warning", "WARNING", "40"})
        QTest::addRow("%s", word) << QString::fromUtf8(word) << u"Warn"_s;
    for (const char *word : {"err", "50", "60", "fatal", "EMERG"})
        QTest::addRow("%s", word) << QString::fromUtf8(word) << u"Error"_s;
    QTest::addRow("information") << u"information"_s << u"Info"_s;
    QTest::addRow("30") << u"30"_s << u"Info"_s;
    for (const char *word : {"finest", "10", "20", "verbose"})
        QTest::addRow("%s", word) << QString::fromUtf8(word) << u"Debug"_s;
    // The whole word has to match: 55 and 70 are not rounded to a neighbouring level, spaces
    // around a word are not trimmed, and "warnings" is not accepted for its beginning.
    for (const char *word : {"5", "55", "70", " warn", "warn ", "", "warnings"})
        QTest::addRow("none '%s'", word) << QString::fromUtf8(word) << QString();
}

void tst_LogFilter::levelWords()
{
    QFETCH(QString, word);
    QFETCH(QString, level);
    // A word without a level becomes an empty string here, which is how the table writes it.
    QCOMPARE(normalizedLogLevel(word).value_or(QString()), level);
}

void tst_LogFilter::statusClasses_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusClass"); // empty for none
    // Blanks such as spaces, tabs and a leading no-break space are passed over, but the line break
    // further down leaves the status without a class.
    QTest::addRow("spaces") << u"  404 "_s << u"4xx"_s;
    QTest::addRow("tab") << u"\t404\t"_s << u"4xx"_s;
    QTest::addRow("no-break space") << u"\u00A0404"_s << u"4xx"_s;
    // The value of the number decides, not its spelling: a plus sign or a leading zero changes
    // nothing, so 0404 is 404 and falls in 4xx.
    QTest::addRow("plus") << u"+200"_s << u"2xx"_s;
    QTest::addRow("leading zero") << u"0404"_s << u"4xx"_s;
    // The accepted range is 100 to 599 with both ends included; 99 and 600 below lie just outside
    // it.
    QTest::addRow("100") << u"100"_s << u"1xx"_s;
    QTest::addRow("302") << u"302"_s << u"3xx"_s;
    QTest::addRow("599") << u"599"_s << u"5xx"_s;
    QTest::addRow("line break") << u"404\n"_s << QString();
    QTest::addRow("99") << u"99"_s << QString();
    QTest::addRow("600") << u"600"_s << QString();
    QTest::addRow("-200") << u"-200"_s << QString();
    QTest::addRow("words") << u"404 Not Found"_s << QString();
    QTest::addRow("lone plus") << u"+"_s << QString();
    QTest::addRow("empty") << QString() << QString();
    // Twenty nines do not fit in 64 bits, so parsing has to give up and not wrap round to a number
    // that might have a class.
    QTest::addRow("beyond 64 bits") << u"99999999999999999999"_s << QString();
    // Only ASCII digits count, although Unicode gives these characters the digit values 4, 0 and
    // 4.
    QTest::addRow("full-width digits") << u"\uFF14\uFF10\uFF14"_s << QString();
}

void tst_LogFilter::statusClasses()
{
    QFETCH(QString, status);
    QFETCH(QString, statusClass);
    QCOMPARE(httpStatusClass(status).value_or(QString()), statusClass);
}

void tst_LogFilter::services_data()
{
    QTest::addColumn<QList<LogField>>("fields");
    QTest::addColumn<QString>("service");
    // An empty value does not settle the service; the search moves on to the next candidate name.
    QTest::addRow("empty service, then app") << QList<LogField>{{u"service"_s, QString()}, {u"app"_s, u"web"_s}} << u"web"_s;
    QTest::addRow("upper-case name") << QList<LogField>{{u"SERVICE"_s, u"Api"_s}} << u"Api"_s;
    // Only the first field of a name is looked at, so its empty value hides the later one.
    QTest::addRow("second of a name is not read")
        << QList<LogField>{{u"service"_s, QString()}, {u"service"_s, u"late"_s}} << QString();
    QTest::addRow("no fields") << QList<LogField>{} << QString();
    QTest::addRow("candidate order beats field order")
        << QList<LogField>{{u"pod"_s, u"p-1"_s}, {u"logger"_s, u"main"_s}} << u"main"_s;
    // The value is returned as written, with the spaces around it.
    QTest::addRow("dotted name") << QList<LogField>{{u"service.name"_s, u" checkout "_s}} << u" checkout "_s;
    // Unicode case folding turns U+017F into a plain s, so a comparison based on it would wrongly
    // accept this name.
    QTest::addRow("long s is no s") << QList<LogField>{{u"\u017Fervice"_s, u"x"_s}} << QString();
}

void tst_LogFilter::services()
{
    QFETCH(QList<LogField>, fields);
    QFETCH(QString, service);
    QCOMPARE(serviceName(entry(0, {}, {}, fields)), service);
}

void tst_LogFilter::filtering_data()
{
    QTest::addColumn<LogFilter>("filter");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QList<qint64>>("kept");
    // 0: ERROR 500 api trace, 1: warn 404 web, 2: INFO (no status), 3: debug abc api, 4: no level 201
    QTest::addRow("empty") << LogFilter{} << false << QList<qint64>{0, 1, 2, 3, 4};
    QTest::addRow("4xx") << filterOf({u"4xx"_s}, {}) << true << QList<qint64>{1};
    QTest::addRow("4xx or 5xx") << filterOf({u"4xx"_s, u"5xx"_s}, {}) << true << QList<qint64>{0, 1};
    QTest::addRow("Error") << filterOf({}, {u"Error"_s}) << true << QList<qint64>{0};
    // Values within one set are alternatives, but the status and level conditions must both hold.
    // Entry 0 is Error with 5xx and entry 1 is 4xx with Warn, so nothing is left.
    QTest::addRow("Error and 4xx") << filterOf({u"4xx"_s}, {u"Error"_s}) << true << QList<qint64>{};
    QTest::addRow("trace") << filterOf({}, {}, true) << true << QList<qint64>{0};
    // Entry 0 names api in its service field and entry 3 in its component field; both count as the
    // service.
    QTest::addRow("service api") << filterOf({}, {}, false, u"api"_s) << true << QList<qint64>{0, 3};
    QTest::addRow("service is case-sensitive") << filterOf({}, {}, false, u"API"_s) << true << QList<qint64>{};
    QTest::addRow("empty service keeps entries without one")
        << filterOf({}, {}, false, QString()) << true << QList<qint64>{2, 4};
    // A class that no status falls into still restricts the list, so it drops every entry and is
    // not ignored.
    QTest::addRow("unknown class") << filterOf({u"9xx"_s}, {}) << true << QList<qint64>{};
}

void tst_LogFilter::filtering()
{
    QFETCH(LogFilter, filter);
    QFETCH(bool, active);
    QFETCH(QList<qint64>, kept);
    const QList<LogSummaryRow> rows{
        entry(0, u"ERROR"_s, u"500"_s, {{u"service"_s, u"api"_s}}, true),
        entry(1, u"warn"_s, u"404"_s, {{u"app"_s, u"web"_s}}),
        entry(2, u"INFO"_s, QString()),
        entry(3, u"debug"_s, u"abc"_s, {{u"component"_s, u"api"_s}}),
        entry(4, QString(), u"201"_s),
    };
    QCOMPARE(filter.isActive(), active);
    QCOMPARE(ids(filter.filtered(rows)), kept);
    const LogClassification classes(rows);
    // Filtering the rows, counting from the classes and listing positions from them must agree.
    // Positions are turned into ids below to compare with the same table column.
    QCOMPARE(classes.matchCount(rows, filter), kept.size());
    QList<qint64> indices;
    for (const qsizetype i : classes.matchingIndices(rows, filter))
        indices.append(rows[i].id);
    QCOMPARE(indices, kept);
}

void tst_LogFilter::equalFiltersHashAlike()
{
    const LogFilter a = filterOf({u"4xx"_s, u"5xx"_s}, {u"Error"_s}, true, u"api"_s);
    // The statuses are given in the opposite order to a, because neither equality nor the hash may
    // depend on how a set was filled.
    const LogFilter b = filterOf({u"5xx"_s, u"4xx"_s}, {u"Error"_s}, true, u"api"_s);
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));
    // The two differ only in the service, empty against missing, and they select different
    // entries.
    QVERIFY(filterOf({}, {}, false, QString()) != LogFilter{});
}

void tst_LogFilter::classificationAgreesWithMatches_data()
{
    QTest::addColumn<int>("repeats");
    QTest::addRow("one piece") << 1;
    // Long enough to be classified in pieces at once, with a service first seen late.
    QTest::addRow("in pieces") << 1400;
}

void tst_LogFilter::classificationAgreesWithMatches()
{
    QFETCH(int, repeats);
    QList<LogSummaryRow> rows;
    const QStringList levels{u"ERROR"_s, u"warning"_s, u"info"_s, u"Trace"_s, u"bogus"_s, QString(), u"60"_s};
    const QStringList statuses{u"200"_s, u" 404"_s, u"503"_s, u"302"_s, u"x"_s, QString(), u"101"_s};
    for (int repeat = 0; repeat < repeats; ++repeat) {
        // "late" first turns up in the last quarter. With 1400 repeats that is from repeat 1051,
        // as 1051 * 4 = 4204 exceeds 4200; with one repeat, 0 > 3 fails and the name does not
        // occur.
        const QString late = repeat * 4 > repeats * 3 ? u"late"_s : u"b"_s;
        // 49 entries pair each of the 7 levels with each of the 7 statuses once, which makes the
        // counts per repeat easy to derive.
        for (qint64 i = 0; i < 49; ++i)
            rows.append(entry(rows.size(), levels[i % 7], statuses[i / 7], {{u"app"_s, i % 3 ? u"a"_s : late}}, i % 5 == 0));
    }
    const LogClassification classes(rows);
    QCOMPARE(classes.size(), rows.size());
    // Each status occurs on 7 of the 49 entries; "x" and the empty one have no class and are not
    // counted. The parentheses keep the macro from splitting its arguments at the commas inside
    // the braces.
    QCOMPARE(classes.statusCounts(), (std::array<qsizetype, 5>{7, 7, 7, 7, 7}) * repeats);
    // Error gets 14 because both ERROR and 60 stand for it. The bogus and empty levels add to no
    // count.
    QCOMPARE(classes.levelCounts(), (std::array<qsizetype, 4>{14, 7, 7, 7}) * repeats);
    // The index is a multiple of 5 for 0, 5 and so on up to 45, ten times in 49 entries.
    QCOMPARE(classes.traceCount(), 10 * repeats);
    // The first filter keeps one entry per repeat, index 1 with status 200 and level warning. The
    // last keeps nothing for a single repeat, but for 1400 it keeps 17 entries in each of the last
    // 349, 5933 in total.
    const QList<LogFilter> filters{
        filterOf({u"2xx"_s}, {u"Warn"_s}), filterOf({u"4xx"_s, u"1xx"_s}, {}, true),
        filterOf({}, {u"Debug"_s, u"Error"_s}, false, u"a"_s), filterOf({}, {}, true, u"b"_s),
        filterOf({}, {}, false, u"late"_s)};
    for (const LogFilter &filter : filters) {
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (filter.matches(rows[i]))
                expected.append(i);
        }
        QCOMPARE(classes.matchCount(rows, filter), expected.size());
        QCOMPARE(classes.matchingIndices(rows, filter), expected);
    }
    // The columns a table shows: filled by some entry, here only the last one of the last piece.
    QCOMPARE(classes.filled(), (LogClassification::Filled{false, true, false, true, false}));
    // The rows change after classes was made, so the new flags need a fresh classification. Time
    // is the first flag and duration the last; the third, for method, stays false.
    rows.last().time = u"12:00"_s;
    rows.last().duration = u"3ms"_s;
    QCOMPARE(LogClassification(rows).filled(), (LogClassification::Filled{true, true, false, true, true}));
}

void tst_LogFilter::piecesClassifyAsTheList_data()
{
    QTest::addColumn<QList<qsizetype>>("pieceEnds");
    QTest::addRow("one piece") << QList<qsizetype>{300};
    QTest::addRow("three pieces") << QList<qsizetype>{1, 120, 300};
    QTest::addRow("an empty piece between") << QList<qsizetype>{150, 150, 300};
}

// A list classified a piece at a time as it is made (as the log report does) gets the
// classes, counts and filled columns of the whole list, and the filter's answers; the
// texts are many more than the few compared before hashing.
void tst_LogFilter::piecesClassifyAsTheList()
{
    QFETCH(QList<qsizetype>, pieceEnds);
    const QStringList levels{u"ERROR"_s, u"warning"_s, u"info"_s,   u"Trace"_s, u"bogus"_s, QString(), u"60"_s,
                             u"WARN"_s,  u"Fatal"_s,   u"notice"_s, u"DEBUG"_s, u"30"_s,    u"fine"_s};
    QList<LogSummaryRow> rows;
    for (qsizetype i = 0; i < 300; ++i) {
        // Numbers run from 100 up to at most 619, so some lie past the last class: entry 14 gets
        // 100 + 518 = 618. Every eleventh entry has a text that is no number.
        const QString status = i % 11 == 10 ? u"n/a"_s : QString::number(100 + (i * 37) % 520);
        rows.append(entry(i, levels[i % levels.size()], status, {}, i % 7 == 0));
    }
    // Entries 42 and 250 fall into different pieces in both split tables, so the filled columns
    // come out right only if the flags of the pieces are joined.
    rows[42].time = u"12:00"_s;
    rows[250].method = u"GET"_s;
    std::vector<LogClassification::Piece> pieces;
    qsizetype first = 0;
    for (const qsizetype end : pieceEnds) {
        // A piece is made for the number of entries it will receive: ends of 1, 120 and 300 give
        // 1, 119 and 180. Two equal ends give 0, and the loop below adds nothing.
        LogClassification::Piece piece(end - first);
        for (qsizetype i = first; i < end; ++i)
            piece.add(rows[i]);
        // Pieces are collected in list order, because that order decides the position of their
        // entries in the whole.
        pieces.push_back(std::move(piece));
        first = end;
    }
    const LogClassification classes(std::move(pieces));
    const LogClassification whole(rows);
    QCOMPARE(classes, whole);
    QCOMPARE(classes.statusCounts(), whole.statusCounts());
    QCOMPARE(classes.levelCounts(), whole.levelCounts());
    QCOMPARE(classes.traceCount(), whole.traceCount());
    QCOMPARE(classes.filled(), (LogClassification::Filled{true, true, true, true, false}));
    QList<LogFilter> filters;
    for (const QStringView status : LogClassification::statusClasses)
        filters.append(filterOf({status.toString()}, {}));
    for (const QStringView level : LogClassification::levelNames)
        filters.append(filterOf({}, {level.toString()}, true));
    filters.append(filterOf({u"2xx"_s, u"5xx"_s}, {u"Error"_s, u"Info"_s}));
    filters.append(LogFilter{});
    // The copy is taken before the first matchCount or matchingIndices call, so it cannot simply
    // have inherited a finished list of positions.
    const LogClassification copy = classes;
    for (const LogFilter &filter : filters) {
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (filter.matches(rows[i]))
                expected.append(i);
        }
        QCOMPARE(classes.matchCount(rows, filter), expected.size());
        QCOMPARE(classes.matchingIndices(rows, filter), expected);
        QCOMPARE(copy.matchingIndices(rows, filter), expected);
    }
    // Every index is one list, shared by the copies, however often it is asked for.
    QVERIFY(copy.matchingIndices(rows, LogFilter{}).constData() == classes.matchingIndices(rows, LogFilter{}).constData());
}

void tst_LogFilter::everyFilterKeepsWhatMatches_data()
{
    QTest::addColumn<qsizetype>("length");
    // Thirteen entries all lie within the first run of equal ones, so a filter keeps either all of
    // them or none.
    QTest::addRow("shorter than a group") << qsizetype(13);
    QTest::addRow("groups and a rest") << qsizetype(16 * 23 + 11);
    QTest::addRow("whole groups") << qsizetype(16 * 40);
}

// Every combination of status classes, level names and the trace chip, over entries of
// every class, some runs of them all kept or all dropped: the classification keeps the
// entries the filter's own rule keeps, in order.
void tst_LogFilter::everyFilterKeepsWhatMatches()
{
    QFETCH(qsizetype, length);
    const QStringList levels{u"ERROR"_s, u"warn"_s, u"Info"_s, u"debug"_s, u"bogus"_s, QString()};
    const QStringList statuses{u"101"_s, u"200"_s, u" 302"_s, u"404"_s, u"503"_s, u"99"_s, QString()};
    QList<LogSummaryRow> rows;
    for (qsizetype i = 0; i < length; ++i) {
        // Runs of 20 equal entries every 100, else entries that change from one to the next.
        const qsizetype k = i % 100 < 20 ? i / 100 : i * 7 + i / 3;
        // Entries 0 to 19 have k = 0, giving ERROR, 101 and a trace. Entry 20 has k = 140 + 6 =
        // 146: 146 % 6 = 2 gives Info, 73 % 7 = 3 gives 404, and 29 % 3 = 2 gives no trace. The
        // different divisors keep the three properties from changing in step.
        rows.append(entry(i, levels[k % levels.size()], statuses[(k / 2) % statuses.size()], {}, (k / 5) % 3 == 0));
    }
    const LogClassification classes(rows);
    const qsizetype statusCount = qsizetype(LogClassification::statusClasses.size());
    const qsizetype levelCount = qsizetype(LogClassification::levelNames.size());
    // Each bit puts one class or level into the filter, and 0 leaves the set empty, which means no
    // condition. A statusSet of 5, binary 00101, takes the first and third class. Five classes and
    // four levels make 32 * 16 * 2 = 1024 filters.
    for (int statusSet = 0; statusSet < (1 << statusCount); ++statusSet) {
        for (int levelSet = 0; levelSet < (1 << levelCount); ++levelSet) {
            for (const bool trace : {false, true}) {
                LogFilter filter;
                for (qsizetype s = 0; s < statusCount; ++s) {
                    if (statusSet & (1 << s))
                        filter.statuses.insert(LogClassification::statusClasses[size_t(s)].toString());
                }
                for (qsizetype l = 0; l < levelCount; ++l) {
                    if (levelSet & (1 << l))
                        filter.levels.insert(LogClassification::levelNames[size_t(l)].toString());
                }
                filter.hasStackTrace = trace;
                QList<qsizetype> expected;
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    if (filter.matches(rows[i]))
                        expected.append(i);
                }
                QCOMPARE(classes.matchCount(rows, filter), expected.size());
                QCOMPARE(classes.matchingIndices(rows, filter), expected);
            }
        }
    }
}

void tst_LogFilter::workerClassifiesTheReportsLog_data()
{
    QTest::addColumn<int>("lines");
    QTest::addRow("short") << 30;
    // Long enough for the report to make its entries, and their classes, in pieces.
    QTest::addRow("in pieces") << 30 * 700;
}

void tst_LogFilter::workerClassifiesTheReportsLog()
{
    QFETCH(int, lines);
    // Level, service and status repeat every 3, 2 and 5 lines, so the whole pattern repeats every
    // 30. The expected counts hold only if the number of lines is a multiple of 30.
    const int times = lines / 30;
    const QDateTime now = QDateTime::fromString(u"2026-01-15T12:00:00Z"_s, Qt::ISODate);
    QString log;
    for (int i = 0; i < lines; ++i)
        log += u"{\"time\":\"2026-01-15T11:00:%1Z\",\"level\":\"%2\",\"service\":\"%3\",\"msg\":\"GET /x\",\"status\":%4}\n"_s
                   .arg(i, 2, 10, QChar(u'0'))
                   .arg(i % 3 ? u"info"_s : u"error"_s, i % 2 ? u"search"_s : u"checkout"_s)
                   .arg(i % 5 ? 200 : 404);
    const auto result = PasteAnalysisWorker::run(log, std::nullopt, SQLDialect::automatic, now);
    // The outer result, the inner one and the report are checked in this order before they are
    // dereferenced. QVERIFY returns from the test when it fails, so the lines below do not read
    // through an empty result.
    QVERIFY(result && *result && (*result)->report);
    const PasteAnalysisWorker::Output &output = **result;
    const QList<LogSummaryRow> *entries = PasteAnalysisWorker::logEntries(*output.report);
    QVERIFY(entries);
    QCOMPARE(entries->size(), lines);
    QVERIFY(output.logClasses);
    QCOMPARE(*output.logClasses, LogClassification(*entries));
    // Every fifth line has status 404, 6 in 30, and the other 24 have 200.
    QCOMPARE(output.logClasses->statusCounts(), (std::array<qsizetype, 5>{0, 24, 0, 6, 0}) * times);
    QCOMPARE(output.logClasses->levelCounts(), LogClassification(*entries).levelCounts());
    QCOMPARE(output.logClasses->filled(), LogClassification(*entries).filled());
    // Services are found apart (on another thread) and taken by every copy.
    const LogClassification copy = *output.logClasses;
    QVERIFY(!copy.hasServices());
    // The services are given to the original only, after the copy was made. The copy sees them
    // because both share the place where they are kept.
    output.logClasses->adoptServices(LogClassification::servicesOf(*entries));
    QVERIFY(copy.hasServices());
    const LogFilter checkout = filterOf({u"4xx"_s}, {}, false, u"checkout"_s);
    QCOMPARE(copy.matchCount(*entries, checkout), checkout.filtered(*entries).size());
    QCOMPARE(copy.matchCount(*entries, checkout), 3 * times);
    // Services of another list are refused.
    const LogClassification other(*entries);
    // Three services cannot belong to a list of at least 30 entries, so the classification stays
    // without any.
    other.adoptServices(LogClassification::servicesOf(entries->first(3)));
    QVERIFY(!other.hasServices());

    const auto json = PasteAnalysisWorker::run(u"{\"a\": 1}"_s, std::nullopt, SQLDialect::automatic, now);
    QVERIFY(json && *json && (*json)->report);
    // A paste that is a plain JSON object still gets a report but no log classes, so callers must
    // check the pointer before using it.
    QVERIFY(!(*json)->logClasses);
}

// Runs the tests without creating an application object. The moc output is included after the
// class because Q_OBJECT is used in a source file and the generated code needs the full
// definition.
QTEST_APPLESS_MAIN(tst_LogFilter)
#include "tst_LogFilter.moc"
