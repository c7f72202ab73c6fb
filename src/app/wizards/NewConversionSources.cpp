// The wizard's sources: the file chosen through the dialog, probed before it
// is taken, and the titles of the disc in the chosen DVD drive. A disc image
// or folder chosen as a file becomes a drive of the DVD page.

#include "app/wizards/NewConversionForm.h"

#include "app/shared/FormLabels.h"
#include "app/shared/MessageBoxes.h"
#include "app/wizards/DvdCombo.h"
#include "app/wizards/DvdSource.h"
#include "app/wizards/SourcePreview.h"
#include "controls/XcFilenameEdit.h"
#include "engine/AVProbe.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Screen.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/stdctrls/ComboBox.h"

namespace {

TComboBox* PlaceDvdCombo(TComponent* owner, TWinControl* parent, const String& caption, int left, int top,
                         int width) {
    PlaceLabel(owner, parent, caption, left, top + 4);
    auto* combo = new TComboBox(owner);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(left + 52, top, width, 22);
    combo->SetParent(parent);
    return combo;
}

// "1" to Count, the item at Selected chosen.
void FillNumbers(TComboBox* combo, int count, int selected) {
    combo->Items()->BeginUpdate();
    combo->Items()->Clear();
    for (int number = 1; number <= count; ++number) combo->Items()->Add(IntToStr(number));
    combo->Items()->EndUpdate();
    combo->SetItemIndex(count > 0 ? selected : -1);
}

// The DVD page disabled under the hourglass while the disc is read.
class TDvdPageBusy {
public:
    explicit TDvdPageBusy(TTabSheet* page) : page_(page), cursor_(Screen().Cursor()) {
        page_->SetEnabled(false);
        Screen().SetCursor(crHourGlass);
    }
    ~TDvdPageBusy() {
        page_->SetEnabled(true);
        Screen().SetCursor(cursor_);
    }
    TDvdPageBusy(const TDvdPageBusy&) = delete;
    TDvdPageBusy& operator=(const TDvdPageBusy&) = delete;

private:
    TTabSheet* page_;
    TCursor cursor_;
};

// Whether the probe finds a video or an audio stream in File.
bool ProbesAsMedia(const String& file) {
    TAVProbe probe;
    probe.SetFileName(file);
    probe.SetActive(true);
    return probe.HasVideo() || probe.HasAudio();
}

} // namespace

void TFormNewConversion::BuildDvdPage() {
    tsDvd = new TTabSheet(this);
    tsDvd->SetCaption(u"DVD");
    tsDvd->SetPageControl(pgcSource);
    PlaceLabel(this, tsDvd, u"光驱:", 8, 8);
    cbbDrive = new TDvdCombo(this);
    cbbDrive->SetBounds(60, 4, 292, 22);
    cbbDrive->SetParent(tsDvd);
    cbbDrive->OnSelect = [this](TObject*) { DvdSelect(); };
    cbbTitle = PlaceDvdCombo(this, tsDvd, u"标题:", 8, 32, 292);
    cbbTitle->OnChange = [this](TObject*) { TitleChange(); };
    cbbAngle = PlaceDvdCombo(this, tsDvd, u"视角:", 8, 60, 48);
    cbbChapter = PlaceDvdCombo(this, tsDvd, u"开始节:", 116, 60, 48);
    cbbThrough = PlaceDvdCombo(this, tsDvd, u"终了节:", 232, 60, 60);
}

TDvdTitle* TFormNewConversion::SelectedTitle() {
    const int item = cbbTitle->ItemIndex();
    return item >= 0 ? static_cast<TDvdTitle*>(cbbTitle->Items()->Objects(item)) : nullptr;
}

String TFormNewConversion::VolumeLabel() { return cbbDrive->VolumeLabel(); }

String TFormNewConversion::SourceText(std::shared_ptr<TStream>& stream) {
    if (!OnDvdPage()) return edtSource->FileName();
    stream = std::make_shared<TDvdStream>(cbbDrive->MountPoint(), SelectedTitle()->Index(),
                                          cbbAngle->ItemIndex() + 1, cbbChapter->ItemIndex() + 1,
                                          cbbThrough->ItemIndex() + 1);
    return StreamURL(RegisterStream(stream));
}

void TFormNewConversion::OpenSource(const String& file) {
    if (const std::optional<TDvdDrive> disc = DvdVideoAt(file)) OpenDvdVideo(*disc);
    else edtSource->SetFileName(file);
}

void TFormNewConversion::OpenDvdVideo(const TDvdDrive& disc) {
    cbbDrive->ChooseImage(disc);
    pgcSource->SetActivePage(tsDvd);
    DvdSelect();
}

void TFormNewConversion::ProbeChosenFile(String& name, bool& accept) {
    if (!accept) return;
    if (const std::optional<TDvdDrive> disc = DvdVideoAt(name)) {
        accept = false;
        OpenDvdVideo(*disc);
        return;
    }
    try {
        if (ProbesAsMedia(name)) return;
        ShowError(u"不支持的文件格式");
    } catch (const EOSError& error) {
        ShowError(u"无法打开源文件：" + error.Message());
    } catch (const Exception& error) {
        ShowError(u"不支持的文件格式：" + error.Message());
    }
    accept = false;
}

void TFormNewConversion::DvdSelect() {
    const int drive = cbbDrive->ItemIndex();
    if (drive < 0 || drive == lastDrive_) return;
    lastDrive_ = drive;
    FramePreview->StopPreview();
    previewStream_.reset();
    TDvdPageBusy reading(tsDvd);
    std::unique_ptr<TDvdInfo> info;
    try {
        info = std::make_unique<TDvdInfo>(cbbDrive->MountPoint());
    } catch (const Exception&) {
        ShowError(u"打不开DVD");
        return;
    }
    // The titles that do not read are named, those that start listed.
    if (const String damage = info->Damage(); !damage.IsEmpty()) ShowError(Format(u"DVD已损坏：%s", {damage}));
    cbbTitle->Items()->BeginUpdate();
    cbbTitle->Items()->Clear();
    for (int i = 0; i < info->TitleCount(); ++i) {
        TDvdTitle* title = info->Titles(i);
        cbbTitle->Items()->AddObject(
            Format("%d(%.2d:%.2d:%.2d)", {i + 1, title->Hours(), title->Minutes(), title->Seconds()}), title);
    }
    cbbTitle->Items()->EndUpdate();
    dvdInfo_ = std::move(info);
    cbbTitle->SetItemIndex(dvdInfo_->TitleCount() > 0 ? 0 : -1);
    TitleChange();
}

void TFormNewConversion::TitleChange() {
    busy_ = true;
    const std::unique_ptr<bool, void (*)(bool*)> notBusyAfter(&busy_, [](bool* busy) { *busy = false; });
    const TDvdTitle* title = SelectedTitle();
    FillNumbers(cbbAngle, title ? title->AngleCount() : 0, 0);
    const int chapters = title ? title->ChapterCount() : 0;
    FillNumbers(cbbChapter, chapters, 0);
    FillNumbers(cbbThrough, chapters, chapters - 1);
    UpdatePreview();
    UpdateSavePath();
}
