#pragma once
// A private PulseAudio server on a null sink, for tests that play through the
// real sound server and record what the sink's monitor hears.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

inline constexpr const char* kNullSink = "ostrel_null";

// A private PulseAudio server on a null sink, its socket in a folder of its
// own; stopped by its process id. The sink renders without rewinds: an idle
// null sink renders up to 2 s of silence ahead, and once a stream asks for a
// short latency it can no longer take back more than that latency, so the
// stream's first bytes would be heard only after the rest of the silence
// (1.7-1.9 s). Without rewinds the sink renders 50 ms at a time. Like a
// desktop's sound server it runs its sink at real-time priority where the
// system allows, so a loaded machine does not starve it: its sink would play
// late while its clients' latency figures still ran on time.
class TPrivatePulseServer {
public:
    TPrivatePulseServer() {
        char folder[] = "/tmp/ostrel-pulse-XXXXXX";
        if (!mkdtemp(folder)) return;
        folder_ = folder;
        socket_ = folder_ + "/native";
        const std::string sink = std::string("module-null-sink norewinds=1 sink_name=") + kNullSink;
        const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
        pid_ = fork();
        if (pid_ == 0) {
            setenv("HOME", folder, 1);
            setenv("XDG_RUNTIME_DIR", folder, 1);
            setenv("XDG_CONFIG_HOME", folder, 1);
            execlp("pulseaudio", "pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--realtime=yes", "--high-priority=yes", "--disable-shm=yes", "--log-target=stderr",
                   "--log-level=error", "-L", sink.c_str(), "-L", protocol.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline && !Running()) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~TPrivatePulseServer() {
        Kill();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    bool Running() const { return pid_ > 0 && std::filesystem::exists(socket_); }
    std::string Address() const { return "unix:" + socket_; }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::string folder_, socket_;
    pid_t pid_ = -1;
};

inline bool HavePulseServerProgram() { return std::system("command -v pulseaudio > /dev/null 2>&1") == 0; }
