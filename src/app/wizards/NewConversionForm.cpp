/*
 * Runs the single-conversion wizard: a change of source refreshes the preview and proposes an
 * output name, and confirming turns the form into conversion settings. The source is a file or a
 * DVD title, depending on the active tab, and most steps branch on that. The last proposed name is
 * remembered with its base and suffix, so a change of category or profile can rebuild it. Finish
 * checks the source and output again and applies the profile to the form's converter.
 * BuildConversionSettings runs afterwards, releases the preview and adds the effects and the
 * marked times.
 */
#include "app/wizards/NewConversionForm.h"

#include <limits>

#include "app/effects/FilterPage.h"
#include "app/profiles/ProfileChoice.h"
#include "app/profiles/ProfileSummary.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/program/OutputFolder.h"
#include "app/shared/FormLabels.h"
#include "app/shared/MessageBoxes.h"
#include "app/shared/SameFile.h"
#include "app/tasks/TaskStore.h"
#include "app/wizards/CategoryPicker.h"
#include "app/wizards/ConversionWizard.h"
#include "app/wizards/DiscWork.h"
#include "app/wizards/DvdCombo.h"
#include "app/wizards/DvdScan.h"
#include "app/wizards/OutputProposal.h"
#include "app/wizards/SourceFileFilter.h"
#include "app/wizards/SourcePreview.h"
#include "app/wizards/WizardFinishRule.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcWizard.h"
#include "engine/AVConverter.h"
#include "engine/AVProfile.h"
#include "engine/AVProfileList.h"
#include "engine/ConversionSettings.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Timer.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "preview/SeekBar.h"

namespace {

// The settings page's controls start below its header.
constexpr int kSettingsTop = kWizardHeaderHeight + 8;
// The starting value of the recording time; BuildConversionSettings replaces it when the marks
// enclose a part of the source.
constexpr int64_t kUnlimitedRecording = std::numeric_limits<int64_t>::max();

const TFilterPageCaptions kNewConversionFilterCaptions{
    u"添加特效", u"编辑特效", u"删除特效", u"添加标准特效", u"添加LOGO图片水印", u"添加文字水印", u"添加字幕",
};

// Settings that keep the DVD title's stream registered until the task made
// from them has taken its own hold on it.
class TDvdConversionSettings : public TConversionSettings {
public:
    explicit TDvdConversionSettings(std::shared_ptr<TStream> stream) : stream_(std::move(stream)) {}

private:
    // Nothing reads this; holding the reference is its whole purpose, and it is given up when the
    // settings are destroyed.
    std::shared_ptr<TStream> stream_;
};

// Used both to propose a name and to check the final one, so the two steps judge stored tasks'
// outputs by the same test.
bool StoredTaskNames(const String& output) { return TPersistentManager::NamesTarget(output, 0); }

} // namespace

TFormNewConversion::TFormNewConversion(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName(u"frmNewConversion");
    SetCaption(u"转换设置");
    SetBorderStyle(bsDialog);
    SetPosition(poDesktopCenter);
    SetClientWidth(776);
    SetClientHeight(548);

    cnvAV = new TAVConverter(this);
    cnvAV->ConvertOptions()->SetRecordingTime(kUnlimitedRecording);
    fstorConversion = NewProfileStorage(this, u"Conversion");

    wizNewConversion = NewConversionWizard(this);
    BuildSettingsPage();
    BuildFilterPage();

    // The timer follows the pages because CanFinish reads controls that they create.
    tmrUpdate = NewFinishTimer(this, pgSettings, [this] { return CanFinish(); });
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !busy_; };
    // The bar places its buttons once it has a window; the marks' texts go between them.
    OnShow = [this](TObject*) { FramePreview->FitMarks(); };
    SetActiveControl(edtSource);
    EndLoading();

    ProfileChoice->KeepIn(*fstorConversion);
}

TFormNewConversion::~TFormNewConversion() {
    // A disc's opening, a scan or a title's opening under way answers no more.
    discOpening_.reset();
    dvdScan_.reset();
    dvdPreviewOpening_.reset();
    // The preview lets go of its source before the source's stream goes.
    FramePreview->StopPreview();
}

TXcWizardInteriorPage* TFormNewConversion::AddPage(const String& title) {
    return AddConversionWizardPage(this, wizNewConversion, title);
}

