#pragma once

#include "AppContracts/HTTPExecutionError.h"
#include "AppContracts/HTTPRequestDraft.h"
#include "AppContracts/HTTPRequestPolicy.h"
#include "AppContracts/HTTPResponseSnapshot.h"

#include <QFuture>

#include <expected>

namespace AppContracts {

using HTTPResult = std::expected<HTTPResponseSnapshot, HTTPExecutionError>;

// Executes one request draft under one policy.
//
// execute answers with a QFuture that finishes in the calling thread, which must run a Qt
// event loop (the main thread does). Calls are independent of each other. Cancelling the
// future aborts the exchange at once; a cancelled future carries no result.
class HTTPTransport
{
public:
    virtual ~HTTPTransport() = default;

    virtual QFuture<HTTPResult> execute(const HTTPRequestDraft &draft, const HTTPRequestPolicy &policy) const = 0;
};

} // namespace AppContracts
