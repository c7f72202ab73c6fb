#include "app/tasks/PowerOffWhenDone.h"

#include <algorithm>
#include <memory>

#include "app/program/AppConfiguration.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskBatch.h"
#include "app/tasks/Tasks.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "support/process/ScProcess.h"

namespace {

// How often a power-off that waits for the user's windows looks whether they have closed.
constexpr uint32_t kWindowLookMs = 250;

bool TasksPending(const TNodeObject& root) {
    if (const auto* converting = dynamic_cast<const TConvertingNode*>(&root); converting && AddingBatch(converting))
        return true;
    return std::ranges::any_of(root.Tasks(), [](const auto& task) {
        const TAVTaskStatus status = task->Status();
        return status == stRunning || status == stWaiting || status == stPaused;
    });
}

bool WindowWaitsForUser() { return Application().ModalLevel() > 0; }

bool PowerOffAsked() { return GlobalConfiguration() && GlobalConfiguration()->ShutdownWhenDone(); }

// A power-off owed to a finish that came while a window waited for the user:
// it looks until no window waits, then powers off unless tasks are pending.
class TOwedPowerOff {
public:
    explicit TOwedPowerOff(TNodeObject* root) : root_(root), timer_(std::make_unique<TTimer>(nullptr)) {
        observer_ = root_->AddDestroyObserver([this](TNodeObject*) {
            root_ = nullptr;
            owed.reset();
        });
        timer_->SetInterval(kWindowLookMs);
        timer_->SetOnTimer([this](TObject*) { Look(); });
    }
    ~TOwedPowerOff() {
        if (root_) root_->RemoveDestroyObserver(observer_);
    }
    TOwedPowerOff(const TOwedPowerOff&) = delete;
    TOwedPowerOff& operator=(const TOwedPowerOff&) = delete;

    TNodeObject* Root() const noexcept { return root_; }

    // The one owed power-off; none while nothing is owed.
    static inline std::unique_ptr<TOwedPowerOff> owed;

private:
    void Look() {
        if (WindowWaitsForUser()) return;
        const bool due = PowerOffAsked() && !TasksPending(*root_);
        owed.reset();
        if (due) ShutdownComputer(0);
    }

    TNodeObject* root_;
    int observer_ = 0;
    std::unique_ptr<TTimer> timer_;
};

} // namespace

void PowerOffWhenDone(TNodeObject* root) {
    if (!PowerOffAsked() || TasksPending(*root)) return;
    if (!WindowWaitsForUser()) {
        TOwedPowerOff::owed.reset();
        ShutdownComputer(0);
        return;
    }
    if (!TOwedPowerOff::owed || TOwedPowerOff::owed->Root() != root)
        TOwedPowerOff::owed = std::make_unique<TOwedPowerOff>(root);
}
