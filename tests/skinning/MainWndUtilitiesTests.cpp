// What the wrappers share besides hooking: visual styles switched off only
// where a theme library is there and the window is no dialog's, the window's
// geometry in its parent, messages to the direct child windows only, the
// top-level window asked to adapt its controls, the state-image test, and
// published properties of wrapped controls read and set by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/wrappers/WrapperBase.h"

namespace mainwndutilitiestest {

// Exercises the wrapper helpers on real windows. The fixture builds a small tree, a popup with two
// children and a grandchild under the first, whose window procedure writes the handle of a window
// into the shared list probed when a probe message or an adapt request reaches it. Theme calls are
// caught by swapping the global library handle and function pointer for a recorder during one
// scope. Both lists are file-wide, so the scope and the fixture clear them before a test reads
// them.
constexpr UINT kProbe = WM_USER + 43;

// The theme calls a wrapper makes, while a stand-in theme library is "loaded".
struct TThemeCall {
    HWND window;
    bool blank; // " ", " " (styles off) rather than null, null (styles back)
};
std::vector<TThemeCall> themeCalls;

HRESULT RecordSetWindowTheme(HWND window, LPCWSTR appName, LPCWSTR classList) {
    // The pointers are tested before the views are built, because a string view made from a null
    // pointer is undefined. Only a single space in both arguments counts as blank.
    themeCalls.push_back({window, appName && classList && std::u16string_view(appName) == u" " &&
                                      std::u16string_view(classList) == u" "});
    return 0;
}

class TThemeLibraryScope {
public:
    TThemeLibraryScope() : library_(ThemeLibrary), proc_(SetWindowThemeProc) {
        // The handle only has to be non-null to stand for a loaded library; the theme calls
        // themselves go to the recorder.
        ThemeLibrary = HMODULE(uintptr_t(0x1000));
        SetWindowThemeProc = &RecordSetWindowTheme;
        themeCalls.clear();
    }
    // Runs also when a failed ASSERT leaves the test early, so the made-up handle does not reach
    // later tests.
    ~TThemeLibraryScope() {
        ThemeLibrary = library_;
        SetWindowThemeProc = proc_;
    }

private:
    HMODULE library_;
    TSetWindowThemeProc proc_;
};

// A window class whose windows note the probe messages they get.
std::vector<HWND> probed;
LRESULT ProbedProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The command is read from wParam only for SkinMessage; in other messages wParam means
    // something else and could match by chance.
    if (msg == kProbe || (msg == SkinMessage && SkinCommandOf(wParam) == SkinCmdAdaptChildren)) probed.push_back(window);
    return DefWindowProcW(window, msg, wParam, lParam);
}

class MainWndUtilities : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ProbedProc;
        wc.lpszClassName = u"MainWndUtilitiesProbe";
        // The result is not checked: registering a name that is already taken just fails, and the
        // windows then use the class registered before.
        RegisterClassW(&wc);
        probed.clear();
        top_ = Make(nullptr, WS_POPUP | WS_VISIBLE, {40, 30, 240, 180});
        child_ = Make(top_, WS_CHILD | WS_VISIBLE, {15, 12, 135, 72});
        grandchild_ = Make(child_, WS_CHILD | WS_VISIBLE, {3, 4, 33, 24});
        second_ = Make(top_, WS_CHILD | WS_VISIBLE, {5, 90, 55, 110});
    }
    void TearDown() override {
        // Destroying the top window destroys its children and grandchild too, so one call is
        // enough.
        DestroyWindow(top_);
        TSkinningTest::TearDown();
    }
    static HWND Make(HWND parent, DWORD style, RECT r) {
        // The rectangle holds edges, while the call wants a size: {3, 4, 33, 24} becomes a window
        // at (3, 4) of 30 by 20.
        return CreateWindowExW(0, u"MainWndUtilitiesProbe", nullptr, style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    }

    HWND top_ = nullptr, child_ = nullptr, grandchild_ = nullptr, second_ = nullptr;
};

