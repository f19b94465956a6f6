#pragma once

#include "Engines/JSON/OrderedJSON.h"
#include "Engines/SQL/SQLDialect.h"

#include <QByteArrayView>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <variant>

namespace HostPlatform {
class JavaScriptWorker;
}

namespace WorkspaceFeature {

// The result of one SQL inspection by the scripts.
struct SQLInspectionOutcome
{
    enum class Kind {
        unavailable, // the scripts could not all be loaded
        unreadable,  // the scripts ran, but no readable result came back (or not in time)
        result,
    };
    Kind kind = Kind::unreadable;
    OrderedJSON result; // the object "inspectSQL" returned, for Kind::result

    static SQLInspectionOutcome unavailable() { return {Kind::unavailable, {}}; }
    static SQLInspectionOutcome unreadable() { return {Kind::unreadable, {}}; }
};

// The text one inspection sends, and its split (see SQLInspectionContext::run).
struct SQLInspectionRequest
{
    QString text;
    QString split;
};

// What completes an inspection begun on its opening alone: the rest of its split, a JSON
// object of the paste's "total", "names" and "namesLeft"; or, when the opening sent proved
// other than the paste's, the request to make instead.
using SQLInspectionRest = std::variant<QString, SQLInspectionRequest>;

// The four scripts of SQL inspection, always in this order: node-sql-parser and
// sql-formatter from the installed npm packages, then our own "simulate" and "inspect",
// which define `inspectSQL(text, dialect, dialectList)`. Only the files that exist are
// listed; the list is made once per process.
const QStringList &sqlInspectionScripts();

// The third argument of `inspectSQL`: every dialect but `auto`, in declaration order, as
// {"id", "name", "title"} objects.
QString sqlDialectListJSON();

// A Node worker primed with the inspection scripts: the scripts' one JavaScript context.
// Used by one caller at a time.
class SQLInspectionContext
{
public:
    // Past this an inspection has its worker killed and comes back unreadable: a
    // pathological or huge paste never holds the paste analysis worker.
    static constexpr int timeLimitMs = 5000;

    ~SQLInspectionContext();

    // A started and primed worker; none unless all four scripts are there and load.
    static std::unique_ptr<SQLInspectionContext> make(const QStringList &scripts = sqlInspectionScripts());

    // `split`, when given, is a JSON object of the statements the app has already found in
    // the paste, of which `text` is then only the opening (see sqlPasteReport).
    SQLInspectionOutcome run(const QString &text, SQLDialect dialect, const QString &split = {});
    // The same in two steps: `opening`, whose split says "namesFollow", goes to the script,
    // and while the script reads it `rest` runs on the calling thread, once, whatever comes
    // of the opening; what it returns completes the inspection.
    SQLInspectionOutcome run(const SQLInspectionRequest &opening, SQLDialect dialect,
                             const std::function<SQLInspectionRest()> &rest);

    // Worker processes started so far (a killed worker is started again on the next run).
    int startCount() const;

private:
    explicit SQLInspectionContext(std::unique_ptr<HostPlatform::JavaScriptWorker> worker);
    std::unique_ptr<HostPlatform::JavaScriptWorker> m_worker;
};

// One inspection: `unavailable` without a context, else the context's run.
SQLInspectionOutcome runSQLInspection(SQLInspectionContext *context, const QString &text, SQLDialect dialect,
                                      const QString &split = {});
// One inspection in two steps; `rest` runs once, with a context or without.
SQLInspectionOutcome runSQLInspection(SQLInspectionContext *context, const SQLInspectionRequest &opening,
                                      SQLDialect dialect, const std::function<SQLInspectionRest()> &rest);

// The worker's answer line read into an outcome. Any bytes give an outcome.
SQLInspectionOutcome readSQLInspectionAnswer(QByteArrayView answer);

// The warm context shared by every inspection of the process. The lock is only tried: a
// caller that finds it held pays for a context of its own for that one call, never waits.
class SQLInspectionPool
{
public:
    explicit SQLInspectionPool(QStringList scripts = sqlInspectionScripts());
    ~SQLInspectionPool();

    static SQLInspectionPool &shared();

    SQLInspectionOutcome inspect(const QString &text, SQLDialect dialect, const QString &split = {});
    SQLInspectionOutcome inspect(const SQLInspectionRequest &opening, SQLDialect dialect,
                                 const std::function<SQLInspectionRest()> &rest);
    // Makes the shared context ahead of the first inspection, blocking the calling thread
    // while Node starts, loads the scripts and reads one short statement. An inspection
    // asked for meanwhile waits for this context rather than starting one of its own.
    void prepare();

    // Whether the shared context has been made (tests check a failed make stores none).
    bool holdsContext();

private:
    // Runs `inspection` with the shared context, or with one of its own when that is in use.
    SQLInspectionOutcome withContext(const std::function<SQLInspectionOutcome(SQLInspectionContext *)> &inspection);

    QStringList m_scripts;
    QMutex m_lock;
    std::atomic<bool> m_preparing = false;
    std::unique_ptr<SQLInspectionContext> m_context;
};

} // namespace WorkspaceFeature
