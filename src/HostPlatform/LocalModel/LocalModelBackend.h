#pragma once

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/LocalModel/LocalModelError.h"
#include "HostPlatform/LocalModel/LocalModelOptions.h"

#include <QObject>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

namespace HostPlatform {

// Two tokens for every three UTF-8 bytes: the count where the model offers none.
inline int estimatedTokenCount(const QString &text)
{
    return int(text.toUtf8().size() * 2 / 3);
}

// One answer as a backend gives it, before the layer reads structured content from it.
struct LocalModelRawAnswer
{
    QString text;
    int promptTokens = 0;
    int outputTokens = 0;
    bool stoppedAtLimit = false; // the response limit ended it
};

struct LocalModelGeneration
{
    QString instructions;
    QString prompt;
    LocalModelOptions options;
    std::optional<JsonValue> schema; // the JSON Schema the answer is held to
    CancellationToken cancellation;
    std::function<void(const QString &chunk)> onChunk;                                    // on the backend's thread
    std::function<void(std::expected<LocalModelRawAnswer, LocalModelError>)> onFinished; // exactly once
};

// What the last look at a backend found: its reason not to answer, or none, and its context.
struct LocalModelProbe
{
    std::optional<LocalModelReason> reason;
    std::optional<int> contextSize;
    QString detail;           // what a server that failed the look said, as "answered 500: …"
    bool readsImages = false; // the server says its model takes images
    QUrl server;              // the server looked at; a verdict on another is stale
};

// A way to run the model: the worker over a GGUF file or a server on loopback. Lives on the
// layer's own thread; every call returns at once and answers through its callbacks.
class LocalModelBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void probe() = 0;
    virtual void countTokens(const QString &text, std::function<void(std::expected<int, LocalModelError>)> done) = 0;
    virtual void prewarm(const QString &instructions, const QString &prefix) = 0;
    virtual void generate(LocalModelGeneration generation) = 0;
    // Ends whatever runs and forgets the model: settings changed.
    virtual void reset() = 0;

Q_SIGNALS:
    void probed(const HostPlatform::LocalModelProbe &probe);
};

} // namespace HostPlatform
