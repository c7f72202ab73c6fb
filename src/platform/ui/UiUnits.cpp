/*
 * Ties the framework's parts to start-up and shut-down. Each part has an initializer that
 * registers its resource strings and streamable classes and a finalizer that takes them back, and
 * RegisterUiUnits enters these pairs in the unit registry with the names of the units they build
 * on. Class lists with several users are kept as constants, so both halves of a pair work from the
 * same list.
 */
#include "platform/ui/UiUnits.h"

#include <mutex>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlStrings.h"
#include "platform/ui/DataModule.h"
#include "platform/ui/Forms.h"
#include "platform/ui/FrameworkServices.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/ui/comctrls/ColorBox.h"
#include "platform/ui/comctrls/DriveComboBox.h"
#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/comctrls/SpinEdit.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/TrackBar.h"
#include "platform/ui/comctrls/TreeView.h"
#include "platform/ui/dialogs/DialogStrings.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/graphics/GraphicsUnit.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/BitBtn.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/ui/stdctrls/MaskEdit.h"
#include "platform/ui/stdctrls/MessageDialog.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/ui/stdctrls/Splitter.h"
#include "platform/win/controls/ControlTexts.h"

namespace {

// Colour properties read and write colour names ("clBtnFace") in streams.
void RegisterColorIdents() {
    // The colour names are registered once per process: FinalizeGraphics leaves them in place, and
    // the flag keeps a later InitializeGraphics from adding them again.
    static std::once_flag once;
    std::call_once(once, [] {
        // The first function turns a name into a value for reading, the second a value into a name
        // for writing.
        RegisterIntegerConsts(
            TColorTypeInfo(), [](const String& ident, int32_t& value) { return IdentToColor(ident, value); },
            [](int32_t value, String& ident) { return ColorToIdent(value, ident); });
    });
}

void InitializeGraphics() {
    RegisterResStrings({&SNoCanvasHandle});
    RegisterColorIdents();
    RegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()});
}

void FinalizeGraphics() {
    // Undoes InitializeGraphics in reverse, classes before strings; the colour names stay.
    UnRegisterClass(TBrush::StaticClass());
    UnRegisterClass(TPen::StaticClass());
    UnRegisterClass(TFont::StaticClass());
    UnregisterResStrings({&SNoCanvasHandle});
}

void InitializeExtControls() {
    // TTimer reports a shortage with SNoTimers, so its text is registered before the class.
    RegisterResStrings({&SNoTimers, &SUtilityWindowFailed});
    RegisterClass(TTimer::StaticClass());
}

void FinalizeExtControls() {
    UnRegisterClass(TTimer::StaticClass());
    UnregisterResStrings({&SNoTimers, &SUtilityWindowFailed});
}

// A namespace-scope list keeps its elements for the whole run, so FinalizeForms can still walk it
// at shut-down.
const std::initializer_list<TClass> kFormClasses = {
    TWinControl::StaticClass(), TCustomControl::StaticClass(), TGraphicControl::StaticClass(),
    TForm::StaticClass(),       TFrame::StaticClass(),         TDataModule::StaticClass(),
};

void InitializeForms() {
    RegisterResStrings(kControlStrings);
    RegisterClasses(kFormClasses);
    // Comes last, when the form strings and classes are already registered.
    InstallFrameworkServices();
}

void FinalizeForms() {
    // The application goes first, while the framework services, classes and strings it may use are
    // still in place. The rest then undoes InitializeForms in reverse.
    FreeApplication();
    RemoveFrameworkServices();
    for (TClass cls : kFormClasses) UnRegisterClass(cls);
    UnregisterResStrings(kControlStrings);
}

// TShortCutList belongs here because its key and modifier names are the strings InitializeActions
// registers.
const std::initializer_list<TClass> kActionClasses = {
    TAction::StaticClass(),
    TActionList::StaticClass(),
    TShortCutList::StaticClass(),
};

void InitializeActions() {
    RegisterResStrings(kShortCutStrings);
    RegisterClasses(kActionClasses);
}

void FinalizeActions() {
    // Classes go before the strings, the reverse of InitializeActions.
    for (TClass cls : kActionClasses) UnRegisterClass(cls);
    UnregisterResStrings(kShortCutStrings);
}

