/*
 * Checks the path of pasted SQL from a dialect name through a script worker to an outcome that is
 * a result, unavailable or unreadable. The first tests cover plain functions: dialect names, the
 * dialect list and the reading of raw answers. The later ones run a SQLInspectionContext, or a
 * SQLInspectionPool that keeps one context for reuse, mostly with small hook scripts so that
 * failures and delays can be provoked by the input text. The last two turn to the application's
 * own scripts and to an inspection sent in two steps.
 */
#include "Engines/Paste/SQLInspection.h"
#include "Engines/SQL/SQLPasteReport.h"

#include "HostPlatform/Cancellation.h"

#include <QTest>
#include <QThread>

#include <future>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

// Lets the outcome kind be a column of test data, which readsAnswers_data declares and
// readsAnswers fetches.
Q_DECLARE_METATYPE(SQLInspectionOutcome::Kind)

namespace {

// Two stand-ins for the libraries, "simulate" and the hook "inspect" of the test data.
QStringList hookScripts()
{
    // QStringLiteral needs a string literal, so the build has to define this macro as a quoted
    // path.
    const QString data = QStringLiteral(QUILLBOX_TEST_DATA) + u"/SQL/"_s;
    // Four paths, as many as sqlInspectionScripts() returns, with the inspecting script last as it
    // is there. The first three are the same empty file, so a test may drop or spoil one of them
    // without losing the hook.
    return {data + u"empty.js"_s, data + u"empty.js"_s, data + u"empty.js"_s, data + u"hook.js"_s};
}

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data is not a test:
// it fills the table for its namesake, which then runs once per row. There are no members, so a
// test builds its own pool or context and leaves no worker state to the next.
class tst_SQLInspection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialects_data();
    void dialects();
    void rawValuesAreExact_data();
    void rawValuesAreExact();
    void dialectListLeavesOutAuto();
    void readsAnswers_data();
    void readsAnswers();
    void missingScriptIsUnavailable();
    void passesTextAndDialectUnchanged();
    void exceptionLeavesNextCallClean();
    void scriptThatNeverAnswersEndsAtTheLimit();
    void secondCallerGetsAContextOfItsOwn();
    void inspectionWaitsForTheContextBeingPrepared();
    void realScriptsFindEveryScript();
    void twoStepsAnswerAsOne();
};

void tst_SQLInspection::dialects_data()
{
    QTest::addColumn<SQLDialect>("dialect");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("parserName");
    // The parser name in this row is not compared, because dialects() skips that check for the
    // automatic dialect.
    QTest::addRow("auto") << SQLDialect::automatic << u"auto"_s << u"Auto"_s << QString();
    QTest::addRow("bigquery") << SQLDialect::bigquery << u"bigquery"_s << u"BigQuery"_s << u"BigQuery"_s;
    QTest::addRow("postgresql") << SQLDialect::postgresql << u"postgresql"_s << u"PostgreSQL"_s << u"Postgresql"_s;
    QTest::addRow("mysql") << SQLDialect::mysql << u"mysql"_s << u"MySQL"_s << u"MySQL"_s;
    QTest::addRow("mariadb") << SQLDialect::mariadb << u"mariadb"_s << u"MariaDB"_s << u"MariaDB"_s;
    QTest::addRow("sqlite") << SQLDialect::sqlite << u"sqlite"_s << u"SQLite"_s << u"SQLite"_s;
    // Shows why three names are kept: the raw value tsql, the title SQL Server and the parser's
    // TransactSQL all belong to one dialect and are not interchangeable.
    QTest::addRow("tsql") << SQLDialect::tsql << u"tsql"_s << u"SQL Server"_s << u"TransactSQL"_s;
    QTest::addRow("snowflake") << SQLDialect::snowflake << u"snowflake"_s << u"Snowflake"_s << u"Snowflake"_s;
    QTest::addRow("redshift") << SQLDialect::redshift << u"redshift"_s << u"Redshift"_s << u"Redshift"_s;
    QTest::addRow("hive") << SQLDialect::hive << u"hive"_s << u"Hive"_s << u"Hive"_s;
    QTest::addRow("db2") << SQLDialect::db2 << u"db2"_s << u"DB2"_s << u"DB2"_s;
}

void tst_SQLInspection::dialects()
{
    QFETCH(SQLDialect, dialect);
    QFETCH(QString, raw);
    QFETCH(QString, title);
    QFETCH(QString, parserName);
    QCOMPARE(SQLDialects::rawValue(dialect), raw);
    QCOMPARE(SQLDialects::title(dialect), title);
    if (dialect != SQLDialect::automatic)
        QCOMPARE(SQLDialects::parserName(dialect), parserName);
    // The way back from the raw value must reach the same dialect, so two dialects can't share a
    // raw value.
    QCOMPARE(SQLDialects::fromRawValue(raw), std::optional(dialect));
}

