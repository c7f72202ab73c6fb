#pragma once
// The skinning demo's second form: tab controls with their tabs on each of
// the four sides, as buttons, as flat buttons and in rows; a page control
// with pages; track bars with ticks below, above and on both sides; scroll-bar
// controls; and speed buttons. Each is taken over by its skinning wrapper
// while the form shows, and given back by Release.
//
//   TSkinningTabsForm tabs(manager);   // shown and skinned
//   ... save the screen ...
//   tabs.Release();                    // the controls' own again

#include <memory>
#include <vector>

#include "platform/win/Types.h"

class TForm;
class TsSkinManager;

class TSkinningTabsForm {
public:
    explicit TSkinningTabsForm(TsSkinManager* manager);
    ~TSkinningTabsForm();
    TSkinningTabsForm(const TSkinningTabsForm&) = delete;
    TSkinningTabsForm& operator=(const TSkinningTabsForm&) = delete;

    TForm* Form() const noexcept { return form_; }
    // Takes every wrapper off its control.
    void Release();

private:
    struct TWrappers;
    TForm* form_ = nullptr;
    std::unique_ptr<TWrappers> wrappers_;
};
