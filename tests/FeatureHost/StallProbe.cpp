/*
 * Times the gaps between timer ticks on the event loop, since a blocked loop delivers its tick
 * late.
 */
#include "StallProbe.h"

#include <QTextStream>

namespace FeatureHost {

StallProbe::StallProbe(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &StallProbe::tick);
}

void StallProbe::start()
{
    m_clock.start();
    m_last = 0;
    m_timer.start();
}

void StallProbe::tick()
{
    const qint64 now = m_clock.elapsed();
    const qint64 gap = now - m_last;
    m_last = now;
    m_longest = std::max(m_longest, gap);
    // Ticks at 100 and 130 ms print "stall 30 ms at 130 ms"; a gap of exactly 16 is not counted.
    if (gap > 16) {
        ++m_over16;
        QTextStream(stdout) << "stall " << gap << " ms at " << now << " ms" << Qt::endl;
    }
}

} // namespace FeatureHost
