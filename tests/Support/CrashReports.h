#pragma once

#include <QFile>
#include <QString>

// Go's, Node's and .NET's crash reports pasted one after another, as each runtime prints it.
inline QString crashReportsText()
{
    QFile file(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Log/data/crash-reports.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