// Creates the source tabs first, then the output controls, then the preview. The left column ends
// at 12 + 368 = 380 and the preview starts at 392; it ends at 764, which leaves the same margin of
// 12 in the 776 wide client area.
void TFormNewConversion::BuildSettingsPage() {
    using enum TXcWizardButtonKind;
    pgSettings = AddPage(u"向导：先“输入文件”，再选择“输出配置”，最后点“开始”");
    pgSettings->SetVisibleButtons({bkNext, bkFinish, bkCancel});
    pgSettings->OnFinishButtonClick = [this](TObject*, bool& stop) { Finish(stop); };
    BuildSourcePages();

    PlaceLabel(this, pgSettings, u"输出配置：", 12, kSettingsTop + 136);
    ProfileChoice = new TProfileChoice(this, pgSettings, *dmGlobal()->profileList());
    ProfileChoice->cbbCategory->SetBounds(12, kSettingsTop + 154, 112, 22);
    ProfileChoice->cbbProfile->SetBounds(128, kSettingsTop + 154, 190, 22);
    ProfileChoice->btnEditProfile->SetBounds(322, kSettingsTop + 153, 58, 24);
    ProfileChoice->OnProfileChange = [this] { ProfileChanged(); };

    PlaceLabel(this, pgSettings, u"保存路径：", 12, kSettingsTop + 184);
    edtSavePath = new TXcFilenameEdit(this);
    edtSavePath->SetDialogKind(dkSave);
    edtSavePath->SetAutoCompleteFileOptions({acfFileSystem});
    edtSavePath->SetBounds(12, kSettingsTop + 202, 368, 22);
    edtSavePath->SetParent(pgSettings);

    PlaceLabel(this, pgSettings, u"保存到分类：", 12, kSettingsTop + 232);
    edtCategory = new TViewTreeEdit(this);
    edtCategory->SetBounds(12, kSettingsTop + 250, 368, 22);
    edtCategory->SetParent(pgSettings);
    edtCategory->SetCategoryPath(OutputFolderInUse(*GlobalConfiguration()));
    // Attached after the initial path is set, so that setting does not go through
    // UpdateSavePathFolder.
    edtCategory->OnChange = [this](TObject*) { UpdateSavePathFolder(); };

    ProfileChoice->FrameVideoInfoDst->SetBounds(12, kSettingsTop + 284, 368, 112);

    FramePreview = new TFramePreview(this);
    FramePreview->SetBounds(392, kSettingsTop, 372, 396);
    FramePreview->SetParent(pgSettings);
    FramePreview->lblStart->SetCaption(u"剪切开始[0:0:0]");
    FramePreview->lblEnd->SetCaption(u"结尾[0:0:0]");
    FramePreview->lblCaption->SetCaption(u"预览并设置剪切");

}

// The handlers attached here reach FramePreview and edtSavePath, which BuildSettingsPage creates
// later, so they must not run until that method is done.
void TFormNewConversion::BuildSourcePages() {
    pgcSource = new TPageControl(this);
    pgcSource->SetBounds(12, kSettingsTop, 368, 128);
    pgcSource->SetParent(pgSettings);
    // Changing tabs changes the source itself, so the preview and the proposed name are both
    // renewed, as after a new file.
    pgcSource->OnChange = [this](TObject*) {
        UpdatePreview();
        UpdateSavePath();
    };
    tsFile = new TTabSheet(this);
    tsFile->SetCaption(u"文件");
    tsFile->SetPageControl(pgcSource);
    PlaceLabel(this, tsFile, u"输入文件：", 8, 12);
    edtSource = new TXcFilenameEdit(this);
    edtSource->SetDirectInput(false);
    edtSource->SetFilter(SourceFileFilter());
    edtSource->SetBounds(8, 32, 344, 22);
    edtSource->SetParent(tsFile);
    edtSource->OnAfterDialog = [this](TObject*, String& name, bool& accept) { ProbeChosenFile(name, accept); };
    edtSource->OnChange = [this](TObject*) {
        UpdatePreview();
        UpdateSavePath();
    };
    BuildDvdPage();
    pgcSource->SetActivePage(tsFile);
}

void TFormNewConversion::BuildFilterPage() {
    using enum TXcWizardButtonKind;
    pgFilter = AddPage(u"特效设置（文件图片水印，横批竖屏互转，隐形水印等...）");
    pgFilter->SetVisibleButtons({bkBack, bkFinish, bkCancel});
    pgFilter->OnFinishButtonClick = [this](TObject*, bool& stop) { Finish(stop); };
    FilterPage = new TFilterPage(this, pgFilter, kNewConversionFilterCaptions);
}

