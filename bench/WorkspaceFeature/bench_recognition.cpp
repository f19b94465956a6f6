// Recognition of drawn screenshots by VisionImageOCR::read beside the tesseract command on the
// same PNG in the same run. Reports characters right (1 − edit distance ÷ text length) and wall
// time for both, and the longest the caller was held by read() itself.
#include "Engines/Recognition/VisionImageOCRReader.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <unistd.h>

using namespace WorkspaceFeature;

namespace {

// Scores two text readers on images whose text is known exactly. main() draws three samples and
// registers each with compare(), which saves the image as a PNG, times both readers on it and
// measures their output against the drawn lines. Scoring folds white space first and then counts
// edits, so layout differences cost nothing. The time the benchmark reports is that of
// VisionImageOCR alone; the tesseract figures appear as counters.
struct Sample
{
    QString name;
    QString text;
    QImage image;
};

// Needs a live QGuiApplication, since it draws with fonts. Lines must fit the given size: text
// clipped at an edge would still be in the expected text and count as errors.
Sample drawn(const QString &name, const QStringList &lines, QSize size, int pixelSize, bool dark)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(dark ? QColor(0x1e, 0x1e, 0x1e) : Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(dark ? QColor(0xd4, 0xd4, 0xd4) : Qt::black);
    // Truncated to whole pixels: size 20 gives 27 and size 28 gives 37. The last of 40 JSON lines
    // therefore has its baseline at 40 + 39 * 27 = 1093, inside the 1150-pixel height.
    const int pitch = int(pixelSize * 1.35);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(30, 40 + int(i) * pitch, lines[i]);
    return {name, lines.join(u'\n'), image};
}

QStringList jsonLines()
{
    static const char *levels[] = {"info", "warning", "error", "debug"};
    static const char *messages[] = {"request served", "cache miss", "retrying upstream", "slow query"};
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral(R"({"ts": "2026-12-19T10:%1:07Z", "level": "%2", "id": %3, "msg": "%4", "ms": %5})")
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(levels[i % 4]))
                         .arg(1000 + i * 7)
                         .arg(QLatin1String(messages[(i / 3) % 4]))
                         .arg(12 + (i * 37) % 400));
    return lines;
}

QStringList indentedConfig()
{
    QStringList lines;
    // Seven services (35 lines at a pitch of 37.8 px) fit the 1400-pixel height whole.
    for (int s = 0; s < 7; ++s) {
        // Service 4, for example, gets image app-4:1.12.0, 3 replicas and LOG_LEVEL info.
        lines.append(QStringLiteral("service_%1:").arg(s));
        lines.append(QStringLiteral("  image: registry.example.com/team/app-%1:1.%2.0").arg(s).arg(s * 3));
        lines.append(QStringLiteral("  replicas: %1").arg(2 + s % 3));
        lines.append(QStringLiteral("  env:"));
        lines.append(QStringLiteral("    LOG_LEVEL: %1").arg(s % 2 ? QStringLiteral("debug") : QStringLiteral("info")));
    }
    return lines;
}

// Space runs folded to one and line ends trimmed: both readers are judged on the characters.
QString folded(const QString &text)
{
    QStringList lines;
    // simplified() strips leading space too, so lost indentation is no error, and blank lines are
    // dropped.
    for (const QString &line : text.split(u'\n'))
        if (const QString simple = line.simplified(); !simple.isEmpty())
            lines.append(simple);
    return lines.join(u'\n');
}

