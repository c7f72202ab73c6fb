// The border form's hit test of the frame it draws: the sizing bands (edges
// inclusive, the top band 4 pixels deep), the caption and the title icon,
// the caption buttons by their numbers (help second when neither minimize
// nor maximize shows, title buttons after the system ones, a disabled one
// leaves the point to the caption), the items of a title bar after them,
// the application's own answer first; the cursors it sets;
// the shadow test; and a maximized owner's region without shadow or edges.

#include <gtest/gtest.h>

#include <iterator>

#include "BorderFormFixture.h"
#include "TitleItemHitCases.h"
#include "platform/win/input/Input.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleOptions.h"

namespace borderhittest {

using namespace skinningtest;

// The helpers take points in the border window's own coordinates, shift them to the screen and
// call the handler directly, so no message queue or real pointer takes part. The window's
// rectangle is read anew for each point, which keeps the helpers right after the window has moved
// or been maximized.
class BorderFormHitTest : public TBorderFormTest {
protected:
    // The border window's point (X, Y) in a WM_NCHITTEST-shaped message.
    static TMessage At(TacBorderForm* border, int x, int y, UINT msg = WM_NCHITTEST) {
        // WM_NCHITTEST carries screen coordinates, hence the window's origin is added. With the
        // window at (190, 142), the point (8, 6) is sent as (198, 148).
        const RECT b = RectOf(BorderWindow(border));
        return TMessage{msg, 0, MAKELPARAM(b.left + x, b.top + y), 0};
    }
    static int Hit(TacBorderForm* border, int x, int y) {
        TMessage m = At(border, x, y);
        // The handler's return value is the answer the tests compare; -1 stands for a point that
        // belongs to no part.
        return border->Ex_WMNCHitTest(m);
    }
    // Tries the centre of a button or item, so its rectangle must already be laid out and not be
    // empty: an empty one would test its corner instead. The tests check the width first where the
    // layout decides it.
    static int Hit(TacBorderForm* border, const TRect& r) {
        return Hit(border, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    static TPoint Size(TacBorderForm* border) {
        const RECT b = RectOf(BorderWindow(border));
        return TPoint{b.right - b.left, b.bottom - b.top};
    }
};

// Walks the edges of the frame rectangle from both sides, so that a band one pixel too wide or too
// narrow fails. The side and bottom bands are as deep as the system's sizing frame, the top one
// has a fixed depth.
TEST_F(BorderFormHitTest, SizingBandsIncludeTheirInnerEdgeAndTheTopBandIsFourPixelsDeep) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const int f = GetSystemMetrics(SM_CXFRAME);
    const TPoint size = Size(border);
    // The frame rectangle: the visible frame widened by the skin's reach into the shadow.
    const int l = kBorderShadow.Left - kExShadowOffs, t = kBorderShadow.Top - kExShadowOffs;
    // With the fixture's shadow {10, 8, 12, 14} and a reach of 2, l is 8, t is 6, r is size.X - 10
    // and b is size.Y - 12. All four still belong to the frame.
    const int r = size.X + kExShadowOffs - kBorderShadow.Right, b = size.Y + kExShadowOffs - kBorderShadow.Bottom;
    const int midX = size.X / 2, midY = size.Y / 2;
    struct TCase {
        const char* name;
        int x, y, code;
    };
    // The top band covers rows 6 to 10, so t + 4 = 10 still sizes and row 11 is caption. The left
    // band covers columns 8 to 8 + f. Where two bands cross, the corner wins: (8 + f, 10) is
    // top-left, one column further right is plain top.
    const TCase cases[] = {
        {"top-left corner", l, t, HTTOPLEFT},
        {"top-left, inner edges", l + f, t + 4, HTTOPLEFT},
        {"top, right of the left band", l + f + 1, t + 4, HTTOP},
        {"below the top band: caption", midX, t + 5, HTCAPTION},
        {"left band's outer edge", l, midY, HTLEFT},
        {"left band's inner edge", l + f, midY, HTLEFT},
        {"inside the left band: the skin's border", l + f + 1, midY, -1},
        {"right band's inner edge", r - f, midY, HTRIGHT},
        {"right band's outer edge", r, midY, HTRIGHT},
        {"bottom band's inner edge", midX, b - f, HTBOTTOM},
        {"above the bottom band", midX, b - f - 1, -1},
        {"bottom-left", l, b, HTBOTTOMLEFT},
        {"bottom-right", r, b, HTBOTTOMRIGHT},
        {"top-right", r, t, HTTOPRIGHT},
        {"the shadow beside the frame", l - 1, midY, -1},
        {"the shadow below the frame", midX, b + 1, -1},
    };
    for (const TCase& c : cases) EXPECT_EQ(Hit(border, c.x, c.y), c.code) << c.name;

    // The same corner answered HTTOPLEFT above, so only the owner's state can make the difference.
    // It is enabled again before the next step, which needs an owner that answers.
    EnableWindow(provider->Form->Handle(), FALSE);
    EXPECT_EQ(Hit(border, l, t), -1) << "a disabled owner";
    EXPECT_EQ(Hit(border, midX, t + 10), -1);
    EnableWindow(provider->Form->Handle(), TRUE);

    // HTBORDER appears nowhere in the table above, so it can only come from this handler.
    provider->SetOnExtHitTest([](TMessage& m) { m.Result = HTBORDER; });
    EXPECT_EQ(Hit(border, midX, midY), HTBORDER) << "the application answers first";
}

// The same points as on a sizeable form, with the bands gone. Row 8 lies two below t = 6, inside
// what would be the top band, and is caption here.
TEST_F(BorderFormHitTest, ASingleBorderHasNoSizingBands) {
    TsSkinProvider* provider = MakeProvider(bsSingle);
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const int l = kBorderShadow.Left - kExShadowOffs;
    EXPECT_EQ(Hit(border, l, Size(border).Y / 2), -1);
    EXPECT_EQ(Hit(border, Size(border).X / 2, kBorderShadow.Top), HTCAPTION);
}

TEST_F(BorderFormHitTest, CaptionButtonsAnswerByTheirNumbers) {
    struct TCase {
        const char* name;
        TBorderIcons icons;
        bool contextHelp;
    };
    const TCase cases[] = {
        {"minimize and maximize", TBorderIcons{biSystemMenu, biMinimize, biMaximize}, false},
        {"help alone beside close", TBorderIcons{biSystemMenu, biHelp}, true},
    };
    // Each case gets a form and provider of its own; the earlier ones stay alive until TearDown.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeProvider(bsSizeable, c.icons);
        const HWND owner = provider->Form->Handle();
        // Adds the help bit to the extended style the window already has, keeping the other bits.
        if (c.contextHelp)
            SetWindowLongW(owner, GWL_EXSTYLE, GetWindowLongW(owner, GWL_EXSTYLE) | LONG(WS_EX_CONTEXTHELP));
        TacBorderForm* border = Border(provider);
        ASSERT_NE(border, nullptr);
        ASSERT_FALSE(provider->ButtonClose.Rect.Width() <= 0);
        EXPECT_EQ(Hit(border, provider->ButtonClose.Rect), HTCLOSE);
        if (c.contextHelp) {
            ASSERT_FALSE(provider->ButtonHelp.Rect.Width() <= 0);
            EXPECT_EQ(Hit(border, provider->ButtonHelp.Rect), HTHELP) << "the second number";
        } else {
            EXPECT_EQ(Hit(border, provider->ButtonMax.Rect), HTMAXBUTTON);
            EXPECT_EQ(Hit(border, provider->ButtonMin.Rect), HTMINBUTTON);
        }
    }
}

TEST_F(BorderFormHitTest, TitleButtonsFollowTheSystemButtonsAndADisabledOneIsCaption) {
    TsSkinProvider* provider = MakeProvider();
    // Three buttons, one for each state: the first enabled, the second disabled, the third hidden.
    // CalcItems comes after the changes and before the rectangles are read, so these match the
    // final states.
    for (int i = 0; i < 3; ++i) provider->TitleButtons()->Add();
    provider->TitleButtons()->Items(1)->SetEnabled(false);
    provider->TitleButtons()->Items(2)->SetVisible(false);
    provider->CalcItems();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const TRect first = provider->TitleButtons()->Items(0)->Data.Rect;
    ASSERT_FALSE(first.Width() <= 0);
    EXPECT_EQ(Hit(border, first), int(kHitUserButton));
    // A disabled button keeps its place in the title, so there is a real rectangle to try.
    const TRect disabled = provider->TitleButtons()->Items(1)->Data.Rect;
    ASSERT_FALSE(disabled.Width() <= 0);
    EXPECT_EQ(Hit(border, disabled), HTCAPTION) << "the button answers nothing, the caption beneath it does";
    EXPECT_EQ(Hit(border, provider->ButtonClose.Rect), HTCLOSE) << "the system buttons keep theirs";
}

// The items of a linked title bar take the numbers after the title buttons:
// an enabled one answers 2000 + its index; a disabled one, a tab already
// down, a spacer and an information item leave the point to the caption.
TEST_F(BorderFormHitTest, TitleBarItemsFollowTheTitleButtons) {
    TsSkinProvider* provider = MakeProvider();
    provider->TitleButtons()->Add();
    auto* bar = new TsTitleBar(provider->Form);
    // One item per case in the table's order, so index i names both the item and its expected
    // answer.
    for (const TItemHitCase& c : kItemHitCases) bar->Items()->Add()->SetStyle(c.style);
    provider->SetTitleBar(bar);
    provider->CalcItems();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const TRect band = bar->FBarRect;
    // Each item gets a slot of 26 pixels, 24 for itself and a gap of 2, and all slots must fit the
    // bar.
    ASSERT_GT(band.Width(), int(std::size(kItemHitCases)) * 26);
    for (int i = 0; i < bar->Items()->Count(); ++i) {
        TacTitleBarItem* item = bar->Items()->Items(i);
        // States and rectangles are written by hand after CalcItems, so the points tried do not
        // depend on the width a style would get. Item 2 spans band.Left + 52 to band.Left + 76 and
        // is hit at band.Left + 64.
        item->FEnabled = kItemHitCases[i].enabled;
        item->FDown = kItemHitCases[i].down;
        item->Rect = TRect{band.Left + 26 * i, band.Top, band.Left + 26 * i + 24, band.Bottom};
    }
    for (int i = 0; i < bar->Items()->Count(); ++i) {
        SCOPED_TRACE(kItemHitCases[i].name);
        EXPECT_EQ(Hit(border, bar->Items()->Items(i)->Rect), kItemHitCases[i].expected);
    }
    EXPECT_EQ(Hit(border, provider->TitleButtons()->Items(0)->Data.Rect), int(kHitUserButton))
        << "the title button keeps its code";
}

// Checks both results of the cursor message: the cursor set for the part under the pointer, and
// the true hit-test code written back into the message.
TEST_F(BorderFormHitTest, TheCursorFollowsTheEdgeUnderIt) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const TPoint size = Size(border);
    const int l = kBorderShadow.Left - kExShadowOffs, t = kBorderShadow.Top - kExShadowOffs;
    const int r = size.X + kExShadowOffs - kBorderShadow.Right, b = size.Y + kExShadowOffs - kBorderShadow.Bottom;
    const int midX = size.X / 2, midY = size.Y / 2;
    struct TCase {
        const char* name;
        int x, y;
        int code;
        LPCWSTR cursor;  // null: not handled
    };
    const TCase cases[] = {
        {"caption", midX, kBorderShadow.Top + 10, HTCAPTION, IDC_ARROW},
        {"left", l, midY, HTLEFT, IDC_SIZEWE},
        {"right", r, midY, HTRIGHT, IDC_SIZEWE},
        {"top", midX, t, HTTOP, IDC_SIZENS},
        {"bottom", midX, b, HTBOTTOM, IDC_SIZENS},
        {"top-left", l, t, HTTOPLEFT, IDC_SIZENWSE},
        {"bottom-right", r, b, HTBOTTOMRIGHT, IDC_SIZENWSE},
        {"top-right", r, t, HTTOPRIGHT, IDC_SIZENESW},
        {"bottom-left", l, b, HTBOTTOMLEFT, IDC_SIZENESW},
        {"the skin's border", l + GetSystemMetrics(SM_CXFRAME) + 1, midY, -1, nullptr},
        {"the close button", 0, 0, HTCLOSE, nullptr},
        {"the shadow", 2, midY, -1, nullptr},
    };
    const RECT window = RectOf(BorderWindow(border));
    // Taken by copy, because the close button's row gets its point only here, from the rectangle
    // the provider laid out.
    for (TCase c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code == HTCLOSE) {
            const TRect& close = provider->ButtonClose.Rect;
            c.x = (close.Left + close.Right) / 2, c.y = (close.Top + close.Bottom) / 2;
        }
        // WM_SETCURSOR carries no position, so the real pointer has to be moved to the point
        // first.
        SetCursorPos(window.left + c.x, window.top + c.y);
        // Clears the cursor of the previous case. Left and right share IDC_SIZEWE, so a handler
        // that did nothing for the right edge would otherwise pass.
        SetCursor(nullptr);
        // HTOBJECT is a placeholder that no case expects; the handler must replace it in the low
        // word and leave the mouse message in the high word.
        TMessage m{WM_SETCURSOR, WPARAM(BorderWindow(border)), MAKELPARAM(HTOBJECT, WM_MOUSEMOVE), 0};
        EXPECT_EQ(border->Ex_WMSetCursor(m), c.cursor != nullptr);
        // The low word is unsigned: -1 is stored there as 65535, and the cast to short turns it
        // back.
        EXPECT_EQ(short(LOWORD(m.LParam)), c.code) << "the hit-test field";
        EXPECT_EQ(HIWORD(m.LParam), WM_MOUSEMOVE);
        if (c.cursor) {
            EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor));
        }
    }
}

