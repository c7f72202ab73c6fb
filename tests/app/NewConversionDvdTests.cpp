// The wizard's DVD page over discs made of numbers: the scan runs off the
// window's thread, what did not read is told once, and the chapter range.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "FakeDvdNavigation.h"
#include "NewConversionFixture.h"
#include "app/wizards/DiscWork.h"
#include "app/wizards/DvdCombo.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/stdctrls/Label.h"

namespace {

namespace fs = std::filesystem;

// Holds the scans of a disc at their first title until opened; knows when the disc's navigations closed.
// When it goes, scans held go on, the work on the disc ends, and the disc no longer calls it.
class TScanGate {
public:
    // Both hooks run on the scanning thread while the window's thread calls the other methods, so
    // every member they share is touched under mutex_. They capture this, which ties the gate to
    // one address and to a life no longer than the disc's.
    explicit TScanGate(TFakeDisc& disc) : disc_(disc) {
        disc.onScan = [this](int title) {
            std::unique_lock lock(mutex_);
            // The title is recorded and announced before the wait, or WaitUntilScanning would
            // sleep until the gate opened. The wait gives the mutex back while it sleeps, which
            // lets Open take it; once open_ is true later titles pass without stopping.
            scanned_.push_back(title);
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        };
        disc.onClose = [this] {
            std::lock_guard lock(mutex_);
            ++closed_;
            changed_.notify_all();
        };
    }
    // The order matters. A scan held at the gate cannot finish, so the gate opens before the work
    // is ended, and the hooks are cleared last because a scan still running may call them until
    // then.
    ~TScanGate() {
        Open();
        EndDiscWork();
        disc_.onScan = nullptr;
        disc_.onClose = nullptr;
    }
    TScanGate(const TScanGate&) = delete;
    TScanGate& operator=(const TScanGate&) = delete;
    void WaitUntilScanning() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !scanned_.empty(); });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // The titles scanned, once the navigation closed.
    std::vector<int> ScannedWhenClosed() {
        std::unique_lock lock(mutex_);
        // Waits for the first closing, since a scan goes on for a while after the gate opens and
        // its list of titles is final only once its navigation is closed. The list is copied under
        // the lock.
        changed_.wait(lock, [this] { return closed_ > 0; });
        return scanned_;
    }

private:
    TFakeDisc& disc_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int closed_ = 0;
    std::vector<int> scanned_;
};

// One entry of chapterBlocks makes one chapter: the default gives a single chapter of 4 blocks,
// {2, 2, 2, 2, 2} gives five chapters.
TFakeTitle Title(int seconds, std::vector<int64_t> chapterBlocks = {4}) {
    TFakeTitle title;
    title.seconds = seconds;
    title.chapterBlocks = std::move(chapterBlocks);
    return title;
}

TFakeTitle LeftOut(TDvdFault fault) {
    TFakeTitle title = Title(1);
    title.fault = fault;
    return title;
}

// Drives sr0 and sr1 holding the fake discs First and Second.
class NewConversionFakeDvdTest : public NewConversionTest {
protected:
    // The wizard and the work on the discs end before the discs go.
    ~NewConversionFakeDvdTest() override {
        // The base destructor resets the wizard too, but it runs after first_ and second_ are
        // destroyed. Doing it here, and then ending the work on the discs, keeps both from using a
        // disc that is gone.
        wizard_.reset();
        EndDiscWork();
    }
    // Builds what the drive list reads: a folder for each block device, a mount table and an empty
    // label folder. The table's stream closes at the end of the constructor, so its lines are on
    // disk before a wizard looks for drives.
    NewConversionFakeDvdTest() {
        const fs::path root = units_.Folders().Folder();
        roots_ = {root / "sys", root / "mounts", root / "by-label"};
        fs::create_directories(roots_.labels);
        std::ofstream table(roots_.mountTable);
        for (const char* device : {"sr0", "sr1"}) {
            const fs::path mountPoint = root / "media" / device;
            fs::create_directories(mountPoint / "VIDEO_TS");
            std::ofstream(mountPoint / "VIDEO_TS" / "VIDEO_TS.IFO") << "info";
            fs::create_directories(roots_.blockDevices / device);
            // The fields follow the system's mount table: device, mount point, file system,
            // options and two numbers.
            table << "/dev/" << device << " " << mountPoint.string() << " udf ro 0 0\n";
        }
    }

