/*
 * Turns one image into text or a Markdown table by reading it several times and merging the
 * readings. A base reading comes first, is repeated on a straightened copy when the text is
 * tilted, and decides the path: JSON-like lines get a ladder of scales that can stop early, other
 * images an enlarged reading and a few variants. The readings are then fused, a table found among
 * the word boxes wins over running text, and only running text goes through repair. Cancellation
 * is asked between the stages and returns an error without a partial result.
 */
#include "Engines/Recognition/OCRPipelineRun.h"

#include "Engines/Paste/OCRRepair.h"
#include "Engines/Recognition/OCRFusion.h"
#include "Engines/Recognition/OCRFusionKeys.h"
#include "Engines/Recognition/OCRPipelineJobs.h"
#include "Engines/Recognition/OCRPipelineMeasurements.h"
#include "Engines/Recognition/OCRPipelineVariants.h"
#include "Engines/Recognition/OCRTable.h"
#include "Engines/Recognition/VisionImageOCRLayout.h"
#include "Engines/Recognition/VisionImageOCRLoading.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace WorkspaceFeature::OCRPipeline {

namespace {

// Outside 0.6 to 15 degrees the image is not turned, which also spares the second base reading.
constexpr double smallestSkew = 0.6;
constexpr double largestSkew = 15;
constexpr double enlargementNoticed = 1.05;
// Limit in pixels for an enlarged copy: its longest side, or its width alone for the stretched
// one.
constexpr double pixelBudget = 3000;

// Darkness and sharpness as the image was before the loader enlarged it.
ImageTraits traitsAtSourceSize(const QImage &working, double scale)
{
    // Enlarging softens edges, so a sharp image enlarged twice could pass for blurry; scaling by 1
    // / 2 undoes that before measuring. If the reduction fails, the enlarged image is measured as
    // it is.
    if (scale > enlargementNoticed)
        if (const std::optional<QImage> reduced = VisionImageOCR::scaled(working, 1 / scale))
            return imageTraits(*reduced);
    return imageTraits(working);
}

// At least 1, because callers divide by it.
double longestSide(const QImage &image)
{
    return std::max(1, std::max(image.width(), image.height()));
}

bool looksStructured(const Reading &base)
{
    return std::ranges::any_of(base.observations, [](const Observation &o) {
        return o.text.contains(u"{\"") || o.text.contains(u"\":");
    });
}

// QImage shares its pixels between copies, so a job that holds one does not duplicate the data.
ImageMaker fixed(QImage image)
{
    return [image = std::move(image)]() -> std::optional<QImage> { return image; };
}

} // namespace

// Scales that bring the text to several target heights. Text 16 high in an image 1000 long gives
// 1.375, 1.75, 2.125 and 2.625, and the last target's 3.375 is held to 3 by the pixel budget.
QList<double> ladderScales(std::optional<double> textHeight, double longest, bool dark)
{
    const double height = textHeight.value_or(32);
    QList<double> ladder;
    for (const double target : {22.0, 28.0, 34.0, 42.0, 54.0}) {
        const double s = std::min({std::max(target / height, 0.6), pixelBudget / std::max(longest, 1.0), 4.0});
        // When the limits push several targets to nearly the same scale, only the first is kept,
        // so no reading is spent on a near copy.
        if (std::ranges::any_of(ladder, [&](double chosen) { return std::abs(chosen - s) < 0.12; }))
            continue;
        // A scale near 1 would repeat the base reading. On a dark image it is kept, since the jobs
        // there read the inverted source, which the base reading did not see.
        if (std::abs(s - 1) >= 0.12 || dark)
            ladder.append(s);
    }
    // Scales that bring the text closest to 32 pixels go first, since the run may stop after any
    // batch. The example above is tried as 2.125, 1.75, 2.625, 1.375, 3.
    std::ranges::stable_sort(ladder, {}, [&](double s) { return std::abs(std::log(s * height / 32)); });
    return ladder;
}

QList<Job> structuredJobs(const QImage &source, const QImage &working, std::optional<double> textHeight,
                          ImageTraits traits, int revision, bool usedFallbackRevision)
{
    QList<Job> jobs;
    if (traits.isDark)
        jobs.append({fixed(source), revision, 3});
    for (const double s : ladderScales(textHeight, longestSide(working), traits.isDark)) {
        // The count must match the jobs appended below. With too low a count the image is dropped
        // early and the last takers get none; with too high a count it stays in memory as long as
        // the jobs do.
        auto shared = std::make_shared<SharedImage>(traits.isBlurry ? 3 : 2,
                                                    [source, s] { return VisionImageOCR::scaled(source, s); });
        jobs.append({[shared] { return shared->take(); }, revision, 2});
        jobs.append({[shared] { return shared->takeVariant(highContrastVariant); }, revision, 1});
        if (traits.isBlurry)
            jobs.append({[shared] { return shared->takeVariant(denoisedVariant); }, revision, 1});
    }
    // After a fallback, revision 2 has already read this image, so it is asked again only when the
    // source is an inverted copy.
    if (!usedFallbackRevision || traits.isDark)
        jobs.append({fixed(source), 2, 1});
    // A width of 1000 gives a factor of 2, a width of 2600 gives 1.15, too little for a stretched
    // copy to be made.
    const double fw = std::min(pixelBudget / std::max(working.width(), 1), 2.0);
    if (fw > 1.2) {
        jobs.append({[source, fw] { return stretchedImage(source, fw, 1.25); }, revision, 3});
        jobs.append({[source, fw] { return stretchedImage(source, fw, 1.25); }, 2, 2});
    }
    // A longest side of 1800 gives 1.67 and a job; one of 2000 gives exactly 1.5 and none.
    const double fl = std::min(pixelBudget / longestSide(working), 3.0);
    if (fl > 1.5)
        jobs.append({[source, fl] { return thickenedImage(source, fl); }, revision, 3});
    return jobs;
}

