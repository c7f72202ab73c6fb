// The stand-alone scroll bar's wrapper on the platform's "SCROLLBAR" window
// and on a TScrollBar over it, standing on a backdrop whose pixels tell their
// places: the thumb's length and place for pages and positions, buttons cut
// to half a short control, the skin's sections and states, a disabled control
// faded and deaf to presses, the frame never painted by the control, a held
// arrow repeating through the standard control's own tracking loop while each
// new position is painted, the redraw lock that cannot go below nothing, and
// the control given back as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommonCtrlFixture.h"
#include "WrapperRelease.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/nc/ScrollBars.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/SBWnd.h"
#include "skins/SkinManager.h"

namespace sbwndtest {

using commonctrltest::Mix;
using commonctrltest::Near;
using commonctrltest::PlacedColour;
using commonctrltest::Shown;
using commonctrltest::ShownAt;
using skinningtest::SectionColours;

enum class TOn { Raw, Framework };

inline const char* OnName(TOn on) { return on == TOn::Raw ? "SCROLLBAR window" : "TScrollBar"; }

// Notes the scroll messages the backdrop gets (after its own handling, which
// moves a TScrollBar) and hands each to a hook.
class TParentSpy {
public:
    explicit TParentSpy(HWND window) : window_(window) {
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const LRESULT result = CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
            if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
                codes.push_back(int(LOWORD(wParam)));
                if (OnScroll) OnScroll(int(LOWORD(wParam)));
            }
            return result;
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TParentSpy() {
        if (IsWindow(window_) && WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == instance_)
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(instance_);
    }
    TParentSpy(const TParentSpy&) = delete;
    TParentSpy& operator=(const TParentSpy&) = delete;

    std::vector<int> codes;
    std::function<void(int)> OnScroll;

private:
    HWND window_;
    WNDPROC previous_ = nullptr;
    WNDPROC instance_ = nullptr;
};

class SBWnd : public commonctrltest::TCommonCtrlTest {
protected:
    void TearDown() override {
        for (TacSBWnd*& w : wrappers_) Release(w);
        data_.clear();
        TCommonCtrlTest::TearDown();
    }

    // A bar at Bounds of the backdrop, not yet wrapped: a raw window with the
    // values set by SBM_SETSCROLLINFO, or a TScrollBar with them as properties.
    HWND Make(TOn on, bool vertical, const TRect& bounds, int min, int max, int page, int pos) {
        bounds_ = bounds;
        if (on == TOn::Raw) {
            const HWND bar = Child(u"SCROLLBAR", vertical ? SBS_VERT : SBS_HORZ, bounds);
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, min, max, UINT(page), pos, 0};
            SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&si));
            control_ = nullptr;
            return bar;
        }
        control_ = new TScrollBar(form_.get());
        control_->SetParent(backdrop_);
        control_->SetKind(vertical ? sbVertical : sbHorizontal);
        control_->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        control_->SetParams(pos, min, max);
        control_->SetPageSize(page);
        return control_->Handle();
    }
    // The wrapper as the child-control adapter makes it: "CHECKBOX", the
    // control pointed at, its tab stop off, the scroll data read.
    TacSBWnd* Wrap(HWND bar) {
        TacSBWnd* wrapper = nullptr;
        if (control_ && control_->Handle() == bar) {
            data_.push_back(std::make_unique<TsCommonData>(control_, true));
            data_.back()->SetSkinSection(u"CHECKBOX");
            wrapper = new TacSBWnd(bar, data_.back().get(), &Manager(), u"CHECKBOX");
            wrapper->Control = control_;
            control_->SetTabStop(false);
        } else {
            wrapper = new TacSBWnd(bar, nullptr, &Manager(), u"CHECKBOX");
        }
        wrapper->InitScrollData();
        wrappers_.push_back(wrapper);
        InvalidateRect(bar, nullptr, TRUE);
        return wrapper;
    }
    // The bar made last goes: the TScrollBar with its window, or the raw window.
    void Drop(HWND bar) {
        if (control_ && control_->Handle() == bar) {
            delete control_;
            control_ = nullptr;
        } else {
            DestroyWindow(bar);
        }
    }
    void Unwrap(TacSBWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    // The run of Colour along the bar, one line in from its side edge (inside
    // every border's margin, clear of the key corners and the glyphs): its
    // start and length, {-1, 0} when absent.
    std::pair<int, int> Run(HWND bar, bool vertical, TColor colour) {
        const std::vector<TColor> shown = Shown(bar);
        const int w = bounds_.Width(), length = vertical ? bounds_.Height() : w;
        int start = -1, count = 0;
        for (int i = 0; i < length; ++i) {
            const TColor c = vertical ? ShownAt(shown, w, 3, i) : ShownAt(shown, w, i, 3);
            if (c != colour) {
                if (start >= 0) break;
                continue;
            }
            if (start < 0) start = i;
            ++count;
        }
        return {start, count};
    }
    static TColor Thumb(bool vertical, int state = 0) {
        return SectionColours(vertical ? "SCROLLSLIDERV" : "SCROLLSLIDERH").Border[size_t(state)];
    }
    static int B(bool vertical) { return GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL); }
    POINT Screen(HWND bar, int x, int y) {
        POINT p{x, y};
        ClientToScreen(bar, &p);
        return p;
    }

    TScrollBar* control_ = nullptr;
    TRect bounds_;
    std::vector<TacSBWnd*> wrappers_;
    std::vector<std::unique_ptr<TsCommonData>> data_;
};

