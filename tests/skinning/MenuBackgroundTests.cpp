// The backgrounds of skinned popup menus: one cached a menu, found by the
// menu's first item or by its window; the border width the skin's menu
// border gives; the background painted from "MAINMENU", the icon line, the
// border mask and the extra line with its caption written upwards; the skin
// list's menu without the extra line; the mirrored background of a menu
// that reads from the right.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MenuBackgroundFixture.h"
#include "PixelProbes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"

namespace menubackgroundtest {

using skinningtest::BitmapPixel;

// Checks the menu painter's work by asking it for a background and reading single pixels at places
// worked out from the border, icon line and extra line widths. Expected colours come from the
// skin's own sections. The painter keeps a finished background for each menu and answers with it
// again, so a test that changes a setting between passes empties the cache before asking anew. The
// caption written upwards is checked against the same text drawn level and turned by the helpers
// here.
constexpr int kSkinBorder = 3;         // the test skin's menu border mask gives no width of its own
// Where the painted border ends: column kMaskMargin - 1 still has the border's colour and the icon
// column shows from kMaskMargin on, although the layout is counted from kSkinBorder.
constexpr int kMaskMargin = skinningtest::kBorderMargin;
constexpr int kExtraWidth = 32;        // the extra line's default width
constexpr TColor kGlyphColour = 0x00336699;

// Whether a point lies in one of the rectangles.
bool Covered(const TAOR& rects, int x, int y) {
    // Right and bottom edges are outside, so {0, 0, 2, 2} holds (1, 1) but not (2, 0). An empty
    // list covers nothing.
    return std::any_of(rects.begin(), rects.end(),
                       [&](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; });
}

class MenuBackground : public TMenuBackgroundTest {};

// --- The cache -------------------------------------------------------------------------------

TEST_F(MenuBackground, EachMenuHasOneEntryKeyedByItsFirstItem) {
    // Asked with the second item, so that the entry's key can be seen to be the menu's first item
    // and not the item given.
    const TacMenuInfo drawn = Painter().GetMenuInfo(Item(1), kMenuWidth, kMenuHeight, nullptr);
    ASSERT_NE(drawn.Bmp, nullptr);
    EXPECT_EQ(drawn.FirstItem, Item(0));
    EXPECT_EQ(drawn.Bmp->Width(), kMenuWidth);
    EXPECT_EQ(drawn.Bmp->Height(), kMenuHeight);
    EXPECT_EQ(drawn.Bmp->PixelFormat(), pf32bit);
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        const TacMenuInfo again = Painter().GetMenuInfo(Item(i), 40, 40, nullptr);
        EXPECT_EQ(again.Bmp, drawn.Bmp) << "found, not made again at another size";
    }
    // Four requests through three different items have left one entry.
    EXPECT_EQ(MenuInfoList.size(), 1u);

    // A sub-menu is a menu of its own: it gets a second entry under its own first item and in the
    // size asked for here.
    const TacMenuInfo sub = Painter().GetMenuInfo(SubItem(1), 90, 50, nullptr);
    ASSERT_NE(sub.Bmp, nullptr);
    EXPECT_NE(sub.Bmp, drawn.Bmp);
    EXPECT_EQ(sub.FirstItem, SubItem(0));
    EXPECT_EQ(sub.Bmp->Width(), 90);
    EXPECT_EQ(MenuInfoList.size(), 2u);

    Painter().ClearMenuCache();
    EXPECT_TRUE(MenuInfoList.empty());
}

TEST_F(MenuBackground, WithoutASizeNothingIsMadeAndAnEmptyRecordAnswers) {
    // A width of zero is enough to refuse, though the height is valid.
    const TacMenuInfo none = Painter().GetMenuInfo(Item(0), 0, kMenuHeight, nullptr);
    EXPECT_EQ(none.FirstItem, nullptr);
    EXPECT_EQ(none.Bmp, nullptr);
    EXPECT_FALSE(none.HaveExtraLine);
    // The refused request leaves no entry behind, which a later request with a real size would
    // otherwise find in place of a background.
    EXPECT_TRUE(MenuInfoList.empty());
}

