/*
 * A thread-local WH_CBT hook catches popup menus as they are created, and its static procedure
 * reaches the newest watch through current_.
 */
#include "PopupMenuWatch.h"

#include "platform/win/Constants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/window/WindowHooks.h"
#include "platform/win/window/Windows.h"

namespace skinningtest {

namespace {

// The popup-menu class, named by its atom in the hook's creation record.
constexpr uintptr_t kPopupMenuAtom = 32768;

} // namespace

TPopupMenuWatch* TPopupMenuWatch::current_ = nullptr;

TPopupMenuWatch::TPopupMenuWatch()
    : OnOpen([] { DesktopPress(VK_ESCAPE); }),
      previous_(current_),
      hook_(SetWindowsHookExW(WH_CBT, &TPopupMenuWatch::Hook, nullptr, GetCurrentThreadId())) {
    current_ = this;
}

TPopupMenuWatch::~TPopupMenuWatch() {
    UnhookWindowsHookEx(hook_);
    // Hands the hook procedure back to the enclosing watch, so nested watches must end in reverse
    // order.
    current_ = previous_;
}

LRESULT TPopupMenuWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && current_) {
        const CREATESTRUCTW* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
        // lpszClass can carry an atom in place of a string pointer, so it is compared as a number
        // and never dereferenced.
        if (reinterpret_cast<uintptr_t>(create->lpszClass) == kPopupMenuAtom) {
            // Noted first, so OnOpen already finds this menu in Opened().
            current_->opened_.push_back(TPoint{create->x, create->y});
            if (current_->OnOpen) current_->OnOpen();
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace skinningtest
