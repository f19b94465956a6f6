#include "AppContracts/ClipboardService.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/TextRecognition/OCRImageLimits.h"
#include "Support/FakeClipboard.h"

#include <QBuffer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using namespace DesktopWorkspace;
using HostPlatform::TextCandidate;
using HostPlatform::TextObservation;
using Kind = QelOCRModel::Status::Kind;

namespace {

TextObservation observation(const QString &text, double confidence, QRectF box)
{
    return {box, TextCandidate{text, confidence, {}}};
}

// Answers by image width, so that two loaded images read differently; a closed gate holds
// the worker until the test opens it.
class FakeRecognizer final : public HostPlatform::TextRecognizer
{
public:
    std::expected<QList<TextObservation>, QString> recognize(const QImage &image, const QString &language,
                                                            const Progress &progress, const Cancelled &) override
    {
        {
            std::lock_guard lock(mutex);
            languagesAsked.append(language);
        }
        if (gated)
            gate.acquire();
        for (double p : progressSteps)
            progress(p);
        if (failure)
            return std::unexpected(*failure);
        return answers.value(image.width());
    }
    QList<HostPlatform::RecognitionLanguage> languages() override { return {}; }

    QStringList asked()
    {
        std::lock_guard lock(mutex);
        return languagesAsked;
    }

    QHash<int, QList<TextObservation>> answers;
    QList<double> progressSteps;
    std::optional<QString> failure;
    bool gated = false;
    QSemaphore gate;

private:
    std::mutex mutex;
    QStringList languagesAsked;
};

QImage blank(int width, int height = 620)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

const QList<TextObservation> invoiceLines{
    observation(QStringLiteral("USB-C Cable 2m"), 0.97, {0.06, 0.33, 0.2, 0.05}),
    observation(QStringLiteral("2"), 0.80, {0.62, 0.335, 0.02, 0.04}),
    observation(QStringLiteral("$18.00"), 0.61, {0.86, 0.33, 0.08, 0.05}),
};

} // namespace

class tst_QelOCRModel : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<FakeRecognizer> fake;
    std::unique_ptr<QelOCRModel> model;

    void read(const QList<TextObservation> &observations, QSize size = {1000, 620})
    {
        fake->answers[size.width()] = observations;
        model->load(blank(size.width(), size.height()), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);
    }

