#pragma once
// The skinning tests' fixture: a skin manager that is the default manager,
// with the skinning skin (SkinningTestSkin.h) written into the test's own
// folder and loaded, on a manual clock (timers and Sleep move only when the
// test advances Clock()), with the skin message numbered as after start-up
// (SkinMessage). Tear-down removes the skin and frees the manager,
// then checks that nothing of the skinning is left behind: no window still
// marked as wrapped (the "ACSBSC" property), no default manager, and no
// window of the thread that the test did not start with (glow windows,
// message boxes, forms left open).
//
//   class EditWrapping : public skinningtest::TSkinningTest {};
//   TEST_F(EditWrapping, PaintsTheBorder) {
//       const int edit = Section("EDIT");
//       EXPECT_EQ(Gd("EDIT").States, 3);
//   }

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "SkinningTestSkin.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/MessageBoxService.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

class TForm;

namespace skinningtest {

// Gives Form a main menu of one item.
void AddMenu(TForm* form);

// The windows of the calling thread, top-level windows and their descendants.
std::vector<HWND> ThreadWindows();
// The windows of the calling thread that carry the wrapper property "ACSBSC".
std::vector<HWND> WrappedWindows();

class TSkinningTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TsSkinManager& Manager() { return *manager_; }
    // The skin index of a section; -1 when the skin has none.
    int Section(const char* name);
    const TsGeneralData& Gd(const char* name);
    // Loads the second skin (the variant: same sections, other colours).
    void ActivateVariant();
    // Loads the skinning skin changed by Edit (SkinningTestSkin.h's edits),
    // written under Name into the test's folder; its colours stay the first
    // skin's.
    void LoadEditedSkin(const char* name, const std::function<void(skintest::TTestSkin&)>& edit);
    // Whether the variant is the loaded skin.
    bool VariantActive() const { return variant_; }
    // The colours of a section of the loaded skin.
    const TSectionColours& Colours(const char* section) const { return SectionColours(section, variant_); }
    TManualClock& Clock() { return *clock_; }
    const std::filesystem::path& Folder() const { return folder_; }
    // Message boxes shown meanwhile (none should be: tear-down fails on any).
    TRecordingMessageBoxes Boxes;

private:
    void Load(const char* name);

    std::optional<TManualClock> clock_;
    std::optional<TMessageBoxServiceScope> boxScope_;
    std::filesystem::path folder_;
    std::vector<HWND> windowsBefore_;
    std::unique_ptr<TsSkinManager> manager_;
    bool variant_ = false;
    uint32_t savedSkinMessage_ = 0;
};

} // namespace skinningtest
