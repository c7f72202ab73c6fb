#pragma once
// Optical drives for tests: a mount table's text, the devices that are
// drives, and what they hold. Each question of the media takes the next of
// the answers given; once they run out the last one is given again (a disc,
// before any was given).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "preview/OpticalDrives.h"

class TFakeOpticalDrives : public IOpticalDrives {
public:
    TFakeOpticalDrives(std::string mountInfo, std::set<std::string> drives)
        : mountInfo_(std::move(mountInfo)), drives_(std::move(drives)) {}

    std::string MountInfo() override { return mountInfo_; }
    bool IsOpticalDrive(const std::string& device) override { return drives_.contains(device); }
    TDriveMedia Media(const std::string& device) override {
        std::lock_guard lock(lock_);
        asked_.push_back(device);
        if (!answers_.empty()) {
            last_ = answers_.front();
            answers_.pop_front();
        }
        if (answers_.empty()) taken_.notify_all();
        return last_;
    }

    void Answer(std::initializer_list<TDriveMedia> answers) {
        std::lock_guard lock(lock_);
        answers_.insert(answers_.end(), answers);
    }
    // Waits until every answer given was taken; false when they were not within 20 s.
    bool WaitUntilTaken() {
        std::unique_lock lock(lock_);
        return taken_.wait_for(lock, std::chrono::seconds(20), [this] { return answers_.empty(); });
    }
    // The devices asked about, in order.
    std::vector<std::string> Asked() {
        std::lock_guard lock(lock_);
        return asked_;
    }

private:
    const std::string mountInfo_;
    const std::set<std::string> drives_;
    std::mutex lock_;
    std::condition_variable taken_;
    std::deque<TDriveMedia> answers_;
    TDriveMedia last_ = TDriveMedia::Disc;
    std::vector<std::string> asked_;
};
