// The skinning's message box on the window system's box: caption, icon and
// buttons by kind and button set, the position kept while it is up, the
// application's modal count, and the windows disabled around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <optional>
#include <vector>

#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/system/MessageBeep.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/startup/SkinningServices.h"
#include "skins/WindowSkinningServices.h"

namespace skinningmessageboxtest {

String WindowText(HWND window) {
    char16_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

String WindowClass(HWND window) {
    char16_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> Children(HWND box, const String& cls) {
    std::vector<HWND> all;
    EnumChildWindows(
        box, [](HWND h, LPARAM list) { return reinterpret_cast<std::vector<HWND>*>(list)->push_back(h), TRUE; },
        LPARAM(&all));
    std::erase_if(all, [&](HWND h) { return WindowClass(h) != cls; });
    return all;
}

// What a box showed.
struct TShownBox {
    String caption;
    std::vector<int> buttons; // ids, in z-order
    HICON icon = nullptr;     // null when it has none
};

// Shows boxes and looks at them: a step posted before the box comes runs
// once the box waits for input (the box's own loop takes it), sees the box
// as the active window and answers it with a button.
class SkinningMessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = AllocateHWnd([this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != kStep) return std::nullopt;
            const HWND box = GetActiveWindow();
            if (!box || WindowClass(box) == u"" || box == driver_) {
                ADD_FAILURE() << "no box is up";
                return 0;
            }
            step_(box);
            return 0;
        });
    }
    void TearDown() override {
        DeallocateHWnd(driver_);
        TakeMessageBeeps();
    }

