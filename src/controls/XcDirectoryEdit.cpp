#include "controls/XcDirectoryEdit.h"

#include "controls/XcFileNames.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "support/utils/ScShell.h"

TXcDirectoryEdit::TXcDirectoryEdit(TComponent* owner) : TXcFileDirEdit(owner) {
    SetAutoCompleteFileOptions({acfFileSystem, acfFileSysDirs});
    UseDefaultGlyph();
}

int TXcDirectoryEdit::StandardGlyphIndex() { return StandardResourceGlyph(u"XcDirectoryEditGLYPH"); }

String TXcDirectoryEdit::ConvertedDirectories(String (*convert)(const String&)) {
    const String text = DirectoryText();
    if (!multipleDirs_) return convert(text);
    String result;
    size_t start = 0;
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
    if (!action) return;
    if (dir.empty()) dir = initialDir_;
    // The home folder stands in for a missing one.
    if (dir.empty() || !IsExistingDirectory(dir)) dir = HomeFolder();
    {
        TXcBrowseForFolderDialog dialog(this);
        dialog.SetOptions(dialogOptionsWin32_);
        dialog.SetDirectory(dir);
        dialog.SetStatusText(dialogText_);
        dialog.SetHelpContext(HelpContext());
        action = dialog.Execute();
        dir = dialog.Directory();
    }
    if (CanFocus()) SetFocus();
    if (OnAfterDialog) OnAfterDialog(this, dir, action);
    if (!action) return;
    SetSelText(u"");
    SetDirectoryText(AddedDirectory(dir));
    if (IsExistingDirectory(dir)) initialDir_ = dir;
}
