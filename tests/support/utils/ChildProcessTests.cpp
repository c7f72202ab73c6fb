#include "support/utils/ChildProcess.h"

#include <gtest/gtest.h>

// A child sees the test let it go while what the test started after it still
// runs: a program (an X server outlives its test) and a child forked later.
TEST(ChildProcess, AChildIsLetGoWhileWhatTheTestStartedAfterItStillRuns) {
    TChildProcess first([](TChildProcess& self) {
        self.Report("waiting");
        self.WaitUntilLetGo();
        self.Report("let go");
    });
    ASSERT_EQ(first.ReadLine(), "waiting");
    TChildProcess program("/bin/sh", {"-c", "echo started; cat >/dev/null"});
    ASSERT_EQ(program.ReadLine(), "started");
    TChildProcess forked([](TChildProcess& self) {
        self.Report("started");
        self.WaitUntilLetGo();
    });
    ASSERT_EQ(forked.ReadLine(), "started");

    first.LetGo();
    EXPECT_EQ(first.ReadLine(), "let go");
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(program.Finish(), 0);
    EXPECT_EQ(forked.Finish(), 0);
}
