/*
 * Checks that a URL points at this machine, then carries one HTTP request to it over a plain
 * socket. `resolve` turns the URL into an address, and the exchange connects to that address, so
 * the name is not looked up again. From then on socket signals drive it: incoming bytes collect in
 * a buffer, and `parse` moves through the stages from head to plain or chunked body, handing out
 * pieces on the way. The stage is the shared state, and once it is `done`, late signals have no
 * effect.
 */
#include "HostPlatform/LocalModel/LoopbackHttp.h"

#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace HostPlatform {

namespace {

bool isLoopback(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return (v4 >> 24) == 127;
    return address == QHostAddress(QHostAddress::LocalHostIPv6);
}

} // namespace

std::optional<QString> LoopbackEndpoint::refusal(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != u"http" || url.host().isEmpty())
        return QStringLiteral("only an http URL on this machine is accepted");
    if (!url.userInfo().isEmpty())
        return QStringLiteral("the URL must not carry a user name or password");
    // `setAddress` fails on a name, so "localhost" passes here and is judged by `resolve` once its
    // addresses are known.
    QHostAddress literal;
    if (literal.setAddress(url.host()) && !isLoopback(literal))
        return QStringLiteral("the server must be on this machine (127.0.0.0/8 or ::1)");
    return std::nullopt;
}

std::expected<LoopbackEndpoint, QString> LoopbackEndpoint::resolve(const QUrl &url)
{
    if (auto refused = refusal(url))
        return std::unexpected(*refused);
    QList<QHostAddress> addresses;
    QHostAddress literal;
    if (literal.setAddress(url.host())) {
        addresses = {literal};
    } else {
        const QHostInfo info = QHostInfo::fromName(url.host());
        addresses = info.addresses();
        if (addresses.isEmpty())
            return std::unexpected(QStringLiteral("the server's name does not resolve"));
    }
    // One address off loopback refuses the name, even if the first is fine: the server could
    // otherwise depend on the order of the lookup's answers.
    for (const QHostAddress &address : addresses) {
        if (!isLoopback(address))
            return std::unexpected(QStringLiteral("the server's name resolves off this machine"));
    }
    LoopbackEndpoint endpoint;
    endpoint.address = addresses.first();
    endpoint.port = quint16(url.port(80));
    // The port appears in the header only when the URL names one: "localhost:8080", but plain
    // "localhost" for the default 80.
    endpoint.hostHeader = url.port() < 0 ? url.host(QUrl::FullyEncoded)
                                         : QStringLiteral("%1:%2").arg(url.host(QUrl::FullyEncoded)).arg(url.port());
    endpoint.basePath = url.path();
    // "/llm//" becomes "/llm" and "/" becomes "", so a request path that starts with a slash can
    // be appended directly.
    while (endpoint.basePath.endsWith(u'/'))
        endpoint.basePath.chop(1);
    return endpoint;
}

LoopbackHttpExchange::LoopbackHttpExchange(const LoopbackEndpoint &endpoint, QByteArray method, const QString &path,
                                           QByteArray body, Handlers handlers, QObject *parent)
    : QObject(parent), m_handlers(std::move(handlers)), m_socket(new QTcpSocket(this))
{
    m_socket->setProxy(QNetworkProxy::NoProxy);
    QByteArray request = method + ' ' + (endpoint.basePath + path).toUtf8() + " HTTP/1.1\r\nHost: "
                         + endpoint.hostHeader.toUtf8() + "\r\nConnection: close\r\nAccept: */*\r\n";
    // A POST states its length even when the body is empty, so the server sees "Content-Length: 0"
    // and need not guess.
    if (!body.isEmpty() || method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    connect(m_socket, &QTcpSocket::connected, this, [this, request] {
        m_connected = true;
        m_socket->write(request);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &LoopbackHttpExchange::onReadable);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        // Bytes may still wait in the socket, so they are parsed before the verdict. If they
        // complete the response, the `finish` calls below do nothing.
        onReadable();
        // A body without length or chunks ends with the connection.
        if (m_stage == Stage::body && m_remaining < 0)
            finish({});
        else
            finish(QStringLiteral("the server closed the connection early"));
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // `disconnected` decides
        finish(m_socket->errorString());
    });
    m_socket->connectToHost(endpoint.address, endpoint.port);
}

LoopbackHttpExchange::~LoopbackHttpExchange()
{
    // `abort` on the socket can emit `disconnected` at once. With the stage already `done`, that
    // signal can't reach the handlers.
    m_stage = Stage::done;
    m_socket->abort();
}

