#include "app/wizards/DiscWork.h"

#include <atomic>
#include <list>
#include <thread>
#include <utility>

#include "platform/rtl/Threads.h"

// GUI thread, but for Ended, which the worker sets before it queues the answer.
struct TDiscWork::TState {
    std::function<void()> answer;
    std::atomic<bool> ended = false;
};

namespace {

// The workers, kept past their work so that none outlives the program's
// exit: this list goes before the dispatcher their answers use (it is made
// later), asking each to stop and waiting for it.
class TDiscWorkers {
public:
    // GUI thread.
    void Add(std::jthread worker, std::shared_ptr<const std::atomic<bool>> ended) {
        workers_.remove_if([](const TWorker& w) { return w.ended->load(); });
        workers_.push_back({std::move(worker), std::move(ended)});
    }
    // GUI thread. Each worker is asked to stop and joined as it goes.
    void EndAll() { workers_.clear(); }

private:
    struct TWorker {
        std::jthread thread;
        std::shared_ptr<const std::atomic<bool>> ended;
    };
    std::list<TWorker> workers_;
};

TDiscWorkers& DiscWorkers() {
    static TDiscWorkers workers;
    return workers;
}

} // namespace

TDiscWork::TDiscWork(std::function<void(std::stop_token stop)> work, std::function<void()> answer)
    : state_(std::make_shared<TState>()) {
    state_->answer = std::move(answer);
    std::jthread worker([state = state_, work = std::move(work)](std::stop_token stop) {
        work(stop);
        state->ended = true;
        TThread::Queue(nullptr, [state] {
            // The answer may let the work go.
            if (const std::function<void()> answer = std::exchange(state->answer, nullptr)) answer();
        });
    });
    stop_ = worker.get_stop_source();
    DiscWorkers().Add(std::move(worker), std::shared_ptr<const std::atomic<bool>>(state_, &state_->ended));
}

TDiscWork::~TDiscWork() {
    state_->answer = nullptr;
    stop_.request_stop();
}

void EndDiscWork() { DiscWorkers().EndAll(); }
