// The skin manager's settings: defaults, the default manager, selecting and
// reloading skins with the events around it, recolouring, and the lists of
// skins there are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../FreshTestFolder.h"
#include "LayeredWindowsScope.h"
#include "SkinAwareControls.h"
#include "SkinPacker.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Font.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/win/Constants.h"
#include "platform/win/Types.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/StoredSkins.h"
#include "skins/WindowSkinningServices.h"

namespace {

namespace fs = std::filesystem;

// The length is passed explicitly, so the bytes are written whole even if they contain zeros, and
// nothing is added at the end.
void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The sections are appended as they are and must bring their own line ends. VersionedOptions("7")
// gives the heading [GLOBALINFO] and the line VERSION=7, each closed by \r\n.
std::string VersionedOptions(std::string_view version, std::string_view sections = "") {
    return "[GLOBALINFO]\r\nVERSION=" + std::string(version) + "\r\n" + std::string(sections);
}

// Offers three skins: two folders, Blue and Green, and one packed file, Red.asz. A TColor holds
// blue in its high byte and red in its low one, so $0000FF, the button colour of Blue, is really
// red. The names are only labels; what counts is that each skin has its own colour and version.
class SkinManagerSettings : public ::testing::Test {
protected:
    SkinManagerSettings() : folder(FreshTestFolder("skin-manager")), scope(boxes) {
        // No skin is selected yet, so the directory can be set before its files are written.
        manager.SetSkinDirectory(String::FromUtf8(folder.string()));
        WriteFile(folder / "Blue" / "Options.dat", VersionedOptions("7.52", "[BUTTON]\r\nCOLOR=$0000FF\r\n"));
        WriteFile(folder / "Green" / "Options.dat", VersionedOptions("7.6", "[BUTTON]\r\nCOLOR=$00FF00\r\n"));
        TSkinPacker()
            .Add("Options.dat", VersionedOptions("8", "[BUTTON]\r\nCOLOR=$FF0000\r\n"))
            .SaveToFile(folder / "Red.asz");
    }

    // Tells the tests which skin is loaded. It gives -1, a value that none of the skins uses, when
    // there is no BUTTON section, so a missing skin cannot be mistaken for a black button.
    TColor ButtonColor() const {
        const int index = manager.GetSkinIndex(u"BUTTON");
        return index < 0 ? -1 : manager.gd[size_t(index)].Color;
    }

