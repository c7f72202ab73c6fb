// The skin manager's lookups, image geometry, colour queries and precomputed
// indexes over small hand-built skins.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LayeredWindowsScope.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/SkinManager.h"

namespace {

// Three states by default, so InitMaskIndexes also looks up the hot texture of a section built
// here; with one state it skips that lookup. The empty parent ends the inheritance walk at the
// section itself.
TsGeneralData Section(const char16_t* name, const char16_t* parent = u"", int states = 3) {
    TsGeneralData section;
    section.ClassName = name;
    section.ParentClass = parent;
    section.States = states;
    return section;
}

// The default type makes the record one that GetTextureIndex passes over, since that lookup
// accepts only itisaTexture. Tests that need a texture must say so.
TsMaskData Mask(const char16_t* section, const char16_t* key, TacImgType type = itisaBorder) {
    TsMaskData mask;
    mask.ClassName = section;
    mask.PropertyName = key;
    mask.ImgType = type;
    return mask;
}

TsPatternData Pattern(const char16_t* section, const char16_t* key) {
    TsPatternData pattern;
    pattern.ClassName = section;
    pattern.PropertyName = key;
    return pattern;
}

// Sections:  0 GLOBALINFO, 1 BUTTON, 2 SMALLBTN (parent BUTTON), 3 TINYBTN
// (parent SMALLBTN), 4 SELFISH (parent itself), 5 RING_A (parent RING_B),
// 6 RING_B (parent RING_A), 7 BUTTON again, 8 LOST (parent MISSING),
// 9 INTORING (parent RING_A).
void FillSkin(TsSkinManager& m) {
    // The lookup cases expect positions in this list as plain numbers, and a later test counts on
    // exactly ten sections here, so inserting, removing or reordering one breaks both.
    m.gd = {Section(u"GLOBALINFO"),         Section(u"BUTTON"),          Section(u"SMALLBTN", u"BUTTON"),
            Section(u"TINYBTN", u"SMALLBTN"), Section(u"SELFISH", u"SELFISH"), Section(u"RING_A", u"RING_B"),
            Section(u"RING_B", u"RING_A"),    Section(u"BUTTON"),          Section(u"LOST", u"MISSING"),
            Section(u"INTORING", u"RING_A")};
    // Order matters as well as content. Record 2 stands before 3 under the same section and key,
    // so a texture lookup that stopped at the first name match, without testing the type, would
    // miss the texture.
    m.ma = {
        Mask(u"BUTTON", u"BORDERSMASK"),           // 0
        Mask(u"BUTTON", u"BORDERSMASK"),           // 1 a later duplicate
        Mask(u"BUTTON", u"PATTERN"),               // 2 not a texture
        Mask(u"BUTTON", u"PATTERN", itisaTexture), // 3
        Mask(u"SMALLBTN", u"GLYPHMASK"),           // 4
        Mask(u"button", u"BORDERSMASK"),           // 5 other case
        Mask(u"NOSECTION", u"BORDERSMASK"),        // 6 under a name no section has
        Mask(u"RING_B", u"ARROW"),                 // 7
    };
    // SMALLBTN has its own pattern beside BUTTON's, so TINYBTN must answer 1 from the nearer
    // ancestor and not 0 from the further one.
    m.pa = {Pattern(u"BUTTON", u"PHOTO"), Pattern(u"SMALLBTN", u"PHOTO")};
}

// Wrapping each call in a function of the manager lets lookups with different parameter lists
// share one table. The manager is passed as const, so a case cannot change the skin for the cases
// after it.
struct TLookupCase {
    const char* name;
    std::function<int(const TsSkinManager&)> lookup;
    int expected;
};

// A lookup tries the section's own records first and then climbs from parent to parent. For
// TINYBTN and BORDERSMASK neither TINYBTN nor SMALLBTN has a match, so BUTTON's record 0 answers.
// The self-parent and ring cases need the climb to notice that it is going round: without that
// they would hang instead of answering -1. The circle must still be walked once, as RING_A finds
// ARROW only in RING_B.
TEST(SkinLookups, AnswerTheFirstMatchAndInheritAlongParents) {
    TsSkinManager m(nullptr);
    FillSkin(m);
    const std::vector<TLookupCase> cases{
        {"section by name", [](auto& s) { return s.GetSkinIndex(u"SMALLBTN"); }, 2},
        {"first of two sections of one name", [](auto& s) { return s.GetSkinIndex(u"BUTTON"); }, 1},
        {"section names keep their case", [](auto& s) { return s.GetSkinIndex(u"button"); }, -1},
        {"whole names only", [](auto& s) { return s.GetSkinIndex(u"BUTTO"); }, -1},
        {"empty section name", [](auto& s) { return s.GetSkinIndex(u""); }, -1},
        {"own image, first of two", [](auto& s) { return s.GetMaskIndex(1, u"BUTTON", u"BORDERSMASK"); }, 0},
        {"image names keep their case", [](auto& s) { return s.GetMaskIndex(1, u"BUTTON", u"bordersmask"); }, -1},
        {"inherited from the parent", [](auto& s) { return s.GetMaskIndex(2, u"SMALLBTN", u"BORDERSMASK"); }, 0},
        {"inherited two levels up", [](auto& s) { return s.GetMaskIndex(3, u"TINYBTN", u"BORDERSMASK"); }, 0},
        {"own image before the parent's", [](auto& s) { return s.GetMaskIndex(3, u"TINYBTN", u"GLYPHMASK"); }, 4},
        {"parent has none either", [](auto& s) { return s.GetMaskIndex(3, u"TINYBTN", u"NONE"); }, -1},
        {"negative section index", [](auto& s) { return s.GetMaskIndex(-1, u"BUTTON", u"BORDERSMASK"); }, -1},
        {"empty name", [](auto& s) { return s.GetMaskIndex(1, u"", u"BORDERSMASK"); }, -1},
        {"a section naming itself its parent", [](auto& s) { return s.GetMaskIndex(4, u"SELFISH", u"X"); }, -1},
        {"a circle of two sections", [](auto& s) { return s.GetMaskIndex(5, u"RING_A", u"BORDERSMASK"); }, -1},
        {"a circle's member has what the other holds",
         [](auto& s) { return s.GetMaskIndex(5, u"RING_A", u"ARROW"); }, 7},
        {"a chain running into a circle", [](auto& s) { return s.GetMaskIndex(9, u"INTORING", u"NONE"); }, -1},
        {"a parent no section has", [](auto& s) { return s.GetMaskIndex(8, u"LOST", u"BORDERSMASK"); }, -1},
        {"an index past the sections finds its own only",
         [](auto& s) { return s.GetMaskIndex(50, u"NOSECTION", u"BORDERSMASK"); }, 6},
        {"two names, own image", [](auto& s) { return s.GetMaskIndex(u"BUTTON", u"BORDERSMASK"); }, 0},
        {"two names, no parents asked", [](auto& s) { return s.GetMaskIndex(u"SMALLBTN", u"BORDERSMASK"); }, -1},
        {"two names, a name no section has", [](auto& s) { return s.GetMaskIndex(u"NOSECTION", u"BORDERSMASK"); }, 6},
        {"two names, empty name", [](auto& s) { return s.GetMaskIndex(u"", u"BORDERSMASK"); }, -1},
        {"texture passes over other images", [](auto& s) { return s.GetTextureIndex(1, u"BUTTON", u"PATTERN"); }, 3},
        {"texture inherited", [](auto& s) { return s.GetTextureIndex(3, u"TINYBTN", u"PATTERN"); }, 3},
        {"no texture under that key", [](auto& s) { return s.GetTextureIndex(1, u"BUTTON", u"BORDERSMASK"); }, -1},
        {"texture in a circle", [](auto& s) { return s.GetTextureIndex(6, u"RING_B", u"PATTERN"); }, -1},
        {"own pattern", [](auto& s) { return s.GetPatternIndex(2, u"SMALLBTN", u"PHOTO"); }, 1},
        {"pattern inherited", [](auto& s) { return s.GetPatternIndex(3, u"TINYBTN", u"PHOTO"); }, 1},
        {"pattern in a circle", [](auto& s) { return s.GetPatternIndex(5, u"RING_A", u"PHOTO"); }, -1},
    };
    for (const TLookupCase& c : cases) EXPECT_EQ(c.lookup(m), c.expected) << c.name;
}

TEST(SkinLookups, EmptyArraysAnswerAbsent) {
    TsSkinManager m(nullptr);
    // The second section has a parent, so the two lookups below climb a real chain over empty
    // record arrays instead of stopping at the first step.
    m.gd = {Section(u"BUTTON"), Section(u"SMALLBTN", u"BUTTON")};
    EXPECT_EQ(m.GetTextureIndex(1, u"SMALLBTN", u"PATTERN"), -1) << "no images";
    EXPECT_EQ(m.GetPatternIndex(1, u"SMALLBTN", u"PHOTO"), -1) << "no patterns";
    // Index 0 was valid a moment ago and now lies just past the end, so the checks below must test
    // against the current size of the arrays.
    m.gd.clear();
    EXPECT_EQ(m.GetSkinIndex(u"BUTTON"), -1) << "no sections";
    EXPECT_EQ(m.GetMaskIndex(0, u"BUTTON", u"BORDERSMASK"), -1);
    EXPECT_FALSE(m.IsValidSkinIndex(0));
    EXPECT_FALSE(m.IsValidImgIndex(0));
    // One section is put back below, so index 0 is within range again and only the missing skin
    // data can make it invalid.
    m.SkinData.reset();
    m.gd = {Section(u"BUTTON")};
    EXPECT_FALSE(m.IsValidSkinIndex(0)) << "no skin data";
}

// The indexes InitMaskIndexes files are what the lookups answer one by one.
TEST(SkinLookups, PrecomputedIndexesAgreeWithSingleLookups) {
    TsSkinManager m(nullptr);
    FillSkin(m);
    // More of everything: sections inheriting from earlier ones (some from
    // a later one, closing circles), several images per section and key.
    const char16_t* keys[] = {u"BORDERSMASK", u"IMGTOPLEFT", u"IMGTOPRIGHT", u"IMGBTMLEFT",
                              u"IMGBTMRIGHT", u"PATTERN",    u"HOTPATTERN"};
    // Halving gives short chains towards S0, while every seventh section, starting with S3, names
    // one five places later. S3 goes to S8 and from there through S4, S2 and S1 to S0. S59 names
    // S64, which does not exist, so a chain ending at an unknown parent is covered too.
    for (int i = 0; i < 60; ++i) {
        TsGeneralData section;
        section.ClassName = String("S" + std::to_string(i));
        if (i > 0) section.ParentClass = String("S" + std::to_string(i % 7 == 3 ? i + 5 : i / 2));
        // Every fourth section has one state, so both sides of the hot texture rule occur among
        // the generated sections.
        section.States = i % 4 == 0 ? 1 : 3;
        m.gd.push_back(section);
    }
    // The offset is the ten sections from FillSkin. The element is found afresh at each call, so
    // growth of the vector cannot leave this helper with a stale reference.
    const auto section = [&](int i) -> TsGeneralData& { return m.gd[size_t(10 + i)]; };
    section(40).ParentClass = u"S41"; // a circle of two
    section(41).ParentClass = u"S40";
    section(50).ParentClass = u"S50"; // its own parent
    section(52).ParentClass = u"S41"; // into the circle
    // The first S5 inherits from S2 and this one from S40. An index filed once per class name need
    // not fit both, so the walk has to start from the section's own position.
    TsGeneralData again = Section(u"S5", u"S40"); // a second S5 with another parent
    m.gd.push_back(again);
    // As 37 and 61 share no factor, any 61 images in a row fall on 61 different names, and 400
    // images give each name six or seven. Three neighbours share a key and every fifth image is a
    // texture, which produces duplicates of one section and key with both types mixed in.
    for (int i = 0; i < 400; ++i) {
        TsMaskData mask;
        mask.ClassName = String("S" + std::to_string((i * 37) % 61)); // S60 belongs to no section
        mask.PropertyName = keys[(i / 3) % std::size(keys)];
        mask.ImgType = i % 5 == 0 ? itisaTexture : itisaBorder;
        m.ma.push_back(mask);
    }
    // Runs only once both arrays are complete, because what it files are positions in them.
    m.InitMaskIndexes();
    for (size_t i = 0; i < m.gd.size(); ++i) {
        const TsGeneralData& s = m.gd[i];
        // InitMaskIndexes does not touch the global section, so its fields keep their earlier
        // values and need not match a lookup.
        if (s.ClassName == u"GLOBALINFO") continue;
        const int index = int(i);
        const std::string at = "section " + std::to_string(i);
        EXPECT_EQ(s.BorderIndex, m.GetMaskIndex(index, s.ClassName, u"BORDERSMASK")) << at;
        EXPECT_EQ(s.ImgTL, m.GetMaskIndex(index, s.ClassName, u"IMGTOPLEFT")) << at;
        EXPECT_EQ(s.ImgTR, m.GetMaskIndex(index, s.ClassName, u"IMGTOPRIGHT")) << at;
        EXPECT_EQ(s.ImgBL, m.GetMaskIndex(index, s.ClassName, u"IMGBTMLEFT")) << at;
        EXPECT_EQ(s.ImgBR, m.GetMaskIndex(index, s.ClassName, u"IMGBTMRIGHT")) << at;
        EXPECT_EQ(s.TextureNormal, m.GetTextureIndex(index, s.ClassName, u"PATTERN")) << at;
        EXPECT_EQ(s.Props[0].TextureIndex, s.TextureNormal) << at;
        // For a section of one state the hot index is not written at all, so the -1 expected here
        // is the value a new record starts with.
        EXPECT_EQ(s.Props[1].TextureIndex, s.States > 1 ? m.GetTextureIndex(index, s.ClassName, u"HOTPATTERN") : -1)
            << at;
    }
    // The hand-built part as known values.
    EXPECT_EQ(m.gd[3].BorderIndex, 0);
    // Fixed numbers for the circular sections, because the loop above would also pass if the
    // precomputed and the single lookups were wrong in the same way.
    EXPECT_EQ(m.gd[5].BorderIndex, -1);
    EXPECT_EQ(m.gd[9].ImgTL, -1);
}

TEST(SkinLookups, MaskIndexesSkipTheGlobalSectionAndHotPatternsOfOneStateSections) {
    TsSkinManager m(nullptr);
    // PANEL and EDIT stand on either side of the limit: one state means no hot texture, two are
    // enough for one.
    m.gd = {Section(u"GLOBALINFO"), Section(u"PANEL", u"", 1), Section(u"EDIT", u"", 2)};
    // Values such as 77 and 55 are neither -1 nor a position in the image array, so they survive
    // only if the field is not written. Both sections do have a matching image, at 0 and 1, which
    // a wrongly made lookup would file over them.
    m.gd[0].BorderIndex = 77;
    m.gd[1].Props[1].TextureIndex = 55;
    m.ma = {Mask(u"GLOBALINFO", u"BORDERSMASK"), Mask(u"PANEL", u"HOTPATTERN", itisaTexture),
            Mask(u"EDIT", u"HOTPATTERN", itisaTexture), Mask(u"EDIT", u"PATTERN", itisaTexture),
            Mask(u"PANEL", u"IMGBTMRIGHT")};
    m.InitMaskIndexes();
    EXPECT_EQ(m.gd[0].BorderIndex, 77) << "the global section is left alone";
    EXPECT_EQ(m.gd[1].Props[1].TextureIndex, 55) << "one state: no hot texture looked up";
    // Having one state only holds back the hot texture; the corner images of PANEL are still
    // filed.
    EXPECT_EQ(m.gd[1].ImgBR, 4);
    EXPECT_EQ(m.gd[2].Props[1].TextureIndex, 2);
    // The normal texture is kept in two places, TextureNormal and the first state's properties,
    // and both must receive the same index.
    EXPECT_EQ(m.gd[2].TextureNormal, 3);
    EXPECT_EQ(m.gd[2].Props[0].TextureIndex, 3);
}

// --- Image geometry -------------------------------------------------------------------

TsMaskData Geometry(int width, int height, int16_t imageCount, int16_t maskType, int16_t borderWidth = 0,
                    std::array<int16_t, 4> margins = {}) {
    TsMaskData mask;
    // The rectangle lies away from the origin so that a size taken from Right or Bottom alone
    // shows up. For a width of 90 Right is 95, and three images would then give 31 instead of 30.
    mask.R = {5, 7, 5 + width, 7 + height};
    mask.ImageCount = imageCount;
    mask.MaskType = maskType;
    mask.BorderWidth = borderWidth;
    mask.WL = margins[0];
    mask.WT = margins[1];
    mask.WR = margins[2];
    mask.WB = margins[3];
    return mask;
}

// The frame width is the width divided by the image count, the frame height the height divided by
// MaskType plus one. Each side then takes the first positive value of its own margin, the border
// width and the frame size, decided separately per side.
TEST(SkinMaskGeometry, FramesAndMargins) {
    struct TCase {
        const char* name;
        TsMaskData mask;
        int frameWidth, frameHeight, left, top, right, bottom;
    };
    // With border width 4 and margins 1, 2, 3, 0 only the bottom falls back to 4. A MaskType of -1
    // means zero rows and must give height 0 instead of a division by zero. A count of 0 gives
    // frame width 0, yet the left margin treats it as one image and answers the full 40, while the
    // right one answers 0.
    const std::vector<TCase> cases{
        {"three images over two rows", Geometry(90, 60, 3, 1), 30, 30, 30, 30, 30, 30},
        {"odd height halves toward zero", Geometry(10, 31, 1, 1), 10, 15, 10, 15, 10, 15},
        {"no rows", Geometry(10, 31, 1, -1), 10, 0, 10, 0, 10, 0},
        {"one row", Geometry(10, 31, 1, 0), 10, 31, 10, 31, 10, 31},
        {"three rows", Geometry(10, 31, 1, 2), 10, 10, 10, 10, 10, 10},
        {"width divided toward zero", Geometry(100, 20, 3, 0), 33, 20, 33, 20, 33, 20},
        {"no images: frame 0, the left margin counts one", Geometry(40, 20, 0, 0), 0, 20, 40, 20, 0, 20},
        {"border width before the frame", Geometry(90, 60, 3, 1, 4), 30, 30, 4, 4, 4, 4},
        {"margins before the border width", Geometry(90, 60, 3, 1, 4, {1, 2, 3, 0}), 30, 30, 1, 2, 3, 4},
        {"negative margins count as none", Geometry(90, 60, 3, 1, 0, {-1, -2, -3, -4}), 30, 30, 30, 30, 30, 30},
    };
    TsSkinManager m(nullptr);
    for (const TCase& c : cases) {
        // The skin holds just this one image, so index 0 is the case under test and both -1 and 1
        // are out of range after the loop.
        m.ma = {c.mask};
        EXPECT_EQ(TsSkinManager::MaskFrameWidth(c.mask), c.frameWidth) << c.name;
        EXPECT_EQ(TsSkinManager::MaskFrameHeight(c.mask), c.frameHeight) << c.name;
        EXPECT_EQ(m.MaskWidthLeft(0), c.left) << c.name;
        EXPECT_EQ(m.MaskWidthTop(0), c.top) << c.name;
        EXPECT_EQ(m.MaskWidthRight(0), c.right) << c.name;
        EXPECT_EQ(m.MaskWidthBottom(0), c.bottom) << c.name;
        // Matters most for the image count of 0: the left margin has to reckon with one without
        // writing that into the record.
        EXPECT_EQ(m.ma[0].ImageCount, c.mask.ImageCount) << c.name << ": asking changes nothing";
    }
    EXPECT_EQ(m.MaskWidthLeft(-1), 0);
    EXPECT_EQ(m.MaskWidthBottom(1), 0);
}

// --- Colours -------------------------------------------------------------------------------

TsGeneralData Coloured(const char16_t* name, TColor normal, TColor hot, TColor font, TColor hotFont, int states = 3) {
    TsGeneralData s = Section(name, u"", states);
    // Each colour is stored twice, on the section and in its state's properties. Setting both
    // keeps the expected values independent of which copy a query reads.
    s.Color = s.Props[0].Color = normal;
    s.HotColor = s.Props[1].Color = hot;
    s.FontColor.Color = s.Props[0].FontColor.Color = font;
    s.HotFontColor.Color = s.Props[1].FontColor.Color = hotFont;
    return s;
}

TEST(SkinColours, WithoutASkinTheSystemColoursAnswer) {
    TsSkinManager m(nullptr);
    // Run on an empty skin, so that the section indexes the queries depend on say absent before
    // any colour is asked for.
    m.InitConstantIndexes();
    EXPECT_EQ(m.GetGlobalColor(), TColor(ColorToRGB(clBtnFace)));
    // The fallbacks differ in form. The global font answers the key colour 0xFF00FF, the
    // backgrounds are resolved to RGB, and the edit and highlight fonts come back as unresolved
    // system constants.
    EXPECT_EQ(m.GetGlobalFontColor(), 0xFF00FF);
    EXPECT_EQ(m.GetActiveEditColor(), TColor(ColorToRGB(clWindow)));
    EXPECT_EQ(m.GetActiveEditFontColor(), clWindowText);
    EXPECT_EQ(m.GetHighLightColor(true), TColor(ColorToRGB(clHighlight)));
    EXPECT_EQ(m.GetHighLightFontColor(false), clHighlightText);
}

// The highlight comes from SELECTION, in its hot state when focused and when it has more than one
// state. A value of -1 or 0xFF00FF there counts as unset and passes the question on to MENUITEM,
// whose hot colours answer whatever the focus is. If those are unset too, the system colours
// answer.
TEST(SkinColours, SectionsAnswerAndFallBack) {
    struct TCase {
        const char* name;
        std::vector<TsGeneralData> sections;
        bool focused;
        TColor highlight, highlightFont;
    };
    // Computed at run time, since the system highlight depends on the user's settings.
    const TColor systemHighlight = TColor(ColorToRGB(clHighlight));
    // White is refused only as a background: a MENUITEM with 0xFFFFFF for both gives the system
    // highlight but keeps its white font. A system colour taken from SELECTION is resolved for the
    // background and returned as it stands for the font, whereas MENUITEM's font is resolved as
    // well.
    const std::vector<TCase> cases{
        {"selection, focused: hot state", {Coloured(u"SELECTION", 0x100, 0x200, 0x300, 0x400)}, true, 0x200, 0x400},
        {"selection, not focused", {Coloured(u"SELECTION", 0x100, 0x200, 0x300, 0x400)}, false, 0x100, 0x300},
        {"selection without a hot state", {Coloured(u"SELECTION", 0x100, 0x200, 0x300, 0x400, 1)}, true, 0x100,
         0x300},
        {"selection -1: the menu item's hot colours",
         {Coloured(u"SELECTION", -1, -1, -1, -1), Coloured(u"MENUITEM", 1, 0x500, 2, 0x600)}, true, 0x500, 0x600},
        {"selection key colour: the menu item's",
         {Coloured(u"SELECTION", 0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF), Coloured(u"MENUITEM", 1, 0x500, 2, 0x600)},
         false, 0x500, 0x600},
        {"menu item white: the system highlight",
         {Coloured(u"SELECTION", -1, -1, -1, -1), Coloured(u"MENUITEM", 1, 0xFFFFFF, 2, 0xFFFFFF)}, true,
         systemHighlight, 0xFFFFFF},
        {"menu item unset too",
         {Coloured(u"SELECTION", -1, -1, -1, -1), Coloured(u"MENUITEM", 1, -1, 2, 0xFF00FF)}, true, systemHighlight,
         clHighlightText},
        {"system colours in the skin go through ColorToRGB",
         {Coloured(u"SELECTION", clBtnFace, clBtnFace, clWindowText, clWindowText)}, false,
         TColor(ColorToRGB(clBtnFace)), clWindowText},
        {"menu item alone", {Coloured(u"MENUITEM", 1, clWindow, 2, clWindowText)}, false,
         TColor(ColorToRGB(clWindow)), TColor(ColorToRGB(clWindowText))},
    };
    for (const TCase& c : cases) {
        // A new manager for each case, so no index from the previous sections can help a case
        // pass.
        TsSkinManager m(nullptr);
        m.gd = c.sections;
        m.InitConstantIndexes();
        EXPECT_EQ(m.GetHighLightColor(c.focused), c.highlight) << c.name;
        EXPECT_EQ(m.GetHighLightFontColor(c.focused), c.highlightFont) << c.name;
    }

    TsSkinManager m(nullptr);
    // The global section is second here, so its index has to be searched for. The active edit's
    // font is EDIT's normal one, while its background is neither of EDIT's own colours 1 and 2 but
    // the resolved clWindow, which GLOBALINFO carries as its hot colour.
    m.gd = {Coloured(u"EDIT", 1, 2, 0x0A0B0C, 4), Coloured(u"GLOBALINFO", 0x112233, clWindow, clBtnFace, 0)};
    m.InitConstantIndexes();
    EXPECT_EQ(m.GetGlobalColor(), 0x112233);
    EXPECT_EQ(m.GetGlobalFontColor(), TColor(ColorToRGB(clBtnFace)));
    EXPECT_EQ(m.GetActiveEditColor(), TColor(ColorToRGB(clWindow)));
    EXPECT_EQ(m.GetActiveEditFontColor(), 0x0A0B0C);
}

// --- Precomputed indexes ------------------------------------------------------------------

TEST(SkinConstantIndexes, ResolvedFromAHandBuiltSkin) {
    TsSkinManager m(nullptr);
    // BASE owns the shared images and is never asked for directly, so a value of 0, 1 or 7 in a
    // mask field below shows that the climb to the parent took place.
    m.gd = {Section(u"BASE"),           Section(u"GLOBALINFO"),   Section(u"SCROLLBTNTOP", u"BASE"),
            Section(u"COMBOBTN", u"BASE"), Section(u"SCROLLSLIDERH"), Section(u"TABLEFT", u"BASE"),
            Section(u"WEBBUTTON"),      Section(u"SCROLLBAR2V", u"BASE")};
    // The comments give the positions expected below. COMBOBTN has no border of its own although
    // BASE has one, which separates the fields that inherit from those that do not.
    m.ma = {
        Mask(u"BASE", u"BORDERSMASK"),                  // 0
        Mask(u"BASE", u"GLYPHMASK"),                    // 1
        Mask(u"GLOBALINFO", u"BOXCHECKED"),             // 2
        Mask(u"GLOBALINFO", u"GRIPVERT"),               // 3
        Mask(u"GLOBALINFO", u"BICONHELP"),              // 4
        Mask(u"COMBOBTN", u"PATTERN"),                  // 5 not a texture
        Mask(u"COMBOBTN", u"PATTERN", itisaTexture),    // 6
        Mask(u"BASE", u"HOTPATTERN", itisaTexture),     // 7
        Mask(u"COMBOBOX", u"GLYPHMASK"),                // 8 of a section the skin lacks
        Mask(u"SCROLLSLIDERH", u"PATTERN"),             // 9
        Mask(u"GLOBALINFO", u"EXBORDER"),               // 10
        Mask(u"SCROLLBAR2V", u"HOTPATTERN"),            // 11
        Mask(u"GLOBALINFO", u"SICONNORM"),              // 12
    };
    m.InitConstantIndexes();
    const TConstantSkinData& c = m.ConstData;
    struct TField {
        const char* name;
        int value, expected;
    };
    // The fields follow different rules. Those of a scroll button stay -1 when its section is
    // absent, whereas ComboGlyph is found by name alone without a COMBOBOX section. ComboBtnBG
    // skips record 5 because only a texture will do, but the slider and scroll bar backgrounds
    // accept the plain records 9 and 11. BGHotScrollBar2V takes its own 11 before the 7 it could
    // inherit.
    const std::vector<TField> fields{
        {"IndexGLobalInfo", c.IndexGLobalInfo, 1},
        {"CheckBoxChecked", c.CheckBoxChecked, 2},
        {"CheckBoxUnChecked", c.CheckBoxUnChecked, -1},
        {"GripVertical", c.GripVertical, 3},
        {"MaskHelpBtn", c.MaskHelpBtn, 4},
        {"MaskNormSmall", c.MaskNormSmall, 12},
        {"ExBorder", c.ExBorder, 10},
        {"IndexScrollTop", c.IndexScrollTop, 2},
        {"MaskScrollTop inherited", c.MaskScrollTop, 0},
        {"MaskArrowTop inherited", c.MaskArrowTop, 1},
        {"IndexBGHotScrollTop inherited", c.IndexBGHotScrollTop, 7},
        {"IndexScrollBottom", c.IndexScrollBottom, -1},
        {"MaskArrowBottom without the section", c.MaskArrowBottom, -1},
        {"ComboBtnIndex", c.ComboBtnIndex, 3},
        {"ComboBtnBorder not inherited", c.ComboBtnBorder, -1},
        {"ComboBtnBG the texture", c.ComboBtnBG, 6},
        {"ComboBtnBGHot an inherited texture", c.ComboBtnBGHot, 7},
        {"ComboGlyph of a missing section", c.ComboGlyph, 8},
        {"IndexSliderHorz", c.IndexSliderHorz, 4},
        {"ScrollSliderBGHorz", c.ScrollSliderBGHorz, 9},
        {"MaskSliderGlyphHorz", c.MaskSliderGlyphHorz, -1},
        {"MaskSliderGlyphVert without the section", c.MaskSliderGlyphVert, -1},
        {"IndexTabLeft", c.IndexTabLeft, 5},
        {"MaskTabLeft inherited", c.MaskTabLeft, 0},
        {"IndexTabTop", c.IndexTabTop, -1},
        {"IndexScrollBar2V", c.IndexScrollBar2V, 7},
        {"MaskScrollBar2V inherited", c.MaskScrollBar2V, 0},
        {"BGHotScrollBar2V own", c.BGHotScrollBar2V, 11},
        {"IndexWebBtn", c.IndexWebBtn, 6},
    };
    for (const TField& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(m.gd[2].BorderIndex, 0) << "the sections' own indexes are filled too";
}

// A skin without the global section or the scroll buttons leaves nothing of
// the skin before it: no index may point into arrays that have changed.
TEST(SkinConstantIndexes, ANewSkinKeepsNothingOfTheOldOne) {
    TsSkinManager m(nullptr);
    m.gd = {Section(u"GLOBALINFO"), Section(u"SCROLLBTNLEFT"), Section(u"SCROLLSLIDERV")};
    m.ma = {Mask(u"GLOBALINFO", u"RADIOGRAYED"), Mask(u"SCROLLBTNLEFT", u"GLYPHMASK"),
            Mask(u"SCROLLSLIDERV", u"GLYPHMASK"), Mask(u"GLOBALINFO", u"GRIPIMAGE")};
    m.InitConstantIndexes();
    // Asserted before the skin is replaced: if these had never been filled, finding -1 afterwards
    // would prove nothing.
    ASSERT_EQ(m.ConstData.RadioButtonGrayed, 0);
    ASSERT_EQ(m.ConstData.MaskArrowLeft, 1);
    ASSERT_EQ(m.ConstData.MaskSliderGlyphVert, 2);
    ASSERT_EQ(m.ConstData.GripRightBottom, 3);

    // With one section and one image left, the old indexes 1, 2 and 3 would point past the end,
    // and the old 0 would silently name PANEL's glyph.
    m.gd = {Section(u"PANEL")};
    m.ma = {Mask(u"PANEL", u"GLYPHMASK")};
    m.InitConstantIndexes();
    EXPECT_EQ(m.ConstData.IndexGLobalInfo, -1);
    EXPECT_EQ(m.ConstData.RadioButtonGrayed, -1);
    EXPECT_EQ(m.ConstData.GripRightBottom, -1);
    EXPECT_EQ(m.ConstData.MaskArrowLeft, -1);
    EXPECT_EQ(m.ConstData.MaskSliderGlyphVert, -1);
}

TEST(SkinConstantIndexes, ShadowsOnlyWithActiveExtendedBorders) {
    struct TCase {
        bool active, extendedBorders, emptied;
    };
    for (const TCase c : {TCase{false, true, true}, TCase{true, false, true}, TCase{false, false, true},
                          TCase{true, true, false}}) {
        // Declared before the manager, and so destroyed after it, in every round of the loop.
        const TLayeredWindowsScope layered;
        TsSkinManager m(nullptr);
        m.SetExtendedBorders(c.extendedBorders);
        m.SetActive(c.active);
        // Not zero beforehand, so that a cleared size can be told from one that was never set.
        m.FormShadowSize = {9, 9, 9, 9};
        m.InitConstantIndexes();
        // The case with both switches on asks only for a size that is not all zero; it does not
        // insist on the nines.
        EXPECT_EQ(m.FormShadowSize == (TRect{0, 0, 0, 0}), c.emptied) << c.active << c.extendedBorders;
    }
}

// The records are plain values: a copied record points to the same bitmap,
// which the manager frees once.
TEST(SkinManagerCore, FreesEachImageOnceAlsoWhenRecordsShareIt) {
    auto manager = std::make_unique<TsSkinManager>(nullptr);
    TsMaskData mask = Mask(u"BUTTON", u"BORDERSMASK");
    // The record holds a plain pointer and frees nothing itself, so once it is in the manager's
    // array the manager must delete the bitmap.
    mask.Bmp = new TBitmap;
    // The copies share one bitmap and are separated by a record that was given none, so freeing
    // must recognise a repeated pointer that is not next to its twin.
    manager->ma = {mask, Mask(u"BUTTON", u"GLYPHMASK"), mask};
    manager->ma.push_back(Mask(u"EDIT", u"BORDERSMASK"));
    manager->ma.back().Bmp = new TBitmap;
    TsPatternData pattern = Pattern(u"BUTTON", u"PHOTO");
    pattern.Img = new TBitmap;
    manager->pa = {pattern, pattern};
    manager->MasterBitmap = std::make_unique<TBitmap>();
    // A bitmap freed twice is not caught by an expectation; it would show as a crash or in a
    // memory checker.
    manager->FreeAllMasks();
    EXPECT_TRUE(manager->ma.empty());
    EXPECT_EQ(manager->MasterBitmap, nullptr);
    manager.reset(); // the patterns go with the manager
}

TEST(SkinManagerCore, TheDefaultManagerIsForgottenWithIt) {
    // The pointer is global to the process, so a manager left there by another test would spoil
    // what follows.
    ASSERT_EQ(DefaultManager, nullptr);
    auto manager = std::make_unique<TsSkinManager>(nullptr);
    DefaultManager = manager.get();
    // DefaultManager does not own what it points to. Destroying the manager must clear it, or
    // later code would reach a deleted object through it.
    manager.reset();
    EXPECT_EQ(DefaultManager, nullptr);
}

} // namespace
