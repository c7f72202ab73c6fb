// The cached border image of a wrapped window over a parent that says what
// lies under it: a parent not ready yet stops the painting, a disabled owner
// is faded toward the parent's image, and the corner refresh takes exactly
// the border's key-coloured corner pixels from the parent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/WrapperBase.h"

namespace mainwndbordercachetest {

using skinningtest::BitmapPixel;
using skinningtest::kKeyCorner;
using skinningtest::SectionColours;

// In the panel's client area, 80 pixels wide and 22 high. Left and top differ and neither is zero,
// so an offset that is dropped or swapped shows up as a wrong colour.
constexpr TRect kChildBounds{12, 8, 92, 30};
// Painted over a cache to find out which pixels a later call writes. Its blue byte is 0x0A while
// PlacedColour always has 0x80 there, so the two cannot be confused.
constexpr TColor kMarker = 0x0A0B0C;

// A parent that answers the background query with Answer when it has one;
// the asker's place (X, Y) is left as given.
class TBackgroundParent : public TCustomControl {
public:
    // The query is caught only when it carries a record and Answer is set. Without an Answer it
    // goes to WndProc like other messages, so the panel then behaves as an ordinary control.
    explicit TBackgroundParent(TComponent* owner) : TCustomControl(owner) {
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdGetBackground && m.LParam && Answer) {
                Answer(*reinterpret_cast<TacBackgroundInfo*>(m.LParam));
                return;
            }
            WndProc(m);
        });
    }
    // The procedure uses Answer, which is destroyed before the base class is. Clearing it here
    // keeps messages sent during the base's destruction from reaching a dead member.
    ~TBackgroundParent() override { SetWindowProc({}); }

    std::function<void(TacBackgroundInfo&)> Answer;
};

// A 32-bit image whose pixel at x, y is Colour(x, y).
std::unique_ptr<TBitmap> Image(int width, int height, const std::function<TColor(int, int)>& colour) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor c = colour(x, y);
            uint8_t* px = bmp->ScanLine(y) + x * 4;
            // TColor holds red in its lowest byte, but the bitmap stores blue first: 0x335577 is
            // written as 33 55 77 and then the alpha FF.
            px[0] = uint8_t(c >> 16);
            px[1] = uint8_t(c >> 8);
            px[2] = uint8_t(c);
            px[3] = 0xFF;
        }
    return bmp;
}

// Encodes the position in the colour: x in red, y in green, a fixed 0x80 in blue. The pixel at 12,
// 8 is 0x80080C. Positions stay distinct up to 255, enough for the images here.
TColor PlacedColour(int x, int y) { return TColor((x & 0xFF) | (y & 0xFF) << 8 | 0x80 << 16); }

// Writes four bytes a pixel, so the bitmap has to be 32-bit already.
void Fill(TBitmap* bmp, TColor colour) {
    for (int y = 0; y < bmp->Height(); ++y)
        for (int x = 0; x < bmp->Width(); ++x) {
            uint8_t* px = bmp->ScanLine(y) + x * 4;
            px[0] = uint8_t(colour >> 16);
            px[1] = uint8_t(colour >> 8);
            px[2] = uint8_t(colour);
            px[3] = 0xFF;
        }
}

