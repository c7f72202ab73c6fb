// The DVD navigator against a machine served by the test in place of the
// reader process: the window's calls get in whatever the machine does.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "FakeDvdReaders.h"
#include "engine/DvdReaderCalls.h"
#include "preview/DvdNavigator.h"

namespace {

using namespace std::chrono_literals;

// A machine that steps on without end and never gives a block, until
// GiveUp: its reader then dies, and the playback ends with read errors.
struct TBlocklessMachine {
    std::atomic<int> steps = 0;
    std::atomic<bool> giveUp = false;

    TFakeDvdAnswer operator()(int, TDvdMessageReader& request) {
        TFakeDvdAnswer answer;
        answer.message.Put(TDvdAnswerKind::Answer);
        switch (request.Get<TDvdReaderCall>()) {
        case TDvdReaderCall::OpenMachine:
            PutDvdValues(answer.message, TDvdCall<TDvdReaderCall::OpenMachine>::TAnswer{
                                             true, String(), std::optional<TDvdDiscFacts>(TDvdDiscFacts{})});
            break;
        case TDvdReaderCall::Next:
            ++steps;
            if (giveUp) answer.endSignal = SIGSEGV;
            PutDvdValues(answer.message, TDvdCall<TDvdReaderCall::Next>::TAnswer{
                                             TDvdMachineStep{.event = TDvdMachineEvent::Other}});
            break;
        default: answer.endSignal = SIGSEGV; break; // nothing else is asked of it
        }
        return answer;
    }
};

TEST(DvdNavigatorLock, AMachineThatNeverGivesABlockLetsACallFromAnotherThreadIn) {
    TBlocklessMachine machine;
    const TFakeDvdReaders readers(std::ref(machine));
    const auto navigator = MakeIntf<TDvdNavigator>();
    ASSERT_TRUE(navigator->Open(u"blockless")) << navigator->OpenError().ToUtf8();
    ASSERT_EQ(navigator->Pause(), S_OK);
    for (int i = 0; i < 500 && machine.steps < 20; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(machine.steps, 20);

    std::future<HRESULT> asked = std::async(std::launch::async, [&navigator] {
        DVD_DOMAIN domain{};
        return navigator->GetCurrentDomain(&domain);
    });
    const bool answered = asked.wait_for(1s) == std::future_status::ready;
    const int stepsThen = machine.steps;
    // Lets a call that did not get in go on before the test ends.
    machine.giveUp = true;
    EXPECT_TRUE(answered);
    EXPECT_EQ(asked.get(), S_OK);
    // The machine went on stepping meanwhile.
    EXPECT_GT(stepsThen, 20);
}

} // namespace
