#pragma once
// The skinning skin written into a bench folder of its own and loaded by
// Manager as the default manager; the folder (the bench removes it at its
// end), empty (and said) when the skin did not load.

#include <cstdio>
#include <filesystem>

#include "BenchFolder.h"
#include "SkinningTestSkin.h"
#include "skins/SkinManager.h"

inline std::filesystem::path LoadSkinningBenchSkin(TsSkinManager& manager, const char* benchName) {
    const std::filesystem::path folder = NewBenchFolder(benchName);
    if (folder.empty()) return {};
    skintest::WriteSkinFolder(skinningtest::MakeSkinningSkin(), folder);
    manager.SetSkinDirectory(String::FromUtf8(folder.string()));
    manager.SetIsDefault(true);
    manager.SetSkinName(String::FromUtf8(skinningtest::kSkinningSkinName));
    if (manager.SkinData->Active) return folder;
    std::fprintf(stderr, "the skinning skin did not load\n");
    return {};
}
