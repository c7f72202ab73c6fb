#pragma once
// The tests' own skin, built once and loaded by a new manager from a stored
// skin; a load that shows a message box fails the test.

#include <gtest/gtest.h>

#include <memory>

#include "TestSkinBuilder.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/ui/MessageBoxService.h"
#include "skins/SkinManager.h"
#include "skins/StoredSkins.h"

namespace skintest {

inline std::unique_ptr<TsSkinManager> LoadedTestSkin() {
    static const TTestSkin skin = MakeTestSkin();
    auto manager = std::make_unique<TsSkinManager>(nullptr);
    StoreTestSkin(skin, *manager->InternalSkins()->Add());
    TRecordingMessageBoxes boxes;
    TMessageBoxServiceScope scope(boxes);
    manager->SetSkinName(String::FromUtf8(skin.Settings.Name));
    for (const auto& box : boxes.Boxes) ADD_FAILURE() << "load: " << box.Text.ToUtf8();
    return manager;
}

} // namespace skintest
