#pragma once
// Drives the folder dialog a directory edit opens on a modal form: the
// dialog waits with the form as its owner, so the form's idle message runs
// Steps (each given the dialog's window) while Open opens the dialog (by
// default the edit's button is clicked).

#include <functional>
#include <memory>
#include <vector>

#include "controls/XcDirectoryEdit.h"
#include "platform/ui/Forms.h"
#include "platform/win/window/Windows.h"

inline void RunFolderDialogSteps(TForm& form, std::vector<std::function<void(HWND)>> steps,
                                 const std::function<void()>& open) {
    auto next = std::make_shared<size_t>(0);
    const TWindowProc previous = form.WindowProc();
    form.SetWindowProc([previous, steps, next](TMessage& m) {
        if (m.Msg == WM_ENTERIDLE && *next < steps.size()) steps[(*next)++](HWND(m.LParam));
        previous(m);
    });
    open();
    form.SetWindowProc(previous);
}

inline void RunFolderDialogSteps(TForm& form, TXcDirectoryEdit& edit, std::vector<std::function<void(HWND)>> steps) {
    RunFolderDialogSteps(form, std::move(steps), [&edit] {
        edit.EditButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        edit.EditButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    });
}
