// How a skinned form's frame image reaches its window: the frame strips on
// non-client painting, the client background with children left out, the
// size grip, repainting only after a change, the caption cover, the form's
// skinned scroll bars and the title options that repaint the frame.
//
// The image's content is the frame-image builder's business: these tests
// fill the image with a pattern of their own after it is built and check
// that exactly its pixels arrive where they belong.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Menus.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleOptions.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinProviderDouble.h"

namespace framepaintingtest {

using skinningtest::BitmapPixel;
using skinningtest::DcPixel;
using skinningtest::TMemoryDC;

// A colour no pattern pixel and no skin colour has.
constexpr TColor kSentinel = 0x123456;
constexpr TColor kMarker = 0x00A5FF;

// The pattern pixel of a point: its coordinates in the colour, so that a
// pixel copied from elsewhere shows.
TColor PatternAt(int x, int y) { return TColor((x & 0xFF) | (y & 0xFF) << 8 | ((x >> 8) | (y >> 8) << 4) << 16); }

void FillPattern(TBitmap* image) {
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) image->Canvas()->SetPixel(x, y, PatternAt(x, y));
}

void FillWindowRect(HWND window, const RECT& r, TColor colour) {
    const HDC dc = GetWindowDC(window);
    const HBRUSH brush = CreateSolidBrush(COLORREF(colour));
    FillRect(dc, &r, brush);
    DeleteObject(ToGdiObject(brush));
    ReleaseDC(window, dc);
}

// The client rectangle in window coordinates.
RECT ClientInWindow(HWND window) {
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int left = origin.x - frame.left, top = origin.y - frame.top;
    return RECT{left, top, left + client.right, top + client.bottom};
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A graphic child painting itself in one colour.
class TSolidGraphic : public TGraphicControl {
public:
    TSolidGraphic(TWinControl* parent, const TRect& bounds, TColor colour) : TGraphicControl(parent), colour_(colour) {
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        SetParent(parent);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(colour_);
        Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    }

private:
    TColor colour_;
};

class FramePainting : public skinningtest::TSkinningTest {
protected:
    void TearDown() override {
        forms_.clear();
        TSkinningTest::TearDown();
    }

    // A shown 400 x 300 form of that border style at (60, 50).
    TForm* MakeForm(TFormBorderStyle border = bsSizeable) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(border);
        form->SetBounds(60, 50, 400, 300);
        form->Show();
        return form;
    }
    // The provider of a shown form, its image built once and then filled with
    // the pattern, nothing stale and nothing pending on the window.
    static TsSkinProvider* Settled(TForm* form) {
        auto* provider = new TsSkinProvider(form);
        UpdateWindow(form->Handle());
        provider->HandleNCPaint();
        provider->HandleNCPaint();
        provider->RgnChanged = false;
        TBitmap* image = provider->SkinData()->FCacheBmp;
        EXPECT_NE(image, nullptr);
        if (image) FillPattern(image);
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return provider;
    }
    static TBitmap* Image(TsSkinProvider* provider) { return provider->SkinData()->FCacheBmp; }

    std::vector<std::unique_ptr<TForm>> forms_;
};

// --- The own frame ---------------------------------------------------------------------------

// The window draws its own frame exactly while the provider draws it: from
// the preparation on, and not while the frame is turned off, the skin is
// removed or after the provider is gone.
TEST_F(FramePainting, TheFormDrawsItsOwnFrameWhileTheProviderDrawsIt) {
    TForm* form = MakeForm();
    const HWND window = form->Handle();
    ASSERT_FALSE(HasOwnFrame(window));
    auto* provider = new TsSkinProvider(form);
    EXPECT_TRUE(HasOwnFrame(window)) << "prepared";
    provider->SetDrawNonClientArea(false);
    EXPECT_FALSE(HasOwnFrame(window)) << "frame turned off";
    provider->SetDrawNonClientArea(true);
    EXPECT_TRUE(HasOwnFrame(window)) << "frame turned on";
    Manager().SetActive(false);
    EXPECT_FALSE(HasOwnFrame(window)) << "skin removed";
    Manager().SetActive(true);
    EXPECT_TRUE(HasOwnFrame(window)) << "skin loaded";
    delete provider;
    EXPECT_FALSE(HasOwnFrame(window)) << "provider gone";
}

