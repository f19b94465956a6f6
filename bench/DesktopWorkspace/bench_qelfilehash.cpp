// SHA-256 of a 1 GB file in the hash tool's 1 MiB chunks over the mapped file, and all
// seven digests at once as the file hasher computes them. The file is made once in the
// temporary folder; compare with `sha256sum` on the same file.

#include "Engines/Security/QelFileHasher.h"
#include "Engines/Security/QelStreamingHash.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

// Not a multiple of 1 MiB: 953 full blocks make 999,292,928 bytes and leave 707,072, so both loops
// below end on a short piece.
constexpr qint64 fileSize = 1'000'000'000;

const QString &benchFile()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("quillbox-bench-1GB.bin"));
        // A file of the right size is reused from earlier runs; a partly written one differs in
        // size and is made again. The content is not compared, so a change to the seed alone keeps
        // the old file.
        if (QFileInfo(file).size() != fileSize) {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(file));
            QByteArray block(1 << 20, Qt::Uninitialized);
            QRandomGenerator generator(42);
            for (qint64 written = 0; written < fileSize; written += block.size()) {
                // fillRange counts 32-bit words, hence the division by 4.
                generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
                out.write(block.constData(), std::min<qint64>(block.size(), fileSize - written));
            }
        }
        // Goes to stderr to stay out of the results on stdout.
        std::fprintf(stderr, "file: %s\n", qPrintable(file));
        return file;
    }();
    return path;
}

void sha256File(benchmark::State &state)
{
    QFile file(benchFile());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open the file");
        return;
    }
    // Mapped once before timing; the pointer is valid only while file exists.
    const uchar *data = file.map(0, file.size());
    for (auto _ : state) {
        // Each pass starts a new hasher, so no state carries over.
        auto hasher = makeStreamingHash(2);
        for (qint64 offset = 0; offset < file.size(); offset += QelFileHasher::chunkSize) {
            const qint64 length = std::min(QelFileHasher::chunkSize, file.size() - offset);
            hasher->update(QByteArrayView(reinterpret_cast<const char *>(data + offset), length));
        }
        benchmark::DoNotOptimize(hasher->finalize());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

// Hands over the path, so whatever digests() does to open and read the file is timed too, unlike
// the mapping above.
void sevenDigestsOfFile(benchmark::State &state)
{
    const QString &path = benchFile();
    for (auto _ : state) {
        auto digests = QelFileHasher::digests(path);
        benchmark::DoNotOptimize(digests);
    }
    // Counts the file once per pass, not once per digest.
    state.SetBytesProcessed(state.iterations() * fileSize);
}

} // namespace

BENCHMARK(sha256File)->Unit(benchmark::kMillisecond)->Iterations(5);
// Wall time also covers work done off the calling thread.
BENCHMARK(sevenDigestsOfFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_MAIN();
