// The popup-menu window's wrapper on the window system's own menu windows
// ("#32768", made directly as the menu tracker makes them): the transparency
// a window starts with and the alpha it takes at its first frame paint, its
// background and border strips from the cache while a skinned popup is
// shown, the skin commands it answers and swallows, and the list of menu
// wrappers emptied, MenuPopupActive ended, when the last menu window goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PixelProbes.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/startup/SkinningServices.h"
#include "skinning/wrappers/MenuWndList.h"
#include "skinning/wrappers/MnuWnd.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"

namespace mnuwndtest {

using skinningtest::BitmapPixel;
using skinningtest::DcPixel;
using skinningtest::SectionColours;
using skinningtest::TRecordingProc;

// Menu windows are made at this size, and the probes and painter backgrounds are worked out from
// it: a background six narrower is 114 by 90, and the middle of the face is at 60, 45.
constexpr int kMenuWidth = 120, kMenuHeight = 90;
// Fills a memory DC before an erase, so a pixel that still has this colour afterwards was not
// painted.
constexpr TColor kMarker = 0x00A0B0C0;
constexpr char16_t kMenuClass[] = u"#32768";

// The layered attributes of a window: whether it is layered and its alpha.
struct TLayering {
    bool layered = false;
    // Stays -1 when no alpha could be read, which keeps a window without one apart from a fully
    // transparent window, whose alpha is 0.
    int alpha = -1;
};
TLayering LayeringOf(HWND window) {
    TLayering l;
    l.layered = (GetWindowLongW(window, GWL_EXSTYLE) & LONG(WS_EX_LAYERED)) != 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // A window can have the layered style without having been given an alpha. The alpha is
    // therefore taken only when the call succeeds and its flags say that the alpha counts.
    if (l.layered && GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
        l.alpha = alpha;
    return l;
}

// Loose wrappers are kept in wrappers_, listed ones in MenuWndList(), and the windows in windows_,
// so that TearDown can clear up what a test left. MenuPopupActive and IsNTPlatform are globals
// shared with other tests, which is why both are set here and put back.
class MnuWnd : public skinningtest::TSkinningTest {
protected:
    // The form has to exist before RegisterMenuClass, which uses its handle as the owner of the
    // popup it opens.
    void SetUp() override {
        TSkinningTest::SetUp();
        savedNT_ = std::exchange(IsNTPlatform, true);
        MenuPopupActive = false;
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 300, 200);
        form_->Show();
        RegisterMenuClass();
    }
    // Wrappers go before their windows, listed ones first, so the windows destroyed here no longer
    // run a wrapper's procedure. The form goes after them and the base fixture last.
    void TearDown() override {
        FreeMenuWndList();
        for (TacMnuWnd*& w : wrappers_) Release(w);
        // Many tests destroy their windows themselves but the handles stay in the list, hence the
        // check.
        for (const HWND w : windows_)
            if (IsWindow(w)) DestroyWindow(w);
        MenuPopupActive = false;
        IsNTPlatform = savedNT_;
        form_.reset();
        TSkinningTest::TearDown();
    }

    // The menu tracker registers the menu windows' class with its first
    // popup: one popup opened and left with Escape.
    void RegisterMenuClass() {
        WNDCLASSW existing{};
        // The class outlives the popup that registered it, so the popup is opened only when the
        // class is not there yet.
        if (GetClassInfoW(nullptr, kMenuClass, &existing)) return;
        const HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, u"项目");
        // The key has to be waiting before the popup opens: TrackPopupMenu runs its own loop and
        // returns only once the menu is closed, so a press placed after it would come too late.
        DesktopPress(VK_ESCAPE);
        TrackPopupMenu(menu, TPM_RETURNCMD, 60, 60, 0, form_->Handle(), nullptr);
        DestroyMenu(menu);
        // A fatal failure here counts as one in SetUp, and the test body is then not run.
        ASSERT_TRUE(GetClassInfoW(nullptr, kMenuClass, &existing));
    }
    // A hidden menu window, as the tracker makes it.
    HWND MenuWindow(int x = 40, int y = 40) {
        // Without WS_VISIBLE the window starts hidden, so a test can set MenuPopupActive first and
        // then watch the window being shown.
        const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, u"",
                                            WS_POPUP, x, y, kMenuWidth, kMenuHeight, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        windows_.push_back(window);
        return window;
    }
    // Wrapped as the dialog hook wraps a menu window; with Listed the list owns the wrapper.
    TacMnuWnd* Wrap(HWND window, bool listed = false) {
        // The wrapper goes into exactly one of the two lists. TearDown empties both, so one held
        // in both would be freed twice.
        auto* wrapper = new TacMnuWnd(window, nullptr, &Manager(), u"MAINMENU", false);
        if (listed)
            MenuWndList().push_back(wrapper);
        else
            wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacMnuWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    std::unique_ptr<TForm> form_;
    std::vector<TacMnuWnd*> wrappers_;
    std::vector<HWND> windows_;
    bool savedNT_ = false;
};

// Takes window coordinates, not client ones: the cache covers the frame as well.
TColor CachePixel(TacMnuWnd* wrapper, int x, int y) { return BitmapPixel(wrapper->SkinData->FCacheBmp, x, y); }

TEST_F(MnuWnd, AWindowAboutToShowIsMadeFullyTransparentUnlessItIsVisibleOrNotRedrawn) {
    const struct {
        const char* name;
        bool visible;        // the window shows already
        UINT flags;
        bool popupActive;
        bool transparent;    // layered at alpha 0 afterwards
    } cases[] = {
        {"shown while a skinned popup is tracked", false, SWP_SHOWWINDOW, true, true},
        {"shown without redrawing", false, SWP_SHOWWINDOW | SWP_NOREDRAW, true, false},
        {"already visible", true, SWP_SHOWWINDOW, true, false},
        {"moved, not shown", false, SWP_NOSIZE, true, false},
        {"no skinned popup tracked", false, SWP_SHOWWINDOW, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = MenuWindow();
        TacMnuWnd* wrapper = Wrap(window);
        // Shown while MenuPopupActive is still false, so that only the message sent below meets a
        // tracked popup.
        if (c.visible) ShowWindow(window, SW_SHOWNA);
        // Clears the layered style whatever wrapping or showing did to it, so a layered window
        // afterwards can only come from the message.
        SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~LONG(WS_EX_LAYERED));
        MenuPopupActive = c.popupActive;
        WINDOWPOS pos{window, nullptr, 40, 40, kMenuWidth, kMenuHeight, c.flags};
        // The message is sent by hand and no SetWindowPos follows it, so the window is not really
        // shown and the test sees only the wrapper's reaction to the flags. SWP_SHOWWINDOW alone
        // gives alpha 0; with SWP_NOREDRAW added the window stays unlayered.
        SendMessageW(window, WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
        const TLayering l = LayeringOf(window);
        EXPECT_EQ(l.layered, c.transparent);
        if (c.transparent) {
            EXPECT_EQ(l.alpha, 0);
        }
        MenuPopupActive = false;
        Release(wrapper);
        DestroyWindow(window);
    }
}

TEST_F(MnuWnd, AShownWindowTakesTheMenuAlphaAtItsFirstFramePaint) {
    const struct {
        const char* name;
        uint8_t alpha;
        // At 255 the window loses its layering altogether, so no alpha is read (-1); at 200 it
        // stays layered with that alpha.
        TLayering after;
    } cases[] = {
        {"opaque menus", 255, {false, -1}},
        {"translucent menus", 200, {true, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().MenuSupport->AlphaBlend = c.alpha;
        const HWND window = MenuWindow();
        TacMnuWnd* wrapper = Wrap(window);
        // What the window shows as its frame is first painted, seen from a
        // procedure put over the wrapper.
        std::vector<TLayering> atFramePaint;
        // Wrap has already put the wrapper's procedure on the window, so this is the wrapper's.
        // The spy calls it only after noting the layering, and so records the state before the
        // wrapper reacts to the frame paint.
        const WNDPROC previous = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        const WNDPROC spy = MakeObjectInstance([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
            if (msg == WM_NCPAINT) atFramePaint.push_back(LayeringOf(hwnd));
            return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(spy));
        MenuPopupActive = true;
        EXPECT_FALSE(wrapper->Shown);
        ShowWindow(window, SW_SHOWNA);
        // The 1 asks for the whole frame. Showing the window may already have painted it; the
        // first entry in atFramePaint is the first frame paint in either case.
        SendMessageW(window, WM_NCPAINT, 1, 0);
        ASSERT_FALSE(atFramePaint.empty());
        EXPECT_TRUE(atFramePaint.front().layered);
        EXPECT_EQ(atFramePaint.front().alpha, 0) << "not seen before its first frame paint";
        const TLayering now = LayeringOf(window);
        EXPECT_EQ(now.layered, c.after.layered);
        EXPECT_EQ(now.alpha, c.after.alpha);
        EXPECT_TRUE(wrapper->Shown);
        // The spy comes off before the wrapper is released, so the wrapper's procedure is the top
        // one again when it is unhooked, and the window no longer points at the instance freed
        // next.
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(previous));
        FreeObjectInstance(spy);
        MenuPopupActive = false;
        Release(wrapper);
        DestroyWindow(window);
    }
    // The manager's menu support is shared, so the alpha of the last row must not stay in it.
    Manager().MenuSupport->AlphaBlend = 255;
}

TEST_F(MnuWnd, TheBorderStripsAndTheBackgroundComeFromTheSectionsCache) {
    const HWND window = MenuWindow();
    TacMnuWnd* wrapper = Wrap(window);
    MenuPopupActive = true;
    ShowWindow(window, SW_SHOWNA);
    SendMessageW(window, WM_NCPAINT, 1, 0);
    // Erases and paints the client area before the call returns; the face can then be probed
    // without running a message loop.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The cache must be as large as the whole window, because the same coordinates are used below
    // for the cache and for the screen.
    ASSERT_EQ(wrapper->SkinData->FCacheBmp->Width(), kMenuWidth);
    ASSERT_EQ(wrapper->SkinData->FCacheBmp->Height(), kMenuHeight);
    const TColor border = SectionColours("MAINMENU").Border.at(0);
    const TColor face = SectionColours("MAINMENU").Color;
    // The strips are probed to a depth of three pixels: column 2 is the third from the left, and
    // row 87 of 90 is the third from the bottom.
    const struct {
        const char* name;
        int x, y;
        TColor expected;
    } probes[] = {
        {"the left strip", 0, kMenuHeight / 2, border},
        {"the left strip's inner column", 2, kMenuHeight / 2, border},
        {"the top strip", kMenuWidth / 2, 1, border},
        {"the right strip", kMenuWidth - 1, kMenuHeight / 2, border},
        {"the bottom strip", kMenuWidth / 2, kMenuHeight - 3, border},
        {"the face", kMenuWidth / 2, kMenuHeight / 2, face},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        // Cache and window are checked apart, so a right cache that was not copied to the screen
        // still fails.
        EXPECT_EQ(CachePixel(wrapper, p.x, p.y), p.expected);
        EXPECT_EQ(skinningtest::WindowPixel(window, p.x, p.y), p.expected);
    }
    MenuPopupActive = false;
    Release(wrapper);
}

// A menu painter that answers one prepared background for every window.
class TMenuPainterStandIn : public TsSkinableMenusCore {
public:
    using TsSkinableMenusCore::TsSkinableMenusCore;
    void UpdateMenus() override {}
    // The item and the sizes are ignored. The window is noted so that a test can tell who asked
    // and how often, and the caller gets a copy of info, whose Bmp still points at the test's own
    // bitmap.
    TacMenuInfo GetMenuInfo(TMenuItem*, int, int, HWND window) override {
        asked.push_back(window);
        return info;
    }
    void DrawWndBorder(HWND, TBitmap*) override {}
    void ClearMenuCache() override {}

    TacMenuInfo info;
    std::vector<HWND> asked;
};

TEST_F(MnuWnd, TheFrameTakesThePaintersBackgroundOnlyWhenItFitsTheWindow) {
    constexpr TColor kPainted = 0x00123456;
    const TColor cacheBorder = SectionColours("MAINMENU").Border.at(0);
    const struct {
        const char* name;
        // Of a 120 by 90 window's candidates only 114 by 90 is taken. The same width one row
        // lower, 114 by 89, is refused, and so is the full 120 by 90.
        int width, height;  // of the painter's background; 0: none
        TColor frame;
    } cases[] = {
        {"six narrower than the window", kMenuWidth - 6, kMenuHeight, kPainted},
        {"as large as the window", kMenuWidth, kMenuHeight, cacheBorder},
        {"lower than the window", kMenuWidth - 6, kMenuHeight - 1, cacheBorder},
        {"none", 0, 0, cacheBorder},
    };
    // The manager takes ownership in the next statement; this plain pointer is kept to set the
    // answer and read the calls, and is valid until the saved painter is put back.
    auto* standIn = new TMenuPainterStandIn(&Manager());
    std::unique_ptr<TsSkinableMenusCore> saved =
        Manager().ReplaceSkinableMenus(std::unique_ptr<TsSkinableMenusCore>(standIn));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap background;
        background.SetPixelFormat(pf32bit);
        background.SetSize(c.width, c.height);
        background.Canvas()->Brush()->SetColor(kPainted);
        background.Canvas()->FillRect(TRect{0, 0, c.width, c.height});
        standIn->info.Bmp = c.width ? &background : nullptr;
        const HWND window = MenuWindow();
        TacMnuWnd* wrapper = Wrap(window);
        MenuPopupActive = true;
        ShowWindow(window, SW_SHOWNA);
        UpdateWindow(window);
        // Showing and updating may have asked the painter already. Clearing the list here leaves
        // exactly one question to expect, from the frame paint sent next.
        standIn->asked.clear();
        SendMessageW(window, WM_NCPAINT, 1, 0);
        EXPECT_EQ(standIn->asked, std::vector<HWND>{window});
        EXPECT_EQ(skinningtest::WindowPixel(window, 1, kMenuHeight / 2), c.frame);
        // Column 60 lies inside the 114 wide background too, so the narrower bitmap does cover
        // this point of the bottom strip.
        EXPECT_EQ(skinningtest::WindowPixel(window, kMenuWidth / 2, kMenuHeight - 2), c.frame);
        MenuPopupActive = false;
        Release(wrapper);
        DestroyWindow(window);
    }
    Manager().ReplaceSkinableMenus(std::move(saved));
}

TEST_F(MnuWnd, AnEraseCopiesTheCacheOnlyWhileASkinnedPopupIsTracked) {
    const HWND window = MenuWindow();
    TacMnuWnd* wrapper = Wrap(window);
    ShowWindow(window, SW_SHOWNA);
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "tracked" : "not tracked");
        MenuPopupActive = active;
        // Set beforehand to show whether the erase resets it: it drops to 0 when the cache is
        // copied and stays 1 when no popup is tracked.
        wrapper->RgnChanged = 1;
        skinningtest::TMemoryDC dc(kMenuWidth, kMenuHeight, kMarker);
        EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, WPARAM(dc.Handle()), 0), 1);
        // The DC is the client area's, the cache the whole window's: the
        // menu window's frame lies between.
        RECT client, bounds;
        GetClientRect(window, &client);
        GetWindowRect(window, &bounds);
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        // The frame's thickness at the left and top. Were it 3 each way, the DC's pixel 0, 0 would
        // be compared with the cache's pixel 3, 3.
        const int dx = corner.x - bounds.left, dy = corner.y - bounds.top;
        int differing = 0;
        for (int y = 0; y < client.bottom; y += 3)
            for (int x = 0; x < client.right; x += 3)
                differing += DcPixel(dc.Handle(), x, y) != (active ? CachePixel(wrapper, x + dx, y + dy) : kMarker);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(wrapper->RgnChanged, active ? 0 : 1);
    }
    MenuPopupActive = false;
    Release(wrapper);
}