// The frame rectangle includes all its edges: (8, 6) is frame, (7, 6) is shadow.
TEST_F(BorderFormHitTest, TheShadowIsWhatLiesOutsideTheFrameRectangle) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const TPoint size = Size(border);
    const int l = kBorderShadow.Left - kExShadowOffs, t = kBorderShadow.Top - kExShadowOffs;
    const int r = size.X + kExShadowOffs - kBorderShadow.Right, b = size.Y + kExShadowOffs - kBorderShadow.Bottom;
    struct TCase {
        int x, y;
        bool shadow;
    };
    const TCase cases[] = {{l, t, false}, {r, b, false}, {l - 1, t, true}, {r + 1, b, true}, {l, b + 1, true},
                           {size.X / 2, 0, true}};
    for (const TCase& c : cases) {
        // The same point is sent twice, in screen coordinates with WM_NCHITTEST and in window
        // coordinates with WM_MOUSEMOVE. Only the message number tells the handler which it has,
        // and both must give the same answer.
        TMessage screen = At(border, c.x, c.y);
        EXPECT_EQ(border->MouseAboveTheShadow(screen), c.shadow) << c.x << ", " << c.y << " on the screen";
        TMessage client{WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y), 0};
        EXPECT_EQ(border->MouseAboveTheShadow(client), c.shadow) << c.x << ", " << c.y << " in the window";
    }
}

