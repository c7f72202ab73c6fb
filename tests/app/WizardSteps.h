#pragma once
// Steps run inside the modal loops a test starts, as a user works them.

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rtl/Threads.h"

// Runs Steps one at a time inside the modal loops that follow, each once the
// loop waits. Unlike TIdleSteps nothing is expected after the last step: the
// wizard serves its preview's calls while it goes.
class TWizardSteps {
public:
    explicit TWizardSteps(std::vector<std::function<void()>> steps)
        : steps_(std::make_shared<std::vector<std::function<void()>>>(std::move(steps))) {
        QueueStep(steps_, 0);
    }
    ~TWizardSteps() { steps_->clear(); }
    TWizardSteps(const TWizardSteps&) = delete;
    TWizardSteps& operator=(const TWizardSteps&) = delete;

private:
    using TSteps = std::shared_ptr<std::vector<std::function<void()>>>;
    // Queued from another thread: on the main thread the call would run at once.
    static void QueueStep(const TSteps& steps, size_t index) {
        std::thread([steps, index] {
            TThread::Queue(nullptr, [steps, index] {
                if (index >= steps->size()) return;
                const std::function<void()> step = (*steps)[index];
                QueueStep(steps, index + 1);
                step();
            });
        }).join();
    }

    TSteps steps_;
};

