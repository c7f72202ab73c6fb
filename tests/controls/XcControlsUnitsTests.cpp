/*
 * Checks what the controls' units do to program-wide state when they start and finish: version
 * records, the translation domain, identifier maps, class names and drag cursors. The fixture
 * starts the support units in one registry and only registers the controls in a second, so a test
 * chooses the moment of Initialize and can look at the state before and after. Starts are counted,
 * and the units finish only when each Initialize has been matched by a Finalize.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "controls/XcControlsUnits.h"
#include "controls/XcDragCursors.h"
#include "controls/XcItemRowSizing.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Screen.h"
#include "platform/win/input/Input.h"
#include "support/translation/ScTranslatorInstance.h"
#include "support/utils/SupportUnits.h"

namespace {

// The support units started in a registry of their own, so the controls'
// units can be finished while the unit-version registry still runs.
class XcControlsUnitsTest : public ::testing::Test {
protected:
    // The support units must be running before the controls start, since the version records go
    // into a registry they provide. The controls are only registered here, not started.
    void SetUp() override {
        RegisterSupportUnits(support_);
        support_.Initialize();
        RegisterControlsUnits(controls_, {});
    }
    // Undoes the set-up in reverse. The loop is needed because a test may leave more than one
    // start open, and a single Finalize would then only lower the count.
    void TearDown() override {
        while (controls_.Initialized()) controls_.Finalize();
        support_.Finalize();
        FreeScreen(); // the drag cursors' start-up made one
    }
    // The controls' records in the program's module: revision banner by unit address banner.
    static std::map<String, String> ControlsRecords() {
        std::map<String, String> records;
        TUnitVersioning* registry = UnitVersioningInstance();
        // Without a registry the condition fails at once and the map comes back empty.
        for (int m = 0; registry && m < registry->ModuleCount(); ++m) {
            const TUnitVersioningModule& module = registry->Modules(m);
            for (int i = 0; i < module.Count(); ++i)
                if (module.Items(i).LogPath() == String(kXcUnitLogPath))
                    records[module.Items(i).RCSfile()] = module.Items(i).Revision();
        }
        return records;
    }

    TUnitRegistry support_;
    TUnitRegistry controls_;
};

} // namespace

TEST_F(XcControlsUnitsTest, EveryRowRegistersItsRecordOnce) {
    controls_.Initialize();
    // A nested start: it must add no second set of records, but it does require a second Finalize
    // below.
    controls_.Initialize();
    const std::map<String, String> records = ControlsRecords();
    EXPECT_EQ(records.size(), ControlsUnits().size());
    for (const TXcUnit& unit : ControlsUnits()) {
        const auto found = records.find(unit.Version.RCSfile);
        ASSERT_NE(found, records.end()) << String(unit.Name);
        EXPECT_EQ(found->second, String(unit.Version.Revision));
    }
    // One row is compared with a fixed text as well, because the loop above only shows that the
    // registry agrees with the table, not that the table is right.
    const TXcUnit* inspector = &*std::find_if(ControlsUnits().begin(), ControlsUnits().end(),
                                              [](const TXcUnit& u) { return String(u.Name) == u"XcInspector"; });
    EXPECT_EQ(String(inspector->Version.Revision), String(u"$Revision: 130 $"));

    controls_.Finalize();
    EXPECT_EQ(ControlsRecords().size(), ControlsUnits().size()) << "the inner finish does nothing";
    controls_.Finalize();
    EXPECT_TRUE(ControlsRecords().empty());
}

// The restart is the point: after start, finish and start again the domain must still be listed
// exactly once, neither lost nor doubled.
TEST_F(XcControlsUnitsTest, TheComponentUnitAddsTheXclDomainOnce) {
    controls_.Initialize();
    controls_.Finalize();
    controls_.Initialize();
    const std::vector<String> domains = ResourceStringDomains();
    EXPECT_EQ(std::count(domains.begin(), domains.end(), String(u"xcl")), 1);
}

TEST_F(XcControlsUnitsTest, ItemRowSizingIdentifiersMapBothWays) {
    controls_.Initialize();
    const TIdentToInt toInt = FindIdentToInt(TItemRowSizingTypeInfo());
    const TIntToIdent toIdent = FindIntToIdent(TItemRowSizingTypeInfo());
    ASSERT_TRUE(toInt && toIdent);
    for (const auto& [name, value] : {std::pair{u"irsNoReSize", 0}, {u"irsNameHeight", 0x10000000},
                                      {u"irsValueHeight", 0x20000000}, {u"irsItemHeight", 0x40000000}}) {
        // Starts at -1, which is none of the four values, so a lookup that returned true without
        // storing anything would be noticed, even for the entry whose value is 0.
        int32_t read = -1;
        EXPECT_TRUE(toInt(name, read));
        EXPECT_EQ(read, value);
        String ident;
        EXPECT_TRUE(toIdent(value, ident));
        EXPECT_EQ(ident, String(name));
    }
    int32_t unknown = 0;
    EXPECT_FALSE(toInt(u"irsUnknown", unknown));
}

TEST_F(XcControlsUnitsTest, ThePageControlsAndTheValidateEditAreFoundByNameWhileTheUnitsRun) {
    const char16_t* names[] = {u"TXcWizard",       u"TXcWizardInteriorPage", u"TXcPageList", u"TXcStandardPage",
                               u"TXcImageListBox", u"TXcSettingsTreeView",   u"TXcTrackBar", u"TXcValidateEdit"};
    // Null before the start shows that the names found later come from the controls' units and
    // were not registered by something else.
    for (const char16_t* name : names) EXPECT_EQ(GetClass(name), nullptr) << String(name);
    controls_.Initialize();
    for (const char16_t* name : names) {
        ASSERT_NE(GetClass(name), nullptr) << String(name);
        EXPECT_EQ(GetClass(name)->ClassName(), String(name));
    }
    controls_.Finalize();
    for (const char16_t* name : names) EXPECT_EQ(GetClass(name), nullptr) << String(name);
}

TEST_F(XcControlsUnitsTest, StartingTheUnitsGivesTheLibrarysDragCursorsTheirShapes) {
    const HCURSOR multiDrag = LoadCursorW(nullptr, IDC_DRAGCOPY);
    // Must come before the start, because the library's cursors take their shapes then. Giving
    // crMultiDrag a known handle lets the test recognise it in both of them afterwards.
    Screen().SetCursors(crMultiDrag, multiDrag);
    controls_.Initialize();
    EXPECT_EQ(Screen().Cursors(crXcMultiDrag), multiDrag);
    EXPECT_EQ(Screen().Cursors(crXcMultiDragCopy), multiDrag);
}

TEST_F(XcControlsUnitsTest, TheAlertPopupsOwnControlsAreKnownByNameWhileTheUnitsRun) {
    const char16_t* const names[] = {u"TXcDesktopAlertButton", u"TXcLabel"};
    for (const char16_t* name : names) EXPECT_EQ(GetClass(name), nullptr) << String(name).ToUtf8();
    controls_.Initialize();
    // Being registered by name is what lets a class be looked up from text alone; the registration
    // has to last exactly as long as the units run, so the lookup fails again after the finish.
    for (const char16_t* name : names) EXPECT_NE(GetClass(name), nullptr) << String(name).ToUtf8();
    controls_.Finalize();
    for (const char16_t* name : names) EXPECT_EQ(GetClass(name), nullptr) << String(name).ToUtf8();
}
