// The check box wrapper on raw "BUTTON" windows of every type (their
// procedure replaced) and on the framework's TCheckBox and TRadioButton
// (their WindowProc replaced): the check glyph of each type and check state
// in the state image of the live state, the glyph and caption placement, the
// fallback check area of a skin without a checked glyph, the owner-drawn
// button left to its owner, the disabled fade, the repaints that follow
// every state change at once, and the window given back exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureParent.h"
#include "PixelProbes.h"
#include "WrapperRelease.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Composite.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinManager.h"

namespace checkboxwndtest {

using skinningtest::BitmapPixel;
using skinningtest::CheckGlyphColours;
using skinningtest::kCheckGlyphSide;
using skinningtest::SectionColours;
using skinningtest::TRecordingProc;

// The tests create check boxes, radio buttons and other button types on one form, wrap them in a
// TacCheckBoxWnd and compare single pixels with the colour tables of the test skin. A probe reads
// either the wrapper's cached image, which tells what the wrapper last composed, or the window
// itself, which tells what reached the screen. State changes are made by messages, focus moves or
// calls on the skin manager, and many are probed without pumping messages, so that a missing
// immediate repaint fails. A wrapper must be released before its window is destroyed, because it
// sits in the window's procedure chain.
constexpr int kBoxWidth = 200, kBoxHeight = 24;
// The glyph's top row in a box of kBoxHeight, and a pixel well inside it
// (its four corner pixels are key-coloured).
constexpr int kGlyphTop = (kBoxHeight - kCheckGlyphSide) / 2;
constexpr int kGlyphMiddle = kCheckGlyphSide / 2;

using skinningtest::Shown;

using skinningtest::Mix;
using skinningtest::Near;

using skinningtest::TMemoryDC;

// A form with a push button that takes the focus away from the boxes.
class CheckBoxWnd : public skinningtest::TSkinningTest {
protected:
    // The focus is parked on a separate push button, so a box made by a test starts unfocused and
    // is expected in the first image of its glyph. Without that, a box could start in the hot
    // image and the index 0 comparisons would fail.
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 420, 300);
        form_->Show();
        elsewhere_ = Raw(u"别处", BS_PUSHBUTTON, 300, 240, 90, 24);
        SetFocus(elsewhere_);
    }
    // The order matters. Wrappers go first, while their windows still exist; then the spy leaves
    // the form's procedure, then the form is destroyed with its child windows. The data objects go
    // after the wrappers that were given pointers to them.
    void TearDown() override {
        for (TacCheckBoxWnd*& w : wrappers_) Release(w);
        formSpy_.reset();
        form_.reset();
        data_.clear();
        TSkinningTest::TearDown();
    }

    // A null parent means the test form. The returned handle is not recorded anywhere: the window
    // lives until a test destroys it or its parent goes. A failed creation is reported but does
    // not stop the test, so a null handle can be returned.
    HWND Raw(const char16_t* text, DWORD style, int x, int y, int w = kBoxWidth, int h = kBoxHeight,
             DWORD exStyle = 0, HWND parent = nullptr) {
        const HWND window = CreateWindowExW(exStyle, u"BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                            parent ? parent : form_->Handle(), nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // A raw button of any type showing Check: made a three-state box, given
    // the check, then its type.
    HWND Typed(DWORD type, WPARAM check, DWORD extra = 0, DWORD exStyle = 0) {
        const HWND window = Raw(u"复选框", BS_AUTO3STATE | extra, 10, 10, kBoxWidth, kBoxHeight, exStyle);
        // The check is set while the window is still a three-state box, because a button of
        // another type would not keep BST_INDETERMINATE, and a push button ignores BM_SETCHECK
        // altogether.
        SendMessageW(window, BM_SETCHECK, check, 0);
        // Just the bits of BS_TYPEMASK are exchanged, so style bits passed in extra and the
        // visible and child bits survive. Writing the style directly leaves the stored check state
        // alone, which is how a push button can come to hold a check.
        SetWindowLongW(window, GWL_STYLE, (GetWindowLongW(window, GWL_STYLE) & ~LONG(BS_TYPEMASK)) | LONG(type));
        return window;
    }
    // The wrapper is recorded at once, so TearDown can release it even when an assertion ends the
    // test early. A raw window is wrapped without a data object; a framework control passes the
    // one from DataOf.
    TacCheckBoxWnd* Wrap(HWND window, TsCommonData* data = nullptr, const String& section = String()) {
        auto* wrapper = new TacCheckBoxWnd(window, data, &Manager(), section);
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacCheckBoxWnd*& wrapper) {
        skinningtest::ReleaseWrapper(wrappers_, wrapper);
    }
    // The returned pointer stays valid when later calls make the vector grow, because the vector
    // moves the unique_ptr and not the object behind it. The object is freed in TearDown.
    TsCommonData* DataOf(TControl* control) {
        data_.push_back(std::make_unique<TsCommonData>(control, true));
        return data_.back().get();
    }
    // What the form shows under a child that it does not paint for.
    TColor FormBackground() {
        TacBackgroundInfo info;
        QueryWndBGInfo(info, form_->Handle(), false);
        // The background colour may be a system colour constant, so it is resolved to plain RGB
        // before it is compared with pixels.
        return TColor(ColorToRGB(info.Color));
    }

    std::unique_ptr<TForm> form_;
    // Set by the owner-drawn test alone, and null in the others. It replaces the form's procedure
    // and so must be reset before form_.
    std::unique_ptr<TRecordingProc> formSpy_;
    HWND elsewhere_ = nullptr;
    std::vector<std::unique_ptr<TsCommonData>> data_;
    // Holds pointers that ReleaseWrapper deals with. TearDown passes references to these very
    // elements while it iterates over them, so a release must not change the size of the vector.
    std::vector<TacCheckBoxWnd*> wrappers_;
};

// Reads the composed image and not the screen, so the probe itself causes no paint and cannot hide
// a repaint that did not happen.
TColor CachePixel(TacCheckBoxWnd* wrapper, int x, int y) { return BitmapPixel(wrapper->SkinData->FCacheBmp, x, y); }

// The middle of a glyph whose left edge is at Left.
TColor GlyphPixel(TacCheckBoxWnd* wrapper, int left) {
    // The row is fixed by kGlyphTop, so this holds just for a box kBoxHeight high whose glyph has
    // the standard side and is centred vertically.
    return CachePixel(wrapper, left + kGlyphMiddle, kGlyphTop + kGlyphMiddle);
}

// The first (or, with FromRight, the last) column in [From, To) of the
// cache that shows anything but the section's colour: the caption's ink.
int InkColumn(TacCheckBoxWnd* wrapper, int from, int to, bool fromRight) {
    // The comparison is exact and uses the normal colour of the section. A hot or faded background
    // would count as ink in its first column, and so would a glyph, which is why callers leave the
    // glyph's columns out of the range.
    const TColor plain = SectionColours("CHECKBOX").Color;
    for (int i = 0; i < to - from; ++i) {
        // To is exclusive: for the range 0 to 10 the scan from the right starts at column 9 and
        // ends at column 0.
        const int x = fromRight ? to - 1 - i : from + i;
        for (int y = 0; y < kBoxHeight; ++y)
            if (CachePixel(wrapper, x, y) != plain) return x;
    }
    // No ink, or an empty range, gives -1. That value also fails the lower bound checks of the
    // callers that expect a caption.
    return -1;
}

// The table fixes two rules that the type numbers do not suggest. An indeterminate check selects
// the grayed box even for a radio type, and type 12 is drawn as a radio button while types 0, 8,
// 13 and 14 are drawn as boxes.
TEST_F(CheckBoxWnd, EachTypeAndCheckStateShowsItsGlyphAndAGrayedRadioTheGrayedBox) {
    const struct {
        const char* name;
        DWORD type;
        WPARAM check;
        const char* glyph;
    } cases[] = {
        {"check box", BS_AUTOCHECKBOX, BST_UNCHECKED, "BOXUNCHECKED"},
        {"checked box", BS_CHECKBOX, BST_CHECKED, "BOXCHECKED"},
        {"grayed three-state box", BS_AUTO3STATE, BST_INDETERMINATE, "BOXGRAYED"},
        {"checked three-state box", BS_3STATE, BST_CHECKED, "BOXCHECKED"},
        {"radio button", BS_RADIOBUTTON, BST_UNCHECKED, "RADIOUNCHECKED"},
        {"checked automatic radio", BS_AUTORADIOBUTTON, BST_CHECKED, "RADIOCHECKED"},
        {"grayed radio", BS_RADIOBUTTON, BST_INDETERMINATE, "BOXGRAYED"},
        {"grayed automatic radio", BS_AUTORADIOBUTTON, BST_INDETERMINATE, "BOXGRAYED"},
        {"type 12 checked", 12, BST_CHECKED, "RADIOCHECKED"},
        {"push type checked", BS_PUSHBUTTON, BST_CHECKED, "BOXCHECKED"},
        {"type 8 checked", 8, BST_CHECKED, "BOXCHECKED"},
        {"type 13 checked", 13, BST_CHECKED, "BOXCHECKED"},
        {"type 14 unchecked", 14, BST_UNCHECKED, "BOXUNCHECKED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = Typed(c.type, c.check);
        TacCheckBoxWnd* wrapper = Wrap(window);
        // Index 0 is the colour of the glyph's normal image. The state test further down uses
        // index 1 for focused or hot and index 2 for pushed.
        const TColor expected = CheckGlyphColours(c.glyph)[0];
        // The same pixel is read from the window and then from the cache: the first shows that the
        // glyph reached the screen, the second that it is part of the wrapper's own image.
        EXPECT_EQ(skinningtest::WindowPixel(window, kGlyphMiddle, kGlyphTop + kGlyphMiddle), expected);
        EXPECT_EQ(GlyphPixel(wrapper, 0), expected);
        // Wrap passed neither a data object nor a section name here, so the section name found is
        // the one the wrapper settled on by itself.
        EXPECT_EQ(wrapper->SkinData->SkinSection(), String(u"CHECKBOX"));
        // Released before the window is destroyed, so that the procedure is given back to a living
        // window. The next row then creates its own button at the same place.
        Release(wrapper);
        DestroyWindow(window);
    }
}

// The steps build on one another and their order must not change. "Space up" finds the box pushed
// by "Space down", and "released" shows the focused image because the focus came four steps
// earlier. An image depends on two things: the check state picks the glyph, and focus, mouse or
// push picks the image within it.
TEST_F(CheckBoxWnd, SpaceFocusHoverAndCheckChangesRepaintAtOnceInTheLiveStateImage) {
    const HWND box = Raw(u"复选框", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10);
    TacCheckBoxWnd* wrapper = Wrap(box);
    // The first paint fills the cache. From here on a changed pixel can come from the wrapper's
    // reaction to a step and not from a pending first paint.
    UpdateWindow(box);
    const auto& unchecked = CheckGlyphColours("BOXUNCHECKED");
    const auto& checked = CheckGlyphColours("BOXCHECKED");
    ASSERT_EQ(GlyphPixel(wrapper, 0), unchecked[0]);
    // Nothing is pumped between the change and the probe: the cache shows
    // the new state only when the wrapper painted on its own.
    const struct {
        const char* name;
        std::function<void()> change;
        TColor glyph;
    } steps[] = {
        {"focused", [&] { SetFocus(box); }, unchecked[1]},
        {"Space down", [&] { SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0); }, unchecked[2]},
        {"Space up, checked by the click", [&] { SendMessageW(box, WM_KEYUP, VK_SPACE, 0); }, checked[1]},
        {"unchecked", [&] { SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0); }, unchecked[1]},
        {"pushed", [&] { SendMessageW(box, BM_SETSTATE, 1, 0); }, unchecked[2]},
        {"released", [&] { SendMessageW(box, BM_SETSTATE, 0, 0); }, unchecked[1]},
        {"focus gone", [&] { SetFocus(elsewhere_); }, unchecked[0]},
        {"checked", [&] { SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0); }, checked[0]},
        {"the mouse came", [&] { Manager().SetActiveControl(box); }, checked[1]},
        {"the mouse left", [&] { Manager().SetActiveControl(nullptr); }, checked[0]},
        {"hit tested", [&] { SendMessageW(box, WM_NCHITTEST, 0, 0); }, checked[1]},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // For example, "unchecked" sends BM_SETCHECK to a box that still has the focus, so the
        // expected colour is unchecked[1] and not unchecked[0].
        s.change();
        EXPECT_EQ(GlyphPixel(wrapper, 0), s.glyph);
    }
    EXPECT_EQ(Manager().ActiveControl(), box) << "a hit test makes the box the control under the mouse";
    // The hit test left the box as the active control. Taking that away brings back the normal
    // image of the checked glyph, which the next line reads from the window.
    Manager().SetActiveControl(nullptr);
    EXPECT_EQ(skinningtest::WindowPixel(box, kGlyphMiddle, kGlyphTop + kGlyphMiddle), checked[0]);
}

