#pragma once

#include "AppContracts/HTTPHeader.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace AppContracts {

// What came back from one execution.
struct HTTPResponseSnapshot
{
    int statusCode = 0;
    QList<HTTPHeader> headers;
    QByteArray body;          // at most the policy's maxResponseBytes long
    bool isTruncated = false; // the body was cut at the limit
    std::chrono::nanoseconds elapsed{0};
    std::optional<QUrl> finalURL;  // the URL of the response that was kept
    QList<QUrl> redirectChain;     // the target of every redirect followed, in order
};

} // namespace AppContracts
