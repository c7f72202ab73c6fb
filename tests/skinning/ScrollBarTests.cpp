// Skinned scroll bars: the skin's scroll sections as the bars find them, the
// arrow length and thickness, bar rectangles, thumb geometry and hit testing
// by tables, the enabled test through GetScrollBarInfo and through the style,
// the size-grip corner, and the painted bar probed by the sections' colours:
// tracks split at the thumb's middle, arrows, thumb and their glyphs in their
// states, the hot window only, a disabled bar dimmed, and what stops painting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/nc/ScrollBars.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinConstants.h"
#include "skins/SkinManager.h"

namespace scrollbartest {

using skinningtest::BitmapPixel;
using skinningtest::kScrollButtonLength;
using skinningtest::kScrollGlyphSide;
using skinningtest::kScrollThickness;

// Puts a value back when the test ends.
template <class T>
class TRestore {
public:
    explicit TRestore(T& value) : value_(value), saved_(value) {}
    ~TRestore() { value_ = saved_; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& value_;
    T saved_;
};

// A stand-in for GetScrollBarInfo that answers as told.
struct TBarInfoAnswers {
    BOOL Succeeds = TRUE;
    DWORD State = 0;
    std::vector<LONG> Objects;
    std::vector<HWND> Windows;
    DWORD Size = 0;
};
TBarInfoAnswers barInfo;

BOOL AnswerBarInfo(HWND window, LONG object, SCROLLBARINFO* info) {
    barInfo.Windows.push_back(window);
    barInfo.Objects.push_back(object);
    barInfo.Size = info->cbSize;
    info->rgstate[0] = barInfo.State;
    return barInfo.Succeeds;
}

// Gives a bar without a wrapper its type and scroll state.
void SetBar(TacScrollBar& bar, int type, int min, int max, UINT page, int pos) {
    bar.nBarType = uint16_t(type);
    bar.ScrollInfo = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, min, max, page, pos, 0};
}

// --- The skin -------------------------------------------------------------------------------------

class ScrollBarSkin : public skinningtest::TSkinningTest {};

TEST_F(ScrollBarSkin, EveryPartFindsItsSectionBorderAndGlyph) {
    const TConstantSkinData& c = Manager().ConstData;
    struct TPart {
        const char* section;
        int index, border, glyph;
    };
    const TPart parts[] = {
        {"SCROLLBAR1H", c.IndexScrollBar1H, c.MaskScrollBar1H, -2},
        {"SCROLLBAR2H", c.IndexScrollBar2H, c.MaskScrollBar2H, -2},
        {"SCROLLBAR1V", c.IndexScrollBar1V, c.MaskScrollBar1V, -2},
        {"SCROLLBAR2V", c.IndexScrollBar2V, c.MaskScrollBar2V, -2},
        {"SCROLLBTNLEFT", c.IndexScrollLeft, c.MaskScrollLeft, c.MaskArrowLeft},
        {"SCROLLBTNRIGHT", c.IndexScrollRight, c.MaskScrollRight, c.MaskArrowRight},
        {"SCROLLBTNTOP", c.IndexScrollTop, c.MaskScrollTop, c.MaskArrowTop},
        {"SCROLLBTNBOTTOM", c.IndexScrollBottom, c.MaskScrollBottom, c.MaskArrowBottom},
        {"SCROLLSLIDERH", c.IndexSliderHorz, c.MaskSliderHorz, c.MaskSliderGlyphHorz},
        {"SCROLLSLIDERV", c.IndexSliderVert, c.MaskSliderVert, c.MaskSliderGlyphVert},
    };
    for (const TPart& p : parts) {
        SCOPED_TRACE(p.section);
        EXPECT_EQ(p.index, Section(p.section));
        ASSERT_TRUE(Manager().IsValidImgIndex(p.border));
        EXPECT_EQ(Manager().ma[size_t(p.border)].ImageCount, 3);
        if (p.glyph == -2) continue;
        ASSERT_TRUE(Manager().IsValidImgIndex(p.glyph));
        const TsMaskData& glyph = Manager().ma[size_t(p.glyph)];
        EXPECT_EQ(glyph.ImageCount, 3);
        EXPECT_EQ(TsSkinManager::MaskFrameWidth(glyph), kScrollGlyphSide);
    }
    EXPECT_TRUE(Gd("SCROLLBTNLEFT").ReservedBoolean);
    EXPECT_EQ(TsSkinManager::MaskFrameWidth(Manager().ma[size_t(c.MaskScrollLeft)]), kScrollButtonLength);
    EXPECT_EQ(TsSkinManager::MaskFrameHeight(Manager().ma[size_t(c.MaskScrollTop)]), kScrollButtonLength);
    ASSERT_TRUE(Manager().IsValidImgIndex(c.GripRightBottom));
    EXPECT_EQ(TsSkinManager::MaskFrameWidth(Manager().ma[size_t(c.GripRightBottom)]), skinningtest::kGripSide);
}

// --- Metrics, thumb and hit testing ----------------------------------------------------------------

class ScrollBarGeometry : public skinningtest::TSkinningTest {};

// The arrow length from the skin grows with the system's arrow size from 17
// on; without the skin's flag or mask, or without the skin, it is the
// system's; a negative stored length is a multiple, any other is kept.
TEST_F(ScrollBarGeometry, ArrowLengthAndThicknessByTable) {
    TRestore<int> arrowSize(ScrollArrowSize);
    const int left = Manager().ConstData.IndexScrollLeft;
    ASSERT_GE(left, 0);
    TRestore<bool> reserved(Manager().gd[size_t(left)].ReservedBoolean);
    const int thickness = GetSystemMetrics(SM_CYHSCROLL);
    ASSERT_EQ(GetSystemMetrics(SM_CXVSCROLL), thickness);
    struct TCase {
        int type, metric;
        bool useSkin, flag;
        int systemArrow, stored, expected;
    };
    const TCase cases[] = {
        {0, 0, true, true, 17, -1, 20},  {0, 0, true, true, 21, -1, 24},
        {1, 0, true, true, 17, -1, 20},  {1, 0, true, true, 21, -1, 24},
        {0, 0, true, true, 17, -2, 40},  {0, 0, false, true, 21, -1, 21},
        {1, 0, false, true, 17, -1, 17}, {0, 0, true, false, 21, -1, 21},
        {0, 0, true, true, 21, 0, 0},    {1, 0, true, true, 21, 12, 12},
        {0, 1, true, true, 21, -1, thickness}, {1, 1, false, true, 17, -2, 2 * thickness},
        {1, 1, true, true, 17, 9, 9},    {2, 0, true, true, 17, -1, 0},
        {2, 1, true, true, 17, -1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " metric " + std::to_string(c.metric) + " skin " +
                     std::to_string(c.useSkin) + " flag " + std::to_string(c.flag) + " S " +
                     std::to_string(c.systemArrow) + " stored " + std::to_string(c.stored));
        ScrollArrowSize = c.systemArrow;
        Manager().gd[size_t(left)].ReservedBoolean = c.flag;
        TacScrollBar bar;
        bar.nBarType = uint16_t(c.type);
        (c.metric == 0 ? bar.nArrowLength : bar.nArrowWidth) = c.stored;
        EXPECT_EQ(GetScrollMetric(bar, c.metric, c.useSkin), c.expected);
    }
}

// A skin without the left button's mask gives the system's length.
TEST_F(ScrollBarGeometry, ArrowLengthWithoutTheButtonMaskIsTheSystems) {
    TRestore<int> arrowSize(ScrollArrowSize);
    TRestore<int> mask(Manager().ConstData.MaskScrollLeft);
    ScrollArrowSize = 21;
    Manager().ConstData.MaskScrollLeft = -1;
    const TacScrollBar bar;
    EXPECT_EQ(GetScrollMetric(bar, 0, true), 21);
}

// Along a bar from 100 (horizontal: X, vertical: Y), 17-pixel arrows.
TEST_F(ScrollBarGeometry, ThumbSizeAndPositionByTable) {
    TRestore<int> arrowSize(ScrollArrowSize);
    ScrollArrowSize = 17;
    struct TCase {
        const char* name;
        int length, min, max;
        UINT page;
        int pos, minThumb, size, start;
    };
    const TCase cases[] = {
        // Track 166; page 0: an arrow long, positions spread over range + 1 - 1.
        {"page 0", 200, 0, 100, 0, 50, 10, 17, 100 + 17 + 75},
        {"page 0 at the start", 200, 0, 100, 0, 0, 10, 17, 117},
        {"proportional", 200, 0, 99, 10, 45, 10, 17, 117 + 75},
        {"at the end", 200, 0, 99, 10, 90, 10, 17, 117 + 149},
        {"past the end kept in", 200, 0, 99, 10, 500, 10, 17, 117 + 149},
        {"before the start kept in", 200, 0, 99, 10, -40, 10, 17, 117},
        {"minimum first", 200, 0, 999, 1, 999, 10, 10, 117 + 156},
        {"own minimum", 200, 0, 999, 1, 0, 30, 30, 117},
        {"minimum not zero", 200, 100, 199, 10, 100, 10, 17, 117},
        {"minimum not zero, middle", 200, -50, 49, 10, -5, 10, 17, 117 + 75},
        {"range above 0x7FFFFFFE", 200, -2, 0x7FFFFFFF, 5, 1000, 10, 0, 117},
        {"range 0x7FFFFFFE", 200, 0, 0x7FFFFFFE, 0x40000000, 0, 10, 83, 117},
        {"page covering the range", 200, 0, 9, 10, 5, 10, 166, 117},
        {"bar shorter than two arrows", 30, 0, 99, 10, 50, 10, 10, 117},
    };
    for (const int type : {0, 1})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == 0 ? " horizontal" : " vertical"));
            TacScrollBar bar;
            SetBar(bar, type, c.min, c.max, c.page, c.pos);
            bar.nMinThumbSize = c.minThumb;
            const TRect rect = type == 0 ? TRect{100, 40, 100 + c.length, 57} : TRect{40, 100, 57, 100 + c.length};
            int size = -99, start = -99;
            GetThumbGeometry(bar, rect, size, start);
            EXPECT_EQ(size, c.size);
            EXPECT_EQ(start, c.start);
        }
}

