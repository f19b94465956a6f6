/*
 * Checks the measurements behind straightening and image triage: skew angle, text height,
 * darkness, blur, percentiles and rotation. Most tests pass hand-made observations, word boxes or
 * plain images straight to free functions, so each expected number can be worked out by hand. Skew
 * comes either from long lines or from pairs of words, and separate tests feed one source while
 * starving the other. The last test goes the whole way instead: it draws a tilted page, encodes it
 * and reads it through VisionImageOCR::read.
 */
#include "Engines/Recognition/OCRPipelineMeasurements.h"

#include "Engines/Recognition/VisionImageOCRReader.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

using namespace WorkspaceFeature;
using namespace WorkspaceFeature::OCRPipeline;
using VisionImageOCR::Line;

namespace {

// Left edge, bottom edge and confidence are fixed, so a test varies only the text, size and angle.
Observation observation(const QString &text, double width, double angle, double height = 0.02)
{
    return {text, {}, 0.9f, QRectF(0.05, 0.5, width, height), angle};
}

QImage grey(int width, int height, int value)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(value, value, value));
    return image;
}

} // namespace

class TestOCRPipelineMeasurements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void skewFromLongLines();
    void skewFromTwoLinesAndFewWords();
    void skewNeedsThreeWordPairs();
    void skewFromWordPairs();
    void elevenCharactersIsNotALongLine();
    void textHeight();
    void traits_data();
    void traits();
    void percentileOfAZeroThreshold();
    void rotationKeepsTheSizeOnWhite();
    void tiltedScreenshotIsStraightened();
};

void TestOCRPipelineMeasurements::skewFromLongLines()
{
    const QString text = QStringLiteral("twelve chars");
    const QList<Observation> lines{observation(text, 0.5, 2), observation(text, 0.5, 2), observation(text, 0.5, 2)};
    // This one pair slopes about 31 degrees (0.3 up over 0.5 across), so a result of 2.0 can only
    // come from the lines.
    const QList<Line> words{{"a", QRectF(0, 0, 0.01, 0.01)}, {"b", QRectF(0.5, 0.3, 0.01, 0.01)}};
    QCOMPARE(estimateSkewAngle(lines, words, 1000, 1000), 2.0);
}

void TestOCRPipelineMeasurements::skewFromTwoLinesAndFewWords()
{
    const QString text = QStringLiteral("a long enough line");
    // For an even count the upper middle value is taken: angles 1 and 3 give 3, not their mean of
    // 2.
    QCOMPARE(estimateSkewAngle({observation(text, 0.5, 1), observation(text, 0.5, 3)}, {}, 1000, 1000), 3.0);
}

void TestOCRPipelineMeasurements::skewNeedsThreeWordPairs()
{
    const QString text = QStringLiteral("a long enough line");
    // Four words in a column: no two share a line.
    QList<Line> words;
    for (int i = 0; i < 4; ++i)
        words.append({"w", QRectF(0.1, 0.1 * i, 0.02, 0.02)});
    // One long line tilted by 4 is not enough by itself, and the column offers no usable pair, so
    // the estimate is 0 and not 4.
    QCOMPARE(estimateSkewAngle({observation(text, 0.5, 4)}, words, 1000, 1000), 0.0);
}

void TestOCRPipelineMeasurements::skewFromWordPairs()
{
    // Four words on one line rising 5 pixels every 200 to the right.
    QList<Line> words;
    // Dividing by 1000 turns pixels into normalised coordinates. The boxes are 20 pixels high, so
    // a step of 5 still leaves neighbours on one line.
    for (int i = 0; i < 4; ++i)
        words.append({"w", QRectF((100 + 200 * i) / 1000.0, (500 + 5 * i) / 1000.0, 0.04, 0.02)});
    // About 1.43 degrees, the same for every pair because the four words lie on one straight
    // slope.
    const double expected = std::atan2(5.0, 200.0) * 180 / M_PI;
    QVERIFY(std::abs(estimateSkewAngle({}, words, 1000, 1000) - expected) < 1e-9);
}

void TestOCRPipelineMeasurements::elevenCharactersIsNotALongLine()
{
    // The width of 0.5 and the three equal angles would do; only the length, one character short
    // of twelve, rules these lines out.
    const QList<Observation> eleven(3, observation(QStringLiteral("eleven char"), 0.5, 2));
    QCOMPARE(estimateSkewAngle(eleven, {}, 1000, 1000), 0.0);
    // Here the text is long enough and the width fails: 0.2 is refused where 0.5 was accepted
    // above.
    const QList<Observation> narrow(3, observation(QStringLiteral("twelve chars"), 0.2, 2));
    QCOMPARE(estimateSkewAngle(narrow, {}, 1000, 1000), 0.0);
}

