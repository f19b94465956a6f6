#pragma once

#include "Engines/Recognition/OCRRecognitionTypes.h"
#include "Engines/Recognition/OCRRecognizer.h"

#include <QImage>
#include <QList>

#include <functional>
#include <mutex>
#include <optional>

namespace WorkspaceFeature::OCRPipeline {

using ImageMaker = std::function<std::optional<QImage>()>;
using ImageVariant = std::function<std::optional<QImage>(const QImage &)>;

// A reading still to be made. `make` runs on a job thread; none means the copy cannot be made.
struct Job
{
    ImageMaker make;
    int revision = 3;
    int priority = 0;
};

// One expensive image for several jobs: made by the first taker (later takers wait for it)
// and let go after the last of `remaining` takers.
class SharedImage
{
public:
    SharedImage(int remaining, ImageMaker make);

    std::optional<QImage> take();
    std::optional<QImage> takeVariant(const ImageVariant &variant);

private:
    std::mutex m_lock;
    std::optional<QImage> m_image;
    bool m_made = false;
    int m_remaining = 0;
    ImageMaker m_make;
};

using SettledCheck = std::function<bool(const QList<Reading> &soFar, const QList<Reading> &earlier)>;

// Whether the fused readings already make uniform records with as many key lines as the best
// single reading: the structured path's early stop.
bool isSettled(const QList<Reading> &soFar, const QList<Reading> &earlier);

// Carries out jobs three at a time on a pool of its own, asking `cancelled` before each batch
// and after the last. Readings come back in job order; jobs that gave nothing leave no gap.
struct JobRunner
{
    Recognizer &recognizer;
    CancelProbe cancelled;
    SettledCheck settled = isSettled;

    OCROutcome<QList<Reading>> runJobs(const QList<Job> &jobs, bool wantsWords) const;
    // The same, stopping before a batch (never before the first) once `settled` holds.
    OCROutcome<QList<Reading>> runJobsUntilSettled(const QList<Job> &jobs, bool wantsWords,
                                                   const QList<Reading> &earlier) const;

private:
    OCROutcome<QList<Reading>> run(const QList<Job> &jobs, bool wantsWords, const QList<Reading> *earlier) const;
};

} // namespace WorkspaceFeature::OCRPipeline