// The parts under points of a bar from 100 to 300, 40 to 57 across; thumb at
// 192 .. 209; and of bars too short for a thumb or for two arrows.
TEST_F(ScrollBarGeometry, HitTestByTable) {
    TRestore<int> arrowSize(ScrollArrowSize);
    ScrollArrowSize = 17;
    struct TCase {
        const char* name;
        int length, max;
        UINT page;
        int pos, at, across, part;
    };
    const TCase cases[] = {
        {"first arrow", 200, 99, 10, 45, 100, 48, kBarPartFirstArrow},
        {"first arrow end", 200, 99, 10, 45, 116, 40, kBarPartFirstArrow},
        {"track before", 200, 99, 10, 45, 117, 56, kBarPartTrackBefore},
        {"track before the thumb", 200, 99, 10, 45, 191, 48, kBarPartTrackBefore},
        {"thumb", 200, 99, 10, 45, 192, 48, kBarPartThumb},
        {"thumb end", 200, 99, 10, 45, 208, 48, kBarPartThumb},
        {"track after", 200, 99, 10, 45, 209, 48, kBarPartTrackAfter},
        {"track after end", 200, 99, 10, 45, 282, 48, kBarPartTrackAfter},
        {"second arrow", 200, 99, 10, 45, 283, 48, kBarPartSecondArrow},
        {"second arrow end", 200, 99, 10, 45, 299, 48, kBarPartSecondArrow},
        {"past the end", 200, 99, 10, 45, 300, 48, kBarPartNone},
        {"before the start", 200, 99, 10, 45, 99, 48, kBarPartNone},
        {"above", 200, 99, 10, 45, 150, 39, kBarPartNone},
        {"below", 200, 99, 10, 45, 150, 57, kBarPartNone},
        // A thumb as long as the track: no thumb, the track is nowhere.
        {"covered track", 200, 9, 10, 0, 150, 48, kBarPartNone},
        {"covered track's arrow", 200, 9, 10, 0, 110, 48, kBarPartFirstArrow},
        // 30 pixels: two halves of 15.
        {"short, first half", 30, 99, 10, 0, 114, 48, kBarPartFirstArrow},
        {"short, second half", 30, 99, 10, 0, 115, 48, kBarPartSecondArrow},
        // 31 pixels: the middle column is nowhere.
        {"odd, first half", 31, 99, 10, 0, 114, 48, kBarPartFirstArrow},
        {"odd, middle", 31, 99, 10, 0, 115, 48, kBarPartNone},
        {"odd, second half", 31, 99, 10, 0, 116, 48, kBarPartSecondArrow},
        {"odd, last", 31, 99, 10, 0, 130, 48, kBarPartSecondArrow},
        // Exactly two arrows: the halves are the arrows.
        {"two arrows, first", 34, 99, 10, 0, 116, 48, kBarPartFirstArrow},
        {"two arrows, second", 34, 99, 10, 0, 117, 48, kBarPartSecondArrow},
    };
    for (const int type : {0, 1})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == 0 ? " horizontal" : " vertical"));
            TacScrollBar bar;
            SetBar(bar, type, 0, c.max, c.page, c.pos);
            const TRect rect = type == 0 ? TRect{100, 40, 100 + c.length, 57} : TRect{40, 100, 57, 100 + c.length};
            const int x = type == 0 ? c.at : c.across, y = type == 0 ? c.across : c.at;
            EXPECT_EQ(HitTestBar(bar, nullptr, rect, y, x), c.part);
        }
}

