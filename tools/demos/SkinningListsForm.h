#pragma once
// The skinning demo's third form: a list view in report view with a column
// sorted, list views in icon, list and small-icon views, a tree view, and
// combo boxes of the three styles, the drop-down list one dropped down. Each control is taken over by its skinning wrapper
// while the form shows, and given back by Release.
//
//   TSkinningListsForm lists(manager);   // shown and skinned
//   lists.DropDown();                     // the list of the drop-down combo open
//   lists.EditTreeLabel();                // an edit over a tree item's label
//   ... save the screen ...
//   lists.Release();                      // the controls' own again

#include <memory>

class TForm;
class TsSkinManager;

class TSkinningListsForm {
public:
    explicit TSkinningListsForm(TsSkinManager* manager);
    ~TSkinningListsForm();
    TSkinningListsForm(const TSkinningListsForm&) = delete;
    TSkinningListsForm& operator=(const TSkinningListsForm&) = delete;

    TForm* Form() const noexcept { return form_; }
    void DropDown();
    // Opens the label edit of the first category's second task.
    void EditTreeLabel();
    // Takes every wrapper off its control.
    void Release();

private:
    struct TControls;
    TForm* form_ = nullptr;
    std::unique_ptr<TControls> controls_;
};
