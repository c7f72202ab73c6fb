// A skinned form's painting, sizing, activation, caption-text and printing
// messages, sent through its window: when the frame is painted and when the
// message is swallowed, what an erase into a given DC receives, which corner
// rectangles a resize invalidates, and that activation, a new caption and
// printing show what the frame image holds.
//
// Where the image's content does not matter the tests fill it with a pattern
// of their own after it is built and check that its pixels arrive.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "LayeredDesktop.h"
#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "StillForms.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinData.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinProviderDouble.h"

namespace formpaintmessagestest {

using skinningtest::DcPixel;
using skinningtest::TMemoryDC;
using skinningtest::WindowPixel;

constexpr TColor kPaintMsgSentinel = 0x123456;

TColor PaintMsgPattern(int x, int y) {
    return TColor((x & 0xFF) | (y & 0xFF) << 8 | ((x >> 8) | (y >> 8) << 4) << 16);
}

void FillPaintMsgPattern(TBitmap* image) {
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) image->Canvas()->SetPixel(x, y, PaintMsgPattern(x, y));
}

void FillOnScreen(HWND window, const RECT& r, TColor colour) {
    const HDC dc = GetWindowDC(window);
    const HBRUSH brush = CreateSolidBrush(COLORREF(colour));
    FillRect(dc, &r, brush);
    DeleteObject(ToGdiObject(brush));
    ReleaseDC(window, dc);
}

class FormPaintMessages : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        skinningtest::StopFormAnimations(Manager());
    }
    void TearDown() override {
        AnimationInProgress = false;
        forms_.clear();
        TSkinningTest::TearDown();
    }

    // A shown 400 x 300 form at (60, 50) with a provider, its frame painted
    // once through its window.
    TsSkinProvider* MakeSkinnedForm(bool menu = false) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBounds(60, 50, 400, 300);
        if (menu) {
            auto* bar = new TMainMenu(form);
            auto* item = new TMenuItem(bar);
            item->SetCaption(u"文件");
            bar->Items()->Add(item);
            form->SetMenu(bar);
        }
        form->Show();
        auto* provider = new TsSkinProvider(form);
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return provider;
    }
    // The frame image, built and then filled with the pattern; nothing stale.
    static TBitmap* Patterned(TsSkinProvider* provider) {
        TsCommonData* data = provider->SkinData();
        EXPECT_FALSE(data->BGChanged);
        TBitmap* image = data->FCacheBmp;
        EXPECT_NE(image, nullptr);
        if (image) FillPaintMsgPattern(image);
        return image;
    }
    // Counts the messages of one kind that reach the form's previous procedure.
    static int* CountOldCalls(TsSkinProvider* provider, UINT msg) {
        auto count = std::make_shared<int>(0);
        TWindowProc old = provider->OldWndProc;
        provider->OldWndProc = [old, msg, count](TMessage& message) {
            if (message.Msg == msg) ++*count;
            old(message);
        };
        return count.get();
    }

    std::vector<std::unique_ptr<TForm>> forms_;
};

// --- WM_NCPAINT -------------------------------------------------------------------------------

