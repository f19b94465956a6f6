#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

// What a peer program prints on its standard output for `arguments` with `input` on its
// standard input; none when it is not installed or does not finish. Tests compare the
// application's answer with it and skip when it is absent.
inline std::optional<QString> peerOutput(const QString &program, const QStringList &arguments, const QString &input = {})
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    process.write(input.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}
