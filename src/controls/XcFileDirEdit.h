#pragma once
// The common base of the file and folder pickers: a combo edit whose button
// runs a dialog. The button is a Tab stop of its own after the edit, pressed
// by Space or Enter (Alt+Down in the edit presses it too). The edit takes
// files dropped from the desktop, cuts a text at its first line break (a
// pasted file-manager copy gives the path of its first "file:" line), keeps
// the real path apart from the shown one, and shows the folder glyph of its
// kind on its button.

#include <functional>

#include "controls/XcComboEdit.h"
#include "support/storage/XcTypes.h"

RTL_DECLARE_EXCEPTION(EComboEditError, EXCLException);

// Name and Action may be changed by the handler.
using TExecOpenDialogEvent = std::function<void(TObject* sender, String& name, bool& action)>;

enum class TXcAutoCompleteFileOption { acfFileSystem, acfFileSysDirs, acfURLHistory, acfURLMRU };
using enum TXcAutoCompleteFileOption;
RTL_ENUM(TXcAutoCompleteFileOption, acfFileSystem, acfFileSysDirs, acfURLHistory, acfURLMRU);
using TXcAutoCompleteFileOptions = TSet<TXcAutoCompleteFileOption>;

class TXcFileDirEdit : public TXcCustomComboEdit {
    RTL_CLASS(TXcFileDirEdit, TXcCustomComboEdit);

public:
    explicit TXcFileDirEdit(TComponent* owner);
    ~TXcFileDirEdit() override;

    // The window takes files dropped from the desktop.
    bool AcceptFiles() const noexcept { return acceptFiles_; }
    void SetAcceptFiles(bool value);
    TXcAutoCompleteFileOptions AutoCompleteFileOptions() const noexcept { return autoCompleteFileOptions_; }
    void SetAutoCompleteFileOptions(TXcAutoCompleteFileOptions value);
    // Shows each path component as the desktop displays it while not focused.
    bool DisplayLocalizedName() const noexcept { return displayLocalizedName_; }
    void SetDisplayLocalizedName(bool value);

    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;
    TNotifyEvent OnDropFiles;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void WndProc(TMessage& message) override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;
    void CreateAutoComplete() override;
    void ReleaseAutoComplete() override;
    void UpdateAutoComplete() override;
    // The shell's list of path completions.
    TIntfPtr<IEnumString> CompletionSource() override;

    virtual String GetLongName() = 0;
    virtual String GetShortName() = 0;
    virtual String GetLocalizedName() = 0;
    // A dropped file or folder.
    virtual void ReceptFileDir(const String& name) = 0;
    virtual void ClearFileList() {}

    // The text, or the real path while a localized name is shown.
    String SourceText();
    // Shows Value (localized when that is on and the edit is not focused), up
    // to a line break; the real path takes it.
    void ShowPath(const String& value);
    // Shows Shown as ShowPath does, for Whole: ShownWhole gives Whole back,
    // line breaks and all, until the text is edited.
    void ShowWhole(const String& whole, const String& shown);
    // The Whole last shown while the text still shows it; null once it was edited.
    const String* ShownWhole();
    // ikDefault while the control is being created (the button keeps its width).
    void UseDefaultGlyph();
    bool MultipleFiles() const noexcept { return multipleFiles_; }
    void SetMultipleFiles(bool value) noexcept { multipleFiles_ = value; }
    bool ShowsLocalizedName();
    // Runs a file or folder dialog with critical-error and open-file error
    // boxes turned off, the process's error mode restored afterwards; its answer.
    bool RunDialogQuietly(const std::function<bool()>& execute);

private:
    void HandleMessage(TMessage& message);
    void CutAtLineBreak();
    void DropFiles(HDROP drop);
    // Pastes the path of a file-manager copy; false for any other text.
    bool PasteFileUri();

    bool acceptFiles_ = true;
    TXcAutoCompleteFileOptions autoCompleteFileOptions_;
    bool displayLocalizedName_ = false;
    bool multipleFiles_ = false;
    String realPath_;
    int messageDepth_ = 0;
    bool cutPending_ = false;
    // The last whole value shown and the text that showed it.
    String shownWhole_, shownText_;
    bool showingWhole_ = false; // the text is being changed to show shownWhole_
    TIntfPtr<IEnumString> multiList_;
    TIntfPtr<IInterface> fileSystemList_, historyList_, recentList_;
};
