// The status bar's wrapper on the framework's TStatusBar and on raw
// "msctls_statusbar32" windows, standing on a backdrop whose pixels tell
// their places: the bar's section under everything, each part's
// "STATUSPANELMASK" frame (the whole bar in simple mode), dividers from
// "DIVIDER" for a skin without panel frames, the framework's texts in the
// section's font colour (cut with "..." to their panel), owner-drawn panels
// drawn by their handler into the image, a raw bar's frames without texts,
// the border strips, and the bar given back exactly.
//
// The bars write in the test face: every character a box of 8 x 16 pixels,
// inked but for a one-pixel inset, a space not inked at all; a row of ink
// tells the characters drawn one by one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommonCtrlFixture.h"
#include "PixelProbes.h"
#include "WrapperRelease.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/text/FontEngine.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/wrappers/StatusBarWnd.h"
#include "skins/SkinManager.h"

namespace statusbarwndtest {

using skinningtest::BitmapPixel;
using skinningtest::DcPixel;
using skinningtest::MaskColours;
using skinningtest::SectionColours;
using skinningtest::Shown;

constexpr int kBarHeight = 30;
constexpr int kAdvance = 8, kLineHeight = 16;
constexpr TColor kMarker = 0x00A0B0C0;

TColor Face() { return SectionColours("STATUSBAR").Color; }
TColor Ink() { return SectionColours("STATUSBAR").FontColor; }
TColor PanelFrame() { return MaskColours("STATUSBAR", "STATUSPANELMASK").States[0]; }
TColor DividerColour() { return SectionColours("DIVIDER").Border[0]; }

// Where a part's text goes: its rectangle one pixel in on every side, then
// two more on the left, four on the right and one at the bottom.
TRect TextArea(const RECT& part) {
    return TRect{int(part.left) + 3, int(part.top) + 1, int(part.right) - 5, int(part.bottom) - 2};
}

class StatusBarWnd : public commonctrltest::TCommonCtrlTest {
protected:
    void TearDown() override {
        for (TacStatusBarWnd*& w : wrappers_) skinningtest::ReleaseWrapper(wrappers_, w);
        data_.clear();
        TCommonCtrlTest::TearDown();
    }

    // A framework bar along the backdrop's bottom in the test face, with
    // panels of these widths and texts.
    TStatusBar* Bar(const std::vector<int>& widths = {}, const std::vector<const char16_t*>& texts = {}) {
        auto* bar = new TStatusBar(form_.get());
        bar->SetParent(backdrop_);
        bar->SetHeight(kBarHeight);
        bar->Font()->SetName(kTestFaceName);
        bar->Font()->SetHeight(-kLineHeight);
        for (size_t i = 0; i < widths.size(); ++i) {
            TStatusPanel* panel = bar->Panels()->Add();
            panel->SetWidth(widths[i]);
            if (i < texts.size()) panel->SetText(texts[i]);
        }
        return bar;
    }
    // A raw bar on the backdrop with parts ending at these edges and these texts.
    HWND RawBar(const std::vector<int>& edges, const std::vector<const char16_t*>& texts = {}) {
        const HWND bar = Child(u"msctls_statusbar32", 0, TRect{0, 0, 10, 10});
        SendMessageW(bar, SB_SETMINHEIGHT, kBarHeight - 2, 0);
        SendMessageW(bar, WM_SIZE, 0, 0);
        SendMessageW(bar, SB_SETPARTS, WPARAM(edges.size()), LPARAM(edges.data()));
        for (size_t i = 0; i < texts.size(); ++i) SendMessageW(bar, SB_SETTEXTW, WPARAM(i), LPARAM(texts[i]));
        return bar;
    }
    TacStatusBarWnd* Wrap(TStatusBar* bar) {
        data_.push_back(std::make_unique<TsCommonData>(bar, true));
        return Wrap(bar->Handle(), data_.back().get());
    }
    TacStatusBarWnd* Wrap(HWND bar, TsCommonData* data = nullptr) {
        auto* wrapper = new TacStatusBarWnd(bar, data, &Manager());
        wrappers_.push_back(wrapper);
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        return wrapper;
    }
    void Release(TacStatusBarWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }
    // The wrapper's image after the last paint.
    static TColor Px(TacStatusBarWnd* wrapper, int x, int y) {
        return BitmapPixel(wrapper->SkinData->FCacheBmp, x, y);
    }
    static RECT Part(HWND bar, int index) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(bar, SB_GETRECT, WPARAM(index), LPARAM(&r)));
        return r;
    }
    // For each character cell of Text's row from Left: whether it is inked
    // ('#') or not ('.'), read at each cell's middle on the text area's middle row.
    static std::string Cells(TacStatusBarWnd* wrapper, const TRect& area, int left, int count) {
        const int y = area.Top + area.Height() / 2;
        std::string cells;
        for (int k = 0; k < count; ++k) cells += Px(wrapper, left + k * kAdvance + kAdvance / 2, y) == Ink() ? '#' : '.';
        return cells;
    }
    // Whether any pixel of R in the image shows the ink colour.
    static bool AnyInk(TacStatusBarWnd* wrapper, const TRect& r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (Px(wrapper, x, y) == Ink()) return true;
        return false;
    }
    // Loads the skin again without the keys and with the sections renamed.
    void LoadSkinWithout(const char* name, const std::vector<std::string>& keys,
                         const std::vector<std::string>& sections) {
        skintest::TTestSkin skin = skinningtest::MakeSkinningSkin();
        skin.Settings.Name = name;
        for (const std::string& key : keys)
            for (size_t at; (at = skin.Options.find("\n" + key + "=")) != std::string::npos;)
                skin.Options.erase(at + 1, skin.Options.find('\n', at + 1) - at);
        for (const std::string& section : sections) {
            const size_t at = skin.Options.find("[" + section + "]");
            ASSERT_NE(at, std::string::npos) << section;
            skin.Options.replace(at, section.size() + 2, "[" + section + "_GONE]");
        }
        skintest::WriteSkinFolder(skin, Folder());
        Manager().SetSkinName(String(std::u16string(name, name + std::char_traits<char>::length(name))));
        ASSERT_TRUE(Manager().Active());
    }

    std::vector<TacStatusBarWnd*> wrappers_;
    std::vector<std::unique_ptr<TsCommonData>> data_;
};