void tst_SQLInspection::rawValuesAreExact_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addRow("upper case") << u"TSQL"_s;
    QTest::addRow("title case") << u"Auto"_s;
    QTest::addRow("shortened") << u"postgres"_s;
    // A parser name is no raw value, although for some dialects, such as MySQL, the two differ in
    // case alone.
    QTest::addRow("parser name") << u"TransactSQL"_s;
    QTest::addRow("empty") << QString();
}

void tst_SQLInspection::rawValuesAreExact()
{
    QFETCH(QString, raw);
    QVERIFY(!SQLDialects::fromRawValue(raw));
}

void tst_SQLInspection::dialectListLeavesOutAuto()
{
    const auto list = OrderedJSON::parse(sqlDialectListJSON());
    // QVERIFY leaves the test on failure, so the dereferences below run on a parsed array.
    QVERIFY(list && list->isArray());
    QCOMPARE(list->elements().size(), 10);
    for (qsizetype i = 0; i < 10; ++i) {
        // The list starts one case later than allCases, whose first case is the automatic one:
        // entry 0 is compared with allCases.at(1), entry 9 with allCases.at(10).
        const SQLDialect dialect = SQLDialects::allCases.at(i + 1);
        const OrderedJSON &entry = list->elements().at(i);
        // Exactly id, name and title; a further member in the JSON has to be added here too.
        QCOMPARE(entry.members().size(), 3);
        QCOMPARE(entry.find(u"id")->text(), SQLDialects::rawValue(dialect));
        QCOMPARE(entry.find(u"name")->text(), SQLDialects::parserName(dialect));
        QCOMPARE(entry.find(u"title")->text(), SQLDialects::title(dialect));
    }
}

void tst_SQLInspection::readsAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<SQLInspectionOutcome::Kind>("kind");
    QTest::addRow("result") << QByteArray(R"({"id":1,"result":{"statements":2}})") << SQLInspectionOutcome::Kind::result;
    // An object without members is still a result. What counts is that the value is an object, so
    // the list and the string below are unreadable.
    QTest::addRow("empty result") << QByteArray(R"({"id":1,"result":{}})") << SQLInspectionOutcome::Kind::result;
    QTest::addRow("no result") << QByteArray(R"({"id":1})") << SQLInspectionOutcome::Kind::unreadable;
    QTest::addRow("list result") << QByteArray(R"({"id":1,"result":[1]})") << SQLInspectionOutcome::Kind::unreadable;
    QTest::addRow("string result") << QByteArray(R"({"id":1,"result":"x"})") << SQLInspectionOutcome::Kind::unreadable;
    QTest::addRow("unavailable") << QByteArray(R"({"id":1,"unavailable":true})") << SQLInspectionOutcome::Kind::unavailable;
    // The flag must be the boolean true. The number 1 isn't converted, and with no result beside
    // it the answer is unreadable.
    QTest::addRow("unavailable not a bool") << QByteArray(R"({"id":1,"unavailable":1})")
                                            << SQLInspectionOutcome::Kind::unreadable;
    QTest::addRow("cut off") << QByteArray(R"({"id":1,"result":{"statements")") << SQLInspectionOutcome::Kind::unreadable;
    QTest::addRow("not JSON") << QByteArray("boom") << SQLInspectionOutcome::Kind::unreadable;
}

void tst_SQLInspection::readsAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(SQLInspectionOutcome::Kind, kind);
    const SQLInspectionOutcome outcome = readSQLInspectionAnswer(answer);
    QCOMPARE(outcome.kind, kind);
    // Holds in both directions: a result outcome carries an object, and the other kinds must not
    // carry one that a caller could mistake for an answer.
    QCOMPARE(outcome.result.isObject(), kind == SQLInspectionOutcome::Kind::result);
}

void tst_SQLInspection::missingScriptIsUnavailable()
{
    QStringList scripts = hookScripts();
    // Leaves three paths. The constructor still succeeds; the failure shows up as the outcome of
    // inspect().
    scripts.removeAt(1);
    SQLInspectionPool pool(scripts);
    const SQLInspectionOutcome outcome = pool.inspect(u"SELECT 1"_s, SQLDialect::automatic);
    QCOMPARE(outcome.kind, SQLInspectionOutcome::Kind::unavailable);
    QCOMPARE(sqlReportFromOutcome(outcome, u"SELECT 1"_s, SQLDialect::automatic).summary, u"SQL parser could not be loaded."_s);
    // A second call repeats the outcome, and the failed attempts leave no context in the pool.
    QCOMPARE(pool.inspect(u"SELECT 1"_s, SQLDialect::automatic).kind, SQLInspectionOutcome::Kind::unavailable);
    QVERIFY(!pool.holdsContext());
    // A null pool is a permitted argument and gives an outcome like that of scripts that don't
    // load.
    QCOMPARE(runSQLInspection(nullptr, u"SELECT 1"_s, SQLDialect::mysql).kind, SQLInspectionOutcome::Kind::unavailable);

    // Four paths, one of them no file: the worker cannot load it.
    scripts = hookScripts();
    scripts[0] += u".missing"_s;
    QVERIFY(!SQLInspectionContext::make(scripts));
}