// A form with a background-answering panel holding a raw "EDIT" window.
class MainWndBorderCache : public skinningtest::TSkinningTest {
protected:
    // The form owns the panel, so panel_ is a plain pointer that dies with form_. TearDown frees
    // the form before the base fixture is torn down.
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(30, 30, 260, 160);
        panel_ = new TBackgroundParent(form_.get());
        panel_->SetParent(form_.get());
        panel_->SetBounds(5, 5, 200, 100);
        form_->Show();
    }
    void TearDown() override {
        form_.reset();
        TSkinningTest::TearDown();
    }
    HWND RawChild() {
        return CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, kChildBounds.Left, kChildBounds.Top,
                               kChildBounds.Width(), kChildBounds.Height(), panel_->Handle(), nullptr, nullptr,
                               nullptr);
    }
    // The answer keeps the bare pointer, so the image must outlive each painting that asks for it.
    void AnswerImage(TBitmap* image) {
        panel_->Answer = [image](TacBackgroundInfo& info) {
            info.BgType = kBgTypeImage;
            info.Bmp = image;
        };
    }
    void AnswerColour(TColor colour) {
        panel_->Answer = [colour](TacBackgroundInfo& info) {
            info.BgType = kBgTypeColor;
            info.Color = colour;
        };
    }
    // BGChanged is set first so that the cache counts as stale and is really painted again instead
    // of being reused.
    void Paint(TacMainWnd* wrapper) {
        wrapper->SkinData->BGChanged = true;
        SendSkinCommandToWnd(wrapper->CtrlHandle, SkinCmdPaintBorderCache);
    }

    std::unique_ptr<TForm> form_;
    TBackgroundParent* panel_ = nullptr;
};

// The first painting, over a ready parent, gives the cache its size. The marker then replaces its
// content, so a second painting that went ahead would show at the corner, the top edge or the
// centre.
TEST_F(MainWndBorderCache, AParentNotReadyStopsThePaintingAndMarksTheWindowUpdating) {
    const HWND child = RawChild();
    TacMainWnd* wrapper = new TacMainWnd(child, nullptr, &Manager(), u"EDIT");
    AnswerColour(0x204060);
    Paint(wrapper);
    TBitmap* cache = wrapper->SkinData->FCacheBmp;
    ASSERT_EQ(cache->Width(), kChildBounds.Width());
    EXPECT_FALSE(wrapper->SkinData->UpdatingFlag());
    Fill(cache, kMarker);

    panel_->Answer = [](TacBackgroundInfo& info) { info.BgType = kBgTypeNotReady; };
    Paint(wrapper);
    EXPECT_TRUE(wrapper->SkinData->UpdatingFlag());
    EXPECT_TRUE(wrapper->SkinData->BGChanged) << "to be painted once the parent is ready";
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{40, 1}, std::pair{40, 11}})
        EXPECT_EQ(BitmapPixel(cache, x, y), kMarker) << x << "," << y;
    // The wrapper comes off while the window still exists; only then is the window destroyed.
    DetachWnd(child, true, false, wrapper);
    DestroyWindow(child);
}

TEST_F(MainWndBorderCache, ADisabledOwnerKeepsFortyPercentOfItsImageOverTheParents) {
    constexpr TColor kParent = 0x00C8F0; // each channel apart from the edit's
    const auto image = Image(260, 160, [](int, int) { return kParent; });
    AnswerImage(image.get());
    auto* edit = new TEdit(form_.get());
    edit->SetParent(panel_);
    edit->SetBoundsRect(kChildBounds);
    // Belongs to the test, not to the wrapper that shares it, so the wrapper must be detached
    // before this goes out of scope.
    TsCommonData data(edit, true);
    data.SetSkinSection(u"EDIT");
    TacMainWnd* wrapper = new TacMainWnd(edit->Handle(), &data, &Manager(), u"EDIT");

    const TColor own = SectionColours("EDIT").Color;
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        edit->SetEnabled(enabled);
        Paint(wrapper);
        // The centre lies away from the border, so only the section's fill and the fading count.
        const TColor centre = BitmapPixel(data.FCacheBmp, kChildBounds.Width() / 2, kChildBounds.Height() / 2);
        for (const int shift : {0, 8, 16}) {
            const int mine = int(own >> shift & 0xFF), parents = int(kParent >> shift & 0xFF);
            // With an own channel of 100 and the parent's red of 240, a disabled edit should show
            // (4000 + 14400) / 100 = 184. The tolerance of 2 below allows for rounding in the
            // blend.
            const int expected = enabled ? mine : (mine * 40 + parents * 60) / 100;
            EXPECT_LE(std::abs(int(centre >> shift & 0xFF) - expected), 2) << "channel at bit " << shift;
        }
    }
    DetachWnd(edit->Handle(), true, false, wrapper);
}

