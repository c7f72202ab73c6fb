#pragma once
// The skinning demos' start: the units the program starts, and the skinning
// tests' skin written into a temporary folder of the demo's own and loaded
// by Manager as the default manager, which skins only the forms given a
// provider (the standard forms and dialogs not); at the end the units
// finished and the folder removed.
//
//   skinningtest::StartSkinningUnits();   // SkinningSkinStart.h
//   const std::filesystem::path folder = LoadSkinningDemoSkin(*manager, "skinning");
//   ...
//   FinishSkinningDemo(folder);

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "SkinningSkinStart.h"
#include "platform/win/backend/qt/QtDesktop.h"
#include "skins/SkinManager.h"


inline std::filesystem::path LoadSkinningDemoSkin(TsSkinManager& manager, const char* demo) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ostrel-" + std::string(demo) + "-demo-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    manager.SetSkinningRules({srThirdParty});
    const bool loaded = skinningtest::LoadSkinningSkin(manager, folder);
    std::printf("skin %s loaded: %s\n", skinningtest::kSkinningSkinName, loaded ? "yes" : "no");
    return folder;
}

// At the demo's end: the units finished, the desktop uninstalled, the skin's folder removed.
inline void FinishSkinningDemo(const std::filesystem::path& folder) {
    FinalizeUnits();
    UninstallQtDesktop();
    std::filesystem::remove_all(folder);
}
