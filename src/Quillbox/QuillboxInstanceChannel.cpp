/*
 * Lets one running copy listen on a local socket and take over the requests of copies started
 * later. `claim` first tries to send its request, and listens itself only when no copy can be
 * reached. A message is the magic, a big-endian payload length and entries that each end in a zero
 * byte; the sender then waits for a one-byte acknowledgement. On the listening side `accept`
 * checks the peer, `read` waits until the whole message is there, and the decoded request leaves
 * as a signal.
 */
#include "Quillbox/QuillboxInstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace Quillbox {

namespace {

constexpr QByteArrayView magic = "QBX1";
constexpr char acknowledgement = '\x06';
// The first 4 must equal the size of `magic`, since `read` looks for the length right behind it.
constexpr int headerBytes = 4 + 4; // magic, then the payload length
constexpr int peerTimeoutMs = 5000;
constexpr QByteArrayView quickPasteWord = "quick-paste";
constexpr QByteArrayView quickPasteEmptyWord = "quick-paste-empty";
constexpr QByteArrayView tokenWord = "activation-token=";

// Only copies run by the same user may hand over; the runtime folder is the user's
// own, and this holds even where it is not.
bool peerIsSameUser(const QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto fd = static_cast<int>(socket->socketDescriptor());
    // A missing descriptor or a failed query counts as another user, so the connection is refused.
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

QString QuillboxInstanceChannel::socketPath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u'/' + name;
}

QuillboxInstanceChannel::QuillboxInstanceChannel(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_path(std::move(socketPath))
{
}

QuillboxInstanceChannel::~QuillboxInstanceChannel()
{
    if (m_server)
        m_server->close();
}

bool QuillboxInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

QByteArray QuillboxInstanceChannel::encode(const Request &request)
{
    QByteArray payload;
    const auto entry = [&payload](QByteArrayView bytes) {
        payload += bytes;
        payload += '\0';
    };
    // `open` has no word of its own because `decode` starts from it. A quick paste with the token
    // "abc" gives entries of 12 and 21 bytes with their zeros, so the length field says 33 and the
    // message has 41 bytes.
    if (request.kind != Request::Kind::open)
        entry(request.kind == Request::Kind::quickPaste ? quickPasteWord : quickPasteEmptyWord);
    if (!request.activationToken.isEmpty())
        entry(tokenWord.toByteArray() + request.activationToken.toUtf8());
    // Files must be absolute paths: `decode` knows them by the leading slash, and a name such as
    // "notes.txt" makes it reject the whole message.
    for (const QString &file : request.files)
        entry(file.toUtf8());
    QByteArray message(magic.data(), magic.size());
    char length[4];
    qToBigEndian(static_cast<quint32>(payload.size()), length);
    message.append(length, 4);
    message += payload;
    return message;
}

std::optional<QuillboxInstanceChannel::Request> QuillboxInstanceChannel::decode(QByteArrayView payload)
{
    Request request;
    if (payload.isEmpty())
        return request;
    // This guarantees that the search in the loop finds a zero byte each time, so `end` is never
    // -1.
    if (!payload.endsWith('\0'))
        return std::nullopt;
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        const QByteArrayView name = payload.sliced(start, end - start);
        start = end + 1;
        if (name.isEmpty())
            return std::nullopt;
        if (name.startsWith('/')) {
            if (request.files.size() >= maximumFiles)
                return std::nullopt;
            request.files.append(QString::fromUtf8(name));
        } else if (name == quickPasteWord || name == quickPasteEmptyWord) {
            // A second quick-paste word is rejected because the kind is no longer `open`. A token
            // after a non-empty one is rejected as well, since it falls through to the last
            // branch.
            if (request.kind != Request::Kind::open)
                return std::nullopt;
            request.kind = name == quickPasteWord ? Request::Kind::quickPaste : Request::Kind::quickPasteEmpty;
        } else if (name.startsWith(tokenWord) && request.activationToken.isEmpty()) {
            request.activationToken = QString::fromUtf8(name.sliced(tokenWord.size()));
        } else {
            return std::nullopt; // a word of no request this copy knows
        }
    }
    return request;
}

QuillboxInstanceChannel::Claim QuillboxInstanceChannel::claim(const Request &request, int timeoutMs)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Two copies starting together must not both find no server and both listen.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // The lock is held until this method returns, so it covers the attempt to send, the removal of
    // the old socket and the start of listening.
    if (!lock.tryLock(timeoutMs))
        return Claim::unavailable;

    const Claim sent = sendToRunningCopy(request, timeoutMs);
    // `unanswered` is returned too: some copy did accept the connection, so its socket must not be
    // removed.
    if (sent != Claim::unavailable)
        return sent;
    // Nobody answers on the socket: what is left of it belongs to a copy that ended.
    QLocalServer::removeServer(m_path);
    return listen() ? Claim::primary : Claim::unavailable;
}

QuillboxInstanceChannel::Claim QuillboxInstanceChannel::sendToRunningCopy(const Request &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return Claim::unavailable;
    // Writing and waiting for the answer share this one deadline; the wait for the connection had
    // its own timeout before it.
    const QDeadlineTimer deadline(timeoutMs);
    socket.write(encode(request));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return Claim::unanswered;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return Claim::unanswered;
    }
    char answer = 0;
    socket.getChar(&answer);
    socket.disconnectFromServer();
    return answer == acknowledgement ? Claim::handedOver : Claim::unanswered;
}

bool QuillboxInstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // Back to null, so that a later isListening or the destructor does not touch the deleted
        // server.
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &QuillboxInstanceChannel::accept);
    return true;
}

void QuillboxInstanceChannel::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(peerTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Bytes that arrived before readyRead was connected may raise no further signal, so they
        // are read now.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void QuillboxInstanceChannel::read(QLocalSocket *socket)
{
    // Once a request has been handled, further bytes from the same peer must not raise it again.
    if (socket->property("qbxDone").toBool())
        return;
    if (socket->bytesAvailable() < headerBytes)
        return;
    // Peeking leaves the header in the buffer, so a call that finds the payload incomplete can
    // return and the next one starts from the same place.
    const QByteArray header = socket->peek(headerBytes);
    if (!QByteArrayView(header).startsWith(magic)) {
        socket->abort();
        return;
    }
    const quint32 length = qFromBigEndian<quint32>(header.constData() + magic.size());
    // Checked before waiting for the payload, so an oversized message is dropped at once and not
    // gathered first.
    if (length > maximumMessageBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < headerBytes + qint64(length))
        return;
    socket->skip(headerBytes);
    const QByteArray payload = socket->read(length);
    const std::optional<Request> request = decode(payload);
    if (!request) {
        socket->abort();
        return;
    }
    socket->setProperty("qbxDone", true);
    // The answer goes out before the signals, so the sender does not wait for the slots. It means
    // that the request was understood, not that it has been carried out.
    socket->putChar(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    if (request->kind == Request::Kind::open)
        Q_EMIT runningCopyRequested(request->files);
    else
        Q_EMIT quickPasteRequested(request->kind == Request::Kind::quickPasteEmpty, request->activationToken);
}

} // namespace Quillbox
