/*
 * Turns each reason recognition gives up into the English sentence shown to the user, so callers
 * need carry only the enum value.
 */
#include "WorkspaceFeature/Recognition/ImageTextRecognizing.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

QString ocrFailureMessage(OCRFailure failure)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a failure added without its sentence.
    switch (failure) {
    case OCRFailure::invalidImage:
        return u"This image couldn't be read. Try a PNG or JPEG screenshot."_s;
    case OCRFailure::imageTooLarge:
        return u"This image is too large for OCR. Crop it or use an image under 50 MB and 80 megapixels."_s;
    case OCRFailure::noText:
        return u"No readable text was found. Try a sharper image or crop around the text."_s;
    case OCRFailure::tooMuchText:
        return u"This image contains too much text to preview. Crop it into smaller sections."_s;
    }
    // Reached only by a value outside the enumerators, which yields a null string.
    return {};
}

} // namespace WorkspaceFeature
