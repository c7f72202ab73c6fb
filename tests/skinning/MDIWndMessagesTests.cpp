// The MDI client wrapper's messages that keep the main form up to date:
// tiling and cascading renew the form's frame and menu line (and take the
// active child's system menu away), a refreshed menu repaints the frame, a
// moved client has the frame rebuilt and redrawn, a new menu marks the frame
// and menu line stale; the child-painting notice reaches the form; a new
// child is skinned as the client makes it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MDIWndFixture.h"
#include "PixelProbes.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skins/PaintPrimitives.h"

namespace mditest {

using skinningtest::BitmapPixel;

constexpr TColor kMDIStale = 0x00654321;

class MDIWndMessages : public TMDITest {
protected:
    // The frame image and the form on the screen both show the stale colour.
    static void MakeFrameStale(TsSkinProvider& provider) {
        TBitmap* image = provider.SkinData()->FCacheBmp;
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(provider.SkinData()->BGChanged);
        FillRect32(image, TRect{0, 0, image->Width(), image->Height()}, kMDIStale, 255);
        const HWND window = provider.Form->Handle();
        const HDC dc = GetWindowDC(window);
        const HBRUSH brush = CreateSolidBrush(COLORREF(kMDIStale));
        const RECT all{0, 0, provider.Form->Width(), provider.Form->Height()};
        FillRect(dc, &all, brush);
        DeleteObject(ToGdiObject(brush));
        ReleaseDC(window, dc);
    }
    // Points of the caption band and of the menu line, in window coordinates.
    static std::vector<TPoint> FramePoints(TsSkinProvider& provider) {
        const HWND window = provider.Form->Handle();
        const int frame = FormFrameWidth(window, nullptr, true), caption = provider.CaptionHeight(true);
        return {TPoint{frame + 40, frame + caption / 2},
                TPoint{provider.Form->Width() - frame - 30, frame + caption + provider.MenuHeight() / 2}};
    }
};

// Each case leaves the frame image and the screen stale, then acts: the
// screen shows a rebuilt image afterwards.
TEST_F(MDIWndMessages, TheFrameIsRenewed) {
    struct TCase {
        const char* name;
        std::function<LRESULT(HWND client)> act;
        bool arranges;  // the menu line's lines counted again, the child without its system menu, answer 0
    };
    const TCase cases[] = {
        {"tiling", [](HWND client) { return SendMessageW(client, WM_MDITILE, 0, 0); }, true},
        {"cascading", [](HWND client) { return SendMessageW(client, WM_MDICASCADE, 0, 0); }, true},
        {"refreshing the menu", [](HWND client) { return SendMessageW(client, WM_MDIREFRESHMENU, 0, 0); },
         false},
        {"moving the client",
         [](HWND client) {
             SetWindowPos(client, nullptr, 3, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
             return LRESULT(0);
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeMDIForm(true, true);
        TForm* child = AddChild(TRect{10, 10, 200, 150});
        const HWND childWindow = child->Handle();
        SetWindowLongW(childWindow, GWL_STYLE, GetWindowLongW(childWindow, GWL_STYLE) | WS_SYSMENU);
        ASSERT_NE(GetWindowLongW(childWindow, GWL_STYLE) & WS_SYSMENU, 0);
        ASSERT_GT(provider.MenuHeight(), 0);
        skinningtest::Shown(provider.Form->Handle());
        provider.FLinesCount = 3;
        MakeFrameStale(provider);

        const LRESULT answer = c.act(Client(provider));
        if (c.arranges) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(GetWindowLongW(childWindow, GWL_STYLE) & WS_SYSMENU, 0);
        }
        const std::vector<TColor> shown = skinningtest::Shown(provider.Form->Handle());
        TBitmap* image = provider.SkinData()->FCacheBmp;
        for (const TPoint& p : FramePoints(provider)) {
            const TColor onScreen = shown[size_t(p.Y * provider.Form->Width() + p.X)];
            EXPECT_NE(onScreen, kMDIStale) << p.X << ", " << p.Y;
            EXPECT_EQ(onScreen, BitmapPixel(image, p.X, p.Y)) << p.X << ", " << p.Y;
        }
        if (c.arranges) {
            EXPECT_NE(provider.FLinesCount, 3) << "the lines are counted again";
        }
        FreeForms();
    }
}

// A new menu leaves the frame and the menu line to be rebuilt at the next painting.
TEST_F(MDIWndMessages, ANewMenuMarksTheFrameAndTheMenuLineStale) {
    TsSkinProvider& provider = MakeMDIForm(true, true);
    skinningtest::Shown(provider.Form->Handle());
    provider.SkinData()->BGChanged = false;
    provider.MenuChanged = false;
    provider.FLinesCount = 3;
    SendMessageW(Client(provider), WM_MDISETMENU, 0, 0);
    EXPECT_TRUE(provider.SkinData()->BGChanged);
    EXPECT_TRUE(provider.MenuChanged);
    EXPECT_EQ(provider.FLinesCount, -1);
}

// The notice a child sends before it paints goes on to the form.
TEST_F(MDIWndMessages, TheChildPaintingNoticeReachesTheForm) {
    TsSkinProvider& provider = MakeMDIForm();
    TForm* form = provider.Form;
    const TWindowProc previous = form->WindowProc();
    std::vector<LPARAM> notices;
    form->SetWindowProc([&](TMessage& message) {
        if (message.Msg == SkinMessage && SkinCommandOf(message.WParam) == SkinCmdBeforeChildPaint)
            notices.push_back(message.LParam);
        previous(message);
    });
    SendSkinCommandToWnd(Client(provider), SkinCmdBeforeChildPaint, 77);
    form->SetWindowProc(previous);
    EXPECT_EQ(notices, std::vector<LPARAM>{77});
}

// A document made through the wrapped client is skinned as it is made, by the
// dialog hook's window skinning; one made through a client not wrapped is not.
TEST_F(MDIWndMessages, ANewChildIsSkinnedAsTheClientMakesIt) {
    for (const bool wrapped : {true, false}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "not wrapped");
        MakeMDIForm(wrapped);
        const HWND child = AddChild(TRect{10, 10, 200, 150})->Handle();
        EXPECT_EQ(IsSkinnedWnd(child), wrapped);
        FreeForms();
    }
}

} // namespace mditest
