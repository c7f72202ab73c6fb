// A title bar item's hint, shown while the item is hot.

#include "skinning/forms/CaptionHint.h"
#include "skinning/forms/TitleBar.h"

void ShowItemHint(TacTitleBarItem* item) {
    if (!item->ShowHint()) return;
    TsTitleBar* bar = item->TitleBar();
    ShowCaptionHint(item->HintWnd, item->Hint(), bar ? bar->Form : nullptr);
}

void HideItemHint(TacTitleBarItem* item) { HideCaptionHint(item->HintWnd); }
