/*
 * Holds the replaceable set of local checks and supplies the default regex probe, which asks a
 * JavaScript worker whether a pattern compiles. Readers get a shared pointer to a constant set, so
 * a set replaced by install lives on until its last holder lets go.
 */
#include "Engines/AI/QelAISourceChecks.h"

#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/JavaScriptWorker.h"

#include <QMutex>

namespace DesktopWorkspace {

namespace {

constexpr int probeTimeLimitMs = 3000;

// Guards the shared pointer, not the checks it points to; installedChecks must be called with it
// locked.
QMutex installedMutex;

std::shared_ptr<const QelAISourceChecks> &installedChecks()
{
    static std::shared_ptr<const QelAISourceChecks> checks = [] {
        QelAISourceChecks defaults;
        defaults.regexCompiles = &QelAISourceChecks::probeRegexInWorker;
        return std::make_shared<const QelAISourceChecks>(std::move(defaults));
    }();
    return checks;
}

HostPlatform::JavaScriptWorker &probeWorker()
{
    // A worker of its own: a probe never waits behind a long regex tool run.
    static HostPlatform::JavaScriptWorker worker([] {
        HostPlatform::JavaScriptWorkerSetup setup;
        setup.script = HostPlatform::javaScriptWorkerScript(u"worker.mjs");
        return setup;
    }());
    return worker;
}

} // namespace

std::shared_ptr<const QelAISourceChecks> QelAISourceChecks::installed()
{
    QMutexLocker lock(&installedMutex);
    return installedChecks();
}

void QelAISourceChecks::install(QelAISourceChecks checks)
{
    // An empty check is filled in, so users of an installed set can call it without testing.
    if (!checks.regexCompiles)
        checks.regexCompiles = &QelAISourceChecks::probeRegexInWorker;
    QMutexLocker lock(&installedMutex);
    installedChecks() = std::make_shared<const QelAISourceChecks>(std::move(checks));
}

// False means "not confirmed": it covers a rejected pattern, no answer from the worker and an
// unreadable reply alike.
bool QelAISourceChecks::probeRegexInWorker(const QString &pattern, const QString &flags)
{
    QString request = QStringLiteral(R"({"op":"compiles","p":)");
    QelJSON::appendQuoted(pattern, request);
    request += QStringLiteral(R"(,"f":)");
    QelJSON::appendQuoted(flags, request);
    request += u'}';
    const auto answer = probeWorker().call(request.toUtf8(), probeTimeLimitMs);
    if (!answer)
        return false;
    const auto parsed = QelJSON::parseUtf8(*answer);
    if (!parsed)
        return false;
    const QelJSON *compiled = parsed->find(u"compiled");
    return compiled && compiled->isBool() && compiled->toBool();
}

} // namespace DesktopWorkspace