TEST_F(MnuWnd, AnswersItsThreeSkinCommandsAndSwallowsTheOthers) {
    const HWND window = MenuWindow();
    // Installed before the wrapper and so beneath it: it records only what the wrapper passes on.
    TRecordingProc own(window);
    TacMnuWnd* wrapper = Wrap(window);
    own.messages.clear();
    const struct {
        const char* name;
        uint16_t command;
        bool visible;
        LRESULT answer;
        int rgnChanged;
    } cases[] = {
        {"is skinned", SkinCmdIsSkinned, false, 1, 0},
        {"the border changed, hidden", SkinCmdMenuBorder, false, 0, 0},
        {"the border changed, visible", SkinCmdMenuBorder, true, 0, 1},
        {"the application", SkinCmdGetApplication, false, LRESULT(&Application()), 0},
        {"a refresh", SkinCmdRefresh, false, 0, 0},
        {"the background", SkinCmdGetBackground, false, 0, 0},
        {"the border cache", SkinCmdPaintBorderCache, false, 0, 0},
        {"the skin data", SkinCmdGetSkinData, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one window, so each sets its visibility anew, and does so before
        // RgnChanged is cleared, so that nothing the showing does to it is counted.
        ShowWindow(window, c.visible ? SW_SHOWNA : SW_HIDE);
        wrapper->RgnChanged = 0;
        EXPECT_EQ(SendSkinCommandToWnd(window, c.command, LPARAM(&Manager())), c.answer);
        EXPECT_EQ(wrapper->RgnChanged, c.rgnChanged);
    }
    EXPECT_TRUE(own.Skin().empty()) << "no skin command reaches the window";

    SendMessageW(window, WM_TIMER, 7, 0);
    // Also shows that the recorder is still connected, without which the empty list of skin
    // commands above would prove nothing.
    EXPECT_EQ(own.Count(WM_TIMER), 1) << "timers are the window's own";
    Release(wrapper);
}

TEST_F(MnuWnd, TheLastMenuWindowDestroyedEmptiesTheListAndEndsThePopup) {
    const HWND first = MenuWindow(), second = MenuWindow(200, 40);
    TRecordingProc firstOwn(first);
    Wrap(first, true);
    Wrap(second, true);
    ShowWindow(first, SW_SHOWNA);
    ShowWindow(second, SW_SHOWNA);
    // Finishes the second window's pending paint before the spy goes on, so a paint counted later
    // was caused by destroying the first window.
    UpdateWindow(second);
    TRecordingProc secondSpy(second);   // over the wrapper: sees what reaches it
    MenuPopupActive = true;

    DestroyWindow(first);
    EXPECT_EQ(firstOwn.Count(WM_DESTROY), 1);
    EXPECT_EQ(firstOwn.Count(WM_NCDESTROY), 1);
    EXPECT_EQ(MenuWndList().size(), 2u) << "another menu window is still open";
    // The first wrapper is only marked and stays in the list while another menu window is open;
    // the list is emptied when the last one goes.
    EXPECT_TRUE(MenuWndList()[0]->Destroyed);
    EXPECT_FALSE(MenuWndList()[1]->Destroyed);
    EXPECT_GE(secondSpy.Count(WM_PAINT), 1) << "the open one is redrawn";
    EXPECT_FALSE(MenuPopupActive);

    // Destroying the first window ended the popup already, so the flag is set again to see the
    // second one clear it.
    MenuPopupActive = true;
    DestroyWindow(second);
    EXPECT_TRUE(MenuWndList().empty());
    EXPECT_FALSE(MenuPopupActive);
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());
}

