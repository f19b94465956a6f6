#pragma once

#include "AppContracts/RedirectPolicy.h"

#include <QSet>
#include <QString>

#include <chrono>

namespace AppContracts {

// The bounds of one execution. Every producer sets all four fields; there are no
// meaningful defaults.
struct HTTPRequestPolicy
{
    std::chrono::milliseconds timeout{0}; // bounds the whole exchange, body included
    qint64 maxResponseBytes = 0;          // the most body bytes kept
    RedirectPolicy redirect;
    QSet<QString> allowedSchemes; // lower case

    friend bool operator==(const HTTPRequestPolicy &, const HTTPRequestPolicy &) = default;
};

} // namespace AppContracts
