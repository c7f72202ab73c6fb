// The menu window's region and border from the menu's background: the
// corners left out, the border strips copied onto the window, and nothing on
// a window that is updating, while a border is being drawn, or off the NT
// platform; the border asked for through the application's window while a
// real popup menu is tracked; the cache emptied when a menu window closes and
// when a skinned form takes another skin or loses it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "MenuBackgroundFixture.h"
#include "PixelProbes.h"
#include "RecordingProc.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/MenuWndList.h"
#include "skinning/wrappers/MnuWnd.h"

namespace menubackgroundtest {

using skinningtest::ShownNow;

constexpr TColor kStripMarker = 0x0040A0E0;
constexpr char16_t kMenuClass[] = u"#32768";
constexpr int kWindowWidth = 140, kWindowHeight = 100;

// Whether the window's region holds the point; true for a window without a region.
bool InRegion(HWND window, int x, int y) {
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(window, region) != RGN_ERROR;
    const bool inside = !has || PtInRegion(region, x, y);
    DeleteObject(ToGdiObject(region));
    return inside;
}

bool HasRegion(HWND window) {
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(window, region) != RGN_ERROR;
    DeleteObject(ToGdiObject(region));
    return has;
}

// Paints the outer three columns and rows of a menu background in the marker colour.
void MarkStrips(TBitmap* bmp) {
    TCanvas* canvas = bmp->Canvas();
    canvas->Brush()->SetColor(kStripMarker);
    const int w = bmp->Width(), h = bmp->Height();
    for (const TRect r : {TRect{0, 0, w, 3}, TRect{0, h - 3, w, h}, TRect{0, 0, 3, h}, TRect{w - 3, 0, w, h}})
        canvas->FillRect(r);
}

class MenuBackgroundBorder : public TMenuBackgroundTest {
protected:
    void TearDown() override {
        FreeMenuWndList();
        for (const HWND w : windows_)
            if (IsWindow(w)) DestroyWindow(w);
        TMenuBackgroundTest::TearDown();
    }

    // A shown menu window as the menu tracker makes them (its class comes
    // with the tracker's first popup: one opened and left with Escape).
    HWND MenuWindow(int width = kWindowWidth, int height = kWindowHeight) {
        WNDCLASSW existing{};
        if (!GetClassInfoW(nullptr, kMenuClass, &existing)) {
            Form()->Show();
            DesktopPress(VK_ESCAPE);
            TrackPopupMenu(Popup()->Handle(), TPM_RETURNCMD, 60, 60, 0, Form()->Handle(), nullptr);
        }
        const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, u"",
                                            WS_POPUP, 50, 50, width, height, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        windows_.push_back(window);
        ShowWindow(window, SW_SHOWNA);
        UpdateWindow(window);
        return window;
    }

