// Files dragged from a file manager onto the main window's task list, as the
// desktop's drag reaches the window system: through the desktop drop bridge.

#include <gtest/gtest.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "platform/rtl/Files.h"
#include "platform/win/dataxfer/DesktopDrop.h"

namespace {

constexpr DWORD kEveryDesktopDropEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

class MainWindowDropTest : public MainWindowTest {
protected:
    // Drags the URIs over the middle of the task list and drops them there;
    // the effects the desktop hears for the move and the drop.
    std::pair<DWORD, DWORD> DragAndDrop(const std::vector<String>& files) {
        std::string uriList;
        for (const String& file : files) uriList += FileUriOf(file) + "\r\n";
        const TPoint p = TaskList().ClientToScreen({TaskList().Width() / 2, TaskList().Height() / 2});
        bridge_.Enter({uriList, std::nullopt});
        const DWORD over = bridge_.Move({p.X, p.Y}, 0, kEveryDesktopDropEffect);
        const DWORD dropped = bridge_.Drop({p.X, p.Y}, 0, kEveryDesktopDropEffect);
        Application().ProcessMessages();
        return {over, dropped};
    }

    TDesktopDropBridge bridge_;
};

TEST_F(MainWindowDropTest, OneExistingFileOrDvdFolderIsLinkedAndStartsTheNewConversionWizard) {
    const String video = Folder("视频 a.mp4");
    const String other = Folder("b.mkv");
    for (const String& file : {video, other}) WriteWholeFile(file.ToUtf8(), "media");
    // A disc's folder is looked at only: its info file need not read.
    const String disc = Folder("影片 disc");
    const String plainFolder = Folder("plain");
    std::filesystem::create_directories((disc + u"/VIDEO_TS").ToUtf8());
    std::filesystem::create_directories(plainFolder.ToUtf8());
    WriteWholeFile((disc + u"/VIDEO_TS/VIDEO_TS.IFO").ToUtf8(), "info");
    Start();
    const struct {
        const char* name;
        std::vector<String> files;
        String converted;
    } cases[] = {{"one file", {video}, video},
                 {"two files", {video, other}, String()},
                 {"a missing file", {Folder("gone.mp4")}, String()},
                 {"a missing file beside an existing one", {Folder("gone.mp4"), video}, video},
                 {"a DVD-Video folder", {disc}, disc},
                 {"a folder of anything else", {plainFolder}, String()},
                 {"a DVD-Video folder beside a file", {disc, video}, String()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wizards_.conversionFiles.clear();
        const auto [over, dropped] = DragAndDrop(c.files);
        const DWORD effect = c.converted.IsEmpty() ? DROPEFFECT_NONE : DROPEFFECT_LINK;
        EXPECT_EQ(over, effect);
        EXPECT_EQ(dropped, effect);
        const std::vector<String> expected = c.converted.IsEmpty() ? std::vector<String>{} : std::vector<String>{c.converted};
        EXPECT_EQ(wizards_.conversionFiles, expected);
    }
    EXPECT_TRUE(Root()->Tasks().empty());
}

} // namespace
