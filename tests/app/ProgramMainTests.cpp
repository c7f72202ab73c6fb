#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <QGuiApplication>

#include "FileSystemFaults.h"
#include "RecordingMessageBoxes.h"
#include "SettingsFiles.h"
#include "ShellFolders.h"
#include "ThreadNice.h"
#include "app/program/DataModule.h"
#include "app/program/ProgramMain.h"
#include "app/tasks/TaskDatabase.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "engine/AVLib.h"
#include "engine/AVUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

// What a run of the program did, in order.
std::vector<String>& ProgramSteps() {
    static std::vector<String> steps;
    return steps;
}

// The boxes of a run. A unit of the test program installs them as the message
// box service once the framework's own dialog is (and takes them away first).
TRecordingMessageBoxes& ProgramBoxes() {
    static TRecordingMessageBoxes boxes;
    return boxes;
}

// One QGuiApplication serves every run of the test program (fontconfig keeps
// allocations of each one made and destroyed); it lives until the process ends.
void KeepOneGuiApplication() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

void RegisterProgramBoxesUnit() {
    static const bool registered = [] {
        static IMessageBoxService* previous = nullptr;
        RegisterUnit(
            u"ShellTestMessageBoxes", [] { previous = SetMessageBoxService(&ProgramBoxes()); },
            [] { SetMessageBoxService(previous); }, {u"StdCtrls"});
        return true;
    }();
    (void)registered;
}

// What the main form does at the loop's first idle, before it closes itself.
std::function<void()>& FirstIdleWork() {
    static std::function<void()> work;
    return work;
}

// The main form of the tests: notes what the start-up had set when it was
// made, closes itself at the loop's first idle, and notes when it goes.
class TSelfClosingForm : public TForm {
public:
    explicit TSelfClosingForm(TComponent* owner) : TForm(owner) {
        const TFormatSettings& formats = FormatSettings();
        ProgramSteps().push_back(Format(u"made: on task bar %d, title \"%s\", dates %s, times %s, numbers %s",
                                        {int(Application().MainFormOnTaskBar()), Application().Title(),
                                         formats.ShortDateFormat, formats.LongTimeFormat,
                                         String(1, formats.ThousandSeparator) + String(1, formats.DecimalSeparator)}));
        SetBounds(40, 40, 320, 200);
        Application().OnIdle = [this](TObject*, bool&) {
            Application().OnIdle = nullptr;
            ProgramSteps().push_back(u"idle");
            if (FirstIdleWork()) FirstIdleWork()();
            Close();
        };
    }
    ~TSelfClosingForm() override { ProgramSteps().push_back(u"main form freed"); }
};

class ProgramMainTest : public testing::Test {
protected:
    void SetUp() override {
        KeepOneGuiApplication();
        RegisterProgramBoxesUnit();
        // Formats of another locale, which the start-up replaces.
        saved_ = FormatSettings();
        FormatSettings().DecimalSeparator = u',';
        FormatSettings().ThousandSeparator = u'.';
        FormatSettings().ShortDateFormat = u"d.m.yyyy";
        FormatSettings().LongTimeFormat = u"hh:nn:ss AMPM";
        ProgramSteps().clear();
        ProgramBoxes().Boxes.clear();
        SetProgramStepObserver([](const String& step) { ProgramSteps().push_back(step); });
        SetShellFormCreators({[] { ProgramSteps().push_back(u"data module made"); },
                              [] { Application().CreateForm<TSelfClosingForm>(); }});
    }
    void TearDown() override {
        FormatSettings() = saved_;
        FirstIdleWork() = nullptr;
        SetProgramStepObserver(nullptr);
        SetShellFormCreators({});
    }

    TFormatSettings saved_;

    // A run of the program; the quit message its loop's end leaves queued goes too.
    static int Run() {
        char name[] = "app_tests";
        char* argv[] = {name, nullptr};
        const int exitCode = ProgramMain(1, argv);
        MSG left;
        while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {}
        return exitCode;
    }
};

