// The program is made of the platform layer and eight areas, each in folders
// and libraries of its own. Every area must be linked into the program and
// answer for its main class through the run-time type information: the class
// description names the class, descends from the framework's component and
// creates a working instance on a form, the way a form built in code or read
// from a stream gets it.

#include <gtest/gtest.h>

#include <memory>

#include "ShellUnits.h"
#include "app/program/DataModule.h"
#include "controls/XcWizard.h"
#include "engine/AVConverter.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "preview/AVPlayer.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinManager.h"
#include "support/storage/XcAppRegistryStorage.h"
#include "treeview/ViewStringTree.h"

namespace {

struct TProgramArea {
    const char* Area;
    const char* ClassName;
    TClass (*MainClass)();
};

const TProgramArea kProgramAreas[] = {
    {"platform layer", "TForm", &TForm::StaticClass},
    {"conversion engine", "TAVConverter", &TAVConverter::StaticClass},
    {"support libraries", "TXcAppRegistryStorage", &TXcAppRegistryStorage::StaticClass},
    {"tree view", "TViewStringTree", &TViewStringTree::StaticClass},
    {"extended controls and drag-and-drop", "TXcWizard", &TXcWizard::StaticClass},
    {"preview and playback", "TAVPlayer", &TAVPlayer::StaticClass},
    {"application shell", "TdmGlobal", &TdmGlobal::StaticClass},
    {"skin engine and images", "TsSkinManager", &TsSkinManager::StaticClass},
    {"window and control skinning", "TsSkinProvider", &TsSkinProvider::StaticClass},
};

TEST(ProgramAreas, EachAreaCreatesItsMainClassThroughItsClassDescription) {
    const TStartedShellUnits units;
    const auto form = std::make_unique<TForm>(nullptr);
    for (const TProgramArea& area : kProgramAreas) {
        const TClass cls = area.MainClass();
        ASSERT_NE(cls, nullptr) << "the " << area.Area << " has no class description";
        EXPECT_EQ(cls->ClassName().ToUtf8(), area.ClassName) << "the " << area.Area << " names another class";
        EXPECT_TRUE(cls->InheritsFrom(TComponent::StaticClass()))
            << "the " << area.Area << "'s " << area.ClassName << " is no component";
        TComponent* made = nullptr;
        EXPECT_NO_THROW(made = cls->CreateComponent(form.get()))
            << "the " << area.Area << " cannot create its " << area.ClassName;
        if (!made) continue;
        EXPECT_EQ(made->ClassType(), cls) << "the " << area.Area << " created another class";
        EXPECT_EQ(made->Owner(), form.get()) << "the " << area.Area << "'s " << area.ClassName << " has no owner";
        delete made;
    }
    EXPECT_EQ(form->ComponentCount(), 0);
}

} // namespace
