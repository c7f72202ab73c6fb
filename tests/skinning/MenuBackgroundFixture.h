#pragma once
// The menu backgrounds' fixture (MenuPainterFixture.h): the icon line
// "ICOLINE" (as a manager read from a form has it), a popup menu of three
// items whose third opens a sub-menu of two; the cache and the extra line's
// state are put back afterwards.
//
//   TBitmap* bmp = Painter().PrepareMenuBG(Item(0), kMenuWidth, kMenuHeight, nullptr);
//   EXPECT_EQ(BitmapPixel(bmp, 1, 40), Colours("MAINMENU").Border.at(0));

#include "MenuPainterFixture.h"
#include "platform/rtl/SysLocale.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"

namespace menubackgroundtest {

// A menu's window size: tall enough for the extra line's caption.
inline constexpr int kMenuWidth = 160, kMenuHeight = 260;

class TMenuBackgroundTest : public skinningtest::TMenuPainterTest {
protected:
    void SetUp() override {
        TMenuPainterTest::SetUp();
        Support().IcoLineSkin = u"ICOLINE";
        for (const char16_t* caption : {u"打开", u"保存", u"更多"}) AddItem(Popup()->Items(), caption);
        for (const char16_t* caption : {u"导出", u"打印"}) AddItem(Item(2), caption);
    }
    void TearDown() override {
        FinishMenuBackgrounds();
        Manager().OnGetMenuExtraLineData = nullptr;
        TMenuPainterTest::TearDown();
    }

    // An item of the popup menu, and one of its sub-menu.
    TMenuItem* Item(int index) { return Popup()->Items()->Items(index); }
    TMenuItem* SubItem(int index) { return Item(2)->Items(index); }
};

} // namespace menubackgroundtest