// The standard controls and the window system's own texts.
const std::initializer_list<TClass> kStandardControlClasses = {
    TButton::StaticClass(), TCheckBox::StaticClass(), TRadioButton::StaticClass(), TGroupBox::StaticClass(),
    TBitBtn::StaticClass(), TListBox::StaticClass(), TEdit::StaticClass(),        TMemo::StaticClass(),
    TMaskEdit::StaticClass(), TPanel::StaticClass(), TSplitter::StaticClass(),    TLabel::StaticClass(),
    TImage::StaticClass(),  TComboBox::StaticClass(),
    TSpeedButton::StaticClass(),
};

void InitializeStdCtrls() {
    RegisterResStrings(kControlTexts);
    RegisterClasses(kStandardControlClasses);
    // The message dialog is installed once the control texts and classes are registered, and
    // FinalizeStdCtrls removes it before either goes.
    InstallMessageDialog();
}

void FinalizeStdCtrls() {
    RemoveMessageDialog();
    for (TClass cls : kStandardControlClasses) UnRegisterClass(cls);
    UnregisterResStrings(kControlTexts);
}

// The common controls.
const std::initializer_list<TClass> kCommonControlClasses = {
    TPageControl::StaticClass(),
    TTabSheet::StaticClass(),
    TTrackBar::StaticClass(),
    TSpinEdit::StaticClass(),
    TListView::StaticClass(),
    TColorBox::StaticClass(),
    TDriveComboBox::StaticClass(),
    TStatusBar::StaticClass(),
    TTreeView::StaticClass(),
    TToolBar::StaticClass(),
    TToolButton::StaticClass(),
};

// Registers classes only; this pair has no string table of its own to add or remove.
void InitializeComCtrls() { RegisterClasses(kCommonControlClasses); }

void FinalizeComCtrls() {
    for (TClass cls : kCommonControlClasses) UnRegisterClass(cls);
}

const std::initializer_list<TClass> kDialogClasses = {
    TOpenDialog::StaticClass(),
    TSaveDialog::StaticClass(),
    TOpenPictureDialog::StaticClass(),
    TSavePictureDialog::StaticClass(),
};

// Follows the same pattern as the other units: strings first, then classes, with FinalizeDialogs
// working backwards.
void InitializeDialogs() {
    RegisterResStrings(kDialogStrings);
    RegisterClasses(kDialogClasses);
}

void FinalizeDialogs() {
    for (TClass cls : kDialogClasses) UnRegisterClass(cls);
    UnregisterResStrings(kDialogStrings);
}

} // namespace

// Every name in a dependency list must match a name registered here, and each unit stands after
// those it names. The links chain: Dialogs names ComCtrls, which names StdCtrls, then Forms,
// Screen and Graphics. A new unit must name what its initializer uses.
void RegisterUiUnits(TUnitRegistry& units) {
    units.Register("Graphics", InitializeGraphics, FinalizeGraphics);
    units.Register("GraphicClasses", InitializeGraphicClasses, FinalizeGraphicClasses, {"Graphics"});
    units.Register("ImgList", InitializeImageLists, FinalizeImageLists, {"GraphicClasses"});
    // The lambda drops the reference Screen() returns and makes the screen at start-up. Its
    // constructor creates fonts, hence the link to Graphics.
    units.Register("Screen", [] { Screen(); }, FreeScreen, {"Graphics"});
    units.Register("ExtCtrls", InitializeExtControls, FinalizeExtControls);
    // Forms names Screen and ExtCtrls, so its finalizer, which frees the application, is tied to
    // both of them.
    units.Register("Forms", InitializeForms, FinalizeForms, {"Screen", "ExtCtrls"});
    units.Register("ActnList", InitializeActions, FinalizeActions, {"Forms"});
    units.Register("StdCtrls", InitializeStdCtrls, FinalizeStdCtrls, {"Forms"});
    units.Register("ComCtrls", InitializeComCtrls, FinalizeComCtrls, {"StdCtrls", "ImgList", "ActnList"});
    units.Register("Dialogs", InitializeDialogs, FinalizeDialogs, {"ComCtrls", "GraphicClasses"});
}
