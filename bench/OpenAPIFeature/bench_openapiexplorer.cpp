// The explorer's folder import over a folder of 200 specifications (half YAML, half JSON,
// about 60 MB) among 300 ordinary JSON and YAML files, against Debian's yq reading every
// specification's paths in one call; and one search keystroke over 12,000 endpoints.

#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"
#include "OpenAPIFeature/Explorer/OpenAPINavigatorIndex.h"
#include "OpenAPIFeature/Explorer/OpenAPISourceImport.h"

#include "FilePlatform/PanelFileAccessService.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using namespace OpenAPIFeature;

// Each path holds one GET, so 200 specifications make 290,000 operations.
constexpr int pathsPerSpec = 1450; // about 300 kB a specification

// The spaces inside the literals are the YAML nesting, so they must stay in step with each other.
// Only the title depends on the index; tags cycle through items0 to items19, so path 1449 is
// tagged items9.
QByteArray yamlSpec(int index)
{
    QByteArray text = "openapi: 3.0.3\ninfo:\n  title: Service " + QByteArray::number(index)
                      + "\n  version: '1.0'\nservers:\n  - url: https://api.example.com\npaths:\n";
    for (int p = 0; p < pathsPerSpec; ++p) {
        const QByteArray n = QByteArray::number(p);
        text += "  /items" + n + "/{id}:\n    get:\n      summary: Read item " + n
                + "\n      tags: [items" + QByteArray::number(p % 20)
                + "]\n      parameters:\n        - {name: id, in: path, required: true, schema: {type: string}}\n"
                  "      responses:\n        '200': {description: ok}\n";
    }
    return text;
}

// The same paths, tags and responses as yamlSpec, so both formats carry equal content.
QByteArray jsonSpec(int index)
{
    QByteArray text = "{\"openapi\": \"3.0.3\", \"info\": {\"title\": \"Service " + QByteArray::number(index)
                      + "\", \"version\": \"1.0\"}, \"servers\": [{\"url\": \"https://api.example.com\"}], \"paths\": {\n";
    for (int p = 0; p < pathsPerSpec; ++p) {
        const QByteArray n = QByteArray::number(p);
        // The comma goes before each entry but the first, as JSON allows none after the last. The
        // QByteArray around the second literal is needed: two plain character pointers cannot be
        // added.
        text += (p ? ",\n" : "") + QByteArray("  \"/items") + n + "/{id}\": {\"get\": {\"summary\": \"Read item " + n
                + "\", \"tags\": [\"items" + QByteArray::number(p % 20)
                + "\"], \"parameters\": [{\"name\": \"id\", \"in\": \"path\", \"required\": true, \"schema\": "
                  "{\"type\": \"string\"}}], \"responses\": {\"200\": {\"description\": \"ok\"}}}}";
    }
    // Closes the paths object and then the root; each path entry has closed itself.
    return text + "\n}}\n";
}

// The files live as long as this object, since QTemporaryDir deletes them with itself. specFiles
// lists the specifications alone, while bytes counts everything written.
struct Folder
{
    QTemporaryDir dir;
    QStringList specFiles;
    qint64 bytes = 0;

    Folder()
    {
        QDir root(dir.path());
        for (int i = 0; i < 200; ++i) {
            const bool yaml = i % 2 == 0;
            const QString name = root.filePath(QStringLiteral("service%1/openapi.%2").arg(i).arg(yaml ? u"yaml" : u"json"));
            write(name, yaml ? yamlSpec(i) : jsonSpec(i));
            specFiles.append(name);
        }
        // Neither kind has an openapi key, so the import has to look at these files and leave them
        // out: BM_ImportFolder expects exactly 200.
        for (int i = 0; i < 300; ++i) {
            if (i % 2 == 0)
                write(root.filePath(QStringLiteral("config/package%1.json").arg(i)),
                      R"({"name": "app", "version": "1.0.0", "scripts": {"build": "tsc"}, "dependencies": {"left-pad": "1"}})");
            else
                write(root.filePath(QStringLiteral("config/deploy%1.yaml").arg(i)),
                      "name: deploy\non:\n  push:\n    branches: [main]\njobs:\n  build:\n    runs-on: linux\n");
        }
    }

    void write(const QString &path, const QByteArray &contents)
    {
        // QFile does not create missing parent directories.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            bytes += file.write(contents);
    }
};

