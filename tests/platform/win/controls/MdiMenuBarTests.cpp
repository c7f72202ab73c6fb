#include "MdiFixture.h"

#include "platform/win/paint/Surface.h"

namespace {

using MdiMenuBar = MdiTest;

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void ClickAt(POINT pt) {
    DesktopMouseMove(pt);
    DesktopMouseButton(TDesktopButton::Left, true, pt);
    DesktopMouseButton(TDesktopButton::Left, false, pt);
}

// How many pixels of a screen rectangle inside the frame have Colour.
int CountColour(HWND frame, const RECT& screen, COLORREF colour) {
    RECT window;
    GetWindowRect(frame, &window);
    const TSurface* surface = WindowSurface(frame);
    int count = 0;
    for (LONG y = screen.top; y < screen.bottom; ++y)
        for (LONG x = screen.left; x < screen.right; ++x)
            count += (surface->Pixel(x - window.left, y - window.top) & 0xFFFFFF) == (PixelOf(colour) & 0xFFFFFF);
    return count;
}

// The maximized document's icon comes first in the frame's bar, its window
// menu as the submenu; its minimize, restore and close buttons end the bar
// at the right. They go when it is restored, and move with a new bar.
TEST_F(MdiMenuBar, AMaximizedDocumentsIconAndButtonsFrameTheBar) {
    MakeFrame();
    const HWND doc = NewDocument(u"甲", {10, 10, 300, 200});
    ASSERT_EQ(GetMenuItemCount(bar_), 2);
    SendMessageW(client_, WM_MDIMAXIMIZE, WPARAM(doc), 0);
    ASSERT_EQ(GetMenuItemCount(bar_), 6);
    MENUITEMINFOW icon{};
    icon.cbSize = sizeof icon;
    icon.fMask = MIIM_BITMAP | MIIM_DATA | MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfoW(bar_, 0, TRUE, &icon));
    EXPECT_EQ(icon.hbmpItem, HBMMENU_SYSTEM);
    EXPECT_EQ(icon.dwItemData, ULONG_PTR(doc));
    EXPECT_EQ(icon.hSubMenu, GetSystemMenu(doc, FALSE));
    EXPECT_EQ(MenuText(bar_, 1), u"&File");
    const UINT commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    const HBITMAP bitmaps[] = {HBMMENU_MBAR_MINIMIZE, HBMMENU_MBAR_RESTORE, HBMMENU_MBAR_CLOSE};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetMenuItemID(bar_, 3 + i), commands[i]);
        EXPECT_EQ(ItemBitmap(bar_, 3 + i), bitmaps[i]);
    }

    RECT frame, first, file, minimize, close;
    GetWindowRect(frame_, &frame);
    ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 1, &file));
    ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 3, &minimize));
    ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 5, &close));
    EXPECT_EQ(first.left, frame.left);
    EXPECT_EQ(first.right - first.left, GetSystemMetrics(SM_CXSMICON) + 4);
    EXPECT_EQ(file.left, first.right);
    EXPECT_EQ(close.right, frame.right) << "right-justified";
    EXPECT_EQ(close.left - minimize.left, 2 * GetSystemMetrics(SM_CXMENUSIZE));
    EXPECT_EQ(close.top, first.top);

    // Drawn: the application's icon (the document has none of its own) and the button glyphs.
    RedrawWindow(frame_, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_GT(first.right - first.left, 0);
    const RECT iconArea{first.left + 2, first.top + 2, first.right - 2, first.bottom - 2};
    EXPECT_LT(CountColour(frame_, iconArea, GetSysColor(COLOR_MENUBAR)),
              (iconArea.right - iconArea.left) * (iconArea.bottom - iconArea.top) / 2);
    for (const RECT& button : {minimize, close}) {
        EXPECT_GT(CountColour(frame_, button, GetSysColor(COLOR_BTNTEXT)), 2) << "a glyph";
        EXPECT_GT(CountColour(frame_, button, GetSysColor(COLOR_BTNHIGHLIGHT)), 4) << "a raised face";
    }

    // A new bar takes the items; the old one loses them.
    const HMENU other = CreateMenu();
    AppendMenuW(other, MF_STRING, 400, u"&Help");
    SendMessageW(client_, WM_MDISETMENU, WPARAM(other), 0);
    EXPECT_EQ(GetMenuItemCount(bar_), 2);
    EXPECT_EQ(GetMenuItemCount(other), 5);
    EXPECT_EQ(ItemBitmap(other, 0), HBMMENU_SYSTEM);
    // An owner that made its bar again gets them back on WM_MDIREFRESHMENU.
    while (GetMenuItemCount(other) > 0) RemoveMenu(other, 0, MF_BYPOSITION);
    AppendMenuW(other, MF_STRING, 400, u"&Help");
    SendMessageW(client_, WM_MDIREFRESHMENU, 0, 0);
    EXPECT_EQ(GetMenuItemCount(other), 5);

    SendMessageW(client_, WM_MDIRESTORE, WPARAM(doc), 0);
    EXPECT_EQ(Items(other), std::vector<String>{u"&Help"});
    EXPECT_TRUE(IsMenu(GetSystemMenu(doc, FALSE))) << "the document keeps its window menu";
    DestroyMenu(bar_);
}

