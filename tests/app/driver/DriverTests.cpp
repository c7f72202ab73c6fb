// The user's flows end to end: the program in driver processes of its own,
// worked through its windows, on a data folder of the test's own; what the
// windows showed comes back as the driver's records.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "DriverSession.h"
#include "FileSystemFaults.h"
#include "FreshTestFolder.h"
#include "ProcessStatus.h"
#include "app/program/ProgramMain.h"
#include "app/tasks/TaskDatabase.h"
#include "support/sqlite/SQLiteConnection.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdFaults.h"
#include "engine/TestDvdHostile.h"
#include "engine/TestMedia.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SyncObjs.h"
#include "support/utils/ChildProcess.h"

namespace {

const std::string kProfiles = "常用视频";
const std::string kProfile = "MP4 视频 兼容旧设备 (MPEG-4 + AAC, 原始尺寸)";
const std::string kH264Profile = "MP4 视频 (H.264 + AAC, 原始尺寸)";
constexpr int kClipRate = 10;
// Two slots: the processor count the drivers plan for is one.
const std::string kOneProcessor = "OSTREL_DRIVER_PROCESSORS=1";

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The progress column as a number ("12.5%").
double Percent(const std::string& text) { return text.empty() ? 0 : std::stod(text); }

// Every sample's progress of the task Name, in order, where the task was listed.
std::vector<double> ProgressOf(const std::vector<TDriverSample>& samples, const std::string& name) {
    std::vector<double> progress;
    for (const TDriverSample& sample : samples)
        if (const TDriverSample::TTask* task = sample.Find(name)) progress.push_back(Percent(task->progress));
    return progress;
}

// Each sample's count of tasks that convert: those shown running, but for a
// run that has ended (its progress back below what it showed before), which
// shows running until its completion has been filed on the main thread, a
// moment after its slot went to the next one.
std::vector<int> Converting(const std::vector<TDriverSample>& samples) {
    std::map<std::string, double> reached;
    std::vector<int> counts;
    for (const TDriverSample& sample : samples) {
        int count = 0;
        for (const auto& [name, task] : sample.tasks) {
            double& most = reached[name];
            count += task.status == "running" && Percent(task.progress) >= most;
            most = std::max(most, Percent(task.progress));
        }
        counts.push_back(count);
    }
    return counts;
}
int MostConverting(const std::vector<TDriverSample>& samples) {
    const std::vector<int> counts = Converting(samples);
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

int Rises(const std::vector<double>& values) {
    int rises = 0;
    for (size_t i = 1; i < values.size(); ++i) rises += values[i] > values[i - 1];
    return rises;
}

// Seconds of the file's pictures (its sound ends on a whole frame of the audio coder, a little later).
double Duration(const std::string& file) {
    const TTestMediaInfo info = ReadTestMedia(String(file));
    const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
    return video ? video->end - video->start : 0;
}

// The date the program's lists show for the last write of File.
std::string ShownWriteDate(const std::filesystem::path& file) {
    TDateTime written;
    if (!FileAge(String(file.string()), written)) return "no file " + file.string();
    const TFormatSettings kept = FormatSettings();
    SetShellFormatSettings();
    const std::string shown = DateTimeToStr(written).ToUtf8();
    FormatSettings() = kept;
    return shown;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every conversion slot of the drivers on Home, held by the test while it
// lives: their tasks wait. (The slots are files under the data folder.)
class THeldSlots {
public:
    THeldSlots(const std::filesystem::path& home, int slots) {
        const std::string testHome = std::getenv("OSTREL_HOME");
        setenv("OSTREL_HOME", home.c_str(), 1);
        semaphore_ = std::make_unique<TSemaphore>(0, slots, u"ThreadSem");
        setenv("OSTREL_HOME", testHome.c_str(), 1);
    }

private:
    std::unique_ptr<TSemaphore> semaphore_;
};

// Mounts of the test's own, held by a child process while it lives: the data
// folder Data on an empty file system of Bytes and, when given, the folder
// NoAttributes on one that keeps no extended attributes. Drivers started with
// MountsOf() work on them, the test reaches them through Seen.
class TSharedMounts {
public:
    TSharedMounts(const std::filesystem::path& data, size_t bytes, std::optional<std::filesystem::path> noAttributes)
        : holder_([=](TChildProcess& self) {
              std::filesystem::create_directories(data);
              MountPrivateTmpfs(data, bytes);
              if (noAttributes) {
                  std::filesystem::create_directories(*noAttributes);
                  MountPrivateRamfs(*noAttributes);
              }
              self.Report(std::to_string(getpid()));
              self.WaitUntilLetGo();
          }) {
        pid_ = holder_.ReadLine();
        if (pid_.empty() || !std::isdigit(static_cast<unsigned char>(pid_[0])))
            throw std::runtime_error("the mounts were not made: " + pid_);
    }
    std::string MountsOf() const { return "OSTREL_DRIVER_MOUNTS_OF=" + pid_; }
    // Path as the drivers see it.
    std::filesystem::path Seen(const std::filesystem::path& path) const {
        return "/proc/" + pid_ + "/root" + path.string();
    }

private:
    TChildProcess holder_;
    std::string pid_;
};

class DriverTest : public testing::Test {
protected:
    // A clip of Seconds at ten pictures a second; Long ones have a larger picture, so they convert for a while.
    std::string Clip(const std::string& name, int seconds, bool large = false) const {
        return Clip(name, seconds, large ? 320 : 64, large ? 240 : 48);
    }
    std::string Clip(const std::string& name, int seconds, int width, int height) const {
        const std::filesystem::path path = clips_ / name;
        std::filesystem::copy_file(WrittenClip(seconds, width, height, path.extension().string()), path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path.string();
    }
    // The clip of Seconds at Width x Height in the container of Extension,
    // written once per test program (the long ones take a while to encode) and only read after.
    static std::filesystem::path WrittenClip(int seconds, int width, int height, const std::string& extension) {
        const std::filesystem::path folder = std::filesystem::path(std::getenv("OSTREL_HOME")) / "driver-clips";
        const std::filesystem::path path = folder / (std::to_string(seconds) + "s-" + std::to_string(width) + "x" +
                                                     std::to_string(height) + extension);
        if (std::filesystem::exists(path)) return path;
        std::filesystem::create_directories(folder);
        const std::filesystem::path part = path.string() + ".part" + extension;
        WriteTestMedia(String(part.string()), {VideoTrack(width, height), AudioTrack(1)}, seconds * kClipRate);
        std::filesystem::rename(part, path);
        return path;
    }
    // The category Name with its folder, made through "新建分类"; its folder.
    std::string NewCategory(TDriverSession& driver, const std::string& name) const {
        const std::string folder = (folder_ / "out" / name).string();
        const auto said = driver.Run({"category", name, folder});
        const auto made = TDriverSession::Find(said, "category");
        EXPECT_TRUE(made && (*made)[1] == name && (*made)[3] == folder);
        return folder;
    }
    // Converts Clip into Category through the wizard; the task's output file.
    static std::string Convert(TDriverSession& driver, const std::string& clip, const std::string& category,
                               const std::string& shots = "-") {
        const auto said = driver.Run({"convert", clip, category, kProfiles, kProfile, shots});
        const auto task = TDriverSession::Find(said, "task");
        EXPECT_TRUE(task.has_value()) << "no task for " << clip;
        return task ? (*task)[1] : std::string();
    }
    static bool Listed(const TDriverSample& sample, const std::string& name, const std::string& status) {
        const TDriverSample::TTask* task = sample.Find(name);
        return task && task->status == status;
    }
    // Runs Action ("pause", "start", "stop") on the row of File; whether the action was enabled.
    static bool Act(TDriverSession& driver, const std::string& action, const std::string& file) {
        const auto said = TDriverSession::Find(driver.Run({action, file}), "action");
        return said && (*said)[3] == "enabled";
    }
    static std::string Screen(TDriverSession& driver, const std::string& shot) {
        const std::string path = DriverShot(shot);
        if (path != "-") driver.Run({"screenshot", path + ".png"});
        return path;
    }

    std::filesystem::path folder_ = FreshTestFolder("driver");
    std::filesystem::path home_ = folder_ / "home";
    std::filesystem::path clips_ = [this] {
        std::filesystem::create_directories(folder_ / "clips");
        return folder_ / "clips";
    }();
};

TEST_F(DriverTest, OneFileGoesFromTheWizardThroughItsRunIntoItsCategoryAndStaysThere) {
    // Pictures of 1280 x 720 to H.264: a conversion long enough for its progress to be seen.
    const std::string clip = Clip("片段 一.avi", 4, 1280, 720);
    std::string folder, output;
    {
        TDriverSession driver(home_);
        ASSERT_TRUE(driver.Ready());
        folder = NewCategory(driver, "测试");
        const auto said = driver.Run({"convert", clip, "测试", kProfiles, kH264Profile, DriverShot("wizard")});
        const auto preview = TDriverSession::Find(said, "preview");
        ASSERT_TRUE(preview.has_value()) << driver.Said();
        EXPECT_EQ((*preview)[1], clip);
        EXPECT_NE((*preview)[2].find("Duration: 0:00:04"), std::string::npos) << (*preview)[2];
        ASSERT_TRUE(TDriverSession::Find(said, "task"));
        output = (*TDriverSession::Find(said, "task"))[1];
        EXPECT_EQ(output, folder + "/片段 一.mp4");

        // The row leaves the current run once finished.
        ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); }));
        const std::vector<TDriverSample> samples = driver.Samples();
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](const TDriverSample& s) {
            return Listed(s, "片段 一.avi", "waiting") || Listed(s, "片段 一.avi", "running");
        }));
        EXPECT_GE(Rises(ProgressOf(samples, "片段 一.avi")), 2) << driver.Said();
        ASSERT_TRUE(driver.WaitFor("alert"));
        EXPECT_NE(driver.All("alert")[0][1].find("片段 一.mp4"), std::string::npos);
        Screen(driver, "one-file-finished");

        const auto listed = driver.Run({"show", "测试"});
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0][2], "1");
        const TDriverRecord& row = listed[1];
        EXPECT_EQ(row[1], "片段 一.avi");
        EXPECT_EQ(row[3], "片段 一.mp4");
        EXPECT_EQ(row[4], std::to_string(std::filesystem::file_size(output) / 1024) + "KB");
        EXPECT_EQ(row[2], std::to_string(std::filesystem::file_size(clip) / 1024) + "KB");
        EXPECT_EQ(row[7].substr(0, row[7].find(' ')), FormatDateTime(u"yyyy/m/d", Now()).ToUtf8());
        const int status = driver.Quit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(driver.All("exited").empty());
    }
    {
        TDriverSession again(home_);
        ASSERT_TRUE(again.Ready());
        const auto listed = again.Run({"show", "测试"});
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[1][1], "片段 一.avi");
        EXPECT_EQ(listed[1][3], "片段 一.mp4");
        EXPECT_EQ(again.Quit(), 0);
    }
    const TTestMediaInfo info = ReadTestMedia(String(output));
    ASSERT_TRUE(info.Find(AVMEDIA_TYPE_VIDEO) && info.Find(AVMEDIA_TYPE_AUDIO));
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->codec, "h264");
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_AUDIO)->codec, "aac");
    EXPECT_NEAR(Duration(output), 4.0, 1.0 / kClipRate);
}

