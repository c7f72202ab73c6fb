/*
 * Checks how invalid areas are gathered, clipped and turned into WM_NCPAINT, WM_ERASEBKGND and
 * WM_PAINT, and what then reaches window surfaces, the presenter and the composed desktop. Most
 * tests create windows, let their first painting run off, forget what was recorded, make one
 * change and look at the result. The result is read from the pending update region, from the list
 * that Watch's handler fills, or from the messages the base fixture recorded. Checks on a pending
 * update must come before the message queue runs, because painting uses the update up. The later
 * tests write marker pixels straight into the surfaces to see where they end up.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "WindowFixture.h"

#include "platform/win/paint/Composite.h"

namespace {

class Paint : public WindowTest {
protected:
    // A window whose WM_PAINT records what BeginPaint tells.
    void Watch(HWND hwnd) {
        Answer(hwnd, WM_PAINT, [this, hwnd](WPARAM, LPARAM) {
            PAINTSTRUCT ps;
            // Takes over the pending update and validates it, sending the frame and erase messages
            // still due. Without it the window would stay invalid.
            BeginPaint(hwnd, &ps);
            // Read before EndPaint, while the DC is still valid. rcPaint is only the bounding box
            // of the update, whereas the clip keeps its exact shape; fErase being set means that
            // the background has still not been erased.
            painted.push_back({hwnd, ps.rcPaint, bool(ps.fErase), DeviceTargetOf(ps.hdc)->clip});
            EndPaint(hwnd, &ps);
            return std::optional<LRESULT>(0);
        });
    }
    // Runs the queue after creating, so the first painting of a visible window is over before the
    // test makes its change.
    HWND Settled(DWORD style, RECT r, HWND parent = nullptr) {
        const HWND hwnd = Create(style, r, parent);
        RunUntilIdle();
        return hwnd;
    }
    // The order matters: pending messages run first and only then are both records emptied, so
    // what is left over from setting up cannot be counted. Call it after Watch.
    void Settle() {
        RunUntilIdle();
        painted.clear();
        ClearRecord();
    }
    // In order of painting and with repeats, so it also shows a window that was painted twice.
    std::vector<HWND> PaintedWindows() const {
        std::vector<HWND> result;
        for (const auto& p : painted) result.push_back(p.hwnd);
        return result;
    }

    struct TPainted {
        HWND hwnd;
        RECT rcPaint;
        bool fErase;
        TRegion clip;
    };
    std::vector<TPainted> painted;
};

TEST_F(Paint, InvalidationsMergeIntoOnePaintAndEraseOnlyWhenAsked) {
    const HWND w = Settled(kPopup, {0, 0, 200, 200});
    Watch(w);
    for (const BOOL erase : {FALSE, TRUE}) {
        SCOPED_TRACE(erase);
        Settle();
        const RECT a{10, 10, 20, 20}, b{50, 60, 70, 80};
        InvalidateRect(w, &a, erase);
        // This call does not ask for an erase, but it must not cancel the one the first call may
        // have asked for.
        InvalidateRect(w, &b, FALSE);
        RECT update;
        EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
        // The bounding box of both rectangles, though most of it is not invalid.
        EXPECT_EQ(update, (RECT{10, 10, 70, 80}));
        ASSERT_TRUE(UpdateWindow(w));
        ASSERT_EQ(painted.size(), 1u);
        EXPECT_EQ(painted[0].rcPaint, (RECT{10, 10, 70, 80}));
        // The clip is made of the two rectangles alone; the space between them must not be drawn
        // to.
        EXPECT_EQ(painted[0].clip, TRegion::FromRects(std::vector<RECT>{a, b}));
        EXPECT_EQ(MessagesOf(w, {WM_ERASEBKGND}).size(), erase ? 1u : 0u);
        EXPECT_EQ(painted[0].fErase, bool(erase)); // the default erased nothing: no class brush
        EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
        // UpdateWindow has used the update up, so the queue must not bring a second WM_PAINT.
        RunUntilIdle();
        EXPECT_EQ(painted.size(), 1u);
    }
}

TEST_F(Paint, RedrawOffKeepsInvalidationsAndRedrawWindowPaintsEachWindowOnce) {
    const HWND parent = Settled(kPopup, {0, 0, 200, 200});
    const HWND a = Settled(kChild, {10, 10, 60, 60}, parent);
    const HWND b = Settled(kChild, {100, 10, 150, 60}, parent);
    for (HWND h : {parent, a, b}) Watch(h);
    Settle();
    // From here on the parent and its children may collect invalid areas but must not be painted.
    SendMessageW(parent, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(parent, nullptr, TRUE);
    RunUntilIdle();
    EXPECT_TRUE(painted.empty());
    RECT update;
    EXPECT_TRUE(GetUpdateRect(a, &update, FALSE)); // kept: the parent has no WS_CLIPCHILDREN
    SendMessageW(parent, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(painted.empty()); // turning it on paints nothing by itself
    // Paints within the call, without waiting for the queue. The areas kept from before merge with
    // the new ones, so each window still gets one paint.
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The parent first, then the children from the top down: b was created after a and so lies
    // above it.
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{parent, b, a}));
    RunUntilIdle();
    // Still three, as nothing was left for the queue.
    EXPECT_EQ(painted.size(), 3u);
}

TEST_F(Paint, RedrawingEverythingAfterRedrawIsTurnedBackOnGivesFrameEraseAndPaintInOrder) {
    // A framed window with a framed child, a plain child and a grandchild; the
    // whole tree is redrawn at once, as after changing its looks.
    const HWND top = Settled(kPopup | WS_CAPTION | WS_CLIPCHILDREN, {0, 0, 300, 200});
    const HWND framed = Settled(kChild | WS_BORDER, {10, 10, 110, 110}, top);
    const HWND plain = Settled(kChild, {150, 10, 250, 110}, top);
    const HWND inner = Settled(kChild, {5, 5, 25, 25}, plain);
    for (HWND h : {top, framed, plain, inner}) Watch(h);
    struct TCase {
        const char* name;
        UINT flags;
        bool frames;
    };
    for (const TCase& c : {TCase{"with frames", RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE, true},
                           TCase{"without frames", RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE, false}}) {
        SCOPED_TRACE(c.name);
        // FRAME 0x400, UPDATENOW 0x100, ALLCHILDREN 0x80, ERASE 0x4 and INVALIDATE 0x1 make 0x585;
        // without the frame it is 0x185.
        EXPECT_EQ(c.flags, c.frames ? 0x585u : 0x185u);
        Settle();
        // Redraw off: nothing is drawn, however hard it is asked.
        SendMessageW(top, WM_SETREDRAW, FALSE, 0);
        RedrawWindow(top, nullptr, nullptr, c.flags);
        EXPECT_TRUE(Recorded({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}).empty());
        SendMessageW(top, WM_SETREDRAW, TRUE, 0);
        EXPECT_TRUE(Recorded({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}).empty());
        // Lets whatever the first half left pending run off, so that the second half starts with
        // nothing invalid and empty records.
        RunUntilIdle();
        Settle();

        SendMessageW(top, WM_SETREDRAW, FALSE, 0);
        SendMessageW(top, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(top, nullptr, nullptr, c.flags);
        std::vector<std::pair<HWND, UINT>> got;
        // Read before the queue runs: with RDW_UPDATENOW every message expected here is sent
        // during the call itself.
        for (const TRecord& r : Recorded({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT})) got.emplace_back(r.hwnd, r.message);
        std::vector<std::pair<HWND, UINT>> expected;
        for (HWND h : {top, framed, plain, inner}) {
            // Only windows with a frame of their own have one to paint (the
            // desktop may be drawing the top-level one's).
            RECT window, client;
            GetWindowRect(h, &window);
            GetClientRect(h, &client);
            // The client rectangle starts at 0, so its right and bottom are its size. A window
            // without a frame has the same size inside and out.
            const bool hasFrame = window.right - window.left != client.right || window.bottom - window.top != client.bottom;
            if (c.frames && hasFrame) expected.emplace_back(h, WM_NCPAINT);
            expected.emplace_back(h, WM_ERASEBKGND);
            expected.emplace_back(h, WM_PAINT);
        }
        // Children come in z-order: the last created is on top.
        const auto child = [&](HWND h) {
            // Finds the first entry of a window, which is where its group of two or three messages
            // begins.
            return std::find_if(expected.begin(), expected.end(), [h](const auto& e) { return e.first == h; });
        };
        // Built as top, framed, plain, inner. Turning the tail round brings plain and inner to the
        // front of it, giving top, plain, inner, framed: a child's whole subtree is finished
        // before the next sibling starts.
        std::rotate(child(framed), child(plain), expected.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(c.frames, std::count(got.begin(), got.end(), std::pair{framed, WM_NCPAINT}) == 1);
        // BeginPaint reports fErase only for an erase still to be done, and here WM_ERASEBKGND
        // came first.
        for (const TPainted& p : painted) EXPECT_FALSE(p.fErase) << "erased before WM_PAINT";
        // Nothing is left for later.
        ClearRecord();
        RunUntilIdle();
        EXPECT_TRUE(Recorded({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}).empty());
    }
}

// Each combination of flags on a framed top-level window without
// WS_CLIPCHILDREN, holding a framed child with WS_CLIPCHILDREN (its framed
// grandchild takes part only with RDW_ALLCHILDREN) and a plain child. The
// painting messages are written as runs per window ("top:NEP" is WM_NCPAINT,
// WM_ERASEBKGND, WM_PAINT to the top-level window), first those RedrawWindow
// sends itself, then those that come from the queue afterwards, where
// WM_PAINT's BeginPaint sends the frame and the erase.
TEST_F(Paint, RedrawWindowFlagsDecideWhoGetsFrameEraseAndPaintAndWhen) {
    const HWND top = Settled(kPopup | WS_BORDER, {0, 0, 300, 200});
    const HWND framed = Settled(kChild | WS_BORDER | WS_CLIPCHILDREN, {10, 10, 110, 110}, top);
    const HWND inner = Settled(kChild | WS_BORDER, {5, 5, 45, 45}, framed);
    const HWND plain = Settled(kChild, {150, 10, 250, 110}, top); // above framed
    for (HWND h : {top, framed, inner, plain}) {
        Watch(h);
        RECT window, client;
        GetWindowRect(h, &window);
        GetClientRect(h, &client);
        const bool hasFrame = window.right - window.left != client.right;
        // The expected strings have an N only for windows with a frame, so a change of style that
        // adds or removes one stops the test here.
        ASSERT_EQ(hasFrame, h != plain) << "the frames the cases expect";
    }
    // Turns the record into the short notation and empties it, so each call tells what happened
    // since the one before.
    const auto runs = [&] {
        std::string out;
        HWND last = nullptr;
        for (const TRecord& r : Recorded({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT})) {
            // The name is written when the window changes. Messages in a row to one window share a
            // run, and a window that comes up again later starts a second one.
            if (r.hwnd != last) {
                out += out.empty() ? "" : " ";
                out += r.hwnd == top ? "top:" : r.hwnd == framed ? "framed:" : r.hwnd == inner ? "inner:" : "plain:";
                last = r.hwnd;
            }
            out += r.message == WM_NCPAINT ? 'N' : r.message == WM_ERASEBKGND ? 'E' : 'P';
        }
        ClearRecord();
        return out;
    };
    struct TCase {
        UINT flags;
        const char* now;
        const char* later;
    };
    // With RDW_UPDATENOW the frame and erase go out before the paint, as in NEP. Left to the
    // queue, WM_PAINT comes first and its BeginPaint sends the others, as in PNE. The framed child
    // clips its children, so inner appears only in rows with RDW_ALLCHILDREN, and RDW_NOCHILDREN
    // leaves the top-level window alone.
    const TCase cases[] = {
        {RDW_INVALIDATE | RDW_UPDATENOW, "top:P plain:P framed:P", ""},
        {RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, "top:EP plain:EP framed:EP", ""},
        {RDW_INVALIDATE | RDW_FRAME, "", "top:PN plain:P framed:PN"},
        {RDW_INVALIDATE | RDW_ERASE | RDW_FRAME, "", "top:PNE plain:PE framed:PNE"},
        {RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_FRAME, "", "top:PN"},
        {RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME, "", "top:PN plain:P framed:PN inner:PN"},
        {RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME, "", "top:PNE plain:PE framed:PNE inner:PNE"},
        {RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME, "top:NP plain:P framed:NP", ""},
        {RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME, "top:NP plain:P framed:NP inner:NP", ""},
        {RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME,
         "top:NP plain:P framed:NP inner:NP", ""},
        {RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME,
         "top:NEP plain:EP framed:NEP inner:NEP", ""},
        {RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME,
         "top:NEP plain:EP framed:NEP inner:NEP", ""},
        {RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_ALLCHILDREN, "", "top:P plain:P framed:P inner:P"},
        // Erasing now paints later.
        {RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME, "top:NE plain:E framed:NE", "top:P plain:P framed:P"},
        // An erase asked for by an earlier call is cancelled by RDW_NOERASE.
        {RDW_NOERASE | RDW_ALLCHILDREN, "", ""},
    };
    const UINT numbers[] = {0x101, 0x105, 0x401, 0x405, 0x471, 0x481, 0x485, 0x501, 0x581, 0x583, 0x785, 0x787, 0xB1};
    // Pairs the numbers with the first thirteen rows by index; the two rows after them have none.
    // A row inserted among the first thirteen needs its number at the same place. Row five, for
    // example, is 0x400 + 0x40 + 0x20 + 0x10 + 0x1 = 0x471.
    for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(cases[i].flags, numbers[i]);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.flags);
        Settle();
        RedrawWindow(top, nullptr, nullptr, c.flags);
        EXPECT_EQ(runs(), c.now) << "during the call";
        // The first call of runs has emptied the record, so the second one sees just what the
        // queue brings.
        RunUntilIdle();
        EXPECT_EQ(runs(), c.later) << "from the queue";
    }

    // The last case on an erase still pending: nothing is erased before the paint.
    Settle();
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // Without RDW_INVALIDATE or RDW_VALIDATE the invalid area stays as it is and only the pending
    // erase goes, hence a P without an E for each window.
    RedrawWindow(top, nullptr, nullptr, RDW_NOERASE | RDW_ALLCHILDREN);
    RunUntilIdle();
    EXPECT_EQ(runs(), "top:P plain:P framed:P inner:P");
}

TEST_F(Paint, ParentsPaintBeforeChildrenAndClipChildrenKeepsThemOut) {
    const HWND clipping = Settled(kPopup | WS_CLIPCHILDREN, {0, 0, 100, 100});
    const HWND child = Settled(kChild, {10, 10, 30, 30}, clipping);
    const HWND plain = Settled(kPopup, {200, 0, 300, 100});
    const HWND inner = Settled(kChild, {10, 10, 30, 30}, plain);
    for (HWND h : {clipping, child, plain, inner}) Watch(h);
    Settle();
    InvalidateRect(clipping, nullptr, FALSE);
    RunUntilIdle();
    ASSERT_EQ(PaintedWindows(), std::vector<HWND>{clipping}); // its children are left alone
    // The child's place is missing from the clip, so the parent cannot draw over a child that is
    // not going to be repainted.
    EXPECT_EQ(painted[0].clip, TRegion(RECT{0, 0, 100, 100}) - TRegion(RECT{10, 10, 30, 30}));
    Settle();
    InvalidateRect(plain, nullptr, FALSE);
    RunUntilIdle();
    // Without WS_CLIPCHILDREN the parent draws across its child, so the child is invalidated as
    // well and has to be painted after it.
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{plain, inner}));
    EXPECT_EQ(painted[0].clip, TRegion(RECT{0, 0, 100, 100}));
}

TEST_F(Paint, ClipChildrenTakesOutEveryVisibleChildByItsShape) {
    const HWND parent = Settled(kPopup | WS_CLIPCHILDREN, {0, 0, 100, 100});
    Settled(kChild, {10, 10, 40, 40}, parent);
    Settled(kChild, {30, 30, 60, 50}, parent); // overlaps the first
    const HWND shaped = Settled(kChild, {70, 10, 90, 90}, parent);
    // The region is in the child's own coordinates, so {0, 0, 20, 10} is {70, 10, 90, 20} in the
    // parent. The window owns the region from here on, so the test must not delete it.
    SetWindowRgn(shaped, CreateRectRgn(0, 0, 20, 10), FALSE); // only its top part is there
    const HWND hidden = Settled(kChild, {0, 80, 100, 100}, parent);
    ShowWindow(hidden, SW_HIDE);
    Watch(parent);
    Settle();
    InvalidateRect(parent, nullptr, FALSE);
    RunUntilIdle();
    ASSERT_EQ(PaintedWindows(), std::vector<HWND>{parent});
    // The first two children share {30, 30, 40, 40}; subtracting it twice takes it out once. The
    // hidden child at the bottom takes nothing.
    const TRegion expected = TRegion(RECT{0, 0, 100, 100}) - TRegion(RECT{10, 10, 40, 40}) -
                             TRegion(RECT{30, 30, 60, 50}) - TRegion(RECT{70, 10, 90, 20});
    EXPECT_EQ(painted[0].clip, expected);
}

TEST_F(Paint, AMovedChildIsPaintedWholeAndItsParentOnlyWhereItWasUncovered) {
    struct Case {
        const char* name;
        RECT to;
        bool parentPainted;
        RECT parentUpdate;
    };
    // Every case starts from {10, 10, 60, 40}. The parent's share is the old place minus the new
    // one: moved to {15, 10, 65, 40}, the child uncovers just {10, 10, 15, 40}.
    const Case cases[] = {
        {"grown over its old place", {10, 10, 80, 40}, false, {}},
        {"narrowed", {10, 10, 50, 40}, true, {50, 10, 60, 40}},
        {"narrowed from the left", {20, 10, 60, 40}, true, {10, 10, 20, 40}},
        {"moved aside by a little", {15, 10, 65, 40}, true, {10, 10, 15, 40}},
        {"moved away", {100, 10, 150, 40}, true, {10, 10, 60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case, so no pending update is carried over from the one before.
        const HWND parent = Settled(kPopup | WS_CLIPCHILDREN, {0, 0, 200, 100});
        const HWND child = Settled(kChild, {10, 10, 60, 40}, parent);
        Settle();
        SetWindowPos(child, nullptr, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        RECT update{};
        // Asked straight after the move, because running the queue would paint the windows and
        // empty their updates.
        EXPECT_EQ(bool(GetUpdateRect(parent, &update, FALSE)), c.parentPainted);
        if (c.parentPainted) { EXPECT_EQ(update, c.parentUpdate); }
        ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
        // In the child's client coordinates, so it starts at 0 wherever the child went. The whole
        // child is invalid even when most of it stayed in place.
        EXPECT_EQ(update, (RECT{0, 0, c.to.right - c.to.left, c.to.bottom - c.to.top}));
        DestroyWindow(parent);
    }
}

// A child taking another place among its siblings is painted where it now
// lies over one that lay over it; one now lying over it is painted where it
// covers it; the parent and the siblings the change leaves as they were are not.
TEST_F(Paint, AChildRestackedIsPaintedOnlyWhereItsOverlapsChangedHands) {
    struct Case {
        const char* name;
        int moved;       // of the children a, b, c, the one restacked
        int insertAfter; // -1: HWND_TOP, -2: HWND_BOTTOM, else a child
        std::vector<std::pair<int, RECT>> updates; // child, its update rectangle
    };
    // Made in turn, each above the one before: a {0, 0, 60, 40}, b {40, 20, 100, 60}
    // over a's corner, c {80, 0, 140, 40} over b's; a and c do not meet.
    const Case cases[] = {
        {"the bottom one to the top", 0, -1, {{0, {40, 20, 60, 40}}}},
        {"the middle one to the top", 1, -1, {{1, {80, 20, 100, 40}}}},
        {"the top one to the bottom", 2, -2, {{1, {80, 20, 100, 40}}}},
        {"the top one below the middle one", 2, 1, {{1, {80, 20, 100, 40}}}},
        {"the bottom one to the bottom", 0, -2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND parent = Settled(kPopup | WS_CLIPCHILDREN, {0, 0, 200, 100});
        const HWND a = Settled(kChild | WS_CLIPSIBLINGS, {0, 0, 60, 40}, parent);
        const HWND b = Settled(kChild | WS_CLIPSIBLINGS, {40, 20, 100, 60}, parent);
        // The third child is created here, after the other two, which puts it on top of them.
        const HWND children[] = {a, b, Settled(kChild | WS_CLIPSIBLINGS, {80, 0, 140, 40}, parent)};
        Settle();
        const HWND after = c.insertAfter == -1 ? HWND_TOP : c.insertAfter == -2 ? HWND_BOTTOM : children[c.insertAfter];
        SetWindowPos(children[c.moved], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RECT update{};
        // The children cover the same part of the parent before and after, so nothing of it is
        // uncovered.
        EXPECT_FALSE(GetUpdateRect(parent, &update, FALSE));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto expected =
                std::find_if(c.updates.begin(), c.updates.end(), [i](const auto& u) { return u.first == i; });
            // Compared in both directions: an update on a child that is not listed fails just like
            // a missing one.
            ASSERT_EQ(bool(GetUpdateRect(children[i], &update, FALSE)), expected != c.updates.end());
            if (expected == c.updates.end()) continue;
            RECT inChild = expected->second;
            // The table is in the parent's coordinates, whereas an update is in the child's.
            // Passing the rectangle as two points maps both corners: for b, {80, 20, 100, 40}
            // becomes {40, 0, 60, 20}.
            MapWindowPoints(parent, children[i], reinterpret_cast<POINT*>(&inChild), 2);
            EXPECT_EQ(update, inChild);
        }
        DestroyWindow(parent);
    }
}

TEST_F(Paint, SiblingsAboveAreClippedOutOfAWindowWithClipSiblings) {
    const HWND top = Settled(kPopup, {0, 0, 100, 100});
    // Created first and therefore at the bottom, with both siblings above it.
    const HWND below = Settled(kChild | WS_CLIPSIBLINGS, {0, 0, 50, 50}, top);
    Settled(kChild, {20, 20, 80, 80}, top);
    Settled(kChild, {60, 60, 90, 90}, top); // apart from it: takes nothing
    Watch(below);
    Settle();
    InvalidateRect(below, nullptr, FALSE);
    UpdateWindow(below);
    ASSERT_EQ(painted.size(), 1u);
    // The sibling reaches to 80, but only its part inside this window counts, which leaves an
    // L-shaped clip.
    EXPECT_EQ(painted[0].clip, TRegion(RECT{0, 0, 50, 50}) - TRegion(RECT{20, 20, 50, 50}));
}

TEST_F(Paint, TheDefaultEraseFillsWithTheClassSystemColourOnlyWhereAsked) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &WindowTest::RecordingProc;
    // A system colour stands in for a brush as its index plus one, because index 0 would otherwise
    // look like no brush at all.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    wc.lpszClassName = u"Brushed";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    const HWND w = Settled(kPopup, {0, 0, 40, 40});
    (void)w;
    const HWND brushed = CreateWindowExW(0, u"Brushed", u"", kPopup, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    RunUntilIdle(); // shown: invalidated with erase
    TSurface& surface = *WindowSurface(brushed);
    const uint32_t window = PixelOf(GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(surface.Pixel(39, 39), window);
    // Wiped behind the window's back, so that a pixel with the window colour afterwards must come
    // from a new erase.
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0u);
    const RECT part{5, 5, 10, 10};
    InvalidateRect(brushed, &part, FALSE);
    UpdateWindow(brushed);
    EXPECT_EQ(surface.Pixel(6, 6), 0u); // nothing erased unasked
    InvalidateRect(brushed, &part, TRUE);
    UpdateWindow(brushed);
    EXPECT_EQ(surface.Pixel(6, 6), window);
    // Right and bottom edges are exclusive, so (10, 10) lies just outside the erased part.
    EXPECT_EQ(surface.Pixel(10, 10), 0u);
    DestroyWindow(brushed);
    // A class cannot be unregistered while a window of it exists, so the window is destroyed
    // first.
    UnregisterClassW(u"Brushed", nullptr);
}

TEST_F(Paint, AProcedureThatDoesNotPaintIsNotAskedForever) {
    const HWND w = Settled(kPopup, {0, 0, 40, 40});
    // Answers without BeginPaint, so the handler itself leaves the update region as it was.
    Answer(w, WM_PAINT, [](WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
    Settle();
    InvalidateRect(w, nullptr, FALSE);
    RunUntilIdle();
    // RunUntilIdle has to come back at all, and after a single WM_PAINT, although the procedure
    // validated nothing.
    EXPECT_EQ(MessagesOf(w, {WM_PAINT}).size(), 1u);
}

TEST_F(Paint, HiddenWindowsAreNotPaintedAndShowingOnePaintsItWithItsChildren) {
    // Created without WS_VISIBLE, so both windows stay off the screen until ShowWindow, even
    // though the child's own style is that of a visible one.
    const HWND w = Create(WS_POPUP, {0, 0, 40, 40});
    const HWND child = Create(kChild, {0, 0, 10, 10}, w);
    Watch(w);
    Watch(child);
    InvalidateRect(w, nullptr, TRUE);
    RunUntilIdle();
    EXPECT_TRUE(painted.empty());
    ShowWindow(w, SW_SHOWNA);
    RunUntilIdle();
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{w, child}));
    // An erase was asked for while the window was hidden, and showing it needs one as well;
    // together they give one message.
    EXPECT_EQ(MessagesOf(w, {WM_ERASEBKGND}).size(), 1u);
}

TEST_F(Paint, LockedWindowsWaitUntilUnlocked) {
    const HWND w = Settled(kPopup, {0, 0, 40, 40});
    Watch(w);
    Settle();
    ASSERT_TRUE(LockWindowUpdate(w));
    EXPECT_FALSE(LockWindowUpdate(w)); // one at a time
    // The invalid area is kept while the lock holds and is painted after the unlocking below,
    // without a second call.
    InvalidateRect(w, nullptr, FALSE);
    RunUntilIdle();
    EXPECT_TRUE(painted.empty());
    ASSERT_TRUE(LockWindowUpdate(nullptr));
    RunUntilIdle();
    EXPECT_EQ(painted.size(), 1u);
}

TEST_F(Paint, ScrollingMovesThePixelsAndThePendingUpdateAndInvalidatesTheUncoveredStrip) {
    const HWND w = Settled(kPopup, {0, 0, 100, 100});
    TSurface& surface = *WindowSurface(w);
    // Each pixel is marked with where it started, as y * 1000 + x, so a value read later names the
    // place it was moved from.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) surface.Row(y)[x] = uint32_t(y * 1000 + x);
    const RECT pending{0, 50, 10, 60};
    InvalidateRect(w, &pending, FALSE);
    const HRGN update = MakeRegionHandle();
    RECT updateRect{};
    // Moves everything up by 20, the pending area included: {0, 50, 10, 60} must wait at {0, 30,
    // 10, 40} afterwards, or the pixels that still need painting would be missed.
    EXPECT_EQ(ScrollWindowEx(w, 0, -20, nullptr, nullptr, update, &updateRect, SW_INVALIDATE), SIMPLEREGION);
    // Row 0 now shows what was in row 20, so column 7 reads 20 * 1000 + 7.
    EXPECT_EQ(surface.Pixel(7, 0), 20'007u);
    EXPECT_EQ(surface.Pixel(99, 79), 99'099u);
    EXPECT_EQ(updateRect, (RECT{0, 80, 100, 100}));
    // The region handed back holds the uncovered strip alone; the pending area that moved along is
    // found only in the window's own update region.
    EXPECT_EQ(*RegionOfHandle(update), TRegion(RECT{0, 80, 100, 100}));
    const HRGN waiting = MakeRegionHandle();
    EXPECT_EQ(GetUpdateRgn(w, waiting, FALSE), COMPLEXREGION);
    EXPECT_EQ(*RegionOfHandle(waiting), TRegion(RECT{0, 30, 10, 40}) | TRegion(RECT{0, 80, 100, 100}));
    FreeRegionHandle(update);
    FreeRegionHandle(waiting);

    // Sideways inside a scroll rectangle, the rest untouched.
    ValidateRect(w, nullptr);
    const RECT inside{10, 10, 50, 20};
    EXPECT_EQ(ScrollWindowEx(w, 5, 0, &inside, nullptr, nullptr, &updateRect, 0), SIMPLEREGION);
    EXPECT_EQ(updateRect, (RECT{10, 10, 15, 20}));
    // Row 10 already holds the old row 30. Moving by 5 brings the pixel from column 10 to column
    // 15, while column 9 lies outside the rectangle and stays.
    EXPECT_EQ(surface.Pixel(15, 10), 30'010u);
    EXPECT_EQ(surface.Pixel(9, 10), 30'009u);
    RECT none;
    EXPECT_FALSE(GetUpdateRect(w, &none, FALSE)); // without SW_INVALIDATE nothing is invalidated
}

TEST_F(Paint, ScrollingChildrenMovesThemAlong) {
    const HWND w = Settled(kPopup, {0, 0, 100, 100});
    const HWND child = Settled(kChild, {10, 10, 20, 20}, w);
    // Without a scroll rectangle the child windows move along with the contents. The parent sits
    // at the screen's origin, so the child's screen rectangle reads like client coordinates.
    ScrollWindow(w, 0, -5, nullptr, nullptr);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r, (RECT{10, 5, 20, 15}));
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    // Only the uncovered strip; the place the child has left adds nothing, or the rectangle would
    // start higher.
    EXPECT_EQ(update, (RECT{0, 95, 100, 100}));
}

TEST_F(Paint, ThePresenterGetsWhatWasDrawnAndNothingForAPaintThatDrawsNothing) {
    auto presenter = std::make_shared<TMemoryPresenter>();
    SetPresenter(presenter);
    const HWND w = Settled(kPopup, {0, 0, 40, 40});
    bool draw = true;
    Answer(w, WM_PAINT, [&](WPARAM, LPARAM) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        const RECT all{0, 0, 40, 40};
        // Fills the whole window on purpose: the update's clip must cut it down to the part
        // reported below.
        if (draw) FillRect(ps.hdc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EndPaint(w, &ps);
        return std::optional<LRESULT>(0);
    });
    // Drops the frames that creating and showing the window may have produced.
    presenter->frames.clear();
    const RECT part{5, 5, 10, 10};
    InvalidateRect(w, &part, FALSE);
    RunUntilIdle();
    ASSERT_EQ(presenter->frames.size(), 1u);
    EXPECT_EQ(presenter->frames[0].window, w);
    EXPECT_EQ(presenter->frames[0].dirty, std::vector<RECT>{part}); // the fill, clipped to the update

    presenter->frames.clear();
    // The handler sees the change because it captured the flag by reference. It still runs
    // BeginPaint and EndPaint, but draws nothing between them.
    draw = false;
    InvalidateRect(w, nullptr, FALSE);
    RunUntilIdle();
    EXPECT_TRUE(presenter->frames.empty()); // the screen already shows these pixels
    SetPresenter(nullptr);
}

TEST_F(Paint, ThePresenterFollowsATopLevelWindowsStateUntilItIsDestroyed) {
    auto presenter = std::make_shared<TMemoryPresenter>();
    SetPresenter(presenter);
    const HWND owner = Settled(kPopup, {0, 0, 40, 40});
    const HWND w = Create(WS_POPUP, {10, 20, 50, 60});
    // On a top-level window this index sets the owner, not a parent.
    SetWindowLongPtrW(w, GWLP_HWNDPARENT, LONG_PTR(owner));
    ShowWindow(w, SW_SHOWNA);
    SetWindowPos(w, nullptr, 30, 40, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(w, u"视频");
    SetWindowLongPtrW(w, GWL_EXSTYLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    ASSERT_TRUE(presenter->states.contains(w));
    // A reference into the presenter's map, so it must not be used after DestroyWindow, which
    // takes the entry away.
    const TTopLevelState& state = presenter->states[w];
    EXPECT_TRUE(state.visible);
    // SetWindowPos was given a size of 100 x 50, so the right and bottom edges are 30 + 100 and 40
    // + 50.
    EXPECT_EQ(state.rect, (RECT{30, 40, 130, 90}));
    EXPECT_EQ(state.owner, owner);
    EXPECT_EQ(state.title, String(u"视频"));
    EXPECT_EQ(state.exStyle, DWORD(WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    DestroyWindow(w);
    EXPECT_FALSE(presenter->states.contains(w));
    EXPECT_TRUE(presenter->states.contains(owner));
    SetPresenter(nullptr);
}

TEST_F(Paint, TheDesktopComposesVisibleTopLevelWindowsInZOrder) {
    const auto fill = [](HWND hwnd, uint32_t pixel) {
        TSurface* surface = WindowSurface(hwnd);
        std::fill(surface->pixels.begin(), surface->pixels.end(), pixel);
    };
    const HWND below = Settled(kPopup, {10, 10, 30, 30});
    const HWND above = Settled(kPopup, {20, 20, 40, 40});
    // Created last, so it would lie above the other two if it were visible.
    const HWND hidden = Settled(WS_POPUP, {0, 0, 50, 50});
    fill(below, 0x00FF0000); // alpha bytes of ordinary windows do not count
    fill(above, 0xFF0000FF);
    fill(hidden, 0xFF00FF00);
    // Pixels are asked for by desktop position, not counted from the image's corner: (44, 10) is
    // in the last column of this area.
    const TDesktopImage image = ComposeDesktop({5, 5, 45, 45});
    EXPECT_EQ(image.Pixel(5, 5), 0u);
    EXPECT_EQ(image.Pixel(12, 12), 0xFFFF0000u);
    // Both windows cover (25, 25), and the upper one wins.
    EXPECT_EQ(image.Pixel(25, 25), 0xFF0000FFu);
    EXPECT_EQ(image.Pixel(39, 39), 0xFF0000FFu);
    EXPECT_EQ(image.Pixel(44, 10), 0u);
}

// A window that paints nothing shows what lay beneath it when it was shown:
// this thread's windows below it, not those above.
TEST_F(Paint, AShownTopLevelStartsWithTheWindowsBeneathIt) {
    const HWND below = Settled(kPopup, {10, 10, 30, 30});
    TSurface& belowSurface = *WindowSurface(below);
    std::fill(belowSurface.pixels.begin(), belowSurface.pixels.end(), 0xFF112233u);
    const HWND shown = Settled(kPopup, {20, 20, 40, 40});
    const TSurface& surface = *WindowSurface(shown);
    // The new window's corner is at (20, 20) on the desktop, inside the one below. Its (9, 9) is
    // the last pixel the two share, at (29, 29), and (10, 10) is already past the edge.
    EXPECT_EQ(surface.Pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(surface.Pixel(9, 9), 0xFF112233u);
    EXPECT_EQ(surface.Pixel(10, 10), 0u); // nothing of ours lay there

    ShowWindow(shown, SW_HIDE);
    const HWND above = Settled(kPopup, {0, 0, 50, 50});
    TSurface& aboveSurface = *WindowSurface(above);
    std::fill(aboveSurface.pixels.begin(), aboveSurface.pixels.end(), 0xFF00FF00u);
    // A new colour tells a fresh copy from the pixels left over from the first showing.
    std::fill(belowSurface.pixels.begin(), belowSurface.pixels.end(), 0xFF445566u);
    // Shown again directly beneath the window that covers everything, so that one's green must not
    // get into the copy.
    SetWindowPos(shown, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RunUntilIdle();
    EXPECT_EQ(surface.Pixel(0, 0), 0xFF445566u);
    // At (35, 35) on the desktop lies only the window above, so the pixel stays empty.
    EXPECT_EQ(surface.Pixel(15, 15), 0u);
}

TEST_F(Paint, AResizedTopLevelKeepsItsPixelsAndPaintsOnlyTheNewPart) {
    const HWND w = Settled(kPopup, {0, 0, 40, 40});
    TSurface& surface = *WindowSurface(w);
    // Marks the old bottom right corner, the pixel most easily lost if rows were copied with the
    // wrong width.
    surface.Row(39)[39] = 123;
    SetWindowPos(w, nullptr, 0, 0, 60, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The reference taken before the resize still serves: the same surface object has been given a
    // new size.
    EXPECT_EQ(surface.width, 60);
    EXPECT_EQ(surface.Pixel(39, 39), 123u);
    const HRGN update = MakeRegionHandle();
    GetUpdateRgn(w, update, FALSE);
    // The update is an L along the right and bottom edges; the old 40 x 40 pixels are kept and
    // need no painting.
    EXPECT_EQ(*RegionOfHandle(update), TRegion(RECT{0, 0, 60, 50}) - TRegion(RECT{0, 0, 40, 40}));
    FreeRegionHandle(update);
}

} // namespace
