// SIGTERM, SIGINT and SIGHUP end a program's message loop in order, also
// inside a modal dialog; a second signal ends it at once. The program under
// test is ui-termination-program, started and signalled here.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProgram.h"
#include "FreshTestFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(TerminationSignals, EachSignalEndsTheLoopInOrderWithoutAskingToClose) {
    struct TCase {
        const char* mode;
        int signal;
    } cases[] = {{"loop", SIGTERM}, {"loop", SIGINT}, {"loop", SIGHUP}, {"modal", SIGTERM}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + strsignal(c.signal));
        const fs::path folder = FreshTestFolder("termination") / (std::string(c.mode) + std::to_string(c.signal));
        fs::create_directories(folder);
        TChildProgram program(TERMINATION_PROGRAM, {folder.string(), c.mode});
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.WaitForReady());
        program.Signal(c.signal);
        const int status = program.WaitForEnd();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(folder / "finalized"));
        EXPECT_FALSE(fs::exists(folder / "close-query"));
        if (std::string(c.mode) == "modal") { EXPECT_EQ(Contents(folder / "modal-result"), "2") << "cancelled"; }
    }
}

TEST(TerminationSignals, ASecondSignalEndsABusyProgramAtOnce) {
    const fs::path folder = FreshTestFolder("termination");
    TChildProgram program(TERMINATION_PROGRAM, {folder.string(), "busy"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForReady());
    // Two different signals, so that the second is not merged into a first still pending.
    program.Signal(SIGTERM);
    program.Signal(SIGINT);
    const int status = program.WaitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // 128 and whichever signal came second.
    EXPECT_TRUE(WEXITSTATUS(status) == 128 + SIGINT || WEXITSTATUS(status) == 128 + SIGTERM) << WEXITSTATUS(status);
    EXPECT_FALSE(fs::exists(folder / "finalized"));
}
