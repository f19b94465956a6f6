/*
 * Reports named intervals and single events to a debug log category and, at the same time, as
 * signals. beginInterval() returns a state carrying the name and id, which the caller keeps and
 * hands to endInterval(), so both reports match. With neither the log nor a receiver listening,
 * the reports are skipped, but interval states are still created and marked.
 */
#include "ScreenKit/QelPerformance.h"

#include "HostPlatform/Signposter.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace DesktopWorkspace {

namespace {
std::atomic<quint64> nextSignpostID{1};
} // namespace

// The static initialiser runs once even when several threads ask together. Without an application
// object, the signposter stays with the thread that created it.
QelPipelineSignposter &QelPipelineSignposter::shared()
{
    // Never destroyed: background jobs may still emit during static teardown.
    static QelPipelineSignposter *const signposter = [] {
        auto *created = new QelPipelineSignposter;
        // Whichever thread asks first, the object belongs to the main thread.
        if (const QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *signposter;
}

QelSignpostID QelPipelineSignposter::makeSignpostID() const
{
    // Relaxed order is enough, since callers need only distinct numbers. The first id is 1.
    return {nextSignpostID.fetch_add(1, std::memory_order_relaxed)};
}

bool QelPipelineSignposter::isEnabled() const
{
    static const QMetaMethod began = QMetaMethod::fromSignal(&QelPipelineSignposter::intervalBegan);
    static const QMetaMethod ended = QMetaMethod::fromSignal(&QelPipelineSignposter::intervalEnded);
    static const QMetaMethod event = QMetaMethod::fromSignal(&QelPipelineSignposter::eventEmitted);
    // A connected receiver is enough, so signals arrive even with the log category off.
    return HostPlatform::signpostCategory().isDebugEnabled() || isSignalConnected(began) || isSignalConnected(ended)
        || isSignalConnected(event);
}

QelSignpostIntervalState QelPipelineSignposter::beginInterval(const char *name, QelSignpostID id,
                                                              const QString &message)
{
    // The state is made before the check, because the caller needs one to end later. If listening
    // starts in between, the end is reported without its begin.
    QelSignpostIntervalState state(QString::fromLatin1(name), id);
    if (!isEnabled())
        return state;
    qCDebug(HostPlatform::signpostCategory).noquote()
        << subsystem << category << "begin" << state.name() << "id" << id.value << message;
    Q_EMIT intervalBegan(state.name(), id.value, message);
    return state;
}

void QelPipelineSignposter::endInterval(QelSignpostIntervalState &state)
{
    // Marking comes before the check, so a second end is recognised even if the first went
    // unreported. It is still reported, with the already-ended message.
    const QString message = state.markEnded() ? QString() : QString::fromLatin1(alreadyEndedMessage);
    if (!isEnabled())
        return;
    qCDebug(HostPlatform::signpostCategory).noquote()
        << subsystem << category << "end" << state.name() << "id" << state.signpostID().value << message;
    Q_EMIT intervalEnded(state.name(), state.signpostID().value, message);
}

void QelPipelineSignposter::emitEvent(const char *name, QelSignpostID id, const QString &message)
{
    if (!isEnabled())
        return;
    const QString eventName = QString::fromLatin1(name);
    qCDebug(HostPlatform::signpostCategory).noquote()
        << subsystem << category << "event" << eventName << "id" << id.value << message;
    Q_EMIT eventEmitted(eventName, id.value, message);
}

void endSignpostInterval(const char *name, QelSignpostIntervalState &state)
{
    Q_UNUSED(name); // the state carries the name it began with
    QelPipelineSignposter::shared().endInterval(state);
}

} // namespace DesktopWorkspace
