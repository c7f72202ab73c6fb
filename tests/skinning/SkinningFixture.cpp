/*
 * Surrounds each skinning test with a known state and compares the thread's windows before and
 * after it. SetUp records the windows, replaces the global skin message, the clock and the message
 * box service, then writes the skins and creates the manager. Every change of skin passes through
 * Load, which reports message boxes and checks that the requested skin became active. TearDown
 * frees the manager before looking for leftovers, and only then gives the replaced services back.
 */
#include "SkinningFixture.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "FreshTestFolder.h"
#include "KnownDesktop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/win/window/Windows.h"
#include "platform/win/window/WindowProperties.h"

namespace skinningtest {

void AddMenu(TForm* form) {
    auto* menu = new TMainMenu(form);
    auto* item = new TMenuItem(menu);
    item->SetCaption(u"文件");
    menu->Items()->Add(item);
    form->SetMenu(menu);
}

namespace {

// The LPARAM carries the address of the caller's vector, and returning TRUE keeps the enumeration
// going.
BOOL CollectWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// Both skins are written once into the test data folder's "skinning" folder.
const skintest::TTestSkin& Skin(bool variant) {
    // Both skins are built on the first call, whichever is asked for, and the returned references
    // stay valid for later tests.
    static const skintest::TTestSkin plain = MakeSkinningSkin(false), other = MakeSkinningSkin(true);
    return variant ? other : plain;
}

} // namespace

std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumChildWindows(nullptr, &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> WrappedWindows() {
    std::vector<HWND> wrapped;
    // A property whose value is zero reads the same as a missing one, so such a window is not
    // listed.
    for (const HWND window : ThreadWindows())
        if (GetPropW(window, u"ACSBSC")) wrapped.push_back(window);
    return wrapped;
}

void TSkinningTest::SetUp() {
    // Comes before the snapshot, so that windows left by an earlier test do not count as this
    // test's starting state.
    RestoreKnownDesktop();
    windowsBefore_ = ThreadWindows();
    // set_difference in TearDown needs both lists sorted in the same order.
    std::sort(windowsBefore_.begin(), windowsBefore_.end());
    savedSkinMessage_ = SkinMessage;
    SkinMessage = kSkinMessageNumber;
    clock_.emplace(1000);
    Boxes.Boxes.clear();
    boxScope_.emplace(Boxes);
    folder_ = FreshTestFolder("skinning");
    skintest::WriteSkinFolder(Skin(false), folder_);
    skintest::WriteSkinFolder(Skin(true), folder_);
    manager_ = std::make_unique<TsSkinManager>(nullptr);
    manager_->SetSkinDirectory(String::FromUtf8(folder_.string()));
    manager_->SetIsDefault(true);
    // Comes last because the skin is found by name in the directory set above. A fatal failure in
    // here makes the test framework skip the test body.
    Load(kSkinningSkinName);
}

// The assertions return only from this function, so a caller in a test body carries on after a
// failed load.
void TSkinningTest::Load(const char* name) {
    manager_->SetSkinName(String::FromUtf8(name));
    for (const auto& box : Boxes.Boxes) ADD_FAILURE() << "loading " << name << ": " << box.Text.ToUtf8();
    ASSERT_TRUE(manager_->Active() && manager_->SkinData && manager_->SkinData->Active) << name << " is not loaded";
    ASSERT_EQ(manager_->SkinName(), String::FromUtf8(name));
}

void TSkinningTest::ActivateVariant() {
    Load(kSkinningVariantName);
    variant_ = true;
}

// The name is set before the edit runs and is used again for loading, so the edit must leave
// Settings.Name alone.
void TSkinningTest::LoadEditedSkin(const char* name, const std::function<void(skintest::TTestSkin&)>& edit) {
    skintest::TTestSkin skin = MakeSkinningSkin(false);
    skin.Settings.Name = name;
    edit(skin);
    skintest::WriteSkinFolder(skin, folder_);
    Load(name);
    variant_ = false;
}

int TSkinningTest::Section(const char* name) { return manager_->GetSkinIndex(String::FromUtf8(name)); }

const TsGeneralData& TSkinningTest::Gd(const char* name) {
    const int index = Section(name);
    // Throws because an assertion cannot return from a function with a result, and -1 converted to
    // size_t would index far outside the array.
    if (index < 0) throw std::invalid_argument(std::string("the loaded skin has no section ") + name);
    return manager_->gd[size_t(index)];
}

void TSkinningTest::TearDown() {
    // The manager is null when SetUp stopped before creating it.
    if (manager_) {
        manager_->SetActive(false);
        manager_.reset();
    }
    EXPECT_EQ(DefaultManager, nullptr) << "a default manager outlives the test";
    for (const HWND window : WrappedWindows()) ADD_FAILURE() << "window " << window << " is still wrapped";
    std::vector<HWND> after = ThreadWindows();
    std::sort(after.begin(), after.end());
    std::vector<HWND> added;
    // Keeps the windows found only in the later list: {2, 5} before and {2, 5, 9} after gives {9}.
    // A window that has closed since is not reported.
    std::set_difference(after.begin(), after.end(), windowsBefore_.begin(), windowsBefore_.end(),
                        std::back_inserter(added));
    for (const HWND window : added) ADD_FAILURE() << "window " << window << " is left over";
    for (const auto& box : Boxes.Boxes) ADD_FAILURE() << "a message box was shown: " << box.Text.ToUtf8();
    // Released after the manager, so boxes shown during its shutdown are still recorded and
    // reported above.
    boxScope_.reset();
    clock_.reset();
    SkinMessage = savedSkinMessage_;
    // Windows the test left are gone before the next test starts.
    RestoreKnownDesktop();
}

} // namespace skinningtest