// --- A wrapped window ------------------------------------------------------------------------------

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr TColor kMarker = 0x0A0B0C;
constexpr TRect kWindowBounds{40, 40, 300, 200};

// A top-level window with both bars under a scrolling wrapper. GetScrollBarInfo
// is the test's own, answering "enabled" unless a test says otherwise.
class ScrollBars : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &PlainProc;
            wc.lpszClassName = u"ScrollBarTestWindow";
            return RegisterClassW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        savedProc_ = ScrollBarInfoProc;
        ScrollBarInfoProc = reinterpret_cast<FARPROC>(&AnswerBarInfo);
        barInfo = TBarInfoAnswers{};
        window_ = CreateWindowExW(0, u"ScrollBarTestWindow", u"", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                  kWindowBounds.Left, kWindowBounds.Top, kWindowBounds.Width(),
                                  kWindowBounds.Height(), nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        SetRange(SB_HORZ, 0, 99, 10, 45);
        SetRange(SB_VERT, 0, 99, 10, 45);
        wrapper_ = new TacScrollWnd(window_, nullptr, &Manager(), u"EDIT");
        for (TacScrollBar* bar : {wrapper_->sBarHorz.get(), wrapper_->sBarVert.get()}) bar->fScrollVisible = true;
    }
    void TearDown() override {
        ScrollTracking() = TacScrollTracking{};
        if (wrapper_) {
            TacMainWnd* wrapper = wrapper_;
            DetachWnd(window_, true, false, wrapper);
        }
        if (window_) DestroyWindow(window_);
        ScrollBarInfoProc = savedProc_;
        TSkinningTest::TearDown();
    }

    void SetRange(int which, int min, int max, UINT page, int pos) {
        const SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, min, max, page, pos, 0};
        SetScrollInfo(window_, which, &si, FALSE);
    }
    TacScrollBar& Horz() { return *wrapper_->sBarHorz; }
    TacScrollBar& Vert() { return *wrapper_->sBarVert; }
    TacScrollBar& BarOf(int type) { return type == 0 ? Horz() : Vert(); }

    // Rect of a bar of that type and length at (4, 4) of a bitmap, window coordinates.
    static TRect BarRect(int type, int length) {
        return type == 0 ? TRect{4, 4, 4 + length, 4 + kScrollThickness} : TRect{4, 4, 4 + kScrollThickness, 4 + length};
    }
    // The bar painted on a bitmap of kMarker.
    std::unique_ptr<TBitmap> Painted(int type, int length, int thumbPos = -1, int pressed = kBarPartNone) {
        auto bmp = Blank();
        PaintBar(BarOf(type), window_, bmp->Canvas()->Handle(), thumbPos, pressed, BarRect(type, length));
        return bmp;
    }
    static std::unique_ptr<TBitmap> Blank() {
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetPixelFormat(pf32bit);
        bmp->SetSize(260, 260);
        bmp->Canvas()->Brush()->SetColor(kMarker);
        bmp->Canvas()->FillRect(TRect{0, 0, 260, 260});
        return bmp;
    }
    // A pixel at At along the bar and Across it.
    static TColor Along(TBitmap* bmp, int type, int at, int across) {
        const TRect r = BarRect(type, 1);
        return type == 0 ? BitmapPixel(bmp, r.Left + at, r.Top + across) : BitmapPixel(bmp, r.Left + across, r.Top + at);
    }
    void Hover(HWND window, int type, int part) {
        TacScrollTracking& t = ScrollTracking();
        t.HotWnd = window;
        t.HotBarType = type;
        t.HotPart = part;
    }

    HWND window_ = nullptr;
    TacScrollWnd* wrapper_ = nullptr;
    FARPROC savedProc_ = nullptr;
};

// --- Enabled test, rectangles, grip corner --------------------------------------------------------

