/*
 * Loads optional Windows libraries at start-up and keeps what was found for the rest of the
 * effects code. Three start/finish pairs each own one module handle, and each finish withdraws
 * what its start published before freeing that library. Run a start once before its finish: a
 * second start would overwrite the handle and lose a library reference.
 */
#include "skins/EffectsUnits.h"

#include <algorithm>
#include <iterator>

#include "platform/win/system/Modules.h"
#include "skins/EffectsBitmap.h"
#include "skins/EffectsPixelLoops.h"
#include "support/utils/ScCpuInfo.h"
#include "support/utils/ScSysInfo.h"

namespace {

HMODULE msimg32 = nullptr, comctl32 = nullptr, dwmapi = nullptr;
TEffectsSystemEntries entries;
String comctlText;

// Nulling the handle by reference makes a repeated call, or one after a failed load, do nothing.
void FreeModule(HMODULE& module) {
    if (module) FreeLibrary(module);
    module = nullptr;
}

// Windows 2000 and later have msimg32.
bool HasMsimg32(const TWindowsVersionRecord& version) { return version.MajorVersion >= 5; }

} // namespace

void StartEffects() {
    const bool mmx = ProcessorHasMmx(ProcessorCpuid());
    SetEffectsLoops(mmx ? VectorPixelLoops() : PlainPixelLoops());
    TEffectsStartup found;
    found.Mmx = mmx;
    if (HasMsimg32(HostVersionRecord()) && (msimg32 = LoadLibraryW(u"msimg32.dll"))) {
        found.TransparentBlt = reinterpret_cast<decltype(found.TransparentBlt)>(GetProcAddress(msimg32, "TransparentBlt"));
        found.AlphaBlend = reinterpret_cast<decltype(found.AlphaBlend)>(GetProcAddress(msimg32, "AlphaBlend"));
        // Set once the library loads, even if either lookup above returned null, so callers must
        // still test each pointer.
        found.Msimg32Loaded = true;
    }
    SetEffectsStartup(found);
}

void FinishEffects() {
    // Must precede FreeModule, or the published pointers would lead into an unloaded library.
    SetEffectsStartup(TEffectsStartup{});
    SetEffectsLoops(PlainPixelLoops());
    FreeModule(msimg32);
}

void StartComctlText() {
    comctlText.clear();
    if (!(comctl32 = LoadLibraryW(u"comctl32.dll"))) return;
    char16_t buffer[256];
    const int length = LoadStringW(comctl32, 4163, buffer, int(std::size(buffer)));
    // LoadStringW returns the length without the terminator, 0 on failure, so a missing string
    // gives an empty text; longer ones are cut to 255 characters.
    comctlText = String(buffer, size_t(std::max(length, 0)));
}

void FinishComctlText() {
    comctlText.clear();
    FreeModule(comctl32);
}

void StartSystemEntries() {
    entries = TEffectsSystemEntries{};
    // GetModuleHandleW adds no reference, so user32 is never freed here.
    if (const HMODULE user32 = GetModuleHandleW(u"user32")) {
        entries.MonitorFromWindow = GetProcAddress(user32, "MonitorFromWindow");
        entries.GetMonitorInfoA = GetProcAddress(user32, "GetMonitorInfoA");
        entries.GetScrollBarInfo = GetProcAddress(user32, "GetScrollBarInfo");
        entries.SetLayeredWindowAttributes = GetProcAddress(user32, "SetLayeredWindowAttributes");
        entries.UpdateLayeredWindow = GetProcAddress(user32, "UpdateLayeredWindow");
    }
    entries.PlatformNT = HostVersionRecord().PlatformId == VER_PLATFORM_WIN32_NT;
    if ((dwmapi = LoadLibraryW(u"dwmapi.dll"))) {
        entries.DwmIsCompositionEnabled = GetProcAddress(dwmapi, "DwmIsCompositionEnabled");
        entries.DwmSetWindowAttribute = GetProcAddress(dwmapi, "DwmSetWindowAttribute");
        entries.DwmEnableBlurBehindWindow = GetProcAddress(dwmapi, "DwmEnableBlurBehindWindow");
    }
}

void FinishSystemEntries() {
    entries = TEffectsSystemEntries{};
    FreeModule(dwmapi);
}

// Returns the live record, whose pointers turn null at FinishSystemEntries; a dwmapi pointer
// copied earlier must not be called after that.
const TEffectsSystemEntries& EffectsSystemEntries() { return entries; }
const String& EffectsComctlText() { return comctlText; }
