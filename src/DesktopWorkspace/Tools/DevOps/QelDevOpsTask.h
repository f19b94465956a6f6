#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace DesktopWorkspace {

// A screen's wait before it asks its result cache: every restart drops what the previous wait
// asked for and waits again, so typing fast reads the input once, after the pause.
class QelDevOpsTask : public QObject
{
    Q_OBJECT

public:
    QelDevOpsTask(int waitMs, std::function<void()> cancel, std::function<void()> run, QObject *parent = nullptr)
        : QObject(parent)
        , m_cancel(std::move(cancel))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(waitMs);
        connect(&m_timer, &QTimer::timeout, this, std::move(run));
    }

    void restart()
    {
        m_cancel();
        m_timer.start();
    }
    bool isWaiting() const { return m_timer.isActive(); }

private:
    std::function<void()> m_cancel;
    QTimer m_timer;
};

} // namespace DesktopWorkspace
