/*
 * Runs whole image readings through VisionImageOCR::read and checks the future it returns: text,
 * failure, small-text hint or cancellation. Most tests pass a recognizer with prepared lines,
 * which also records its calls and can hold a job with two semaphores, so that a test can cancel
 * while work is waiting or running. Jobs take turns on one recognition thread, and several tests
 * rely on that order to know when an earlier job is over. Two tests draw real text and use the
 * default recognizer instead. The display copy, the choice of an image source from dropped data
 * and the warm-up are tested here too.
 */
#include "Engines/Recognition/VisionImageOCRReader.h"

#include "Engines/Recognition/OCRPipelineRun.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <atomic>

using namespace WorkspaceFeature;
using namespace WorkspaceFeature::OCRPipeline;

namespace {

// Answers with canned lines; can hold a request until the test lets it go.
class CannedRecognizer final : public Recognizer
{
public:
    QList<RecognizedLine> lines;
    // Atomic because the pipeline's job threads may call perform() while the test's own thread
    // reads the count.
    std::atomic<int> requests = 0;
    QString threadName;
    // Borrowed pointers: the semaphores belong to the test and must outlive every request that may
    // touch them.
    QSemaphore *entered = nullptr;
    QSemaphore *release = nullptr;

    QSet<int> supportedRevisions() const override { return {2, 3}; }
    int defaultRevision() const override { return 3; }
    std::optional<QList<RecognizedLine>> perform(const QImage &, const TextRequest &, const CancelProbe &) override
    {
        // The base reading is the first request; later ones run on the pipeline's job threads
        // and never block.
        if (++requests > 1)
            return lines;
        threadName = QThread::currentThread()->objectName();
        // Signalled before blocking, so a test that has acquired this knows the job is running and
        // occupies the recognition thread.
        if (entered)
            entered->release();
        if (release)
            release->acquire();
        return lines;
    }
    std::optional<QString> transcript(const QImage &, const CancelProbe &) override
    {
        ++transcripts;
        return std::nullopt;
    }
    void warmUp() override { ++warmUps; }

    std::atomic<int> transcripts = 0;
    std::atomic<int> warmUps = 0;
};

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray whitePNG(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return png(image);
}

// The box is given in fractions of the image, not pixels: a height of 13.75 / 1300 is 13.75 px in
// an image 1300 high.
RecognizedLine line(const QString &text, QRectF box)
{
    return {{text}, 0.9f, box, box.topLeft(), box.topRight(), {}};
}

// Blocks until the answer is there. For a job that is not cancelled this also keeps the test's
// local recognizer alive while the job uses it.
OCROutcome<VisionImageOCR::Recognition> waited(QFuture<OCROutcome<VisionImageOCR::Recognition>> future)
{
    future.waitForFinished();
    return future.result();
}

} // namespace

class TestVisionImageOCRReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOnTheRecognitionThread();
    void failures_data();
    void failures();
    void smallTextHint_data();
    void smallTextHint();
    void cancelledBeforeStartSubmitsNothing();
    void cancelledWhileWaitingIsAnsweredAtOnce();
    void cancelledWhileRunningIsAnsweredAtOnce();
    void displayCopy_data();
    void displayCopy();
    void imageSources();
    void readsADrawnJSONLineWithTesseract();
    void warmsUpOncePerProcess();
    void smallDrawnTextIsHinted();
};

void TestVisionImageOCRReader::readsOnTheRecognitionThread()
{
    CannedRecognizer recognizer;
    recognizer.lines = {line(QStringLiteral("{\"id\": 10}"), QRectF(0.1, 0.5, 0.5, 0.1))};
    const auto outcome = waited(VisionImageOCR::read(OCRImageSource::data(whitePNG(1300, 400)), {}, recognizer));
    QVERIFY(outcome);
    QCOMPARE(outcome->text, QStringLiteral("{\"id\": 10}"));
    QVERIFY(!outcome->isTable);
    // 1300 px is wide enough not to be enlarged, so the image handed back has the size that went
    // in.
    QCOMPARE(outcome->image.size(), QSize(1300, 400));
    // The name was noted inside perform(), so it shows where the base reading really ran and not
    // where read() was called.
    QCOMPARE(recognizer.threadName, QStringLiteral("quillbox.localOCR"));
}