// --- Non-client painting ---------------------------------------------------------------------

// Every pixel of the window outside its client area is the image's pixel
// at the same place, the client area keeps what the form painted there.
TEST_F(FramePainting, NonClientPaintingPutsTheImagesFrameOnTheWindow) {
    struct TCase {
        const char* name;
        TFormBorderStyle border;
        bool menu;
    };
    const TCase cases[] = {
        {"sizeable with a main menu", bsSizeable, true},
        {"sizeable", bsSizeable, false},
        {"single", bsSingle, false},
        {"dialog", bsDialog, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = MakeForm(c.border);
        if (c.menu) skinningtest::AddMenu(form);
        TsSkinProvider* provider = Settled(form);
        const HWND window = form->Handle();
        ASSERT_TRUE(HasOwnFrame(window));
        const RECT client = ClientInWindow(window);
        ASSERT_GT(client.left, 0) << "the form has a frame of its own";
        FillWindowRect(window, client, kSentinel);
        provider->HandleNCPaint();

        const std::vector<TColor> shown = skinningtest::Shown(window);
        // Pixels the window's region leaves out show what lies behind it.
        const HRGN region = CreateRectRgn(0, 0, 0, 0);
        const bool shaped = GetWindowRgn(window, region) != RGN_ERROR;
        const int width = form->Width();
        int wrong = 0;
        for (int y = 0; y < form->Height(); ++y)
            for (int x = 0; x < width; ++x) {
                if (shaped && !PtInRegion(region, x, y)) continue;
                const TColor expected = Inside(client, x, y) ? kSentinel : PatternAt(x, y);
                if (shown[size_t(y * width + x)] != expected && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << shown[size_t(y * width + x)]
                                  << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0);
        DeleteObject(ToGdiObject(region));
        delete provider;
    }
}

// A borderless window that sizes gets four strips as wide as its sizing
// frame and three pixels more; the middle of the window is left alone.
TEST_F(FramePainting, AFramelessSizeableWindowGetsFourWideStrips) {
    TForm* form = MakeForm(bsNone);
    const HWND window = form->Handle();
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | LONG(WS_THICKFRAME));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    TsSkinProvider* provider = Settled(form);
    ASSERT_FALSE(provider->HasFrame());
    const int strip = GetSystemMetrics(SM_CXFRAME) + 3;
    FillWindowRect(window, RECT{0, 0, form->Width(), form->Height()}, kSentinel);
    provider->HandleNCPaint();

    const int w = form->Width(), h = form->Height();
    const struct {
        const char* name;
        int x, y;
        bool strip;
    } probes[] = {
        {"inside the top left corner", skinningtest::kKeyCorner, skinningtest::kKeyCorner, true},
        {"last pixel of the top strip", w / 2, strip - 1, true},
        {"below the top strip", w / 2, strip, false},
        {"last pixel of the left strip", strip - 1, h / 2, true},
        {"right of the left strip", strip, h / 2, false},
        {"first pixel of the right strip", w - strip, h / 2, true},
        {"left of the right strip", w - strip - 1, h / 2, false},
        {"first pixel of the bottom strip", w / 2, h - strip, true},
        {"above the bottom strip", w / 2, h - strip - 1, false},
        {"inside the bottom right corner", w - 1 - skinningtest::kKeyCorner, h - 1 - skinningtest::kKeyCorner, true},
    };
    for (const auto& p : probes)
        EXPECT_EQ(skinningtest::WindowPixel(window, p.x, p.y), p.strip ? PatternAt(p.x, p.y) : kSentinel) << p.name;
    delete provider;
}

// Between changes nothing is rebuilt: what was drawn into the image stays
// and reaches the window on every painting. A change repaints the frame at
// once from an image rebuilt for the form's new size.
TEST_F(FramePainting, TheImageIsRebuiltOnlyAfterAChange) {
    TForm* form = MakeForm();
    TsSkinProvider* provider = Settled(form);
    const HWND window = form->Handle();
    TBitmap* image = Image(provider);
    image->Canvas()->SetPixel(5, 2, kMarker);
    const RECT client = ClientInWindow(window);
    image->Canvas()->SetPixel(client.left + 7, client.top + 9, kMarker);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        provider->HandleNCPaint();
        TMemoryDC clientDC(form->ClientWidth(), form->ClientHeight());
        provider->PaintClient(clientDC.Handle(), false);
        EXPECT_EQ(BitmapPixel(Image(provider), 5, 2), kMarker);
        EXPECT_EQ(skinningtest::WindowPixel(window, 5, 2), kMarker);
        EXPECT_EQ(DcPixel(clientDC.Handle(), 7, 9), kMarker);
    }

    form->SetBounds(60, 50, 440, 330);
    // What the window system repaints of the new size comes first.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    FillWindowRect(window, RECT{0, 0, 440, 4}, kSentinel);
    provider->RepaintFrame();
    EXPECT_FALSE(provider->SkinData()->BGChanged);
    ASSERT_EQ(Image(provider), image) << "the same image, rebuilt";
    EXPECT_EQ(image->Width(), provider->CaptionWidth());
    EXPECT_EQ(image->Height(), 330);
    EXPECT_EQ(skinningtest::WindowPixel(window, 300, 1), BitmapPixel(image, 300, 1)) << "repainted at once";
    delete provider;
}

