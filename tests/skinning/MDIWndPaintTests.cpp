// The MDI client's painting under its wrapper: the client, edge included,
// shows the part of the form's frame image under it (the skin's "MDIAREA"),
// or the form colour in a skin without "MDIAREA" for a form without an
// image; a border form shifts the image by its shadow and wider frame; with
// a maximized child, while an animation runs and (for printing) with a
// border form the client paints nothing; printing the main form prints its
// client where it lies.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MDIWndFixture.h"
#include "PixelProbes.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skins/SkinData.h"
#include "skins/SkinProviderDouble.h"

namespace mditest {

using skinningtest::BitmapPixel;
using skinningtest::DcPixel;
using skinningtest::TMemoryDC;

constexpr TColor kMDISentinel = 0x123456;

// The value of a key of a section in the options text.
std::string OptionValue(const skintest::TTestSkin& skin, const std::string& section, const std::string& key) {
    const size_t start = skin.Options.find("[" + section + "]\r\n");
    const size_t at = skin.Options.find("\r\n" + key + "=", start);
    if (start == std::string::npos || at == std::string::npos) throw std::invalid_argument(section + " lacks " + key);
    const size_t value = at + key.size() + 3;
    return skin.Options.substr(value, skin.Options.find("\r\n", value) - value);
}

// FORM takes TEXTURED's texture: the form has an image of its own.
void TextureTheForm(skintest::TTestSkin& skin) {
    std::string keys;
    for (const char* key : {"IMAGEPERCENT", "HOTIMAGEPERCENT", "PATTERN", "HOTPATTERN"})
        keys += std::string("\r\n") + key + "=" + OptionValue(skin, "TEXTURED", key);
    const size_t form = skin.Options.find("[FORM]");
    skin.Options.insert(skin.Options.find("\r\n", form), keys);
}

// The border window of a provider, answering for its owner as the real one does.
class TMDIBorder : public TBorderFormDouble {
public:
    HWND OwnerHandle() override { return provider ? provider->Form->Handle() : nullptr; }
    int CaptionHeight(bool checkSkin) override { return provider ? provider->CaptionHeight(checkSkin) : 0; }

    TsSkinProvider* provider = nullptr;
};

class MDIWndPaint : public TMDITest {
protected:
    void TearDown() override {
        if (border_.provider) border_.provider->BorderForm = nullptr;
        TMDITest::TearDown();
    }
    // The frame image, up to date.
    static TBitmap* FrameImage(TsSkinProvider& provider) {
        if (provider.SkinData()->BGChanged) provider.PaintAll();
        return provider.SkinData()->FCacheBmp;
    }
    // The pixels of the frame image under the client, row by row, the size of its window.
    static std::vector<TColor> ImageUnderClient(TsSkinProvider& provider) {
        TacMDIWnd* wrapper = ClientWrapper(provider);
        TBitmap* image = FrameImage(provider);
        const TRect area = wrapper->MDIAreaRect(), client = wrapper->MDIClientWindowRect();
        std::vector<TColor> pixels;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x) pixels.push_back(BitmapPixel(image, area.Left + x, area.Top + y));
        return pixels;
    }
    void AttachBorderForm(TsSkinProvider& provider) {
        border_.provider = &provider;
        border_.SkinData = provider.FCommonData;
        provider.BorderForm = &border_;
    }
    // The pixels of a DC that differ from the sentinel.
    static int Touched(HDC dc, int width, int height) {
        int touched = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) touched += DcPixel(dc, x, y) != kMDISentinel;
        return touched;
    }

private:
    TMDIBorder border_;
};

