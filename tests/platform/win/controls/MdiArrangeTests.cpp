#include "MdiFixture.h"

#include <tuple>

namespace {

using MdiArrange = MdiTest;

int CascadeStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

// A maximized document's client area is the client's; its caption and frame
// lie outside. Another document activated takes the maximized state over,
// and so does a document made meanwhile.
TEST_F(MdiArrange, AMaximizedDocumentFillsTheClientAndPassesItsStateOn) {
    MakeFrame();
    const HWND a = NewDocument(u"甲", {10, 10, 210, 160});
    const HWND b = NewDocument(u"乙", {30, 30, 230, 180});
    SendMessageW(client_, WM_MDIMAXIMIZE, WPARAM(b), 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(Active(&maximized), b);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(ClientOnScreen(b), ClientOnScreen(client_));
    const RECT outside = InClient(b);
    EXPECT_EQ(outside.top, -GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(outside.left, -GetSystemMetrics(SM_CXFRAME));
    EXPECT_FALSE(GetWindowLongW(client_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) << "no scroll bars for it";

    SendMessageW(client_, WM_MDIACTIVATE, WPARAM(a), 0);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(InClient(b), (RECT{30, 30, 230, 180})) << "back where it was";
    const HWND c = NewDocument(u"丙", {50, 50, 250, 200});
    EXPECT_TRUE(IsZoomed(c));
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(Active(), c);

    // The frame's size changes: the maximized document follows the client.
    SetWindowPos(frame_, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ClientOnScreen(c), ClientOnScreen(client_));

    SendMessageW(client_, WM_MDIRESTORE, WPARAM(c), 0);
    EXPECT_FALSE(IsZoomed(c));
    EXPECT_EQ(InClient(c), (RECT{50, 50, 250, 200}));
    SendMessageW(client_, WM_MDIACTIVATE, WPARAM(a), 0);
    EXPECT_FALSE(IsZoomed(a)) << "nothing maximized to pass on";
    // The maximized active document going hands its state to the next one.
    ShowWindow(a, SW_MAXIMIZE);
    DestroyWindow(a);
    EXPECT_TRUE(IsZoomed(Active()));
}

// Minimized documents are caption rows in rows from the client's bottom-left
// corner; their minimize button restores; they stay at the bottom when the
// client's size changes, and the next document in full takes the activation.
TEST_F(MdiArrange, MinimizedDocumentsLineUpAtTheBottomAsCaptionRows) {
    MakeFrame();
    const HWND a = NewDocument(u"甲", {10, 10, 210, 160});
    const HWND b = NewDocument(u"乙", {30, 30, 230, 180});
    const HWND c = NewDocument(u"丙", {50, 50, 250, 200});
    ShowWindow(c, SW_MINIMIZE);
    EXPECT_EQ(Active(), b);
    ShowWindow(b, SW_MINIMIZE);
    const RECT area = ClientArea();
    const int width = GetSystemMetrics(SM_CXMINIMIZED);
    const int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(InClient(c), (RECT{0, area.bottom - height, width, area.bottom}));
    EXPECT_EQ(InClient(b), (RECT{width, area.bottom - height, 2 * width, area.bottom}));
    RECT inside;
    GetClientRect(b, &inside);
    EXPECT_EQ(inside.bottom - inside.top, 0) << "a caption row only";

    // The caption row answers as one, its minimize button restoring.
    const auto spots = [](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        const int row = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
        const int button = GetSystemMetrics(SM_CXSIZE) - 2;
        // close, 2 pixels, maximize, then minimize from the caption's right.
        const int minimize = r.right - GetSystemMetrics(SM_CXFRAME) - 2 - button - 2 - button - button / 2;
        return std::tuple{POINT{r.left + 60, row}, POINT{r.left + 1, row}, POINT{minimize, row}};
    };
    const auto [caption, border, minimize] = spots(b);
    const auto hit = [&](POINT pt) { return SendMessageW(b, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)); };
    EXPECT_EQ(hit(caption), HTCAPTION);
    EXPECT_EQ(hit(border), HTBORDER) << "no sizing";
    EXPECT_EQ(hit(minimize), HTMINBUTTON);

    SetWindowPos(frame_, nullptr, 0, 0, 600, 420, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(InClient(c).bottom, ClientArea().bottom);
    EXPECT_EQ(InClient(b).bottom, ClientArea().bottom);

    EXPECT_EQ(Active(), a) << "the one shown in full";
    const POINT restore = std::get<2>(spots(b));
    DesktopMouseMove(restore);
    DesktopMouseButton(TDesktopButton::Left, true, restore);
    DesktopMouseButton(TDesktopButton::Left, false, restore);
    RunUntilIdle();
    EXPECT_FALSE(IsIconic(b));
    EXPECT_EQ(InClient(b), (RECT{30, 30, 230, 180}));
    EXPECT_EQ(Active(), b);
}

// Tiling divides the client (above the row of icons) among the documents in
// the z-order, the active one first; cascading steps them from the corner,
// the active one last and on top. Both restore a maximized document.
TEST_F(MdiArrange, TilingAndCascadingPlaceTheDocumentsShownInFull) {
    struct TCase {
        const char* name;
        UINT message;
        WPARAM how;
        int documents;
        std::vector<RECT> expected; // in the z-order; R(l, t, r, b) of the client's width W and height H
    };
    MakeFrame({0, 0, 640, 480});
    const RECT area = ClientArea();
    const int w = area.right, h = area.bottom, s = CascadeStep();
    const int steps = h / (3 * s);
    const RECT big{0, 0, w - steps * s, h - steps * s};
    const auto shifted = [&](int i) { return RECT{i * s, i * s, big.right + i * s, big.bottom + i * s}; };
    for (const TCase& c : {
             TCase{"two side by side", WM_MDITILE, MDITILE_VERTICAL, 2, {{0, 0, w / 2, h}, {w / 2, 0, w, h}}},
             TCase{"two one above the other", WM_MDITILE, MDITILE_HORIZONTAL, 2, {{0, 0, w, h / 2}, {0, h / 2, w, h}}},
             TCase{"three in columns",
                   WM_MDITILE,
                   MDITILE_VERTICAL,
                   3,
                   {{0, 0, w / 3, h}, {w / 3, 0, 2 * w / 3, h}, {2 * w / 3, 0, w, h}}},
             TCase{"five: two columns, the last taking three",
                   WM_MDITILE,
                   MDITILE_VERTICAL,
                   5,
                   {{0, 0, w / 2, h / 2},
                    {0, h / 2, w / 2, h},
                    {w / 2, 0, w, h / 3},
                    {w / 2, h / 3, w, 2 * h / 3},
                    {w / 2, 2 * h / 3, w, h}}},
             TCase{"three cascaded", WM_MDICASCADE, 0, 3, {shifted(2), shifted(1), shifted(0)}},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<HWND> made;
        for (int i = 0; i < c.documents; ++i)
            made.push_back(NewDocument(u"文", {5 * i, 5 * i, 100 + 5 * i, 80 + 5 * i}));
        ShowWindow(made[0], SW_MAXIMIZE);
        const HWND active = Active();
        EXPECT_EQ(SendMessageW(client_, c.message, c.how, 0), TRUE);
        EXPECT_FALSE(IsZoomed(made[0]));
        const std::vector<HWND> order = ZOrder();
        ASSERT_EQ(order.size(), c.expected.size());
        EXPECT_EQ(order.front(), active);
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(InClient(order[i]), c.expected[i]) << i;
        for (const HWND d : made) DestroyWindow(d);
    }

    // Icons keep their row, tiling stays above it; disabled documents stay
    // with MDITILE_SKIPDISABLED; nothing to arrange answers FALSE.
    const HWND icon = NewDocument(u"图");
    ShowWindow(icon, SW_MINIMIZE);
    EXPECT_EQ(SendMessageW(client_, WM_MDITILE, MDITILE_HORIZONTAL, 0), FALSE);
    const HWND kept = NewDocument(u"留", {7, 7, 107, 87});
    EnableWindow(kept, FALSE);
    const HWND tiled = NewDocument(u"铺");
    EXPECT_EQ(SendMessageW(client_, WM_MDITILE, MDITILE_HORIZONTAL | MDITILE_SKIPDISABLED, 0), TRUE);
    EXPECT_EQ(InClient(kept), (RECT{7, 7, 107, 87}));
    EXPECT_EQ(InClient(tiled), (RECT{0, 0, w, InClient(icon).top}));
    EXPECT_EQ(InClient(icon).bottom, h);
}

// A document made at CW_USEDEFAULT takes the cascade's next step and size.
TEST_F(MdiArrange, DocumentsMadeAtTheDefaultPlaceFollowTheCascade) {
    MakeFrame();
    const HWND first = NewDocument(u"甲");
    const HWND second = NewDocument(u"乙");
    const HWND placed = NewDocument(u"丙", RECT{CW_USEDEFAULT, 0, 0, 0});
    const int s = CascadeStep(), steps = ClientArea().bottom / (3 * s);
    const RECT size{0, 0, ClientArea().right - steps * s, ClientArea().bottom - steps * s};
    EXPECT_EQ(InClient(first), size);
    EXPECT_EQ(InClient(second), (RECT{s, s, size.right + s, size.bottom + s}));
    EXPECT_EQ(InClient(placed).left, 2 * s);
}

// The client shows a scroll bar while documents lie outside it, its range
// spanning the client and them; scrolling moves the documents.
TEST_F(MdiArrange, ScrollBarsAppearForDocumentsOutsideAndScrollingMovesThem) {
    MakeFrame({0, 0, 640, 480});
    const HWND a = NewDocument(u"甲", {20, 20, 220, 170});
    const auto bars = [&] { return GetWindowLongW(client_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };
    EXPECT_EQ(bars(), 0);
    const RECT before = ClientArea();
    SetWindowPos(a, nullptr, before.right - 50, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(bars(), WS_HSCROLL);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(client_, SB_HORZ, &info);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, before.right - 50 + 200 - 1);
    EXPECT_EQ(int(info.nPage), ClientArea().right);
    EXPECT_EQ(info.nPos, 0);

    struct TCase {
        const char* name;
        WPARAM wParam;
        int moved; // the document's move to the left
    };
    // Nothing lies left of the client: the range starts at it, and only what lies outside can be reached.
    const int overhang = before.right - 50 + 200 - ClientArea().right;
    for (const TCase& c : {TCase{"a line", SB_LINEDOWN, 8},
                           TCase{"the thumb let go", MAKEWPARAM(SB_THUMBPOSITION, 30), 30},
                           TCase{"the thumb followed while dragged: nothing", MAKEWPARAM(SB_THUMBTRACK, 5), 0},
                           TCase{"to the end", SB_BOTTOM, overhang - 38},
                           TCase{"no further", SB_LINEDOWN, 0},
                           TCase{"nothing to go back to", SB_LINEUP, 0}}) {
        SCOPED_TRACE(c.name);
        const int left = InClient(a).left;
        SendMessageW(client_, WM_HSCROLL, c.wParam, 0);
        EXPECT_EQ(left - InClient(a).left, c.moved);
        GetScrollInfo(client_, SB_HORZ, &info);
        EXPECT_EQ(info.nPos, 0);
        EXPECT_EQ(info.nMin, 0);
        EXPECT_EQ(info.nMax, int(InClient(a).right) - 1);
    }
    // A document to the left: back a line moves both.
    const HWND b = NewDocument(u"乙", {-40, 200, 60, 260});
    GetScrollInfo(client_, SB_HORZ, &info);
    EXPECT_EQ(info.nMin, -40);
    const int left = InClient(a).left;
    SendMessageW(client_, WM_HSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(InClient(a).left, left + 8);
    EXPECT_EQ(InClient(b).left, -32);
    DestroyWindow(b);
    // Inside again: no bar; maximized: none either.
    SetWindowPos(a, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(bars(), 0);
    SetWindowPos(a, nullptr, 10, before.bottom - 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(bars(), WS_VSCROLL);
    ShowWindow(a, SW_MAXIMIZE);
    EXPECT_EQ(bars(), 0);

    // A child that does not report its moves is counted when the client is told.
    ShowWindow(a, SW_RESTORE);
    const HWND plain = Create(kChild | WS_CAPTION, {0, 0, 100, 80}, client_, WS_EX_MDICHILD);
    SetWindowPos(a, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(plain, nullptr, -60, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(bars(), 0);
    SendMessageW(client_, WM_MDICALCCHILDSCROLL, 0, 0);
    EXPECT_EQ(bars(), WS_HSCROLL);
    GetScrollInfo(client_, SB_HORZ, &info);
    EXPECT_EQ(info.nMin, -60);
}

} // namespace
