#pragma once
// Small questions the painting, sizing and visibility handlers of a skinned
// form ask about its form and window.

#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace skinning::formmessages {

// The form's window is being made (the form's own state keeps fsCreating
// until it is loaded, which a form built in code never is).
inline bool FormBeingCreated(const TsSkinProvider& provider) {
    return provider.Form->ControlState().Contains(csCreating);
}

inline bool IsMDIChild(const TsSkinProvider& provider) { return provider.Form->FormStyle() == fsMDIChild; }
inline bool IsMDIForm(const TsSkinProvider& provider) { return provider.Form->FormStyle() == fsMDIForm; }

// An MDI main form whose active child is maximized (that child's frame shows in it).
inline bool ShowsMaximizedMDIChild(const TsSkinProvider& provider) {
    TCustomForm* child = ActiveMDIChildOf(provider.Form);
    return child && child->WindowState() == wsMaximized;
}

// A maximized MDI child of another skinned MDI form, which shows its icon,
// caption and buttons in its own frame instead.
inline bool MaximizedInSkinnedMDIForm(const TsSkinProvider& provider) {
    return provider.Form && IsMDIChild(provider) && provider.Form->WindowState() == wsMaximized && MDISkinProvider &&
           MDISkinProvider != &provider;
}

// The form's manager has its form-hide animation switched on.
inline bool FormHideAnimationActive(const TsSkinManager* manager) {
    return manager && manager->AnimEffects && manager->AnimEffects->FormHide->Active;
}

} // namespace skinning::formmessages
