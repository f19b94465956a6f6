/*
 * Runs JSON requests through a child process and hands each answer line back to the caller blocked
 * on it. call() puts an id in front of the request, posts it to Host on the worker's thread and
 * waits on a future. There pump() starts the process if needed and sends one request at a time,
 * read() cuts the output into lines and matches ids, and finish() settles the promise and pumps
 * again. The queue, buffer, timer and process are touched only on that thread and need no lock;
 * only the start count is read from outside.
 */
#include "HostPlatform/JavaScriptWorker.h"

#include "HostPlatform/LocalModel/WorkerLineReader.h"

#include <QList>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <future>

namespace HostPlatform {

namespace {

using Outcome = std::expected<QByteArray, JavaScriptWorkerFailure>;

// Past this an unfinished line is no answer any more.
constexpr qsizetype maximumAnswerBytes = 512 * 1024 * 1024;

struct Request
{
    qint64 id = 0;
    QByteArray line;
    int timeLimitMs = 0;
    // A promise can only be moved; sharing it keeps Request copyable, so the queue can hold it.
    std::shared_ptr<std::promise<Outcome>> answer;
};

} // namespace

// Lives on the client's thread and owns the process there.
class JavaScriptWorker::Host : public QObject
{
public:
    explicit Host(JavaScriptWorkerSetup setup)
        : m_setup(std::move(setup))
    {
    }

    void enqueue(Request request)
    {
        // Made on the first request because enqueue() runs on the worker's thread, where the timer
        // must be started and stopped. pump() relies on it being there.
        if (!m_deadline) {
            m_deadline = new QTimer(this);
            m_deadline->setSingleShot(true);
            connect(m_deadline, &QTimer::timeout, this, [this] { finish(std::unexpected(JavaScriptWorkerFailure::timedOut), true); });
        }
        m_queue.append(std::move(request));
        pump();
    }

    void shutDown()
    {
        // The process goes first, with its signals disconnected, so no late answer can settle a
        // promise that is settled below; setting one twice throws.
        stopProcess();
        if (m_inFlight)
            m_inFlight->answer->set_value(std::unexpected(JavaScriptWorkerFailure::unavailable));
        m_inFlight.reset();
        for (Request &request : m_queue)
            request.answer->set_value(std::unexpected(JavaScriptWorkerFailure::unavailable));
        m_queue.clear();
    }

    std::atomic_int starts = 0;

private:
    void pump()
    {
        // Stops with one request in flight or an empty queue. When the program won't start, each
        // queued request makes its own attempt and fails as unavailable, so no caller is left
        // waiting.
        while (!m_inFlight && !m_queue.isEmpty()) {
            if (!ensureProcess()) {
                m_queue.takeFirst().answer->set_value(std::unexpected(JavaScriptWorkerFailure::unavailable));
                continue;
            }
            m_inFlight = m_queue.takeFirst();
            m_process->write(m_inFlight->line);
            // The limit counts from here, so time spent queued or starting the process is not
            // charged to the request. A negative limit becomes 0 and expires as soon as the event
            // loop runs again.
            m_deadline->start(std::max(m_inFlight->timeLimitMs, 0));
        }
    }

