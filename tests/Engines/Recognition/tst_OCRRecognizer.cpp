/*
 * Checks how recognised lines become readings, first with a canned recogniser and then with the
 * system one. The canned tests fix the lines in advance, so they pin down the rules of readImage
 * for revisions, candidates, words and priority without any real recognition. The tesseract tests
 * draw text and expect the exact string back, so their outcome also depends on the installed font
 * and recognition data. The remaining tests cover the page transcript, cancelling and the region,
 * partly by calling the recogniser directly.
 */
#include "Engines/Recognition/OCRRecognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

using namespace WorkspaceFeature;
using namespace WorkspaceFeature::OCRPipeline;

namespace {

// Answers every request with the same canned lines, counting the requests.
class CannedRecognizer final : public Recognizer
{
public:
    // Tests overwrite this to narrow or empty the set of supported revisions.
    QSet<int> revisions{2, 3};
    QList<RecognizedLine> lines;
    // Tells a request that was refused beforehand from one that was made and found nothing.
    int requests = 0;

    QSet<int> supportedRevisions() const override { return revisions; }
    // Lies outside the default set of 2 and 3, so a fallback to it cannot be mistaken for picking
    // the highest revision.
    int defaultRevision() const override { return 1; }
    std::optional<QList<RecognizedLine>> perform(const QImage &, const TextRequest &, const CancelProbe &) override
    {
        ++requests;
        return lines;
    }
    std::optional<QString> transcript(const QImage &, const CancelProbe &) override { return std::nullopt; }
    void warmUp() override {}
};

QImage page(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Draws one line of text on a 1400 × 240 page. Positive degrees rise to the right, the same sign
// that the measured angles use.
QImage drawnLine(const QString &text, double degrees = 0, bool dark = false, bool underlined = false)
{
    QImage image = page(1400, 240);
    // The page comes back white, so the dark variant fills it again and needs the light pen chosen
    // below.
    if (dark)
        image.fill(QColor(0x1e, 0x1e, 0x1e));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(28);
    font.setUnderline(underlined);
    painter.setFont(font);
    painter.setPen(dark ? QColor(0xd4, 0xd4, 0xd4) : Qt::black);
    // The move must come before the turn: the line then pivots on the start of its baseline and
    // not on the image's corner, which keeps it on the page.
    painter.translate(60, 140);
    painter.rotate(-degrees); // the painter's y grows downwards: a negative turn rises to the right
    painter.drawText(0, 0, text);
    return image;
}

} // namespace

class TestOCRRecognizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unsupportedRevisionMakesNoRequest();
    void newestRevision_data();
    void newestRevision();
    void observationsFromCandidates();
    void baseAngleInPixels_data();
    void baseAngleInPixels();
    void wordsOnlyWhenAskedAndAtMostTenThousand();
    void sortsByPriorityStably();

    void tesseractReadsAJSONLine();
    void tesseractFindsNothingOnABlankImage();
    void tesseractKeepsUnderscoresAndSpaces_data();
    void tesseractKeepsUnderscoresAndSpaces();
    void tesseractMeasuresTheSkew();
    void analyserGivesThePageText();
    void cancelledPassGivesNoReading();
    void regionIsClippedToTheImage();
};

void TestOCRRecognizer::unsupportedRevisionMakesNoRequest()
{
    CannedRecognizer recognizer;
    recognizer.revisions = {3};
    // After the image come the revision, whether words are wanted, and the priority. Revision 2 is
    // not in the set, so the check has to happen before perform is called.
    QVERIFY(!readImage(recognizer, page(10, 10), 2, false, 3));
    QCOMPARE(recognizer.requests, 0);
    QVERIFY(readImage(recognizer, page(10, 10), 3, false, 3));
    QCOMPARE(recognizer.requests, 1);
}

void TestOCRRecognizer::newestRevision_data()
{
    QTest::addColumn<QSet<int>>("revisions");
    QTest::addColumn<int>("newest");
    QTest::addRow("highest listed") << QSet<int>{2, 3} << 3;
    // With an empty set there is no highest entry, and the canned default of 1 is the answer.
    QTest::addRow("none listed: the default") << QSet<int>{} << 1;
}