constexpr TOn kBoth[] = {TOn::Raw, TOn::Framework};

TEST_F(SBWnd, TheThumbTakesItsLengthFromThePageAndItsPlaceFromThePosition) {
    struct TCase {
        const char* name;
        bool vertical;
        int length;  // 0: a work size of 100 between the buttons
        int min, max, page, pos;
        int start, size;  // of the thumb, along the bar
    };
    const TCase cases[] = {
        {"no page: the least thumb", true, 200, 0, 99, 0, 0, 17, 14},
        {"a page of 10 of 100 is less than the least", true, 0, 0, 99, 10, 0, 17, 14},
        {"a page of 50 of 100 is half the work size", true, 0, 0, 99, 50, 0, 17, 50},
        {"a page covering the range is centred", false, 200, 1, 10, 10, 1, 17, 166},
        {"vertical at the last position touches the bottom button", true, 200, 0, 99, 10, 90, 166, 17},
        {"vertical at Max - PageSize touches it too", true, 200, 0, 99, 10, 89, 166, 17},
        {"horizontal at Max - PageSize keeps the computed centre", false, 200, 0, 99, 10, 89, 164, 17},
    };
    for (const TOn on : kBoth)
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(OnName(on)) + ": " + c.name);
            const int length = c.length ? c.length : 100 + 2 * B(c.vertical);
            const TRect bounds = c.vertical ? TRect{40, 0, 57, length} : TRect{10, 40, 10 + length, 57};
            const HWND bar = Make(on, c.vertical, bounds, c.min, c.max, c.page, c.pos);
            TacSBWnd* wrapper = Wrap(bar);
            EXPECT_EQ(wrapper->SliderSize(), c.size);
            EXPECT_EQ(Run(bar, c.vertical, Thumb(c.vertical)), std::make_pair(c.start, c.size));
            Unwrap(wrapper);
            Drop(bar);
        }
}

TEST_F(SBWnd, AShortControlCutsBothButtonsToHalfItsLength) {
    for (const TOn on : kBoth) {
        SCOPED_TRACE(OnName(on));
        const HWND bar = Make(on, true, TRect{40, 10, 57, 40}, 0, 99, 10, 0);
        TacSBWnd* wrapper = Wrap(bar);
        EXPECT_EQ(wrapper->Btn1Rect(), (TRect{0, 0, 17, 15}));
        EXPECT_EQ(wrapper->Btn2Rect(), (TRect{0, 15, 17, 30}));
        EXPECT_EQ(Run(bar, true, SectionColours("SCROLLBTNTOP").Border[0]), std::make_pair(0, 15));
        EXPECT_EQ(Run(bar, true, SectionColours("SCROLLBTNBOTTOM").Border[0]), std::make_pair(15, 15));
        Unwrap(wrapper);
        Drop(bar);
    }
}

