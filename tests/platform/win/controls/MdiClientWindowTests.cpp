#include "../WindowFixture.h"

#include "platform/win/controls/Controls.h"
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

} // namespace
