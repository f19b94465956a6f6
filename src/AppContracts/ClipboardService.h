#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include <optional>

// Complete wherever an implementation or an image reader includes QtGui.
QT_FORWARD_DECLARE_CLASS(QImage)

namespace AppContracts {

// Every clipboard access of the application goes through this service. All operations
// are synchronous and run on the calling thread; the system clipboard itself may only
// be touched from the main thread.
class ClipboardService
{
public:
    virtual ~ClipboardService() = default;

    // The plain-text string on the clipboard, or nothing when it holds no text.
    virtual std::optional<QString> readString() const = 0;
    // Empties the clipboard, then puts `text` on it as plain text.
    virtual void writeString(const QString &text) = 0;

    // Read on demand, for the paste and text-recognition paths.
    // The clipboard's image, or a null image when it holds none.
    virtual QImage readImage() const = 0;
    // The local file URLs on the clipboard, in their order; empty when there are none.
    virtual QList<QUrl> readFileURLs() const = 0;

    // The MIME types the clipboard offers, in its order. By default what the readers above
    // can see: text and file URLs.
    virtual QStringList formats() const;
    // The bytes the clipboard holds for one MIME type, as stored (no decoding, so a caller
    // can measure a size before it builds a string); none when the type is absent. By
    // default only "text/plain", from readString().
    virtual std::optional<QByteArray> readData(const QString &mimeType) const;
};

} // namespace AppContracts