// Attached the control shows the skin: buttons, tracks and thumb each from
// their section; the left button as long as the skin's own image asks.
TEST_F(SBWnd, TheControlShowsTheSkinsScrollSections) {
    struct TCase {
        bool vertical;
        const char *first, *second, *before, *after;
    };
    const TCase cases[] = {{true, "SCROLLBTNTOP", "SCROLLBTNBOTTOM", "SCROLLBAR1V", "SCROLLBAR2V"},
                           {false, "SCROLLBTNLEFT", "SCROLLBTNRIGHT", "SCROLLBAR1H", "SCROLLBAR2H"}};
    for (const TOn on : kBoth)
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(OnName(on)) + (c.vertical ? " vertical" : " horizontal"));
            const TRect bounds = c.vertical ? TRect{40, 0, 57, 200} : TRect{10, 40, 210, 57};
            const HWND bar = Make(on, c.vertical, bounds, 0, 99, 10, 45);
            TacSBWnd* wrapper = Wrap(bar);
            const int b = B(c.vertical);
            // The skin asks for its left button's own length (RESERVEDBOOLEAN): its frame less the usual 17.
            const int firstLength = c.vertical ? b : skinningtest::kScrollButtonLength + b - 17;
            EXPECT_EQ(Run(bar, c.vertical, SectionColours(c.first).Border[0]), std::make_pair(0, firstLength));
            EXPECT_EQ(Run(bar, c.vertical, SectionColours(c.second).Border[0]), std::make_pair(200 - b, b));
            const TRect thumb = wrapper->SliderRect();
            const int thumbStart = c.vertical ? thumb.Top : thumb.Left;
            const auto before = Run(bar, c.vertical, SectionColours(c.before).Border[0]);
            EXPECT_EQ(before.first, firstLength);
            EXPECT_EQ(before.first + before.second, thumbStart);
            const auto after = Run(bar, c.vertical, SectionColours(c.after).Border[0]);
            EXPECT_EQ(after.first, thumbStart + wrapper->SliderSize());
            EXPECT_EQ(after.first + after.second, 200 - b);
            // The thumb's grip glyph lies in its middle.
            const std::vector<TColor> shown = Shown(bar);
            const int mid = thumbStart + wrapper->SliderSize() / 2;
            const TColor grip = c.vertical ? ShownAt(shown, 17, 8, mid) : ShownAt(shown, 200, mid, 8);
            EXPECT_EQ(grip, SectionColours(c.vertical ? "SCROLLSLIDERV" : "SCROLLSLIDERH").Glyph[0]);
            Unwrap(wrapper);
            Drop(bar);
        }
}

TEST_F(SBWnd, ADisabledControlIgnoresPressesAndIsDrawnInStateZeroFaded) {
    for (const TOn on : kBoth) {
        SCOPED_TRACE(OnName(on));
        const TRect bounds{40, 0, 57, 200};
        const HWND bar = Make(on, true, bounds, 0, 99, 10, 45);
        TParentSpy parent(backdrop_->Handle());
        TacSBWnd* wrapper = Wrap(bar);
        wrapper->FBtn2State = 2;
        if (control_)
            control_->SetEnabled(false);
        else
            EnableWindow(bar, FALSE);
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 5));
        SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 5));
        EXPECT_TRUE(parent.codes.empty());
        EXPECT_EQ(wrapper->FBtn1State, 0);
        EXPECT_EQ(wrapper->CoordToPosition(TPoint{8, 120}), 0);
        InvalidateRect(bar, nullptr, TRUE);
        const std::vector<TColor> shown = Shown(bar);
        const struct {
            const char* section;
            int y;
        } probes[] = {{"SCROLLBTNTOP", 5}, {"SCROLLBTNBOTTOM", 195}, {"SCROLLBAR1V", 30}, {"SCROLLBAR2V", 170}};
        for (const auto& p : probes) {
            const TColor expected = Mix(SectionColours(p.section).Border[0], PlacedColour(bounds.Left + 3, p.y), 0.4);
            EXPECT_TRUE(Near(ShownAt(shown, 17, 3, p.y), expected)) << p.section;
        }
        Unwrap(wrapper);
        Drop(bar);
    }
}