// The border window of a provider, counting the repaints it is asked for.
class TCountingBorder : public TBorderFormDouble {
public:
    HWND OwnerHandle() override { return provider->Form->Handle(); }
    int CaptionHeight(bool checkSkin) override { return provider->CaptionHeight(checkSkin); }
    void UpdateExBordersPos(bool repaint, uint8_t alpha) override {
        if (repaint && alpha == 255) ++repaints;
    }

    TsSkinProvider* provider = nullptr;
    int repaints = 0;
};

// With a border window the caption and outer border are its to show: the
// form's window gets only the menu band from the image, and a change
// repaints the border window, the caption glows freed.
TEST_F(FramePainting, WithABorderWindowTheFormShowsOnlyTheMenuBand) {
    TForm* form = MakeForm();
    skinningtest::AddMenu(form);
    TsSkinProvider* provider = Settled(form);
    TCountingBorder border;
    border.provider = provider;
    border.SkinData = provider->FCommonData;
    provider->BorderForm = &border;
    const HWND window = form->Handle();
    FillWindowRect(window, RECT{0, 0, form->Width(), form->Height()}, kSentinel);
    provider->HandleNCPaint();

    const int frame = FormFrameWidth(window, &border, false);
    const int bandTop = provider->CaptionHeight(false) + frame;
    const int lines = provider->LinesCount() * provider->MenuHeight();
    ASSERT_GT(lines, 0);
    const int sourceX = FormFrameWidth(window, &border, true) + provider->ShadowSize().Left;
    const int sourceY = provider->OffsetY() - lines - 1;
    EXPECT_EQ(skinningtest::WindowPixel(window, frame + 20, bandTop + 3), PatternAt(sourceX + 20, sourceY + 3))
        << "the menu band";
    EXPECT_EQ(skinningtest::WindowPixel(window, 30, 2), kSentinel) << "the caption is the border window's";

    provider->FGlow1 = new TBitmap();
    provider->FGlow2 = new TBitmap();
    provider->SkinData()->BGChanged = false;
    provider->RepaintFrame();
    EXPECT_EQ(border.repaints, 1);
    EXPECT_TRUE(provider->SkinData()->BGChanged) << "the border window rebuilds the image";
    EXPECT_EQ(provider->FGlow1, nullptr);
    EXPECT_EQ(provider->FGlow2, nullptr);
    provider->BorderForm = nullptr;
    delete provider;
}

