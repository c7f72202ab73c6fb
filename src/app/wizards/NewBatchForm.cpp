/*
 * Builds the batch wizard's form and turns its controls' contents into conversion settings. The
 * constructor creates the converter, the profile storage and the open dialog first, then the
 * pages, and last the timer that keeps asking whether the batch can finish. The file list box is
 * the working state: adding, deleting, the finish test, the thread count and the settings all read
 * its items directly. Finish applies the profile to the form's converter while the dialog is still
 * open. BuildBatchSettings then adds the effects and passes on that converter's options, so it has
 * to follow a confirmed dialog.
 */
#include "app/wizards/NewBatchForm.h"

#include <limits>

#include "app/effects/FilterPage.h"
#include "app/profiles/ProfileChoice.h"
#include "app/profiles/ProfileSummary.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/program/OutputFolder.h"
#include "app/shared/FormLabels.h"
#include "app/shared/MessageBoxes.h"
#include "app/wizards/BatchFileCheck.h"
#include "app/wizards/BatchSettings.h"
#include "app/wizards/CategoryPicker.h"
#include "app/wizards/ConversionWizard.h"
#include "app/wizards/SourceFileFilter.h"
#include "app/wizards/WizardFinishRule.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcWizard.h"
#include "engine/AVConverter.h"
#include "engine/AVProfile.h"
#include "engine/AVProfileList.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Timer.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "supportui/XcFormStorage.h"

namespace {

// No part of a file can be marked in this wizard, so the recording time is the largest int64_t and
// nothing in this form lowers it.
constexpr int64_t kBatchUnlimitedRecording = std::numeric_limits<int64_t>::max();
// The files page's controls start below its header.
constexpr int kBatchSettingsTop = kWizardHeaderHeight + 8;

// The texts are matched by position to the members of TFilterPageCaptions, so their order has to
// follow that struct.
const TFilterPageCaptions kNewBatchFilterCaptions{
    u"添加特效", u"编辑特效", u"删除", u"添加标准特效", u"添加LOGO图片特效", u"添加文字水印特效", u"添加字幕",
};

// Both buttons of the files page come from here. They are 24 high and placed 30 apart (+23 and
// +53), which leaves a gap of 6 between them.
TButton* NewActionButton(TComponent* owner, TWinControl* parent, TAction* action, int left, int top) {
    auto* button = new TButton(owner);
    button->SetAction(action);
    button->SetBounds(left, top, 64, 24);
    button->SetParent(parent);
    return button;
}

} // namespace

TFormNewBatch::TFormNewBatch(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName(u"frmNewBatch");
    SetCaption(u"添加批量转换");
    SetBorderStyle(bsDialog);
    SetPosition(poDesktopCenter);
    SetClientWidth(560);
    SetClientHeight(548);

    cnvAV = new TAVConverter(this);
    cnvAV->ConvertOptions()->SetRecordingTime(kBatchUnlimitedRecording);
    fstorConversion = NewProfileStorage(this, u"Batch");

    dlgOpen = new TOpenDialog(this);
    dlgOpen->SetTitle(u"Select Video/Audio Files...");
    dlgOpen->SetFilter(SourceFileFilter());
    dlgOpen->SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist, ofEnableSizing});

    // AddPage hands this wizard to each new page, so it has to exist before either page is built.
    wizNewConversion = NewConversionWizard(this);
    BuildSettingsPage();
    BuildFilterPage();

    // Created after the pages because it takes pgSettings, and its callback reads the list, the
    // folder and the profile choice that BuildSettingsPage makes.
    tmrUpdate = NewFinishTimer(this, pgSettings, [this] { return CanFinishBatch(); });
    SetActiveControl(lstFiles);
    EndLoading();

    ProfileChoice->KeepIn(*fstorConversion);
}

TXcWizardInteriorPage* TFormNewBatch::AddPage(const String& title) {
    return AddConversionWizardPage(this, wizNewConversion, title);
}