    std::vector<HWND> windows_;
};

TEST_F(MenuBackgroundBorder, TheWindowTakesTheBackgroundsRegionAndItsBorderStrips) {
    const HWND window = MenuWindow();
    skinningtest::TRecordingProc spy(window);
    TBitmap* bmp = Painter().PrepareMenuBG(Item(0), kWindowWidth, kWindowHeight, nullptr);
    MarkStrips(bmp);
    Painter().DrawWndBorder(window, bmp);

    const int k = skinningtest::kKeyCorner;
    for (const TPoint p : {TPoint{0, 0}, TPoint{k - 1, k - 1}, TPoint{kWindowWidth - 1, 0},
                           TPoint{0, kWindowHeight - 1}, TPoint{kWindowWidth - 1, kWindowHeight - 1}})
        EXPECT_FALSE(InRegion(window, p.X, p.Y)) << "corner " << p.X << "," << p.Y;
    for (const TPoint p : {TPoint{k, 0}, TPoint{0, k}, TPoint{kWindowWidth / 2, kWindowHeight / 2},
                           TPoint{kWindowWidth - 1, kWindowHeight - k - 1}})
        EXPECT_TRUE(InRegion(window, p.X, p.Y)) << p.X << "," << p.Y;

    const std::vector<TColor> shown = ShownNow(window);
    const auto at = [&](int x, int y) { return shown[size_t(y) * kWindowWidth + size_t(x)]; };
    for (const TPoint p : {TPoint{1, kWindowHeight / 2}, TPoint{kWindowWidth / 2, 2},
                           TPoint{kWindowWidth - 3, kWindowHeight / 2}, TPoint{kWindowWidth / 2, kWindowHeight - 1}})
        EXPECT_EQ(at(p.X, p.Y), kStripMarker) << "strip at " << p.X << "," << p.Y;
    EXPECT_NE(at(kWindowWidth / 2, kWindowHeight / 2), kStripMarker) << "only the strips";

    std::vector<uint16_t> commands;
    for (const TMessage& m : spy.Skin()) commands.push_back(SkinCommandOf(m.WParam));
    EXPECT_EQ(commands, (std::vector<uint16_t>{SkinCmdSetUpdating, SkinCmdMenuBorder}));
    EXPECT_FALSE(Painter().BorderDrawing);
    // What the window shows inside the region stays: nothing is drawn again.
    UpdateWindow(window);
    EXPECT_EQ(spy.Count(WM_PAINT), 0);
    EXPECT_EQ(spy.Count(WM_NCPAINT), 0);
}

TEST_F(MenuBackgroundBorder, NothingIsDoneForAnUpdatingWindowDuringABorderOrOffNT) {
    struct TCase {
        const char* name;
        std::function<void()> arrange;
        bool withBitmap;
    };
    bool updating = false;
    const TCase cases[] = {
        {"off the NT platform", [] { IsNTPlatform = false; }, true},
        {"without a background", [] {}, false},
        {"while a border is drawn", [this] { Painter().BorderDrawing = true; }, true},
        {"a window that is updating", [&updating] { updating = true; }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = MenuWindow();
        // The window answers whether it is updating.
        const WNDPROC previous = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        std::vector<uint16_t> commands;
        const WNDPROC own = MakeObjectInstance([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == SkinMessage) {
                commands.push_back(SkinCommandOf(wParam));
                return SkinCommandOf(wParam) == SkinCmdSetUpdating && updating ? 1 : 0;
            }
            return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(own));
        TBitmap* bmp = Painter().PrepareMenuBG(Item(0), kWindowWidth, kWindowHeight, nullptr);
        MarkStrips(bmp);
        c.arrange();
        Painter().DrawWndBorder(window, c.withBitmap ? bmp : nullptr);
        EXPECT_FALSE(HasRegion(window));
        EXPECT_NE(ShownNow(window)[size_t(kWindowHeight / 2) * kWindowWidth + 1], kStripMarker);
        if (updating) {
            EXPECT_EQ(commands, std::vector<uint16_t>{SkinCmdSetUpdating}) << "asked, nothing more";
        }

        IsNTPlatform = true;
        Painter().BorderDrawing = false;
        updating = false;
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(previous));
        FreeObjectInstance(own);
        DestroyWindow(window);
        Painter().ClearMenuCache();
    }
}

// The corners come from the background given, not from the menu prepared
// last: a sub-menu prepared meanwhile does not move the bottom corners.
TEST_F(MenuBackgroundBorder, TheRegionFollowsTheBackgroundGivenNotTheLastPrepared) {
    constexpr int kSubHeight = 40;
    const HWND window = MenuWindow();
    const TacMenuInfo menu = Painter().GetMenuInfo(Item(0), kWindowWidth, kWindowHeight, nullptr);
    Painter().GetMenuInfo(SubItem(0), kWindowWidth, kSubHeight, nullptr);
    Painter().DrawWndBorder(window, menu.Bmp);
    EXPECT_FALSE(InRegion(window, 0, kWindowHeight - 1));
    EXPECT_TRUE(InRegion(window, 0, kSubHeight - 1));
}

// Without corners in the mask (none in the skin) one pixel in the top-left corner is left out.
TEST_F(MenuBackgroundBorder, WithoutABorderMaskOnlyTheFirstPixelIsLeftOut) {
    LoadEditedSkin("MenuNoMask",
                   [](skintest::TTestSkin& skin) { skinningtest::RemoveSectionKey(skin, "MAINMENU", "BORDERSMASK"); });
    const HWND window = MenuWindow();
    Painter().DrawWndBorder(window, Painter().PrepareMenuBG(Item(0), kWindowWidth, kWindowHeight, nullptr));
    ASSERT_TRUE(HasRegion(window));
    EXPECT_FALSE(InRegion(window, 0, 0));
    for (const TPoint p : {TPoint{1, 0}, TPoint{0, 1}, TPoint{kWindowWidth - 1, kWindowHeight - 1}})
        EXPECT_TRUE(InRegion(window, p.X, p.Y)) << p.X << "," << p.Y;
}

// A background prepared with its window borders the window at once.
TEST_F(MenuBackgroundBorder, ABackgroundPreparedWithItsWindowBordersIt) {
    const HWND window = MenuWindow();
    const TacMenuInfo info = Painter().GetMenuInfo(Item(0), kWindowWidth, kWindowHeight, window);
    ASSERT_NE(info.Bmp, nullptr);
    EXPECT_EQ(info.Wnd, window);
    EXPECT_FALSE(InRegion(window, 0, 0));
    EXPECT_EQ(ShownNow(window)[size_t(kWindowHeight / 2) * kWindowWidth + 1], Colours("MAINMENU").Border.at(0));
}

// --- Through the application's window ------------------------------------------------------------

// While the popup menu is tracked, Check runs once with its window.
void WhileTracked(TPopupMenu* popup, TForm* owner, const std::function<void(HWND)>& check) {
    bool checked = false;
    const HWND form = owner->Handle();
    const WNDPROC previous = WNDPROC(GetWindowLongPtrW(form, GWLP_WNDPROC));
    const WNDPROC spy = MakeObjectInstance([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && !checked) {
            checked = true;
            check(HWND(lParam));
            EndMenu();
        }
        return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
    });
    SetWindowLongPtrW(form, GWLP_WNDPROC, LONG_PTR(spy));
    TrackPopupMenu(popup->Handle(), TPM_RETURNCMD, 80, 80, 0, form, nullptr);
    SetWindowLongPtrW(form, GWLP_WNDPROC, LONG_PTR(previous));
    FreeObjectInstance(spy);
    EXPECT_TRUE(checked) << "the menu was tracked";
}

