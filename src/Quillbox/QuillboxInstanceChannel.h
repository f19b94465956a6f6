#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace Quillbox {

// One running copy per user: the first copy listens on a local socket in the user's
// runtime folder; a later copy hands it the files it was asked to open and exits.
// A socket file left behind by a copy that crashed is found dead and replaced.
class QuillboxInstanceChannel : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        primary,    // this copy listens and runs
        handedOver, // a running copy took the request; this copy should exit
        unanswered, // a copy holds the socket but did not answer in time
        unavailable // no socket could be set up; this copy runs without hand-over
    };

    static constexpr int maximumFiles = 256;
    static constexpr qint64 maximumMessageBytes = 1 << 20;

    // The socket of `name` ("com.craftel.quillbox.showRunningCopy") in the user's
    // runtime folder.
    static QString socketPath(const QString &name);

    explicit QuillboxInstanceChannel(QString socketPath, QObject *parent = nullptr);
    ~QuillboxInstanceChannel() override;

    const QString &path() const { return m_path; }
    bool isListening() const;

    // Hands `files` (absolute paths) to a running copy, or else becomes the running copy.
    // Waits at most `timeoutMs` for an answer.
    Claim claim(const QStringList &files, int timeoutMs = 3000);

    // The message that carries `files`, and its reading; nothing for a malformed one.
    static QByteArray encode(const QStringList &files);
    static std::optional<QStringList> decode(QByteArrayView payload);

Q_SIGNALS:
    // A later copy started, asking to open `files` (possibly none).
    void runningCopyRequested(const QStringList &files);

private:
    Claim sendToRunningCopy(const QStringList &files, int timeoutMs);
    bool listen();
    void accept();
    void read(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace Quillbox
