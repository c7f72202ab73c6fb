// The converter program started as a desktop starts it, on an X server of the
// benchmark's own (Xvfb, 1600 x 900, no window manager, the root a colour no
// window draws): from the process's start until its main window is mapped and
// painted, and its resident memory once it is idle; on a fresh data folder
// (goals: under 400 ms, under 80 MB) and on a store of 20,000 finished tasks
// (2 KB of settings, 5 KB of log each) and 10 unfinished ones (goal: under
// 1.5 s). Beside it, in turns, the smallest Qt program of ours that shows and
// paints a window over the screen, started and watched the same way.
//
// "Painted" is seen from outside: the largest viewable window on the root
// holds hardly any of the root's colour and is no longer of one colour.
// "Idle" is when the process has used no processor time for 300 ms.
// The last line is the fresh start's ratio to the empty window's.
//
//   program_start_benchmark [rounds (default 7)]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "TaskStoreRows.h"
#include "XScreenWatch.h"
#include "XvfbDisplay.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "platform/rtl/Exceptions.h"

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kScreenWidth = 1600, kScreenHeight = 900;
constexpr uint32_t kRootColour = 0xFF00FF;
constexpr auto kPatience = std::chrono::seconds(30);

double Seconds(TClock::duration span) { return std::chrono::duration<double>(span).count(); }

struct TLaunch {
    double painted = 0; // seconds from the start
    double resident = 0; // MB once idle
};

// Processor time the process has used, in clock ticks; -1 once it is gone.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return -1;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stol(field);
        if (i == 15) system = std::stol(field);
    }
    return user + system;
}

double ResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Waits until Pid has used no processor time for 300 ms (at most 10 s).
void WaitIdle(pid_t pid) {
    const auto deadline = TClock::now() + std::chrono::seconds(10);
    long before = CpuTicks(pid);
    while (TClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long now = CpuTicks(pid);
        if (now == before) return;
        before = now;
    }
}

// Program started with Home as its data and home folder, watched until painted and idle, then ended.
TLaunch Launch(TXScreenWatch& watch, const std::string& program, const std::filesystem::path& home) {
    setenv("OSTREL_HOME", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
    const TClock::time_point start = TClock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw Exception(String("cannot start " + program));
    bool painted = false;
    while (!(painted = watch.Painted()) && TClock::now() - start < kPatience)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    TLaunch launch;
    launch.painted = Seconds(TClock::now() - start);
    if (painted) {
        WaitIdle(pid);
        launch.resident = ResidentMegabytes(pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!painted) throw Exception(String(program + " painted no window within 30 s"));
    return launch;
}

// Medians of each figure.
TLaunch Median(std::vector<TLaunch> launches) {
    const auto middle = [&](double TLaunch::*figure) {
        std::vector<double> values;
        for (const TLaunch& launch : launches) values.push_back(launch.*figure);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {middle(&TLaunch::painted), middle(&TLaunch::resident)};
}

// A data folder holding the large store, made in this process through the data module.
void MakeLargeStore(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    setenv("OSTREL_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    InitConfiguration();
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        FillStore(module.dbConfig());
    }
    DoneConfiguration();
    std::filesystem::current_path(previous);
}

// Folder emptied, or made a copy of Model.
void ResetFolder(const std::filesystem::path& folder, const std::filesystem::path& model = {}) {
    std::filesystem::remove_all(folder);
    if (model.empty()) std::filesystem::create_directories(folder);
    else std::filesystem::copy(model, folder, std::filesystem::copy_options::recursive);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const std::filesystem::path folder = NewBenchFolder("program-start");
    if (folder.empty()) return 1;
    const std::filesystem::path store = folder / "store", home = folder / "home";
    MakeLargeStore(store);

    const TXvfbDisplay display(kScreenWidth, kScreenHeight);
    display.PaintRootWindow({{0, 0, kScreenWidth, kScreenHeight, kRootColour}});
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/program-start-benchmark", 1);
    TXScreenWatch watch(display.Name(), kRootColour);

    std::vector<TLaunch> fresh, large, empty;
    // A first start of each, untimed, brings the programs' files into the cache.
    for (int round = -1; round < rounds; ++round) {
        TLaunch a, b, c;
        const auto converter = [&](const std::filesystem::path& model) {
            ResetFolder(home, model);
            return Launch(watch, CONVERTER_PROGRAM, home);
        };
        const auto reference = [&] {
            ResetFolder(home);
            return Launch(watch, EMPTY_WINDOW_PROGRAM, home);
        };
        if (round % 2 == 0) {
            a = converter({});
            c = reference();
            b = converter(store);
        } else {
            c = reference();
            b = converter(store);
            a = converter({});
        }
        if (round < 0) continue;
        fresh.push_back(a);
        large.push_back(b);
        empty.push_back(c);
    }
    const TLaunch freshMedian = Median(fresh), largeMedian = Median(large), emptyMedian = Median(empty);
    std::printf("converter on a fresh data folder: painted after %.1f ms (goal: under 400 ms), %.1f MB resident "
                "once idle (goal: under 80 MB)\n",
                freshMedian.painted * 1e3, freshMedian.resident);
    std::printf("converter over %d finished and %d unfinished tasks: painted after %.1f ms (goal: under 1.5 s), "
                "%.1f MB resident once idle\n",
                kFinishedTasks, kUnfinishedTasks, largeMedian.painted * 1e3, largeMedian.resident);
    std::printf("empty Qt window: painted after %.1f ms, %.1f MB resident once idle\n", emptyMedian.painted * 1e3,
                emptyMedian.resident);
    std::printf("ratio fresh converter / empty window (time to painted): %.2f\n",
                freshMedian.painted / emptyMedian.painted);
    std::filesystem::remove_all(folder);
    return 0;
}
