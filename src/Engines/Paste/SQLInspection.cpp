/*
 * Runs SQL text through parser scripts in a Node worker and turns the worker's JSON answer into an
 * outcome. A request passes from the pool to a context, which is either the shared one, used under
 * the pool's lock, or one made for that call; the context writes the request as JSON, calls the
 * worker and reads the answer back. Failures become outcome kinds: no context gives unavailable, a
 * failed call or an answer that cannot be read gives unreadable. An inspection may also go in two
 * requests, so that the caller can work while the worker reads the opening.
 */
#include "Engines/Paste/SQLInspection.h"

#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteSignposts.h"

#include "HostPlatform/JavaScriptWorker.h"
#include "HostPlatform/NodeRuntime.h"
#include "HostPlatform/ParallelPieces.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// Loading the parser (megabytes of script) is slow only once; far past it the worker is stuck.
constexpr int primeTimeLimitMs = 20000;

// The text is escaped as a JSON string, but `split` is spliced in as it stands, so it must already
// be valid JSON or the whole request is not.
QByteArray inspectionRequest(const QString &text, SQLDialect dialect, const QString &split)
{
    QString line;
    line.reserve(text.size() + 1024);
    line += u"{\"op\":\"sql\",\"text\":"_s;
    // Copies runs of plain text whole: a paste of megabytes goes to the worker quickly.
    PasteFormat::appendJSONString(text, line);
    line += u",\"dialect\":"_s;
    OrderedJSON::appendStringLiteral(SQLDialects::rawValue(dialect), line);
    line += u",\"dialects\":"_s + sqlDialectListJSON();
    // An empty split leaves the key out: "split": with no value after it would not be JSON.
    if (!split.isEmpty())
        line += u",\"split\":"_s + split;
    line += u'}';
    return line.toUtf8();
}

QByteArray restRequest(const QString &rest)
{
    return (u"{\"op\":\"sql\",\"rest\":"_s + rest + u'}').toUtf8();
}

} // namespace

const QStringList &sqlInspectionScripts()
{
    // Built once, under the guard C++ puts on a local static, so a script installed later is not
    // seen until the process restarts.
    static const QStringList scripts = [] {
        QStringList found;
        for (const QString &path : {HostPlatform::nodePackageFile(u"node-sql-parser/index.js"),
                                    HostPlatform::nodePackageFile(u"sql-formatter/dist/cjs/index.js"),
                                    HostPlatform::javaScriptWorkerScript(u"SQL/simulate.js"),
                                    HostPlatform::javaScriptWorkerScript(u"SQL/inspect.js")}) {
            // A script that cannot be read shortens the list, and make() then refuses it by its
            // count.
            if (QFileInfo(path).isReadable())
                found.append(path);
        }
        return found;
    }();
    return scripts;
}

QString sqlDialectListJSON()
{
    static const QString list = [] {
        QString json = u"["_s;
        for (SQLDialect dialect : SQLDialects::allCases) {
            if (dialect == SQLDialect::automatic)
                continue;
            // Only the opening bracket makes the size 1, so the first object gets no comma,
            // whichever cases were skipped before it.
            if (json.size() > 1)
                json += u',';
            json += u"{\"id\":"_s;
            OrderedJSON::appendStringLiteral(SQLDialects::rawValue(dialect), json);
            json += u",\"name\":"_s;
            OrderedJSON::appendStringLiteral(SQLDialects::parserName(dialect), json);
            json += u",\"title\":"_s;
            OrderedJSON::appendStringLiteral(SQLDialects::title(dialect), json);
            json += u'}';
        }
        return json + u']';
    }();
    return list;
}

SQLInspectionContext::SQLInspectionContext(std::unique_ptr<HostPlatform::JavaScriptWorker> worker)
    : m_worker(std::move(worker))
{
}

// Defined here because the header only declares JavaScriptWorker, and deleting it needs the
// complete type.
SQLInspectionContext::~SQLInspectionContext() = default;

std::unique_ptr<SQLInspectionContext> SQLInspectionContext::make(const QStringList &scripts)
{
    auto interval = beginPasteSignpost(u"SQL VM initialization"_s);
    // The worker's thread needs the application's event loop machinery.
    if (scripts.size() != 4 || !QCoreApplication::instance()) {
        endPasteSignpost(interval);
        return nullptr;
    }
    HostPlatform::JavaScriptWorkerSetup setup;
    setup.nodeOptions = {u"--expose-gc"_s};
    setup.script = HostPlatform::javaScriptWorkerScript(u"worker.mjs");
    setup.arguments = scripts;
    auto worker = std::make_unique<HostPlatform::JavaScriptWorker>(std::move(setup));
    const auto primed = worker->call(R"({"op":"sql","prime":true})", primeTimeLimitMs);
    endPasteSignpost(interval);
    // The reply must hold these exact bytes, with no space after the colon. On failure `worker`
    // still owns the worker and destroys it on return.
    if (!primed || !primed->contains(R"("ready":true)"))
        return nullptr;
    return std::unique_ptr<SQLInspectionContext>(new SQLInspectionContext(std::move(worker)));
}

SQLInspectionOutcome SQLInspectionContext::run(const QString &text, SQLDialect dialect, const QString &split)
{
    auto inspection = beginPasteSignpost(u"SQL inspection"_s);
    const auto answer = m_worker->call(inspectionRequest(text, dialect, split), timeLimitMs);
    endPasteSignpost(inspection);
    return answer ? readSQLInspectionAnswer(*answer) : SQLInspectionOutcome::unreadable();
}

