#pragma once
// Forms that show, hide and minimize at once: the manager's form
// animations of those steps off (a fixture's SetUp).
//
//   skinningtest::StopFormAnimations(Manager());

#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace skinningtest {

inline void StopFormAnimations(TsSkinManager& manager) {
    TacAnimEffects& effects = *manager.AnimEffects;
    effects.FormShow->Active = effects.FormHide->Active = effects.Minimizing->Active = false;
}

} // namespace skinningtest