TEST_F(DriverTest, PauseGivesTheSlotToAWaitingTaskAndStopKeepsAShorterFileThatAStartRedoes) {
    // Long enough that the first two still convert once the third is added.
    constexpr int kSeconds = 240;
    const std::string a = Clip("a.avi", kSeconds, true), b = Clip("b.avi", kSeconds, true),
                      c = Clip("c.avi", kSeconds, true);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    Convert(driver, a, "测试");
    Convert(driver, b, "测试");
    const std::string cOutput = Convert(driver, c, "测试");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) {
        return Listed(s, "a.avi", "running") && Listed(s, "b.avi", "running") && Listed(s, "c.avi", "waiting");
    })) << driver.Said();

    EXPECT_TRUE(Act(driver, "pause", "a.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) {
        return Listed(s, "a.avi", "paused") && Listed(s, "c.avi", "running");
    })) << "the paused task's slot goes to the waiting one\n" << driver.Said();
    const std::string pausedAt = driver.Samples().back().Find("a.avi")->progress;
    Screen(driver, "pause-running");

    // Resumed, it goes on only once it has a slot again: while the other two
    // convert it stays where it was paused.
    EXPECT_TRUE(Act(driver, "start", "a.avi"));
    const size_t resumed = driver.Samples().size();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(Act(driver, "stop", "c.avi"));
    const std::vector<TDriverSample> meanwhile = driver.Samples();
    for (size_t i = resumed; i < meanwhile.size(); ++i) {
        if (Listed(meanwhile[i], "b.avi", "running") && Listed(meanwhile[i], "c.avi", "running")) {
            EXPECT_EQ(meanwhile[i].Find("a.avi")->progress, pausedAt) << "at " << meanwhile[i].ms;
        }
    }
    EXPECT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "c.avi", "stopped"); }));
    const TDriverRecord stoppedLog = TDriverSession::Find(driver.Run({"log", "c.avi"}), "log").value();
    EXPECT_TRUE(stoppedLog.back().starts_with("转换已停止：进度 ") &&
                stoppedLog.back().ends_with("已转换的部分保留在：" + cOutput))
        << stoppedLog.back();
    EXPECT_TRUE(driver.WaitForSample([&](const TDriverSample& s) {
        return s.Find("a.avi") && Percent(s.Find("a.avi")->progress) > Percent(pausedAt);
    })) << "the stopped task's slot goes to the resumed one\n" << driver.Said();
    Screen(driver, "pause-stopped");
    ASSERT_TRUE(std::filesystem::exists(cOutput));
    EXPECT_LT(Duration(cOutput), kSeconds - 1.0) << "the stopped run's file is shorter";

    EXPECT_TRUE(Act(driver, "start", "c.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    EXPECT_NEAR(Duration(cOutput), kSeconds, 1.0 / kClipRate) << "converted again to the same file";
    EXPECT_EQ(driver.Quit(), 0);
}

TEST_F(DriverTest, ABatchOfFiveRunsTwoAtATimeEachIntoItsOwnFile) {
    std::vector<std::string> clips;
    for (const char* name : {"一.avi", "二.avi", "三.avi", "四.avi", "五.avi"}) clips.push_back(Clip(name, 10, true));
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    TDriverRecord command = {"batch", "测试", kProfiles, kProfile, DriverShot("batch")};
    command.insert(command.end(), clips.begin(), clips.end());
    const auto said = driver.Run(command);
    EXPECT_EQ(TDriverSession::Find(said, "files").value_or(TDriverRecord{"", ""})[1], "5");
    std::set<std::string> outputs;
    for (const TDriverRecord& record : said)
        if (record[0] == "task") outputs.insert(record[1]);
    EXPECT_EQ(outputs.size(), 5u);

    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); }))
        << driver.Said();
    const std::vector<TDriverSample> samples = driver.Samples();
    int mostWaiting = 0;
    for (const TDriverSample& sample : samples) {
        mostWaiting = std::max(mostWaiting, sample.Count("waiting"));
        EXPECT_EQ(sample.Count("failed"), 0);
    }
    EXPECT_EQ(MostConverting(samples), 2);
    EXPECT_GE(mostWaiting, 3);
    for (const std::string& output : outputs) EXPECT_NEAR(Duration(output), 10.0, 1.0 / kClipRate) << output;
    EXPECT_TRUE(driver.WaitFor("alert", 5));
    std::set<std::string> alerted;
    for (const TDriverRecord& alert : driver.All("alert")) alerted.insert(alert[1]);
    EXPECT_EQ(alerted.size(), 5u) << "one alert for each file";
    EXPECT_EQ(driver.Quit(), 0);
}

