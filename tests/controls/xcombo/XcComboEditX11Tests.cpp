// The pickers on a real X server (Qt's xcb platform, no window manager): the
// combo edit's popup is an override-redirect window right under the edit, a
// click outside it closes it without taking its value, and the root window
// shows the file edit's folder glyph and the drop-down arrow on the buttons.

#include <chrono>

#include <QGuiApplication>

#include "controls/XcComboEditFixture.h"
#include "controls/XcFilenameEdit.h"
#include "platform/win/backend/qt/QtDesktop.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "XServerProbe.h"
#include "XcbDesktopEnvironment.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbComboEnvironment = testing::AddGlobalTestEnvironment(
    new TXcbDesktopEnvironment("controls_xcombo_tests", TXcbDesktopEnvironment::TEvents::CoreOnly));

class XcComboEditX11Test : public XcComboEditTest {
protected:
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            SettleDesktop();
            QGuiApplication::sync();
            x_.Sync();
        }
    }
    static unsigned long XWindowOf(HWND window) { return InstalledQtPresenter()->WindowOf(window)->winId(); }

    TXServerProbe x_{600, 400, 100, 100};
};

TEST_F(XcComboEditX11Test, ThePopupIsAnOverrideRedirectWindowUnderTheEditAndAClickOutsideClosesItUnaccepted) {
    TXcTestComboEdit* edit = NewEdit(form, 20, 20);
    Settle();
    const TRect e = WindowRect(edit);
    edit->OpenDropDown(true);
    Settle();
    const unsigned long popup = XWindowOf(edit->popup->Handle());
    EXPECT_TRUE(x_.OverrideRedirect(popup));
    EXPECT_EQ(x_.RootRect(popup), (TXRootRect{e.Right - 150, e.Bottom, e.Right, e.Bottom + 100}));

    x_.Click(XWindowOf(form->Handle()), 300, 250);
    // Qt reads the click on its own thread: on a busy machine it may come after a few rounds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        Settle();
    } while (edit->PopupVisible() && std::chrono::steady_clock::now() < deadline);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->popup->reports, 1);
    EXPECT_EQ(edit->Text(), String()) << "not accepted";
}

TEST_F(XcComboEditX11Test, TheRootWindowShowsTheFolderGlyphAndTheDropDownArrowOnTheButtons) {
    auto* file = NewEdit<TXcFilenameEdit>(form, 20, 20);
    TXcTestComboEdit* dropDown = NewEdit(form, 20, 60);
    dropDown->SetImageKind(ikDropDown);
    Settle();
    const auto buttonPixels = [&](TXcCustomComboEdit* edit) {
        const TPoint origin = edit->EditButton()->ClientToScreen({0, 0});
        return x_.RootPixels({origin.X, origin.Y, origin.X + edit->EditButton()->Width(),
                              origin.Y + edit->EditButton()->Height()});
    };
    const auto count = [](const std::vector<uint32_t>& pixels, uint32_t color) {
        return std::count(pixels.begin(), pixels.end(), color);
    };
    const std::vector<uint32_t> folder = buttonPixels(file);
    EXPECT_GT(count(folder, 0xFFFF00), 10) << "the folder's yellow";
    EXPECT_EQ(count(folder, 0xFF00FF), 0) << "its key colour is transparent";
    EXPECT_GT(count(buttonPixels(dropDown), 0x000000), 5) << "the arrow's black";
}

} // namespace