TEST_F(ScrollBars, EnabledAsGetScrollBarInfoSays) {
    struct TCase {
        BOOL succeeds;
        DWORD state;
        bool enabled;
    };
    const TCase cases[] = {{TRUE, 0, true},
                           {TRUE, 1, false},
                           {TRUE, 0x8000 | 8, true},
                           {TRUE, 0x8000 | 1, false},
                           {FALSE, 0, false}};
    for (const TCase& c : cases)
        for (const int type : {0, 1, 2}) {
            SCOPED_TRACE("state " + std::to_string(c.state) + " succeeds " + std::to_string(c.succeeds) + " type " +
                         std::to_string(type));
            barInfo = TBarInfoAnswers{};
            barInfo.Succeeds = c.succeeds;
            barInfo.State = c.state;
            TacScrollBar bar;
            bar.sw = wrapper_;
            bar.nBarType = uint16_t(type);
            EXPECT_EQ(IsBarEnabled(bar), c.enabled);
            ASSERT_EQ(barInfo.Objects.size(), 1u);
            EXPECT_EQ(barInfo.Objects[0], type == 0 ? -6 : type == 1 ? -5 : -4);
            EXPECT_EQ(barInfo.Windows[0], window_);
            EXPECT_EQ(barInfo.Size, 60u);
        }
}

TEST_F(ScrollBars, WithoutGetScrollBarInfoTheStyleSays) {
    ScrollBarInfoProc = nullptr;
    const LONG both = GetWindowLongW(window_, GWL_STYLE);
    struct TCase {
        LONG remove;
        bool horz, vert;
    };
    for (const TCase& c : {TCase{0, true, true}, TCase{LONG(WS_HSCROLL), false, true}, TCase{LONG(WS_VSCROLL), true, false}}) {
        SCOPED_TRACE("removed " + std::to_string(c.remove));
        SetWindowLongW(window_, GWL_STYLE, both & ~c.remove);
        EXPECT_EQ(IsBarEnabled(Horz()), c.horz);
        EXPECT_EQ(IsBarEnabled(Vert()), c.vert);
    }
    SetWindowLongW(window_, GWL_STYLE, both);
}

// The window 40, 40 .. 300, 200 with edges 1, 2, 3, 4 (left, top, right,
// bottom) and bars of the system's thickness T.
TEST_F(ScrollBars, BarRectanglesByTable) {
    const int t = GetSystemMetrics(SM_CYHSCROLL);
    wrapper_->cxLeftEdge = 1;
    wrapper_->cyTopEdge = 2;
    wrapper_->cxRightEdge = 3;
    wrapper_->cyBottomEdge = 4;
    struct TCase {
        bool horzShown, vertShown, left;
        TRect horz, vert;
    };
    const TCase cases[] = {
        {true, true, false, {41, 196 - t, 297 - t, 196}, {297 - t, 42, 297, 196 - t}},
        {true, true, true, {41 + t, 196 - t, 297, 196}, {41, 42, 41 + t, 196 - t}},
        {true, false, false, {41, 196 - t, 297, 196}, {297, 42, 297, 196 - t}},
        {false, true, false, {41, 196, 297 - t, 196}, {297 - t, 42, 297, 196}},
        {false, false, true, {41, 196, 297, 196}, {41, 42, 41, 196}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.horzShown) + std::to_string(c.vertShown) + std::to_string(c.left));
        Horz().fScrollVisible = c.horzShown;
        Vert().fScrollVisible = c.vertShown;
        wrapper_->fLeftScrollbar = c.left;
        TRect r;
        GetHorzBarRect(*wrapper_, window_, r);
        EXPECT_EQ(r, c.horz);
        EXPECT_TRUE(GetBarRect(*wrapper_, 0, window_, r));
        EXPECT_EQ(r, c.horz);
        GetVertBarRect(*wrapper_, window_, r);
        EXPECT_EQ(r, c.vert);
        EXPECT_TRUE(GetBarRect(*wrapper_, 1, window_, r));
        EXPECT_EQ(r, c.vert);
        EXPECT_FALSE(GetBarRect(*wrapper_, 2, window_, r));
    }
}

