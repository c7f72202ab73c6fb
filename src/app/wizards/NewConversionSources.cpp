// The wizard's sources: the file chosen through the dialog, checked for
// encryption and probed before it is taken, and the titles of the disc in the
// chosen DVD drive. A disc image or folder chosen as a file becomes a drive of
// the DVD page.

#include "app/wizards/NewConversionForm.h"

#include <algorithm>

#include "app/program/DataModule.h"
#include "app/shared/FormLabels.h"
#include "app/shared/MessageBoxes.h"
#include "app/tasks/RunFailureNotice.h"
#include "app/wizards/DiscWork.h"
#include "app/wizards/DvdCombo.h"
#include "app/wizards/DvdListingWords.h"
#include "app/wizards/DvdScan.h"
#include "app/wizards/DvdSource.h"
#include "app/wizards/SourcePreview.h"
#include "app/wizards/StoppableTitleStream.h"
#include "controls/XcFilenameEdit.h"
#include "engine/AVProbe.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/ProgramStreamCheck.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Label.h"
#include "preview/AVPlayer.h"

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

// First to Last, the item of Selected chosen (none when the range is empty).
void FillNumbers(TComboBox* combo, int first, int last, int selected) {
    combo->Items()->BeginUpdate();
    combo->Items()->Clear();
    for (int number = first; number <= last; ++number) combo->Items()->Add(IntToStr(number));
    combo->Items()->EndUpdate();
    combo->SetItemIndex(first <= last ? selected - first : -1);
}

// A disc named by a path, handed from the worker that opened it to the answer.
struct TOpenedDisc {
    std::optional<TDvdDrive> disc;
    // Why it did not open.
    String failure;
};

// The titles of Info whose damage its listing tells, so that their runs do not tell it again.
void NoteDamageTold(const TDvdInfo& info) {
    TdmGlobal* module = dmGlobal();
    if (!module) return;
    for (const TUnreadableDvdTitle& where : info.Unreadable())
        if (DiscAtFault(where.fault)) module->RunFailures().NoteDamageTold(info.Path(), where.title);
}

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
    cbbAngle->OnChange = [this](TObject*) { UpdatePreview(); };
    cbbChapter = PlaceDvdCombo(this, tsDvd, u"开始节:", 116, 60, 48);
    cbbChapter->OnChange = [this](TObject*) { ChapterChange(); };
    cbbThrough = PlaceDvdCombo(this, tsDvd, u"终了节:", 232, 60, 60);
    cbbThrough->OnChange = [this](TObject*) { UpdatePreview(); };
    // In the title list's place while the disc is scanned.
    lblDvdScanning = PlaceLabel(this, tsDvd, u"正在读取光盘上的标题，请稍候……", 60, 36);
    lblDvdScanning->SetVisible(false);
}

TDvdTitle* TFormNewConversion::SelectedTitle() {
    const int item = cbbTitle->ItemIndex();
    return item >= 0 ? static_cast<TDvdTitle*>(cbbTitle->Items()->Objects(item)) : nullptr;
}

String TFormNewConversion::VolumeLabel() { return dvdLabel_; }

int TFormNewConversion::ThroughChapter() {
    const int item = cbbThrough->ItemIndex();
    return item >= 0 ? StrToInt(cbbThrough->Items()->Strings(item)) : 0;
}

String TFormNewConversion::SourceText(std::shared_ptr<TStream>& stream) {
    if (!OnDvdPage()) return edtSource->FileName();
    stream = ChosenTitleStream();
    return StreamURL(RegisterStream(stream));
}

std::shared_ptr<TDvdStream> TFormNewConversion::ChosenTitleStream() {
    return std::make_shared<TDvdStream>(dvdInfo_->Path(), SelectedTitle()->Index(), cbbAngle->ItemIndex() + 1,
                                        cbbChapter->ItemIndex() + 1, ThroughChapter(), DvdOpener);
}

void TFormNewConversion::PreviewChosenTitle() {
    FramePreview->StopPreview();
    previewStream_.reset();
    const auto stream = std::make_shared<TStoppableTitleStream>(ChosenTitleStream());
    const auto preview =
        std::make_shared<TPreparedSource>(FramePreview->plyPlayer->PrepareSource(StreamURL(RegisterStream(stream))));
    dvdPreviewOpening_ = std::make_unique<TDiscWork>(
        [stream, preview](std::stop_token stop) {
            // Let go, the title is read no further: the worker ends with the reader's call under way.
            const std::stop_callback stopReading(stop, [stream] { stream->Stop(); });
            // A stream that did not open keeps why, and its next Open tells it without asking the disc.
            try {
                stream->Open();
            } catch (const Exception&) {
            }
            preview->Load();
        },
        [this, stream, preview, title = SelectedTitle()->Index()] {
            PreviewOpenedTitle(stream, title, std::move(*preview));
        });
}

void TFormNewConversion::PreviewOpenedTitle(std::shared_ptr<TStream> stream, int title, TPreparedSource preview) {
    dvdPreviewOpening_.reset();
    const auto& told = dvdInfo_->Unreadable();
    const bool faultsTold =
        std::any_of(told.begin(), told.end(), [title](const TUnreadableDvdTitle& where) { return where.title == title; });
    FramePreview->ReopenPreview(std::move(preview), faultsTold);
    // The earlier title's stream went once the preview let go of it.
    previewStream_ = std::move(stream);
    ShowDiscReading();
}

