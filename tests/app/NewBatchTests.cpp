// The batch wizard: the threads of each conversion, the settings it returns,
// the file list without repeats, the output folder from the category, the
// finishing rule and its own stored profile choice.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "NewConversionFixture.h"
#include "ResourceLimit.h"
#include "app/effects/FilterPage.h"
#include "app/program/AppProcessorCount.h"
#include "app/wizards/CategoryPicker.h"
#include "app/wizards/NewBatchForm.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcWizard.h"
#include "engine/AVConverter.h"
#include "engine/ConversionSettings.h"
#include "engine/ConvertOptions.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdFaults.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "supportui/XcFormStorage.h"

namespace {

// Drives the batch wizard through its controls and handlers, then reads the result from the
// settings it builds, its converter's options or the recorded message boxes. The base fixture
// supplies the new-conversion wizard and the boxes; this class adds one owned batch form, made
// anew by Batch(). The processor count and the configuration outlive a form, so a case that
// changes them can affect the cases after it.
class NewBatchTest : public NewConversionTest {
protected:
    // The form goes while the test's processor count still holds and before the base fixture's
    // members are destroyed; after that the count returns to 0.
    ~NewBatchTest() override {
        batch_.reset();
        SetAppProcessorCount(0);
    }
    // The new form is built before the assignment destroys the one held, so callers reset batch_
    // first to avoid two living at once. A reference returned earlier dangles after this call.
    TFormNewBatch& Batch() {
        batch_ = std::make_unique<TFormNewBatch>(nullptr);
        return *batch_;
    }
    // Hands over the whole list in one call, which matters to the cases that expect a single box
    // for several refused files.
    static void AddFiles(TFormNewBatch& batch, std::initializer_list<String> files) {
        TStringList list;
        for (const String& file : files) list.Add(file);
        batch.AddFiles(list);
    }
    // Files 1.avi, 2.avi, ... Count.avi.
    static void AddNumberedFiles(TFormNewBatch& batch, int count) {
        TStringList list;
        for (int i = 1; i <= count; ++i) list.Add(Format("/v/%d.avi", {i}));
        batch.AddFiles(list);
    }
    // Whether "开始转!" is offered once the 300 ms timer has looked.
    static bool FinishOffered(TFormNewBatch& batch, TManualClock& clock) {
        // The clock moves by hand, so no real time is waited; the messages are then processed so
        // that the timer's handler runs before the buttons are read.
        clock.Advance(300);
        Application().ProcessMessages();
        return batch.pgSettings->EnabledButtons().Contains(TXcWizardButtonKind::bkFinish);
    }
    // Calls the finish handler directly and reads the thread count it left in the converter's
    // options. The handler's stop answer is ignored here; cases about refusal check it themselves.
    static int FinishedThreads(TFormNewBatch& batch) {
        bool stop = false;
        batch.pgSettings->OnFinishButtonClick(nullptr, stop);
        return batch.cnvAV->ConvertOptions()->ThreadCount();
    }
    static int CategoryIndexOf(TProfileChoice& choice) { return choice.cbbCategory->ItemIndex(); }

