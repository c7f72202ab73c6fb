#pragma once
// A shown form with a main menu, steps run while one of its menus waits, and
// the helpers of the menu tests.

#include <algorithm>
#include <functional>
#include <vector>

#include "ControlFixture.h"
#include "platform/ui/Menus.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/paint/Surface.h"

namespace menutest {

inline String MenuText(HMENU menu, int position) {
    wchar_t buffer[64]{};
    GetMenuStringW(menu, UINT(position), reinterpret_cast<LPWSTR>(buffer), 64, MF_BYPOSITION);
    return String(reinterpret_cast<const char16_t*>(buffer));
}

// Dark pixels of a top-level window's surface inside a screen rectangle.
inline int DarkPixels(HWND top, const RECT& screen) {
    RECT w;
    GetWindowRect(top, &w);
    const TSurface* surface = WindowSurface(top);
    int count = 0;
    for (LONG y = std::max<LONG>(screen.top - w.top, 0); y < std::min<LONG>(screen.bottom - w.top, surface->height); ++y)
        for (LONG x = std::max<LONG>(screen.left - w.left, 0); x < std::min<LONG>(screen.right - w.left, surface->width);
             ++x) {
            const uint32_t p = surface->Pixel(int(x), int(y));
            count += std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) < 80 ? 1 : 0;
        }
    return count;
}

class TMenuForm : public TForm {
public:
    using TForm::TForm;
    using TForm::WndProc;
};

// A 1024 x 768 screen whose work area ends above a panel, and a shown form
// with "文件(&F)" (three items, a separator, a check item), a hidden "Tools"
// and "帮助(&H)". Steps run on the form's WM_ENTERIDLE while a menu is open.
class MenuTest : public FormTest {
protected:
    static constexpr RECT kWork{0, 0, 1024, 740};

    void SetUp() override {
        FormTest::SetUp();
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, 1024, 768}, kWork, true, u"\\\\.\\DISPLAY1"}};
        SetDesktopMetrics(desktop);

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

    using TStep = std::function<void(HWND popup)>;
    void WhileOpen(std::vector<TStep> list) {
        steps = std::move(list);
        next = 0;
    }
    void RunStep(HWND popup) {
        if (next < steps.size()) {
            steps[next++](popup);
        } else {
            ADD_FAILURE() << "the menu is still open after the last step";
            EndMenu();
        }
    }

    TMenuForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem *file = nullptr, *newItem = nullptr, *openItem = nullptr, *saveItem = nullptr, *shutdown = nullptr,
              *tools = nullptr, *help = nullptr;
    std::vector<TMenuItem*> clicked;
    std::vector<WPARAM> commands;
    std::vector<TStep> steps;
    size_t next = 0;

private:
    TDesktopMetricsScope desktopScope_;
};

} // namespace menutest
