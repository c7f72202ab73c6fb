// More documents than the window menu lists: nine entries, the active one
// among them, and "more windows", whose dialog lists them all.

#include "MdiFixture.h"

#include <string>

#include "platform/win/controls/ControlTexts.h"
#include "platform/win/window/FindWindow.h"

namespace {

using MdiMoreWindows = MdiTest;

// Eleven documents are two more than the menu has numbered places. The last one created is active
// and takes the ninth place from Doc 9, so Doc 9 and Doc 10 can be reached only through the
// dialog.
TEST_F(MdiMoreWindows, NineAreListedAndTheDialogChoosesAmongThemAll) {
    MakeFrame();
    std::vector<HWND> documents;
    for (int i = 1; i <= 11; ++i) {
        const std::string title = "Doc " + std::to_string(i);
        documents.push_back(NewDocument(String(title.begin(), title.end()).c_str()));
    }
    RunUntilIdle();
    ASSERT_EQ(Active(), documents[10]);
    // The entries are read after this message, sent by hand as if the menu were opening; the 1 is
    // the menu's position in the bar.
    SendMessageW(frame_, WM_INITMENUPOPUP, WPARAM(windowMenu_), 1);
    const std::vector<String> items = WindowMenuItems();
    const std::vector<String> expected{u"平铺(&T)", u"-",         u"&1 Doc 1", u"&2 Doc 2", u"&3 Doc 3",
                                       u"&4 Doc 4", u"&5 Doc 5",  u"&6 Doc 6", u"&7 Doc 7", u"&8 Doc 8",
                                       u"*&9 Doc 11", LoadResString(SMdiMoreWindows)};
    EXPECT_EQ(items, expected) << "the active one takes the ninth place";

    // The last entry opens the dialog; its list holds every document, the
    // active one selected; the third one chosen with the keys.
    const UINT more = GetMenuItemID(windowMenu_, GetMenuItemCount(windowMenu_) - 1);
    // Filled by the step while the dialog is up and checked after it has closed.
    std::vector<String> listed;
    int selected = -1;
    bool asked = false;
    // The step has to be in place before the WM_COMMAND below brings the dialog up.
    WhileMenuOpen({[&](HWND box) {
        asked = true;
        EXPECT_EQ(TextOf(box), LoadResString(SMdiSelectWindow));
        const HWND list = FindWindowExW(box, nullptr, u"LISTBOX", nullptr);
        for (int i = 0; i < int(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
            char16_t text[64] = {};
            SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            listed.push_back(text);
        }
        selected = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
        // From index 10, Home goes to index 0 and two Downs to index 2, which is documents[2], Doc
        // 3.
        DesktopPress(VK_HOME);
        DesktopPress(VK_DOWN);
        DesktopPress(VK_DOWN);
        DesktopPress(VK_RETURN);
    }});
    SendMessageW(frame_, WM_COMMAND, MAKEWPARAM(more, 0), 0);
    RunUntilIdle();
    EXPECT_TRUE(asked);
    ASSERT_EQ(listed.size(), 11u);
    EXPECT_EQ(listed.front(), u"Doc 1");
    EXPECT_EQ(listed.back(), u"Doc 11");
    // The dialog lists in order of creation, so the active Doc 11 is at index 10, not ninth as in
    // the menu.
    EXPECT_EQ(selected, 10);
    EXPECT_EQ(Active(), documents[2]) << "the one chosen is active";
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"#32770", LoadResString(SMdiSelectWindow).c_str()), nullptr)
        << "the dialog is gone";
}

} // namespace
