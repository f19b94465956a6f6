/*
 * Runs the recognition pipeline against fake recognisers, so that batching, cancelling, sharing of
 * images and the choice of scales can be checked without real text recognition. A fake answers
 * with text that depends on the image or request it was given, and the tests compare that text and
 * the recorded requests. JobRunner reads jobs in batches and can ask a callback whether to stop,
 * while run drives the whole path from base reading to final text. Requests may overlap, so the
 * fakes keep their records atomic or behind a mutex.
 */
#include "Engines/Recognition/OCRPipelineRun.h"
#include "Engines/Recognition/OCRPipelineVariants.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace WorkspaceFeature;
using namespace WorkspaceFeature::OCRPipeline;

namespace {

// Reads every image as one line naming the image's width, counting requests.
class WidthRecognizer final : public Recognizer
{
public:
    std::atomic<int> requests = 0;
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;

    QSet<int> supportedRevisions() const override { return {2, 3}; }
    int defaultRevision() const override { return 3; }
    std::optional<QList<RecognizedLine>> perform(const QImage &image, const TextRequest &, const CancelProbe &) override
    {
        ++requests;
        const int now = ++running;
        int seen = mostAtOnce;
        // Raises the recorded peak to now. A failed exchange reloads seen, so the loop ends once
        // the peak is stored or another thread has stored one at least as high.
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        // Holding each request open for a while makes the requests of one batch overlap; otherwise
        // the peak could stay at 1 whatever the runner does.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --running;
        RecognizedLine line;
        line.candidates = {QString::number(image.width())};
        line.bounds = QRectF(0.1, 0.5, 0.5, 0.05);
        return QList<RecognizedLine>{line};
    }
    std::optional<QString> transcript(const QImage &, const CancelProbe &) override { return std::nullopt; }
    void warmUp() override {}
};

// One line of text across the middle of the image, as a reading returns it.
QList<RecognizedLine> oneLine(const QString &text)
{
    RecognizedLine line;
    line.candidates = {text};
    line.bounds = QRectF(0.1, 0.5, 0.5, 0.05);
    line.bottomLeft = {0.1, 0.5};
    line.bottomRight = {0.6, 0.5};
    return {line};
}

// The base reading (the image at its own size, newest revision) misreads a digit; every
// other reading gets it right.
class MisreadingRecognizer final : public Recognizer
{
public:
    // Has to be set before run, because perform compares each image with it.
    QSize baseSize;
    std::atomic<int> requests = 0;

    QSet<int> supportedRevisions() const override { return {2, 3}; }
    int defaultRevision() const override { return 3; }
    std::optional<QList<RecognizedLine>> perform(const QImage &image, const TextRequest &request, const CancelProbe &) override
    {
        ++requests;
        // The counter was raised above, so only the first request can find 1 here. A later read of
        // the same image at revision 3 therefore gets the right digit and can help to correct the
        // base.
        const bool base = image.size() == baseSize && request.revision == 3 && !request.fast && requests == 1;
        return oneLine(base ? QStringLiteral("{\"id\": 1O}") : QStringLiteral("{\"id\": 10}"));
    }
    std::optional<QString> transcript(const QImage &, const CancelProbe &) override { return std::nullopt; }
    void warmUp() override {}
};

using Requests = QList<QPair<int, int>>; // width and revision

// Reads plain text of a small height naming the image's width, keeping every request; the
// enlarged image's reading at the newest revision fails when told to, after the other jobs
// have had time to start.
class PlainRecognizer final : public Recognizer
{
public:
    int baseWidth = 0;
    bool failEnlarged = false;
    std::mutex lock;
    Requests requests;

