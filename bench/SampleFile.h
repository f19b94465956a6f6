#pragma once

// A benchmark input held in memory and written to a temporary file, so that our code and a
// peer command read the same bytes. The files live for the run.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace QuillboxBench {

struct SampleFile
{
    QString path;
    QString text;
    qsizetype bytes = 0;
};

inline SampleFile saveSample(const QByteArray &bytes, const QString &name)
{
    static QTemporaryDir folder;
    SampleFile sample{folder.filePath(name), QString::fromUtf8(bytes), bytes.size()};
    QFile file(sample.path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return sample;
}

} // namespace QuillboxBench
