// The group box wrapper on raw "BUTTON" group boxes (their procedure
// replaced) and on the framework's TGroupBox (its WindowProc replaced): the
// caption strip and where the frame runs through it, the caption height it
// answers, its cached image copied into a DC passed in both parameters of
// WM_ERASEBKGND and around its children, the adaptation of new children
// asked of the form, and the box given back exactly.

#include <gtest/gtest.h>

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
#include "skinning/wrappers/WrapperBase.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinManager.h"

namespace groupboxwndtest {

using skinningtest::BitmapPixel;
using skinningtest::DcPixel;
using skinningtest::SectionColours;
using skinningtest::TRecordingProc;

// Every memory DC in these tests is this size and starts out filled with kMarker, so a pixel that
// still holds kMarker afterwards was not drawn on.
constexpr int kBoxWidth = 220, kBoxHeight = 140;
constexpr TColor kMarker = 0x00A0B0C0;

using skinningtest::Shown;


// Each test gets a shown form to put its boxes on. Raw and Framework make a box and the two Wrap
// overloads skin it. Each wrapper is recorded in wrappers_, so a test that ends early or never
// calls Release is still cleaned up by TearDown.
class GroupBoxWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 420, 320);
        form_->Show();
    }
    // The order matters: wrappers go while their windows and TsCommonData still exist, the spy
    // goes before the form whose handle it was built on, and data_ goes only after the wrappers
    // that were given pointers into it. The loop passes references to the vector's own elements,
    // so ReleaseWrapper must not erase from wrappers_ or grow it.
    void TearDown() override {
        for (TacGroupBoxWnd*& w : wrappers_) Release(w);
        formSpy_.reset();
        form_.reset();
        data_.clear();
        TSkinningTest::TearDown();
    }

    // A null parent means the form. The check is EXPECT rather than ASSERT because gtest's fatal
    // assertions need a function returning void, so after a failed creation the caller still
    // receives the null handle.
    HWND Raw(const char16_t* text, int x, int y, int w = kBoxWidth, int h = kBoxHeight, DWORD exStyle = 0,
             HWND parent = nullptr) {
        const HWND window = CreateWindowExW(exStyle, u"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, x, y, w, h,
                                            parent ? parent : form_->Handle(), nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The fixture neither keeps nor deletes the box; it is tied to form_ through the constructor
    // argument and SetParent.
    TGroupBox* Framework(const char16_t* text) {
        auto* box = new TGroupBox(form_.get());
        box->SetParent(form_.get());
        box->SetBounds(10, 10, kBoxWidth, kBoxHeight);
        box->SetCaption(text);
        return box;
    }
    // Raw boxes pass no data, and the tests then read what they need through the wrapper's own
    // SkinData.
    TacGroupBoxWnd* Wrap(HWND window, TsCommonData* data = nullptr) {
        auto* wrapper = new TacGroupBoxWnd(window, data, &Manager());
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    // The data is made for the control first and then lent to the wrapper as a plain pointer.
    // Holding it by unique_ptr keeps its address fixed when data_ grows with a later box.
    TacGroupBoxWnd* Wrap(TGroupBox* box) {
        data_.push_back(std::make_unique<TsCommonData>(box, true));
        return Wrap(box->Handle(), data_.back().get());
    }
    void Release(TacGroupBoxWnd*& wrapper) {
        skinningtest::ReleaseWrapper(wrappers_, wrapper);
    }
    // The queried colour goes through ColorToRGB so that it can be compared with pixels, which
    // hold plain RGB values and never a system colour index.
    TColor FormBackground() {
        TacBackgroundInfo info;
        QueryWndBGInfo(info, form_->Handle(), false);
        return TColor(ColorToRGB(info.Color));
    }
    // Whatever the command's name suggests, a wrapped group box answers it with the height of its
    // caption strip: 6 for an empty caption, otherwise CaptionRect's height.
    int CaptionHeight(HWND box) { return int(SendSkinCommandToWnd(box, SkinCmdGetSkinManager)); }

    std::unique_ptr<TForm> form_;
    std::unique_ptr<TRecordingProc> formSpy_;
    std::vector<std::unique_ptr<TsCommonData>> data_;
    std::vector<TacGroupBoxWnd*> wrappers_;
};

// Reads the cache as it stands and does not bring it up to date, so the box has to have painted or
// erased first; hence the UpdateWindow calls ahead of it.
TColor CachePixel(TacGroupBoxWnd* wrapper, int x, int y) { return BitmapPixel(wrapper->SkinData->FCacheBmp, x, y); }

// With no text the strip is only its 8 pixels of padding, from 6 to 14, and 6 pixels high. The
// frame's top runs through the middle of the strip, at 6 / 2 = 3, so row 2 is still the form's
// background.
TEST_F(GroupBoxWnd, AnEmptyCaptionStillReservesASixPixelStripAndTheFrameStartsThreePixelsDown) {
    const HWND window = Raw(u"", 10, 10);
    TacGroupBoxWnd* wrapper = Wrap(window);
    UpdateWindow(window);
    EXPECT_EQ(wrapper->SkinData->SkinSection(), String(u"GROUPBOX"));
    EXPECT_EQ(wrapper->CaptionRect(), (TRect{6, 0, 14, 6}));
    EXPECT_EQ(CaptionHeight(window), 6);
    const TColor frame = SectionColours("GROUPBOX").Border[0], background = FormBackground();
    // Column 10 lies inside the caption rectangle (6 to 14) and column 110 well outside it. Both
    // must show the frame, so an empty caption cuts no gap into the line.
    for (const int x : {10, kBoxWidth / 2}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(CachePixel(wrapper, x, 2), background) << "above the frame";
        EXPECT_EQ(CachePixel(wrapper, x, 3), frame) << "the frame's top edge";
        EXPECT_EQ(skinningtest::WindowPixel(window, x, 3), frame);
    }
    EXPECT_EQ(CachePixel(wrapper, 0, kBoxHeight / 2), frame) << "the left edge";
}

TEST_F(GroupBoxWnd, TheCaptionStripSitsBesideTheEdgeOfItsReadingOrderAndIsCutAtTheBoxsWidthLessOne) {
    // Forty wide characters are far more than a 120 pixel box can hold, which forces the cut at
    // the right.
    const std::u16string wide(40, u'宽');
    const struct {
        const char* name;
        std::u16string caption;
        int width;
        DWORD exStyle;
    } cases[] = {
        {"left to right", u"分组", kBoxWidth, 0},
        {"right to left", u"分组", kBoxWidth, WS_EX_RTLREADING},
        {"wider than the box", wide, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = Raw(c.caption.c_str(), 10, 10, c.width, kBoxHeight, c.exStyle);
        TacGroupBoxWnd* wrapper = Wrap(window);
        UpdateWindow(window);
        const TRect caption = wrapper->CaptionRect();
        EXPECT_EQ(caption.Top, 0);
        EXPECT_GT(caption.Bottom, 6) << "as high as the text and 2 pixels";
        EXPECT_EQ(CaptionHeight(window), caption.Height());
        if (c.width == kBoxWidth) {
            // The text's width depends on the font, so it is worked back from the strip, which is
            // 8 pixels wider than its text.
            const int tw = caption.Width() - 8;
            EXPECT_GT(tw, 0);
            // Read right to left, the strip ends at (220 - tw - 14) + tw + 8 = 214, 6 pixels from
            // the right edge, mirroring the 6 pixels on the left in the other order.
            EXPECT_EQ(caption.Left, c.exStyle ? c.width - tw - 14 : 6);
        } else {
            EXPECT_EQ(caption.Left, 6);
            EXPECT_EQ(caption.Right, c.width - 1);
        }
        // The frame's line is cleared behind the caption and runs on beside it.
        const int middle = caption.Height() / 2;
        const TColor frame = SectionColours("GROUPBOX").Border[0];
        if (c.width == kBoxWidth) {
            EXPECT_EQ(CachePixel(wrapper, caption.Left + 1, middle), FormBackground()) << "behind the caption";
        }
        // Right is exclusive, so Right + 1 and Left - 2 are both the second pixel outside the
        // strip, on the side where the frame continues.
        const int beside = c.exStyle ? caption.Left - 2 : caption.Right + 1;
        // The cut caption ends at 119, which puts the probe at 120, beyond the limit of 116; no
        // frame line is left to look at there, so that case skips the check.
        if (beside < c.width - 4) {
            EXPECT_EQ(CachePixel(wrapper, beside, middle), frame) << "beside the caption";
        }
        Release(wrapper);
        DestroyWindow(window);
    }
}

TEST_F(GroupBoxWnd, AnEraseWithTheDCInBothParametersCopiesTheCacheIntoIt) {
    const HWND window = Raw(u"分组", 10, 10);
    TacGroupBoxWnd* wrapper = Wrap(window);
    UpdateWindow(window);
    const struct {
        const char* name;
        bool both;       // the DC in wParam and lParam
        bool stale;      // the cache is out of date first
    } cases[] = {
        {"DC in both", true, false},
        {"DC in both, the cache out of date", true, true},
        {"DC in wParam only", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        skinningtest::TMemoryDC dc(kBoxWidth, kBoxHeight, kMarker);
        if (c.stale) {
            // Shrinking the bitmap as well as setting the flag means that the full width expected
            // below can only come from a rebuilt cache.
            wrapper->SkinData->BGChanged = true;
            wrapper->SkinData->FCacheBmp->SetSize(1, 1);
        }
        const WPARAM w = WPARAM(dc.Handle());
        // The answer is 1 even when the DC comes in wParam alone and nothing is drawn into it.
        EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, w, c.both ? LPARAM(w) : 0), 1);
        EXPECT_EQ(wrapper->SkinData->FCacheBmp->Width(), kBoxWidth);
        int differing = 0;
        for (int y = 0; y < kBoxHeight; ++y)
            for (int x = 0; x < kBoxWidth; ++x) {
                const TColor expected = c.both ? CachePixel(wrapper, x, y) : kMarker;
                if (DcPixel(dc.Handle(), x, y) != expected) ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}

// The outer box paints its cache into the given DC but leaves holes: the whole of a plain child,
// and the caption strip and frame of a child group box. The inner box's interior is still painted
// by the outer one.
TEST_F(GroupBoxWnd, ThePaintLeavesOutTheChildrenAndOfAChildGroupBoxAllButItsInterior) {
    const HWND window = Raw(u"外框", 10, 10);
    const HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 20, 30, 40, 20, window, nullptr,
                                       nullptr, nullptr);
    const HWND inner = Raw(u"内框", 100, 30, 100, 90, 0, window);
    ASSERT_NE(child, nullptr);
    TacGroupBoxWnd* wrapper = Wrap(window);
    TacGroupBoxWnd* innerWrapper = Wrap(inner);
    UpdateWindow(window);
    const int innerCaption = CaptionHeight(inner);
    // A strip higher than the empty caption's 6 pixels shows that the inner box's text was
    // measured, so the probe on the strip's last row is meaningful.
    ASSERT_GT(innerCaption, 6);

    skinningtest::TMemoryDC dc(kBoxWidth, kBoxHeight, kMarker);
    SendMessageW(window, WM_PAINT, WPARAM(dc.Handle()), 1);
    // Points are in the outer box's coordinates, written as the child's origin plus an offset
    // inside it: the inner box's bottom frame is probed at y = 30 + 90 - 2 = 118.
    const struct {
        const char* name;
        int x, y;
        bool painted;
    } probes[] = {
        {"the frame", 0, kBoxHeight / 2, true},
        {"inside, beside the children", 80, 100, true},
        {"the plain child", 20 + 20, 30 + 10, false},
        {"the child group box's caption strip", 100 + 50, 30 + innerCaption - 1, false},
        {"the child group box's left frame", 100 + 1, 30 + 60, false},
        {"the child group box's bottom frame", 100 + 50, 30 + 90 - 2, false},
        {"the child group box's interior", 100 + 50, 30 + 50, true},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(DcPixel(dc.Handle(), p.x, p.y), p.painted ? CachePixel(wrapper, p.x, p.y) : kMarker);
    }
    Release(innerWrapper);
    Release(wrapper);
}

TEST_F(GroupBoxWnd, ANewChildOfAFrameworkBoxIsOfferedToTheFormForSkinning) {
    // The spy is a member rather than a local so that TearDown can drop it after any wrapper still
    // alive and before the form.
    formSpy_ = std::make_unique<TRecordingProc>(form_->Handle());
    TGroupBox* framework = Framework(u"分组");
    const HWND raw = Raw(u"分组", 10, 160);
    const struct {
        const char* name;
        HWND box;
        TsCommonData* data;
        TControl* asked;  // the control the form is asked to adapt, null for none
    } cases[] = {
        {"framework group box", framework->Handle(), nullptr, framework},
        {"raw group box", raw, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TacGroupBoxWnd* wrapper = c.box == raw ? Wrap(raw) : Wrap(framework);
        // Wrapping may itself send messages to the form; only those caused by the new child are to
        // be counted.
        formSpy_->messages.clear();
        const HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 30, 40, 20, c.box, nullptr,
                                           nullptr, nullptr);
        std::vector<LPARAM> adapted;
        for (const TMessage& m : formSpy_->Skin())
            if (SkinCommandOf(m.WParam) == SkinCmdAdaptChildren) adapted.push_back(m.LParam);
        // Comparing whole vectors demands exactly one request, carrying the framework box itself
        // and not the new child, and none at all for the raw box.
        EXPECT_EQ(adapted, c.asked ? std::vector<LPARAM>{LPARAM(c.asked)} : std::vector<LPARAM>{});
        DestroyWindow(child);
        Release(wrapper);
    }
}

TEST_F(GroupBoxWnd, FocusAndANewCaptionMarkTheCacheStaleAndRepaint) {
    TGroupBox* box = Framework(u"分组");
    TacGroupBoxWnd* wrapper = Wrap(box);
    UpdateWindow(box->Handle());
    const int before = wrapper->CaptionRect().Width();
    // The cache has to be fresh here, or the checks on the flag further down would prove nothing.
    ASSERT_FALSE(wrapper->SkinData->BGChanged);
    box->SetCaption(u"更长的分组标题");
    EXPECT_TRUE(GetUpdateRect(box->Handle(), nullptr, FALSE)) << "invalidated";
    UpdateWindow(box->Handle());
    EXPECT_FALSE(wrapper->SkinData->BGChanged) << "painted again";
    EXPECT_GT(wrapper->CaptionRect().Width(), before);
    // Read from the window and not from the cache: the frame must resume right after the new,
    // wider caption on screen too.
    EXPECT_EQ(skinningtest::WindowPixel(box->Handle(), wrapper->CaptionRect().Right + 1, wrapper->CaptionRect().Height() / 2),
              SectionColours("GROUPBOX").Border[0]);

    // The message is sent directly, so no real focus change is needed. The flag stays set until
    // the box paints, which is why it is checked before UpdateWindow.
    SendMessageW(box->Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(wrapper->SkinData->BGChanged);
    EXPECT_TRUE(GetUpdateRect(box->Handle(), nullptr, FALSE));
    UpdateWindow(box->Handle());
}

TEST_F(GroupBoxWnd, PrintingRendersTheWholeBoxIntoTheGivenDC) {
    const HWND window = Raw(u"分组", 10, 10);
    TacGroupBoxWnd* wrapper = Wrap(window);
    // The pixels come row by row, so (x, y) is found at y * kBoxWidth + x. As the DC starts out in
    // kMarker, parts the print leaves out count as differences.
    const std::vector<TColor> shown = Shown(window);
    skinningtest::TMemoryDC dc(kBoxWidth, kBoxHeight, kMarker);
    SendMessageW(window, WM_PRINT, WPARAM(dc.Handle()), PRF_CLIENT | PRF_NONCLIENT);
    int differing = 0;
    for (int y = 0; y < kBoxHeight; ++y)
        for (int x = 0; x < kBoxWidth; ++x) differing += DcPixel(dc.Handle(), x, y) != shown[size_t(y * kBoxWidth + x)];
    EXPECT_EQ(differing, 0);
    Release(wrapper);
}

TEST_F(GroupBoxWnd, InADialogTheBoxPaintsItselfAndTheWrapperOnlyItsFrame) {
    const HWND window = Raw(u"分组", 10, 10);
    // Installed before the wrapper, this spy sits beneath it and records just what the wrapper
    // passes on to the box. As a local it outlives the Release at the end, so the two procedures
    // come off in reverse order.
    TRecordingProc own(window);
    // The flag is global and matters while the wrapper is constructed, which keeps the result in
    // DlgMode; it is cleared at once so that later wrappers are not affected.
    DialogMode = true;
    TacGroupBoxWnd* wrapper = Wrap(window);
    DialogMode = false;
    EXPECT_TRUE(wrapper->DlgMode);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(own.Count(WM_PAINT), 1) << "the box's own painting";
    skinningtest::TMemoryDC dc(kBoxWidth, kBoxHeight, kMarker);
    own.messages.clear();
    SendMessageW(window, WM_ERASEBKGND, WPARAM(dc.Handle()), LPARAM(dc.Handle()));
    EXPECT_EQ(own.Count(WM_ERASEBKGND), 1);
    EXPECT_EQ(DcPixel(dc.Handle(), 0, kBoxHeight / 2), kMarker) << "no cache copied into it";

    // A wParam of 1 asks for the whole frame. Unlike the erase above, this message is answered by
    // the wrapper and never reaches the box's own procedure.
    EXPECT_EQ(SendMessageW(window, WM_NCPAINT, 1, 0), 1);
    EXPECT_EQ(own.Count(WM_NCPAINT), 0);
    const TColor frame = SectionColours("GROUPBOX").Border[0];
    EXPECT_EQ(skinningtest::WindowPixel(window, 0, kBoxHeight / 2), frame) << "the left frame";
    EXPECT_EQ(skinningtest::WindowPixel(window, kBoxWidth / 2, kBoxHeight - 1), frame) << "the bottom frame";
    EXPECT_NE(skinningtest::WindowPixel(window, kBoxWidth / 2, kBoxHeight / 2), CachePixel(wrapper, kBoxWidth / 2, kBoxHeight / 2))
        << "the interior is the box's own";
    Release(wrapper);
}

TEST_F(GroupBoxWnd, TheSkinsRemovalTakesTheOpaqueStyleFromTheBoxAndTheReleaseGivesTheOldStyleBack) {
    TGroupBox* box = Framework(u"分组");
    const TControlStyle before = box->ControlStyle();
    // The box must start without csOpaque, so that finding it after Wrap shows the wrapper added
    // it.
    ASSERT_FALSE(before.Contains(csOpaque));
    TacGroupBoxWnd* wrapper = Wrap(box);
    EXPECT_TRUE(box->ControlStyle().Contains(csOpaque));
    SendSkinCommandToWnd(box->Handle(), SkinCmdSkinRemoved, LPARAM(&Manager()));
    EXPECT_FALSE(box->ControlStyle().Contains(csOpaque));
    Release(wrapper);
    // The whole style set is compared, so no other flag may be left changed either.
    EXPECT_EQ(box->ControlStyle(), before);
}

TEST_F(GroupBoxWnd, OverAPictureTheCaptionStripAndTheFramesCornersShowThePictureUnderTheBox) {
    skinningtest::TPictureParent parent(form_->Handle(), 400, 300);
    using skinningtest::TPictureParent;
    // The two offsets differ, so mixing up the axes would land on another point of the picture.
    constexpr int kX = 23, kY = 41;
    const HWND window = Raw(u"分组", kX, kY, kBoxWidth, kBoxHeight, 0, parent.Handle());
    TacGroupBoxWnd* wrapper = Wrap(window);
    UpdateWindow(window);
    const TRect caption = wrapper->CaptionRect();
    const int frameTop = caption.Height() / 2;
    // Points are in the box's coordinates; adding kX and kY gives the point of the parent's
    // picture that should show through there.
    const struct {
        const char* name;
        int x, y;
    } probes[] = {
        {"the strip's top left", 1, 1},
        {"the strip above the frame, far right", kBoxWidth - 3, frameTop - 1},
        {"behind the caption, left of its text", caption.Left + 1, frameTop + 1},
        {"the frame's key-coloured top left corner", 0, frameTop},
        {"the frame's key-coloured bottom right corner", kBoxWidth - 1, kBoxHeight - 1},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(CachePixel(wrapper, p.x, p.y), TPictureParent::At(kX + p.x, kY + p.y));
    }
    EXPECT_EQ(CachePixel(wrapper, 2, frameTop + 2), SectionColours("GROUPBOX").Border[0]) << "the frame itself";
    // Released here and not left to TearDown, which runs only after the local parent has been
    // destroyed.
    Release(wrapper);
}

enum class TGroupKind { Raw, Framework };

class GroupBoxWndKinds : public GroupBoxWnd, public ::testing::WithParamInterface<TGroupKind> {};

// The generator's result becomes part of the test's name, for which gtest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(GroupBoxes, GroupBoxWndKinds, ::testing::Values(TGroupKind::Raw, TGroupKind::Framework),
                         [](const auto& info) { return std::string(info.param == TGroupKind::Raw ? "Raw" : "TGroupBox"); });

TEST_P(GroupBoxWndKinds, ReleasedTheBoxHasItsProcedureAndItsPixelsBack) {
    TGroupBox* framework = GetParam() == TGroupKind::Framework ? Framework(u"分组") : nullptr;
    const HWND window = framework ? framework->Handle() : Raw(u"分组", 10, 10);
    const std::vector<TColor> before = Shown(window);
    // Taken before wrapping, since afterwards the window may already hold the wrapper's procedure.
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    TacGroupBoxWnd* wrapper = framework ? Wrap(framework) : Wrap(window);
    // Whoever wraps a shown window has it painted again.
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_EQ(GetWndWrapper(window), wrapper);
    // Without a visible change here, getting the old pixels back at the end would prove nothing.
    EXPECT_NE(Shown(window), before) << "skinned";
    Release(wrapper);
    EXPECT_EQ(GetWndWrapper(window), nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
    EXPECT_EQ(Shown(window), before);
}

} // namespace groupboxwndtest
