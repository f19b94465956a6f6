// Image to Text beside the Tesseract command line on the same files in the same run: the
// built-in sample drawn at 2× and a drawn 2400 × 1500 screenshot of 40 lines. Counters give
// the share of characters read right (against the drawn text) for both, and the CLI's time.
// The screen case loads 300 line boxes into the page and reports the longest main-thread stall.

#include "QelGapProbe.h"
#include "QelPeerTime.h"

#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRToolView.h"
#include "HostPlatform/TextRecognition/TesseractRecognizer.h"
#include "../OffscreenBenchmarkMain.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace DesktopWorkspace;

namespace {

// This must hold the text the built-in sample draws, in reading order, because each wrong, missing
// or swapped character lowers both scores. Line breaks don't matter, since accuracy() folds white
// space first.
const QString sampleTruth = QStringLiteral(
    "Invoice #2207 Corvale Supply Co. · 27 October 2026 USB-C Cable 2m 2 $18.00 Wireless Keyboard 1 $79.00 "
    "Laptop Stand 1 $45.50 Shipping $9.90 Total $170.40 Payment due within 14 days. Thank you for your order.");

// Both screenshot() and screenshotTruth() build their lines here, so the picture and the text it
// is scored against can't drift apart. For i = 8 the line is "09  build step 3 finished in 396 ms:
// target quillbox-module-88 ok".
QString screenshotLine(int i)
{
    return QStringLiteral("%1  build step %2 finished in %3 ms: target quillbox-module-%4 ok")
        .arg(i + 1, 2, 10, QChar(u'0'))
        .arg(i * 7 % 53)
        .arg(100 + i * 37)
        .arg(i * 11 % 97);
}

QString screenshotTruth()
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(screenshotLine(i));
    return lines.join(u' ');
}

QImage screenshot()
{
    QImage image(2400, 1500, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The last baseline is 50 + 35.5 × 39 = 1434.5, inside the 1500-pixel height; more lines or a
    // wider step would need a taller image.
    for (int i = 0; i < 40; ++i)
        painter.drawText(QPointF(60, 50 + 35.5 * i), screenshotLine(i));
    return image;
}

// Characters right: 1 − edit distance ÷ truth length, over texts with runs of white space folded.
double accuracy(QString text, QString truth)
{
    text = text.simplified();
    truth = truth.simplified();
    // Two rows replace the full edit-distance table: previous[j] is the distance from the truth's
    // first i − 1 characters to the text's first j.
    QList<int> previous(text.size() + 1), current(text.size() + 1);
    // Against an empty truth, j characters cost j edits.
    std::iota(previous.begin(), previous.end(), 0);
    for (qsizetype i = 1; i <= truth.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= text.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (truth[i - 1] == text[j - 1] ? 0 : 1)});
        // The newest row is now in previous, which is why the result is read from there after the
        // loop.
        std::swap(previous, current);
    }
    // With 3 edits against 100 characters this gives 97. An empty text gives 0, and a text much
    // longer than the truth can go below zero. The truth must not be empty, as its length is the
    // divisor.
    return 100.0 * (1.0 - double(previous[text.size()]) / truth.size());
}

QString peerText(const QString &png, double &ms)
{
    const QString out = png + QStringLiteral(".out");
    ms = QelPeerTime::milliseconds(QStringLiteral("tesseract '%1' stdout --psm 3 --oem 1 -l eng > '%2' 2>/dev/null").arg(png, out));
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void recognise(benchmark::State &state, const QImage &image, const QString &truth)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("input.png"));
    // PNG is lossless, so the command line reads the same pixels the recognizer gets in memory.
    image.save(png);
    HostPlatform::TesseractRecognizer recognizer;
    QString text;
    for (auto _ : state) {
        // Cleared on each pass, so only the last pass is scored.
        text.clear();
        const auto observations = recognizer.recognize(image, QStringLiteral("en-US"), {}, {});
        // A failed recognition counts as no lines and so scores 0.
        for (const QelOCRLine &line : QelOCRModel::linesFrom(observations.value_or(QList<HostPlatform::TextObservation>())))
            text += line.text + u' ';
    }
    // The peer runs once, outside the timed loop. A negative time is reported with a share of -1
    // instead of a score.
    double peerMs = -1;
    const QString peer = peerText(png, peerMs);
    state.counters["right_%"] = accuracy(text, truth);
    state.counters["peer_right_%"] = peerMs < 0 ? -1 : accuracy(peer, truth);
    state.counters["peer_ms"] = peerMs;
}

void BM_SampleAt2x(benchmark::State &state)
{
    recognise(state, QelOCRModel::sampleInvoiceImage(2), sampleTruth);
}
BENCHMARK(BM_SampleAt2x)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Screenshot40Lines(benchmark::State &state)
{
    recognise(state, screenshot(), screenshotTruth());
}
BENCHMARK(BM_Screenshot40Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// 300 recognised lines reaching the page: the longest the main thread is held while they are
// published and their boxes and numbered text drawn.
class ManyLines final : public HostPlatform::TextRecognizer
{
public:
    // Returns at once without looking at the image, so no recognition time enters the page
    // measurement.
    std::expected<QList<HostPlatform::TextObservation>, QString> recognize(const QImage &, const QString &,
                                                                          const Progress &, const Cancelled &) override
    {
        QList<HostPlatform::TextObservation> lines;
        // Three columns by 100 rows in fractions of the image: i = 4 lands at x 0.35, y 0.01, and
        // the last row ends at 0.998.
        for (int i = 0; i < 300; ++i)
            lines.append({QRectF(0.05 + (i % 3) * 0.3, (i / 3) * 0.01, 0.25, 0.008),
                          HostPlatform::TextCandidate{QStringLiteral("line %1 $%2.00").arg(i).arg(i), (i % 10) / 10.0, {}}});
        return lines;
    }
    QList<HostPlatform::RecognitionLanguage> languages() override { return {}; }
};

void BM_PageWith300Boxes(benchmark::State &state)
{
    QelOCRModel model(std::make_shared<ManyLines>());
    QelOCRToolView view(model);
    view.resize(1400, 900);
    view.show();
    const QImage image = screenshot();
    double worst = 0;
    for (auto _ : state) {
        QuillboxBench::GapProbe probe;
        model.load(image, QStringLiteral("shot"));
        QuillboxBench::runUntil([&] { return model.status().kind == QelOCRModel::Status::Kind::done; });
        // Paints synchronously while the probe is still running, so drawing the boxes counts
        // towards the stall.
        view.repaint();
        // Lets the event loop turn once more before the probe is read.
        QCoreApplication::processEvents();
        worst = std::max(worst, probe.worst());
    }
    state.counters["worst_stall_ms"] = worst;
}
BENCHMARK(BM_PageWith300Boxes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
