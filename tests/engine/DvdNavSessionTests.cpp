#include "engine/DvdNavSession.h"

#include <gtest/gtest.h>

#include "engine/DvdLibMachine.h"
#include "engine/DvdLibraries.h"
#include "engine/DvdNavigation.h"

namespace {

// libdvdnav's entry points for a navigation that gives Event at every step and never a block.
template <int32_t Event>
const TDvdLibraries& StepsOf() {
    static const TDvdLibraries dvd = [] {
        TDvdLibraries steps{};
        steps.dvdnav_get_next_block = [](dvdnav_t*, uint8_t*, int32_t* event, int32_t* length) {
            *event = Event;
            *length = 0;
            return DVDNAV_STATUS_OK;
        };
        steps.dvdnav_close = [](dvdnav_t*) { return DVDNAV_STATUS_OK; };
        return steps;
    }();
    return dvd;
}

// The DVD mode's machine takes navigation that goes on without a block for
// its end, as the converter's navigation does; a wait goes on until its
// player ends it.
TEST(DvdNavSession, TheDvdModesMachineStopsNavigationThatLoopsWithoutABlock) {
    constexpr int kBound = TDvdNavSession::kMostEventsWithoutBlock;
    const struct {
        const char* name;
        const TDvdLibraries& dvd;
        TDvdMachineEvent each;
        int steps; // before the stop; -1: none
    } cases[] = {{"jumps", StepsOf<DVDNAV_NOP>(), TDvdMachineEvent::Other, kBound},
                 {"hops", StepsOf<DVDNAV_HOP_CHANNEL>(), TDvdMachineEvent::Hop, kBound},
                 {"a wait", StepsOf<DVDNAV_WAIT>(), TDvdMachineEvent::Wait, -1}};
    for (const auto& c : cases) {
        TLibDvdMachine machine(std::make_unique<TDvdNavSession>(c.dvd, nullptr), {});
        uint8_t buffer[kDvdBlockSize];
        int length = 0, stillSeconds = 0, steps = 0;
        while (steps <= 2 * kBound && machine.Next(buffer, length, stillSeconds) == c.each) ++steps;
        EXPECT_EQ(steps, c.steps < 0 ? 2 * kBound + 1 : c.steps) << c.name;
    }
}

} // namespace
