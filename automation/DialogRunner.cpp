/*
 * Keeps one runner for the whole process, with a mutex around each read and replacement.
 * ScopedDialogRunner swaps it for a while.
 */
#include "automation/DialogRunner.h"

#include <mutex>
#include <utility>

namespace movrel {
namespace {

std::mutex& RunnerMutex()
{
    static std::mutex mutex;
    return mutex;
}

DialogRunner& Registered()
{
    static DialogRunner runner;
    return runner;
}

}  // namespace

void RegisterDialogRunner(DialogRunner runner)
{
    std::lock_guard<std::mutex> lock(RunnerMutex());
    Registered() = std::move(runner);
}

DialogRunner CurrentDialogRunner()
{
    // The copy is made under the lock, so the caller can run it after the mutex is free.
    std::lock_guard<std::mutex> lock(RunnerMutex());
    return Registered();
}

ScopedDialogRunner::ScopedDialogRunner(DialogRunner runner) : previous_(CurrentDialogRunner())
{
    RegisterDialogRunner(std::move(runner));
}

// Nested scopes must end in reverse order, or an older runner comes back.
ScopedDialogRunner::~ScopedDialogRunner()
{
    RegisterDialogRunner(std::move(previous_));
}

}  // namespace movrel
