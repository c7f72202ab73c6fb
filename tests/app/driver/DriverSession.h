#pragma once
// A driver process (the program worked through its windows) on a data folder,
// as a test talks to it: commands written, what it says read back as records
// of tab-separated fields. With OSTREL_DRIVER_XVFB set every driver shows its
// windows on an X server of the test's own, and the wizards and the screens a
// test names are kept as PNGs.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProgram.h"
#include "engine/XvfbDisplay.h"

using TDriverRecord = std::vector<std::string>;

// One look at the current run: each task's source name with its status and progress column.
struct TDriverSample {
    long long ms = 0;
    struct TTask {
        std::string status;
        std::string progress;
        bool operator==(const TTask&) const = default;
    };
    std::map<std::string, TTask> tasks;

    int Count(const std::string& status) const {
        int count = 0;
        for (const auto& [name, task] : tasks) count += task.status == status;
        return count;
    }
    const TTask* Find(const std::string& name) const {
        const auto found = tasks.find(name);
        return found == tasks.end() ? nullptr : &found->second;
    }
};

// The X server the drivers of this test program show their windows on, when asked for.
inline TXvfbDisplay* DriverDisplay() {
    static std::unique_ptr<TXvfbDisplay> display =
        std::getenv("OSTREL_DRIVER_XVFB") ? std::make_unique<TXvfbDisplay>(1024, 768) : nullptr;
    return display.get();
}

// Where the screens of the test named Shot go; "-" (none) without an X server.
inline std::string DriverShot(const std::string& shot) {
    if (!DriverDisplay()) return "-";
    std::filesystem::create_directories(DRIVER_SCREENS);
    return std::string(DRIVER_SCREENS) + "/" + shot;
}

class TDriverSession {
public:
    // The driver on Home, with Variables ("NAME=value") added to its environment.
    explicit TDriverSession(const std::filesystem::path& home, std::vector<std::string> variables = {})
        : program_(DRIVER_PROGRAM, {}, WithHome(home, std::move(variables))) {
        std::signal(SIGPIPE, SIG_IGN);
    }
    // With OSTREL_DRIVER_OUTPUT set to a folder, all the driver said is kept
    // there as <test>-<pid>.txt.
    ~TDriverSession() {
        const char* folder = std::getenv("OSTREL_DRIVER_OUTPUT");
        if (!folder) return;
        std::ofstream(std::filesystem::path(folder) /
                      (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                       std::to_string(program_.Pid()) + ".txt"))
            << program_.Output();
    }
    TDriverSession(const TDriverSession&) = delete;
    TDriverSession& operator=(const TDriverSession&) = delete;

    TChildProgram& Program() { return program_; }
    bool Ready() { return program_.Started() && program_.WaitForReady(); }

    // Writes Command without waiting for it; its line.
    std::string Send(const TDriverRecord& command) {
        std::string line;
        for (const std::string& field : command) line += (line.empty() ? "" : "\t") + field;
        if (!program_.Write(line + "\n")) ADD_FAILURE() << "the driver took no command " << line;
        return line;
    }
    // Runs Command and answers what it said (neither samples nor alerts) up to its "done".
    std::vector<TDriverRecord> Run(const TDriverRecord& command) {
        const size_t from = Records().size();
        const std::string line = Send(command);
        std::vector<TDriverRecord> said;
        const bool done = program_.WaitUntil([&] {
            said.clear();
            const std::vector<TDriverRecord> records = Records();
            for (size_t i = from; i < records.size(); ++i) {
                if (records[i][0] == "sample" || records[i][0] == "alert") continue;
                if (records[i][0] == "done" && records[i].size() > 1 && records[i][1] == command[0]) return true;
                said.push_back(records[i]);
            }
            return false;
        }, kPatience);
        EXPECT_TRUE(done) << "the driver did not finish " << line << "\n" << Said();
        for (const TDriverRecord& record : said)
            if (record[0] == "error") ADD_FAILURE() << line << ": " << record.back();
        return said;
    }
    // The first record of Said named Name.
    static std::optional<TDriverRecord> Find(const std::vector<TDriverRecord>& said, const std::string& name) {
        for (const TDriverRecord& record : said)
            if (record[0] == name) return record;
        return std::nullopt;
    }