void TestVisionImageOCRReader::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<RecognizedLine>>("lines");
    QTest::addColumn<OCRError>("error");
    QTest::addRow("not an image") << QByteArray("text") << QList<RecognizedLine>{}
                                  << OCRError::of(OCRFailure::invalidImage);
    QTest::addRow("nothing found") << whitePNG(1300, 400) << QList<RecognizedLine>{}
                                   << OCRError::of(OCRFailure::noText);
    // A line holding only a space was recognised, but it must count as no text.
    QTest::addRow("only blank lines") << whitePNG(1300, 400)
                                      << QList<RecognizedLine>{line(" ", QRectF(0, 0.5, 0.5, 0.1))}
                                      << OCRError::of(OCRFailure::noText);
    // Each x is one byte, so this single line is one byte over the million.
    QTest::addRow("over a million bytes")
        << whitePNG(1300, 400) << QList<RecognizedLine>{line(QString(1'000'001, u'x'), QRectF(0, 0.5, 1, 0.1))}
        << OCRError::of(OCRFailure::tooMuchText);
}

void TestVisionImageOCRReader::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<RecognizedLine>, lines);
    QFETCH(OCRError, error);
    CannedRecognizer recognizer;
    recognizer.lines = lines;
    const auto outcome = waited(VisionImageOCR::read(OCRImageSource::data(bytes), {}, recognizer));
    QVERIFY(!outcome);
    QCOMPARE(outcome.error(), error);
}

void TestVisionImageOCRReader::smallTextHint_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("lineHeight");
    QTest::addColumn<bool>("small");
    // 1300 high: not enlarged, so the heights are the image's own. A text height is a line
    // box's height ÷ 1.25.
    QTest::addRow("10.96 px") << QSize(1300, 1300) << 13.7 / 1300 << true;
    // 13.75 ÷ 1.25 = 11 exactly, and 11 itself is no longer small; the row before stays just under
    // at 13.7 ÷ 1.25 = 10.96.
    QTest::addRow("11 px") << QSize(1300, 1300) << 13.75 / 1300 << false;
    // Enlarged three times by the loader: 32 px read, 10.67 px in the image.
    QTest::addRow("10.67 px enlarged") << QSize(400, 400) << 40.0 / 1200 << true;
}

void TestVisionImageOCRReader::smallTextHint()
{
    QFETCH(QSize, size);
    QFETCH(double, lineHeight);
    QFETCH(bool, small);
    CannedRecognizer recognizer;
    recognizer.lines = {line(QStringLiteral("abc"), QRectF(0.1, 0.5, 0.3, lineHeight))};
    const auto outcome =
        waited(VisionImageOCR::read(OCRImageSource::data(whitePNG(size.width(), size.height())), {}, recognizer));
    QVERIFY(outcome);
    // The hint is optional. An absent one compares unequal to smallText and so reads as false,
    // which is what the larger text expects.
    QCOMPARE(outcome->hint == OCRImageHint::smallText, small);
}

void TestVisionImageOCRReader::cancelledBeforeStartSubmitsNothing()
{
    CannedRecognizer recognizer;
    std::stop_source stop;
    // The stop comes before read() is called, so the future must already be finished when it is
    // returned.
    stop.request_stop();
    const auto future = VisionImageOCR::read(OCRImageSource::data(whitePNG(1300, 400)), stop.get_token(), recognizer);
    QVERIFY(future.isFinished());
    QCOMPARE(future.result().error(), OCRError::cancellation());
    // Gives a job submitted by mistake time to reach the recognizer before its count is checked.
    QThread::msleep(50);
    QCOMPARE(recognizer.requests.load(), 0);
}

