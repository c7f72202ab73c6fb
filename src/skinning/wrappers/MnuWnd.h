#pragma once
// TacMnuWnd, the wrapper of a popup-menu window ("#32768") while a skinned
// popup menu is shown. While the menu painter tracks a skinned popup
// (MenuPopupActive) the window's background comes from the section's cached
// image, its 3-pixel border strips from the menu painter's background of
// the menu (or from that cache when the painter has none of the window's
// size), and the window may be made translucent: it is shown fully
// transparent and takes the menu options' AlphaBlend at its first
// non-client paint. Otherwise the scrolling wrapper handles it.
//
//   auto* wrapper = new TacMnuWnd(menuWindow, nullptr, DefaultManager, u"MAINMENU", false);
//   MenuWndList().push_back(wrapper);   // the list owns it from then on (MenuWndList.h)
//
// When its window is destroyed the wrapper lets go of it, the menu painter's
// cached backgrounds go, the other menu windows still open are redrawn, and
// when none is left the list is freed, this wrapper included, and
// MenuPopupActive ends.

#include <cstdint>

#include "skinning/wrappers/ScrollWnd.h"

class TacMnuWnd : public TacScrollWnd {
public:
    TacMnuWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
              const String& SkinSection = String(), bool Repaint = true);

    bool Shown = false;        // the window has had its first non-client paint
    int32_t RgnChanged = 0;    // 1: the menu painter changed the border; 0 after the next erase

    void acWndProc(TMessage& Message) override;
    // The section painted into the cache for state 0 over an empty background
    // and its corners refreshed, when BGChanged; the geometry is read again always.
    void PrepareCache();

private:
    // Set while the window is made transparent before it first shows.
    bool hiding_ = false;

    void WMDestroy(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMWindowPosChanging(TMessage& Message);
    void WMNCPaint(TMessage& Message);
};
