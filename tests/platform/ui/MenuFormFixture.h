#pragma once
// A shown form with a main menu, steps run while one of its menus waits, and
// the helpers of the menu tests.

#include <vector>

#include "ControlFixture.h"
#include "platform/ui/Menus.h"
#include "platform/win/MenuTesting.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/menus/Menus.h"

namespace menutest {

inline String MenuText(HMENU menu, int position) {
    wchar_t buffer[64]{};
    GetMenuStringW(menu, UINT(position), reinterpret_cast<LPWSTR>(buffer), 64, MF_BYPOSITION);
    return String(reinterpret_cast<const char16_t*>(buffer));
}

class TMenuForm : public TForm {
public:
    using TForm::TForm;
    using TForm::WndProc;
};

// A 1024 x 768 screen whose work area ends above a panel, and a shown form
// with "文件(&F)" (three items, a separator, a check item), a hidden "Tools"
// and "帮助(&H)". Steps run on the form's WM_ENTERIDLE while a menu is open.
class MenuTest : public FormTest, protected TMenuTesting {
protected:
    void SetUp() override {
        FormTest::SetUp();
        InstallMenuScreen();

        form = Application().CreateForm<TMenuForm>();
        menu = new TMainMenu(form);
        file = AddItem(menu->Items(), u"文件(&F)");
        newItem = AddItem(file, u"新建(&N)");
        newItem->SetShortCut(TShortCut(0x4000 | 'N'));
        newItem->SetHint(u"新建一个任务");
        openItem = AddItem(file, u"打开(&O)");
        saveItem = AddItem(file, u"保存(&S)");
        AddItem(file, u"-");
        shutdown = AddItem(file, u"完成后关机(&U)");
        shutdown->SetChecked(true);
        tools = AddItem(menu->Items(), u"Tools");
        AddItem(tools, u"选项");
        tools->SetVisible(false);
        help = AddItem(menu->Items(), u"帮助(&H)");
        AddItem(help, u"关于");
        form->SetMenu(menu);
        form->SetBoundsRect(TRect{100, 100, 500, 400});
        form->SetWindowProc([this](TMessage& m) {
            if (m.Msg == WM_ENTERIDLE) RunStep(reinterpret_cast<HWND>(m.LParam));
            if (m.Msg == WM_COMMAND) commands.push_back(m.WParam);
            form->WndProc(m);
        });
        form->Show();
        PumpMessages();
    }
    void TearDown() override {
        form->SetWindowProc({});
        FormTest::TearDown();
    }

    TMenuItem* AddItem(TMenuItem* parent, const String& caption) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->OnClick = [this](TObject* sender) { clicked.push_back(static_cast<TMenuItem*>(sender)); };
        parent->Add(item);
        return item;
    }

    TMenuForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem *file = nullptr, *newItem = nullptr, *openItem = nullptr, *saveItem = nullptr, *shutdown = nullptr,
              *tools = nullptr, *help = nullptr;
    std::vector<TMenuItem*> clicked;
    std::vector<WPARAM> commands;
};

} // namespace menutest
