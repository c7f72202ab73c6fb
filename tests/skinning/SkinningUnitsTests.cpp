// The window skinning's start-up and shut-down: its twelve units start once,
// between the skin engine's, and finish the other way round; they make the
// unit-level values and nothing else (no window, no timer); the edit buttons'
// glyphs come from the program's own images; the dialog unit alone frees the
// providers, once. Registered on demand, they wait for the first skin manager.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SkinningFixture.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/message/Messages.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/window/WindowProperties.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/Glow.h"
#include "skinning/common/LayerState.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/startup/SkinningServices.h"
#include "skinning/startup/SkinningUnits.h"
#include "skinning/wrappers/EditButtonGlyphs.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skins/AlphaImageList.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

namespace skinningunitstest {

const std::vector<String> kEarly{u"SkinningGlow",        u"SkinningWndClassFilter",   u"SkinningDialogs",
                                 u"SkinningWrappers",    u"SkinningSystemTexts",      u"SkinningEditButtonGlyphs",
                                 u"SkinningDateFormat",  u"SkinningObjectHolder",     u"SkinningControlUtilities"};
const std::vector<String> kLate{u"SkinningMenus", u"SkinningFormProviders", u"SkinningMessageBox"};

// The framework's, the engine's and the skinning's units, as the program registers them.
void RegisterProgramUnits(TUnitRegistry& units) {
    RegisterUiUnits(units);
    RegisterSkinsUnits(units, SkinningLayerUnits());
    RegisterSkinningUnits(units);
}

// Notes every engine and skinning unit's start (+) and finish (-) while it lives.
class TUnitEvents {
public:
    TUnitEvents() {
        const auto note = [this](const String& unit, bool started) { events.push_back((started ? u"+" : u"-") + unit); };
        SetSkinsUnitsObserver(note);
        SetSkinningUnitsObserver(note);
    }
    ~TUnitEvents() {
        SetSkinsUnitsObserver(nullptr);
        SetSkinningUnitsObserver(nullptr);
    }
    std::vector<String> events;
};

std::vector<String> Marked(const char16_t* mark, const std::vector<String>& names) {
    std::vector<String> marked;
    for (const String& name : names) marked.push_back(mark + name);
    return marked;
}

std::vector<String> Concat(std::initializer_list<std::vector<String>> parts) {
    std::vector<String> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The start order: the engine's first three, the skinning's nine,
// the engine's next six, the skinning's three, the engine's last.
std::vector<String> StartEvents() {
    return Concat({Marked(u"+", {u"SkinConstants", u"SkinUtils", u"SkinMessages"}), Marked(u"+", kEarly),
                   Marked(u"+", {u"SkinGraphics", u"Gradients", u"bseffects", u"bsComctlText", u"bsSystemEntries",
                                 u"SkinTransition"}),
                   Marked(u"+", kLate), Marked(u"+", {u"SkinManager"})});
}

// Every finish, in reverse start order.
std::vector<String> FinishEvents() {
    const std::vector<String> started = StartEvents();
    std::vector<String> finished;
    for (auto it = started.rbegin(); it != started.rend(); ++it) finished.push_back(u"-" + it->substr(1));
    return finished;
}

// In start order; a second start of the same registry or a start of another
// one runs nothing; the last finish runs every finish in reverse.
TEST(SkinningUnits, StartBetweenTheEnginesUnitsOnceAndFinishInReverse) {
    const std::vector<String> started = StartEvents(), finished = FinishEvents();

    // 'A'/'B': start that registry, 'a'/'b': finish it.
    for (const char* steps : {"Aa", "AAaa", "ABba", "ABab"}) {
        SCOPED_TRACE(steps);
        TUnitEvents events;
        TUnitRegistry a, b;
        RegisterProgramUnits(a);
        RegisterProgramUnits(b);
        int open = 0;
        for (const char* step = steps; *step; ++step) {
            switch (*step) {
            case 'A': a.Initialize(); break;
            case 'B': b.Initialize(); break;
            case 'a': a.Finalize(); break;
            case 'b': b.Finalize(); break;
            }
            open += (*step == 'A' || *step == 'B') ? 1 : -1;
            if (open > 0) {
                EXPECT_EQ(events.events, started) << "after " << *step;
            }
        }
        EXPECT_EQ(events.events, Concat({started, finished}));
    }
}

// Registered on demand (a program that may never make a skin), the engine's
// and the skinning's units wait for the first skin manager, then start in the
// same order; the end finishes them in reverse, and a registry whose units
// were never asked for finishes none.
TEST(SkinningUnits, OnDemandTheyStartWithTheFirstSkinManagerAndFinishInReverse) {
    const auto registerOnDemand = [](TUnitRegistry& units) {
        RegisterUiUnits(units);
        RegisterSkinsUnits(units, SkinningLayerUnits(), TUnitStart::OnDemand);
        RegisterSkinningUnits(units, TUnitStart::OnDemand);
    };
    TUnitEvents events;
    {
        TUnitRegistry unasked;
        registerOnDemand(unasked);
        unasked.Initialize();
        unasked.Finalize();
    }
    EXPECT_TRUE(events.events.empty());

    TUnitRegistry units;
    registerOnDemand(units);
    units.Initialize();
    EXPECT_TRUE(events.events.empty()) << "no skin yet";
    {
        TsSkinManager first(nullptr);
        EXPECT_EQ(events.events, StartEvents());
        EXPECT_NE(dynamic_cast<TWindowSkinningServices*>(&WindowSkinningServices()), nullptr);
        TsSkinManager second(nullptr);
    }
    EXPECT_EQ(events.events, StartEvents()) << "once, and finished only at the end";
    units.Finalize();
    EXPECT_EQ(events.events, Concat({StartEvents(), FinishEvents()}));
}

// A form's provider made before any manager starts them as well: it answers the
// skin message, whose number a unit sets.
TEST(SkinningUnits, OnDemandTheyStartWithAProviderMadeBeforeAnyManager) {
    TUnitEvents events;
    TUnitRegistry units;
    RegisterUiUnits(units);
    RegisterSkinsUnits(units, SkinningLayerUnits(), TUnitStart::OnDemand);
    RegisterSkinningUnits(units, TUnitStart::OnDemand);
    units.Initialize();
    {
        TForm form(nullptr);
        new TsSkinProvider(&form);
        EXPECT_EQ(events.events, StartEvents());
        EXPECT_EQ(SkinMessage, kSkinMessageNumber);
    }
    units.Finalize();
    EXPECT_EQ(events.events, Concat({StartEvents(), FinishEvents()}));
}

// Registered after an engine that does not know them, the units still start
// after the skin message and before the engine's later units finish.
TEST(SkinningUnits, StartAfterTheSkinMessageWhereverTheEngineLeavesThem) {
    TUnitEvents events;
    TUnitRegistry units;
    RegisterUiUnits(units);
    RegisterSkinsUnits(units);
    RegisterSkinningUnits(units);
    units.Initialize();
    EXPECT_EQ(SkinMessage, kSkinMessageNumber);
    units.Finalize();
    const auto at = [&](const String& event) {
        return std::find(events.events.begin(), events.events.end(), event) - events.events.begin();
    };
    for (const String& unit : kEarly) EXPECT_GT(at(u"+" + unit), at(u"+SkinMessages")) << unit.ToUtf8();
    for (const String& unit : kLate) EXPECT_GT(at(u"+" + unit), at(u"+SkinTransition")) << unit.ToUtf8();
    EXPECT_EQ(events.events.size(), 2 * (10 + kEarly.size() + kLate.size()));
}

// How many properties the windows of the thread carry.
int ThreadWindowProperties() {
    int count = 0;
    for (HWND window : skinningtest::ThreadWindows())
        EnumPropsExW(
            window, [](HWND, LPWSTR, HANDLE, ULONG_PTR counted) { return ++*reinterpret_cast<int*>(counted), TRUE; },
            LPARAM(&count));
    return count;
}

class StartedSkinningUnits : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramUnits(units_);
        windowsBefore_ = skinningtest::ThreadWindows();
        propertiesBefore_ = ThreadWindowProperties();
        units_.Initialize();
    }
    void TearDown() override {
        if (units_.Initialized()) units_.Finalize();
    }
    void Finish() { units_.Finalize(); }

