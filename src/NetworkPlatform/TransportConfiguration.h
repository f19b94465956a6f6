#pragma once

#include <QSslConfiguration>

#include <functional>

namespace NetworkPlatform {

// The settings a transport call starts from. The transport itself then switches off
// cookies, caching and stored credentials and sets the time-outs, whatever is given here.
struct TransportConfiguration
{
    // The trusted certificate authorities and TLS settings; the system's by default.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
};

// Called once per call, possibly from several threads at once.
using TransportConfigurationFactory = std::function<TransportConfiguration()>;

} // namespace NetworkPlatform
