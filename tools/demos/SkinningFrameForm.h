#pragma once
// The skinning demo's fifth form: a sizeable form with a main menu whose whole
// frame comes from the skin through a form skin provider: the "FORM" border
// with its key-coloured corners cut out of the window region, the "FORMTITLE"
// caption band with the title icon (a glyph of the provider's own), the
// caption text and an added title after it, the "MENULINE" menu band and the
// size grip. The provider's window procedure leaves the painting messages to
// the form, so the form hands WM_NCPAINT, WM_ERASEBKGND and WM_PAINT to the
// provider's painting, and answers WM_NCACTIVATE by repainting the skin's frame.
//
//   TSkinningFrameForm frame;   // shown, its frame drawn by the provider
//   ... save the screen ...

class TForm;
class TsSkinManager;
class TsSkinProvider;

class TSkinningFrameForm {
public:
    explicit TSkinningFrameForm(TsSkinManager* manager);
    TSkinningFrameForm(const TSkinningFrameForm&) = delete;
    TSkinningFrameForm& operator=(const TSkinningFrameForm&) = delete;

    TForm* Form() const noexcept { return form_; }
    TsSkinProvider* Provider() const noexcept { return provider_; }

private:
    TForm* form_ = nullptr;
    TsSkinProvider* provider_ = nullptr; // owned by the form
};
