/*
 * Counts the answers down and hands over the gathered URLs at zero.
 */
#include "ScreenKit/QelDropCollector.h"

#include "HostPlatform/Cancellation.h"

namespace DesktopWorkspace {

QelDropCollector::QelDropCollector(int remaining, Completion completion)
    : m_remaining(remaining)
    , m_completion(std::move(completion))
{
}

void QelDropCollector::receive(const std::optional<QUrl> &answer)
{
    HostPlatform::assertMainThread();
    if (m_remaining <= 0)
        return;
    if (answer)
        m_urls.append(*answer);
    // Emptied before the call, so the completion and its captures are freed once it returns.
    if (--m_remaining == 0 && m_completion)
        std::exchange(m_completion, {})(m_urls);
}

} // namespace DesktopWorkspace
