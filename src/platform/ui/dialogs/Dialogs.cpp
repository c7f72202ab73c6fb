/*
 * Runs the open and save dialogs for their components and publishes their properties. ExecuteFor
 * turns the properties into a request for the desktop's chooser, or into settings for
 * TFileDialogForm when the chooser is not used or answers that it is unavailable. Both ways end in
 * Accept, which alone writes the result back to Files, FileName and FilterIndex. A cancelled or
 * refused dialog therefore leaves those three as they were. The picture dialogs differ only in the
 * filter they start with.
 */
#include "platform/ui/dialogs/Dialogs.h"

#include <algorithm>

#include "platform/rtl/Files.h"
#include "platform/ui/dialogs/DialogStrings.h"
#include "platform/ui/dialogs/FileDialogForm.h"
#include "platform/ui/dialogs/FolderListing.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/PictureFormats.h"
#include "platform/ui/Screen.h"
#include "platform/win/shell/FileChooser.h"
#include "platform/win/User.h"

RTL_PUBLISHED(TCommonDialog, c) {
    c.Property("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext).Default(0);
    c.Property("OnClose", &TCommonDialog::OnClose, &TCommonDialog::OnClose);
    c.Property("OnShow", &TCommonDialog::OnShow, &TCommonDialog::OnShow);
}

RTL_PUBLISHED(TOpenDialog, c) {
    c.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    c.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    c.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    // The default repeats the initial value of filterIndex_ in the class, as those of Options and
    // FileEditStyle repeat theirs; change both places together.
    c.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    c.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    c.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
        .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    c.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
    c.Property("HistoryList", &TOpenDialog::HistoryList, &TOpenDialog::SetHistoryList);
    c.Property("FileEditStyle", &TOpenDialog::FileEditStyle, &TOpenDialog::SetFileEditStyle).Default(fsEdit);
}

RTL_PUBLISHED_NONE(TSaveDialog);
RTL_PUBLISHED_NONE(TOpenPictureDialog);
RTL_PUBLISHED_NONE(TSavePictureDialog);

namespace {

// The owner's top-level window: the active one of the thread.
HWND DialogOwner() { return GetActiveWindow(); }

} // namespace

TOpenDialog::TOpenDialog(TComponent* owner)
    : TCommonDialog(owner), files_(std::make_unique<TStringList>()), historyList_(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() { return ExecuteFor(false); }

bool TOpenDialog::ExecuteFor(bool save) {
    const std::vector<TFileFilter> filters = ParseFileFilter(filter_);
    // Turns the 1-based property into a 0-based index within the list. With three filters, 0 gives
    // -1 and is raised to 0, while 5 gives 4 and is lowered to 2. The empty list is handled apart
    // because std::clamp needs its lower bound not to exceed the upper one.
    const int filterIndex = filters.empty() ? 0 : std::clamp(filterIndex_ - 1, 0, int(filters.size()) - 1);
    const String startFolder = FileDialogStartFolder(initialDir_, fileName_);
    const String startName = ExtractFileName(fileName_);
    // OnShow runs after the filters and start folder were worked out, so a handler that changes
    // Filter, FilterIndex, InitialDir or FileName comes too late for this run; Title and Options
    // are still read afterwards.
    DoShow();
    bool accepted = false;
    bool shown = false;
    if (FileDialogMode() == TFileDialogMode::fdDesktopThenOwn && FileChooser()) {
        TFileChooserRequest request;
        request.save = save;
        request.owner = DialogOwner();
        request.title = title_.IsEmpty() ? LoadResString(save ? SSaveCaption : SOpenCaption) : title_;
        request.multiple = options_.Contains(ofAllowMultiSelect);
        for (const TFileFilter& filter : filters) request.filters.push_back({filter.description, filter.masks});
        request.currentFilter = filterIndex;
        request.currentFolder = startFolder;
        if (save) {
            request.currentName = startName;
            // Only an absolute path to an existing file is handed over as the current file; for
            // any other name the chooser gets just the suggested name and the folder.
            if (fileName_.starts_with(u'/') && FileExists(fileName_)) request.currentFile = fileName_;
        }
        const TFileChooserAnswer answer = FileChooser()->Choose(request);
        // A cancelled chooser counts as shown too, so the user does not get a second dialog after
        // dismissing the first.
        if (answer.outcome != TFileChooserOutcome::Unavailable) {
            shown = true;
            if (answer.outcome == TFileChooserOutcome::Chosen)
                accepted = Accept(answer.files, answer.filter >= 0 ? answer.filter : filterIndex, save,
                                  save && options_.Contains(ofOverwritePrompt));
        }
    }
    if (!shown) {
        TFileDialogSettings settings;
        settings.save = save;
        settings.title = title_;
        settings.filters = filters;
        settings.filterIndex = filterIndex;
        settings.folder = startFolder;
        settings.fileName = startName;
        settings.multiSelect = options_.Contains(ofAllowMultiSelect);
        settings.fileMustExist = options_.Contains(ofFileMustExist);
        settings.pathMustExist = options_.Contains(ofPathMustExist);
        settings.overwritePrompt = options_.Contains(ofOverwritePrompt);
        settings.defaultExt = defaultExt_;
        // Without fsComboBox the pointer is left alone, and the form then builds a plain edit for
        // the name.
        if (fileEditStyle_ == fsComboBox) settings.history = historyList_.get();
        TFileDialogForm form(nullptr, settings);
        // The form has already added the extension and asked about overwriting in its Confirm,
        // hence the false: asking here would put the question twice.
        if (form.ShowModal() == mrOk) accepted = Accept(form.Chosen(), form.FilterIndex(), save, false);
    }
    // OnClose comes after Accept, so its handler already sees the new FileName and Files.
    DoClose();
    return accepted;
}

bool TOpenDialog::Accept(const std::vector<String>& names, int filterIndex, bool save, bool askOverwrite) {
    // Names are gathered apart first, so that a refused replacement can return with the properties
    // untouched.
    std::vector<String> files;
    for (const String& answered : names) {
        // The desktop's chooser may answer a path as typed there ("folder//name").
        String name = NormalizedPath(answered);
        // With DefaultExt "txt", "/tmp/report" becomes "/tmp/report.txt", while "/tmp/report.md"
        // stays.
        if (save && !defaultExt_.IsEmpty() && ExtractFileExt(name).IsEmpty()) {
            name += u"." + defaultExt_;
            // The desktop's dialog confirmed another name: this one is asked here.
            if (askOverwrite && FileExists(name) && !ConfirmReplace(name, title_)) return false;
        }
        files.push_back(name);
    }
    if (files.empty()) return false;
    files_->Clear();
    for (const String& name : files) files_->Add(name);
    fileName_ = files.front();
    // Back to the 1-based property: index 0 is stored as 1.
    filterIndex_ = filterIndex + 1;
    RememberFileDialogFolder(ExtractFileDir(fileName_));
    return true;
}

String PictureDialogFilter() { return GraphicFilter(TGraphic::StaticClass()); }

// Only a starting value: a later SetFilter replaces it.
TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TOpenDialog(owner) { SetFilter(PictureDialogFilter()); }

TSavePictureDialog::TSavePictureDialog(TComponent* owner) : TSaveDialog(owner) { SetFilter(PictureDialogFilter()); }
