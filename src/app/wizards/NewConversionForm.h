#pragma once
// The new-conversion wizard: the source (a file, or a title of a DVD-Video
// disc), the output profile, the output file and its category, the part to
// convert marked in the preview (page 1), and the effects (page 2).
// "开始转!" applies the profile; the settings are then built from the form.
// The category and profile chosen last come back in the next wizard.

#include <memory>

#include "engine/DvdNavigation.h"
#include "platform/ui/Forms.h"

class TAVConverter;
class TConversionSettings;
class TDiscWork;
class TDvdCombo;
class TDvdInfo;
class TDvdScan;
class TDvdStream;
struct TDvdDrive;
class TDvdTitle;
class TComboBox;
class TFilterPage;
class TFramePreview;
class TLabel;
class TPageControl;
struct TPreparedSource;
class TProfileChoice;
class TStream;
class TTabSheet;
class TTimer;
class TViewTreeEdit;
class TXcFilenameEdit;
class TXcFormStorage;
class TXcWizard;
class TXcWizardInteriorPage;

class TFormNewConversion : public TForm {
public:
    explicit TFormNewConversion(TComponent* owner);
    ~TFormNewConversion() override;

    // On the file page the source file exists; on the DVD page a title is chosen.
    bool SourceValid();
    // A source, an output file and a profile.
    bool CanFinish();
    // A DVD-Video image or folder (DvdVideoAt) opens on the DVD page once the disc answers, any other file
    // on the file page; an image whose disc does not open is not taken, and a box says why.
    void OpenSource(const String& file);
    // The settings of the confirmed wizard; for a DVD title they hold the
    // title's stream until a task takes it.
    std::unique_ptr<TConversionSettings> BuildConversionSettings();
    // Whether a disc image or folder named as a file is being opened.
    bool DiscOpening() const { return discOpening_ != nullptr; }
    // Whether the chosen drive's disc is being scanned (its titles are not listed yet).
    bool DvdScanning() const { return dvdScan_ != nullptr; }
    // Whether the chosen title is being opened for the preview.
    bool DvdPreviewOpening() const { return dvdPreviewOpening_ != nullptr; }

    TXcWizard* wizNewConversion;
    TXcWizardInteriorPage* pgSettings;
    TXcWizardInteriorPage* pgFilter;
    TPageControl* pgcSource;
    TTabSheet* tsFile;
    TTabSheet* tsDvd;
    TXcFilenameEdit* edtSource;
    TDvdCombo* cbbDrive;
    TComboBox* cbbTitle;
    TComboBox* cbbAngle;
    TComboBox* cbbChapter;
    TComboBox* cbbThrough;
    TLabel* lblDvdScanning;
    TProfileChoice* ProfileChoice;
    TXcFilenameEdit* edtSavePath;
    TViewTreeEdit* edtCategory;
    TFramePreview* FramePreview;
    TFilterPage* FilterPage;
    TTimer* tmrUpdate;
    TAVConverter* cnvAV;
    TXcFormStorage* fstorConversion;
    // How the DVD page opens a disc; tests put their own navigation here.
    TDvdNavigationOpener DvdOpener = OpenDvdNavigationOrRaise;

private:
    void BuildSettingsPage();
    void BuildSourcePages();
    void BuildDvdPage();
    void BuildFilterPage();
    TXcWizardInteriorPage* AddPage(const String& title);

    bool OnDvdPage();
    TDvdTitle* SelectedTitle();
    // The volume label of the listed titles' disc.
    String VolumeLabel();
    // The file name, or a new stream of the chosen title registered as "stream:<id>".
    String SourceText(std::shared_ptr<TStream>& stream);
    // A new stream of the chosen title, angle and chapters.
    std::shared_ptr<TDvdStream> ChosenTitleStream();
    void UpdatePreview();
    // Opens the chosen title's stream and reads it for the preview off the window's thread.
    void PreviewChosenTitle();
    // The preview on Stream, read into Preview; the marks stay where they fit it.
    void PreviewOpenedTitle(std::shared_ptr<TStream> stream, int title, TPreparedSource preview);
    // The source's name without its extension, or the disc's label and the title's number; empty without either.
    String SourceOutputName();
    // The source's name (or the title's) in the category's folder, proposed free.
    void UpdateSavePath();
    // The save path in the category's folder, proposed free.
    void UpdateSavePathFolder();
    // The save path with the profile's suffix in place of the previous one, proposed free.
    void ProfileChanged();
    // The save path without its suffix: the base of the last proposal while the path is that proposal.
    String SavePathBase();
    // Shows the first free name of Base with the selected profile's suffix (OutputProposal.h).
    void ProposeOutput(const String& base);
    // A folder given as the output (NamesFolder) gets the source's name
    // proposed in it. Then refuses (with the reason shown) an output in no
    // output folder (OutputFolderFault), or one that names the source file or is taken.
    bool OutputAccepted();
    // The effects are taken once, when the settings are built.
    void Finish(bool& stop);

    // A disc image or folder chosen as a file is not taken: it opens on the DVD page, or a box says why it
    // does not; nor is a program stream copied off an encrypted disc, which a box names.
    void ProbeChosenFile(String& name, bool& accept);
    void OpenDvdVideo(const TDvdDrive& disc);
    // Whether Path names a disc (NamesDisc): it is opened off the window's thread (DvdVideoAt), then
    // shows on the DVD page, or a box says why it does not open.
    bool TakenAsDisc(const String& path);
    // The preview's status says so while the disc is opened, scanned or read for the preview.
    void ShowDiscReading();
    // Scans the chosen drive's disc; its titles are listed when the scan answers.
    void DvdSelect();
    // Lists the titles of a scanned disc and tells what did not read; for
    // a disc that did not open (null) tells Failure.
    void DvdScanned(std::unique_ptr<TDvdInfo> info, const String& failure, const String& label);
    void ShowDvdScanning(bool scanning);
    void TitleChange();
    // 终了节 offers the chapters from 开始节 on; the preview follows.
    void ChapterChange();
    // The chapter chosen in 终了节 (from 1).
    int ThroughChapter();
    // The length the disc lists for the chosen chapters; the title's when it lists none for them.
    double ChosenDvdSeconds();

    std::unique_ptr<TDiscWork> discOpening_;
    std::unique_ptr<TDvdScan> dvdScan_;
    std::unique_ptr<TDiscWork> dvdPreviewOpening_;
    // The listed titles' disc and its volume label.
    std::unique_ptr<TDvdInfo> dvdInfo_;
    String dvdLabel_;
    int lastDrive_ = -1;
    // The title's stream the preview reads, released with the next preview or the form.
    std::shared_ptr<TStream> previewStream_;
    bool busy_ = false;
    // The last proposal: its base, its suffix and the name shown.
    String outputBase_;
    String outputSuffix_;
    String proposedOutput_;
};

// Runs the wizard for File (empty: none; not probed; a disc image or folder on the DVD page); the
// settings on "开始转!", else null.
std::unique_ptr<TConversionSettings> RunNewConversionWizard(const String& file);