void TestOCRPipelineMeasurements::textHeight()
{
    // Two characters are too few to measure, so there is no height at all, although the box fills
    // half the page.
    QCOMPARE(estimateTextHeight({observation("ab", 0.5, 0, 0.5)}, 100), std::nullopt);
    // The usable heights are 20, 24 and 30 pixels, with 24 in the middle. If the single "x"
    // counted, its 90 pixels would move the upper middle to 30.
    const QList<Observation> lines{observation("abc", 0.5, 0, 0.20), observation("abc", 0.5, 0, 0.30),
                                   observation("abc", 0.5, 0, 0.24), observation("x", 0.5, 0, 0.9)};
    // The box is taken as 1.25 times the text height, so 24 pixels become 19.2.
    QCOMPARE(*estimateTextHeight(lines, 100), 24 / 1.25);
}

void TestOCRPipelineMeasurements::traits_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("blurry");
    // No edges at all must not be reported as blur: a flat image has nothing to judge.
    QTest::addRow("flat grey") << grey(400, 300, 128) << false << false;
    QTest::addRow("dark 4000 × 1000") << grey(4000, 1000, 30) << true << false;
    // 89 still counts as dark while 128 above does not, so the limit lies between them.
    QTest::addRow("5 × 5 at 89") << grey(5, 5, 89) << true << false;
    // Hard edges as dense as text strokes.
    QImage sharp = grey(400, 300, 255);
    {
        // The block ends the painter before the image is copied into the test row.
        QPainter painter(&sharp);
        // Two columns in every six are black, a third of the page, which leaves the mean near 170
        // and so not dark.
        for (int x = 0; x < 400; x += 6)
            painter.fillRect(x, 0, 2, 300, Qt::black);
    }
    QTest::addRow("sharp strokes") << sharp << false << false;
    // The same edges too few to count: one box on a white page.
    QImage sparse = grey(400, 300, 255);
    // The temporary painter is gone at the end of this statement. The outline is about 600 pixels
    // out of 120,000.
    QPainter(&sparse).fillRect(100, 100, 200, 100, Qt::black);
    QTest::addRow("sparse edges") << sparse << false << true;
    QImage soft(400, 300, QImage::Format_RGB32);
    // Brightness climbs from 0 to 255 over 399 steps, so neighbouring pixels differ by at most 1.
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 300; ++y)
            soft.setPixel(x, y, qRgb(x * 255 / 399, x * 255 / 399, x * 255 / 399));
    QTest::addRow("gentle ramp") << soft << false << true;
}

void TestOCRPipelineMeasurements::traits()
{
    QFETCH(QImage, image);
    QFETCH(bool, dark);
    QFETCH(bool, blurry);
    const ImageTraits traits = imageTraits(image);
    QCOMPARE(traits.isDark, dark);
    QCOMPARE(traits.isBlurry, blurry);
}

void TestOCRPipelineMeasurements::percentileOfAZeroThreshold()
{
    Histogram histogram{};
    histogram[7] = 1;
    // Half of a single count rounds down to a threshold of 0, which the empty bin 0 already meets.
    // Only the full count reaches bin 7.
    QCOMPARE(histogramPercentile(histogram, 0.5), 0);
    QCOMPARE(histogramPercentile(histogram, 1.0), 7);
    // A flat black image has no edges to measure and still gets a definite score of 1.0.
    QCOMPARE(sharpnessScore(grey(8, 100, 0)), 1.0);
}

void TestOCRPipelineMeasurements::rotationKeepsTheSizeOnWhite()
{
    const auto turned = rotatedImage(grey(100, 50, 0), 10);
    QVERIFY(turned);
    QCOMPARE(turned->size(), QSize(100, 50));
    // After a turn of 10 degrees this corner comes from outside the picture and is filled with
    // white, while the centre is the pivot and stays black.
    QCOMPARE(turned->pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(turned->pixel(50, 25), qRgb(0, 0, 0));
}

void TestOCRPipelineMeasurements::tiltedScreenshotIsStraightened()
{
    const QStringList lines{QStringLiteral(R"({"id": 1, "level": "info", "msg": "started"})"),
                            QStringLiteral(R"({"id": 2, "level": "warn", "msg": "slow disk"})"),
                            QStringLiteral(R"({"id": 3, "level": "info", "msg": "ready now"})")};
    QImage image(1400, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(26);
        painter.setFont(font);
        // Moving the origin to the centre first makes the page turn about its middle, so the text
        // offsets below are relative to that point.
        painter.translate(700, 250);
        painter.rotate(-3); // rising to the right
        for (int i = 0; i < 3; ++i)
            painter.drawText(-620, -40 + 40 * i, lines[i]);
    }
    QByteArray png;
    // The buffer writes into png, which must therefore outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto future = VisionImageOCR::read(OCRImageSource::data(png));
    // The read runs as a future; the test blocks here until it has a result.
    future.waitForFinished();
    const auto outcome = future.result();
    QVERIFY(outcome);
    QCOMPARE(outcome->text, lines.join(u'\n'));
    // The image shown is the straightened one: its top-left corner was turned in from outside.
    QCOMPARE(outcome->image.pixel(0, 0), qRgb(255, 255, 255));
}

QTEST_MAIN(TestOCRPipelineMeasurements)
#include "tst_OCRPipelineMeasurements.moc"