QList<Job> plainJobs(const QImage &working, ImageTraits traits, int revision)
{
    QList<Job> jobs{{fixed(working), 2, 2}};
    if (traits.isDark) {
        // Two jobs with different revisions take the same inverted copy, hence the count of 2.
        auto shared = std::make_shared<SharedImage>(2, [working] { return invertedVariant(working); });
        jobs.append({[shared] { return shared->take(); }, revision, 3});
        jobs.append({[shared] { return shared->take(); }, 2, 2});
    }
    if (traits.isBlurry)
        jobs.append({[working] { return denoisedVariant(working); }, revision, 2});
    return jobs;
}

namespace {

// The plain path's readings after the base one: the enlarged reading of small text goes first,
// the jobs' readings last. `image` becomes the enlarged image when its reading comes back.
OCROutcome<void> readPlainPath(const JobRunner &runner, std::optional<double> textHeight, ImageTraits traits,
                               int revision, QImage &image, QList<Reading> &readings)
{
    std::optional<QImage> enlarged;
    // Text 16 high in an image 1200 long is doubled: the least of 32 / 16, 3 and 3000 / 1200. At
    // 2900 long the budget leaves 1.03, and no enlarged copy is made.
    if (textHeight && *textHeight < 25.6) {
        const double s = std::min({32 / *textHeight, 3.0, pixelBudget / longestSide(image)});
        if (s > enlargementNoticed)
            enlarged = VisionImageOCR::scaled(image, s);
    }
    OCROutcome<QList<Reading>> jobs = QList<Reading>();
    if (enlarged) {
        // The jobs read the enlarged image whenever its own reading comes back, so they start
        // on it beside that reading, and are made again on the image as it was only when that
        // reading gives nothing.
        std::optional<Reading> reading;
        {
            // The thread joins at the end of this block, and only then may the job results be read
            // or replaced.
            const std::jthread batches([&] { jobs = runner.runJobs(plainJobs(*enlarged, traits, revision), true); });
            reading = readImage(runner.recognizer, *enlarged, revision, true, 4, runner.cancelled);
        }
        if (runner.cancelled && runner.cancelled())
            return std::unexpected(OCRError::cancellation());
        if (reading) {
            // The caller's image changes together with this reading, so that the table search
            // later works on the picture these words were read from.
            readings.prepend(std::move(*reading));
            image = std::move(*enlarged);
        } else {
            jobs = runner.runJobs(plainJobs(image, traits, revision), true);
        }
    } else {
        jobs = runner.runJobs(plainJobs(image, traits, revision), true);
    }
    if (!jobs)
        return std::unexpected(jobs.error());
    readings += *jobs;
    return {};
}

} // namespace

