#include "DesignSystem/ApplicationOwned.h"

#include <QCoreApplication>

#include <vector>

namespace DesignSystem {

namespace {

struct Releases
{
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    bool registered = false; // with the application object now standing, or the next one
};

Releases &releases()
{
    // Never destroyed: a release may be asked for while statics go at exit.
    static Releases *const all = new Releases;
    return *all;
}

void releaseAll()
{
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard lock(releases().mutex);
        due.swap(releases().pending);
        releases().registered = false;
    }
    for (const std::function<void()> &release : due)
        release();
}

} // namespace

void releaseWithApplication(std::function<void()> release)
{
    const std::lock_guard lock(releases().mutex);
    releases().pending.push_back(std::move(release));
    if (!releases().registered) {
        // The application object runs its post routines as the first step of its destructor.
        qAddPostRoutine(&releaseAll);
        releases().registered = true;
    }
}

} // namespace DesignSystem