    // A shown wizard on the DVD page with an MP4 profile whose discs are the fakes.
    TFormNewConversion& DvdWizard() {
        TFormNewConversion& wizard = Wizard();
        wizard.cbbDrive->SetRoots(roots_);
        // The opener gets the mount point, so ".../media/sr0" opens first_ and any other path
        // second_. It captures the fixture, which therefore has to outlive the wizard's disc work.
        wizard.DvdOpener = [this](const String& path) {
            return FakeDvdOpener(path.ToUtf8().ends_with("sr0") ? first_ : second_)(path);
        };
        ChooseProfile(wizard, kMp4Category, kMp4Profile);
        wizard.Show();
        wizard.pgcSource->SetActivePage(wizard.tsDvd);
        return wizard;
    }
    static void ChooseDrive(TFormNewConversion& wizard, int drive) {
        // The handler is called by hand after the index is set. Nothing is waited for here, so a
        // test can look at the wizard in the middle of a scan.
        wizard.cbbDrive->SetItemIndex(drive);
        wizard.cbbDrive->OnSelect(wizard.cbbDrive);
    }
    static void Choose(TComboBox* combo, const String& item) {
        // A missing item gives index -1, which the check below reports; it leaves this helper
        // only, and the calling test goes on.
        combo->SetItemIndex(combo->Items()->IndexOf(item));
        ASSERT_GE(combo->ItemIndex(), 0) << item.ToUtf8();
        if (combo->OnChange) combo->OnChange(combo);
    }
    static std::vector<String> Items(TComboBox* combo) {
        std::vector<String> items;
        for (int i = 0; i < combo->Items()->Count(); ++i) items.push_back(combo->Items()->Strings(i));
        return items;
    }
    static String Chosen(TComboBox* combo) {
        return combo->ItemIndex() >= 0 ? combo->Items()->Strings(combo->ItemIndex()) : String();
    }
    // The boxes that told of the listed disc (a fake title's preview has a box of its own).
    std::vector<String> ListingBoxes() const {
        std::vector<String> texts;
        for (const auto& box : boxes_.Boxes)
            if (box.Text.starts_with(u"DVD“")) texts.push_back(box.Text);
        return texts;
    }
    String MountPoint(const char* device) const { return String((units_.Folders().Folder() / "media" / device).string()); }

    TDvdRoots roots_;
    TFakeDisc first_, second_;
};

// The titles of the two discs differ in number and length, so the list shows which disc it came
// from. The first scan is held at title 1 throughout the second disc's listing, which proves that
// the second does not wait for it.
TEST_F(NewConversionFakeDvdTest, TheWindowAnswersWhileADiscIsScannedAndTheDriveChosenLastIsListed) {
    first_.titles = {Title(3), Title(4)};
    second_.titles = {Title(7), Title(8), Title(9)};
    TScanGate gate(first_);
    TFormNewConversion& wizard = DvdWizard();

    ChooseDrive(wizard, 0);
    gate.WaitUntilScanning();
    Application().ProcessMessages();
    EXPECT_TRUE(wizard.DvdScanning());
    EXPECT_TRUE(wizard.lblDvdScanning->Visible());
    EXPECT_FALSE(wizard.cbbTitle->Visible());
    EXPECT_FALSE(wizard.cbbChapter->Enabled());
    EXPECT_TRUE(wizard.cbbDrive->Enabled()) << "another drive can be chosen";
    EXPECT_FALSE(wizard.CanFinish());

    ChooseDrive(wizard, 1);
    WaitForDvdTitles(wizard);
    const std::vector<String> second = {u"1(00:00:07)", u"2(00:00:08)", u"3(00:00:09)"};
    EXPECT_EQ(Items(wizard.cbbTitle), second);
    EXPECT_FALSE(wizard.lblDvdScanning->Visible());
    EXPECT_TRUE(wizard.cbbTitle->Visible());

    gate.Open();
    // The disc has two titles and the gate held the scan at the first. Just title 1 in the list
    // means that the scan noticed it was no longer wanted before it went on to title 2.
    EXPECT_EQ(gate.ScannedWhenClosed(), std::vector<int>{1}) << "the scan let go stops after its title";
    // Runs the calls posted to the window's thread until none comes within 10 ms. Without this a
    // late answer of sr0 could still be waiting when the list is compared.
    while (CheckSynchronize(10)) {
    }
    EXPECT_EQ(Items(wizard.cbbTitle), second) << "the answer of the drive no longer chosen is dropped";
    std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
    EXPECT_EQ(settings->DvdDriver(), MountPoint("sr1"));
    EXPECT_TRUE(ListingBoxes().empty());
}