// What the screen shows of the client window, edge included.
TEST_F(MDIWndPaint, TheClientShowsTheFrameImageUnderItOrTheFormColour) {
    struct TCase {
        const char* name;
        std::function<void(skintest::TTestSkin&)> edit;  // empty: the skin as it is
        bool fromImage;
    };
    const TCase cases[] = {
        {"with MDIAREA", {}, true},
        {"without MDIAREA, the form textured",
         [](skintest::TTestSkin& skin) {
             skinningtest::RenameSection(skin, "MDIAREA");
             TextureTheForm(skin);
         },
         true},
        {"without MDIAREA", [](skintest::TTestSkin& skin) { skinningtest::RenameSection(skin, "MDIAREA"); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.edit) LoadEditedSkin((std::string("MDIPaint") + std::to_string(&c - cases)).c_str(), c.edit);
        TsSkinProvider& provider = MakeMDIForm();
        const HWND client = Client(provider);
        ASSERT_NE(ClientWrapper(provider), nullptr);
        const std::vector<TColor> shown = skinningtest::Shown(client);
        const std::vector<TColor> expected =
            c.fromImage ? ImageUnderClient(provider) : std::vector<TColor>(shown.size(), provider.FormColor());
        ASSERT_EQ(shown.size(), expected.size());
        const int width = ClientWrapper(provider)->MDIClientWindowRect().Width();
        int wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != expected[i] && ++wrong <= 3)
                ADD_FAILURE() << "at " << i % size_t(width) << ", " << i / size_t(width) << ": " << std::hex
                              << shown[i] << " instead of " << expected[i];
        EXPECT_EQ(wrong, 0);
        if (!c.edit) {
            const TColor inside = shown[size_t(40 * width + 40)];
            EXPECT_TRUE(inside == Colours("MDIAREA").Color || inside == Colours("MDIAREA").HotColor)
                << std::hex << inside;
        }
        if (c.fromImage && c.edit) {
            EXPECT_NE(provider.SkinData()->BGType() & 0x4, 0) << "the form has an image";
        }
        FreeForms();
    }
}

// With a border form the frame image holds the shadow and the wider frame:
// the client's background is taken from where the client lies in it.
TEST_F(MDIWndPaint, ABorderFormShiftsWhereTheClientLiesInTheImage) {
    TsSkinProvider& provider = MakeMDIForm();
    AttachBorderForm(provider);
    TsSkinData& skin = *Manager().SkinData;
    skin.ExTitleHeight = 30;
    skin.ExBorderWidth = 7;
    Manager().FormShadowSize = TRect{10, 8, 12, 14};
    provider.SkinData()->BGChanged = true;
    TacMDIWnd* wrapper = ClientWrapper(provider);
    const TRect client = wrapper->MDIClientWindowRect();
    ASSERT_GT(ExBorderDelta(provider.BorderForm), 0);
    ASSERT_GT(ExTitleDelta(provider.BorderForm), 0);

    TMemoryDC dc(client.Width(), client.Height(), kMDISentinel);
    EXPECT_EQ(SendMessageW(Client(provider), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Handle()), 0), 1);
    const TColor area = DcPixel(dc.Handle(), 20, 20);
    EXPECT_TRUE(area == Colours("MDIAREA").Color || area == Colours("MDIAREA").HotColor) << std::hex << area;
    const int inner = client.Width() - 4, innerHeight = client.Height() - 4;
    int wrong = 0;
    for (int y = 0; y < innerHeight; ++y)
        for (int x = 0; x < inner; ++x) wrong += DcPixel(dc.Handle(), x, y) != area;
    EXPECT_EQ(wrong, 0) << "the whole client shows the area";

    // Printed, the client shows nothing of itself with a border form.
    TMemoryDC printed(client.Width(), client.Height(), kMDISentinel);
    EXPECT_EQ(SendMessageW(Client(provider), WM_PRINT, reinterpret_cast<WPARAM>(printed.Handle()),
                           PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND),
              0);
    EXPECT_EQ(Touched(printed.Handle(), client.Width(), client.Height()), 0);
}

// Under a maximized child the client's erase has the form paint the
// background under each of its own visible graphic controls into its canvas
// (not under a hidden one, a windowed one or one on a panel), and the
// control then paints itself again over it.
TEST_F(MDIWndPaint, UnderAMaximizedChildTheFormPaintsBehindItsGraphicControls) {
    TsSkinProvider& provider = MakeMDIForm();
    TForm* form = provider.Form;
    const auto image = [form](TWinControl* parent, const TRect& bounds, bool visible) {
        auto* control = new TImage(form);
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        control->SetVisible(visible);
        control->SetParent(parent);
        return control;
    };
    TImage* shown = image(form, TRect{20, 20, 60, 50}, true);
    image(form, TRect{70, 20, 110, 50}, false);
    auto* panel = new TPanel(form);
    panel->SetBounds(120, 20, 220, 90);
    panel->SetParent(form);
    image(panel, TRect{5, 5, 30, 30}, true);
    AddChild(TRect{10, 10, 200, 150}, true);

    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::vector<TacBackgroundInfo> asked;
    const TWindowProc previous = form->WindowProc();
    form->SetWindowProc([&](TMessage& message) {
        if (message.Msg == SkinMessage && SkinCommandOf(message.WParam) == SkinCmdGetBackground && message.LParam)
            asked.push_back(*reinterpret_cast<TacBackgroundInfo*>(message.LParam));
        previous(message);
    });
    TMemoryDC dc(50, 50, kMDISentinel);
    EXPECT_EQ(SendMessageW(Client(provider), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Handle()), 0), 1);
    RECT pending{};
    const bool invalid = GetUpdateRect(form->Handle(), &pending, FALSE);
    form->SetWindowProc(previous);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].R, shown->BoundsRect());
    EXPECT_EQ(asked[0].PleaseDraw, 1);
    EXPECT_EQ(asked[0].DC, form->Canvas()->Handle());
    EXPECT_EQ(Touched(dc.Handle(), 50, 50), 0) << "the client itself is not painted";
    ASSERT_TRUE(invalid);
    EXPECT_LE(pending.left, 20);
    EXPECT_LE(pending.top, 20);
    EXPECT_GE(pending.right, 60);
    EXPECT_GE(pending.bottom, 50);
}

