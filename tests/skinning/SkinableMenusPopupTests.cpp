// Skinned popup menus as the menus show them: a real popup window whose
// owner-drawn items the painter measures and draws. What the window shows:
// the "MAINMENU" background and border, the selected item hot, check marks,
// glyphs, a disabled item faded; its region without the key-coloured corners
// and its border drawn once a showing; the extra line beside the first column
// only, and at the right from right to left; and moving the selection
// repainting only the two items concerned.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "SkinableMenusFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/win/Constants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/wrappers/MenuWndList.h"

namespace skinablemenustest {

using skinningtest::CheckGlyphColours;
using skinningtest::kCheckGlyphSide;
using skinningtest::SectionColours;
using skinningtest::TSectionColours;


// Counts the window borders it draws and the items it draws.
class TCountingMenus : public TsSkinableMenus {
public:
    using TsSkinableMenus::TsSkinableMenus;
    // The count rises before the base draws, so it tells how often a border was asked for while
    // the real drawing still takes place.
    void DrawWndBorder(HWND wnd, TBitmap* menuBmp) override {
        ++borders;
        TsSkinableMenus::DrawWndBorder(wnd, menuBmp);
    }
    // The sender must be a TMenuItem, as the cast is unchecked. Items are noted in drawing order
    // and repeats are kept, so comparing the list finds a second draw of the same item too.
    void sAdvancedDrawItem(TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) override {
        drawn.push_back(static_cast<TMenuItem*>(sender));
        TsSkinableMenus::sAdvancedDrawItem(sender, canvas, rect, state);
    }
    int borders = 0;
    std::vector<TMenuItem*> drawn;
};

// What a popup window showed once it had painted, its items' rectangles in
// it (the window's frame at 0, 0) and the menu's cached background.
struct TShownPopup {
    HWND window = nullptr;
    int width = 0, height = 0;
    // Both are stored row by row from the top at the window's width. The background stays empty
    // when the painter has no cached bitmap for the window.
    std::vector<TColor> pixels, background;
    std::map<TMenuItem*, TRect> rects;
    // In a window 100 wide, At(5, 2) reads index 205. A position past the end of the vector
    // throws, but an x beyond the width silently reads from the next row.
    TColor At(int x, int y) const { return pixels.at(size_t(y) * size_t(width) + size_t(x)); }
    TColor Background(int x, int y) const { return background.at(size_t(y) * size_t(width) + size_t(x)); }
    const TRect& Rect(TMenuItem* item) const { return rects.at(item); }
};

class SkinableMenusPopup : public TSkinableMenusTest {
protected:
    // The raw pointer is taken before the move, because afterwards the manager owns the painter.
    // The form is shown because it owns the popup in WhileShown and receives its messages.
    void SetUp() override {
        TSkinableMenusTest::SetUp();
        auto counting = std::make_unique<TCountingMenus>(&Manager());
        counting_ = counting.get();
        Manager().ReplaceSkinableMenus(std::move(counting));
        Form()->Show();
    }
    // The handler goes first: one left behind by a WhileShown that was cut short would refer to
    // locals that no longer exist.
    void TearDown() override {
        Form()->SetWindowProc({});
        TSkinableMenusTest::TearDown();
    }

    TCountingMenus& Counting() { return *counting_; }

