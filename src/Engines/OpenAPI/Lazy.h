#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace OpenAPIFeature {

// A value built on its first reading and kept. Copies share one state, so a value built
// through one copy is seen by all, and the builder (with everything it captured) is
// released as soon as it has run. Safe to read from any thread; the builder runs under
// the lock and must not read the same lazy value.
template <typename T>
class Lazy
{
public:
    // A value that is already there.
    Lazy() : Lazy(T{}) {}
    explicit Lazy(T value) : m_state(std::make_shared<State>())
    {
        m_state->stored = std::move(value);
    }
    explicit Lazy(std::function<T()> build) : m_state(std::make_shared<State>())
    {
        m_state->build = std::move(build);
    }

    T value() const
    {
        std::lock_guard guard(m_state->lock);
        if (!m_state->stored) {
            m_state->stored = m_state->build();
            m_state->build = nullptr;
        }
        return *m_state->stored;
    }

    bool isBuilt() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->stored.has_value();
    }

    // Whether two lazy values share one state.
    bool isSharedWith(const Lazy &other) const { return m_state == other.m_state; }

private:
    struct State
    {
        std::mutex lock;
        std::optional<T> stored;
        std::function<T()> build;
    };
    std::shared_ptr<State> m_state;
};

} // namespace OpenAPIFeature
