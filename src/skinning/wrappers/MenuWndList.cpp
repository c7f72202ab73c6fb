#include "skinning/wrappers/MenuWndList.h"

#include <utility>

#include "skinning/wrappers/MnuWnd.h"

bool MenuPopupActive = false;

std::vector<TacMnuWnd*>& MenuWndList() {
    static std::vector<TacMnuWnd*> list;
    return list;
}

void FreeMenuWndList() {
    // The list is emptied first: a wrapper freed here may be the one whose
    // window procedure asked, and taking a wrapper off its window may send
    // messages that reach the list again.
    std::vector<TacMnuWnd*> wrappers = std::exchange(MenuWndList(), {});
    for (TacMnuWnd* menu : wrappers) {
        TacScrollWnd* wrapper = menu;
        if (wrapper) DetachScrollWnd(wrapper->CtrlHandle, true, false, wrapper);
    }
}