TEST_F(ProgramMainTest, AFirstStartWritesTheDefaultsAndGoesUpAndDownInOrder) {
    const TShellFolders folders("first");
    EXPECT_EQ(Run(), 0);
    const std::vector<String> expected = {
        u"EnterDataFolder",
        u"InitConfiguration",
        u"Application.Initialize",
        u"InstallDesktop",
        u"SetShellFormatSettings",
        u"CreateDataModule",
        u"data module made",
        u"CreateMainForm",
        u"made: on task bar 0, title \"\", dates yyyy/m/d, times h:nn:ss, numbers ,.",
        u"Application.Run",
        u"idle",
        u"FreeForms",
        u"main form freed",
        u"SaveSettings",
        u"UnloadLibrariesAtExit",
        u"DoneConfiguration",
    };
    EXPECT_EQ(ProgramSteps(), expected);
    EXPECT_EQ(ReadWholeFile(folders.ConfigFile()), SettingsText(folders.Folder().string()));
    EXPECT_EQ(ThreadNiceValues(), std::set<int>{0});
    EXPECT_TRUE(ProgramBoxes().Boxes.empty());

    const TShellFolders second("second");
    ProgramSteps().clear();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ProgramSteps(), expected);
    EXPECT_EQ(ReadWholeFile(second.ConfigFile()), SettingsText(second.Folder().string()));
}

// The skin units wait for a skin: none has started when the program is up; a
// skin manager made then starts them, and the end finishes them.
TEST_F(ProgramMainTest, TheSkinUnitsStartWithTheFirstSkinMadeAndFinishAtTheEnd) {
    const TShellFolders folders;
    std::vector<uint32_t> skinMessage;
    FirstIdleWork() = [&] {
        skinMessage.push_back(SkinMessage);
        const TsSkinManager manager(nullptr);
        skinMessage.push_back(SkinMessage);
    };
    EXPECT_EQ(Run(), 0);
    skinMessage.push_back(SkinMessage);
    EXPECT_EQ(skinMessage, (std::vector<uint32_t>{0, kSkinMessageNumber, 0}));
}

TEST_F(ProgramMainTest, ADamagedSettingsFileIsReportedOnceAndKeptAside) {
    const TShellFolders folders;
    const std::string damaged = "<data PropFormat=\"node\"><TAVConfiguration><ShowAlert>1</Sho";
    WriteWholeFile(folders.ConfigFile(), damaged);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(ProgramBoxes().Boxes.size(), 1u);
    const TRecordingMessageBoxes::TBox& box = ProgramBoxes().Boxes[0];
    EXPECT_EQ(box.Caption, String(u"Error"));
    EXPECT_EQ(box.Flags, 16u);
    const String expectedStart =
        u"设置文件无法读取，已改用默认设置：" + String(folders.ConfigFile().string()) + u"\n";
    EXPECT_TRUE(box.Text.starts_with(expectedStart)) << box.Text.ToUtf8();
    EXPECT_GT(box.Text.size(), expectedStart.size()) << "the error's message follows";
    EXPECT_EQ(ReadWholeFile(folders.Folder() / "Config" / "Config.Xml.damaged"), damaged);
    EXPECT_EQ(ReadWholeFile(folders.ConfigFile()), SettingsText(folders.Folder().string()));
}

// Starts the program twice (Run) on settings files damaged each way: the
// faults of what its starts told, a line each.
std::string SettingsDamageFaults(const std::function<void()>& run) {
    namespace fs = std::filesystem;
    const std::string wholeHive = "OSTREL-REGISTRY 2\n[Ostrel]\n\"v\"=dword:00000001\nEND\n";
    std::string randomBytes;
    for (unsigned i = 0, x = 12345; i < 300; ++i) randomBytes += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    const auto writes = [](const std::string& bytes) { return [bytes](const fs::path& file) { WriteWholeFile(file, bytes); }; };
    const auto unreadable = [&](const fs::path& file) {
        WriteWholeFile(file, file.extension() == ".hive" ? wholeHive : SettingsText(file.parent_path().parent_path().string()));
        fs::permissions(file, fs::perms::none);
    };
    const auto folder = [](const fs::path& file) { fs::create_directories(file / "inside"); };
    const struct {
        const char* name;
        bool hive;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"hive-cut", true, writes(wholeHive.substr(0, wholeHive.find("END")))},
        {"hive-zeroed", true, writes(std::string(wholeHive.size(), '\0'))},
        {"hive-random", true, writes(randomBytes)},
        {"hive-folder", true, folder},
        {"hive-unreadable", true, unreadable},
        {"config-unreadable", false, unreadable},
        {"config-folder", false, folder},
    };
    std::string faults;
    for (const auto& c : cases) {
        const TShellFolders folders(c.name);
        const fs::path file = c.hive ? folders.Folder() / "Registry" / "HKEY_CURRENT_USER.hive" : folders.ConfigFile();
        fs::create_directories(file.parent_path());
        c.damage(file);
        ProgramBoxes().Boxes.clear();
        run();
        const String start = c.hive ? u"窗口和列表的设置无法读取，已改用默认设置：" + String(file.string()) + u"\n"
                                    : SettingsLoadErrorText(String());
        const String kept = u"\n它已保留为 " + String(file.string()) + u".damaged。";
        const auto& boxes = ProgramBoxes().Boxes;
        if (boxes.size() != 1 || !boxes[0].Text.starts_with(start) || (c.hive && !boxes[0].Text.ends_with(kept)))
            faults += std::string(c.name) + ": " + std::to_string(boxes.size()) + " boxes at the first start" +
                      (boxes.empty() ? std::string() : ", the first: " + boxes[0].Text.ToUtf8()) + "\n";
        if (!fs::exists(file.string() + ".damaged")) faults += std::string(c.name) + ": no copy set aside\n";
        ProgramBoxes().Boxes.clear();
        run();
        for (const auto& box : ProgramBoxes().Boxes)
            faults += std::string(c.name) + ": the next start told " + box.Text.ToUtf8() + "\n";
        if (fs::exists(file.string() + ".damaged.1")) faults += std::string(c.name) + ": set aside twice\n";
        fs::permissions(folders.Folder(), fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folders.Folder()))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    return faults;
}

