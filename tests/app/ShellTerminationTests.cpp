// SIGTERM ends the program like closing its main form: the loop ends, the
// forms go and the settings are saved; and a program without a version block
// cannot read its version. The program under test is app-shell-program,
// started (and signalled) here.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "ShellFolders.h"

extern char** environ;

namespace {

// Generous: the program starts under the sanitizers.
constexpr int kShellProgramPatienceMs = 60000;

class TShellProgram {
public:
    TShellProgram(const std::filesystem::path& home, const char* mode) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The FFmpeg and font libraries keep allocations of their own until the process ends.
        std::vector<std::string> variables = {"OSTREL_HOME=" + home.string(), "HOME=" + home.string(),
                                              "ASAN_OPTIONS=detect_leaks=0", "QT_QPA_PLATFORM=offscreen"};
        const size_t own = variables.size();
        for (char** variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            const auto sameName = [&](size_t i) {
                return text.compare(0, variables[i].find('=') + 1, variables[i], 0, variables[i].find('=') + 1) == 0;
            };
            bool replaced = false;
            for (size_t i = 0; i < own; ++i) replaced = replaced || sameName(i);
            if (!replaced) variables.push_back(text);
        }
        std::vector<char*> environment;
        for (std::string& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        char* argv[] = {const_cast<char*>(SHELL_PROGRAM), const_cast<char*>(mode), nullptr};
        if (posix_spawn(&pid_, SHELL_PROGRAM, &actions, nullptr, argv, environment.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = out[0];
    }
    ~TShellProgram() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    bool Started() const { return pid_ > 0; }
    const std::string& Output() const { return text_; }
    void Signal(int signal) const { kill(pid_, signal); }
    bool WaitForReady() {
        while (text_.find("ready\n") == std::string::npos)
            if (!ReadMore()) return false;
        return true;
    }
    // The wait status once the program has ended; -1 after the wait's limit.
    int WaitForEnd() {
        while (ReadMore()) {}
        if (!eof_) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return status;
    }

private:
    bool ReadMore() {
        pollfd p{output_, POLLIN, 0};
        if (eof_ || poll(&p, 1, kShellProgramPatienceMs) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        text_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
    bool eof_ = false;
    bool ended_ = false;
};

TEST(ShellTermination, SigtermEndsTheProgramAndSavesTheSettings) {
    for (const char* mode : {"idle", "modal"}) {
        SCOPED_TRACE(mode);
        const TShellFolders folders(mode);
        TShellProgram program(folders.Folder(), mode);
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
    TShellProgram program(folders.Folder(), "version");
    ASSERT_TRUE(program.Started());
    const int status = program.WaitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(program.Output(), "Unable to load version info resource\n");
}

} // namespace