double TFormNewConversion::ChosenDvdSeconds() {
    const TDvdTitle* title = SelectedTitle();
    const double seconds = title->ChaptersSeconds(cbbChapter->ItemIndex() + 1, ThroughChapter());
    return seconds > 0 ? seconds : title->Hours() * 3600.0 + title->Minutes() * 60.0 + title->Seconds();
}

void TFormNewConversion::OpenSource(const String& file) {
    if (!TakenAsDisc(file)) edtSource->SetFileName(file);
}

bool TFormNewConversion::TakenAsDisc(const String& path) {
    discOpening_.reset();
    const bool disc = NamesDisc(path);
    if (disc) {
        const auto opened = std::make_shared<TOpenedDisc>();
        discOpening_ = std::make_unique<TDiscWork>(
            [path, opened](std::stop_token) {
                try {
                    opened->disc = DvdVideoAt(path);
                } catch (const std::exception& error) {
                    opened->failure = DvdOpenFailureWords(error);
                }
            },
            [this, opened] {
                discOpening_.reset();
                if (opened->disc) OpenDvdVideo(*opened->disc);
                else if (!opened->failure.IsEmpty()) ShowError(u"打不开DVD：" + opened->failure);
                ShowDiscReading();
            });
    }
    ShowDiscReading();
    return disc;
}

void TFormNewConversion::ShowDiscReading() {
    const bool reading = DiscOpening() || DvdScanning() || DvdPreviewOpening();
    FramePreview->ShowWaiting(reading ? u"正在读取光盘，请稍候……" : String());
}

void TFormNewConversion::OpenDvdVideo(const TDvdDrive& disc) {
    cbbDrive->ChooseImage(disc);
    pgcSource->SetActivePage(tsDvd);
    DvdSelect();
}

void TFormNewConversion::ProbeChosenFile(String& name, bool& accept) {
    if (!accept) return;
    accept = false;
    if (TakenAsDisc(name)) return;
    if (ScrambledProgramStream(name)) return ShowError(EncryptedFileWords(name));
    try {
        accept = ProbesAsMedia(name);
        if (!accept) ShowError(u"不支持的文件格式");
    } catch (const EOSError& error) {
        ShowError(u"无法打开源文件：" + error.Message());
    } catch (const ECutShortSource& error) {
        ShowError(u"无法打开源文件：" + error.Message());
    } catch (const Exception& error) {
        ShowError(u"不支持的文件格式：" + error.Message());
    }
}

void TFormNewConversion::DvdSelect() {
    const int drive = cbbDrive->ItemIndex();
    if (drive < 0 || drive == lastDrive_) return;
    lastDrive_ = drive;
    dvdPreviewOpening_.reset();
    FramePreview->StopPreview();
    previewStream_.reset();
    // The scan of a drive chosen before answers no more.
    dvdScan_ = std::make_unique<TDvdScan>(
        cbbDrive->MountPoint(),
        [this, label = cbbDrive->VolumeLabel()](std::unique_ptr<TDvdInfo> info, const String& failure) {
            DvdScanned(std::move(info), failure, label);
        },
        DvdOpener);
    ShowDvdScanning(true);
}

void TFormNewConversion::DvdScanned(std::unique_ptr<TDvdInfo> info, const String& failure, const String& label) {
    dvdScan_.reset();
    ShowDvdScanning(false);
    if (!info) {
        ShowError(u"打不开DVD：" + failure);
        UpdatePreview();
        return;
    }
    // Titles by their numbers on the disc, which the words on those left out use.
    cbbTitle->Items()->BeginUpdate();
    cbbTitle->Items()->Clear();
    for (int i = 0; i < info->TitleCount(); ++i) {
        TDvdTitle* title = info->Titles(i);
        cbbTitle->Items()->AddObject(
            Format("%d(%.2d:%.2d:%.2d)", {title->Index(), title->Hours(), title->Minutes(), title->Seconds()}), title);
    }
    cbbTitle->Items()->EndUpdate();
    dvdInfo_ = std::move(info);
    dvdLabel_ = label;
    cbbTitle->SetItemIndex(dvdInfo_->TitleCount() > 0 ? 0 : -1);
    TitleChange();
    if (const String words = DvdListingWords(*dvdInfo_); !words.IsEmpty()) {
        NoteDamageTold(*dvdInfo_);
        ShowError(words);
    }
}

// The title's combos wait while the disc is scanned; the drive can be chosen again.
void TFormNewConversion::ShowDvdScanning(bool scanning) {
    cbbTitle->SetVisible(!scanning);
    for (TComboBox* combo : {cbbAngle, cbbChapter, cbbThrough}) combo->SetEnabled(!scanning);
    lblDvdScanning->SetVisible(scanning);
    ShowDiscReading();
}

void TFormNewConversion::TitleChange() {
    busy_ = true;
    const std::unique_ptr<bool, void (*)(bool*)> notBusyAfter(&busy_, [](bool* busy) { *busy = false; });
    const TDvdTitle* title = SelectedTitle();
    FillNumbers(cbbAngle, 1, title ? title->AngleCount() : 0, 1);
    const int chapters = title ? title->ChapterCount() : 0;
    FillNumbers(cbbChapter, 1, chapters, 1);
    FillNumbers(cbbThrough, 1, chapters, chapters);
    UpdatePreview();
    UpdateSavePath();
}

void TFormNewConversion::ChapterChange() {
    const TDvdTitle* title = SelectedTitle();
    if (!title) return;
    const int first = cbbChapter->ItemIndex() + 1;
    FillNumbers(cbbThrough, first, title->ChapterCount(), std::max(first, ThroughChapter()));
    UpdatePreview();
}