// After a batch the program gives back what the batch took: its resident
// memory comes back near what it was before the first conversion, once the
// conversions and their alerts are over. A sanitizer's allocator keeps what is
// freed for a while, so there only the file pages are weighed: those of the
// conversion libraries, mapped at the first conversion.
TEST_F(DriverTest, AfterABatchTheProgramGivesBackWhatItTook) {
#if defined(__SANITIZE_ADDRESS__)
    const char* figure = "RssFile:";
#else
    const char* figure = "VmRSS:";
#endif
    std::vector<std::string> clips;
    std::filesystem::create_directories(clips_ / "memory");
    for (int i = 1; i <= 20; ++i) clips.push_back(Clip("memory/片段 " + std::to_string(i) + ".avi", 1));
    TDriverSession driver(home_);
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    const pid_t pid = driver.Program().Pid();
    const long idle = ProcessStatusFigure(figure, pid);
    TDriverRecord command = {"batch", "测试", kProfiles, kProfile, "-"};
    command.insert(command.end(), clips.begin(), clips.end());
    driver.Run(command);
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    const long most = ProcessStatusFigure(figure, pid);
    long after = most;
    for (const long long until = NowMs() + 60'000; after * 2 > idle * 3 && NowMs() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        after = ProcessStatusFigure(figure, pid);
    }
    EXPECT_LE(after * 2, idle * 3) << figure << " idle " << idle << " KB, after the batch " << most << " KB";
    EXPECT_EQ(driver.Quit(), 0);
}

// A batch of a few hundred files chosen at once in the file dialog: each
// gets a task with a file of its own, listed and stored (a copy started after
// the program was killed lists every one, waiting again), and the window
// answers meanwhile.
// The slots are held, so that every task waits.
TEST_F(DriverTest, ABatchOfThreeHundredFilesIsListedAndStoredWhole) {
    constexpr size_t kFiles = 300;
    std::set<std::string> names;
    std::filesystem::create_directories(clips_ / "batch");
    const std::string first = Clip("batch/片段 1.avi", 1);
    names.insert("片段 1.avi");
    for (size_t i = 2; i <= kFiles; ++i) {
        const std::string name = "片段 " + std::to_string(i) + ".avi";
        std::filesystem::copy_file(first, clips_ / "batch" / name);
        names.insert(name);
    }
    const THeldSlots slots(home_, 2);
    {
        TDriverSession driver(home_, {kOneProcessor});
        ASSERT_TRUE(driver.Ready());
        NewCategory(driver, "测试");
        const auto said = driver.Run({"batch-folder", "测试", kProfiles, kProfile, "-", (clips_ / "batch").string()});
        EXPECT_EQ(TDriverSession::Find(said, "files").value_or(TDriverRecord{"", ""})[1], std::to_string(kFiles));
        std::set<std::string> outputs;
        for (const TDriverRecord& record : said)
            if (record[0] == "task") outputs.insert(record[1]);
        EXPECT_EQ(outputs.size(), kFiles) << "a file of its own for each";
        ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.Count("waiting") == int(kFiles); }))
            << driver.Said();
        const auto listed = driver.Run({"show", "root"});
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed[0][2], std::to_string(kFiles));
        driver.Program().Signal(SIGKILL);
        driver.Program().WaitForEnd();
    }
    TDriverSession again(home_, {kOneProcessor});
    ASSERT_TRUE(again.Ready());
    std::set<std::string> rows;
    for (const TDriverRecord& record : again.Run({"show", "root"}))
        if (record[0] == "row") rows.insert(record[1]);
    EXPECT_EQ(rows, names);
    // None had begun: each waits again for the slots still held.
    ASSERT_TRUE(again.WaitForSample([](const TDriverSample& s) { return s.Count("waiting") == int(kFiles); }))
        << again.Said();
    again.Program().Signal(SIGKILL);
    again.Program().WaitForEnd();
}

// Sources of one name in one batch: each task writes a file of its own (the
// first free "<name>_<n>"), whole, with its own source's length.
TEST_F(DriverTest, SourcesOfOneNameInABatchEachGetAFileOfTheirOwn) {
    const struct {
        std::string profiles, profile;
        std::vector<std::pair<std::string, int>> clips; // name, seconds
        std::vector<std::string> outputs;
    } batches[] = {
        {"常用音频",
         "MP3 音频 标准音质 (MP3, 128 kbps, 44100 Hz)",
         {{"audio.flac", 2}, {"audio.mp3", 3}, {"audio.opus", 4}, {"audio.wav", 5}},
         {"audio.mp3", "audio_1.mp3", "audio_2.mp3", "audio_3.mp3"}},
        {kProfiles, kProfile, {{"a/x.avi", 3}, {"b/x.mkv", 6}}, {"x.mp4", "x_1.mp4"}},
    };
    const std::map<std::string, TTestTrack> audioTracks = {{".flac", AudioTrack(1, "flac")},
                                                           {".mp3", AudioTrack(1, "libmp3lame", 44100)},
                                                           {".opus", AudioTrack(1, "libopus", 48000)},
                                                           {".wav", AudioTrack(1)}};
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    const std::string folder = NewCategory(driver, "测试");
    for (const auto& batch : batches) {
        SCOPED_TRACE(batch.outputs[0]);
        TDriverRecord command = {"batch", "测试", batch.profiles, batch.profile, "-"};
        std::multiset<int> lengths;
        for (const auto& [name, seconds] : batch.clips) {
            const std::filesystem::path path = clips_ / name;
            std::filesystem::create_directories(path.parent_path());
            const std::string extension = path.extension().string();
            if (audioTracks.contains(extension))
                WriteTestMedia(String(path.string()), {audioTracks.at(extension)}, seconds * kClipRate);
            else
                Clip(name, seconds);
            command.push_back(path.string());
            lengths.insert(seconds);
        }
        std::set<std::string> outputs;
        for (const TDriverRecord& record : driver.Run(command))
            if (record[0] == "task") outputs.insert(record[1]);
        std::set<std::string> expected;
        for (const std::string& output : batch.outputs) expected.insert(folder + "/" + output);
        EXPECT_EQ(outputs, expected) << driver.Said();
        ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
        std::multiset<int> written;
        for (const std::string& output : outputs) {
            const TTestMediaInfo info = ReadTestMedia(String(output));
            const TTestStreamInfo* audio = info.Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_NE(audio, nullptr) << output;
            written.insert(static_cast<int>(std::lround(audio->decoded)));
        }
        EXPECT_EQ(written, lengths) << "each source in a file of its own, whole";
    }
    for (const TDriverSample& sample : driver.Samples()) EXPECT_EQ(sample.Count("failed"), 0);
    EXPECT_EQ(driver.Quit(), 0);
}

// A second conversion of one source goes to a new file; the first stays byte for byte.
TEST_F(DriverTest, ConvertingASourceAgainLeavesTheFirstFileAsItWas) {
    const std::string clip = Clip("clip.avi", 3);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    const std::string folder = NewCategory(driver, "测试");
    const std::string first = Convert(driver, clip, "测试");
    EXPECT_EQ(first, folder + "/clip.mp4");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    const std::string firstBytes = FileText(first);
    ASSERT_FALSE(firstBytes.empty());

    Clip("clip.avi", 5);
    const std::string second = Convert(driver, clip, "测试", DriverShot("convert-again"));
    EXPECT_EQ(second, folder + "/clip_1.mp4");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    EXPECT_TRUE(FileText(first) == firstBytes) << "the first file changed";
    EXPECT_NEAR(Duration(first), 3.0, 1.0 / kClipRate);
    EXPECT_NEAR(Duration(second), 5.0, 1.0 / kClipRate);
    EXPECT_EQ(driver.Quit(), 0);
}