    using TStep = std::function<void(HWND popup)>;
    // Shows the popup menu hooked for skinned drawing; each step runs when
    // the menu waits, and the menu closes after the last.
    void WhileShown(std::vector<TStep> steps) {
        // TrackPopupMenu runs its own message loop and returns only when the menu closes, so the
        // steps are driven from the owner's WM_ENTERIDLE. Each idle runs one step: with two steps,
        // the first idle runs step 0, the second runs step 1 and ends the menu. A key pressed in
        // one step therefore shows its effect in the next. With no steps the menu closes at the
        // first idle.
        Painter().HookPopupMenu(Popup(), true);
        size_t next = 0;
        const TWindowProc previous = Form()->WindowProc();
        Form()->SetWindowProc([&](TMessage& m) {
            if (m.Msg == WM_ENTERIDLE && m.WParam == MSGF_MENU) {
                // The index advances before the step's body runs, so an idle message arriving from
                // inside a step cannot start that step again. LParam carries the popup's window
                // handle.
                if (next < steps.size()) steps[next++](reinterpret_cast<HWND>(m.LParam));
                if (next >= steps.size()) EndMenu();
            }
            previous(m);
        });
        TrackPopupMenu(Popup()->Handle(), TPM_RETURNCMD, 120, 100, 0, Form()->Handle(), nullptr);
        // The handler captures this call's locals by reference and must not stay installed after
        // the return.
        Form()->SetWindowProc({});
        // Fails when the menu closed early or never became idle, which would otherwise leave later
        // steps silently unrun.
        EXPECT_EQ(next, steps.size()) << "every step ran";
    }
    // Copies everything into plain values while the popup exists, so that a test can examine it
    // after the menu has closed. It must be called from a step.
    TShownPopup Shown(HWND window) {
        TShownPopup shown;
        shown.window = window;
        RECT frame{};
        GetWindowRect(window, &frame);
        shown.width = frame.right - frame.left;
        shown.height = frame.bottom - frame.top;
        shown.pixels = skinningtest::Shown(window);
        TMenuItem* items = Popup()->Items();
        for (int i = 0; i < items->Count(); ++i) {
            RECT screen{};
            // With a null window the system finds the popup's window from the menu handle. The
            // same index is used for the native menu and for Items, so the two must have matching
            // rows.
            EXPECT_TRUE(GetMenuItemRect(nullptr, items->Handle(), UINT(i), &screen));
            // Turns screen coordinates into window coordinates: with the frame's left at 120, an
            // item at screen x 123 gets Left 3.
            shown.rects[items->Items(i)] = TRect{screen.left - frame.left, screen.top - frame.top,
                                                 screen.right - frame.left, screen.bottom - frame.top};
        }
        // Read at the window's size and in the same row order as the pixels, so one position means
        // the same place in both.
        if (TBitmap* background = Painter().GetMenuInfo(nullptr, 0, 0, window).Bmp)
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x) shown.background.push_back(BitmapPixel(background, x, y));
        return shown;
    }
    static int Middle(const TRect& r) { return (r.Top + r.Bottom) / 2; }

private:
    // Borrowed from the manager, and valid only while the manager keeps this painter.
    TCountingMenus* counting_ = nullptr;
};