private Q_SLOTS:
    void init()
    {
        fake = std::make_shared<FakeRecognizer>();
        model = std::make_unique<QelOCRModel>(fake);
    }
    void cleanup()
    {
        fake->gate.release(16);
        model.reset();
    }

    void readingOrder_data()
    {
        QTest::addColumn<QList<QRectF>>("boxes");
        QTest::addColumn<QList<int>>("order");
        QTest::addRow("one row by left edge") << QList<QRectF>{{0.5, 0.1, 0.1, 0.05}, {0.1, 0.105, 0.1, 0.05}}
                                              << QList<int>{1, 0};
        QTest::addRow("0.02 apart is a new row") << QList<QRectF>{{0.1, 0.12, 0.1, 0.05}, {0.5, 0.1, 0.1, 0.05}}
                                                 << QList<int>{1, 0};
        QTest::addRow("top first") << QList<QRectF>{{0.1, 0.8, 0.1, 0.05}, {0.1, 0.2, 0.1, 0.05}, {0.1, 0.5, 0.1, 0.05}}
                                   << QList<int>{1, 2, 0};
    }
    void readingOrder()
    {
        QFETCH(QList<QRectF>, boxes);
        QFETCH(QList<int>, order);
        QCOMPARE(QelOCRModel::readingOrder(boxes), order);
    }

    void linesSkipIdsAndRoundConfidence()
    {
        const QList<QelOCRLine> lines = QelOCRModel::linesFrom({
            observation(QStringLiteral("first"), 0.875, {0.1, 0.1, 0.2, 0.05}),
            TextObservation{{0.1, 0.3, 0.2, 0.05}, std::nullopt},
            observation(QStringLiteral("third"), 0.5, {0.1, 0.5, 0.2, 0.05}),
        });
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].id, 0);
        QCOMPARE(lines[0].confidence, 88);
        QCOMPARE(lines[1].id, 2);
        QCOMPARE(lines[1].confidence, 50);
    }

    void wordsAreBoxedByTheirSymbols()
    {
        TextObservation line = observation(QStringLiteral("Total due"), 0.9, {0.1, 0.1, 0.5, 0.1});
        for (int i = 0; i < 9; ++i)
            if (i != 5)
                line.candidate->symbols.append({i, 1, QRectF(0.1 + 0.05 * i, 0.1, 0.04, 0.1)});
        const std::optional<QelOCRLine> made = QelOCRModel::makeLine(0, line);
        QVERIFY(made);
        QCOMPARE(made->words.size(), 2);
        QCOMPARE(made->words[0], (QelOCRLine::Word{QStringLiteral("Total"), QRectF(0.1, 0.1, 0.24, 0.1)}));
        QCOMPARE(made->words[1].text, QStringLiteral("due"));
        QCOMPARE(made->words[1].box, QRectF(0.4, 0.1, 0.14, 0.1));
    }

    void loadReadsAndPublishesOnce()
    {
        fake->answers[1000] = invoiceLines;
        model->load(blank(1000), QStringLiteral("Invoice"));
        QCOMPARE(model->status().kind, Kind::running);
        QCOMPARE(model->progress(), 0.05);
        QVERIFY(model->lines().isEmpty());
        QCOMPARE(model->statusText(), QStringLiteral("Reading text… 5%"));
        QTRY_COMPARE(model->status().kind, Kind::done);
        QCOMPARE(model->progress(), 1.0);
        QCOMPARE(model->lines().size(), 3);
        QCOMPARE(model->name(), QStringLiteral("Invoice"));
        QCOMPARE(model->pixelSize(), QSize(1000, 620));
    }

    void progressNeverGoesDown()
    {
        fake->progressSteps = {0.2, 0.6, 0.3};
        QList<double> seen;
        connect(model.get(), &QelModel::changed, this, [&] { seen.append(model->progress()); });
        read(invoiceLines);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(seen.contains(0.05 + 0.95 * 0.6));
        QVERIFY(!seen.contains(0.05 + 0.95 * 0.3));
    }

    void failureKeepsNoLines()
    {
        fake->failure = QStringLiteral("engine broke");
        model->load(blank(1000), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status(), QelOCRModel::Status::failed(QStringLiteral("engine broke")));
        QVERIFY(model->lines().isEmpty());
        QCOMPARE(model->statusText(), QStringLiteral("Could not read the image"));
        QVERIFY(model->jsonText().isEmpty());
    }

    void staleJobIsNeverShown()
    {
        fake->gated = true;
        fake->answers[1000] = {observation(QStringLiteral("old"), 0.9, {0.1, 0.1, 0.2, 0.05})};
        fake->answers[800] = {observation(QStringLiteral("new"), 0.9, {0.1, 0.1, 0.2, 0.05})};
        model->load(blank(1000), QStringLiteral("first"));
        model->load(blank(800), QStringLiteral("second"));
        QStringList texts;
        connect(model.get(), &QelModel::changed, this, [&] {
            for (const QelOCRLine &line : model->lines())
                texts.append(line.text);
        });
        fake->gate.release(2);
        QTRY_COMPARE(model->status().kind, Kind::done);
        QVERIFY(!texts.contains(QStringLiteral("old")));
        QCOMPARE(model->plainText(), QStringLiteral("new"));
    }

    void clearWhileReading()
    {
        fake->gated = true;
        fake->answers[1000] = invoiceLines;
        model->load(blank(1000), QStringLiteral("Invoice"));
        model->clear();
        fake->gate.release();
        QTRY_COMPARE(fake->asked().size(), 1);
        QTest::qWait(50);
        QCOMPARE(model->status().kind, Kind::idle);
        QVERIFY(model->lines().isEmpty());
        QVERIFY(model->image().isNull());
        QCOMPARE(model->statusText(), QStringLiteral("No image"));
    }

    void languageRules()
    {
        model->setLanguage(QStringLiteral("de"));
        QCOMPARE(model->language(), QStringLiteral("de"));
        QCOMPARE(model->status().kind, Kind::idle);
        read(invoiceLines);
        model->setLanguage(QStringLiteral("de"));
        QCOMPARE(model->status().kind, Kind::done);
        model->setLanguage(QStringLiteral("en-US"));
        QCOMPARE(model->status().kind, Kind::running);
        QTRY_COMPARE(model->status().kind, Kind::done);
        QCOMPARE(fake->asked(), (QStringList{QStringLiteral("de"), QStringLiteral("en-US")}));
    }

    void languageLabels()
    {
        const QList<QelOCRModel::Language> labels = QelOCRModel::labelledLanguages(
            {QStringLiteral("en-US"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("xqz")});
        QCOMPARE(labels[0].label, QStringLiteral("English"));
        QCOMPARE(labels[1].label, QStringLiteral("Chinese (zh-Hans)"));
        QCOMPARE(labels[2].label, QStringLiteral("Chinese (zh-Hant)"));
        QCOMPARE(labels[3].label, QStringLiteral("xqz"));
    }

    void cropRules()
    {
        read(invoiceLines);
        model->crop({0.1, 0.1, 0.01, 0.5});
        QCOMPARE(model->pixelSize(), QSize(1000, 620));
        model->crop({0.1, 0.1, 0.5, 0.5});
        QCOMPARE(model->pixelSize(), QSize(500, 310));
        QCOMPARE(model->name(), QStringLiteral("Invoice"));
        QTRY_COMPARE(model->status().kind, Kind::done);

        model->load(blank(400), QString());
        model->crop({0.25, 0.25, 0.5, 0.5});
        QCOMPARE(model->name(), QStringLiteral("Cropped image"));
    }

    void unreadableImageFails()
    {
        read(invoiceLines);
        model->load(QImage(), QStringLiteral("x"));
        QCOMPARE(model->status(), QelOCRModel::Status::failed(QStringLiteral("This file could not be read as an image.")));
        QVERIFY(model->image().isNull());
        QVERIFY(model->lines().isEmpty());
    }

    void pasteOrder_data()
    {
        QTest::addColumn<QString>("file");     // what the clipboard's file URL names, if any
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<bool>("hasImage");
        QTest::addColumn<bool>("canPaste");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("name");
        QTest::addRow("png file and text") << "shot.png" << true << false << true << true << "shot.png";
        QTest::addRow("broken png file and image data") << "broken.png" << false << true << true << false << "";
        QTest::addRow("text file and image data") << "notes.txt" << false << true << true << true << "Pasted image";
        QTest::addRow("image data and text") << "" << true << true << false << true << "Pasted image";
        QTest::addRow("image data alone") << "" << false << true << true << true << "Pasted image";
        QTest::addRow("empty") << "" << false << false << false << false << "";
    }
    void pasteOrder()
    {
        QFETCH(QString, file);
        QFETCH(bool, hasText);
        QFETCH(bool, hasImage);
        QFETCH(bool, canPaste);
        QFETCH(bool, pasted);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(blank(300, 100).save(dir.filePath(QStringLiteral("shot.png"))));
        for (const char *other : {"broken.png", "notes.txt"}) {
            QFile garbage(dir.filePath(QString::fromLatin1(other)));
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write("not an image");
        }
        FakeClipboard clipboard;
        if (!file.isEmpty())
            clipboard.urls = {QUrl::fromLocalFile(dir.filePath(file))};
        if (hasText)
            clipboard.text = QStringLiteral("text");
        if (hasImage)
            clipboard.image = blank(200, 100);
        QCOMPARE(QelOCRModel::canPasteImage(clipboard), canPaste);
        QCOMPARE(model->paste(clipboard), pasted);
        QCOMPARE(model->name(), name);
    }

    void hugeDeclaredImageIsRefusedBeforeDecoding()
    {
        // A tiny PNG whose header declares 40000 × 40000 pixels.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(blank(10, 10).save(&buffer, "PNG"));
        QByteArray png = buffer.data();
        const auto putBE = [&](int at, quint32 value) {
            for (int i = 0; i < 4; ++i)
                png[at + i] = char(value >> (24 - 8 * i));
        };
        putBE(16, 40000);
        putBE(20, 40000);
        quint32 crc = 0xFFFFFFFF; // over the chunk's type and data, as the format asks
        for (int i = 12; i < 29; ++i) {
            crc ^= quint8(png[i]);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        putBE(29, ~crc);
        QCOMPARE(HostPlatform::readImageData(png).error(), HostPlatform::ImageReadFailure::tooLarge);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("huge.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();
        QVERIFY(model->loadFile(file.fileName()));
        QCOMPARE(model->status(), QelOCRModel::Status::failed(HostPlatform::OCRImageLimits::tooLargeMessage()));
        QVERIFY(fake->asked().isEmpty());
    }

    void confidenceTexts()
    {
        read(invoiceLines);
        QCOMPARE(model->averageConfidence(), 79);
        QCOMPARE(model->uncertainCount(), 1);
        QCOMPARE(model->statusText(), QStringLiteral("3 lines recognized"));
        QCOMPARE(model->confidenceNotes(), (QStringList{HostPlatform::PlatformWords::adapt(QStringLiteral("On this Mac")),
                                                         QStringLiteral("79% confidence"),
                                                         QStringLiteral("1 uncertain line")}));
        model->setView(QelOCRModel::View::table);
        QVERIFY(model->confidenceNotes().isEmpty());
        QCOMPARE(model->statusText(), QStringLiteral("1 row found"));
        QCOMPARE(model->outputText(), QStringLiteral("USB-C Cable 2m 2\t$18.00"));
    }

    void confidenceBoundary()
    {
        read({observation(QStringLiteral("a"), 0.70, {0.1, 0.1, 0.1, 0.05}),
              observation(QStringLiteral("b"), 0.69, {0.1, 0.5, 0.1, 0.05})});
        QCOMPARE(model->uncertainCount(), 1);
    }

    void jsonExport()
    {
        read({observation(QStringLiteral("Total"), 0.9, {0.1, 0.2, 0.5, 0.05})});
        model->setView(QelOCRModel::View::json);
        const QString json = model->outputText();
        QVERIFY(json.contains(QStringLiteral("\"language\": \"en-US\"")));
        QVERIFY(json.indexOf(u"\"language\"") < json.indexOf(u"\"confidence\""));
        QVERIFY(json.contains(QStringLiteral("\"confidence\": 90")));
        QString compact = json;
        compact.remove(u' ').remove(u'\n');
        QVERIFY2(compact.contains(QStringLiteral("\"bbox\":[100,124,600,155]")), qPrintable(json));
    }

    void jsonOfNoLines()
    {
        read({});
        QCOMPARE(model->statusText(), QStringLiteral("No text found"));
        QString compact = model->jsonText();
        compact.remove(u' ').remove(u'\n');
        QVERIFY2(compact.contains(QStringLiteral("\"confidence\":0,\"text\":\"\",\"lines\":[]")), qPrintable(compact));
    }

    void amountRows_data()
    {
        QTest::addColumn<QStringList>("pieces"); // one visual row, left to right
        QTest::addColumn<QString>("item");       // empty: no row
        QTest::addColumn<QString>("amount");
        QTest::addRow("item, quantity, price") << QStringList{"USB-C Cable 2m", "2", "$18.00"} << "USB-C Cable 2m 2"
                                               << "$18.00";
        QTest::addRow("total") << QStringList{"Total", "$170.40"} << "Total" << "$170.40";
        QTest::addRow("grouped") << QStringList{"Deposit 1,250.00"} << "Deposit" << "1,250.00";
        QTest::addRow("euro") << QStringList{"Miete €1.250,00"} << "Miete" << "€1.250,00";
        QTest::addRow("year") << QStringList{"27 October 2026"} << "" << "";
        QTest::addRow("invoice number") << QStringList{"Invoice #2207"} << "" << "";
        QTest::addRow("percentage") << QStringList{"Tax 15%"} << "" << "";
        QTest::addRow("currency word") << QStringList{"Rent 1,250.00 EUR"} << "" << "";
        QTest::addRow("currency word joined") << QStringList{"Rent 1,250.00EUR"} << "" << "";
        QTest::addRow("amount alone") << QStringList{"$9.90"} << "" << "";
        QTest::addRow("no letter in item") << QStringList{"2", "$18.00"} << "" << "";
    }
    void amountRows()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, item);
        QFETCH(QString, amount);
        QList<TextObservation> row;
        for (int i = 0; i < pieces.size(); ++i)
            row.append(observation(pieces[i], 0.9, {0.1 + 0.3 * i, 0.4 + 0.002 * i, 0.2, 0.05}));
        read(row);
        const QList<QelOCRModel::TableRow> rows = model->tableRows();
        if (item.isEmpty()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows, (QList<QelOCRModel::TableRow>{{0, item, amount}}));
    }
};

QTEST_MAIN(tst_QelOCRModel)
#include "tst_QelOCRModel.moc"