// A file that comes at a waiting task's name stays: the task writes the next
// free name, and its row shows that name.
TEST_F(DriverTest, AFileThatComesAtAWaitingTasksNameStaysAndTheTaskWritesTheNextFreeName) {
    constexpr int kSeconds = 240;
    const std::string a = Clip("a.avi", kSeconds, true), b = Clip("b.avi", kSeconds, true), c = Clip("c.avi", 3);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    const std::string folder = NewCategory(driver, "测试");
    Convert(driver, a, "测试");
    Convert(driver, b, "测试");
    const std::string cOutput = Convert(driver, c, "测试");
    ASSERT_EQ(cOutput, folder + "/c.mp4");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "c.avi", "waiting"); }))
        << driver.Said();
    std::ofstream(cOutput, std::ios::binary) << "the user's";

    EXPECT_TRUE(Act(driver, "stop", "a.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return !s.Find("c.avi"); })) << driver.Said();
    EXPECT_EQ(FileText(cOutput), "the user's");
    EXPECT_NEAR(Duration(folder + "/c_1.mp4"), 3.0, 1.0 / kClipRate);
    const auto listed = driver.Run({"show", "测试"});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1][1], "c.avi");
    EXPECT_EQ(listed[1][3], "c_1.mp4");
    EXPECT_TRUE(Act(driver, "stop", "b.avi"));
    EXPECT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "b.avi", "stopped"); }));
    EXPECT_EQ(driver.Quit(), 0);
}

// The PNG sequence chosen after the preselected JPEG one, then a video
// profile in the next wizard (which starts from the PNG one): each profile's
// whole suffix replaces the previous one's.
TEST_F(DriverTest, AnImageSequenceAndAVideoAfterItEachGetTheirProfilesSuffix) {
    const std::string clip = Clip("clip.avi", 2);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    const std::string folder = NewCategory(driver, "测试");
    const auto pictures = driver.Run({"convert", clip, "测试", "图片与动画", "PNG 图片序列 (原始尺寸, 每帧一张)",
                                      DriverShot("sequence")});
    ASSERT_TRUE(TDriverSession::Find(pictures, "task"));
    EXPECT_EQ((*TDriverSession::Find(pictures, "task"))[1], folder + "/clip-%05d.png");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    for (int picture : {1, 2 * kClipRate}) {
        char name[32];
        std::snprintf(name, sizeof name, "/clip-%05d.png", picture);
        EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
    }

    const std::string video = Convert(driver, clip, "测试", DriverShot("after-sequence"));
    EXPECT_EQ(video, folder + "/clip.mp4");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    EXPECT_NEAR(Duration(video), 2.0, 1.0 / kClipRate);
    for (const TDriverSample& sample : driver.Samples()) EXPECT_EQ(sample.Count("failed"), 0);
    EXPECT_EQ(driver.Quit(), 0);
}

TEST_F(DriverTest, AKilledProgramLeavesItsConversionsFailedWithTheirLogsAndNoSlotHeld) {
    // Long enough that both still convert a second after their logs were taken,
    // and that the new task still converts when the restarted one begins.
    const std::string a = Clip("a.avi", 240, true), b = Clip("b.avi", 240, true), fresh = Clip("c.avi", 120, true);
    TDriverRecord aLog, bLog;
    {
        TDriverSession driver(home_, {kOneProcessor});
        ASSERT_TRUE(driver.Ready());
        NewCategory(driver, "测试");
        Convert(driver, a, "测试");
        Convert(driver, b, "测试");
        ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) {
            return Listed(s, "a.avi", "running") && Listed(s, "b.avi", "running") &&
                   Percent(s.Find("a.avi")->progress) > 0 && Percent(s.Find("b.avi")->progress) > 0;
        }));
        aLog = TDriverSession::Find(driver.Run({"log", "a.avi"}), "log").value();
        bLog = TDriverSession::Find(driver.Run({"log", "b.avi"}), "log").value();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) {
            return Listed(s, "a.avi", "running") && Listed(s, "b.avi", "running");
        })) << "both still converting at the kill";
        driver.Program().Signal(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(driver.Program().WaitForEnd()));
    }
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) {
        return Listed(s, "a.avi", "failed") && Listed(s, "b.avi", "failed");
    }));
    Screen(driver, "killed-failed");
    for (const TDriverRecord* before : {&aLog, &bLog}) {
        const TDriverRecord after = TDriverSession::Find(driver.Run({"log", (*before)[1]}), "log").value();
        ASSERT_GT(after.size(), before->size()) << (*before)[1] << ": the lines logged a second before the kill";
        EXPECT_TRUE(std::equal(before->begin() + 2, before->end(), after.begin() + 2)) << (*before)[1];
        EXPECT_EQ(after.back(), "转换因程序退出而中断，未完成的输出文件已删除") << (*before)[1];
    }
    // The killed runs' partial files are gone.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out" / "测试"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    // Both slots are free: a new task and a restarted one run at once.
    Convert(driver, fresh, "测试");
    EXPECT_TRUE(Act(driver, "start", "a.avi"));
    EXPECT_TRUE(driver.WaitForSample([](const TDriverSample& s) {
        return Listed(s, "c.avi", "running") && Listed(s, "a.avi", "running");
    })) << driver.Said();
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return !s.Find("a.avi"); }));
    EXPECT_NEAR(Duration((folder_ / "out" / "测试" / "a.mp4").string()), 240.0, 1.0 / kClipRate);
    EXPECT_EQ(driver.Quit(), 0);
}

TEST_F(DriverTest, TwoCopiesOnOneDataFolderShareTheirSlotsAndAKilledCopysSlotGoesOn) {
    // Long enough that the first copy has finished neither when it is killed,
    // however long the second takes to start and to make its task.
    const std::string a = Clip("a.avi", 600, true), b = Clip("b.avi", 600, true), c = Clip("c.avi", 10, true);
    TDriverSession first(home_, {kOneProcessor});
    ASSERT_TRUE(first.Ready());
    NewCategory(first, "测试");
    Convert(first, a, "测试");
    Convert(first, b, "测试");
    ASSERT_TRUE(first.WaitForSample([](const TDriverSample& s) { return s.Count("running") == 2; }));

    TDriverSession second(home_, {kOneProcessor});
    ASSERT_TRUE(second.Ready());
    // The first copy's tasks show as running here, and cannot be started here.
    ASSERT_TRUE(second.WaitForSample([](const TDriverSample& s) {
        return Listed(s, "a.avi", "elsewhere") && Listed(s, "b.avi", "elsewhere");
    })) << second.Said();
    EXPECT_FALSE(Act(second, "start", "a.avi"));
    EXPECT_FALSE(Act(second, "stop", "a.avi"));
    Convert(second, c, "测试");
    ASSERT_TRUE(second.WaitForSample([](const TDriverSample& s) { return Listed(s, "c.avi", "waiting"); }));
    Screen(second, "two-copies-elsewhere");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(Listed(first.Samples().back(), "a.avi", "running")) << "the first copy finished before the kill";
    const long long killed = NowMs();
    first.Program().Signal(SIGKILL);
    first.Program().WaitForEnd();
    // The killed copy's slot goes on to the waiting task, which held none while that copy lived.
    ASSERT_TRUE(second.WaitForSample([](const TDriverSample& s) { return Listed(s, "c.avi", "running"); }));
    for (const TDriverSample& sample : second.Samples())
        EXPECT_FALSE(sample.ms < killed && Listed(sample, "c.avi", "running")) << "at " << sample.ms;

    // Never more than two converted at once across the copies: each sample of
    // the first against the second's sample before it, where the second stayed
    // the same from that sample to the one after.
    const std::vector<TDriverSample> ones = first.Samples(), twos = second.Samples();
    const std::vector<int> oneCounts = Converting(ones), twoCounts = Converting(twos);
    for (size_t i = 0; i < ones.size() && ones[i].ms < killed; ++i) {
        const auto after = std::find_if(twos.begin(), twos.end(), [&](const TDriverSample& s) { return s.ms > ones[i].ms; });
        if (after == twos.begin() || after == twos.end()) continue;
        const size_t before = size_t(after - twos.begin()) - 1;
        if (twoCounts[before] != twoCounts[before + 1]) continue;
        EXPECT_LE(oneCounts[i] + twoCounts[before], 2) << "at " << ones[i].ms;
    }

    // The killed copy's tasks show failed here, and start once it is gone.
    const auto listed = second.Run({"show", "root"});
    std::set<std::string> rows;
    for (const TDriverRecord& record : listed)
        if (record[0] == "row") rows.insert(record[1]);
    EXPECT_TRUE(rows.contains("a.avi") && rows.contains("b.avi"));
    ASSERT_TRUE(second.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "failed"); }));
    EXPECT_TRUE(Act(second, "start", "a.avi"));
    EXPECT_TRUE(second.WaitForSample([](const TDriverSample& s) {
        return Listed(s, "a.avi", "running") || Listed(s, "a.avi", "waiting");
    }));
    EXPECT_TRUE(Act(second, "stop", "a.avi"));
    // Quitting waits for no conversion: a.avi's must have ended, not only be asked to.
    ASSERT_TRUE(second.WaitForSample(
        [](const TDriverSample& s) { return !s.Find("c.avi") && Listed(s, "a.avi", "stopped"); }));
    EXPECT_EQ(second.Quit(), 0);
}

