/*
 * Tests how the FFmpeg libraries are loaded, kept in use and unloaded, and how FFmpeg's log lines
 * find the logger of the thread that produced them. The load state belongs to the whole process,
 * and the avlib function pointers are null while nothing is loaded, so tests load what they need
 * themselves. TAVLibUse objects hold off an unload, which other threads then have to wait for or
 * give up on. Loads that must fail part of the way run in child processes, so they cannot spoil
 * the state of the tests here.
 */
#include "engine/AVLib.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProcessStatus.h"
#include "engine/AVLogger.h"
#include "engine/TestMedia.h"
#include "platform/rtl/DynamicLibrary.h"

namespace {

// Keeps the lines it gets, without a lock: a registration brings it the lines of one thread, and a
// test that registers it on another thread joins that thread before reading.
class TRecordingLogger : public TImplements<TInterfacedObject, IAVLogger> {
public:
    explicit TRecordingLogger(int level) : level_(level) {}
    void Log(int level, const String& message) override { lines.emplace_back(level, message); }
    int GetLevel() override { return level_; }

    std::vector<std::pair<int, String>> lines;

private:
    int level_;
};

std::atomic<int> foreignLines{0};
// Counts each call whatever its level, so one logged line adds one.
void ForeignCallback(void*, int, const char*, va_list) { ++foreignLines; }

// Passes the text as an argument of "%s", so a percent sign in it is not taken for a format. It
// calls through a loaded pointer and needs the libraries loaded.
void Log(int level, const char* text) { avlib::av_log(nullptr, level, "%s", text); }

TEST(AVLib, MissingLibraryOrEntryIsReportedByName) {
    try {
        LoadAVDll("libavnothing.so.99");
        FAIL() << "no exception";
    } catch (const EAVLibError& e) {
        EXPECT_EQ(e.Message(), String("Can not load libavnothing.so.99"));
        EXPECT_EQ(e.Library(), String("libavnothing.so.99"));
        // Empty because the library itself was missing; a name here tells that the library loaded
        // but lacked the entry.
        EXPECT_EQ(e.EntryPoint(), String());
    }
    const auto avutil = LoadAVDll("libavutil.so.57");
    // An entry that exists resolves first, so the failure below is due to the name and not to the
    // library.
    EXPECT_NE(ResolveExport(*avutil, "av_malloc"), nullptr);
    try {
        ResolveExport(*avutil, "av_no_such_entry");
        FAIL() << "no exception";
    } catch (const EAVLibError& e) {
        EXPECT_EQ(e.Message(), String("Load av_no_such_entry failed!"));
        EXPECT_EQ(e.Library(), String("libavutil.so.57"));
        EXPECT_EQ(e.EntryPoint(), String("av_no_such_entry"));
    }
}

// In the process it runs in: loads, and on failure writes what EAVLibError
// names and how many libraries stayed loaded.
[[noreturn]] void LoadAndReport() {
    try {
        LoadAVLib();
    } catch (const EAVLibError& e) {
        // Goes to stderr, because that is the output a death test compares.
        std::fprintf(stderr, "%s | %s | %s | %zu loaded\n", e.what(), e.Library().ToUtf8().c_str(),
                     e.EntryPoint().ToUtf8().c_str(), LoadedAVLibs().size());
        // _Exit skips destructors and exit handlers, so nothing of the half-loaded state is torn
        // down in the child.
        std::_Exit(1);
    }
    // A load that succeeds ends with 0, which the test, expecting 1, reports as a failure.
    std::_Exit(0);
}

// Each case runs in a fresh process whose library path puts a stand-in for
// the last library, libavdevice, first.
TEST(AVLibDeathTest, AFailedLoadNamesWhatFailedAndKeepsWhatLoadedBefore) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(std::getenv("OSTREL_HOME")) / "stand-ins";
    const fs::path standIn = folder / "libavdevice.so.59";
    fs::create_directories(folder);
    const auto avutil = LoadAVDll("libavutil.so.57");
    Dl_info avutilFile{};
    // Finds the path of the real libavutil by asking which file holds one of its functions.
    ASSERT_NE(dladdr(ResolveExport(*avutil, "av_malloc"), &avutilFile), 0);

