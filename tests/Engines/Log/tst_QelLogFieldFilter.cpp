/*
 * Checks how filters are taken out of a search query, how a filter is matched against a log line,
 * and how a number is read from a text. Each data slot fills a table that Qt Test feeds row by row
 * to the slot of the same name. Expected filters are mostly compared by their id, the text form of
 * name, operator and value. Lines to match are built by hand or parsed from JSON, so some rows
 * depend on the log parser too.
 */
#include "Engines/Log/QelLogFieldFilter.h"
#include "Engines/Log/QelLogParsing.h"

#include <QTest>

using namespace DesktopWorkspace;
using Op = QelLogFieldFilter::Operator;

// Lets a filter be a column of test data. The macro specialises a Qt template, so it stands at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QelLogFieldFilter)

namespace {

// The names every extraction row starts from. "msg" is not among them, yet rows expect it to
// become a filter, so extract has to accept that name by itself.
const QSet<QString> kStandard{u"level"_qs, u"source"_qs, u"method"_qs, u"path"_qs, u"status"_qs,
                              u"duration"_qs, u"trace_id"_qs, u"message"_qs, u"time"_qs};

// The level is INFO unless a test changes it, and fields not passed stay empty, which the rows for
// missing values rely on.
QelLogLine lineWith(const QString &status, const QString &duration = {}, const QString &method = {})
{
    QelLogLine line;
    line.level = u"INFO"_qs;
    line.status = status;
    line.duration = duration;
    line.request.set({.method = method});
    return line;
}

} // namespace

class tst_QelLogFieldFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extracting_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("freeText");
        QTest::newRow("filter and word") << "level=error timeout" << QStringList{} << QStringList{"level=error"}
                                         << "timeout";
        QTest::newRow("quoted value") << "msg:\"connection reset\"" << QStringList{}
                                      << QStringList{"msg:\"connection reset\""} << "";
        // A name outside the set leaves the whole word, operator and value included, in the free
        // text.
        QTest::newRow("unknown field is free text") << "foo=bar x" << QStringList{} << QStringList{} << "foo=bar x";
        QTest::newRow("known field") << "foo=bar" << QStringList{"foo"} << QStringList{"foo=bar"} << "";
        QTest::newRow("field keeps its case") << "Status>=500" << QStringList{} << QStringList{"Status>=500"} << "";
        QTest::newRow("first operator wins") << "a=>5" << QStringList{"a"} << QStringList{"a=>5"} << "";
        // Without a closing quote the value runs to the end of the query and keeps its opening
        // quote. The id then quotes the value again, hence two quotes after the colon.
        QTest::newRow("unclosed quote") << "msg:\"open rest of it" << QStringList{}
                                        << QStringList{"msg:\"\"open rest of it\""} << "";
        // Runs of spaces between words shrink to one, and those at the ends go.
        QTest::newRow("two words") << "  disk   full " << QStringList{} << QStringList{} << "disk full";
    }
    void extracting()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, known);
        QSet<QString> names = kStandard;
        for (const QString &name : known)
            names.insert(name);
        const auto extracted = QelLogFieldFilter::extract(query, names);
        QStringList ids;
        for (const QelLogFieldFilter &filter : extracted.filters)
            ids.append(filter.id());
        QTEST(ids, "ids");
        QTEST(extracted.freeText, "freeText");
    }

    // The id "a=>5" reads the same wherever the operator ends, so this compares the parts: equals
    // with the value ">5".
    void splitsOperatorAfterName()
    {
        const auto extracted = QelLogFieldFilter::extract(u"a=>5"_qs, {u"a"_qs});
        QCOMPARE(extracted.filters.front(), (QelLogFieldFilter{u"a"_qs, Op::equals, u">5"_qs}));
        const auto open = QelLogFieldFilter::extract(u"msg:\"open rest"_qs, kStandard);
        QCOMPARE(open.filters.front().value, u"\"open rest"_qs);
    }

    void matching_data()
    {
        QTest::addColumn<QelLogFieldFilter>("filter");
        QTest::addColumn<QelLogLine>("line");
        QTest::addColumn<bool>("passes");
        const QelLogFieldFilter status{u"Status"_qs, Op::greaterOrEqual, u"500"_qs};
        QTest::newRow("status 500") << status << lineWith(u"500"_qs) << true;
        QTest::newRow("status 503") << status << lineWith(u"503"_qs) << true;
        QTest::newRow("status OK") << status << lineWith(u"OK"_qs) << false;
        // The name "duration_ms" reads the line's duration, and the comparison is numeric: as
        // text, "85ms" would sort after "100" and fail.
        const QelLogFieldFilter fast{u"duration_ms"_qs, Op::less, u"100"_qs};
        QTest::newRow("85ms") << fast << lineWith({}, u"85ms"_qs) << true;
        QTest::newRow("120ms") << fast << lineWith({}, u"120ms"_qs) << false;
        // An ordering comparison fails when the line has no value, whereas "not equals" passes, as
        // the row without a method shows.
        QTest::newRow("no duration") << fast << lineWith({}) << false;
        const QelLogFieldFilter notDebug{u"level"_qs, Op::notEquals, u"DEBUG"_qs};
        QelLogLine debug = lineWith({});
        debug.level = u"debug"_qs;
        QTest::newRow("level not debug") << notDebug << lineWith({}) << true;
        QTest::newRow("level debug any case") << notDebug << debug << false;
        const QelLogFieldFilter notGet{u"method"_qs, Op::notEquals, u"GET"_qs};
        QTest::newRow("method post") << notGet << lineWith({}, {}, u"POST"_qs) << true;
        QTest::newRow("method get") << notGet << lineWith({}, {}, u"GET"_qs) << false;
        QTest::newRow("no method") << notGet << lineWith({}) << true;
        QelLogLine reset = lineWith({});
        reset.message = u"Connection Reset by peer"_qs;
        QTest::newRow("contains ignoring case")
            << QelLogFieldFilter{u"msg"_qs, Op::contains, u"connection reset"_qs} << reset << true;
        // The dot belongs to the JSON key itself, and the number 42 equals the text "42".
        QTest::newRow("dotted member")
            << QelLogFieldFilter{u"user.id"_qs, Op::equals, u"42"_qs}
            << parseLogLine(u"{\"msg\":\"x\",\"user.id\":42}"_qs, 0) << true;
        QTest::newRow("object member as compact json")
            << QelLogFieldFilter{u"ctx"_qs, Op::contains, u"{\"a\":1}"_qs}
            << parseLogLine(u"{\"msg\":\"x\",\"ctx\":{\"a\":1}}"_qs, 0) << true;
    }
    void matching()
    {
        QFETCH(QelLogFieldFilter, filter);
        QFETCH(QelLogLine, line);
        QTEST(filter.matches(line), "passes");
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain") << " 12.5 " << 12.5 << true;
        QTest::newRow("unit") << "250ms" << 250.0 << true;
        // The unit is dropped, not converted: "1.5s" gives 1.5, not 1500.
        QTest::newRow("seconds") << "1.5s" << 1.5 << true;
        QTest::newRow("exponent") << "1e3" << 1000.0 << true;
        QTest::newRow("word") << "OK" << 0.0 << false;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        const auto value = QelLogFieldFilter::numericValue(text);
        QCOMPARE(value.has_value(), found);
        // An empty optional must not be dereferenced, so the 0.0 in the "word" row is never
        // compared.
        if (found)
            QTEST(*value, "value");
    }
};

QTEST_APPLESS_MAIN(tst_QelLogFieldFilter)
#include "tst_QelLogFieldFilter.moc"
