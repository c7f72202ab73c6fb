#pragma once
// A program with the window skinning and the skinning tests' skin (the
// benchmarks and the screenshot demos): the units started as the program
// starts them, and the skin written into a folder and loaded by a manager
// as the default one.
//
//   StartSkinningUnits();
//   TsSkinManager manager(nullptr);
//   if (!LoadSkinningSkin(manager, folder)) ...

#include <filesystem>

#include "SkinningTestSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/UiUnits.h"
#include "skinning/startup/SkinningUnits.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"

namespace skinningtest {

// The framework's, the skins' and the window skinning's units registered and started.
inline void StartSkinningUnits() {
    RegisterUiUnits();
    RegisterSkinsUnits(Units(), SkinningLayerUnits());
    RegisterSkinningUnits(Units());
    InitializeUnits();
}

// The skinning skin written into Folder and loaded by Manager, made the
// default manager; whether the skin is active.
inline bool LoadSkinningSkin(TsSkinManager& manager, const std::filesystem::path& folder) {
    skintest::WriteSkinFolder(MakeSkinningSkin(), folder);
    manager.SetSkinDirectory(String::FromUtf8(folder.string()));
    manager.SetIsDefault(true);
    manager.SetSkinName(String::FromUtf8(kSkinningSkinName));
    return manager.SkinData->Active;
}

} // namespace skinningtest