    const struct {
        std::function<void()> make;
        const char* expected;
    } cases[] = {
        {[&] { std::ofstream(standIn) << "not a library"; },
         "Can not load libavdevice.so.59 | libavdevice.so.59 |  | 6 loaded"},
        {[&] { fs::create_symlink(avutilFile.dli_fname, standIn); },
         "Load avdevice_version failed! | libavdevice.so.59 | avdevice_version | 6 loaded"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a new process reads the library path
    // The dynamic linker reads this variable when a process starts, so it acts on the children and
    // not on this process.
    setenv("LD_LIBRARY_PATH", folder.c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1); // the child's own data folder goes with ours
    for (const auto& c : cases) {
        fs::remove(standIn);
        c.make();
        EXPECT_EXIT(LoadAndReport(), testing::ExitedWithCode(1), testing::HasSubstr(c.expected));
    }
    unsetenv("LD_LIBRARY_PATH");
    unsetenv("TMPDIR");
}

TEST(AVLib, LoadsOnceAndLoadsAgainAfterUnload) {
    LoadAVLib();
    ASSERT_TRUE(AVLibLoaded());
    ASSERT_NE(avlib::avformat_open_input, nullptr);
    // In the order of loading, each with the major version that its file name promises.
    const std::vector<std::pair<std::string, unsigned>> sonames = {
        {"libavutil.so.57", 57}, {"libswresample.so.4", 4}, {"libswscale.so.6", 6}, {"libavcodec.so.59", 59},
        {"libavformat.so.59", 59}, {"libavfilter.so.8", 8}, {"libavdevice.so.59", 59}};
    const std::vector<TAVLibVersion> loaded = LoadedAVLibs();
    ASSERT_EQ(loaded.size(), sonames.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].soname.ToUtf8(), sonames[i].first);
        EXPECT_EQ(AV_VERSION_MAJOR(loaded[i].version), sonames[i].second) << sonames[i].first;
    }

    // A second load must not register again, so a callback set in between stays.
    avlib::av_log_set_callback(ForeignCallback);
    LoadAVLib();
    const auto logger = MakeIntf<TRecordingLogger>(AV_LOG_DEBUG);
    {
        TAVLoggerRegistration registration(logger);
        const int before = foreignLines;
        Log(AV_LOG_ERROR, "kept\n");
        EXPECT_EQ(foreignLines, before + 1);
        // The logger is registered but gets nothing, since its lines come through the load's own
        // callback, which is not in place now.
        EXPECT_TRUE(logger->lines.empty());
    }

    UnloadAVLib();
    EXPECT_FALSE(AVLibLoaded());
    EXPECT_TRUE(LoadedAVLibs().empty());
    EXPECT_EQ(avlib::av_malloc, nullptr);
    EXPECT_EQ(avlib::avcodec_open2, nullptr);
    EXPECT_EQ(avlib::avdevice_register_all, nullptr);
    // An unload with nothing loaded must do nothing.
    UnloadAVLib();

    // A load after an unload is a full one: it sets the callback again, so the line below reaches
    // the logger and no longer ForeignCallback.
    LoadAVLib();
    ASSERT_TRUE(AVLibLoaded());
    TAVLoggerRegistration registration(logger);
    Log(AV_LOG_ERROR, "routed again\n");
    ASSERT_EQ(logger->lines.size(), 1u);
    EXPECT_EQ(logger->lines[0].second, String("routed again\n"));
}

// An idle program gives back the resident pages of the libraries' code and
// read-only data, but not the tables the dynamic linker wrote at the load; a
// conversion after reads the dropped pages back and works as before.
TEST(AVLib, DroppedCodePagesComeBackOnUseAndWrittenOnesStay) {
    const std::filesystem::path folder = std::filesystem::path(std::getenv("OSTREL_HOME")) / "dropped-pages";
    std::filesystem::create_directories(folder);
    // The pictures written, as read back.
    const auto convertOnce = [&](const char* name) {
        const std::string clip = (folder / name).string();
        // Encoding runs code of libavcodec, which brings its pages into memory for the figures
        // taken below.
        WriteTestMedia(String(clip), {VideoTrack(64, 48, "mpeg4", 10), AudioTrack(1, "aac", 44100)}, 10);
        const TTestMediaInfo info = ReadTestMedia(String(clip));
        const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
        return video ? video->packets : 0;
    };
    LoadAVLib();
    const int pictures = convertOnce("before.mp4");
    ASSERT_GT(pictures, 0);
    // Executable mappings hold the code. The read-only ones also hold the tables that the linker
    // wrote, which count as anonymous because they no longer match the file.
    const TMappedFileFigures code = MappedFileFigures("libavcodec.so", "r-xp");
    const TMappedFileFigures written = MappedFileFigures("libavcodec.so", "r--p");
    ASSERT_GT(code.residentKB, 0);
    ASSERT_GT(written.anonymousKB, 0) << "the linker's relocated tables";

    // The sum covers all the libraries, so it must reach at least libavcodec's share; 3000 KB
    // resident there would ask for 3,072,000 bytes.
    EXPECT_GE(DropAVLibPages(), size_t(code.residentKB) * 1024);
    EXPECT_EQ(MappedFileFigures("libavcodec.so", "r-xp").residentKB, 0);
    // These pages have no copy in the file: if dropped, they would come back without the addresses
    // the linker filled in, and calls through them would go astray.
    EXPECT_EQ(MappedFileFigures("libavcodec.so", "r--p").anonymousKB, written.anonymousKB);

    EXPECT_EQ(convertOnce("after.mp4"), pictures);
    EXPECT_GT(MappedFileFigures("libavcodec.so", "r-xp").residentKB, 0);
}