    fs::path folder;
    TRecordingMessageBoxes boxes;
    // Uses boxes, so it is declared after it, and the manager comes last. On destruction the
    // manager goes first, while message boxes are still recorded instead of shown.
    TMessageBoxServiceScope scope;
    TsSkinManager manager{nullptr};
};

TEST(SkinManagerDefaults, ThePropertiesAndOptionsStartAsStored) {
    TsSkinManager manager(nullptr);
    // Active is a switch and not a sign of a loaded skin: it is on here although the name is empty
    // and SkinInfo is N/A.
    EXPECT_TRUE(manager.Active());
    EXPECT_FALSE(manager.StoredExtendedBorders());
    EXPECT_EQ(manager.HueOffset(), 0);
    EXPECT_EQ(manager.Saturation(), 0);
    EXPECT_TRUE(manager.SkinnedPopups());
    EXPECT_EQ(manager.SkinningRules(), (TacSkinningRules{srStdForms, srStdDialogs, srThirdParty}));
    EXPECT_EQ(manager.SkinDirectory(), DefaultSkinDirectory());
    EXPECT_EQ(manager.SkinName(), String());
    EXPECT_EQ(manager.Version(), String(u"8.10"));
    // The setter accepts a value and ignores it, so the version stays the library's own.
    manager.SetVersion(u"9.0");
    EXPECT_EQ(manager.Version(), String(u"8.10"));
    EXPECT_EQ(manager.SkinInfo(), String(u"N/A"));

    const TacAnimEffects& animations = *manager.AnimEffects;
    EXPECT_TRUE(animations.SkinChanging->Active);
    EXPECT_EQ(animations.SkinChanging->Time, 100);
    EXPECT_EQ(animations.SkinChanging->Mode, atFading);
    EXPECT_EQ(animations.Minimizing->Time, 200);
    EXPECT_EQ(animations.DialogShow->Time, 0);
    EXPECT_EQ(animations.FormShow->Mode, atAero);
    EXPECT_FALSE(animations.BlendOnMoving->Active);
    EXPECT_EQ(animations.BlendOnMoving->BlendValue, 170);
    EXPECT_EQ(animations.BlendOnMoving->Time, 1000);
    EXPECT_EQ(animations.Buttons->Events, (TacBtnEvents{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp}));
    EXPECT_EQ(animations.FormHide->Manager, &manager);
    EXPECT_TRUE(manager.Effects->AllowAeroBluring);
    {
        const TLayeredWindowsScope layered(true);
        EXPECT_TRUE(manager.Effects->AllowGlowing());
        manager.Effects->SetAllowGlowing(false);
        EXPECT_FALSE(manager.Effects->AllowGlowing());
        // The option is switched on again, so that the False expected below can only come from the
        // missing layered windows.
        manager.Effects->SetAllowGlowing(true);
    }
    // The getter combines the stored option with what the system offers. Without layered windows
    // it answers False while the option itself stays on.
    const TLayeredWindowsScope withoutLayered(false);
    EXPECT_FALSE(manager.Effects->AllowGlowing()) << "glowing needs layered windows";

    // The control-class lists take their defaults: "TButton" for buttons, one space elsewhere.
    EXPECT_EQ(manager.ThirdLists[1]->Text(), String(u"TButton\n"));
    EXPECT_EQ(manager.ThirdParty->List(1), String(u"TButton"));
    EXPECT_EQ(manager.ThirdParty->List(20), String(u" "));
    EXPECT_EQ(manager.ThirdLists[0]->Count(), 1);
    EXPECT_TRUE(manager.ThirdLists[0]->CaseSensitive());

    // The events are looked up by name among the published properties. A name that is not found
    // gives null, so the lookup is asserted before its kind is read.
    for (const char* event : {"OnActivate", "OnAfterChange", "OnBeforeChange", "OnDeactivate", "OnSkinListChanged",
                              "OnSysDlgInit", "OnGetMenuExtraLineData", "OnGetPopupItemData"}) {
        const TPropInfo* info = GetPropInfo(&manager, event);
        ASSERT_NE(info, nullptr) << event;
        EXPECT_EQ(info->Kind(), tkMethod) << event;
    }
}

// The menu options publish their five properties in order, the ordinal ones
// with their defaults; assigning another set copies every value, the font
// as a copy of its own.
TEST(SkinManagerDefaults, TheMenuOptionsArePublishedAndCopiedWhole) {
    TsSkinManager manager(nullptr);
    TacMenuSupport& menus = *manager.MenuSupport;
    std::vector<std::string> names;
    for (const TPropInfo* info : GetPropList(&menus)) names.push_back(info->Name().ToUtf8());
    EXPECT_EQ(names,
              (std::vector<std::string>{"IcoLineSkin", "UseExtraLine", "ExtraLineWidth", "ExtraLineFont", "AlphaBlend"}));
    const struct {
        const char* name;
        int64_t value;
    } ordinals[] = {{"UseExtraLine", 0}, {"ExtraLineWidth", 32}, {"AlphaBlend", 255}};
    // The declared default and the value of a fresh object are set in different places. Comparing
    // both with the same number catches a change made to only one of them.
    for (const auto& o : ordinals) {
        SCOPED_TRACE(o.name);
        const TPropInfo* info = GetPropInfo(&menus, o.name);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->HasDefault());
        EXPECT_EQ(info->Default(), o.value);
        EXPECT_EQ(GetOrdProp(&menus, o.name), o.value);
    }
    EXPECT_EQ(GetStrProp(&menus, "IcoLineSkin"), String());
    EXPECT_EQ(GetObjectProp(&menus, "ExtraLineFont"), menus.ExtraLineFont());