TEST_F(SkinableMenusPopup, APopupShowsItsItemsFromTheSkinOverTheMenusBackground) {
    Popup()->SetImages(MakeImages(16, {kImageColour}));
    TMenuItem* selected = AddItem(Popup()->Items(), u"打开");
    TMenuItem* normal = AddItem(Popup()->Items(), u"保存");
    TMenuItem* checked = AddItem(Popup()->Items(), u"Checked");
    checked->SetChecked(true);
    TMenuItem* radio = AddItem(Popup()->Items(), u"Radio");
    radio->SetRadioItem(true);
    radio->SetChecked(true);
    TMenuItem* image = AddItem(Popup()->Items(), u"Image");
    image->SetImageIndex(0);
    image->SetChecked(true);
    TMenuItem* disabled = AddItem(Popup()->Items(), u"Disabled");
    disabled->SetEnabled(false);
    TShownPopup shown;
    // The key press and the reading are separate steps, because the menu has to handle the key and
    // draw the selection in between.
    WhileShown({[](HWND) { DesktopPress(VK_DOWN); }, [&](HWND popup) { shown = Shown(popup); }});
    // Stops here when the second step never ran, since the lookups below would throw on empty
    // data.
    ASSERT_NE(shown.window, nullptr);

    const TSectionColours& item = SectionColours("MENUITEM");
    EXPECT_EQ(shown.At(1, shown.height / 2), SectionColours("MAINMENU").Border.at(0)) << "the border";
    const auto inItem = [&](TMenuItem* which, int x) {
        const TRect& r = shown.Rect(which);
        return shown.At(r.Left + x, Middle(r));
    };
    // The middle of the glyph, counted from the item's left edge: two pixels, the margin, then
    // half the glyph. A margin of 2 and a glyph 12 wide would give 2 + 2 + 6 = 10.
    const int check = 2 + Painter().Margin + kCheckGlyphSide / 2;
    const struct {
        const char* name;
        TMenuItem* item;
        // Counted from the item's left edge and read in its middle row. The image's 3 + 8 = 11
        // lies in the middle of a 16-pixel image starting at 3, and 2 is the column just before
        // that image.
        int x;
        TColor expected;
    } cases[] = {
        {"the selected item", selected, 10, item.HotColor},
        {"its edge", selected, 1, item.Border.at(1)},
        {"an item", normal, 10, item.Color},
        {"a check mark", checked, check, CheckGlyphColours("CHECK").at(0)},
        {"a radio mark", radio, check, CheckGlyphColours("RADIOCHECKED").at(0)},
        {"an image", image, 3 + 8, kImageColour},
        {"the pressed look around it", image, 2, SectionColours("SPEEDBUTTON_SMALL").Border.at(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inItem(c.item, c.x), c.expected);
    }
    const TRect& r = shown.Rect(disabled);
    // The background is taken at the very pixel being checked, so the expected mix holds even
    // where the background varies from place to place.
    EXPECT_TRUE(Near(shown.At(r.Left + 10, Middle(r)), Mix(item.Color, shown.Background(r.Left + 10, Middle(r)), 0.4)))
        << "a disabled item faded into the background";
}

TEST_F(SkinableMenusPopup, TheWindowGetsItsRegionWithoutTheKeyCornersAndItsBorderOnce) {
    AddItem(Popup()->Items(), u"打开");
    AddItem(Popup()->Items(), u"保存");
    HWND window = nullptr;
    bool regionChecked = false;
    // Two selection moves make the items draw repeatedly before the border count is read, so a
    // border drawn with each item would be noticed.
    WhileShown({[](HWND) { DesktopPress(VK_DOWN); }, [](HWND) { DesktopPress(VK_DOWN); },
                [&](HWND popup) {
                    window = popup;
                    RECT frame{};
                    GetWindowRect(popup, &frame);
                    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
                    // GetWindowRgn copies into a region that already exists, so an empty one is
                    // made first.
                    const HRGN region = CreateRectRgn(0, 0, 0, 0);
                    // A failed assertion leaves only this lambda, not the test; regionChecked then
                    // stays false and is caught after the menu closes.
                    ASSERT_NE(GetWindowRgn(popup, region), RGN_ERROR);
                    const int corner = skinningtest::kKeyCorner;
                    // The point at corner - 1 is the last one inside the top left key square, and
                    // the point at corner in the top row is the first beyond it, so together they
                    // pin the square's size. Right and bottom are exclusive, hence width - 1 and
                    // height - 1.
                    for (const POINT p : {POINT{0, 0}, POINT{corner - 1, corner - 1}, POINT{width - 1, 0},
                                          POINT{0, height - 1}, POINT{width - 1, height - 1}})
                        EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << p.x << ", " << p.y;
                    for (const POINT p : {POINT{corner, 0}, POINT{width / 2, 0}, POINT{0, height / 2},
                                          POINT{width / 2, height / 2}})
                        EXPECT_TRUE(PtInRegion(region, p.x, p.y)) << p.x << ", " << p.y;
                    // The copy belongs to the caller; the window keeps its own region.
                    DeleteObject(ToGdiObject(region));
                    regionChecked = true;
                }});
    EXPECT_TRUE(regionChecked);
    EXPECT_EQ(Counting().borders, 1) << "once for the showing, however often items are drawn";
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_EQ(MenuInfoList.size(), 1u);
    EXPECT_EQ(MenuInfoList[0].Wnd, window);
    DropBorderRequests();
}

TEST_F(SkinableMenusPopup, MovingTheSelectionRedrawsOnlyTheTwoItemsConcerned) {
    TMenuItem* first = AddItem(Popup()->Items(), u"打开");
    TMenuItem* second = AddItem(Popup()->Items(), u"保存");
    AddItem(Popup()->Items(), u"打印");
    std::vector<TMenuItem*> redrawn;
    bool popupActive = false;
    WhileShown({[](HWND) { DesktopPress(VK_DOWN); },
                [&](HWND) {
                    // Drops the draws of the first showing and of the first selection, so that
                    // only the second move is counted.
                    Counting().drawn.clear();
                    DesktopPress(VK_DOWN);
                },
                [&](HWND popup) {
                    // Forces any paint still pending to happen now, before the list is copied.
                    UpdateWindow(popup);
                    redrawn = Counting().drawn;
                    // Copied while the popup is open, as the flag is to be checked for that time
                    // and not after the close.
                    popupActive = MenuPopupActive;
                }});
    // The item losing the selection is drawn before the one gaining it. The third item must be
    // absent, and neither of the two may appear twice.
    EXPECT_EQ(redrawn, (std::vector<TMenuItem*>{first, second}));
    EXPECT_TRUE(popupActive) << "set by the measuring while the popup is shown";
}

TEST_F(SkinableMenusPopup, TheExtraLineStandsBesideTheFirstColumnOnly) {
    Support().UseExtraLine = true;
    TMenuItem* first = AddItem(Popup()->Items(), u"打开");
    AddItem(Popup()->Items(), u"保存");
    TMenuItem* beside = AddItem(Popup()->Items(), u"打印");
    // Starts a new column at this item, giving the test one item that has no extra line at its
    // side.
    beside->SetBreak(mbBreak);
    TShownPopup shown;
    WhileShown({[&](HWND popup) { shown = Shown(popup); }});
    const TColor edge = SectionColours("MENUITEM").Border.at(0);
    const TRect& r = shown.Rect(first);
    EXPECT_EQ(r.Left, kClientEdge) << "the item spans the extra line's column";
    // The item's own edge begins only after the extra line, although its rectangle starts before
    // it.
    EXPECT_EQ(shown.At(r.Left + kExtraWidth, Middle(r)), edge);
    EXPECT_EQ(shown.At(r.Left + 1, Middle(r)), SectionColours("EXTRALINE").Color);
    const TRect& b = shown.Rect(beside);
    // In the second column the edge stands directly at the rectangle's left, with no offset for an
    // extra line.
    EXPECT_EQ(shown.At(b.Left, Middle(b)), edge);
}

TEST_F(SkinableMenusPopup, RightToLeftTheExtraLineAndTheCheckMarkStandAtTheRight) {
    SysLocale().MiddleEast = true;
    Popup()->SetBiDiMode(bdRightToLeft);
    Support().UseExtraLine = true;
    TMenuItem* item = AddItem(Popup()->Items(), u"Checked");
    item->SetChecked(true);
    AddItem(Popup()->Items(), u"保存");
    TShownPopup shown;
    WhileShown({[&](HWND popup) { shown = Shown(popup); }});
    const TRect& r = shown.Rect(item);
    const int y = Middle(r);
    // Right is exclusive, so Right - 2 mirrors the Left + 1 of the left-to-right case.
    EXPECT_EQ(shown.At(r.Right - 2, y), SectionColours("EXTRALINE").Color);
    EXPECT_EQ(shown.At(r.Right - kExtraWidth - 1, y), SectionColours("MENUITEM").Border.at(0));
    EXPECT_EQ(shown.At(r.Left, y), SectionColours("MENUITEM").Border.at(0));
    // Mirrors the left-to-right check position: from the right come the extra line, one pixel for
    // the exclusive edge, two pixels and the margin. With Right 150, an extra width of 20 and a
    // margin of 2 this gives 125, and half a glyph further left is the middle of the mark.
    const int checkRight = r.Right - kExtraWidth - 1 - 2 - Painter().Margin;
    EXPECT_EQ(shown.At(checkRight - kCheckGlyphSide / 2, y), CheckGlyphColours("CHECK").at(0));
}

} // namespace skinablemenustest
