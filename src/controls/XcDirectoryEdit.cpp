/*
 * Lets the user fill an edit with one folder, or with a list parted by ";", from a dialog or a
 * dropped file. Both sources end in SetDirectoryText, with AddedDirectory deciding whether the new
 * folder replaces the text or joins it. The long, short and localized names start from
 * DirectoryText and differ just in the conversion that ConvertedDirectories applies.
 */
#include "controls/XcDirectoryEdit.h"

#include "controls/XcFileNames.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ClassInfo.h"
#include "support/utils/ScShell.h"

// The defaults of DialogKind, DialogOptions, DialogOptionsWin32 and MultipleDirs repeat the
// initial values of the class's fields; change both together.
RTL_PUBLISHED(TXcDirectoryEdit, c) {
    c.Property("AcceptFiles", &TXcDirectoryEdit::AcceptFiles, &TXcDirectoryEdit::SetAcceptFiles).Default(true);
    c.Property("ButtonHint", &TXcDirectoryEdit::ButtonHint, &TXcDirectoryEdit::SetButtonHint);
    c.Property("DialogKind", &TXcDirectoryEdit::DialogKind, &TXcDirectoryEdit::SetDialogKind).Default(dkWin32);
    c.Property("DialogOptions", &TXcDirectoryEdit::DialogOptions, &TXcDirectoryEdit::SetDialogOptions)
        .Default(TSelectDirOpts{sdAllowCreate});
    c.Property("DialogOptionsWin32", &TXcDirectoryEdit::DialogOptionsWin32, &TXcDirectoryEdit::SetDialogOptionsWin32)
        .Default(TOptionsDir{odStatusAvailable, odNewDialogStyle});
    c.Property("DialogText", &TXcDirectoryEdit::DialogText, &TXcDirectoryEdit::SetDialogText);
    c.Property("DirectInput", &TXcDirectoryEdit::DirectInput, &TXcDirectoryEdit::SetDirectInput).Default(true);
    c.Property("DisabledColor", &TXcDirectoryEdit::DisabledColor, &TXcDirectoryEdit::SetDisabledColor)
        .OfType(TColorTypeInfo())
        .Default(clWindow);
    c.Property("DisabledTextColor", &TXcDirectoryEdit::DisabledTextColor, &TXcDirectoryEdit::SetDisabledTextColor)
        .OfType(TColorTypeInfo())
        .Default(clGrayText);
    c.Property("InitialDir", &TXcDirectoryEdit::InitialDir, &TXcDirectoryEdit::SetInitialDir);
    c.Property("MultipleDirs", &TXcDirectoryEdit::MultipleDirs, &TXcDirectoryEdit::SetMultipleDirs).Default(false);
    c.Property("ReadOnly", &TXcDirectoryEdit::ReadOnly, &TXcDirectoryEdit::SetReadOnly).Default(false);
    c.Property("Text", &TXcDirectoryEdit::DirectoryText, &TXcDirectoryEdit::SetDirectoryText);
    c.Property("OnChange", &TXcDirectoryEdit::OnChange, &TXcDirectoryEdit::OnChange);
}

TXcDirectoryEdit::TXcDirectoryEdit(TComponent* owner) : TXcFileDirEdit(owner) {
    SetAutoCompleteFileOptions({acfFileSystem, acfFileSysDirs});
    UseDefaultGlyph();
}

int TXcDirectoryEdit::StandardGlyphIndex() { return StandardResourceGlyph(u"XcDirectoryEditGLYPH"); }

String TXcDirectoryEdit::DirectoryText() {
    // A null pointer means no whole text is being shown, so the edit's own text counts.
    const String* whole = ShownWhole();
    return whole ? *whole : SourceText();
}

String TXcDirectoryEdit::ConvertedDirectories(String (*convert)(const String&)) {
    const String text = DirectoryText();
    if (!multipleDirs_) return convert(text);
    String result;
    size_t start = 0;
    // Without a further ";" the end is the text's size, and start then passes it and ends the
    // loop. Empty parts are left out: "C:\A;;C:\B" converts two parts and joins them with a single
    // ";".
    while (start <= text.size()) {
        const size_t end = std::min(text.find(u';', start), text.size());
        const String part = text.substr(start, end - start);
        if (!part.empty()) result += (result.empty() ? String() : String(u";")) + convert(part);
        start = end + 1;
    }
    return result;
}

String TXcDirectoryEdit::GetLongName() { return ConvertedDirectories(&ExpandLongPath); }
String TXcDirectoryEdit::GetShortName() { return ConvertedDirectories(&ContractShortPath); }
String TXcDirectoryEdit::GetLocalizedName() { return ConvertedDirectories(&ExpandToLongPath); }

String TXcDirectoryEdit::AddedDirectory(const String& value) {
    const String text = DirectoryText();
    // With MultipleDirs, "C:\A" and a new "C:\B" give "C:\A;C:\B"; an empty text gets no leading
    // ";".
    return multipleDirs_ && !text.empty() ? text + u";" + value : value;
}

void TXcDirectoryEdit::ReceptFileDir(const String& name) {
    const String folder = IsExistingFile(name.c_str()) ? ExtractFileDir(name) : name;
    SetDirectoryText(AddedDirectory(ExcludeTrailingPathDelimiter(folder)));
}

void TXcDirectoryEdit::OpenDropDown(bool) {
    String dir = DirectoryText();
    bool action = true;
    if (OnBeforeDialog) OnBeforeDialog(this, dir, action);
    // A handler that clears action stops everything here: no dialog runs and OnAfterDialog is not
    // called.
    if (!action) return;
    if (dir.empty()) dir = initialDir_;
    // The home folder stands in for a missing one.
    if (dir.empty() || !IsExistingDirectory(dir)) dir = HomeFolder();
    if (dialogKind_ == dkVCL)
        action = RunDialogQuietly([&] { return SelectDirectory(dir, dialogOptions_, HelpContext()); });
    else
        action = BrowseForFolder(dir);
    if (CanFocus()) SetFocus();
    // Runs after a cancelled dialog too, with action false, so it has to stand before the return.
    if (OnAfterDialog) OnAfterDialog(this, dir, action);
    if (!action) return;
    // The selection goes before AddedDirectory reads the text, so with MultipleDirs a selected
    // part gives way to the chosen folder.
    SetSelText(u"");
    SetDirectoryText(AddedDirectory(dir));
    // Remembered as the starting folder for the next time the edit is empty.
    if (IsExistingDirectory(dir)) initialDir_ = dir;
}

bool TXcDirectoryEdit::BrowseForFolder(String& dir) {
    TXcBrowseForFolderDialog dialog(this);
    dialog.SetOptions(dialogOptionsWin32_);
    dialog.SetDirectory(dir);
    dialog.SetStatusText(dialogText_);
    dialog.SetHelpContext(HelpContext());
    const bool chosen = dialog.Execute();
    dir = dialog.Directory();
    return chosen;
}