// The frame waits while the menu bar has no window yet, while the form hides
// behind its snapshot and while the skin data updates or waits for the end of
// an update: the message is swallowed, nothing painted and nothing passed on.
// Otherwise the frame is painted from the image, also without the old procedure.
TEST_F(FormPaintMessages, NonClientPaintingIsSwallowedWhileTheFrameWaits) {
    struct TCase {
        const char* name;
        bool menu;
        std::function<void(TsSkinProvider*)> wait;
        bool painted;
    };
    const TCase cases[] = {
        {"nothing waits", true, [](TsSkinProvider*) {}, true},
        {"menu bar without window", true, [](TsSkinProvider* p) { p->Form->Menu()->SetWindowHandle(nullptr); }, false},
        {"hiding behind the snapshot", false, [](TsSkinProvider* p) { p->FormState |= kFormStateHideAnimated; },
         false},
        {"inside an update", false,
         [](TsSkinProvider* p) { p->SkinData()->BeginUpdate(); }, false},
        {"waiting for the end of an update", false,
         [](TsSkinProvider* p) { p->SkinData()->BeginMenuWait(); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeSkinnedForm(c.menu);
        const HWND window = provider->Form->Handle();
        ASSERT_TRUE(Patterned(provider));
        const int* oldCalls = CountOldCalls(provider, WM_NCPAINT);
        const int x = 1, y = provider->Form->Height() / 2;
        FillOnScreen(window, RECT{0, 0, provider->Form->Width(), provider->Form->Height()}, kPaintMsgSentinel);
        c.wait(provider);
        EXPECT_EQ(SendMessageW(window, WM_NCPAINT, 1, 0), 0);
        EXPECT_EQ(*oldCalls, 0) << "never passed on";
        EXPECT_EQ(WindowPixel(window, x, y), c.painted ? PaintMsgPattern(x, y) : kPaintMsgSentinel);
        TsCommonData* data = provider->SkinData();
        if (data->UpdateCount() > 0) data->EndUpdate();
        data->EndMenuWait();
        forms_.pop_back();
    }
}

// --- WM_ERASEBKGND ----------------------------------------------------------------------------

// An erase with the same DC in both parameters is a copy of the form: the DC
// gets the client part of the image from the client's offset on, the window
// is not touched. A stale image gives nothing.
TEST_F(FormPaintMessages, AnEraseIntoAGivenDCCopiesTheClientPartOfTheImage) {
    TsSkinProvider* provider = MakeSkinnedForm();
    const HWND window = provider->Form->Handle();
    ASSERT_TRUE(Patterned(provider));
    const int dx = provider->OffsetX(), dy = provider->OffsetY();
    const int width = provider->Form->ClientWidth(), height = provider->Form->ClientHeight();
    FillOnScreen(window, RECT{dx, dy, dx + width, dy + height}, kPaintMsgSentinel);

    TMemoryDC copy(width, height, kPaintMsgSentinel);
    const WPARAM dc = reinterpret_cast<WPARAM>(copy.Handle());
    SendMessageW(window, WM_ERASEBKGND, dc, LPARAM(dc));
    const struct {
        int x, y;
    } probes[] = {{0, 0}, {width / 2, height / 3}, {width - 1, height - 1}};
    for (const auto& p : probes) {
        EXPECT_EQ(DcPixel(copy.Handle(), p.x, p.y), PaintMsgPattern(dx + p.x, dy + p.y)) << p.x << ", " << p.y;
        EXPECT_EQ(WindowPixel(window, dx + p.x, dy + p.y), kPaintMsgSentinel) << "the window is left alone";
    }

    TMemoryDC stale(width, height, kPaintMsgSentinel);
    provider->SkinData()->BGChanged = true;
    const WPARAM staleDC = reinterpret_cast<WPARAM>(stale.Handle());
    SendMessageW(window, WM_ERASEBKGND, staleDC, LPARAM(staleDC));
    EXPECT_EQ(DcPixel(stale.Handle(), width / 2, height / 3), kPaintMsgSentinel) << "a stale image is not copied";
}

// --- WM_SIZE ----------------------------------------------------------------------------------

// The rectangles of a WM_SIZE's invalidation at the client's corners: the
// size grip (the plain skin's client is painted on erasing, so a grown
// client's old grip is stale too), and with corner images also theirs.
class FormSizing : public FormPaintMessages {
protected:
    struct TCornerCase {
        const char* name;
        int fromWidth, fromHeight, toWidth, toHeight;
        bool atOldCorner;
    };
    static constexpr TCornerCase kCornerCases[] = {
        {"shrinking", 400, 300, 300, 220, false},
        {"growing", 300, 220, 400, 300, true},
        {"shrinking in width only", 400, 300, 340, 300, false},
    };

    // Resizes the form from one size to another and answers the update
    // region the resize's WM_SIZE alone left (client coordinates).
    static HRGN SizeAndCollect(TsSkinProvider* provider, const TCornerCase& c, TRect& oldClient, TRect& newClient) {
        TForm* form = provider->Form;
        const HWND window = form->Handle();
        form->SetBounds(60, 50, c.fromWidth, c.fromHeight);
        oldClient = provider->LastClientRect;
        EXPECT_EQ(oldClient.Right, form->ClientWidth()) << "a WM_SIZE keeps the client's rectangle";
        // Nothing else repaints meanwhile: what is invalid after the WM_SIZE is what it invalidated.
        AnimationInProgress = true;
        SetWindowPos(window, nullptr, 0, 0, c.toWidth, c.toHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOSENDCHANGING);
        provider->LastClientRect = oldClient;
        ValidateRect(window, nullptr);
        RECT client{};
        GetClientRect(window, &client);
        newClient = TRect{0, 0, client.right, client.bottom};
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        AnimationInProgress = false;
        const HRGN region = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(window, region, FALSE);
        EXPECT_EQ(provider->LastClientRect.Right, newClient.Right) << "the new client's rectangle is kept";
        return region;
    }
    static TRect CornerOf(const TRect& client, int width, int height) {
        return TRect{client.Right - width, client.Bottom - height, client.Right, client.Bottom};
    }
    static void ExpectRegionIs(HRGN region, const TRect& expected) {
        RECT box{};
        GetRgnBox(region, &box);
        EXPECT_EQ((TRect{box.left, box.top, box.right, box.bottom}), expected);
        EXPECT_TRUE(PtInRegion(region, expected.Left, expected.Top));
        EXPECT_TRUE(PtInRegion(region, expected.Right - 1, expected.Bottom - 1));
    }
};

TEST_F(FormSizing, TheGripIsInvalidatedWhereItIsStale) {
    LoadEditedSkin("PlainForm", [](skintest::TTestSkin& skin) { skinningtest::MakeFormPlain(skin); });
    const TsMaskData& grip = Manager().ma[size_t(Manager().ConstData.GripRightBottom)];
    const int width = TsSkinManager::MaskFrameWidth(grip), height = TsSkinManager::MaskFrameHeight(grip);
    ASSERT_GT(width, 0);
    for (const TCornerCase& c : kCornerCases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeSkinnedForm();
        provider->SetGripMode(gmRightBottom);
        ASSERT_TRUE(provider->GripVisible());
        TRect oldClient, newClient;
        const HRGN region = SizeAndCollect(provider, c, oldClient, newClient);
        ExpectRegionIs(region, CornerOf(c.atOldCorner ? oldClient : newClient, width, height));
        DeleteObject(ToGdiObject(region));
        forms_.pop_back();
    }
}

TEST_F(FormSizing, CornerImagesAreInvalidatedWhereTheyAreStale) {
    LoadEditedSkin("FormCorners", [](skintest::TTestSkin& skin) {
        skinningtest::MakeFormPlain(skin);
        skinningtest::GiveFormCornerImages(skin);
    });
    for (const TCornerCase& c : kCornerCases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeSkinnedForm();
        TRect oldClient, newClient;
        const HRGN region = SizeAndCollect(provider, c, oldClient, newClient);
        ExpectRegionIs(region, CornerOf(c.atOldCorner ? oldClient : newClient, skinningtest::kFormStateImageWidth,
                                        skinningtest::kFormStateImageHeight));
        DeleteObject(ToGdiObject(region));
        forms_.pop_back();
    }
}

// --- WM_NCACTIVATE ----------------------------------------------------------------------------

// Deactivating and activating repaints the frame in the section's inactive
// and active border.
TEST_F(FormPaintMessages, ActivationRepaintsTheFrameInItsState) {
    TsSkinProvider* provider = MakeSkinnedForm();
    const HWND window = provider->Form->Handle();
    const int x = 1, y = provider->Form->Height() / 2;
    const struct {
        const char* name;
        WPARAM active;
        TColor border;
    } steps[] = {
        {"inactive", 0, Colours("FORM").Border[0]},
        {"active", 1, Colours("FORM").Border[1]},
        {"inactive again", 0, Colours("FORM").Border[0]},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        SendMessageW(window, WM_NCACTIVATE, s.active, 0);
        EXPECT_EQ(provider->FormActive, s.active != 0);
        EXPECT_EQ(WindowPixel(window, x, y), s.border);
        EXPECT_EQ(provider->FormState & 0x8000, 0u) << "the activation's mark is cleared";
    }
}

// --- WM_SETTEXT -------------------------------------------------------------------------------

// A new caption is drawn into a rebuilt image and shows on the screen.
TEST_F(FormPaintMessages, ANewCaptionShows) {
    TsSkinProvider* provider = MakeSkinnedForm();
    TForm* form = provider->Form;
    const HWND window = form->Handle();
    form->SetCaption(u"");
    const std::vector<TColor> before = skinningtest::Shown(window);
    form->SetCaption(u"新的标题 WWWW");
    const std::vector<TColor> after = skinningtest::Shown(window);
    TBitmap* image = provider->SkinData()->FCacheBmp;
    ASSERT_NE(image, nullptr);
    const int width = form->Width(), caption = provider->CaptionHeight();
    // The region's key-coloured corners show what lies behind the window.
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(window, region), RGN_ERROR);
    int changed = 0, wrong = 0;
    for (int y = 0; y < caption; ++y)
        for (int x = 0; x < width; ++x) {
            if (!PtInRegion(region, x, y)) continue;
            const size_t at = size_t(y * width + x);
            changed += before[at] != after[at];
            wrong += after[at] != skinningtest::BitmapPixel(image, x, y);
        }
    EXPECT_GT(changed, 20) << "the caption's text shows";
    EXPECT_EQ(wrong, 0) << "the screen shows the rebuilt image";
    DeleteObject(ToGdiObject(region));
}

// --- WM_PRINT ---------------------------------------------------------------------------------

// The form printed into a DC is what the screen shows of it.
TEST_F(FormPaintMessages, PrintingGivesThePixelsOnTheScreen) {
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "with a menu" : "without a menu");
        TsSkinProvider* provider = MakeSkinnedForm(menu);
        TForm* form = provider->Form;
        const HWND window = form->Handle();
        const int width = form->Width(), height = form->Height();
        const std::vector<TColor> shown = skinningtest::Shown(window);
        TMemoryDC printed(width, height, kPaintMsgSentinel);
        SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(printed.Handle()),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        const HRGN region = CreateRectRgn(0, 0, 0, 0);
        const bool shaped = GetWindowRgn(window, region) != RGN_ERROR;
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (shaped && !PtInRegion(region, x, y)) continue;
                const TColor got = DcPixel(printed.Handle(), x, y), expected = shown[size_t(y * width + x)];
                if (got != expected && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << got << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(provider->SkinData()->PrintDC(), nullptr) << "printing has ended";
        DeleteObject(ToGdiObject(region));
        forms_.pop_back();
    }
}

} // namespace formpaintmessagestest