// Border requests look menus up by window: an entry made without one is not
// found by "no window".
TEST_F(MenuBackground, ByWindowOnlyTheEntryOfThatWindowAnswers) {
    const HWND window = Form()->Handle();
    // Made first and without a window, this entry holds a null window; a plain comparison with the
    // "no window" request below would return it.
    Painter().GetMenuInfo(SubItem(0), 90, 50, nullptr);
    const TacMenuInfo withWindow = Painter().GetMenuInfo(Item(0), kMenuWidth, kMenuHeight, window);
    ASSERT_NE(withWindow.Bmp, nullptr);
    EXPECT_EQ(withWindow.Wnd, window);
    const struct {
        const char* name;
        HWND window;
        TBitmap* expected;
    } cases[] = {
        {"the menu's window", window, withWindow.Bmp},
        {"no window", nullptr, nullptr},
        {"another window", GetDesktopWindow(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no item and no size nothing new can be made, so the answer depends on the search by
        // window alone.
        EXPECT_EQ(Painter().GetMenuInfo(nullptr, 0, 0, c.window).Bmp, c.expected);
    }
}

// --- The border width --------------------------------------------------------------------------

// The "MAINMENU" border mask's BorderWidth, the last number of its value, set to Width.
void SetMenuBorderWidth(skintest::TTestSkin& skin, int width) {
    const size_t section = skin.Options.find("[MAINMENU]");
    const size_t key = skin.Options.find("BORDERSMASK=", section);
    const size_t end = skin.Options.find("\r\n", key);
    // A failed search needs no earlier test, since searching on from npos gives npos again. These
    // asserts come before the text is changed; they leave only this helper, not the test that
    // called it.
    ASSERT_NE(section, std::string::npos);
    ASSERT_NE(key, std::string::npos);
    // Searches backwards from the line's end, so the comma found is the value's last. In "x,y,0"
    // the comma is at 3 and the end at 5: one character from position 4 on is replaced by the new
    // width.
    const size_t comma = skin.Options.rfind(',', end);
    skin.Options.replace(comma + 1, end - comma - 1, std::to_string(width));
}

TEST_F(MenuBackground, TheSkinBorderWidthIsMeasuredFromTheMenuBorderAfterEachSkinChange) {
    EXPECT_EQ(Painter().SkinBorderWidth(), kSkinBorder) << "a mask without a width of its own";
    // A stored width wins over measuring until the skin changes; the first pass below shows that
    // the 7 is gone.
    Painter().SetSkinBorderWidth(7);
    EXPECT_EQ(Painter().SkinBorderWidth(), 7) << "a stored width is answered";

    const struct {
        const char* name;
        std::function<void(skintest::TTestSkin&)> edit;
        int expected;
    } skins[] = {
        {"a mask of width 5", [](skintest::TTestSkin& skin) { SetMenuBorderWidth(skin, 5); }, 5},
        {"without the mask",
         [](skintest::TTestSkin& skin) { skinningtest::RemoveSectionKey(skin, "MAINMENU", "BORDERSMASK"); }, 0},
        {"without the section", [](skintest::TTestSkin& skin) { skinningtest::RenameSection(skin, "MAINMENU"); }, 0},
        {"a mask of width 0 again", [](skintest::TTestSkin&) {}, kSkinBorder},
    };
    int n = 0;
    for (const auto& s : skins) {
        SCOPED_TRACE(s.name);
        // The counter gives the skins the names MenuBorder1 to MenuBorder4, so no two passes share
        // one.
        LoadEditedSkin(("MenuBorder" + std::to_string(++n)).c_str(), s.edit);
        // The field is read directly, and before the getter: -1 stands for "not measured", and the
        // getter measures and stores a width in its place.
        EXPECT_EQ(Painter().FSkinBorderWidth, -1) << "the manager asks for a new measure";
        EXPECT_EQ(Painter().SkinBorderWidth(), s.expected);
        EXPECT_EQ(Painter().FSkinBorderWidth, s.expected) << "and keeps it";
    }
}

// --- The background ------------------------------------------------------------------------

TEST_F(MenuBackground, TheBackgroundIsTheSectionWithTheIconLineUnderTheBorder) {
    const TColor face = Colours("MAINMENU").Color, border = Colours("MAINMENU").Border.at(0);
    const TColor iconLine = Colours("ICOLINE").Color;
    // Margin 2, a 16-pixel glyph, Spacing 8.
    const int iconRight = kSkinBorder + 2 + 16 + 8;
    const struct {
        const char* name;
        const char16_t* iconLineSkin;
        bool ownerRightAligned;
        TColor iconColumn;
    } cases[] = {
        {"the icon line", u"ICOLINE", false, iconLine},
        {"another section as icon line", u"MENUCAPTION", false, Colours("MENUCAPTION").Color},
        {"an icon line the skin lacks", u"NOSUCHLINE", false, face},
        {"a right-aligned owner window", u"ICOLINE", true, face},
    };
    const HWND owner = Form()->Handle();
    // Kept because the passes below change the owner's style; it is written back after the loop.
    const LONG exStyle = GetWindowLongW(owner, GWL_EXSTYLE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Support().IcoLineSkin = c.iconLineSkin;
        // The bit is added for the right-aligned case only; the other passes write the saved
        // style. With a right-aligned owner the icon column shows the plain face.
        SetWindowLongW(owner, GWL_EXSTYLE, c.ownerRightAligned ? exStyle | 0x1000 : exStyle);
        // The icon line's section and the owner's style count when a background is made, so a kept
        // one would show the previous case's column.
        Painter().ClearMenuCache();
        TBitmap* bmp = Painter().PrepareMenuBG(Item(0), kMenuWidth, kMenuHeight, nullptr);
        ASSERT_NE(bmp, nullptr);
        // 2 + 16 + 8 = 26, counted from the border's inner edge. Counted from the bitmap's edge
        // the column ends before 3 + 26 = 29: x = 28 is its last pixel and x = 29 already belongs
        // to the face.
        EXPECT_EQ(IconLineWidth, iconRight - kSkinBorder);
        EXPECT_EQ(MenuGlyphWidth, 16);
        // The probes sit on both sides of each edge, so a shift of one pixel shows. The corner at
        // (0, 0) lies within the border but has the face's colour, because key-coloured mask
        // pixels are not painted.
        const struct {
            const char* name;
            int x, y;
            TColor expected;
        } probes[] = {
            {"the border's outer column", 0, kMenuHeight / 2, border},
            {"the border's inner column", kMaskMargin - 1, kMenuHeight / 2, border},
            {"the top border", kMenuWidth / 2, 1, border},
            {"the bottom border", kMenuWidth / 2, kMenuHeight - 1, border},
            {"the right border", kMenuWidth - 1, kMenuHeight / 2, border},
            {"the icon column's left", kMaskMargin, kMenuHeight / 2, c.iconColumn},
            {"the icon column's right", iconRight - 1, kMenuHeight - kMaskMargin - 1, c.iconColumn},
            {"right of the icon column", iconRight, kMenuHeight / 2, face},
            {"the face", kMenuWidth / 2, kMenuHeight / 2, face},
            {"a key-coloured corner keeps the face", 0, 0, face},
        };
        for (const auto& p : probes) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(BitmapPixel(bmp, p.x, p.y), p.expected);
        }
    }
    SetWindowLongW(owner, GWL_EXSTYLE, exStyle);
}

TEST_F(MenuBackground, TheRegionLeavesOutTheBorderMasksKeyColouredCorners) {
    // The returned bitmap is not needed: preparing a background also fills ArOR with the
    // rectangles to be cut from the window.
    Painter().PrepareMenuBG(Item(0), kMenuWidth, kMenuHeight, nullptr);
    // A reference to the painter's own list, which the next background prepared changes; the
    // points are therefore tested before the skin is edited below.
    const TAOR& corners = Painter().ArOR;
    const int k = skinningtest::kKeyCorner;
    // Each corner is a square of k pixels a side. The points are outermost pixels and, for three
    // corners, also the innermost one, such as (k - 1, k - 1) at the top left.
    for (const TPoint p : {TPoint{0, 0}, TPoint{k - 1, k - 1}, TPoint{kMenuWidth - 1, 0}, TPoint{kMenuWidth - k, k - 1},
                           TPoint{0, kMenuHeight - 1}, TPoint{k - 1, kMenuHeight - k},
                           TPoint{kMenuWidth - 1, kMenuHeight - 1}})
        EXPECT_TRUE(Covered(corners, p.X, p.Y)) << p.X << "," << p.Y;
    // These lie just past the squares or in the middle of an edge, so a corner cut one pixel too
    // large would be noticed.
    for (const TPoint p : {TPoint{k, 0}, TPoint{0, k}, TPoint{k, k}, TPoint{kMenuWidth - k - 1, 0},
                           TPoint{kMenuWidth / 2, kMenuHeight - 1}, TPoint{0, kMenuHeight - k - 1}})
        EXPECT_FALSE(Covered(corners, p.X, p.Y)) << p.X << "," << p.Y;

    LoadEditedSkin("MenuWithoutBorder",
                   [](skintest::TTestSkin& skin) { skinningtest::RemoveSectionKey(skin, "MAINMENU", "BORDERSMASK"); });
    // Without this the background made with the border could be answered again.
    Painter().ClearMenuCache();
    TBitmap* bmp = Painter().PrepareMenuBG(Item(0), kMenuWidth, kMenuHeight, nullptr);
    // The list must be emptied and not just left alone, or the corners of the previous skin would
    // still be cut out.
    EXPECT_TRUE(Painter().ArOR.empty());
    EXPECT_EQ(BitmapPixel(bmp, kMenuWidth - 1, kMenuHeight / 2), Colours("MAINMENU").Color) << "no border painted";
    // With no mask the border width is 0, so the icon line starts at x = 0 instead of x = 3.
    EXPECT_EQ(BitmapPixel(bmp, 0, kMenuHeight / 2), Colours("ICOLINE").Color) << "the icon line at the very edge";
}

// A skin without "MAINMENU" still gets its entry; the background stays blank.
TEST_F(MenuBackground, WithoutTheMenuSectionTheEntryHoldsABlankBackground) {
    LoadEditedSkin("MenuGone", [](skintest::TTestSkin& skin) { skinningtest::RenameSection(skin, "MAINMENU"); });
    const TacMenuInfo info = Painter().GetMenuInfo(Item(0), kMenuWidth, kMenuHeight, nullptr);
    ASSERT_NE(info.Bmp, nullptr);
    EXPECT_EQ(MenuInfoList.size(), 1u);
    // What blank looks like is read from a fresh bitmap of the same kind, so the test does not
    // depend on the value new pixels have.
    const TColor blank = BitmapPixel(CreateBmp32(1, 1).get(), 0, 0);
    for (const TPoint p : {TPoint{0, 0}, TPoint{10, kMenuHeight / 2}, TPoint{kMenuWidth / 2, kMenuHeight / 2}})
        EXPECT_EQ(BitmapPixel(info.Bmp, p.X, p.Y), blank) << p.X << "," << p.Y;
}

// --- The extra line ----------------------------------------------------------------------------

// The pixels of Bmp inside Area that are not Back: the box around them.
TRect InkBox(TBitmap* bmp, const TRect& area, TColor back) {
    // Starts inside out, with the left edge at the area's right and so on, so the first differing
    // pixel sets all four edges. If there is none the box stays inverted, and a caller can tell by
    // Left not being less than Right.
    TRect box{area.Right, area.Bottom, area.Left, area.Top};
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (BitmapPixel(bmp, x, y) != back) {
                box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
                // The far edges are one past the last pixel: a single pixel at (5, 7) gives {5, 7,
                // 6, 8}.
                box.Right = std::max(box.Right, x + 1), box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

// Text drawn from left to right in Font over Back, the bitmap just large enough.
std::unique_ptr<TBitmap> LevelText(const String& text, const TFont& font, TColor back, TColor colour) {
    // All fields start at zero, so the font has no slant angle or rotation and the text comes out
    // level; only height, weight and face name are taken over.
    LOGFONTW description{};
    description.lfHeight = font.Height();
    description.lfWeight = FW_NORMAL;
    // At most LF_FACESIZE - 1 characters are copied, so the last one stays zero and ends the name.
    std::copy_n(font.Name().c_str(), std::min<size_t>(font.Name().length(), LF_FACESIZE - 1), description.lfFaceName);
    const HFONT level = CreateFontIndirectW(&description);
    // The text's size must be known before its bitmap can be made, so this one-pixel bitmap only
    // lends its device context for measuring.
    std::unique_ptr<TBitmap> probe = CreateBmp32(1, 1);
    HGDIOBJ previous = SelectObject(probe->Canvas()->Handle(), ToGdiObject(level));
    SIZE extent{};
    GetTextExtentPoint32W(probe->Canvas()->Handle(), text.c_str(), int(text.length()), &extent);
    // The level font is taken out of this context again, because it is used in another one next
    // and deleted at the end.
    SelectObject(probe->Canvas()->Handle(), previous);
    std::unique_ptr<TBitmap> bmp = CreateBmp32(extent.cx, extent.cy);
    const HDC dc = bmp->Canvas()->Handle();
    const HBRUSH brush = CreateSolidBrush(COLORREF(back));
    const RECT all{0, 0, extent.cx, extent.cy};
    // The ground has to be the strip's colour: smoothed letter edges mix with what lies under
    // them, and the later comparison wants equal pixels.
    FillRect(dc, &all, brush);
    DeleteObject(ToGdiObject(brush));
    previous = SelectObject(dc, ToGdiObject(level));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, COLORREF(colour));
    TextOutW(dc, 0, 0, text.c_str(), int(text.length()));
    // The old font goes back first, as a font should not be deleted while a device context still
    // has it selected.
    SelectObject(dc, previous);
    DeleteObject(ToGdiObject(level));
    return bmp;
}

// Whether Level, turned a quarter to the left (so that it reads from the
// bottom up), lies in Bmp with its bottom-left corner at (Left, Bottom),
// within a pixel or two.
bool ShowsTurnedUp(TBitmap* bmp, TBitmap* level, int left, int bottom) {
    // Tries 25 positions, up to two pixels off in each direction, and accepts the first where
    // every pixel agrees; the turned font may be placed slightly differently from the level one.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            bool all = true;
            for (int v = 0; v < level->Height() && all; ++v)
                for (int u = 0; u < level->Width() && all; ++u) {
                    // The quarter turn: a step right in the level text (u) is a step up here, and
                    // a step down (v) is a step right. Its top-left pixel lands at (left, bottom -
                    // 1), and u = 9 lands at bottom - 10.
                    const int x = left + dx + v, y = bottom + dy - 1 - u;
                    // The limits are tested before the pixel is read, so a position that sticks
                    // out of the bitmap counts as a mismatch.
                    all = x >= 0 && y >= 0 && x < bmp->Width() && y < bmp->Height() &&
                          BitmapPixel(bmp, x, y) == BitmapPixel(level, u, v);
                }
            if (all) return true;
        }
    return false;
}

TEST_F(MenuBackground, WithoutAHandlerEveryMenuShowsTheExtraLineWrittenUpwards) {
    Support().UseExtraLine = true;
    const TColor strip = Colours("EXTRALINE").Color, ink = Colours("EXTRALINE").FontColor;
    // One item from each of two menus, neither sharing an entry with the other; hence the two
    // entries counted after the loop.
    for (TMenuItem* item : {Item(1), SubItem(0)}) {
        SCOPED_TRACE(item->Caption().ToUtf8());
        const TacMenuInfo info = Painter().GetMenuInfo(item, kMenuWidth, kMenuHeight, nullptr);
        ASSERT_NE(info.Bmp, nullptr);
        EXPECT_TRUE(info.HaveExtraLine);
        EXPECT_EQ(Painter().ExtraWidth(info), kExtraWidth);
        EXPECT_EQ(ExtraLineSection, u"EXTRALINE");
        // Nothing replaces the section and caption here, so these are the painter's defaults.
        EXPECT_EQ(ExtraLineCaption, u"Use OnGetExtraLineData event");
        TBitmap* bmp = info.Bmp;
        // The strip covers the border's inner column, and the icon line moves right of it.
        EXPECT_EQ(BitmapPixel(bmp, kSkinBorder, 10), strip);
        EXPECT_EQ(BitmapPixel(bmp, kSkinBorder + 1, kMenuHeight / 2), strip);
        EXPECT_EQ(BitmapPixel(bmp, kSkinBorder + kExtraWidth - 1, 10), strip);
        // The strip takes x = 3 to 34, which makes x = 35 the first column of the icon line.
        EXPECT_EQ(BitmapPixel(bmp, kSkinBorder + kExtraWidth, kMenuHeight / 2), Colours("ICOLINE").Color);
        EXPECT_EQ(BitmapPixel(bmp, 1, kMenuHeight / 2), Colours("MAINMENU").Border.at(0));

        // 260 - 2 * 3 = 254, the height between the upper and lower border.
        const int stripHeight = kMenuHeight - 2 * kSkinBorder;
        const std::unique_ptr<TBitmap> level =
            LevelText(u"Use OnGetExtraLineData event", *Support().ExtraLineFont(), strip, ink);
        const TRect area{kSkinBorder, kSkinBorder, kSkinBorder + kExtraWidth, kMenuHeight - kSkinBorder};
        const TRect box = InkBox(bmp, area, strip);
        EXPECT_LT(box.Width(), box.Height()) << "written across the strip";
        // A difference of 3 is allowed because halving the free space rounds and the letters need
        // not fill the whole text height.
        EXPECT_NEAR(box.Left - area.Left, area.Right - box.Right, 3) << "in the strip's middle";
        // The text begins at the bottom edge 3 + 254 - 12 = 245 and is centred across by its full
        // height, blank rows included.
        EXPECT_TRUE(ShowsTurnedUp(bmp, level.get(), kSkinBorder + (kExtraWidth - level->Height()) / 2,
                                  kSkinBorder + stripHeight - 12))
            << "read from the bottom up, ending 12 pixels above the strip's bottom";
    }
    EXPECT_EQ(MenuInfoList.size(), 2u);
}

TEST_F(MenuBackground, TheHandlerDecidesTheExtraLineExceptForTheSkinList) {
    Support().UseExtraLine = true;
    const TColor strip = Colours("EXTRALINE").Color, iconLine = Colours("ICOLINE").Color;
    struct TCase {
        const char* name;
        const char16_t* firstItemName;
        std::function<void(String& section, String& caption, bool& visible)> handler;
        bool shown;
        TColor stripColour;   // at the strip's left column, mid-height
        const char16_t* caption;
    };
    // A section the skin lacks still reserves the strip's width but leaves the menu's face there.
    // Accelerator marks are all taken out of the caption, the doubled one too, so "&Video &&
    // &Audio" ends with two spaces between the words.
    const TCase cases[] = {
        {"the skin list, no handler", u"SkinSelectItem", nullptr, false, iconLine, u""},
        {"the skin list, a handler showing it", u"SkinSelectItem",
         [](String&, String&, bool& visible) { visible = true; }, false, iconLine, u""},
        {"hidden by the handler", u"", [](String&, String&, bool& visible) { visible = false; }, false, iconLine,
         u"Use OnGetExtraLineData event"},
        {"another section", u"", [](String& section, String&, bool&) { section = u"TOOLBAR"; }, true,
         Colours("TOOLBAR").Color, u"Use OnGetExtraLineData event"},
        {"a section the skin lacks", u"", [](String& section, String&, bool&) { section = u"NOSUCHLINE"; }, true,
         Colours("MAINMENU").Color, u"Use OnGetExtraLineData event"},
        {"a caption with accelerators", u"",
         [](String&, String& caption, bool&) { caption = u"&Video && &Audio"; }, true, strip, u"Video  Audio"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first item's name is what marks the skin list's menu; the other cases set it back to
        // empty.
        Item(0)->SetName(c.firstItemName);
        std::vector<TMenuItem*> asked;
        bool runningInside = false;
        if (c.handler)
            Manager().OnGetMenuExtraLineData = [&](TMenuItem* first, String& section, String& caption, TBitmap*&,
                                                   bool& visible) {
                asked.push_back(first);
                // Noted from inside the call, since the flag is on only while the handler runs and
                // is off again once the background has been returned.
                runningInside = ExtraLineQueryRunning;
                c.handler(section, caption, visible);
            };
        else
            Manager().OnGetMenuExtraLineData = nullptr;
        Painter().ClearMenuCache();
        // Asked with the third item, while the handler must still be given the first.
        const TacMenuInfo info = Painter().GetMenuInfo(Item(2), kMenuWidth, kMenuHeight, nullptr);
        ASSERT_NE(info.Bmp, nullptr);
        EXPECT_EQ(info.HaveExtraLine, c.shown);
        EXPECT_EQ(Painter().ExtraWidth(info), c.shown ? kExtraWidth : 0);
        EXPECT_EQ(BitmapPixel(info.Bmp, kSkinBorder + 2, kMenuHeight / 2), c.stripColour);
        EXPECT_FALSE(ExtraLineQueryRunning);
        // The caption is compared only where a handler was really asked; the empty text listed for
        // the skin list is not looked at.
        if (String(c.firstItemName) == u"SkinSelectItem") {
            EXPECT_TRUE(asked.empty()) << "the skin list's menu is not asked about";
        } else if (c.handler) {
            EXPECT_EQ(asked, std::vector<TMenuItem*>{Item(0)}) << "asked once, with the first item";
            EXPECT_TRUE(runningInside);
            EXPECT_EQ(ExtraLineCaption, c.caption);
        }
    }
}

TEST_F(MenuBackground, WithTheExtraLineOffNoStripIsPaintedWhateverTheMenuSays) {
    Support().UseExtraLine = false;
    // HaveExtraLine records what the menu itself wants, while UseExtraLine is the general switch
    // applied in ExtraWidth. The width is therefore 0 and the icon line stays next to the border.
    const TacMenuInfo info = Painter().GetMenuInfo(Item(0), kMenuWidth, kMenuHeight, nullptr);
    EXPECT_TRUE(info.HaveExtraLine) << "the menu would show it";
    EXPECT_EQ(Painter().ExtraWidth(info), 0);
    EXPECT_EQ(BitmapPixel(info.Bmp, kSkinBorder + 2, kMenuHeight / 2), Colours("ICOLINE").Color);
}

TEST_F(MenuBackground, TheHandlersGlyphStandsAboveTheStripsBottomAndTheCaptionAboveIt) {
    Support().UseExtraLine = true;
    Support().ExtraLineWidth = 40;
    constexpr int kGlyphWidth = 10, kGlyphHeight = 8;
    Manager().OnGetMenuExtraLineData = [](TMenuItem*, String&, String& caption, TBitmap*& glyph, bool&) {
        caption = u"转换";
        // The bitmap is released from its smart pointer because the handler passes its ownership
        // on; the painter frees it and clears ExtraLineGlyph.
        glyph = CreateBmp32(kGlyphWidth, kGlyphHeight).release();
        glyph->Canvas()->Brush()->SetColor(kGlyphColour);
        glyph->Canvas()->FillRect(TRect{0, 0, kGlyphWidth, kGlyphHeight});
    };
    const TacMenuInfo info = Painter().GetMenuInfo(Item(0), kMenuWidth, kMenuHeight, nullptr);
    ASSERT_NE(info.Bmp, nullptr);
    EXPECT_EQ(ExtraLineGlyph, nullptr) << "freed once painted";
    const int stripHeight = kMenuHeight - 2 * kSkinBorder;
    // Centred in the 40-pixel strip and 12 pixels above its bottom: left 3 + 15 = 18, top 3 + 254
    // - 12 - 8 = 237, right 28, bottom 245.
    const TRect glyphAt{kSkinBorder + (40 - kGlyphWidth) / 2, kSkinBorder + stripHeight - 12 - kGlyphHeight,
                        kSkinBorder + (40 + kGlyphWidth) / 2, kSkinBorder + stripHeight - 12};
    // Four more rows are searched above and below, across the whole strip, so a glyph that is too
    // large or misplaced, or a caption running into it, changes the box.
    EXPECT_EQ(InkBox(info.Bmp, TRect{kSkinBorder, glyphAt.Top - 4, kSkinBorder + 40, glyphAt.Bottom + 4},
                     Colours("EXTRALINE").Color),
              glyphAt);
    EXPECT_EQ(BitmapPixel(info.Bmp, glyphAt.Left, glyphAt.Top), kGlyphColour);
    const TRect caption = InkBox(info.Bmp, TRect{kSkinBorder, kSkinBorder, kSkinBorder + 40, glyphAt.Top - 4},
                                 Colours("EXTRALINE").Color);
    // An inverted box means that nothing was drawn, and the limits below would then say nothing
    // about the caption.
    ASSERT_LT(caption.Left, caption.Right) << "the caption is written";
    // 3 + 254 - 8 - 20 = 229, which is 8 pixels above the glyph's top at 237.
    EXPECT_LE(caption.Bottom, kSkinBorder + stripHeight - kGlyphHeight - 20);
    // The ink may end up to two pixels higher, at 227, because a character can have blank space at
    // its edge.
    EXPECT_GE(caption.Bottom, kSkinBorder + stripHeight - kGlyphHeight - 20 - 2);
}

// --- Right to left -----------------------------------------------------------------------------

TEST_F(MenuBackground, AMenuReadingFromTheRightGetsAMirroredBackground) {
    Support().UseExtraLine = true;
    const TColor strip = Colours("EXTRALINE").Color, face = Colours("MAINMENU").Color;
    const struct {
        const char* name;
        bool middleEast;
        TBiDiMode mode;
        bool mirrored;
    } cases[] = {
        {"right to left on a Middle-Eastern system", true, TBiDiMode::bdRightToLeft, true},
        {"reading order only", true, TBiDiMode::bdRightToLeftReadingOnly, true},
        {"left to right on a Middle-Eastern system", true, TBiDiMode::bdLeftToRight, false},
        {"right to left elsewhere", false, TBiDiMode::bdRightToLeft, false},
    };
    // Mirroring needs both conditions, a Middle-Eastern system and a mode other than left to
    // right; the last two cases each lack one of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysLocale().MiddleEast = c.middleEast;
        Popup()->SetBiDiMode(c.mode);
        Painter().ClearMenuCache();
        TBitmap* bmp = Painter().PrepareMenuBG(Item(0), kMenuWidth, kMenuHeight, nullptr);
        // Mirroring takes x to kMenuWidth - 1 - x, so near is 5 and far is 154.
        const int near = kSkinBorder + 2, far = kMenuWidth - 1 - near;
        EXPECT_EQ(BitmapPixel(bmp, c.mirrored ? far : near, kMenuHeight / 2), strip);
        // The opposite side must show the face, which proves that the strip was moved and not
        // painted on both sides.
        EXPECT_EQ(BitmapPixel(bmp, c.mirrored ? near : far, kMenuHeight / 2), face);
        // The column next to the strip, x = 35, or its mirror image 159 - 35 = 124: the icon line
        // changes sides together with the strip.
        EXPECT_EQ(BitmapPixel(bmp, c.mirrored ? kMenuWidth - 1 - (kSkinBorder + kExtraWidth) : kSkinBorder + kExtraWidth,
                              kMenuHeight / 2),
                  Colours("ICOLINE").Color);
    }
}

} // namespace menubackgroundtest
