#pragma once
// The category dialog: a category's name and output folder, OK enabled while
// neither is blank; OK refuses a folder that is no output folder
// (OutputFolderFault), naming why, with the folder's text selected.

#include "app/effects/FilterDialog.h"
#include "app/mainwindow/ExplorerActions.h"

class TEdit;
class TXcDirectoryEdit;

class TFormCategory : public TFilterDialog {
public:
    explicit TFormCategory(TComponent* owner);

    TEdit* edtName;
    TXcDirectoryEdit* edtPath;

protected:
    bool CanConfirm() override;
    bool Accepts() override;
};

// Shows the dialog modally, captioned for Mode; for cdmProperties the edits
// start with Name and Path (kept whole). On OK both take the trimmed texts and the result is true.
bool ExecuteCategoryDialog(TCategoryDialogMode mode, String& name, String& path);