namespace formpaintmessagestest {

// --- Showing, hiding and moving ---------------------------------------------------------------

// A border form that notes how it was asked to follow its form.
class TFollowingBorder final : public TBorderFormDouble {
public:
    void UpdateExBordersPos(bool repaint, uint8_t alpha) override { Updates.push_back({repaint, alpha}); }
    struct TUpdate {
        bool Repaint;
        uint8_t Alpha;
    };
    std::vector<TUpdate> Updates;
};

// A position change places the border form again without repainting it;
// a change of the z-order alone, one without redrawing, and one of a
// minimized form leave it where it is.
TEST_F(FormPaintMessages, TheBorderFormFollowsTheFormsMoves) {
    struct TCase {
        const char* name;
        UINT flags;
        bool minimized;
        bool follows;
    };
    const TCase cases[] = {
        {"moved", SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false, true},
        {"sized", SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, false, true},
        {"z-order only", SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, false},
        {"moved without redrawing", SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW, false, false},
        {"moved while minimized", SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, true, false},
    };
    const skinningtest::TLayeredDesktop layered(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeSkinnedForm();
        TForm* form = provider->Form;
        if (c.minimized) form->SetWindowState(wsMinimized);
        auto* border = new TFollowingBorder;
        provider->BorderForm = border;
        // Nothing else asks the border to follow meanwhile.
        AnimationInProgress = true;
        SetWindowPos(form->Handle(), HWND_TOP, 80, 70, 420, 310, c.flags);
        AnimationInProgress = false;
        const auto followed = std::count_if(border->Updates.begin(), border->Updates.end(),
                                            [](const TFollowingBorder::TUpdate& u) { return !u.Repaint; });
        EXPECT_EQ(followed, c.follows ? 1 : 0);
        forms_.pop_back();
    }
}

// A form that stops showing keeps its border form only for a hide animation
// that will use it: allowed, switched on and at least one 12 ms step long.
TEST_F(FormPaintMessages, HidingFreesTheBorderFormUnlessTheHideAnimationUsesIt) {
    struct TCase {
        const char* name;
        bool allowed, active;
        uint16_t time;
        bool kept;
    };
    const TCase cases[] = {
        {"animation off", true, false, 200, false},
        {"animation shorter than a step", true, true, 11, false},
        {"animation not allowed", false, true, 200, false},
        {"animation of one step", true, true, 12, true},
    };
    TacFormHide& hide = *Manager().AnimEffects->FormHide;
    const skinningtest::TLayeredDesktop layered(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider* provider = MakeSkinnedForm();
        provider->SetAllowAnimation(c.allowed);
        hide.Active = c.active;
        hide.Time = c.time;
        provider->BorderForm = new TFollowingBorder;
        provider->Form->Hide();
        EXPECT_EQ(provider->BorderForm != nullptr, c.kept);
        hide.Active = false;
        forms_.pop_back();
    }
}

// When its parent closes, a form keeps its window state as the action to
// take when the parent opens again.
TEST_F(FormPaintMessages, AParentClosingKeepsTheWindowStateToRestore) {
    const struct {
        TWindowState state;
        TsSkinManager::TShowAction action;
    } cases[] = {
        {wsNormal, TsSkinManager::saRestore},
        {wsMinimized, TsSkinManager::saMinimize},
        {wsMaximized, TsSkinManager::saMaximize},
    };
    for (const auto& c : cases) {
        TsSkinProvider* provider = MakeSkinnedForm();
        provider->Form->SetWindowState(c.state);
        SendMessageW(provider->Form->Handle(), WM_SHOWWINDOW, 0, SW_PARENTCLOSING);
        EXPECT_EQ(provider->ShowAction, c.action) << int(c.state);
        forms_.pop_back();
    }
}

} // namespace formpaintmessagestest
