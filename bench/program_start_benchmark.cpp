// The converter program started as a desktop starts it, on an X server of the
// benchmark's own (Xvfb, 1600 x 900, no window manager, the root a colour no
// window draws): from the process's start until its main window is mapped and
// painted, and its resident memory once it is idle; on a fresh data folder
// (goals: under 400 ms, under 80 MB) and on a store of 20,000 finished tasks
// (2 KB of settings, 5 KB of log each) and 10 unfinished ones (goal: under
// 1.5 s); on a store of 10,000 tasks of a batch that was stopped, and on one
// of 10,000 unfinished tasks another copy of the program holds (the
// benchmark holds their locks as that copy does, converting two of them)
// (goals: under 1 s). Beside it, in turns, the smallest Qt program of ours
// that shows and paints a window over the screen, started and watched the
// same way.
//
// "Painted" is seen from outside: the largest viewable window on the root
// holds hardly any of the root's colour and is no longer of one colour.
// "Idle" is when the process has used no processor time for 300 ms.
// The last lines are the starts' ratios to the empty window's, the one over
// 10,000 unfinished tasks (the slower of the two) last.
//
//   program_start_benchmark [rounds (default 7)]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "StoredBatchTasks.h"
#include "TaskStoreRows.h"
#include "XScreenWatch.h"
#include "XvfbDisplay.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/tasks/TaskLock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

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

constexpr int kUnfinishedRows = 10000;
constexpr int kConvertingElsewhere = 2;

// A data folder whose store Fill fills, made in this process through the data module.
void MakeStore(const std::filesystem::path& folder, const std::function<void(TdmGlobal&)>& fill) {
    std::filesystem::create_directories(folder);
    setenv("OSTREL_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    InitConfiguration();
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        fill(module);
    }
    DoneConfiguration();
    std::filesystem::current_path(previous);
}

// The unfinished tasks of a batch of kUnfinishedRows files, their outputs
// meant for Folder's "Conversion" folder, each with LastRun; their IDs.
std::vector<int> StoreBatchRows(const std::filesystem::path& folder, TAVLastRun lastRun) {
    const std::filesystem::path outputs = folder / "Conversion";
    std::filesystem::create_directories(outputs);
    const std::vector<int> ids = StoreUnfinishedTasks(kUnfinishedRows, [&](int i) {
        const String name = Format("片段 %.5d", {i});
        auto settings = FinishedBatchSettings(u"/home/user/视频/" + name + u".avi",
                                              String(outputs.string()) + u"/" + name + u".mp4", 1);
        settings->SetLastRun(lastRun);
        if (lastRun == lrStopped) {
            settings->SetStoppedPercent(37);
            settings->SetStoppedSeconds(4);
        } else {
            settings->SetWrittenSize(0);
            settings->SetWrittenTime(0);
        }
        return settings;
    });
    std::printf("store: %d unfinished rows of a batch (%s)\n", kUnfinishedRows,
                lastRun == lrStopped ? "stopped" : "under way in another copy");
    return ids;
}

// What another copy of the program that has tasks under way holds: the locks
// of its tasks (TaskLock.h), through one descriptor of the data folder's lock
// file, the first Converting of them converting.
class TOtherCopyLocks {
public:
    TOtherCopyLocks(const std::filesystem::path& home, const std::vector<int>& ids, int converting) {
        std::filesystem::create_directories(home / "Locks");
        fd_ = ::open((home / "Locks" / "tasks").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) throw Exception(String("cannot open the lock file"));
        for (size_t i = 0; i < ids.size(); ++i) {
            Lock(ids[i], TTaskLockKind::Claimed);
            if (int(i) < converting) Lock(ids[i], TTaskLockKind::Converting);
        }
    }
    ~TOtherCopyLocks() { ::close(fd_); }
    TOtherCopyLocks(const TOtherCopyLocks&) = delete;
    TOtherCopyLocks& operator=(const TOtherCopyLocks&) = delete;

private:
    void Lock(int id, TTaskLockKind kind) {
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = TaskLockByte(id, kind);
        byte.l_len = 1;
        if (::fcntl(fd_, F_OFD_SETLK, &byte) != 0) throw Exception(String("cannot lock a task"));
    }