void TestOCRRecognizer::newestRevision()
{
    QFETCH(QSet<int>, revisions);
    QFETCH(int, newest);
    CannedRecognizer recognizer;
    recognizer.revisions = revisions;
    // The namespace is spelled out because the test method of the same name would otherwise hide
    // the function.
    QCOMPARE(OCRPipeline::newestRevision(recognizer), newest);
    // Does not depend on the row: the system recogniser is expected to offer 3 as its newest.
    QCOMPARE(OCRPipeline::newestRevision(systemRecognizer()), 3);
}

void TestOCRRecognizer::observationsFromCandidates()
{
    CannedRecognizer recognizer;
    const QRectF box(0.1, 0.5, 0.5, 0.1);
    // Three cases: several candidates, none at all, and one candidate that is an empty string.
    recognizer.lines = {
        {{QStringLiteral("{\"id\": 1O}"), QStringLiteral("{\"id\": 10}"), QStringLiteral("{\"id\": 1o}")},
         0.8f, box, box.topLeft(), box.topRight(), {}},
        {{}, 0.9f, box, {}, {}, {}}, // no candidates: skipped
        {{QString()}, 0.2f, box, box.topLeft(), box.topRight(), {{QStringLiteral("x"), box}}},
    };
    const auto reading = readImage(recognizer, page(100, 100), 3, true, 4);
    QVERIFY(reading);
    QCOMPARE(reading->priority, 4);
    // Three lines go in and two come out. Having no candidates drops a line, but an empty
    // candidate keeps it.
    QCOMPARE(reading->observations.size(), 2);
    const Observation &first = reading->observations.first();
    // The first candidate stays the text even though it holds a letter O and the second would
    // parse as JSON. Choosing between them is not done here; the others follow in their given
    // order.
    QCOMPARE(first.text, QStringLiteral("{\"id\": 1O}"));
    QCOMPARE(first.alternatives, QStringList({QStringLiteral("{\"id\": 10}"), QStringLiteral("{\"id\": 1o}")}));
    QCOMPARE(first.confidence, 0.8f);
    QCOMPARE(first.bounds, box);
    QCOMPARE(reading->observations.last().text, QString());
    // The canned word of the empty line is the recogniser's; the reading keeps what it was given.
    QCOMPARE(reading->words.size(), 1);
}

void TestOCRRecognizer::baseAngleInPixels_data()
{
    QTest::addColumn<QPointF>("left");
    QTest::addColumn<QPointF>("right");
    QTest::addColumn<QSizeF>("pixels");
    QTest::addColumn<double>("degrees");
    QTest::addRow("level") << QPointF(0.1, 0.5) << QPointF(0.9, 0.5) << QSizeF(1000, 500) << 0.0;
    // Equal normalised rises mean twice the slope on an image twice as tall.
    QTest::addRow("rising, square") << QPointF(0, 0) << QPointF(0.5, 0.5) << QSizeF(100, 100) << 45.0;
    // The run is 0.5 × 100 = 50 pixels and the rise 0.25 × 200 = 50, hence 45 degrees. Without the
    // pixel size the slope would come out near 27.
    QTest::addRow("rising, tall") << QPointF(0, 0) << QPointF(0.5, 0.25) << QSizeF(100, 200) << 45.0;
    // With y counted upwards, a right end that is lower gives a negative angle.
    QTest::addRow("falling") << QPointF(0, 0.5) << QPointF(0.5, 0) << QSizeF(100, 100) << -45.0;
}

void TestOCRRecognizer::baseAngleInPixels()
{
    QFETCH(QPointF, left);
    QFETCH(QPointF, right);
    QFETCH(QSizeF, pixels);
    QFETCH(double, degrees);
    // An absolute tolerance is used because the relative comparison of QCOMPARE is of no use when
    // the expected value is 0.
    QVERIFY(qAbs(baseAngle(left, right, pixels) - degrees) < 1e-9);
}

