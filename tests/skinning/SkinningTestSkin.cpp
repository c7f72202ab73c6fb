/*
 * Builds the skinning tests' skin in memory and answers which colours it was built with.
 * MakeColours runs once per variant and hands out colours in a fixed order into tables kept for
 * the whole program. MakeSkinningSkin starts from the basic test skin, replaces or adds sections,
 * paints their images into rows added below the master bitmap and writes the matching option
 * lines; the writer's Close comes last, as only it puts the pixels into the bitmap file. The
 * lookup functions read the same tables, so expected and written colours agree. The functions at
 * the end edit a skin's options text only.
 */
#include "SkinningTestSkin.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Bitmap.h"

namespace skinningtest {

namespace {

constexpr uint32_t kSkinKey = 0x00FF00FF; // a key pixel as a load leaves it
constexpr uint32_t kSkinOpaque = 0xFF000000;
// The added images lie in bands of rows of their own below the tests' skin's
// master bitmap, each image in the first band with room left for it.
constexpr int kBandHeight = 40, kBands = 20;
// 40 rows times 20 bands, 800 rows in all; an image taller than 40 rows fits no band.
constexpr int kAddedRows = kBandHeight * kBands;
constexpr int kStateWidth = kFormStateImageWidth, kStateHeight = kFormStateImageHeight;
constexpr int kTextureSide = 32;
constexpr int kGlowSide = 24;

// 0xAARRGGBB of a colour given as TColor (0x00BBGGRR).
uint32_t Argb(TColor colour) {
    // Red and blue change places: 0x00336699 becomes 0xFF996633.
    const uint32_t c = uint32_t(colour);
    return kSkinOpaque | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// The colours of the sections: strong, never grey, each used once. The
// variant's channels take other levels, so no colour of one skin is in the other.
class TColourSequence {
public:
    explicit TColourSequence(bool variant) : levels_(variant ? kVariantLevels : kLevels) {}
    // Reads the position as three base-8 digits, red the lowest, each picking a level. Position 1
    // has the digits 1, 0, 0 and gives 0x202048 in the first skin. Greys are the positions with
    // three equal digits (0, 73, 146 and so on up to 511), so 512 positions yield 504 colours
    // before it throws.
    TColor Next() {
        for (;;) {
            const int i = next_++;
            if (i >= kCount * kCount * kCount) throw std::logic_error("the skinning skin has run out of colours");
            const int r = levels_[i % kCount], g = levels_[i / kCount % kCount], b = levels_[i / (kCount * kCount)];
            if (r == g && g == b) continue;
            return TColor(b << 16 | g << 8 | r);
        }
    }

private:
    static constexpr int kCount = 8;
    // Eight different levels, none of which is in the variant's list. Neither list holds 0x00 or
    // 0xFF, so no colour can equal the magenta key.
    static constexpr int kLevels[kCount] = {0x20, 0x48, 0x70, 0x98, 0xC0, 0xE0, 0xF0, 0x08};
    static constexpr int kVariantLevels[kCount] = {0x28, 0x50, 0x78, 0xA0, 0xC8, 0xE8, 0xF8, 0x10};
    const int* levels_;
    int next_ = 1;
};

struct TSkinColours {
    std::vector<TSectionColours> Sections;
    std::vector<std::pair<std::string, std::vector<TMaskColours>>> Masks;  // by section
    TColor Grip = 0;
    std::vector<std::pair<std::string, std::vector<TColor>>> CheckGlyphs;
    std::vector<std::pair<std::string, std::vector<TColor>>> TitleGlyphs;
};

// Every colour depends on how many were taken before it, so a section, state or glyph put in the
// middle shifts all that follow. EDIT takes positions 1 to 7, four for its fields and three for
// its border, and PANEL starts at 8. Both variants make the same calls and differ only in the
// level table.
TSkinColours MakeColours(bool variant) {
    TColourSequence colours(variant);
    TSkinColours skin;
    std::vector<TSectionColours>& sections = skin.Sections;
    const auto add = [&](const char* name, const char* parent, int transparency, int borderStates) {
        // The pointer answered leads into the vector and is good only until the next add, which
        // may move the elements. Callers set the extra fields before that.
        TSectionColours& s = sections.emplace_back();
        s.Name = name;
        s.Parent = parent;
        s.Color = colours.Next();
        s.HotColor = colours.Next();
        s.FontColor = colours.Next();
        s.HotFontColor = colours.Next();
        s.Transparency = s.HotTransparency = transparency;
        for (int i = 0; i < borderStates; ++i) s.Border.push_back(colours.Next());
        return &s;
    };
    add("EDIT", "", 0, 3);
    add("PANEL", "", 0, 0);
    add("PANEL_LOW", "PANEL", 0, 1);
    add("GROUPBOX", "", 0, 1);
    add("CHECKBOX", "", 0, 0);
    // Buttons and the small controls' parts: three states each, the divider one.
    add("BUTTON", "", 0, 3);
    for (const char* button : {"SPEEDBUTTON", "SPEEDBUTTON_SMALL", "UPDOWNBTN", "TOOLBUTTON"}) add(button, "", 0, 3);
    // Tab controls: the page area by tab side, and the tabs.
    for (const char* page : {"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT"})
        add(page, "", 0, 0);
    for (const char* tab : {"TABTOP", "TABBOTTOM", "TABLEFT", "TABRIGHT"}) add(tab, "", 0, 3);
    // Combo boxes (the drop-down arrow is COMBOBOX's glyph) and column headers.
    {
        TSectionColours* combo = add("COMBOBOX", "", 0, 3);
        for (int i = 0; i < 3; ++i) combo->Glyph.push_back(colours.Next());
    }
    add("COMBOBTN", "", 0, 3);
    add("COLHEADER", "", 0, 3);
    // Images of a section under keys of their own, three states each.
    const auto masksOf = [&](const char* section) -> std::vector<TMaskColours>& {
        // Appends a new entry on each call, even for a section that has one; the reference is good
        // until the next call.
        return skin.Masks.emplace_back(section, std::vector<TMaskColours>{}).second;
    };
    add("TRACKBAR", "", 0, 0);
    {
        std::vector<TMaskColours>& masks = masksOf("TRACKBAR");
        const auto mask = [&](const char* key, int width, int height, bool border, bool split, bool leftRight) {
            TMaskColours& m = masks.emplace_back();
            m.Key = key;
            m.Width = width;
            m.Height = height;
            m.BorderImage = border;
            m.SplitLeftRight = leftRight;
            for (int i = 0; i < 3; ++i) m.States.push_back(colours.Next());
            if (split)
                for (int i = 0; i < 3; ++i) m.Second.push_back(colours.Next());
        };
        mask("SLIDERCHANNEL", kChannelLength, kChannelThickness, true, false, false);
        mask("SLIDERMASK", kThumbWidth, kThumbHeight, false, true, false);
        // The vertical thumb is the horizontal one turned: width and height change places and the
        // halves lie side by side.
        mask("SLIDERVMASK", kThumbHeight, kThumbWidth, false, true, true);
        mask("TICKHORZ", kTickWidth, kTickLength, false, false, false);
        mask("TICKVERT", kTickLength, kTickWidth, false, false, false);
    }
    add("DIVIDER", "", 0, 1);
    // Toolbars, status bars (a border image for each panel) and menus.
    add("TOOLBAR", "", 0, 0);
    // A border image of three states under a key of the section.
    const auto borderImage = [&](const char* section, const char* key) {
        TMaskColours& m = masksOf(section).emplace_back();
        m.Key = key;
        m.Width = kStateWidth;
        m.Height = kStateHeight;
        m.BorderImage = true;
        for (int i = 0; i < 3; ++i) m.States.push_back(colours.Next());
    };
    add("STATUSBAR", "", 0, 0);
    borderImage("STATUSBAR", "STATUSPANELMASK");
    add("MAINMENU", "", 0, 3);
    // Forms: the frame (a gradient, so it is not painted the plain way, and
    // the strip behind the caption buttons), the title band, the caption
    // text's section and the menu line.
    {
        TSectionColours* form = add("FORM", "", 0, 3);
        form->GradientPercent = 100;
        form->Gradient = {colours.Next(), colours.Next()};
        borderImage("FORM", "TITLEBAR");
    }
    add("FORMTITLE", "", 0, 3);
    add("CAPTION", "", 0, 0);
    add("MENULINE", "", 0, 0);
    add("BAR", "", 0, 0);
    add("TRANSPARENT", "", 100, 0);
    add("HALF", "", 50, 0);
    TSectionColours* gradient = add("GRADIENT", "", 0, 0);
    gradient->GradientPercent = 100;
    gradient->Gradient = {colours.Next(), colours.Next()};
    TSectionColours* textured = add("TEXTURED", "", 0, 0);
    textured->ImagePercent = 100;
    textured->Texture = colours.Next();
    // The scroll-bar parts: tracks with borders, arrow buttons and thumbs
    // with borders and a glyph in each state.
    for (const char* track : {"SCROLLBAR1H", "SCROLLBAR2H", "SCROLLBAR1V", "SCROLLBAR2V"}) add(track, "", 0, 3);
    for (const char* glyphed :
         {"SCROLLBTNLEFT", "SCROLLBTNRIGHT", "SCROLLBTNTOP", "SCROLLBTNBOTTOM", "SCROLLSLIDERH", "SCROLLSLIDERV"}) {
        TSectionColours* s = add(glyphed, "", 0, 3);
        for (int i = 0; i < 3; ++i) s->Glyph.push_back(colours.Next());
    }
    skin.Grip = colours.Next();
    for (const char* key : kCheckGlyphKeys) {
        std::vector<TColor>& states = skin.CheckGlyphs.emplace_back(key, std::vector<TColor>{}).second;
        for (int i = 0; i < 3; ++i) states.push_back(colours.Next());
    }
    for (const char* key : kTitleGlyphKeys) {
        std::vector<TColor>& states = skin.TitleGlyphs.emplace_back(key, std::vector<TColor>{}).second;
        for (int i = 0; i < 3; ++i) states.push_back(colours.Next());
    }
    // Standard dialogs: the frame and the title band (last, so that no
    // colour above moved when they came).
    add("DIALOG", "", 0, 3);
    add("DIALOGTITLE", "", 0, 3);
    // Menus: the items (three states), caption items, dividers (a border
    // image), the extra line, the icon line, the MDI client's area, and the
    // plain check mark.
    add("MENUITEM", "", 0, 3);
    add("MENUCAPTION", "", 0, 0);
    add("DIVIDERV", "", 0, 1);
    add("EXTRALINE", "", 0, 0);
    add("ICOLINE", "", 0, 0);
    add("MDIAREA", "", 0, 0);
    {
        // Appended here and not through the key list above, so its colours follow the ones already
        // given out; CheckGlyphColours finds it like the others.
        std::vector<TColor>& states = skin.CheckGlyphs.emplace_back("CHECK", std::vector<TColor>{}).second;
        for (int i = 0; i < 3; ++i) states.push_back(colours.Next());
    }
    // The items of a form's title bar: buttons, menu buttons and tabs.
    for (const char* item : {"TB_BTN", "TB_MENUBTN", "TB_TAB"}) add(item, "", 0, 3);
    return skin;
}

const TSkinColours& Colours(bool variant) {
    // Both tables are built on the first call and live until the program ends, so references into
    // them stay valid.
    static const TSkinColours plain = MakeColours(false), other = MakeColours(true);
    return variant ? other : plain;
}

std::string Number(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// A 120 x 40 rectangle at (0, 40) gives 0000,0040,0120,0080.
std::string FixedRect(const TRect& r) {
    return Number(r.Left, 4) + "," + Number(r.Top, 4) + "," + Number(r.Right, 4) + "," + Number(r.Bottom, 4);
}

// The master bitmap grown by the added rows, and the options text and image
// records the added sections append to.
class TSkinningWriter {
public:
    // Keeps a reference, so the skin must outlive the writer. Rows are stored top to bottom at an
    // unchanged width, so growing the array adds rows at the bottom and leaves the old images
    // where their records say. The filler is a grey, which no section colour is.
    explicit TSkinningWriter(skintest::TTestSkin& skin)
        : skin_(skin), width_(skin.MasterWidth), height_(skin.MasterHeight + kAddedRows),
          pixels_(skin.MasterPixels) {
        pixels_.resize(size_t(width_) * size_t(height_), kSkinOpaque | 0xE8E8E8);
    }

    // Takes the section out of the options, the sections and the images.
    void Remove(const std::string& section) {
        // The header is matched with its brackets and line end, so PANEL does not match PANEL_LOW.
        // A section not in the text is no error and nothing changes. The pixels of removed images
        // stay in the bitmap.
        const std::string header = "[" + section + "]\r\n";
        const size_t start = skin_.Options.find(header);
        if (start == std::string::npos) return;
        const size_t next = skin_.Options.find("\r\n[", start + header.size());
        // Erases up to the next section's bracket; the + 2 takes along the line end in front of
        // it. The last section is erased to the end of the text.
        skin_.Options.erase(start, next == std::string::npos ? std::string::npos : next + 2 - start);
        std::erase(skin_.Sections, section);
        std::erase_if(skin_.Images, [&](const skintest::TTestSkinImage& image) { return image.Section == section; });
    }

    void Section(const std::string& name) {
        // Leaves a blank line before the header. Key lines and image records go to this section
        // until the next call.
        if (!skin_.Options.ends_with("\r\n\r\n")) skin_.Options += "\r\n";
        skin_.Options += "[" + name + "]\r\n";
        skin_.Sections.push_back(name);
        section_ = name;
    }
    void Key(const std::string& key, const std::string& value) { skin_.Options += key + "=" + value + "\r\n"; }
    void Key(const std::string& key, int value) { Key(key, std::to_string(value)); }

    // A "^" border of solid state images with key-coloured corner squares above a black mask row.
    void Border(const std::string& key, const TRect& r, const std::vector<TColor>& states) {
        // The top half of the rectangle holds the states side by side, the bottom half their mask.
        // The width must divide by the number of states and the height by two, or the remainder
        // stays unpainted; the list must not be empty, as its size is a divisor.
        const int count = int(states.size());
        const int w = r.Width() / count, h = r.Height() / 2;
        for (int i = 0; i < count; ++i) {
            const int left = r.Left + i * w;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // A pixel takes the key colour only where both hold, which leaves the edges
                    // between the corners in the state's colour.
                    const bool cornerX = x < kKeyCorner || x >= w - kKeyCorner;
                    const bool cornerY = y < kKeyCorner || y >= h - kKeyCorner;
                    Set(left + x, r.Top + y, cornerX && cornerY ? kSkinKey : Argb(states[size_t(i)]));
                    Set(left + x, r.Top + h + y, kSkinOpaque);
                }
        }
        skintest::TTestSkinImage image = Begin(key, r);
        image.ImageCount = count;
        image.MaskType = 1;
        image.WL = image.WT = image.WR = image.WB = kBorderMargin;
        image.CornerType = 1;
        const std::string margin = Number(kBorderMargin, 4);
        image.Value = std::string(1, '^').append(FixedRect(r)) + "," + margin + "," + margin + "," + margin + "," + margin + "," +
                      std::to_string(count) + ",1,0,0";
        Finish(image);
    }
    // "@" glyphs, one solid image a colour, its four corner pixels key-coloured.
    // With Second, each image's second half (bottom, or right when
    // SplitLeftRight) takes Second's colour of its state.
    void Glyphs(const std::string& key, const TRect& r, const std::vector<TColor>& states,
                const std::vector<TColor>& second = {}, bool splitLeftRight = false) {
        const int count = int(states.size());
        const int w = r.Width() / count, h = r.Height();
        for (int i = 0; i < count; ++i)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
                    // With an odd size the second half is the larger: at w = 5 it starts at column
                    // 2 and has 3 columns. A second list, when given, needs a colour for each
                    // state.
                    const bool secondHalf = !second.empty() && (splitLeftRight ? x >= w / 2 : y >= h / 2);
                    const TColor colour = secondHalf ? second[size_t(i)] : states[size_t(i)];
                    Set(r.Left + i * w + x, r.Top + y, corner ? kSkinKey : Argb(colour));
                }
        skintest::TTestSkinImage image = Begin(key, r);
        image.ImageCount = count;
        image.ImgType = itisaGlyph;
        image.Value = std::string(1, '@').append(FixedRect(r)) + "," + std::to_string(count) + ",0";
        Finish(image);
    }
    // A glyph of GLOBALINFO, one image a colour, written into that section
    // in place of one the tests' skin has under that key.
    void Global(const std::string& key, const TRect& r, const std::vector<TColor>& states) {
        // Lets Glyphs do the painting and then moves the line it wrote. The image record must
        // carry GLOBALINFO, so the current section is swapped for the call and put back at the
        // end.
        const std::string saved = section_;
        section_ = "GLOBALINFO";
        const size_t before = skin_.Options.size();
        Glyphs(key, r, states);
        // Glyphs has put the new line at the end of the text, in whatever section is last; it is
        // cut off here and inserted behind the GLOBALINFO header below.
        const std::string line = skin_.Options.substr(before);
        skin_.Options.resize(before);
        const std::string header = "[GLOBALINFO]\r\n";
        const size_t at = skin_.Options.find(header);
        if (at == std::string::npos) throw std::logic_error("the tests' skin has no GLOBALINFO");
        const size_t end = skin_.Options.find("\r\n[", at);
        const size_t old = skin_.Options.find("\r\n" + key + "=", at);
        // Erases from the line end before the key up to the one after its value, leaving one line
        // end between the neighbours. A match past the end belongs to a later section and stays.
        // The header lies before the match, so its position still holds for the insertion.
        if (old != std::string::npos && old < end) skin_.Options.erase(old, skin_.Options.find("\r\n", old + 2) - old);
        // The new image's record is already in the list under the same key. Only the rectangle
        // tells it from the old one, and the added rows give it a place no old image has.
        std::erase_if(skin_.Images, [&](const skintest::TTestSkinImage& image) {
            return image.Section == "GLOBALINFO" && image.Key == key && image.R != r;
        });
        skin_.Options.insert(at + header.size(), line);
        section_ = saved;
    }
    // A "~" checker texture of 4-pixel squares in Colour and white.
    void Texture(const std::string& key, const TRect& r, TColor colour) {
        // The first square is white and (4,0) starts a coloured one. A 32-pixel side holds eight
        // squares, an even number, so tiles laid next to each other continue the pattern.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                Set(x, y, ((x - r.Left) / 4 + (y - r.Top) / 4) % 2 ? Argb(colour) : kSkinOpaque | 0xFFFFFF);
        skintest::TTestSkinImage image = Begin(key, r);
        image.ImgType = itisaTexture;
        image.DrawMode = 1;
        image.Value = std::string(1, '~').append(FixedRect(r)).append(",01,0");
        Finish(image);
    }
    // A glow image in a 32-bit BMP file of its own: Colour fading out toward
    // the edges, its colours multiplied by their alpha as layered windows take them.
    void Glow(const std::string& key, const std::string& file, TColor colour) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(kGlowSide, kGlowSide);
        const uint32_t argb = Argb(colour);
        for (int y = 0; y < kGlowSide; ++y) {
            uint8_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < kGlowSide; ++x) {
                // Distance to the nearest edge, 0 to 11 on a side of 24. Alpha grows by 40 a pixel
                // from 32 at the rim, reaches 232 at distance 5 and is held at 255 from 6 on.
                const int edge = std::min({x, y, kGlowSide - 1 - x, kGlowSide - 1 - y});
                uint8_t* px = row + size_t(x) * 4;
                const int alpha = std::min(255, 32 + edge * 40);
                // Shifting by 8 * c takes blue, green, then red, the byte order of a 32-bit
                // bitmap. A channel of 0xE0 at the rim becomes 224 * 32 / 255 = 28.
                for (int c = 0; c < 3; ++c) px[c] = uint8_t(((argb >> (8 * c)) & 0xFF) * alpha / 255);
                px[3] = uint8_t(alpha);
            }
        }
        TBytesStream stream;
        bitmap.SaveToStream(stream);
        // Added at the back, because Close expects the master bitmap's file at the front.
        skin_.Files.push_back({file, stream.Bytes()});
        skintest::TTestSkinImage image = Begin(key, TRect{0, 0, kGlowSide, kGlowSide});
        // The image has a file of its own, so its rectangle starts at 0,0 and takes no room in the
        // added rows.
        image.File = file;
        image.ImgType = itisaGlow;
        image.WL = image.WR = kGlowSide / 3;
        image.WT = image.WB = kGlowSide / 3;
        image.DrawMode = 1;
        std::string upper = file;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
        image.Value = "!" + upper + "!1!0!" + std::to_string(int(itisaGlow));
        Finish(image);
    }