TEST_F(MainWndBorderCache, CornerRefreshReplacesExactlyTheKeyPixelsWithWhatLiesUnder) {
    const HWND child = RawChild();
    TacMainWnd* wrapper = new TacMainWnd(child, nullptr, &Manager(), u"EDIT");
    const int w = kChildBounds.Width(), h = kChildBounds.Height();
    // Everything under the window; one column short on the right; a colour;
    // the key colour, which means none.
    const auto whole = Image(200, 100, PlacedColour);
    // 91 columns, 0 to 90, while the window covers the parent's columns 12 to 91. Its last column
    // has nothing under it, so the corner pixels there must keep the marker.
    const auto narrow = Image(kChildBounds.Right - 1, 100, PlacedColour);
    constexpr TColor kColour = 0x335577;
    struct TCase {
        const char* name;
        TBitmap* image;
        TColor colour;
    } cases[] = {
        {"image", whole.get(), 0},
        {"narrow image", narrow.get(), 0},
        {"colour", nullptr, kColour},
        {"key colour", nullptr, 0xFF00FF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.image)
            AnswerImage(c.image);
        else
            AnswerColour(c.colour);
        Paint(wrapper);
        // Refreshes the wrapper's record of where the window lies in its parent, which the
        // expected image pixels depend on.
        GetWndGeometry(child, wrapper->ParentWnd, wrapper->WndRect, wrapper->WndPos, wrapper->WndSize,
                       wrapper->ParentRect);
        ASSERT_EQ(wrapper->WndPos, (TPoint{kChildBounds.Left, kChildBounds.Top}));
        TBitmap* cache = wrapper->SkinData->FCacheBmp;
        // Has to come after Paint, which would overwrite the marker, and before the refresh being
        // measured.
        Fill(cache, kMarker);

        UpdateWndCorners(wrapper->SkinData, 0, wrapper);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A pixel counts only when it is near a side edge and also near the top or bottom,
                // which gives four squares. The rest of the border must stay untouched.
                const bool key = (x < kKeyCorner || x >= w - kKeyCorner) && (y < kKeyCorner || y >= h - kKeyCorner);
                // From the window's coordinates to the parent's: cache pixel 0, 0 lies over 12, 8
                // and so expects 0x80080C.
                const int px = x + kChildBounds.Left, py = y + kChildBounds.Top;
                TColor expected = kMarker;
                if (key && c.image && px < c.image->Width()) expected = PlacedColour(px, py);
                if (key && !c.image && c.colour != 0xFF00FF) expected = c.colour;
                ASSERT_EQ(BitmapPixel(cache, x, y), expected) << x << "," << y;
            }
    }
    DetachWnd(child, true, false, wrapper);
    DestroyWindow(child);
}

// The set-up matches the image case above, where pixel 0, 0 is replaced. Only DlgMode differs, so
// a surviving marker shows that the flag alone holds the refresh back.
TEST_F(MainWndBorderCache, CornerRefreshLeavesADialogModeWrapperAlone) {
    const HWND child = RawChild();
    TacMainWnd* wrapper = new TacMainWnd(child, nullptr, &Manager(), u"EDIT");
    const auto image = Image(200, 100, PlacedColour);
    AnswerImage(image.get());
    Paint(wrapper);
    GetWndGeometry(child, wrapper->ParentWnd, wrapper->WndRect, wrapper->WndPos, wrapper->WndSize,
                   wrapper->ParentRect);
    Fill(wrapper->SkinData->FCacheBmp, kMarker);
    // Set only after the normal painting, so that there is a filled cache for the refresh to leave
    // alone.
    wrapper->DlgMode = true;
    UpdateWndCorners(wrapper->SkinData, 0, wrapper);
    EXPECT_EQ(BitmapPixel(wrapper->SkinData->FCacheBmp, 0, 0), kMarker);
    DetachWnd(child, true, false, wrapper);
    DestroyWindow(child);
}

} // namespace mainwndbordercachetest
