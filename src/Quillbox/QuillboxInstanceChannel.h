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

    // What a later copy asks of the running one: open files (possibly none, which brings
    // the main window forward), or show the Quick Paste panel and leave the main window.
    struct Request
    {
        enum class Kind { open, quickPaste, quickPasteEmpty };
        Kind kind = Kind::open;
        QStringList files;
        QString activationToken; // the launcher's, so the desktop lets the window take focus

        Request() = default;
        Request(QStringList files) : files(std::move(files)) {}
        Request(Kind kind, QString token) : kind(kind), activationToken(std::move(token)) {}
        bool operator==(const Request &) const = default;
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
    Claim claim(const Request &request, int timeoutMs = 3000);

    // The message that carries a request, and its reading; nothing for a malformed one.
    // Files are absolute paths; the other entries are request words.
    static QByteArray encode(const Request &request);
    static std::optional<Request> decode(QByteArrayView payload);

Q_SIGNALS:
    // A later copy started, asking to open `files` (possibly none).
    void runningCopyRequested(const QStringList &files);
    // A later copy started with --quick-paste (or --quick-paste-empty).
    void quickPasteRequested(bool empty, const QString &activationToken);

private:
    Claim sendToRunningCopy(const Request &request, int timeoutMs);
    bool listen();
    void accept();
    void read(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace Quillbox
