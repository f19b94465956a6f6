#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUrl>

#include <expected>
#include <functional>

class QTcpSocket;

namespace HostPlatform {

// Where a local model server may be reached: an http URL whose host is on this machine's
// loopback (127.0.0.0/8 or ::1). A name must resolve to loopback addresses only; the
// connection then goes to the address, never through a proxy.
struct LoopbackEndpoint
{
    QHostAddress address;
    quint16 port = 0;
    QString hostHeader;
    QString basePath; // the URL's path without a trailing slash, such as "" or "/llm"

    // Blocks while a name resolves; call it off the main thread.
    static std::expected<LoopbackEndpoint, QString> resolve(const QUrl &url);
    // Refuses what can be refused without resolving: a scheme other than http, a host that
    // is an address off loopback, user info. Names pass to `resolve`.
    static std::optional<QString> refusal(const QUrl &url);
};

// One HTTP/1.1 exchange with a loopback server: the request goes out whole, the response
// comes back as its status and its body in pieces as they arrive (chunked bodies decoded).
// Redirects are not followed. Lives on the thread that made it, and deletes itself once it
// finished or was aborted.
class LoopbackHttpExchange : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        std::function<void(int status)> onStatus;
        std::function<void(QByteArrayView body)> onBody;
        // An empty error for a complete response; else why the exchange failed.
        std::function<void(const QString &error, bool connected)> onFinished;
    };

    LoopbackHttpExchange(const LoopbackEndpoint &endpoint, QByteArray method, const QString &path,
                         QByteArray body, Handlers handlers, QObject *parent = nullptr);
    ~LoopbackHttpExchange() override;

    // Ends the exchange without calling `onFinished`.
    void abort();
    // Ends the exchange as failed, with `error`, as if the connection had broken.
    void fail(const QString &error);
    // Finished, failed or aborted, though its deletion may still be pending.
    bool hasEnded() const { return m_stage == Stage::done; }

private:
    void onReadable();
    void parse();
    void finish(const QString &error);

    Handlers m_handlers;
    QTcpSocket *m_socket;
    QByteArray m_buffer;
    enum class Stage { head, body, chunkSize, chunkData, chunkEnd, done } m_stage = Stage::head;
    bool m_chunked = false;
    qint64 m_remaining = -1; // of a length-bounded body or of the current chunk
    bool m_connected = false;
};

} // namespace HostPlatform
