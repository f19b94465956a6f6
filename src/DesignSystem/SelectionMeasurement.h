#pragma once

#include "HostPlatform/Signposter.h"

#include <QString>

#include <chrono>
#include <optional>

namespace DesignSystem {

// Times how long the interface takes to lay itself out after the user selects something: the
// selecting code calls begin(), and the next layout pass of a SelectionLayoutProbe placed in the
// changed screen calls end(). Each measurement is a "Selection layout" interval of the
// application's signposter (subsystem "com.craftel.Craftel"), and the last finished one is kept
// in milliseconds. Main thread only.
class SelectionMeasurement {
public:
    explicit SelectionMeasurement(const QString& category);

    // Finishes a running measurement first (recording it), then starts a new one.
    void begin();
    // Finishes the running measurement, if any.
    void end();

    bool isRunning() const { return m_start.has_value(); }
    std::optional<double> lastMilliseconds() const { return m_lastMilliseconds; }
    QString category() const { return m_category; }
    QString subsystem() const { return m_signposter->subsystem(); }

    static constexpr const char* intervalName = "Selection layout";
    // Whole seconds times 1000 plus the fraction, so 1.5 s gives 1500 and 250 µs gives 0.25.
    static double milliseconds(std::chrono::nanoseconds duration);

private:
    // The host signposter has one subsystem and no categories; the category is kept here for the
    // owner's records.
    QString m_category;
    const HostPlatform::Signposter* m_signposter;
    std::optional<HostPlatform::Signposter::Interval> m_interval;
    std::optional<std::chrono::steady_clock::time_point> m_start;
    std::optional<double> m_lastMilliseconds;
};

} // namespace DesignSystem
