#include "platform/win/window/WindowHooks.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/win/core/Hooks.h"
#include "platform/win/core/Tree.h"
#include "platform/win/window/Windows.h"

struct THookEntry {
    HHOOK handle = nullptr;
    HOOKPROC proc = nullptr;
    uint64_t order = 0; // later installations have larger numbers
    bool removed = false;
};

namespace {

// Hook handles are numbers of their own, never reused within the process.
std::atomic<uint32_t> nextHookNumber{0};

// Runs Entry with the thread's running hook set to it, putting the previous
// one back however the procedure ends.
LRESULT RunHook(TQueue& queue, std::shared_ptr<THookEntry> entry, int code, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<THookEntry> previous = std::exchange(queue.runningHook, entry);
    struct TRestore {
        TQueue& queue;
        std::shared_ptr<THookEntry>& previous;
        ~TRestore() { queue.runningHook = std::move(previous); }
    } restore{queue, previous};
    return entry->proc(code, wParam, lParam);
}

// The hook installed last before the one numbered Order (the chain's head for
// no order), still installed.
std::shared_ptr<THookEntry> NextHook(const TQueue& queue, uint64_t order) {
    for (const auto& entry : queue.hooks)
        if (!entry->removed && entry->order < order) return entry;
    return nullptr;
}

} // namespace

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
    if (kind != WH_CBT) {
        SetError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!proc) {
        SetError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (threadId == 0 && !module) {
        SetError(ERROR_HOOK_NEEDS_HMOD);
        return nullptr;
    }
    if (threadId != GetCurrentThreadId()) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    TQueue& queue = CurrentQueue();
    auto entry = std::make_shared<THookEntry>();
    const uint32_t number = ++nextHookNumber;
    entry->handle = MakeHandle<HHOOK>(number, 1);
    entry->proc = proc;
    entry->order = number;
    queue.hooks.insert(queue.hooks.begin(), entry);
    return entry->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    TQueue* queue = CurrentQueueIfAny();
    if (queue && hook) {
        auto& hooks = queue->hooks;
        const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const auto& e) { return e->handle == hook; });
        if (it != hooks.end()) {
            // A chain walking through it keeps the entry and goes on past it.
            (*it)->removed = true;
            hooks.erase(it);
            return TRUE;
        }
    }
    SetError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    TQueue* queue = CurrentQueueIfAny();
    if (!queue || !queue->runningHook) return 0;
    std::shared_ptr<THookEntry> next = NextHook(*queue, queue->runningHook->order);
    return next ? RunHook(*queue, std::move(next), code, wParam, lParam) : 0;
}

LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
    TQueue* queue = CurrentQueueIfAny();
    if (!queue || queue->hooks.empty()) return 0;
    std::shared_ptr<THookEntry> first = NextHook(*queue, UINT64_MAX);
    return first ? RunHook(*queue, std::move(first), code, wParam, lParam) : 0;
}
