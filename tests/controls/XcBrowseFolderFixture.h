#pragma once
// The folder dialog under test: its owner form runs the steps each time the
// dialog waits for input (WM_ENTERIDLE), and a dialog still up after the
// last step fails the test and is cancelled.

#include <functional>
#include <vector>

#include "controls/XcBrowseFolder.h"
#include "controls/XcFileEditFixture.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"

using TXcDialogStep = std::function<void(HWND dialog)>;

class TXcStepForm : public TForm {
public:
    explicit TXcStepForm(TComponent* owner) : TForm(owner) {
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == WM_ENTERIDLE) RunStep(HWND(m.LParam));
            WndProc(m);
        });
    }
    ~TXcStepForm() override { SetWindowProc({}); }
    std::vector<TXcDialogStep> steps;
    size_t next = 0;

private:
    void RunStep(HWND dialog) {
        if (next < steps.size()) return steps[next++](dialog);
        ADD_FAILURE() << "the dialog is still up after the last step";
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }
};

inline String XcWindowText(HWND window) {
    String text(size_t(GetWindowTextLengthW(window)), u'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()) + 1)));
    return text;
}

inline void XcClickDialogButton(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class XcBrowseFolderTest : public XcFileEditTest {
protected:
    XcBrowseFolderTest() {
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, 1600, 900}, {40, 0, 1600, 860}, true, u"first"}};
        SetDesktopMetrics(desktop);
        FreeScreen();
        owner = Application().CreateForm<TXcStepForm>();
        owner->SetBoundsRect({200, 100, 700, 500});
        owner->Show();
        PumpMessages();
    }
    // Runs Execute with the steps; checks that each ran.
    bool Run(TXcBrowseForFolderDialog& dialog, std::vector<TXcDialogStep> steps) {
        owner->steps = std::move(steps);
        owner->next = 0;
        const bool chosen = dialog.Execute();
        EXPECT_EQ(owner->next, owner->steps.size()) << "steps left";
        return chosen;
    }

    TXcStepForm* owner = nullptr;
};
