/*
 * Runs image recognition away from the caller. read() wraps a source in a RecognitionJob, which
 * hands out a future, listens for a stop and queues itself on one long-lived thread, where the
 * image is loaded, recognised, read again if doubtful and shrunk for display. The job's promise,
 * source and cancel flag are shared between threads under one mutex, and whoever takes the promise
 * out gives the answer. The warm-up from prepare() is queued on the same thread, so it takes turns
 * with the reads.
 */
#include "Engines/Recognition/VisionImageOCRReader.h"

#include "Engines/Recognition/OCRPipelineRun.h"
#include "Engines/Recognition/VisionImageOCRPaths.h"
#include "Engines/Recognition/VisionImageOCRLoading.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>
#include <QPainter>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <mutex>

namespace WorkspaceFeature::VisionImageOCR {

namespace {

using Outcome = OCROutcome<Recognition>;

// The one thread all recognition runs on; it lives as long as the application.
QObject *recognitionContext()
{
    // A function-local static is initialised once even when several threads call at the same time.
    static QObject *context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("quillbox.localOCR"));
        auto *object = new QObject;
        // Calls invoked on this object run in the event loop of the thread it belongs to, so
        // moving it is what puts the work there.
        object->moveToThread(thread);
        thread->start();
        // A read still running when the application ends must finish before the engines go.
        qAddPostRoutine([] {
            QThread *running = recognitionContext()->thread();
            running->quit();
            running->wait();
        });
        return object;
    }();
    return context;
}

// Bridges one caller to the recognition thread. Whichever of finish and cancel comes first
// answers the caller; the other finds nothing left to answer.
class RecognitionJob : public std::enable_shared_from_this<RecognitionJob>
{
public:
    // The promise is started here, so the future already counts as started while the job waits in
    // the queue.
    RecognitionJob(OCRImageSource source, OCRPipeline::Recognizer &recognizer)
        : m_source(std::move(source)), m_recognizer(recognizer)
    {
        m_promise.emplace();
        m_future = m_promise->future();
        m_promise->start();
    }

    QFuture<Outcome> future() const { return m_future; }

    // Needs a job already owned by a shared_ptr, or the weak pointer is empty. A shared pointer in
    // the callback would form a cycle through m_stop, and the job would never be freed.
    void watch(std::stop_token stop)
    {
        m_stop.emplace(std::move(stop), [weak = weak_from_this()] {
            if (const auto job = weak.lock())
                job->cancel();
        });
    }

    void submit()
    {
        // The queued call owns a share of the job, which keeps it alive until run() returns even
        // if the caller has dropped everything.
        QMetaObject::invokeMethod(recognitionContext(), [job = shared_from_this()] { job->run(); }, Qt::QueuedConnection);
    }

    void cancel()
    {
        std::optional<QPromise<Outcome>> promise;
        {
            const std::lock_guard lock(m_mutex);
            m_cancelled = true;
            m_source.reset();
            promise.swap(m_promise);
        }
        // Answered after the lock is released, because finishing a promise can run continuations
        // attached to its future.
        if (promise)
            answer(*promise, std::unexpected(OCRError::cancellation()));
    }

private:
    static void answer(QPromise<Outcome> &promise, Outcome outcome)
    {
        promise.addResult(std::move(outcome));
        promise.finish();
    }

    bool isCancelled() const
    {
        const std::lock_guard lock(m_mutex);
        return m_cancelled;
    }

    void run()
    {
        // The lock is released before finish() and recognize(), which lock the same non-recursive
        // mutex. It also leaves cancel() free to answer while recognition is running.
        std::unique_lock lock(m_mutex);
        if (m_cancelled || !m_source) {
            lock.unlock();
            finish(std::unexpected(OCRError::cancellation()));
            return;
        }
        // The source is moved out of the member, so a cancel() during the work resets an empty
        // optional and not the image being read.
        const OCRImageSource source = *std::exchange(m_source, std::nullopt);
        lock.unlock();
        finish(recognize(source));
    }

