/*
 * Checks the keyboard cues of a window tree in two ways: by the flags each window answers to
 * WM_QUERYUISTATE, and by the pixels a control paints with and without the focus. The fixture
 * makes a popup with one child and focuses the popup; a test then sends WM_CHANGEUISTATE and
 * compares Cues() or Shown(). The flags say what is hidden, so UIS_SET hides, UIS_CLEAR shows, and
 * an answer of 0 means that all cues are visible.
 */
#include "../WindowFixture.h"

#include <functional>

#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/paint/Surface.h"

// The keyboard cues of a window tree and the focus marks of the standard
// controls: hidden until the keyboard is used, then shown.

namespace {

class FocusMarkTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        top = Create(kPopup, {0, 0, 320, 200});
        // Ends well short of (200, 150), so the clicks the tests make there land on top itself.
        child = Create(kChild, {10, 10, 100, 60}, top);
        SetFocus(top);
        RunUntilIdle();
    }

    // The action goes in the low word and the flags it applies to in the high word.
    static WPARAM Change(WORD action, WORD flags) { return MAKEWPARAM(action, flags); }
    static WORD Cues(HWND hwnd) { return WORD(SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0)); }

    // The pixels of Control's window as the top-level window shows them now.
    std::vector<uint32_t> Shown(HWND control) const {
        // Pending paints have to run first, or the surface would still hold the pixels from before
        // the change.
        RunUntilIdle();
        RECT r{};
        GetWindowRect(control, &r);
        // Takes the rectangle from screen to top's client coordinates; the 2 treats the RECT as
        // two points.
        MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
        std::vector<uint32_t> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(WindowSurface(top)->Pixel(x, y) & 0xFFFFFF);
        return pixels;
    }

    HWND top = nullptr;
    HWND child = nullptr;
};

