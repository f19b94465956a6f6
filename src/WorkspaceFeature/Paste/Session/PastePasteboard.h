#pragma once

#include "Engines/Recognition/ImageTextRecognizing.h"

#include "AppContracts/ClipboardService.h"

#include <optional>

namespace WorkspaceFeature {

// What the paste paths may take off a clipboard.
namespace PastePasteboard {

// Whether the clipboard offers text, a file URL or a PNG, TIFF, JPEG or HEIC image.
bool pasteboardHasSupportedType(const AppContracts::ClipboardService &clipboard);

// The first image file on the clipboard (png, jpg, jpeg, tif, tiff, heic, heif, bmp, gif,
// webp, avif), else the bytes of its first PNG, TIFF, JPEG or HEIC image; none otherwise.
std::optional<OCRImageSource> imageSource(const AppContracts::ClipboardService &clipboard);

} // namespace PastePasteboard

} // namespace WorkspaceFeature
