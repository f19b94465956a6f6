#pragma once

// Times a peer tool that runs under Node: the script reads its input file (argv[1]), runs the
// task argv[2] times after one warm-up and prints the mean in milliseconds. Packages come from
// the project's node_modules or NODE_PATH; without node or the package the result is none.
// The peer runs on the same Node as the app's own workers.

#include "HostPlatform/NodeRuntime.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace QuillboxBench {

inline std::optional<double> nodePeerMilliseconds(const QString &script, const QString &inputPath, int runs)
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(QUILLBOX_SOURCE_DIR));
    process.start(HostPlatform::nodeProgram(), {QStringLiteral("-e"), script, inputPath, QString::number(runs)});
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double ms = process.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional(ms) : std::nullopt;
}

} // namespace QuillboxBench
