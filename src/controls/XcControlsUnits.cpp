/*
 * Holds the table of the extended controls' units and enters each row in a unit registry with a
 * start and a finish action. Starting a unit runs its own start work, if it has some, and then
 * adds its version record; finishing runs its finish work and then removes version records by
 * module. The actions and the version registry work on the rows themselves, so the table has to
 * stay in place for as long as units can start or finish.
 */
#include "controls/XcControlsUnits.h"

#include "controls/XcComboEdit.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcDragCursors.h"
#include "controls/XcFixedEditPopUp.h"
#include "controls/XcImageListBox.h"
#include "controls/XcItemRowSizing.h"
#include "controls/XcPageListTreeView.h"
#include "controls/XcSpeedButton.h"
#include "controls/XcTrackBar.h"
#include "controls/XcValidateEdit.h"
#include "controls/XcWizard.h"
#include "platform/rtl/ClassInfo.h"
#include "support/translation/ScTranslatorInstance.h"

namespace {

// Start work of the XcComponent row. It has no finish counterpart, so the domain is not taken back
// here.
void StartXcComponent() { AddResourceStringDomain(u"xcl"); }

// --- The wizard, the page list, the image list box, the settings tree and the track bar ---
// Their component classes, found by name once their last unit starts.
TClass XcPageControlClasses[] = {
    TXcWizard::StaticClass(),       TXcWizardInteriorPage::StaticClass(), TXcPageList::StaticClass(),
    TXcStandardPage::StaticClass(), TXcImageListBox::StaticClass(),       TXcSettingsTreeView::StaticClass(),
    TXcTrackBar::StaticClass(),
};

// The whole list hangs on the XcPageListTreeView row, the last in the table. TXcWizard, for one,
// is therefore not registered by the XcWizard row, which comes earlier and carries no start work.
void RegisterXcPageControlClasses() {
    for (TClass cls : XcPageControlClasses) RegisterClass(cls);
}

// Walks the same array as the registration, so a class added there is covered on both sides.
void UnregisterXcPageControlClasses() {
    for (TClass cls : XcPageControlClasses) UnRegisterClass(cls);
}

// The rows hold plain function pointers without parameters, so the call with its class argument
// needs this wrapper.
void RegisterXcValidateEditClass() { RegisterClass(TXcValidateEdit::StaticClass()); }

void UnregisterXcValidateEditClass() { UnRegisterClass(TXcValidateEdit::StaticClass()); }

// One row: the unit's name, its revision, and its start and finish work.
#define XC_UNIT(name, revision, ...)                                                                           \
    TXcUnit {                                                                                                  \
        u## #name,                                                                                             \
            TUnitVersionInfo{u"$URL: https://svn.ostrel.invalid/xcl/trunk/run/" #name " $",                   \
                             u"$Revision: " #revision " $", u"$Date: 2009-07-01 12:00:00 +0800 $", kXcUnitLogPath, \
                             u"", nullptr},                                                                    \
            __VA_ARGS__                                                                                        \
    }

// The order of the rows is the order of registration. A row that names no functions leaves Start
// and Finish null, and one with finish work only, such as XcSpeedButton, passes nullptr first to
// fill the Start place.
const TXcUnit AllControlsUnits[] = {
    // Component bases, change-notifying options and the shared routines.
    XC_UNIT(XCLVer, 12461),
    XC_UNIT(XcThemes, 12461),
    XC_UNIT(XcConsts, 12461),
    XC_UNIT(XcResources, 12461),
    XC_UNIT(XcTypes, 12461),
    XC_UNIT(XcExControls, 12461),
    XC_UNIT(XcExForms, 12461),
    XC_UNIT(XcExStdCtrls, 12461),
    XC_UNIT(XcComponentBase, 12461),
    XC_UNIT(XcComponent, 12461, StartXcComponent),
    XC_UNIT(XcHotTrackPersistent, 12461),
    XC_UNIT(XcSCLUtils, 12461),
    XC_UNIT(XcProgressUtils, 12461),
    XC_UNIT(XcStrings, 12461),
    XC_UNIT(XcPropertyStoreEditorIntf, 12461),
    XC_UNIT(XcPropertyStore, 12461),
    XC_UNIT(XcXCLUtils, 12461, AliasDragCursors),
    XC_UNIT(XcLabel, 12461),
    XC_UNIT(XcButton, 12461),
    XC_UNIT(XcBaseDlg, 12461),
    XC_UNIT(XcDesktopAlertForm, 12461, RegisterDesktopAlertFormClasses, UnregisterDesktopAlertFormClasses),
    XC_UNIT(XcDesktopAlert, 12461),
    // Units that only register, and those of the edits, pickers and the text limit.
    XC_UNIT(XcWin32, 12461),
    XC_UNIT(XcSearchFiles, 12461),
    XC_UNIT(XcItemsSearchs, 12461),
    XC_UNIT(XcCtrls, 12461),
    XC_UNIT(XcListBox, 12461),
    XC_UNIT(XcExGrids, 12461),
    XC_UNIT(XcPickDate, 12461),
    XC_UNIT(XcExCheckLst, 12461),
    XC_UNIT(XcCheckListBox, 12461),
    XC_UNIT(XcCombobox, 12461),
    XC_UNIT(XcDriveCtrls, 12461),
    XC_UNIT(XcPageList, 12461),
    XC_UNIT(XcExMask, 12461),
    XC_UNIT(XcBrowseFolder, 12461),
    XC_UNIT(XcSpeedButton, 12461, nullptr, FreeSpeedButtonCaches),
    XC_UNIT(XcToolEdit, 12461, nullptr, FreeComboEditGlyphs),
    XC_UNIT(XcMaxPixel, 12461),
    // The control units of the wizard, the edits, the lists and the link labels.
    XC_UNIT(XcExButtons, 12461),
    XC_UNIT(XcBitBtn, 12461),
    XC_UNIT(XcListComb, 12461),
    XC_UNIT(XcColorCombo, 12461),
    XC_UNIT(XcArrayButton, 12461),
    XC_UNIT(XcAutoComplete, 12461),
    XC_UNIT(XcExExtCtrls, 12461),
    XC_UNIT(XcInspector, 130, RegisterItemRowSizingIdents),
    XC_UNIT(XcExComCtrls, 12461),
    XC_UNIT(XcMenus, 12461),
    XC_UNIT(XcToolBar, 12579),
    XC_UNIT(XcWizardCommon, 12461),
    XC_UNIT(XcWizard, 12464),
    XC_UNIT(XcCaret, 12461),
    XC_UNIT(XcFixedEditPopUp, 12579, nullptr, FreeXcStandardEditMenu),
    XC_UNIT(XcEdit, 12510),
    XC_UNIT(XcValidateEdit, 12521, RegisterXcValidateEditClass, UnregisterXcValidateEditClass),
    XC_UNIT(XcLinkLabelTools, 12461),
    XC_UNIT(XcLinkLabelTree, 12461),
    XC_UNIT(XcLinkLabelTextHandler, 12461),
    XC_UNIT(XcLinkLabelRenderer, 12538),
    XC_UNIT(XcLinkLabelParser, 12461),
    XC_UNIT(XcLinkLabel, 12538),
    XC_UNIT(XcComCtrls, 12586),
    XC_UNIT(XcPageListTreeView, 12461, RegisterXcPageControlClasses, UnregisterXcPageControlClasses),
};

#undef XC_UNIT

// The module is found from the address of the version record inside the table. As the rows share
// one array, they all give the same module.
TModuleInstance ModuleOf(const TXcUnit& unit) { return ModuleOfAddress(&unit.Version); }

void StartControlsUnit(const TXcUnit& unit) {
    // The start work comes first, so if it throws, no version record is added for the unit.
    if (unit.Start) unit.Start();
    AddUnitVersionInfo(ModuleOf(unit), &unit.Version);
}

void FinishControlsUnit(const TXcUnit& unit) {
    if (unit.Finish) unit.Finish();
    // Removal goes by module and not by row, so the unit's name and its own record play no part in
    // it.
    RemoveUnitVersionInfo(ModuleOf(unit));
}

} // namespace

// The span looks straight at the static table; nothing is copied, and it stays valid after the
// call.
std::span<const TXcUnit> ControlsUnits() { return AllControlsUnits; }

void RegisterControlsUnits(TUnitRegistry& units, const std::vector<String>& needsUnits) {
    // Both actions capture the row by reference. That is sound because the reference names an
    // element of the static table and not a loop copy, so it outlives this function.
    for (const TXcUnit& unit : AllControlsUnits)
        units.Register(unit.Name, [&unit] { StartControlsUnit(unit); }, [&unit] { FinishControlsUnit(unit); }, needsUnits);
}
