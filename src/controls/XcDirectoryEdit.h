#pragma once
// The folder picker: its button runs a folder dialog, starting at the
// edit's folder, else InitialDir, else the home folder. A dropped file gives
// its folder; with MultipleDirs folders are collected after ";".

#include "controls/XcBrowseFolder.h"
#include "controls/XcFileDirEdit.h"
#include "platform/ui/dialogs/SelectDirectory.h"

// The dialog the button runs: the framework's select-directory dialog
// (SelectDirectory, with DialogOptions) or the folder-browse dialog
// (TXcBrowseForFolderDialog, with DialogOptionsWin32 and DialogText).
enum class TDirDialogKind { dkVCL, dkWin32 };
using enum TDirDialogKind;
RTL_ENUM(TDirDialogKind, dkVCL, dkWin32);

class TXcDirectoryEdit : public TXcFileDirEdit {
    RTL_CLASS(TXcDirectoryEdit, TXcFileDirEdit);

public:
    explicit TXcDirectoryEdit(TComponent* owner);

    TDirDialogKind DialogKind() const noexcept { return dialogKind_; }
    void SetDialogKind(TDirDialogKind value) noexcept { dialogKind_ = value; }
    TSelectDirOpts DialogOptions() const noexcept { return dialogOptions_; }
    void SetDialogOptions(TSelectDirOpts value) noexcept { dialogOptions_ = value; }
    TOptionsDir DialogOptionsWin32() const noexcept { return dialogOptionsWin32_; }
    void SetDialogOptionsWin32(TOptionsDir value) noexcept { dialogOptionsWin32_ = value; }
    // The folder dialog's status text.
    const String& DialogText() const noexcept { return dialogText_; }
    void SetDialogText(const String& value) { dialogText_ = value; }
    const String& InitialDir() const noexcept { return initialDir_; }
    void SetInitialDir(const String& value) { initialDir_ = value; }
    bool MultipleDirs() const noexcept { return multipleDirs_; }
    void SetMultipleDirs(bool value) noexcept { multipleDirs_ = value; }

    // The folder: as written, line breaks and all, until the text is edited.
    String DirectoryText();
    void SetDirectoryText(const String& value) { ShowWhole(value, value); }

    void OpenDropDown(bool disableEdit) override;

protected:
    String GetLongName() override;
    String GetShortName() override;
    String GetLocalizedName() override;
    void ReceptFileDir(const String& name) override;
    int StandardGlyphIndex() override;

private:
    // Runs the folder-browse dialog on Dir; Dir becomes its folder, also when cancelled.
    bool BrowseForFolder(String& dir);
    // Each ";"-separated part (or the whole text) through Convert.
    String ConvertedDirectories(String (*convert)(const String&));
    // Value after the text and ";" with MultipleDirs and a text, else Value.
    String AddedDirectory(const String& value);

    TDirDialogKind dialogKind_ = dkWin32;
    TSelectDirOpts dialogOptions_{sdAllowCreate};
    TOptionsDir dialogOptionsWin32_{odStatusAvailable, odNewDialogStyle};
    String dialogText_;
    String initialDir_;
    bool multipleDirs_ = false;
};