    // Waits until a sample (a newer one than any seen when called) satisfies
    // Done; gives up once the samples have stayed the same for a minute and a
    // half, so that a run the machine's load slows down is waited for as long
    // as it moves.
    bool WaitForSample(const std::function<bool(const TDriverSample&)>& done) {
        size_t next = Samples().size();
        std::map<std::string, TDriverSample::TTask> last;
        auto stalled = std::chrono::steady_clock::now() + kPatience;
        bool met = false;
        program_.WaitUntil([&] {
            const std::vector<TDriverSample> samples = Samples();
            for (; next < samples.size(); ++next) {
                if (done(samples[next])) return met = true;
                if (samples[next].tasks == last) continue;
                last = samples[next].tasks;
                stalled = std::chrono::steady_clock::now() + kPatience;
            }
            return std::chrono::steady_clock::now() > stalled;
        }, kLongestRun);
        return met;
    }

    std::vector<TDriverSample> Samples() const {
        std::vector<TDriverSample> samples;
        for (const TDriverRecord& record : Records()) {
            if (record[0] != "sample" || record.size() < 2) continue;
            TDriverSample sample;
            sample.ms = std::stoll(record[1]);
            for (size_t i = 2; i < record.size(); ++i) {
                const size_t equals = record[i].rfind('=');
                const size_t colon = record[i].find(':', equals);
                if (equals == std::string::npos || colon == std::string::npos) continue;
                sample.tasks[record[i].substr(0, equals)] = {record[i].substr(equals + 1, colon - equals - 1),
                                                            record[i].substr(colon + 1)};
            }
            samples.push_back(std::move(sample));
        }
        return samples;
    }
    // Every record said so far named Name.
    std::vector<TDriverRecord> All(const std::string& name) const {
        std::vector<TDriverRecord> found;
        for (const TDriverRecord& record : Records())
            if (record[0] == name) found.push_back(record);
        return found;
    }
    // Waits until Count records named Name have been said.
    bool WaitFor(const std::string& name, size_t count = 1) {
        return program_.WaitUntil([&] { return All(name).size() >= count; }, kPatience);
    }

    // What the driver said, for a failure's message: everything but the
    // samples, then every tenth sample of the last fifty.
    std::string Said() const {
        const std::vector<TDriverRecord> records = Records();
        std::vector<const TDriverRecord*> samples;
        std::string said;
        const auto add = [&said](const TDriverRecord& record) {
            for (const std::string& field : record) said += field + " ";
            said += "\n";
        };
        for (const TDriverRecord& record : records)
            if (record[0] == "sample") samples.push_back(&record);
            else add(record);
        for (size_t i = samples.size() > 50 ? samples.size() - 50 : 0; i < samples.size(); i += 10) add(*samples[i]);
        if (!samples.empty()) add(*samples.back());
        return said;
    }

    // Closes the main window; the program's wait status once it has ended, -1
    // when it stayed up (the box that refused the close is said as a failure).
    int Quit() {
        if (const auto box = Find(Run({"quit"}), "box")) {
            ADD_FAILURE() << "the program did not close: " << (*box)[2];
            return -1;
        }
        return program_.WaitForEnd();
    }

private:
    static constexpr std::chrono::seconds kPatience{90};
    static constexpr std::chrono::minutes kLongestRun{15};

    static std::vector<std::string> WithHome(const std::filesystem::path& home, std::vector<std::string> variables) {
        std::filesystem::create_directories(home);
        variables.push_back("OSTREL_HOME=" + home.string());
        // The wizard's preview plays no sound here.
        variables.push_back("PULSE_SERVER=unix:/nonexistent/ostrel-driver");
        if (TXvfbDisplay* display = DriverDisplay()) {
            variables.push_back("DISPLAY=" + display->Name());
            variables.push_back("QT_QPA_PLATFORM=xcb");
        }
        return variables;
    }
    std::vector<TDriverRecord> Records() const {
        std::vector<TDriverRecord> records;
        const std::string& text = program_.Output();
        size_t at = 0;
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            TDriverRecord record;
            const std::string line = text.substr(at, end - at);
            size_t field = 0;
            for (size_t tab; (tab = line.find('\t', field)) != std::string::npos; field = tab + 1)
                record.push_back(line.substr(field, tab - field));
            record.push_back(line.substr(field));
            records.push_back(std::move(record));
        }
        return records;
    }

    TChildProgram program_;
};
