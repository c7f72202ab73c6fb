#pragma once
// The framework's own select-directory dialog: the chosen folder's path in an
// edit above the list of its sub-folders (".." first, but at "/"), and the
// accept and cancel buttons. Selecting a listed folder puts its path in the
// edit, a double click or Enter opens it; accepting takes the edit's path
// (relative to the listed folder). The options say whether the edit can be
// typed into to name a folder that does not exist (sdAllowCreate), whether
// that folder is created on accepting (sdPerformCreate) and whether that is
// asked first (sdPrompt); a folder that cannot be created is reported with
// its cause and the dialog stays open.

#include <vector>

#include "platform/rtl/Set.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/ui/Forms.h"

class TButton;
class TEdit;
class TListBox;

enum class TSelectDirOpt { sdAllowCreate, sdPerformCreate, sdPrompt };
using enum TSelectDirOpt;
RTL_ENUM(TSelectDirOpt, sdAllowCreate, sdPerformCreate, sdPrompt);
using TSelectDirOpts = TSet<TSelectDirOpt>;

class TSelectDirectoryForm : public TForm {
public:
    // Opens at Directory when it is a folder, else at the home folder.
    TSelectDirectoryForm(TComponent* owner, const String& directory, TSelectDirOpts options);

    // After mrOk: the absolute path chosen.
    const String& Chosen() const noexcept { return chosen_; }
    // The folder whose sub-folders are listed.
    const String& Folder() const noexcept { return folder_; }
    // Lists Folder's sub-folders; false when it is no folder that can be read.
    bool Navigate(const String& folder);

    // The parts, for the program's tests.
    TEdit* PathEdit() const noexcept { return pathEdit_; }
    TListBox* FolderList() const noexcept { return list_; }
    TButton* OkButton() const noexcept { return okButton_; }
    TButton* CancelButton() const noexcept { return cancelButton_; }

private:
    void Build();
    // The listed folder at Index: the parent for "..".
    String ListedFolder(int index) const;
    void AcceptClicked();
    // Creates Path as the options ask; false when the dialog stays open.
    bool ConfirmMissing(const String& path);

    TSelectDirOpts options_;
    String folder_;
    std::vector<String> listed_; // the folders of the list's items, in order
    String chosen_;
    TEdit* pathEdit_ = nullptr;
    TListBox* list_ = nullptr;
    TButton* okButton_ = nullptr;
    TButton* cancelButton_ = nullptr;
};

// Shows the dialog modally on Directory; true, with Directory the folder
// chosen, when accepted. HelpContext becomes the dialog's.
bool SelectDirectory(String& directory, TSelectDirOpts options, int helpContext);
