#include "MdiFixture.h"

#include "platform/win/controls/ControlTexts.h"
#include "platform/win/paint/Surface.h"

namespace {

using MdiClientWindow = WindowTest;

// The client window of a document frame: the workspace colour inside its
// sunken edge, with the document windows drawn over it.
TEST_F(MdiClientWindow, TheClientShowsTheWorkspaceColourInsideItsEdgeAndItsDocumentsOverIt) {
    WNDCLASSW registered{};
    ASSERT_TRUE(GetClassInfoW(nullptr, u"MDICLIENT", &registered));
    const HWND frame = Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
    const HWND client = CreateWindowExW(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 200, frame, nullptr,
                                        nullptr, nullptr);
    ASSERT_TRUE(client);
    RECT inside;
    GetClientRect(client, &inside);
    EXPECT_LT(inside.right, 300) << "a sunken edge";
    // A document window that paints itself in its class's colour.
    const HWND document = Create(kChild, {20, 20, 120, 100}, client);
    Answer(document, WM_ERASEBKGND, [](WPARAM wParam, LPARAM) {
        const RECT all{0, 0, 100, 80};
        FillRect(HDC(wParam), &all, GetSysColorBrush(COLOR_HIGHLIGHT));
        return std::optional<LRESULT>(1);
    });
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const auto pixelIn = [&](HWND hwnd, int x, int y) {
        POINT pt{x, y};
        MapWindowPoints(hwnd, frame, &pt, 1);
        return WindowSurface(frame)->Pixel(pt.x, pt.y) & 0xFFFFFF;
    };
    const uint32_t workspace = PixelOf(GetSysColor(COLOR_APPWORKSPACE)) & 0xFFFFFF;
    const uint32_t highlight = PixelOf(GetSysColor(COLOR_HIGHLIGHT)) & 0xFFFFFF;
    ASSERT_NE(workspace, highlight);
    struct TCase {
        const char* name;
        HWND hwnd;
        POINT pt;
        uint32_t colour;
    };
    for (const TCase& c : {TCase{"workspace, top left", client, {1, 1}, workspace},
                           TCase{"workspace, bottom right", client, {inside.right - 2, inside.bottom - 2}, workspace},
                           TCase{"document", document, {50, 40}, highlight},
                           TCase{"workspace beside the document", client, {200, 40}, workspace}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixelIn(c.hwnd, c.pt.x, c.pt.y), c.colour);
    }
}

using MdiDocuments = MdiTest;

// Without MDIS_ALLCHILDSTYLES every document has a caption, a sizing frame,
// the window menu and both boxes and is shown; it hears its creation record.
TEST_F(MdiDocuments, ADocumentIsMadeShownAndActiveAndTheOneBeforeHearsItLost) {
    MakeFrame();
    const HWND first = NewDocument(u"甲", {10, 20, 210, 170}, WS_VSCROLL);
    ASSERT_TRUE(first);
    EXPECT_EQ(GetParent(first), client_);
    EXPECT_EQ(InClient(first), (RECT{10, 20, 210, 170}));
    const DWORD style = DWORD(GetWindowLongW(first, GWL_STYLE));
    for (const DWORD bit : {WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME,
                            WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_VSCROLL}) {
        SCOPED_TRACE(testing::Message() << std::hex << bit);
        EXPECT_EQ(style & bit, bit);
    }
    EXPECT_NE(GetWindowLongW(first, GWL_EXSTYLE) & WS_EX_MDICHILD, 0);
    EXPECT_EQ(createdTitles_, std::vector<String>{u"甲"});

    notes_.clear();
    const HWND second = NewDocument(u"乙", {40, 50, 240, 200});
    EXPECT_EQ(Active(), second);
    EXPECT_EQ(GetDlgCtrlID(first), int(kFirstId));
    EXPECT_EQ(GetDlgCtrlID(second), int(kFirstId + 1));
    EXPECT_EQ(ZOrder(), (std::vector<HWND>{second, first}));
    EXPECT_EQ(GetFocus(), second) << "the frame is active";
    // Each concerned hears who loses (wParam) and who gains (lParam); the captions follow.
    std::vector<std::tuple<HWND, HWND, HWND>> activations;
    for (const TNote& n : Notes(WM_MDIACTIVATE))
        activations.emplace_back(n.hwnd, reinterpret_cast<HWND>(n.wParam), reinterpret_cast<HWND>(n.lParam));
    EXPECT_EQ(activations,
              (std::vector<std::tuple<HWND, HWND, HWND>>{{first, first, second}, {second, first, second}}));
    std::vector<std::pair<HWND, WPARAM>> captions;
    for (const TNote& n : Notes(WM_NCACTIVATE)) captions.emplace_back(n.hwnd, n.wParam);
    EXPECT_EQ(captions, (std::vector<std::pair<HWND, WPARAM>>{{first, FALSE}, {second, TRUE}}));
}

// Activating by message, by a click in a document (its caption or its
// client) and by going to the next or the previous one.
TEST_F(MdiDocuments, MessagesClicksAndNextChooseTheActiveDocument) {
    MakeFrame();
    const HWND a = NewDocument(u"甲", {0, 0, 200, 150});
    const HWND b = NewDocument(u"乙", {220, 0, 420, 150});
    const HWND c = NewDocument(u"丙", {0, 170, 200, 320});
    ASSERT_EQ(Active(), c);

    SendMessageW(client_, WM_MDIACTIVATE, WPARAM(a), 0);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(ZOrder().front(), a);
    SendMessageW(client_, WM_MDIACTIVATE, WPARAM(frame_), 0); // not a document: nothing
    EXPECT_EQ(Active(), a);

    Click(b, 50, 50);
    RunUntilIdle();
    EXPECT_EQ(Active(), b) << "a click in the client area";
    RECT caption;
    GetWindowRect(c, &caption);
    const POINT onCaption{caption.left + 60, caption.top + GetSystemMetrics(SM_CYFRAME) + 5};
    DesktopMouseButton(TDesktopButton::Left, true, onCaption);
    DesktopMouseButton(TDesktopButton::Left, false, onCaption);
    RunUntilIdle();
    EXPECT_EQ(Active(), c) << "a click on the caption";

    // Next visits every document, the one left going to the bottom; previous takes the bottom one.
    std::vector<HWND> visited;
    for (int i = 0; i < 3; ++i) {
        SendMessageW(client_, WM_MDINEXT, 0, 0);
        visited.push_back(Active());
    }
    std::vector<HWND> sorted = visited;
    std::sort(sorted.begin(), sorted.end());
    std::vector<HWND> all{a, b, c};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);
    EXPECT_EQ(visited.back(), c);
    const HWND bottom = ZOrder().back();
    SendMessageW(client_, WM_MDINEXT, 0, 1);
    EXPECT_EQ(Active(), bottom);
    SendMessageW(Active(), WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_NE(Active(), bottom);
}

// However a document goes, the next one in the z-order becomes active and the
// identifiers of those made later close up.
TEST_F(MdiDocuments, TheNextDocumentTakesOverFromOneDestroyedOrHidden) {
    struct TCase {
        const char* name;
        std::function<void(HWND client, HWND document)> remove;
    };
    for (const TCase& way :
         {TCase{"WM_MDIDESTROY", [](HWND client, HWND d) { SendMessageW(client, WM_MDIDESTROY, WPARAM(d), 0); }},
          TCase{"DestroyWindow", [](HWND, HWND d) { DestroyWindow(d); }},
          TCase{"WM_CLOSE", [](HWND, HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); }},
          TCase{"hidden", [](HWND, HWND d) { ShowWindow(d, SW_HIDE); }}}) {
        SCOPED_TRACE(way.name);
        MakeFrame();
        const HWND a = NewDocument(u"甲");
        const HWND b = NewDocument(u"乙");
        const HWND c = NewDocument(u"丙");
        SendMessageW(client_, WM_MDIACTIVATE, WPARAM(b), 0);
        ASSERT_EQ(ZOrder(), (std::vector<HWND>{b, c, a}));
        notes_.clear();
        way.remove(client_, b);
        EXPECT_EQ(Active(), c);
        EXPECT_EQ(GetFocus(), c);
        const bool hidden = IsWindow(b);
        EXPECT_EQ(GetDlgCtrlID(c), int(kFirstId + (hidden ? 2 : 1)));
        const auto lost = Notes(WM_MDIACTIVATE);
        ASSERT_FALSE(lost.empty());
        EXPECT_EQ(reinterpret_cast<HWND>(lost.back().lParam), c);
        EXPECT_EQ(WindowMenuItems(), (std::vector<String>{u"平铺(&T)", u"-", u"&1 甲", u"*&2 丙"}));
        // The last one going leaves none active.
        DestroyWindow(a);
        DestroyWindow(c);
        EXPECT_EQ(Active(), nullptr);
        EXPECT_EQ(WindowMenuItems(), std::vector<String>{u"平铺(&T)"});
        DestroyWindow(frame_);
    }
}

