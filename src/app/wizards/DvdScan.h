#pragma once
// A disc's titles scanned on a worker thread: a disc whose navigation jumps
// about can take long to scan, and the window answers meanwhile. The answer
// comes on the GUI thread, unless the scan was let go first.

#include <functional>
#include <memory>
#include <stop_token>

#include "engine/DvdNavigation.h"

class TDvdInfo;

class TDvdScan {
public:
    // Info is null when the disc did not open.
    using TAnswer = std::function<void(std::unique_ptr<TDvdInfo> info)>;

    // GUI thread. Scans the disc, folder or image at Path through Open.
    TDvdScan(const String& path, TAnswer answer, TDvdNavigationOpener open = OpenDvdNavigation);
    // The answer is not given; the worker stops after the title it scans and
    // ends on its own (the program waits for it when it exits).
    ~TDvdScan();
    TDvdScan(const TDvdScan&) = delete;
    TDvdScan& operator=(const TDvdScan&) = delete;

private:
    struct TState;
    std::shared_ptr<TState> state_;
    std::stop_source stop_;
};