    // The master bitmap's file rewritten with the added rows.
    void Close() {
        // Until here the painting is only in the writer's own array. The skin's first file, height
        // and pixels are replaced together so that they agree; what is painted later does not
        // reach the skin.
        TBitmap bitmap;
        bitmap.SetPixelFormat(skin_.Settings.MasterBits == 32 ? pf32bit : pf24bit);
        bitmap.SetSize(width_, height_);
        const size_t bytes = skin_.Settings.MasterBits / 8;
        for (int y = 0; y < height_; ++y) {
            uint8_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < width_; ++x) {
                const uint32_t v = pixels_[size_t(y) * size_t(width_) + size_t(x)];
                uint8_t* px = row + size_t(x) * bytes;
                // Bitmap rows store blue first. With 24 bits a pixel the alpha byte is dropped.
                px[0] = uint8_t(v), px[1] = uint8_t(v >> 8), px[2] = uint8_t(v >> 16);
                if (bytes == 4) px[3] = uint8_t(v >> 24);
            }
        }
        TBytesStream stream;
        bitmap.SaveToStream(stream);
        skin_.Files.front().Bytes = stream.Bytes();
        skin_.MasterHeight = height_;
        skin_.MasterPixels = pixels_;
    }

    int Top() const { return height_ - kAddedRows; }

