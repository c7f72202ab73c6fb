#pragma once
// A demo form's main menu: top items with their items, all owned by the menu.
//
//   TMainMenu* menu = SetDemoMainMenu(form, {{u"文件", {u"打开", u"退出"}}, {u"帮助", {u"关于"}}});

#include <initializer_list>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

struct TDemoMenu {
    const char16_t* caption;
    std::initializer_list<const char16_t*> items;
};

inline TMainMenu* SetDemoMainMenu(TForm* form, std::initializer_list<TDemoMenu> menus) {
    auto* menu = new TMainMenu(form);
    for (const TDemoMenu& entry : menus) {
        auto* top = new TMenuItem(menu);
        top->SetCaption(entry.caption);
        for (const char16_t* text : entry.items) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(text);
            top->Add(item);
        }
        menu->Items()->Add(top);
    }
    form->SetMenu(menu);
    return menu;
}
