// The DVD navigator against a machine served by the test in place of the
// reader process: the window's calls get in between two steps, whatever the
// machine does.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "FakeDvdReaders.h"
#include "engine/DvdReaderCalls.h"
#include "preview/DvdNavigator.h"

namespace {

using namespace std::chrono_literals;

// Steps of the machine after a call within which the call is to be answered;
// the navigator takes about one.
constexpr int kStepsToAnswer = 10000;

// A machine that steps on without end and never gives a block, its steps
// Events in turn, until it has taken GiveUpAt steps: its reader then dies, as
// does the one started again, and the playback ends with read errors.
struct TBlocklessMachine {
    std::vector<TDvdMachineEvent> events;
    std::atomic<int> steps = 0;
    std::atomic<int> giveUpAt = std::numeric_limits<int>::max();

    TFakeDvdAnswer operator()(int, TDvdMessageReader& request) {
        TFakeDvdAnswer answer;
        answer.message.Put(TDvdAnswerKind::Answer);
        switch (request.Get<TDvdReaderCall>()) {
        case TDvdReaderCall::OpenMachine:
            PutDvdValues(answer.message, TDvdCall<TDvdReaderCall::OpenMachine>::TAnswer{
                                             true, String(), std::optional<TDvdDiscFacts>(TDvdDiscFacts{})});
            break;
        case TDvdReaderCall::Next: {
            const int step = steps++;
            if (step >= giveUpAt) answer.endSignal = SIGSEGV;
            PutDvdValues(answer.message, TDvdCall<TDvdReaderCall::Next>::TAnswer{
                                             TDvdMachineStep{.event = events[size_t(step) % events.size()]}});
            break;
        }
        default: answer.endSignal = SIGSEGV; break; // nothing else is asked of it
        }
        return answer;
    }
};

// Each step an event that leads nowhere, or a read error that does not end
// the playback (the event after it starts the count of failures afresh).
TEST(DvdNavigatorLock, ACallGetsInBetweenTwoStepsOfAMachineThatNeverGivesABlock) {
    const struct {
        const char* name;
        std::vector<TDvdMachineEvent> events;
    } cases[] = {
        {"events", {TDvdMachineEvent::Other}},
        {"read errors between events", {TDvdMachineEvent::ReadError, TDvdMachineEvent::Other}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBlocklessMachine machine{c.events};
        const TFakeDvdReaders readers(std::ref(machine));
        const auto navigator = MakeIntf<TDvdNavigator>();
        ASSERT_TRUE(navigator->Open(u"blockless")) << navigator->OpenError().ToUtf8();
        ASSERT_EQ(navigator->Pause(), S_OK);
        for (int i = 0; i < 500 && machine.steps < 20; ++i) std::this_thread::sleep_for(10ms);
        ASSERT_GE(machine.steps, 20) << "the machine steps";

        // The steps the machine took from the call to its answer.
        std::future<int> taken = std::async(std::launch::async, [&] {
            const int asked = machine.steps;
            machine.giveUpAt = asked + kStepsToAnswer;
            DVD_DOMAIN domain{};
            EXPECT_EQ(navigator->GetCurrentDomain(&domain), S_OK);
            EXPECT_EQ(domain, DVD_DOMAIN_FirstPlay);
            return machine.steps - asked;
        });
        EXPECT_LT(taken.get(), kStepsToAnswer) << "answered while the machine stepped on";
    }
}

} // namespace
