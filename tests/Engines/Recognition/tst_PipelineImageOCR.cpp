/*
 * Draws text into a PNG held in memory, passes the bytes to PipelineImageOCR and checks the
 * recognised text, or the error for bytes that are no image. Drawing with a font needs a
 * QGuiApplication, which is why the file ends in QTEST_MAIN and not the guiless variant.
 */
#include "Engines/Recognition/PipelineImageOCR.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

QByteArray png(const QString &text)
{
    QImage image(640, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(36);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ImageTextRecognizing::Result read(const OCRImageSource &source)
{
    PipelineImageOCR ocr;
    // The recogniser is local, so waiting here also keeps it alive until its work is done.
    QFuture<ImageTextRecognizing::Result> future = ocr.recognize(source, {});
    future.waitForFinished();
    return future.result();
}

} // namespace

class TestPipelineImageOCR : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheTextOfAnImage()
    {
        const auto result = read(OCRImageSource::data(png(u"Invoice total 42"_s)));
        QVERIFY2(result.has_value(), result ? "" : qPrintable(result.error()));
        // Looks for one word in any case, so small misreadings elsewhere don't fail the test.
        QVERIFY2(result->text.contains(u"total"_s, Qt::CaseInsensitive), qPrintable(result->text));
        QVERIFY(!result->image.isNull());
    }

    void bytesThatAreNoImage()
    {
        const auto result = read(OCRImageSource::data("not an image"));
        QVERIFY(!result);
        QCOMPARE(result.error(), message(OCRFailure::invalidImage));
    }
};

QTEST_MAIN(TestPipelineImageOCR)
#include "tst_PipelineImageOCR.moc"