// A second copy lists the first one's task while it runs; once the first has
// finished it, a start in the second takes the row out of its list and leaves
// the finished file as it is.
TEST_F(DriverTest, ATaskTheFirstCopyFinishedLeavesTheSecondsListAndIsNotConvertedAgain) {
    const std::string a = Clip("a.avi", 30, true);
    TDriverSession first(home_, {kOneProcessor});
    ASSERT_TRUE(first.Ready());
    NewCategory(first, "测试");
    const std::string output = Convert(first, a, "测试");
    ASSERT_TRUE(first.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "running"); }));
    // Paused, the run cannot end before the second copy has looked, however fast it converts.
    EXPECT_TRUE(Act(first, "pause", "a.avi"));

    TDriverSession second(home_, {kOneProcessor});
    ASSERT_TRUE(second.Ready());
    ASSERT_TRUE(second.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "elsewhere"); }));
    EXPECT_TRUE(Act(first, "start", "a.avi"));
    ASSERT_TRUE(first.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << first.Said();
    const auto written = std::filesystem::last_write_time(output);
    // The second copy's list lets it go without a word: its user was told by the first.
    EXPECT_TRUE(second.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << second.Said();
    EXPECT_TRUE(second.All("box").empty()) << second.Said();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(std::filesystem::last_write_time(output), written);
    EXPECT_NEAR(Duration(output), 30.0, 1.0 / kClipRate);
    const auto listed = second.Run({"show", "测试"});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1][1], "a.avi");
    EXPECT_EQ(second.Quit(), 0);
    EXPECT_EQ(first.Quit(), 0);
}

// A source cut short part-way fails its task as any failure does: a box names
// the file and the cause, no finish alert shows, and the row shows no size for
// the output that is not there.
TEST_F(DriverTest, ASourceCutShortPartWayIsToldInABoxAndItsRowShowsNoOutputSize) {
    const std::filesystem::path whole = clips_ / "whole.mkv", cut = clips_ / "cut.mkv";
    WriteTestMedia(String(whole.string()), {VideoTrack(320, 240, "mpeg4", 25), AudioTrack(1)}, 250);
    const std::string bytes = FileText(whole);
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    const std::string output = Convert(driver, cut.string(), "测试");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "cut.mkv", "failed"); }))
        << driver.Said();
    ASSERT_TRUE(driver.WaitFor("box")) << driver.Said();
    const TDriverRecord box = driver.All("box")[0];
    EXPECT_EQ(box[2].rfind("转换失败：" + cut.string() + "\\n", 0), 0u) << box[2];
    EXPECT_NE(box[2].find("Input file " + cut.string() + " is cut short or damaged"), std::string::npos) << box[2];
    Screen(driver, "cut-short-failed");
    std::optional<TDriverRecord> row;
    for (const TDriverRecord& record : driver.Run({"show", "root"}))
        if (record[0] == "row" && record[1] == "cut.mkv") row = record;
    ASSERT_TRUE(row.has_value()) << driver.Said();
    EXPECT_EQ((*row)[2], std::to_string(std::filesystem::file_size(cut) / 1024) + "KB");
    EXPECT_EQ((*row)[4], "") << "a size for a file that is not there";
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(driver.All("alert").empty());
    EXPECT_EQ(driver.All("box").size(), 1u) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
}

// Every file of a batch damaged: the failures are told once, in one box that
// names each file, when the batch's last conversion has ended.
TEST_F(DriverTest, ABatchOfDamagedFilesIsToldInOneBoxNamingEachFile) {
    std::vector<std::string> files;
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
        files.push_back((clips_ / name).string());
        std::ofstream(files.back(), std::ios::binary) << "these are not pictures";
    }
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    TDriverRecord batch = {"batch", "测试", kProfiles, kProfile, "-"};
    batch.insert(batch.end(), files.begin(), files.end());
    driver.Run(batch);
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.Count("failed") == 3; })) << driver.Said();
    ASSERT_TRUE(driver.WaitFor("box")) << driver.Said();
    // Every record said before the command is read.
    driver.Run({"show", "root"});
    const std::vector<TDriverRecord> boxes = driver.All("box");
    ASSERT_EQ(boxes.size(), 1u) << driver.Said();
    EXPECT_EQ(boxes[0][2].rfind("3 个任务转换失败：\\n", 0), 0u) << boxes[0][2];
    for (const std::string& file : files)
        EXPECT_NE(boxes[0][2].find("\\n" + file + "\\n"), std::string::npos) << boxes[0][2];
    EXPECT_EQ(driver.Quit(), 0);
}

// Another program holding the task database locked when the program starts
// (an exclusive transaction in rollback-journal mode): the start waits with a
// notice naming the file and the cause, and goes on once the lock goes.
TEST_F(DriverTest, AStartOnALockedTaskDatabaseWaitsWithANoticeAndGoesOnOnceTheLockGoes) {
    const std::filesystem::path database = home_ / "Config" / "av.cfg";
    CreateTaskDatabase(String(database.string()));
    TASQLite3DB otherProgram;
    otherProgram.SetDatabase(String(database.string()));
    otherProgram.SetConnected(true);
    // Under the write-ahead log an exclusive transaction keeps no reader out.
    otherProgram.QueryValue(u"pragma journal_mode=delete");
    otherProgram.RunStatements(u"begin exclusive");
    TDriverSession driver(home_);
    ASSERT_TRUE(driver.WaitFor("notice")) << driver.Said();
    const TDriverRecord notice = driver.All("notice")[0];
    ASSERT_GE(notice.size(), 4u) << driver.Said();
    EXPECT_EQ(notice[1], "Ostrel 视频转换器");
    EXPECT_EQ(notice[2], "任务数据库被另一个程序锁定：" + database.string());
    EXPECT_EQ(notice[3], "database is locked");
    otherProgram.RunStatements(u"commit");
    ASSERT_TRUE(driver.Ready()) << driver.Said();
    EXPECT_TRUE(driver.All("box").empty()) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
}

