/*
 * Starts the one window system of the process on demand and gives each thread that asks its own
 * message queue. The system holds queues weakly; a thread-local holder owns the thread's reference
 * and winds the queue down when the thread ends. Start-up units may call back into the system
 * while it is still starting.
 */
#include "platform/win/core/System.h"

#include <algorithm>

#include "platform/rtl/Threads.h"
#include "platform/win/core/SystemUnits.h"
#include "platform/win/core/Ticks.h"
#include "platform/win/pixels/Surface.h"

void LinkUser32Module();
void LinkShell32Module();

TWindowSystem::TWindowSystem() {
    LinkUser32Module();
    LinkShell32Module();
    // THandleTable::Add expects its caller to hold the lock.
    std::lock_guard lock(mutex);
    desktop.handle = windows.Add(&desktop);
    desktop.style = WS_VISIBLE | WS_CLIPCHILDREN;
    messageRoot.handle = windows.Add(&messageRoot);
}

TUnitRegistry& WindowSystemUnits() {
    // Made on first call, so units can register from static initialisers in whatever order those
    // run.
    static TUnitRegistry units;
    return units;
}

namespace {

// The thread running the start-up units reaches the system through this;
// other threads wait on the start until it is done.
thread_local TWindowSystem* startingSystem = nullptr;

TWindowSystem* StartWindowSystem() {
    // Never destroyed: threads may outlive static destruction.
    auto* system = new TWindowSystem;
    // A guard object, so the pointer is cleared even when a unit throws.
    struct TStarting {
        explicit TStarting(TWindowSystem* s) { startingSystem = s; }
        ~TStarting() { startingSystem = nullptr; }
    } starting(system);
    WindowSystemUnits().Initialize();
    return system;
}

} // namespace

std::atomic<TWindowSystem*> window_system_detail::started{nullptr};

TWindowSystem& StartingWindowSystem() {
    // Must come before the static below: entering its initialisation again from the same thread is
    // undefined behaviour.
    if (startingSystem) return *startingSystem;
    static TWindowSystem* const system = StartWindowSystem();
    window_system_detail::started.store(system, std::memory_order_release);
    return *system;
}

TWindow::TWindow() = default;
TWindow::~TWindow() = default;

namespace {

// Ids count up from 1, which leaves 0 to mean not yet assigned.
std::atomic<DWORD> lastThreadId{0};

thread_local DWORD threadId = 0;

// Ends the thread's queue when the thread ends.
struct TQueueHolder {
    std::shared_ptr<TQueue> queue;
    ~TQueueHolder();
};

thread_local TQueueHolder holder;
thread_local TQueue* currentQueue = nullptr; // holder's, cheap to read

TQueueHolder::~TQueueHolder() {
    if (!queue) return;
    if (queue->thread == MainThreadID()) SetWakeMainThread(nullptr);
    // currentQueue is still set here, so code reached from this call finds this queue instead of
    // making a new one.
    ReleaseThreadWindows(*queue);
    TSendRecord* pending;
    {
        std::lock_guard lock(queue->mutex);
        // Changed under the same lock that detaches the list, so whoever holds the mutex sees
        // either a live queue or an ended one with no sends left.
        queue->alive = false;
        pending = queue->sendsFirst;
        queue->sendsFirst = queue->sendsLast = nullptr;
    }
    while (pending) {
        // The record lives on the sender's stack and may vanish once done is seen, so next and
        // sender are read first.
        TSendRecord* next = pending->next;
        TQueue* sender = pending->sender;
        // Notified under the lock: once Done is seen the sender may end.
        std::lock_guard lock(sender->mutex);
        pending->result = 0;
        pending->done = true;
        sender->wake.notify_all();
        pending = next;
    }
    currentQueue = nullptr;
}

} // namespace

DWORD CurrentThreadId() noexcept {
    if (threadId == 0) threadId = ++lastThreadId;
    return threadId;
}

// The callback uses the mutex, wake and counters, all declared before clock and so built before it
// and destroyed after it.
TQueue::TQueue()
    : clock([this] {
          std::lock_guard lock(mutex);
          Notify(0);
      }),
      thread(std::this_thread::get_id()),
      threadId(CurrentThreadId()) {}
TQueue::~TQueue() = default;

TQueue* CurrentQueueIfAny() noexcept { return currentQueue; }

TQueue& CurrentQueue() {
    if (!currentQueue) {
        auto queue = std::make_shared<TQueue>();
        TWindowSystem& system = WindowSystem();
        {
            std::lock_guard lock(system.mutex);
            // Queues of ended threads are swept out whenever a new one is added.
            std::erase_if(system.queues, [](const std::weak_ptr<TQueue>& q) { return q.expired(); });
            system.queues.push_back(queue);
        }
        holder.queue = queue;
        currentQueue = queue.get();
        if (IsMainThread()) {
            // A weak reference, so the installed callback does not keep the queue alive after its
            // thread ends.
            std::weak_ptr<TQueue> weak = queue;
            SetWakeMainThread([weak] {
                if (auto q = weak.lock()) {
                    std::lock_guard lock(q->mutex);
                    q->dispatcherPending = true;
                    q->Notify(0);
                }
            });
        }
    }
    return *currentQueue;
}

// The shared pointers keep the queues in existence after the system lock is released, but not
// their threads: alive may turn false at any time and must be read under the queue's mutex.
std::vector<std::shared_ptr<TQueue>> LiveQueues() {
    TWindowSystem& system = WindowSystem();
    std::vector<std::shared_ptr<TQueue>> result;
    std::lock_guard lock(system.mutex);
    for (auto& weak : system.queues)
        if (auto queue = weak.lock()) result.push_back(std::move(queue));
    return result;
}