// The window menu lists the visible documents in the order they were made,
// the active one checked, under a separator of its own; choosing an entry
// activates its document, restoring it from an icon.
TEST_F(MdiDocuments, TheWindowMenuListsTheDocumentsAndItsEntriesActivateThem) {
    MakeFrame();
    const HWND a = NewDocument(u"甲");
    NewDocument(u"乙");
    EXPECT_EQ(WindowMenuItems(), (std::vector<String>{u"平铺(&T)", u"-", u"&1 甲", u"*&2 乙"}));
    SetWindowTextW(a, u"改名");
    EXPECT_EQ(WindowMenuItems(), (std::vector<String>{u"平铺(&T)", u"-", u"&1 改名", u"*&2 乙"}));

    ShowWindow(a, SW_MINIMIZE);
    PostMessageW(frame_, WM_COMMAND, kFirstId, 0);
    RunUntilIdle();
    EXPECT_EQ(Active(), a);
    EXPECT_FALSE(IsIconic(a));
    EXPECT_EQ(WindowMenuItems(), (std::vector<String>{u"平铺(&T)", u"-", u"*&1 改名", u"&2 乙"}));

    // Opening the menu, as often as it opens, lists each document once.
    for (int i = 0; i < 2; ++i) SendMessageW(frame_, WM_INITMENUPOPUP, WPARAM(windowMenu_), 1);
    EXPECT_EQ(WindowMenuItems().size(), 4u);
    // A menu made again by its owner gets its entries back on WM_MDIREFRESHMENU.
    while (GetMenuItemCount(windowMenu_) > 1) RemoveMenu(windowMenu_, 1, MF_BYPOSITION);
    EXPECT_EQ(SendMessageW(client_, WM_MDIREFRESHMENU, 0, 0), LRESULT(bar_));
    EXPECT_EQ(WindowMenuItems().size(), 4u);
    // The owner's own separator before them stays; past nine documents the
    // active tenth takes the ninth place, keeping its own id, and "more windows" ends the list.
    AppendMenuW(windowMenu_, MF_SEPARATOR, 0, nullptr);
    for (int i = 3; i <= 10; ++i) NewDocument(u"文");
    const std::vector<String> items = WindowMenuItems();
    ASSERT_EQ(items.size(), 1u + 1 + 1 + 9 + 1);
    EXPECT_EQ(items[1], u"-");
    EXPECT_EQ(items[2], u"-");
    EXPECT_EQ(items[11], u"*&9 文");
    EXPECT_EQ(GetMenuItemID(windowMenu_, 11), kFirstId + 9);
    EXPECT_EQ(items[12], LoadResString(SMdiMoreWindows));
}