// --- The client area -------------------------------------------------------------------------

// The client part of the image (from the client's offset) fills the DC but
// where an opaque child stands; graphic children paint over it. The plain
// skin fills the client with the form's colour instead.
TEST_F(FramePainting, TheClientGetsItsPartOfTheImageAroundItsChildren) {
    constexpr TColor kGraphic = 0x3C8A2E;
    TForm* form = MakeForm();
    auto* panel = new TPanel(form);
    panel->SetBounds(20, 20, 60, 40);
    panel->SetParent(form);
    new TSolidGraphic(form, TRect{120, 30, 150, 50}, kGraphic);
    TsSkinProvider* provider = Settled(form);
    ASSERT_TRUE(panel->ControlStyle().Contains(csOpaque));
    const int dx = provider->OffsetX(), dy = provider->OffsetY();
    ASSERT_GT(dx, 0);

    TMemoryDC dc(form->ClientWidth(), form->ClientHeight(), kSentinel);
    provider->ControlsChanged = true;
    provider->PaintClient(dc.Handle(), true);
    EXPECT_FALSE(provider->ControlsChanged);
    const struct {
        const char* name;
        int x, y;
        TColor colour;
    } probes[] = {
        {"the client's corner", 0, 0, PatternAt(dx, dy)},
        {"between the children", 100, 80, PatternAt(dx + 100, dy + 80)},
        {"under the panel", 40, 30, kSentinel},
        {"the graphic child", 130, 40, kGraphic},
    };
    for (const auto& p : probes) EXPECT_EQ(DcPixel(dc.Handle(), p.x, p.y), p.colour) << p.name;
    delete provider;
}

// Painting copies the client part of the image into what needs painting and
// validates it; while a show animation runs it only validates.
TEST_F(FramePainting, PaintingFillsTheClientFromTheImageUnlessAnimating) {
    for (bool animating : {false, true}) {
        SCOPED_TRACE(animating);
        TForm* form = MakeForm();
        TsSkinProvider* provider = Settled(form);
        const HWND window = form->Handle();
        const RECT client = ClientInWindow(window);
        FillWindowRect(window, client, kSentinel);
        InvalidateRect(window, nullptr, FALSE);
        provider->fAnimating = animating;
        TMessage paint{WM_PAINT, 0, 0, 0};
        provider->HandlePaint(paint);
        provider->fAnimating = false;
        EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "validated";
        const int x = client.left + 50, y = client.top + 40;
        const TColor expected = animating ? kSentinel : PatternAt(provider->OffsetX() + 50, provider->OffsetY() + 40);
        EXPECT_EQ(skinningtest::WindowPixel(window, x, y), expected);
        delete provider;
    }
}

TEST_F(FramePainting, APlainSkinFillsTheClientWithTheFormsColour) {
    LoadEditedSkin("PlainForm", [](skintest::TTestSkin& skin) { skinningtest::MakeFormPlain(skin); });
    TForm* form = MakeForm();
    TsSkinProvider* provider = Settled(form);
    ASSERT_TRUE(provider->SkinData()->CtrlSkinState() & kCtrlSkinStatePlain);
    TMemoryDC dc(form->ClientWidth(), form->ClientHeight(), kSentinel);
    provider->PaintClient(dc.Handle(), false);
    EXPECT_EQ(DcPixel(dc.Handle(), 0, 0), provider->FormColor());
    EXPECT_EQ(DcPixel(dc.Handle(), form->ClientWidth() - 1, form->ClientHeight() - 1), provider->FormColor());
    delete provider;
}

