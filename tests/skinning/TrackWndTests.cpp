// The track bar's wrapper on the platform's own "msctls_trackbar32" windows,
// standing on a backdrop whose pixels tell their places: the section, the
// channel, the ticks and the thumb from the skin's "TRACKBAR" images, laid
// out from what the control answers; the thumb image turned toward ticks on
// its top or left side and left at its own size on a 23-pixel thumb; the
// pressed state while the button is held; the disabled fade; a skin without
// the images; tick counts the control may answer; the control given back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommonCtrlFixture.h"
#include "PixelProbes.h"
#include "RecordingProc.h"
#include "WrapperRelease.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/TrackWnd.h"
#include "skins/SkinManager.h"

namespace trackwndtest {

using commonctrltest::Mix;
using commonctrltest::Near;
using commonctrltest::PlacedColour;
using skinningtest::BitmapPixel;
using skinningtest::MaskColours;
using skinningtest::SectionColours;
using skinningtest::Shown;

constexpr TRect kHorizontal{20, 20, 220, 60};  // 200 x 40
constexpr TRect kVertical{240, 10, 280, 190};  // 40 x 180
constexpr int kTickWidth = skinningtest::kTickWidth, kTickLength = skinningtest::kTickLength;
constexpr int kThumbWidth = skinningtest::kThumbWidth, kThumbHeight = skinningtest::kThumbHeight;

TRect ToRect(const RECT& r) { return TRect{int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

// What the control itself answers, unturned.
TRect ControlThumb(HWND track) {
    RECT r{};
    SendMessageW(track, TBM_GETTHUMBRECT, 0, LPARAM(&r));
    return ToRect(r);
}
TRect ControlChannel(HWND track) {
    RECT r{};
    SendMessageW(track, TBM_GETCHANNELRECT, 0, LPARAM(&r));
    return ToRect(r);
}

// A procedure in front of the control's own one that answers TBM_GETNUMTICS
// with a count of its own, as a foreign track bar may.
class TTickCountOverride {
public:
    TTickCountOverride(HWND window, int count) : window_(window), count_(count) {
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == TBM_GETNUMTICS) return count_;
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TTickCountOverride() {
        if (IsWindow(window_) && WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == instance_)
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(instance_);
    }

private:
    HWND window_;
    int count_;
    WNDPROC previous_ = nullptr;
    WNDPROC instance_ = nullptr;
};

class TrackWnd : public commonctrltest::TCommonCtrlTest {
protected:
    void TearDown() override {
        for (TacTrackWnd*& w : wrappers_) skinningtest::ReleaseWrapper(wrappers_, w);
        TCommonCtrlTest::TearDown();
    }

    // A track bar on the range 0 .. 4 (five ticks with TBS_AUTOTICKS).
    HWND Track(DWORD style, const TRect& bounds = kHorizontal) {
        const HWND track = Child(u"msctls_trackbar32", style, bounds);
        SendMessageW(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 4));
        return track;
    }
    TacTrackWnd* Wrap(HWND track, const char16_t* section = u"TRACKBAR") {
        auto* wrapper = new TacTrackWnd(track, nullptr, &Manager(), section);
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacTrackWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }
    // The wrapper's image after a paint of its window.
    static TColor Px(TacTrackWnd* wrapper, int x, int y) {
        return BitmapPixel(wrapper->SkinData->FCacheBmp, x, y);
    }
    static void Repaint(HWND window) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    static TColor Background(int state = 0) {
        const auto& s = SectionColours("TRACKBAR");
        return state ? s.HotColor : s.Color;
    }
    // The colour of row Y of the wrapper's image from Left to Right (exclusive)
    // when it is all one colour, else the key colour.
    static TColor RowColour(TacTrackWnd* wrapper, int y, int left, int right) {
        const TColor first = Px(wrapper, left, y);
        for (int x = left + 1; x < right; ++x)
            if (Px(wrapper, x, y) != first) return 0xFF00FF;
        return first;
    }

    std::vector<TacTrackWnd*> wrappers_;
};

TEST_F(TrackWnd, PaintsSectionChannelTicksAndThumbFromTheSkinAndWarnsTheParent) {
    skinningtest::TRecordingProc parentLog(backdrop_->Handle());
    const HWND track = Track(TBS_AUTOTICKS);
    TacTrackWnd* wrapper = Wrap(track);
    Repaint(track);
    EXPECT_GE(parentLog.Count(SkinMessage), 1);
    bool warned = false;
    for (const TMessage& m : parentLog.Skin())
        warned |= SkinCommandOf(m.WParam) == SkinCmdBeforeChildPaint && m.LParam == 0;
    EXPECT_TRUE(warned) << "the parent hears of the child's paint";

    const TRect channel = ControlChannel(track), thumb = ControlThumb(track);
    ASSERT_EQ(thumb.Width(), 10);
    EXPECT_EQ(Px(wrapper, 1, 1), Background());
    // The channel image is narrowed to its own thickness, centred on the
    // control's channel, its edges in the image's colour.
    const auto& channelImage = MaskColours("TRACKBAR", "SLIDERCHANNEL");
    const int top = channel.Top + (channel.Height() - skinningtest::kChannelThickness + 1) / 2;
    EXPECT_EQ(Px(wrapper, 100, top + 1), channelImage.States[0]);
    EXPECT_EQ(Px(wrapper, 100, top - 1), Background());
    // The scaled thumb: the image's top half above its bottom half.
    const auto& thumbImage = MaskColours("TRACKBAR", "SLIDERMASK");
    const int cx = (thumb.Left + thumb.Right) / 2;
    EXPECT_TRUE(Near(Px(wrapper, cx, thumb.Top + 4), thumbImage.States[0]));
    EXPECT_TRUE(Near(Px(wrapper, cx, thumb.Bottom - 5), thumbImage.Second[0]));
}

// Five automatic ticks 43.5 pixels apart from x 13: 13, 56, 100, 144, 187
// (halves to even); each tick image ends at its place.
TEST_F(TrackWnd, AutomaticTicksAreEvenlySpacedRoundedHalvesToEven) {
    const HWND track = Track(TBS_AUTOTICKS);
    TacTrackWnd* wrapper = Wrap(track);
    Repaint(track);
    const TRect channel = ControlChannel(track), thumb = ControlThumb(track);
    const int y = channel.Bottom + (thumb.Height() - channel.Height()) / 2 + 2 + kTickLength / 2;
    const TColor tick = MaskColours("TRACKBAR", "TICKHORZ").States[0];
    // Each run of tick colour ends just before its tick's place.
    std::vector<int> ends;
    for (int x = 0; x + 1 < kHorizontal.Width(); ++x)
        if (Px(wrapper, x, y) == tick && Px(wrapper, x + 1, y) != tick) ends.push_back(x + 1);
    EXPECT_EQ(ends, (std::vector<int>{13, 56, 100, 144, 187}));
    EXPECT_DOUBLE_EQ(wrapper->iStep, 43.5);
}

TEST_F(TrackWnd, TickStylesDrawTheirRows) {
    struct TCase {
        const char* name;
        DWORD style;
        bool above, below;
    } cases[] = {
        {"bottom", TBS_AUTOTICKS, false, true},
        {"top", TBS_AUTOTICKS | TBS_TOP, true, false},
        {"both", TBS_AUTOTICKS | TBS_BOTH, true, true},
        {"none", TBS_AUTOTICKS | TBS_NOTICKS, false, false},
        {"none on both sides", TBS_AUTOTICKS | TBS_BOTH | TBS_NOTICKS, false, false},
    };
    const TColor tick = MaskColours("TRACKBAR", "TICKHORZ").States[0];
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND track = Track(c.style);
        TacTrackWnd* wrapper = Wrap(track);
        Repaint(track);
        const TRect channel = ControlChannel(track), thumb = ControlThumb(track);
        const int gap = (thumb.Height() - channel.Height()) / 2 + 2;
        const int aboveRow = channel.Top - gap - wrapper->TickHeight + kTickLength / 2;
        const int belowRow = channel.Bottom + gap + kTickLength / 2;
        // The middle tick (x 100) and the space between it and the next.
        EXPECT_EQ(Px(wrapper, 98, aboveRow) == tick, c.above);
        EXPECT_EQ(Px(wrapper, 98, belowRow) == tick, c.below);
        EXPECT_EQ(Px(wrapper, 120, aboveRow), Background());
        EXPECT_EQ(Px(wrapper, 120, belowRow), Background());
        Release(wrapper);
        DestroyWindow(track);
    }
}

// A track bar that answers one tick has no step between ticks: the tick
// stands where the thumb's centre starts; none draws none.
TEST_F(TrackWnd, OneTickStandsAtTheStartAndNoneDrawsNothing) {
    struct TCase {
        const char* name;
        DWORD style;
        int count;
        std::vector<int> ticks;  // the tick's place along the bar
    } cases[] = {
        {"one, automatic", TBS_AUTOTICKS, 1, {13}},
        {"one, placed", 0, 1, {13}},
        {"none, automatic", TBS_AUTOTICKS, 0, {}},
        {"none, placed", 0, 0, {}},
        {"one, vertical", TBS_AUTOTICKS | TBS_VERT, 1, {13}},
        {"none, vertical", TBS_AUTOTICKS | TBS_VERT, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = c.style & TBS_VERT;
        const HWND track = Track(c.style, vertical ? kVertical : kHorizontal);
        TTickCountOverride count(track, c.count);
        TacTrackWnd* wrapper = Wrap(track);
        Repaint(track);
        EXPECT_EQ(wrapper->TicksArray().size(), size_t(c.count));
        const TRect channel = ControlChannel(track), thumb = ControlThumb(track);
        if (!vertical) {
            const int y = channel.Bottom + (thumb.Height() - channel.Height()) / 2 + 2 + kTickLength / 2;
            for (int x = 0; x < kHorizontal.Width(); ++x) {
                const bool inTick = !c.ticks.empty() && x >= c.ticks[0] - kTickWidth && x < c.ticks[0];
                ASSERT_EQ(Px(wrapper, x, y),
                          inTick ? MaskColours("TRACKBAR", "TICKHORZ").States[0] : Background()) << x;
            }
        } else {
            // The control answers the channel turned: its width is the vertical thickness.
            const int x = channel.Bottom + (thumb.Width() - channel.Height()) / 2 + 2 + kTickLength / 2;
            for (int y = 0; y < kVertical.Height(); ++y) {
                const bool inTick = !c.ticks.empty() && y >= c.ticks[0] - kTickWidth && y < c.ticks[0];
                ASSERT_EQ(Px(wrapper, x, y),
                          inTick ? MaskColours("TRACKBAR", "TICKVERT").States[0] : Background()) << y;
            }
        }
        Release(wrapper);
        DestroyWindow(track);
    }
}

// A bar without automatic ticks shows the application's ticks where the
// control puts them, not evenly spaced: ends 0 and 10, a tick at 3.
TEST_F(TrackWnd, PlacedTicksStandWhereTheControlPutsThem) {
    const HWND track = Child(u"msctls_trackbar32", 0, kHorizontal);
    SendMessageW(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    SendMessageW(track, TBM_SETTIC, 0, 3);
    TacTrackWnd* wrapper = Wrap(track);
    Repaint(track);
    const int placed = int(SendMessageW(track, TBM_GETTICPOS, 0, 0));
    ASSERT_EQ(SendMessageW(track, TBM_GETNUMTICS, 0, 0), 3);
    ASSERT_NE(placed, 100) << "the placed tick must lie away from the middle";
    const TRect channel = ControlChannel(track), thumb = ControlThumb(track);
    const int y = channel.Bottom + (thumb.Height() - channel.Height()) / 2 + 2 + kTickLength / 2;
    const TColor tick = MaskColours("TRACKBAR", "TICKHORZ").States[0];
    for (const int at : {13, placed, 187}) EXPECT_EQ(Px(wrapper, at - 2, y), tick) << at;
    EXPECT_EQ(Px(wrapper, 98, y), Background()) << "nothing in the middle";
}

// The thumb image is turned toward ticks on the top (left) side, and scaled
// to the thumb (20 pixels thick here) with resampling.
TEST_F(TrackWnd, TheThumbImagePointsAtTheTicks) {
    struct TCase {
        const char* name;
        DWORD style;
        bool mirrored;
    } cases[] = {
        {"horizontal, ticks below", TBS_AUTOTICKS, false},
        {"horizontal, ticks above", TBS_AUTOTICKS | TBS_TOP, true},
        {"horizontal, ticks on both sides", TBS_AUTOTICKS | TBS_BOTH, false},
        {"vertical, ticks right", TBS_AUTOTICKS | TBS_VERT, false},
        {"vertical, ticks left", TBS_AUTOTICKS | TBS_VERT | TBS_LEFT, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = c.style & TBS_VERT;
        const HWND track = Track(c.style, vertical ? kVertical : kHorizontal);
        SendMessageW(track, TBM_SETPOS, TRUE, 2);
        TacTrackWnd* wrapper = Wrap(track);
        Repaint(track);
        const auto& image = MaskColours("TRACKBAR", vertical ? "SLIDERVMASK" : "SLIDERMASK");
        const TRect r = ControlThumb(track);
        ASSERT_EQ(vertical ? r.Width() : r.Height(), 20);
        // A pixel well inside the first half (top or left) and one in the second.
        const TPoint first = vertical ? TPoint{r.Left + 4, (r.Top + r.Bottom) / 2}
                                      : TPoint{(r.Left + r.Right) / 2, r.Top + 4};
        const TPoint second = vertical ? TPoint{r.Right - 5, first.Y} : TPoint{first.X, r.Bottom - 5};
        const TColor firstColour = c.mirrored ? image.Second[0] : image.States[0];
        const TColor secondColour = c.mirrored ? image.States[0] : image.Second[0];
        EXPECT_TRUE(Near(Px(wrapper, first.X, first.Y), firstColour)) << std::hex << Px(wrapper, first.X, first.Y);
        EXPECT_TRUE(Near(Px(wrapper, second.X, second.Y), secondColour)) << std::hex << Px(wrapper, second.X, second.Y);
        Release(wrapper);
        DestroyWindow(track);
    }
}

// A 23-pixel thumb shows the 11 x 19 image pixel for pixel, centred, turned
// over with the ticks on top; what lies around it stays the background.
TEST_F(TrackWnd, A23PixelThumbIsNeverScaled) {
    struct TCase {
        const char* name;
        DWORD style;
        bool mirrored;
    } cases[] = {
        {"ticks below", TBS_AUTOTICKS | TBS_FIXEDLENGTH, false},
        {"ticks above", TBS_AUTOTICKS | TBS_FIXEDLENGTH | TBS_TOP, true},
        {"no ticks", TBS_AUTOTICKS | TBS_FIXEDLENGTH | TBS_NOTICKS, false},
    };
    const auto& image = MaskColours("TRACKBAR", "SLIDERMASK");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND track = Track(c.style);
        SendMessageW(track, TBM_SETTHUMBLENGTH, 23, 0);
        SendMessageW(track, TBM_SETPOS, TRUE, 2);
        TacTrackWnd* wrapper = Wrap(track);
        Repaint(track);
        const TRect r = ControlThumb(track);
        ASSERT_EQ(r.Height(), 23);
        ASSERT_EQ(r.Width(), kThumbWidth);
        const int top = r.Top + (23 - kThumbHeight) / 2;
        for (int gy = 0; gy < kThumbHeight; ++gy)
            for (int gx = 0; gx < kThumbWidth; ++gx) {
                const bool corner = (gx == 0 || gx == kThumbWidth - 1) && (gy == 0 || gy == kThumbHeight - 1);
                if (corner) continue;
                const int row = c.mirrored ? kThumbHeight - 1 - gy : gy;
                const TColor expected = row < kThumbHeight / 2 ? image.States[0] : image.Second[0];
                ASSERT_EQ(Px(wrapper, r.Left + gx, top + gy), expected) << gx << "," << gy;
            }
        // Above and below the image, the thumb's rows show no part of it.
        for (const int y : {r.Top, r.Top + 1, r.Bottom - 2, r.Bottom - 1})
            for (int x = r.Left; x < r.Right; ++x) {
                const TColor shown = Px(wrapper, x, y);
                EXPECT_NE(shown, image.States[0]) << x << "," << y;
                EXPECT_NE(shown, image.Second[0]) << x << "," << y;
            }
        Release(wrapper);
        DestroyWindow(track);
    }
}

// While the left button is held on the control, background, ticks and thumb
// take their state 1, shown at once; the release brings state 0 back.
TEST_F(TrackWnd, HoldingTheButtonShowsStateOne) {
    const HWND track = Track(TBS_AUTOTICKS);
    TacTrackWnd* wrapper = Wrap(track);
    Repaint(track);
    const TRect channel = ControlChannel(track), thumb = ControlThumb(track);
    const int tickRow = channel.Bottom + (thumb.Height() - channel.Height()) / 2 + 2 + kTickLength / 2;
    const auto& thumbImage = MaskColours("TRACKBAR", "SLIDERMASK");
    const auto& tickImage = MaskColours("TRACKBAR", "TICKHORZ");
    const int cx = (thumb.Left + thumb.Right) / 2;
    struct TStep {
        const char* name;
        UINT message;
        int state;
    } steps[] = {{"pressed", WM_LBUTTONDOWN, 1}, {"released", WM_LBUTTONUP, 0}};
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.name);
        SendMessageW(track, s.message, s.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(cx, thumb.Top + 8));
        EXPECT_EQ(wrapper->bMousePressed, s.state == 1);
        const std::vector<TColor> shown = Shown(track);
        EXPECT_EQ(shown[size_t(1 * kHorizontal.Width() + 1)], Background(s.state));
        EXPECT_EQ(Px(wrapper, 98, tickRow), tickImage.States[size_t(s.state)]);
        EXPECT_TRUE(Near(Px(wrapper, cx, thumb.Top + 4), thumbImage.States[size_t(s.state)]));
        EXPECT_TRUE(Near(Px(wrapper, cx, thumb.Bottom - 5), thumbImage.Second[size_t(s.state)]));
    }
}

// Another window taking the mouse ends the press without a button-up.
TEST_F(TrackWnd, LosingTheMouseEndsThePress) {
    const HWND track = Track(TBS_AUTOTICKS);
    TacTrackWnd* wrapper = Wrap(track);
    const TRect thumb = ControlThumb(track);
    SendMessageW(track, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((thumb.Left + thumb.Right) / 2, thumb.Top + 8));
    ASSERT_TRUE(wrapper->bMousePressed);
    SetCapture(backdrop_->Handle());
    EXPECT_FALSE(wrapper->bMousePressed);
    ReleaseCapture();
    EXPECT_EQ(Shown(track)[size_t(kHorizontal.Width() + 1)], Background(0));
}

// Disabled, every pixel keeps 40 percent of itself over 60 percent of what
// the parent shows there.
TEST_F(TrackWnd, ADisabledBarFadesIntoItsParent) {
    const HWND track = Track(TBS_AUTOTICKS);
    TacTrackWnd* wrapper = Wrap(track);
    Repaint(track);
    const TRect channel = ControlChannel(track);
    const int channelRow = channel.Top + (channel.Height() - skinningtest::kChannelThickness + 1) / 2 + 1;
    const TPoint probes[] = {{1, 1}, {150, 35}, {100, channelRow}};
    std::vector<TColor> enabled;
    for (const TPoint& p : probes) enabled.push_back(Px(wrapper, p.X, p.Y));
    EnableWindow(track, FALSE);
    Repaint(track);
    for (size_t i = 0; i < std::size(probes); ++i) {
        const TPoint p = probes[i];
        const TColor expected = Mix(enabled[i], PlacedColour(kHorizontal.Left + p.X, kHorizontal.Top + p.Y), 0.4);
        EXPECT_TRUE(Near(Px(wrapper, p.X, p.Y), expected)) << p.X << "," << p.Y << " " << std::hex
                                                            << Px(wrapper, p.X, p.Y) << " " << expected;
    }
}

// Without a "TRACKBAR" section the control shows its own section only.
TEST_F(TrackWnd, WithoutTheTrackBarSectionOnlyTheControlsSectionIsPainted) {
    const HWND track = Track(TBS_AUTOTICKS | TBS_BOTH);
    TacTrackWnd* wrapper = Wrap(track, u"PANEL");
    Repaint(track);
    const TColor panel = SectionColours("PANEL").Color;
    const TRect channel = ControlChannel(track);
    const int channelRow = channel.Top + (channel.Height() - skinningtest::kChannelThickness + 1) / 2 + 1;
    ASSERT_EQ(Px(wrapper, 100, channelRow), MaskColours("TRACKBAR", "SLIDERCHANNEL").States[0]);

    skintest::TTestSkin skin = skinningtest::MakeSkinningSkin();
    skin.Settings.Name = "NoTrackBar";
    const size_t at = skin.Options.find("[TRACKBAR]");
    ASSERT_NE(at, std::string::npos);
    skin.Options.replace(at, 10, "[SLIDERBAR]");
    skintest::WriteSkinFolder(skin, Folder());
    Manager().SetSkinName(u"NoTrackBar");
    ASSERT_TRUE(Manager().Active());
    ASSERT_LT(Manager().GetSkinIndex(u"TRACKBAR"), 0);

    Repaint(track);
    EXPECT_LT(wrapper->TrackBarNdx, 0);
    for (int y = 0; y < kHorizontal.Height(); ++y)
        ASSERT_EQ(RowColour(wrapper, y, 0, kHorizontal.Width()), panel) << "row " << y;
}

// A skin without tick images gets plain ticks: 2 x 4 frames, shadow on the
// left and top, white on the right and bottom, starting at their places.
TEST_F(TrackWnd, WithoutTickImagesTicksArePlainFrames) {
    const HWND horizontal = Track(TBS_AUTOTICKS);
    const HWND vertical = Track(TBS_AUTOTICKS | TBS_VERT, kVertical);
    TacTrackWnd* horizontalWrapper = Wrap(horizontal);
    TacTrackWnd* verticalWrapper = Wrap(vertical);

    skintest::TTestSkin skin = skinningtest::MakeSkinningSkin();
    skin.Settings.Name = "NoTickImages";
    for (const char* key : {"\nTICKHORZ=", "\nTICKVERT="})
        for (size_t at; (at = skin.Options.find(key)) != std::string::npos;)
            skin.Options.erase(at + 1, skin.Options.find('\n', at + 1) - at);
    skintest::WriteSkinFolder(skin, Folder());
    Manager().SetSkinName(u"NoTickImages");
    ASSERT_TRUE(Manager().Active());
    const int section = Manager().GetSkinIndex(u"TRACKBAR");
    ASSERT_GE(section, 0);
    ASSERT_LT(Manager().GetMaskIndex(section, u"TRACKBAR", u"TICKHORZ"), 0);
    ASSERT_LT(Manager().GetMaskIndex(section, u"TRACKBAR", u"TICKVERT"), 0);
    Repaint(horizontal);
    Repaint(vertical);

    const TColor shadow = TColor(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF), white = 0xFFFFFF;
    // The middle tick of each bar (100 along the horizontal one, 90 along the vertical one).
    const TRect hc = ControlChannel(horizontal), ht = ControlThumb(horizontal);
    const TPoint h{100, hc.Bottom + (ht.Height() - hc.Height()) / 2 + 2};
    EXPECT_EQ(Px(horizontalWrapper, h.X, h.Y + 1), shadow);
    EXPECT_EQ(Px(horizontalWrapper, h.X + 1, h.Y + 1), white);
    EXPECT_EQ(Px(horizontalWrapper, h.X + 2, h.Y + 1), Background());
    EXPECT_EQ(Px(horizontalWrapper, h.X, h.Y + 4), Background());
    const TRect vc = ControlChannel(vertical), vt = ControlThumb(vertical);
    ASSERT_EQ(SendMessageW(vertical, TBM_GETNUMTICS, 0, 0), 5);
    const int middle = vc.Left + vt.Height() / 2 + (vc.Width() - vt.Height()) / 2;
    const TPoint v{vc.Bottom + (vt.Width() - vc.Height()) / 2 + 2, middle};
    EXPECT_EQ(Px(verticalWrapper, v.X + 1, v.Y), shadow);
    EXPECT_EQ(Px(verticalWrapper, v.X + 1, v.Y + 1), white);
    EXPECT_EQ(Px(verticalWrapper, v.X + 1, v.Y + 2), Background());
    EXPECT_EQ(Px(verticalWrapper, v.X + 4, v.Y), Background());
}

// A vertical bar's channel lies along it, the image narrowed across it; a
// bar without a thumb shows none.
TEST_F(TrackWnd, AVerticalChannelStandsUpAndABarWithoutThumbShowsNone) {
    const HWND track = Track(TBS_AUTOTICKS | TBS_VERT | TBS_NOTHUMB, kVertical);
    TacTrackWnd* wrapper = Wrap(track);
    Repaint(track);
    const TRect turned = ControlChannel(track);
    const TRect channel{turned.Top, turned.Left, turned.Bottom, turned.Right};
    EXPECT_EQ(wrapper->ChannelRect(), channel);
    const int frame = skinningtest::kChannelLength;
    const int left = channel.Left + (channel.Width() - frame + 1) / 2;
    const TColor edge = MaskColours("TRACKBAR", "SLIDERCHANNEL").States[0];
    // Down the middle of the bar's length: the image's left edge, then nothing
    // left of the image.
    for (int y = channel.Top + skinningtest::kBorderMargin; y < channel.Bottom - skinningtest::kBorderMargin; ++y) {
        ASSERT_EQ(Px(wrapper, left + 1, y), edge) << y;
        if (left > 0) {
            ASSERT_EQ(Px(wrapper, left - 1, y), Background()) << y;
        }
    }
    const auto& thumbImage = MaskColours("TRACKBAR", "SLIDERVMASK");
    const TRect thumb = ControlThumb(track);
    for (int y = thumb.Top; y < thumb.Bottom; ++y)
        for (int x = thumb.Left; x < thumb.Right; ++x) {
            const TColor shown = Px(wrapper, x, y);
            ASSERT_NE(shown, thumbImage.States[0]) << x << "," << y;
            ASSERT_NE(shown, thumbImage.Second[0]) << x << "," << y;
        }
}

// Taken off, the control's own procedure and its own pixels are back exactly.
TEST_F(TrackWnd, DetachedTheControlIsItsOwnAgain) {
    struct TCase {
        const char* name;
        DWORD style;
        TRect bounds;
    } cases[] = {
        {"horizontal", TBS_AUTOTICKS | TBS_BOTH, kHorizontal},
        {"vertical", TBS_AUTOTICKS | TBS_VERT, kVertical},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND track = Track(c.style, c.bounds);
        SendMessageW(track, TBM_SETPOS, TRUE, 1);
        const LONG_PTR ownProc = GetWindowLongPtrW(track, GWLP_WNDPROC);
        const std::vector<TColor> own = Shown(track);
        TacTrackWnd* wrapper = Wrap(track);
        InvalidateRect(track, nullptr, TRUE);
        EXPECT_NE(Shown(track), own);
        Release(wrapper);
        EXPECT_EQ(GetWindowLongPtrW(track, GWLP_WNDPROC), ownProc);
        EXPECT_EQ(Shown(track), own);
        DestroyWindow(track);
    }
}

} // namespace trackwndtest
