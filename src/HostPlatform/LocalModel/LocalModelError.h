#pragma once

#include <QMetaType>
#include <QString>

namespace HostPlatform {

// Why the local model cannot answer now, in the order the availability check tests them.
enum class LocalModelReason {
    disabled,           // "ai.local.enabled" is off
    runtimeMissing,     // no Node 20 or no model runtime package
    modelNotInstalled,  // no model file chosen or found, and no server set
    modelInvalid,       // not a GGUF file, or the runtime refused to load it
    notEnoughMemory,    // the runtime's estimate does not fit the free memory
    serverUnreachable,  // the server URL is refused, or the server does not answer
    loading,            // the server is still loading its model
};

// What a model call can fail with. `unavailable` carries the reason; the sentences for the
// reasons belong to the features that show them.
struct LocalModelError
{
    enum class Kind {
        unavailable,
        contextExceeded, // instructions, prompt and response limit do not fit the context
        decoding,        // a structured answer that does not read as its schema
        generation,      // anything else the runtime or the server reported
        interrupted,     // the answer stopped without the worker's or the server's end of it
        cancelled,
    };

    Kind kind = Kind::generation;
    LocalModelReason reason = LocalModelReason::loading; // for `unavailable`
    QString message;                                      // a short technical description
    QString serverDetail; // for `unavailable`: what a server that failed its look said ("answered 500: …")

    static LocalModelError unavailable(LocalModelReason reason, QString serverDetail = {});
    static LocalModelError contextExceeded();
    static LocalModelError decoding(QString message);
    static LocalModelError generation(QString message);
    static LocalModelError interrupted(QString message);
    static LocalModelError cancelled();

    // A readable one-line description, never holding prompt or answer text.
    QString description() const;

    friend bool operator==(const LocalModelError &, const LocalModelError &) = default;
};

QString localModelReasonName(LocalModelReason reason);

} // namespace HostPlatform

Q_DECLARE_METATYPE(HostPlatform::LocalModelReason)