void tst_SQLInspection::passesTextAndDialectUnchanged()
{
    SQLInspectionPool pool(hookScripts());
    // Quote, double quote, backslash, a non-ASCII letter, a surrogate pair, newline and tab:
    // characters that wrong escaping or encoding on the way to the worker and back would alter.
    const QString text = u"SELECT '\"\\\u00e9\U0001F600\n\t'; DROP TABLE x"_s;
    const SQLInspectionOutcome outcome = pool.inspect(text, SQLDialect::tsql);
    QCOMPARE(outcome.kind, SQLInspectionOutcome::Kind::result);
    QCOMPARE(outcome.result.find(u"formatted")->text(), text);
    QCOMPARE(outcome.result.find(u"dialect")->text(), u"tsql"_s);
    // The count is a JSON number; text() gives its digits, hence the comparison with a string.
    QCOMPARE(outcome.result.find(u"statements")->text(), u"10"_s);
    QVERIFY(pool.holdsContext());
}

void tst_SQLInspection::exceptionLeavesNextCallClean()
{
    auto context = SQLInspectionContext::make(hookScripts());
    QVERIFY(context);
    QCOMPARE(context->run(u"throw"_s, SQLDialect::automatic).kind, SQLInspectionOutcome::Kind::unreadable);
    QCOMPARE(context->run(u"string"_s, SQLDialect::automatic).kind, SQLInspectionOutcome::Kind::unreadable);
    QCOMPARE(context->run(u"SELECT 1"_s, SQLDialect::automatic).kind, SQLInspectionOutcome::Kind::result);
    // One start for three calls: an unreadable answer caused by the script costs neither the
    // worker nor the call after it.
    QCOMPARE(context->startCount(), 1);
}

void tst_SQLInspection::scriptThatNeverAnswersEndsAtTheLimit()
{
    auto context = SQLInspectionContext::make(hookScripts());
    QVERIFY(context);
    // Blocks until the context gives up on the worker, so this test lasts as long as that limit.
    const SQLInspectionOutcome stuck = context->run(u"loop"_s, SQLDialect::automatic);
    QCOMPARE(stuck.kind, SQLInspectionOutcome::Kind::unreadable);
    const PasteReport report = sqlReportFromOutcome(stuck, u"loop"_s, SQLDialect::automatic);
    QCOMPARE(report.summary, u"SQL parser could not analyze this input."_s);
    // The report still shows the pasted text as its first section, so a failed analysis doesn't
    // hide the input.
    QCOMPARE(report.sections.first().content, PasteSection::Content(PasteSection::Text{u"loop"_s, true}));
    // The stuck worker was killed; the next inspection gets a fresh one.
    QCOMPARE(context->run(u"SELECT 1"_s, SQLDialect::automatic).kind, SQLInspectionOutcome::Kind::result);
    QCOMPARE(context->startCount(), 2);
}

void tst_SQLInspection::secondCallerGetsAContextOfItsOwn()
{
    SQLInspectionPool pool(hookScripts());
    // Creates the shared context first, so that the slow call below finds it ready and occupies it
    // at once.
    QCOMPARE(pool.inspect(u"warm"_s, SQLDialect::automatic).kind, SQLInspectionOutcome::Kind::result);
    // The async policy forces a second thread; a deferred call would not start before get() and
    // the two would never overlap. The lambda borrows the pool, which is fine on an early return
    // as well: the future is destroyed before the pool, and its destructor waits for the task.
    auto slow = std::async(std::launch::async, [&pool] { return pool.inspect(u"sleep"_s, SQLDialect::automatic); });
    QThread::msleep(300); // the shared context is busy for a second
    const SQLInspectionOutcome quick = pool.inspect(u"quick"_s, SQLDialect::automatic);
    QCOMPARE(quick.kind, SQLInspectionOutcome::Kind::result);
    QCOMPARE(quick.result.find(u"formatted")->text(), u"quick"_s);
    QCOMPARE(slow.get().kind, SQLInspectionOutcome::Kind::result);
}

