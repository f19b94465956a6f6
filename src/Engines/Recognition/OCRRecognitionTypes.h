#pragma once

#include "Engines/Paste/OCRNote.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <expected>
#include <optional>
#include <variant>

namespace WorkspaceFeature {

// Where an image to recognise comes from: its encoded bytes, or a local file.
struct OCRImageSource
{
    struct File
    {
        QString path;
        friend bool operator==(const File &, const File &) = default;
    };
    std::variant<QByteArray, File> origin;

    static OCRImageSource data(QByteArray bytes) { return {std::move(bytes)}; }
    static OCRImageSource file(QString path) { return {File{std::move(path)}}; }

    friend bool operator==(const OCRImageSource &, const OCRImageSource &) = default;
};

// Why a reading may hold misread characters; the review panel turns it into a sentence.
enum class OCRImageHint { smallText, blurry };

// Why an image gave no text. The message is the whole of what the user reads.
enum class OCRFailure { invalidImage, imageTooLarge, noText, tooMuchText };

QString message(OCRFailure failure);

// Why a recognition ended without a result: one of the failures above, the caller's
// cancellation (never shown), or a file that could not be read (its own message).
struct OCRError
{
    enum class Kind { failure, cancelled, file };

    Kind kind = Kind::failure;
    OCRFailure failure = OCRFailure::invalidImage;
    QString fileMessage;

    static OCRError of(OCRFailure failure) { return {Kind::failure, failure, {}}; }
    static OCRError cancellation() { return {Kind::cancelled, OCRFailure::invalidImage, {}}; }
    static OCRError fileError(QString message) { return {Kind::file, OCRFailure::invalidImage, std::move(message)}; }

    // What the user reads; empty for a cancellation.
    QString text() const;

    friend bool operator==(const OCRError &, const OCRError &) = default;
};

template <typename T>
using OCROutcome = std::expected<T, OCRError>;

namespace VisionImageOCR {

// The text of one image with what the card shows beside it.
struct Recognition
{
    QString text;
    QImage image; // the display copy
    bool isTable = false;
    QList<OCRNote> notes;
    std::optional<OCRImageHint> hint;
};

} // namespace VisionImageOCR

} // namespace WorkspaceFeature
