/*
 * Turns the reason a recognition ended into the sentence the user reads. OCRError::text chooses by
 * kind: a failure goes through message, a file error brings its own text, and a cancellation
 * yields an empty string.
 */
#include "Engines/Recognition/OCRRecognitionTypes.h"

#include "HostPlatform/TextRecognition/OCRImageLimits.h"

namespace WorkspaceFeature {

QString message(OCRFailure failure)
{
    switch (failure) {
    case OCRFailure::invalidImage:
        return QStringLiteral("This image couldn't be read. Try a PNG or JPEG screenshot.");
    case OCRFailure::imageTooLarge:
        return HostPlatform::OCRImageLimits::tooLargeMessage();
    case OCRFailure::noText:
        return QStringLiteral("No readable text was found. Try a sharper image or crop around the text.");
    case OCRFailure::tooMuchText:
        return QStringLiteral("This image contains too much text to preview. Crop it into smaller sections.");
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return {};
}

QString OCRError::text() const
{
    switch (kind) {
    case Kind::failure:
        return message(failure);
    case Kind::cancelled:
        return {};
    case Kind::file:
        return fileMessage;
    }
    return {};
}

} // namespace WorkspaceFeature
