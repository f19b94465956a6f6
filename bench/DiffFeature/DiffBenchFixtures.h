/*
 * Builds pairs of line-based texts that differ at a regular spacing, keeps each pair in memory and
 * writes it as UTF-8 into one shared temporary folder, so that a comparison in this process and an
 * external program get the same input. makeFixture puts a pair together from makeLine and stores
 * its files under tempDir; timePeer then runs a program on those two paths once per iteration. The
 * folder is removed when the process exits normally, so a fixture's paths are good only within the
 * run.
 */
#pragma once

// Large text pairs for the diff benchmarks, written to files for the git peer as well.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

#include <benchmark/benchmark.h>

namespace DiffBench {

struct Fixture
{
    QString oldText;
    QString newText;
    QString oldPath;
    QString newPath;
    // UTF-8 size of both files together, the basis of the reported throughput.
    qint64 bytes = 0;
};

// The same index gives the same line, and the index in it keeps lines distinct: 101 gives the
// numbers 4, 101 and 99798.
inline QString makeLine(qsizetype i)
{
    return QStringLiteral("%1\tquillbox line %2 with a payload of words, numbers %3 and more text")
        .arg(i % 97)
        .arg(i)
        .arg(i * 7919 % 100'003);
}

inline QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

inline Fixture makeFixture(qsizetype lineCount, qsizetype changeEvery, const QString &name)
{
    QStringList before;
    QStringList after;
    before.reserve(lineCount);
    after.reserve(lineCount);
    for (qsizetype i = 0; i < lineCount; ++i) {
        const QString line = makeLine(i);
        before.append(line);
        after.append(i % changeEvery == changeEvery / 2 ? line + QStringLiteral(" (edited)") : line);
    }
    Fixture fixture;
    fixture.oldText = before.join(u'\n') + u'\n';
    fixture.newText = after.join(u'\n') + u'\n';
    fixture.oldPath = tempDir().filePath(name + QStringLiteral(".old.txt"));
    fixture.newPath = tempDir().filePath(name + QStringLiteral(".new.txt"));
    for (const auto &[path, text] : {std::pair{fixture.oldPath, fixture.oldText}, std::pair{fixture.newPath, fixture.newText}}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray bytes = text.toUtf8();
        file.write(bytes);
        fixture.bytes += bytes.size();
    }
    return fixture;
}

// Times the peer `program` writing the whole diff of the fixture's files (`arguments`, then the
// two paths), its process start included; "lines" counts the lines it wrote.
inline void timePeer(benchmark::State &state, const QString &program, QStringList arguments, const Fixture &fixture)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        state.SkipWithError("the peer is not installed");
        return;
    }
    arguments << fixture.oldPath << fixture.newPath;
    qsizetype lines = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(executable, arguments);
        // -1 lifts QProcess's default limit of 30 seconds.
        process.waitForFinished(-1);
        lines = process.readAllStandardOutput().count('\n');
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

} // namespace DiffBench