TEST(AVLibUse, UnloadWaitsUntilEveryUseHasEnded) {
    auto use = std::make_unique<TAVLibUse>();
    std::atomic<bool> unloaded{false};
    // On another thread, because an unload is refused to a thread that holds a use itself.
    std::thread unloader([&] {
        UnloadAVLib();
        unloaded = true;
    });
    while (!AVLibUnloadPending() && !unloaded) std::this_thread::yield();
    EXPECT_FALSE(unloaded);
    {
        // Taken while the unload is pending. If it waited for that unload, which waits for this
        // thread's first use, neither would ever go on.
        TAVLibUse nested; // a thread that already uses FFmpeg may take more uses
        EXPECT_TRUE(AVLibLoaded());
        void* memory = avlib::av_malloc(16);
        EXPECT_NE(memory, nullptr);
        avlib::av_free(memory);
    }
    EXPECT_FALSE(unloaded);
    use.reset();
    unloader.join();
    EXPECT_FALSE(AVLibLoaded());
    EXPECT_EQ(avlib::av_malloc, nullptr);

    TAVLibUse again; // loads again
    EXPECT_TRUE(AVLibLoaded());
    EXPECT_NE(avlib::av_malloc, nullptr);
}

// A program's end must not wait for ever: a use that has not ended in time
// leaves the libraries loaded and in use.
TEST(AVLibUse, AnUnloadWithinAPatienceGivesUpOnAUseThatHasNotEnded) {
    auto use = std::make_unique<TAVLibUse>();
    // With a patience of 0 ms the unload gives up at once. It runs on another thread, as this one
    // holds the use.
    std::thread([] { EXPECT_FALSE(UnloadAVLibWithin(std::chrono::milliseconds(0))); }).join();
    EXPECT_TRUE(AVLibLoaded());
    // Giving up withdraws the request; left pending, it would hold up new uses such as the one
    // below.
    EXPECT_FALSE(AVLibUnloadPending());
    EXPECT_NE(avlib::av_malloc, nullptr);
    std::thread([] { TAVLibUse another; }).join(); // does not wait for an unload

    // A use may end on a thread other than the one that took it.
    std::thread([moved = std::move(use)]() mutable { moved.reset(); }).join();
    std::thread([] { EXPECT_TRUE(UnloadAVLibWithin(std::chrono::milliseconds(0))); }).join();
    EXPECT_FALSE(AVLibLoaded());
    LoadAVLib();
}

TEST(AVLibUse, UnloadIsRefusedToAThreadThatUsesFFmpegAndAcceptedOnceItsUseEndedElsewhere) {
    auto use = std::make_unique<TAVLibUse>();
    // Waiting here would be waiting for oneself, so the call throws and leaves the libraries and
    // the pending flag as they were.
    EXPECT_THROW(UnloadAVLib(), EAssertionFailed);
    EXPECT_TRUE(AVLibLoaded());
    EXPECT_FALSE(AVLibUnloadPending());

    // The use must be taken off the thread that began it, not the one that ends it, or the unload
    // below would still be refused.
    std::thread([moved = std::move(use)]() mutable { moved.reset(); }).join();
    UnloadAVLib();
    EXPECT_FALSE(AVLibLoaded());
}

