/*
 * Logs the begin and end of timed intervals, and single events, to one logging category.
 * beginInterval hands out a move-only Interval whose end writes the elapsed time, at the latest on
 * destruction. Id 0 marks an interval with nothing to log, as when the category is off.
 */
#include "HostPlatform/Signposter.h"

#include <atomic>

namespace HostPlatform {

Q_LOGGING_CATEGORY(signpostCategory, "quillbox.signpost", QtWarningMsg)

namespace {
// Starts at 1 because 0 is the id of an empty interval.
std::atomic<quint64> nextIntervalId{1};
}

const Signposter &Signposter::shared()
{
    static const Signposter signposter(QStringLiteral("com.craftel.Craftel"));
    return signposter;
}

Signposter::Signposter(QString subsystem)
    : m_subsystem(std::move(subsystem))
{
}

Signposter::Interval Signposter::beginInterval(const QString &name) const
{
    if (!signpostCategory().isDebugEnabled())
        return Interval();
    const quint64 id = nextIntervalId.fetch_add(1, std::memory_order_relaxed);
    qCDebug(signpostCategory).noquote() << m_subsystem << "begin" << name << "id" << id;
    return Interval(name, id);
}

void Signposter::emitEvent(const QString &name) const
{
    qCDebug(signpostCategory).noquote() << m_subsystem << "event" << name;
}

Signposter::Interval::Interval(QString name, quint64 id)
    : m_name(std::move(name))
    , m_id(id)
{
    m_timer.start();
}

Signposter::Interval::Interval(Interval &&other) noexcept
    : m_name(std::move(other.m_name))
    , m_id(std::exchange(other.m_id, 0))
    , m_timer(other.m_timer)
{
}

Signposter::Interval &Signposter::Interval::operator=(Interval &&other) noexcept
{
    if (this != &other) {
        // The interval held so far is logged before it is overwritten.
        end();
        m_name = std::move(other.m_name);
        m_id = std::exchange(other.m_id, 0);
        m_timer = other.m_timer;
    }
    return *this;
}

void Signposter::Interval::end()
{
    if (m_id == 0)
        return;
    // Nanoseconds become milliseconds: 1500000 prints as 1.500 ms.
    qCDebug(signpostCategory).noquote()
        << Signposter::shared().subsystem() << "end" << m_name << "id" << m_id
        << QStringLiteral("%1 ms").arg(double(m_timer.nsecsElapsed()) / 1e6, 0, 'f', 3);
    m_id = 0;
}

} // namespace HostPlatform
