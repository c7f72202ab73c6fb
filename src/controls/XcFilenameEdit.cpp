/*
 * Turns the edit's text into a path and back, and runs the dialog that picks one. Names go out
 * through ShowFileName, which hands the base class both the exact name and the form to display;
 * they come back through FileName, which prefers that exact name and otherwise interprets the text
 * with FileNameOfEditText. The dialog object itself stores the filter, options, folder and file
 * list, so a change of dialog kind has to carry them over. Dropped files enter through
 * ReceptFileDir.
 */
#include "controls/XcFilenameEdit.h"

#include "controls/XcCommandLine.h"
#include "controls/XcFileNames.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ClassInfo.h"
#include "support/utils/ScShell.h"

RTL_PUBLISHED(TXcFilenameEdit, c) {
    c.Property("AcceptFiles", &TXcFilenameEdit::AcceptFiles, &TXcFilenameEdit::SetAcceptFiles).Default(true);
    c.Property("AddQuotes", &TXcFilenameEdit::AddQuotes, &TXcFilenameEdit::SetAddQuotes).Default(true);
    c.Property("AutoCompleteFileOptions", &TXcFilenameEdit::AutoCompleteFileOptions,
               &TXcFilenameEdit::SetAutoCompleteFileOptions)
        .Default(TXcAutoCompleteFileOptions{acfFileSystem});
    c.Property("ButtonHint", &TXcFilenameEdit::ButtonHint, &TXcFilenameEdit::SetButtonHint);
    c.Property("DefaultExt", &TXcFilenameEdit::DefaultExt, &TXcFilenameEdit::SetDefaultExt);
    c.Property("DialogKind", &TXcFilenameEdit::DialogKind, &TXcFilenameEdit::SetDialogKind).Default(dkOpen);
    c.Property("DialogOptions", &TXcFilenameEdit::DialogOptions, &TXcFilenameEdit::SetDialogOptions)
        .Default(TOpenOptions{ofHideReadOnly});
    c.Property("DialogTitle", &TXcFilenameEdit::DialogTitle, &TXcFilenameEdit::SetDialogTitle);
    c.Property("DirectInput", &TXcFilenameEdit::DirectInput, &TXcFilenameEdit::SetDirectInput).Default(true);
    c.Property("DisabledColor", &TXcFilenameEdit::DisabledColor, &TXcFilenameEdit::SetDisabledColor)
        .OfType(TColorTypeInfo())
        .Default(clWindow);
    c.Property("DisabledTextColor", &TXcFilenameEdit::DisabledTextColor, &TXcFilenameEdit::SetDisabledTextColor)
        .OfType(TColorTypeInfo())
        .Default(clGrayText);
    c.Property("DisplayLocalizedName", &TXcFilenameEdit::DisplayLocalizedName,
               &TXcFilenameEdit::SetDisplayLocalizedName)
        .Default(false);
    c.Property("FileName", &TXcFilenameEdit::FileName, &TXcFilenameEdit::SetFileName);
    c.Property("Filter", &TXcFilenameEdit::Filter, &TXcFilenameEdit::SetFilter);
    c.Property("FilterIndex", &TXcFilenameEdit::FilterIndex, &TXcFilenameEdit::SetFilterIndex).Default(1);
    c.Property("InitialDir", &TXcFilenameEdit::InitialDir, &TXcFilenameEdit::SetInitialDir);
    c.Property("ReadOnly", &TXcFilenameEdit::ReadOnly, &TXcFilenameEdit::SetReadOnly).Default(false);
    c.Property("OnChange", &TXcFilenameEdit::OnChange, &TXcFilenameEdit::OnChange);
}

// Tries the most literal reading first: a text naming an existing file is returned untouched, so a
// file whose real name has quotes or outer blanks is found before any trimming. With addQuotes,
// the text "/tmp/a b.txt" in double quotes yields the bare path, while the same path without
// quotes stays whole, since a blank does not end an unquoted name.
String FileNameOfEditText(const String& text, bool addQuotes) {
    if (IsExistingFile(text.c_str())) return text;
    if (!text.empty() && IsExistingDirectory(text)) return IncludeTrailingPathDelimiter(text);
    if (!addQuotes) return text;
    const String trimmed = Trim(text);
    if (!trimmed.starts_with(u'"')) return trimmed;
    String program, params;
    SplitProgramAndParams(trimmed, program, params);
    return program;
}

// The dialog options and completion set given here equal the defaults published above; change them
// together.
TXcFilenameEdit::TXcFilenameEdit(TComponent* owner) : TXcFileDirEdit(owner), dialog_(NewDialog(dkOpen)) {
    dialog_->SetTitle(kDefaultTitle);
    dialog_->SetFilter(kDefaultFilter);
    dialog_->SetOptions({ofHideReadOnly});
    SetAutoCompleteFileOptions({acfFileSystem});
    UseDefaultGlyph();
}

TXcFilenameEdit::~TXcFilenameEdit() = default;

// Reads only its argument, so the constructor can call it while dialog_ is still being
// initialized. dkOpen takes the default branch.
std::unique_ptr<TOpenDialog> TXcFilenameEdit::NewDialog(TFileDialogKind kind) {
    switch (kind) {
    case dkSave: return std::make_unique<TSaveDialog>(nullptr);
    case dkOpenPicture: return std::make_unique<TOpenPictureDialog>(nullptr);
    case dkSavePicture: return std::make_unique<TSavePictureDialog>(nullptr);
    default: return std::make_unique<TOpenDialog>(nullptr);
    }
}