    TManualClock clock_{1'000'000};
    TUnitRegistry units_;
    std::vector<HWND> windowsBefore_;
    int propertiesBefore_ = 0;
};

// On this system there is no theme library, no flat scroll bar and no text of
// the window system's to read, but there is GetScrollBarInfo; the class filter holds its two names.
TEST_F(StartedSkinningUnits, SetUpTheValuesTheSystemGivesAndNothingElse) {
    EXPECT_EQ(ThemeLibrary, nullptr);
    EXPECT_EQ(SetWindowThemeProc, nullptr);
    EXPECT_EQ(FlatSBInitProc, nullptr);
    EXPECT_EQ(FlatSBUninitProc, nullptr);
    EXPECT_EQ(ScrollBarInfoProc, reinterpret_cast<FARPROC>(&GetScrollBarInfo));
    EXPECT_EQ(SystemTexts[0], u"");
    EXPECT_EQ(SystemTexts[1], u"");
    EXPECT_TRUE(SystemTextRects.empty());
    EXPECT_EQ(GlowBlend.BlendOp, AC_SRC_OVER);
    EXPECT_EQ(GlowBlend.BlendFlags, 0);
    EXPECT_EQ(GlowBlend.SourceConstantAlpha, 255);
    EXPECT_EQ(GlowBlend.AlphaFormat, AC_SRC_ALPHA);
    ASSERT_NE(SkipWndClasses, nullptr);
    EXPECT_EQ(SkipWndClasses->Count(), 2);
    EXPECT_TRUE(SkipWndClasses->Sorted());
    EXPECT_TRUE(IsSkippedWndClass(u"TApplication"));
    EXPECT_TRUE(IsSkippedWndClass(u"TfcPopup"));
    EXPECT_FALSE(IsSkippedWndClass(u"TForm"));
    EXPECT_EQ(ProviderList, nullptr) << "made by the first hook, not at start-up";
    EXPECT_NE(dynamic_cast<TWindowSkinningServices*>(&WindowSkinningServices()), nullptr);
    EXPECT_EQ(MessageBoxX, -1);
    EXPECT_EQ(MessageBoxY, -1);

    // Nothing that lives on the window system: no window, no property, and no timer comes due.
    EXPECT_EQ(skinningtest::ThreadWindows(), windowsBefore_);
    EXPECT_EQ(ThreadWindowProperties(), propertiesBefore_);
    clock_.Advance(3'600'000);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));

    Finish();
    EXPECT_EQ(SkipWndClasses, nullptr);
    EXPECT_EQ(EditButtonGlyphs, nullptr);
    EXPECT_EQ(dynamic_cast<TWindowSkinningServices*>(&WindowSkinningServices()), nullptr) << "the inert ones again";
    EXPECT_EQ(skinningtest::ThreadWindows(), windowsBefore_);
}

