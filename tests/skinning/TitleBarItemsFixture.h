#pragma once
// The title-bar items' tests: a shown 400 x 300 form with its provider and a
// title bar linked to it, the frame image built (so the bar has its band);
// items are placed by hand in that band, after their settings, since every
// change of an item lays the bar out again.
//
//   TsSkinProvider& provider = MakeProvider();
//   TacTitleBarItem* item = AddItem(bsTab);
//   Place(item, 10, 40);                      // 10 pixels into the band, 40 wide

#include <memory>
#include <vector>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleBar.h"

namespace skinningtest {

class TTitleBarTest : public TSkinningTest {
protected:
    void TearDown() override {
        CaptionBtnPressed = false;
        forms_.clear();
        TSkinningTest::TearDown();
    }

    TsSkinProvider& MakeProvider(TFormBorderStyle style = bsSizeable) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(style);
        form->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
        form->SetBounds(60, 50, 400, 300);
        form->SetCaption(u"Caption");
        form->Show();
        auto* provider = new TsSkinProvider(form);
        bar_ = new TsTitleBar(form);
        provider->SetTitleBar(bar_);
        Rebuild(*provider);
        return *provider;
    }
    TsTitleBar* Bar() const { return bar_; }
    TacTitleBarItem* AddItem(TacBtnStyle style) {
        TacTitleBarItem* item = bar_->Items()->Add();
        item->SetStyle(style);
        return item;
    }
    // The item Left pixels into the bar's band, Width wide, as high as the band.
    void Place(TacTitleBarItem* item, int left, int width) const {
        const TRect& band = bar_->FBarRect;
        item->Rect = TRect{band.Left + left, band.Top, band.Left + left + width, band.Bottom};
    }
    static void Rebuild(TsSkinProvider& provider) {
        provider.SkinData()->BGChanged = true;
        provider.PaintAll();
    }
    static TBitmap* FrameImage(TsSkinProvider& provider) { return provider.SkinData()->FCacheBmp; }

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    TsTitleBar* bar_ = nullptr;
};

} // namespace skinningtest
