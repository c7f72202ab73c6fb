/*
 * Defines the layer's unit-level globals and the functions that fill and release them, and ties
 * both to the unit registry. Each row of the two tables pairs a name with an optional start and
 * finish function and its own counter. RegisterSkinningUnits walks the tables and registers each
 * row as dependent on the row before it, so table order is start order. Control then comes back
 * from the registry through Start and Finish, which tell the observer and run the row's function.
 * The finish functions rely on the reverse order, since some of them use state that an earlier row
 * still holds.
 */
#include "skinning/common/SkinningUnits.h"

#include <memory>
#include <utility>

#include "platform/rtl/Format.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/win/system/Modules.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/dialogs/MenuWndList.h"
#include "skinning/dialogs/SkinableMenus.h"
#include "skinning/forms/HideTimer.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skins/AlphaImageList.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

bool DialogMode = false;
bool AnimationInProgress = false;
HMODULE ThemeLibrary = nullptr;
TSetWindowThemeProc SetWindowThemeProc = nullptr;
TFlatScrollBarProc FlatSBInitProc = nullptr;
TFlatScrollBarProc FlatSBUninitProc = nullptr;
FARPROC ScrollBarInfoProc = nullptr;
TsAlphaImageList* EditButtonGlyphs = nullptr;
const char16_t* const EditButtonGlyphNames[5] = {u"SF", u"SR", u"SD", u"SE", u"SC"};
bool FullYearDateFormat = false;
// All zero until StartGlow sets a constant alpha of 255, which leaves the blending to each pixel's
// own alpha.
BLENDFUNCTION GlowBlend{};
String SystemTexts[2];
std::vector<TRect> SystemTextRects;
HMODULE DwmLibrary = nullptr;
TObject* UnitHeldObject = nullptr;

// Pos counts from 1 and gives 0 when nothing is found: "dd.mm.yyyy" gives 7 and so true, "d/m/yy"
// gives 0 and so false.
bool IsFullYearDateFormat(const String& format) { return Pos(u"YYYY", UpperCase(format)) > 0; }

namespace {

// Built on first use and returned by reference, so the setter and the units share one observer
// whatever the order of static initialization.
std::function<void(const String&, bool)>& UnitsObserver() {
    static std::function<void(const String&, bool)> observer;
    return observer;
}

// A unit's start counter: a start counts down and works when it was 0; a
// finish counts up and works when it was -1. A finish without a start does
// nothing.
struct TSkinningUnit {
    const char16_t* name;
    // Either function may be null; the unit is still counted and still reported to the observer.
    void (*initialize)();
    void (*finalize)();
    // 0 means not started, and -n means n starts are still without their finish.
    int counter = 0;

    void Start() {
        // Two starts take the counter 0, -1, -2 and only the first does the work. The counter
        // drops before initialize runs, so a unit whose initialize throws still counts as started.
        if (counter-- != 0) return;
        if (UnitsObserver()) UnitsObserver()(name, true);
        if (initialize) initialize();
    }
    void Finish() {
        if (counter == 0) return;
        // From -2 the first finish only moves to -1; the second finds -1, moves to 0 and does the
        // work. The unit can then be started again.
        if (counter++ != -1) return;
        if (UnitsObserver()) UnitsObserver()(name, false);
        if (finalize) finalize();
    }
};

// --- Glow --------------------------------------------------------------------------------------

void StartGlow() { GlowBlend = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}; }
void FinishGlow() { ClearGlowEffects(false); }

// --- Dialogs -----------------------------------------------------------------------------------

void StartWndClassFilter() {
    auto* classes = new TStringList;
    // Sorting is switched on before the names go in, so each Add puts its name in order.
    classes->SetSorted(true);
    classes->Add(u"TApplication");
    classes->Add(u"TfcPopup");
    SkipWndClasses = classes;
}
void FinishWndClassFilter() {
    delete SkipWndClasses;
    SkipWndClasses = nullptr;
}

