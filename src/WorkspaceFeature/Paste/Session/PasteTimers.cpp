/*
 * Runs one-shot waits on Qt timers. `after` hands out a wait whose callback gets false when the
 * time runs out or true when it is cancelled, whichever comes first, and never both. Dropping the
 * last reference to the wait stops the timer without calling back.
 */
#include "WorkspaceFeature/Paste/Session/PasteTimers.h"

#include <QPointer>
#include <QTimer>

namespace WorkspaceFeature {

namespace {

class SystemWait final : public PasteTimers::Wait
{
public:
    SystemWait(int milliseconds, QObject *context, PasteTimers::Callback callback)
        : m_callback(std::move(callback))
    {
        m_timer = new QTimer(context);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { finish(false); });
        m_timer->start(milliseconds);
    }
    ~SystemWait() override
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->disconnect();
            m_timer->deleteLater();
        }
    }
    void cancel() override { finish(true); }

private:
    void finish(bool cancelled)
    {
        if (!m_callback)
            return;
        // Moving the callback out first makes a cancel from inside it a no-op, and lets the
        // callback drop this wait, since no member is touched after the call.
        auto callback = std::move(m_callback);
        m_callback = nullptr;
        if (m_timer)
            m_timer->stop();
        callback(cancelled);
    }

    // Goes null if the context deletes the timer, its child, first.
    QPointer<QTimer> m_timer;
    PasteTimers::Callback m_callback;
};

class SystemTimers final : public PasteTimers
{
public:
    std::shared_ptr<Wait> after(int milliseconds, QObject *context, Callback callback) override
    {
        return std::make_shared<SystemWait>(milliseconds, context, std::move(callback));
    }
};

} // namespace

PasteTimers &PasteTimers::system()
{
    static SystemTimers timers;
    return timers;
}

} // namespace WorkspaceFeature