    // Every value differs from its default, so a property that was not copied would show up.
    TacMenuSupport other;
    other.IcoLineSkin = u"MENUICONS";
    other.UseExtraLine = true;
    other.ExtraLineWidth = 40;
    other.ExtraLineFont()->SetName(u"Noto Sans");
    other.ExtraLineFont()->SetStyle(TFontStyles{fsBold});
    other.AlphaBlend = 200;
    // The assignment goes through the property's setter, which copies into the object the manager
    // already has. The reference menus taken at the start therefore stays valid.
    SetObjectProp(&manager, "MenuSupport", &other);
    EXPECT_EQ(menus.IcoLineSkin, String(u"MENUICONS"));
    EXPECT_TRUE(menus.UseExtraLine);
    EXPECT_EQ(menus.ExtraLineWidth, 40);
    EXPECT_EQ(menus.AlphaBlend, 200);
    // Each object must keep a font of its own: with a shared one, the manager would be left with a
    // dead pointer once the local set is destroyed.
    EXPECT_NE(menus.ExtraLineFont(), other.ExtraLineFont());
    EXPECT_EQ(menus.ExtraLineFont()->Name(), String(u"Noto Sans"));
    EXPECT_EQ(menus.ExtraLineFont()->Style(), TFontStyles{fsBold});
}

TEST(SkinManagerDefaults, ThirdListsFollowTheirTextsWhenLoaded) {
    TsSkinManager manager(nullptr);
    // Two lines of text have to become two list entries, the second of them at index 1.
    manager.ThirdParty->SetList(0, u"TMyEdit\nTOtherEdit");
    manager.ThirdParty->SetList(5, u"");
    // Called by hand because nothing reads this manager from a form here. It fills the lists from
    // their texts and also gives an empty IcoLineSkin its name, which a manager that was merely
    // constructed does not have.
    manager.Loaded();
    EXPECT_EQ(manager.ThirdLists[0]->Count(), 2);
    EXPECT_EQ(manager.ThirdLists[0]->Strings(1), String(u"TOtherEdit"));
    EXPECT_EQ(manager.ThirdParty->List(5), String(u" ")) << "an empty text takes its default";
    EXPECT_EQ(manager.MenuSupport->IcoLineSkin, String(u"ICOLINE"));

    manager.ThirdLists[3]->Add(u"TMyCheck");
    // Carries the lists back into the texts, the opposite way to loading. The check searches for
    // the new entry because the list still holds its default one as well.
    manager.StoreThirdLists();
    EXPECT_NE(manager.ThirdParty->List(3).find(u"TMyCheck"), String::npos);
    // With True the stored text is not used at all, so the entry just saved is lost as well.
    manager.LoadThirdLists(true);
    EXPECT_EQ(manager.ThirdParty->List(3), String(u" ")) << "forced: every text its default";
}

