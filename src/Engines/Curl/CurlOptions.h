#pragma once

#include <QSet>
#include <QString>

namespace CurlFeature {

// The curl options that take a value but leave the request itself as it is
// (output files, timeouts, proxies, certificates, traces, ...).
const QSet<QString> &curlValueOptions();

} // namespace CurlFeature
