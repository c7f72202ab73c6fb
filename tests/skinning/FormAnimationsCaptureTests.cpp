// The pictures the form animations show: a skinned form painted into a
// bitmap with its controls is what the screen shows of it, the snapshot is
// that picture made opaque, and a hidden control stands for its parent's
// background.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinProviderDouble.h"

namespace formanimationscapturetest {

using skinningtest::BitmapPixel;
using skinningtest::Shown;

constexpr TColor kPanelColour = 0x3060C0;

class FormAnimationsCapture : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        previous_ = SetWindowSkinningServices(&services_);
    }
    void TearDown() override {
        forms_.clear();
        SetWindowSkinningServices(previous_);
        TSkinningTest::TearDown();
    }

    // A shown skinned 360 x 260 form at (70, 60) holding a coloured panel
    // with an edit inside it, and an edit of its own; everything painted.
    TsSkinProvider* MakeForm() {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBounds(70, 60, 360, 260);
        form->SetCaption(u"Wa");
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(20, 30, 150, 100);
        panel->SetColor(kPanelColour);
        auto* inner = new TEdit(form);
        inner->SetParent(panel);
        inner->SetBounds(10, 40, 100, 24);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(200, 60, 120, 24);
        form->Show();
        auto* provider = new TsSkinProvider(form);
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The caret of the focused edit belongs to no picture.
        HideCaret(nullptr);
        return provider;
    }

    // The colours of a bitmap row by row, alpha left out.
    static std::vector<TColor> Colours(TBitmap* bitmap) {
        std::vector<TColor> colours;
        for (int y = 0; y < bitmap->Height(); ++y)
            for (int x = 0; x < bitmap->Width(); ++x) colours.push_back(BitmapPixel(bitmap, x, y));
        return colours;
    }

    // The first pixel where the picture differs from the screen, as text;
    // empty when they are equal. The corners the window's region cuts off
    // (the key colour in the picture) are not on the screen.
    static std::string FirstDifference(const std::vector<TColor>& a, const std::vector<TColor>& b, int width) {
        if (a.size() != b.size()) return "sizes differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && a[i] != kKeyColor)
                return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + "): " +
                       std::to_string(a[i]) + " vs " + std::to_string(b[i]);
        return {};
    }

    TPanel* panel = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
    TWindowSkinningServices services_;
    IWindowSkinningServices* previous_ = nullptr;
};

// The picture of a form with its controls, painted by the provider and by
// every control through printing, is pixel for pixel what the screen shows.
TEST_F(FormAnimationsCapture, AFormsPictureIsWhatTheScreenShows) {
    TsSkinProvider* provider = MakeForm();
    TForm* form = provider->Form;
    const std::vector<TColor> screen = Shown(form->Handle());
    const std::unique_ptr<TBitmap> picture = CreateBmp32(form->Width(), form->Height());
    PaintControlImage(picture.get(), form, 0, 0, provider);
    EXPECT_EQ(FirstDifference(Colours(picture.get()), screen, form->Width()), "");
    EXPECT_EQ(BitmapPixel(picture.get(), provider->OffsetX() + 25, provider->OffsetY() + 35), kPanelColour);
}

// The snapshot has the frame image's size, shows the form with its controls
// fully opaque, and frees the frame image only when asked to.
TEST_F(FormAnimationsCapture, TheSnapshotIsTheOpaquePictureOfTheForm) {
    TsSkinProvider* provider = MakeForm();
    TForm* form = provider->Form;
    const std::vector<TColor> screen = Shown(form->Handle());
    for (const bool freeCache : {false, true}) {
        SCOPED_TRACE(freeCache ? "cache freed" : "cache kept");
        provider->PaintAll();
        ASSERT_NE(provider->SkinData()->FCacheBmp, nullptr);
        const std::unique_ptr<TBitmap> snapshot = MakeFormSnapshot(provider, freeCache);
        ASSERT_NE(snapshot, nullptr);
        ASSERT_EQ(snapshot->Width(), form->Width());
        ASSERT_EQ(snapshot->Height(), form->Height());
        EXPECT_EQ(FirstDifference(Colours(snapshot.get()), screen, form->Width()), "");
        int translucent = 0;
        for (int y = 0; y < snapshot->Height(); ++y)
            for (int x = 0; x < snapshot->Width(); ++x)
                if (snapshot->ScanLine(y)[size_t(x) * 4 + 3] != 255) ++translucent;
        EXPECT_EQ(translucent, 0);
        EXPECT_EQ(provider->SkinData()->FCacheBmp == nullptr, freeCache);
    }
    EXPECT_EQ(MakeFormSnapshot(nullptr, false), nullptr);
}

// A hidden control is painted as what lies under it: the panel's colour
// where the panel hides the edit inside it, without asking the edit.
TEST_F(FormAnimationsCapture, AHiddenControlShowsItsParentsBackground) {
    MakeForm();
    auto* inner = dynamic_cast<TWinControl*>(panel->Controls(0));
    ASSERT_NE(inner, nullptr);
    inner->SetVisible(false);
    const std::unique_ptr<TBitmap> picture = CreateBmp32(140, 60);
    FillRect32(picture.get(), TRect(0, 0, 140, 60), 0, 0);
    PaintControlImage(picture.get(), inner, 5, 7, nullptr);
    EXPECT_EQ(BitmapPixel(picture.get(), 5, 7), kPanelColour);
    EXPECT_EQ(BitmapPixel(picture.get(), 5 + inner->Width() - 1, 7 + inner->Height() - 1), kPanelColour);
    EXPECT_EQ(BitmapPixel(picture.get(), 4, 7), 0u) << "nothing outside the control";
    EXPECT_EQ(BitmapPixel(picture.get(), 5 + inner->Width(), 7), 0u);
}

} // namespace formanimationscapturetest