// The new dialog is filled completely before it replaces the old one, because the move into
// dialog_ destroys the source of the settings. A pointer obtained earlier from Dialog() is invalid
// afterwards. A setting added to this class and kept in the dialog needs a line here too, or it is
// lost when the kind changes.
void TXcFilenameEdit::SetDialogKind(TFileDialogKind value) {
    if (value == dialogKind_) return;
    std::unique_ptr<TOpenDialog> dialog = NewDialog(value);
    dialog->SetDefaultExt(dialog_->DefaultExt());
    dialog->SetFileEditStyle(dialog_->FileEditStyle());
    dialog->SetFileName(dialog_->FileName());
    dialog->SetFilter(dialog_->Filter());
    dialog->SetFilterIndex(dialog_->FilterIndex());
    dialog->SetInitialDir(dialog_->InitialDir());
    dialog->SetHistoryList(dialog_->HistoryList());
    dialog->Files()->Assign(dialog_->Files());
    dialog->SetOptions(dialog_->Options());
    dialog->SetTitle(dialog_->Title());
    dialog_ = std::move(dialog);
    dialogKind_ = value;
}

void TXcFilenameEdit::SetDialogOptions(TOpenOptions value) {
    dialog_->SetOptions(value);
    SetMultipleFiles(value.Contains(ofAllowMultiSelect));
    if (!MultipleFiles()) ClearFileList();
}

int TXcFilenameEdit::StandardGlyphIndex() { return StandardResourceGlyph(u"XcFilenameEditGLYPH"); }

// --- The file name -----------------------------------------------------------------------------

String TXcFilenameEdit::QuotedForDisplay(const String& value) const {
    if (addQuotes_ && value.find(u' ') != String::npos && !value.starts_with(u'"')) return u"\"" + value + u"\"";
    return value;
}

String TXcFilenameEdit::FileName() {
    // The edit quotes only a name with a blank: a name written whole (a quote
    // in it) reads back whole until edited.
    if (const String* whole = ShownWhole()) return FileNameOfEditText(*whole, false);
    return FileNameOfEditText(SourceText(), addQuotes_);
}

void TXcFilenameEdit::ShowFileName(const String& name) { ShowWhole(name, QuotedForDisplay(name)); }

void TXcFilenameEdit::SetFileName(const String& value) {
    // The check runs on the interpreted name but the value is shown as given. An empty value
    // passes, which is how the edit is cleared; with AddQuotes a value of blanks only is trimmed
    // to nothing and raises, unless a file or folder has that name. Raising comes first, so a
    // rejected value leaves the text and the file list as they were.
    if (!value.empty() && !IsValidFileName(FileNameOfEditText(value, addQuotes_)))
        throw EComboEditError(Format(u"Invalid file name - %s", {value}));
    ShowFileName(value);
    ClearFileList();
}

String TXcFilenameEdit::GetLongName() { return LongNameOfFile(FileName()); }
String TXcFilenameEdit::GetShortName() { return ShortNameOfFile(FileName()); }
String TXcFilenameEdit::GetLocalizedName() { return ExpandToLongPath(FileName()); }

void TXcFilenameEdit::ClearFileList() { dialog_->Files()->Clear(); }

void TXcFilenameEdit::ReceptFileDir(const String& name) {
    if (!MultipleFiles()) return SetFileName(name);
    // Only the first drop into an empty list changes the text; later ones are just appended.
    // SetFileName clears the list, so it must run before Add, or the first file would be missing
    // from it.
    if (dialog_->Files()->Count() == 0) SetFileName(name);
    dialog_->Files()->Add(name);
}

// --- The dialog --------------------------------------------------------------------------------

void TXcFilenameEdit::OpenDropDown(bool) {
    String name = FileName();
    bool action = true;
    if (OnBeforeDialog) OnBeforeDialog(this, name, action);
    // A handler that refuses ends the run here, without OnAfterDialog.
    if (!action) return;
    if (IsValidFileName(name)) {
        // Prefilling is optional: an exception in it is dropped and the dialog still opens with
        // whatever was set by then. An empty name skips the block, so the dialog keeps its
        // previous file name and folder.
        try {
            const String folder = ExtractFileDir(name);
            if (!folder.empty() && IsExistingDirectory(folder)) dialog_->SetInitialDir(folder);
            const String file = ExtractFileName(name);
            // A name ending in a separator has no file part: for /srv/data/ the folder becomes the
            // initial one and the dialog starts without a file name.
            if (file.empty() || !IsValidFileName(file)) name.clear();
            dialog_->SetFileName(name);
        } catch (...) {
        }
    }
    dialog_->SetHelpContext(HelpContext());
    action = RunDialogQuietly([this] { return dialog_->Execute(); });
    // After a cancelled dialog the handler below still runs, with action false and the name the
    // dialog was started with.
    if (action) name = dialog_->FileName();
    if (CanFocus()) SetFocus();
    if (OnAfterDialog) OnAfterDialog(this, name, action);
    // The handler may have cleared action to reject the choice; the text then stays unchanged.
    if (!action) return;
    // ShowFileName instead of SetFileName, since the latter would clear the dialog's file list and
    // with it a multiple selection just made.
    ShowFileName(name);
    dialog_->SetInitialDir(ExtractFileDir(dialog_->FileName()));
}