TEST(SkinManagerDefaults, TheFirstManagerIsTheDefaultUntilItGoes) {
    // DefaultManager and KeepStdDialogsUnskinned belong to the whole program. A manager left over
    // from another test would spoil everything below, so the test stops here if there is one.
    ASSERT_EQ(DefaultManager, nullptr);
    ASSERT_TRUE(KeepStdDialogsUnskinned);
    {
        TsSkinManager first(nullptr);
        TsSkinManager second(nullptr);
        // Assigning the rules it already has must still leave the flag right: the default set
        // contains srStdDialogs, so standard dialogs are not kept unskinned.
        first.SetSkinningRules(first.SkinningRules());
        EXPECT_FALSE(KeepStdDialogsUnskinned) << "an active default manager skins standard dialogs";
        // An empty set would keep the dialogs unskinned if it counted, but it belongs to a manager
        // that is not the default.
        second.SetSkinningRules(TacSkinningRules{});
        EXPECT_FALSE(KeepStdDialogsUnskinned) << "only the default manager decides";
        first.SetSkinningRules(TacSkinningRules{srStdForms});
        EXPECT_TRUE(KeepStdDialogsUnskinned);
        first.SetSkinningRules(TacSkinningRules{srStdDialogs});
        EXPECT_FALSE(KeepStdDialogsUnskinned);
        EXPECT_TRUE(first.IsDefault());
        EXPECT_FALSE(second.IsDefault());
        second.SetIsDefault(false);
        EXPECT_TRUE(first.IsDefault()) << "False leaves the default as it is";
        second.SetIsDefault(true);
        EXPECT_TRUE(second.IsDefault());
        EXPECT_FALSE(first.IsDefault());
    }
    // The second manager holds the role and is destroyed before the first. Once both are gone,
    // neither the pointer nor the flag may still reflect them.
    EXPECT_EQ(DefaultManager, nullptr);
    EXPECT_TRUE(KeepStdDialogsUnskinned) << "no manager: standard dialogs as they are";
    // The role is free again, so the next manager to be created takes it just as the first one
    // did.
    TsSkinManager later(nullptr);
    EXPECT_TRUE(later.IsDefault());
}

TEST_F(SkinManagerSettings, SelectingASkinLoadsItBetweenItsEvents) {
    std::vector<std::string> events;
    // Builds a handler that adds its name to the list. The inner lambda copies the name, since the
    // parameter of the outer one is gone by the time an event fires, while events is held by
    // reference and has to outlive the handlers.
    const auto record = [&](const char* name) {
        return [&events, name, this](TObject* sender) {
            EXPECT_EQ(sender, &manager);
            events.push_back(name);
        };
    };
    manager.OnBeforeChange = record("before");
    manager.OnActivate = record("activate");
    manager.OnAfterChange = record("after");
    manager.OnDeactivate = record("deactivate");

    // Nothing was loaded before, so there is no deactivate event. Activate comes between the other
    // two, when the skin is in place.
    manager.SetSkinName(u"Blue");
    EXPECT_EQ(events, (std::vector<std::string>{"before", "activate", "after"}));
    EXPECT_EQ(ButtonColor(), 0x0000FF);
    EXPECT_TRUE(manager.SkinData->Active);
    EXPECT_FALSE(manager.SkinIsPacked);
    EXPECT_EQ(manager.SkinInfo(), String(u"7.52"));
    EXPECT_FALSE(SkinLoading);

    // Packed files are named with or without their ending, in any case.
    manager.SetSkinName(u"Red.ASZ");
    EXPECT_EQ(manager.SkinName(), String(u"Red"));
    EXPECT_TRUE(manager.SkinIsPacked);
    EXPECT_EQ(ButtonColor(), 0xFF0000);
    EXPECT_EQ(manager.SkinInfo(), String(u"8"));

    // A name of just the ending is a name.
    WriteFile(folder / ".asz" / "Options.dat", VersionedOptions("7", "[BUTTON]\r\nCOLOR=7\r\n"));
    manager.SetSkinName(u".asz");
    EXPECT_EQ(manager.SkinName(), String(u".asz"));
    EXPECT_EQ(ButtonColor(), 7);

    // A skin that cannot be found: inactive, told once.
    events.clear();
    // A missing skin is no error: the old one is removed, the manager goes inactive and no message
    // box appears. A skin that exists but cannot be read is treated differently, as the next test
    // shows.
    manager.SetSkinName(u"Nowhere");
    EXPECT_FALSE(manager.Active());
    EXPECT_TRUE(manager.gd.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"before", "deactivate", "after"}));
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(manager.SkinInfo(), String(u"N/A"));
}

