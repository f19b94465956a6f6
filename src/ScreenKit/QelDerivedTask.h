#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "HostPlatform/Text.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace DesktopWorkspace {

// Works a screen's derived value out off the main thread once its input is large: the screen
// computes it itself below `threshold` UTF-8 bytes and reads the written value from there on.
// Each key change drops the run before it; a large key first has to stand for `pause`, then
// is computed on the thread pool, and its value is written on the main thread unless a newer
// key came meanwhile. The written value is never cleared. Main thread only.
template<typename Key, typename Value>
class QelDerivedTask
{
public:
    static constexpr qsizetype threshold = 150'000;
    static constexpr int pause = 120; // ms

    // The size of `text` as `threshold` sees it, in UTF-8 bytes: a text of at least that many
    // UTF-16 units has at least as many bytes, so only a shorter one is counted.
    static qsizetype thresholdBytes(QStringView text)
    {
        return text.size() >= threshold ? text.size() : HostPlatform::Text::utf8Length(text);
    }

    QelDerivedTask(std::function<Value(const Key &)> compute, std::function<void(Value)> write)
        : m_state(std::make_shared<State>())
    {
        m_state->compute = std::move(compute);
        m_state->write = std::move(write);
        m_timer.setSingleShot(true);
        m_timer.setInterval(pause);
        QObject::connect(&m_timer, &QTimer::timeout, [state = std::weak_ptr<State>(m_state)] {
            if (const auto strong = state.lock())
                start(strong);
        });
    }
    ~QelDerivedTask() { ++m_state->generation; }

    // The key changed (or the screen was shown): restarts the work for it.
    void setKey(const Key &key, qsizetype size)
    {
        ++m_state->generation;
        m_timer.stop();
        if (size < threshold) {
            // The last large key (its text, perhaps a table it reuses) is not needed again.
            if (std::exchange(m_state->holdsKey, false))
                qelReleaseOnPool(std::exchange(m_state->key, Key{}));
            return;
        }
        m_state->key = key;
        m_state->holdsKey = true;
        m_timer.start();
    }

    // Sets the key and gives the value to show for it now: below the threshold the value
    // worked out at once, from there on the last value written (`latest`), or `none` before
    // the first, until the new one is written.
    Value current(const Key &key, qsizetype size, const std::optional<Value> &latest, Value none = Value{})
    {
        setKey(key, size);
        if (size < threshold)
            return m_state->compute(key);
        return latest.value_or(std::move(none));
    }

    bool isWaiting() const { return m_timer.isActive(); }

private:
    struct State
    {
        std::function<Value(const Key &)> compute;
        std::function<void(Value)> write;
        Key key;
        bool holdsKey = false;
        quint64 generation = 0;
    };

    static void start(const std::shared_ptr<State> &state)
    {
        const quint64 generation = state->generation;
        QThreadPool::globalInstance()->start([state, generation, key = state->key] {
            auto value = std::make_shared<Value>(state->compute(key));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state, generation, value] {
                    if (state->generation == generation && state->write)
                        state->write(std::move(*value));
                },
                Qt::QueuedConnection);
        });
    }

    std::shared_ptr<State> m_state;
    QTimer m_timer;
};

} // namespace DesktopWorkspace