    Outcome recognize(const OCRImageSource &source)
    {
        const auto probe = [this] { return isCancelled(); };
        const OCROutcome<LoadedImage> loaded = loadImage(source, probe);
        if (!loaded)
            return std::unexpected(loaded.error());
        // Catches a stop that arrived after the last check made while loading, before the costly
        // recognition begins.
        if (isCancelled())
            return std::unexpected(OCRError::cancellation());
        Outcome outcome = OCRPipeline::run(m_recognizer, loaded->image, loaded->factor, probe);
        if (!outcome)
            return outcome;
        // The analyser reads the full recognised image, so this comes before the display copy.
        VisionImageOCR::SecondReading second = VisionImageOCR::secondReading(m_recognizer, *outcome, probe);
        outcome->text = std::move(second.text);
        outcome->notes = std::move(second.notes);
        outcome->image = displayCopy(outcome->image);
        return outcome;
    }

    // After a cancel() the promise is already gone, so the outcome is dropped here without a word.
    void finish(Outcome outcome)
    {
        std::optional<QPromise<Outcome>> promise;
        {
            const std::lock_guard lock(m_mutex);
            promise.swap(m_promise);
            m_source.reset();
        }
        if (promise)
            answer(*promise, std::move(outcome));
    }

    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::optional<OCRImageSource> m_source;
    // Holds a value until the job is answered; swapping it out under the mutex ensures one answer
    // only.
    std::optional<QPromise<Outcome>> m_promise;
    // Kept apart from the promise, so future() still works once the promise has been taken, as in
    // read() with a stop already requested.
    QFuture<Outcome> m_future;
    OCRPipeline::Recognizer &m_recognizer;
    std::optional<std::stop_callback<std::function<void()>>> m_stop;
};

bool isImageExtension(const QString &suffix)
{
    static const QStringList extensions{"png", "jpg", "jpeg", "tif", "tiff", "heic", "heif", "bmp", "gif", "webp", "avif"};
    return extensions.contains(suffix.toLower());
}

} // namespace

std::optional<OCRImageSource> imageSource(const QMimeData &mime)
{
    // A first URL that is remote or has another extension does not end the search; the encoded
    // formats below are still tried, in the order listed.
    if (const QList<QUrl> urls = mime.urls(); !urls.isEmpty()) {
        const QUrl &first = urls.first();
        if (first.isLocalFile() && isImageExtension(QFileInfo(first.toLocalFile()).suffix()))
            return OCRImageSource::file(first.toLocalFile());
    }
    for (const char *type : {"image/png", "image/tiff", "image/jpeg", "image/heic"})
        if (mime.hasFormat(QLatin1String(type)))
            return OCRImageSource::data(mime.data(QLatin1String(type)));
    return std::nullopt;
}

QFuture<Outcome> read(OCRImageSource source, std::stop_token stop, OCRPipeline::Recognizer &recognizer)
{
    const auto job = std::make_shared<RecognitionJob>(std::move(source), recognizer);
    if (stop.stop_requested()) {
        job->cancel();
        return job->future();
    }
    // If the stop arrives after the check above, registering runs the callback at once, and the
    // queued run() then finds the job cancelled.
    job->watch(std::move(stop));
    job->submit();
    return job->future();
}

QImage displayCopy(const QImage &image)
{
    const int longest = std::max(image.width(), image.height());
    if (longest <= displaySide)
        return image;
    // A 3200 by 1000 image gets the factor 1600 / 3200 = 0.5 and becomes 1600 by 500. When
    // scaled() gives none, the image is returned at its full size.
    return scaled(image, double(displaySide) / longest).value_or(image);
}

QImage sampleImage()
{
    QImage image(640, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 96 - 34, QStringLiteral(R"({"warm": "up", "id": 42})"));
    return image;
}

void prepare(std::chrono::milliseconds delay, OCRPipeline::Recognizer &recognizer)
{
    static std::mutex mutex;
    static bool started = false;
    {
        const std::lock_guard lock(mutex);
        // The exchange returns the old value, so the first call goes on and later ones return,
        // whatever delay or recogniser they bring.
        if (std::exchange(started, true))
            return;
    }
    // The recogniser is captured by reference and must outlive the delay and the warm-up.
    QTimer::singleShot(delay, recognitionContext(), [&recognizer] {
        const QImage sample = sampleImage();
        recognizer.warmUp();
        recognizer.perform(sample, {OCRPipeline::newestRevision(recognizer), false, {}}, {});
        if (recognizer.supportedRevisions().contains(2))
            recognizer.perform(sample, {2, false, {}}, {});
        recognizer.transcript(sample, {});
    });
}

} // namespace WorkspaceFeature::VisionImageOCR