    int fd_ = -1;
};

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
    const std::filesystem::path large = folder / "store", stopped = folder / "stopped", held = folder / "held",
                                home = folder / "home";
    MakeStore(large, [](TdmGlobal& module) { FillStore(module.dbConfig()); });
    MakeStore(stopped, [&](TdmGlobal&) { StoreBatchRows(stopped, lrStopped); });
    std::vector<int> heldIds;
    MakeStore(held, [&](TdmGlobal&) { heldIds = StoreBatchRows(held, lrNone); });

    const TXvfbDisplay display(kScreenWidth, kScreenHeight);
    display.PaintRootWindow({{0, 0, kScreenWidth, kScreenHeight, kRootColour}});
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/program-start-benchmark", 1);
    TXScreenWatch watch(display.Name(), kRootColour);

    const auto converter = [&](const std::filesystem::path& model) {
        ResetFolder(home, model);
        return Launch(watch, CONVERTER_PROGRAM, home);
    };
    struct TStart {
        std::function<TLaunch()> launch;
        std::vector<TLaunch> launches;
    };
    enum { kFresh, kLarge, kStopped, kHeld, kEmpty };
    TStart starts[] = {
        {[&] { return converter({}); }, {}},
        {[&] { return converter(large); }, {}},
        {[&] { return converter(stopped); }, {}},
        {[&] {
             ResetFolder(home, held);
             const TOtherCopyLocks otherCopy(home, heldIds, kConvertingElsewhere);
             return Launch(watch, CONVERTER_PROGRAM, home);
         },
         {}},
        {[&] {
             ResetFolder(home);
             return Launch(watch, EMPTY_WINDOW_PROGRAM, home);
         },
         {}},
    };
    // A first start of each, untimed, brings the programs' files into the cache;
    // the order turns round each round.
    for (int round = -1; round < rounds; ++round)
        for (int i = 0; i < std::ssize(starts); ++i) {
            TStart& start = starts[round % 2 == 0 ? i : std::ssize(starts) - 1 - i];
            const TLaunch launch = start.launch();
            if (round >= 0) start.launches.push_back(launch);
        }
    const auto median = [&](int start) { return Median(starts[start].launches); };
    const TLaunch fresh = median(kFresh), largeStore = median(kLarge), stoppedRows = median(kStopped),
                  heldRows = median(kHeld), empty = median(kEmpty);
    std::printf("converter on a fresh data folder: painted after %.1f ms (goal: under 400 ms), %.1f MB resident "
                "once idle (goal: under 80 MB)\n",
                fresh.painted * 1e3, fresh.resident);
    std::printf("converter over %d finished and %d unfinished tasks: painted after %.1f ms (goal: under 1.5 s), "
                "%.1f MB resident once idle\n",
                kFinishedTasks, kUnfinishedTasks, largeStore.painted * 1e3, largeStore.resident);
    std::printf("converter over %d stopped tasks: painted after %.1f ms (goal: under 1 s), %.1f MB resident once "
                "idle\n",
                kUnfinishedRows, stoppedRows.painted * 1e3, stoppedRows.resident);
    std::printf("converter beside another copy that has %d unfinished tasks under way: painted after %.1f ms (goal: "
                "under 1 s), %.1f MB resident once idle\n",
                kUnfinishedRows, heldRows.painted * 1e3, heldRows.resident);
    std::printf("empty Qt window: painted after %.1f ms, %.1f MB resident once idle\n", empty.painted * 1e3,
                empty.resident);
    std::printf("ratio fresh converter / empty window (time to painted): %.2f\n", fresh.painted / empty.painted);
    std::printf("ratios over %d unfinished tasks / empty window (time to painted): stopped %.2f, another copy's %.2f\n",
                kUnfinishedRows, stoppedRows.painted / empty.painted, heldRows.painted / empty.painted);
    std::printf("ratio slower start over %d unfinished tasks / empty window (time to painted): %.2f\n",
                kUnfinishedRows, std::max(stoppedRows.painted, heldRows.painted) / empty.painted);
    std::filesystem::remove_all(folder);
    return 0;
}
