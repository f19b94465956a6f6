#pragma once

// The wall time of a peer command run on the same input as our code, its output thrown away.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace QuillboxBench {

// Seconds from start to a clean exit, or a negative number when the command is missing or fails.
inline double peerSeconds(const QString &program, const QStringList &arguments)
{
    QProcess peer;
    peer.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    peer.start(program, arguments);
    if (!peer.waitForFinished(600'000) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace QuillboxBench
