#include "Engines/Paste/InputAnalysisUseCase.h"

#include "HostPlatform/Cancellation.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace StructuredData {

namespace {

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Walks the text as its UTF-8 bytes would run, without encoding it, and asks
// `cancelled` after every 4,096th byte and once at the end.
template <typename Cancelled>
bool count(QStringView text, InputAnalysis &analysis, Cancelled cancelled)
{
    analysis.byteCount = 0;
    analysis.lineCount = 0;
    if (text.isEmpty())
        return !cancelled();
    constexpr qint64 checkpoint = 4096;
    qint64 nextCheck = checkpoint;
    qint64 bytes = 0;
    qint64 lines = 1;
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        const char16_t unit = *p++;
        if (unit < 0x80) {
            bytes += 1;
            if (unit == u'\n')
                ++lines;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && p < end && QChar::isLowSurrogate(*p)) {
            bytes += 4;
            ++p;
        } else {
            bytes += 3; // an unpaired surrogate is written as U+FFFD
        }
        if (bytes >= nextCheck) {
            if (cancelled())
                return false;
            nextCheck = (bytes / checkpoint + 1) * checkpoint;
        }
    }
    if (cancelled())
        return false;
    analysis.byteCount = bytes;
    analysis.lineCount = lines;
    return true;
}

} // namespace

InputAnalysis InputAnalysisUseCase::analyzeHere(QStringView text)
{
    InputAnalysis analysis;
    analysis.ranOnMainThread = onMainThread();
    if (!count(text, analysis, [] { return HostPlatform::isCancelled(); }))
        throw HostPlatform::Cancelled{};
    return analysis;
}

QFuture<InputAnalysis> InputAnalysisUseCase::analyze(const QString &text) const
{
    const HostPlatform::CancellationToken caller = HostPlatform::currentCancellationToken();
    // A plain runnable rather than QtConcurrent::run: a future from run() lets a thread
    // that waits on it steal the work, which would put the count on the main thread.
    auto promise = std::make_shared<QPromise<InputAnalysis>>();
    QFuture<InputAnalysis> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([text, caller, promise] {
        InputAnalysis analysis;
        analysis.ranOnMainThread = onMainThread();
        const bool finished = count(text, analysis, [&] { return promise->isCanceled() || caller.isCancelled(); });
        if (finished)
            promise->addResult(analysis);
        else
            promise->future().cancel();
        promise->finish();
    });
    return future;
}

} // namespace StructuredData
