// The output folder where it is read: the stored one while it is a folder that
// exists or can be made, else the default with a box naming the stored one and
// why; the wizards propose what it gives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FileSystemFaults.h"
#include "NewConversionFixture.h"
#include "app/program/OutputFolder.h"
#include "app/wizards/CategoryPicker.h"
#include "app/wizards/NewBatchForm.h"
#include "controls/XcDirectoryEdit.h"
#include "platform/rtl/Exceptions.h"

namespace {

class OutputFolderInUseTest : public NewConversionTest {
protected:
    String Home() const { return String(units_.Folders().Folder().string()); }
    String MakeFile(const char* name) const {
        WriteWholeFile(units_.Folders().Folder() / name, "");
        return File(name);
    }
};

TEST_F(OutputFolderInUseTest, AStoredFolderThatIsNoFolderGivesWayToTheDefault) {
    std::filesystem::create_directories(units_.Folders().Folder() / "existing");
    const String file = MakeFile("a file");
    const struct {
        const char* what;
        String stored, cause;  // no cause: the stored folder is used
    } cases[] = {
        {"a blank", u" ", u"没有填写文件夹"},
        {"a relative path", u"Conversion", u"不是以“/”开头的绝对路径"},
        {"a file", file, u"“" + file + u"”是文件，不是文件夹"},
        {"a folder below a file", file + u"/below", u"“" + file + u"”是文件，不是文件夹"},
        {"an existing folder", Home() + u"/existing", u""},
        {"a folder gone that can be made again", Home() + u"/gone/again", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.Boxes.clear();
        GlobalConfiguration()->SetOutputFolder(c.stored);
        const String used = OutputFolderInUse(*GlobalConfiguration());
        if (c.cause.empty()) {
            EXPECT_EQ(used, c.stored);
            EXPECT_TRUE(boxes_.Boxes.empty());
            continue;
        }
        EXPECT_EQ(used, Home() + u"/Conversion");
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text, u"输出路径“" + c.stored + u"”不能使用：" + c.cause +
                                            u"。\n转换后的文件将保存到默认的输出路径：" + Home() + u"/Conversion");
        EXPECT_EQ(GlobalConfiguration()->OutputFolder(), c.stored) << "the stored folder stays for Options to show";
    }
    EXPECT_FALSE(std::filesystem::exists(units_.Folders().Folder() / "gone")) << "nothing is made";
}

// Without the right to write in a folder, it is no output folder, and a folder
// below it cannot be made; so for "/" to a user who is not root.
TEST_F(OutputFolderInUseTest, AFolderThatCannotBeWrittenInOrMadeIsNoOutputFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child: the number of paths whose fault is not the one expected.
    const auto wrongFaults = [this] {
        const String locked = Home() + u"/locked";
        std::filesystem::create_directories(locked.ToUtf8());
        ::chmod(locked.ToUtf8().c_str(), 0555);
        ObeyFilePermissions();
        const String denied = SysErrorMessage(EACCES);
        const struct {
            String path, fault;
        } cases[] = {
            {locked, u"无法在“" + locked + u"”中新建文件：" + denied},
            {locked + u"/", u"无法在“" + locked + u"”中新建文件：" + denied},
            {locked + u"/out", u"无法在“" + locked + u"”中新建文件夹：" + denied},
        };
        int wrong = 0;
        for (const auto& c : cases) wrong += OutputFolderFault(c.path) != c.fault;
        // Root may write in "/" whatever its permissions say: as another user.
        if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) return 100;
        return wrong + (OutputFolderFault(u"/") != u"无法在“/”中新建文件：" + denied);
    };
    EXPECT_EXIT(std::exit(wrongFaults()), testing::ExitedWithCode(0), "");
}

// Both wizards propose files in the folder in use, not in the stored blank.
TEST_F(OutputFolderInUseTest, TheWizardsProposeTheFolderInUse) {
    GlobalConfiguration()->SetOutputFolder(u" ");
    EXPECT_EQ(std::make_unique<TFormNewBatch>(nullptr)->edtSavePath->Text(), Home() + u"/Conversion");
    TFormNewConversion& wizard = Wizard();
    EXPECT_EQ(wizard.edtCategory->CategoryPath(), Home() + u"/Conversion");
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    wizard.edtSource->SetFileName(Clip("one.avi"));
    EXPECT_EQ(wizard.edtSavePath->FileName(), Home() + u"/Conversion/one.mp4");
    EXPECT_EQ(boxes_.Boxes.size(), 2u) << "each wizard says it";
}

} // namespace
