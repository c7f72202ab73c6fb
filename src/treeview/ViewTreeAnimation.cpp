// The tree's animation driver: a callback runs a number of steps spread over
// a duration of the run-time library's clock. When steps take longer than
// their share of the time, later steps grow so that the animation still ends
// on time; a final call with step size 0 shows the finished picture.

#include <algorithm>

#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "treeview/BaseViewTree.h"

void TBaseViewTree::RunAnimation(uint32_t steps, uint32_t duration, const TVTAnimationCallback& callback,
                                 void* data) {
    if (states_.Contains(tsInAnimation) || duration == 0) return;
    ChangeTreeState({tsInAnimation}, {});
    try {
        uint32_t remainingTime = duration;
        uint32_t stepSize = std::max<uint32_t>(1, (steps + duration / 2) / duration);
        uint32_t remainingSteps = steps / stepSize;
        uint32_t currentStep = 0;
        while (remainingSteps > 0 && remainingTime > 0 && !Application().Terminated()) {
            const uint32_t start = timeGetTime();
            const uint32_t due = start + remainingTime / remainingSteps;
            if (!callback(int(currentStep), int(stepSize), data)) break;
            uint32_t now = timeGetTime();
            if (int32_t(due - now) > 0) {
                Sleep(due - now);
                now = timeGetTime();
            }
            if (remainingTime >= now - start) {
                remainingTime -= now - start;
                --remainingSteps;
            } else {
                remainingTime = remainingSteps = 0;
            }
            // Less than a millisecond per step left: fewer, larger steps.
            while (remainingSteps > 0 && remainingTime / remainingSteps < 1) {
                ++stepSize;
                remainingSteps = remainingTime / stepSize;
            }
            currentStep = steps - remainingSteps;
        }
        if (!Application().Terminated()) callback(0, 0, data);
    } catch (...) {
        ChangeTreeState({}, {tsCancelHintAnimation, tsInAnimation});
        throw;
    }
    ChangeTreeState({}, {tsCancelHintAnimation, tsInAnimation});
}
