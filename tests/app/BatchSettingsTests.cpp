// What the batch wizard makes of its choices: the file list without repeats, when it can finish, and the
// settings that become one task per file through the main window.

#include <gtest/gtest.h>

#include <filesystem>

#include <chrono>
#include <thread>

#include "MainWindowFixture.h"
#include "app/tasks/TaskBatch.h"
#include "app/wizards/BatchSettings.h"
#include "engine/AVProfileList.h"
#include "engine/ConvertOptions.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Threads.h"
#include "support/xml/XmlDomPersistent.h"

namespace {

class BatchSettingsTest : public MainWindowRunTest {
protected:
    // The MP4 profile the task fixtures convert with.
    TAVProfile* Mp4Profile() const {
        TAVProfileList& profiles = *module_.profileList();
        for (int i = 0; i < profiles.Count(); ++i)
            if (profiles.Items(i)->GetExtension() == u".mp4") return profiles.Items(i);
        return nullptr;
    }
    static std::unique_ptr<TStringList> Files(std::initializer_list<String> names) {
        auto files = std::make_unique<TStringList>();
        for (const String& name : names) files->Add(name);
        return files;
    }
    static std::vector<String> Lines(const TStrings& list) {
        std::vector<String> lines;
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
        return lines;
    }
};

// A file listed twice would make two tasks writing one output at once. One
// chosen again under another name than the listed one (another spelling, a
// symbolic link, a hard link) is told of with both names; the same name again is not.
TEST_F(BatchSettingsTest, AFileAlreadyListedUnderAnyNameIsNotAddedAgainAndAnotherNameIsToldOf) {
    const std::filesystem::path folder = units_.Folders().Folder();
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_directory_symlink(folder / "sub", folder / "link");
    const String a = Folder("sub/a.avi"), b = Folder("sub/b.mkv"), hardLink = Folder("hard.avi");
    std::filesystem::copy_file(clip_.ToUtf8(), a.ToUtf8());
    std::filesystem::create_hard_link(a.ToUtf8(), hardLink.ToUtf8());
    const auto list = Files({a});
    const auto added = Files({a, Folder("sub/../sub/a.avi"), Folder("link/a.avi"), u"sub/a.avi", hardLink, b, b,
                              Folder("x.avi")});
    const std::vector<TFileListedAs> leftOut = AddBatchFiles(*list, *added);
    EXPECT_EQ(Lines(*list), (std::vector<String>{a, b, Folder("x.avi")}));
    std::vector<String> chosen;
    for (const TFileListedAs& file : leftOut) {
        chosen.push_back(file.chosen);
        EXPECT_EQ(file.listed, a);
    }
    EXPECT_EQ(chosen, (std::vector<String>{Folder("sub/../sub/a.avi"), Folder("link/a.avi"), u"sub/a.avi", hardLink}));
    const String notice = ListedAsNotice(leftOut);
    for (const String& name : {hardLink, a}) EXPECT_NE(notice.find(name), String::npos) << name.ToUtf8();
}

TEST_F(BatchSettingsTest, TheBatchFinishesWithAFileAFolderAndAProfile) {
    TAVProfile* profile = Mp4Profile();
    ASSERT_NE(profile, nullptr);
    const struct {
        const char* name;
        int files;
        String folder;
        const TAVProfile* profile;
        bool expected;
    } cases[] = {{"all there", 2, u"/out", profile, true},
                 {"no file", 0, u"/out", profile, false},
                 {"blank folder", 2, u"  ", profile, false},
                 {"no profile", 2, u"/out", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanFinishBatch(c.files, c.folder, c.profile), c.expected);
    }
}

// Each task names its output after its own file in the batch's folder, and
// its stored settings keep that path with no folder.
TEST_F(BatchSettingsTest, TheBatchBecomesOneTaskPerFileEachWritingItsOwnOutput) {
    TAVProfile* profile = Mp4Profile();
    ASSERT_NE(profile, nullptr);
    const String a = Folder("a.avi"), b = Folder("b.mkv");
    for (const String& file : {a, b}) std::filesystem::copy_file(clip_.ToUtf8(), file.ToUtf8());
    TAVConverter converter(nullptr);
    profile->ApplyToConverter(converter);
    auto settings = BuildBatchSettings(*Files({a, b}), output_, *profile, 1, converter.ConvertOptions());
    EXPECT_EQ(settings->SourceType(), TAVSourceType::stFile);
    EXPECT_EQ(settings->TargetFile(), u".mp4");
    EXPECT_EQ(settings->Profile(), profile->Description());
    wizards_.answers.push_back(std::move(settings));

    TFormMain& form = Start();
    form.NewBatch();
    ASSERT_EQ(Root()->Tasks().size(), 2u);
    std::vector<int> ids;
    for (const auto& task : Root()->Tasks()) ids.push_back(task->ID());
    ASSERT_TRUE(PumpUntil([&] { return Root()->Tasks().empty(); }));
    const String expected[] = {output_ + u"/a.mp4", output_ + u"/b.mp4"};
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(expected[i].ToUtf8());
        TConversionSettings stored;
        TXmlDomReader::LoadFromString(&stored, Column(Format("select ConvertSettings from Conversions where ID=%d",
                                                             {ids[i]})));
        EXPECT_EQ(stored.TargetFile(), expected[i]);
        EXPECT_EQ(stored.TargetFolder(), String());
        EXPECT_EQ(Lines(*stored.SourceFiles()), std::vector<String>{i == 0 ? a : b}) << "its own file only";
        EXPECT_TRUE(std::filesystem::is_regular_file(expected[i].ToUtf8()));
    }
}

