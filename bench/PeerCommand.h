#pragma once

// How long a peer command takes on a benchmark's input, its output thrown away.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace QuillboxBench {

// Seconds from start to a normal, successful exit; a negative number when the command is
// missing, fails or runs past `timeoutMs`.
inline double peerCommandSeconds(const QString &program, const QStringList &arguments, int timeoutMs = 900'000)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace QuillboxBench
