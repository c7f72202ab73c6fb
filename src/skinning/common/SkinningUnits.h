#pragma once
// The units of the window skinning, started once at program start (after the
// skin engine's first units) and finished in reverse at exit, and the
// unit-level state they set up. Nothing here needs a skin manager.
//
//   RegisterSkinningUnits(units);   // after RegisterSkinsUnits(units)

#include <functional>

#include "platform/rtl/String.h"
#include "platform/win/Types.h"

class TUnitRegistry;
class TsAlphaImageList;

// Set while the controls of a standard dialog (or a combo box's drop-down
// list) are being wrapped; every wrapper copies it at creation.
extern bool DialogMode;
// Set while a form animation plays: painting is skipped, not queued.
extern bool AnimationInProgress;

// The theme library and its SetWindowTheme; 0 and null here (no theme library loads).
extern HMODULE ThemeLibrary;
using TSetWindowThemeProc = HRESULT (*)(HWND window, LPCWSTR appName, LPCWSTR classList);
extern TSetWindowThemeProc SetWindowThemeProc;
// The flat-scroll-bar entries of the common controls; null when missing.
using TFlatScrollBarProc = BOOL (*)(HWND window);
extern TFlatScrollBarProc FlatSBInitProc;
extern TFlatScrollBarProc FlatSBUninitProc;
// GetScrollBarInfo of the window system's module; null when missing.
extern FARPROC ScrollBarInfoProc;

// The edit buttons' glyphs: five 48 x 16 images (normal, hot, pressed side by
// side) in the order of EditButtonGlyphNames.
extern TsAlphaImageList* EditButtonGlyphs;
extern const char16_t* const EditButtonGlyphNames[5];
// The locale's short date format shows the year with four digits.
extern bool FullYearDateFormat;

// Registers the twelve units in their start-up order.
void RegisterSkinningUnits(TUnitRegistry& units);
// Observer of unit starts (true) and finishes (false), by unit name; for the start-up check.
void SetSkinningUnitsObserver(std::function<void(const String& unit, bool started)> observer);
