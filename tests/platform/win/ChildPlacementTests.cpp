#include "WindowFixture.h"

#include <algorithm>

namespace {

using ChildPlacement = WindowTest;

// The window around a client rectangle: the frame, caption row, edges and
// menu row the style asks for; scroll bars and states do not count.
TEST_F(ChildPlacement, AdjustWindowRectAddsWhatTheStyleTakes) {
    const int frame = GetSystemMetrics(SM_CXFRAME), dialog = GetSystemMetrics(SM_CXDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION), edge = GetSystemMetrics(SM_CXEDGE);
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        BOOL menu;
        RECT expected; // around {0, 0, 100, 50}
    };
    for (const TCase& c : {
             TCase{"plain child", WS_CHILD, 0, FALSE, {0, 0, 100, 50}},
             TCase{"border", WS_CHILD | WS_BORDER, 0, FALSE, {-1, -1, 101, 51}},
             TCase{"sizing frame and caption",
                   WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VSCROLL | WS_MAXIMIZE,
                   0,
                   FALSE,
                   {-frame, -frame - caption, 100 + frame, 50 + frame}},
             TCase{"dialog frame, client edge and a menu row",
                   WS_POPUP | WS_CAPTION,
                   WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE,
                   TRUE,
                   {-dialog - edge, -dialog - caption - GetSystemMetrics(SM_CYMENU) - edge, 100 + dialog + edge,
                    50 + dialog + edge}},
         }) {
        SCOPED_TRACE(c.name);
        RECT r{0, 0, 100, 50};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
        EXPECT_EQ(r, c.expected);
    }
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_CHILD, FALSE, 0));
}

// A minimized child lies at its parent's bottom-left corner, the next one
// beside it; with a caption it is a caption row with its frame, without one
// SM_CYMINIMIZED high. Restored, it is back where it was.
TEST_F(ChildPlacement, MinimizedChildrenLineUpAtTheParentsBottom) {
    const HWND parent = Create(kPopup, {0, 0, 500, 300});
    const HWND captioned =
        Create(kChild | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX, {10, 10, 210, 110}, parent);
    const HWND plain = Create(kChild | WS_BORDER, {20, 150, 120, 200}, parent);
    ShowWindow(captioned, SW_MINIMIZE);
    ShowWindow(plain, SW_MINIMIZE);
    const int width = GetSystemMetrics(SM_CXMINIMIZED);
    const int row = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    const auto inParent = [&](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    EXPECT_EQ(inParent(captioned), (RECT{0, 300 - row, width, 300}));
    EXPECT_EQ(inParent(plain), (RECT{width, 300 - GetSystemMetrics(SM_CYMINIMIZED), 2 * width, 300}));
    RECT client;
    GetClientRect(captioned, &client);
    EXPECT_EQ(client.bottom, 0) << "no client area under the caption row";

    // Laid out again from the first place after the first one is restored.
    ShowWindow(captioned, SW_RESTORE);
    EXPECT_EQ(inParent(captioned), (RECT{10, 10, 210, 110}));
    const int spacing = std::max(GetSystemMetrics(SM_CYMINSPACING), GetSystemMetrics(SM_CYMINIMIZED));
    EXPECT_EQ(ArrangeIconicWindows(parent), UINT(spacing));
    EXPECT_EQ(inParent(plain).left, 0);
    // A place set for it counts.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(captioned, &placement);
    placement.flags = WPF_SETMINPOSITION;
    placement.ptMinPosition = POINT{300, 20};
    placement.showCmd = SW_SHOWMINIMIZED;
    SetWindowPlacement(captioned, &placement);
    EXPECT_EQ(inParent(captioned), (RECT{300, 20, 300 + width, 20 + row}));
}

} // namespace