    QSet<int> supportedRevisions() const override { return {2, 3}; }
    int defaultRevision() const override { return 3; }
    std::optional<QList<RecognizedLine>> perform(const QImage &image, const TextRequest &request, const CancelProbe &) override
    {
        {
            // The inner block frees the lock before the sleep below, so other jobs can record
            // their requests meanwhile.
            const std::lock_guard guard(lock);
            requests.append({image.width(), request.revision});
        }
        if (failEnlarged && image.width() != baseWidth && request.revision == 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return std::nullopt;
        }
        return oneLine(QStringLiteral("width %1").arg(image.width()));
    }
    std::optional<QString> transcript(const QImage &, const CancelProbe &) override { return std::nullopt; }
    void warmUp() override {}
};

QImage page(int width, int height = 10)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

Job job(int width)
{
    // The image is made when the job calls this function, after job has returned, so the width is
    // captured by value.
    return {[width] { return std::optional<QImage>(page(width)); }, 3, 1};
}

QStringList texts(const QList<Reading> &readings)
{
    QStringList result;
    for (const Reading &r : readings)
        result.append(r.observations.value(0).text);
    return result;
}

} // namespace

class TestOCRPipelineJobs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sevenJobsRunInBatchesOfThree()
    {
        WidthRecognizer recognizer;
        QList<int> settledAfter;
        // Returning false keeps the runner going. The recorded sizes show when it asks: after 3
        // and after 6 readings, but not after the last, when no jobs are left.
        JobRunner runner{recognizer, {}, [&](const QList<Reading> &soFar, const QList<Reading> &) {
                             settledAfter.append(int(soFar.size()));
                             return false;
                         }};
        QList<Job> jobs;
        for (int i = 1; i <= 7; ++i)
            jobs.append(job(i));
        const OCROutcome<QList<Reading>> readings = runner.runJobsUntilSettled(jobs, false, {});
        QVERIFY(readings);
        // Readings keep the order of the jobs, whichever request finishes first.
        QCOMPARE(texts(*readings), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        QCOMPARE(settledAfter, (QList<int>{3, 6}));
        QVERIFY(recognizer.mostAtOnce <= 3);
    }

    void settledStopsBeforeTheNextBatch()
    {
        WidthRecognizer recognizer;
        JobRunner runner{recognizer, {}, [](const QList<Reading> &, const QList<Reading> &) { return true; }};
        const OCROutcome<QList<Reading>> readings = runner.runJobsUntilSettled({job(1), job(2), job(3), job(4)}, false, {});
        QVERIFY(readings);
        // The first three jobs run as one batch, then the callback says stop, so job 4 never
        // reaches the recogniser.
        QCOMPARE(readings->size(), 3);
        QCOMPARE(recognizer.requests.load(), 3);
    }

    void jobWithoutImageLeavesNoGap()
    {
        WidthRecognizer recognizer;
        JobRunner runner{recognizer, {}};
        // A maker that gives no image drops its job without failing the run, and the next reading
        // moves up.
        const Job none{[] { return std::optional<QImage>(); }, 3, 1};
        const OCROutcome<QList<Reading>> readings = runner.runJobs({none, job(2)}, true);
        QVERIFY(readings);
        QCOMPARE(texts(*readings), QStringList{"2"});
    }

    void cancelledBeforeABatch()
    {
        WidthRecognizer recognizer;
        JobRunner runner{recognizer, [] { return true; }};
        const OCROutcome<QList<Reading>> readings = runner.runJobs({job(1)}, false);
        // The probe is asked before any reading starts, so the run ends with the cancelled error
        // and the recogniser saw no request.
        QVERIFY(!readings);
        QCOMPARE(readings.error().kind, OCRError::Kind::cancelled);
        QCOMPARE(recognizer.requests.load(), 0);
    }

    void sharedImageIsMadeOnceAndLetGo()
    {
        std::atomic<int> made = 0;
        // The number is how many takes are promised. Three threads race, yet the maker runs once
        // and all three get the image; it is then let go, so a fourth take gives nothing.
        SharedImage shared(3, [&] {
            ++made;
            return std::optional<QImage>(page(4));
        });
        std::vector<std::thread> takers;
        std::atomic<int> got = 0;
        for (int i = 0; i < 3; ++i)
            takers.emplace_back([&] { got += shared.take() ? 1 : 0; });
        for (std::thread &t : takers)
            t.join();
        QCOMPARE(made.load(), 1);
        QCOMPARE(got.load(), 3);
        QVERIFY(!shared.take());

        // When the maker has no image, take and takeVariant both come back empty instead of
        // handing on a null image.
        SharedImage nothing(2, [] { return std::optional<QImage>(); });
        QVERIFY(!nothing.take());
        QVERIFY(!nothing.takeVariant([](const QImage &image) { return std::optional<QImage>(image); }));
    }

    void settledNeedsAsManyKeyLinesAsTheBestReading()
    {
        Reading full;
        full.observations = {{"{\"a\":1,\"b\":2}", {}, 1, QRectF(0.1, 0.8, 0.5, 0.05)},
                             {"{\"a\":3,\"b\":4}", {}, 1, QRectF(0.1, 0.6, 0.5, 0.05)}};
        QVERIFY(isSettled({}, {full}));
        Reading other = full;
        // Writing through the index detaches other from full, so only this copy changes. With c in
        // place of b the two lines no longer share their names, and the reading is not settled.
        other.observations[1].text = "{\"a\":3,\"c\":4}";
        QVERIFY(!isSettled({}, {other}));
    }

    void ladder_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QList<double>>("expected");
        // The scales bring the text to 34, 28, 42, 22 and 54 pixels in that order: 34 / 16 =
        // 2.125, 28 / 16 = 1.75. The last would be 54 / 16 = 3.375 but is held at 3.0.
        QTest::newRow("16 px, 1000 wide") << 16.0 << false << QList<double>{2.125, 1.75, 2.625, 1.375, 3.0};
        // 34 / 32 = 1.0625 is close to 1 and left out, so the list starts with 28 / 32 = 0.875; a
        // dark image keeps it.
        QTest::newRow("32 px: scale 1 dropped") << 32.0 << false << QList<double>{0.875, 1.3125, 0.6875, 1.6875};
        QTest::newRow("32 px, dark: scale near 1 kept") << 32.0 << true << QList<double>{1.0625, 0.875, 1.3125, 0.6875, 1.6875};
    }
    void ladder()
    {
        QFETCH(double, height);
        QFETCH(bool, dark);
        QFETCH(QList<double>, expected);
        const QList<double> scales = ladderScales(height, 1000, dark);
        // A mismatch returns from the test here, so the index into expected below stays in range.
        QCOMPARE(scales.size(), expected.size());
        for (qsizetype i = 0; i < scales.size(); ++i)
            QVERIFY2(qFuzzyCompare(scales[i], expected[i]), qPrintable(QString::number(scales[i])));
    }

    void structuredJobsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stretches");
        QTest::addColumn<int>("thickenings");
        // At 1000 wide the ladder has four scales, so the list holds 2 x 4 + 1 + 2 + 1 = 12 jobs
        // and the revision-2 read is at index 8.
        QTest::newRow("1000 wide") << 1000 << 2 << 1;
        QTest::newRow("2000 wide") << 2000 << 2 << 0; // fw = 1.5, fl = 1.5
        QTest::newRow("2600 wide") << 2600 << 0 << 0;
    }
    void structuredJobsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, stretches);
        QFETCH(int, thickenings);
        const QImage image = page(width, 200);
        const QList<Job> jobs = structuredJobs(image, image, 32.0, {}, 3, false);
        // Two jobs per ladder scale (the image is neither dark nor blurry), the revision-2 read,
        // then the stretches and the thickening.
        const qsizetype ladderJobs = 2 * ladderScales(32.0, width, false).size();
        QCOMPARE(jobs.size(), ladderJobs + 1 + stretches + thickenings);
        QCOMPARE(jobs[ladderJobs].revision, 2);
    }

    void structuredRunFusesTheLaterReadings()
    {
        MisreadingRecognizer recognizer;
        const QImage image = page(1000, 300);
        recognizer.baseSize = image.size();
        const OCROutcome<VisionImageOCR::Recognition> result = run(recognizer, image, 1, {});
        QVERIFY(result);
        QCOMPARE(result->text, QStringLiteral("{\"id\": 10}"));
        QVERIFY(!result->isTable);
        // The base reading, at least one batch of three, and the two quick re-reads.
        QVERIFY(recognizer.requests >= 6);
    }

    // Text measured 12 pixels high on a plain path: the image is read enlarged by 32 / 12, and
    // the job reads the enlarged image beside that reading. When the enlarged reading gives
    // nothing, the job's reading of the enlarged image is dropped and the job made again on
    // the image.
    void plainRunReadsTheEnlargedImage_data()
    {
        QTest::addColumn<bool>("failEnlarged");
        QTest::addColumn<Requests>("later");
        QTest::addColumn<QString>("text");
        // 1000 x 32 / 12 = 2666.7, cut to 2666. Revision 3 is the enlarged reading and revision 2
        // the job beside it.
        QTest::addRow("enlarged read") << false << Requests{{2666, 2}, {2666, 3}} << QStringLiteral("width 2666");
        // The job's read at 2666 has been made by then and stays on record; its repeat on the
        // image adds 1000 at revision 2.
        QTest::addRow("enlarged failed")
            << true << Requests{{1000, 2}, {2666, 2}, {2666, 3}} << QStringLiteral("width 1000");
    }

    void plainRunReadsTheEnlargedImage()
    {
        QFETCH(bool, failEnlarged);
        QFETCH(Requests, later);
        QFETCH(QString, text);
        PlainRecognizer recognizer;
        recognizer.baseWidth = 1000;
        recognizer.failEnlarged = failEnlarged;
        const OCROutcome<VisionImageOCR::Recognition> result = run(recognizer, page(1000, 300), 1, {});
        QVERIFY(result);
        QCOMPARE(result->text, text);
        QCOMPARE(recognizer.requests.first(), qMakePair(1000, 3));
        Requests rest = recognizer.requests.mid(1);
        // The readings run side by side and may be recorded in any order, so they are sorted to
        // match the expected list, which is written in ascending order. The base read comes before
        // them and is checked apart.
        std::ranges::sort(rest);
        QCOMPARE(rest, later);
    }

    void plainRunCancelledBesideTheEnlargedReading()
    {
        PlainRecognizer recognizer;
        recognizer.baseWidth = 1000;
        const OCROutcome<VisionImageOCR::Recognition> result = run(recognizer, page(1000, 300), 1, [&] {
            // The probe turns true once a second request is recorded, that is, after the base
            // reading. It locks because perform may be appending at the same moment.
            const std::lock_guard guard(recognizer.lock);
            return recognizer.requests.size() > 1;
        });
        // The base reading had already given text, yet a cancelled run returns the error and no
        // partial result.
        QVERIFY(!result);
        QCOMPARE(result.error().kind, OCRError::Kind::cancelled);
    }

    void variants()
    {
        QImage dark = page(40, 20);
        dark.fill(Qt::black);
        QPainter(&dark).fillRect(10, 5, 20, 10, Qt::white);
        const std::optional<QImage> inverted = invertedVariant(dark);
        QVERIFY(inverted);
        // The corner was black ground and the pixel at 15, 10 lies in the white box, so both swap.
        QCOMPARE(qGray(inverted->pixel(0, 0)), 255);
        QCOMPARE(qGray(inverted->pixel(15, 10)), 0);
        QCOMPARE(stretchedImage(page(1000, 200), 2.0, 1.25)->size(), QSize(2000, 250));
        // Half of one pixel leaves no usable width, so no image is returned.
        QVERIFY(!stretchedImage(page(1, 1), 0.5, 1.25));
        QCOMPARE(denoisedVariant(dark)->size(), dark.size());
        const std::optional<QImage> dilated = dilatedVariant(dark, 1.5);
        QCOMPARE(dilated->size(), dark.size());
        // Light areas grow: the pixel just outside the white box turns white.
        QCOMPARE(qGray(dilated->pixel(9, 10)), 255);
        // The box starts at x 10: pixel 9 is taken in, but pixel 7, three away, is not, so the
        // growth stays small.
        QCOMPARE(qGray(dilated->pixel(7, 10)), 0);
    }
};

QTEST_MAIN(TestOCRPipelineJobs)
#include "tst_OCRPipelineJobs.moc"
