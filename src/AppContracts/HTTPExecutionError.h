#pragma once

#include <QString>

#include <utility>

namespace AppContracts {

// How an execution fails. Only `blockedByPolicy` carries words (for the user); the
// others carry at most the transport's numeric code, never request or header text.
struct HTTPExecutionError
{
    enum class Kind {
        blockedByPolicy, // refused before anything was sent; `reason` says why
        network,         // the transport failed; `code` is its numeric error code
        invalidURL,
        timeout,
        cancelled,
        tlsFailure,
        responseTooLarge,
    };

    Kind kind = Kind::network;
    QString reason; // blockedByPolicy only
    int code = 0;   // network only

    static HTTPExecutionError blockedByPolicy(QString reason) { return {Kind::blockedByPolicy, std::move(reason), 0}; }
    static HTTPExecutionError network(int code) { return {Kind::network, {}, code}; }
    static HTTPExecutionError of(Kind kind) { return {kind, {}, 0}; }
};

} // namespace AppContracts
