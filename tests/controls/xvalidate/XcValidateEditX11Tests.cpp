// The validate edit on a real X server (Qt's xcb platform, no window
// manager): keys typed through the server into a dfInteger edit keep only
// the digits and a leading "-", and a right click shows the standard edit
// menu, whose Chinese captions leave ink on the root window.

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "XServerAccess.h"
#include "XcbDesktopEnvironment.h"
#include "controls/XcEditFixture.h"
#include "controls/XcFixedEditPopUp.h"
#include "platform/ui/Menus.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/menus/Menus.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbValidateEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("controls_xvalidate_tests"));

class XcValidateEditX11Test : public XcEditTest {
protected:
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            SettleDesktop();
            QGuiApplication::sync();
        }
    }
    // Settles until Done holds, for two seconds at most: a loaded server delivers late.
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    unsigned long XWindowOf(HWND window) { return InstalledQtPresenter()->WindowOf(window)->winId(); }
};

TEST_F(XcValidateEditX11Test, KeysTypedThroughTheServerKeepDigitsAndALeadingMinus) {
    TXcValidateEdit* edit = NewEdit();
    edit->SetAllowEmpty(true);
    edit->SetEditText(u"");
    Settle();
    edit->SetFocus();
    ASSERT_TRUE(SettleUntil([&] { return edit->Focused(); }));
    XTypeKeys(XWindowOf(form->Handle()), {"minus", "1", "minus", "2", "a", "3", "plus"});
    SettleUntil([&] { return edit->Text().Length() >= 4; });
    Settle();
    EXPECT_EQ(edit->Text(), String(u"-123"));
}

TEST_F(XcValidateEditX11Test, TheRightClickMenuShowsItsChineseCaptionsOnTheRootWindow) {
    TXcValidateEdit* edit = NewEdit();
    edit->SetValue(42);
    Settle();
    TPopupMenu* menu = XcStandardEditMenu(edit);
    // Eight captions draw far more dark pixels than this; fewer is a menu the server shows half painted.
    constexpr size_t kCaptionsInk = 50;
    size_t ink = 0, pixels = 0;
    int attempts = 0;
    std::function<void()> look = [&] {
        RECT first{}, last{};
        if (GetMenuItemRect(nullptr, menu->Handle(), 0, &first) && GetMenuItemRect(nullptr, menu->Handle(), 7, &last)) {
            QGuiApplication::sync();
            const std::vector<uint32_t> shown = XRootPixels(first.left, first.top, last.right, last.bottom);
            pixels = shown.size();
            // The captions' strokes are the darkest pixels of the menu.
            ink = size_t(std::count_if(shown.begin(), shown.end(), [](uint32_t p) {
                return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 0x60;
            }));
        }
        if (ink <= kCaptionsInk && ++attempts < 20)
            QTimer::singleShot(50, look);
        else
            DesktopPress(VK_ESCAPE);
    };
    QTimer::singleShot(50, look);
    const TPoint at = edit->ClientToScreen({5, 5});
    edit->Perform(WM_CONTEXTMENU, WPARAM(edit->Handle()), MAKELPARAM(at.X, at.Y));
    Settle();
    EXPECT_GT(pixels, 0u) << "the menu was on the screen";
    EXPECT_GT(ink, kCaptionsInk) << "the captions' strokes";
    EXPECT_EQ(menu->Items()->Items(7)->Caption(), String(u"全选(&A)"));
}

} // namespace
