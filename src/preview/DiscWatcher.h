#pragma once
// Watches the drive a disc plays from, for the DVD mode: a thread of its own
// asks the drive what it holds about once a second (a question that does not
// spin the disc) and tells when the disc goes away (EC_DVD_DISC_EJECTED) and
// when one is back (EC_DVD_DISC_INSERTED), each change once.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "preview/OpticalDrives.h"

class TDiscWatcher {
public:
    // Called with the event's code on the thread that asked the drive, with
    // the watcher's question lock held: it must not ask the watcher again.
    using TOnChange = std::function<void(long code)>;
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    // A watcher of the drive Path (UTF-8) lies on, through the installed
    // drives; null for a path on no drive (a folder or an image on a disk).
    static std::unique_ptr<TDiscWatcher> ForPath(const std::string& path, TOnChange onChange);
    // Asks the drive at Device every Interval, the disc taken as in it at first.
    TDiscWatcher(std::shared_ptr<IOpticalDrives> drives, std::string device, TOnChange onChange,
                 std::chrono::milliseconds interval = kPollInterval);
    // Ends and joins the thread.
    ~TDiscWatcher();
    TDiscWatcher(const TDiscWatcher&) = delete;
    TDiscWatcher& operator=(const TDiscWatcher&) = delete;

    // Asks the drive now, as the thread does: whether the disc is in it. A
    // drive that cannot tell keeps the answer it gave last.
    bool DiscPresent();

private:
    void Run();

    const std::shared_ptr<IOpticalDrives> drives_;
    const std::string device_;
    const TOnChange onChange_;
    const std::chrono::milliseconds interval_;
    // One question at a time, so that each change is told once and in order.
    std::mutex questionLock_;
    bool present_ = true;
    std::mutex stopLock_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};