// Right-to-left reading alone does not move the caption: with the text at the right it still
// starts 4 pixels after the glyph. The caption is aligned to its right end when BS_LEFTTEXT is set
// as well.
TEST_F(CheckBoxWnd, TheGlyphAndTheCaptionArePlacedByTheTextSideAndTheReadingOrder) {
    const int rightGlyph = kBoxWidth - kCheckGlyphSide;
    // The caption of the right-to-left case ends 6 pixels left of the glyph. This is an exclusive
    // end, so the last ink column is at most rtlTextEnd - 1.
    const int rtlTextEnd = rightGlyph - 6;
    const struct {
        const char* name;
        DWORD style, exStyle;
        int glyphLeft;
        // The bounds are half open and 3 pixels wide, since the first or last character may leave
        // a column or two of its cell empty. For text at the left, ink may start at column 2, 3 or
        // 4.
        int inkFrom, inkTo;  // where the caption's first (last, for right-to-left reading) ink column lies
        bool fromRight;
    } cases[] = {
        {"text at the right", 0, 0, 0, kCheckGlyphSide + 4, kCheckGlyphSide + 7, false},
        {"text at the right, right-to-left reading", 0, WS_EX_RTLREADING, 0, kCheckGlyphSide + 4,
         kCheckGlyphSide + 7, false},
        {"text at the left", BS_LEFTTEXT, 0, rightGlyph, 2, 5, false},
        {"text at the left, right-to-left reading", BS_LEFTTEXT, WS_EX_RTLREADING, rightGlyph, rtlTextEnd - 3,
         rtlTextEnd, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = Raw(u"复选框", BS_AUTOCHECKBOX | c.style, 10, 10, kBoxWidth, kBoxHeight, c.exStyle);
        TacCheckBoxWnd* wrapper = Wrap(window);
        UpdateWindow(window);
        const int otherSide = rightGlyph;
        EXPECT_EQ(GlyphPixel(wrapper, c.glyphLeft), CheckGlyphColours("BOXUNCHECKED")[0]);
        // The opposite side is probed just for a glyph at the left. With the glyph at the right,
        // the caption can have ink at the place where the left glyph would be.
        if (c.glyphLeft == 0) {
            EXPECT_EQ(GlyphPixel(wrapper, otherSide), SectionColours("CHECKBOX").Color) << "no glyph at the right";
        }
        // The caption's ink between the glyph and the far edge.
        const int from = c.glyphLeft == 0 ? kCheckGlyphSide : 0;
        // The glyph's own columns are left out, because they differ from the plain colour and
        // would be taken for the caption.
        const int to = c.glyphLeft == 0 ? kBoxWidth : rightGlyph;
        const int ink = InkColumn(wrapper, from, to, c.fromRight);
        EXPECT_GE(ink, c.inkFrom);
        EXPECT_LT(ink, c.inkTo);
        Release(wrapper);
        DestroyWindow(window);
    }
}

// The same caption is painted twice, with and without right-to-left reading, and the two images
// are compared pixel by pixel after a shift. This measures the position exactly, where a search
// for ink could be off by the empty edge of a character.
TEST_F(CheckBoxWnd, WithRightToLeftReadingTheTextAtTheLeftEndsExactlySixPixelsLeftOfTheGlyph) {
    const char16_t* text = u"复选框";
    const HWND plain = Raw(text, BS_AUTOCHECKBOX | BS_LEFTTEXT, 10, 10);
    const HWND rtl = Raw(text, BS_AUTOCHECKBOX | BS_LEFTTEXT, 10, 50, kBoxWidth, kBoxHeight, WS_EX_RTLREADING);
    TacCheckBoxWnd* plainWrapper = Wrap(plain);
    TacCheckBoxWnd* rtlWrapper = Wrap(rtl);
    UpdateWindow(plain);
    UpdateWindow(rtl);
    // The caption's width in the font the box is painted in.
    TBitmap measure;
    // One pixel is enough, because the bitmap just supplies a device context with the right font;
    // DT_CALCRECT measures the text and draws nothing.
    measure.SetSize(1, 1);
    SetCanvasSystemFont(measure.Canvas(), 5);
    TRect r{0, 0, kBoxWidth, 0};
    DrawTextOnDC(measure.Canvas()->Handle(), text, r, DT_CALCRECT | DT_SINGLELINE);
    const int tw = r.Width();
    ASSERT_GT(tw, 0);
    // Without right-to-left reading the caption lies at 2 .. 2 + tw; with it,
    // the same pixels end 6 pixels left of the glyph.
    const int glyphLeft = kBoxWidth - kCheckGlyphSide;
    // Moves the caption's left edge from 2 to the place where its right edge is 6 pixels short of
    // the glyph. With a glyph 13 pixels wide and tw = 40, glyphLeft is 187 and shift is 139, so
    // the text covers 141 to 181, and 181 + 6 = 187.
    const int shift = glyphLeft - 6 - tw - 2;
    ASSERT_GT(shift, 0);
    // The loop covers the two empty columns before the caption and the tw columns of the caption.
    // The largest column read in the second image is tw + 1 + shift = glyphLeft - 7, so the glyph
    // is never part of the comparison.
    int differing = 0;
    for (int y = 0; y < kBoxHeight; ++y)
        for (int x = 0; x < tw + 2; ++x)
            differing += CachePixel(plainWrapper, x, y) != CachePixel(rtlWrapper, x + shift, y);
    EXPECT_EQ(differing, 0);
    EXPECT_GE(InkColumn(rtlWrapper, 0, glyphLeft, false), shift) << "nothing of the caption further left";
}

// First the caption's position is taken with the glyph present, then the skin is exchanged under
// the living wrapper for one without the checked glyph, and the same box is measured again.
TEST_F(CheckBoxWnd, WithoutACheckedGlyphTheCheckAreaIs16PixelsSquareAndEmpty) {
    const HWND window = Raw(u"复选框", BS_AUTOCHECKBOX, 10, 10);
    SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
    TacCheckBoxWnd* wrapper = Wrap(window);
    UpdateWindow(window);
    // The baseline for the later shift. The range starts after the glyph, because the glyph still
    // exists at this point.
    const int glyphedInk = InkColumn(wrapper, kCheckGlyphSide, kBoxWidth, false);
    ASSERT_EQ(GlyphPixel(wrapper, 0), CheckGlyphColours("BOXCHECKED")[0]);

    // The same skin without "BOXCHECKED" in GLOBALINFO.
    skintest::TTestSkin skin = skinningtest::MakeSkinningSkin();
    // A name of its own gives the changed skin its own entry, so that SetSkinName really switches
    // to another skin.
    skin.Settings.Name = "NoCheckedGlyph";
    // Each pass removes one whole line with its closing newline and keeps the newline before it.
    // In "\nA\nBOXCHECKED=x\nB" the match is at 2, the next newline at 15, and 13 characters from
    // 3 on go, which leaves "\nA\nB". On a last line without a newline the count becomes huge and
    // erase stops at the end of the string.
    for (size_t at; (at = skin.Options.find("\nBOXCHECKED=")) != std::string::npos;)
        skin.Options.erase(at + 1, skin.Options.find('\n', at + 1) - at);
    // The folder has to be written before the manager is told the name, since the manager loads
    // the skin from there.
    skintest::WriteSkinFolder(skin, Folder());
    Manager().SetSkinName(u"NoCheckedGlyph");
    ASSERT_TRUE(Manager().Active());
    // A negative index means that the skin has no such mask. Both lookups guard the test itself:
    // the checked glyph must be gone and the unchecked one still there, or the results below would
    // prove nothing.
    ASSERT_LT(Manager().GetMaskIndex(Manager().ConstData.IndexGLobalInfo, u"GLOBALINFO", u"BOXCHECKED"), 0);
    ASSERT_GE(Manager().GetMaskIndex(Manager().ConstData.IndexGLobalInfo, u"GLOBALINFO", u"BOXUNCHECKED"), 0);

    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    // The fallback area lies at the top of the box. It is not centred like a glyph, which would
    // put its top at (24 - 16) / 2 = 4.
    EXPECT_EQ(wrapper->CheckRect(), (TRect{0, 0, 16, 16}));
    for (int y = 0; y < kBoxHeight; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(CachePixel(wrapper, x, y), SectionColours("CHECKBOX").Color) << "no glyph at " << x << "," << y;
    // The caption keeps its distance from the check area, so it moves by the difference in width:
    // 3 pixels to the right if the glyph's side were 13. The scan may start at column 0 because
    // the area was just found empty.
    EXPECT_EQ(InkColumn(wrapper, 0, kBoxWidth, false), glyphedInk + 16 - kCheckGlyphSide)
        << "the caption moves with the wider check area";

    // Unchecked, the box still has its glyph.
    SendMessageW(window, BM_SETCHECK, BST_UNCHECKED, 0);
    // No update is requested before this probe: the wrapper repaints when it gets the BM_SETCHECK.
    EXPECT_EQ(GlyphPixel(wrapper, 0), CheckGlyphColours("BOXUNCHECKED")[0]);
}

TEST_F(CheckBoxWnd, AnOwnerDrawnButtonGetsOnlyItsBackgroundAndIsDrawnByItsOwner) {
    const HWND window = Raw(u"自绘", BS_OWNERDRAW, 10, 10);
    // The spy sits on the form, because a button sends WM_DRAWITEM to its parent and not to
    // itself.
    formSpy_ = std::make_unique<TRecordingProc>(form_->Handle());
    TacCheckBoxWnd* wrapper = Wrap(window);
    EXPECT_TRUE(wrapper->OwnerDraw);
    // Type 15 has every bit of the owner-drawn type.
    const HWND fifteen = Raw(u"", 15, 10, 40);
    TacCheckBoxWnd* fifteenWrapper = Wrap(fifteen);
    EXPECT_TRUE(fifteenWrapper->OwnerDraw);
    Release(fifteenWrapper);
    // None of these types has all the bits of BS_OWNERDRAW, which is 11 (binary 1011): 3 and 7
    // lack the 8, 9 lacks the 2, 8 lacks the 2 and the 1, and 0 lacks them all.
    for (const DWORD type : {BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_PUSHBUTTON, DWORD(8), BS_GROUPBOX}) {
        const HWND other = Raw(u"", type, 10, 70);
        TacCheckBoxWnd* otherWrapper = Wrap(other);
        EXPECT_FALSE(otherWrapper->OwnerDraw) << type;
        Release(otherWrapper);
        DestroyWindow(other);
    }

    constexpr TColor kMarker = 0x00A0B0C0;
    // The bitmap is filled with a colour that the background must not have, so a pixel that the
    // erase leaves out is noticed.
    TMemoryDC memory(kBoxWidth, kBoxHeight, kMarker);
    // The result 1 tells the system that the background has been erased and needs no further
    // filling.
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, WPARAM(memory.Handle()), 0), 1);
    const TColor background = FormBackground();
    ASSERT_NE(background, kMarker);
    for (int y = 0; y < kBoxHeight; ++y)
        for (int x = 0; x < kBoxWidth; ++x)
            ASSERT_EQ(skinningtest::DcPixel(memory.Handle(), x, y), background) << x << "," << y;

    // Messages recorded up to now could include an earlier WM_DRAWITEM, so the list is emptied
    // before the one paint that is counted.
    formSpy_->messages.clear();
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(formSpy_->Count(WM_DRAWITEM), 1) << "the owner draws the button";
    EXPECT_EQ(wrapper->SkinData->FCacheBmp->Width(), 0) << "the wrapper paints nothing of it";
}