// The task store's folder on a file system that fills while a batch waits
// for its slots: the conversions that finish meanwhile leave the list, their
// records wait with one notice (no box), and are written once there is room;
// a batch added while there is none starts no task until then: its files wait
// behind the same notice, and are added and converted once there is room.
TEST_F(DriverTest, AFullTaskStoreKeepsTheFinishedRecordsAndANewBatchBehindOneNotice) {
    const std::vector<std::string> clips = {Clip("a.avi", 1), Clip("b.avi", 1), Clip("c.avi", 1)};
    const std::string d = Clip("d.avi", 1), e = Clip("e.avi", 1);
    const std::string database = (home_ / "Config" / "av.cfg").string();
    std::optional<THeldSlots> slots(std::in_place, home_, 2);
    TDriverSession driver(home_, {kOneProcessor, "OSTREL_DRIVER_STORE_BYTES=" + std::to_string(8 << 20)});
    ASSERT_TRUE(driver.Ready()) << driver.Said();
    const std::string folder = NewCategory(driver, "测试");
    TDriverRecord batch = {"batch", "测试", kProfiles, kProfile, "-"};
    batch.insert(batch.end(), clips.begin(), clips.end());
    driver.Run(batch);
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.Count("waiting") == 3; })) << driver.Said();
    ASSERT_TRUE(TDriverSession::Find(driver.Run({"fill-store"}), "fill-store"));

    slots.reset();
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    // A command after the sample: what the notice said with it is read.
    driver.Run({"show", "root"});
    Screen(driver, "store-full-notice");
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) EXPECT_TRUE(std::filesystem::exists(folder + "/" + name));
    EXPECT_TRUE(driver.All("box").empty()) << driver.Said();
    const std::vector<TDriverRecord> notices = driver.All("notice");
    ASSERT_FALSE(notices.empty()) << driver.Said();
    EXPECT_EQ(notices.back(), (TDriverRecord{"notice", "Ostrel 视频转换器", "任务数据库所在的磁盘已满：" + database,
                                             "database or disk is full", "等待写入：3 个任务的记录",
                                             "能够写入时即自动写入。"}));

    const size_t noticesBefore = driver.All("notice").size();
    const auto waiting = driver.Run({"batch", "测试", kProfiles, kProfile, "-", d, e});
    EXPECT_FALSE(TDriverSession::Find(waiting, "task")) << "a task without its row";
    ASSERT_TRUE(driver.WaitFor("notice", noticesBefore + 1)) << driver.Said();
    EXPECT_EQ(driver.All("notice").back(),
              (TDriverRecord{"notice", "Ostrel 视频转换器", "任务数据库所在的磁盘已满：" + database,
                             "database or disk is full", "等待写入：3 个任务的记录", "等待添加：批量任务的 2 个文件",
                             "能够写入时即自动写入。"}));
    EXPECT_TRUE(driver.All("box").empty()) << driver.Said();
    EXPECT_TRUE(driver.Samples().back().tasks.empty());

    driver.Run({"free-store"});
    ASSERT_TRUE(driver.WaitFor("notice-gone")) << driver.Said();
    // The batch's rows are stored, its tasks listed, by the time the notice goes; they convert fast.
    ASSERT_TRUE(driver.WaitForSample([&](const TDriverSample& s) {
        return s.tasks.empty() && std::filesystem::exists(folder + "/d.mp4") && std::filesystem::exists(folder + "/e.mp4");
    })) << driver.Said();
    std::set<std::string> rows;
    for (const TDriverRecord& record : driver.Run({"show", "测试"}))
        if (record[0] == "row") rows.insert(record[1]);
    EXPECT_EQ(rows, (std::set<std::string>{"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"}));
    EXPECT_TRUE(driver.All("box").empty()) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
}

// The whole data folder on a full disk: neither wizard can store its choice
// in the registry, and each says so once, naming the registry's file and the
// full disk. The single file converts at once, its record waiting for room
// with the store's notice (as a run's finished records wait); the batch's
// files wait for room for their rows behind the same notice, which lies clear
// of the batch's wizard, and convert once there is room; no other box.
TEST_F(DriverTest, OnAFullDataDiskEachWizardSaysOnceThatTheDiskIsFullAndTheSingleFileConvertsWhileItsRecordWaits) {
    const std::string a = Clip("a.avi", 1), b = Clip("b.avi", 1), c = Clip("c.avi", 1);
    const std::string database = (home_ / "Config" / "av.cfg").string();
    TSharedMounts mounts(home_, 8 << 20, std::nullopt);
    TDriverSession driver(home_, {kOneProcessor, mounts.MountsOf()});
    ASSERT_TRUE(driver.Ready()) << driver.Said();
    const std::string folder = NewCategory(driver, "测试");
    ASSERT_TRUE(TDriverSession::Find(driver.Run({"fill-store"}), "fill-store"));
    const std::string settingsNotSaved =
        "设置无法保存：" + (home_ / "Registry" / "HKEY_CURRENT_USER.hive").string() + "\\n它所在的磁盘已满";
    const auto boxNamesTheFullDisk = [&](size_t index) {
        const std::vector<TDriverRecord> boxes = driver.All("box");
        ASSERT_GT(boxes.size(), index) << driver.Said();
        EXPECT_TRUE(boxes[index][2].starts_with(settingsNotSaved)) << boxes[index][2];
    };
    const TDriverRecord noticeFirstLines = {"notice", "Ostrel 视频转换器", "任务数据库所在的磁盘已满：" + database,
                                            "database or disk is full", "等待写入：1 个任务的记录"};
    const auto noticeSays = [&](const std::vector<std::string>& more) {
        TDriverRecord notice = noticeFirstLines;
        notice.insert(notice.end(), more.begin(), more.end());
        return notice;
    };

    EXPECT_EQ(Convert(driver, a, "测试", DriverShot("full-disk-convert")), folder + "/a.mp4");
    boxNamesTheFullDisk(0);
    EXPECT_EQ(driver.All("box").size(), 1u) << driver.Said();
    ASSERT_TRUE(driver.WaitForSample([&](const TDriverSample& s) {
        return s.tasks.empty() && std::filesystem::exists(mounts.Seen(folder) / "a.mp4");
    })) << driver.Said();
    driver.Run({"show", "root"});
    EXPECT_EQ(driver.All("notice").back(), noticeSays({"能够写入时即自动写入。"}));
    Screen(driver, "full-disk-convert-waits");

    driver.Run({"batch", "测试", kProfiles, kProfile, DriverShot("full-disk-batch"), b, c});
    boxNamesTheFullDisk(1);
    EXPECT_EQ(driver.All("box").size(), 2u) << driver.Said();
    driver.Run({"show", "root"});
    EXPECT_EQ(driver.All("notice").back(), noticeSays({"等待添加：批量任务的 2 个文件", "能够写入时即自动写入。"}));
    Screen(driver, "full-disk-batch-waits");
    driver.Run({"free-store"});
    ASSERT_TRUE(driver.WaitFor("notice-gone")) << driver.Said();
    ASSERT_TRUE(driver.WaitForSample([&](const TDriverSample& s) {
        return s.tasks.empty() && std::filesystem::exists(mounts.Seen(folder) / "b.mp4") &&
               std::filesystem::exists(mounts.Seen(folder) / "c.mp4");
    })) << driver.Said();
    std::set<std::string> rows;
    for (const TDriverRecord& record : driver.Run({"show", "测试"}))
        if (record[0] == "row") rows.insert(record[1]);
    EXPECT_EQ(rows, (std::set<std::string>{"a.avi", "b.avi", "c.avi"}));
    EXPECT_EQ(driver.All("box").size(), 2u) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
}