// Written on the first call and shared from then on. The library may call a benchmark function
// several times to settle its iteration count, so callers fetch the folder before their timed
// loop.
const Folder &folder()
{
    static const Folder made;
    return made;
}

double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives this peak in kB: "VmHWM: 524288 kB" becomes 512. It covers the whole
        // life of the process, the making of the folder included.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

void BM_ImportFolder(benchmark::State &state)
{
    const Folder &made = folder();
    FilePlatform::PanelFileAccessService files;
    qsizetype endpoints = 0;
    for (auto _ : state) {
        // The outer optional exists so that the result can be destroyed by reset() while the clock
        // is stopped; a plain local would be released inside the timed part. Hence the double
        // dereference below.
        auto imported = std::make_optional(
            OpenAPISourceImport::importFolder(files, QUrl::fromLocalFile(made.dir.path())));
        if (!*imported || (*imported)->files.size() != 200) {
            state.SkipWithError("import failed");
            return;
        }
        endpoints = (*imported)->endpointCount();
        benchmark::DoNotOptimize(imported);
        // The explorer keeps the folder it imported: letting it go is not part of the import.
        state.PauseTiming();
        imported.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * made.bytes);
    state.counters["endpoints"] = double(endpoints);
    state.counters["MB"] = double(made.bytes) / 1e6;
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
}

void BM_YqPaths(benchmark::State &state)
{
    const Folder &made = folder();
    const QString yq = QStandardPaths::findExecutable(QStringLiteral("yq"));
    if (yq.isEmpty()) {
        state.SkipWithError("yq not found");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        // One process reads all the files and prints one compact line for each, so 200 newlines
        // mean that every file was answered. A process that never started prints none and fails
        // the same check.
        process.start(yq, QStringList{QStringLiteral("-c"), QStringLiteral(".paths | length")} + made.specFiles);
        process.waitForFinished(-1);
        if (process.exitCode() != 0 || process.readAllStandardOutput().count('\n') != 200) {
            state.SkipWithError("yq failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * made.bytes);
}

OpenAPISpec twelveThousandEndpoints()
{
    OpenAPISpec spec;
    for (int i = 0; i < 40; ++i)
        spec.tags.append({QStringLiteral("resource%1").arg(i), {}});
    // Every tag gets 300 endpoints and every third endpoint is a POST. Number 11 is GET
    // /resource11/items/{itemId}/part11.
    for (int i = 0; i < 12'000; ++i) {
        OpenAPISpec::Endpoint endpoint;
        endpoint.method = i % 3 ? QStringLiteral("GET") : QStringLiteral("POST");
        endpoint.path = QStringLiteral("/resource%1/items/{itemId}/part%2").arg(i % 40).arg(i);
        endpoint.summary = QStringLiteral("Operation number %1 on the resource").arg(i);
        endpoint.tags = {QStringLiteral("resource%1").arg(i % 40)};
        spec.endpoints.append(endpoint);
    }
    return spec;
}

// Positions here are the benchmark's arguments, so a query added here needs a wider DenseRange
// below. "part11" occurs in 1,111 paths: part11, part110 to 119, part1100 to 1199 and part11000 to
// 11999.
const QStringList &keystrokes()
{
    static const QStringList queries{QStringLiteral("g"), QStringLiteral("get /res"), QStringLiteral("part11"),
                                     QStringLiteral("operation number 7"), QStringLiteral("zzz")};
    return queries;
}

// One query per run: a letter that most endpoints hold, a method and path start, a path
// piece, a summary, and a miss.
void BM_NavigatorSearchKeystroke(benchmark::State &state)
{
    // Built once, outside the timed loop, and shared by all the queries.
    static const OpenAPINavigatorIndex index(twelveThousandEndpoints());
    const QString query = keystrokes().at(state.range(0));
    qsizetype endpoints = 0;
    for (auto _ : state) {
        auto groups = index.groups(query);
        // Reset on each pass, so the counter shows the hits of one search and not their sum.
        endpoints = 0;
        for (const EndpointGroup &group : groups)
            endpoints += group.endpoints.size();
        benchmark::DoNotOptimize(groups);
    }
    state.SetLabel(query.toStdString());
    state.counters["endpoints"] = double(endpoints);
}

} // namespace

BENCHMARK(BM_ImportFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed here, as the work happens in a child process whose CPU time the library does
// not count by default.
BENCHMARK(BM_YqPaths)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Both ends are included, which gives five runs, one for each query.
BENCHMARK(BM_NavigatorSearchKeystroke)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