SQLInspectionOutcome SQLInspectionContext::run(const SQLInspectionRequest &opening, SQLDialect dialect,
                                               const std::function<SQLInspectionRest()> &rest)
{
    auto inspection = beginPasteSignpost(u"SQL inspection"_s);
    // Written by the background piece and read here only after wait(), so the two threads do not
    // touch it at once.
    std::expected<QByteArray, HostPlatform::JavaScriptWorkerFailure> opened;
    HostPlatform::BackgroundPiece reading(
        [&] { opened = m_worker->call(inspectionRequest(opening.text, dialect, opening.split), timeLimitMs); });
    // Run before `opened` is looked at, so the caller's work happens once even when the opening
    // fails.
    const SQLInspectionRest completion = rest();
    reading.wait();
    endPasteSignpost(inspection);
    if (!opened)
        return SQLInspectionOutcome::unreadable();
    // Quotes inside JSON strings are escaped, so pasted SQL that contains this text cannot match.
    // An answer that is not pending is final, and `completion` goes unused.
    if (!opened->contains(R"("pending":true)"))
        return readSQLInspectionAnswer(*opened);
    // The script drops the opening it read at the next request, this one too.
    if (const auto *instead = std::get_if<SQLInspectionRequest>(&completion))
        return run(instead->text, dialect, instead->split);
    auto finishing = beginPasteSignpost(u"SQL inspection"_s);
    const auto answer = m_worker->call(restRequest(std::get<QString>(completion)), timeLimitMs);
    endPasteSignpost(finishing);
    return answer ? readSQLInspectionAnswer(*answer) : SQLInspectionOutcome::unreadable();
}

int SQLInspectionContext::startCount() const
{
    return m_worker->startCount();
}

SQLInspectionOutcome runSQLInspection(SQLInspectionContext *context, const QString &text, SQLDialect dialect,
                                      const QString &split)
{
    return context ? context->run(text, dialect, split) : SQLInspectionOutcome::unavailable();
}

SQLInspectionOutcome runSQLInspection(SQLInspectionContext *context, const SQLInspectionRequest &opening,
                                      SQLDialect dialect, const std::function<SQLInspectionRest()> &rest)
{
    if (context)
        return context->run(opening, dialect, rest);
    (void)rest();
    return SQLInspectionOutcome::unavailable();
}

SQLInspectionOutcome readSQLInspectionAnswer(QByteArrayView answer)
{
    const auto parsed = OrderedJSON::parseUtf8(answer);
    if (!parsed || !parsed->isObject())
        return SQLInspectionOutcome::unreadable();
    // Only a true flag counts: {"unavailable":false,"result":{}} goes on and is read as a result.
    if (const OrderedJSON *unavailable = parsed->find(u"unavailable"); unavailable && unavailable->isBool()
        && unavailable->boolValue())
        return SQLInspectionOutcome::unavailable();
    const OrderedJSON *result = parsed->find(u"result");
    if (!result || !result->isObject())
        return SQLInspectionOutcome::unreadable();
    return {SQLInspectionOutcome::Kind::result, *result};
}

SQLInspectionPool::SQLInspectionPool(QStringList scripts)
    : m_scripts(std::move(scripts))
{
}

SQLInspectionPool::~SQLInspectionPool() = default;

SQLInspectionPool &SQLInspectionPool::shared()
{
    static SQLInspectionPool pool;
    return pool;
}

void SQLInspectionPool::prepare()
{
    // Set before the lock is taken: a caller whose tryLock fails while the context is being made
    // must already see it, or it would start a context of its own.
    m_preparing = true;
    QMutexLocker locker(&m_lock);
    if (!m_context) {
        m_context = SQLInspectionContext::make(m_scripts);
        // The parser's code runs slowly the first time through: one short statement takes
        // that from the first paste.
        if (m_context)
            (void)m_context->run(u"CREATE TABLE t (a INT); INSERT INTO t (a) VALUES (1);"_s, SQLDialect::automatic);
    }
    m_preparing = false;
}

SQLInspectionOutcome SQLInspectionPool::inspect(const QString &text, SQLDialect dialect, const QString &split)
{
    return withContext([&](SQLInspectionContext *context) { return runSQLInspection(context, text, dialect, split); });
}

SQLInspectionOutcome SQLInspectionPool::inspect(const SQLInspectionRequest &opening, SQLDialect dialect,
                                                const std::function<SQLInspectionRest()> &rest)
{
    return withContext([&](SQLInspectionContext *context) { return runSQLInspection(context, opening, dialect, rest); });
}

SQLInspectionOutcome SQLInspectionPool::withContext(const std::function<SQLInspectionOutcome(SQLInspectionContext *)> &inspection)
{
    // Three ways on: the lock is free and is taken; it is held while prepare() is under way, and
    // the caller waits; it is held by another inspection, and the call falls through to a context
    // of its own.
    bool held = m_lock.tryLock();
    if (!held && m_preparing) {
        // The context being made is ready sooner than a new one.
        m_lock.lock();
        held = true;
    }
    if (held) {
        // also when the inspection throws: a cancelled paste gives the context back
        const auto release = qScopeGuard([this] { m_lock.unlock(); });
        if (!m_context)
            m_context = SQLInspectionContext::make(m_scripts); // none stored on failure: the next caller tries again
        return inspection(m_context.get());
    }
    // The shared lock is not held here, so several callers may run workers side by side. This
    // context ends when the call returns; if none could be made, `inspection` gets null.
    const std::unique_ptr<SQLInspectionContext> own = SQLInspectionContext::make(m_scripts);
    return inspection(own.get());
}

bool SQLInspectionPool::holdsContext()
{
    // Blocks while an inspection with the shared context is running, where withContext() would go
    // on without it.
    QMutexLocker locker(&m_lock);
    return m_context != nullptr;
}

} // namespace WorkspaceFeature
