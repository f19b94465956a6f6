/*
 * Picks a Markdown file out of a list of URLs and loads its text, turning each failure into an
 * error kind plus a message. The checks in read() run from cheap to costly: folder, reported size,
 * open, bytes read, then decoding.
 */
#include "Engines/Markdown/MarkdownFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace WorkspaceFeature::MarkdownFile {

QString description(ReadError error)
{
    switch (error) {
    case ReadError::tooLarge:
        return QStringLiteral("This Markdown file exceeds the 5 MB preview limit.");
    case ReadError::invalidText:
        return QStringLiteral("This Markdown file is not UTF-8 text.");
    case ReadError::fileError:
        // No fixed text fits here, so read() fills in the message for this kind itself.
        break;
    }
    return QString();
}

std::optional<QUrl> markdownFileURL(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    // Only the part after the last dot counts: "notes.v2.MD" gives "md", and a name without a dot
    // gives an empty suffix, which is refused.
    const QString extension = QFileInfo(urls.first().toLocalFile()).suffix().toLower();
    static const QStringList extensions{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown"),
                                        QStringLiteral("mkd")};
    if (!extensions.contains(extension))
        return std::nullopt;
    return urls.first();
}

std::expected<QString, ReadFailure> read(const QString &path)
{
    auto failure = [](ReadError error) { return std::unexpected(ReadFailure{error, description(error)}); };
    const QFileInfo info(path);
    if (info.isDir())
        return std::unexpected(ReadFailure{ReadError::fileError, QStringLiteral("%1 is a folder.").arg(info.fileName())});
    if (info.exists() && info.size() > sizeLimit)
        return failure(ReadError::tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(ReadFailure{ReadError::fileError, file.errorString()});
    // One bounded read: a file whose size is unknown costs no more than the limit.
    const QByteArray bytes = file.read(sizeLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(ReadFailure{ReadError::fileError, file.errorString()});
    // 5,000,000 bytes pass; the extra byte requested above reveals a file that is longer than its
    // reported size.
    if (bytes.size() > sizeLimit)
        return failure(ReadError::tooLarge);
    // Stateless makes a character cut off at the end an error; ConvertInitialBom keeps the mark in
    // the text, for removal below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // Meaningful only after decoding, which the conversion to QString above carries out.
    if (decoder.hasError())
        return failure(ReadError::invalidText);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace WorkspaceFeature::MarkdownFile
