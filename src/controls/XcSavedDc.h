#pragma once
// Saves a device context's state (origins, clip, selected objects) and gives
// it back when the scope ends, also when the painting inside raises.

#include "platform/win/gdi/Gdi.h"

class TXcSavedDc {
public:
    explicit TXcSavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~TXcSavedDc() { RestoreDC(dc_, saved_); }
    TXcSavedDc(const TXcSavedDc&) = delete;
    TXcSavedDc& operator=(const TXcSavedDc&) = delete;

private:
    HDC dc_;
    int saved_;
};