TEST_F(MnuWnd, AnUnhookedWrapperReachedByDestroyDoesNotSendItRoundAgain) {
    const HWND window = MenuWindow();
    TacMnuWnd* wrapper = Wrap(window);
    // A separate variable is handed over, so wrapper keeps its value whatever the call does to the
    // pointer it is given.
    TacScrollWnd* scroll = wrapper;
    DetachScrollWnd(window, false, false, scroll);
    ASSERT_TRUE(wrapper->Destroyed);
    // Unhooked but not yet freed, the wrapper has no earlier procedure to pass a message to.
    // Sending WM_DESTROY to the window instead could bring it back to the wrapper again and again,
    // so a depth of 1 is expected below.
    ASSERT_EQ(wrapper->OldProc, nullptr);

    EXPECT_EQ(skinningtest::DeepestReentry(window, wrapper, WM_DESTROY), 1);
    Release(wrapper);
}

TEST_F(MnuWnd, TheServicesFreeEveryListedWrapperAndGiveTheWindowsTheirProcedures) {
    const HWND first = MenuWindow(), second = MenuWindow(200, 40);
    // Read before wrapping. Both windows are of one class, so the first one's procedure serves as
    // the expected value for both.
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(first, GWLP_WNDPROC));
    Wrap(first, true);
    Wrap(second, true);
    // Makes sure that wrapping did replace the procedure; otherwise finding the old one at the end
    // would say nothing.
    ASSERT_NE(WNDPROC(GetWindowLongPtrW(first, GWLP_WNDPROC)), procedure);
    TWindowSkinningServices services;
    services.ClearMenuWndList();
    EXPECT_TRUE(MenuWndList().empty());
    for (const HWND w : {first, second}) {
        EXPECT_EQ(GetWndWrapper(w), nullptr);
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(w, GWLP_WNDPROC)), procedure);
        // A wrapped window answers 1 to this command, so 0 shows that no wrapper receives it any
        // more. The windows themselves live on until TearDown.
        EXPECT_EQ(SendSkinCommandToWnd(w, SkinCmdIsSkinned), 0);
    }
}

} // namespace mnuwndtest
