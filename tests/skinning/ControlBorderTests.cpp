// The control border painter on a panel of a form: with the EDIT section's
// border (margins of 4, one solid colour per state) the border goes into the
// panel's cached image and a frame of the requested width is added in the
// control's colour and copied onto the target; without a border (PANEL) the
// frame is painted straight onto the target in the control's colour.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Panel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlBorder.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/WindowSkinningServices.h"

namespace controlbordertest {

using skinningtest::BitmapPixel;
using skinningtest::kBorderMargin;

// Painted over the target before a call, so a pixel still holding it was not drawn on. It has to
// differ from the border and control colours the probes expect, or untouched and painted would
// look alike.
constexpr TColor kMarker = 0x0A0B0C;
constexpr int kWidth = 60, kHeight = 30;

class ControlBorder : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 40, 200, 120);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, kWidth, kHeight);
        form->Show();
        target = CreateBmp32(kWidth, kHeight);
    }
    void TearDown() override {
        // The form is made after the base SetUp and released before the base TearDown, so it lives
        // entirely inside the skinning set-up.
        form.reset();
        TSkinningTest::TearDown();
    }
    void ClearTarget() { FillRect32(target.get(), TRect{0, 0, kWidth, kHeight}, kMarker, 255); }

    std::unique_ptr<TForm> form;
    // Owned by the form, which deletes it in form.reset(); the test must not delete it.
    TPanel* panel = nullptr;
    std::unique_ptr<TBitmap> target;
};