// Erasing paints the client and, on a sizeable form with the grip on, the
// grip at its place in the image, moved into the client's coordinates.
TEST_F(FramePainting, ErasingPaintsTheGripAtItsPlace) {
    for (TsGripMode mode : {gmRightBottom, gmNone}) {
        SCOPED_TRACE(int(mode));
        TForm* form = MakeForm();
        TsSkinProvider* provider = Settled(form);
        provider->SetGripMode(mode);
        TMemoryDC dc(form->ClientWidth(), form->ClientHeight(), kSentinel);
        provider->HandleEraseBkgnd(dc.Handle());

        const TPoint grip = provider->GripPosition(Manager().ConstData.GripRightBottom);
        const int x = grip.X - provider->OffsetX() + skinningtest::kGripSide / 2;
        const int y = grip.Y - provider->OffsetY() + skinningtest::kGripSide / 2;
        ASSERT_LT(x, form->ClientWidth());
        ASSERT_LT(y, form->ClientHeight());
        const TColor under = PatternAt(x + provider->OffsetX(), y + provider->OffsetY());
        const TColor expected = mode == gmRightBottom ? skinningtest::GripColour() : under;
        EXPECT_EQ(DcPixel(dc.Handle(), x, y), expected);
        EXPECT_EQ(DcPixel(dc.Handle(), 3, 3), PatternAt(provider->OffsetX() + 3, provider->OffsetY() + 3));
        delete provider;
    }
}

// --- The caption cover -----------------------------------------------------------------------

// The cover lies over the form's header (or the whole form), drops erasing
// and goes with its procedure.
TEST_F(FramePainting, TheCaptionCoverLiesOverTheHeaderShowingWhatWasThere) {
    for (bool fullHeight : {false, true}) {
        SCOPED_TRACE(fullHeight);
        TForm* form = MakeForm();
        TsSkinProvider* provider = Settled(form);
        const HWND window = form->Handle();
        provider->ShowCaptionCover(fullHeight);
        ASSERT_NE(provider->CaptForm, nullptr);
        const HWND cover = provider->CaptForm->Handle();
        EXPECT_EQ(provider->CaptForm->Tag(), -98);
        EXPECT_TRUE(IsWindowVisible(cover));
        RECT formRect{}, coverRect{};
        GetWindowRect(window, &formRect);
        GetWindowRect(cover, &coverRect);
        EXPECT_EQ(coverRect.left, formRect.left);
        EXPECT_EQ(coverRect.top, formRect.top);
        EXPECT_EQ(coverRect.right, formRect.right);
        EXPECT_EQ(coverRect.bottom, fullHeight ? formRect.bottom : formRect.top + provider->HeaderHeight());

        TMemoryDC dc(20, 20, kSentinel);
        SendMessageW(cover, WM_ERASEBKGND, WPARAM(dc.Handle()), 0);
        EXPECT_EQ(DcPixel(dc.Handle(), 5, 5), kSentinel) << "erasing is dropped";

        provider->FreeCaptionCover();
        EXPECT_EQ(provider->CaptForm, nullptr);
        EXPECT_FALSE(IsWindow(cover));
        delete provider;
    }
}

// Shown without being painted, the cover keeps showing the frame under it.
TEST_F(FramePainting, TheCaptionCoverShowsWhatWasOnTheScreen) {
    TForm* form = MakeForm();
    TsSkinProvider* provider = Settled(form);
    provider->HandleNCPaint();
    const HWND window = form->Handle();
    const TColor before = skinningtest::WindowPixel(window, 30, 5);
    ASSERT_EQ(before, PatternAt(30, 5));
    provider->ShowCaptionCover(false);
    ASSERT_NE(provider->CaptForm, nullptr);
    EXPECT_EQ(skinningtest::WindowPixel(provider->CaptForm->Handle(), 30, 5), before);
    provider->FreeCaptionCover();
    delete provider;
}

