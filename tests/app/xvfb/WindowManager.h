#pragma once
// openbox on the test's display for the object's lifetime, ready once it runs
// its start-up command: the window manager a desktop user has.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "XcbProgram.h"

class TWindowManager {
public:
    TWindowManager() {
        // One name a process: test programs running side by side each start their own.
        const std::filesystem::path ready =
            std::filesystem::temp_directory_path() / ("ostrel-converter-wm-ready-" + std::to_string(getpid()));
        std::filesystem::remove(ready);
        pid_ = StartXcbProgram("/usr/bin/openbox", {u"--sm-disable", u"--startup", String("touch " + ready.string())});
        for (int i = 0; i < 200 && pid_ > 0 && !std::filesystem::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready_ = std::filesystem::exists(ready);
        std::filesystem::remove(ready);
    }
    ~TWindowManager() {
        if (pid_ > 0) EndWithSigterm(pid_);
    }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    bool Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};
