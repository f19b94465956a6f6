/*
 * Runs a child program and hands back the HTTP request it sends to a server on the loopback
 * address. The server gathers bytes per socket until a request is whole, parses it, keeps it in a
 * single slot and answers; receivedFrom() starts the process, waits for its end and empties that
 * slot. listen() has to succeed before origin() gives a port a program can reach. The server's
 * handlers run from the event loop, so waits for a request must keep that loop turning.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDebug>
#include <QHash>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>
#include <utility>

// A local HTTP server for the tests that run what a tool writes (a program, a curl command)
// and compare the request it sends.
namespace EchoServing {

using namespace Qt::StringLiterals;

struct Received
{
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers; // names lower-cased
    QByteArray body;

    // The comparison is exact, so `name` must be lower case: "Content-Type" finds nothing. The
    // first of repeated headers wins, and an absent header looks the same as an empty one.
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (key == name)
                return value;
        }
        return {};
    }
};

// One HTTP/1.1 request at a time: answered with an empty JSON object once it is whole.
class EchoServer : public QObject
{
public:
    EchoServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // Deferred deletion, because the signal may come while read() is still using the
                // socket.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // With no port given the system picks a free one, which origin() reads back.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString origin() const { return u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()); }
    std::optional<Received> take() { return std::exchange(m_received, std::nullopt); }
    bool hasRequest() const { return m_received.has_value(); }

private:
    void read(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so its bytes stay here between calls; after an early
        // return the next call parses again from the start.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Received request;
        const QList<QByteArray> lines = buffer.first(end).split('\n');
        const QList<QByteArray> first = lines.front().trimmed().split(' ');
        if (first.size() < 2)
            return;
        request.method = first[0];
        request.target = first[1];
        qsizetype length = 0;
        bool chunked = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].first(colon).trimmed().toLower();
            const QByteArray value = lines[i].sliced(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name == "content-length")
                length = value.toLongLong();
            if (name == "transfer-encoding" && value.contains("chunked"))
                chunked = true;
        }
        QByteArray rest = buffer.sliced(end + 4);
        if (chunked) {
            QByteArray body;
            qsizetype at = 0;
            while (true) {
                const qsizetype lineEnd = rest.indexOf("\r\n", at);
                if (lineEnd < 0)
                    return;
                // Chunk sizes are hexadecimal. In "5\r\nhello\r\n0\r\n\r\n" the first size line
                // ends at 1, the data starts at 3 and `at` moves to 10, where the zero size ends
                // the body.
                const qsizetype size = rest.sliced(at, lineEnd - at).toLongLong(nullptr, 16);
                if (size == 0)
                    break;
                if (rest.size() < lineEnd + 2 + size + 2)
                    return;
                body += rest.sliced(lineEnd + 2, size);
                at = lineEnd + 2 + size + 2;
            }
            request.body = body;
        } else {
            // Without a Content-Length the length stays 0, so a GET is whole at its blank line.
            if (rest.size() < length)
                return;
            request.body = rest.first(length);
        }
        // This ends the life of `buffer`, a reference into the hash, so it comes after the last
        // use.
        m_buffers.remove(socket);
        m_received = request;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    std::optional<Received> m_received;
};

// What `server` receives from `program` started in `folder`, once it ends; every wait is
// bounded by `waitMs`.
inline std::optional<Received> receivedFrom(EchoServer &server, const QString &program, const QStringList &arguments,
                                            const QString &folder, int waitMs = 30'000)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(waitMs))
        return std::nullopt;
    // Turns the event loop while waiting; a blocking waitForFinished() here would keep the server
    // from answering the program.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitMs)) {
        process.kill();
        process.waitForFinished(waitMs);
    }
    // The program has ended once its request was answered; the server has read it by then.
    if (!QTest::qWaitFor([&] { return server.hasRequest(); }, 2000))
        qWarning().noquote() << program << arguments << process.readAll();
    return server.take();
}

} // namespace EchoServing
