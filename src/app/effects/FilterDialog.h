#pragma once
// The frame of an effect's dialog: a fixed dialog with OK and Cancel at the
// bottom right, OK enabled while the dialog's values can be taken.

#include <memory>

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TButton;

class TFilterDialog : public TForm {
public:
    TFilterDialog(TComponent* owner, const String& caption, int clientWidth, int clientHeight);

    TButton* btnOk;
    TButton* btnCancel;
    TActionList* alFilter;
    TAction* actOk;

protected:
    // Whether OK may be pressed now; asked when the program is idle.
    virtual bool CanConfirm() = 0;
    // Brings dependent controls up to date; called with CanConfirm.
    virtual void UpdateControls() {}

    template <class T>
    T* Place(TWinControl* parent, int left, int top, int width, int height) {
        auto* control = new T(this);
        control->SetBounds(left, top, width, height);
        control->SetParent(parent);
        return control;
    }
};

// Shows a new Form modally, preloaded from Filter when Preload; on OK the
// filter takes the dialog's values. True when the dialog ended with OK.
template <class Form, class Filter>
bool ExecuteFilterDialog(Filter& filter, bool preload) {
    const auto form = std::make_unique<Form>(nullptr);
    if (preload) form->Preload(filter);
    if (form->ShowModal() != mrOk) return false;
    form->Store(filter);
    return true;
}