TEST_F(FramePainting, NoCaptionCoverWhileLockedOrDraggedTranslucently) {
    TForm* form = MakeForm();
    TsSkinProvider* provider = Settled(form);
    provider->LockCount = 1;
    provider->ShowCaptionCover(false);
    EXPECT_EQ(provider->CaptForm, nullptr) << "locked";
    provider->LockCount = 0;
    provider->FormState |= kFormStateBlendMoving;
    provider->ShowCaptionCover(false);
    EXPECT_EQ(provider->CaptForm, nullptr) << "dragged translucently";
    provider->FormState = 0;
    provider->SetDrawNonClientArea(false);
    provider->ShowCaptionCover(false);
    EXPECT_EQ(provider->CaptForm, nullptr) << "the frame not drawn";
    delete provider;
}

// --- Scroll bars ----------------------------------------------------------------------------

// A skinned form gets a scroll-bar wrapper showing the bars its style asks
// for; unskinned, the wrapper goes. Nothing happens while one is attached.
TEST_F(FramePainting, TheFormsScrollBarsFollowItsSkin) {
    TForm* form = MakeForm();
    const HWND window = form->Handle();
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | LONG(WS_VSCROLL));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    auto* provider = new TsSkinProvider(form);

    provider->FormState |= kFormStateAttachingScrollBars;
    provider->UpdateFormScrollBars();
    EXPECT_EQ(provider->ListSW, nullptr) << "already being attached";
    provider->FormState = 0;

    provider->UpdateFormScrollBars();
    ASSERT_NE(provider->ListSW, nullptr);
    EXPECT_EQ(provider->ListSW->CtrlHandle, window);
    EXPECT_TRUE(provider->ListSW->sBarVert->fScrollVisible);
    EXPECT_FALSE(provider->ListSW->sBarHorz->fScrollVisible);
    TacScrollWnd* wrapper = provider->ListSW;
    provider->UpdateFormScrollBars();
    EXPECT_EQ(provider->ListSW, wrapper) << "a live wrapper is kept";

    provider->SkinData()->SetSkinSection(u"NO_SUCH_SECTION");
    provider->UpdateFormScrollBars();
    EXPECT_EQ(provider->ListSW, nullptr);
    delete provider;
}

// --- Repainting after option changes ----------------------------------------------------------

// The frame is repainted at once when a title option changes what it shows,
// not when the value stays or the provider is still loading.
TEST_F(FramePainting, TitleOptionsRepaintTheFrameOnlyWhenSomethingChanged) {
    struct TCase {
        const char* name;
        void (*change)(TsSkinProvider*);
        bool repaints;
    };
    const TCase cases[] = {
        {"the title icon hidden", [](TsSkinProvider* p) { p->TitleIcon()->SetVisible(false); }, true},
        {"the title icon hidden while loading",
         [](TsSkinProvider* p) {
             p->BeginLoading();
             p->TitleIcon()->SetVisible(false);
             EXPECT_FALSE(p->TitleIcon()->Visible()) << "stored";
         },
         false},
        {"the added title's text set to its value",
         [](TsSkinProvider* p) { p->AddedTitle()->SetText(p->AddedTitle()->Text()); }, false},
        {"the added title's text changed", [](TsSkinProvider* p) { p->AddedTitle()->SetText(u"副标题"); }, true},
        {"a title button hidden",
         [](TsSkinProvider* p) {
             auto* button = static_cast<TsTitleButton*>(p->TitleButtons()->Items(0));
             button->SetVisible(false);
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = MakeForm();
        TsSkinProvider* provider = Settled(form);
        provider->TitleButtons()->Add();
        const HWND window = form->Handle();
        FillWindowRect(window, RECT{0, 0, form->Width(), 4}, kSentinel);
        c.change(provider);
        EXPECT_EQ(skinningtest::WindowPixel(window, 200, 1) != kSentinel, c.repaints);
        if (provider->ComponentState().Contains(csLoading)) provider->EndLoading();
        delete provider;
    }
}

} // namespace framepaintingtest