// Edit distance between the folded texts, keeping just two rows of the table. Time grows with the
// product of both lengths. Expected "cat" read as "cart" gives 1.
int characterErrors(const QString &expected, const QString &read)
{
    const QString a = folded(expected);
    const QString b = folded(read);
    QList<int> previous(b.size() + 1);
    QList<int> current(b.size() + 1);
    // Row zero: matching an empty expected text against j read characters costs j edits.
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        // The cheapest of a missed character, an extra character, and a match (0) or substitution
        // (1).
        for (qsizetype j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        // The finished row becomes the previous one, which is why the result is taken from
        // previous after the loop.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

double charactersRight(const QString &expected, const QString &read)
{
    // 3 errors in 300 characters give 0.99. The value drops below 0 when the errors outnumber the
    // expected characters, and the expected text must not fold to nothing, as its length is the
    // divisor.
    return 1 - double(characterErrors(expected, read)) / double(folded(expected).size());
}

void compare(benchmark::State &state, const Sample &sample)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    sample.image.save(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Loaded before timing starts, so our figure excludes reading the file, while the tesseract
    // figure includes process start and file access.
    const QByteArray bytes = file.readAll();

    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto future = VisionImageOCR::read(OCRImageSource::data(bytes));
        // Taken before waiting, this is how long read() itself blocked. The timer keeps running,
        // so the total below includes it.
        const double stall = double(timer.nsecsElapsed()) / 1e6;
        future.waitForFinished();
        const double ours = double(timer.nsecsElapsed()) / 1e9;
        const auto outcome = future.result();

        timer.restart();
        QProcess cli;
        // "-" sends the text to standard output, and page mode 6 treats the image as one uniform
        // block of text.
        cli.start(QStringLiteral("tesseract"), {path, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("6")});
        cli.waitForFinished(120'000);
        const double theirs = double(timer.nsecsElapsed()) / 1e9;
        const QString cliText = QString::fromUtf8(cli.readAllStandardOutput());

        // The benchmarks use manual time, so tesseract, scoring and dumping stay out of the
        // reported time.
        state.SetIterationTime(ours);
        state.counters["ours_right"] = outcome ? charactersRight(sample.text, outcome->text) : 0;
        state.counters["cli_right"] = charactersRight(sample.text, cliText);
        // A failed read counts every expected character as an error, matching its score of 0
        // right.
        state.counters["ours_errors"] = outcome ? characterErrors(sample.text, outcome->text) : folded(sample.text).size();
        state.counters["cli_errors"] = characterErrors(sample.text, cliText);
        // The floor of 1 avoids dividing by zero when tesseract makes no errors: 12 against 24
        // gives 0.5, 12 against 0 gives 12.
        state.counters["error_ratio"] = state.counters["ours_errors"] / std::max(1.0, double(state.counters["cli_errors"]));
        state.counters["ours_s"] = ours;
        // With the variable naming an existing folder, both readings and the expected text are
        // written there for comparison. A file that can't be opened is skipped.
        if (const QString dump = qEnvironmentVariable("QUILLBOX_BENCH_DUMP"); !dump.isEmpty()) {
            QFile ours(dump + u'/' + sample.name + QStringLiteral(".ours.txt"));
            if (ours.open(QIODevice::WriteOnly))
                ours.write((outcome ? outcome->text : QString()).toUtf8());
            QFile theirs(dump + u'/' + sample.name + QStringLiteral(".cli.txt"));
            if (theirs.open(QIODevice::WriteOnly))
                theirs.write(cliText.toUtf8());
            QFile expected(dump + u'/' + sample.name + QStringLiteral(".expected.txt"));
            if (expected.open(QIODevice::WriteOnly))
                expected.write(sample.text.toUtf8());
        }
        state.counters["cli_s"] = theirs;
        state.counters["time_ratio"] = ours / theirs;
        state.counters["caller_ms"] = stall;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Both readers get the same OpenMP allowance; several readers share the machine. The
    // OpenMP runtime reads its settings when it is loaded, before main, so the benchmark starts
    // itself again with the limit set.
    if (qEnvironmentVariable("OMP_THREAD_LIMIT") != u"4") {
        qputenv("OMP_THREAD_LIMIT", "4");
        // On success execv() does not return, and the new process finds the variable set and
        // carries on below. Reaching the next line means the restart failed.
        execv("/proc/self/exe", argv);
        return 1;
    }
    // Created before the samples, whose drawing depends on it.
    QGuiApplication app(argc, argv);
    const Sample light = drawn(QStringLiteral("JSONLinesLight"), jsonLines(), QSize(1500, 1150), 20, false);
    const Sample dark = drawn(QStringLiteral("JSONLinesDark"), jsonLines(), QSize(1500, 1150), 20, true);
    const Sample config = drawn(QStringLiteral("IndentedConfig"), indentedConfig(), QSize(2400, 1400), 28, false);
    benchmark::RegisterBenchmark("JSONLinesLight", compare, light)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("JSONLinesDark", compare, dark)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("IndentedConfig", compare, config)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
