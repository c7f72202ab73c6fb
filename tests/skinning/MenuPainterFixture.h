#pragma once
// What the menu painter's fixtures share: the skinning skin loaded, the NT
// platform, the manager given its menu painter (the tests do not register
// the window skinning's services that make it), a form owning a popup menu
// whose window is the form's; the platform flag and the locale are put back
// afterwards.
//
//   TMenuItem* open = AddItem(Popup()->Items(), u"打开");
//   Painter().sAdvancedDrawItem(open, canvas, rect, TOwnerDrawState{odSelected});

#include <memory>
#include <utility>

#include "SkinningFixture.h"
#include "platform/rtl/SysLocale.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"

namespace skinningtest {

class TMenuPainterTest : public TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        savedNT_ = std::exchange(IsNTPlatform, true);
        savedMiddleEast_ = SysLocale().MiddleEast;
        Manager().ReplaceSkinableMenus(std::make_unique<TsSkinableMenus>(&Manager()));
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(30, 30, 320, 240);
        popup_ = new TPopupMenu(form_.get());
        popup_->SetWindowHandle(form_->Handle());
    }
    void TearDown() override {
        SysLocale().MiddleEast = savedMiddleEast_;
        IsNTPlatform = savedNT_;
        form_.reset();
        TSkinningTest::TearDown();
    }

    TsSkinableMenus& Painter() { return *SkinableMenusOf(&Manager()); }
    TacMenuSupport& Support() { return *Manager().MenuSupport; }
    TForm* Form() { return form_.get(); }
    TPopupMenu* Popup() { return popup_; }

    // An item of that caption added to Parent, owned by the form.
    TMenuItem* AddItem(TMenuItem* parent, const String& caption) {
        auto* item = new TMenuItem(form_.get());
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

} // namespace skinningtest