// Holding the down arrow: the standard control's tracking loop sends
// SB_LINEDOWN at once, after the first delay and then at the repeat rate, the
// parent moves the position, and the wrapper shows each new place of the thumb
// with the arrow pressed, all while the press has not returned.
TEST_F(SBWnd, AHeldArrowRepeatsThroughTheControlsLoopAndEachPositionIsPainted) {
    for (const TOn on : kBoth) {
        SCOPED_TRACE(OnName(on));
        const HWND bar = Make(on, true, TRect{40, 0, 57, 200}, 0, 99, 10, 0);
        TacSBWnd* wrapper = Wrap(bar);
        Shown(bar);
        TParentSpy parent(backdrop_->Handle());
        const uint64_t start = Clock().Now();
        std::vector<uint64_t> times;
        std::vector<std::pair<int, int>> thumbs;
        std::vector<TColor> arrows;
        const LPARAM onArrow = MAKELPARAM(8, 195);
        parent.OnScroll = [&](int code) {
            if (code != SB_LINEDOWN) return;
            if (!control_) {
                SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, int(thumbs.size()) + 1, 0};
                SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&si));
            }
            times.push_back(Clock().Now() - start);
            thumbs.push_back(Run(bar, true, Thumb(true)));
            arrows.push_back(ShownAt(Shown(bar), 17, 3, 195));
            if (times.size() < 4)
                Clock().Advance(times.size() == 1 ? kScrollFirstDelay : kScrollRepeatDelay);
            else
                PostMessageW(bar, WM_LBUTTONUP, 0, onArrow);
        };
        const POINT at = Screen(bar, 8, 195);
        SetCursorPos(at.x, at.y);
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, onArrow);

        const uint64_t first = kScrollFirstDelay, rate = kScrollRepeatDelay;
        EXPECT_EQ(times, (std::vector<uint64_t>{0, first, first + rate, first + 2 * rate}));
        // 149 pixels of free track for 90 positions, a 17-pixel thumb.
        EXPECT_EQ(thumbs, (std::vector<std::pair<int, int>>{{18, 17}, {20, 17}, {22, 17}, {24, 17}}));
        const TColor pressed = SectionColours("SCROLLBTNBOTTOM").Border[2];
        EXPECT_EQ(arrows, (std::vector<TColor>(4, pressed)));
        ASSERT_FALSE(parent.codes.empty());
        EXPECT_EQ(parent.codes.back(), SB_ENDSCROLL);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(wrapper->FLockCount, 0);
        EXPECT_EQ(wrapper->FBtn2State, 1) << "released over the arrow it stays hot";
        InvalidateRect(bar, nullptr, FALSE);
        EXPECT_EQ(Run(bar, true, Thumb(true)), std::make_pair(24, 17));
        parent.OnScroll = nullptr;
        Unwrap(wrapper);
        Drop(bar);
    }
}