// The corner is the grip's only where the window's bottom-right (bottom-left
// with the bar on the left) meets its top-level parent's client corner.
TEST_F(ScrollBars, GripCornerOnlyAtATopLevelWindowsCorner) {
    EXPECT_TRUE(IsGripCorner(*wrapper_, window_, TRect{0, 0, 5, 5})) << "a window without parent";

    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    form.Show();
    RECT client{};
    GetClientRect(form.Handle(), &client);
    POINT corner{client.right, client.bottom}, origin{0, 0};
    ClientToScreen(form.Handle(), &corner);
    ClientToScreen(form.Handle(), &origin);
    const HWND child = CreateWindowExW(0, u"ScrollBarTestWindow", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                       form.Handle(), nullptr, nullptr, nullptr);
    const HWND grandchild = CreateWindowExW(0, u"ScrollBarTestWindow", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                                            child, nullptr, nullptr, nullptr);
    wrapper_->cxLeftEdge = 2;
    wrapper_->cxRightEdge = 3;
    wrapper_->cyBottomEdge = 4;
    struct TCase {
        const char* name;
        HWND window;
        bool left;
        TRect rect;
        bool grip;
    };
    const TCase cases[] = {
        {"right corner", child, false, {corner.x - 20, corner.y - 21, corner.x - 3, corner.y - 4}, true},
        {"one pixel left", child, false, {corner.x - 21, corner.y - 21, corner.x - 4, corner.y - 4}, false},
        {"one pixel up", child, false, {corner.x - 20, corner.y - 22, corner.x - 3, corner.y - 5}, false},
        {"left corner", child, true, {origin.x + 2, corner.y - 21, origin.x + 19, corner.y - 4}, true},
        {"left corner on the right", child, true, {corner.x - 20, corner.y - 21, corner.x - 3, corner.y - 4}, false},
        {"right corner of a grandchild", grandchild, false, {corner.x - 20, corner.y - 21, corner.x - 3, corner.y - 4}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        wrapper_->fLeftScrollbar = c.left;
        EXPECT_EQ(IsGripCorner(*wrapper_, c.window, c.rect), c.grip);
    }
    DestroyWindow(child);
}

// The background under the bars is the window's own; the client window of a
// multiple-document form stands at its place in the form's window.
TEST_F(ScrollBars, BackgroundOffsetOfTheWindowInItsImage) {
    TacBackgroundInfo info;
    TCacheInfo cache = ScrollBackground(*wrapper_, window_, info);
    EXPECT_NE(info.BgType, kBgTypeNone);
    EXPECT_EQ(cache.X, 0);
    EXPECT_EQ(cache.Y, 0);

    TForm form(nullptr);
    form.SetFormStyle(fsMDIForm);
    form.SetBounds(20, 20, 300, 200);
    form.Show();
    const HWND client = form.ClientHandle();
    ASSERT_NE(client, nullptr);
    auto* wrapper = new TacScrollWnd(client, nullptr, &Manager(), u"EDIT");
    SetWindowPos(client, nullptr, 7, 9, 120, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT own{}, outer{};
    GetWindowRect(client, &own);
    GetWindowRect(form.Handle(), &outer);
    ASSERT_GT(own.top, outer.top);
    cache = ScrollBackground(*wrapper, client, info);
    EXPECT_EQ(cache.X, own.left - outer.left);
    EXPECT_EQ(cache.Y, own.top - outer.top);
    TacMainWnd* freed = wrapper;
    DetachWnd(client, true, false, freed);
}

// --- Painting -------------------------------------------------------------------------------------

// Where the pieces of a 200-pixel bar lie, with S = 17 and the skin's
// 20-pixel arrows: the thumb (range 0..99, page 10, position 45) at 92 .. 109.
constexpr int kLength = 200, kArrow = 20, kThumbStart = 92, kThumbSize = 17;
// A border probe: row (or column) 1 of a piece, away from its key corners.
constexpr int kEdge = 1;
// The middle across the bar, where glyphs are.
constexpr int kMiddle = kScrollThickness / 2;
// The centre of an arrow's glyph from the bar's start or end: the glyph is
// centred in the end square of S.
constexpr int kArrowGlyph = (17 - kScrollGlyphSide) / 2 + kScrollGlyphSide / 2;

struct TBarStates {
    int first, second, before, after, thumb;
};

class ScrollBarsPainted : public ScrollBars {
protected:
    void SetUp() override {
        ScrollBars::SetUp();
        arrowSize_.emplace(ScrollArrowSize);
        ScrollArrowSize = 17;
    }
    void TearDown() override {
        arrowSize_.reset();
        ScrollBars::TearDown();
    }
    const char* Track(int type, bool before) const {
        return type == 0 ? (before ? "SCROLLBAR1H" : "SCROLLBAR2H") : (before ? "SCROLLBAR1V" : "SCROLLBAR2V");
    }
    const char* Arrow(int type, bool first) const {
        return type == 0 ? (first ? "SCROLLBTNLEFT" : "SCROLLBTNRIGHT") : (first ? "SCROLLBTNTOP" : "SCROLLBTNBOTTOM");
    }
    const char* Thumb(int type) const { return type == 0 ? "SCROLLSLIDERH" : "SCROLLSLIDERV"; }

    // Every piece of a 200-pixel bar shows its section in the state given.
    void ExpectStates(TBitmap* bmp, int type, const TBarStates& s) {
        EXPECT_EQ(Along(bmp, type, 10, kEdge), Colours(Arrow(type, true)).Border[size_t(s.first)]) << "first arrow";
        EXPECT_EQ(Along(bmp, type, kArrowGlyph, kMiddle), Colours(Arrow(type, true)).Glyph[size_t(s.first)])
            << "first arrow's glyph";
        EXPECT_EQ(Along(bmp, type, kLength - 10, kEdge), Colours(Arrow(type, false)).Border[size_t(s.second)])
            << "second arrow";
        EXPECT_EQ(Along(bmp, type, kLength - 1 - kArrowGlyph, kMiddle), Colours(Arrow(type, false)).Glyph[size_t(s.second)])
            << "second arrow's glyph";
        EXPECT_EQ(Along(bmp, type, 50, kEdge), Colours(Track(type, true)).Border[size_t(s.before)]) << "track before";
        EXPECT_EQ(Along(bmp, type, 150, kEdge), Colours(Track(type, false)).Border[size_t(s.after)]) << "track after";
        EXPECT_EQ(Along(bmp, type, kThumbStart + 4, kEdge), Colours(Thumb(type)).Border[size_t(s.thumb)]) << "thumb";
        EXPECT_EQ(Along(bmp, type, kThumbStart + kThumbSize / 2, kMiddle), Colours(Thumb(type)).Glyph[size_t(s.thumb)])
            << "thumb's glyph";
    }

    std::optional<TRestore<int>> arrowSize_;
};

// The bar as a whole: one bitmap copied at the bar's place and nothing
// around it; the pieces in the normal state; the thumb where the caller says.
TEST_F(ScrollBarsPainted, PiecesInTheirPlaces) {
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "horizontal" : "vertical");
        const auto bmp = Painted(type, kLength);
        ExpectStates(bmp.get(), type, {0, 0, 0, 0, 0});
        EXPECT_EQ(Along(bmp.get(), type, -1, kMiddle), kMarker);
        EXPECT_EQ(Along(bmp.get(), type, kLength, kMiddle), kMarker);
        EXPECT_EQ(Along(bmp.get(), type, 50, kScrollThickness), kMarker);
        EXPECT_NE(Along(bmp.get(), type, 50, kScrollThickness - 1), kMarker);

        // The caller's thumb position overrides the geometry (window coordinates).
        const int start = 4 + 140;
        const auto moved = Painted(type, kLength, start);
        EXPECT_EQ(Along(moved.get(), type, 140 + kThumbSize / 2, kMiddle), Colours(Thumb(type)).Glyph[0]);
        EXPECT_EQ(Along(moved.get(), type, 100, kEdge), Colours(Track(type, true)).Border[0]);
    }
}

