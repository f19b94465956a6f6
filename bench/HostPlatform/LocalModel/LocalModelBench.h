#pragma once

// What the benchmarks on the local model share: the model of the Qwen2.5-0.5B shape, written
// once to the temp folder, and a probe of stalls on the main thread. Other folders include
// this header by its path from the bench folder.

#include "HostPlatform/NodeRuntime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTimer>

namespace LocalModelBench {

inline QString root()
{
    return QStringLiteral(QUILLBOX_SOURCE_DIR);
}

inline QString modelFolder()
{
    return QDir::temp().filePath(QStringLiteral("quillbox-bench-models"));
}

inline QString benchModel()
{
    const QString path = modelFolder() + QStringLiteral("/qwen2.5-0.5b-shape-q8_0.gguf");
    if (QFileInfo(path).size() > 400'000'000)
        return path;
    QDir().mkpath(modelFolder());
    QProcess generator;
    generator.start(HostPlatform::nodeProgram(), {root() + QStringLiteral("/tools/make-gguf.mjs"), QStringLiteral("0.5b"), path});
    generator.waitForFinished(-1);
    return path;
}

// The longest gap between ticks of a 1 ms timer on this (the main) thread.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.restart();
            m_longest = qMax(m_longest, gap);
            m_over16 += gap > 16 ? 1 : 0;
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }
    int stallsOver16Ms() const { return m_over16; }
    // Starts a new phase of measurement.
    void restart()
    {
        m_longest = 0;
        m_over16 = 0;
        m_clock.restart();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_over16 = 0;
};

} // namespace LocalModelBench
