// The panel wrapper on the framework's TPanel (its WindowProc replaced) and
// on a raw panel window (its procedure replaced): the section the bevels
// choose, the face and caption from the cache, the frame's strips, a new
// caption repainted, the children told when the panel shows, the removal of
// the skin, a panel that takes no children served as by the plain wrapper,
// and the panel given back exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PictureParent.h"
#include "PixelProbes.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/PanelWnd.h"
#include "skins/SkinManager.h"

namespace panelwndtest {

using skinningtest::BitmapPixel;
using skinningtest::DcPixel;
using skinningtest::SectionColours;
using skinningtest::Shown;
using skinningtest::TRecordingProc;

// Panel and Raw both create windows of this size, so tests without a frame index the cache with it
// directly. Tests with a border style measure the window instead.
constexpr int kPanelWidth = 200, kPanelHeight = 80;
constexpr TColor kMarker = 0x00A0B0C0;

// The fixture shows one form and puts the panels under test on it. Wrappers are raw pointers
// listed in wrappers_, the TsCommonData made for framework controls is owned by data_, and both
// must outlast the test body because a failed ASSERT returns before the test's own Release. Tests
// build the panel first, wrap it second, and then compare the window's pixels with the wrapper's
// cache.
class PanelWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 420, 320);
        form_->Show();
    }
    // The order matters: wrappers go first, while their windows and the skin data they were given
    // still exist. The spy on the form's messages goes before the form, and data_ is emptied after
    // the form and its panels are gone.
    void TearDown() override {
        for (TacPanelWnd*& w : wrappers_) Release(w);
        formSpy_.reset();
        form_.reset();
        data_.clear();
        TSkinningTest::TearDown();
    }

    // Set everything that decides the look here, before wrapping, because the wrapper picks its
    // section from the bevels and the border. The defaults, lowered outside and none inside, lead
    // to PANEL_LOW. The form owns the panel even when another parent is given, so a test need not
    // delete it.
    TPanel* Panel(const char16_t* caption, TBevelCut outer = bvLowered, TBevelCut inner = bvNone,
                  TBorderStyle border = kNoBorder, TWinControl* parent = nullptr) {
        auto* panel = new TPanel(form_.get());
        panel->SetParent(parent ? parent : form_.get());
        panel->SetBounds(10, 10, kPanelWidth, kPanelHeight);
        panel->SetBevelOuter(outer);
        panel->SetBevelInner(inner);
        panel->SetBorderStyle(border);
        panel->SetCaption(caption);
        return panel;
    }
    // A plain STATIC window with no framework object behind it. It starts at y = 120, clear of a
    // panel made by Panel, which ends at 10 + 80 = 90.
    HWND Raw(const char16_t* caption) {
        const HWND window = CreateWindowExW(0, u"STATIC", caption, WS_CHILD | WS_VISIBLE, 10, 120, kPanelWidth,
                                            kPanelHeight, form_->Handle(), nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The control must really be a TWinControl, since the cast is unchecked. An empty section
    // leaves the choice to the bevels. The data is stored before the wrapper is built, so the
    // pointer handed over stays valid until TearDown.
    TacPanelWnd* Wrap(TControl* control, const String& section = String()) {
        data_.push_back(std::make_unique<TsCommonData>(control, true));
        auto* wrapper = new TacPanelWnd(static_cast<TWinControl*>(control)->Handle(), data_.back().get(), &Manager(),
                                        section);
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    // No skin data is passed for a raw window, yet the tests read SkinData from the result, so the
    // wrapper has to provide its own.
    TacPanelWnd* Wrap(HWND window, const String& section) {
        auto* wrapper = new TacPanelWnd(window, nullptr, &Manager(), section);
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacPanelWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    std::unique_ptr<TForm> form_;
    std::unique_ptr<TRecordingProc> formSpy_;
    std::vector<std::unique_ptr<TsCommonData>> data_;
    std::vector<TacPanelWnd*> wrappers_;
};

// Coordinates count from the window's top left corner, not the client area's, so a frame is part
// of the cache.
TColor CachePixel(TacPanelWnd* wrapper, int x, int y) { return BitmapPixel(wrapper->SkinData->FCacheBmp, x, y); }

// How many pixels of the window's image differ from its cache.
int DifferingFromCache(HWND window, TacPanelWnd* wrapper) {
    // Shown gives the pixels row by row, so with a width of 200 the pixel (3, 2) is at index 2 *
    // 200 + 3 = 403.
    const std::vector<TColor> shown = Shown(window);
    RECT r{};
    GetWindowRect(window, &r);
    // The window rectangle is used rather than the client one, so that the strips of a frame are
    // compared as well.
    const int w = r.right - r.left, h = r.bottom - r.top;
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differing += shown[size_t(y * w + x)] != CachePixel(wrapper, x, y);
    return differing;
}

TEST_F(PanelWnd, TheBevelsChooseTheSectionUnlessOneIsGiven) {
    // Opposite outer and inner bevels give GROUPBOX; otherwise a lowered or raised outer bevel
    // alone decides between PANEL_LOW and PANEL. Without such an outer bevel the inner one has no
    // say: a border gives PANEL_LOW and its absence CHECKBOX. A given section beats all of this,
    // as the last row shows with bevels that would otherwise lead to PANEL_LOW.
    const struct {
        const char* name;
        TBevelCut outer, inner;
        TBorderStyle border;
        const char16_t* given;
        const char16_t* section;
    } cases[] = {
        {"lowered, raised", bvLowered, bvRaised, kNoBorder, u"", u"GROUPBOX"},
        {"lowered, none", bvLowered, bvNone, kNoBorder, u"", u"PANEL_LOW"},
        {"both lowered", bvLowered, bvLowered, kNoBorder, u"", u"PANEL_LOW"},
        {"raised, lowered", bvRaised, bvLowered, kNoBorder, u"", u"GROUPBOX"},
        {"raised, none", bvRaised, bvNone, kNoBorder, u"", u"PANEL"},
        {"both raised", bvRaised, bvRaised, kNoBorder, u"", u"PANEL"},
        {"no outer bevel, a border", bvNone, bvRaised, kSingleBorder, u"", u"PANEL_LOW"},
        {"no outer bevel, no border", bvNone, bvLowered, kNoBorder, u"", u"CHECKBOX"},
        {"a space as outer bevel", bvSpace, bvNone, kNoBorder, u"", u"CHECKBOX"},
        {"a section given", bvLowered, bvNone, kNoBorder, u"PANEL", u"PANEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPanel* panel = Panel(u"", c.outer, c.inner, c.border);
        TacPanelWnd* wrapper = Wrap(panel, c.given);
        EXPECT_EQ(wrapper->Panel, panel);
        EXPECT_EQ(wrapper->SkinData->SkinSection(), String(c.section));
        EXPECT_FALSE(wrapper->SkinData->UpdatingFlag());
        // The wrapper is released while the panel's window still exists; deleting the panel first
        // would leave it attached to a destroyed window.
        Release(wrapper);
        delete panel;
    }
}

TEST_F(PanelWnd, TheFaceIsTheCacheOfTheSectionOverTheParent) {
    TPanel* panel = Panel(u"");
    TacPanelWnd* wrapper = Wrap(panel);
    // UpdateWindow delivers the pending WM_PAINT before it returns, so the cache can be read right
    // after it. BGChanged being false then means that the cache is up to date.
    UpdateWindow(panel->Handle());
    EXPECT_FALSE(wrapper->SkinData->BGChanged);
    // The leftmost column at half height shows the border without a corner, and the centre shows
    // the bare face because the caption is empty.
    EXPECT_EQ(CachePixel(wrapper, 0, kPanelHeight / 2), SectionColours("PANEL_LOW").Border.at(0));
    EXPECT_EQ(CachePixel(wrapper, kPanelWidth / 2, kPanelHeight / 2), SectionColours("PANEL_LOW").Color);
    EXPECT_EQ(DifferingFromCache(panel->Handle(), wrapper), 0);
}

TEST_F(PanelWnd, TheCaptionStandsInsideTheBevelsAndTheBorderAsTheAlignmentSays) {
    const struct {
        const char* name;
        TAlignment alignment;
    } cases[] = {{"left", taLeftJustify}, {"centre", taCenter}, {"right", taRightJustify}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two panels differ in their caption alone, so a pixel that differs between their
        // caches belongs to the text. This avoids having to know the text colour or the shading of
        // the bevels.
        TPanel* plain = Panel(u"", bvLowered, bvLowered);
        TPanel* captioned = Panel(u"面板标题", bvLowered, bvLowered);
        for (TPanel* p : {plain, captioned}) {
            p->SetBorderWidth(6);
            p->SetBevelWidth(2);
            p->SetAlignment(c.alignment);
        }
        TacPanelWnd* plainWrapper = Wrap(plain);
        TacPanelWnd* wrapper = Wrap(captioned);
        UpdateWindow(form_->Handle());
        // The text's band: the height of "W" in the panel's font, centred.
        TBitmap measure;
        measure.Canvas()->Font()->Assign(captioned->Font());
        const int textHeight = measure.Canvas()->TextHeight(u"W");
        const int top = (kPanelHeight - textHeight) / 2;
        // Border width 6, then 2 for the outer and 2 for the inner bevel, make 10. The text may
        // therefore cover columns 10 to 189 of the 200.
        const int inset = 6 + 2 + 2;
        // The start values lie outside the panel, so the first text pixel replaces both. If right
        // is still -1 afterwards, no caption was drawn.
        int left = kPanelWidth, right = -1, outsideBand = 0;
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x) {
                if (CachePixel(wrapper, x, y) == CachePixel(plainWrapper, x, y)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                // Counts text pixels above or below the band. With a text height of 16, for
                // example, the band is rows 32 to 47.
                outsideBand += y < top || y >= top + textHeight;
            }
        ASSERT_GE(right, 0) << "a caption is written";
        EXPECT_EQ(outsideBand, 0);
        EXPECT_GE(left, inset);
        EXPECT_LT(right, kPanelWidth - inset);
        if (c.alignment == taLeftJustify) {
            // Glyphs may begin a little after their cell does, so the first text pixel may be at
            // column 10, 11 or 12.
            EXPECT_LT(left, inset + 3);
        }
        if (c.alignment == taRightJustify) {
            // Together with the upper limit above, this allows columns 187 to 189 for the last
            // text pixel.
            EXPECT_GT(right, kPanelWidth - inset - 4);
        }
        if (c.alignment == taCenter) {
            // For text from column 60 to 139 the sum is 60 + 139 + 1 = 200, exactly centred. A
            // shift by one pixel changes the sum by two, so the tolerance of 4 allows two pixels
            // either way.
            EXPECT_LE(std::abs((left + right + 1) - kPanelWidth), 4);
        }
        Release(wrapper);
        Release(plainWrapper);
        delete captioned;
        delete plain;
    }
}

TEST_F(PanelWnd, ANewCaptionRepaintsThePanelAtOnce) {
    TPanel* panel = Panel(u"旧");
    TacPanelWnd* wrapper = Wrap(panel);
    UpdateWindow(panel->Handle());
    const TColor face = SectionColours("PANEL_LOW").Color;
    // Eight columns on either side are left out to keep the side borders from counting. Top and
    // bottom border rows are counted, but equally before and after, so they don't affect the
    // comparison.
    const auto captionPixels = [&] {
        int n = 0;
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 8; x < kPanelWidth - 8; ++x) n += CachePixel(wrapper, x, y) != face;
        return n;
    };
    const int before = captionPixels();
    // The message is handled before this call returns, and no UpdateWindow follows. A wrapper that
    // merely invalidated the panel would fail the checks below.
    SetWindowTextW(panel->Handle(), u"一个长得多的新标题");
    EXPECT_FALSE(wrapper->SkinData->BGChanged) << "painted again by the text change itself";
    EXPECT_GT(captionPixels(), before);
    // GetUpdateRect returns zero when nothing waits to be painted, which shows that the window was
    // repainted and not just its cache.
    EXPECT_FALSE(GetUpdateRect(panel->Handle(), nullptr, FALSE));
    EXPECT_EQ(DifferingFromCache(panel->Handle(), wrapper), 0);
}

TEST_F(PanelWnd, ShowingThePanelTellsItsChildrenAndAsksTheFormToAdaptThem) {
    TPanel* panel = Panel(u"");
    // Hidden before it is wrapped, so that the later SetVisible(true) is a real change which the
    // wrapper gets to see.
    panel->SetVisible(false);
    TPanel* child = Panel(u"", bvRaised, bvNone, kNoBorder, panel);
    child->SetBounds(5, 5, 40, 30);
    // Skinned children are told; an unskinned one only passes it on to its own.
    TacPanelWnd* childWrapper = Wrap(child);
    TRecordingProc childLog(child->Handle());
    TacPanelWnd* wrapper = Wrap(panel);
    formSpy_ = std::make_unique<TRecordingProc>(form_->Handle());
    // Wrapping the parent may already have sent messages to the child; from here on the log holds
    // just what showing the panel causes.
    childLog.messages.clear();

    panel->SetVisible(true);
    std::vector<std::pair<uint16_t, LPARAM>> told;
    for (const TMessage& m : childLog.Skin())
        if (SkinCommandOf(m.WParam) == SkinCmdSkinLoaded || SkinCommandOf(m.WParam) == SkinCmdRefresh)
            told.emplace_back(SkinCommandOf(m.WParam), m.LParam);
    // The order is part of the check: the child hears that the skin is loaded before it is told to
    // refresh, both times with the manager as LParam.
    const std::vector<std::pair<uint16_t, LPARAM>> expected{{SkinCmdSkinLoaded, LPARAM(&Manager())},
                                                            {SkinCmdRefresh, LPARAM(&Manager())}};
    EXPECT_EQ(told, expected);
    std::vector<LPARAM> adapted;
    for (const TMessage& m : formSpy_->Skin())
        if (SkinCommandOf(m.WParam) == SkinCmdAdaptChildren) adapted.push_back(m.LParam);
    // The child, shown with it, asks for itself as well.
    EXPECT_EQ(std::count(adapted.begin(), adapted.end(), LPARAM(panel)), 1);
    Release(wrapper);
    Release(childWrapper);
}

TEST_F(PanelWnd, ANewChildWindowIsOfferedToTheFormAndUIStateChangesStopAtTheWrapper) {
    TPanel* panel = Panel(u"");
    std::vector<UINT> own;
    const TWindowProc original = panel->WindowProc();
    // Installed before wrapping, so this procedure sits beneath the wrapper and records what the
    // wrapper passes on to the panel.
    panel->SetWindowProc([&, original](TMessage& m) {
        own.push_back(m.Msg);
        original(m);
    });
    TacPanelWnd* wrapper = Wrap(panel);
    formSpy_ = std::make_unique<TRecordingProc>(form_->Handle());
    // Windows tells a parent about a new child through WM_PARENTNOTIFY, so creating a raw window
    // is enough; no framework control has to be inserted.
    const HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, panel->Handle(), nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    std::vector<LPARAM> adapted;
    for (const TMessage& m : formSpy_->Skin())
        if (SkinCommandOf(m.WParam) == SkinCmdAdaptChildren) adapted.push_back(m.LParam);
    EXPECT_EQ(adapted, std::vector<LPARAM>{LPARAM(panel)});

    own.clear();
    // The result 1 comes from the wrapper itself, since the panel's own procedure sees nothing of
    // the message.
    EXPECT_EQ(SendMessageW(panel->Handle(), WM_UPDATEUISTATE, 0, 0), 1);
    EXPECT_TRUE(own.empty());
    DestroyWindow(child);
    Release(wrapper);
    // The recording procedure refers to local variables of this test, while the panel lives on
    // until TearDown destroys the form. It is taken out after the wrapper, which had been placed
    // on top of it.
    panel->SetWindowProc(original);
}

TEST_F(PanelWnd, APanelThatTakesNoChildrenIsServedAsByThePlainWrapper) {
    for (const bool accepts : {true, false}) {
        SCOPED_TRACE(accepts ? "takes children" : "takes none");
        TPanel* panel = Panel(u"");
        // The style is changed before wrapping, so the wrapper finds a panel without
        // csAcceptsControls from the start.
        if (!accepts) panel->SetControlStyle(panel->ControlStyle() - TControlStyle{csAcceptsControls});
        std::vector<UINT> own;
        std::vector<uint16_t> ownCommands;
        const TWindowProc original = panel->WindowProc();
        panel->SetWindowProc([&, original](TMessage& m) {
            own.push_back(m.Msg);
            if (m.Msg == SkinMessage) ownCommands.push_back(SkinCommandOf(m.WParam));
            original(m);
        });
        TacPanelWnd* wrapper = Wrap(panel);
        own.clear();
        skinningtest::TMemoryDC dc(kPanelWidth, kPanelHeight, kMarker);
        EXPECT_EQ(SendMessageW(panel->Handle(), WM_ERASEBKGND, WPARAM(dc.Handle()), 0), 1);
        // The erase message is answered with 1 in both cases, so the result can't tell them apart.
        // What differs is who handled it: a panel without children gets it exactly once, a served
        // one never does.
        const bool erasedOwn = std::count(own.begin(), own.end(), UINT(WM_ERASEBKGND)) == 1;
        EXPECT_EQ(erasedOwn, !accepts);
        if (accepts) {
            EXPECT_EQ(DcPixel(dc.Handle(), 0, kPanelHeight / 2), SectionColours("PANEL_LOW").Border.at(0));
        }

        ownCommands.clear();
        // Marks the cache as out of date, so the command that follows meets a panel whose picture
        // would have to be made again.
        wrapper->SkinData->BGChanged = true;
        SendSkinCommandToWnd(panel->Handle(), SkinCmdPaintBorderCache);
        EXPECT_EQ(ownCommands.size(), accepts ? 0u : 1u) << "swallowed only by a served panel";
        EXPECT_EQ(SendSkinCommandToWnd(panel->Handle(), SkinCmdIsSkinned), 1);
        Release(wrapper);
        panel->SetWindowProc(original);
        delete panel;
    }
}

TEST_F(PanelWnd, TheSkinsRemovalLeavesThePanelToPaintItself) {
    TPanel* panel = Panel(u"面板");
    // Taken before wrapping, because the wrapper changes the control style and has to restore it
    // on release.
    const TControlStyle before = panel->ControlStyle();
    const std::vector<TColor> unskinned = Shown(panel->Handle());
    TacPanelWnd* wrapper = Wrap(panel);
    InvalidateRect(panel->Handle(), nullptr, TRUE);
    EXPECT_NE(Shown(panel->Handle()), unskinned);
    SendSkinCommandToWnd(panel->Handle(), SkinCmdSkinRemoved, LPARAM(&Manager()));
    EXPECT_EQ(wrapper->SkinData->SkinIndex, -1);
    // An opaque control is expected to fill its whole area itself. With the skin gone the panel
    // has to have its background erased again, so the flag must be off even though the wrapper is
    // still attached. The complete style is compared after the release.
    EXPECT_FALSE(panel->ControlStyle().Contains(csOpaque));
    EXPECT_EQ(Shown(panel->Handle()), unskinned);
    Release(wrapper);
    EXPECT_EQ(panel->ControlStyle(), before);
}

TEST_F(PanelWnd, AFramedPanelTakesItsBorderStripsFromTheCacheAndPrintsWhole) {
    TPanel* panel = Panel(u"面板", bvLowered, bvNone, kSingleBorder);
    TacPanelWnd* wrapper = Wrap(panel);
    RECT client{};
    GetClientRect(panel->Handle(), &client);
    RECT frame{};
    GetWindowRect(panel->Handle(), &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // The client area starts at 0, so client.right is its width and the difference is what the
    // frame takes on both sides. Without a frame the test would say nothing about the strips.
    ASSERT_GT(w - client.right, 0) << "the border style gives the window a frame";
    EXPECT_EQ(DifferingFromCache(panel->Handle(), wrapper), 0);
    EXPECT_EQ(CachePixel(wrapper, 0, h / 2), SectionColours("PANEL_LOW").Border.at(0));

    const std::vector<TColor> shown = Shown(panel->Handle());
    // As large as the whole window, since printing with PRF_NONCLIENT includes the frame and
    // starts at the window's corner. The marker colour gives the bitmap a known content before the
    // panel prints into it.
    skinningtest::TMemoryDC dc(w, h, kMarker);
    SendMessageW(panel->Handle(), WM_PRINT, WPARAM(dc.Handle()), PRF_CLIENT | PRF_NONCLIENT);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differing += DcPixel(dc.Handle(), x, y) != shown[size_t(y * w + x)];
    EXPECT_EQ(differing, 0);
}

TEST_F(PanelWnd, ARawPanelCentresItsCaptionInTheSectionGiven) {
    const HWND window = Raw(u"面板");
    TacPanelWnd* wrapper = Wrap(window, u"PANEL");
    // A raw window has no TPanel and so no bevels to read, which is why the section is passed in.
    EXPECT_EQ(wrapper->Panel, nullptr);
    UpdateWindow(window);
    EXPECT_EQ(DifferingFromCache(window, wrapper), 0);
    const TColor face = SectionColours("PANEL").Color;
    int left = kPanelWidth, right = -1;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
            if (CachePixel(wrapper, x, y) != face) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    EXPECT_LE(std::abs((left + right + 1) - kPanelWidth), 4) << "centred";
    Release(wrapper);
    DestroyWindow(window);
}

TEST_F(PanelWnd, ASeeThroughPanelTakesTheParentsPictureAgainWhereverItIsMoved) {
    skinningtest::TPictureParent parent(form_->Handle(), 400, 300);
    using skinningtest::TPictureParent;
    const HWND window = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 23, 41, kPanelWidth, kPanelHeight,
                                        parent.Handle(), nullptr, nullptr, nullptr);
    TacPanelWnd* wrapper = Wrap(window, u"TRANSPARENT");
    UpdateWindow(window);
    const struct {
        const char* name;
        int x, y;
    } places[] = {{"where it was made", 23, 41}, {"moved", 57, 12}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        // The first place is where the window was created, so it is checked without a move. The
        // second check then shows that the old picture isn't kept.
        if (p.x != 23) {
            SetWindowPos(window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            // The move alone has to mark the cache as out of date. The size stays the same, so
            // nothing else would tell the wrapper that a different part of the parent now lies
            // behind the panel.
            EXPECT_TRUE(wrapper->SkinData->BGChanged);
            UpdateWindow(window);
        }
        // Two opposite corners and a point inside reveal a shifted picture. After the move to (57,
        // 12), for example, cache pixel (70, 30) must equal the parent's pixel (127, 42).
        for (const TPoint at : {TPoint{0, 0}, TPoint{kPanelWidth - 1, kPanelHeight - 1}, TPoint{70, 30}})
            EXPECT_EQ(CachePixel(wrapper, at.X, at.Y), TPictureParent::At(p.x + at.X, p.y + at.Y));
    }
    Release(wrapper);
    DestroyWindow(window);
}

TEST_F(PanelWnd, TheRepaintCommandEndsUpdatingAndRedrawsTheWholePanel) {
    TPanel* panel = Panel(u"面板", bvLowered, bvNone, kSingleBorder);
    TacPanelWnd* wrapper = Wrap(panel);
    UpdateWindow(panel->Handle());
    // Puts the panel in the state where updating is under way, so that the flag checked below can
    // have been cleared by the command alone.
    wrapper->SkinData->SetUpdating(true);
    EXPECT_EQ(SendSkinCommandToWnd(panel->Handle(), SkinCmdRepaint), 0);
    EXPECT_FALSE(wrapper->SkinData->UpdatingFlag());
    // The command leaves the window waiting to be painted, unlike a caption change, which paints
    // before it returns.
    EXPECT_TRUE(GetUpdateRect(panel->Handle(), nullptr, FALSE));
    EXPECT_EQ(DifferingFromCache(panel->Handle(), wrapper), 0);
    EXPECT_EQ(SendSkinCommandToWnd(panel->Handle(), SkinCmdGetApplication), LRESULT(&Application()));
}

enum class TPanelKind { Raw, Framework };

// Runs the release test for both kinds of window, with the form, the helpers and the tear-down of
// PanelWnd.
class PanelWndKinds : public PanelWnd, public ::testing::WithParamInterface<TPanelKind> {};

INSTANTIATE_TEST_SUITE_P(Panels, PanelWndKinds, ::testing::Values(TPanelKind::Raw, TPanelKind::Framework),
                         [](const auto& info) { return std::string(info.param == TPanelKind::Raw ? "Raw" : "TPanel"); });

TEST_P(PanelWndKinds, ReleasedThePanelHasItsProcedureAndItsPixelsBack) {
    TPanel* framework = GetParam() == TPanelKind::Framework ? Panel(u"面板") : nullptr;
    const HWND window = framework ? framework->Handle() : Raw(u"面板");
    const std::vector<TColor> before = Shown(window);
    // Read before wrapping, to be compared after the release. A wrapper that left its own
    // procedure behind would make the window call into a deleted object.
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    TacPanelWnd* wrapper = framework ? Wrap(framework) : Wrap(window, u"PANEL");
    // Wrapping need not repaint what is already on the screen, so the whole window is invalidated
    // to bring out the skinned look.
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_EQ(GetWndWrapper(window), wrapper);
    EXPECT_NE(Shown(window), before) << "skinned";
    Release(wrapper);
    EXPECT_EQ(GetWndWrapper(window), nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
    EXPECT_EQ(Shown(window), before);
    // A framework panel is destroyed with the form that owns it, so just the raw window is
    // destroyed here.
    if (!framework) DestroyWindow(window);
}

} // namespace panelwndtest
