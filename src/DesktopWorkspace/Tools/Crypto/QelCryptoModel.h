#pragma once

#include "Engines/Security/QelFileHasher.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/QelModel.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityContent.h"
#include "HostPlatform/Cancellation.h"

#include <QString>
#include <QTimer>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>

namespace AppContracts {
class FileAccessService;
}

namespace DesktopWorkspace {

// The crypto tool's state: mode 0 hashes the text or a file, 1 encrypts and 2 decrypts with
// AES-256-GCM under a hex key and IV. Main thread only; file hashing, and the page of a text of
// `backgroundBytes` or more, run in the background.
class QelCryptoModel : public QelModel
{
    Q_OBJECT

public:
    struct HashedFile
    {
        QString name;
        qint64 size = 0;
        double progress = 0;                    // 0...1
        QList<QelFileHasher::Digest> digests;   // empty until hashing has finished
        std::optional<QString> error;
        friend bool operator==(const HashedFile &, const HashedFile &) = default;
    };

    // What the page content is computed from; equal inputs give the same content.
    struct Inputs
    {
        QString input;
        int mode = 0;
        int format = 0; // 0 hex, 1 Base64
        QString key;
        QString nonce;
        QString expected;
        std::optional<HashedFile> file;
        // The key, IV and plaintext of the last ciphertext that left the page: GCM must never
        // seal a second text under the same pair.
        std::optional<std::array<QString, 3>> shared;
        friend bool operator==(const Inputs &, const Inputs &) = default;
    };

    // From this many UTF-8 bytes of text, the page is computed off the main thread once typing
    // has paused for `backgroundPause`; the previous page stands until the new one is ready.
    static constexpr qsizetype backgroundBytes = 150'000;
    static constexpr std::chrono::milliseconds backgroundPause{120};

    explicit QelCryptoModel(QObject *parent = nullptr);
    ~QelCryptoModel() override;

    // The open panel of chooseFile(); the platform's own until one is set.
    void setFileAccess(std::shared_ptr<AppContracts::FileAccessService> files) { m_files = std::move(files); }

    const QString &input() const { return m_inputs.input; }
    void setInput(const QString &input) { update(m_inputs.input, input); }
    int mode() const { return m_inputs.mode; }
    void setMode(int mode) { update(m_inputs.mode, mode); }
    int format() const { return m_inputs.format; }
    void setFormat(int format) { update(m_inputs.format, format); }
    const QString &key() const { return m_inputs.key; }
    void setKey(const QString &key) { update(m_inputs.key, key); }
    const QString &nonce() const { return m_inputs.nonce; }
    void setNonce(const QString &nonce) { update(m_inputs.nonce, nonce); }
    const QString &expected() const { return m_inputs.expected; }
    void setExpected(const QString &expected) { update(m_inputs.expected, expected); }
    const std::optional<HashedFile> &file() const { return m_inputs.file; }
    void setFile(const std::optional<HashedFile> &file) { update(m_inputs.file, file); }
    int fileGeneration() const { return m_fileGeneration; }
    // The file last handed to hashFile().
    const QUrl &hashedFile() const { return m_hashedFile; }

    // Starts hashing a file in the background (the previous run is cancelled); progress, then
    // the digests or the error, arrive on the main thread.
    void hashFile(const QUrl &url);
    // Stops the running file hash, if any, and returns to the text.
    void useText();
    // Asks for a file to hash through the open panel; a cancelled panel changes nothing.
    void chooseFile();
    // A fresh random 32-byte key and 12-byte IV, as lower-case hex.
    void newKey();

    // The page content, computed once per change of the inputs; for a large text, the last
    // page until the background one for the current inputs has arrived (with `changed`).
    const QelUtilityContent &content() const;
    // The page of the current inputs, computed here and now if the background one is not in.
    const QelUtilityContent &currentContent() const;
    static QelUtilityContent makeContent(const Inputs &inputs);

    // Copy Output: the digests as "label: value" lines, or the cipher output, of the current
    // inputs; a decryption gives its plaintext (or hex) alone, as the peer writes it.
    QString outputText() const;
    // The same, for Copy and Save Output: a ciphertext handed out marks its key and IV as used.
    QString shareOutput();

private:
    QList<QelControl> controls();

    Inputs m_inputs;
    std::shared_ptr<AppContracts::FileAccessService> m_files;
    int m_fileGeneration = 0;
    QUrl m_hashedFile;
    HostPlatform::CancellationToken m_fileTask;
    using Page = std::optional<std::pair<Inputs, QelUtilityContent>>;
    void showPage(const Inputs &inputs, QelUtilityContent page) const;
    mutable Page m_memo;
    // The inputs waiting for the pause to end, and the background page's runner.
    mutable Inputs m_waiting;
    mutable QTimer m_pause;
    QelLatestWork<Page> m_background{Page{}, this};
};

} // namespace DesktopWorkspace
