#pragma once
// A demo's probes of the screen, printed as "ok" or "FAILED" lines. While the
// windows may still be painting (a loaded machine paints late), the probes
// are taken again without a word until they hold or a minute is out.

#include <chrono>
#include <cstdio>
#include <functional>

#include "platform/ui/Timer.h"

inline bool& QuietChecks() {
    static bool quiet = false;
    return quiet;
}

inline bool Check(bool ok, const char* what) {
    if (!QuietChecks()) std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    return ok;
}

// Starts Timer: every 200 ms Probes runs quietly; once it holds, or the
// minute is out, the timer stops and Shown runs (and probes aloud).
inline void WhenProbesHold(TTimer& timer, std::function<bool()> probes, std::function<void()> shown) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    timer.SetInterval(200);
    timer.SetOnTimer([&timer, giveUp, probes = std::move(probes), shown = std::move(shown)](TObject*) {
        QuietChecks() = true;
        const bool held = probes();
        QuietChecks() = false;
        if (!held && std::chrono::steady_clock::now() < giveUp) return;
        timer.SetEnabled(false);
        shown();
    });
    timer.SetEnabled(true);
}