// A batch of many files is added a slice at a time: the window's calls are
// served before the last slice, and the batch ends stored and listed whole,
// a row a file, each holding its own file only. Every slot is held, so the
// tasks wait meanwhile.
TEST_F(BatchSettingsTest, ALargeBatchIsAddedASliceAtATimeEachRowHoldingItsOwnFile) {
    constexpr int kFiles = 300;
    TAVProfile* profile = Mp4Profile();
    ASSERT_NE(profile, nullptr);
    auto files = std::make_unique<TStringList>();
    for (int i = 0; i < kFiles; ++i) files->Add(Folder("片段") + IntToStr(i) + u".avi");
    TAVConverter converter(nullptr);
    profile->ApplyToConverter(converter);
    wizards_.answers.push_back(BuildBatchSettings(*files, output_, *profile, 1, converter.ConvertOptions()));
    TFormMain& form = Start();
    TSemaphore& slots = *form.SlotSemaphore();
    for (int i = 0; i < slots.MaximumCount(); ++i) ASSERT_EQ(slots.WaitFor(0), wrSignaled);

    form.NewBatch();
    EXPECT_LT(Root()->Tasks().size(), size_t(kFiles)) << "the first slice only";
    bool servedWhileAdding = false;
    std::thread([&] { TThread::Queue(nullptr, [&] { servedWhileAdding = AddingBatch(Root()); }); }).join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (AddingBatch(Root()) && std::chrono::steady_clock::now() < deadline) Application().HandleMessage();
    ASSERT_FALSE(AddingBatch(Root()));
    EXPECT_TRUE(servedWhileAdding);
    ASSERT_EQ(Root()->Tasks().size(), size_t(kFiles));
    EXPECT_EQ(TaskList().RootNodeCount(), unsigned(kFiles));
    for (int i = 0; i < kFiles; ++i) {
        const TAVTask& task = *Root()->Tasks()[i];
        EXPECT_EQ(task.Status(), stWaiting);
        EXPECT_EQ(Lines(*task.Settings()->SourceFiles()), std::vector<String>{files->Strings(i)});
    }
    EXPECT_EQ(Column(u"select count(*) from Conversions where Converting=1"), IntToStr(kFiles));
    EXPECT_LT(StrToInt(Column(u"select max(length(ConvertSettings)) - min(length(ConvertSettings)) from Conversions")),
              64)
        << "no row holds more than its own file";
    StopAll();
    for (int i = 0; i < slots.MaximumCount(); ++i) slots.Release();
}

} // namespace

namespace {

// Two sources of one base name in different folders: the second task writes
// the first free name beside the first's.
TEST_F(BatchSettingsTest, TwoSourcesOfOneNameWriteAFileEach) {
    TAVProfile* profile = Mp4Profile();
    ASSERT_NE(profile, nullptr);
    std::filesystem::create_directories(Folder("a").ToUtf8());
    std::filesystem::create_directories(Folder("b").ToUtf8());
    const String first = Folder("a/x.avi"), second = Folder("b/x.mkv");
    std::filesystem::copy_file(longClip_.ToUtf8(), first.ToUtf8());
    std::filesystem::copy_file(clip_.ToUtf8(), second.ToUtf8());
    TAVConverter converter(nullptr);
    profile->ApplyToConverter(converter);
    wizards_.answers.push_back(BuildBatchSettings(*Files({first, second}), output_, *profile, 1,
                                                  converter.ConvertOptions()));

    TFormMain& form = Start();
    form.NewBatch();
    ASSERT_EQ(Root()->Tasks().size(), 2u);
    for (const auto& [task, output] : {std::pair{Root()->Tasks()[0].get(), output_ + u"/x.mp4"},
                                       std::pair{Root()->Tasks()[1].get(), output_ + u"/x_1.mp4"}}) {
        EXPECT_TRUE(task->Busy());
        EXPECT_EQ(task->Settings()->TargetFile(), output);
    }
    EXPECT_TRUE(boxes_.Boxes.empty());
    StopAll();
}

} // namespace
