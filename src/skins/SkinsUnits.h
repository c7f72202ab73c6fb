#pragma once
// The skin library's units. The PNG decoder is registered for ".png"
// picture files at start-up (after the framework's graphic classes), with the
// skin engine's blended drawing of its 32-bit images (PngDrawing.h), and
// removed at shut-down. Five units then set the library's shared
// values, in this order:
//   "SkinConstants"  the empty cache info, the key colour, the scroll arrow
//                    size and the library texts (SkinConstants.h, SkinTexts.h)
//   "SkinUtils"      the optional kernel32 functions and the WOW64 flag (SkinUtils.h)
//   "SkinMessages"   the skin message number (WindowSkinningServices.h)
//   "SkinGraphics"   the layered-window functions and the check-box glyph
//                    size (SkinGraphicsValues.h)
//   "Gradients"      msimg32's GradientFill for the triangle gradients (Gradients.h)
// then the older effects library's three (EffectsUnits.h):
//   "bseffects"      the processor test choosing the effects bitmap's pixel
//                    loops, and msimg32's TransparentBlt and AlphaBlend
//   "bsComctlText"   Comctl32's text 4163
//   "bsSystemEntries" the user32 and dwmapi entries of its window code
// and last the skin manager's two:
//   "SkinTransition" the program's icons and the list of skinned forms
//                    (SkinChangeTransition.h)
//   "SkinManager"    the built-in form shadow images (SkinManagerUnit.h)
// and are finished the other way round, freeing what they loaded and putting
// the values back as they were before start-up. Each unit
// counts its starts: registered with several registries, its work runs at the
// first start and its finish at the matching last one.
//
// Registered to start on demand (a program that may never make a skin), the
// ten wait, with the layer's units among them, until a skin manager is made
// (StartSkinUnitsOnDemand); "acPNG" starts at start-up either way.

#include <functional>
#include <vector>

#include "platform/rtl/UnitRegistry.h"

void RegisterSkinsUnits(TUnitRegistry& units = Units());

// The units of a layer above that start among the engine's: Early ones right
// after "SkinMessages" (the skin message is numbered, nothing else set up
// yet), Late ones right after "SkinTransition" (before the shadow images).
// Each list is a chain the layer registers itself, in that order and after
// the engine's units; the engine unit after each chain waits for its last.
struct TSkinsLayerUnits {
    std::vector<String> Early, Late;
};
void RegisterSkinsUnits(TUnitRegistry& units, const TSkinsLayerUnits& layer,
                        TUnitStart start = TUnitStart::AtStartUp);

// Starts the skin units, the layer's among them, in every started registry
// that holds them on demand; a skin manager's construction calls it.
void StartSkinUnitsOnDemand();

// Hears each skin unit's start and finish work as it runs, with the unit's
// name (tests); empty: nobody.
void SetSkinsUnitsObserver(std::function<void(const String& unit, bool starting)> observer);