// With no room for the thumb, the track shows where it splits: at the middle
// of the geometry's thumb. A 60-pixel bar with a minimum thumb of 25: the
// skinned arrows leave 20, too few; the geometry's thumb (17-pixel arrows)
// lies at 17 .. 42, its middle at 29.
TEST_F(ScrollBarsPainted, TrackSplitsAtTheThumbsMiddle) {
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "horizontal" : "vertical");
        SetRange(type == 0 ? SB_HORZ : SB_VERT, 0, 99, 50, 0);
        BarOf(type).nMinThumbSize = 25;
        const auto bmp = Painted(type, 60);
        EXPECT_EQ(Along(bmp.get(), type, 26, kEdge), Colours(Track(type, true)).Border[0]);
        EXPECT_EQ(Along(bmp.get(), type, 32, kEdge), Colours(Track(type, false)).Border[0]);
        // Across the middle: the pieces' own edges meet there.
        EXPECT_EQ(Along(bmp.get(), type, 28, kMiddle), Colours(Track(type, true)).Border[0]);
        EXPECT_EQ(Along(bmp.get(), type, 29, kMiddle), Colours(Track(type, false)).Border[0]);
        EXPECT_EQ(Along(bmp.get(), type, 24, kMiddle), Colours(Track(type, true)).Color);
        EXPECT_EQ(Along(bmp.get(), type, 33, kMiddle), Colours(Track(type, false)).Color);
    }
}

// Hot and pressed parts by table: a hot part shows state 1 on the hot
// window's bar of that type only, a pressed part state 2 on the hot window.
TEST_F(ScrollBarsPainted, HotAndPressedStatesByTable) {
    const HWND other = CreateWindowExW(0, u"ScrollBarTestWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
    struct TCase {
        const char* name;
        bool hotWindow, otherWindow;
        int hotType, hotPart, pressed;
        TBarStates states;
    };
    const TCase cases[] = {
        {"nothing", false, false, -1, -1, kBarPartNone, {0, 0, 0, 0, 0}},
        {"hot first arrow", true, false, 0, kBarPartFirstArrow, kBarPartNone, {1, 0, 0, 0, 0}},
        {"hot second arrow", true, false, 0, kBarPartSecondArrow, kBarPartNone, {0, 1, 0, 0, 0}},
        {"hot thumb", true, false, 0, kBarPartThumb, kBarPartNone, {0, 0, 0, 0, 1}},
        {"hot track", true, false, 0, kBarPartTrackBefore, kBarPartNone, {0, 0, 0, 0, 0}},
        {"pressed first arrow", true, false, 0, kBarPartFirstArrow, kBarPartFirstArrow, {2, 0, 0, 0, 0}},
        {"pressed second arrow", true, false, 0, kBarPartSecondArrow, kBarPartSecondArrow, {0, 2, 0, 0, 0}},
        {"pressed, pointer off", true, false, 0, kBarPartNone, kBarPartSecondArrow, {0, 2, 0, 0, 0}},
        {"pressed track before", true, false, 0, kBarPartTrackBefore, kBarPartTrackBefore, {0, 0, 2, 0, 0}},
        {"pressed track after", true, false, 0, kBarPartTrackAfter, kBarPartTrackAfter, {0, 0, 0, 2, 0}},
        {"hot on the other bar", true, false, 1, kBarPartFirstArrow, kBarPartNone, {0, 0, 0, 0, 0}},
        {"another window hot", false, true, 0, kBarPartFirstArrow, kBarPartFirstArrow, {0, 0, 0, 0, 0}},
        {"no window hot, pressed", false, false, 0, kBarPartFirstArrow, kBarPartTrackBefore, {0, 0, 0, 0, 0}},
    };
    for (const int type : {0, 1})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == 0 ? " horizontal" : " vertical"));
            const int hotType = c.hotType < 0 ? -1 : c.hotType == 0 ? type : 1 - type;
            Hover(c.hotWindow ? window_ : c.otherWindow ? other : nullptr, hotType, c.hotPart);
            const auto bmp = Painted(type, kLength, -1, c.pressed);
            ExpectStates(bmp.get(), type, c.states);
        }
    DestroyWindow(other);
}

// A bar shorter than two skinned arrows: two half buttons over the track
// pieces, no thumb; the arrows keep their states.
TEST_F(ScrollBarsPainted, ShortBarShowsTwoHalfButtons) {
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "horizontal" : "vertical");
        Hover(window_, type, kBarPartSecondArrow);
        const auto bmp = Painted(type, 31);
        // Halves of 15; each glyph centred in its half's 15-pixel end square.
        EXPECT_EQ(Along(bmp.get(), type, 8, kEdge), Colours(Arrow(type, true)).Border[0]);
        EXPECT_EQ(Along(bmp.get(), type, 7, kMiddle), Colours(Arrow(type, true)).Glyph[0]);
        EXPECT_EQ(Along(bmp.get(), type, 22, kEdge), Colours(Arrow(type, false)).Border[1]);
        EXPECT_EQ(Along(bmp.get(), type, 16 + 7, kMiddle), Colours(Arrow(type, false)).Glyph[1]);
        // The middle pixel is the second track piece's (its edge).
        EXPECT_EQ(Along(bmp.get(), type, 15, kMiddle), Colours(Track(type, false)).Border[0]);
    }
}

