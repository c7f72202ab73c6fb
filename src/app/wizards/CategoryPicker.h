#pragma once
// The category picker: a drop-down edit whose popup shows the categories as
// the explorer does, without the current run. The arrow keys move in the
// popup's tree; choosing a category (a click on it, or Enter) sets the edit's
// text, its CategoryId and CategoryPath; Escape or a click outside changes nothing.

#include "controls/XcComboEdit.h"

class TConvertedNode;
class TFrameExplorer;
class TViewTreeEdit;

class TPopViewTree : public TXcPopupWindow {
    RTL_CLASS(TPopViewTree, TXcPopupWindow);

public:
    // Owner is the picker.
    explicit TPopViewTree(TComponent* owner);

    // The focused category's name, else the picker's text as it is.
    Variant ReportValue() override;
    // Builds the tree the first time and focuses the picker's category (1 while its text is empty).
    void PresetValue(const Variant& value) override;
    // Shows the popup and gives its tree the focus.
    void ShowAt(TPoint point) override;

    // The focused category; null when none is focused.
    TConvertedNode* FocusedCategory() const;
    TFrameExplorer* Explorer() const noexcept { return explorer_; }

protected:
    void WndProc(TMessage& message) override;

private:
    TViewTreeEdit* Picker() const;
    // Closes accepting, then, when a category is focused, raises the picker's
    // OnChange with the popup as sender.
    void Accept();

    TFrameExplorer* explorer_ = nullptr;
    bool built_ = false;
};

class TViewTreeEdit : public TXcCustomComboEdit {
    RTL_CLASS(TViewTreeEdit, TXcCustomComboEdit);

public:
    explicit TViewTreeEdit(TComponent* owner);
    ~TViewTreeEdit() override;

    // The chosen category's ID.
    int CategoryId() const noexcept { return categoryId_; }
    void SetCategoryId(int value) noexcept { categoryId_ = value; }
    // The chosen category's output folder.
    const String& CategoryPath() const noexcept { return categoryPath_; }
    void SetCategoryPath(const String& value) { categoryPath_ = value; }

    TPopViewTree* Popup() const noexcept { return popup_; }

protected:
    // The popup takes the edit's width, whatever it became since.
    void PreparePopup() override;
    // The arrows only: Tab moves on to the next control.
    void HandleGetDlgCode(TDialogCodeFlags& codes) override;
    // Only an accepted close-up gets here: the focused category becomes the chosen one.
    void TakeValue(const Variant& value) override;

private:
    TPopViewTree* popup_;
    int categoryId_ = 0;
    String categoryPath_;
};