// Five 48 x 16 images in the order of their names, each three 16 x 16
// states: the hot and the pressed one are not the normal one, and every state
// shows something.
TEST_F(StartedSkinningUnits, EditButtonGlyphsAreFiveImagesOfThreeStates) {
    ASSERT_NE(EditButtonGlyphs, nullptr);
    EXPECT_EQ(EditButtonGlyphs->Width(), 48);
    EXPECT_EQ(EditButtonGlyphs->Height(), 16);
    ASSERT_EQ(EditButtonGlyphs->Count(), 5);
    const std::vector<String> names{u"SF", u"SR", u"SD", u"SE", u"SC"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(String(EditButtonGlyphNames[i]), names[size_t(i)]);

    std::vector<std::vector<uint32_t>> normals;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[size_t(i)].ToUtf8());
        std::unique_ptr<TBitmap> image = EditButtonGlyphs->CreateBitmap32(i, 48, 16);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Width(), 48);
        ASSERT_EQ(image->Height(), 16);
        std::vector<uint32_t> states[3];
        for (int s = 0; s < 3; ++s)
            for (int y = 0; y < 16; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(image->ScanLine(y));
                states[s].insert(states[s].end(), row + s * 16, row + s * 16 + 16);
            }
        for (int s = 0; s < 3; ++s) {
            const auto opaque = std::count_if(states[s].begin(), states[s].end(), [](uint32_t p) { return p >> 24 == 255; });
            const auto clear = std::count_if(states[s].begin(), states[s].end(), [](uint32_t p) { return p >> 24 == 0; });
            EXPECT_GT(opaque, 30) << "state " << s;
            EXPECT_GT(clear, 0) << "state " << s << " has a transparent margin";
        }
        EXPECT_NE(states[1], states[0]) << "hot";
        EXPECT_NE(states[2], states[0]) << "pressed";
        EXPECT_NE(states[2], states[1]);
        for (const auto& other : normals) EXPECT_NE(states[0], other) << "each glyph its own";
        normals.push_back(states[0]);
    }
}