// The menu list is freed directly: the services that would reach it went
// with the message-box unit, which finishes first.
void FinishDialogs() {
    FreeMenuWndList();
    FreeProviderList();
}

// --- Wrappers -----------------------------------------------------------------------------------

HMODULE user32Module = nullptr;
HMODULE comctl32Module = nullptr;

// Each library and entry is looked up on its own, so a failure leaves just its own pointers null.
// The module handles are kept because the entry addresses are valid only while the modules stay
// loaded.
void StartWrappers() {
    if ((user32Module = LoadLibraryW(u"user32.dll")))
        ScrollBarInfoProc = GetProcAddress(user32Module, "GetScrollBarInfo");
    if ((comctl32Module = LoadLibraryW(u"comctl32.dll"))) {
        FlatSBUninitProc = reinterpret_cast<TFlatScrollBarProc>(GetProcAddress(comctl32Module, "UninitializeFlatSB"));
        FlatSBInitProc = reinterpret_cast<TFlatScrollBarProc>(GetProcAddress(comctl32Module, "InitializeFlatSB"));
    }
}
// The providers are the dialog unit's: it frees them with their list.
void FinishWrappers() {
    FreeMenuWndList();
    ClearPageWndList();
    // The entries point into the modules, so they are cleared before the modules are released.
    ScrollBarInfoProc = nullptr;
    FlatSBInitProc = FlatSBUninitProc = nullptr;
    if (user32Module) FreeLibrary(std::exchange(user32Module, nullptr));
    if (comctl32Module) FreeLibrary(std::exchange(comctl32Module, nullptr));
}

// --- System texts ------------------------------------------------------------------------------

void StartSystemTexts() {
    const HMODULE user32 = LoadLibraryW(u"User32");
    if (!user32) return;
    // The order fixes the indexes: SystemTexts[0] is text 905 and SystemTexts[1] is text 900.
    const UINT ids[2] = {905, 900};
    for (int i = 0; i < 2; ++i) {
        char16_t buffer[256];
        const int length = LoadStringW(user32, ids[i], buffer, 256);
        // LoadStringW returns 0 for a missing string, which becomes an empty text. Longer texts
        // are cut to 255 characters by the buffer.
        SystemTexts[i] = String(buffer, size_t(length > 0 ? length : 0));
    }
    FreeLibrary(user32);
}
void FinishSystemTexts() {
    for (String& text : SystemTexts) text.clear();
    SystemTextRects.clear();
}

// --- Edit-button glyphs ------------------------------------------------------------------------

// A missing image raises the resource's error: the glyphs are part of the program.
void StartEditButtonGlyphs() {
    // Owned locally until the end: if an image fails to load, the partly filled list is freed and
    // EditButtonGlyphs stays null.
    auto glyphs = std::make_unique<TsAlphaImageList>(nullptr);
    glyphs->SetSize(48, 16);
    for (const char16_t* name : EditButtonGlyphNames) {
        TResourceStream stream(name, RT_RCDATA);
        TsImgListItem* item = glyphs->Items()->Add();
        item->ImgData.LoadFromStream(stream);
        item->SetImageFormat(ifPNG);
        item->SetPixelFormat(pf32bit);
    }
    glyphs->GenerateStdList();
    EditButtonGlyphs = glyphs.release();
}
void FinishEditButtonGlyphs() {
    delete EditButtonGlyphs;
    EditButtonGlyphs = nullptr;
}

// --- Date format --------------------------------------------------------------------------------

void StartDateFormat() { FullYearDateFormat = IsFullYearDateFormat(FormatSettings().ShortDateFormat); }

// --- Object holder ------------------------------------------------------------------------------

void FinishObjectHolder() {
    delete UnitHeldObject;
    UnitHeldObject = nullptr;
}

// --- Control utilities ---------------------------------------------------------------------------

