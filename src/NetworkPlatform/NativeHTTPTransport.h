#pragma once

#include "AppContracts/HTTPTransport.h"
#include "NetworkPlatform/TransportConfiguration.h"

namespace NetworkPlatform {

// The HTTP transport over QNetworkAccessManager. Every call runs on a network manager of
// its own, made for the call and destroyed after it: no cookie jar is read or written, no
// cache and no stored credentials are used, and nothing is kept between calls.
//
// Before anything is built the policy is checked (scheme and host, response size limit,
// time-out, in that order); a failed check sends nothing. Redirects are handled here,
// one by one, under the policy; a redirect that is not followed is the response. The
// body is kept up to the policy's limit and then cut and flagged, and the time-out bounds
// the whole exchange. Nothing is logged; errors carry no request or header text.
class NativeHTTPTransport final : public AppContracts::HTTPTransport
{
public:
    // The system's TLS settings.
    NativeHTTPTransport();
    explicit NativeHTTPTransport(TransportConfigurationFactory configuration);

    QFuture<AppContracts::HTTPResult> execute(const AppContracts::HTTPRequestDraft &draft,
                                              const AppContracts::HTTPRequestPolicy &policy) const override;

private:
    TransportConfigurationFactory m_configuration;
};

} // namespace NetworkPlatform