TEST_F(NewConversionFakeDvdTest, AWizardClosedWhileADiscIsScannedLeavesTheScanToEndAlone) {
    first_.titles = {Title(3), Title(4)};
    TScanGate gate(first_);
    ChooseDrive(DvdWizard(), 0);
    gate.WaitUntilScanning();
    wizard_.reset();

    gate.Open();
    EXPECT_EQ(gate.ScannedWhenClosed(), std::vector<int>{1});
    // The wizard is already destroyed, so a call the scan posted for it runs here, where it must
    // neither reach the wizard nor show a box.
    while (CheckSynchronize(10)) {
    }
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// The list names titles by their numbers on the disc, as the box does.
TEST_F(NewConversionFakeDvdTest, TitlesLeftOutAreNamedOnceWithTheirReasonsWhenTheTitlesAreListed) {
    TFakeTitle informationUnread = Title(1);
    informationUnread.informationReads = false;
    // Null words mean that no box is expected. Titles that share a reason share its line, and the
    // lines come in the order in which the reasons first occur: titles 2 and 5 are both endless,
    // so their line precedes that of title 3. A length of 65 seconds is listed as 00:01:05.
    const struct {
        const char* what;
        std::vector<TFakeTitle> titles;
        std::vector<String> listed;
        const char16_t* words; // after the disc's path
    } cases[] = {
        {"every title reads", {Title(3), Title(65)}, {u"1(00:00:03)", u"2(00:01:05)"}, nullptr},
        {"an encrypted disc",
         {LeftOut(TDvdFault::Encrypted), LeftOut(TDvdFault::Encrypted)},
         {},
         u"”上没有可以转换的标题。\n光盘已加密，本机没有安装DVD解密库：标题 1，标题 2"},
        {"a disc without titles", {}, {}, u"”上没有可以转换的标题。"},
        {"a title after one left out",
         {LeftOut(TDvdFault::Encrypted), Title(5)},
         {u"2(00:00:05)"},
         u"”有标题不能完整读取：\n光盘已加密，本机没有安装DVD解密库：标题 1"},
        {"each reason",
         {Title(3), LeftOut(TDvdFault::Endless), LeftOut(TDvdFault::Crashed), LeftOut(TDvdFault::Damaged),
          LeftOut(TDvdFault::Endless), informationUnread},
         {u"1(00:00:03)"},
         u"”有标题不能完整读取：\n导航跳转没有尽头：标题 2，标题 5\nDVD库读取时出错，光盘可能已损坏：标题 3\n"
         u"光盘已损坏，标题信息前后不符：标题 4\n光盘已损坏或镜像不完整：标题 6 的信息读不出"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded boxes belong to the fixture and outlast the wizard of each row, so they are
        // emptied before the next one.
        boxes_.Boxes.clear();
        first_.titles = c.titles;
        TFormNewConversion& wizard = DvdWizard();
        ChooseDrive(wizard, 0);
        WaitForDvdTitles(wizard);
        EXPECT_EQ(Items(wizard.cbbTitle), c.listed);
        const std::vector<String> expected =
            c.words ? std::vector<String>{u"DVD“" + MountPoint("sr0") + c.words} : std::vector<String>{};
        EXPECT_EQ(ListingBoxes(), expected);
        EXPECT_EQ(wizard.SourceValid(), !c.listed.empty());
    }
}

TEST_F(NewConversionFakeDvdTest, TheEndChapterIsChosenFromTheStartChapterOn) {
    first_.titles = {Title(10, {2, 2, 2, 2, 2})};
    TFormNewConversion& wizard = DvdWizard();
    ChooseDrive(wizard, 0);
    WaitForDvdTitles(wizard);
    const auto numbers = [](int first, int last) {
        std::vector<String> items;
        for (int n = first; n <= last; ++n) items.push_back(IntToStr(n));
        return items;
    };
    EXPECT_EQ(Items(wizard.cbbThrough), numbers(1, 5));
    EXPECT_EQ(Chosen(wizard.cbbThrough), String(u"5"));
    // The steps build on each other. After start 3 and end 4, start 2 keeps 4 because it still
    // lies in the range; start 5 lies past 4 and moves the end to 5. The end's list always begins
    // at the start chapter.
    const struct {
        const char16_t* step;
        TComboBox* combo;
        const char16_t* item;
        int first;
        const char16_t* through;
    } steps[] = {
        {u"a later start", wizard.cbbChapter, u"3", 3, u"5"},
        {u"an end", wizard.cbbThrough, u"4", 3, u"4"},
        {u"an earlier start keeps the end", wizard.cbbChapter, u"2", 2, u"4"},
        {u"a start past the end takes it along", wizard.cbbChapter, u"5", 5, u"5"},
        {u"the first start", wizard.cbbChapter, u"1", 1, u"5"},
        {u"an end before the old start", wizard.cbbThrough, u"2", 1, u"2"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(String(s.step).ToUtf8());
        Choose(s.combo, s.item);
        EXPECT_EQ(Items(wizard.cbbThrough), numbers(s.first, 5));
        EXPECT_EQ(Chosen(wizard.cbbThrough), String(s.through));
    }
    // The end was 2, so the range becomes the single chapter 2. That end is now the first item of
    // a list beginning at 2, so the settings must take the chapter's number and not its place in
    // the list.
    Choose(wizard.cbbChapter, u"2");
    std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
    EXPECT_EQ(settings->DvdChapter(), 2);
    EXPECT_EQ(settings->DvdThrough(), 2);
}

} // namespace
