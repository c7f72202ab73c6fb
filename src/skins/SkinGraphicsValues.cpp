/*
 * Start-up looks up the layered-window functions in a module it keeps loaded, then derives the
 * support flag, glyph size and platform flag; shut-down clears the pointers and releases the
 * module.
 */
#include "skins/SkinGraphicsValues.h"

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/system/Modules.h"
#include "support/utils/ScSysInfo.h"

TUpdateLayeredWindowProc UpdateLayeredWindowEntry = nullptr;
TSetLayeredWindowAttributesProc SetLayeredWindowAttributesEntry = nullptr;
bool LayeredWindowsSupported = false;
TSize CheckBoxGlyphSize;
bool IsNTPlatform = false;

namespace {

HMODULE user32Module = nullptr;

// The bitmap is a grid of four glyphs across and three down: 52 x 39 pixels give 13 x 13. A failed
// load or read gives 0 x 0.
TSize MeasureCheckBoxGlyph() {
    const HBITMAP boxes = LoadBitmapW(nullptr, MAKEINTRESOURCEW(OBM_CHECKBOXES));
    if (!boxes) return {};
    BITMAP info{};
    const HGDIOBJ object = ToGdiObject(boxes);
    const bool read = GetObjectW(object, sizeof info, &info) != 0;
    DeleteObject(object);
    return read ? TSize{info.bmWidth / 4, info.bmHeight / 3} : TSize{};
}

} // namespace

void InitializeSkinGraphicsValues() {
    // The guard keeps a repeated start-up from taking a second module reference, which the single
    // FreeLibrary would not balance.
    if (!user32Module) user32Module = LoadLibraryW(u"user32");
    if (user32Module) {
        if (!UpdateLayeredWindowEntry)
            UpdateLayeredWindowEntry =
                reinterpret_cast<TUpdateLayeredWindowProc>(GetProcAddress(user32Module, "UpdateLayeredWindow"));
        if (!SetLayeredWindowAttributesEntry)
            SetLayeredWindowAttributesEntry = reinterpret_cast<TSetLayeredWindowAttributesProc>(
                GetProcAddress(user32Module, "SetLayeredWindowAttributes"));
    }
    LayeredWindowsSupported = UpdateLayeredWindowEntry != nullptr;
    CheckBoxGlyphSize = MeasureCheckBoxGlyph();
    IsNTPlatform = HostVersionRecord().PlatformId == VER_PLATFORM_WIN32_NT;
}

void FinalizeSkinGraphicsValues() {
    // Both pointers lead into the module, so they are cleared before it is released.
    UpdateLayeredWindowEntry = nullptr;
    SetLayeredWindowAttributesEntry = nullptr;
    LayeredWindowsSupported = false;
    IsNTPlatform = false;
    if (user32Module) FreeLibrary(user32Module);
    user32Module = nullptr;
}