    std::unique_ptr<TFormNewBatch> batch_;
};

TEST_F(NewBatchTest, OneSetOfChoicesForManyFiles) {
    // Declared ahead of the forms, which the loop below destroys again before the clock goes.
    TManualClock clock;
    const struct {
        const char* what;
        std::function<void(TFormNewBatch&)> check;
    } cases[] = {
        {"eight processors, automatic threads and three files give 2 per conversion",
         [](TFormNewBatch& batch) {
             SetAppProcessorCount(8);
             AddNumberedFiles(batch, 3);
             // 8 processors over 3 files is 2 and a remainder, and the remainder is dropped.
             EXPECT_EQ(FinishedThreads(batch), 2);
         }},
        {"twelve files give 1",
         [](TFormNewBatch& batch) {
             SetAppProcessorCount(8);
             AddNumberedFiles(batch, 12);
             // 8 / 12 is 0 in whole numbers, yet a conversion still gets one thread.
             EXPECT_EQ(FinishedThreads(batch), 1);
         }},
        {"a set thread count of 4 gives 4",
         [](TFormNewBatch& batch) {
             SetAppProcessorCount(8);
             GlobalConfiguration()->PerformanceOptions()->SetThreadCount(4);
             AddNumberedFiles(batch, 3);
             // A set count goes to each conversion as it is: 4, not 4 divided among three files.
             EXPECT_EQ(FinishedThreads(batch), 4);
             // The configuration is shared with the cases that follow, so the set count must not
             // stay.
             GlobalConfiguration()->PerformanceOptions()->SetThreadCount(0);
         }},
        {"the folder /out, an MP4 profile and a.avi and b.mkv",
         [](TFormNewBatch& batch) {
             AddFiles(batch, {u"/v/a.avi", u"/w/b.mkv"});
             batch.edtSavePath->SetText(u"/out");
             // Setting the id without calling OnChange leaves the typed folder in place, which the
             // check for /out below relies on.
             batch.edtCategory->SetCategoryId(3);
             const auto settings = batch.BuildBatchSettings();
             // Guards the two reads below. A failed ASSERT leaves just this lambda, so the loop
             // still resets the forms.
             ASSERT_EQ(settings->SourceFiles()->Count(), 2);
             EXPECT_EQ(settings->SourceFiles()->Strings(0), String(u"/v/a.avi"));
             EXPECT_EQ(settings->SourceFiles()->Strings(1), String(u"/w/b.mkv"));
             EXPECT_EQ(settings->SourceType(), stFile);
             EXPECT_EQ(settings->TargetFolder(), String(u"/out"));
             // With many sources there is no single output name, so the target file carries the
             // profile's extension alone.
             EXPECT_EQ(settings->TargetFile(), String(u".mp4"));
             EXPECT_EQ(settings->Profile(), kMp4Profile);
             EXPECT_EQ(settings->CategoryId(), 3);
             // The largest value means that no recording time cuts a file short.
             EXPECT_EQ(settings->ConvertOptions()->RecordingTime(), std::numeric_limits<int64_t>::max());
         }},
        {"the effects are taken once, when the settings are built, from either page",
         [](TFormNewBatch& batch) {
             AddFiles(batch, {u"/v/a.avi"});
             batch.edtSavePath->SetText(u"/out");
             int asked = 0;
             batch.FilterPage->AddNew(std::make_unique<TAnsweringFilter>(u"negate", true, nullptr, &asked));
             for (TXcWizardInteriorPage* page : {batch.pgSettings, batch.pgFilter}) {
                 // Reset for each page, so the count covers one finish and one build together;
                 // taking the effects in both steps would give 2.
                 asked = 0;
                 bool stop = false;
                 page->OnFinishButtonClick(nullptr, stop);
                 const auto settings = batch.BuildBatchSettings();
                 EXPECT_EQ(settings->ConvertOptions()->FilterOptions()->VideoFilters(), String(u"negate"));
                 EXPECT_EQ(asked, 1);
             }
         }},
        {"a file added twice is listed once; under another name the wizard tells it, naming both",
         [this](TFormNewBatch& batch) {
             AddFiles(batch, {u"/v/a.avi", u"/v/b.avi"});
             AddFiles(batch, {u"/v/b.avi"});
             EXPECT_TRUE(boxes_.Boxes.empty());
             // Another spelling of a file already listed: it is dropped like the plain repeat, but
             // this time with a box. The list goes from a and b to a, b and c, hence 3.
             AddFiles(batch, {u"/v/./a.avi", u"/v/c.avi"});
             EXPECT_EQ(batch.lstFiles->Items()->Count(), 3);
             ASSERT_EQ(boxes_.Boxes.size(), 1u);
             EXPECT_NE(boxes_.Boxes[0].Text.find(u"/v/./a.avi\n    即 /v/a.avi"), String::npos)
                 << boxes_.Boxes[0].Text.ToUtf8();
             boxes_.Boxes.clear();
         }},
        {"a disc image, a disc's info file and a disc's video objects copied off it encrypted are not listed; "
         "one box says why and leads a disc to the DVD page",
         [this](TFormNewBatch& batch) {
             namespace fs = std::filesystem;
             const String image = File("三个标题.iso");
             fs::copy_file(TestDvdImage().ToUtf8(), image.ToUtf8());
             const String info = TestDvdFolder() + "/VIDEO_TS/VIDEO_TS.IFO";
             const String objects = File("VTS_01_1.VOB");
             // The copy leaves its VIDEO_TS folder behind, so it is reported for its encryption
             // and not among the discs.
             fs::copy_file(
                 (ScrambledDvdCopy(TestDvdSoundFormatsFolder(), "encrypted") + "/VIDEO_TS/VTS_01_1.VOB").ToUtf8(),
                 objects.ToUtf8());
             AddFiles(batch, {image, u"/v/a.avi", info, objects});
             ASSERT_EQ(batch.lstFiles->Items()->Count(), 1);
             EXPECT_EQ(batch.lstFiles->Items()->Strings(0), String(u"/v/a.avi"));
             ASSERT_EQ(boxes_.Boxes.size(), 1u);
             // The discs come first, in the order they were added, then a blank line and the
             // encryption reason with its own file.
             EXPECT_EQ(boxes_.Boxes[0].Text,
                       u"以下是DVD光盘映像或文件夹，批量转换不把它当作文件转换。请用“添加单一任务”，在DVD页选择要转换的标题：\n" +
                           image + u"\n" + info + u"\n\n光盘已加密，本机没有安装DVD解密库：" + objects);
             boxes_.Boxes.clear();
         }},
        {"choosing a category replaces the folder's text",
         [](TFormNewBatch& batch) {
             EXPECT_EQ(batch.edtSavePath->Text(), String(u"/tmp/u/Conversion"));
             batch.edtSavePath->SetText(u"/typed");
             batch.edtCategory->SetCategoryPath(u"/d/c");
             // The handler is called by hand, as a user's choice would call it; even a typed
             // folder gives way to the category's.
             batch.edtCategory->OnChange(batch.edtCategory);
             EXPECT_EQ(batch.edtSavePath->Text(), String(u"/d/c"));
         }},
        {"a relative folder is refused at 开始转! on either page, in the words of Options",
         [this](TFormNewBatch& batch) {
             AddFiles(batch, {u"/v/a.avi"});
             batch.edtSavePath->SetText(u"relbatch");
             for (TXcWizardInteriorPage* page : {batch.pgSettings, batch.pgFilter}) {
                 boxes_.Boxes.clear();
                 bool stop = false;
                 page->OnFinishButtonClick(nullptr, stop);
                 // A true stop keeps the wizard from finishing, so the user can correct the
                 // folder.
                 EXPECT_TRUE(stop);
                 ASSERT_EQ(boxes_.Boxes.size(), 1u);
                 EXPECT_EQ(boxes_.Boxes[0].Text, String(u"输出路径“relbatch”不能使用：不是以“/”开头的绝对路径。"));
             }
             boxes_.Boxes.clear();
         }},
        {"a category folder named with a CR is the batch's folder whole",
         [](TFormNewBatch& batch) {
             AddFiles(batch, {u"/v/a.avi"});
             // A carriage return is legal in a Linux file name, but a one-line text field may
             // alter it; the folder must reach the settings unchanged.
             batch.edtCategory->SetCategoryPath(u"/tmp/u/cr\rname");
             batch.edtCategory->OnChange(batch.edtCategory);
             bool stop = false;
             batch.pgSettings->OnFinishButtonClick(nullptr, stop);
             EXPECT_FALSE(stop);
             EXPECT_EQ(batch.BuildBatchSettings()->TargetFolder(), String(u"/tmp/u/cr\rname"));
         }},
        {"开始转! is offered with a file, a folder and a profile only",
         [&clock](TFormNewBatch& batch) {
             EXPECT_FALSE(FinishOffered(batch, clock)) << "no file";
             AddFiles(batch, {u"/v/a.avi"});
             EXPECT_TRUE(FinishOffered(batch, clock));
             batch.edtSavePath->SetText(u"  ");
             EXPECT_FALSE(FinishOffered(batch, clock)) << "a blank folder";
             // Restores the folder, so that the missing profile is the one reason left for the
             // next refusal.
             batch.edtSavePath->SetText(u"/out");
             ChooseProfile(*batch.ProfileChoice, kUserCategory, String());
             EXPECT_FALSE(FinishOffered(batch, clock)) << "no profile";
         }},
        {"the choice stored under Batch leaves the one under Conversion",
         [this](TFormNewBatch& batch) {
             ChooseProfile(*batch.ProfileChoice, kPhoneCategory, k3gpProfile);
             batch.Show();
             batch.Close();
             // Read before the reset below, after which the batch parameter dangles and the new
             // form is reached through batch_.
             const int phones = CategoryIndexOf(*batch.ProfileChoice);
             batch_.reset();
             // A fresh new-conversion wizard still starts at the first category, so the batch's
             // stored choice did not reach it.
             EXPECT_EQ(CategoryIndexOf(*Wizard().ProfileChoice), 0);
             EXPECT_EQ(CategoryIndexOf(*Batch().ProfileChoice), phones);
             EXPECT_EQ(batch_->ProfileChoice->SelectedProfile()->Description(), k3gpProfile);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormNewBatch& batch = Batch();
        // Gives each case the same valid profile to start from, whatever an earlier case stored.
        ChooseProfile(*batch.ProfileChoice, kMp4Category, kMp4Profile);
        c.check(batch);
        batch_.reset();
        // The last case also opens the new-conversion wizard; for the others this does nothing.
        wizard_.reset();
    }
}

// The registry's file refusing every write, as a full data disk does: either
// wizard closes and goes with its choice unstored and one box that names the
// file and the cause; nothing raises out of its closing or its going.
TEST_F(NewBatchTest, AWizardWhoseChoiceCannotBeStoredClosesAndGoesWithOneBox) {
    const struct {
        const char* what;
        // Returns the common base by reference so that both wizards fit one table.
        std::function<TForm&()> open;
    } cases[] = {
        {"the new-conversion wizard", [this]() -> TForm& { return Wizard(); }},
        {"the batch wizard", [this]() -> TForm& { return Batch(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.Boxes.clear();
        {
            // Writing a file past 16 bytes now fails with EFBIG. The limit covers the whole
            // process, so the block ends it before the results are checked.
            const TScopedResourceLimit refused(RLIMIT_FSIZE, 16);
            TForm& wizard = c.open();
            wizard.Show();
            EXPECT_NO_THROW(wizard.Close());
            // The form goes while writes still fail, so a second attempt to store would fail too
            // and show up as a second box. The pointer not in use is null, and resetting it is
            // harmless.
            EXPECT_NO_THROW({
                wizard_.reset();
                batch_.reset();
            });
        }
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        const std::string text = boxes_.Boxes[0].Text.ToUtf8();
        EXPECT_TRUE(text.starts_with((u"设置无法保存：" + RegHiveFileName(HKEY_CURRENT_USER) + u"\n").ToUtf8())) << text;
        // The expected cause comes from the same system message lookup, so the check does not
        // depend on the language of the message.
        EXPECT_NE(text.find(SysErrorMessage(EFBIG).ToUtf8()), std::string::npos) << text;
    }
}

} // namespace
