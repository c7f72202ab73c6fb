#pragma once
// The units of the window skinning, started once at program start (between
// the skin engine's units) and finished in reverse at exit, and the
// unit-level state they set up. Nothing here needs a skin manager, and
// nothing is made that lives on the window system (no window, timer, hook or
// property). In start-up order:
//   SkinningGlow              GlowBlend; at exit the glow windows are cleared
//   SkinningWndClassFilter    SkipWndClasses (DialogProviders.h)
//   SkinningDialogs           at exit the menu-window wrappers, then the
//                             providers of ProviderList and the list
//   SkinningWrappers          ScrollBarInfoProc and the flat-scroll-bar entries
//   SkinningSystemTexts       SystemTexts
//   SkinningEditButtonGlyphs  EditButtonGlyphs, from the program's images "SF" ... "SC"
//   SkinningDateFormat        FullYearDateFormat, from the short date format
//   SkinningObjectHolder      at exit UnitHeldObject
//   SkinningControlUtilities  ThemeLibrary and SetWindowThemeProc
//   SkinningMenus             at exit the popup menus' backgrounds and the
//                             extra line's state (SkinableMenus.h)
//   SkinningFormProviders     at exit the hide animations' timer and DwmLibrary
//   SkinningMessageBox        registers the window skinning's services with
//                             the skin engine (SkinningMessageBox.h)
//
//   RegisterSkinsUnits(units, SkinningLayerUnits());
//   RegisterSkinningUnits(units);

#include <functional>
#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/String.h"
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

class TObject;
class TUnitRegistry;
class TsAlphaImageList;
struct TSkinsLayerUnits;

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
// Whether a date format shows the year with four digits ("yyyy" in any case).
bool IsFullYearDateFormat(const String& format);

// How glow images are blended: over the screen, by their own alpha.
extern BLENDFUNCTION GlowBlend;
// The window system's texts 905 and 900 (empty where it has none), and the
// rectangles the system texts were measured in.
extern String SystemTexts[2];
extern std::vector<TRect> SystemTextRects;
// The desktop window manager's library, loaded on demand by the form
// skinning; freed at exit when loaded.
extern HMODULE DwmLibrary;
// The one object a unit keeps for the layer's lifetime; freed at exit.
extern TObject* UnitHeldObject;

// Registers the twelve units in their start-up order: the first nine after
// the skin engine's "SkinMessages", the last three after its
// "SkinTransition". They start between the engine's own units when the
// engine's were registered with SkinningLayerUnits():
//   RegisterSkinsUnits(units, SkinningLayerUnits());
//   RegisterSkinningUnits(units);
void RegisterSkinningUnits(TUnitRegistry& units);
// The names of the units above, as the engine's registration places them.
TSkinsLayerUnits SkinningLayerUnits();
// Observer of unit starts (true) and finishes (false), by unit name; for the start-up check.
void SetSkinningUnitsObserver(std::function<void(const String& unit, bool started)> observer);
