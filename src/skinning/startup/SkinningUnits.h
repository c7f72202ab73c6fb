#pragma once
// The units of the window skinning, started once between the skin engine's
// units (at program start, or with them when a skin is made if registered on
// demand) and finished in reverse at exit. Each unit starts
// and finishes state kept by the room that owns it; nothing here needs a skin
// manager, and nothing is made that lives on the window system (no window,
// timer, hook or property). In start-up order:
//   SkinningGlow              GlowBlend; at exit the glow windows are cleared (Glow.h)
//   SkinningWndClassFilter    SkipWndClasses (DialogProviders.h)
//   SkinningDialogs           at exit the menu-window wrappers, then the
//                             providers of ProviderList and the list
//   SkinningWrappers          the scroll-bar entry points (ScrollBar.h)
//   SkinningSystemTexts       SystemTexts (LayerState.h)
//   SkinningEditButtonGlyphs  EditButtonGlyphs (EditWnd.h), from the program's images "SF" ... "SC"
//   SkinningDateFormat        FullYearDateFormat (LayerState.h), from the short date format
//   SkinningObjectHolder      at exit UnitHeldObject
//   SkinningControlUtilities  ThemeLibrary and SetWindowThemeProc (ControlUtilities.h)
//   SkinningMenus             at exit the popup menus' backgrounds and the
//                             extra line's state (SkinableMenus.h)
//   SkinningFormProviders     at exit the hide animations' timer and DwmLibrary
//   SkinningMessageBox        registers the window skinning's services with
//                             the skin engine (SkinningServices.h)
//
//   RegisterSkinsUnits(units, SkinningLayerUnits());
//   RegisterSkinningUnits(units);

#include <functional>

#include "platform/rtl/String.h"
#include "platform/rtl/UnitRegistry.h"

class TObject;
struct TSkinsLayerUnits;

// The one object a unit keeps for the layer's lifetime; freed at exit.
extern TObject* UnitHeldObject;

// Registers the twelve units in their start-up order: the first nine after
// the skin engine's "SkinMessages", the last three after its
// "SkinTransition". They start between the engine's own units when the
// engine's were registered with SkinningLayerUnits():
//   RegisterSkinsUnits(units, SkinningLayerUnits());
//   RegisterSkinningUnits(units);
// Registered on demand, they start when the engine's units do (StartSkinUnitsOnDemand).
void RegisterSkinningUnits(TUnitRegistry& units, TUnitStart start = TUnitStart::AtStartUp);
// The names of the units above, as the engine's registration places them.
TSkinsLayerUnits SkinningLayerUnits();
// Observer of unit starts (true) and finishes (false), by unit name; for the start-up check.
void SetSkinningUnitsObserver(std::function<void(const String& unit, bool started)> observer);