// Mix weighs its first colour with the factor and the second with the rest: a channel of 200 over
// a background of 100 becomes 0.4 * 200 + 0.6 * 100 = 140. Near leaves room for rounding.
TEST_F(CheckBoxWnd, ADisabledBoxKeepsFortyPercentOfItsImageOverTheParentsBackground) {
    const HWND window = Raw(u"", BS_AUTOCHECKBOX, 10, 10);
    TacCheckBoxWnd* wrapper = Wrap(window);
    UpdateWindow(window);
    const TColor background = FormBackground();
    const TColor glyph = CheckGlyphColours("BOXUNCHECKED")[0], plain = SectionColours("CHECKBOX").Color;
    ASSERT_EQ(GlyphPixel(wrapper, 0), glyph);

    EnableWindow(window, FALSE);
    EXPECT_TRUE(Near(GlyphPixel(wrapper, 0), Mix(glyph, background, 0.4))) << std::hex << GlyphPixel(wrapper, 0);
    // A pixel close to the top right corner, away from the glyph. The caption is empty, so the
    // pixel shows the section's plain colour and nothing else.
    EXPECT_TRUE(Near(CachePixel(wrapper, kBoxWidth - 2, 2), Mix(plain, background, 0.4)));
    EXPECT_TRUE(Near(skinningtest::WindowPixel(window, kBoxWidth - 2, 2), Mix(plain, background, 0.4)));

    // Enabled again, the colours must match exactly and not just nearly. This shows that the image
    // is composed anew and not computed back from the faded one.
    EnableWindow(window, TRUE);
    EXPECT_EQ(GlyphPixel(wrapper, 0), glyph);
    EXPECT_EQ(CachePixel(wrapper, kBoxWidth - 2, 2), plain);
}

