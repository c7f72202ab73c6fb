#pragma once
// The skin the window skinning is tested and shown with: the tests' own skin
// (skintest::MakeTestSkin) with the sections the skinning paints added, or
// put in place of the plain ones, each told apart by its colours:
//   EDIT         three states, a "^" border of three state images above a
//                mask row with 2 x 2 key-coloured corners, a glow (GLOW,
//                GLOWMARGIN, the glow image GLOW0 in a file of its own).
//   PANEL        plain colours, no border.
//   PANEL_LOW    PARENTCLASS PANEL with colours and a one-image border of its own.
//   GROUPBOX     a one-image border (caption strip and frame) with key corners.
//   CHECKBOX     colours; the check glyphs are GLOBALINFO's BOX... glyph masks.
//   TRANSPARENT  fully transparent (100 in both states).
//   HALF         half transparent (50 in both states).
//   GRADIENT     a vertical gradient over the whole section (100 percent).
//   TEXTURED     a texture ("~" PATTERN, HOTPATTERN) at 100 and 50 percent.
//   SCROLLBAR1H, SCROLLBAR2H, SCROLLBAR1V, SCROLLBAR2V   the scroll tracks
//                before and after the thumb: three states, a border each.
//   SCROLLBTNLEFT, SCROLLBTNRIGHT, SCROLLBTNTOP, SCROLLBTNBOTTOM   the arrow
//                buttons, SCROLLSLIDERH, SCROLLSLIDERV the thumbs: three
//                states, a border and a GLYPHMASK of three images each.
//   BUTTON       three states, a border of three state images, a glow as
//                EDIT's (its image ButtonGlow.bmp), SHOWFOCUS.
//   SPEEDBUTTON, SPEEDBUTTON_SMALL, UPDOWNBTN, TOOLBUTTON   three states, a
//                border each.
//   PAGECONTROL, PAGECONTROLBOTTOM, PAGECONTROLLEFT, PAGECONTROLRIGHT   plain
//                colours (the page area of tab controls by tab side).
//   TABTOP, TABBOTTOM, TABLEFT, TABRIGHT   three states, a border each.
//   COMBOBOX     three states, a border and a GLYPHMASK (the drop-down
//                arrow) of three images.
//   COMBOBTN, COLHEADER   three states, a border each.
//   TRACKBAR     colours and the track bar's images (see TMaskColours):
//                SLIDERCHANNEL a border, SLIDERMASK and SLIDERVMASK thumb
//                glyphs whose halves differ (top and bottom, left and right),
//                TICKHORZ and TICKVERT tick glyphs; three states each.
//   DIVIDER      a one-image border.
//   TOOLBAR      plain colours.
//   STATUSBAR    colours and STATUSPANELMASK, a border of three states.
//   MAINMENU, FORMTITLE   three states, a border each.
//   FORM         three states, a border, a vertical gradient (100 percent,
//                so a form's frame is not painted the plain way; MakeFormPlain
//                takes it out), and TITLEBAR, the strip behind the caption
//                buttons: a border of three states.
//   CAPTION, MENULINE   plain colours.
//   BAR          plain colours.
//   DIALOG, DIALOGTITLE   three states, a border each (standard dialogs'
//                frame and title band).
//   MENUITEM     three states, a border each; MAINMENU (above) has a border too.
//   DIVIDERV     a border of one state.
//   MENUCAPTION, EXTRALINE, ICOLINE, MDIAREA   plain colours.
//   TB_BTN, TB_MENUBTN, TB_TAB   three states, a border each (the items of a
//                form's title bar; RenameSection takes them out to leave
//                TOOLBUTTON and TABTOP in their place).
//   GLOBALINFO   gets the size grip, GRIPIMAGE, and the check glyphs
//                BOXCHECKED, BOXUNCHECKED, BOXGRAYED, RADIOCHECKED,
//                RADIOUNCHECKED and CHECK, and the caption buttons' glyphs
//                (kTitleGlyphKeys): three images each (normal, hot, pressed).
// Every section's colour, hot colour, font colour and hot font colour, and
// every state image of a border, is a colour of its own, different again in
// the variant (a second skin for skin changes: same sections, other colours).
// Each state image is one solid colour (its key corners aside) and its mask
// row black, so a painted border shows the state's colour exactly.
//
//   const skintest::TTestSkin skin = skinningtest::MakeSkinningSkin();
//   skintest::WriteSkinFolder(skin, folder);      // folder/SkinningSkin/...
//   skinningtest::SectionColours("EDIT").Border[2] // the pressed border's colour

#include <array>
#include <string>
#include <vector>

#include "platform/ui/Colors.h"
#include "skins/TestSkinBuilder.h"