private:
    void Set(int x, int y, uint32_t value) { pixels_[size_t(y) * size_t(width_) + size_t(x)] = value; }
    skintest::TTestSkinImage Begin(const std::string& key, const TRect& r) {
        skintest::TTestSkinImage image;
        image.Section = section_;
        image.Key = key;
        image.R = r;
        return image;
    }
    // Writes the options line and the image record as a pair, so that text and list stay in step.
    void Finish(const skintest::TTestSkinImage& image) {
        Key(image.Key, image.Value);
        skin_.Images.push_back(image);
    }

    skintest::TTestSkin& skin_;
    int width_, height_;
    std::vector<uint32_t> pixels_;
    std::string section_;
};

} // namespace

const std::vector<std::string>& SkinningSections() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const TSectionColours& s : Colours(false).Sections) result.push_back(s.Name);
        return result;
    }();
    return names;
}

// An unknown name throws instead of answering some default, so a misspelt section shows at once.
// The reference stays valid for the whole program.
const TSectionColours& SectionColours(const std::string& section, bool variant) {
    for (const TSectionColours& s : Colours(variant).Sections)
        if (s.Name == section) return s;
    throw std::invalid_argument("the skinning skin has no section " + section);
}

const TMaskColours& MaskColours(const std::string& section, const std::string& key, bool variant) {
    for (const auto& [name, masks] : Colours(variant).Masks)
        if (name == section)
            for (const TMaskColours& m : masks)
                if (m.Key == key) return m;
    throw std::invalid_argument("the skinning skin has no image " + key + " in " + section);
}