// A document that cannot be minimized has its minimize button greyed; one
// without a window menu puts nothing into the bar.
TEST_F(MdiMenuBar, TheButtonsFollowTheDocumentsStyle) {
    MakeFrame({0, 0, 640, 480}, MDIS_ALLCHILDSTYLES);
    const HWND fixed = NewDocument(u"甲", {0, 0, 200, 100}, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX);
    ShowWindow(fixed, SW_MAXIMIZE);
    ASSERT_EQ(GetMenuItemCount(bar_), 6);
    EXPECT_EQ(ItemBitmap(bar_, 3), HBMMENU_MBAR_MINIMIZE_D);
    EXPECT_TRUE(GetMenuState(bar_, 3, MF_BYPOSITION) & MF_GRAYED);
    const HWND bare = NewDocument(u"乙", {0, 0, 200, 100}, WS_VISIBLE | WS_CAPTION);
    EXPECT_TRUE(IsZoomed(bare));
    EXPECT_EQ(Items(bar_), (std::vector<String>{u"&File", u"&Window"}));
}

// A click on a button chooses its command for the maximized document.
TEST_F(MdiMenuBar, TheButtonsMinimizeRestoreAndCloseTheDocument) {
    struct TCase {
        const char* name;
        int position; // in the bar
        bool (*outcome)(HWND);
    };
    for (const TCase& c :
         {TCase{"minimize", 3, [](HWND d) { return IsIconic(d) != FALSE; }},
          TCase{"restore", 4, [](HWND d) { return IsWindowVisible(d) && !IsZoomed(d) && !IsIconic(d); }},
          TCase{"close", 5, [](HWND d) { return IsWindow(d) == FALSE; }}}) {
        SCOPED_TRACE(c.name);
        MakeFrame();
        const HWND doc = NewDocument(u"甲", {10, 10, 300, 200});
        ShowWindow(doc, SW_MAXIMIZE);
        RECT button;
        ASSERT_TRUE(GetMenuItemRect(frame_, bar_, UINT(c.position), &button));
        ClickAt(Center(button));
        RunUntilIdle();
        EXPECT_TRUE(c.outcome(doc));
        EXPECT_EQ(GetMenuItemCount(bar_), 2);
        const auto commands = Notes(WM_COMMAND);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(GetMenuItemID(bar_, 0), UINT(-1)); // the bar's own items are back in front
        DestroyWindow(frame_);
    }
}

// The icon opens the document's window menu: restore, minimize and close are
// offered, moving, sizing and maximizing are not; a choice reaches the document.
TEST_F(MdiMenuBar, TheIconOpensTheDocumentsWindowMenu) {
    MakeFrame();
    const HWND doc = NewDocument(u"甲", {10, 10, 300, 200});
    ShowWindow(doc, SW_MAXIMIZE);
    const HMENU menu = GetSystemMenu(doc, FALSE);
    RECT icon;
    ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 0, &icon));
    WhileMenuOpen({[&](HWND popup) {
        ASSERT_TRUE(popup);
        for (const auto& [command, greyed] : {std::pair{SC_RESTORE, false}, std::pair{SC_MOVE, true},
                                               std::pair{SC_SIZE, true}, std::pair{SC_MINIMIZE, false},
                                               std::pair{SC_MAXIMIZE, true}, std::pair{SC_CLOSE, false}}) {
            SCOPED_TRACE(testing::Message() << std::hex << command);
            EXPECT_EQ((GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0, greyed);
        }
        RECT restore;
        ASSERT_TRUE(GetMenuItemRect(frame_, menu, 0, &restore));
        ClickAt(Center(restore));
    }});
    ClickAt(Center(icon));
    RunUntilIdle();
    EXPECT_FALSE(IsZoomed(doc));
    EXPECT_EQ(nextStep_, 1u);
}

// Any bar item of that type ends the bar at the right, with those after it.
TEST_F(MdiMenuBar, RightJustifiedItemsEndTheBar) {
    MakeFrame();
    MENUITEMINFOW help{};
    help.cbSize = sizeof help;
    help.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID;
    help.fType = MFT_RIGHTJUSTIFY;
    help.wID = 500;
    help.dwTypeData = const_cast<LPWSTR>(u"&Help");
    InsertMenuItemW(bar_, 2, TRUE, &help);
    AppendMenuW(bar_, MF_STRING, 501, u"&About");
    DrawMenuBar(frame_);
    RECT window, file, helpItem, about;
    GetWindowRect(frame_, &window);
    GetMenuItemRect(frame_, bar_, 1, &file);
    GetMenuItemRect(frame_, bar_, 2, &helpItem);
    GetMenuItemRect(frame_, bar_, 3, &about);
    EXPECT_EQ(about.right, window.right);
    EXPECT_EQ(helpItem.right, about.left);
    EXPECT_GT(helpItem.left, file.right);
    // A command on the bar is chosen by a click.
    ClickAt(Center(about));
    RunUntilIdle();
    const auto commands = Notes(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(501));
}

} // namespace
