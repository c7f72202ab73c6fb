#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "FileSystemFaults.h"
#include "SettingsFiles.h"
#include "ShellFolders.h"
#include "ThreadNice.h"
#include "app/program/AppConfiguration.h"
#include "app/program/OutputFolder.h"
#include "engine/CodecThreads.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Utf8Lossless.h"

namespace {

// GlobalConfiguration created and loaded for one test, saved and freed at its end.
class TLoadedConfiguration {
public:
    TLoadedConfiguration() { InitConfiguration(); }
    ~TLoadedConfiguration() { DoneConfiguration(); }
    TLoadedConfiguration(const TLoadedConfiguration&) = delete;
    TLoadedConfiguration& operator=(const TLoadedConfiguration&) = delete;
    TAVConfiguration& operator*() const { return *GlobalConfiguration(); }
    TAVConfiguration* operator->() const { return GlobalConfiguration(); }
};

void ExpectDefaults(const TAVConfiguration& settings, const TShellFolders& folders) {
    EXPECT_EQ(settings.PerformanceOptions()->ThreadCount(), 0);
    EXPECT_EQ(settings.PerformanceOptions()->ThreadPrority(), 2);
    EXPECT_FALSE(settings.ShutdownWhenDone());
    EXPECT_EQ(settings.OutputFolder(), String(folders.Folder().string()) + u"/Conversion");
    EXPECT_TRUE(settings.ShowAlert());
    EXPECT_TRUE(settings.FirstRun());
}

// The first start writes nothing before its window shows; its end writes every default.
TEST(Configuration, TheFirstLoadWritesNothingAndTheEndWritesEveryDefaultInItsOrder) {
    const TShellFolders folders;
    {
        const TLoadedConfiguration settings;
        EXPECT_FALSE(std::filesystem::exists(folders.ConfigFile()));
        ExpectDefaults(*settings, folders);
        EXPECT_FALSE(settings->LoadError());
        EXPECT_FALSE(std::filesystem::exists(folders.Folder() / "Conversion")) << "the output folder is not made";
    }
    EXPECT_EQ(GlobalConfiguration(), nullptr);
    EXPECT_EQ(ReadWholeFile(folders.ConfigFile()), SettingsText(folders.Folder().string()));
}

TEST(Configuration, SettingsFollowTheCurrentDataFolder) {
    const TShellFolders first("first");
    {
        const TLoadedConfiguration settings;
        settings->SetShowAlert(false);
        settings->PerformanceOptions()->SetThreadCount(6);
    }
    const TShellFolders second("second");
    {
        const TLoadedConfiguration settings;
        ExpectDefaults(*settings, second);
    }
    std::filesystem::current_path(first.Folder());
    const TLoadedConfiguration settings;
    EXPECT_FALSE(settings->ShowAlert());
    EXPECT_EQ(settings->PerformanceOptions()->ThreadCount(), 6);
}

TEST(Configuration, ValuesOutsideTheirRangesLoadAsTheDefaultsUntilTheNextSave) {
    const struct {
        int threadCount, threadPrority;
    } cases[] = {{0, -1}, {0, 6}, {0, 1000}, {-2, 2}, {33, 2}, {32, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threadCount) + "/" + std::to_string(c.threadPrority));
        const TShellFolders folders;
        const std::string edited = SettingsText(folders.Folder().string(), c.threadCount, c.threadPrority, "1");
        WriteWholeFile(folders.ConfigFile(), edited);
        TAVConfiguration settings;
        settings.LoadConfiguration();
        EXPECT_FALSE(settings.LoadError());
        EXPECT_TRUE(settings.ShutdownWhenDone()) << "the rest of the file is read";
        EXPECT_EQ(settings.PerformanceOptions()->ThreadCount(),
                  c.threadCount >= 0 && c.threadCount <= 32 ? c.threadCount : 0);
        EXPECT_EQ(settings.PerformanceOptions()->ThreadPrority(),
                  c.threadPrority >= 0 && c.threadPrority <= 5 ? c.threadPrority : 2);
        EXPECT_EQ(ReadWholeFile(folders.ConfigFile()), edited) << "loading writes nothing";
    }
}