TEST_F(FocusMarkTest, InitialisingHidesTheCuesAfterTheMouseAndShowsThemAfterTheKeyboard) {
    const struct {
        const char* name;
        std::function<void()> input;
        WORD cues;
    } cases[] = {
        {"a click", [this] { Click(top, 200, 150); }, WORD(UISF_HIDEFOCUS | UISF_HIDEACCEL)},
        {"a key", [] { DesktopPress(VK_SHIFT); }, 0},
        {"a click, then a key", [this] {
             Click(top, 200, 150);
             DesktopPress(VK_SHIFT);
         }, 0},
    };
    for (const auto& c : cases) {
        // Each case starts with the cues shown, so that the flags after a click come from
        // UIS_INITIALIZE and not from the case before.
        SendMessageW(top, WM_CHANGEUISTATE, Change(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        c.input();
        RunUntilIdle();
        // UIS_INITIALIZE carries no flags: the last input decides them, which is why a click
        // followed by a key gives 0. It is sent to the child, yet top must change too.
        SendMessageW(child, WM_CHANGEUISTATE, Change(UIS_INITIALIZE, 0), 0);
        EXPECT_EQ(Cues(top), c.cues) << c.name;
        EXPECT_EQ(Cues(child), c.cues) << c.name;
    }
}

TEST_F(FocusMarkTest, AChangeSentToAChildHoldsForTheTreeAndOnlyAChangeThatAltersItGoesDownTheTree) {
    // Created before ClearRecord(), so that messages from its creation are not counted.
    const HWND grandchild = Create(kChild, {2, 2, 20, 20}, child);
    ClearRecord();
    SendMessageW(grandchild, WM_CHANGEUISTATE, Change(UIS_SET, UISF_HIDEFOCUS), 0);
    // Repeats a state that already holds: child records a third message, but no second
    // WM_UPDATEUISTATE follows.
    SendMessageW(child, WM_CHANGEUISTATE, Change(UIS_SET, UISF_HIDEFOCUS), 0);
    for (HWND hwnd : {top, child, grandchild}) EXPECT_EQ(Cues(hwnd), UISF_HIDEFOCUS);
    // Up the tree as WM_CHANGEUISTATE, then down it once as WM_UPDATEUISTATE.
    EXPECT_EQ(MessagesOf(child, {WM_CHANGEUISTATE, WM_UPDATEUISTATE}),
              (std::vector<UINT>{WM_CHANGEUISTATE, WM_UPDATEUISTATE, WM_CHANGEUISTATE}));
    EXPECT_EQ(MessagesOf(grandchild, {WM_UPDATEUISTATE}).size(), 1u);

    SendMessageW(grandchild, WM_CHANGEUISTATE, Change(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    for (HWND hwnd : {top, child, grandchild}) EXPECT_EQ(Cues(hwnd), 0);
}

TEST_F(FocusMarkTest, AFocusedControlShowsItsFocusMarkOnlyWhileTheCuesAreShown) {
    // Takes r as edges and passes on a size: {10, 10, 90, 36} becomes a control 80 wide and 26
    // high.
    const auto make = [this](const char16_t* cls, const char16_t* text, DWORD style, RECT r) {
        return CreateWindowExW(0, cls, text, kChild | style, r.left, r.top, r.right - r.left, r.bottom - r.top, top,
                               HMENU(7), nullptr, nullptr);
    };
    // The fixture's child lies where the controls are put and would mix with their pixels.
    DestroyWindow(child);
    const struct {
        const char* name;
        // Called only when the case's turn comes, so one control exists at a time.
        std::function<HWND()> create;
        // Whether the focus shows nothing but its mark (a drop-down list's field also lights up).
        bool onlyTheMark;
    } cases[] = {
        {"push button", [&] { return make(u"BUTTON", u"OK", BS_PUSHBUTTON, {10, 10, 90, 36}); }, true},
        {"check box", [&] { return make(u"BUTTON", u"Check", BS_CHECKBOX, {10, 10, 120, 30}); }, true},
        {"radio button", [&] { return make(u"BUTTON", u"Radio", BS_RADIOBUTTON, {10, 10, 120, 30}); }, true},
        {"drop-down list", [&] {
             // The height of a combo box includes its dropped list, hence 140 for a control that
             // shows one line.
             const HWND combo = make(u"COMBOBOX", u"", CBS_DROPDOWNLIST, {10, 10, 160, 150});
             SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"项目"));
             SendMessageW(combo, CB_SETCURSEL, 0, 0);
             return combo;
         }, false},
        {"list box", [&] {
             const HWND list = make(u"LISTBOX", u"", WS_BORDER, {10, 10, 160, 80});
             SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"项目"));
             SendMessageW(list, LB_SETCURSEL, 0, 0);
             return list;
         }, true},
        {"tree view", [&] {
             const HWND tree = make(u"SysTreeView32", u"", WS_BORDER, {10, 10, 160, 80});
             // Zeroed, so hParent is null and the item goes in at the root.
             TVINSERTSTRUCTW insert{};
             insert.hInsertAfter = TVI_LAST;
             insert.item.mask = TVIF_TEXT;
             insert.item.pszText = const_cast<LPWSTR>(u"节点");
             const auto item = SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
             SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, item);
             return tree;
         }, false},
        {"tab control", [&] {
             const HWND tabs = make(u"SysTabControl32", u"", TCS_TABS, {10, 10, 200, 80});
             TCITEMW tab{};
             tab.mask = TCIF_TEXT;
             tab.pszText = const_cast<LPWSTR>(u"文件");
             SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&tab));
             return tabs;
         }, true},
        {"track bar", [&] { return make(u"msctls_trackbar32", u"", 0, {10, 10, 200, 40}); }, true},
    };
    for (const auto& c : cases) {
        const HWND control = c.create();
        ASSERT_NE(control, nullptr) << c.name;
        // Takes three pictures of one control: without focus, focused with the cues hidden, and
        // focused with them shown. The flag is set anew because the previous case ended by
        // clearing it.
        SetFocus(top);
        SendMessageW(top, WM_CHANGEUISTATE, Change(UIS_SET, UISF_HIDEFOCUS), 0);
        const std::vector<uint32_t> unfocused = Shown(control);
        SetFocus(control);
        const std::vector<uint32_t> hidden = Shown(control);
        SendMessageW(control, WM_CHANGEUISTATE, Change(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        const std::vector<uint32_t> shown = Shown(control);
        EXPECT_NE(shown, hidden) << c.name << ": the keyboard's cues show the mark";
        // Skipped for the drop-down list and the tree view, where the focus may change more than
        // the mark.
        if (c.onlyTheMark) { EXPECT_EQ(hidden, unfocused) << c.name << ": no mark before the keyboard"; }
        DestroyWindow(control);
    }
}

} // namespace
