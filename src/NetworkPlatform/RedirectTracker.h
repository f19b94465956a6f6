#pragma once

#include "AppContracts/HTTPRequestPolicy.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace NetworkPlatform {

// Decides every redirect of one call under its policy and records those followed.
class RedirectTracker
{
public:
    RedirectTracker(QUrl initialURL, AppContracts::HTTPRequestPolicy policy);

    // Whether to follow a redirect to `target` (empty when the response named none).
    // Appends the target to the chain when the answer is yes.
    bool decide(const QUrl &target);

    const QList<QUrl> &chain() const { return m_chain; }

    // "scheme://host:port", lower-cased, with 443 for https and 80 otherwise when the
    // URL names no port. Two URLs have the same origin when their keys are equal.
    static QString originKey(const QUrl &url);

private:
    QUrl m_initialURL;
    AppContracts::HTTPRequestPolicy m_policy;
    QList<QUrl> m_chain;
};

} // namespace NetworkPlatform