void LoopbackHttpExchange::abort()
{
    m_stage = Stage::done;
    m_socket->abort();
    deleteLater();
}

void LoopbackHttpExchange::fail(const QString &error)
{
    // Finishing comes first so that `error` is what gets reported; aborting first would let the
    // `disconnected` handler give its own verdict.
    finish(error);
    m_socket->abort();
}

void LoopbackHttpExchange::onReadable()
{
    if (m_stage == Stage::done)
        return;
    m_buffer.append(m_socket->readAll());
    parse();
}

// Consumes as much of the buffer as it can and returns when a stage needs more bytes. The stage
// and `m_remaining` persist, so the next read resumes in mid-head or mid-chunk.
void LoopbackHttpExchange::parse()
{
    while (m_stage != Stage::done) {
        if (m_stage == Stage::head) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > 64 * 1024)
                    finish(QStringLiteral("the server's response head is too long"));
                return;
            }
            const QList<QByteArray> lines = m_buffer.first(end).split('\n');
            // What follows the blank line is already body and stays in the buffer for the next
            // stage.
            m_buffer.remove(0, end + 4);
            const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
            bool ok = false;
            const int status = statusLine.value(1).toInt(&ok);
            if (!statusLine.value(0).startsWith("HTTP/1.") || !ok)
                return finish(QStringLiteral("the server's answer is not HTTP"));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = line.first(colon).trimmed().toLower();
                const QByteArray value = line.sliced(colon + 1).trimmed();
                if (name == "transfer-encoding" && value.toLower().contains("chunked"))
                    m_chunked = true;
                else if (name == "content-length")
                    m_remaining = value.toLongLong();
            }
            // Chunked coding wins over a Content-Length, whose value is then overwritten by the
            // first chunk's size.
            m_stage = m_chunked ? Stage::chunkSize : Stage::body;
            if (m_handlers.onStatus)
                m_handlers.onStatus(status);
            // An empty body brings no further bytes to trigger the end, so it is finished here.
            if (m_stage == Stage::body && m_remaining == 0)
                return finish({});
            continue;
        }
        if (m_stage == Stage::body) {
            if (m_buffer.isEmpty())
                return;
            // Without a length the whole buffer is passed on. With 10 bytes due and 6 buffered, 6
            // go out and 4 remain.
            const QByteArray piece = m_remaining < 0 ? std::exchange(m_buffer, {}) : m_buffer.first(qMin(m_remaining, m_buffer.size()));
            if (m_remaining >= 0) {
                m_buffer.remove(0, piece.size());
                m_remaining -= piece.size();
            }
            // The handler gets a view of the local `piece`, so it must copy what it wants to keep.
            if (m_handlers.onBody)
                m_handlers.onBody(piece);
            if (m_remaining == 0)
                return finish({});
            continue;
        }
        if (m_stage == Stage::chunkSize) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return;
            bool ok = false;
            // The size is hexadecimal and may carry extensions after a semicolon: "1a;x=1" means
            // 26 bytes.
            m_remaining = m_buffer.first(end).split(';').value(0).trimmed().toLongLong(&ok, 16);
            m_buffer.remove(0, end + 2);
            if (!ok || m_remaining < 0)
                return finish(QStringLiteral("the server's chunked body is damaged"));
            if (m_remaining == 0)
                return finish({});
            m_stage = Stage::chunkData;
            continue;
        }
        if (m_stage == Stage::chunkData) {
            if (m_buffer.isEmpty())
                return;
            const QByteArray piece = m_buffer.first(qMin(m_remaining, m_buffer.size()));
            m_buffer.remove(0, piece.size());
            m_remaining -= piece.size();
            if (m_handlers.onBody)
                m_handlers.onBody(piece);
            if (m_remaining == 0)
                m_stage = Stage::chunkEnd;
            continue;
        }
        if (m_stage == Stage::chunkEnd) {
            // Waits for both bytes of the line break after the data; a leftover one would spoil
            // the next size line.
            if (m_buffer.size() < 2)
                return;
            m_buffer.remove(0, 2);
            m_stage = Stage::chunkSize;
        }
    }
}

void LoopbackHttpExchange::finish(const QString &error)
{
    if (m_stage == Stage::done)
        return;
    // Set before the handler runs, so an `abort` or `fail` from inside it can't report a second
    // time.
    m_stage = Stage::done;
    if (m_handlers.onFinished)
        m_handlers.onFinished(error, m_connected);
    // Deletion is deferred because callers such as `fail` and `parse` are still running on this
    // object.
    deleteLater();
}

} // namespace HostPlatform
