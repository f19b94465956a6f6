#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace WorkspaceFeature {

// One-shot waits of the paste session on the main thread. A wait that is cancelled still
// calls back, with `cancelled` true, so a run that waits can end itself cleanly; tests
// put a hand-driven clock in its place.
class PasteTimers
{
public:
    class Wait
    {
    public:
        virtual ~Wait() = default;
        virtual void cancel() = 0;
    };
    using Callback = std::function<void(bool cancelled)>;

    virtual ~PasteTimers() = default;
    virtual std::shared_ptr<Wait> after(int milliseconds, QObject *context, Callback callback) = 0;

    // Qt's timers. They do not count a suspend; the waits here are a fraction of a second.
    static PasteTimers &system();
};

} // namespace WorkspaceFeature