// A thumb dragged with the mouse through the desktop's input: the standard
// control's loop tracks it, the parent moves the position to each tracked
// place, and the wrapper draws the thumb there while the drag goes on (held)
// and, once let go over it (hot), where the parent finally puts the position.
TEST_F(SBWnd, ADraggedThumbIsDrawnWhereItIsDraggedAndRestsAtThePosition) {
    struct TCase {
        const char* name;
        int finalPos;  // the parent's answer to SB_THUMBPOSITION; -1 the dragged place
        int restsAt;
    };
    const TCase cases[] = {{"the parent takes the dragged place", -1, 116},
                           {"the parent puts it back at the end", 40, 82}};
    for (const TOn on : kBoth)
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(OnName(on)) + ": " + c.name);
            const HWND bar = Make(on, true, TRect{40, 0, 57, 200}, 0, 99, 10, 40);
            TacSBWnd* wrapper = Wrap(bar);
            EXPECT_EQ(Run(bar, true, Thumb(true)), std::make_pair(82, 17));
            if (control_ && c.finalPos >= 0)
                control_->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
                    if (code == scPosition) pos = c.finalPos;
                };
            TParentSpy parent(backdrop_->Handle());
            std::vector<std::pair<int, int>> tracked;
            parent.OnScroll = [&](int code) {
                if (code != SB_THUMBTRACK && code != SB_THUMBPOSITION) return;
                if (!control_) {
                    SCROLLINFO now{sizeof now, SIF_TRACKPOS, 0, 0, 0, 0, 0};
                    GetScrollInfo(bar, SB_CTL, &now);
                    const int pos = code == SB_THUMBPOSITION && c.finalPos >= 0 ? c.finalPos : now.nTrackPos;
                    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
                    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&si));
                }
                if (code == SB_THUMBTRACK) tracked.push_back(Run(bar, true, Thumb(true, 2)));
            };
            // 33 pixels down the track from a grip inside the thumb: position 60.
            DesktopMouseButton(TDesktopButton::Left, true, Screen(bar, 8, 90));
            DesktopMouseMove(Screen(bar, 8, 123));
            DesktopMouseButton(TDesktopButton::Left, false, Screen(bar, 8, 123));
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);

            EXPECT_EQ(parent.codes, (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
            EXPECT_EQ(tracked, (std::vector<std::pair<int, int>>{{116, 17}}));
            EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), c.finalPos >= 0 ? c.finalPos : 60);
            EXPECT_EQ(wrapper->ScrollCode, kSBCodeEnded);
            InvalidateRect(bar, nullptr, FALSE);
            const int state = wrapper->FSliderState;
            EXPECT_EQ(state, c.finalPos >= 0 ? 0 : 1) << "hot only when let go over the thumb";
            EXPECT_EQ(Run(bar, true, Thumb(true, state)), std::make_pair(c.restsAt, 17));
            parent.OnScroll = nullptr;
            Unwrap(wrapper);
            Drop(bar);
        }
}

// The pointer over the control: the part under it hot, the track with it;
// gone from the control, everything normal again.
TEST_F(SBWnd, ThePartUnderThePointerIsHotUntilThePointerLeaves) {
    for (const TOn on : kBoth) {
        SCOPED_TRACE(OnName(on));
        const HWND bar = Make(on, true, TRect{40, 0, 57, 200}, 0, 99, 10, 45);
        TacSBWnd* wrapper = Wrap(bar);
        const auto pump = [] { Application().ProcessMessages(); };
        const auto shownStates = [&] {
            const std::vector<TColor> shown = Shown(bar);
            const auto state = [&](const char* section, int y) {
                const std::vector<TColor>& border = SectionColours(section).Border;
                const auto found = std::find(border.begin(), border.end(), ShownAt(shown, 17, 3, y));
                return found == border.end() ? -1 : int(found - border.begin());
            };
            return std::vector<int>{state("SCROLLBTNTOP", 5), state("SCROLLBAR1V", 40), state("SCROLLSLIDERV", 95),
                                    state("SCROLLBAR2V", 150), state("SCROLLBTNBOTTOM", 195)};
        };
        DesktopMouseMove(Screen(bar, 8, 5));
        pump();
        EXPECT_EQ(shownStates(), (std::vector<int>{1, 1, 0, 1, 0})) << "over the top arrow";
        DesktopMouseMove(Screen(bar, 8, 95));
        pump();
        EXPECT_EQ(shownStates(), (std::vector<int>{0, 1, 1, 1, 0})) << "over the thumb";
        DesktopMouseMove(Screen(backdrop_->Handle(), 200, 150));
        pump();
        EXPECT_EQ(shownStates(), (std::vector<int>{0, 0, 0, 0, 0})) << "gone to the backdrop";
        Unwrap(wrapper);
        Drop(bar);
    }
}

