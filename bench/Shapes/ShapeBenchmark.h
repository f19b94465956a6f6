#pragma once

// One benchmark per shape of a reader: the paste analysis from the pasted text to the
// finished report, on the analysis worker's code path, and the reader's peer command on
// the same bytes in the same run. Each prints our milliseconds, the peer's and their
// ratio, and labels the report with what it says and a fingerprint of all it holds, so a
// change that alters any report shows in the table.

#include "QelShapes.h"

#include "PeerCommand.h"
#include "SampleFile.h"

#include "HostPlatform/LargeBuffers.h"
#include "Engines/Paste/PasteAnalysisWorker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThreadPool>

#include <functional>
#include <map>
#include <string>

namespace QuillboxBench {

// 20 MB less the most a shape writes past what it is asked for, so that every sample stays
// within the paste limit of 20,000,000 bytes.
constexpr qsizetype kShapeBytes = 19'980'000;

// The peer's command line for a shape; the sample's path is appended.
struct ShapePeer
{
    QString program;
    QStringList arguments;
};
using ShapePeerOf = std::function<ShapePeer(const QuillboxShapes::Shape &)>;

class ReportFingerprint
{
public:
    explicit ReportFingerprint(const WorkspaceFeature::PasteReport &report)
    {
        add(report.label);
        add(report.summary);
        for (const auto &highlight : report.highlights)
            add(highlight.label + u'=' + highlight.value + u'/' + QString::number(int(highlight.tone)));
        for (const auto &section : report.sections) {
            add(section.title);
            add(section.resolvedCopyText());
            if (const auto *table = std::get_if<WorkspaceFeature::PasteSection::Table>(&section.content)) {
                add(table->table.columns.join(u'\x1f'));
                for (const auto &row : table->table.rows)
                    add(row.cells.join(u'\x1f'));
            } else if (const auto *logs = std::get_if<WorkspaceFeature::PasteSection::Logs>(&section.content)) {
                for (const auto &entry : logs->entries)
                    addEntry(entry);
            } else if (const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section.content)) {
                for (const auto &row : rows->rows)
                    add(row.key + u'\x1f' + row.value + u'\x1f' + row.sub);
            }
        }
        add(report.formattedJSON.value_or(QString()));
        add(report.conversion.value_or(QString()));
    }

    QString hex() const { return QString::fromLatin1(m_hash.result().toHex().left(12)); }

private:
    void add(QStringView text)
    {
        m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.data()), text.size() * 2));
        m_hash.addData("\x1e");
    }

    void addEntry(const LogFeature::LogSummaryRow &entry)
    {
        add(QString::number(entry.id));
        for (const QString *column : {&entry.time, &entry.level, &entry.method, &entry.message, &entry.status,
                                      &entry.duration})
            add(*column);
        add(entry.wasRepaired ? u"repaired" : u"as written");
        add(entry.raw);
        for (const auto &field : entry.fields) {
            add(field.nameView());
            add(field.valueView());
            add(field.type());
        }
        if (entry.stackTrace) {
            add(entry.stackTrace->headline());
            add(entry.stackTrace->summary);
        }
    }

    QCryptographicHash m_hash{QCryptographicHash::Sha1};
};

inline void runShape(benchmark::State &state, const QuillboxShapes::Shape &shape, qsizetype bytes,
                     const ShapePeerOf &peerOf)
{
    using WorkspaceFeature::PasteAnalysisWorker;
    static std::map<std::string, SampleFile> samples;
    const std::string key = (shape.reader + u'/' + shape.name).toStdString();
    if (!samples.contains(key))
        samples.emplace(key, saveSample(shape.generate(bytes, 1), shape.reader + u'-' + shape.name));
    const SampleFile &sample = samples.at(key);

    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-01-16T00:00:00Z"), Qt::ISODate);
    double nanoseconds = 0;
    QString label;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto result = PasteAnalysisWorker::run(sample.text, std::nullopt, WorkspaceFeature::SQLDialect::automatic, now);
        // What the report hands to the pool to free is part of its making.
        QThreadPool::globalInstance()->waitForDone();
        nanoseconds += double(timer.nsecsElapsed());
        state.PauseTiming();
        if (!result) {
            state.SkipWithError(result.error().underlyingDescription.value_or(result.error().code).toStdString().c_str());
            break;
        }
        if (!*result || !(*result)->report) {
            state.SkipWithError("no report");
            break;
        }
        const auto &report = *(*result)->report;
        label = report.label + QStringLiteral(" | ") + report.summary + QStringLiteral(" | ") + ReportFingerprint(report).hex();
        // A long paste's report is freed on a pool thread by the card; not timed here.
        result = {};
        state.ResumeTiming();
    }
    if (state.iterations() == 0)
        return;
    const double ours = nanoseconds / 1e6 / double(state.iterations());
    state.counters["ours ms"] = ours;
    state.counters["MB"] = double(sample.bytes) / 1e6;
    const ShapePeer peer = peerOf(shape);
    if (!QStandardPaths::findExecutable(peer.program).isEmpty()) {
        const double seconds = peerCommandSeconds(peer.program, peer.arguments + QStringList{sample.path});
        if (seconds > 0) {
            state.counters["peer ms"] = seconds * 1e3;
            state.counters["ratio"] = ours / (seconds * 1e3);
        }
    }
    state.SetLabel(label.toStdString());
}

// Registers "<prefix>/<shape>" for every shape of `reader` at `bytes` bytes.
inline void registerShapeBenchmarks(const char *prefix, const QString &reader, qsizetype bytes, ShapePeerOf peerOf,
                                    int iterations = 3)
{
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::shapesOf(reader)) {
        const std::string name = std::string(prefix) + '/' + shape.name.toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [shape, bytes, peerOf](benchmark::State &state) {
            runShape(state, shape, bytes, peerOf);
        })->Unit(benchmark::kMillisecond)->Iterations(iterations)->UseRealTime();
    }
}

} // namespace QuillboxBench

#define QUILLBOX_SHAPE_BENCHMARK_MAIN(register)                                                              \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        HostPlatform::configureAllocator();                                                                  \
        QCoreApplication app(argc, argv);                                                                    \
        register();                                                                                          \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