TColor GripColour(bool variant) { return Colours(variant).Grip; }

const std::vector<TColor>& CheckGlyphColours(const std::string& key, bool variant) {
    for (const auto& [name, states] : Colours(variant).CheckGlyphs)
        if (name == key) return states;
    throw std::invalid_argument("the skinning skin has no check glyph " + key);
}

const std::vector<TColor>& TitleGlyphColours(const std::string& key, bool variant) {
    for (const auto& [name, states] : Colours(variant).TitleGlyphs)
        if (name == key) return states;
    throw std::invalid_argument("the skinning skin has no title glyph " + key);
}

skintest::TTestSkin MakeSkinningSkin(bool variant) {
    skintest::TTestSkinSettings settings;
    settings.Name = variant ? kSkinningVariantName : kSkinningSkinName;
    skintest::TTestSkin skin = skintest::MakeTestSkin(settings);
    TSkinningWriter w(skin);
    int top = w.Top(), left = 0;
    const auto next = [&](int width, int height) {
        // Places images left to right and moves down a band when the width runs out. Rows left
        // under a lower image keep the filler.
        if (left + width > skin.MasterWidth) {
            top += kBandHeight;
            left = 0;
        }
        // Checked before anything is painted: the band must end within the 800 added rows, so that
        // the pixel array has rows for the image.
        if (height > kBandHeight || top + kBandHeight > w.Top() + kAddedRows)
            throw std::logic_error("the skinning skin's images do not fit its master bitmap");
        const TRect r{left, top, left + width, top + height};
        left += width;
        return r;
    };
    const TSkinColours& colours = Colours(variant);
    for (const TSectionColours& s : colours.Sections) {
        // The basic skin may already have a section of this name; without the removal the text
        // would have two headers with it.
        w.Remove(s.Name);
        w.Section(s.Name);
        if (!s.Parent.empty()) w.Key("PARENTCLASS", s.Parent);
        // Colours are written as decimal numbers: EDIT's 0x202048 gives COLOR=2105416.
        w.Key("COLOR", s.Color);
        w.Key("HOTCOLOR", s.HotColor);
        w.Key("FONTCOLOR", s.FontColor);
        w.Key("HOTFONTCOLOR", s.HotFontColor);
        w.Key("TRANSPARENCY", s.Transparency);
        w.Key("HOTTRANSPARENCY", s.HotTransparency);
        w.Key("STATES", 3);
        if (s.GradientPercent > 0) {
            const std::string data = std::to_string(s.Gradient[0]) + ";" + std::to_string(s.Gradient[1]) + ";100;0;0";
            w.Key("GRADIENTPERCENT", s.GradientPercent);
            w.Key("GRADIENTDATA", data);
            w.Key("HOTGRADIENTPERCENT", s.GradientPercent);
            w.Key("HOTGRADIENTDATA", data);
        }
        if (s.ImagePercent > 0) {
            w.Key("IMAGEPERCENT", s.ImagePercent);
            w.Key("HOTIMAGEPERCENT", s.ImagePercent / 2);
            w.Texture("PATTERN", next(kTextureSide, kTextureSide), s.Texture);
            w.Texture("HOTPATTERN", next(kTextureSide, kTextureSide), s.Texture);
        }
        if (s.Name == "SCROLLBTNLEFT") w.Key("RESERVEDBOOLEAN", "TRUE");
        if (!s.Border.empty()) {
            // Arrow buttons are kScrollButtonLength along their bar and a bar's
            // thickness across it; tracks and thumbs are of the ordinary size.
            const int states = int(s.Border.size());
            const bool across = s.Name == "SCROLLBTNLEFT" || s.Name == "SCROLLBTNRIGHT";
            const bool along = s.Name == "SCROLLBTNTOP" || s.Name == "SCROLLBTNBOTTOM";
            const bool track = s.Name.starts_with("SCROLLBAR") || s.Name.starts_with("SCROLLSLIDER");
            const int frameWidth = across ? kScrollButtonLength : along ? kScrollThickness : track ? kScrollPieceSide : kStateWidth;
            const int frameHeight = across ? kScrollThickness : along ? kScrollButtonLength : track ? kScrollPieceSide : kStateHeight;
            w.Border("BORDERSMASK", next(frameWidth * states, frameHeight * 2), s.Border);
        }
        if (!s.Glyph.empty())
            w.Glyphs("GLYPHMASK", next(kScrollGlyphSide * int(s.Glyph.size()), kScrollGlyphSide), s.Glyph);
        // The glow keys use the first two border colours, so a section listed here needs at least
        // two border states. Each glow is a separate file and needs a name of its own.
        if (s.Name == "EDIT" || s.Name == "BUTTON") {
            w.Key("GLOW", 1);
            w.Key("GLOWMARGIN", 3);
            w.Key("GCOL", s.Border[0]);
            w.Key("GSIZE", 4);
            w.Key("HGCOL", s.Border[1]);
            w.Key("HGSIZE", 5);
            w.Glow("GLOW0", s.Name == "EDIT" ? "EditGlow.bmp" : "ButtonGlow.bmp", s.Border[1]);
        }
        if (s.Name == "BUTTON") w.Key("SHOWFOCUS", "TRUE");
        // Images under keys of their own are written while their section is the open one, as Key
        // appends to the last section.
        for (const auto& [name, masks] : colours.Masks) {
            if (name != s.Name) continue;
            for (const TMaskColours& m : masks) {
                const int states = int(m.States.size());
                if (m.BorderImage)
                    w.Border(m.Key, next(m.Width * states, m.Height * 2), m.States);
                else
                    w.Glyphs(m.Key, next(m.Width * states, m.Height), m.States, m.Second, m.SplitLeftRight);
            }
        }
    }
    w.Global("GRIPIMAGE", next(kGripSide, kGripSide), {colours.Grip});
    for (const auto& [key, states] : colours.CheckGlyphs)
        w.Global(key, next(kCheckGlyphSide * int(states.size()), kCheckGlyphSide), states);
    for (const auto& [key, states] : colours.TitleGlyphs)
        w.Global(key, next(kTitleGlyphWidth * int(states.size()), kTitleGlyphHeight), states);
    // Must follow the last image, as the painted rows reach the bitmap file only here.
    w.Close();
    return skin;
}

