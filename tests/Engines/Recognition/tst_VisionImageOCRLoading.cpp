/*
 * Builds PNG and JPEG bytes in memory, or files in a temporary directory, and checks what
 * loadImage answers for them: a decoded image with its enlargement factor, or an OCRError. The
 * helpers write image bytes by hand where a normal encoder would not produce them, such as a
 * header that claims a huge size over almost no pixel data. Limits are probed in pairs, one value
 * that passes and the next one that does not, so a shifted comparison fails a row. The last tests
 * leave loading aside and call scaled() on images already in memory.
 */
#include "Engines/Recognition/VisionImageOCRLoading.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <zlib.h>

using namespace WorkspaceFeature;
using VisionImageOCR::loadImage;

namespace {

// Lays out one PNG chunk: a big-endian length, the four-letter type, the data and a CRC. The
// length counts the data alone while the CRC covers type and data, which is why body is joined
// first. An empty IEND therefore has length 0 and still takes 12 bytes.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                          crc.data());
    return out + crc;
}

// A PNG whose header declares the size and whose pixel data is `idat`: by default one row's
// worth, far too little for any declared size, so only the header is readable.
QByteArray pngDeclaring(quint32 width, quint32 height, int colourType = 2,
                        const QByteArray &idat = qCompress(QByteArray(4, '\0')).mid(4))
{
    // IHDR is 13 bytes: width at 0, height at 4, bit depth at 8, colour type at 9. The last three,
    // compression, filter and interlace, stay zero. The default idat drops the first four bytes of
    // qCompress() because Qt puts a length there, and IDAT must start with the bare zlib stream.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;
    header[9] = char(colourType);
    // The length is given explicitly so that the signature is taken as eight raw bytes.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    return png + chunk("IDAT", idat) + chunk("IEND", {});
}

// A real RGB PNG of that size, all black, compressed row by row so that it stays small.
QByteArray blackRGBPNG(int width, int height)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    // A PNG row is one filter byte followed by three bytes per pixel, so width 8000 needs 24,001
    // bytes. All rows are equal, so this one is fed to deflate again for each line and the raw
    // picture is never held in memory.
    const QByteArray row(1 + 3 * width, '\0');
    QByteArray out(1 << 20, '\0');
    QByteArray compressed;
    for (int y = 0; y < height; ++y) {
        // zlib declares next_in without const although deflate only reads from it, hence the cast.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        // Only the last row may carry Z_FINISH: it makes deflate write out what it still holds and
        // the stream's trailer, after which no more input is accepted.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled output buffer means deflate may have more to give, so it is called
        // again with an emptied one. Space left over means this row has been taken in.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return pngDeclaring(quint32(width), quint32(height), 2, compressed);
}

QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, QColor colour = Qt::white)
{
    // One byte per pixel keeps the big pictures affordable: 30000 × 2000 takes 60 MB here, against
    // 240 MB at four bytes per pixel.
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(colour);
    return image;
}

// A JPEG with an orientation tag saying that the stored picture must be turned a quarter
// to the right.
QByteArray jpegTurnedRight(const QImage &stored)
{
    // The tag travels in an Exif segment placed directly after the JPEG's two-byte start marker;
    // the rest of the encoded file follows unchanged.
    const QByteArray jpeg = encoded(stored, "JPEG");
    // Fourteen bytes with zeros among them, so the length must be passed or the array would end at
    // the first zero. "MM" selects big-endian numbers, and the closing 8 is the directory's offset
    // counted from that "MM".
    QByteArray exif("Exif\0\0MM\0*\0\0\0\x08", 14);
    exif += QByteArray("\0\x01", 2);                                  // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);   // orientation, short, 6
    exif += QByteArray(4, '\0');                                      // no next directory
    QByteArray segment("\xff\xe1", 2);
    QByteArray length(2, '\0');
    // The segment length counts its own two bytes but not the marker: 14 + 2 + 12 + 4 = 32 bytes
    // of Exif give 34.
    qToBigEndian<quint16>(quint16(exif.size() + 2), length.data());
    segment += length + exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A successful outcome has no error to read, so it maps to a default OCRError and the tests can
// compare in one line.
OCRError errorOf(const OCROutcome<VisionImageOCR::LoadedImage> &outcome)
{
    return outcome ? OCRError{} : outcome.error();
}

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data, and a
// slot without such a partner once.
class TestVisionImageOCRLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureMessages_data();
    void failureMessages();
    void notesDifferWhenAFieldIsAbsentOrEmpty();

    void byteLimits_data();
    void byteLimits();
    void filesOverTheLimitAreNotRead();
    void fileOfExactlyTheLimitIsRead();
    void missingFileKeepsItsOwnMessage();

    void declaredSizes_data();
    void declaredSizes();
    void limitSizedImageDecodes();

    void enlargement_data();
    void enlargement();
    void wideImageDecodesAtTheBoundedSide();
    void orientationTagTurnsTheImageUpright();
    void transparentBackgroundBecomesWhite();
    void cancelledJobDecodesNothing();

    void scaledRefusesImpossibleSizes_data();
    void scaledRefusesImpossibleSizes();
    void scaledRedrawsAtTheFactor();
};