TEST_F(SkinManagerSettings, AFailedLoadKeepsTheNameAndSkinAndShowsWhy) {
    // The offset is not a number, so reading these options fails. The word far is expected again
    // in the message, which shows that the user is told what could not be read.
    WriteFile(folder / "Broken" / "Options.dat", "[GLOBALINFO]\r\nSHADOW1OFFSET=far\r\n[BUTTON]\r\nCOLOR=1\r\n");
    manager.SetSkinName(u"Blue");
    manager.SetSkinName(u"Broken");
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_NE(boxes.Boxes[0].Text.find(u"far"), String::npos);
    // The failed change is undone completely: name, colours and both active flags are those of the
    // skin loaded before.
    EXPECT_EQ(manager.SkinName(), String(u"Blue"));
    EXPECT_EQ(ButtonColor(), 0x0000FF);
    EXPECT_TRUE(manager.Active());
    EXPECT_TRUE(manager.SkinData->Active);
}

TEST_F(SkinManagerSettings, ActiveRemovesAndReloadsTheSkin) {
    manager.SetSkinName(u"Green");
    int deactivated = 0;
    manager.OnDeactivate = [&](TObject*) { ++deactivated; };
    // Removing the skin empties both tables and raises the event once. SkinRemoving must be down
    // again when the call returns.
    manager.SetActive(false);
    EXPECT_EQ(deactivated, 1);
    EXPECT_TRUE(manager.gd.empty());
    EXPECT_TRUE(manager.ma.empty());
    EXPECT_FALSE(manager.SkinData->Active);
    EXPECT_FALSE(manager.SkinRemoving);

    manager.SetSkinName(u"Blue");
    EXPECT_TRUE(manager.gd.empty()) << "an inactive manager only keeps the name";
    // Blue was chosen while the manager was inactive, so it is Blue that loads now and not Green,
    // the skin that was removed.
    manager.SetActive(true);
    EXPECT_EQ(ButtonColor(), 0x0000FF);
}

TEST_F(SkinManagerSettings, RecolouringReloadsOnlyOnAChange) {
    manager.SetSkinName(u"Green");
    // A mark a reload would not keep.
    manager.gd.back().GlowCount = 12345;
    manager.SetHueOffset(0);
    manager.SetSaturation(0);
    EXPECT_EQ(manager.gd.back().GlowCount, 12345) << "the same values load nothing";

    // Pure green has a hue of 120 degrees; 120 more make 240, which is pure blue. In a TColor that
    // is 0xFF0000.
    manager.SetHueOffset(120);
    EXPECT_EQ(ButtonColor(), 0xFF0000) << "green turned to blue";
    // With no saturation left, each channel takes the mean of the three: 255 / 3 = 85, which is
    // 0x55.
    manager.SetSaturation(-100);
    EXPECT_EQ(ButtonColor(), 0x555555) << "blue made grey";
    EXPECT_FALSE(SkinLoading);
}

TEST_F(SkinManagerSettings, ExtendedBordersNeedLayeredWindows) {
    manager.SetSkinName(u"Blue");
    {
        const TLayeredWindowsScope layered(false);
        // The wish is stored even when the system cannot meet it. StoredExtendedBorders gives the
        // wish, ExtendedBorders what is in effect.
        manager.SetExtendedBorders(true);
        EXPECT_TRUE(manager.StoredExtendedBorders());
        EXPECT_FALSE(manager.ExtendedBorders());
    }
    const TLayeredWindowsScope layered(true);
    // The option is not set again: the getter looks at the system each time, so the stored wish
    // takes effect once layered windows are there.
    EXPECT_TRUE(manager.ExtendedBorders());
    manager.SetExtendedBorders(false);
    EXPECT_FALSE(manager.ExtendedBorders());
    // Switching the borders on and off must leave the selected skin as it was.
    EXPECT_EQ(ButtonColor(), 0x0000FF);
}