TEST_F(StatusBarWnd, EveryPartGetsItsFrameOverTheSectionAndTheWindowShowsTheImage) {
    TStatusBar* bar = Bar({80, 120, 60});
    const HWND window = bar->Handle();
    TacStatusBarWnd* wrapper = Wrap(bar);
    EXPECT_EQ(wrapper->SkinData->SkinSection(), String(u"STATUSBAR"));
    EXPECT_EQ(wrapper->StatusBar, bar);
    const int width = bar->Width();
    ASSERT_EQ(wrapper->SkinData->FCacheBmp->Width(), width);
    ASSERT_EQ(wrapper->SkinData->FCacheBmp->Height(), kBarHeight);
    const int middle = kBarHeight / 2;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT part = Part(window, i);
        // The frame lies one pixel inside the part; its key-coloured corners show the bar's face.
        EXPECT_EQ(Px(wrapper, part.left + 1, middle), PanelFrame());
        EXPECT_EQ(Px(wrapper, part.right - 2, middle), PanelFrame());
        EXPECT_EQ(Px(wrapper, (part.left + part.right) / 2, part.top + 1), PanelFrame());
        EXPECT_EQ(Px(wrapper, (part.left + part.right) / 2, part.bottom - 2), PanelFrame());
        EXPECT_EQ(Px(wrapper, part.left + 1, part.top + 1), Face());
        EXPECT_EQ(Px(wrapper, part.left, middle), Face());
    }
    EXPECT_EQ(Px(wrapper, 100, 0), Face());
    EXPECT_EQ(Px(wrapper, width - 10, middle), Face()) << "beyond the last panel";
    const std::vector<TColor> shown = Shown(window);
    for (int y = 0; y < kBarHeight; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(shown[size_t(y * width + x)], Px(wrapper, x, y)) << x << "," << y;
}

// Simple mode: one frame over the whole bar, the simple text the bar shows
// itself (not its window text), left-justified.
TEST_F(StatusBarWnd, SimpleModeDrawsOnePanelAcrossTheBarWithTheSimpleText) {
    TStatusBar* bar = Bar({80, 120}, {u"A A", u"A A"});
    bar->SetText(u"A A A A");
    bar->SetSimpleText(u"AAAA");
    bar->SetSimplePanel(true);
    TacStatusBarWnd* wrapper = Wrap(bar);
    const int width = bar->Width(), middle = kBarHeight / 2;
    EXPECT_EQ(Px(wrapper, 1, middle), PanelFrame());
    EXPECT_EQ(Px(wrapper, width - 2, middle), PanelFrame());
    EXPECT_EQ(Px(wrapper, width / 2, 1), PanelFrame());
    EXPECT_EQ(Px(wrapper, width / 2, kBarHeight - 2), PanelFrame());
    EXPECT_EQ(Px(wrapper, 0, 0), Face()) << "a key-coloured corner";
    EXPECT_EQ(Px(wrapper, 80, middle), Face()) << "no frame where the panels meet";
    const TRect area{3, 2, width - 6, kBarHeight - 3};
    EXPECT_EQ(Cells(wrapper, area, area.Left, 6), "####..");
}

