/*
 * Builds the failures a model call can end with and the short texts that describe them. Each
 * factory fixes the kind and fills the fields in declaration order. Only an unavailable failure
 * takes its reason from the caller, and its message names that reason unless the server's own
 * words are at hand.
 */
#include "HostPlatform/LocalModel/LocalModelError.h"

namespace HostPlatform {

LocalModelError LocalModelError::unavailable(LocalModelReason reason, QString serverDetail)
{
    // Put together before the return moves serverDetail away. A detail of "answered 500: busy"
    // gives "the server answered 500: busy", without the reason's name.
    QString message = serverDetail.isEmpty() ? QStringLiteral("the local model is unavailable (%1)").arg(localModelReasonName(reason))
                                             : QStringLiteral("the server ") + serverDetail;
    return {Kind::unavailable, reason, std::move(message), std::move(serverDetail)};
}

LocalModelError LocalModelError::contextExceeded()
{
    // The reason is a filler here, as in the other kinds that carry none. Equality compares every
    // field, so sharing one filler keeps like errors equal.
    return {Kind::contextExceeded, LocalModelReason::loading, QStringLiteral("the prompt does not fit the model's context")};
}

LocalModelError LocalModelError::decoding(QString message)
{
    return {Kind::decoding, LocalModelReason::loading, std::move(message)};
}

LocalModelError LocalModelError::generation(QString message)
{
    return {Kind::generation, LocalModelReason::loading, std::move(message)};
}

LocalModelError LocalModelError::interrupted(QString message)
{
    return {Kind::interrupted, LocalModelReason::loading, std::move(message)};
}

LocalModelError LocalModelError::cancelled()
{
    return {Kind::cancelled, LocalModelReason::loading, QStringLiteral("cancelled")};
}

QString LocalModelError::description() const
{
    return message;
}

QString localModelReasonName(LocalModelReason reason)
{
    switch (reason) {
    case LocalModelReason::disabled: return QStringLiteral("disabled");
    case LocalModelReason::runtimeMissing: return QStringLiteral("runtime missing");
    case LocalModelReason::modelNotInstalled: return QStringLiteral("model not installed");
    case LocalModelReason::modelInvalid: return QStringLiteral("model invalid");
    case LocalModelReason::notEnoughMemory: return QStringLiteral("not enough memory");
    case LocalModelReason::serverUnreachable: return QStringLiteral("server unreachable");
    case LocalModelReason::loading: return QStringLiteral("loading");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace HostPlatform
