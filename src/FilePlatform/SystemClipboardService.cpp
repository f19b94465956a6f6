/*
 * Reads and writes the system clipboard through its MIME data. Each read fetches the current
 * contents afresh, checks that the wanted kind is present, and only then converts it, so nothing
 * is cached between calls. A missing clipboard reads like one without the wanted content, and a
 * write to it does nothing.
 */
#include "FilePlatform/SystemClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace FilePlatform {

namespace {

// The returned object belongs to the clipboard and may vanish when its contents change: use it at
// once, never store or delete it.
const QMimeData *clipboardContents()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

} // namespace

std::optional<QString> SystemClipboardService::readString() const
{
    // QClipboard::text() cannot tell "no text" from an empty string; the MIME data can.
    const QMimeData *contents = clipboardContents();
    if (!contents || !contents->hasText())
        return std::nullopt;
    return contents->text();
}

void SystemClipboardService::writeString(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // New MIME data replaces everything the clipboard held, images and URLs included.
    auto *contents = new QMimeData;
    contents->setText(text);
    // The clipboard takes ownership of the new object, so it must not be deleted here.
    clipboard->setMimeData(contents, QClipboard::Clipboard);
}

QImage SystemClipboardService::readImage() const
{
    const QMimeData *contents = clipboardContents();
    if (!contents || !contents->hasImage())
        return {};
    // Yields a null image when the data cannot be converted to a QImage.
    return qvariant_cast<QImage>(contents->imageData());
}

QList<QUrl> SystemClipboardService::readFileURLs() const
{
    const QMimeData *contents = clipboardContents();
    if (!contents || !contents->hasUrls())
        return {};
    QList<QUrl> files;
    const QList<QUrl> urls = contents->urls();
    for (const QUrl &url : urls) {
        // Web links are dropped: a copied https address alone gives an empty list.
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

QStringList SystemClipboardService::formats() const
{
    const QMimeData *contents = clipboardContents();
    return contents ? contents->formats() : QStringList();
}

std::optional<QByteArray> SystemClipboardService::readData(const QString &mimeType) const
{
    const QMimeData *contents = clipboardContents();
    // The format check keeps an absent format apart from one present with no bytes.
    if (!contents || !contents->hasFormat(mimeType))
        return std::nullopt;
    return contents->data(mimeType);
}

} // namespace FilePlatform