// Settings files declare their encoding, Chinese systems' files often one of
// their own, and by any of its names; the folder names they hold read as
// written, and the next save writes them in UTF-8.
TEST(Configuration, FilesInDeclaredEncodingsReadTheirFolderNames) {
    const String chinese = u"/home/\u4F7F\u7528\u8005/\u8F49\u63DB";
    const struct {
        const char* encoding;
        int codePage;
        String home;
    } cases[] = {
        {"GBK", 936, chinese},          {"GB18030", 54936, chinese},   {"Big5", 950, chinese},
        {"US-ASCII", 20127, u"/home/user"}, {"utf8", CP_UTF8, chinese}, {"latin1", 28591, u"/home/Jos\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const TShellFolders folders;
        WriteWholeFile(folders.ConfigFile(), std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                                                 "\"?>\r\n" + EncodeCodePage(String(SettingsText(c.home.ToUtf8())), c.codePage));
        {
            const TLoadedConfiguration settings;
            EXPECT_FALSE(settings->LoadError()) << settings->LoadError()->ToUtf8();
            EXPECT_EQ(settings->OutputFolder(), c.home + u"/Conversion");
        }
        EXPECT_EQ(ReadWholeFile(folders.ConfigFile()), SettingsText(c.home.ToUtf8()));
        EXPECT_FALSE(std::filesystem::exists(folders.Folder() / "Config" / "Config.Xml.damaged"));
    }
}

// Whatever the object held before, a value the file lacks reads as its
// default; so does an empty output folder, which names no folder.
TEST(Configuration, ValuesTheFileLacksLoadAsTheDefaults) {
    const struct {
        const char* what;
        std::string line, replacement;
    } cases[] = {
        {"no output folder", "<OutputFolder>", ""},
        {"an empty output folder", "<OutputFolder>", "    <OutputFolder></OutputFolder>"},
        {"no thread count", "<ThreadCount>", ""},
        {"no priority", "<ThreadPrority>", ""},
        {"no alert", "<ShowAlert>", ""},
        {"no first run", "<FirstRun>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TShellFolders folders;
        std::string text = SettingsText(folders.Folder().string(), 0, 2, "1");
        const size_t begin = text.find(c.line);
        ASSERT_NE(begin, std::string::npos);
        const size_t lineBegin = text.rfind("\r\n", begin) + 2;
        text.replace(lineBegin, text.find("\r\n", begin) - lineBegin, c.replacement);
        WriteWholeFile(folders.ConfigFile(), text);
        TAVConfiguration settings;
        settings.PerformanceOptions()->SetThreadCount(5);
        settings.PerformanceOptions()->SetThreadPrority(4);
        settings.SetOutputFolder(u"/elsewhere");
        settings.SetShowAlert(false);
        settings.SetFirstRun(false);
        settings.LoadConfiguration();
        EXPECT_FALSE(settings.LoadError());
        EXPECT_TRUE(settings.ShutdownWhenDone()) << "the rest of the file is read";
        settings.SetShutdownWhenDone(false);
        ExpectDefaults(settings, folders);
    }
}

// Folder names keep every character through the settings file and a restart:
// a home folder whose name is no UTF-8 (the wizards' first save path is below
// it) keeps its bytes, a folder chosen with a CR and a TAB, and characters
// beyond the BMP (their second halves in the kept bytes' range), keeps them; the file
// stays UTF-8 with references, which other readers take.
TEST(Configuration, FolderNamesKeepEveryCharacterAcrossARestart) {
    const TShellFolders folders("caf\xE9 \xFF");
    const std::string home = folders.Folder().string();
    {
        const TLoadedConfiguration firstStart;
        EXPECT_EQ(firstStart->OutputFolder().ToUtf8(), home + "/Conversion");
    }
    const std::string written = ReadWholeFile(folders.ConfigFile());
    EXPECT_EQ(String::FromUtf8(written).ToUtf8(), written) << "the file is UTF-8";
    EXPECT_NE(written.find("caf&#x10FEE9; &#x10FEFF;/Conversion</OutputFolder>"), std::string::npos) << written;
    const String chosen = FromUtf8Lossless(home + "/cr\rname\tend/\x80/\U0001F4AC \U00020080 \U0010FC80");
    {
        const TLoadedConfiguration restarted;
        EXPECT_FALSE(restarted->LoadError());
        EXPECT_EQ(OutputFolderInUse(*restarted).ToUtf8(), home + "/Conversion");
        restarted->SetOutputFolder(chosen);
    }
    const TLoadedConfiguration again;
    EXPECT_EQ(again->OutputFolder(), chosen);
}

// A file that does not read: the defaults serve, the error names the file, and
// the next save keeps the bytes aside (numbered after older copies, which
// stay) before it writes.
TEST(Configuration, ADamagedFileIsKeptAsideByTheNextSave) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", "<data PropFormat=\"node\">\n  <TAVConfiguration>\n    <PerformanceOptions>\n      <ThreadC"},
        {"another root", "<settings><TAVConfiguration><ShowAlert>0</ShowAlert></TAVConfiguration></settings>"},
        {"a value of the wrong kind",
         "<data PropFormat=\"node\"><TAVConfiguration><ShowAlert>perhaps</ShowAlert></TAVConfiguration></data>"},
        {"an encoding the reader does not know",
         "<?xml version=\"1.0\" encoding=\"x-euc-tw\"?>\r\n" + SettingsText("/home/user")},
        {"bytes not valid in the declared encoding",
         "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n" + SettingsText("/home/user\x81")},
        {"bytes not valid in the encoding of an undeclared file", SettingsText("/home/\xC4\xFA\xBA\xC3")},
        {"well formed but larger than settings ever are",
         "<data PropFormat=\"node\"><TAVConfiguration><ShowAlert>0</ShowAlert></TAVConfiguration></data>" +
             std::string((4 << 20) + 1, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TShellFolders folders;
        WriteWholeFile(folders.ConfigFile(), c.bytes);
        WriteWholeFile(folders.Folder() / "Config" / "Config.Xml.damaged", "an older copy");
        {
            const TLoadedConfiguration settings;
            ASSERT_TRUE(settings->LoadError());
            EXPECT_FALSE(settings->LoadError()->IsEmpty());
            ExpectDefaults(*settings, folders);
            EXPECT_EQ(ReadWholeFile(folders.ConfigFile()), c.bytes) << "nothing is written before a save";
        }
        EXPECT_EQ(ReadWholeFile(folders.Folder() / "Config" / "Config.Xml.damaged"), "an older copy");
        EXPECT_EQ(ReadWholeFile(folders.Folder() / "Config" / "Config.Xml.damaged.1"), c.bytes);
        EXPECT_EQ(ReadWholeFile(folders.ConfigFile()), SettingsText(folders.Folder().string()));
        {
            const TLoadedConfiguration reloaded;
            EXPECT_FALSE(reloaded->LoadError());
        }
        WriteWholeFile(folders.ConfigFile(), c.bytes + " again");
        { const TLoadedConfiguration damagedAgain; }
        EXPECT_EQ(ReadWholeFile(folders.Folder() / "Config" / "Config.Xml.damaged.1"), c.bytes);
        EXPECT_EQ(ReadWholeFile(folders.Folder() / "Config" / "Config.Xml.damaged.2"), c.bytes + " again");
    }
}

// The settings cannot be written when the program ends: that is said, naming
// the file and the cause, and the program goes on to its end.
TEST(ConfigurationEnd, AFailedSaveIsReportedAndTheEndGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TShellFolders folders;
            InitConfiguration();
            ObeyFilePermissions();
            std::filesystem::create_directories(folders.ConfigFile().parent_path());
            std::filesystem::permissions(folders.ConfigFile().parent_path(),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            DoneConfiguration();
            std::exit(GlobalConfiguration() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "设置无法保存：.*/Config/Config\\.Xml\n.*Permission denied");
}

// Nice values are per process and only go down without privilege: each case
// runs in a child process of its own.
class ConfigurationPriority : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Ends the child: 0 when Nice is what every thread has, else 1 with what they have.
[[noreturn]] void ExitUnlessEveryThreadHas(int nice, const char* when) {
    const std::set<int> values = ThreadNiceValues();
    if (values == std::set<int>{nice}) std::exit(0);
    std::fprintf(stderr, "%s: expected nice %d, threads have", when, nice);
    for (int value : values) std::fprintf(stderr, " %d", value);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

TEST_F(ConfigurationPriority, AStoredPriorityTakesEffectAtTheNextSave) {
    // Raising the priority (index 4) needs privilege; without it the save's request is ignored.
    const int raised = geteuid() == 0 ? -10 : 0;
    for (const auto& [index, nice] : {std::pair{1, 10}, std::pair{4, raised}}) {
        SCOPED_TRACE(index);
        EXPECT_EXIT(
            {
                const TShellFolders folders;
                WriteWholeFile(folders.ConfigFile(), SettingsText(folders.Folder().string(), 0, index));
                InitConfiguration();
                if (ThreadNiceValues() != std::set<int>{0}) ExitUnlessEveryThreadHas(0, "after the load");
                GlobalConfiguration()->SaveConfiguration();
                ExitUnlessEveryThreadHas(nice, "after the save");
            },
            testing::ExitedWithCode(0), "");
    }
}

// The lowest priority reaches a thread that runs before the save and one started after it.
TEST_F(ConfigurationPriority, SavingTheLowestPriorityLowersEveryThread) {
    EXPECT_EXIT(
        {
            const TShellFolders folders;
            InitConfiguration();
            std::atomic<bool> stop = false;
            std::thread before([&] {
                while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            GlobalConfiguration()->PerformanceOptions()->SetThreadPrority(0);
            GlobalConfiguration()->SaveConfiguration();
            std::set<int> after;
            std::thread([&] { after = ThreadNiceValues(); }).join();
            stop = true;
            before.join();
            if (after != std::set<int>{19}) ExitUnlessEveryThreadHas(19, "with a thread started after the save");
            ExitUnlessEveryThreadHas(19, "after the save");
        },
        testing::ExitedWithCode(0), "");
}

// A conversion's thread, scheduled below the window's, stays below it when the priority changes.
TEST_F(ConfigurationPriority, AConversionsThreadStaysBelowTheProgramsPriority) {
    EXPECT_EXIT(
        {
            const TShellFolders folders;
            InitConfiguration();
            std::atomic<bool> stop = false;
            std::atomic<bool> lowered = false;
            std::atomic<int> threadId = 0;
            std::thread conversion([&] {
                LowerToConversionPriority();
                threadId = gettid();
                lowered = true;
                while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            while (!lowered) std::this_thread::yield();
            GlobalConfiguration()->PerformanceOptions()->SetThreadPrority(1);
            GlobalConfiguration()->SaveConfiguration();
            const int conversionNice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId.load()));
            stop = true;
            conversion.join();
            // The kernel wakes the joining thread before it takes the joined one
            // off the process's task list: counted meanwhile, it has nice 19.
            const std::string joined = "/proc/self/task/" + std::to_string(threadId.load());
            while (std::filesystem::exists(joined)) std::this_thread::yield();
            if (conversionNice != 19) {
                std::fprintf(stderr, "the conversion's thread has nice %d\n", conversionNice);
                std::exit(1);
            }
            ExitUnlessEveryThreadHas(10, "after the save");
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