TEST_F(SkinManagerSettings, TheSkinDirectoryChangesThePathAndTheList) {
    int listChanges = 0;
    manager.OnSkinListChanged = [&](TObject*) { ++listChanges; };
    // Assigning the present directory is no change, so the list event is not raised.
    manager.SetSkinDirectory(manager.SkinDirectory());
    EXPECT_EQ(listChanges, 0);
    // The folder need not exist for the list to count as changed. SkinPath gets a closing slash
    // that the assigned text does not have.
    manager.SetSkinDirectory(u"/srv/skins");
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(manager.SkinData->SkinPath, String(u"/srv/skins/"));
}

TEST_F(SkinManagerSettings, EndUpdateCanLeaveTheFadeOut) {
    manager.BeginUpdate();
    EXPECT_TRUE(manager.NonAutoUpdate);
    manager.SetSkinName(u"Blue");
    // The name is taken while updates are deferred, but the skin becomes active only when
    // EndUpdate sends it.
    EXPECT_FALSE(manager.SkinData->Active) << "not sent while updates are deferred";
    // The second argument asks for the change without its fade. That must hold for this one change
    // only, so the SkinChanging option is checked afterwards.
    manager.EndUpdate(true, false);
    EXPECT_FALSE(manager.NonAutoUpdate);
    EXPECT_TRUE(manager.SkinData->Active);
    EXPECT_TRUE(manager.AnimEffects->SkinChanging->Active) << "the fade option comes back";
}

TEST_F(SkinManagerSettings, SkinNamesOfEachKind) {
    // These entries mark the edges of the search. A folder without options, one whose name begins
    // with a dot and a text file are not listed, while OPTIONS.DAT in capitals is accepted.
    // Upper.ASZ stays out of the expected lists too: only the small ending counts there.
    fs::create_directories(folder / "NoOptions");
    WriteFile(folder / ".hidden" / "Options.dat", "[GLOBALINFO]\r\n");
    WriteFile(folder / "Cased" / "OPTIONS.DAT", "[GLOBALINFO]\r\n");
    TSkinPacker().Add("Options.dat", VersionedOptions("7")).SaveToFile(folder / "a.b.asz");
    TSkinPacker().Add("Options.dat", VersionedOptions("7")).SaveToFile(folder / "Upper.ASZ");
    WriteFile(folder / "notes.txt", "x");
    manager.InternalSkins()->Add()->SetName(u"zInternal");

    TStringList names;
    // The result and the list differ on purpose: the call returns the first internal skin, while
    // the list is sorted.
    const String first = manager.GetSkinNames(names, TsSkinManager::stAllSkins);
    EXPECT_EQ(first, String(u"zInternal")) << "internal skins come first";
    // The sorting ignores case, so a.b stands before Blue; by character codes the capital would
    // come first. Only the last ending is taken off a.b.asz.
    EXPECT_EQ(names.Text(), String(u"a.b\nBlue\nCased\nGreen\nRed\nzInternal\n"));
    manager.GetSkinNames(names, TsSkinManager::stUnpacked);
    EXPECT_EQ(names.Text(), String(u"Blue\nCased\nGreen\nzInternal\n"));
    // The list is reused and must be emptied by each call. The internal skin belongs to both
    // kinds, so it appears whichever is asked for.
    manager.GetSkinNames(names, TsSkinManager::stPacked);
    EXPECT_EQ(names.Text(), String(u"a.b\nRed\nzInternal\n"));

    // The names listed load.
    manager.SetSkinName(u"a.b");
    EXPECT_EQ(manager.SkinName(), String(u"a.b"));
    EXPECT_TRUE(manager.SkinIsPacked);
    EXPECT_TRUE(boxes.Boxes.empty());

    TsSkinManager elsewhere(nullptr);
    elsewhere.SetSkinDirectory(u"/nonexistent-skins");
    // A missing folder gives an empty result and also clears the three names left from the call
    // before.
    EXPECT_EQ(elsewhere.GetSkinNames(names), String());
    EXPECT_EQ(names.Count(), 0);
}

