/*
 * Lets the user name a category and choose its folder, for a new category as well as for an
 * existing one. ExecuteCategoryDialog fills the edits, runs the form and hands the texts back.
 * CanConfirm is the cheap test for blank fields, and Accepts is the check of the folder itself.
 */
#include "app/mainwindow/CategoryDialog.h"

#include <memory>

#include "app/shared/FormLabels.h"
#include "app/shared/OutputFolderCheck.h"
#include "controls/XcDirectoryEdit.h"
#include "platform/rtl/DataFolder.h"
#include "platform/ui/stdctrls/Edits.h"

namespace {

constexpr int kCategoryClientWidth = 380;
constexpr int kCategoryClientHeight = 128;
constexpr int kCategoryEditLeft = 60;
constexpr int kCategoryEditWidth = kCategoryClientWidth - kCategoryEditLeft - 12;
constexpr int kCategoryEditHeight = 22;

} // namespace

TFormCategory::TFormCategory(TComponent* owner)
    : TFilterDialog(owner, u"新建分类", kCategoryClientWidth, kCategoryClientHeight) {
    PlaceLabel(this, this, u"名称:", 12, 16);
    edtName = Place<TEdit>(this, kCategoryEditLeft, 12, kCategoryEditWidth, kCategoryEditHeight);
    PlaceLabel(this, this, u"路径:", 12, 52);
    edtPath = Place<TXcDirectoryEdit>(this, kCategoryEditLeft, 48, kCategoryEditWidth, kCategoryEditHeight);
    edtPath->SetDialogKind(dkWin32);
    edtPath->SetInitialDir(DefaultOutputFolder());
    // The edits come first in the tab order (the buttons were placed before them); the name takes the focus.
    edtName->SetTabOrder(0);
    edtPath->SetTabOrder(1);
}

// Texts are trimmed before the test, so a name of spaces alone counts as blank.
bool TFormCategory::CanConfirm() { return !Trim(edtName->Text()).IsEmpty() && !Trim(edtPath->DirectoryText()).IsEmpty(); }

// On a refused folder the focus returns to the path with its text selected, so that typing
// replaces it.
bool TFormCategory::Accepts() {
    if (!OutputFolderRefused(Trim(edtPath->DirectoryText()))) return true;
    edtPath->SetFocus();
    edtPath->SelectAll();
    return false;
}

// Name and path change only on OK; after a cancel the caller's strings are as they were. For
// cdmNew their incoming values are ignored and the edits start as the constructor left them.
bool ExecuteCategoryDialog(TCategoryDialogMode mode, String& name, String& path) {
    const auto form = std::make_unique<TFormCategory>(nullptr);
    if (mode == TCategoryDialogMode::cdmNew) {
        form->SetCaption(u"New Category");
    } else {
        form->SetCaption(u"Category Properties");
        form->edtName->SetText(name);
        form->edtPath->SetDirectoryText(path);
    }
    if (form->ShowModal() != mrOk) return false;
    name = Trim(form->edtName->Text());
    path = Trim(form->edtPath->DirectoryText());
    return true;
}