// A disabled bar: no thumb, no hot part, and dimmed toward what the window
// answers lies under it: over an image (a section with a gradient keeps one)
// every pixel is 40 percent of itself and 60 of the image's; over a plain
// colour (EDIT) the colour is laid over it at strength 60.
TEST_F(ScrollBarsPainted, DisabledBarIsDimmedWithoutThumb) {
    for (const char* section : {"EDIT", "GRADIENT"})
        for (const int type : {0, 1}) {
            SCOPED_TRACE(std::string(section) + (type == 0 ? " horizontal" : " vertical"));
            const bool image = std::string(section) == "GRADIENT";
            wrapper_->SkinData->SetSkinSection(String::FromUtf8(section));
            if (image) {
                TBitmap*& cache = wrapper_->SkinData->FCacheBmp;
                if (!cache) cache = new TBitmap;
                cache->SetPixelFormat(pf32bit);
                cache->SetSize(260, 260); // under a bar longer than the window is high, too
                for (int y = 0; y < cache->Height(); ++y)
                    for (int x = 0; x < cache->Width(); ++x) {
                        uint8_t* px = cache->ScanLine(y) + size_t(x) * 4;
                        px[0] = uint8_t(x * 3), px[1] = uint8_t(y * 5), px[2] = 0x60, px[3] = 0xFF;
                    }
            }
            Hover(window_, type, kBarPartFirstArrow);
            barInfo.State = 0;
            const auto enabled = Painted(type, kLength);
            barInfo.State = 1; // STATE_SYSTEM_UNAVAILABLE
            const auto disabled = Painted(type, kLength);

            TacBackgroundInfo info;
            const TCacheInfo under = ScrollBackground(*wrapper_, window_, info);
            ASSERT_EQ(under.Ready && under.Bmp, image);
            // What each pixel is before dimming: the enabled bar's, but for the
            // hot arrow (normal when disabled) and the thumb (the track instead).
            const auto undimmed = [&](int at, int across) -> TColor {
                if (at < kArrow)
                    return at == kArrowGlyph && across == kMiddle ? Colours(Arrow(type, true)).Glyph[0]
                                                                  : Colours(Arrow(type, true)).Border[0];
                if (at >= kThumbStart && at < kThumbStart + kThumbSize) // edges of the pieces meeting at 100
                    return Colours(Track(type, at < kThumbStart + kThumbSize / 2)).Border[0];
                return Along(enabled.get(), type, at, across);
            };
            const TRect bar = BarRect(type, kLength);
            for (const auto& [at, across] : std::vector<std::pair<int, int>>{
                     {10, kEdge}, {kArrowGlyph, kMiddle}, {50, kEdge}, {50, kMiddle}, {kThumbStart + 4, kEdge},
                     {kThumbStart + kThumbSize / 2, kMiddle}, {150, kEdge}, {kLength - 10, kEdge}}) {
                SCOPED_TRACE("at " + std::to_string(at) + ", " + std::to_string(across));
                const TColor own = undimmed(at, across);
                const int x = (type == 0 ? bar.Left + at : bar.Left + across);
                const int y = (type == 0 ? bar.Top + across : bar.Top + at);
                TColor expected = 0;
                if (image) {
                    const TColor back = BitmapPixel(under.Bmp, x, y);
                    for (int shift : {0, 8, 16}) {
                        const int d = int(own >> shift & 0xFF), s = int(back >> shift & 0xFF);
                        expected |= TColor(std::lrint(s - (s - d) * 0.4)) << shift;
                    }
                } else {
                    EXPECT_EQ(under.FillColor, Colours("EDIT").Color);
                    const TColor back = under.FillColor;
                    for (int shift : {0, 8, 16}) {
                        const int d = int(own >> shift & 0xFF), k = int(back >> shift & 0xFF);
                        expected |= TColor(k + (((d - k) * 153) >> 8)) << shift;
                    }
                }
                EXPECT_EQ(BitmapPixel(disabled.get(), x, y), expected);
            }
        }
    wrapper_->SkinData->SetSkinSection(u"EDIT");
}

// A control whose skin data the wrapper shares: the bar shows no thumb and is
// dimmed while the control is disabled, though the bar itself is enabled.
TEST_F(ScrollBarsPainted, DisabledOwnerControlDisablesTheBar) {
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 260);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(5, 5, 240, 220);
    form.Show();
    const HWND handle = panel->Handle();
    SetWindowLongW(handle, GWL_STYLE, GetWindowLongW(handle, GWL_STYLE) | WS_HSCROLL);
    const SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0, 99, 10, 45, 0};
    SetScrollInfo(handle, SB_HORZ, &si, FALSE);
    TsCommonData data(panel, true);
    data.SetSkinSection(u"EDIT");
    auto* wrapper = new TacScrollWnd(handle, &data, &Manager(), u"EDIT");
    TacScrollBar& bar = *wrapper->sBarHorz;
    bar.fScrollVisible = true;
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        panel->SetEnabled(enabled);
        SCROLLINFO read{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(handle, SB_HORZ, &read);
        ASSERT_EQ(read.nMax, 99);
        auto bmp = Blank();
        PaintBar(bar, handle, bmp->Canvas()->Handle(), -1, kBarPartNone, BarRect(0, kLength));
        const TColor thumb = Along(bmp.get(), 0, kThumbStart + kThumbSize / 2, kMiddle);
        EXPECT_EQ(thumb == Colours("SCROLLSLIDERH").Glyph[0], enabled);
        EXPECT_EQ(Along(bmp.get(), 0, 50, kEdge) == Colours("SCROLLBAR1H").Border[0], enabled) << "dimmed";
    }
    TacMainWnd* freed = wrapper;
    DetachWnd(handle, true, false, freed);
}

