/*
 * Checks two image steps: trimToInk cuts an image to its ink plus a margin, and padWhite sets an
 * image in a white border. Both return an optional, so a result is tested before it is used. The
 * images are plain grounds, some with one painted rectangle, so the expected crop can be worked
 * out to the pixel.
 */
#include "Engines/Recognition/OCRPipeline.h"

#include <QPainter>
#include <QtTest>

using namespace WorkspaceFeature;

namespace {

QImage ground(QSize size, QColor colour)
{
    // A new QImage holds undefined pixels until it is filled.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestOCRPipelineCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trimKeepsOneInkHeightOfMargin_data();
    void trimKeepsOneInkHeightOfMargin();
    void trimFindsNothing_data();
    void trimFindsNothing();
    void padWhitePutsTheImageInTheMiddle();
};

void TestOCRPipelineCells::trimKeepsOneInkHeightOfMargin_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("ink");
    QTest::addColumn<QColor>("groundColour");
    QTest::addColumn<QColor>("inkColour");
    QTest::addColumn<QRect>("crop");
    // The ink is 12 pixels high, so 12 are kept on every side: the crop starts at 50 - 12 = 38 and
    // 24 - 12 = 12 and measures 40 + 24 = 64 by 12 + 24 = 36.
    QTest::addRow("dark on light") << QSize(200, 60) << QRect(50, 24, 40, 12) << QColor(Qt::white)
                                   << QColor(Qt::black) << QRect(38, 12, 64, 36);
    QTest::addRow("light on dark") << QSize(200, 60) << QRect(50, 24, 40, 12) << QColor(Qt::black)
                                   << QColor(Qt::white) << QRect(38, 12, 64, 36);
    // Left and top would fall at -7 and stop at 0; the right edge is 5 + 40 + 12 = 57 and the
    // bottom 5 + 12 + 12 = 29.
    QTest::addRow("clipped at the edges") << QSize(200, 30) << QRect(5, 5, 40, 12) << QColor(Qt::white)
                                          << QColor(Qt::black) << QRect(0, 0, 57, 29);
    // A 400 × 100 crop ignores 5 pixels along each edge: ink at x 4 is the cell's border.
    QTest::addRow("margin of 5") << QSize(400, 100) << QRect(4, 40, 60, 10) << QColor(Qt::white)
                                 << QColor(Qt::black) << QRect(0, 30, 74, 30);
}

void TestOCRPipelineCells::trimKeepsOneInkHeightOfMargin()
{
    QFETCH(QSize, size);
    QFETCH(QRect, ink);
    QFETCH(QColor, groundColour);
    QFETCH(QColor, inkColour);
    QFETCH(QRect, crop);
    QImage image = ground(size, groundColour);
    // The temporary painter ends with this statement, so painting is finished before the image is
    // read.
    QPainter(&image).fillRect(ink, inkColour);
    const auto trimmed = OCRPipeline::trimToInk(image);
    QVERIFY(trimmed);
    QCOMPARE(*trimmed, image.copy(crop));
}

void TestOCRPipelineCells::trimFindsNothing_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addRow("uniform") << ground({100, 40}, QColor(200, 200, 200));
    QImage faint = ground({100, 40}, Qt::white);
    QPainter(&faint).fillRect(40, 15, 20, 10, QColor(180, 180, 180)); // 75 levels from the ground
    QTest::addRow("faint") << faint;
    QImage border = ground({30, 20}, Qt::white);
    QPainter(&border).fillRect(0, 0, 30, 2, Qt::black); // inside the 2-pixel margin of a small crop
    QTest::addRow("ink only at the edge") << border;
    QTest::addRow("empty") << QImage();
    QTest::addRow("over 4,000,000 pixels") << ground({2001, 2000}, Qt::white);
}

void TestOCRPipelineCells::trimFindsNothing()
{
    QFETCH(QImage, image);
    QVERIFY(!OCRPipeline::trimToInk(image));
}

void TestOCRPipelineCells::padWhitePutsTheImageInTheMiddle()
{
    const QImage image = ground({50, 20}, Qt::blue);
    const auto padded = OCRPipeline::padWhite(image, 10);
    QVERIFY(padded);
    // Ten pixels on each side make 50 x 20 into 70 x 40. The image fills x 10 to 59 and y 10 to
    // 29, and the four probes sit just inside and just outside two opposite corners.
    QCOMPARE(padded->size(), QSize(70, 40));
    QCOMPARE(padded->pixelColor(9, 9), QColor(Qt::white));
    QCOMPARE(padded->pixelColor(10, 10), QColor(Qt::blue));
    QCOMPARE(padded->pixelColor(59, 29), QColor(Qt::blue));
    QCOMPARE(padded->pixelColor(60, 30), QColor(Qt::white));
}

QTEST_GUILESS_MAIN(TestOCRPipelineCells)
#include "tst_OCRPipelineCells.moc"
