#pragma once

#include "WorkspaceFeature/Recognition/OCRNote.h"

#include "HostPlatform/Cancellation.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// Where an image to read comes from: bytes taken off the clipboard, or a file.
struct OCRImageSource
{
    enum class Kind { data, file };

    Kind kind = Kind::data;
    QByteArray data; // for `data`
    QString path;    // for `file`

    static OCRImageSource fromData(QByteArray bytes) { return {Kind::data, std::move(bytes), {}}; }
    static OCRImageSource fromFile(QString filePath) { return {Kind::file, {}, std::move(filePath)}; }
    bool operator==(const OCRImageSource &) const = default;
};

// Why a reading may be poor.
enum class OCRImageHint { smallText, blurry };

// The reasons recognition gives up, each with its sentence for the user.
enum class OCRFailure { invalidImage, imageTooLarge, noText, tooMuchText };
QString ocrFailureMessage(OCRFailure failure);

// What one recognition read.
struct OCRRecognition
{
    QString text;
    QImage image; // the decoded source image
    bool isTable = false;
    QList<OCRNote> notes;
    std::optional<OCRImageHint> hint;
};

// A recogniser of the text in an image. The future finishes with the reading, or with the
// message to show when the image could not be read; a cancelled token may end it early.
class ImageTextRecognizing
{
public:
    using Result = std::expected<OCRRecognition, QString>;

    virtual ~ImageTextRecognizing() = default;
    virtual QFuture<Result> recognize(const OCRImageSource &source, HostPlatform::CancellationToken token) = 0;
};

} // namespace WorkspaceFeature
