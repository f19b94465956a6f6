#pragma once

#include <QString>
#include <QStringView>

namespace HostPlatform {

// The one Node every JavaScript worker runs (Node 20 or later). Set-up puts a pinned Node 20
// beside the tools only where the system's node is older; otherwise the node on PATH is it.
QString nodeProgram();

// A worker script that ships beside the JavaScript worker client, by file name.
QString javaScriptWorkerScript(QStringView fileName);

// A file of an npm package the app runs, in the node_modules that set-up installed (npm ci)
// beside the sources the build was made from; nothing is fetched at run time.
QString nodePackageFile(QStringView relativePath);

} // namespace HostPlatform
