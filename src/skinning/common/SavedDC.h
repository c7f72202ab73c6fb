#pragma once
// Keeps a DC's state for a painting step: saved now, restored when the scope
// ends (also when painting throws), and a DC taken from a window (OwnedBy)
// given back to it then.
//
//   TSavedDC state(GetWindowDC(window), window);
//   BitBlt(state.Handle(), ...);

#include "platform/win/gdi/Gdi.h"

class TSavedDC {
public:
    TSavedDC(HDC dc, HWND ownedBy) : dc_(dc), ownedBy_(ownedBy), saved_(dc ? SaveDC(dc) : 0) {}
    ~TSavedDC() {
        if (!dc_) return;
        RestoreDC(dc_, saved_);
        if (ownedBy_) ReleaseDC(ownedBy_, dc_);
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;
    HDC Handle() const noexcept { return dc_; }

private:
    HDC dc_;
    HWND ownedBy_;
    int saved_;
};