bool TFormNewConversion::OnDvdPage() { return pgcSource->ActivePage() == tsDvd; }

// A scan under way counts as no source on the DVD page, whatever the title box still holds. On the
// file page the file is looked up at each call, so one deleted meanwhile stops counting.
bool TFormNewConversion::SourceValid() {
    if (OnDvdPage()) return !DvdScanning() && SelectedTitle() != nullptr;
    const String file = edtSource->FileName();
    return !file.IsEmpty() && FileExists(file);
}

// While the chosen title opens for the preview, the marks may yet be cleared; a disc being opened is
// yet to be the source.
bool TFormNewConversion::CanFinish() {
    // The save path is trimmed first, so one made of blanks counts as empty.
    return SourceValid() && !DiscOpening() && !DvdPreviewOpening() && !Trim(edtSavePath->FileName()).IsEmpty() && ProfileChoice->SelectedProfileUsable();
}

// Any title opening still under way is dropped first, so its answer cannot replace the preview of
// the newer choice. In the branches without a title, the preview is stopped or moved to the file
// before previewStream_ is released, because it may still be reading that stream.
void TFormNewConversion::UpdatePreview() {
    dvdPreviewOpening_.reset();
    if (!SourceValid()) {
        FramePreview->StopPreview();
        previewStream_.reset();
    } else if (OnDvdPage()) {
        PreviewChosenTitle();
    } else {
        FramePreview->OpenPreview(edtSource->FileName());
        previewStream_.reset();
    }
    // Comes last so that the status reflects an opening PreviewChosenTitle may just have started.
    ShowDiscReading();
}

// A file keeps its folder and loses its extension: D:\clips\a.avi gives D:\clips\a. An empty
// result tells callers there is no source to name the output after.
String TFormNewConversion::SourceOutputName() {
    if (OnDvdPage()) {
        if (TDvdTitle* title = SelectedTitle()) return DvdOutputName(VolumeLabel(), title->Index());
    } else if (const String file = edtSource->FileName(); !file.IsEmpty() && FileExists(file)) {
        return ChangeFileExt(file, String());
    }
    return String();
}

// Without a source the present name is kept and only moved to the category's folder.
void TFormNewConversion::UpdateSavePath() {
    const String name = SourceOutputName();
    if (name.IsEmpty()) UpdateSavePathFolder();
    else ProposeOutput(OutputInFolder(edtCategory->CategoryPath(), name));
}

// A save path that is empty or ends in a folder separator has no file name to build on. It is then
// set directly, since ProposeOutput would add a suffix to a missing name.
void TFormNewConversion::UpdateSavePathFolder() {
    const String output = Trim(edtSavePath->FileName());
    if (ExtractFileName(output).IsEmpty()) edtSavePath->SetFileName(OutputInFolder(edtCategory->CategoryPath(), output));
    else ProposeOutput(OutputInFolder(edtCategory->CategoryPath(), SavePathBase()));
}

// Without a file name or a selected profile the save path stays as it is. SavePathBase is
// evaluated before ProposeOutput starts, so it still strips the previous profile's suffix.
void TFormNewConversion::ProfileChanged() {
    if (!ExtractFileName(Trim(edtSavePath->FileName())).IsEmpty() && ProfileChoice->SelectedProfile())
        ProposeOutput(SavePathBase());
}

// While the field shows the last proposal, the remembered base is returned, so whatever
// FreeOutputName changed to avoid a taken name does not pile up in the next one. A path edited by
// hand differs from the proposal and has the last suffix taken off instead.
String TFormNewConversion::SavePathBase() {
    const String output = Trim(edtSavePath->FileName());
    return output == proposedOutput_ ? outputBase_ : OutputBase(output, outputSuffix_);
}

// The base, suffix and shown name have to change together: SavePathBase compares the field with
// proposedOutput_ and relies on the other two matching it. Without a profile the suffix is empty.
void TFormNewConversion::ProposeOutput(const String& base) {
    const TAVProfile* profile = ProfileChoice->SelectedProfile();
    outputBase_ = base;
    outputSuffix_ = profile ? profile->GetExtension() : String();
    proposedOutput_ = FreeOutputName(base, outputSuffix_, StoredTaskNames);
    edtSavePath->SetFileName(proposedOutput_);
}

