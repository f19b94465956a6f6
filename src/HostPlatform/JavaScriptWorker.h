#pragma once

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/NodeRuntime.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <memory>

class QThread;

namespace HostPlatform {

struct JavaScriptWorkerSetup
{
    QString program = nodeProgram();
    QString script;         // our own worker script: one JSON request per line in, one answer per line out
    QStringList arguments;  // after the script
};

enum class JavaScriptWorkerFailure {
    unavailable, // no node, or it would not start
    timedOut,    // no answer within the request's time limit: the process was killed
    unreadable,  // the worker wrote a line that is no JSON object
    ended,       // the process ended before it answered
};

// A long-lived Node process that runs JavaScript for one user of it, so that restarting it
// never drops another user's request. The process starts on the first request and is owned
// by a thread of the client's own; callers on any thread (but that one) submit a request
// and wait for its answer. Requests go to the process one at a time: a request that runs
// past its time limit has the process killed, and the next request starts a fresh one.
class JavaScriptWorker
{
public:
    explicit JavaScriptWorker(JavaScriptWorkerSetup setup);
    ~JavaScriptWorker();

    JavaScriptWorker(const JavaScriptWorker &) = delete;
    JavaScriptWorker &operator=(const JavaScriptWorker &) = delete;

    // Sends `request` with an "id" member of the client's own and blocks until the answer
    // object carrying that id arrives, or for at most `timeLimitMs` once it was sent.
    std::expected<JsonValue, JavaScriptWorkerFailure> call(JsonValue::Object request, int timeLimitMs);

    // Processes started so far: each fresh start after a kill or an exit counts.
    int startCount() const;

private:
    class Host;
    std::unique_ptr<QThread> m_thread;
    Host *m_host;
};

} // namespace HostPlatform
