#pragma once
// The menu backgrounds' fixture: the skinning skin loaded, the NT platform,
// the manager's menu painter, the icon line "ICOLINE" (as a manager read
// from a form has it), a form owning a popup menu of three items whose third
// opens a sub-menu of two; the cache, the extra line's state and the locale
// are put back afterwards.
//
//   TBitmap* bmp = Painter().PrepareMenuBG(Item(0), kMenuWidth, kMenuHeight, nullptr);
//   EXPECT_EQ(BitmapPixel(bmp, 1, 40), Colours("MAINMENU").Border.at(0));

#include <memory>
#include <utility>

#include "SkinningFixture.h"
#include "platform/rtl/SysLocale.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "skinning/dialogs/SkinableMenus.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"

namespace menubackgroundtest {

// A menu's window size: tall enough for the extra line's caption.
inline constexpr int kMenuWidth = 160, kMenuHeight = 260;

class TMenuBackgroundTest : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        savedNT_ = std::exchange(IsNTPlatform, true);
        savedMiddleEast_ = SysLocale().MiddleEast;
        // The manager makes its painter through the window skinning's
        // services, which the tests do not register: it is given one.
        Manager().ReplaceSkinableMenus(std::make_unique<TsSkinableMenus>(&Manager()));
        Support().IcoLineSkin = u"ICOLINE";
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(30, 30, 320, 240);
        popup_ = new TPopupMenu(form_.get());
        popup_->SetWindowHandle(form_->Handle());
        for (const char16_t* caption : {u"打开", u"保存", u"更多"}) AddItem(popup_->Items(), caption);
        for (const char16_t* caption : {u"导出", u"打印"}) AddItem(Item(2), caption);
    }
    void TearDown() override {
        FinishMenuBackgrounds();
        Manager().OnGetMenuExtraLineData = nullptr;
        SysLocale().MiddleEast = savedMiddleEast_;
        IsNTPlatform = savedNT_;
        form_.reset();
        TSkinningTest::TearDown();
    }

    TsSkinableMenus& Painter() { return *SkinableMenusOf(&Manager()); }
    TacMenuSupport& Support() { return *Manager().MenuSupport; }
    TPopupMenu* Popup() { return popup_; }
    TForm* Form() { return form_.get(); }
    // An item of the popup menu, and one of its sub-menu.
    TMenuItem* Item(int index) { return popup_->Items()->Items(index); }
    TMenuItem* SubItem(int index) { return Item(2)->Items(index); }
    TMenuItem* AddItem(TMenuItem* parent, const char16_t* caption) {
        auto* item = new TMenuItem(popup_);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }

private:
    std::unique_ptr<TForm> form_;
    TPopupMenu* popup_ = nullptr;
    bool savedNT_ = false;
    bool savedMiddleEast_ = false;
};

} // namespace menubackgroundtest
