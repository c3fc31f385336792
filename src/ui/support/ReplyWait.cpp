/*
 * Runs device waits through WorkerRun while keeping a nesting depth. When the outermost wait ends,
 * every registered finished-hook is called in order of its id.
 */
#include "ui/support/ReplyWait.h"

#include <map>

#include "ui/support/WorkerRun.h"

namespace vantelsor::ui {
namespace {

int depth = 0;

std::map<int, std::function<void()>>& FinishedHooks() {
    static std::map<int, std::function<void()>> hooks;
    return hooks;
}
int nextHook = 1;

void RunCounted(const std::function<void()>& work, WorkerRun::Input input) {
    ++depth;
    WorkerRun(input).Run(work);
    --depth;
    // Nested waits skip the hooks, so the hooks run once, after the outermost wait.
    if (depth != 0) return;
    // A hook may add or remove hooks: call a copy.
    const auto hooks = FinishedHooks();
    for (const auto& [id, hook] : hooks) hook();
}

}  // namespace

void ReplyWait::Run(const std::function<void()>& work) {
    RunCounted(work, WorkerRun::Input::kHoldInput);
}

void ReplyWait::RunLive(const std::function<void()>& work) {
    RunCounted(work, WorkerRun::Input::kLiveInput);
}

bool ReplyWait::Active() {
    return depth > 0;
}

// Ids start at 1 and only increase, so removing an old id never removes a newer hook.
int ReplyWait::AddFinishedHook(std::function<void()> hook) {
    FinishedHooks().emplace(nextHook, std::move(hook));
    return nextHook++;
}

void ReplyWait::RemoveFinishedHook(int id) {
    FinishedHooks().erase(id);
}

}  // namespace vantelsor::ui
