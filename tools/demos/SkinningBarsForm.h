#pragma once
// The skinning demo's fourth form: a component toolbar with captions and
// images (a checked button, a drop-down button and a disabled one), two status
// bars (panels with a text too long for its panel, and one in simple mode), a
// lowered panel holding a raised one, and a frame with a label and a panel on
// it. The toolbar, the status bars and the panels are taken over by their
// skinning wrappers, the frame by a frame adapter, while the form shows;
// Release gives them back.
//
//   TSkinningBarsForm bars(manager);   // shown and skinned
//   ... save the screen ...
//   bars.Release();                    // the controls' own again

#include <memory>

class TForm;
class TsSkinManager;

class TSkinningBarsForm {
public:
    explicit TSkinningBarsForm(TsSkinManager* manager);
    ~TSkinningBarsForm();
    TSkinningBarsForm(const TSkinningBarsForm&) = delete;
    TSkinningBarsForm& operator=(const TSkinningBarsForm&) = delete;

    TForm* Form() const noexcept { return form_; }
    // Takes every wrapper and the adapter off their controls.
    void Release();

private:
    struct TControls;
    TForm* form_ = nullptr;
    std::unique_ptr<TControls> controls_;
};