// Fault: the wrapper unit freed the list before the dialog unit could free
// the providers in it (or freed it a second time). Only the dialog unit frees
// them, each once, then the list.
TEST_F(StartedSkinningUnits, TheDialogUnitFreesTheProvidersOnceAndThenTheList) {
    struct TCountedProvider : TacProvider {
        explicit TCountedProvider(std::vector<int>& freed, int id) : freed(freed), id(id) {}
        ~TCountedProvider() override {
            freed.push_back(id);
            EXPECT_EQ(ProviderList, nullptr) << "the list is out of reach while its providers go";
        }
        std::vector<int>& freed;
        int id;
    };
    std::vector<int> freed;
    ProviderList = new TacProviderList;
    for (int id : {1, 2, 3}) ProviderList->push_back(new TCountedProvider(freed, id));
    Finish();
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ProviderList, nullptr);
    FreeProviderList();
    EXPECT_EQ(freed.size(), 3u) << "a second free finds nothing";
}

// An object set for the holder is freed at exit, once.
TEST_F(StartedSkinningUnits, TheHeldObjectIsFreedAtExit) {
    struct TCounted : TObject {
        explicit TCounted(int& freed) : freed(freed) {}
        ~TCounted() override { ++freed; }
        int& freed;
    };
    int freed = 0;
    UnitHeldObject = new TCounted(freed);
    Finish();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(UnitHeldObject, nullptr);
}

// The menus' unit frees the popup menus' backgrounds and the extra line's
// glyph at exit, and forgets its section and caption.
TEST_F(StartedSkinningUnits, TheMenuUnitFreesTheBackgroundsAndTheExtraLineAtExit) {
    MenuInfoList.push_back(TacMenuInfo{nullptr, new TBitmap, nullptr, true});
    MenuInfoList.push_back(TacMenuInfo{nullptr, new TBitmap, nullptr, false});
    ExtraLineSection = u"EXTRALINE";
    ExtraLineCaption = u"转换";
    ExtraLineGlyph = std::make_unique<TBitmap>();
    Finish();
    EXPECT_TRUE(MenuInfoList.empty());
    EXPECT_TRUE(ExtraLineSection.empty());
    EXPECT_TRUE(ExtraLineCaption.empty());
    EXPECT_EQ(ExtraLineGlyph, nullptr);
}

// The date-format unit reads the run-time library's short date format at start-up.
TEST(SkinningUnits, FullYearDateFormatByTheShortDateFormat) {
    const struct {
        const char16_t* format;
        bool fullYear;
    } cases[] = {
        {u"yyyy/M/d", true}, {u"yy-M-d", false}, {u"d.M.YYYY", true}, {u"dd MMM yYyY", true},
        {u"yyy/M/d", false}, {u"", false},       {u"m/d/yyyy", true},
    };
    const String saved = FormatSettings().ShortDateFormat;
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.format).ToUtf8());
        FormatSettings().ShortDateFormat = c.format;
        FullYearDateFormat = !c.fullYear;
        TUnitRegistry units;
        RegisterProgramUnits(units);
        units.Initialize();
        EXPECT_EQ(FullYearDateFormat, c.fullYear);
        units.Finalize();
    }
    FormatSettings().ShortDateFormat = saved;
}

} // namespace skinningunitstest
