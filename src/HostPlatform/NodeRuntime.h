#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace HostPlatform {

// The one Node every JavaScript worker runs (Node 20 or later). Set-up puts a pinned Node 20
// beside the tools only where the system's node is older, and an install copies it beside the
// program; otherwise the node on PATH is it.
QString nodeProgram();

// The Node major version the workers need.
inline constexpr int nodeMajorNeeded = 20;

// Why that Node cannot run the workers, as a sentence that names what to install: there is no
// node, it does not start, or it is older than the workers need. None where it can. Asked of
// the program once, then remembered.
std::optional<QString> nodeProblem();

// A worker script that ships beside the JavaScript worker client, by file name.
QString javaScriptWorkerScript(QStringView fileName);

// A file the platform layer ships beside its sources, by its path from there
// ("LocalModel/llama-worker.mjs").
QString hostPlatformFile(QStringView relativePath);

// The node_modules that set-up installed (npm ci), or the part of it an install copied: the
// npm packages the workers load; nothing is fetched at run time.
QString nodePackagesFolder();

// A file of an npm package the app runs, in that node_modules.
QString nodePackageFile(QStringView relativePath);

// Whether these files are looked up in the source tree the program was built from, as a
// program inside its build tree does, rather than beside the installed program.
bool runsFromBuildTree();

} // namespace HostPlatform
