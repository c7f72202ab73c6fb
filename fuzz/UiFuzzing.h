#pragma once
// The component framework's units, started once for the process, for the
// targets that read pictures and image lists.

#include <cstdlib>

#include "FuzzTarget.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/UiUnits.h"

inline void StartUiUnitsOnce() {
    static const bool started = [] {
        RegisterUiUnits();
        InitializeUnits();
        std::atexit(FinalizeUnits);
        return true;
    }();
    Require(started);
}
