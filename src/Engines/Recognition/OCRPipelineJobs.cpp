/*
 * Reads several variants of an image in parallel and returns the readings in job order. The runner
 * hands jobs to a thread pool in batches and blocks until a batch is done, so it can stop early
 * only between batches. Job threads put their readings into one map under a mutex, and jobs that
 * need the same costly image take it from a shared holder.
 */
#include "Engines/Recognition/OCRPipelineJobs.h"

#include "Engines/Recognition/OCRFusion.h"

#include <QThreadPool>

#include <algorithm>
#include <latch>
#include <map>

namespace WorkspaceFeature::OCRPipeline {

namespace {

constexpr int batchSize = 3;

// One pool serves all runners, so runs at the same time share its three threads. It is never
// deleted.
QThreadPool &jobPool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(batchSize);
        created->setObjectName(QStringLiteral("quillbox.localOCR.jobs"));
        return created;
    }();
    return *pool;
}

qsizetype keyLines(const QList<VisionImageOCR::Line> &lines)
{
    return std::ranges::count_if(lines, [](const VisionImageOCR::Line &line) { return line.text.contains(u"\":"); });
}

} // namespace

SharedImage::SharedImage(int remaining, ImageMaker make)
    : m_remaining(remaining), m_make(std::move(make))
{
}

std::optional<QImage> SharedImage::take()
{
    const std::lock_guard lock(m_lock);
    // A failed make also sets the flag, so later takers get none at once instead of trying again.
    if (!m_made) {
        m_image = m_make ? m_make() : std::nullopt;
        m_made = true;
    }
    --m_remaining;
    std::optional<QImage> kept = m_image;
    if (m_remaining <= 0)
        m_image.reset();
    return kept;
}

std::optional<QImage> SharedImage::takeVariant(const ImageVariant &variant)
{
    // The variant is computed after the lock is released, so takers can work on theirs side by
    // side.
    const std::optional<QImage> image = take();
    if (!image)
        return std::nullopt;
    return variant(*image);
}

bool isSettled(const QList<Reading> &soFar, const QList<Reading> &earlier)
{
    const QList<Reading> all = earlier + soFar;
    QSet<QString> flagged;
    const QList<VisionImageOCR::Line> fused = OCRFusion::fuse(all, flagged);
    std::optional<qsizetype> best;
    for (const Reading &reading : all) {
        const qsizetype count = std::ranges::count_if(reading.observations, [](const Observation &o) { return o.text.contains(u"\":"); });
        best = std::max(best.value_or(0), count);
    }
    // Fusion must not lose keys: if one reading has 8 key lines and the fused text 7, more
    // readings are needed.
    if (best && keyLines(fused) < *best)
        return false;
    return OCRFusion::acceptsRecords(fused);
}

OCROutcome<QList<Reading>> JobRunner::runJobs(const QList<Job> &jobs, bool wantsWords) const
{
    return run(jobs, wantsWords, nullptr);
}

OCROutcome<QList<Reading>> JobRunner::runJobsUntilSettled(const QList<Job> &jobs, bool wantsWords,
                                                          const QList<Reading> &earlier) const
{
    return run(jobs, wantsWords, &earlier);
}

OCROutcome<QList<Reading>> JobRunner::run(const QList<Job> &jobs, bool wantsWords, const QList<Reading> *earlier) const
{
    if (jobs.isEmpty())
        return QList<Reading>();
    std::mutex lock;
    // Keyed by job index, so walking the map gives job order whichever thread finishes first.
    std::map<qsizetype, Reading> results;
    auto stored = [&] {
        const std::lock_guard guard(lock);
        QList<Reading> readings;
        for (const auto &[index, reading] : results)
            readings.append(reading);
        return readings;
    };

    for (qsizetype start = 0; start < jobs.size(); start += batchSize) {
        if (cancelled && cancelled())
            return std::unexpected(OCRError::cancellation());
        if (earlier && start > 0 && settled && settled(stored(), *earlier))
            break;
        const qsizetype end = std::min(start + batchSize, jobs.size());
        std::latch done(end - start);
        for (qsizetype index = start; index < end; ++index) {
            // The job refers to locals of this frame, which the wait below keeps alive; returning
            // before it would leave running jobs with dangling references.
            jobPool().start([&, index] {
                const Job &job = jobs[index];
                if (const std::optional<QImage> image = job.make ? job.make() : std::nullopt)
                    if (std::optional<Reading> reading = readImage(recognizer, *image, job.revision, wantsWords, job.priority, cancelled)) {
                        const std::lock_guard guard(lock);
                        results.emplace(index, std::move(*reading));
                    }
                // Reached also when there is no image or no reading; a missed count would block
                // the wait for good.
                done.count_down();
            });
        }
        done.wait();
    }
    if (cancelled && cancelled())
        return std::unexpected(OCRError::cancellation());
    return stored();
}

} // namespace WorkspaceFeature::OCRPipeline
