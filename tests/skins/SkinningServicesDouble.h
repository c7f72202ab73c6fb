#pragma once
// A stand-in for the window skinning's services: the inert ones, which tests
// derive from to record or answer the calls they look at, registered for
// their length with TSkinningServicesScope.

#include "skins/WindowSkinningServices.h"

using TSkinningServicesDouble = TInertWindowSkinningServices;

class TSkinningServicesScope {
public:
    explicit TSkinningServicesScope(IWindowSkinningServices& services)
        : previous_(SetWindowSkinningServices(&services)) {}
    ~TSkinningServicesScope() { SetWindowSkinningServices(previous_); }
    TSkinningServicesScope(const TSkinningServicesScope&) = delete;
    TSkinningServicesScope& operator=(const TSkinningServicesScope&) = delete;

private:
    IWindowSkinningServices* previous_;
};