bool TFormNewConversion::OutputAccepted() {
    if (const String folder = Trim(edtSavePath->FileName()); NamesFolder(folder))
        if (const String name = SourceOutputName(); !name.IsEmpty()) ProposeOutput(OutputInFolder(folder, name));
    // Read again because the step above may have put a proposed file name in place of the folder.
    const String output = Trim(edtSavePath->FileName());
    if (OutputFolderRefused(ExtractFileDir(output))) return false;
    String refusal;
    // Compared only on the file page, since on the DVD page edtSource may hold a file that is not
    // the source.
    if (!OnDvdPage() && SameFile(output, edtSource->FileName()))
        refusal = Format("输出文件不能与源文件相同：%s", {output});
    else
        refusal = TakenOutputReason(output, StoredTaskNames);
    if (refusal.IsEmpty()) return true;
    ShowError(refusal);
    return false;
}

// CanFinish has to be asked first: OutputAccepted may rewrite the save path and show a box, and
// ApplyProfile below needs the selected profile that CanFinish requires.
void TFormNewConversion::Finish(bool& stop) {
    // The update timer may not have disabled the button yet after a source was refused.
    if (!CanFinish() || !OutputAccepted()) {
        stop = true;
        return;
    }
    ApplyProfile(*cnvAV, *ProfileChoice->SelectedProfile(), ConversionThreadCount());
}

// Expects a form that passed Finish, as the selected profile and, on the DVD page, the title and
// dvdInfo_ are used without a null check. The preview is stopped and its stream released before
// SourceText makes a new stream for the conversion.
std::unique_ptr<TConversionSettings> TFormNewConversion::BuildConversionSettings() {
    dvdPreviewOpening_.reset();
    FramePreview->StopPreview();
    previewStream_.reset();
    std::shared_ptr<TStream> stream;
    // For a DVD title SourceText fills stream, and the settings are then of the kind that keeps it
    // alive; for a file it stays null.
    const String source = SourceText(stream);
    std::unique_ptr<TConversionSettings> settings = stream ? std::make_unique<TDvdConversionSettings>(stream)
                                                           : std::make_unique<TConversionSettings>();
    settings->SourceFiles()->Add(source);
    if (OnDvdPage()) {
        TDvdTitle* title = SelectedTitle();
        settings->SetSourceType(stDvd);
        settings->SetDvdDriver(dvdInfo_->Path());
        settings->SetDvdTitle(title->Index());
        // Combo box indexes start at 0 and chapters at 1, so the first entry gives chapter 1. The
        // angle is converted in the same way.
        settings->SetDvdChapter(cbbChapter->ItemIndex() + 1);
        settings->SetDvdThrough(ThroughChapter());
        settings->SetDvdAngle(cbbAngle->ItemIndex() + 1);
        settings->SetDvdVolume(VolumeLabel());
        settings->SetDuration(ChosenDvdSeconds());
    } else {
        settings->SetSourceType(stFile);
    }
    settings->SetTargetFile(edtSavePath->FileName());
    settings->SetProfile(ProfileChoice->SelectedProfile()->Description());
    settings->SetCategoryId(edtCategory->CategoryId());

    TAVConvertOptions* options = cnvAV->ConvertOptions();
    options->FilterOptions()->SetVideoFilters(FilterPage->FilterListText());
    const int64_t start = FramePreview->tbTime->SelStart();
    const int64_t end = FramePreview->tbTime->SelEnd();
    // Marks count steps of TimerInterval milliseconds. With an interval of 500, marks 4 and 10
    // give a start of 2,000,000 microseconds and a recording time of 3,000,000. The cast comes
    // before the multiplication so that it is done in 64 bits.
    const int64_t microsecondsPerMark = int64_t(FramePreview->tbTime->TimerInterval()) * 1000;
    options->SetStartTime(start * microsecondsPerMark);
    // Marks that enclose nothing leave the recording time as it was, instead of setting it to zero
    // or below.
    if (end > start) options->SetRecordingTime((end - start) * microsecondsPerMark);
    settings->SetConvertOptions(options);
    return settings;
}

// The source is handed over before the dialog is shown, so a disc may still be opening when it
// appears; CanFinish holds the finish button back until then. The form is destroyed on return,
// after the settings have taken their own hold on a title's stream.
std::unique_ptr<TConversionSettings> RunNewConversionWizard(const String& file) {
    const std::unique_ptr<TFormNewConversion> form = std::make_unique<TFormNewConversion>(nullptr);
    if (!file.IsEmpty()) form->OpenSource(file);
    if (form->ShowModal() != mrOk) return nullptr;
    return form->BuildConversionSettings();
}
