/*
 * Lets running work find out that it should stop, through a per-thread pointer to the current
 * token. A scope sets that pointer and puts the earlier one back when it ends; the free functions
 * read it. Copies of a token share one flag, so cancelling through one copy is seen by the others,
 * on other threads too.
 */
#include "HostPlatform/Cancellation.h"

#include <QCoreApplication>
#include <QThread>

namespace HostPlatform {

namespace {
thread_local const CancellationToken *ambientToken = nullptr;
}

CancellationToken::CancellationToken()
    : m_flag(std::make_shared<std::atomic_bool>(false))
{
}

void CancellationToken::cancel() const
{
    // Relaxed order is enough because the flag publishes no other data.
    m_flag->store(true, std::memory_order_relaxed);
}

bool CancellationToken::isCancelled() const
{
    return m_flag->load(std::memory_order_relaxed);
}

CancellationScope::CancellationScope(CancellationToken token)
    : m_previous(ambientToken)
    , m_token(std::move(token))
{
    // Points into this scope object, so the scope must stay in place and nested scopes must end in
    // reverse order.
    ambientToken = &m_token;
}

CancellationScope::~CancellationScope()
{
    ambientToken = m_previous;
}

bool isCancelled()
{
    return ambientToken && ambientToken->isCancelled();
}

CancellationToken currentCancellationToken()
{
    return ambientToken ? *ambientToken : CancellationToken();
}

void checkCancellation()
{
    if (isCancelled())
        throw Cancelled{};
}

void assertMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT_X(!app || QThread::currentThread() == app->thread(), "assertMainThread",
               "models are confined to the main thread");
    Q_UNUSED(app)
}

} // namespace HostPlatform