namespace skinningtest {

// The names the two skins are written under.
inline constexpr const char* kSkinningSkinName = "SkinningSkin";
inline constexpr const char* kSkinningVariantName = "SkinningSkinVariant";

// The sections this builder adds (or replaces), in the order written.
const std::vector<std::string>& SkinningSections();

// A section's colours as written (TColor, 0x00BBGGRR). Border holds the
// colour of each state image of the section's BORDERSMASK (as many as it has
// states; empty without a border of its own); Gradient the top and bottom
// colours of a gradient section; Texture the checker's colour of a textured one.
struct TSectionColours {
    std::string Name, Parent;
    TColor Color = 0, HotColor = 0, FontColor = 0, HotFontColor = 0;
    int Transparency = 0, HotTransparency = 0;
    int GradientPercent = 0, ImagePercent = 0;
    std::array<TColor, 2> Gradient{};
    TColor Texture = 0;
    std::vector<TColor> Border;
    std::vector<TColor> Glyph;  // each state image of the section's GLYPHMASK
};

// An image of a section under a key of its own (TRACKBAR's), one frame
// Width x Height a state. A border ("^", BorderImage) is solid in each state
// but for its key-coloured corner squares, above a black mask row; a glyph
// ("@") is solid but for its four key-coloured corner pixels, and with
// Second it is split in halves: the first half (top, or left when
// SplitLeftRight) in States, the second in Second.
struct TMaskColours {
    std::string Key;
    int Width = 0, Height = 0;
    bool BorderImage = false, SplitLeftRight = false;
    std::vector<TColor> States, Second;
};


// The colours of Section in the skin (or its variant); throws for a section
// this builder does not write.
const TSectionColours& SectionColours(const std::string& section, bool variant = false);
// The image of Section under Key; throws for one this builder does not write.
const TMaskColours& MaskColours(const std::string& section, const std::string& key, bool variant = false);
// The colour of GLOBALINFO's size grip (GRIPIMAGE, one image).
TColor GripColour(bool variant = false);
// The names of GLOBALINFO's check glyphs, and the colour of each of a glyph's
// three images (kCheckGlyphSide square, four key-coloured corner pixels).
inline constexpr const char* kCheckGlyphKeys[] = {"BOXCHECKED", "BOXUNCHECKED", "BOXGRAYED", "RADIOCHECKED",
                                                  "RADIOUNCHECKED"};
inline constexpr int kCheckGlyphSide = 13;
const std::vector<TColor>& CheckGlyphColours(const std::string& key, bool variant = false);
// GLOBALINFO's caption-button glyphs (replacing the tests' skin's), the
// title buttons' background TITLEBUTTON among them: three images each
// (normal, hot, pressed), kTitleGlyphWidth x kTitleGlyphHeight, four
// key-coloured corner pixels.
inline constexpr const char* kTitleGlyphKeys[] = {"BICONCLOSE", "BICONMAX",   "BICONNORM", "BICONMIN",
                                                  "BICONHELP",  "TITLEBUTTON", "BICLOSEALONE", "SICONCLOSE",
                                                  "SICONMAX",   "SICONNORM",   "SICONMIN",  "SICONHELP"};
inline constexpr int kTitleGlyphWidth = 23, kTitleGlyphHeight = 18;
const std::vector<TColor>& TitleGlyphColours(const std::string& key, bool variant = false);

// The width of every margin of the added borders, and the side of each square
// of key-coloured pixels in their corners.
inline constexpr int kBorderMargin = 4;
inline constexpr int kKeyCorner = 2;

// The scroll-bar sections' images: every border has three states; the arrow
// buttons' frames are kScrollButtonLength along their bar (SCROLLBTNLEFT and
// RIGHT wide, SCROLLBTNTOP and BOTTOM high) and kScrollThickness across it;
// the tracks' and thumbs' frames are kScrollPieceSide square. The glyphs
// (arrows, thumb marks) are kScrollGlyphSide square, the grip kGripSide; each
// glyph image is one solid colour but for its four key-coloured corner pixels.
// SCROLLBTNLEFT has RESERVEDBOOLEAN set: the skin gives the arrow length.
inline constexpr int kScrollButtonLength = 20;
inline constexpr int kScrollThickness = 17;
inline constexpr int kScrollPieceSide = 12;
inline constexpr int kScrollGlyphSide = 7;
inline constexpr int kGripSide = 9;

// TRACKBAR's images, one frame each: the channel is kChannelThickness high,
// the horizontal thumb kThumbWidth x kThumbHeight (the vertical one turned),
// the ticks kTickWidth x kTickLength (TICKVERT turned).
inline constexpr int kChannelLength = 24, kChannelThickness = 10;
inline constexpr int kThumbWidth = 11, kThumbHeight = 19;
inline constexpr int kTickWidth = 4, kTickLength = 6;

skintest::TTestSkin MakeSkinningSkin(bool variant = false);

// Edits of a skin made by MakeSkinningSkin (give it a name of its own in
// Settings.Name before writing it). RenameSection hides a section (as
// "<section>_GONE"); RemoveSectionKey drops one key of a section; MakeFormPlain
// takes FORM's gradient out, so a form's frame is painted the plain way. Each
// throws for what the skin lacks.
void RenameSection(skintest::TTestSkin& skin, const std::string& section);
void RemoveSectionKey(skintest::TTestSkin& skin, const std::string& section, const std::string& key);
void MakeFormPlain(skintest::TTestSkin& skin);
// Gives FORM the client-corner images "IMGTOPRIGHT" and "IMGBTMRIGHT": each
// the image of FORM's TITLEBAR (three states of kFormStateImageWidth x
// kFormStateImageHeight above their masks).
void GiveFormCornerImages(skintest::TTestSkin& skin);
inline constexpr int kFormStateImageWidth = 24, kFormStateImageHeight = 16;

} // namespace skinningtest
