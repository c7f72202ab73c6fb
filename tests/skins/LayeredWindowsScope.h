#pragma once
// Layered windows counted as there, or not, for the length of a test.

#include "skins/SkinGraphicsValues.h"

class TLayeredWindowsScope {
public:
    explicit TLayeredWindowsScope(bool supported = true) : previous_(LayeredWindowsSupported) {
        LayeredWindowsSupported = supported;
    }
    ~TLayeredWindowsScope() { LayeredWindowsSupported = previous_; }
    TLayeredWindowsScope(const TLayeredWindowsScope&) = delete;
    TLayeredWindowsScope& operator=(const TLayeredWindowsScope&) = delete;

private:
    bool previous_;
};