// A raw window's values changed by the messages that reach only the window
// (no SBM_SETSCROLLINFO) are shown too.
TEST_F(SBWnd, ValuesSetOnTheWindowAloneAreShown) {
    struct TCase {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        int start, size;
    };
    const TCase cases[] = {
        {"SBM_SETPOS", SBM_SETPOS, 45, TRUE, 90, 17},
        {"SBM_SETRANGE to one page", SBM_SETRANGE, 0, 9, 17, 166},
        {"SBM_SETRANGEREDRAW: the position clamped to the last", SBM_SETRANGEREDRAW, 0, 20, 104, 79},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND bar = Make(TOn::Raw, true, TRect{40, 0, 57, 200}, 0, 99, 10, 40);
        TacSBWnd* wrapper = Wrap(bar);
        Shown(bar);
        SendMessageW(bar, c.msg, c.wParam, c.lParam);
        EXPECT_EQ(Run(bar, true, Thumb(true)), std::make_pair(c.start, c.size));
        EXPECT_EQ(wrapper->FLockCount, 0);
        Unwrap(wrapper);
        Drop(bar);
    }
}

// Printing the control draws what the screen shows.
TEST_F(SBWnd, PrintingDrawsTheSkinnedControl) {
    for (const TOn on : kBoth) {
        SCOPED_TRACE(OnName(on));
        const HWND bar = Make(on, false, TRect{10, 40, 210, 57}, 0, 99, 10, 45);
        TacSBWnd* wrapper = Wrap(bar);
        const std::vector<TColor> shown = Shown(bar);
        skinningtest::TMemoryDC dc(200, 17);
        SendMessageW(bar, WM_PRINT, WPARAM(dc.Handle()), PRF_CLIENT);
        std::vector<TColor> printed;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 200; ++x) printed.push_back(skinningtest::DcPixel(dc.Handle(), x, y));
        EXPECT_EQ(printed, shown);
        Unwrap(wrapper);
        Drop(bar);
    }
}

// The skin's commands: the control says it is skinned and names the
// application; a repaint asked for while the control was updating is done.
TEST_F(SBWnd, SkinCommandsAreAnsweredAndARepaintIsDone) {
    for (const TOn on : kBoth) {
        SCOPED_TRACE(OnName(on));
        const HWND bar = Make(on, true, TRect{40, 0, 57, 200}, 0, 99, 10, 0);
        TacSBWnd* wrapper = Wrap(bar);
        Shown(bar);
        EXPECT_EQ(SendSkinCommandToWnd(bar, SkinCmdIsSkinned), 1);
        EXPECT_EQ(SendSkinCommandToWnd(bar, SkinCmdGetApplication), LRESULT(&Application()));
        wrapper->SkinData->SetUpdating(true);
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 45, 0};
        SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&si));
        SendSkinCommandToWnd(bar, SkinCmdRepaint);
        EXPECT_FALSE(wrapper->SkinData->UpdatingFlag());
        EXPECT_EQ(Run(bar, true, Thumb(true)), std::make_pair(90, 17));
        Unwrap(wrapper);
        Drop(bar);
    }
}

