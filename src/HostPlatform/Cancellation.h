#pragma once

#include <atomic>
#include <memory>

namespace HostPlatform {

// Thrown by checkCancellation() when the current task was cancelled. The background
// runner that started the task catches it and drops the result; engines let it pass.
struct Cancelled
{
};

// A stop flag shared between whoever starts a task and the task itself.
class CancellationToken
{
public:
    CancellationToken();

    void cancel() const;
    bool isCancelled() const;

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};

// Makes `token` the ambient token of this thread for the scope's lifetime, so engines
// poll it with one call and no parameter. Scopes nest; the innermost one counts.
class CancellationScope
{
public:
    explicit CancellationScope(CancellationToken token);
    ~CancellationScope();

    CancellationScope(const CancellationScope &) = delete;
    CancellationScope &operator=(const CancellationScope &) = delete;

private:
    const CancellationToken *m_previous;
    CancellationToken m_token;
};

// Whether the ambient task of this thread was cancelled; false outside any scope.
bool isCancelled();

// The ambient token of this thread, for handing on to work the task starts elsewhere
// (cancelling the task then stops that work too); outside any scope a fresh token
// that nobody cancels.
CancellationToken currentCancellationToken();

// Throws Cancelled when the ambient task was cancelled.
void checkCancellation();

// Models are confined to the main thread; a call from another thread is a bug.
void assertMainThread();

} // namespace HostPlatform
