#pragma once

// Miller (`mlr`, Debian's miller) on a sample file, as the CSV benchmarks run it beside
// their own reading: every iteration one run with the file as its last argument, its
// output thrown away.

#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace QuillboxBench {

inline void runMiller(benchmark::State &state, const SampleFile &sample, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mlr"));
    if (program.isEmpty()) {
        state.SkipWithError("mlr is not installed (Debian: miller)");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments + QStringList{sample.path});
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.exitCode());
    }
    state.SetBytesProcessed(state.iterations() * sample.bytes);
}

} // namespace QuillboxBench
