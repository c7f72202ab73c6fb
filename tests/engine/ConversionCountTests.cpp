/*
 * Checks that a call queued for when no conversion runs waits until the running count is back at
 * zero, then runs once. The tests move the count by hand, and the queued calls run while the main
 * thread synchronizes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/CodecThreads.h"
#include "platform/rtl/Threads.h"

namespace {

// Runs the calls queued to the main thread until Done or ten seconds have passed.
template <typename TDone> bool SynchronizeUntil(TDone done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) CheckSynchronize(10);
    // Asked again so that a condition met by the last round of calls still counts at the deadline.
    return done();
}

} // namespace

TEST(ConversionCount, ACallWaitingForNoConversionRunsOnceTheLastEndsOnAnyThread) {
    ASSERT_EQ(RunningConversions(), 0);
    int idleCalls = 0;
    QueueWhenNoConversionRuns([&] { ++idleCalls; });
    EXPECT_TRUE(SynchronizeUntil([&] { return idleCalls == 1; })) << "none runs: the call comes at once";

    CountRunningConversion(true);
    CountRunningConversion(true);
    int calls = 0;
    // Adding 1 and 10 makes 11 only if both calls ran exactly once; a repeat would give 12 or 21.
    QueueWhenNoConversionRuns([&] { ++calls; });
    QueueWhenNoConversionRuns([&] { calls += 10; });
    CountRunningConversion(false);
    CheckSynchronize(50);
    EXPECT_EQ(calls, 0) << "one conversion still runs";
    std::thread([] { CountRunningConversion(false); }).join();
    EXPECT_TRUE(SynchronizeUntil([&] { return calls == 11; }));
    CountRunningConversion(true);
    CountRunningConversion(false);
    CheckSynchronize(50);
    EXPECT_EQ(calls, 11) << "a call is made once";
}
