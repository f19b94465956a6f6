#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace FeatureHost {

// Measures how long the main thread goes without running its event loop: a timer that asks
// to fire every millisecond notes the gaps between its ticks, and prints each one over 16 ms
// with the time it ended, so a stall can be matched to what the user did then.
class StallProbe : public QObject
{
    Q_OBJECT

public:
    explicit StallProbe(QObject *parent = nullptr);

    void start();
    qint64 longestStallMs() const { return m_longest; }
    qint64 stallsOver16Ms() const { return m_over16; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_over16 = 0;
};

} // namespace FeatureHost