// WM_MDISETMENU changes the frame's menu and the window menu (null keeps
// either) and answers the frame's menu before; the list moves along.
TEST_F(MdiDocuments, SettingTheMenusMovesTheListAndAnswersTheMenuBefore) {
    MakeFrame();
    NewDocument(u"甲");
    const HMENU bar = CreateMenu(), window = CreatePopupMenu();
    AppendMenuW(window, MF_STRING, 300, u"层叠(&C)");
    AppendMenuW(bar, MF_POPUP, UINT_PTR(window), u"窗口(&W)");
    const HMENU oldBar = bar_;
    EXPECT_EQ(SendMessageW(client_, WM_MDISETMENU, WPARAM(bar), LPARAM(window)), LRESULT(oldBar));
    EXPECT_EQ(GetMenu(frame_), bar);
    EXPECT_EQ(Items(window), (std::vector<String>{u"层叠(&C)", u"-", u"*&1 甲"}));
    EXPECT_EQ(Items(windowMenu_), std::vector<String>{u"平铺(&T)"});
    EXPECT_EQ(SendMessageW(client_, WM_MDISETMENU, 0, 0), LRESULT(bar));
    EXPECT_EQ(GetMenu(frame_), bar);
    DestroyMenu(oldBar);
}

// With MDIS_ALLCHILDSTYLES a document keeps its style: made hidden it is
// neither shown nor active until it is shown.
TEST_F(MdiDocuments, AllChildStylesKeepAHiddenDocumentHiddenUntilShown) {
    MakeFrame({0, 0, 640, 480}, MDIS_ALLCHILDSTYLES);
    const HWND shown = NewDocument(u"甲", {0, 0, 200, 100}, WS_VISIBLE | WS_CAPTION);
    const HWND hidden = NewDocument(u"乙", {0, 0, 200, 100}, WS_CAPTION);
    EXPECT_EQ(GetWindowLongW(hidden, GWL_STYLE) & (WS_VISIBLE | WS_THICKFRAME | WS_SYSMENU), 0);
    EXPECT_EQ(Active(), shown);
    EXPECT_EQ(WindowMenuItems(), (std::vector<String>{u"平铺(&T)", u"-", u"*&1 甲"}));
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(Active(), hidden);
    EXPECT_EQ(WindowMenuItems(), (std::vector<String>{u"平铺(&T)", u"-", u"&1 甲", u"*&2 乙"}));
}

// The active document's caption is active while the frame is.
TEST_F(MdiDocuments, TheActiveCaptionFollowsTheFramesActivation) {
    MakeFrame();
    const HWND a = NewDocument(u"甲");
    notes_.clear();
    const HWND other = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {700, 0, 900, 200});
    SetForegroundWindow(other);
    RunUntilIdle();
    ASSERT_FALSE(Notes(WM_NCACTIVATE).empty());
    EXPECT_EQ(Notes(WM_NCACTIVATE).back().hwnd, a);
    EXPECT_EQ(Notes(WM_NCACTIVATE).back().wParam, WPARAM(FALSE));
    SetForegroundWindow(frame_);
    RunUntilIdle();
    EXPECT_EQ(Notes(WM_NCACTIVATE).back().hwnd, a);
    EXPECT_EQ(Notes(WM_NCACTIVATE).back().wParam, WPARAM(TRUE));
    EXPECT_EQ(GetFocus(), a) << "the frame's focus goes through the client to the active document";
}

} // namespace