// A framework bar without panels shows its simple text in its one part, left-justified.
TEST_F(StatusBarWnd, ABarWithoutPanelsShowsItsSimpleTextInItsOnePart) {
    TStatusBar* bar = Bar();
    bar->SetSimpleText(u"AAAA");
    TacStatusBarWnd* wrapper = Wrap(bar);
    ASSERT_EQ(SendMessageW(bar->Handle(), SB_GETPARTS, 0, 0), 1);
    const RECT part = Part(bar->Handle(), 0);
    EXPECT_EQ(part.right, bar->Width());
    EXPECT_EQ(Px(wrapper, part.right - 2, kBarHeight / 2), PanelFrame());
    const TRect area = TextArea(part);
    EXPECT_EQ(Cells(wrapper, area, area.Left, 6), "####..");
}

TEST_F(StatusBarWnd, APanelTextIsPlacedByItsAlignmentInTheSectionsFontColour) {
    const int text = 4 * kAdvance;
    struct TCase {
        const char* name;
        TAlignment alignment;
        int (*offset)(int width, int text);  // of the text's first cell from the text area's left
    } cases[] = {
        {"left", taLeftJustify, [](int, int) { return 0; }},
        {"centre", taCenter, [](int width, int text) { return (width - text) / 2; }},
        {"right", taRightJustify, [](int width, int text) { return width - text; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TStatusBar* bar = Bar({40, 120, 40}, {u"", u"AAAA", u""});
        bar->Panels()->Items(1)->SetAlignment(c.alignment);
        TacStatusBarWnd* wrapper = Wrap(bar);
        const TRect area = TextArea(Part(bar->Handle(), 1));
        const int offset = c.offset(area.Width(), text);
        EXPECT_EQ(Cells(wrapper, area, area.Left + offset, 4), "####");
        EXPECT_FALSE(AnyInk(wrapper, TRect{area.Left, area.Top, area.Left + offset, area.Bottom}));
        EXPECT_FALSE(AnyInk(wrapper, TRect{area.Left + offset + text, area.Top, area.Right, area.Bottom}));
        Release(wrapper);
        delete bar;
    }
}

// A text wider than its panel keeps as many characters as fit with "..."
// after them: its letters apart, the three dots side by side; nothing
// reaches past the text area.
TEST_F(StatusBarWnd, ALongTextEndsWithDotsInsideItsPanel) {
    TStatusBar* bar = Bar({100, 100}, {u"A A A A A A A A A A A A A A A A", u""});
    TacStatusBarWnd* wrapper = Wrap(bar);
    const RECT part = Part(bar->Handle(), 0);
    const TRect area = TextArea(part);
    ASSERT_EQ(area.Width(), 92);  // room for 11 characters: 8 of the text, then "..."
    EXPECT_EQ(Cells(wrapper, area, area.Left, 11), "#.#.#.#.###");
    EXPECT_FALSE(AnyInk(wrapper, TRect{area.Left + 11 * kAdvance, 0, int(part.right) + 20, kBarHeight}));
}

TEST_F(StatusBarWnd, WithoutPanelFramesEveryPartButTheLastGetsADivider) {
    struct TCase {
        const char* name;
        std::vector<std::string> sections;  // taken out of the skin besides the panel frame
        bool dividers;
    } cases[] = {
        {"with DIVIDER", {}, true},
        {"without DIVIDER", {"DIVIDER"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSkinWithout(c.dividers ? "NoPanelFrames" : "NoPanelFramesNoDivider", {"STATUSPANELMASK"}, c.sections);
        ASSERT_LT(Manager().GetMaskIndex(Manager().GetSkinIndex(u"STATUSBAR"), u"STATUSBAR", u"STATUSPANELMASK"), 0);
        TStatusBar* bar = Bar({80, 120, 60});
        TacStatusBarWnd* wrapper = Wrap(bar);
        const int middle = kBarHeight / 2;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const RECT part = Part(bar->Handle(), i);
            // The divider: 8 pixels (the border's margins) up to the part's right edge less one.
            const int right = part.right - 1;
            const bool divided = c.dividers && i < 2;
            EXPECT_EQ(Px(wrapper, right - 1, middle), divided ? DividerColour() : Face());
            EXPECT_EQ(Px(wrapper, right - 8, middle), divided ? DividerColour() : Face());
            EXPECT_EQ(Px(wrapper, right - 9, middle), Face());
            EXPECT_EQ(Px(wrapper, right, middle), Face());
            EXPECT_EQ(Px(wrapper, right - 4, 0), Face()) << "the divider starts a row down";
            EXPECT_EQ(Px(wrapper, right - 4, 2), divided ? DividerColour() : Face());
            EXPECT_EQ(Px(wrapper, part.left + 1, middle), Face()) << "no panel frame";
        }
        Release(wrapper);
        delete bar;
    }
}

// An owner-drawn panel with a handler is the handler's: it draws on the
// bar's canvas into the image, over the panel's frame, and the wrapper writes
// no text over it; the canvas is given back.
TEST_F(StatusBarWnd, AnOwnerDrawnPanelDrawsIntoTheImageAndGetsNoText) {
    TStatusBar* bar = Bar({80, 120, 60}, {u"", u"AAAA", u""});
    bar->Panels()->Items(1)->SetStyle(psOwnerDraw);
    std::vector<TRect> drawn;
    bar->OnDrawPanel = [&drawn](TStatusBar* sender, TStatusPanel* panel, const TRect& rect) {
        EXPECT_EQ(panel->Index(), 1);
        drawn.push_back(rect);
        TRect inner{rect.Left + 6, rect.Top + 6, rect.Right - 6, rect.Bottom - 6};
        sender->Canvas()->Brush()->SetColor(kMarker);
        sender->Canvas()->FillRect(inner);
    };
    TacStatusBarWnd* wrapper = Wrap(bar);
    ASSERT_FALSE(drawn.empty());
    const RECT part = Part(bar->Handle(), 1);
    EXPECT_EQ(drawn.back(), (TRect{int(part.left) + 1, int(part.top) + 1, int(part.right) - 1, int(part.bottom) - 1}));
    EXPECT_FALSE(bar->Canvas()->HandleAllocated());
    const TRect area = TextArea(part);
    EXPECT_EQ(Px(wrapper, part.left + 1, kBarHeight / 2), PanelFrame());
    EXPECT_EQ(Px(wrapper, (part.left + part.right) / 2, kBarHeight / 2), kMarker);
    EXPECT_FALSE(AnyInk(wrapper, area));
    // The other panels' texts still come in the image's own font after the handler drew.
    bar->Panels()->Items(2)->SetText(u"AA");
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(Cells(wrapper, TextArea(Part(bar->Handle(), 2)), TextArea(Part(bar->Handle(), 2)).Left, 3), "##.");
}

// A bar not of the framework shows its frames over the section, no texts.
TEST_F(StatusBarWnd, ARawBarGetsBackgroundAndFramesButNoTexts) {
    const HWND bar = RawBar({90, 200, -1}, {u"AAAA", u"AAAA", u"AAAA"});
    TacStatusBarWnd* wrapper = Wrap(bar);
    EXPECT_EQ(wrapper->StatusBar, nullptr);
    EXPECT_EQ(wrapper->SkinData->SkinSection(), String(u"STATUSBAR"));
    RECT client{};
    GetClientRect(bar, &client);
    ASSERT_EQ(client.bottom, kBarHeight);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT part = Part(bar, i);
        EXPECT_EQ(Px(wrapper, part.left + 1, kBarHeight / 2), PanelFrame());
        EXPECT_EQ(Px(wrapper, part.right - 2, kBarHeight / 2), PanelFrame());
        EXPECT_FALSE(AnyInk(wrapper, TRect{int(part.left), 0, int(part.right), kBarHeight}));
    }
}

// A raw bar sized again is painted again whole: its last part reaches the new right edge.
TEST_F(StatusBarWnd, ABarSizedAgainIsPaintedAgainWhole) {
    const HWND bar = RawBar({90, -1});
    TacStatusBarWnd* wrapper = Wrap(bar);
    for (const int width : {200, 300}) {
        SCOPED_TRACE(width);
        backdrop_->SetWidth(width);
        SendMessageW(bar, WM_SIZE, 0, 0);
        RECT r{};
        GetWindowRect(bar, &r);
        ASSERT_EQ(r.right - r.left, width);
        const std::vector<TColor> shown = Shown(bar);
        EXPECT_EQ(shown[size_t(kBarHeight / 2 * width + width - 2)], PanelFrame());
        for (int y = 0; y < kBarHeight; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(shown[size_t(y * width + x)], Px(wrapper, x, y)) << x << "," << y;
    }
}

// The image goes to the DC a print or an erase brings, whole, at (0, 0).
TEST_F(StatusBarWnd, PrintAndEraseCopyTheImageIntoTheirDC) {
    TStatusBar* bar = Bar({80, 120}, {u"AA", u"A"});
    TacStatusBarWnd* wrapper = Wrap(bar);
    const int width = bar->Width();
    for (const UINT message : {UINT(WM_PRINT), UINT(WM_ERASEBKGND)}) {
        SCOPED_TRACE(message);
        skinningtest::TMemoryDC dc(width, kBarHeight, kMarker);
        EXPECT_EQ(SendMessageW(bar->Handle(), message, WPARAM(dc.Handle()), PRF_CLIENT), 0);
        for (int y = 0; y < kBarHeight; ++y)
            for (int x = 0; x < width; ++x) ASSERT_EQ(DcPixel(dc.Handle(), x, y), Px(wrapper, x, y)) << x << "," << y;
    }
}

// A border width gives the framework bar a frame of the image's edges; none
// is painted while an animation runs.
TEST_F(StatusBarWnd, TheBorderStripsComeFromTheImage) {
    TStatusBar* bar = Bar({80});
    bar->SetBorderWidth(3);
    const int width = bar->Width();
    const std::vector<TPoint> strips{{1, kBarHeight / 2}, {width - 2, kBarHeight / 2}, {width / 2, 1},
                                     {width / 2, kBarHeight - 2}};
    const auto at = [width](const std::vector<TColor>& shown, TPoint p) { return shown[size_t(p.Y * width + p.X)]; };
    const std::vector<TColor> own = Shown(bar->Handle());
    ASSERT_NE(at(own, strips[2]), Face());
    TacStatusBarWnd* wrapper = Wrap(bar);
    const std::vector<TColor> skinned = Shown(bar->Handle());
    for (const TPoint p : strips) EXPECT_EQ(at(skinned, p), Px(wrapper, p.X, p.Y)) << p.X << "," << p.Y;
    EXPECT_EQ(at(skinned, strips[2]), Face());
    Release(wrapper);
    ASSERT_EQ(Shown(bar->Handle()), own);

    data_.push_back(std::make_unique<TsCommonData>(bar, true));
    auto* second = new TacStatusBarWnd(bar->Handle(), data_.back().get(), &Manager());
    wrappers_.push_back(second);
    AnimationInProgress = true;
    SendMessageW(bar->Handle(), WM_NCPAINT, 1, 0);
    AnimationInProgress = false;
    for (const TPoint p : strips) EXPECT_EQ(at(Shown(bar->Handle()), p), at(own, p)) << p.X << "," << p.Y;
    Release(second);
}

// With the skin off the wrapper stays on the bar and leaves its painting to it.
TEST_F(StatusBarWnd, WithoutASkinTheBarPaintsItself) {
    TStatusBar* bar = Bar({80, 120}, {u"AA", u"A"});
    const std::vector<TColor> own = Shown(bar->Handle());
    TacStatusBarWnd* wrapper = Wrap(bar);
    ASSERT_NE(Shown(bar->Handle()), own);
    Manager().SetActive(false);
    ASSERT_EQ(GetWndWrapper(bar->Handle()), wrapper);
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    EXPECT_EQ(Shown(bar->Handle()), own);
}

// Taken off, the bar's procedure and its own pixels are back exactly.
TEST_F(StatusBarWnd, ReleasedTheBarIsItsOwnAgain) {
    {
        SCOPED_TRACE("raw");
        const HWND bar = RawBar({90, 200, -1}, {u"AAAA", u"A", u""});
        const LONG_PTR ownProc = GetWindowLongPtrW(bar, GWLP_WNDPROC);
        const std::vector<TColor> own = Shown(bar);
        TacStatusBarWnd* wrapper = Wrap(bar);
        EXPECT_NE(Shown(bar), own);
        Release(wrapper);
        EXPECT_EQ(GetWindowLongPtrW(bar, GWLP_WNDPROC), ownProc);
        EXPECT_EQ(GetWndWrapper(bar), nullptr);
        EXPECT_EQ(Shown(bar), own);
        DestroyWindow(bar);
    }
    {
        SCOPED_TRACE("framework");
        TStatusBar* bar = Bar({80, 120}, {u"AA", u"A"});
        bar->SetBorderWidth(2);
        const std::vector<TColor> own = Shown(bar->Handle());
        TacStatusBarWnd* wrapper = Wrap(bar);
        EXPECT_NE(Shown(bar->Handle()), own);
        Release(wrapper);
        EXPECT_EQ(GetWndWrapper(bar->Handle()), nullptr);
        EXPECT_EQ(Shown(bar->Handle()), own);
        delete bar;
    }
}

} // namespace statusbarwndtest