TEST_F(CheckBoxWnd, FrameworkCheckBoxesAndRadioButtonsShowTheirStateAndSide) {
    enum TKind { CheckBox, Radio };
    const struct {
        const char* name;
        TKind kind;
        TAlignment alignment;
        // Runs after the first paint, so the glyph expected below can appear only if the control's
        // own change of state reaches the wrapper.
        std::function<void(TControl*)> change;
        const char* glyph;
    } cases[] = {
        {"grayed check box", CheckBox, taRightJustify,
         [](TControl* c) { static_cast<TCheckBox*>(c)->SetState(cbGrayed); }, "BOXGRAYED"},
        {"checked check box, text at the left", CheckBox, taLeftJustify,
         [](TControl* c) { static_cast<TCheckBox*>(c)->SetChecked(true); }, "BOXCHECKED"},
        {"checked radio button", Radio, taRightJustify,
         [](TControl* c) { static_cast<TRadioButton*>(c)->SetChecked(true); }, "RADIOCHECKED"},
        {"radio button, text at the left", Radio, taLeftJustify, [](TControl*) {}, "RADIOUNCHECKED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWinControl* control = nullptr;
        if (c.kind == CheckBox) {
            auto* box = new TCheckBox(form_.get());
            box->SetAlignment(c.alignment);
            control = box;
        } else {
            auto* radio = new TRadioButton(form_.get());
            radio->SetAlignment(c.alignment);
            control = radio;
        }
        // The control gets its parent before Handle() is asked for, since a child window cannot be
        // created without one.
        control->SetParent(form_.get());
        control->SetBounds(10, 50, kBoxWidth, kBoxHeight);
        control->SetCaption(u"选项");
        TacCheckBoxWnd* wrapper = Wrap(control->Handle(), DataOf(control));
        UpdateWindow(control->Handle());
        c.change(control);
        // The alignment names the side of the text, so taLeftJustify puts the glyph at the right
        // edge.
        const int glyphLeft = c.alignment == taLeftJustify ? kBoxWidth - kCheckGlyphSide : 0;
        EXPECT_EQ(GlyphPixel(wrapper, glyphLeft), CheckGlyphColours(c.glyph)[0]) << "repainted at the change";
        EXPECT_EQ(skinningtest::WindowPixel(control->Handle(), glyphLeft + kGlyphMiddle, kGlyphTop + kGlyphMiddle),
                  CheckGlyphColours(c.glyph)[0]);
        Release(wrapper);
        delete control;
    }
}

TEST_F(CheckBoxWnd, OverAPictureTheFadeAndTheOwnerDrawnBackgroundTakeThePictureUnderTheButton) {
    skinningtest::TPictureParent parent(form_->Handle(), 400, 260);
    // The offsets are not zero, so a picture sampled from the parent's origin instead of the
    // button's place would give other colours than expected.
    constexpr int kX = 37, kY = 51;
    // Disabled from its creation, the box is already faded in its first paint, and no change of
    // state is involved.
    const HWND box = Raw(u"", BS_AUTOCHECKBOX | WS_DISABLED, kX, kY, kBoxWidth, kBoxHeight, 0, parent.Handle());
    const HWND drawn = Raw(u"", BS_OWNERDRAW, kX, kY + 60, kBoxWidth, kBoxHeight, 0, parent.Handle());
    TacCheckBoxWnd* wrapper = Wrap(box);
    Wrap(drawn);
    UpdateWindow(box);
    const TColor glyph = CheckGlyphColours("BOXUNCHECKED")[0], plain = SectionColours("CHECKBOX").Color;
    const struct {
        const char* name;
        int x, y;
        TColor image;
    } probes[] = {
        {"the glyph", kGlyphMiddle, kGlyphTop + kGlyphMiddle, glyph},
        {"the top right corner", kBoxWidth - 2, 1, plain},
        {"the bottom", kBoxWidth / 2, kBoxHeight - 1, plain},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        // The probe's position is relative to the box and is moved into the parent for the
        // picture. The corner at (198, 1) lies over the picture's pixel (235, 52).
        const TColor expected = Mix(p.image, skinningtest::TPictureParent::At(kX + p.x, kY + p.y), 0.4);
        EXPECT_TRUE(Near(CachePixel(wrapper, p.x, p.y), expected))
            << std::hex << CachePixel(wrapper, p.x, p.y) << " for " << expected;
    }

    TMemoryDC memory(kBoxWidth, kBoxHeight, 0);
    SendMessageW(drawn, WM_ERASEBKGND, WPARAM(memory.Handle()), 0);
    // The owner-drawn button starts at (37, 111) in the parent, so its point (90, 7) must show the
    // picture's pixel (127, 118). The two opposite corners show that the whole area is covered at
    // the right origin.
    for (const TPoint p : {TPoint{0, 0}, TPoint{kBoxWidth - 1, kBoxHeight - 1}, TPoint{90, 7}}) {
        EXPECT_EQ(skinningtest::DcPixel(memory.Handle(), p.X, p.Y), skinningtest::TPictureParent::At(kX + p.X, kY + 60 + p.Y))
            << p.X << "," << p.Y;
    }
    // Released here and not in TearDown, because the picture parent is a local object and takes
    // both buttons with it when the test returns.
    for (TacCheckBoxWnd*& w : wrappers_) Release(w);
}

TEST_F(CheckBoxWnd, TheFocusFrameRunsAroundTheCaptionOnlyWhileTheBoxHasTheFocus) {
    // The frame's dots are black; nothing else of the box is.
    const auto blackPixels = [](TacCheckBoxWnd* wrapper, TRect& bounds) {
        int count = 0;
        // The bounds start inverted, so the first black pixel sets all four sides: (17, 3) gives
        // 17, 3, 18, 4. Right and bottom are exclusive. Without a black pixel the inverted
        // rectangle remains.
        bounds = TRect{kBoxWidth, kBoxHeight, -1, -1};
        for (int y = 0; y < kBoxHeight; ++y)
            for (int x = 0; x < kBoxWidth; ++x)
                if (CachePixel(wrapper, x, y) == clBlack) {
                    ++count;
                    bounds = TRect{std::min(bounds.Left, x), std::min(bounds.Top, y), std::max(bounds.Right, x + 1),
                                   std::max(bounds.Bottom, y + 1)};
                }
        return count;
    };
    for (const bool captioned : {true, false}) {
        SCOPED_TRACE(captioned ? "with a caption" : "without a caption");
        const HWND box = Raw(captioned ? u"复选框" : u"", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10);
        TacCheckBoxWnd* wrapper = Wrap(box);
        UpdateWindow(box);
        TRect bounds;
        // The count without the focus must be zero, or dots found later could come from the glyph
        // or the caption.
        EXPECT_EQ(blackPixels(wrapper, bounds), 0);
        SetFocus(box);
        const int dots = blackPixels(wrapper, bounds);
        if (captioned) {
            EXPECT_GT(dots, 0);
            // The box has the focus here, so the scan stops at the frame's dots as well as at the
            // caption.
            const int ink = InkColumn(wrapper, kCheckGlyphSide, kBoxWidth, false);
            EXPECT_EQ(bounds.Left, kCheckGlyphSide + 4 - 1) << "one pixel left of the caption's rectangle";
            EXPECT_LE(bounds.Left, ink);
            EXPECT_GE(bounds.Top, 0);
            EXPECT_LE(bounds.Bottom, kBoxHeight);
        } else {
            EXPECT_EQ(dots, 0);
        }
        SetFocus(elsewhere_);
        // The frame must go with the focus itself; no update is requested between the two.
        EXPECT_EQ(blackPixels(wrapper, bounds), 0);
        Release(wrapper);
        DestroyWindow(box);
    }
}

// Both boxes gain the focus in the same way, but just the framework control's background turns
// hot. The raw box changes its glyph and keeps the section's normal background.
TEST_F(CheckBoxWnd, AFocusedFrameworkBoxShowsTheHotBackgroundAndANewCaptionAtOnce) {
    auto* framework = new TCheckBox(form_.get());
    framework->SetParent(form_.get());
    framework->SetBounds(10, 50, kBoxWidth, kBoxHeight);
    framework->SetCaption(u"选项");
    const HWND raw = Raw(u"选项", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10);
    const auto& section = SectionColours("CHECKBOX");
    const struct {
        const char* name;
        HWND window;
        TsCommonData* data;
        TColor focusedBackground;
    } cases[] = {
        {"framework check box", framework->Handle(), DataOf(framework), section.HotColor},
        {"raw check box", raw, nullptr, section.Color},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TacCheckBoxWnd* wrapper = Wrap(c.window, c.data);
        UpdateWindow(c.window);
        EXPECT_EQ(CachePixel(wrapper, kBoxWidth - 2, 1), section.Color);
        SetFocus(c.window);
        EXPECT_EQ(CachePixel(wrapper, kBoxWidth - 2, 1), c.focusedBackground);
        SetFocus(elsewhere_);
        UpdateWindow(c.window);
        EXPECT_EQ(CachePixel(wrapper, kBoxWidth - 2, 1), section.Color) << "not hot once the focus has gone";

        // The caption must have ink before it is removed, or its absence further down would prove
        // nothing. The box is no longer hot here, which InkColumn needs.
        ASSERT_GT(InkColumn(wrapper, kCheckGlyphSide, kBoxWidth, false), 0);
        // A data object marks the framework box, which is probed straight after SetCaption. The
        // raw box is sent a WM_PAINT by hand after its text has changed.
        if (c.data) {
            framework->SetCaption(u"");
        } else {
            SetWindowTextW(raw, u"");
            SendMessageW(raw, WM_PAINT, 0, 0);
        }
        EXPECT_EQ(InkColumn(wrapper, kCheckGlyphSide, kBoxWidth, false), -1) << "the caption is gone";
        Release(wrapper);
    }
}

TEST_F(CheckBoxWnd, TheGlyphsSizeComesFromItsMaskAlsoWithoutMaskRowsOrAnImageCount) {
    const HWND window = Raw(u"", BS_AUTOCHECKBOX, 10, 10);
    TacCheckBoxWnd* wrapper = Wrap(window);
    UpdateWindow(window);
    const int i = wrapper->GlyphMaskIndex(cbChecked);
    ASSERT_GE(i, 0);
    // This is a reference into the live skin data. The loop changes the mask of the loaded skin,
    // so the saved copy must be written back before the test ends.
    TsMaskData& mask = Manager().ma[size_t(i)];
    ASSERT_EQ(mask.Bmp, nullptr) << "a glyph of the master bitmap";
    const TsMaskData saved = mask;
    const int side = kCheckGlyphSide, strip = 3 * kCheckGlyphSide;
    // The width is that of the whole strip divided by the image count: 3 * side / 3 = side, and
    // the full strip when the count is 0 and is taken as 1. The height is halved when masks lie
    // below the images; a mask type of -1 still gives the full height.
    const struct {
        const char* name;
        int16_t maskType, imageCount;
        int height, width;
        int16_t countAfter;  // a count of 0 is set to 1 in the mask data
    } cases[] = {
        {"images only", 0, 3, side, side, 3},
        {"images above their masks", 1, 3, side / 2, side, 3},
        {"no rows of its own", -1, 3, side, side, 3},
        {"no image count", 0, 0, side, strip, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mask.MaskType = c.maskType;
        mask.ImageCount = c.imageCount;
        EXPECT_EQ(wrapper->SkinGlyphHeight(i), c.height);
        EXPECT_EQ(wrapper->SkinGlyphWidth(i), c.width);
        // Checked after the two size calls, since asking for the size is what replaces a count of
        // 0 in the mask data.
        EXPECT_EQ(mask.ImageCount, c.countAfter);
        const int top = (kBoxHeight - c.height) / 2;
        // The box is unchecked, yet its check rectangle follows the changed mask of cbChecked: the
        // checked glyph gives the measure whatever state is shown. A side of 13 gives a top of (24
        // - 13) / 2 = 5, and a height of 6 gives 9.
        EXPECT_EQ(wrapper->CheckRect(), (TRect{0, top, c.width, top + c.height}));
    }
    mask = saved;
    // A missing mask has no rectangle at this level; the 16 pixel fallback belongs to CheckRect.
    EXPECT_EQ(wrapper->SkinCheckRect(-1), TRect{});
}

enum class TBoxKind { RawCheckBox, RawRadio, FrameworkCheckBox, FrameworkRadio };

// The results become the last part of the test names, so they must differ from one another and
// consist of letters, digits and underscores.
const char* BoxKindName(TBoxKind kind) {
    switch (kind) {
    case TBoxKind::RawCheckBox: return "RawCheckBox";
    case TBoxKind::RawRadio: return "RawRadio";
    case TBoxKind::FrameworkCheckBox: return "TCheckBox";
    case TBoxKind::FrameworkRadio: return "TRadioButton";
    }
    return "";
}

class CheckBoxWndKinds : public CheckBoxWnd, public ::testing::WithParamInterface<TBoxKind> {};

INSTANTIATE_TEST_SUITE_P(Boxes, CheckBoxWndKinds,
                         ::testing::Values(TBoxKind::RawCheckBox, TBoxKind::RawRadio, TBoxKind::FrameworkCheckBox,
                                           TBoxKind::FrameworkRadio),
                         [](const auto& info) { return std::string(BoxKindName(info.param)); });

// Pixels and procedure are taken before the wrapping and compared after the release. Some of the
// boxes are checked, so the check state has to come through the wrapping as well.
TEST_P(CheckBoxWndKinds, ReleasedTheBoxHasItsProcedureAndItsPixelsBack) {
    HWND window = nullptr;
    TsCommonData* data = nullptr;
    switch (GetParam()) {
    case TBoxKind::RawCheckBox:
        window = Raw(u"复选框", BS_AUTOCHECKBOX, 10, 10);
        SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
        break;
    case TBoxKind::RawRadio: window = Raw(u"单选", BS_AUTORADIOBUTTON, 10, 10); break;
    case TBoxKind::FrameworkCheckBox: {
        auto* box = new TCheckBox(form_.get());
        box->SetParent(form_.get());
        box->SetBounds(10, 10, kBoxWidth, kBoxHeight);
        box->SetCaption(u"复选框");
        box->SetChecked(true);
        window = box->Handle();
        data = DataOf(box);
        break;
    }
    case TBoxKind::FrameworkRadio: {
        auto* radio = new TRadioButton(form_.get());
        radio->SetParent(form_.get());
        radio->SetBounds(10, 10, kBoxWidth, kBoxHeight);
        radio->SetCaption(u"单选");
        window = radio->Handle();
        data = DataOf(radio);
        break;
    }
    }
    const std::vector<TColor> before = Shown(window);
    // The framework controls are wrapped through a data object, but the window's own procedure
    // pointer is compared for them too, so the check is the same for all four kinds.
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    TacCheckBoxWnd* wrapper = Wrap(window, data);
    // Whoever wraps a shown window has it painted again.
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_EQ(GetWndWrapper(window), wrapper);
    // Guards the comparison at the end: had the wrapper never painted, equal pixels after the
    // release would mean nothing.
    EXPECT_NE(Shown(window), before) << "skinned";
    Release(wrapper);
    EXPECT_EQ(GetWndWrapper(window), nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
    EXPECT_EQ(Shown(window), before);
}

} // namespace checkboxwndtest
