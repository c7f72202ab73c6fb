#include "app/tasks/RunFailureNotice.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "app/program/DataModule.h"
#include "app/shared/MessageBoxes.h"
#include "engine/CodecThreads.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"

namespace {

// How often the watcher of failures that wait looks whether conversions still run.
constexpr auto kFailureLook = std::chrono::milliseconds(50);
// The failures one box names; the rest are counted.
constexpr size_t kNamedFailures = 10;

using TFailures = std::vector<std::pair<String, String>>;

String FailuresText(const TFailures& failures) {
    if (failures.size() == 1) return Format("转换失败：%s\n%s", {failures[0].first, failures[0].second});
    String text = Format("%d 个任务转换失败：", {static_cast<int>(failures.size())});
    for (size_t i = 0; i < failures.size() && i < kNamedFailures; ++i)
        text += u"\n" + failures[i].first + u"\n    " + failures[i].second;
    if (failures.size() > kNamedFailures)
        text += Format("\n另有 %d 个任务转换失败。", {static_cast<int>(failures.size() - kNamedFailures)});
    return text;
}

} // namespace

// The failures not told yet (GUI thread), and the thread that waits until no
// conversion runs or waits, then has them told.
struct TRunFailureNotice::TState : std::enable_shared_from_this<TState> {
    TFailures untold;
    // Discs and titles whose damage was told.
    std::vector<std::pair<String, int>> damageTold;
    bool watched = false;
    bool telling = false;
    std::jthread watcher;

    void WatchUntilNoConversionRuns() {
        if (std::exchange(watched, true)) return;
        watcher = std::jthread([self = weak_from_this()](std::stop_token stop) {
            while (RunningConversions() > 0) {
                if (stop.stop_requested()) return;
                std::this_thread::sleep_for(kFailureLook);
            }
            TThread::Queue(nullptr, [self] {
                if (const std::shared_ptr<TState> state = self.lock()) state->TellUntold();
            });
        });
    }

    void TellUntold() {
        watched = false;
        if (untold.empty() || telling) return;
        // A conversion started meanwhile: its failure is told with these.
        if (RunningConversions() > 0) return WatchUntilNoConversionRuns();
        const TFailures told = std::exchange(untold, {});
        telling = true;
        ShowError(FailuresText(told));
        telling = false;
        // Failures that came while the box was up.
        if (!untold.empty()) WatchUntilNoConversionRuns();
    }
};

TRunFailureNotice::TRunFailureNotice() : state_(std::make_shared<TState>()) {}

TRunFailureNotice::~TRunFailureNotice() = default;

void TRunFailureNotice::Add(const String& source, const String& cause) {
    state_->untold.emplace_back(source, cause);
    state_->WatchUntilNoConversionRuns();
}

void TRunFailureNotice::NoteDamageTold(const String& disc, int title) {
    if (!DamageTold(disc, title)) state_->damageTold.emplace_back(disc, title);
}

bool TRunFailureNotice::DamageTold(const String& disc, int title) const {
    return std::find(state_->damageTold.begin(), state_->damageTold.end(), std::pair(disc, title)) !=
           state_->damageTold.end();
}

void TellRunFailure(const String& source, const String& cause) {
    if (TdmGlobal* module = dmGlobal()) module->RunFailures().Add(source, cause);
    else ShowError(FailuresText({{source, cause}}));
}
