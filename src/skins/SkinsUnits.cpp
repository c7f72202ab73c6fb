/*
 * Registers the skin library's units as one chain in table order, so that each depends on the one
 * before it, with the PNG unit standing outside the chain. The table's units count their starts:
 * the first start does the work and the last finish undoes it, while those between only move the
 * count. The counters and the observer are static and so shared by all registries.
 */
#include "skins/SkinsUnits.h"

#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/ui/graphics/PictureFormats.h"
#include "skins/EffectsUnits.h"
#include "skins/Gradients.h"
#include "skins/PngDrawing.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinConstants.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManagerUnit.h"
#include "skins/SkinUtils.h"
#include "skins/SkinsBrand.h"
#include "skins/WindowSkinningServices.h"

namespace {

std::function<void(const String&, bool)>& Observer() {
    static std::function<void(const String&, bool)> observer;
    return observer;
}

// A unit whose work runs once however many registries start it.
struct TCountedSkinUnit {
    const char16_t* name;
    void (*initialize)();
    void (*finalize)();
    int starts = 0;

    void Start() {
        // Two starts and two finishes run initialize once, at the first start, and finalize once,
        // at the second finish.
        if (starts++ > 0) return;
        if (Observer()) Observer()(name, true);
        initialize();
    }
    void Finish() {
        // A finish without a start is ignored, which keeps the count from going below 0.
        if (starts == 0 || --starts > 0) return;
        if (Observer()) Observer()(name, false);
        finalize();
    }
};

void StartSkinMessages() { SkinMessage = kSkinMessageNumber; }
void FinishSkinMessages() { SkinMessage = 0; }

// The row order sets the dependencies. The names "SkinMessages" and "SkinTransition" are also
// compared in RegisterSkinsUnits to place the layer's units, so they must be changed in both
// places.
TCountedSkinUnit skinUnits[] = {
    {u"SkinConstants", InitializeSkinConstants, FinalizeSkinConstants},
    {u"SkinUtils", InitializeSkinUtils, FinalizeSkinUtils},
    {u"SkinMessages", StartSkinMessages, FinishSkinMessages},
    {u"SkinGraphics", InitializeSkinGraphicsValues, FinalizeSkinGraphicsValues},
    {u"Gradients", InitializeGradients, FinalizeGradients},
    {u"bseffects", StartEffects, FinishEffects},
    {u"bsComctlText", StartComctlText, FinishComctlText},
    {u"bsSystemEntries", StartSystemEntries, FinishSystemEntries},
    {u"SkinTransition", InitializeSkinChangeTransition, FinalizeSkinChangeTransition},
    {u"SkinManager", InitializeSkinManagerUnit, FinalizeSkinManagerUnit},
};

} // namespace

void RegisterSkinsUnits(TUnitRegistry& units) { RegisterSkinsUnits(units, TSkinsLayerUnits{}); }

void RegisterSkinsUnits(TUnitRegistry& units, const TSkinsLayerUnits& layer, TUnitStart start) {
    units.Register(
        "acPNG",
        [] {
            RegisterFileFormat(u"png", String(u"Portable network graphics (") + kSkinsBrand + u")",
                               TPNGGraphic::StaticClass());
            SetPNGDraw32(DrawPng32);
        },
        [] {
            SetPNGDraw32(nullptr);
            UnregisterGraphicClass(TPNGGraphic::StaticClass());
        },
        {"GraphicClasses"});
    // Each unit after the one before it, and after the layer's chain placed before it.
    const TCountedSkinUnit* previous = nullptr;
    for (TCountedSkinUnit& unit : skinUnits) {
        std::vector<String> dependsOn;
        if (previous) dependsOn.push_back(previous->name);
        if (previous && String(previous->name) == u"SkinMessages" && !layer.Early.empty())
            dependsOn.push_back(layer.Early.back());
        // The unit being registered here is SkinManager, which thus waits for SkinTransition and
        // for the last of the late units.
        if (previous && String(previous->name) == u"SkinTransition" && !layer.Late.empty())
            dependsOn.push_back(layer.Late.back());
        // The lambdas refer to the table entry itself, which is static and so outlives this loop.
        units.Register(
            unit.name, [&unit] { unit.Start(); }, [&unit] { unit.Finish(); }, std::move(dependsOn), start);
        previous = &unit;
    }
}

// Names the table's last entry, whose dependencies lead back through all the entries before it.
void StartSkinUnitsOnDemand() { StartUnitOnDemand(std::end(skinUnits)[-1].name); }

void SetSkinsUnitsObserver(std::function<void(const String&, bool)> observer) { Observer() = std::move(observer); }