void TestVisionImageOCRLoading::failureMessages_data()
{
    QTest::addColumn<OCRFailure>("failure");
    QTest::addColumn<QString>("text");
    QTest::addRow("invalid") << OCRFailure::invalidImage
                             << "This image couldn't be read. Try a PNG or JPEG screenshot.";
    QTest::addRow("too large") << OCRFailure::imageTooLarge
                               << "This image is too large for OCR. Crop it or use an image under 50 MB and 80 "
                                  "megapixels.";
    QTest::addRow("no text") << OCRFailure::noText
                             << "No readable text was found. Try a sharper image or crop around the text.";
    QTest::addRow("too much") << OCRFailure::tooMuchText
                              << "This image contains too much text to preview. Crop it into smaller sections.";
}

// The same wording must come out of message() and of the error built from the failure. A
// cancellation carries no text at all.
void TestVisionImageOCRLoading::failureMessages()
{
    QFETCH(OCRFailure, failure);
    QFETCH(QString, text);
    QCOMPARE(message(failure), text);
    QCOMPARE(OCRError::of(failure).text(), text);
    QVERIFY(OCRError::cancellation().text().isEmpty());
}

void TestVisionImageOCRLoading::notesDifferWhenAFieldIsAbsentOrEmpty()
{
    // The two notes differ only in field: one has no value, the other holds an empty string. Both
    // equality and the hash have to keep them apart.
    const OCRNote absent{OCRNote::Kind::corrected, std::nullopt, QStringLiteral("x"), QStringLiteral("r")};
    OCRNote empty = absent;
    empty.field = QString();
    QVERIFY(absent != empty);
    QVERIFY(qHash(absent) != qHash(empty));
}

void TestVisionImageOCRLoading::byteLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OCRError>("error");
    QTest::addRow("empty") << QByteArray() << OCRError::of(OCRFailure::invalidImage);
    QTest::addRow("not an image") << QByteArray("{\"id\": 1}") << OCRError::of(OCRFailure::invalidImage);
    // One byte beyond 50,000,000. The content is no image either, so the answer also shows that
    // size is judged before content.
    QTest::addRow("one byte over") << QByteArray(50'000'001, '\0') << OCRError::of(OCRFailure::imageTooLarge);
    // Exactly the limit is read and judged by its content.
    QTest::addRow("exactly the limit") << QByteArray(50'000'000, '\0') << OCRError::of(OCRFailure::invalidImage);
    // The chunks are well formed, but a width of 0 leaves nothing to decode.
    QTest::addRow("no pixels") << pngDeclaring(0, 10) << OCRError::of(OCRFailure::invalidImage);
}

void TestVisionImageOCRLoading::byteLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(OCRError, error);
    QCOMPARE(errorOf(loadImage(OCRImageSource::data(bytes), {})), error);
}

void TestVisionImageOCRLoading::filesOverTheLimitAreNotRead()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize() gives the file its length without the test having to write 50 MB.
    QVERIFY(file.resize(50'000'001));
    file.close();
    QCOMPARE(errorOf(loadImage(OCRImageSource::file(file.fileName()), {})), OCRError::of(OCRFailure::imageTooLarge));
}

void TestVisionImageOCRLoading::fileOfExactlyTheLimitIsRead()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("padded.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // At 1300 wide the picture is past the 1200 px below which the loader enlarges, so the size
    // compared at the end is the stored one.
    const QByteArray png = encoded(filled(1300, 20));
    file.write(png);
    QVERIFY(file.resize(50'000'000)); // trailing bytes after the image's end are ignored
    file.close();
    const auto loaded = loadImage(OCRImageSource::file(file.fileName()), {});
    QVERIFY(loaded);
    QCOMPARE(loaded->image.size(), QSize(1300, 20));
}

