#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

namespace DesktopWorkspace {

QelDevOpsViewState &QelDevOpsViewState::shared()
{
    static QelDevOpsViewState *state = new QelDevOpsViewState;
    return *state;
}

QelDevOpsPause::QelDevOpsPause(int milliseconds, QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(milliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (auto run = std::exchange(m_run, {}))
            run();
    });
}

void QelDevOpsPause::restart(std::function<void()> run)
{
    m_run = std::move(run);
    m_timer->start();
}

bool QelDevOpsPause::isWaiting() const
{
    return m_timer->isActive();
}

} // namespace DesktopWorkspace
