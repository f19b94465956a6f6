/*
 * Decodes image files and encoded image data, holding both to the same limits. Each entry point
 * checks the byte count first, then hands a reader to one shared step that checks the declared
 * size before decoding and the real size after it. Failures tell too large from unreadable.
 */
#include "HostPlatform/TextRecognition/OCRImageLimits.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace HostPlatform {

QString OCRImageLimits::tooLargeMessage()
{
    return QStringLiteral("This image is too large for OCR. Crop it or use an image under 50 MB and 80 megapixels.");
}

std::optional<QString> OCRImageLimits::refusal(qint64 bytes, QSize size)
{
    // Unknown values pass: -1 bytes, or the -1 by -1 size of a format that declares none, exceeds
    // nothing. The limits themselves are allowed, so 10000 by 8000 passes and 10000 by 8001 is
    // refused.
    if (bytes > maxBytes || size.width() > maxSide || size.height() > maxSide
        || qint64(size.width()) * size.height() > maxPixels)
        return tooLargeMessage();
    return std::nullopt;
}

namespace {

std::expected<QImage, ImageReadFailure> read(QImageReader &reader, qint64 bytes)
{
    if (OCRImageLimits::refusal(bytes, reader.size()))
        return std::unexpected(ImageReadFailure::tooLarge);
    // Turning the image upright may swap width and height, which the limits treat alike.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(ImageReadFailure::unreadable);
    // A format that declares no size is only known once decoded.
    if (OCRImageLimits::refusal(-1, image.size()))
        return std::unexpected(ImageReadFailure::tooLarge);
    return image;
}

} // namespace

std::expected<QImage, ImageReadFailure> readImageFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::unexpected(ImageReadFailure::unreadable);
    if (info.size() > OCRImageLimits::maxBytes)
        return std::unexpected(ImageReadFailure::tooLarge);
    QImageReader reader(path);
    return read(reader, info.size());
}

std::expected<QImage, ImageReadFailure> readImageData(const QByteArray &data)
{
    if (data.size() > OCRImageLimits::maxBytes)
        return std::unexpected(ImageReadFailure::tooLarge);
    QBuffer buffer;
    // QBuffer ignores setData once it is open, so the data goes in first.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, data.size());
}

} // namespace HostPlatform
