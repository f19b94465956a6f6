#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace DesignSystem {

// Runs `release` while the application object is destroyed, first thing, when Qt's fonts,
// pixmaps and palettes still stand. Any thread; each release runs once.
void releaseWithApplication(std::function<void()> release);

// A value of a Qt GUI type (a font, font metrics, a pixmap, a text format) that is made once,
// on first use, and kept while the application runs. A function-local static of such a type is
// destroyed after main returns, when the application object and Qt's font and pixmap caches are
// gone, and its destructor then reads freed memory; this holder lets its value go while the
// application object is destroyed instead, and makes it again if asked for later (a test that
// makes a second application object). It is itself what a function-local static holds:
//
//     static const ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(12); });
//     return font.get();
//
// Any thread: the value is made once, under a lock of its own.
template<typename T>
class ApplicationOwned
{
public:
    using Make = T (*)();

    explicit ApplicationOwned(Make make)
        : m_make(make)
    {
    }
    ApplicationOwned(const ApplicationOwned &) = delete;
    ApplicationOwned &operator=(const ApplicationOwned &) = delete;
    // The value is not destroyed here: past main, that is what this holder is for avoiding.
    ~ApplicationOwned() = default;

    const T &get() const { return made(); }
    // For a value that changes as the application runs (a list of what is kept warm); whoever
    // changes it keeps to one thread.
    T &get() { return made(); }

private:
    T &made() const
    {
        if (T *made = m_value.load(std::memory_order_acquire))
            return *made;
        const std::lock_guard lock(m_making);
        if (T *made = m_value.load(std::memory_order_relaxed))
            return *made;
        T *made = new T(m_make());
        m_value.store(made, std::memory_order_release);
        releaseWithApplication([this] { delete m_value.exchange(nullptr, std::memory_order_acq_rel); });
        return *made;
    }

    Make m_make;
    mutable std::mutex m_making;
    mutable std::atomic<T *> m_value = nullptr;
};

} // namespace DesignSystem