TEST(AVLog, LinesReachOnlyTheProducingThreadsLoggerUpToItsLevel) {
    LoadAVLib();
    const auto mine = MakeIntf<TRecordingLogger>(AV_LOG_WARNING);
    const auto other = MakeIntf<TRecordingLogger>(AV_LOG_DEBUG);
    TAVLoggerRegistration registration(mine);
    Log(AV_LOG_WARNING, "warning\n");
    Log(AV_LOG_INFO, "info\n");
    Log(AV_LOG_ERROR, "error\n");
    // The tint sits above the low byte: 134 * 256 + 24 = 34328. It has to be removed before the
    // comparison with the logger's level 24, or the line would be dropped as too detailed.
    avlib::av_log(nullptr, AV_LOG_WARNING | AV_LOG_C(134), "tinted\n");
    std::thread([&] {
        // Dropped although another thread has a logger: a registration holds for its own thread
        // only.
        Log(AV_LOG_PANIC, "from a thread without logger\n");
        TAVLoggerRegistration theirs(other);
        Log(AV_LOG_DEBUG, "debug on the other thread\n");
    }).join();
    std::thread([] { Log(AV_LOG_PANIC, "unregistered again\n"); }).join();

    const std::vector<std::pair<int, String>> expectMine = {{AV_LOG_WARNING, "warning\n"},
                                                            {AV_LOG_ERROR, "error\n"},
                                                            {AV_LOG_WARNING, "tinted\n"}};
    const std::vector<std::pair<int, String>> expectOther = {{AV_LOG_DEBUG, "debug on the other thread\n"}};
    EXPECT_EQ(mine->lines, expectMine);
    EXPECT_EQ(other->lines, expectOther);
}

TEST(AVLog, LongLinesAreCutAndLoggerFailuresStayInside) {
    LoadAVLib();
    // FFmpeg's C code calls the logger, and an exception must not pass through it, so the failure
    // has to end inside the callback.
    class TThrowingLogger : public TImplements<TInterfacedObject, IAVLogger> {
        void Log(int, const String&) override { throw Exception("boom"); }
        int GetLevel() override { return AV_LOG_DEBUG; }
    };
    {
        TAVLoggerRegistration registration(MakeIntf<TThrowingLogger>());
        EXPECT_NO_THROW(Log(AV_LOG_ERROR, "x\n"));
    }
    const auto logger = MakeIntf<TRecordingLogger>(AV_LOG_DEBUG);
    TAVLoggerRegistration registration(logger);
    // Of 1500 characters the first 1024 arrive, in one line and without a mark for the cut.
    Log(AV_LOG_ERROR, std::string(1500, 'x').c_str());
    ASSERT_EQ(logger->lines.size(), 1u);
    EXPECT_EQ(logger->lines[0].second, String(std::string(1024, 'x')));
}

TEST(AVLog, TheRegistryHoldsItsLoggerUntilRemoved) {
    LoadAVLib();
    class TSelfRemovingLogger : public TImplements<TInterfacedObject, IAVLogger> {
    public:
        explicit TSelfRemovingLogger(bool& destroyed) : destroyed_(destroyed) {}
        ~TSelfRemovingLogger() override { destroyed_ = true; }
        void Log(int, const String&) override {
            // Gives up the registry's reference in the middle of the call. The test keeps none, so
            // the object lives on only if the caller holds one of its own until Log returns.
            UnregisterAVLogger();
            EXPECT_FALSE(destroyed_);
        }
        int GetLevel() override { return AV_LOG_DEBUG; }

    private:
        bool& destroyed_;
    };
    bool destroyed = false;
    RegisterAVLogger(MakeIntf<TSelfRemovingLogger>(destroyed));
    EXPECT_FALSE(destroyed);
    Log(AV_LOG_ERROR, "last line\n");
    // The last reference goes when the call is over, so the logger is destroyed by now.
    EXPECT_TRUE(destroyed);
}

TEST(AVLog, LevelMapping) {
    // Ordinals 0 to 6 give eight times their value, such as 3 to 24; from there on the result
    // stays at 48, so 7 does not give 56 and an ordinal outside the enumeration stays in range
    // too.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 8}, {2, 16}, {3, 24}, {4, 32}, {5, 40}, {6, 48}, {7, 48}, {200, 48}};
    for (const auto& [ordinal, expected] : cases)
        EXPECT_EQ(LogLevelToAV(static_cast<TAVLogLevel>(ordinal)), expected) << ordinal;
}

} // namespace
