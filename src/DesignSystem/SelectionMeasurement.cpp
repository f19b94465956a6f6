/*
 * Keeps a start time and a signposter interval that are set and cleared together. Once end() has
 * cleared them, further calls do nothing, so later layout passes leave the recorded duration
 * alone.
 */
#include "DesignSystem/SelectionMeasurement.h"

namespace DesignSystem {

SelectionMeasurement::SelectionMeasurement(const QString& category)
    : m_category(category), m_signposter(&HostPlatform::Signposter::shared())
{
}

void SelectionMeasurement::begin()
{
    end();
    m_start = std::chrono::steady_clock::now();
    m_interval.emplace(m_signposter->beginInterval(QString::fromLatin1(intervalName)));
}

void SelectionMeasurement::end()
{
    if (!m_interval || !m_start)
        return;
    m_interval->end();
    const auto now = std::chrono::steady_clock::now();
    m_lastMilliseconds = milliseconds(now - *m_start);
    m_interval.reset();
    m_start.reset();
}

double SelectionMeasurement::milliseconds(std::chrono::nanoseconds duration)
{
    // Splitting off whole seconds turns 1.5 s into 1 × 1000 plus 500,000,000 / 1e6 = 500.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const auto rest = duration - seconds;
    return double(seconds.count()) * 1000.0 + double(rest.count()) / 1e6;
}

} // namespace DesignSystem
