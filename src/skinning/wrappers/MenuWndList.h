#pragma once
// The wrappers of popup-menu windows (MnuWnd.h) the dialog hook makes, and
// whether a skinned popup menu is being shown. The list owns its wrappers;
// they live until FreeMenuWndList, which the skin engine reaches through
// ClearMenuWndList (the window skinning's services, SkinningMessageBox.h),
// the last menu window's destruction and the dialog unit's finish.
//
//   MenuWndList().push_back(new TacMnuWnd(window, nullptr, DefaultManager, u"MAINMENU", false));
//   FreeMenuWndList();      // every wrapper off its window and freed, the list empty

#include <vector>

class TacMnuWnd;

// Set by the menu painter while it measures the items of a skinned popup
// menu; cleared when the last menu window goes.
extern bool MenuPopupActive;

std::vector<TacMnuWnd*>& MenuWndList();
// Takes every wrapper of the list off its window (when still on it), frees
// it, and empties the list. Safe from inside a listed wrapper's own window
// procedure, as its last step.
void FreeMenuWndList();
