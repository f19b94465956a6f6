#pragma once

#include "HostPlatform/NodeRuntime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>
#include <optional>

class QThread;

namespace HostPlatform {

struct JavaScriptWorkerSetup
{
    QString program = nodeProgram();
    QStringList nodeOptions; // before the script, such as "--expose-gc"
    QString script;         // our own worker script: one JSON request per line in, one answer per line out
    QStringList arguments;  // after the script
};

enum class JavaScriptWorkerFailure {
    unavailable, // no node, or it would not start
    timedOut,    // no answer within the request's time limit: the process was killed
    unreadable,  // the worker wrote a line that is no answer
    ended,       // the process ended before it answered
};

// A long-lived Node process that runs JavaScript for one user of it, so that restarting it
// never drops another user's request. The process starts on the first request and is owned
// by a thread of the client's own; callers on any thread (but that one) submit a request
// and wait for its answer. Requests go to the process one at a time: a request that runs
// past its time limit has the process killed, and the next request starts a fresh one.
//
// The protocol is one JSON object per line each way; an answer starts with the "id" member
// of its request ({"id":7,...}). The client reads no further: each user parses its own
// answers, with the reader that suits them.
class JavaScriptWorker
{
public:
    explicit JavaScriptWorker(JavaScriptWorkerSetup setup);
    ~JavaScriptWorker();

    JavaScriptWorker(const JavaScriptWorker &) = delete;
    JavaScriptWorker &operator=(const JavaScriptWorker &) = delete;

    // Sends `request`, the JSON text of one object on one line, with an "id" member of the
    // client's own put first, and blocks until the answer line carrying that id arrives, or
    // for at most `timeLimitMs` once it was sent. The answer is the whole line.
    std::expected<QByteArray, JavaScriptWorkerFailure> call(QByteArrayView request, int timeLimitMs);

    // The id an answer line starts with; none for a line that is no answer.
    static std::optional<qint64> answerId(QByteArrayView line);

    // Processes started so far: each fresh start after a kill or an exit counts.
    int startCount() const;

private:
    class Host;
    std::unique_ptr<QThread> m_thread;
    Host *m_host;
};

} // namespace HostPlatform