void TestOCRRecognizer::wordsOnlyWhenAskedAndAtMostTenThousand()
{
    CannedRecognizer recognizer;
    RecognizedLine line{{QStringLiteral("a b")}, 1, QRectF(0, 0, 1, 0.01), {}, {}, {}};
    for (int i = 0; i < 6000; ++i)
        line.words.append({QStringLiteral("w%1").arg(i), QRectF(0, 0, 0.01, 0.01)});
    // The empty box sits between w0 and w1. If it were kept, index 1 would hold "boxless" and the
    // last check would fail.
    line.words.insert(1, {QStringLiteral("boxless"), QRectF()});
    // Two copies give 12,000 words with a box, so the limit has to apply to the whole reading:
    // neither line exceeds it alone.
    recognizer.lines = {line, line};
    // The recogniser returns words regardless; the reading must leave them out when they were not
    // asked for.
    QCOMPARE(readImage(recognizer, page(10, 10), 3, false, 3)->words.size(), 0);
    const auto reading = readImage(recognizer, page(10, 10), 3, true, 3);
    QCOMPARE(reading->words.size(), 10'000);
    QCOMPARE(reading->words.at(1).text, QStringLiteral("w1"));
}

void TestOCRRecognizer::sortsByPriorityStably()
{
    QList<Reading> readings;
    for (const int priority : {2, 3, 2, 3})
        readings.append({{{QString::number(readings.size()), {}, 0, {}, 0}}, {}, priority});
    sortByPriority(readings);
    QStringList order;
    for (const Reading &reading : readings)
        order.append(reading.observations.first().text);
    // Higher priority comes first and equals keep their order: 1 and 3, then 0 and 2. An unstable
    // sort could swap either pair.
    QCOMPARE(order, QStringList({"1", "3", "0", "2"}));
}

void TestOCRRecognizer::tesseractReadsAJSONLine()
{
    // The baseline is drawn at 140 of 240 pixels from the top, which is about 0.42 when counted
    // from the bottom.
    const QString text = QStringLiteral(R"({"id": 10, "level": "warning", "ms": 42})");
    const auto reading = readImage(systemRecognizer(), drawnLine(text), 3, true, 3);
    QVERIFY(reading);
    QCOMPARE(reading->observations.size(), 1);
    const Observation &line = reading->observations.first();
    QCOMPARE(line.text, text);
    QVERIFY(line.confidence > 0.5f && line.confidence <= 1);
    // The system recogniser offers a single candidate here, so nothing is left over as an
    // alternative.
    QVERIFY(line.alternatives.isEmpty());
    // Bottom-left origin: the line sits a little below the middle of the image.
    QVERIFY(line.bounds.top() > 0.3 && line.bounds.bottom() < 0.7);
    // Words are split at spaces only, so punctuation stays attached: the five spaces in the text
    // make six words.
    QCOMPARE(reading->words.size(), 6);
    QCOMPARE(reading->words.first().text, QStringLiteral("{\"id\":"));
    QVERIFY(reading->words.first().bounds.left() < reading->words.last().bounds.left());
}

void TestOCRRecognizer::tesseractFindsNothingOnABlankImage()
{
    for (const int revision : {2, 3}) {
        const auto reading = readImage(systemRecognizer(), page(800, 400), revision, true, 3);
        // A blank page is a successful reading with no lines, unlike a cancelled or unsupported
        // one, which gives no reading at all.
        QVERIFY(reading);
        QVERIFY(reading->observations.isEmpty());
    }
}

void TestOCRRecognizer::tesseractKeepsUnderscoresAndSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("revision");
    QTest::addColumn<bool>("underlined");
    QTest::addRow("underscore") << QStringLiteral("max_connections = 10") << false << 3 << false;
    QTest::addRow("spaces") << QStringLiteral("max connections = 10") << false << 3 << false;
    QTest::addRow("read as a space") << QStringLiteral("LOG_LEVEL: debug") << false << 3 << false;
    QTest::addRow("descenders beside spaces") << QStringLiteral("big query copy paste") << false << 3 << false;
    QTest::addRow("both") << QStringLiteral("service_2: slow query") << false << 3 << false;
    // The underline also runs beneath the gaps and must not turn them into underscores.
    QTest::addRow("underlined words") << QStringLiteral("see release notes") << false << 3 << true;
    // The one row with light text on a dark page, and the one that uses revision 2.
    QTest::addRow("light on dark") << QStringLiteral("service_4:") << true << 2 << false;
}

