#include "app/wizards/DvdScan.h"

#include <atomic>
#include <list>
#include <thread>
#include <utility>

#include "engine/DvdInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"

// GUI thread, but for Info and Ended, which the worker sets before it queues the answer.
struct TDvdScan::TState {
    TAnswer answer;
    std::unique_ptr<TDvdInfo> info;
    std::atomic<bool> ended = false;
};

namespace {

// The workers of scans, kept past their scans so that none outlives the
// program's exit: this list goes before the dispatcher their answers use
// (it is made later), asking each to stop and waiting for it.
class TScanWorkers {
public:
    // GUI thread.
    void Add(std::jthread worker, std::shared_ptr<const std::atomic<bool>> ended) {
        workers_.remove_if([](const TWorker& w) { return w.ended->load(); });
        workers_.push_back({std::move(worker), std::move(ended)});
    }

private:
    struct TWorker {
        std::jthread thread;
        std::shared_ptr<const std::atomic<bool>> ended;
    };
    std::list<TWorker> workers_;
};

TScanWorkers& ScanWorkers() {
    static TScanWorkers workers;
    return workers;
}

} // namespace

TDvdScan::TDvdScan(const String& path, TAnswer answer, TDvdNavigationOpener open)
    : state_(std::make_shared<TState>()) {
    state_->answer = std::move(answer);
    std::jthread worker([state = state_, path, open = std::move(open)](std::stop_token stop) {
        try {
            state->info = std::make_unique<TDvdInfo>(path, open, stop);
        } catch (const std::exception&) {
            // The disc did not open: the answer says so with a null info.
        }
        state->ended = true;
        TThread::Queue(nullptr, [state] {
            // The answer may let the scan go.
            if (const TAnswer answer = std::exchange(state->answer, nullptr)) answer(std::move(state->info));
        });
    });
    stop_ = worker.get_stop_source();
    ScanWorkers().Add(std::move(worker), std::shared_ptr<const std::atomic<bool>>(state_, &state_->ended));
}

TDvdScan::~TDvdScan() {
    state_->answer = nullptr;
    stop_.request_stop();
}
