// Files dragged from a file manager onto the main window's task list, as the
// desktop's drag reaches the window system: through the desktop drop bridge.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "MainWindowFixture.h"
#include "platform/rtl/Files.h"
#include "platform/win/dataxfer/DesktopDrop.h"

namespace {

constexpr DWORD kEveryDropEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// "file://" and the path, every byte outside the unreserved ones escaped.
std::string FileUri(const String& path) {
    std::string uri = "file://";
    for (const unsigned char c : path.ToUtf8()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

class MainWindowDropTest : public MainWindowTest {
protected:
    // Drags the URIs over the middle of the task list and drops them there;
    // the effects the desktop hears for the move and the drop.
    std::pair<DWORD, DWORD> DragAndDrop(const std::vector<String>& files) {
        std::string uriList;
        for (const String& file : files) uriList += FileUri(file) + "\r\n";
        const TPoint p = TaskList().ClientToScreen({TaskList().Width() / 2, TaskList().Height() / 2});
        bridge_.Enter({uriList, std::nullopt});
        const DWORD over = bridge_.Move({p.X, p.Y}, 0, kEveryDropEffect);
        const DWORD dropped = bridge_.Drop({p.X, p.Y}, 0, kEveryDropEffect);
        Application().ProcessMessages();
        return {over, dropped};
    }

    TDesktopDropBridge bridge_;
};

TEST_F(MainWindowDropTest, OneExistingFileIsLinkedAndStartsTheNewConversionWizard) {
    const String video = Folder("视频 a.mp4");
    const String other = Folder("b.mkv");
    for (const String& file : {video, other}) WriteWholeFile(file.ToUtf8(), "media");
    Start();
    const struct {
        const char* name;
        std::vector<String> files;
        DWORD effect;
    } cases[] = {{"one file", {video}, DROPEFFECT_LINK},
                 {"two files", {video, other}, DROPEFFECT_NONE},
                 {"a missing file", {Folder("gone.mp4")}, DROPEFFECT_NONE},
                 {"a missing file beside an existing one", {Folder("gone.mp4"), video}, DROPEFFECT_LINK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wizards_.conversionFiles.clear();
        const auto [over, dropped] = DragAndDrop(c.files);
        EXPECT_EQ(over, c.effect);
        EXPECT_EQ(dropped, c.effect);
        const std::vector<String> expected = c.effect == DROPEFFECT_LINK ? std::vector<String>{video} : std::vector<String>{};
        EXPECT_EQ(wizards_.conversionFiles, expected);
    }
    EXPECT_TRUE(Root()->Tasks().empty());
}

} // namespace