// An item drawn where its menu window was not found asks the application's
// window for the border: the manager finds the window under the menu's
// first item and the painter borders it from the menu's background.
TEST_F(MenuBackgroundBorder, TheManagerBordersTheMenuWindowOfAnItemItIsToldAbout) {
    Form()->Show();
    WhileTracked(Popup(), Form(), [&](HWND menuWindow) {
        ASSERT_EQ(GetWndClassName(menuWindow), String(kMenuClass));
        RECT frame{};
        GetWindowRect(menuWindow, &frame);
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        const TacMenuInfo info = Painter().GetMenuInfo(Item(1), width, height, nullptr);
        ASSERT_NE(info.Bmp, nullptr);
        EXPECT_EQ(info.Wnd, nullptr) << "prepared without its window";
        EXPECT_TRUE(InRegion(menuWindow, 0, 0));
        MarkStrips(info.Bmp);

        EXPECT_EQ(SendMessageW(Application().Handle(), kMenuItemBorderMessage, 0, LPARAM(Item(1))), 1);
        EXPECT_FALSE(InRegion(menuWindow, 0, 0));
        EXPECT_TRUE(InRegion(menuWindow, width / 2, height / 2));
        EXPECT_EQ(ShownNow(menuWindow)[size_t(height / 2) * width + 1], kStripMarker);

        // Asked by its window, the menu is found only when prepared with it.
        Painter().ClearMenuCache();
        Painter().GetMenuInfo(Item(1), width, height, menuWindow);
        SetWindowRgn(menuWindow, nullptr, TRUE);
        EXPECT_EQ(SendMessageW(Application().Handle(), kMenuWindowBorderMessage, 0, LPARAM(menuWindow)), 1);
        EXPECT_FALSE(InRegion(menuWindow, 0, 0));
    });
}

// --- Emptying the cache ----------------------------------------------------------------------------

TEST_F(MenuBackgroundBorder, AMenuWindowClosingEmptiesTheCache) {
    const HWND window = MenuWindow();
    MenuWndList().push_back(new TacMnuWnd(window, nullptr, &Manager(), u"MAINMENU", false));
    Painter().GetMenuInfo(Item(0), kWindowWidth, kWindowHeight, window);
    Painter().GetMenuInfo(SubItem(0), 60, 40, nullptr);
    ASSERT_EQ(MenuInfoList.size(), 2u);
    DestroyWindow(window);
    EXPECT_TRUE(MenuInfoList.empty());
}

TEST_F(MenuBackgroundBorder, ASkinnedFormEmptiesTheCacheWhenTheSkinChanges) {
    Form()->Show();
    new TsSkinProvider(Form());
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"another skin", [this] { ActivateVariant(); }},
        {"the skin removed", [this] { Manager().SetActive(false); }},
        {"a skin for the unskinned form", [this] { Manager().SetActive(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Painter().GetMenuInfo(Item(0), kWindowWidth, kWindowHeight, nullptr);
        ASSERT_FALSE(MenuInfoList.empty());
        c.change();
        EXPECT_TRUE(MenuInfoList.empty());
    }
}

} // namespace menubackgroundtest
