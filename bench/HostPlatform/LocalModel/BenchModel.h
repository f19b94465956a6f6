#pragma once

// The model of the Qwen2.5-0.5B shape (random weights) the local model benchmarks run on,
// written to the temp folder by the first run that needs it and kept for the next.

#include "../../../tests/HostPlatform/LocalModel/LocalModelTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace QuillboxBench {

inline QString benchModelFolder()
{
    return QDir::temp().filePath(QStringLiteral("quillbox-bench-models"));
}

inline QString benchModel()
{
    const QString path = benchModelFolder() + QStringLiteral("/qwen2.5-0.5b-shape-q8_0.gguf");
    if (QFileInfo(path).size() > 400'000'000)
        return path;
    QDir().mkpath(benchModelFolder());
    QProcess generator;
    generator.start(QStringLiteral("node"), {LocalModelTesting::sourceRoot() + QStringLiteral("/tools/make-gguf.mjs"),
                                             QStringLiteral("0.5b"), path});
    generator.waitForFinished(-1);
    return path;
}

} // namespace QuillboxBench
