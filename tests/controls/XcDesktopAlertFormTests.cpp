#include <gtest/gtest.h>

#include <vector>

#include "controls/DesktopAlertFixture.h"
#include "controls/XcDesktopAlertButton.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/Menus.h"
#include "platform/win/User.h"

namespace {

// A drop-down menu that notes where it showed and the alert's end interval meanwhile.
class TXcAlertRecordingMenu : public TPopupMenu {
public:
    TXcAlertRecordingMenu(TComponent* owner, TXcCustomDesktopAlertStyleHandler* handler)
        : TPopupMenu(owner), handler_(handler) {}
    void Popup(int x, int y) override {
        shownAt.push_back({x, y});
        endIntervalWhileShown = handler_->EndInterval();
    }
    std::vector<TPoint> shownAt;
    uint32_t endIntervalWhileShown = 1;

private:
    TXcCustomDesktopAlertStyleHandler* handler_;
};

class XcDesktopAlertFormTest : public XcDesktopAlertTest {
protected:
    TXcFormDesktopAlert* Shown(TXcDesktopAlertOptions options = kXcAllDesktopAlertOptions) {
        ShellAlert(&alert)->SetOptions(options);
        alert.Execute();
        return alert.AlertForm();
    }
    static void Mouse(TControl* control, UINT message, int x, int y) {
        control->Perform(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(WORD(x), WORD(y)));
    }

    TXcDesktopAlert alert{nullptr};
};

TEST_F(XcDesktopAlertFormTest, TheMessageUnderlinesItselfInTheLinkColourOnlyWhenItCanBeClicked) {
    struct Case {
        TXcDesktopAlertOptions options;
        bool hotTrack;
        TCursor cursor;
    } const cases[] = {{kXcAllDesktopAlertOptions, true, crHandPoint}, {{daoCanClose, daoCanMove}, false, crDefault}};
    for (const Case& c : cases) {
        TXcLabel* message = Shown(c.options)->MessageLabel();
        EXPECT_EQ(message->HotTrack(), c.hotTrack);
        EXPECT_EQ(message->Cursor(), c.cursor);
        EXPECT_EQ(message->HotTrackFont()->Style(), TFontStyles{fsUnderline});
        EXPECT_EQ(message->HotTrackFont()->Color(), TColor(0x800000));
        EXPECT_TRUE(message->WordWrap());
    }
}

TEST_F(XcDesktopAlertFormTest, TheDropDownGlyphPopsItsMenuOnThePressAndHoldsTheFadeMeanwhile) {
    auto* menu = new TXcAlertRecordingMenu(mainForm, alert.StyleOptions());
    alert.SetDropDownMenu(menu);
    TXcDesktopAlertButton* glyph = Shown()->DropDownButton();
    ASSERT_TRUE(glyph->Visible());
    const uint32_t endInterval = alert.StyleOptions()->EndInterval();
    ASSERT_NE(endInterval, 0u);
    int clicks = 0;
    glyph->OnClick = [&](TObject*) { ++clicks; };
    Mouse(glyph, WM_LBUTTONDOWN, 5, 5);
    ASSERT_EQ(menu->shownAt.size(), 1u);
    EXPECT_EQ(menu->shownAt[0], glyph->ClientToScreen({0, glyph->Height()}));
    EXPECT_EQ(menu->endIntervalWhileShown, 0u) << "no fade while the menu is open";
    EXPECT_EQ(alert.StyleOptions()->EndInterval(), endInterval);
    EXPECT_EQ(alert.StyleOptions()->State(), aasHiding) << "the pointer is away: the alert goes";
    EXPECT_FALSE(glyph->Pressed());
    EXPECT_EQ(clicks, 0) << "opening the menu is not a click";
}

TEST_F(XcDesktopAlertFormTest, TheCloseGlyphClosesOnAReleaseOverItOnly) {
    TXcDesktopAlertButton* close = Shown()->CloseButton();
    Mouse(close, WM_LBUTTONDOWN, 5, 5);
    Mouse(close, WM_MOUSEMOVE, 5, 40);
    Mouse(close, WM_LBUTTONUP, 5, 40);
    EXPECT_TRUE(alert.AlertForm()->AlertFormVisible());
    Mouse(close, WM_LBUTTONDOWN, 5, 5);
    Mouse(close, WM_LBUTTONUP, 5, 5);
    EXPECT_FALSE(alert.AlertForm()->AlertFormVisible());
}

TEST_F(XcDesktopAlertFormTest, AHotGlyphIsFramedAndFilledAndDarkerWhilePressed) {
    TXcDesktopAlertButton* close = Shown()->CloseButton();
    const auto paint = [&](COLORREF& frame, COLORREF& fill) {
        TDibDc dib(close->Width(), close->Height());
        close->Perform(WM_PAINT, WPARAM(dib.dc));
        frame = dib.At(0, 0);
        fill = dib.At(1, 1);
    };
    struct Step {
        UINT message;
        COLORREF frame, fill;
    } const steps[] = {{CM_MOUSEENTER, 0x663300, 0xD6BEB5},
                       {WM_LBUTTONDOWN, 0x663300, 0xCC9999},
                       {CM_MOUSELEAVE, RGB(255, 255, 255), RGB(255, 255, 255)}};
    for (const Step& s : steps) {
        if (s.message == WM_LBUTTONDOWN)
            Mouse(close, s.message, 5, 5);
        else
            close->Perform(s.message, 0, LPARAM(close));
        COLORREF frame = 0, fill = 0;
        paint(frame, fill);
        EXPECT_EQ(frame, s.frame) << s.message;
        EXPECT_EQ(fill, s.fill) << s.message;
    }
}

} // namespace