void TestOCRRecognizer::tesseractKeepsUnderscoresAndSpaces()
{
    QFETCH(QString, text);
    QFETCH(bool, dark);
    QFETCH(int, revision);
    QFETCH(bool, underlined);
    const auto reading = readImage(systemRecognizer(), drawnLine(text, 0, dark, underlined), revision, true, 3);
    QVERIFY(reading);
    QCOMPARE(reading->observations.size(), 1);
    QCOMPARE(reading->observations.first().text, text);
    // An underscore does not split a word: "max_connections = 10" has two spaces and so three
    // words, while "max connections = 10" has four.
    QCOMPARE(reading->words.size(), text.count(u' ') + 1);
}

void TestOCRRecognizer::tesseractMeasuresTheSkew()
{
    const auto reading =
        readImage(systemRecognizer(), drawnLine(QStringLiteral("level=warn status=200 path=/api/v1"), 3), 2, false, 3);
    QVERIFY(reading);
    QVERIFY(!reading->observations.isEmpty());
    const double angle = reading->observations.first().angle;
    // The line was drawn at 3 degrees, but the angle is measured from pixels, so one degree either
    // way is accepted. A failure prints the measured value.
    QVERIFY2(angle > 2 && angle < 4, qPrintable(QString::number(angle)));
}

void TestOCRRecognizer::analyserGivesThePageText()
{
    // Called on the recogniser itself, not through readImage, with an empty cancel probe. The
    // comparison is exact, so a trailing line break would fail it.
    const auto text = systemRecognizer().transcript(drawnLine(QStringLiteral("Total amount due")), {});
    QVERIFY(text);
    QCOMPARE(*text, QStringLiteral("Total amount due"));
}

void TestOCRRecognizer::cancelledPassGivesNoReading()
{
    // The probe answers true from its first call, and the result is no reading instead of an empty
    // one.
    QVERIFY(!readImage(systemRecognizer(), drawnLine(QStringLiteral("never read")), 3, false, 3, [] { return true; }));
}

void TestOCRRecognizer::regionIsClippedToTheImage()
{
    QImage image = page(1400, 400);
    {
        // The block ends the painter before the recogniser reads the image.
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(28);
        painter.setFont(font);
        // Counted from the bottom of 400 pixels, the two baselines lie at 0.75 and 0.25, on either
        // side of the 0.5 where the first region below ends.
        painter.drawText(60, 100, QStringLiteral("upper line here"));
        painter.drawText(60, 300, QStringLiteral("lower line here"));
    }
    // Takes the first candidate of each line, in the order in which perform returns them, so the
    // comparisons also check top to bottom.
    const auto texts = [&](std::optional<QRectF> region) {
        // Held first: a range-for over *perform(...) would walk a destroyed temporary.
        const auto lines = systemRecognizer().perform(image, {3, false, region}, {});
        QStringList found;
        for (const RecognizedLine &line : *lines)
            found.append(line.candidates.first());
        return found;
    };
    // The lower half, reaching past the bottom edge: only the lower line.
    QCOMPARE(texts(QRectF(0, -0.5, 1, 1)), QStringList({"lower line here"}));
    // Wholly outside: no region, the whole image.
    QCOMPARE(texts(QRectF(2, 2, 1, 1)), QStringList({"upper line here", "lower line here"}));
}

// Drawing text needs a GUI application object, which this macro creates. The include after it
// supplies the meta-object code for the class declared in this source file.
QTEST_MAIN(TestOCRRecognizer)
#include "tst_OCRRecognizer.moc"