    bool ensureProcess()
    {
        if (m_process)
            return true;
        auto *process = new QProcess(this);
        process->setStandardErrorFile(QProcess::nullDevice());
        // Answers of a megabyte then cross the pipe in a few writes, not sixteen 64 KB rounds.
        process->setChildProcessModifier([] { ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20); });
        process->start(m_setup.program, m_setup.nodeOptions + QStringList{m_setup.script} + m_setup.arguments);
        if (!process->waitForStarted(5000)) {
            delete process;
            return false;
        }
        ++starts;
        m_process = process;
        // Half a line left by a killed process would otherwise be glued to the first answer of the
        // new one.
        m_buffer.clear();
        connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
            if (process == m_process)
                read();
        });
        connect(process, &QProcess::finished, this, [this, process] {
            if (process != m_process)
                return;
            read(); // an answer written just before the exit still counts
            // read() may already have stopped this process over an oversized line; the failure is
            // then reported and must not hit the next request.
            if (process == m_process)
                finish(std::unexpected(JavaScriptWorkerFailure::ended), true);
        });
        return true;
    }

    void read()
    {
        // A long answer arrives in many reads: only the new bytes are searched for its end.
        const qsizetype searched = m_buffer.size();
        // The bytes already held contain no line feed, since whole lines are removed below, so the
        // search can begin at the old size.
        m_buffer.append(m_process->readAllStandardOutput());
        qsizetype start = 0;
        for (qsizetype end = m_buffer.indexOf('\n', searched); end >= 0; end = m_buffer.indexOf('\n', start)) {
            const QByteArrayView line = QByteArrayView(m_buffer).sliced(start, end - start);
            start = end + 1;
            const std::optional<qint64> id = answerId(line);
            if (!m_inFlight)
                continue;
            // A line without an id fails the request but keeps the process. A line with another
            // request's id is skipped, and the deadline goes on running.
            if (!id) {
                finish(std::unexpected(JavaScriptWorkerFailure::unreadable), false);
            } else if (*id == m_inFlight->id) {
                finish(line.toByteArray(), false);
            }
            if (!m_process)
                return;
        }
        m_buffer.remove(0, start);
        if (m_buffer.size() > maximumAnswerBytes && m_inFlight)
            finish(std::unexpected(JavaScriptWorkerFailure::unreadable), true);
    }

    // Answers the request in flight; `restart` ends the process first so the next request
    // starts a fresh one.
    void finish(Outcome outcome, bool restart)
    {
        if (restart)
            stopProcess();
        if (m_inFlight) {
            // The timer is stopped and the request cleared before pump(), which sends nothing
            // while one is in flight; a timer left running could expire against the next request.
            m_deadline->stop();
            m_inFlight->answer->set_value(std::move(outcome));
            m_inFlight.reset();
        }
        pump();
    }

    void stopProcess()
    {
        // Clearing the pointer and disconnecting before the kill keeps a deliberate stop from
        // being reported as the process having ended.
        QProcess *process = std::exchange(m_process, nullptr);
        if (!process)
            return;
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        delete process;
    }

    JavaScriptWorkerSetup m_setup;
    QProcess *m_process = nullptr;
    QTimer *m_deadline = nullptr;
    QByteArray m_buffer; // output not yet split into lines
    std::optional<Request> m_inFlight;
    QList<Request> m_queue;
};

JavaScriptWorker::JavaScriptWorker(JavaScriptWorkerSetup setup)
    : m_thread(std::make_unique<QThread>())
    , m_host(new Host(std::move(setup)))
{
    m_thread->setObjectName(QStringLiteral("JavaScript worker"));
    // Moving needs an object without a parent, so the host is held by a plain pointer and deleted
    // in the destructor.
    m_host->moveToThread(m_thread.get());
    m_thread->start();
}

JavaScriptWorker::~JavaScriptWorker()
{
    Host *host = m_host;
    // The host's timer and process belong to the worker's thread, so it is deleted there, while
    // the event loop still runs. Calls posted earlier are handled first. Destroying the worker
    // from its own thread would deadlock.
    QMetaObject::invokeMethod(host, [host] {
        host->shutDown();
        delete host;
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

std::expected<QByteArray, JavaScriptWorkerFailure> JavaScriptWorker::call(QByteArrayView request, int timeLimitMs)
{
    static std::atomic<qint64> nextId = 1;
    Request pending;
    pending.id = nextId++;
    pending.timeLimitMs = timeLimitMs;
    QByteArrayView body = request.trimmed();
    // With id 7, {"a":1} becomes {"id":7,"a":1} and {} becomes {"id":7}, without a comma. Text
    // that does not start with a brace is sent as an empty object.
    if (!body.startsWith('{'))
        body = "{}";
    const QByteArrayView rest = body.sliced(1); // after the "{"
    pending.line.reserve(request.size() + 24);
    pending.line.append("{\"id\":").append(QByteArray::number(pending.id));
    if (!rest.trimmed().startsWith('}'))
        pending.line.append(',');
    pending.line.append(rest).append('\n');
    pending.answer = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> answer = pending.answer->get_future();
    QMetaObject::invokeMethod(m_host, [host = m_host, pending = std::move(pending)]() mutable {
        host->enqueue(std::move(pending));
    }, Qt::QueuedConnection);
    // This wait has no limit of its own and includes the requests queued ahead, so it can last
    // longer than timeLimitMs. It ends because the host settles the promise.
    return answer.get();
}

std::optional<qint64> JavaScriptWorker::answerId(QByteArrayView line)
{
    static constexpr QByteArrayView prefix = "{\"id\":";
    if (!line.startsWith(prefix))
        return std::nullopt;
    qsizetype end = prefix.size();
    // Eighteen digits always fit a qint64; a nineteenth is left where a comma or brace must stand,
    // so the line is rejected. {"id":7,"ok":true} gives 7, while a space after the colon gives
    // none.
    while (end < line.size() && end - prefix.size() < 18 && line.at(end) >= '0' && line.at(end) <= '9')
        ++end;
    if (end == prefix.size() || end >= line.size() || (line.at(end) != ',' && line.at(end) != '}'))
        return std::nullopt;
    return line.sliced(prefix.size(), end - prefix.size()).toLongLong();
}

int JavaScriptWorker::startCount() const
{
    return m_host->starts;
}

} // namespace HostPlatform
