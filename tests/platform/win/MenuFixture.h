#pragma once
// The window system's menu tests' fixtures (MenuTesting.h): menus kept for
// clean-up, menu bars and popups of commands, and their owner windows.

#include <functional>
#include <vector>

#include "MenuTesting.h"
#include "WindowFixture.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/gdi/Gdi.h"

namespace menutest {

constexpr UINT kOpen = 101, kSave = 102, kRecent = 103, kShutdown = 104, kExit = 105, kAbout = 201;

inline uint32_t Rgb(COLORREF color) { return PixelOf(color) & 0xFFFFFF; }

inline POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

inline void ClickAt(POINT pt, TDesktopButton button = TDesktopButton::Left) {
    DesktopMouseMove(pt);
    DesktopMouseButton(button, true, pt);
    DesktopMouseButton(button, false, pt);
}

// A 1024 x 768 screen whose work area ends above a 28-pixel panel; menus
// driven by steps run on the owner's WM_ENTERIDLE.
class Menus : public WindowTest, protected TMenuTesting {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallMenuScreen();
    }
    void TearDown() override {
        for (HMENU menu : menus_) DestroyMenu(menu);
        WindowTest::TearDown();
    }

    // The steps run on the owner's WM_ENTERIDLE, each told it waits for a menu.
    void WhileOpen(HWND owner, std::vector<TStep> list) {
        TMenuTesting::WhileOpen(std::move(list));
        Answer(owner, WM_ENTERIDLE, [this](WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            EXPECT_EQ(wParam, MSGF_MENU);
            RunStep(reinterpret_cast<HWND>(lParam));
            return 0;
        });
    }
    size_t StepsRun() const { return next; }

    HMENU Keep(HMENU menu) {
        menus_.push_back(menu);
        return menu;
    }

    // "&File" with Open, Save (Ctrl+S), a separator, a checked item, a
    // disabled item and a submenu; "&Help" with About.
    HMENU MainMenu(HMENU* file = nullptr, HMENU* recent = nullptr) {
        const HMENU bar = CreateMenu();
        const HMENU fileMenu = CreatePopupMenu(), recentMenu = CreatePopupMenu(), help = CreatePopupMenu();
        AppendMenuW(recentMenu, MF_STRING, kRecent, u"a.avi");
        AppendMenuW(fileMenu, MF_STRING, kOpen, u"打开(&O)");
        AppendMenuW(fileMenu, MF_STRING, kSave, u"保存(&S)\tCtrl+S");
        AppendMenuW(fileMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(fileMenu, MF_STRING | MF_CHECKED, kShutdown, u"完成后关机(&H)");
        AppendMenuW(fileMenu, MF_STRING | MF_GRAYED, kExit, u"退出(&X)");
        AppendMenuW(fileMenu, MF_POPUP, UINT_PTR(recentMenu), u"最近(&R)");
        AppendMenuW(help, MF_STRING, kAbout, u"关于(&A)");
        AppendMenuW(bar, MF_POPUP, UINT_PTR(fileMenu), u"&File");
        AppendMenuW(bar, MF_POPUP, UINT_PTR(help), u"&Help");
        if (file) *file = fileMenu;
        if (recent) *recent = recentMenu;
        return bar;
    }

    HWND Form(HMENU menu, RECT r = {100, 100, 500, 400}) {
        const HWND form = CreateWindowExW(0, kClass, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top,
                                          r.right - r.left, r.bottom - r.top, nullptr, menu, nullptr, nullptr);
        SetForegroundWindow(form);
        SetFocus(form);
        RunUntilIdle();
        ClearRecord();
        return form;
    }

    std::vector<WPARAM> Posted(HWND hwnd, UINT message) {
        std::vector<WPARAM> result;
        for (const MSG& msg : Drain())
            if (msg.hwnd == hwnd && msg.message == message) result.push_back(msg.wParam);
        return result;
    }

private:
    std::vector<HMENU> menus_;
};

// An owner window above a window covering the work area, and a popup menu
// of three commands and a separator.
class PopupMenus : public Menus {
protected:
    void SetUp() override {
        Menus::SetUp();
        owner = Create(WS_POPUP | WS_VISIBLE, {300, 200, 700, 500});
        below = Create(WS_POPUP | WS_VISIBLE, {0, 0, 1024, 740});
        SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(owner);
        SetFocus(owner);
        menu = Keep(CreatePopupMenu());
        AppendMenuW(menu, MF_STRING, 11, u"转换(&C)");
        AppendMenuW(menu, MF_STRING, 12, u"删除(&D)\tDel");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, 13, u"打开文件夹(&F)");
        RunUntilIdle();
        ClearRecord();
    }
    HWND owner = nullptr, below = nullptr;
    HMENU menu = nullptr;
};

} // namespace menutest
