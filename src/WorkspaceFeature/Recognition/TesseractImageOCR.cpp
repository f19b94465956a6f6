/*
 * Reads the text of an image away from the calling thread. recognize queues the job on the global
 * thread pool and returns its future at once; the worker decodes the image, runs a recogniser
 * created for that job and joins the lines found. Decoding and recognition failures travel as a
 * message inside the result, so the future delivers a value in those cases too.
 */
#include "WorkspaceFeature/Recognition/TesseractImageOCR.h"

#include "HostPlatform/TextRecognition/OCRImageLimits.h"
#include "HostPlatform/TextRecognition/TesseractRecognizer.h"

#include <QPromise>
#include <QStringList>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

ImageTextRecognizing::Result read(const OCRImageSource &source, const HostPlatform::CancellationToken &token)
{
    const auto image = source.kind == OCRImageSource::Kind::file ? HostPlatform::readImageFile(source.path)
                                                                 : HostPlatform::readImageData(source.data);
    // Only tooLarge keeps its own sentence; other decoding failures are shown as an invalid image.
    if (!image)
        return std::unexpected(ocrFailureMessage(image.error() == HostPlatform::ImageReadFailure::tooLarge
                                                     ? OCRFailure::imageTooLarge
                                                     : OCRFailure::invalidImage));
    HostPlatform::TesseractRecognizer recognizer;
    const auto observations =
        recognizer.recognize(*image, u"en-US"_s, {}, [token] { return token.isCancelled(); });
    if (!observations)
        return std::unexpected(observations.error());
    QStringList lines;
    // An observation without a candidate is skipped and leaves no blank line. A list without
    // usable candidates gives an empty text, which still counts as success here.
    for (const HostPlatform::TextObservation &observation : *observations) {
        if (observation.candidate)
            lines.append(observation.candidate->text);
    }
    OCRRecognition recognition;
    recognition.text = lines.join(u'\n');
    recognition.image = *image;
    return recognition;
}

} // namespace

QFuture<ImageTextRecognizing::Result> TesseractImageOCR::recognize(const OCRImageSource &source,
                                                                   HostPlatform::CancellationToken token)
{
    // Shared ownership keeps the promise, which cannot be copied, alive until the worker is done,
    // long after this function may have returned.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    // Source and token are captured by value, because the caller's source may be gone by the time
    // a pool thread is free.
    QThreadPool::globalInstance()->start([promise, source, token] {
        promise->addResult(read(source, token));
        promise->finish();
    });
    return future;
}

} // namespace WorkspaceFeature
