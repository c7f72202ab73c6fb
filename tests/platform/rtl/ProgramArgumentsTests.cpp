/*
 * Checks that the program's arguments come back byte for byte, and that they can be replaced. The
 * second test runs this same executable again with a file name that is not UTF-8, and lets the
 * first test do the comparison in that child.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/rtl/CommandLine.h"

extern char** environ;

namespace {

TEST(ProgramArguments, AreTheProcessArgumentsWithTheirBytesUntilSet) {
    const std::vector<std::string> argv = ::testing::internal::GetArgvs();
    const std::vector<String> read = ProgramArguments();
    ASSERT_EQ(read.size() + 1, argv.size());
    // The program name at argv[0] is not among the read arguments, so the indexes differ by one.
    for (size_t i = 1; i < argv.size(); ++i) EXPECT_EQ(read[i - 1].ToUtf8(), argv[i]) << "argument " << i;

    SetProgramArguments({u"/actest", u"名 字"});
    EXPECT_EQ(ProgramArguments(), (std::vector<String>{u"/actest", u"名 字"}));
    // Puts the real arguments back for later tests in this process.
    SetProgramArguments(read);
}

// A file name given to the program whose bytes are no UTF-8 (a name made
// under another encoding) names that file, not one with U+FFFD in its place.
TEST(ProgramArguments, ANameThatIsNoUtf8KeepsItsBytes) {
    std::string self = ::testing::internal::GetArgvs()[0];
    std::string filter = "--gtest_filter=ProgramArguments.AreTheProcessArgumentsWithTheirBytesUntilSet";
    // Neither \xe9 before a space nor \xff can occur in UTF-8.
    std::string name = "/tmp/caf\xe9 \xff.mp4";
    char* argv[] = {self.data(), filter.data(), name.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the arguments read back as other bytes";
}

} // namespace
