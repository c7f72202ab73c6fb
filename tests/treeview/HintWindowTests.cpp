// The trees' hint window: its size for each kind of hint, the painting of a
// draw tree's hint, the fade and slide animations step by step on the test
// clock, and which messages leave a shown hint up.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MouseFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Screen.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "treeview/ViewDrawTree.h"
#include "treeview/ViewTreeHintWindow.h"

namespace {

// A string tree that runs each animation step through Observer after the window painted it.
class TStepObservedTree : public TViewStringTree {
public:
    using TViewStringTree::TViewStringTree;
    std::function<void(int step, int stepSize)> Observer;
    // The base class still drives the steps; the callback it gets is wrapped, so that the window
    // paints a step first and Observer then sees the result on the screen.
    void RunAnimation(uint32_t steps, uint32_t duration, const TVTAnimationCallback& callback,
                      void* data) override {
        TViewStringTree::RunAnimation(
            steps, duration,
            [&](int step, int stepSize, void* d) {
                // The window's own verdict is kept and returned, so observing a step cannot
                // lengthen or stop the animation.
                const bool goOn = callback(step, stepSize, d);
                if (Observer) Observer(step, stepSize);
                return goOn;
            },
            data);
    }
};

// A shown tree with one 60-pixel column, hints on in tooltip mode; row 1 reads "a
// text cut off", wider than the column.
template <class Tree = TStepObservedTree>
struct THintTree : TMouseTree<Tree> {
    THintTree() : TMouseTree<Tree>(3) {
        this->tree->Header()->Columns()->AddColumn(u"名称", 60);
        this->tree->Header()->SetOptions(this->tree->Header()->Options() + TVTHeaderOptions{hoVisible});
        // The text handler is compiled in for string trees alone, which lets the fixture also be
        // built around a draw tree.
        if constexpr (std::is_base_of_v<TCustomViewStringTree, Tree>) {
            this->tree->OnGetText = [](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
                text = node->index == 1 ? u"a text cut off" : u"a";
            };
        }
        this->tree->SetShowHint(true);
        this->tree->SetHintMode(hmTooltip);
        this->tree->SetFocus();
        RunUntilIdle();
    }
    // The tree's answer to the hint manager at a client point; Shown: whether it offers a hint.
    THintInfo Ask(TPoint cursor, bool& shown) {
        THintInfo info;
        info.CursorPos = cursor;
        info.HintMaxWidth = Screen().Width();
        // The tree fills info in place and returns zero when it offers a hint. The record is
        // returned either way, so callers must look at shown before using it.
        shown = this->tree->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
        return info;
    }
    // The cut-off text of row 1.
    TPoint CutOffText() { return TPoint{40, this->RowY(1)}; }
};

// The window shown for a hint the tree offers at Cursor, as the hint manager shows it.
struct TShownHint {
    // Both tests that use this declare it after their tree, so the window is destroyed before the
    // tree its hint data points to.
    std::unique_ptr<TViewTreeHintWindow> window = std::make_unique<TViewTreeHintWindow>(nullptr);
    TRect bounds;
    template <class Fixture>
    TShownHint(Fixture& t, TPoint cursor) {
        bool shown = false;
        const THintInfo info = t.Ask(cursor, shown);
        EXPECT_TRUE(shown);
        // The size is relative to the hint position and may start below zero: a tooltip's
        // rectangle begins at (-1, -1), which puts its border one pixel outside the text.
        const TRect size = window->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
        bounds = TRect{info.HintPos.X + size.Left, info.HintPos.Y + size.Top, info.HintPos.X + size.Right,
                       info.HintPos.Y + size.Bottom};
        // ActivateHint receives no hint data, so CalcHintRect has to run first: it leaves the data
        // in the window.
        window->ActivateHint(bounds, info.HintStr);
    }
};

// Reads the finished screen, so the result includes whatever window covers the point. The screen
// DC is borrowed and must be released on each call.
COLORREF ScreenPixel(TPoint p) {
    const HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, p.X, p.Y);
    ReleaseDC(nullptr, screen);
    return color;
}

// Compares red, green and blue one by one and ignores the top byte. The channels become int before
// the subtraction so that the difference can be negative: 0xFD against 0xFF passes with a
// tolerance of 2.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
    return true;
}

} // namespace

