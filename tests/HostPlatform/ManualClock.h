#pragma once

#include "HostPlatform/MainThreadClock.h"

#include <QtGlobal>

#include <map>

namespace HostPlatformTesting {

// Time moves only when the test says so; each reading may move it a fixed step, so a
// detection appears to cost that long.
class ManualClock : public HostPlatform::MainThreadClock
{
public:
    TimePoint now() const override
    {
        m_now += step;
        return m_now;
    }

    std::function<void()> after(Duration delay, std::function<void()> done) override
    {
        const int id = ++m_lastID;
        m_pending.emplace(id, Pending{m_now + delay, std::move(done)});
        return [this, id] { m_pending.erase(id); };
    }

    void advance(Duration by)
    {
        m_now += by;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second.deadline <= m_now) {
                auto done = std::move(it->second.done);
                it = m_pending.erase(it);
                done();
            } else {
                ++it;
            }
        }
    }

    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }

    Duration step{0};

private:
    struct Pending
    {
        TimePoint deadline;
        std::function<void()> done;
    };
    mutable TimePoint m_now{};
    int m_lastID = 0;
    std::map<int, Pending> m_pending;
};

} // namespace HostPlatformTesting