void TestVisionImageOCRLoading::missingFileKeepsItsOwnMessage()
{
    // A path that can't be opened is reported as a file error naming that path, whereas an empty
    // path counts as an invalid image.
    const OCRError error = errorOf(loadImage(OCRImageSource::file(QStringLiteral("/nonexistent/shot.png")), {}));
    QCOMPARE(error.kind, OCRError::Kind::file);
    QVERIFY(error.text().contains(QLatin1String("/nonexistent/shot.png")));
    QCOMPARE(errorOf(loadImage(OCRImageSource::file(QString()), {})), OCRError::of(OCRFailure::invalidImage));
}

void TestVisionImageOCRLoading::declaredSizes_data()
{
    QTest::addColumn<quint32>("width");
    QTest::addColumn<quint32>("height");
    QTest::addColumn<OCRError>("error");
    // A header with no pixel data: what passes the limits fails only at decoding.
    const OCRError undecodable = OCRError::of(OCRFailure::invalidImage);
    const OCRError tooLarge = OCRError::of(OCRFailure::imageTooLarge);
    // 8,000 × 10,000 is exactly 80,000,000 pixels and still passes; 10,000 × 8,001 is 80,010,000
    // and does not.
    QTest::addRow("8,000 × 10,000") << 8000u << 10000u << undecodable;
    QTest::addRow("10,000 × 8,001") << 10000u << 8001u << tooLarge;
    // These rows have few pixels and test the side limit alone, for width and for height.
    QTest::addRow("32,768 × 1") << 32768u << 1u << undecodable;
    QTest::addRow("32,769 × 1") << 32769u << 1u << tooLarge;
    QTest::addRow("1 × 32,769") << 1u << 32769u << tooLarge;
}

void TestVisionImageOCRLoading::declaredSizes()
{
    QFETCH(quint32, width);
    QFETCH(quint32, height);
    QFETCH(OCRError, error);
    QCOMPARE(errorOf(loadImage(OCRImageSource::data(pngDeclaring(width, height)), {})), error);
}

void TestVisionImageOCRLoading::limitSizedImageDecodes()
{
    // 80 megapixels decode to 320 MB, over the reader's default allocation limit.
    const auto loaded = loadImage(OCRImageSource::data(blackRGBPNG(8000, 10000)), {});
    QVERIFY2(loaded, qPrintable(errorOf(loaded).text()));
    // The long side comes down to 4096, and 8000 × 4096 ÷ 10000 = 3276.8 is expected as 3276, so
    // the fraction is dropped. The factor stays 1.0 because it tells of enlargement, not of this
    // reduction.
    QCOMPARE(loaded->image.size(), QSize(3276, 4096));
    QCOMPARE(loaded->factor, 1.0);
    QCOMPARE(loaded->image.pixel(100, 100), qRgb(0, 0, 0));
}

void TestVisionImageOCRLoading::enlargement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<double>("factor");
    // The longer side is brought up to 1200, but by no more than three times: 300 would need a
    // factor of 4 and stops at 900. For 10 × 600 the height decides, 1200 ÷ 600 = 2.
    QTest::addRow("1200 unchanged") << QSize(1200, 40) << QSize(1200, 40) << 1.0;
    QTest::addRow("1199 enlarged") << QSize(1199, 40) << QSize(1200, 40) << 1200.0 / 1199;
    QTest::addRow("300 three times") << QSize(300, 100) << QSize(900, 300) << 3.0;
    QTest::addRow("tall 600") << QSize(10, 600) << QSize(20, 1200) << 2.0;
}

void TestVisionImageOCRLoading::enlargement()
{
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    QFETCH(double, factor);
    const auto loaded = loadImage(OCRImageSource::data(encoded(filled(size.width(), size.height()))), {});
    QVERIFY(loaded);
    QCOMPARE(loaded->image.size(), expected);
    QCOMPARE(loaded->factor, factor);
}