// A maximized child covers the client, and an animation paints the form
// itself: the client's background (and, printed, the client) is left alone,
// the messages answered all the same. (A maximized child's frame lies over
// the client's edge: the screen shows the child's there, so the edge is
// watched while animating only.)
TEST_F(MDIWndPaint, TheClientPaintsNothingUnderAMaximizedChildOrWhileAnimating) {
    for (const bool maximizedChild : {true, false}) {
        SCOPED_TRACE(maximizedChild ? "a maximized child" : "an animation");
        TsSkinProvider& provider = MakeMDIForm();
        const HWND client = Client(provider);
        if (maximizedChild) {
            TForm* child = AddChild(TRect{10, 10, 200, 150}, true);
            ASSERT_EQ(child->WindowState(), wsMaximized);
        }
        AnimationInProgress = !maximizedChild;
        const TRect rect = ClientWrapper(provider)->MDIClientWindowRect();

        TMemoryDC erased(rect.Width(), rect.Height(), kMDISentinel);
        EXPECT_EQ(SendMessageW(client, WM_ERASEBKGND, reinterpret_cast<WPARAM>(erased.Handle()), 0), 1);
        EXPECT_EQ(Touched(erased.Handle(), rect.Width(), rect.Height()), 0);

        const HDC window = GetWindowDC(client);
        const HBRUSH brush = CreateSolidBrush(COLORREF(kMDISentinel));
        const RECT all{0, 0, rect.Width(), rect.Height()};
        FillRect(window, &all, brush);
        DeleteObject(ToGdiObject(brush));
        ReleaseDC(client, window);
        EXPECT_EQ(SendMessageW(client, WM_NCPAINT, 1, 0), 1);
        if (maximizedChild) {
            TMemoryDC printed(rect.Width(), rect.Height(), kMDISentinel);
            EXPECT_EQ(SendMessageW(client, WM_PRINT, reinterpret_cast<WPARAM>(printed.Handle()), PRF_CLIENT), 0);
            EXPECT_EQ(Touched(printed.Handle(), rect.Width(), rect.Height()), 0);
        } else {
            const std::vector<TColor> shown = skinningtest::ShownNow(client);
            EXPECT_EQ(shown.front(), kMDISentinel) << "the edge is not painted";
            EXPECT_EQ(shown.back(), kMDISentinel);
        }
        AnimationInProgress = false;
        FreeForms();
    }
}

// The main form printed into a DC is what the screen shows of it, its
// client included.
TEST_F(MDIWndPaint, PrintingTheMainFormPrintsItsClient) {
    TsSkinProvider& provider = MakeMDIForm();
    const HWND window = provider.Form->Handle();
    const int width = provider.Form->Width(), height = provider.Form->Height();
    const std::vector<TColor> shown = skinningtest::Shown(window);
    TMemoryDC printed(width, height, kMDISentinel);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(printed.Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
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
    DeleteObject(ToGdiObject(region));

    // The client alone prints from its window's corner, edge included.
    const TRect client = ClientWrapper(provider)->MDIClientWindowRect();
    TMemoryDC alone(client.Width(), client.Height(), kMDISentinel);
    EXPECT_EQ(SendMessageW(Client(provider), WM_PRINT, reinterpret_cast<WPARAM>(alone.Handle()), PRF_CLIENT), 0);
    const std::vector<TColor> expected = ImageUnderClient(provider);
    int differ = 0;
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            differ += DcPixel(alone.Handle(), x, y) != expected[size_t(y * client.Width() + x)];
    EXPECT_EQ(differ, 0);
}

} // namespace mditest