TEST(TreeHintWindow, ASizeForEachKindOfHint) {
    TViewTreeHintWindow window(nullptr);
    // Without hint data there is no tree to ask, and the text alone gives no size.
    EXPECT_EQ(window.CalcHintRect(500, u"x", nullptr), TRect{});
    {
        SCOPED_TRACE("an empty hint text");
        THintTree<> t;
        t.tree->SetHintMode(hmHint);
        t.tree->OnGetHint = [](TBaseViewTree*, PViewNode, TColumnIndex, TVTTooltipLineBreakStyle&, String& text) {
            text = String();
        };
        // Filled in by hand to reach the window directly, without the tree first deciding whether
        // to offer a hint. The blank text passed below does not set the size; the text from
        // OnGetHint does.
        TVTHintData data{.Tree = t.tree, .Node = t.rows[1], .Column = 0};
        EXPECT_EQ(window.CalcHintRect(500, u" ", &data), TRect{});
    }
    {
        SCOPED_TRACE("the tree's own hint in the hint font, with its margins");
        THintTree<> t;
        t.tree->SetHintMode(hmDefault);
        // The bar separates the short hint from the long one, and just the part before it is
        // measured and kept as HintText.
        t.tree->SetHint(u"任务列表|long part");
        bool shown = false;
        const THintInfo info = t.Ask(t.CutOffText(), shown);
        ASSERT_TRUE(shown);
        const TRect size = window.CalcHintRect(500, info.HintStr, info.HintData);
        TCanvas canvas;
        const HDC dc = CreateCompatibleDC(nullptr);
        canvas.SetHandle(dc);
        canvas.SetFont(Screen().HintFont());
        RECT measured{0, 0, 500, 0};
        // DT_CALCRECT measures without drawing: 500 is the width at which lines break, and the
        // rectangle comes back shrunk to the text.
        DrawTextW(dc, u"任务列表", 4, &measured, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
        // The canvas lets go of the DC before it is deleted, so that it does not end up holding a
        // dead handle.
        canvas.SetHandle(nullptr);
        DeleteDC(dc);
        // A text of 48 by 13 pixels with a margin of 4, for example, gives 48 + 8 + 2 = 58 by 13 +
        // 6 = 19.
        EXPECT_EQ(size, (TRect{0, 0, measured.right + 2 * t.tree->TextMargin() + 2, measured.bottom + 6}));
        EXPECT_EQ(window.HintData().HintText, String(u"任务列表"));
    }
    {
        SCOPED_TRACE("a single-line tooltip takes the remembered rectangle, a border around it");
        for (bool gridLines : {false, true}) {
            THintTree<> t;
            t.SetPaintOption(toShowHorzGridLines, gridLines);
            bool shown = false;
            const THintInfo info = t.Ask(t.CutOffText(), shown);
            ASSERT_TRUE(shown);
            const TRect text = info.CursorRect;
            const TRect size = window.CalcHintRect(500, info.HintStr, info.HintData);
            // For a text area of 50 by 18 this is (-1, -1, 51, 19), or a bottom of 18 with
            // horizontal grid lines, where the height is one pixel less.
            EXPECT_EQ(size, (TRect{-1, -1, text.Width() + 1, text.Height() + 1 - (gridLines ? 1 : 0)}));
        }
    }
    {
        SCOPED_TRACE("a multi-line cell whose text fits gets no tooltip");
        THintTree<> t;
        // The state is set straight on the node. Row 0 reads "a", which needs no second line, so
        // the size comes back empty and no tooltip is due.
        t.rows[0]->states.Include(nsMultiline);
        TVTHintData data{.Tree = t.tree, .Node = t.rows[0], .Column = 0};
        EXPECT_EQ(window.CalcHintRect(500, u" ", &data), TRect{});
        t.rows[1]->states.Include(nsMultiline); // "a text cut off" wraps below the row
        data.Node = t.rows[1];
        EXPECT_NE(window.CalcHintRect(500, u" ", &data), TRect{});
    }
    {
        SCOPED_TRACE("a header column's hint");
        THintTree<> t;
        t.tree->Header()->SetOptions(t.tree->Header()->Options() + TVTHeaderOptions{hoShowHint});
        t.tree->Header()->Columns()->Items(0)->SetHint(u"名称列");
        bool shown = false;
        // A negative y points into the header above the client area, here over column 0. Such a
        // hint belongs to a column, so its data names no node.
        const THintInfo info = t.Ask(TPoint{10, -5}, shown);
        ASSERT_TRUE(shown);
        EXPECT_NE(window.CalcHintRect(500, info.HintStr, info.HintData), TRect{});
        EXPECT_EQ(window.HintData().HintText, String(u"名称列"));
        EXPECT_EQ(window.HintData().Node, nullptr);
    }
}

TEST(TreeHintWindow, ADrawTreeSizesAndPaintsItsOwnHints) {
    THintTree<TCustomViewDrawTree> t;
    t.tree->SetHintMode(hmHint);
    t.tree->OnOwnerHintSize = [](TBaseViewTree*, PViewNode node, TColumnIndex, TRect& r) {
        // Other rows leave the rectangle as it came, and without a size the tree declines the
        // hint.
        if (node->index == 1) r = TRect{0, 0, 50, 20};
    };
    int painted = 0;
    t.tree->OnOwnerDrawHint = [&](TBaseViewTree*, TCanvas* canvas, PViewNode node, TRect r, TColumnIndex) {
        ++painted;
        EXPECT_EQ(node, t.rows[1]);
        EXPECT_EQ(r, (TRect{0, 0, 50, 20}));
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(r);
    };
    // Starts as true so that the check below proves the answer was written.
    bool shown = true;
    t.Ask(TPoint{40, t.RowY(0)}, shown);
    EXPECT_FALSE(shown); // no size for row 0
    TShownHint hint(t, TPoint{40, t.RowY(1)});
    EXPECT_EQ(hint.bounds.Width(), 50);
    EXPECT_EQ(hint.bounds.Height(), 20);
    // The window paints when its messages are handled, so both the count and the pixel have to
    // wait for this. It may paint more than once, hence the lower bound.
    RunUntilIdle();
    EXPECT_GE(painted, 1);
    EXPECT_EQ(ScreenPixel(TPoint{hint.bounds.Left + 25, hint.bounds.Top + 10}), ColorToRGB(clRed));
}

TEST(TreeHintWindow, FadeBlendsOverTheScreenAndSlideUncoversRowByRowOnTheTestClock) {
    struct Sample {
        int step, stepSize;
        // The probe is one fixed pixel that shows the blending of a fade; top and below follow the
        // moving edge of a slide.
        COLORREF probe, top, below;
    };
    for (THintAnimationType animation : {hatFade, hatSlide, hatSystemDefault}) {
        SCOPED_TRACE(int(animation));
        THintTree<> t;
        t.tree->SetHintAnimation(animation);
        t.tree->SetAnimationDuration(100);
        bool shown = false;
        const THintInfo info = t.Ask(t.CutOffText(), shown);
        ASSERT_TRUE(shown);
        // Inside the hint right of its text, where the tree shows a white row.
        const TPoint probe = t.tree->ClientToScreen(TPoint{info.CursorRect.Right - 3, t.RowY(1)});
        const COLORREF before = ScreenPixel(probe);
        ASSERT_EQ(before, ColorToRGB(clWhite));
        std::vector<Sample> samples;
        TViewTreeHintWindow window(nullptr);
        const TRect size = window.CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
        const TRect bounds{info.HintPos.X + size.Left, info.HintPos.Y + size.Top, info.HintPos.X + size.Right,
                           info.HintPos.Y + size.Bottom};
        // Installed once the bounds are known and before ActivateHint, which runs the whole
        // animation before it returns.
        t.tree->Observer = [&](int step, int stepSize) {
            const int middle = bounds.Left + bounds.Width() - 3;
            // After step n, rows 0 to n - 1 of the hint are uncovered. At step 5 the two samples
            // are therefore Top + 4, the last uncovered row, and Top + 5, the first one below it.
            samples.push_back({step, stepSize, ScreenPixel(probe), ScreenPixel(TPoint{middle, bounds.Top + step - 1}),
                               ScreenPixel(TPoint{middle, bounds.Top + step})});
        };
        const uint64_t start = GetTickCount64();
        window.ActivateHint(bounds, info.HintStr);
        const COLORREF hint = ColorToRGB(clInfoBk);
        switch (animation) {
        case hatFade: {
            ASSERT_GE(samples.size(), 3u);
            // A fade starts fully transparent, so the first step must leave the screen as it was.
            EXPECT_EQ(samples.front().probe, before);
            const Sample& last = samples[samples.size() - 2]; // before the closing call (0, 0)
            EXPECT_TRUE(Near(last.probe, hint, 2)) << std::hex << last.probe;
            EXPECT_EQ(samples.back().stepSize, 0);
            // The closing call reports step 0 and would break the rising order, so the loop stops
            // before it.
            for (size_t i = 1; i + 1 < samples.size(); ++i) EXPECT_GE(samples[i].step, samples[i - 1].step);
            EXPECT_EQ(GetTickCount64() - start, 200u); // twice the animation duration
            break;
        }
        case hatSlide:
            ASSERT_GE(samples.size(), 3u);
            for (size_t i = 1; i + 1 < samples.size(); ++i) {
                SCOPED_TRACE(samples[i].step);
                // The hint slides in from above with its lower edge leading, so its border is
                // found in the last uncovered row at each step.
                EXPECT_EQ(samples[i].top, ColorToRGB(clBlack)); // the hint's bottom border
                EXPECT_NE(samples[i].below, ColorToRGB(clBlack));
            }
            EXPECT_EQ(GetTickCount64() - start, 100u);
            break;
        default:
            // The system default runs no steps through the tree, so Observer is not called.
            EXPECT_TRUE(samples.empty());
            RunUntilIdle();
            break;
        }
        RunUntilIdle();
        // However it was brought up, the hint must end fully opaque, and the tree must have left
        // its animation state.
        EXPECT_EQ(ScreenPixel(probe), hint);
        EXPECT_FALSE(t.tree->TreeStates().Contains(tsInAnimation));
    }
}

TEST(TreeHintWindow, NonClientMovesAndKeysLeaveAShownHintUp) {
    THintTree<> t;
    TShownHint hint(t, t.CutOffText());
    ASSERT_TRUE(IsWindowVisible(hint.window->Handle()));
    // Builds a message addressed to the tree without sending it, because IsHintMsg just judges it.
    // True means that the message takes the hint down.
    const auto toTree = [tree = t.tree->Handle()](UINT message, WPARAM wParam) {
        return MSG{tree, message, wParam, 0, 0, POINT{}};
    };
    EXPECT_FALSE(hint.window->IsHintMsg(toTree(WM_NCMOUSEMOVE, 0)));
    EXPECT_FALSE(hint.window->IsHintMsg(toTree(WM_KEYDOWN, VK_DOWN)));
    EXPECT_FALSE(hint.window->IsHintMsg(toTree(WM_CHAR, 'a')));
    EXPECT_TRUE(hint.window->IsHintMsg(toTree(WM_LBUTTONDOWN, 0)));
    ShowWindow(hint.window->Handle(), SW_HIDE);
    // The same click that counted a moment ago no longer does, since a hidden window has no hint
    // to take down.
    EXPECT_FALSE(hint.window->IsHintMsg(toTree(WM_LBUTTONDOWN, 0)));
    EXPECT_EQ(hint.window->HintData().Tree, nullptr); // hiding forgets the hint
}

TEST(TreeHintWindow, TheHintManagerShowsTheCutOffTextOverItAndAnEmptySizeCancelsTheHint) {
    for (bool fits : {false, true}) {
        SCOPED_TRACE(fits ? "a multi-line cell whose text fits" : "a cut-off text");
        THintTree<> t;
        // The hint manager belongs to the application, so a hint from earlier work could otherwise
        // still be up.
        Application().Hints().CancelHint();
        const int row = fits ? 0 : 1;
        if (fits) t.rows[0]->states.Include(nsMultiline);
        const TRect text = t.tree->DisplayRect(t.rows[size_t(row)], 0, true, true, true);
        t.Move(text.Left + 4, t.RowY(row));
        t.Elapse(600);
        THintWindow* window = Application().Hints().HintWindow();
        // The manager may have no window yet, or one without a handle. The order of the tests
        // keeps IsWindowVisible from being reached in either case.
        const bool visible = window && window->HandleAllocated() && IsWindowVisible(window->Handle());
        EXPECT_EQ(visible, !fits);
        if (fits) continue;
        ASSERT_TRUE(dynamic_cast<TViewTreeHintWindow*>(window));
        const TRect shown = window->BoundsRect();
        // The border lies one pixel outside the text, which puts the tooltip's text exactly over
        // the cell's own.
        EXPECT_EQ(shown.TopLeft(), t.tree->ClientToScreen(TPoint{text.Left - 1, text.Top - 1}));
        // The whole text in the cell's font: as much ink as the tree shows for it in a wide column.
        int hintInk = 0;
        // The loops leave out the one-pixel border, whose black would count as ink.
        for (int y = shown.Top + 1; y < shown.Bottom - 1; ++y)
            for (int x = shown.Left + 1; x < shown.Right - 1; ++x) hintInk += ScreenPixel(TPoint{x, y}) == 0;
        Application().Hints().CancelHint();
        // At 190 pixels the cell shows the whole text, which gives the full amount of ink to
        // compare with.
        t.tree->Header()->Columns()->Items(0)->SetWidth(190);
        const TRect wide = t.tree->DisplayRect(t.rows[1], 0, true, true, true);
        auto dib = t.Render();
        EXPECT_EQ(hintInk, InkIn(*dib, wide.Left, wide.Top, wide.Right, wide.Bottom));
        // Two blank pictures would also have equal counts, so some ink is required.
        EXPECT_GT(hintInk, 0);
    }
}