// The application prepares the shared context once idle after launch; a paste that comes
// while Node starts waits for that worker rather than starting a second one.
void tst_SQLInspection::inspectionWaitsForTheContextBeingPrepared()
{
    SQLInspectionPool pool(hookScripts());
    QVERIFY(!pool.holdsContext());
    auto preparing = std::async(std::launch::async, [&pool] { pool.prepare(); });
    QThread::msleep(20); // Node is still starting
    const SQLInspectionOutcome first = pool.inspect(u"pid"_s, SQLDialect::automatic);
    // Joins the thread before holdsContext() is asked, and rethrows here anything prepare() threw.
    preparing.get();
    QVERIFY(pool.holdsContext());
    QCOMPARE(first.kind, SQLInspectionOutcome::Kind::result);
    const SQLInspectionOutcome later = pool.inspect(u"pid"_s, SQLDialect::automatic);
    // The answer to this input is taken as the mark of the worker: equal texts mean that the paste
    // made during preparation and the later one were served by the same one.
    QCOMPARE(later.result.find(u"formatted")->text(), first.result.find(u"formatted")->text());

    // Scripts that do not load leave nothing prepared; an inspection then says so.
    QStringList scripts = hookScripts();
    scripts.removeAt(1);
    SQLInspectionPool broken(scripts);
    broken.prepare();
    QVERIFY(!broken.holdsContext());
    QCOMPARE(broken.inspect(u"SELECT 1"_s, SQLDialect::automatic).kind, SQLInspectionOutcome::Kind::unavailable);
}

void tst_SQLInspection::realScriptsFindEveryScript()
{
    QCOMPARE(sqlInspectionScripts().size(), 4);
    // Position matters as well as presence, so the first and last paths are checked by index.
    QVERIFY(sqlInspectionScripts().at(0).endsWith(u"node-sql-parser/index.js"));
    QVERIFY(sqlInspectionScripts().at(3).endsWith(u"SQL/inspect.js"));
}

// The opening read while the rest of the split is made answers as the whole split sent at
// once does; a rest that finds the opening other than sent has its request read instead,
// and a paste cancelled meanwhile leaves the context to the next one.
void tst_SQLInspection::twoStepsAnswerAsOne()
{
    SQLInspectionPool pool;
    const QString text = u"CREATE TABLE t (a INT); INSERT INTO u (b) VALUES (1);"_s;
    const QString opening = text.first(23);
    const QString ranges = u"\"ranges\":[[0,23]],\"restFrom\":24"_s;
    const QString rest = u"\"total\":2,\"names\":[{\"text\":\"INSERT INTO u (b) VALUES (1);\",\"at\":1}]"_s;
    // The first step carries the opening and its ranges, and namesFollow announces that the total
    // and the names come later.
    const SQLInspectionRequest first{opening, u'{' + ranges + u",\"namesFollow\":true}"_s};

    // The reference answer: the same ranges and rest joined in one object. The INSERT has at 1,
    // its position counted from zero among the two statements.
    const SQLInspectionOutcome once = pool.inspect(opening, SQLDialect::mysql, u'{' + ranges + u',' + rest + u'}');
    QCOMPARE(once.kind, SQLInspectionOutcome::Kind::result);
    QCOMPARE(once.result.find(u"statements")->text(), u"2"_s);
    QCOMPARE(once.result.find(u"tables")->elements().size(), 2);
    const SQLInspectionOutcome twice =
        pool.inspect(first, SQLDialect::mysql, [&]() -> SQLInspectionRest { return u'{' + rest + u'}'; });
    QCOMPARE(twice.kind, SQLInspectionOutcome::Kind::result);
    QCOMPARE(twice.result, once.result);

    // The callback may return the rest as a string or, as here, a whole request that replaces the
    // opening. The declared return type lets either form convert to SQLInspectionRest.
    const SQLInspectionOutcome instead = pool.inspect(first, SQLDialect::mysql, [&]() -> SQLInspectionRest {
        return SQLInspectionRequest{text, QString()};
    });
    QCOMPARE(instead.kind, SQLInspectionOutcome::Kind::result);
    QCOMPARE(instead.result.find(u"formatted")->text(), pool.inspect(text, SQLDialect::mysql).result.find(u"formatted")->text());

    // A cancellation thrown while the rest is being made must pass through inspect() to the
    // caller, not turn into an unreadable outcome.
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, pool.inspect(first, SQLDialect::mysql, []() -> SQLInspectionRest {
        throw HostPlatform::Cancelled();
    }));
    // The opening the cancelled paste left is not taken for the next paste's.
    const SQLInspectionOutcome after = pool.inspect(u"UPDATE v SET c = 1"_s, SQLDialect::mysql);
    QCOMPARE(after.kind, SQLInspectionOutcome::Kind::result);
    QCOMPARE(after.result.find(u"statements")->text(), u"1"_s);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_SQLInspection)
#include "tst_SQLInspection.moc"
