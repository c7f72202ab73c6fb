#pragma once
// The skinning demos' skin: the skinning tests' skin written into a
// temporary folder of the demo's own and loaded by Manager as the default
// manager, which skins only the forms given a provider (the standard forms
// and dialogs not). The folder is the demo's to remove at its end.
//
//   const std::filesystem::path folder = LoadSkinningDemoSkin(*manager, "skinning");

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "SkinningTestSkin.h"
#include "skins/SkinManager.h"

inline std::filesystem::path LoadSkinningDemoSkin(TsSkinManager& manager, const char* demo) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ostrel-" + std::string(demo) + "-demo-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    skintest::WriteSkinFolder(skinningtest::MakeSkinningSkin(), folder);
    manager.SetSkinDirectory(String::FromUtf8(folder.string()));
    manager.SetIsDefault(true);
    manager.SetSkinningRules({srThirdParty});
    manager.SetSkinName(String::FromUtf8(skinningtest::kSkinningSkinName));
    std::printf("skin %s loaded: %s\n", skinningtest::kSkinningSkinName, manager.SkinData->Active ? "yes" : "no");
    return folder;
}