    // Runs Show with Step posted to run while the box is up.
    int WithBox(const std::function<int()>& show, std::function<void(HWND box)> step) {
        step_ = std::move(step);
        PostMessageW(driver_, kStep, 0, 0);
        return show();
    }
    static TShownBox Look(HWND box) {
        TShownBox shown{WindowText(box), {}, nullptr};
        for (HWND button : Children(box, u"BUTTON")) shown.buttons.push_back(GetDlgCtrlID(button));
        for (HWND s : Children(box, u"STATIC"))
            if ((GetWindowLongW(s, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                shown.icon = reinterpret_cast<HICON>(SendMessageW(s, STM_GETICON, 0, 0));
        return shown;
    }
    static void Click(HWND box, int id) {
        for (HWND button : Children(box, u"BUTTON"))
            if (GetDlgCtrlID(button) == id)
                SendMessageW(box, WM_COMMAND, WPARAM(uint32_t(BN_CLICKED) << 16 | uint32_t(id)), LPARAM(button));
    }

    static constexpr UINT kStep = WM_APP + 17;
    TStartedUiUnits ui_;
    HWND driver_ = nullptr;
    std::function<void(HWND)> step_;
};

// The kind gives the caption (unless one is given) and the icon; the set of
// buttons the layout, the first that holds one of them.
TEST_F(SkinningMessageBox, CaptionIconAndButtonsByKindAndButtons) {
    const struct {
        const char* name;
        const char16_t* caption;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        const char16_t* shownCaption;
        std::vector<int> shownButtons;
        LPCWSTR icon;
    } cases[] = {
        {"yes, no, cancel", u"", mtConfirmation, mbYes | mbNo | mbCancel, u"Confirm", {IDYES, IDNO, IDCANCEL},
         IDI_QUESTION},
        {"ok, cancel", u"", mtWarning, mbOK | mbCancel, u"Warning", {IDOK, IDCANCEL}, IDI_WARNING},
        {"ok before yes", u"", mtError, mbOK | mbYes, u"Error", {IDOK}, IDI_ERROR},
        {"abort, retry, ignore", u"", mtInformation, mbAbort | mbRetry | mbIgnore, u"Information",
         {IDABORT, IDRETRY, IDIGNORE}, IDI_INFORMATION},
        {"retry alone", u"", mtError, mbRetry, u"Error", {IDRETRY, IDCANCEL}, IDI_ERROR},
        {"kind 4: no caption, no icon", u"", mtCustom, mbOK, u"", {IDOK}, nullptr},
        {"a caption of its own", u"转换", mtWarning, mbYes | mbNo, u"转换", {IDYES, IDNO}, IDI_WARNING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TShownBox shown;
        const int answer = WithBox(
            [&] { return ShowMessageBoxAt(c.caption, u"文件已存在。", c.type, c.buttons, 0, -1, -1); },
            [&](HWND box) {
                shown = Look(box);
                Click(box, c.shownButtons.back());
            });
        EXPECT_EQ(answer, c.shownButtons.back());
        EXPECT_EQ(shown.caption, String(c.shownCaption));
        std::vector<int> buttons = shown.buttons, expected = c.shownButtons;
        std::sort(buttons.begin(), buttons.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(shown.icon, c.icon ? LoadIconW(nullptr, c.icon) : nullptr);
    }
}

// Fault: afterwards every other window was enabled, also one disabled before
// the box. While the box is up the position asked for is kept and the
// application counts a modal window; afterwards the position is none again,
// and exactly the windows the box disabled are enabled.
TEST_F(SkinningMessageBox, KeepsTheWindowsDisabledBeforeItDisabled) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"SkinningBoxNeighbour";
    RegisterClassW(&wc);
    const auto make = [&] {
        return CreateWindowExW(0, wc.lpszClassName, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    };
    const HWND enabled = make(), disabled = make();
    EnableWindow(disabled, FALSE);
    const int modalLevel = Application().ModalLevel();
    bool enabledDuring = true, disabledDuring = true;
    int x = 0, y = 0, levelDuring = 0;
    const int answer = WithBox([&] { return ShowMessageBoxAt(u"", u"text", mtInformation, mbOK, 0, 40, 60); },
                               [&](HWND box) {
                                   enabledDuring = IsWindowEnabled(enabled);
                                   disabledDuring = IsWindowEnabled(disabled);
                                   x = MessageBoxX, y = MessageBoxY;
                                   levelDuring = Application().ModalLevel();
                                   Click(box, IDOK);
                               });
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(enabledDuring);
    EXPECT_FALSE(disabledDuring);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(levelDuring, modalLevel + 1);
    EXPECT_TRUE(IsWindowEnabled(enabled));
    EXPECT_FALSE(IsWindowEnabled(disabled)) << "disabled before the box, disabled after it";
    EXPECT_EQ(MessageBoxX, -1);
    EXPECT_EQ(MessageBoxY, -1);
    EXPECT_EQ(Application().ModalLevel(), modalLevel);
    DestroyWindow(enabled);
    DestroyWindow(disabled);
}

// With the window skinning's services registered, the skin engine's box is
// this one: no caption of its own and no position.
TEST_F(SkinningMessageBox, TheSkinEnginesBoxGoesThroughIt) {
    TWindowSkinningServices services;
    IWindowSkinningServices* previous = SetWindowSkinningServices(&services);
    TShownBox shown;
    int x = 0;
    const int answer = WithBox([&] { return ShowMessageBox(u"皮肤文件已损坏。", mtError, mbOK); },
                               [&](HWND box) {
                                   shown = Look(box);
                                   x = MessageBoxX;
                                   Click(box, IDOK);
                               });
    SetWindowSkinningServices(previous);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(shown.caption, u"Error");
    EXPECT_EQ(shown.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(x, -1);
}

// The 帮助 button asks the application for the box's help context (one
// that is not 0) and leaves the box up.
TEST_F(SkinningMessageBox, HelpAsksTheApplicationForTheHelpContext) {
    for (int context : {42, 0}) {
        SCOPED_TRACE(context);
        std::vector<std::pair<uint16_t, intptr_t>> asked;
        const THelpEvent previous = Application().OnHelp;
        Application().OnHelp = [&](uint16_t command, intptr_t data, bool& callHelp) {
            asked.push_back({command, data});
            callHelp = false;
            return true;
        };
        TShownBox shown;
        bool upAfterHelp = false;
        const int answer = WithBox(
            [&] { return ShowMessageBoxAt(u"", u"text", mtInformation, mbOK | mbHelp, context, -1, -1); },
            [&](HWND box) {
                shown = Look(box);
                Click(box, IDHELP);
                upAfterHelp = IsWindow(box) && IsWindowVisible(box);
                Click(box, IDOK);
            });
        Application().OnHelp = previous;
        EXPECT_EQ(answer, IDOK);
        std::sort(shown.buttons.begin(), shown.buttons.end());
        EXPECT_EQ(shown.buttons, (std::vector<int>{IDOK, IDHELP}));
        EXPECT_TRUE(upAfterHelp);
        EXPECT_EQ(asked, context ? (std::vector<std::pair<uint16_t, intptr_t>>{{HELP_CONTEXT, context}})
                                 : (std::vector<std::pair<uint16_t, intptr_t>>{}));
    }
}

// A worker's box comes up on the main thread, and the worker gets its answer.
TEST_F(SkinningMessageBox, AWorkersBoxComesUpOnTheMainThread) {
    TWindowSkinningServices services;
    IWindowSkinningServices* previous = SetWindowSkinningServices(&services);
    std::atomic<int> answer{0};
    DWORD boxThread = 0;
    step_ = [&](HWND box) {
        boxThread = GetCurrentThreadId();
        Click(box, IDCANCEL);
    };
    PostMessageW(driver_, kStep, 0, 0);
    std::thread worker([&] { answer = ShowMessageBox(u"转换仍在进行。", mtConfirmation, mbOK | mbCancel); });
    for (int i = 0; i < 5000 && answer == 0; ++i) CheckSynchronize(10);
    worker.join();
    SetWindowSkinningServices(previous);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(boxThread, GetCurrentThreadId());
}

} // namespace skinningmessageboxtest