// A start on a data disk with no room left: the program comes up and says
// that the task store does not open because the disk is full, and loses
// nothing: the start after room came back lists what was converted before.
TEST_F(DriverTest, AStartOnADataDiskWithNoRoomLeftComesUpSaysSoAndLosesNothing) {
    const std::string a = Clip("a.avi", 1);
    const std::string database = (home_ / "Config" / "av.cfg").string();
    const TSharedMounts mounts(home_, 8 << 20, std::nullopt);
    const std::filesystem::path filler = mounts.Seen(home_) / "Config" / "filler";
    {
        TDriverSession driver(home_, {kOneProcessor, mounts.MountsOf()});
        ASSERT_TRUE(driver.Ready()) << driver.Said();
        const std::string folder = NewCategory(driver, "测试");
        Convert(driver, a, "测试");
        ASSERT_TRUE(driver.WaitForSample([&](const TDriverSample& s) {
            return s.tasks.empty() && std::filesystem::exists(folder + "/a.mp4");
        })) << driver.Said();
        EXPECT_EQ(driver.Quit(), 0);
    }
    {
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) {
        }
    }
    {
        TDriverSession driver(home_, {kOneProcessor, mounts.MountsOf()});
        ASSERT_TRUE(driver.Ready()) << driver.Said();
        ASSERT_TRUE(driver.WaitFor("box")) << driver.Said();
        const TDriverRecord box = driver.All("box").front();
        EXPECT_TRUE(box[2].starts_with("任务数据库无法打开：" + database + "\\n")) << box[2];
        EXPECT_NE(box[2].find("它所在的磁盘已满"), std::string::npos) << box[2];
        EXPECT_EQ(driver.Quit(), 0);
    }
    std::filesystem::remove(filler);
    TDriverSession driver(home_, {kOneProcessor, mounts.MountsOf()});
    ASSERT_TRUE(driver.Ready()) << driver.Said();
    const auto listed = driver.Run({"show", "测试"});
    ASSERT_EQ(listed.size(), 2u) << driver.Said();
    EXPECT_EQ(listed[1][1], "a.avi");
    EXPECT_TRUE(driver.All("box").empty()) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
}

// Conversions that finish while the whole data folder is full, the program
// quit before the disk has room again: their records wait meanwhile, their
// category lists them; the quit says how many tasks' records were not
// written; the restart files every one as finished by its output, whether the
// outputs' file system keeps extended attributes (the outputs' marks) or not
// (read), and none is shown failed or converted again. Their rows show the
// lengths and sizes they showed before, dated when the outputs were written.
TEST_F(DriverTest, RunsFinishedOnAFullDataDiskAreFiledAfterARestartWhateverTheOutputsFileSystem) {
    const std::vector<std::string> clips = {Clip("a.avi", 1), Clip("b.avi", 1), Clip("c.avi", 1)};
    for (const bool marksKept : {true, false}) {
        SCOPED_TRACE(marksKept ? "outputs where marks are kept" : "outputs on a file system without marks");
        std::filesystem::remove_all(home_);
        std::filesystem::remove_all(folder_ / "out");
        const TSharedMounts mounts(home_, 8 << 20,
                                   marksKept ? std::nullopt : std::optional(folder_ / "out"));
        const std::string shot = marksKept ? "full-disk-marked" : "full-disk-unmarked";
        std::string folder;
        // The rows before the quit by their first column.
        std::map<std::string, TDriverRecord> listed;
        {
            std::optional<THeldSlots> slots(std::in_place, mounts.Seen(home_), 2);
            TDriverSession driver(home_, {kOneProcessor, mounts.MountsOf()});
            ASSERT_TRUE(driver.Ready()) << driver.Said();
            folder = NewCategory(driver, "测试");
            TDriverRecord batch = {"batch", "测试", kProfiles, kProfile, "-"};
            batch.insert(batch.end(), clips.begin(), clips.end());
            driver.Run(batch);
            ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.Count("waiting") == 3; }))
                << driver.Said();
            ASSERT_TRUE(TDriverSession::Find(driver.Run({"fill-store"}), "fill-store"));
            slots.reset();
            ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
            for (const TDriverRecord& record : driver.Run({"show", "测试"}))
                if (record[0] == "row") listed[record[1]] = record;
            EXPECT_EQ(listed.size(), 3u) << "listed while their records wait";
            Screen(driver, shot + "-listed");
            driver.Run({"quit"});
            ASSERT_NE(driver.Program().WaitForEnd(), -1);
            const std::vector<TDriverRecord> boxes = driver.All("box");
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const TDriverRecord& box) {
                return box[2].starts_with("任务数据库仍无法写入，3 个任务的记录未能写入：");
            })) << driver.Said();
            EXPECT_TRUE(driver.All("box-unshown").empty()) << "every box at the end is seen\n" << driver.Said();
        }
        std::filesystem::remove(mounts.Seen(home_ / "Config" / "filler"));
        TDriverSession again(home_, {kOneProcessor, mounts.MountsOf()});
        ASSERT_TRUE(again.Ready()) << again.Said();
        ASSERT_TRUE(again.WaitForSample([](const TDriverSample&) { return true; }));
        EXPECT_TRUE(again.Samples().back().tasks.empty()) << "no task shown unfinished\n" << again.Said();
        std::set<std::string> rows;
        for (const TDriverRecord& record : again.Run({"show", "测试"})) {
            if (record[0] != "row") continue;
            rows.insert(record[1]);
            // "row", then the columns: 3 the output's size, 5 the length, 6 the date.
            ASSERT_TRUE(listed.contains(record[1])) << record[1];
            const TDriverRecord& before = listed[record[1]];
            EXPECT_EQ(record[4], before[4]) << record[1];
            EXPECT_EQ(record[6], before[6]) << record[1];
            EXPECT_EQ(record[7], ShownWriteDate(mounts.Seen(folder) / record[3])) << record[1];
        }
        EXPECT_EQ(rows, (std::set<std::string>{"a.avi", "b.avi", "c.avi"}));
        Screen(again, shot + "-restarted");
        for (const char* name : {"a", "b", "c"}) {
            EXPECT_TRUE(std::filesystem::exists(mounts.Seen(folder) / (std::string(name) + ".mp4"))) << name;
            EXPECT_FALSE(std::filesystem::exists(mounts.Seen(folder) / (std::string(name) + "_1.mp4"))) << name;
        }
        EXPECT_EQ(again.Quit(), 0);
    }
}

// Another program holding the store's write lock while it stays readable (its
// own write-ahead-log mode): a batch's files wait with a notice that says
// what is locked and what waits, and are added once the lock goes, without a
// box.
TEST_F(DriverTest, ABatchWaitsForAStoreAnotherProgramLocksAndIsAddedOnceTheLockGoes) {
    const std::string a = Clip("a.avi", 1), b = Clip("b.avi", 1);
    const std::string database = (home_ / "Config" / "av.cfg").string();
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    const std::string folder = NewCategory(driver, "测试");
    TASQLite3DB otherProgram;
    otherProgram.SetDatabase(String(database));
    otherProgram.SetConnected(true);
    otherProgram.RunStatements(u"begin exclusive");
    ASSERT_TRUE(driver.Program().Write("batch\t测试\t" + kProfiles + "\t" + kProfile + "\t-\t" + a + "\t" + b + "\n"));
    ASSERT_TRUE(driver.WaitFor("notice")) << driver.Said();
    EXPECT_EQ(driver.All("notice")[0], (TDriverRecord{"notice", "Ostrel 视频转换器", "任务数据库被另一个程序锁定：" + database,
                                                      "database is locked", "等待添加：批量任务的 2 个文件",
                                                      "能够写入时即自动写入。"}));
    EXPECT_TRUE(driver.Samples().back().tasks.empty());
    otherProgram.RunStatements(u"commit");
    ASSERT_TRUE(driver.WaitFor("notice-gone")) << driver.Said();
    // The batch's rows are stored, its tasks listed, by the time the notice goes; they convert fast.
    ASSERT_TRUE(driver.WaitForSample([&](const TDriverSample& s) {
        return s.tasks.empty() && std::filesystem::exists(folder + "/a.mp4") && std::filesystem::exists(folder + "/b.mp4");
    })) << driver.Said();
    std::set<std::string> rows;
    for (const TDriverRecord& record : driver.Run({"show", "测试"}))
        if (record[0] == "row") rows.insert(record[1]);
    EXPECT_EQ(rows, (std::set<std::string>{"a.avi", "b.avi"}));
    EXPECT_TRUE(driver.All("box").empty()) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
}