TEST_F(MainWndUtilities, VisualStylesGoOffOnlyOutsideDialogsAndComeBackWhenTheWrapperGoes) {
    TThemeLibraryScope themes;
    const struct {
        const char* name;
        const char16_t* section;
        bool dialogMode;
        bool stylesOff;
    } cases[] = {
        {"edit", u"EDIT", false, true},
        {"dialog section", u"DIALOG", false, false},
        {"while a dialog is wrapped", u"EDIT", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        themeCalls.clear();
        // Set only around the constructor, so what the wrapper sees is the mode at its creation;
        // DlgMode must still hold it after the global is back to false.
        DialogMode = c.dialogMode;
        auto* wrapper = new TacMainWnd(child_, nullptr, &Manager(), c.section);
        DialogMode = false;
        EXPECT_EQ(wrapper->DlgMode, c.dialogMode);
        ASSERT_EQ(themeCalls.size(), c.stylesOff ? 1u : 0u);
        if (c.stylesOff) {
            EXPECT_EQ(themeCalls[0].window, child_);
            EXPECT_TRUE(themeCalls[0].blank);
        }
        // Freed while still attached: unhooked, and the styles are given back.
        themeCalls.clear();
        delete wrapper;
        EXPECT_EQ(GetWndWrapper(child_), nullptr);
        // One call is expected in all three cases, also in the two where the styles were never
        // switched off.
        ASSERT_EQ(themeCalls.size(), 1u);
        EXPECT_FALSE(themeCalls[0].blank);
    }
}

TEST_F(MainWndUtilities, GeometryIsTheWindowsPlaceInItsParent) {
    HWND parent = nullptr;
    TRect rect, parentRect;
    TPoint pos;
    TSize size;
    GetWndGeometry(grandchild_, parent, rect, pos, size, parentRect);
    EXPECT_EQ(parent, child_);
    // Position is counted from the parent's corner and so equals the coordinates given at
    // creation, whereas both rectangles below are in screen coordinates.
    EXPECT_EQ(pos, (TPoint{3, 4}));
    EXPECT_EQ(size, (TSize{30, 20}));
    RECT screen{};
    GetWindowRect(grandchild_, &screen);
    EXPECT_EQ(rect, (TRect{screen.left, screen.top, screen.right, screen.bottom}));
    GetWindowRect(child_, &screen);
    EXPECT_EQ(parentRect, (TRect{screen.left, screen.top, screen.right, screen.bottom}));
}

TEST_F(MainWndUtilities, MessagesPassToTheDirectChildWindowsOnly) {
    TMessage message{kProbe, 0, 0, 0};
    PassToChildren(nullptr, top_, message);
    // The grandchild is missing on purpose: it would note the message too if it were passed
    // further down. Sorting both lists keeps the order of delivery out of the check.
    std::vector<HWND> expected{child_, second_};
    std::sort(probed.begin(), probed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(probed, expected);
}

TEST_F(MainWndUtilities, TheTopLevelWindowIsAskedToAdaptItsControls) {
    // Starts two levels down, so the helper has to climb past child_, which would also note the
    // request if it were sent there.
    AskTopLevelToAdapt(grandchild_);
    EXPECT_EQ(probed, std::vector<HWND>{top_});
}

TEST_F(MainWndUtilities, StateImagesNeedABorderWithSeveralImagesOrASectionWithSeveralStates) {
    const struct {
        const char* section;
        bool expected;
    } cases[] = {{"EDIT", true}, {"PANEL", false}, {"NO SUCH SECTION", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        TsCommonData data(nullptr, false);
        data.SetSkinSection(String(c.section));
        EXPECT_EQ(HasStateImages(&data), c.expected);
    }
    // Without data the answer is false, as for a section the skin does not have.
    EXPECT_FALSE(HasStateImages(nullptr));
}

TEST_F(MainWndUtilities, PublishedPropertiesAreReadAndSetByNameWhenPresent) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* edit = new TEdit(form.get());
    edit->SetColor(clWindow);
    SetOrdPropIfPresent(edit, u"Tag", 17);
    EXPECT_EQ(edit->Tag(), 17);
    SetOrdPropIfPresent(edit, u"NoSuchProperty", 3);      // nothing, no exception
    SetOrdPropIfPresent(edit, u"Font", 3);                // a class, not an ordinal: left alone
    EXPECT_NE(edit->Font(), nullptr);
    // clWindow names a system colour and is no RGB value itself, so the property's value has to be
    // resolved before it is returned.
    EXPECT_EQ(GetColorPropRGB(edit, u"Color"), ColorToRGB(clWindow));
    // Zero is also the RGB value of black, so a caller cannot tell a missing property or object
    // from a black one.
    EXPECT_EQ(GetColorPropRGB(edit, u"NoSuchProperty"), 0u);
    EXPECT_EQ(GetColorPropRGB(nullptr, u"Color"), 0u);
}

} // namespace mainwndutilitiestest