TEST_F(BorderFormHitTest, AMaximizedOwnerHasNeitherShadowNorSizingEdges) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    ShowWindow(provider->Form->Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(provider->Form->Handle()));
    // Brings the border window in line with the maximized owner; size and region are read only
    // after this.
    border->UpdateExBordersPos(true, 255);
    const HWND window = BorderWindow(border);
    ASSERT_NE(window, nullptr);
    const TPoint size = Size(border);
    // The width cut off at the left and right inside the shadow: the sizing frame plus the border
    // form's own delta.
    const int edge = GetSystemMetrics(SM_CXFRAME) + ExBorderDelta(border);
    const int l = kBorderShadow.Left - kExShadowOffs;

    // On a normal window (1, 1) is shadow, being left of column 8 and above row 6.
    TMessage corner = At(border, 1, 1);
    EXPECT_FALSE(border->MouseAboveTheShadow(corner));
    // This point answers HTLEFT while the owner is not maximized; the next one lies two rows above
    // the bottom edge b.
    EXPECT_NE(Hit(border, l, size.Y / 2), HTLEFT);
    EXPECT_NE(Hit(border, size.X / 2, size.Y - kBorderShadow.Bottom), HTBOTTOM);
    // The region: the inner rectangle only.
    EXPECT_FALSE(InRegion(window, 1, 1));
    // The region starts at column 10 + edge and row 12, so each pair of checks tries the last
    // pixel outside and the first one inside.
    EXPECT_FALSE(InRegion(window, kBorderShadow.Left + edge - 1, kBorderShadow.Top + 10));
    EXPECT_TRUE(InRegion(window, kBorderShadow.Left + edge, kBorderShadow.Top + 4));
    EXPECT_FALSE(InRegion(window, kBorderShadow.Left + edge, kBorderShadow.Top + 3));
    // A region leaves out its right edge, so the column at the bound itself is already outside.
    EXPECT_FALSE(InRegion(window, size.X - edge - kBorderShadow.Right, kBorderShadow.Top + 10));
}

} // namespace borderhittest