OCROutcome<VisionImageOCR::Recognition> run(Recognizer &recognizer, const QImage &image, double scale,
                                            const CancelProbe &cancelled)
{
    const auto stopped = [&] { return cancelled && cancelled(); };
    const int revision = newestRevision(recognizer);
    std::optional<Reading> base = readImage(recognizer, image, revision, true, 3, cancelled);
    if (stopped())
        return std::unexpected(OCRError::cancellation());
    if (!base)
        return std::unexpected(OCRError::of(OCRFailure::noText));
    bool usedFallbackRevision = false;
    // A base reading without lines gets a second try with revision 2. If that comes back it
    // replaces the base even when it is empty too, and the flag keeps the structured jobs from
    // repeating it.
    if (base->observations.isEmpty() && revision != 2)
        if (std::optional<Reading> retry = readImage(recognizer, image, 2, true, 3, cancelled)) {
            base = std::move(retry);
            usedFallbackRevision = true;
        }
    if (stopped())
        return std::unexpected(OCRError::cancellation());

    QImage working = image;
    const double angle = estimateSkewAngle(base->observations, base->words, image.width(), image.height());
    if (std::abs(angle) >= smallestSkew && std::abs(angle) <= largestSkew) {
        // The angle is positive when text rises to the right, and a positive turn is
        // anticlockwise, so the negated angle levels the text.
        if (std::optional<QImage> straight = rotatedImage(image, -angle)) {
            working = std::move(*straight);
            if (std::optional<Reading> reread = readImage(recognizer, working, revision, true, 3, cancelled))
                base = std::move(reread);
            if (stopped())
                return std::unexpected(OCRError::cancellation());
        }
    }

    VisionImageOCR::Recognition recognition;
    recognition.image = working;
    const std::optional<double> textHeight = estimateTextHeight(base->observations, working.height());
    const ImageTraits traits = traitsAtSourceSize(working, scale);
    // Dividing by the scale gives the height before the loader's enlargement: 30 pixels at scale 2
    // were 15. Small text is reported ahead of blur when both apply.
    if (textHeight && *textHeight / scale < smallTextLimit)
        recognition.hint = OCRImageHint::smallText;
    else if (traits.isBlurry)
        recognition.hint = OCRImageHint::blurry;

    QList<Reading> readings{*base};
    const JobRunner runner{recognizer, cancelled};
    QImage tableImage = working;
    QList<VisionImageOCR::Line> regionReads;
    if (looksStructured(*base)) {
        QImage source = working;
        if (traits.isDark)
            if (std::optional<QImage> inverted = invertedVariant(working))
                source = std::move(*inverted);
        // The region re-reads need only the source: this thread makes them while the job
        // threads read the batches, so the two take the time of the longer.
        OCROutcome<QList<Reading>> more = QList<Reading>();
        {
            const std::jthread batches([&] {
                // Word boxes are not asked for here, so on this path the table search rests on the
                // base reading's words. The base also goes in as the earlier reading, so that its
                // key lines count when the early stop is judged.
                more = runner.runJobsUntilSettled(
                    structuredJobs(source, working, textHeight, traits, revision, usedFallbackRevision), false,
                    {*base});
            });
            regionReads = OCRFusion::fastRead(recognizer, source, cancelled);
            if (const std::optional<QImage> reduced = VisionImageOCR::scaled(source, 0.75))
                regionReads += OCRFusion::fastRead(recognizer, *reduced, cancelled);
        }
        if (!more)
            return std::unexpected(more.error());
        readings += *more;
        if (stopped())
            return std::unexpected(OCRError::cancellation());
    } else {
        const OCROutcome<void> read = readPlainPath(runner, textHeight, traits, revision, tableImage, readings);
        if (!read)
            return std::unexpected(read.error());
    }

    QSet<QString> flaggedKeys;
    // The plain path leaves the region reads empty, so there the keys are completed from nothing
    // but the fused lines.
    const QList<VisionImageOCR::Line> fused =
        OCRFusion::completeQuotedKeys(OCRFusion::fuse(readings, flaggedKeys), regionReads, flaggedKeys);
    if (stopped())
        return std::unexpected(OCRError::cancellation());

    const QList<VisionImageOCR::Line> words = tableWords(readings);
    QList<OCRTable::Result> candidates;
    // Two independent searches, by ruled lines and by alignment, each offer at most one table.
    // Running text cut into columns is thrown out before the best is chosen, so it cannot beat a
    // real table.
    for (std::optional<OCRTable::Result> candidate :
         {OCRTable::fromRuledImage(tableImage, words),
          OCRTable::fromAlignment(words, double(tableImage.height()) / std::max(tableImage.width(), 1))})
        if (candidate && !isProseTable(*candidate))
            candidates.append(std::move(*candidate));
    if (std::optional<OCRTable::Result> table = OCRTable::best(candidates)) {
        // Rereading comes before the numeric clean-up so that the newly filled cells are cleaned
        // with the rest of their column.
        OCROutcome<CellRereads> reread = rereadEmptyCells(recognizer, *table, tableImage, cancelled);
        if (!reread)
            return std::unexpected(reread.error());
        table->cells = cleanNumericColumns(reread->cells);
        recognition.text = table->markdown();
        recognition.notes = reread->notes;
        recognition.isTable = true;
        return recognition;
    }

    QString text = VisionImageOCR::text(fused, true);
    // Collected before the repair, because the next line replaces the text in which the open
    // quotes are found.
    const QSet<QString> unclosed = OCRRepair::unclosedQuoteValues(text);
    text = OCRRepair::repair(text, recognition.notes);
    OCRRepair::AcrossRecords across = OCRRepair::repairAcrossRecords(text, unclosed, flaggedKeys);
    recognition.notes += across.notes;
    // Judged after the repair, so text that ends up as nothing but whitespace is reported as no
    // text.
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(across.text).isEmpty())
        return std::unexpected(OCRError::of(OCRFailure::noText));
    // The limit counts UTF-8 bytes, not characters: a Cyrillic letter takes two.
    if (across.text.toUtf8().size() > textLimitBytes)
        return std::unexpected(OCRError::of(OCRFailure::tooMuchText));
    recognition.text = std::move(across.text);
    return recognition;
}

} // namespace WorkspaceFeature::OCRPipeline
