/*
 * Polls an optical drive from a worker thread and reports each change between disc and no disc.
 * One lock guards the question to the drive, another the request to stop.
 */
#include "preview/DiscWatcher.h"

#include "platform/media/MediaTypes.h"

std::unique_ptr<TDiscWatcher> TDiscWatcher::ForPath(const std::string& path, TOnChange onChange) {
    std::shared_ptr<IOpticalDrives> drives = OpticalDrives();
    std::optional<std::string> device = OpticalDriveOf(path, *drives);
    if (!device) return nullptr;
    return std::make_unique<TDiscWatcher>(std::move(drives), std::move(*device), std::move(onChange));
}

// thread_ is the last member declared, so the locks and flags that Run uses exist before it
// starts.
TDiscWatcher::TDiscWatcher(std::shared_ptr<IOpticalDrives> drives, std::string device, TOnChange onChange,
                           std::chrono::milliseconds interval)
    : drives_(std::move(drives)), device_(std::move(device)), onChange_(std::move(onChange)), interval_(interval),
      thread_([this] { Run(); }) {}

TDiscWatcher::~TDiscWatcher() {
    {
        // Set under the lock, so that Run cannot miss the wake-up between testing stopping_ and
        // starting to wait.
        std::lock_guard lock(stopLock_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

bool TDiscWatcher::DiscPresent() {
    std::lock_guard lock(questionLock_);
    const TDriveMedia media = drives_->Media(device_);
    if (media == TDriveMedia::Unknown || (media == TDriveMedia::Disc) == present_) return present_;
    present_ = media == TDriveMedia::Disc;
    if (onChange_) onChange_(present_ ? EC_DVD_DISC_INSERTED : EC_DVD_DISC_EJECTED);
    return present_;
}

void TDiscWatcher::Run() {
    std::unique_lock lock(stopLock_);
    while (!stop_.wait_for(lock, interval_, [this] { return stopping_; })) {
        // Unlocked during the question, so the destructor can set stopping_ while a slow drive
        // answers; its join still waits for that answer.
        lock.unlock();
        DiscPresent();
        lock.lock();
    }
}