// What stops painting: the thumb being dragged, a hidden bar, DontRepaint
// (the vertical bar only), a missing track section, a bar of one pixel.
TEST_F(ScrollBarsPainted, WhatPaintsNothing) {
    struct TCase {
        const char* name;
        int type, length;
        bool tracking, hidden, dontRepaint, noSection, paints;
    };
    const TCase cases[] = {
        {"horizontal", 0, kLength, false, false, false, false, true},
        {"vertical", 1, kLength, false, false, false, false, true},
        {"horizontal, thumb dragged", 0, kLength, true, false, false, false, false},
        {"vertical, thumb dragged", 1, kLength, true, false, false, false, false},
        {"horizontal, hidden", 0, kLength, false, true, false, false, false},
        {"vertical, hidden", 1, kLength, false, true, false, false, false},
        {"horizontal, DontRepaint", 0, kLength, false, false, true, false, true},
        {"vertical, DontRepaint", 1, kLength, false, false, true, false, false},
        {"horizontal, no section", 0, kLength, false, false, false, true, false},
        {"vertical, no section", 1, kLength, false, false, false, true, false},
        {"horizontal, one pixel", 0, 1, false, false, false, false, false},
        {"vertical, two pixels", 1, 2, false, false, false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRestore<int> h(Manager().ConstData.IndexScrollBar1H), v(Manager().ConstData.IndexScrollBar1V);
        if (c.noSection) (c.type == 0 ? Manager().ConstData.IndexScrollBar1H : Manager().ConstData.IndexScrollBar1V) = -1;
        wrapper_->fThumbTracking = c.tracking;
        wrapper_->DontRepaint = c.dontRepaint;
        BarOf(c.type).fScrollVisible = !c.hidden;
        const auto bmp = Painted(c.type, c.length);
        EXPECT_EQ(Along(bmp.get(), c.type, 0, kEdge) != kMarker, c.paints);
        wrapper_->fThumbTracking = false;
        wrapper_->DontRepaint = false;
        BarOf(c.type).fScrollVisible = true;
    }
}

// A dragged thumb: pressed at the given place and size, both arrows normal
// though one is hot, the track split at the dragged thumb's middle.
TEST_F(ScrollBarsPainted, DraggedBarShowsThePressedThumbWhereItIs) {
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "horizontal" : "vertical");
        Hover(window_, type, kBarPartFirstArrow);
        wrapper_->fThumbTracking = true;
        auto bmp = Blank();
        const TRect bar = BarRect(type, kLength);
        PaintDraggedBar(BarOf(type), window_, bmp->Canvas()->Handle(), bar, (type == 0 ? bar.Left : bar.Top) + 120, 30);
        EXPECT_EQ(Along(bmp.get(), type, 124, kEdge), Colours(Thumb(type)).Border[2]);
        EXPECT_EQ(Along(bmp.get(), type, 135, kMiddle), Colours(Thumb(type)).Glyph[2]);
        EXPECT_EQ(Along(bmp.get(), type, 10, kEdge), Colours(Arrow(type, true)).Border[0]);
        EXPECT_EQ(Along(bmp.get(), type, 60, kEdge), Colours(Track(type, true)).Border[0]);
        EXPECT_EQ(Along(bmp.get(), type, 160, kEdge), Colours(Track(type, false)).Border[0]);
        wrapper_->fThumbTracking = false;
    }
}

// The glyph centred in the rectangle (odd differences rounded toward zero),
// its state image limited to the mask's; an invalid mask draws nothing.
TEST_F(ScrollBarsPainted, CenteredGlyph) {
    const int grip = Manager().ConstData.GripRightBottom;
    const int arrow = Manager().ConstData.MaskArrowLeft;
    struct TCase {
        int mask, state;
        TRect rect;
        int left, top;
        TColor colour;
    };
    const int g = skinningtest::kGripSide, a = kScrollGlyphSide;
    const TCase cases[] = {
        {grip, 0, {0, 0, 17, 17}, 4, 4, skinningtest::GripColour()},
        {grip, 2, {10, 20, 30, 31}, 15, 21, skinningtest::GripColour()},
        {arrow, 1, {3, 3, 3 + a, 3 + a}, 3, 3, Colours("SCROLLBTNLEFT").Glyph[1]},
        {arrow, 5, {0, 0, 12, 12}, 2, 2, Colours("SCROLLBTNLEFT").Glyph[2]},
        {arrow, 0, {0, 0, 4, 4}, -1, -1, Colours("SCROLLBTNLEFT").Glyph[0]},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + " state " + std::to_string(c.state));
        auto bmp = Blank();
        DrawCenteredGlyph(bmp.get(), c.mask, c.state, c.rect, &Manager());
        const int side = c.mask == grip ? g : a;
        // The glyph's first pixels inside the bitmap, a key-coloured corner left as it was.
        const int x = std::max(c.left, 0), y = std::max(c.top, 0);
        EXPECT_EQ(BitmapPixel(bmp.get(), x + 1, y + 1), c.colour);
        EXPECT_EQ(BitmapPixel(bmp.get(), c.left + side - 2, c.top + side - 2), c.colour);
        if (c.left > 0) {
            EXPECT_EQ(BitmapPixel(bmp.get(), c.left, c.top), kMarker) << "key corner";
            EXPECT_EQ(BitmapPixel(bmp.get(), c.left - 1, c.top + 1), kMarker);
        }
        EXPECT_EQ(BitmapPixel(bmp.get(), c.left + side, c.top + side - 2), kMarker);
    }
    auto bmp = Blank();
    DrawCenteredGlyph(bmp.get(), -1, 0, TRect{0, 0, 20, 20}, &Manager());
    DrawCenteredGlyph(bmp.get(), int(Manager().ma.size()), 0, TRect{0, 0, 20, 20}, &Manager());
    DrawCenteredGlyph(nullptr, grip, 0, TRect{0, 0, 20, 20}, &Manager());
    EXPECT_EQ(BitmapPixel(bmp.get(), 10, 10), kMarker);
}

} // namespace scrollbartest