void TestVisionImageOCRReader::cancelledWhileWaitingIsAnsweredAtOnce()
{
    QSemaphore entered;
    QSemaphore release;
    CannedRecognizer blocking;
    blocking.lines = {line(QStringLiteral("first"), QRectF(0.1, 0.5, 0.3, 0.1))};
    blocking.entered = &entered;
    blocking.release = &release;
    const auto first = VisionImageOCR::read(OCRImageSource::data(whitePNG(1300, 400)), {}, blocking);
    // Once this succeeds the first job is being held on the recognition thread, so the next read
    // can only queue behind it. The ten-second limit turns a job that never starts into a failure
    // instead of a hang.
    QVERIFY(entered.tryAcquire(1, 10'000));

    CannedRecognizer waiting;
    std::stop_source stop;
    const auto second = VisionImageOCR::read(OCRImageSource::data(whitePNG(1300, 400)), stop.get_token(), waiting);
    QVERIFY(!second.isFinished());
    stop.request_stop();
    // Nothing waits between request_stop() and this check: the answer has to be in place when that
    // call returns, although the thread is still blocked.
    QVERIFY(second.isFinished());
    QCOMPARE(second.result().error(), OCRError::cancellation());

    release.release();
    // Cancelling the second job must leave the first one and its answer untouched.
    QCOMPARE(waited(first)->text, QStringLiteral("first"));
    // The waiting job's turn comes and goes without reading anything.
    blocking.release = nullptr;
    // Queued behind the cancelled job, so when this one is answered the cancelled one has had its
    // turn. Only then is a zero count meaningful, and only then may the waiting recognizer go out
    // of scope.
    waited(VisionImageOCR::read(OCRImageSource::data(whitePNG(1300, 400)), {}, blocking));
    QCOMPARE(waiting.requests.load(), 0);
}

void TestVisionImageOCRReader::cancelledWhileRunningIsAnsweredAtOnce()
{
    QSemaphore entered;
    QSemaphore release;
    CannedRecognizer recognizer;
    recognizer.lines = {line(QStringLiteral("late"), QRectF(0.1, 0.5, 0.3, 0.1))};
    recognizer.entered = &entered;
    recognizer.release = &release;
    std::stop_source stop;
    const auto future = VisionImageOCR::read(OCRImageSource::data(whitePNG(1300, 400)), stop.get_token(), recognizer);
    // Makes sure the recognizer has been entered; stopping earlier would only repeat the waiting
    // case.
    QVERIFY(entered.tryAcquire(1, 10'000));
    stop.request_stop();
    QVERIFY(future.isFinished());
    QCOMPARE(future.result().error(), OCRError::cancellation());
    // The future is finished, but its job still sits in perform() and needs this to end.
    release.release();
    // The late result never replaces the answer given.
    recognizer.release = nullptr;
    recognizer.entered = nullptr;
    // A second read on the same thread returns after the held job is done, so its late lines have
    // had their chance to arrive and the recognizer is no longer used by it.
    waited(VisionImageOCR::read(OCRImageSource::data(whitePNG(1300, 400)), {}, recognizer));
    // A second result added to the finished future would show up in this count.
    QCOMPARE(future.resultCount(), 1);
    QCOMPARE(future.result().error(), OCRError::cancellation());
}

void TestVisionImageOCRReader::displayCopy_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("shown");
    // The longer side is brought down to 1600 and never up. For 1601 × 801 the short side is 801 ×
    // 1600 ÷ 1601, about 800.5, expected as 800; a height of 3200 halves both sides.
    QTest::addRow("1600 unchanged") << QSize(1600, 900) << QSize(1600, 900);
    QTest::addRow("1601 reduced") << QSize(1601, 801) << QSize(1600, 800);
    QTest::addRow("tall 3200") << QSize(1000, 3200) << QSize(500, 1600);
}

void TestVisionImageOCRReader::displayCopy()
{
    QFETCH(QSize, size);
    QFETCH(QSize, shown);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QCOMPARE(VisionImageOCR::displayCopy(image).size(), shown);
}

void TestVisionImageOCRReader::imageSources()
{
    QMimeData capitals;
    // The suffix is matched whatever its case. The answer is just the path, so no such file needs
    // to exist.
    capitals.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Shot.PNG"))});
    QCOMPARE(VisionImageOCR::imageSource(capitals), OCRImageSource::file(QStringLiteral("/tmp/Shot.PNG")));

    QMimeData textFileAndTIFF;
    textFileAndTIFF.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
    // The URL is no image, so the data carried beside it is taken, as raw bytes and without
    // checking that they decode.
    textFileAndTIFF.setData(QStringLiteral("image/tiff"), "tiff bytes");
    QCOMPARE(VisionImageOCR::imageSource(textFileAndTIFF), OCRImageSource::data("tiff bytes"));

    QMimeData secondURLNotLooked;
    secondURLNotLooked.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                                QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    // Only the first URL counts: the second names a PNG and there is still no source.
    QCOMPARE(VisionImageOCR::imageSource(secondURLNotLooked), std::nullopt);

    QMimeData pngBeforeJPEG;
    // JPEG is set first and PNG still wins, so the preference does not follow the order in which
    // formats were added.
    pngBeforeJPEG.setData(QStringLiteral("image/jpeg"), "jpeg");
    pngBeforeJPEG.setData(QStringLiteral("image/png"), "png");
    QCOMPARE(VisionImageOCR::imageSource(pngBeforeJPEG), OCRImageSource::data("png"));
}

void TestVisionImageOCRReader::readsADrawnJSONLineWithTesseract()
{
    const QString json = QStringLiteral(R"({"id": 1, "level": "info", "msg": "started"})");
    QImage image(1400, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent); // a transparent screenshot: dark text must stay dark on white
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        // A size in pixels, not points, keeps the glyphs equally high whatever the screen's
        // resolution.
        font.setPixelSize(26);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(40, 100, json);
        painter.drawText(40, 140, QStringLiteral(R"({"id": 2, "level": "warn", "msg": "slow"})"));
    }
    const auto outcome = waited(VisionImageOCR::read(OCRImageSource::data(png(image))));
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.error().text()));
    // Only the first line is compared; the second just gives the engine a more ordinary block of
    // text.
    QCOMPARE(outcome->text.split(u'\n').first(), json);
    QVERIFY(!outcome->hint);

    QImage blank(1400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto nothing = waited(VisionImageOCR::read(OCRImageSource::data(png(blank))));
    QVERIFY(!nothing);
    QCOMPARE(nothing.error().text(), message(OCRFailure::noText));
}

void TestVisionImageOCRReader::warmsUpOncePerProcess()
{
    CannedRecognizer first;
    CannedRecognizer second;
    // Warm-up happens once per process, so no other test here may call prepare() before this one.
    // The first call wins even though the second asks for a shorter delay.
    VisionImageOCR::prepare(std::chrono::milliseconds(10), first);
    VisionImageOCR::prepare(std::chrono::milliseconds(0), second);
    // The newest revision, revision 2 and the analyser, each once.
    QTRY_COMPARE(first.transcripts.load(), 1);
    // The wait above is for the transcript alone, so these checks, which do not wait, depend on
    // the transcript being the last step of the warm-up.
    QCOMPARE(first.warmUps.load(), 1);
    QCOMPARE(first.requests.load(), 2);
    // Long enough for the second call's zero delay to have run out, had it been scheduled.
    QTest::qWait(50);
    QCOMPARE(second.warmUps.load() + second.requests.load() + second.transcripts.load(), 0);
    const QImage sample = VisionImageOCR::sampleImage();
    QCOMPARE(sample.size(), QSize(640, 96));
    QVERIFY(qGray(sample.pixel(0, 0)) == 255);
}

void TestVisionImageOCRReader::smallDrawnTextIsHinted()
{
    // Wide enough that the loader does not enlarge it: the text stays 10 px high.
    QImage image(1300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(10);
        painter.setFont(font);
        painter.drawText(20, 60, QStringLiteral("status=200 path=/api/orders took=42ms"));
        painter.drawText(20, 80, QStringLiteral("status=404 path=/api/basket took=7ms"));
    }
    const auto outcome = waited(VisionImageOCR::read(OCRImageSource::data(png(image))));
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.error().text()));
    // Compared as an optional, so a missing hint fails just as a different one would.
    QCOMPARE(outcome->hint, std::optional(OCRImageHint::smallText));
}

// This needs a GUI application, unlike a guiless test, because drawing text with QPainter uses
// Qt's font support.
QTEST_MAIN(TestVisionImageOCRReader)
#include "tst_VisionImageOCRReader.moc"
