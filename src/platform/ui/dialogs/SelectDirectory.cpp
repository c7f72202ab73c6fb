/*
 * Runs a modal dialog that picks a folder by browsing a list or typing a path. The list shows the
 * sub-folders of the current folder, and a parallel vector holds the full path behind each item,
 * so the shown text is not used to find a folder. Clicking an item only fills the edit, while
 * opening one lists that folder and resets the edit to it. Accepting resolves the edit's text
 * against the current folder, deals with a missing folder as the options ask, and closes the
 * dialog only when that succeeds.
 */
#include "platform/ui/dialogs/SelectDirectory.h"

#include <cerrno>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/dialogs/DialogStrings.h"
#include "platform/ui/dialogs/FolderListing.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/User.h"

namespace {

constexpr int kWidth = 360;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 25;

template <class T>
T* Child(TWinControl* parent) {
    auto* control = new T(parent);
    control->SetParent(parent);
    return control;
}

} // namespace

TSelectDirectoryForm::TSelectDirectoryForm(TComponent* owner, const String& directory, TSelectDirOpts options)
    : TForm(owner), options_(options) {
    BeginLoading();
    Build();
    SetActiveControl(list_);
    EndLoading();
    // A relative path is turned down even if it exists, since NormalizedPath needs a leading '/'.
    // The home folder is used instead.
    const bool exists = directory.starts_with(u'/') && DirectoryExists(directory);
    Navigate(exists ? NormalizedPath(directory) : HomeFolder());
}

void TSelectDirectoryForm::Build() {
    SetCaption(LoadResString(SSelectDirCaption));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(kWidth);
    SetClientHeight(330);

    auto* label = Child<TLabel>(this);
    label->SetCaption(LoadResString(SDirectoryLabel));
    label->SetBounds(kMargin, kMargin, kWidth - 2 * kMargin, 17);
    pathEdit_ = Child<TEdit>(this);
    pathEdit_->SetBounds(kMargin, 28, kWidth - 2 * kMargin, 23);
    pathEdit_->SetReadOnly(!options_.Contains(sdAllowCreate));
    label->SetFocusControl(pathEdit_);

    list_ = Child<TListBox>(this);
    list_->SetBounds(kMargin, 58, kWidth - 2 * kMargin, 220);
    list_->OnClick = [this](TObject*) {
        if (const int index = list_->ItemIndex(); index >= 0) pathEdit_->SetText(ListedFolder(index));
    };
    list_->OnDblClick = [this](TObject*) {
        if (const int index = list_->ItemIndex(); index >= 0) Navigate(ListedFolder(index));
    };
    // Enter opens the selected folder here, and clearing key marks it as handled, so that it does
    // not also act as the default button's key.
    list_->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key != VK_RETURN) return;
        if (const int index = list_->ItemIndex(); index >= 0) Navigate(ListedFolder(index));
        key = 0;
    };

    okButton_ = Child<TButton>(this);
    okButton_->SetCaption(LoadResString(SOkButton));
    okButton_->SetBounds(kWidth - 2 * (kButtonWidth + kMargin), 292, kButtonWidth, kButtonHeight);
    okButton_->SetDefault(true);
    // This button has no modal result of its own: AcceptClicked sets it, so that a refused path
    // can leave the dialog open.
    okButton_->OnClick = [this](TObject*) { AcceptClicked(); };
    cancelButton_ = Child<TButton>(this);
    cancelButton_->SetCaption(LoadResString(SCancelButton));
    cancelButton_->SetBounds(kWidth - kButtonWidth - kMargin, 292, kButtonWidth, kButtonHeight);
    cancelButton_->SetCancel(true);
    cancelButton_->SetModalResult(mrCancel);
}

// A target that is no folder returns before anything is changed, so the old listing and the edit's
// text stay.
bool TSelectDirectoryForm::Navigate(const String& folder) {
    const String target = NormalizedPath(folder);
    if (!DirectoryExists(target)) return false;
    folder_ = target;
    listed_.clear();
    list_->Items()->BeginUpdate();
    list_->Items()->Clear();
    if (folder_ != u"/") {
        // Each item added to the list needs its path added to listed_ at the same position,
        // because the click handlers look the path up by item index.
        list_->Items()->Add(u"..");
        listed_.push_back(ParentFolder(folder_));
    }
    for (const TFolderEntry& entry : ReadFolder(folder_)) {
        if (!entry.folder) continue;
        // The item's text goes through UTF-8 and back and may differ from the name as read. The
        // path in listed_ keeps the name as read, so the folder can still be opened.
        list_->Items()->Add(String::FromUtf8(entry.name.ToUtf8()));
        listed_.push_back(IncludeTrailingPathDelimiter(folder_) + entry.name);
    }
    list_->Items()->EndUpdate();
    pathEdit_->SetText(folder_);
    return true;
}

// Returns a copy, so the path handed to Navigate does not depend on listed_, which Navigate
// clears.
String TSelectDirectoryForm::ListedFolder(int index) const { return listed_.at(size_t(index)); }

void TSelectDirectoryForm::AcceptClicked() {
    const String typed = pathEdit_->Text();
    // An emptied edit means the listed folder itself. With "/home/a" listed, typing "../b" gives
    // "/home/b".
    const String path = typed.IsEmpty() ? folder_ : ResolvedPath(folder_, typed);
    if (!DirectoryExists(path) && !ConfirmMissing(path)) {
        if (!pathEdit_->ReadOnly() && pathEdit_->CanFocus()) pathEdit_->SetFocus();
        return;
    }
    chosen_ = path;
    SetModalResult(mrOk);
}

// Without sdAllowCreate a missing folder is refused with a warning. With it, sdPrompt can still
// refuse, and sdPerformCreate then creates the folder. If sdPerformCreate is not set, the result
// is true with the folder still missing, so the caller must be ready for a path that does not
// exist.
bool TSelectDirectoryForm::ConfirmMissing(const String& path) {
    if (!options_.Contains(sdAllowCreate)) {
        ShowMessageBox(Format(LoadResString(SPathNotFound), {path}), Caption(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (options_.Contains(sdPrompt) &&
        ShowMessageBox(Format(LoadResString(SConfirmCreateDir), {path}), Caption(), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
        return false;
    if (options_.Contains(sdPerformCreate) && !ForceDirectories(path)) {
        // errno is saved first, as loading strings or showing the message could overwrite it.
        const int error = errno;
        ShowMessageBox(Format(LoadResString(SCannotCreateDir), {path, SysErrorMessage(error)}), Caption(),
                       MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool SelectDirectory(String& directory, TSelectDirOpts options, int helpContext) {
    TSelectDirectoryForm form(nullptr, directory, options);
    form.SetHelpContext(helpContext);
    // On cancel the caller's directory keeps its value.
    if (form.ShowModal() != mrOk) return false;
    directory = form.Chosen();
    return true;
}
