#pragma once
// The frame of an effect's dialog: a fixed dialog with OK and Cancel at the
// bottom right, OK enabled while the dialog's values can be taken; a value
// that cannot be taken is named in red above the buttons.

#include <memory>

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TButton;
class TLabel;
class TSpinEdit;

// The farthest place and the largest size in pixels an effect takes: no
// picture is wider or higher. A place may be negative (the effect is cut at
// the picture's edge).
constexpr int kLargestPictureSide = 16384;

class TFilterDialog : public TForm {
public:
    TFilterDialog(TComponent* owner, const String& caption, int clientWidth, int clientHeight);

    TButton* btnOk;
    TButton* btnCancel;
    TActionList* alFilter;
    TAction* actOk;
    TLabel* lblProblem;

protected:
    // Whether OK may be pressed now; asked when the program is idle.
    virtual bool CanConfirm() = 0;
    // Why a value cannot be taken (empty when every one can); asked with CanConfirm.
    virtual String Problem() { return String(); }
    // Whether OK, pressed, may close the dialog; a dialog that refuses has said why.
    virtual bool Accepts() { return true; }
    // Why Edit's text, named Name, is no place or size in pixels; empty when it is one.
    static String PlaceProblem(TSpinEdit* edit, const String& name);
    static String SizeProblem(TSpinEdit* edit, const String& name);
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