// --- The hot control ------------------------------------------------------------------------

TEST(SkinManagerHotControl, WindowsAndGraphicControlsTakeTurns) {
    TSkinCommandHost host;
    TSkinPanel* root = host.Root();
    auto* first = Child<TSkinPanel>(root, "first");
    auto* second = Child<TSkinPanel>(root, "second");
    auto* graphic = Child<TSkinGraphic>(root, "graphic");
    // The manager reaches the graphic control's state by asking it for its skin data, so the
    // answer must point to this object. The test then sets the mouse flag directly.
    TacCommonDataCore graphicData(graphic);
    graphic->answers[SkinCmdGetSkinData] = LRESULT(&graphicData);
    TsSkinManager manager(nullptr);
    const LPARAM self = LPARAM(&manager);
    using TGot = std::vector<std::pair<uint16_t, LPARAM>>;

    manager.SetActiveControl(first->Handle());
    EXPECT_EQ(first->received, (TGot{{SkinCmdSetActive, self}}));
    manager.SetActiveControl(first->Handle());
    EXPECT_EQ(first->received.size(), 1u) << "the same window again changes nothing";
    // The role moves in one call: the old window hears that it is inactive and the new one that it
    // is active, each with the manager as the sender.
    manager.SetActiveControl(second->Handle());
    EXPECT_EQ(first->received.back(), (std::pair<uint16_t, LPARAM>{SkinCmdSetInactive, self}));
    EXPECT_EQ(second->received, (TGot{{SkinCmdSetActive, self}}));

    // A graphic control takes the role from the window.
    manager.SetActiveGraphControl(graphic);
    EXPECT_EQ(manager.ActiveGraphControl(), graphic);
    EXPECT_EQ(manager.ActiveControl(), nullptr);

    // While the mouse is above it, it keeps the role: the window waits.
    graphicData.FMouseAbove = true;
    manager.SetActiveControl(first->Handle());
    EXPECT_EQ(manager.ActiveControl(), nullptr);
    EXPECT_EQ(manager.ActiveGraphControl(), graphic);
    manager.SetActiveGraphControl(nullptr);
    EXPECT_EQ(manager.ActiveGraphControl(), graphic);

    graphicData.FMouseAbove = false;
    graphic->received.clear();
    // The same call that was refused before succeeds once the mouse has left, and the graphic
    // control is told that it lost the role.
    manager.SetActiveControl(first->Handle());
    EXPECT_EQ(manager.ActiveGraphControl(), nullptr);
    EXPECT_EQ(manager.ActiveControl(), first->Handle());
    EXPECT_EQ(graphic->received.back(), (std::pair<uint16_t, LPARAM>{SkinCmdSetInactive, self}));
}

// --- Preview skins -----------------------------------------------------------------------------

// A preview record: the marker, the name, the folder and the options text in
// their fields, Size bytes long.
std::vector<uint8_t> PreviewRecord(uint32_t marker, std::string_view name, std::string_view folder,
                                   std::string_view options, size_t size) {
    std::vector<uint8_t> record(size, 0);
    std::memcpy(record.data(), &marker, std::min<size_t>(4, size));
    const auto put = [&](size_t offset, std::string_view text) {
        // Only the end of the record limits a text, not its field. A name of 200 characters thus
        // fills its 128 bytes without a closing zero, which one of the tests relies on.
        for (size_t i = 0; i < text.size() && offset + i < size; ++i) record[offset + i] = uint8_t(text[i]);
    };
    put(4, name);
    put(4 + 128, folder);
    put(4 + 128 + 513, options);
    return record;
}

