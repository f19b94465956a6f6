#include "Engines/Recognition/VisionImageOCRLoading.h"

#include "HostPlatform/TextRecognition/OCRImageLimits.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <limits>
#include <mutex>

namespace WorkspaceFeature::VisionImageOCR {

namespace {

using Limits = HostPlatform::OCRImageLimits;

// The reader's default allocation limit (128 MB) would refuse images the pixel limit allows;
// 80 megapixels at four bytes each, with room for the decoder's own rows.
void allowLimitSizedDecodes()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(400); });
}

OCROutcome<QByteArray> readFile(const QString &path)
{
    if (path.isEmpty())
        return std::unexpected(OCRError::of(OCRFailure::invalidImage));
    QFile file(path);
    if (!file.exists())
        return std::unexpected(OCRError::fileError(QStringLiteral("The image file “%1” does not exist.").arg(path)));
    // A size of 0 may be one the file system does not report; the bounded read still catches it.
    if (file.size() >= LoadLimits::fileReadLength)
        return std::unexpected(OCRError::of(OCRFailure::imageTooLarge));
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(OCRError::fileError(file.errorString()));
    QByteArray bytes = file.read(LoadLimits::fileReadLength);
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(OCRError::fileError(file.errorString()));
    return bytes;
}

// A transparent background would otherwise count as black: dark text on it would be judged
// to be on a dark image, and the recogniser would see black too.
QImage flattenedOnWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QImage redrawn(const QImage &image, int width, int height)
{
    QImage result(width, height, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    return result;
}

} // namespace

OCROutcome<LoadedImage> loadImage(const OCRImageSource &source, const CancelProbe &cancelled)
{
    QByteArray bytes;
    if (const auto *file = std::get_if<OCRImageSource::File>(&source.origin)) {
        OCROutcome<QByteArray> read = readFile(file->path);
        if (!read)
            return std::unexpected(read.error());
        bytes = std::move(*read);
    } else {
        bytes = std::get<QByteArray>(source.origin);
    }
    if (bytes.size() > Limits::maxBytes)
        return std::unexpected(OCRError::of(OCRFailure::imageTooLarge));

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The stored size, before any orientation tag turns it.
    const QSize stored = reader.size();
    if (!reader.canRead() || !stored.isValid() || stored.width() < 1 || stored.height() < 1)
        return std::unexpected(OCRError::of(OCRFailure::invalidImage));
    if (Limits::refusal(bytes.size(), stored))
        return std::unexpected(OCRError::of(OCRFailure::imageTooLarge));
    if (cancelled && cancelled())
        return std::unexpected(OCRError::cancellation());

    allowLimitSizedDecodes();
    reader.setAutoTransform(true);
    const int longest = std::max(stored.width(), stored.height());
    // A very thin image would round its short side to nothing, which the reader takes as no
    // scaling at all.
    const QSize bounded =
        stored.scaled(LoadLimits::decodeSide, LoadLimits::decodeSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (longest > LoadLimits::decodeSide)
        reader.setScaledSize(bounded);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::unexpected(OCRError::of(OCRFailure::invalidImage));
    // Some decoders (GIF) ignore the scaled size.
    if (std::max(decoded.width(), decoded.height()) > LoadLimits::decodeSide)
        decoded = decoded.scaled(decoded.size().scaled(bounded, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage upright = flattenedOnWhite(decoded);

    const int side = std::max(upright.width(), upright.height());
    if (side > LoadLimits::smallImageBound)
        return LoadedImage{std::move(upright), 1};
    const double factor = std::min(double(LoadLimits::enlargementTarget) / side, LoadLimits::enlargementLimit);
    QImage enlarged = redrawn(upright, int(upright.width() * factor), int(upright.height() * factor));
    if (enlarged.isNull())
        return LoadedImage{std::move(upright), 1};
    return LoadedImage{std::move(enlarged), factor};
}

std::optional<QImage> scaled(const QImage &image, double factor)
{
    if (image.isNull() || !std::isfinite(factor))
        return std::nullopt;
    const double width = std::trunc(image.width() * factor);
    const double height = std::trunc(image.height() * factor);
    if (width < 1 || height < 1 || width > std::numeric_limits<int>::max()
        || height > std::numeric_limits<int>::max() || width * height > double(Limits::maxPixels))
        return std::nullopt;
    QImage result = redrawn(image, int(width), int(height));
    if (result.isNull())
        return std::nullopt;
    return result;
}

} // namespace WorkspaceFeature::VisionImageOCR