TEST_F(ControlBorder, TheInnerRectangleAndTheStripsByMaskAndWidth) {
    ASSERT_EQ(kBorderMargin, 4);
    enum TWhere { Target, Cache };
    struct TProbe {
        TWhere where;
        // Both bitmaps start at the control's top left corner, so the same coordinates mean the
        // same pixel of the control in either.
        int x, y;
        // The state's border colour (-1: the control's colour, -2: the marker).
        int border;
    };
    // Negative, so they cannot clash with the indices 0 and up into the section's border colours.
    constexpr int kControl = -1, kUntouched = -2;
    struct TCase {
        const char* name;
        const char16_t* section;
        int width, state;
        // Expected edges are width, width, 60 - width and 30 - width, right and bottom exclusive.
        // With a border and width 0 the margins of 4 take the place of the width, giving 4, 4, 56,
        // 26.
        TRect inner;
        std::vector<TProbe> probes;
    };
    const TRect whole{0, 0, kWidth, kHeight};
    // The probes sit on both sides of an edge. For width 7 the columns 0 to 3 are border, 4 to 6
    // control colour and 7 is untouched; on the right 53 to 55 are control colour and the border's
    // 4 columns follow. Width 40 would put the right edge at 20, left of the left edge, so the
    // rectangle collapses to 40, 40, 40, 40 and the frame covers the centre too.
    const std::vector<TCase> cases{
        {"border, width 0: only the cache",
         u"EDIT",
         0,
         0,
         {4, 4, 56, 26},
         {{Cache, 2, 15, 0}, {Cache, 30, 1, 0}, {Cache, 57, 15, 0}, {Target, 1, 15, kUntouched}}},
        {"border, width 3: the border's outer 3 pixels copied",
         u"EDIT",
         3,
         1,
         {3, 3, 57, 27},
         {{Cache, 2, 15, 1},
          {Target, 0, 15, 1},
          {Target, 2, 15, 1},
          {Target, 3, 15, kUntouched},
          {Target, 30, 2, 1},
          {Target, 30, 27, 1},
          {Target, 57, 15, 1},
          {Target, 56, 15, kUntouched},
          {Target, 30, 15, kUntouched}}},
        {"border, width 7: 3 more pixels of the control's colour",
         u"EDIT",
         7,
         2,
         {7, 7, 53, 23},
         {{Target, 3, 15, 2},
          {Target, 4, 15, kControl},
          {Target, 6, 15, kControl},
          {Target, 7, 15, kUntouched},
          {Target, 30, 6, kControl},
          {Target, 30, 23, kControl},
          {Target, 55, 15, kControl},
          {Cache, 5, 15, kControl},
          {Cache, 53, 15, kControl}}},
        {"border, a state past the section's: the last one", u"EDIT", 0, 9, {4, 4, 56, 26}, {{Cache, 2, 15, 2}}},
        {"no border, width 0: nothing", u"PANEL", 0, 0, whole, {{Target, 0, 0, kUntouched}, {Target, 1, 15, kUntouched}}},
        {"no border, width 3: a frame of the control's colour",
         u"PANEL",
         3,
         0,
         {3, 3, 57, 27},
         {{Target, 0, 0, kControl},
          {Target, 2, 15, kControl},
          {Target, 3, 15, kUntouched},
          {Target, 30, 29, kControl},
          {Target, 30, 26, kUntouched},
          {Target, 59, 29, kControl},
          {Target, 30, 15, kUntouched}}},
        {"no border, wider than the control: an empty inner rectangle",
         u"PANEL",
         40,
         0,
         {40, 40, 40, 40},
         {{Target, 30, 15, kControl}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the section and cached image of one case do not carry over
        // to the next.
        TsCommonData data(panel, true);
        data.SetSkinSection(c.section);
        ASSERT_TRUE(data.Skinned());
        // The target is shared by all cases; without the refill a probe for the marker would meet
        // the previous case's frame.
        ClearTarget();
        // No case expects negative edges, so a call that leaves the rectangle unset fails the
        // comparison.
        TRect inner{-1, -1, -1, -1};
        PaintControlBorder(target->Canvas()->Handle(), whole, c.width, inner, c.state, data);
        EXPECT_EQ(inner, c.inner);
        const skinningtest::TSectionColours& colours = Colours(String(c.section).ToUtf8().c_str());
        // The probes compare with plain section colours, which holds only while nothing behind the
        // control is mixed in.
        ASSERT_EQ(colours.Transparency, 0);
        // State 0 takes the normal colour and any other state the hot one, so the width 7 case, in
        // state 2, expects HotColor in its extra 3 pixels.
        const TColor control = c.state == 0 ? colours.Color : colours.HotColor;
        for (const TProbe& p : c.probes) {
            TBitmap* bmp = p.where == Cache ? data.FCacheBmp : target.get();
            // Ends the test before a missing cached image is read.
            ASSERT_NE(bmp, nullptr);
            // The border index comes from the probe, not from the state: state 9 expects entry 2.
            // The at() call throws on an index past the list instead of reading beyond it.
            const TColor expected = p.border == kControl      ? control
                                    : p.border == kUntouched ? kMarker
                                                             : colours.Border.at(size_t(p.border));
            EXPECT_EQ(BitmapPixel(bmp, p.x, p.y), expected)
                << (p.where == Cache ? "cache " : "target ") << p.x << "," << p.y;
        }
    }
}

TEST_F(ControlBorder, OnTheCachesOwnDeviceContextNothingIsCopied) {
    TsCommonData data(panel, true);
    data.SetSkinSection(u"EDIT");
    // The cached image has to exist before the call, because its own canvas handle is what gets
    // passed as the target.
    PrepareCacheBmp(data);
    ASSERT_NE(data.FCacheBmp, nullptr);
    FillRect32(data.FCacheBmp, TRect{0, 0, kWidth, kHeight}, kMarker, 255);
    TRect inner;
    PaintControlBorder(data.FCacheBmp->Canvas()->Handle(), TRect{0, 0, kWidth, kHeight}, 6, inner, 0, data);
    // Width 6 is the margin of 4 plus 2 pixels of control colour, so column 2 is border, 5 is
    // control colour and 6 is the first one left alone. The parentheses keep the macro from
    // splitting the braces at their commas.
    EXPECT_EQ(inner, (TRect{6, 6, 54, 24}));
    EXPECT_EQ(BitmapPixel(data.FCacheBmp, 2, 15), Colours("EDIT").Border[0]);
    EXPECT_EQ(BitmapPixel(data.FCacheBmp, 5, 15), Colours("EDIT").Color);
    EXPECT_EQ(BitmapPixel(data.FCacheBmp, 6, 15), kMarker) << "inside the frame the border's centre is not painted";
}

// A panel that answers the background question with an image.
class TImageParent : public TCustomControl {
public:
    explicit TImageParent(TComponent* owner) : TCustomControl(owner) {
        SetWindowProc([this](TMessage& m) {
            // Without a place for the answer or without an image the question falls through to
            // WndProc like any other message.
            if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdGetBackground && m.LParam && Image) {
                auto& info = *reinterpret_cast<TacBackgroundInfo*>(m.LParam);
                info.BgType = kBgTypeImage;
                info.Bmp = Image;
                return;
            }
            WndProc(m);
        });
    }
    // The handler captures this, so it is taken off before the members go; a message sent during
    // the base destructors would otherwise read Image from a destroyed object.
    ~TImageParent() override { SetWindowProc({}); }

    // Borrowed: the destructor does not free it, the caller keeps the bitmap.
    TBitmap* Image = nullptr;
};

TEST_F(ControlBorder, TheBordersSeeThroughCornersShowTheParentsImageUnderTheControl) {
    // Each pixel of the parent's image tells its place.
    const auto placed = [](int x, int y) { return TColor((x & 0xFF) | (y & 0xFF) << 8 | 0x40 << 16); };
    std::unique_ptr<TBitmap> image = CreateBmp32(150, 90);
    // Both coordinates stay below 256, so no two pixels share a colour; the one at 20, 12 is
    // 0x400C14.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 150; ++x) FillRect32(image.get(), TRect{x, y, x + 1, y + 1}, placed(x, y), 255);
    auto* parent = new TImageParent(form.get());
    parent->SetParent(form.get());
    parent->SetBounds(0, 0, 150, 90);
    parent->Image = image.get();
    // Only the parent changes, the form still owns the panel. Bounds now count from the image's
    // corner, so cache pixel x, y lies over image pixel 20 + x, 12 + y.
    panel->SetParent(parent);
    panel->SetBounds(20, 12, kWidth, kHeight);
    TsCommonData data(panel, true);
    data.SetSkinSection(u"EDIT");
    TRect inner;
    ClearTarget();
    PaintControlBorder(target->Canvas()->Handle(), TRect{0, 0, kWidth, kHeight}, 0, inner, 0, data);
    ASSERT_NE(data.FCacheBmp, nullptr);
    // The key-coloured 2 x 2 corners show the parent under the control.
    const int k = skinningtest::kKeyCorner;
    // Takes pixels from all four corners, including the innermost one of the top left and bottom
    // right blocks. With k = 2 the last is 58, 28, which must show image pixel 78, 40.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{k - 1, k - 1}, std::pair{kWidth - 1, 0},
                               std::pair{0, kHeight - 1}, std::pair{kWidth - k, kHeight - k}})
        EXPECT_EQ(BitmapPixel(data.FCacheBmp, x, y), placed(20 + x, 12 + y)) << x << "," << y;
    // The first pixel diagonally past the corner is already solid border, which bounds the
    // see-through part.
    EXPECT_EQ(BitmapPixel(data.FCacheBmp, k, k), Colours("EDIT").Border[0]);
    EXPECT_EQ(BitmapPixel(data.FCacheBmp, 30, 1), Colours("EDIT").Border[0]);
    panel->SetParent(form.get());
}

} // namespace controlbordertest
