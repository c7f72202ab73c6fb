// The skin library's start-up: the shared values exist once its units have
// started, each unit runs once however many registries start it, shut-down
// goes the other way round and leaves the values as they were before, and the
// optional system functions are taken from the modules as they answer.

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/SystemModules.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/Constants.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/Modules.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/TopLevel.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "skins/EffectsUnits.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinConstants.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinLoading.h"
#include "skins/SkinTexts.h"
#include "skins/SkinUtils.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

namespace {

// The skin units alone, with a stand-in for the framework unit the PNG
// decoder's registration waits for.
void RegisterBareSkinsUnits(TUnitRegistry& units) {
    // Empty steps will do here, since only the unit's name has to be there for the registration
    // that waits for it.
    units.Register("GraphicClasses", [] {}, [] {});
    RegisterSkinsUnits(units);
}

// The rest state, checked before a start and again after the finish, so a value that shut-down
// forgets to put back fails here. ScrollArrowSize rests at 16 and not at 0. The entries are shared
// by the whole program, so a test that sets one by hand has to leave it null again.
void ExpectValuesBeforeStartUp() {
    EXPECT_EQ(SkinMessage, 0u);
    EXPECT_EQ(ScrollArrowSize, 16);
    EXPECT_EQ(SkinKeyColor, TColor(0));
    EXPECT_FALSE(SkinEmptyCacheInfo.Ready);
    EXPECT_EQ(SkinEmptyCacheInfo.X, 0);
    EXPECT_EQ(SkinTexts().Restore, u"");
    EXPECT_EQ(SkinTexts().Internal, u"");
    EXPECT_EQ(LoadStr(SSkinRestore.Identifier), u"");
    EXPECT_EQ(IsDebuggerPresentEntry, nullptr);
    EXPECT_EQ(IsWow64ProcessEntry, nullptr);
    EXPECT_FALSE(Wow64WithoutComposition);
    EXPECT_EQ(UpdateLayeredWindowEntry, nullptr);
    EXPECT_EQ(SetLayeredWindowAttributesEntry, nullptr);
    EXPECT_FALSE(LayeredWindowsSupported);
    EXPECT_FALSE(IsNTPlatform);
    EXPECT_EQ(ProgramSmallIcon, nullptr);
    EXPECT_EQ(ProgramLargeIcon, nullptr);
    EXPECT_EQ(ShadowImageActive, nullptr);
    EXPECT_EQ(ShadowImageInactive, nullptr);
}

// Runs the skin units on top of the real UI units and compares the shared values in three states:
// before, started and finished. The same helper checks the first and the last state, which makes
// them equal by construction.
TEST(SkinsUnits, StartUpSetsTheSharedValuesAndShutDownClearsThem) {
    ExpectValuesBeforeStartUp();

    TUnitRegistry units;
    RegisterUiUnits(units);
    RegisterSkinsUnits(units);
    units.Initialize();

    EXPECT_EQ(SkinMessage, 0xA100u);
    EXPECT_EQ(SkinEmptyCacheInfo.Bmp, nullptr);
    // X is 0 before the start, so -99 shows that start-up has filled the record; Ready stays false
    // in both states.
    EXPECT_EQ(SkinEmptyCacheInfo.X, -99);
    EXPECT_EQ(SkinEmptyCacheInfo.Y, -99);
    EXPECT_EQ(SkinEmptyCacheInfo.FillColor, TColor(0xFF00FF));
    EXPECT_FALSE(SkinEmptyCacheInfo.Ready);
    EXPECT_EQ(SkinKeyColor, TColor(0xFF00FF));
    EXPECT_EQ(ScrollArrowSize, GetSystemMetrics(SM_CXHSCROLL));
    EXPECT_NE(ScrollArrowSize, 16) << "the window system's size, not the default";
    EXPECT_EQ(CheckBoxGlyphSize, (TSize{13, 13}));
    EXPECT_TRUE(IsNTPlatform);

    EXPECT_NE(IsDebuggerPresentEntry, nullptr);
    EXPECT_NE(IsWow64ProcessEntry, nullptr);
    // Compared with the system's own answer instead of a fixed value, so the test also passes when
    // it is run under a debugger.
    EXPECT_EQ(IsDebuggerRunning(), IsDebuggerPresent() != FALSE);
    EXPECT_FALSE(RunningUnderWow64());
    EXPECT_FALSE(Wow64WithoutComposition);
    // Both sides are cast to void* so that plain addresses are compared, whatever function types
    // the two are declared with.
    EXPECT_EQ(reinterpret_cast<void*>(SetLayeredWindowAttributesEntry),
              reinterpret_cast<void*>(&SetLayeredWindowAttributes));
    // Translucent windows are supported exactly when "user32" answers the entry.
    const FARPROC update = GetProcAddress(GetModuleHandleW(u"user32"), "UpdateLayeredWindow");
    // The address may be null when the desktop shows no translucent windows; the entry must then
    // be null too and the flag below false.
    EXPECT_EQ(reinterpret_cast<void*>(UpdateLayeredWindowEntry), reinterpret_cast<void*>(update));
    EXPECT_EQ(LayeredWindowsSupported, update != nullptr);
    // The program's icons for the title bars, and the form shadows skins without their own take.
    EXPECT_NE(ProgramSmallIcon, nullptr);
    EXPECT_NE(ProgramLargeIcon, nullptr);
    EXPECT_NE(ShadowImageActive, nullptr);
    EXPECT_NE(ShadowImageInactive, nullptr);

    const TSkinTexts& texts = SkinTexts();
    // The members are references, which is sound because the texts, the resource records and the
    // literals all outlive the loop.
    struct Case {
        const String& loaded;
        const TResStringRec& rec;
        const char16_t* text;
    };
    for (const Case& c : {Case{texts.Restore, SSkinRestore, u"Restore"}, Case{texts.Move, SSkinMove, u"Move"},
                          Case{texts.Size, SSkinSize, u"Size"}, Case{texts.Minimize, SSkinMinimize, u"Minimize"},
                          Case{texts.Maximize, SSkinMaximize, u"Maximize"}, Case{texts.Close, SSkinClose, u"Close"},
                          Case{texts.AvailableSkins, SSkinAvailableSkins, u"Available skins"},
                          Case{texts.Internal, SSkinInternal, u"(internal)"}}) {
        EXPECT_EQ(c.loaded, c.text);
        // Only true between start and finish: the closing check expects LoadStr to give an empty
        // text for the same identifier.
        EXPECT_EQ(LoadStr(c.rec.Identifier), c.text) << "loadable by identifier while started";
    }

    units.Finalize();
    ExpectValuesBeforeStartUp();
}

// The hook has to be in force before Initialize, because the texts are fetched once at start-up
// and kept. It translates two identifiers and hands back the others as they came, so Close stays
// English.
TEST(SkinsUnits, TextsAreLoadedThroughTheTranslationInForce) {
    const TResStringHookScope chinese([](TResStringLoader, int identifier, const String& text) {
        if (identifier == SSkinRestore.Identifier) return String(u"还原");
        if (identifier == SSkinAvailableSkins.Identifier) return String(u"可用皮肤");
        return text;
    });
    TUnitRegistry units;
    RegisterBareSkinsUnits(units);
    units.Initialize();
    EXPECT_EQ(SkinTexts().Restore, u"还原");
    EXPECT_EQ(SkinTexts().AvailableSkins, u"可用皮肤");
    EXPECT_EQ(SkinTexts().Close, u"Close");
    units.Finalize();
    // The hook is still in force at this point, so the empty text shows that finishing clears the
    // stored value.
    EXPECT_EQ(SkinTexts().Restore, u"");
}

// Start and finish steps over two registries that both hold the skin units
// ('A'/'B': start that registry, 'a'/'b': finish it). The units' work runs at
// the first start in order and at the last finish in reverse, never between.
TEST(SkinsUnits, EachUnitRunsOnceHoweverManyRegistriesStartIt) {
    std::vector<String> events;
    // Each step is noted as "+" or "-" and the unit's name. The observer is shared and refers to
    // the local list, so it must be taken away before the test returns.
    SetSkinsUnitsObserver([&](const String& unit, bool starting) { events.push_back((starting ? u"+" : u"-") + unit); });
    const std::vector<String> started{u"+SkinConstants", u"+SkinUtils",  u"+SkinMessages",   u"+SkinGraphics",
                                      u"+Gradients",     u"+bseffects",     u"+bsComctlText", u"+bsSystemEntries",
                                      u"+SkinTransition", u"+SkinManager"};
    // The exact reverse of the start order.
    const std::vector<String> finished{u"-SkinManager",  u"-SkinTransition", u"-bsSystemEntries", u"-bsComctlText",
                                       u"-bseffects",    u"-Gradients",      u"-SkinGraphics",    u"-SkinMessages",
                                       u"-SkinUtils",    u"-SkinConstants"};

    // "ABba" finishes in reverse order, "ABab" finishes the first starter first, "AAaa" starts one
    // registry twice, and "Aa" is the plain case.
    for (const char* steps : {"ABba", "ABab", "AAaa", "Aa"}) {
        TUnitRegistry a;
        RegisterUiUnits(a);
        RegisterSkinsUnits(a);
        TUnitRegistry b;
        RegisterBareSkinsUnits(b);
        events.clear();
        int open = 0;
        for (const char* step = steps; *step; ++step) {
            switch (*step) {
            case 'A': a.Initialize(); break;
            case 'B': b.Initialize(); break;
            case 'a': a.Finalize(); break;
            case 'b': b.Finalize(); break;
            }
            // Counts the starts not yet finished: "ABab" gives 1, 2, 1, 0. While it is above 0 the
            // list must equal the start events exactly, so neither a second start nor an early
            // finish may add anything.
            open += (*step == 'A' || *step == 'B') ? 1 : -1;
            if (open > 0) {
                EXPECT_EQ(events, started) << steps << " after " << *step;
                EXPECT_EQ(SkinMessage, 0xA100u) << steps << " after " << *step;
            }
        }
        // At the end the list holds one full start followed by one full finish, with nothing
        // repeated.
        std::vector<String> whole = started;
        whole.insert(whole.end(), finished.begin(), finished.end());
        EXPECT_EQ(events, whole) << steps;
        EXPECT_EQ(SkinMessage, 0u) << steps;
    }
    SetSkinsUnitsObserver(nullptr);
}

BOOL FakeTracerPresent() { return TRUE; }
BOOL FakeNoTracer() { return FALSE; }
BOOL FakeWow64(HANDLE, BOOL* wow64) {
    *wow64 = TRUE;
    return TRUE;
}
// Sets the flag but reports failure, so a caller that reads the flag without looking at the result
// would give the wrong answer.
BOOL FakeWow64Fails(HANDLE, BOOL* wow64) {
    *wow64 = TRUE;
    return FALSE;
}

// An entry that is already set when the units start is kept and not looked up again, yet shut-down
// clears it like one found by the units themselves.
TEST(SkinsUnits, AnInjectedDebuggerEntryIsKeptAndAnsweredUntilShutDown) {
    struct Case {
        TIsDebuggerPresentProc entry;
        bool running;
    };
    for (const Case& c : {Case{FakeTracerPresent, true}, Case{FakeNoTracer, false}}) {
        IsDebuggerPresentEntry = c.entry; // resolved before the units start
        TUnitRegistry units;
        RegisterBareSkinsUnits(units);
        units.Initialize();
        EXPECT_EQ(IsDebuggerPresentEntry, c.entry);
        EXPECT_EQ(IsDebuggerRunning(), c.running);
        units.Finalize();
        EXPECT_EQ(IsDebuggerPresentEntry, nullptr);
    }
    // After the loop the entry is null, which is the case checked here.
    EXPECT_TRUE(IsDebuggerRunning()) << "a debugger is assumed when it cannot be asked";

    struct Wow64Case {
        TIsWow64ProcessProc entry;
        bool wow64;
    };
    // No units are started for these cases: RunningUnderWow64 reads the entry at the call. Success
    // with the flag set gives true; a failed call or a null entry gives false.
    for (const Wow64Case& c : {Wow64Case{FakeWow64, true}, Wow64Case{FakeWow64Fails, false}, Wow64Case{nullptr, false}}) {
        IsWow64ProcessEntry = c.entry;
        EXPECT_EQ(RunningUnderWow64(), c.wow64);
    }
    // Put back to null, the value the other tests expect before a start.
    IsWow64ProcessEntry = nullptr;
}

// What "kernel32" answers and whether the desktop shows translucent windows
// (which decides whether "user32" answers UpdateLayeredWindow) decide the
// entries at start-up; the table's own kernel32 entry is put back afterwards.
TEST(SkinsUnits, EntriesAndFlagsFollowWhatTheModulesAndTheDesktopAnswer) {
    const TSystemEntry ownWow64 = RegisteredSystemEntry(u"kernel32", "IsWow64Process");
    const bool translucent = HeadlessTranslucency();
    void* const update = RegisteredSystemEntry(u"user32", "UpdateLayeredWindow").Address;
    // A null address would make the translucent and the plain desktop look alike in the
    // comparisons below, so the test stops here before it has changed anything.
    ASSERT_NE(update, nullptr);
    struct Case {
        void* wow64Entry;
        bool translucentDesktop;
        bool wow64WithoutComposition;
    };
    // The first and last rows differ only in translucency and expect the same Wow64 flag, so the
    // two answers are shown not to sway each other. The null row stands for a system without the
    // entry.
    const Case cases[] = {
        {SystemEntryAddress(&FakeWow64), true, true},
        {ownWow64.Address, false, false},
        {nullptr, true, false},
        {SystemEntryAddress(&FakeWow64), false, true},
    };
    for (const Case& c : cases) {
        // Both answers must be in place before Initialize, as the entries are taken then and kept
        // until the finish.
        RegisterSystemModule(u"kernel32", {{"IsWow64Process", c.wow64Entry}});
        SetHeadlessTranslucency(c.translucentDesktop);
        TUnitRegistry units;
        RegisterBareSkinsUnits(units);
        units.Initialize();
        EXPECT_EQ(reinterpret_cast<void*>(IsWow64ProcessEntry), c.wow64Entry);
        EXPECT_EQ(Wow64WithoutComposition, c.wow64WithoutComposition) << "composition is never on here";
        EXPECT_EQ(reinterpret_cast<void*>(UpdateLayeredWindowEntry), c.translucentDesktop ? update : nullptr);
        EXPECT_EQ(LayeredWindowsSupported, c.translucentDesktop);
        // Unlike UpdateLayeredWindow, this entry is expected on either kind of desktop.
        EXPECT_NE(SetLayeredWindowAttributesEntry, nullptr);
        EXPECT_EQ(EffectsSystemEntries().UpdateLayeredWindow != nullptr, c.translucentDesktop);
        units.Finalize();
        EXPECT_FALSE(LayeredWindowsSupported);
        EXPECT_FALSE(Wow64WithoutComposition);
    }
    // The module table and the translucency are shared with the other tests, so both go back to
    // what was read at the top.
    RegisterSystemModule(u"kernel32", {ownWow64});
    SetHeadlessTranslucency(translucent);
}

} // namespace