// Rows are placed by offsets from kBatchSettingsTop: the list starts at +23 and is 130 high, so it
// ends at +153 and the next label sits at +161. Making one control taller means moving all that
// follow it.
void TFormNewBatch::BuildSettingsPage() {
    using enum TXcWizardButtonKind;
    pgSettings = AddPage(u"选择源文件");
    pgSettings->SetVisibleButtons({bkNext, bkFinish, bkCancel});
    // Both pages route their finish button to the same Finish, so the folder check and the profile
    // are not skipped when the user finishes from the effects page.
    pgSettings->OnFinishButtonClick = [this](TObject*, bool& stop) { Finish(stop); };

    PlaceLabel(this, pgSettings, u"文件", 12, kBatchSettingsTop + 5);
    lstFiles = new TListBox(this);
    lstFiles->SetMultiSelect(true);
    lstFiles->SetBounds(12, kBatchSettingsTop + 23, 460, 130);
    lstFiles->SetParent(pgSettings);
    alBatch = new TActionList(this);
    actAdd = NewListAction(alBatch, u"添加", [this] {
        if (dlgOpen->Execute()) AddFiles(*dlgOpen->Files());
    });
    actDelete = NewListAction(alBatch, u"删除", [this] { DeleteSelectedFiles(); });
    // The selection is looked at on each update of the action, so the button follows it without a
    // handler on the list box.
    actDelete->OnUpdate = [this](TObject*) { actDelete->SetEnabled(lstFiles->SelCount() > 0); };
    btnAdd = NewActionButton(this, pgSettings, actAdd, 480, kBatchSettingsTop + 23);
    btnDelete = NewActionButton(this, pgSettings, actDelete, 480, kBatchSettingsTop + 53);

    PlaceLabel(this, pgSettings, u"输出配置:", 12, kBatchSettingsTop + 161);
    ProfileChoice = new TProfileChoice(this, pgSettings, *dmGlobal()->profileList());
    ProfileChoice->cbbCategory->SetBounds(12, kBatchSettingsTop + 179, 112, 22);
    ProfileChoice->cbbProfile->SetBounds(128, kBatchSettingsTop + 179, 276, 22);
    ProfileChoice->btnEditProfile->SetBounds(408, kBatchSettingsTop + 178, 64, 24);

    PlaceLabel(this, pgSettings, u"保存路径:", 12, kBatchSettingsTop + 209);
    edtSavePath = new TXcDirectoryEdit(this);
    edtSavePath->SetDialogKind(dkWin32);
    edtSavePath->SetBounds(12, kBatchSettingsTop + 227, 460, 22);
    edtSavePath->SetParent(pgSettings);

    PlaceLabel(this, pgSettings, u"保存到分类:", 12, kBatchSettingsTop + 257);
    edtCategory = new TViewTreeEdit(this);
    edtCategory->SetBounds(12, kBatchSettingsTop + 275, 460, 22);
    edtCategory->SetParent(pgSettings);
    edtCategory->SetTabOrder(1);
    // The path is set before OnChange is attached, so the first folder is copied to the save path
    // explicitly below. After that, each change of category replaces the save path, including a
    // folder typed by hand.
    edtCategory->SetCategoryPath(OutputFolderInUse(*GlobalConfiguration()));
    edtCategory->OnChange = [this](TObject*) { edtSavePath->SetDirectoryText(edtCategory->CategoryPath()); };
    edtSavePath->SetDirectoryText(edtCategory->CategoryPath());

    ProfileChoice->FrameVideoInfoDst->SetBounds(12, kBatchSettingsTop + 309, 460, 112);
}

void TFormNewBatch::BuildFilterPage() {
    using enum TXcWizardButtonKind;
    pgFilter = AddPage(u"特效设置");
    pgFilter->SetVisibleButtons({bkBack, bkFinish, bkCancel});
    pgFilter->OnFinishButtonClick = [this](TObject*, bool& stop) { Finish(stop); };
    FilterPage = new TFilterPage(this, pgFilter, kNewBatchFilterCaptions);
}

// A refusal does not end the call: its message is shown first, then whatever TakeBatchFiles put
// into taken is still added to the list. The second box appears only if AddBatchFiles reports
// entries left out.
void TFormNewBatch::AddFiles(const TStrings& files) {
    TStringList taken;
    if (const String refused = TakeBatchFiles(files, taken); !refused.IsEmpty()) ShowError(refused);
    if (const std::vector<TFileListedAs> leftOut = AddBatchFiles(*lstFiles->Items(), taken); !leftOut.empty())
        ShowInformation(ListedAsNotice(leftOut));
}

// Runs from the last row to the first, because a deletion shifts the rows after it. With rows 1
// and 2 selected, deleting 2 leaves 1 in place; going forwards, deleting 1 would move row 2 to
// index 1 and the loop would pass over it.
void TFormNewBatch::DeleteSelectedFiles() {
    for (int i = lstFiles->Items()->Count() - 1; i >= 0; --i)
        if (lstFiles->Selected(i)) lstFiles->Items()->Delete(i);
}

// The leading :: picks the free function; without it the name would resolve to this member. A
// profile that is not usable is passed as null, which stands for having none.
bool TFormNewBatch::CanFinishBatch() {
    return ::CanFinishBatch(lstFiles->Items()->Count(), edtSavePath->DirectoryText(),
                            ProfileChoice->SelectedProfileUsable() ? ProfileChoice->SelectedProfile() : nullptr);
}

// A refused folder returns before ApplyProfile, so the converter keeps its options and the wizard
// stays open for another folder.
void TFormNewBatch::Finish(bool& stop) {
    if (OutputFolderRefused(edtSavePath->DirectoryText())) {
        stop = true;
        return;
    }
    ApplyProfile(*cnvAV, *ProfileChoice->SelectedProfile(), ConversionThreadCount(lstFiles->Items()->Count()));
}

// The effects go into the converter's options before those options are passed on. The profile is
// expected to be in them already, put there by Finish.
std::unique_ptr<TConversionSettings> TFormNewBatch::BuildBatchSettings() {
    cnvAV->ConvertOptions()->FilterOptions()->SetVideoFilters(FilterPage->FilterListText());
    return ::BuildBatchSettings(*lstFiles->Items(), edtSavePath->DirectoryText(), *ProfileChoice->SelectedProfile(),
                                edtCategory->CategoryId(), cnvAV->ConvertOptions());
}

// The form has no owner, so the unique_ptr alone frees it. The settings are built before it goes,
// since they are read from its controls.
std::unique_ptr<TConversionSettings> RunNewBatchWizard() {
    const std::unique_ptr<TFormNewBatch> form = std::make_unique<TFormNewBatch>(nullptr);
    if (form->ShowModal() != mrOk) return nullptr;
    return form->BuildBatchSettings();
}