// A settings file that does not read (the registry hive of window places and
// lists, or Config.Xml) is told in one box at the start, naming the file and
// where it was set aside; the next start is quiet. An unreadable Config.Xml
// comes back readable (its mode was copied to the new file: every start told
// it again).
TEST_F(ProgramMainTest, SettingsFilesThatDoNotReadAreToldOnceAtTheStartAndSetAside) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ObeyFilePermissions();
            const std::string faults = SettingsDamageFaults([] { Run(); });
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Settings that cannot be written when the program ends are told in a box,
// naming the file and the cause, while the desktop is still up.
TEST_F(ProgramMainTest, SettingsNotSavedAtTheEndAreToldInABox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TShellFolders folders;
            ObeyFilePermissions();
            FirstIdleWork() = [&] {
                std::filesystem::permissions(folders.ConfigFile().parent_path(),
                                             std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            };
            Run();
            for (const auto& box : ProgramBoxes().Boxes) std::fprintf(stderr, "box: %s\n", box.Text.ToUtf8().c_str());
            std::exit(ProgramBoxes().Boxes.size() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "box: 设置无法保存：.*/Config/Config\\.Xml\n.*Permission denied");
}

// Stored files that do not read are reported once the main form is made,
// never before it, each naming its file.
TEST_F(ProgramMainTest, StoredFilesThatDoNotReadAreReportedOnceTheMainFormIsMade) {
    const TShellFolders folders;
    const std::filesystem::path database = folders.Folder() / "Config" / "av.cfg";
    const std::filesystem::path profiles = folders.Folder() / "Config" / "Profiles.ini";
    WriteWholeFile(database, std::string(1024, 'x'));
    WriteWholeFile(profiles, "");
    size_t boxesBeforeTheMainForm = SIZE_MAX;
    SetProgramStepObserver([&](const String& step) {
        ProgramSteps().push_back(step);
        if (step == u"CreateMainForm") boxesBeforeTheMainForm = ProgramBoxes().Boxes.size();
    });
    SetShellFormCreators({[] { Application().CreateForm<TdmGlobal>()->DataModuleCreate(); },
                          [] { Application().CreateForm<TSelfClosingForm>(); }});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(boxesBeforeTheMainForm, 0u);
    ASSERT_EQ(ProgramBoxes().Boxes.size(), 2u);
    EXPECT_TRUE(ProgramBoxes().Boxes[0].Text.starts_with(u"任务数据库已损坏：" + String(database.string())))
        << ProgramBoxes().Boxes[0].Text.ToUtf8();
    EXPECT_TRUE(ProgramBoxes().Boxes[1].Text.starts_with(u"输出配置文件无法读取：" + String(profiles.string())))
        << ProgramBoxes().Boxes[1].Text.ToUtf8();
    for (const auto& box : ProgramBoxes().Boxes) EXPECT_EQ(box.Flags, 16u);
}

// Another program holding the task database locked (here a connection of
// the test's own in an exclusive transaction) keeps the start waiting with a
// notice on top, naming the file and the cause; the start goes on once the
// lock goes, or the program ends when the user chooses to.
TEST_F(ProgramMainTest, ALockedTaskDatabaseKeepsTheStartWaitingWithANoticeUntilTheLockGoes) {
    const struct {
        const char* what;
        bool userEnds;
    } cases[] = {{"the lock goes", false}, {"the user ends the program", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSteps().clear();
        const TShellFolders folders;
        const String database = String((folders.Folder() / "Config" / "av.cfg").string());
        CreateTaskDatabase(database);
        TASQLite3DB otherProgram;
        otherProgram.SetDatabase(database);
        otherProgram.SetConnected(true);
        // Under the write-ahead log an exclusive transaction keeps no reader out.
        otherProgram.QueryValue(u"pragma journal_mode=delete");
        otherProgram.RunStatements(u"begin exclusive");
        String noticeText;
        bool noticeShownOnTop = false;
        std::unique_ptr<TTimer> look;
        const auto lookAtTheNotice = [&](TObject*) {
            look = std::make_unique<TTimer>(nullptr);
            look->SetInterval(1);
            look->SetOnTimer([&](TObject*) {
                look->SetEnabled(false);
                for (int i = 0; i < Screen().FormCount(); ++i) {
                    TCustomForm* notice = Screen().Forms(i);
                    if (!notice->FormState().Contains(fsModal)) continue;
                    noticeShownOnTop = notice->FormStyle() == TFormStyle::fsStayOnTop && IsWindowVisible(notice->Handle());
                    for (int k = 0; k < notice->ComponentCount(); ++k) {
                        if (auto* label = dynamic_cast<TLabel*>(notice->Components(k))) noticeText = label->Caption();
                        if (auto* button = dynamic_cast<TButton*>(notice->Components(k)); button && c.userEnds)
                            button->Click();
                    }
                }
                if (!c.userEnds) otherProgram.RunStatements(u"commit");
            });
            look->SetEnabled(true);
        };
        SetShellFormCreators({[&] {
                                  Application().OnModalBegin = lookAtTheNotice;
                                  Application().CreateForm<TdmGlobal>()->DataModuleCreate();
                                  Application().OnModalBegin = nullptr;
                              },
                              [] { Application().CreateForm<TSelfClosingForm>(); }});
        EXPECT_EQ(Run(), 0);
        look.reset();
        EXPECT_TRUE(noticeShownOnTop);
        EXPECT_TRUE(noticeText.starts_with(u"任务数据库被另一个程序锁定：" + ExpandFileName(database) + u"\ndatabase is locked"))
            << noticeText.ToUtf8();
        const bool mainFormMade =
            std::find(ProgramSteps().begin(), ProgramSteps().end(), String(u"CreateMainForm")) != ProgramSteps().end();
        EXPECT_EQ(mainFormMade, !c.userEnds);
        EXPECT_TRUE(ProgramBoxes().Boxes.empty());
        EXPECT_EQ(ProgramSteps().back(), String(u"DoneConfiguration"));
    }
}

// The engine reports its errors from its workers; the box shows on the GUI
// thread while the worker waits.
TEST_F(ProgramMainTest, EngineErrorsAreShownAsErrorBoxes) {
    const TShellFolders folders;
    std::thread::id worker;
    FirstIdleWork() = [&] {
        std::atomic<bool> reported = false;
        std::thread thread([&] {
            worker = std::this_thread::get_id();
            ShowAVError(u"无法打开输入文件");
            reported = true;
        });
        while (!reported) CheckSynchronize(100);
        thread.join();
    };
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(ProgramBoxes().Boxes.size(), 1u);
    EXPECT_EQ(ProgramBoxes().Boxes[0].Text, String(u"无法打开输入文件"));
    EXPECT_EQ(ProgramBoxes().Boxes[0].Caption, String(u"Error"));
    EXPECT_EQ(ProgramBoxes().Boxes[0].Flags, 16u);
    EXPECT_NE(ProgramBoxes().Boxes[0].Thread, worker);
}

// A thread that still uses FFmpeg when the forms are gone (none should) does
// not keep the program from ending: the libraries stay loaded, and the
// settings are saved all the same.
TEST_F(ProgramMainTest, AThreadStillUsingFFmpegAtTheEndDoesNotHoldTheEndForEver) {
    const TShellFolders folders;
    std::promise<void> used, letGo;
    std::thread user([&] {
        const TAVLibUse use;
        used.set_value();
        letGo.get_future().wait();
    });
    used.get_future().wait();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(AVLibLoaded());
    EXPECT_EQ(ProgramSteps().back(), String(u"DoneConfiguration"));
    letGo.set_value();
    user.join();
}

} // namespace
