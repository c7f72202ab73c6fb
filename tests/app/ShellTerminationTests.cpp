// SIGTERM ends the program like closing its main form: the loop ends, the
// forms go and the settings are saved; and a program without a version block
// cannot read its version. The program under test is app-shell-program,
// started (and signalled) here.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "ChildProgram.h"
#include "ShellFolders.h"

namespace {

// The shell program at home in Home, started in Mode. The FFmpeg and font
// libraries keep allocations of their own until the process ends.
TChildProgram ShellProgram(const std::filesystem::path& home, const char* mode) {
    return TChildProgram(SHELL_PROGRAM, {mode},
                         {"OSTREL_HOME=" + home.string(), "HOME=" + home.string(), "ASAN_OPTIONS=detect_leaks=0",
                          "QT_QPA_PLATFORM=offscreen"});
}

TEST(ShellTermination, SigtermEndsTheProgramAndSavesTheSettings) {
    for (const char* mode : {"idle", "modal"}) {
        SCOPED_TRACE(mode);
        const TShellFolders folders(mode);
        TChildProgram program = ShellProgram(folders.Folder(), mode);
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.WaitForReady());
        program.Signal(SIGTERM);
        const int status = program.WaitForEnd();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(ReadWholeFile(folders.ConfigFile()).find("<ShutdownWhenDone>1</ShutdownWhenDone>"), std::string::npos)
            << ReadWholeFile(folders.ConfigFile());
    }
}

TEST(ShellTermination, AProgramWithoutAVersionBlockCannotReadItsVersion) {
    const TShellFolders folders;
    TChildProgram program = ShellProgram(folders.Folder(), "version");
    ASSERT_TRUE(program.Started());
    const int status = program.WaitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(program.Output(), "Unable to load version info resource\n");
}

} // namespace
