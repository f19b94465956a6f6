/*
 * Follows a redirect only to the draft's own origin, within the policy's schemes and limit.
 */
#include "NetworkPlatform/RedirectTracker.h"

namespace NetworkPlatform {

RedirectTracker::RedirectTracker(QUrl initialURL, AppContracts::HTTPRequestPolicy policy)
    : m_initialURL(std::move(initialURL)), m_policy(std::move(policy))
{
}

QString RedirectTracker::originKey(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == u"https" ? 443 : 80;
    return scheme + QStringLiteral("://") + url.host().toLower() + u':' + QString::number(url.port(defaultPort));
}

bool RedirectTracker::decide(const QUrl &target)
{
    if (target.isEmpty() || !target.isValid())
        return false;
    if (!m_policy.allowedSchemes.contains(target.scheme().toLower()))
        return false;
    if (m_policy.redirect.kind == AppContracts::RedirectPolicy::Kind::none)
        return false;
    // Always against the draft's URL, never the previous hop.
    if (originKey(target) != originKey(m_initialURL))
        return false;
    // Only followed hops count: with a maximum of 2, the third is refused.
    if (m_chain.size() >= m_policy.redirect.max)
        return false;
    m_chain.append(target);
    return true;
}

} // namespace NetworkPlatform