void TestVisionImageOCRLoading::wideImageDecodesAtTheBoundedSide()
{
    // 60 megapixels with a side under 32,768, so both limits let it through. The short side
    // becomes 2000 × 4096 ÷ 30000 = 273.07, hence 273.
    const auto loaded = loadImage(OCRImageSource::data(encoded(filled(30000, 2000))), {});
    QVERIFY(loaded);
    QCOMPARE(loaded->image.width(), 4096);
    QCOMPARE(loaded->image.height(), 273);
    QCOMPARE(loaded->factor, 1.0);
    // So thin that the bounded short side would round to nothing.
    const auto thin = loadImage(OCRImageSource::data(encoded(filled(20000, 1))), {});
    QVERIFY(thin);
    // 1 × 4096 ÷ 20000 is about 0.2, which has to be held at one pixel.
    QCOMPARE(thin->image.size(), QSize(4096, 1));
}

void TestVisionImageOCRLoading::orientationTagTurnsTheImageUpright()
{
    // Stored 1400 wide and 700 high with a dark left half; turned right it stands 700 × 1400
    // with the dark half at the top.
    QImage stored = filled(1400, 700);
    // The painter is a temporary, so painting has ended by the semicolon, before the image is
    // encoded.
    QPainter(&stored).fillRect(0, 0, 700, 700, Qt::black);
    const auto loaded = loadImage(OCRImageSource::data(jpegTurnedRight(stored)), {});
    QVERIFY(loaded);
    QCOMPARE(loaded->image.size(), QSize(700, 1400));
    // JPEG is lossy, so the greys are checked against wide bounds instead of exact values.
    QVERIFY(qGray(loaded->image.pixel(350, 200)) < 60);
    QVERIFY(qGray(loaded->image.pixel(350, 1200)) > 200);
}

void TestVisionImageOCRLoading::transparentBackgroundBecomesWhite()
{
    QImage shot(1300, 40, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha. Merely dropping the alpha would turn the
    // background black and hide the dark square.
    shot.fill(Qt::transparent);
    QPainter(&shot).fillRect(10, 10, 20, 20, Qt::black);
    const auto loaded = loadImage(OCRImageSource::data(encoded(shot)), {});
    QVERIFY(loaded);
    QCOMPARE(loaded->image.pixel(200, 20), qRgb(255, 255, 255));
    QCOMPARE(loaded->image.pixel(20, 20), qRgb(0, 0, 0));
}

void TestVisionImageOCRLoading::cancelledJobDecodesNothing()
{
    int probes = 0;
    const auto cancelled = [&probes] { return ++probes > 0; };
    QCOMPARE(errorOf(loadImage(OCRImageSource::data(encoded(filled(100, 100))), cancelled)),
             OCRError::cancellation());
    // The probe says yes the first time it is asked, so a count of 1 means that loading stopped
    // there and did not ask again.
    QCOMPARE(probes, 1);
    // The limits are judged first: a refused image is refused whether or not its job was cancelled.
    QCOMPARE(errorOf(loadImage(OCRImageSource::data(pngDeclaring(32769, 1)), cancelled)),
             OCRError::of(OCRFailure::imageTooLarge));
}

void TestVisionImageOCRLoading::scaledRefusesImpossibleSizes_data()
{
    QTest::addColumn<double>("factor");
    // 100 × 0.009 = 0.9, less than one pixel a side.
    QTest::addRow("under a pixel") << 0.009;
    // 100 × 90 = 9,000 a side, or 81,000,000 pixels: over the 80 megapixels although the side
    // itself is allowed.
    QTest::addRow("over the pixel limit") << 90.0;
    // NaN compares false with every bound, so a plain "too small or too large" test would let it
    // through.
    QTest::addRow("not finite") << std::nan("");
    QTest::addRow("infinite") << HUGE_VAL;
    QTest::addRow("negative") << -1.0;
}

void TestVisionImageOCRLoading::scaledRefusesImpossibleSizes()
{
    QFETCH(double, factor);
    QVERIFY(!VisionImageOCR::scaled(filled(100, 100), factor));
}

void TestVisionImageOCRLoading::scaledRedrawsAtTheFactor()
{
    const auto half = VisionImageOCR::scaled(filled(1601, 801, Qt::black), 1600.0 / 1601);
    QVERIFY(half);
    // 801 × 1600 ÷ 1601 is about 800.5, just under the half, and gives 800. The width must be 1600
    // even if the floating-point product falls slightly short.
    QCOMPARE(half->size(), QSize(1600, 800));
    QCOMPARE(half->pixel(800, 400), qRgb(0, 0, 0));
}

// No GUI application is needed, as the tests paint plain rectangles on QImage and no text. The
// .moc include has to stay because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestVisionImageOCRLoading)
#include "tst_VisionImageOCRLoading.moc"