// A right click on a row selects it before the task menu opens, so that the
// menu acts on it.
TEST_F(DriverTest, ARightClickOnARowOpensTheTaskMenuForThatRow) {
    const std::string a = Clip("a.avi", 240, true), b = Clip("b.avi", 240, true);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    Convert(driver, a, "测试");
    Convert(driver, b, "测试");
    for (const char* file : {"a.avi", "b.avi"}) EXPECT_TRUE(Act(driver, "stop", file));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) {
        return Listed(s, "a.avi", "stopped") && Listed(s, "b.avi", "stopped");
    }));
    EXPECT_TRUE(Act(driver, "start", "a.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "running"); }));
    EXPECT_TRUE(Act(driver, "pause", "a.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "paused"); }));
    const auto said = driver.Run({"popup", "b.avi", DriverShot("popup") == "-" ? "-" : DriverShot("popup") + ".png"});
    const auto popup = TDriverSession::Find(said, "popup");
    ASSERT_TRUE(popup.has_value()) << driver.Said();
    EXPECT_EQ(*popup, (TDriverRecord{"popup", "删除(&R)=enabled", "打开原始文件=enabled",
                                     "打开已经转换完的文件=disabled", "打开文件目录=disabled"}));
    EXPECT_EQ(TDriverSession::Find(said, "selected").value_or(TDriverRecord{}), (TDriverRecord{"selected", "b.avi"}));
    EXPECT_TRUE(Act(driver, "stop", "a.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "stopped"); }));
    EXPECT_EQ(driver.Quit(), 0);
}

// "完成后关机": no power-off while a paused task waits to go on, though the
// one beside it finished; one once the paused one has gone on and finished.
TEST_F(DriverTest, ShutdownWhenDoneWaitsForAPausedTaskAndAsksOnceItHasFinished) {
    const std::string a = Clip("a.avi", 60, true), b = Clip("b.avi", 2);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    EXPECT_EQ(TDriverSession::Find(driver.Run({"shutdown-when-done"}), "shutdown-when-done").value()[1], "1");
    Convert(driver, a, "测试");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "running"); }));
    EXPECT_TRUE(Act(driver, "pause", "a.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "a.avi", "paused"); }));
    Convert(driver, b, "测试");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return !s.Find("b.avi"); }));
    Screen(driver, "shutdown-paused");
    EXPECT_TRUE(driver.All("poweroff").empty()) << driver.Said();
    EXPECT_TRUE(Act(driver, "start", "a.avi"));
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    ASSERT_TRUE(driver.WaitFor("poweroff")) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
    EXPECT_EQ(driver.All("poweroff").size(), 1u);
    EXPECT_NE(FileText(home_ / "Config" / "Config.Xml").find("<ShutdownWhenDone>1</ShutdownWhenDone>"),
              std::string::npos);
}

// "完成后关机" while the user adds the next task: the last run ends with the
// wizard up, which asks no power-off; the task the wizard adds finishing does, once.
TEST_F(DriverTest, ShutdownWhenDoneWaitsForTheWizardAndAsksOnceTheTaskItAddedHasFinished) {
    const std::string c = Clip("c.avi", 1), d = Clip("d.avi", 1);
    std::optional<THeldSlots> slots(std::in_place, home_, 2);
    TDriverSession driver(home_, {kOneProcessor});
    ASSERT_TRUE(driver.Ready());
    NewCategory(driver, "测试");
    EXPECT_EQ(TDriverSession::Find(driver.Run({"shutdown-when-done"}), "shutdown-when-done").value()[1], "1");
    Convert(driver, c, "测试");
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return Listed(s, "c.avi", "waiting"); }));
    const size_t commandsDone = driver.All("done").size();
    driver.Send({"convert-after-run", d, "测试", kProfiles, kProfile, "-"});
    ASSERT_TRUE(driver.WaitFor("wizard-waits")) << driver.Said();
    slots.reset();
    ASSERT_TRUE(driver.WaitFor("done", commandsDone + 1)) << driver.Said();
    EXPECT_TRUE(driver.All("poweroff").empty()) << driver.Said();
    ASSERT_EQ(driver.All("task").size(), 2u) << driver.Said();
    ASSERT_TRUE(driver.WaitForSample([](const TDriverSample& s) { return s.tasks.empty(); })) << driver.Said();
    ASSERT_TRUE(driver.WaitFor("poweroff")) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
    EXPECT_EQ(driver.All("poweroff").size(), 1u);
}

// A disc's title converts as a user picks it: the disc's image, or the
// VIDEO_TS.IFO of its folder, chosen in the file dialog, the wizard's scan
// waited for, a title and its chapters chosen; also on a disc whose
// first-play program jumps without end.
TEST_F(DriverTest, ATitleAndItsChaptersConvertFromADiscChosenInTheWizard) {
    const struct {
        const char* what;
        std::string disc;
        std::vector<std::string> titles;
        std::string title, first, last;
        double seconds;
    } cases[] = {
        {"a plain disc's image, the second chapter of its second title", TestDvdImage().ToUtf8(),
         {"1(00:00:06)", "2(00:00:03)", "3(00:00:04)"}, "2", "2", "2", 1.5},
        {"a disc whose first-play program loops", TangledTestDvdFolder().ToUtf8() + "/VIDEO_TS/VIDEO_TS.IFO",
         {"1(00:00:03)", "2(00:00:03)", "3(00:00:03)"}, "1", "1", "1", 3},
    };
    TDriverSession driver(home_);
    ASSERT_TRUE(driver.Ready()) << driver.Said();
    NewCategory(driver, "测试");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto said = driver.Run({"dvd", c.disc, "测试", kProfiles, kProfile, DriverShot("dvd-title-" + c.title),
                                      c.title, c.first, c.last});
        TDriverRecord titles = {"titles"};
        titles.insert(titles.end(), c.titles.begin(), c.titles.end());
        EXPECT_EQ(TDriverSession::Find(said, "titles"), titles) << driver.Said();
        const auto task = TDriverSession::Find(said, "task");
        ASSERT_TRUE(task) << driver.Said();
        const std::string output = (*task)[1];
        ASSERT_TRUE(driver.WaitForSample([&](const TDriverSample& s) {
            return s.tasks.empty() && std::filesystem::exists(output);
        })) << driver.Said();
        EXPECT_NEAR(Duration(output), c.seconds, 0.2) << output;
    }
    EXPECT_TRUE(driver.All("box").empty()) << driver.Said();
    EXPECT_EQ(driver.Quit(), 0);
}

// An encrypted disc where no decryption library reads it: the wizard's scan
// says so, naming the title; nothing is listed to convert, and no task is made.
TEST_F(DriverTest, AnEncryptedDiscIsToldByItsTitleAndNothingConverts) {
    const std::string disc = ScrambledDvdCopy(TestDvdNtscFolder(), "encrypted").ToUtf8() + "/VIDEO_TS/VIDEO_TS.IFO";
    TDriverSession driver(home_);
    ASSERT_TRUE(driver.Ready()) << driver.Said();
    NewCategory(driver, "测试");
    const auto said =
        driver.Run({"dvd", disc, "测试", kProfiles, kProfile, DriverShot("dvd-encrypted"), "1", "1", "1"});
    EXPECT_EQ(TDriverSession::Find(said, "titles"), TDriverRecord{"titles"}) << driver.Said();
    EXPECT_TRUE(TDriverSession::Find(said, "cancelled")) << driver.Said();
    EXPECT_FALSE(TDriverSession::Find(said, "task")) << driver.Said();
    const std::vector<TDriverRecord> boxes = driver.All("box");
    ASSERT_EQ(boxes.size(), 1u) << driver.Said();
    EXPECT_TRUE(boxes[0][2].ends_with("\\n光盘已加密，本机没有安装DVD解密库：标题 1")) << boxes[0][2];
    EXPECT_TRUE(driver.Samples().back().tasks.empty());
    EXPECT_EQ(driver.Quit(), 0);
}

} // namespace
