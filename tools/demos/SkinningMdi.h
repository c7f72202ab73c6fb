#pragma once
// The skinning demo's MDI main form: the application's main form of style
// fsMDIForm, skinned by a form skin provider, with a menu line ("文件",
// "编辑", "窗口" as the window menu, "帮助") and three skinned document forms
// with icons of their own in its client. Tile lays the documents side by
// side; MaximizeLast maximizes the last one, whose icon then leads the main
// form's menu line and whose minimize, restore and close buttons end it.
//
//   TSkinningMdiForm mdi;   // shown, the documents cascaded
//   mdi.Tile();  ... save the screen ...
//   mdi.MaximizeLast();  ... save the screen ...

#include <vector>

class TForm;
class TsSkinProvider;

class TSkinningMdiForm {
public:
    // Must be the first form the application makes: documents go into the
    // main form's client.
    TSkinningMdiForm();
    TSkinningMdiForm(const TSkinningMdiForm&) = delete;
    TSkinningMdiForm& operator=(const TSkinningMdiForm&) = delete;

    TForm* Form() const noexcept { return form_; }
    TsSkinProvider* Provider() const noexcept { return provider_; }
    void Tile();
    void MaximizeLast();

private:
    TForm* form_ = nullptr;
    TsSkinProvider* provider_ = nullptr;  // owned by the form
    std::vector<TForm*> documents_;       // owned by the application
};
