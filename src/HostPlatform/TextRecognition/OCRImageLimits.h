#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <optional>

namespace HostPlatform {

// The largest images recognition takes, checked before anything is decoded so that a small
// file declaring a huge size never reaches the decoder or the recogniser.
struct OCRImageLimits
{
    static constexpr qint64 maxBytes = 50'000'000;
    static constexpr int maxSide = 32'768;
    static constexpr qint64 maxPixels = 80'000'000;

    static QString tooLargeMessage();
    // The message when an image of these bytes (-1: unknown) and this size goes over a limit.
    static std::optional<QString> refusal(qint64 bytes, QSize size);
};

enum class ImageReadFailure { unreadable, tooLarge };

// Decodes a file or encoded image data upright, refusing what goes over the limits.
std::expected<QImage, ImageReadFailure> readImageFile(const QString &path);
std::expected<QImage, ImageReadFailure> readImageData(const QByteArray &data);

} // namespace HostPlatform
