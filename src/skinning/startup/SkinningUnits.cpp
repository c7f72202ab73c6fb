/*
 * Starts and finishes the window skinning's global state through two static tables of named
 * function pairs. Registration turns each row into a unit that depends on the row before it, so
 * the order of rows is the order of starting, and finishing runs backwards. Each row counts its
 * own starts, which lets repeated starts be balanced by as many finishes. The last row puts the
 * services object in the skin engine's hands and takes it back first at exit.
 */
#include "skinning/startup/SkinningUnits.h"

#include <utility>

#include "platform/rtl/UnitRegistry.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/Glow.h"
#include "skinning/common/LayerState.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/forms/HideTimer.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/startup/SkinningServices.h"
#include "skinning/wrappers/EditButtonGlyphs.h"
#include "skinning/wrappers/MenuWndList.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skins/SkinsUnits.h"

TObject* UnitHeldObject = nullptr;

namespace {

// Built on first use and empty until one is set, so callers test it before calling.
std::function<void(const String&, bool)>& UnitsObserver() {
    static std::function<void(const String&, bool)> observer;
    return observer;
}

// A unit's start counter: a start counts down and works when it was 0; a
// finish counts up and works when it was -1. A finish without a start does
// nothing.
struct TSkinningUnit {
    const char16_t* name;
    void (*initialize)();
    void (*finalize)();
    // Zero, or minus the number of starts still open. Two starts take it from 0 to -1 to -2 and
    // only the first works; two finishes take it back to -1 and 0 and only the second works.
    int counter = 0;

    void Start() {
        if (counter-- != 0) return;
        // The observer hears of the unit before its work, and also when the row has no function to
        // run.
        if (UnitsObserver()) UnitsObserver()(name, true);
        if (initialize) initialize();
    }
    void Finish() {
        // Without this test a stray finish would raise the counter to 1, and the next start would
        // be skipped.
        if (counter == 0) return;
        if (counter++ != -1) return;
        if (UnitsObserver()) UnitsObserver()(name, false);
        if (finalize) finalize();
    }
};

void FinishGlow() { ClearGlowEffects(false); }

// The menu list is freed directly: the services that would reach it went
// with the message-box unit, which finishes first.
void FinishDialogs() {
    FreeMenuWndList();
    FreeProviderList();
}

// The providers are the dialog unit's: it frees them with their list.
void FinishWrappers() {
    // Finishing in reverse, this runs before FinishDialogs, which frees the same list again, so
    // FreeMenuWndList must accept a list already freed.
    FreeMenuWndList();
    ClearPageWndList();
    FreeScrollBarEntries();
}

void FinishObjectHolder() {
    delete UnitHeldObject;
    UnitHeldObject = nullptr;
}

void FinishFormProviders() {
    FreeHideAnimTimer();
    FreeDwmLibrary();
}

// Static, because the engine holds a plain pointer to it between StartMessageBox and
// FinishMessageBox.
TWindowSkinningServices services;
IWindowSkinningServices* previousServices = nullptr;

void StartMessageBox() { previousServices = SetWindowSkinningServices(&services); }
void FinishMessageBox() {
    // Another registration made since stays.
    if (&WindowSkinningServices() == &services) SetWindowSkinningServices(previousServices);
    previousServices = nullptr;
}

TSkinningUnit earlyUnits[] = {
    {u"SkinningGlow", StartGlowBlend, FinishGlow},
    {u"SkinningWndClassFilter", StartWndClassFilter, FinishWndClassFilter},
    {u"SkinningDialogs", nullptr, FinishDialogs},
    {u"SkinningWrappers", LoadScrollBarEntries, FinishWrappers},
    {u"SkinningSystemTexts", LoadSystemTexts, ClearSystemTexts},
    {u"SkinningEditButtonGlyphs", LoadEditButtonGlyphs, FreeEditButtonGlyphs},
    {u"SkinningDateFormat", ReadDateFormat, nullptr},
    {u"SkinningObjectHolder", nullptr, FinishObjectHolder},
    {u"SkinningControlUtilities", LoadThemeLibrary, FreeThemeLibrary},
};
TSkinningUnit lateUnits[] = {
    {u"SkinningMenus", nullptr, FinishMenuBackgrounds},
    {u"SkinningFormProviders", nullptr, FinishFormProviders},
    {u"SkinningMessageBox", StartMessageBox, FinishMessageBox},
};

// Taking the array by reference gives N and keeps the lambdas on the static rows themselves, whose
// counters they share; a copied row would count separately or dangle. The first row follows the
// unit named by after, the second follows the first, and so on.
template <size_t N>
void RegisterChain(TUnitRegistry& units, TSkinningUnit (&chain)[N], const char16_t* after, TUnitStart start) {
    String previous = after;
    for (TSkinningUnit& unit : chain) {
        units.Register(
            unit.name, [&unit] { unit.Start(); }, [&unit] { unit.Finish(); }, {previous}, start);
        previous = unit.name;
    }
}

} // namespace

void RegisterSkinningUnits(TUnitRegistry& units, TUnitStart start) {
    // The two chains are tied only to the engine's units, not to each other.
    RegisterChain(units, earlyUnits, u"SkinMessages", start);
    RegisterChain(units, lateUnits, u"SkinTransition", start);
}

// Read from the same tables that are registered, so the two lists cannot drift apart.
TSkinsLayerUnits SkinningLayerUnits() {
    TSkinsLayerUnits layer;
    for (const TSkinningUnit& unit : earlyUnits) layer.Early.push_back(unit.name);
    for (const TSkinningUnit& unit : lateUnits) layer.Late.push_back(unit.name);
    return layer;
}

// Replaces the observer before it; an empty function turns reporting off.
void SetSkinningUnitsObserver(std::function<void(const String& unit, bool started)> observer) {
    UnitsObserver() = std::move(observer);
}
