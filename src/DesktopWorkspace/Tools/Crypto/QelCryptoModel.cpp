#include "DesktopWorkspace/Tools/Crypto/QelCryptoModel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Engines/QelAESGCM.h"
#include "DesktopWorkspace/Engines/QelBytes.h"
#include "DesktopWorkspace/Engines/QelStreamingHash.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

namespace {

// The digests the tool shows, in this order: the file hasher's first five.
constexpr int shownDigests = 5;

QelUtilityContent failure(const QString &message)
{
    QelUtilityContent content;
    content.meta = message;
    content.metaColor = CraftelColor::danger;
    return content;
}

std::optional<QByteArray> exactHex(const QString &text, qsizetype bytes)
{
    if (text.size() != bytes * 2)
        return std::nullopt;
    return decodeHex(text);
}

QelUtilityContent hashContent(const QelCryptoModel::Inputs &inputs)
{
    QelUtilityContent content;
    content.emptyMessage = QStringLiteral("Paste text to hash it");
    QList<QelFileHasher::Digest> digests;
    if (inputs.file) {
        if (inputs.file->error)
            return failure(*inputs.file->error);
        if (inputs.file->digests.isEmpty()) {
            content.emptyMessage = QStringLiteral("Hashing\u2026");
            content.meta = inputs.file->name + QStringLiteral(" \u00b7 ") + QString::number(int(inputs.file->progress * 100)) + u'%';
            return content;
        }
        digests = inputs.file->digests.first(std::min<qsizetype>(shownDigests, inputs.file->digests.size()));
    } else {
        if (inputs.input.isEmpty())
            return content;
        const QByteArray bytes = inputs.input.toUtf8();
        for (int algorithm = 0; algorithm < shownDigests; ++algorithm) {
            auto hash = makeStreamingHash(algorithm);
            hash->update(bytes);
            digests.append({qelHashAlgorithmName(algorithm), hash->finalize()});
        }
    }
    const std::optional<QByteArray> expected = decodeExpectedDigest(inputs.expected);
    for (const QelFileHasher::Digest &digest : digests) {
        QelOutputRow row;
        row.id = int(content.rows.size());
        row.label = digest.name;
        row.value = inputs.format == 1 ? QString::fromLatin1(digest.bytes.toBase64()) : hexString(digest.bytes);
        if (expected && *expected == digest.bytes)
            row.tag = QelOutputRow::Tag{QStringLiteral("MATCH"), CraftelColor::success, CraftelColor::successTint};
        content.rows.append(row);
    }
    content.meta = QString::number(content.rows.size()) + QStringLiteral(" digests");
    return content;
}

QelUtilityContent cipherContent(const QelCryptoModel::Inputs &inputs)
{
    QelUtilityContent content;
    content.single = true;
    content.emptyMessage = inputs.mode == 1 ? QStringLiteral("Type text on the left to encrypt it.")
                                            : QStringLiteral("Paste ciphertext on the left to decrypt it.");
    if (inputs.input.isEmpty())
        return content;
    if (inputs.key.isEmpty() || inputs.nonce.isEmpty())
        return failure(QStringLiteral("Enter a 32-byte key and a 12-byte IV as hex."));
    const auto key = exactHex(inputs.key.trimmed(), QelAESGCM::keyBytes);
    if (!key)
        return failure(QStringLiteral("The key must be 64 hex characters (32 bytes)."));
    const auto iv = exactHex(inputs.nonce.trimmed(), QelAESGCM::ivBytes);
    if (!iv)
        return failure(QStringLiteral("The IV must be 24 hex characters (12 bytes)."));
    QelOutputRow row;
    if (inputs.mode == 1) {
        const auto sealed = QelAESGCM::encrypt(*key, *iv, inputs.input.toUtf8());
        if (!sealed)
            return failure(sealed.error());
        row.label = QStringLiteral("Ciphertext");
        row.value = QString::fromLatin1(sealed->toBase64());
    } else {
        const auto bytes = decodeBase64Lenient(inputs.input);
        if (!bytes)
            return failure(QStringLiteral("The ciphertext isn\u2019t valid Base64."));
        const auto plain = QelAESGCM::decrypt(*key, *iv, *bytes);
        if (!plain)
            return failure(plain.error());
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(*plain);
        if (decoder.hasError())
            return failure(QStringLiteral("The plaintext isn\u2019t UTF-8 text."));
        row.label = QStringLiteral("Plaintext");
        row.value = std::move(text);
    }
    content.rows = {row};
    content.meta = QStringLiteral("AES-256-GCM");
    return content;
}

} // namespace

QelCryptoModel::~QelCryptoModel()
{
    m_fileTask.cancel();
}

QelUtilityContent QelCryptoModel::makeContent(const Inputs &inputs)
{
    return inputs.mode == 0 ? hashContent(inputs) : cipherContent(inputs);
}

const QelUtilityContent &QelCryptoModel::content() const
{
    if (!m_memo || m_memo->first != m_inputs)
        m_memo = std::pair{m_inputs, makeContent(m_inputs)};
    return m_memo->second;
}

void QelCryptoModel::hashFile(const QUrl &url)
{
    m_fileTask.cancel();
    m_fileTask = HostPlatform::CancellationToken();
    m_hashedFile = url;
    const int generation = ++m_fileGeneration;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    setFile(HashedFile{info.fileName(), info.size(), 0, {}, std::nullopt});
    QPointer<QelCryptoModel> self(this);
    // Posts to the main thread only while this run is the newest.
    const auto post = [self, generation](std::function<void(QelCryptoModel &)> apply) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, apply = std::move(apply)] {
                if (self && self->m_fileGeneration == generation && self->file())
                    apply(*self);
            },
            Qt::QueuedConnection);
    };
    const HostPlatform::CancellationToken token = m_fileTask;
    QThreadPool::globalInstance()->start([path, token, post] {
        HostPlatform::CancellationScope scope(token);
        try {
            auto digests = QelFileHasher::digests(path, [post](double progress) {
                post([progress](QelCryptoModel &model) {
                    HashedFile file = *model.file();
                    file.progress = progress;
                    model.setFile(file);
                });
            });
            post([digests = std::move(digests)](QelCryptoModel &model) {
                HashedFile file = *model.file();
                file.progress = 1;
                if (digests)
                    file.digests = *digests;
                else
                    file.error = digests.error().message;
                model.setFile(file);
            });
        } catch (const HostPlatform::Cancelled &) {
        }
    });
}

void QelCryptoModel::useText()
{
    m_fileTask.cancel();
    ++m_fileGeneration;
    setFile(std::nullopt);
}

} // namespace DesktopWorkspace
