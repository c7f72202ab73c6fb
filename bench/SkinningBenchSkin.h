#pragma once
// The skinning skin written into a bench folder of its own and loaded by
// Manager as the default manager; the folder (the bench removes it at its
// end), empty (and said) when the skin did not load.

#include <cstdio>
#include <filesystem>

#include "BenchFolder.h"
#include "SkinningSkinStart.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinManager.h"


inline std::filesystem::path LoadSkinningBenchSkin(TsSkinManager& manager, const char* benchName) {
    const std::filesystem::path folder = NewBenchFolder(benchName);
    if (folder.empty()) return {};
    if (skinningtest::LoadSkinningSkin(manager, folder)) return folder;
    std::fprintf(stderr, "the skinning skin did not load\n");
    return {};
}

// Turns every animation and the glow off, so that a bench measures the painting alone.
inline void StillSkinningBenchManager(TsSkinManager& manager) {
    TacAnimEffects& animations = *manager.AnimEffects;
    for (TacFormAnimation* animation : std::initializer_list<TacFormAnimation*>{
             animations.FormShow.get(), animations.FormHide.get(), animations.DialogShow.get(),
          animations.DialogHide.get(), animations.Minimizing.get(), animations.PageChange.get(),
          animations.SkinChanging.get(), animations.BlendOnMoving.get()})
        animation->Active = false;
    manager.Effects->SetAllowGlowing(false);
}