TEST_F(SkinManagerSettings, PreviewRecordsLoadTheirOptionsText) {
    const std::string options = VersionedOptions("7.5", "[BUTTON]\r\nCOLOR=$123456\r\n");
    const std::string directory = folder.string();
    // The last size ends exactly with the options text, so there is no zero after it and the
    // reader has to stop at the record's length.
    for (const size_t size : {size_t(30644), size_t(30646), 4 + 128 + 513 + options.size()}) {
        // Going back to Blue each time makes sure that the colour found below comes from this
        // round's record.
        manager.SetSkinName(u"Blue");
        const std::vector<uint8_t> record = PreviewRecord(0xA400, "Preview", directory, options, size);
        EXPECT_TRUE(manager.ApplyPreviewSkin(record.data(), record.size())) << size;
        EXPECT_EQ(ButtonColor(), 0x123456) << size;
        EXPECT_EQ(manager.SkinName(), String(u"Preview"));
        EXPECT_TRUE(manager.SkinData->Active);
        EXPECT_FALSE(manager.NonAutoUpdate);
        // The pointer to the options text is only set during the call, so it cannot point into a
        // record that is gone. PreviewMode, in contrast, stays on and is shared by the program, so
        // the test resets it.
        EXPECT_EQ(PreviewOptions, nullptr);
        EXPECT_TRUE(PreviewMode);
    }
    PreviewMode = false;

    // Only complete records with the marker count; a text runs to its field's end.
    manager.SetSkinName(u"Blue");
    const std::string longName(200, 'N');
    // Three ways to be refused: a different marker, a record of 645 bytes that ends where the
    // options would begin, and one of 3 bytes that is too short even for the marker. Each must
    // leave Blue as it is.
    for (const std::vector<uint8_t>& ignored :
         {PreviewRecord(0xA401, "Preview", directory, options, 30646),
          PreviewRecord(0xA400, "Preview", directory, options, 4 + 128 + 513), PreviewRecord(0xA400, "", "", "", 3)}) {
        EXPECT_FALSE(manager.ApplyPreviewSkin(ignored.data(), ignored.size()));
        EXPECT_EQ(ButtonColor(), 0x0000FF);
    }
    // The name fills its field with no zero at the end, so reading stops after 128 of the 200
    // characters.
    const std::vector<uint8_t> record = PreviewRecord(0xA400, longName, directory, options, 30646);
    EXPECT_TRUE(manager.ApplyPreviewSkin(record.data(), record.size()));
    EXPECT_EQ(manager.SkinName().size(), 128u);
    PreviewMode = false;
}

TEST_F(SkinManagerSettings, CopyDataMessagesCarryPreviewRecords) {
    const std::vector<uint8_t> record = PreviewRecord(
        0xA400, "Sent", folder.string(), VersionedOptions("7.5", "[BUTTON]\r\nCOLOR=$654321\r\n"), 30644);
    // The structure takes a pointer to writable data, hence the cast.
    COPYDATASTRUCT data{0, DWORD(record.size()), const_cast<uint8_t*>(record.data())};
    // Message and kind must both match, so the first two cases get one of them wrong. The result
    // starts at -5, a value that tells a message left alone from one that was answered.
    const struct {
        UINT msg;
        WPARAM kind;
        LRESULT result;
    } cases[] = {{WM_COPYDATA, 6, -5}, {WM_SETTEXT, 7, -5}, {WM_COPYDATA, 7, 1}};
    for (const auto& c : cases) {
        TMessage message{c.msg, c.kind, LPARAM(&data), -5};
        ApplyCopyDataSkin(message, &manager);
        EXPECT_EQ(message.Result, c.result) << c.msg << " " << c.kind;
    }
    // Only the last case loads the record, so the colour and the name show that the result of 1
    // goes with a real change of skin.
    EXPECT_EQ(ButtonColor(), 0x654321);
    EXPECT_EQ(manager.SkinName(), String(u"Sent"));
    PreviewMode = false;
}

} // namespace