// Keys go to the standard control, which tells the parent; a TScrollBar
// moves and the wrapper shows the new place.
TEST_F(SBWnd, AKeyMovesATScrollBarAndTheNewPlaceIsShown) {
    struct TCase {
        WPARAM key;
        int start;
    };
    // A 17-pixel thumb: its centre at 25 for position 0 (17 + 17 div 2), its
    // start 25 - 8.5 rounded half to even.
    for (const TCase c : {TCase{VK_END, 166}, TCase{VK_NEXT, 18}, TCase{VK_HOME, 16}}) {
        SCOPED_TRACE(c.key);
        const HWND bar = Make(TOn::Framework, true, TRect{40, 0, 57, 200}, 0, 99, 10, 0);
        TacSBWnd* wrapper = Wrap(bar);
        control_->SetPosition(c.key == VK_HOME ? 50 : 0);
        Shown(bar);
        SendMessageW(bar, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(Run(bar, true, Thumb(true)), std::make_pair(c.start, 17));
        EXPECT_EQ(wrapper->FLockCount, 0);
        Unwrap(wrapper);
        Drop(bar);
    }
}

// The redraw lock counts "off" requests; an "on" without an "off" leaves
// nothing locked, so a change afterwards neither hangs nor leaves the control
// frozen, while requests still standing are kept.
TEST_F(SBWnd, TheRedrawLockNeverGoesBelowNothing) {
    struct TCase {
        const char* name;
        int offs, ons;
        UINT change;
        int locked;
    };
    const TCase cases[] = {
        {"on without off, then CM_CHANGED", 0, 1, CM_CHANGED, 0},
        {"on twice after one off, then SBM_SETSCROLLINFO", 1, 2, SBM_SETSCROLLINFO, 0},
        {"two offs standing through CM_CHANGED", 2, 0, CM_CHANGED, 2},
    };
    for (const TOn on : kBoth)
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(OnName(on)) + ": " + c.name);
            const HWND bar = Make(on, true, TRect{40, 0, 57, 200}, 0, 99, 10, 0);
            TacSBWnd* wrapper = Wrap(bar);
            Shown(bar);
            for (int i = 0; i < c.offs; ++i) SendMessageW(bar, WM_SETREDRAW, 0, 0);
            for (int i = 0; i < c.ons; ++i) SendMessageW(bar, WM_SETREDRAW, 1, 0);
            EXPECT_GE(wrapper->FLockCount, 0);
            SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 45, 0};
            if (c.change == CM_CHANGED) {
                if (control_)
                    control_->SetPosition(45); // its values, then CM_CHANGED on itself
                else
                    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&si));
                SendMessageW(bar, CM_CHANGED, 0, 0);
            } else {
                EXPECT_EQ(SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&si)), 45) << "the control's answer";
            }
            EXPECT_EQ(wrapper->FLockCount, c.locked);
            for (int i = 0; i < c.locked; ++i) SendMessageW(bar, WM_SETREDRAW, 1, 0);
            EXPECT_EQ(wrapper->FLockCount, 0);
            // Painted at the new place: the control was never left frozen.
            InvalidateRect(bar, nullptr, FALSE);
            EXPECT_EQ(Run(bar, true, Thumb(true)), std::make_pair(90, 17));
            Unwrap(wrapper);
            Drop(bar);
        }
}

// WM_NCPAINT stops at the wrapper; detached, the control's own procedure
// gets every message again and shows exactly its unskinned pixels.
TEST_F(SBWnd, TheFrameIsNeverPaintedByTheControlAndDetachingGivesItBack) {
    for (const TOn on : kBoth) {
        SCOPED_TRACE(OnName(on));
        const HWND bar = Make(on, true, TRect{40, 0, 57, 200}, 0, 99, 10, 45);
        int ncPaints = 0;
        WNDPROC before = nullptr, spyInstance = nullptr;
        TWindowProc original;
        if (control_) {
            original = control_->WindowProc();
            control_->SetWindowProc([&](TMessage& m) {
                if (m.Msg == WM_NCPAINT) ++ncPaints;
                original(m);
            });
        } else {
            before = WNDPROC(GetWindowLongPtrW(bar, GWLP_WNDPROC));
            spyInstance = MakeObjectInstance([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                if (msg == WM_NCPAINT) ++ncPaints;
                return CallWindowProcW(before, h, msg, wp, lp);
            });
            SetWindowLongPtrW(bar, GWLP_WNDPROC, LONG_PTR(spyInstance));
        }
        InvalidateRect(bar, nullptr, TRUE);
        const std::vector<TColor> unskinned = Shown(bar);

        TacSBWnd* wrapper = Wrap(bar);
        const std::vector<TColor> skinned = Shown(bar);
        EXPECT_NE(skinned, unskinned);
        ncPaints = 0;
        SendMessageW(bar, WM_NCPAINT, 1, 0);
        SetWindowPos(bar, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        EXPECT_EQ(ncPaints, 0);

        Unwrap(wrapper);
        if (!control_) {
            EXPECT_EQ(WNDPROC(GetWindowLongPtrW(bar, GWLP_WNDPROC)), spyInstance);
        }
        ncPaints = 0;
        SendMessageW(bar, WM_NCPAINT, 1, 0);
        EXPECT_EQ(ncPaints, 1) << "the control's own procedure is reached again";
        InvalidateRect(bar, nullptr, TRUE);
        EXPECT_EQ(Shown(bar), unskinned);
        if (control_) {
            control_->SetWindowProc(original);
        } else {
            SetWindowLongPtrW(bar, GWLP_WNDPROC, LONG_PTR(before));
            FreeObjectInstance(spyInstance);
        }
        Drop(bar);
    }
}

} // namespace sbwndtest
