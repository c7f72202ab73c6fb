/*
 * Checks the popup form of an alert: its labels and glyphs, its painting, and what the mouse and
 * keyboard do to it. The fixture holds one alert and shows it again for each set of options, then
 * a test sends messages to a control or works through the simulated desktop. Painting is checked
 * by letting the form or a control draw into a bitmap and reading pixels or whole rows. Tests that
 * send input through the desktop must pump the messages before they look at the result, while
 * those that call Perform see it at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/DesktopAlertFixture.h"
#include "controls/XcDesktopAlertButton.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/Menus.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/text/Text.h"

namespace {

// A drop-down menu that notes where it showed and the alert's end interval meanwhile.
class TXcAlertRecordingMenu : public TPopupMenu {
public:
    // The handler is borrowed from the alert, which therefore has to be alive whenever the menu
    // pops.
    TXcAlertRecordingMenu(TComponent* owner, TXcCustomDesktopAlertStyleHandler* handler)
        : TPopupMenu(owner), handler_(handler) {}
    void Popup(int x, int y) override {
        shownAt.push_back({x, y});
        // Read inside the call because the interval is put back as soon as the menu returns;
        // afterwards the test could not see that it had changed.
        endIntervalWhileShown = handler_->EndInterval();
    }
    std::vector<TPoint> shownAt;
    // Starts at 1 so that a 0 proves Popup ran and found the fade held.
    uint32_t endIntervalWhileShown = 1;

private:
    TXcCustomDesktopAlertStyleHandler* handler_;
};

// The shell's 270 x 150 alert, shown by the tests.
class XcDesktopAlertFormTest : public XcDesktopAlertTest {
protected:
    void SetUp() override {
        XcDesktopAlertTest::SetUp();
        ShellAlert(&alert);
    }
    // Options are set before Execute, so they apply to this showing. The alert owns the returned
    // form, and a test may keep the pointer over later calls because the alert shows the same form
    // again.
    TXcFormDesktopAlert* Shown(TXcDesktopAlertOptions options = kXcAllDesktopAlertOptions) {
        alert.SetOptions(options);
        alert.Execute();
        return alert.AlertForm();
    }
    static void Mouse(TControl* control, UINT message, int x, int y) {
        // The casts to WORD keep the low 16 bits of each coordinate, so a negative value would not
        // spill into the other half.
        control->Perform(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(WORD(x), WORD(y)));
    }

    // A label painted alone into a bitmap of its size.
    static std::unique_ptr<TDibDc> PaintedLabel(TControl* label) {
        auto dib = std::make_unique<TDibDc>(label->Width(), label->Height());
        label->Perform(WM_PAINT, WPARAM(dib->dc));
        return dib;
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
        // The colour is stored as blue, green, red, so this is a dark blue.
        EXPECT_EQ(message->HotTrackFont()->Color(), TColor(0x800000));
        EXPECT_TRUE(message->WordWrap());
    }
}

TEST_F(XcDesktopAlertFormTest, AMessageWordWiderThanTheLineBreaksSoItsEndShows) {
    // A file's path without blanks is one word, about twice the label's width.
    alert.SetMessageText(u"/home/user/Videos/Conversion/holiday-by-the-sea-2026-12-15-the-whole-day.mp4 点我打开目录.");
    // Taller than the usual 150 pixels, to give the message room for three lines and more.
    alert.Location()->SetHeight(250);
    TXcLabel* message = Shown()->MessageLabel();
    const std::unique_ptr<TDibDc> painted = PaintedLabel(message);
    TEXTMETRICW metrics{};
    // The line height is measured with the label's own font, and the former object is selected
    // again so the font does not stay in use by the bitmap's device context.
    const HGDIOBJ was = SelectObject(painted->dc, ToGdiObject(message->Font()->Handle()));
    GetTextMetricsW(painted->dc, &metrics);
    SelectObject(painted->dc, was);
    const int lineHeight = metrics.tmHeight;
    ASSERT_GT(lineHeight, 0);
    // The path over two lines, then the words after it.
    EXPECT_GE(message->Height(), 3 * lineHeight);
    // The bottom right corner serves as the ground colour, since the text does not reach that
    // pixel; any pixel that differs from it counts as ink.
    const COLORREF background = painted->At(message->Width() - 1, message->Height() - 1);
    // The second condition keeps the scan inside the bitmap. If the label is too low for three
    // lines, the height check above reports that and the loop stops early instead of reading past
    // the end.
    for (int line = 0; line < 3 && (line + 1) * lineHeight <= message->Height(); ++line) {
        bool inked = false;
        for (int y = line * lineHeight; y < (line + 1) * lineHeight && !inked; ++y)
            for (int x = 0; x < message->Width() && !inked; ++x) inked = painted->At(x, y) != background;
        EXPECT_TRUE(inked) << "line " << line;
    }
}

TEST_F(XcDesktopAlertFormTest, TheDropDownGlyphPopsItsMenuOnThePressAndHoldsTheFadeMeanwhile) {
    // The menu watches the same style options that the glyph must change while the menu is open.
    auto* menu = new TXcAlertRecordingMenu(mainForm, alert.StyleOptions());
    alert.SetDropDownMenu(menu);
    TXcDesktopAlertButton* glyph = Shown()->DropDownButton();
    ASSERT_TRUE(glyph->Visible());
    const uint32_t endInterval = alert.StyleOptions()->EndInterval();
    // Needed for the checks below: with an interval of 0 from the start, holding the fade and
    // restoring it would look the same.
    ASSERT_NE(endInterval, 0u);
    int clicks = 0;
    glyph->OnClick = [&](TObject*) { ++clicks; };
    Mouse(glyph, WM_LBUTTONDOWN, 5, 5);
    // The press alone has opened the menu, without any release.
    ASSERT_EQ(menu->shownAt.size(), 1u);
    EXPECT_EQ(menu->shownAt[0], glyph->ClientToScreen({0, glyph->Height()}));
    EXPECT_EQ(menu->endIntervalWhileShown, 0u) << "no fade while the menu is open";
    // The hold must end with the menu, or the alert would not fade again.
    EXPECT_EQ(alert.StyleOptions()->EndInterval(), endInterval);
    EXPECT_EQ(alert.StyleOptions()->State(), aasHiding) << "the pointer is away: the alert goes";
    EXPECT_FALSE(glyph->Pressed());
    EXPECT_EQ(clicks, 0) << "opening the menu is not a click";
}

TEST_F(XcDesktopAlertFormTest, TheCloseGlyphClosesOnAReleaseOverItOnly) {
    TXcDesktopAlertButton* close = Shown()->CloseButton();
    Mouse(close, WM_LBUTTONDOWN, 5, 5);
    // A press that leaves the glyph before the release is given up. The messages go straight to
    // the control, so the point may lie below it, as it does when a control has captured the
    // mouse.
    Mouse(close, WM_MOUSEMOVE, 5, 40);
    Mouse(close, WM_LBUTTONUP, 5, 40);
    EXPECT_TRUE(alert.AlertForm()->AlertFormVisible());
    Mouse(close, WM_LBUTTONDOWN, 5, 5);
    Mouse(close, WM_LBUTTONUP, 5, 5);
    EXPECT_FALSE(alert.AlertForm()->AlertFormVisible());
}

TEST_F(XcDesktopAlertFormTest, AHotGlyphIsFramedAndFilledAndDarkerWhilePressed) {
    TXcDesktopAlertButton* close = Shown()->CloseButton();
    // Pixel (0, 0) stands for the frame and (1, 1) for the fill next to it, which the glyph's
    // drawing does not reach.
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

TEST_F(XcDesktopAlertFormTest, TheCloseGlyphDrawsACross) {
    TXcDesktopAlertButton* close = Shown()->CloseButton();
    TDibDc dib(close->Width(), close->Height());
    close->Perform(WM_PAINT, WPARAM(dib.dc));
    std::vector<std::string> rows;
    // Takes rows and columns 4 to 10, a 7 x 7 area that has the cross in its middle and an empty
    // row above and below.
    for (int y = 4; y < 11; ++y)
        rows.push_back(dib.Row(y, {{RGB(255, 255, 255), '.'}, {ColorToRGB(clWindowText), '#'}}).substr(4, 7));
    // Ink and its smoothed edge alike.
    for (std::string& row : rows) std::replace(row.begin(), row.end(), '?', '#');
    EXPECT_EQ(rows, (std::vector<std::string>{".......", ".##.##.", ".#####.", "..###..", ".#####.", ".##.##.",
                                              "......."}));
}

// The form painted whole into a bitmap of its size.
struct TXcPaintedAlert : TDibDc {
    // The bitmap takes its size from the form before the form paints, so the form must have its
    // final bounds by then.
    explicit TXcPaintedAlert(TXcCustomFormDesktopAlert* form) : TDibDc(form->Width(), form->Height()) {
        form->Perform(WM_PAINT, WPARAM(dc));
    }
    // The runs of equal colour down column X from Top to Bottom (exclusive).
    int RunsDown(int x, int top, int bottom) const {
        // A column has at least one run, and each change of colour between neighbours adds one:
        // three rows coloured a, a, b give 2.
        int runs = 1;
        for (int y = top + 1; y < bottom; ++y) runs += At(x, y) != At(x, y - 1);
        return runs;
    }
};

TEST_F(XcDesktopAlertFormTest, TheBodyHasABandPerPixelUpTo255PixelsAndElse32) {
    struct Case {
        int height;
        int bands;
    } const cases[] = {{100 + 10, 100}, {300 + 10, 32}};
    for (const Case& c : cases) {
        alert.Location()->SetHeight(c.height);
        TXcFormDesktopAlert* form = Shown();
        // Black to white: every band has a colour of its own.
        form->SetColors(0x0000FF, 0xFF0000, 0x000000, 0xFFFFFF, 0x00FF00);
        const TXcPaintedAlert painted(form);
        // Column 2 lies inside the frame, and the range from row 9 up to but not including the
        // last row leaves out strip and frame.
        EXPECT_EQ(painted.RunsDown(2, 9, c.height - 1), c.bands) << c.height;
        EXPECT_EQ(painted.At(2, 9), RGB(0, 0, 0));
        EXPECT_EQ(painted.At(2, c.height - 2), RGB(255, 255, 255));
        EXPECT_EQ(painted.At(0, c.height - 1), RGB(0, 255, 0)) << "the frame";
    }
}

TEST_F(XcDesktopAlertFormTest, TheCaptionStripShowsTheGripOnlyWhenTheAlertMoves) {
    const COLORREF shadow = 0x808080, light = 0xF8FCF8, corner = 0xB8BCB8;
    struct Case {
        TXcDesktopAlertOptions options;
        bool grip;
    } const cases[] = {{{daoCanMove}, true}, {{daoCanMove, daoCanMoveAnywhere}, true}, {{daoCanClose}, false}};
    for (const Case& c : cases) {
        const TXcPaintedAlert painted(Shown(c.options));
        // Ten dots from 20 pixels left of the middle: a 2 x 2 shadow, its light copy
        // one pixel down and right, and the copy's top-left corner pixel.
        std::vector<std::string> rows;
        // The cut starts at column 270 / 2 - 20 = 115 and is 40 wide, which is ten dots of 4
        // columns: 3 for the dot with its light copy and 1 for the gap.
        for (int y = 3; y < 6; ++y)
            rows.push_back(painted.Row(y, {{shadow, 'S'}, {light, 'L'}, {corner, 'C'}}).substr(270 / 2 - 20, 40));
        std::vector<std::string> expected;
        for (const char* dot : {"SS??", "SCL?", "?LL?"}) {
            std::string row;
            // Without a grip none of the three colours may occur in the area, so each place reads
            // '?'.
            for (int i = 0; i < 10; ++i) row += c.grip ? dot : "????";
            expected.push_back(row);
        }
        EXPECT_EQ(rows, expected) << c.grip;
    }
}

// A point drags when the form answers the hit test with HTCAPTION, because the window system then
// moves the window as if by its title bar. The test asks for that answer alone and performs no
// drag.
TEST_F(XcDesktopAlertFormTest, APressDragsTheFormOnItsStripOrAnywhereButOnItsControls) {
    TXcFormDesktopAlert* form = Shown();
    struct Case {
        const char* where;
        TPoint point;
        TXcDesktopAlertOptions options;
        bool drags;
    };
    const TPoint body{150, 130}; // below the message, which grows with the form
    // Three pixels inside the control's corner, in the form's client coordinates.
    const auto inside = [](TControl* control) { return TPoint{control->Left() + 3, control->Top() + 3}; };
    const TPoint message = inside(form->MessageLabel());
    const TPoint header = inside(form->HeaderLabel());
    const TPoint image = inside(form->Image());
    const TPoint glyph = inside(form->CloseButton());
    const TXcDesktopAlertOptions anywhere{daoCanMove, daoCanMoveAnywhere, daoCanClose};
    // The first two cases mark the edge of the strip: row 8 still drags and row 9 does not. With
    // moving anywhere the body drags too, but the labels, the picture and the close glyph keep
    // their own presses.
    const Case cases[] = {
        {"strip", {150, 8}, {daoCanMove}, true},       {"below the strip", {150, 9}, {daoCanMove}, false},
        {"strip, fixed", {150, 4}, {daoCanClose}, false}, {"body", body, {daoCanMove}, false},
        {"body, anywhere", body, anywhere, true},        {"message", message, anywhere, false},
        {"header", header, anywhere, false},             {"image", image, anywhere, false},
        {"close glyph", glyph, anywhere, false},
    };
    for (const Case& c : cases) {
        // Shown again for each case, so the form works with that case's options.
        Shown(c.options);
        const TPoint screen = form->ClientToScreen(c.point);
        // A hit test carries screen coordinates, unlike the client coordinates of most mouse
        // messages, hence the conversion above.
        const LRESULT hit = SendMessageW(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.X), WORD(screen.Y)));
        EXPECT_EQ(hit == HTCAPTION, c.drags) << c.where;
    }
}

// A press and release on the body is a click, also when it is quicker than
// the alert's handling of the press; a drag moves the alert while the button
// is held and no further.
TEST_F(XcDesktopAlertFormTest, AClickOnTheBodyMovesNothingAndADragMovesTheAlertOnlyWhileHeld) {
    const TMovingDesktopScope desktop;
    TXcFormDesktopAlert* form = Shown();
    const TRect placed = form->BoundsRect();
    const TPoint body = form->ClientToScreen({20, 120}); // left of the message, below the picture
    // The horizontal distance the pointer has to travel from the press before it counts as a drag.
    const int drag = GetSystemMetrics(SM_CXDRAG);
    // Press and release come before the alert handles the press.
    desktop->Press(body);
    desktop->Release(body);
    PumpMessages();
    // The button is already up, so a move this far must leave the alert alone. It would follow the
    // pointer if handling the press late had started a drag.
    desktop->MoveTo({body.X - 300, body.Y - 200});
    PumpMessages();
    EXPECT_EQ(form->BoundsRect(), placed) << "a click";
    EXPECT_EQ(alert.Location()->Position(), dapBottomRight) << "the alert stays on the stack";

    // Pressed elsewhere: no double click.
    const TPoint grip = form->ClientToScreen({20, 60});
    desktop->MoveTo(grip);
    desktop->Press(grip);
    // The first move covers just the threshold and starts the drag. The alert then follows from
    // there, so it ends 100 to the left and 50 up, and the threshold itself is not added.
    desktop->MoveTo({grip.X - drag, grip.Y});
    PumpMessages();
    desktop->MoveTo({grip.X - drag - 100, grip.Y - 50});
    PumpMessages();
    EXPECT_EQ(form->BoundsRect().TopLeft(), (TPoint{placed.Left - 100, placed.Top - 50})) << "dragged";
    desktop->Release({grip.X - drag - 100, grip.Y - 50});
    // A further move after the release checks that the drag has really ended.
    desktop->MoveTo({grip.X - 500, grip.Y - 400});
    PumpMessages();
    EXPECT_EQ(form->BoundsRect().TopLeft(), (TPoint{placed.Left - 100, placed.Top - 50})) << "released";
    EXPECT_EQ(alert.Location()->Position(), dapCustom) << "dragged off the stack";
}

TEST_F(XcDesktopAlertFormTest, WithoutCanCloseAltF4AndTheCloseGlyphDoNothing) {
    // The popup does not normally become active. It has to be the active window here, or Alt+F4
    // would go to another one.
    alert.SetAutoFocus(true);
    struct Case {
        TXcDesktopAlertOptions options;
        bool closes;
    } const cases[] = {{{daoCanMove}, false}, {{daoCanMove, daoCanClose}, true}};
    // The refused case comes first, so its alert is still open when the second one is shown with
    // daoCanClose added.
    for (const Case& c : cases) {
        TXcFormDesktopAlert* form = Shown(c.options);
        EXPECT_EQ(form->CloseButton()->Visible(), c.closes);
        ASSERT_EQ(GetActiveWindow(), form->Handle());
        DesktopPressWith(VK_MENU, VK_F4);
        PumpMessages();
        EXPECT_EQ(form->AlertFormVisible(), !c.closes) << "Alt+F4";
    }
}

TEST_F(XcDesktopAlertFormTest, AWholeFadePaintsOnceAndTheHoverPollRepaintsNothing) {
    // The form exists before the alert is executed, so the counter is in place for the very first
    // paint.
    TXcCustomFormDesktopAlert* form = alert.PopupForm();
    int paints = 0;
    // The capture keeps the handler that was set and the lambda calls it after counting, so the
    // alert still gets its picture.
    form->OnPaint = [&paints, paint = form->OnPaint](TObject* sender) {
        ++paints;
        paint(sender);
    };
    Shown();
    PumpMessages();
    ElapseInTicks(250);
    EXPECT_EQ(paints, 1) << "the fade changes the opacity only";
    // Ten polls, one every 200 milliseconds. A poll that finds nothing changed must not invalidate
    // the form.
    Elapse(200 * 10);
    EXPECT_EQ(paints, 1) << "ten polls of an unhovered alert";
}

TEST_F(XcDesktopAlertFormTest, TheAlertsFontAndTheFormsPropertiesLiveOnThePopup) {
    // The menu is local to the test while the alert belongs to the fixture, so the menu is
    // destroyed first.
    TPopupMenu menu(nullptr);
    alert.SetHint(u"转换完成");
    alert.SetShowHint(true);
    alert.SetPopupMenu(&menu);
    alert.SetBiDiMode(bdRightToLeft);
    // Set on the alert before it is shown: the values have to reach the form and, for the font,
    // the glyphs on it.
    alert.Font()->SetSize(14);
    alert.Font()->SetColor(clMaroon);
    TXcFormDesktopAlert* form = Shown();
    EXPECT_EQ(form->Hint(), u"转换完成");
    EXPECT_TRUE(form->ShowHint());
    EXPECT_EQ(form->PopupMenu(), &menu);
    EXPECT_EQ(form->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(alert.PopupMenu(), &menu);
    EXPECT_EQ(form->Font()->Size(), 14) << "the message's font is the form's";
    EXPECT_EQ(form->Font()->Color(), clMaroon);
    EXPECT_EQ(form->CloseButton()->Font()->Size(), 14) << "and its glyphs'";
    EXPECT_EQ(form->HeaderLabel()->Font()->Style(), TFontStyles{fsBold}) << "the header keeps its own";
    // Set while the alert is open, and expected on the form without another Execute.
    alert.SetParentFont(true);
    EXPECT_TRUE(form->ParentFont());
    // Lets go of the local menu before it is destroyed, since the form lives on.
    form->SetPopupMenu(nullptr);
}

} // namespace
