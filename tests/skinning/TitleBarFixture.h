#pragma once
// A title bar on a plain 400 x 300 form at (60, 50) for the title bar's
// tests, and the caption repaint requests the bar sends that form (skin
// command 62 with lParam 1).
//
//   class TitleBarLayout : public titlebartest::TTitleBarTest {};
//   TEST_F(TitleBarLayout, ...) { TacTitleBarItem* item = AddItem(bsButton, 22); ... }

#include <memory>

#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "skinning/forms/TitleBar.h"

namespace titlebartest {

// The skin messages that asked Window's owner to redraw its caption's items.
inline int TitleChangedCount(const skinningtest::TMessageLog& log) {
    int n = 0;
    for (const TMessage& m : log.Skin()) n += SkinCommandOf(m.WParam) == SkinCmdTitleChanged && m.LParam == 1;
    return n;
}

class TTitleBarTest : public skinningtest::TSkinningTest {
protected:
    static constexpr int kLeft = 60, kTop = 50, kWidth = 400, kHeight = 300;

    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(kLeft, kTop, kWidth, kHeight);
        form_->HandleNeeded();
        bar_ = new TsTitleBar(form_.get());
    }
    void TearDown() override {
        form_.reset();
        TSkinningTest::TearDown();
    }

    TForm& Form() { return *form_; }
    TsTitleBar& Bar() { return *bar_; }
    // A new item of a fixed size (not automatic).
    TacTitleBarItem* AddItem(TacBtnStyle style, int width,
                             TacItemAlignment alignment = TacItemAlignment::taLeftJustify, int height = 18) {
        TacTitleBarItem* item = bar_->Items()->Add();
        item->SetAutoSize(false);
        item->SetStyle(style);
        item->SetAlignment(alignment);
        item->SetWidth(width);
        item->SetHeight(height);
        return item;
    }

private:
    std::unique_ptr<TForm> form_;
    TsTitleBar* bar_ = nullptr;  // owned by the form
};

} // namespace titlebartest