// A handle of 32 or less is a failure.
void StartControlUtilities() {
    ThemeLibrary = LoadLibraryW(u"UXTHEME");
    // Set to null so that the check below and FinishControlUtilities, which test only for null,
    // treat it as not loaded.
    if (reinterpret_cast<uintptr_t>(ThemeLibrary) <= 32) ThemeLibrary = nullptr;
    if (ThemeLibrary)
        SetWindowThemeProc = reinterpret_cast<TSetWindowThemeProc>(GetProcAddress(ThemeLibrary, "SetWindowTheme"));
}
void FinishControlUtilities() {
    SetWindowThemeProc = nullptr;
    if (ThemeLibrary) FreeLibrary(std::exchange(ThemeLibrary, nullptr));
}

// --- Form providers ----------------------------------------------------------------------------

void FinishFormProviders() {
    FreeHideAnimTimer();
    FreeDwmLibrary();
}

// --- Message box -------------------------------------------------------------------------------

TWindowSkinningServices services;
IWindowSkinningServices* previousServices = nullptr;

// Keeps the registration that was in force before, for FinishMessageBox to put back.
void StartMessageBox() { previousServices = SetWindowSkinningServices(&services); }
void FinishMessageBox() {
    // Another registration made since stays.
    if (&WindowSkinningServices() == &services) SetWindowSkinningServices(previousServices);
    previousServices = nullptr;
}

// Rows depend on their neighbours: FinishWrappers runs before FinishDialogs because the wrappers
// stand later in the table.
TSkinningUnit earlyUnits[] = {
    {u"SkinningGlow", StartGlow, FinishGlow},
    {u"SkinningWndClassFilter", StartWndClassFilter, FinishWndClassFilter},
    {u"SkinningDialogs", nullptr, FinishDialogs},
    {u"SkinningWrappers", StartWrappers, FinishWrappers},
    {u"SkinningSystemTexts", StartSystemTexts, FinishSystemTexts},
    {u"SkinningEditButtonGlyphs", StartEditButtonGlyphs, FinishEditButtonGlyphs},
    {u"SkinningDateFormat", StartDateFormat, nullptr},
    {u"SkinningObjectHolder", nullptr, FinishObjectHolder},
    {u"SkinningControlUtilities", StartControlUtilities, FinishControlUtilities},
};
TSkinningUnit lateUnits[] = {
    {u"SkinningMenus", nullptr, FinishMenuBackgrounds},
    {u"SkinningFormProviders", nullptr, FinishFormProviders},
    {u"SkinningMessageBox", StartMessageBox, FinishMessageBox},
};

template <size_t N>
void RegisterChain(TUnitRegistry& units, TSkinningUnit (&chain)[N], const char16_t* after) {
    // For the early table this gives SkinningGlow after "SkinMessages", then
    // SkinningWndClassFilter after SkinningGlow, and so on.
    String previous = after;
    for (TSkinningUnit& unit : chain) {
        // The lambdas hold references to the rows, so the tables must outlive the registry's use
        // of them, as static storage ensures. The counters live in the rows too, so registering
        // with a second registry shares them.
        units.Register(
            unit.name, [&unit] { unit.Start(); }, [&unit] { unit.Finish(); }, {previous});
        previous = unit.name;
    }
}

} // namespace

void RegisterSkinningUnits(TUnitRegistry& units) {
    RegisterChain(units, earlyUnits, u"SkinMessages");
    RegisterChain(units, lateUnits, u"SkinTransition");
}

// Reads the same tables as RegisterSkinningUnits, so a row added there reaches both.
TSkinsLayerUnits SkinningLayerUnits() {
    TSkinsLayerUnits layer;
    for (const TSkinningUnit& unit : earlyUnits) layer.Early.push_back(unit.name);
    for (const TSkinningUnit& unit : lateUnits) layer.Late.push_back(unit.name);
    return layer;
}

// Replaces the previous observer; an empty function turns reporting off.
void SetSkinningUnitsObserver(std::function<void(const String& unit, bool started)> observer) {
    UnitsObserver() = std::move(observer);
}