// Changes the header text only: [EDIT] becomes [EDIT_GONE], its keys stay below it, and the skin's
// section and image lists still carry the old name.
void RenameSection(skintest::TTestSkin& skin, const std::string& section) {
    const std::string header = "[" + section + "]";
    const size_t at = skin.Options.find(header);
    if (at == std::string::npos) throw std::invalid_argument("the skin has no section " + section);
    skin.Options.replace(at, header.size(), "[" + section + "_GONE]");
}

void RemoveSectionKey(skintest::TTestSkin& skin, const std::string& section, const std::string& key) {
    const size_t start = skin.Options.find("[" + section + "]\r\n");
    if (start == std::string::npos) throw std::invalid_argument("the skin has no section " + section);
    // A failed search answers the largest size_t, which min turns into the text's length; this is
    // the case of the last section.
    const size_t end = std::min(skin.Options.find("\r\n[", start), skin.Options.size());
    // The line end in front and the equals sign behind make it a whole key: COLOR does not match
    // HOTCOLOR.
    const size_t at = skin.Options.find("\r\n" + key + "=", start);
    if (at == std::string::npos || at >= end) throw std::invalid_argument(section + " has no key " + key);
    skin.Options.erase(at, skin.Options.find("\r\n", at + 2) - at);
}

// Takes away the four keys that give FORM its gradient. A second call on the same skin throws,
// since the keys are gone by then.
void MakeFormPlain(skintest::TTestSkin& skin) {
    for (const char* key : {"GRADIENTPERCENT", "GRADIENTDATA", "HOTGRADIENTPERCENT", "HOTGRADIENTDATA"})
        RemoveSectionKey(skin, "FORM", key);
}

void GiveFormCornerImages(skintest::TTestSkin& skin) {
    const size_t start = skin.Options.find("[FORM]\r\n");
    if (start == std::string::npos) throw std::invalid_argument("the skin has no section FORM");
    const size_t end = std::min(skin.Options.find("\r\n[", start), skin.Options.size());
    const size_t at = skin.Options.find("\r\nTITLEBAR=", start);
    if (at == std::string::npos || at >= end) throw std::invalid_argument("FORM has no key TITLEBAR");
    const size_t valueAt = at + std::string("\r\nTITLEBAR=").size();
    const std::string value = skin.Options.substr(valueAt, skin.Options.find("\r\n", valueAt) - valueAt);
    // Both new keys repeat TITLEBAR's value, so they name the same rectangle of the master bitmap.
    // The text goes in before TITLEBAR's leading line end, which then closes the last new line.
    skin.Options.insert(at, "\r\nIMGTOPRIGHT=" + value + "\r\nIMGBTMRIGHT=" + value);
}

} // namespace skinningtest
