/*
 * Draws a complete skin in memory and notes beside it what a reader should find in it.
 * MakeTestSkin drives one TSkinWriter section by section; an image call draws the pixels, adds the
 * key's line to the options text and records the expected rectangle, margins and modes together,
 * so the three agree. Key lines belong to the section opened last, and colours are dealt out by a
 * running counter, so the order of calls shapes the result. The master bitmap is encoded only
 * after the last drawing, into a file slot reserved at the start. The finished skin can then be
 * packed, written to disk or put into a stored skin.
 */
#include "TestSkinBuilder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/JpegWriter.h"
#include "skins/StoredSkins.h"

namespace skintest {

namespace {

// Magenta with a zero alpha byte; a 24-bit file drops the alpha and keeps only the magenta.
constexpr uint32_t kKey = 0x00FF00FF;     // a key pixel as a load leaves it
constexpr uint32_t kOpaque = 0xFF000000;
constexpr int kBaseWidth = 240, kBaseHeight = 128; // the ordinary skin's master bitmap
// The section and image numbers are totals that include those of the ordinary skin.
constexpr int kScaledSide = 2048, kScaledSections = 300, kScaledImages = 2000;
// A cell splits evenly into three states of 16 pixels across and an image row and a mask row of 16
// each.
constexpr int kScaledCellWidth = 48, kScaledCellHeight = 32;

// 0xAARRGGBB pixels, rows top down.
struct TPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    TPixels(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    // Pixels outside are dropped silently, so drawing code need not clip.
    void Set(int x, int y, uint32_t value) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = value;
    }
    // No bounds check here, unlike Set: the caller keeps X and Y inside.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Stops at 255 instead of wrapping: 208 and a step of 59 give 255, not 11.
uint8_t Lighter(uint32_t channel, int step) { return uint8_t(std::min<uint32_t>(255, channel + uint32_t(step))); }

// The colour of state image K: strong, never grey nor the key colour.
uint32_t StateColour(int k) {
    // Beyond the six fixed colours the channels are computed, each between 30 and 179, so the key
    // colour cannot come out. For K = 6 they are 48, 162 and 54. Three equal channels would be
    // grey, so blue is then raised by 60, to 239 at most.
    static constexpr uint32_t kFirst[] = {0x2E6FD0, 0x3C9A48, 0xD0782A, 0xA8329A, 0x28A8B0, 0xC8B020};
    if (k < int(std::size(kFirst))) return kFirst[k];
    const uint32_t r = 30 + uint32_t(k * 53) % 150, g = 30 + uint32_t(k * 97) % 150, b = 30 + uint32_t(k * 29) % 150;
    return r << 16 | g << 8 | (b == r && b == g ? b + 60 : b);
}

// ImageCount state images side by side across R, each in a colour of its own
// (lighter downwards) with key-coloured corner pixels, above MaskType grey mask rows.
void DrawStates(TPixels& p, const TRect& r, int imageCount, int maskType, int& colour) {
    // A 144 x 48 rectangle with 3 images and one mask row gives images of 48 x 24. Pixels left
    // over by the division stay undrawn, and the max calls keep a count of 0 from dividing by
    // zero.
    const int w = r.Width() / std::max(1, imageCount), h = r.Height() / (std::max(0, maskType) + 1);
    for (int i = 0; i < imageCount; ++i) {
        // The counter is the caller's and runs on from one image to the next, so neighbouring
        // images differ in colour.
        const uint32_t c = StateColour(colour++);
        const int left = r.Left + i * w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Grows from 0 to at most 59 down the image; at a height of 24 the last row gets
                // 23 * 60 / 24 = 57.
                const int step = y * 60 / std::max(1, h);
                p.Set(left + x, r.Top + y,
                      kOpaque | uint32_t(Lighter(c >> 16 & 0xFF, step)) << 16 | uint32_t(Lighter(c >> 8 & 0xFF, step)) << 8 |
                          Lighter(c & 0xFF, step));
            }
        // Only the four corners of the coloured image take the key colour; the mask rows below
        // keep theirs grey.
        for (const int x : {left, left + w - 1})
            for (const int y : {r.Top, r.Top + h - 1}) p.Set(x, y, kKey);
        for (int row = 1; row <= maskType; ++row)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Runs from 0x50 at the top left to just under 0xD0, so a mask has neither
                    // full black nor full white.
                    const uint32_t grey = uint32_t(0x50 + (x + y) * 0x80 / std::max(1, w + h));
                    // Multiplying by 0x010101 puts the same grey into all three channels.
                    p.Set(left + x, r.Top + row * h + y, kOpaque | grey * 0x010101u);
                }
    }
}

// Glyphs: a coloured square with a light mark on a key-coloured ground.
void DrawGlyphs(TPixels& p, const TRect& r, int imageCount, int& colour) {
    // ImageCount must be at least 1, as nothing guards this division.
    const int w = r.Width() / imageCount, h = r.Height();
    for (int i = 0; i < imageCount; ++i) {
        const uint32_t c = kOpaque | StateColour(colour++);
        const int left = r.Left + i * w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A margin of 3 pixels stays key-coloured: a 16 x 16 glyph has its square from 3
                // to 12.
                const bool inside = x >= 3 && y >= 3 && x < w - 3 && y < h - 3;
                // The mark is the two diagonals of the square, an X.
                const bool mark = inside && (x == y || x == w - 1 - y);
                p.Set(left + x, r.Top + y, !inside ? kKey : mark ? 0xFFF0F0F0 : c);
            }
    }
}

// A checker board of 4-pixel squares in two colours.
void DrawChecker(TPixels& p, const TRect& r, int& colour) {
    // Takes one colour from the counter; the other is a fixed light tone. Squares are counted from
    // the rectangle's own corner, so the top left one is light wherever the texture lies.
    const uint32_t a = kOpaque | StateColour(colour++), b = kOpaque | 0xF0F0E0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) p.Set(x, y, ((x - r.Left) / 4 + (y - r.Top) / 4) % 2 ? a : b);
}

// Encodes the pixels through TBitmap. Any depth other than 32 is treated as 24, and the alpha byte
// is then left out.
TPackerBytes BmpFile(const TPixels& p, int bits) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(bits == 32 ? pf32bit : pf24bit);
    bitmap.SetSize(p.width, p.height);
    for (int y = 0; y < p.height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.At(x, y);
            uint8_t* px = row + size_t(x) * size_t(bits / 8);
            // Bitmap rows hold blue first, then green and red, which is the low-to-high byte order
            // of the value.
            px[0] = uint8_t(v), px[1] = uint8_t(v >> 8), px[2] = uint8_t(v >> 16);
            if (bits == 32) px[3] = uint8_t(v >> 24);
        }
    }
    TBytesStream stream;
    bitmap.SaveToStream(stream);
    return stream.Bytes();
}

// PNG numbers are stored with the highest byte first.
void AppendBig32(TPackerBytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Writes a PNG chunk: length, type, data and checksum. The length counts the data alone, while the
// checksum covers type and data, which is why the start is taken after the length.
void AppendChunk(TPackerBytes& out, const char* type, const TPackerBytes& data) {
    AppendBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    // Exactly four characters, without the literal's closing zero.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBig32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A PNG file of colour type 6 (8-bit RGBA), every row unfiltered.
TPackerBytes PngFile(const TPixels& p) {
    TPackerBytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TPackerBytes header;
    AppendBig32(header, uint32_t(p.width));
    AppendBig32(header, uint32_t(p.height));
    // Bit depth 8, colour type 6, then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    TPackerBytes rows;
    for (int y = 0; y < p.height; ++y) {
        // Each row begins with its filter byte; 0 means the bytes follow unchanged.
        rows.push_back(0);
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.At(x, y);
            // The value is taken apart into red, green, blue and alpha, the order PNG wants.
            rows.insert(rows.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)});
        }
    }
    AppendChunk(out, "IDAT", ZlibStream(rows, 9));
    AppendChunk(out, "IEND", {});
    return out;
}

// Changes ASCII letters only, so the bytes of UTF-8 text stay whole and the locale has no say.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// Pads with zeros to at least the width: 48 at width 4 becomes "0048". A longer number is kept in
// full, up to the 15 characters the buffer holds.
std::string Digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

std::string RectColumns(const TRect& r) {
    return Digits(r.Left, 4) + "," + Digits(r.Top, 4) + "," + Digits(r.Right, 4) + "," + Digits(r.Bottom, 4);
}

// The options text and the images it names, written section by section.
class TSkinWriter {
public:
    // Keeps references to both, so the skin and the pixels must outlive the writer. The version is
    // read right here, so the settings have to be in the skin before; a text that is no number
    // makes stod throw.
    TSkinWriter(TTestSkin& skin, TPixels& master) : skin_(skin), master_(master) {
        version_ = std::stod(skin.Settings.Version);
    }

    // Later keys and images belong to this section until the next call. The blank line is left out
    // before the first one.
    void Section(const std::string& name) {
        if (!skin_.Sections.empty()) skin_.Options += "\r\n";
        skin_.Options += "[" + name + "]\r\n";
        skin_.Sections.push_back(name);
        section_ = name;
    }
    void Key(const std::string& key, const std::string& value) { skin_.Options += key + "=" + value + "\r\n"; }

    // "^": a border in the master bitmap with margins (all 0: BorderWidth, else the defaults).
    void Border(const std::string& key, const TRect& r, int imageCount, int maskType, int margin, int drawMode,
                int borderWidth = 0) {
        TTestSkinImage image = Begin(key, r, imageCount, maskType, itisaBorder);
        // BUTTON's border comes out as "^0000,0000,0144,0048,0006,0006,0006,0006,3,1,0,0":
        // rectangle, four margins, image count, mask type, draw mode, border width.
        image.Value = "^" + RectColumns(r) + "," + Digits(margin, 4) + "," + Digits(margin, 4) + "," +
                      Digits(margin, 4) + "," + Digits(margin, 4) + "," + std::to_string(imageCount) + "," +
                      std::to_string(maskType) + "," + std::to_string(drawMode) + "," + std::to_string(borderWidth);
        // A margin wins over the border width; with both 0, a third of one image is taken.
        // SELECTION passes margin 0 and width 3 and so expects 3, where a third would have been
        // 10.
        const int given = margin != 0 ? margin : borderWidth;
        image.WL = image.WR = given != 0 ? given : r.Width() / (imageCount * 3);
        image.WT = image.WB = given != 0 ? given : r.Height() / ((maskType + 1) * 3);
        image.DrawMode = drawMode;
        // For versions below 7.4 a masked border's lowest draw mode bit is expected to follow from
        // its size: set when the centre between the margins is exactly 1 x 1, cleared otherwise.
        // The text keeps the mode as given; only the expectation changes.
        if (version_ < 7.4 && maskType > 0) {
            const bool one = r.Width() / imageCount - image.WL - image.WR == 1 &&
                             r.Height() / (maskType + 1) - image.WT - image.WB == 1;
            image.DrawMode = one ? drawMode | 1 : drawMode & ~1;
        }
        image.BorderWidth = borderWidth;
        DrawStates(master_, r, imageCount, maskType, colour_);
        Finish(image);
    }
    // "#": a border in the master bitmap given by its rectangle and numbers.
    void HashBorder(const std::string& key, const TRect& r, int imageCount, int maskType, int drawMode) {
        TTestSkinImage image = Begin(key, r, imageCount, maskType, itisaBorder);
        // EDIT's border reads "# 0,64,90,124 3,1,0,1". It has no margins, so the expected ones are
        // thirds of an image: 90 / 9 = 10 across and 60 / 6 = 10 down.
        image.Value = "# " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
                      "," + std::to_string(r.Bottom) + " " + std::to_string(imageCount) + "," +
                      std::to_string(maskType) + ",0," + std::to_string(drawMode);
        image.WL = image.WR = r.Width() / (imageCount * 3);
        image.WT = image.WB = r.Height() / (maskType * 3 + 3);
        image.DrawMode = drawMode;
        DrawStates(master_, r, imageCount, maskType, colour_);
        Finish(image);
    }
    // "@": glyphs in the master bitmap.
    void Glyphs(const std::string& key, const TRect& r, int imageCount) {
        TTestSkinImage image = Begin(key, r, imageCount, 0, itisaGlyph);
        image.Value = "@" + RectColumns(r) + "," + std::to_string(imageCount) + ",0";
        DrawGlyphs(master_, r, imageCount, colour_);
        Finish(image);
    }
    // "~": a checker texture in the master bitmap.
    void Texture(const std::string& key, const TRect& r, int drawMode) {
        TTestSkinImage image = Begin(key, r, 1, 0, itisaTexture);
        // The draw mode takes two digits here: "~0144,0000,0176,0032,01,0".
        image.Value = "~" + RectColumns(r) + "," + Digits(drawMode, 2) + ",0";
        image.DrawMode = drawMode;
        DrawChecker(master_, r, colour_);
        Finish(image);
    }
    // "!": a PNG file of its own with the words given (fewer than 5: default margins).
    void PngImage(const std::string& key, const std::string& file, const TPixels& pixels, int imageCount,
                  int maskType, TacImgType type, int margin = -1, int drawMode = 1) {
        // The rectangle covers the image's own file, not a place in the master bitmap.
        TTestSkinImage image = Begin(key, TRect{0, 0, pixels.width, pixels.height}, imageCount, maskType, type);
        image.File = file;
        // The name is written in capitals while the file is listed as spelled, so a reader has to
        // find it without regard to case.
        image.Value = "!" + Upper(file) + "!" + std::to_string(imageCount) + "!" + std::to_string(maskType) + "!" +
                      std::to_string(int(type));
        // Any margin from 0 up counts as given and adds five more words. At -1 they are left out
        // and thirds are expected: 54 x 18 with three images gives 6 on each side.
        if (margin >= 0) {
            for (int i = 0; i < 4; ++i) image.Value += "!" + std::to_string(margin);
            image.Value += "!" + std::to_string(drawMode);
            image.WL = image.WT = image.WR = image.WB = margin;
            image.DrawMode = drawMode;
        } else {
            image.WL = image.WR = pixels.width / (imageCount * 3);
            image.WT = image.WB = pixels.height / ((maskType + 1) * 3);
            image.DrawMode = 1;
        }
        skin_.Files.push_back({file, PngFile(pixels)});
        // No key-coloured corners are claimed, since these pictures show their shape through
        // alpha.
        Finish(image, false);
    }
    // An old-style value: the name of a 24-bit BMP file of its own, three images above their masks.
    void OldBitmap(const std::string& key, const std::string& file, int width, int height) {
        TPixels pixels(width, height, kOpaque);
        DrawStates(pixels, TRect{0, 0, width, height}, 3, 1, colour_);
        TTestSkinImage image = Begin(key, TRect{0, 0, width, height}, 3, 1, itisaBorder);
        image.File = file;
        image.Value = file;
        // Thirds of one image again: a ninth of the width for three images, and a sixth of the
        // height for the image row and its mask.
        image.WL = image.WR = width / 9;
        image.WT = image.WB = height / 6;
        skin_.Files.push_back({file, BmpFile(pixels, 24)});
        Finish(image);
    }
    void Jpeg(const std::string& key, const std::string& file, int width, int height) {
        Key(key, file);
        // Listed apart from the images. The last field is true from 900000 pixels up: 1000 x 900
        // just reaches it, 96 x 64 does not. The product is taken in 64 bits, so large sizes
        // cannot overflow.
        skin_.Jpegs.push_back({section_, key, file, width, height, int64_t(width) * height >= 900000});
        TJpegOptions options;
        options.width = width;
        options.height = height;
        options.quality = 85;
        skin_.Files.push_back({file, WriteJpeg(options)});
    }

private:
    // Fills in what the kinds of image share; the caller adds value and margins and then hands the
    // record to Finish.
    TTestSkinImage Begin(const std::string& key, const TRect& r, int imageCount, int maskType, TacImgType type) {
        TTestSkinImage image;
        image.Section = section_;
        image.Key = key;
        image.R = r;
        image.ImageCount = imageCount;
        image.MaskType = maskType;
        image.ImgType = type;
        return image;
    }
    // Must come last, as it writes the value into the options text and stores a copy of the
    // record.
    void Finish(TTestSkinImage& image, bool keyCorners = true) {
        if (image.ImgType == itisaBorder) {
            // Key-coloured corners count only if there is a margin both across and down. The
            // border of BUTTON_HUGE is the one case that expects 2.
            if (image.Section == "BUTTON_HUGE" && image.Key == "BORDERSMASK")
                image.CornerType = 2;
            else if (keyCorners && (image.WL > 0 || image.WR > 0) && (image.WT > 0 || image.WB > 0))
                image.CornerType = 1;
        }
        Key(image.Key, image.Value);
        skin_.Images.push_back(image);
    }

    TTestSkin& skin_;
    TPixels& master_;
    std::string section_;
    double version_ = 0;
    int colour_ = 0;
};

// The form shadow: two 40 x 40 images, dark and translucent toward the edges.
TPixels ShadowPixels() {
    TPixels p(80, 40, 0);
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Distance to the nearest edge, 0 to 19. Alpha climbs by 20 a pixel and is capped:
                // the first image is opaque from distance 11, the second, which starts lower, from
                // 13.
                const int edge = std::min({x, y, 39 - x, 39 - y});
                const uint32_t alpha = uint32_t(std::min(255, edge * 20 + (i == 0 ? 40 : 10)));
                p.Set(i * 40 + x, y, alpha << 24 | (i == 0 ? 0x202020u : 0x404050u));
            }
    return p;
}

// Title-button glyphs: three 18 x 18 images, a coloured disc on transparency.
TPixels TitleButtonPixels(uint32_t colour, int images) {
    TPixels p(18 * images, 18, 0);
    for (int i = 0; i < images; ++i)
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                // Doubled coordinates put the centre between pixels 8 and 9, so the disc is
                // symmetrical, with a radius of 7.5 pixels.
                const int dx = 2 * x - 17, dy = 2 * y - 17;
                if (dx * dx + dy * dy <= 15 * 15)
                    p.Set(i * 18 + x, y, 0xFF000000u | (colour + uint32_t(i) * 0x181818u));
            }
    return p;
}

void WriteBytes(const std::filesystem::path& path, const TPackerBytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Also catches a file that could not be opened, because writing to it leaves the stream in a
    // failed state.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

} // namespace

// Matches section and key exactly, case included, and gives null when there is none. The pointer
// leads into the skin's own list, so it holds only while that list is unchanged.
const TTestSkinImage* TTestSkin::Image(const std::string& section, const std::string& key) const {
    for (const TTestSkinImage& image : Images)
        if (image.Section == section && image.Key == key) return &image;
    return nullptr;
}

const TTestSkinFile* TTestSkin::File(const std::string& name) const {
    for (const TTestSkinFile& file : Files)
        if (file.Name == name) return &file;
    return nullptr;
}

// Builds the skin in a fixed order, so equal settings give equal pixels and text. Any depth but 24
// or 32 is refused before work starts.
TTestSkin MakeTestSkin(const TTestSkinSettings& settings) {
    if (settings.MasterBits != 24 && settings.MasterBits != 32)
        throw std::invalid_argument("a master bitmap has 24 or 32 bits a pixel");
    TTestSkin skin;
    skin.Settings = settings;
    skin.MasterName = "Master.bmp";
    const int side = settings.Scaled ? kScaledSide : 0;
    TPixels master(std::max(side, kBaseWidth), std::max(side, kBaseHeight), kOpaque | 0xE8E8E8);
    // Reserves the first place for the master bitmap, whose bytes are not known until the drawing
    // is done. PackTestSkin counts on finding it there.
    skin.Files.push_back({skin.MasterName, {}});
    TSkinWriter w(skin, master);

    w.Section("GLOBALINFO");
    w.Key("VERSION", settings.Version);
    w.Key("AUTHOR", "测试皮肤 Ostrel tests");
    w.Key("DESCRIPTION", "A skin drawn by the tests");
    w.Key("MASTERBITMAP", Upper(skin.MasterName));
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"BORDERWIDTH", "5"}, {"TITLEHEIGHT", "26"}, {"MAXHEIGHT", "22"}, {"FORMOFFSET", "3"},
             {"ALIGNOFFSET", "1"}, {"CENTEROFFSET", "2"}, {"BORDERMODE", "0"}, {"SHADOW1COLOR", "4210752"},
             {"SHADOW1OFFSET", "2"}, {"SHADOW1BLUR", "3"}, {"SHADOW1TRANSPARENCY", "40"}, {"BISPACE", "2"},
             {"BIVALIGN", "1"}, {"BIRIGHT", "4"}, {"BILEFT", "3"}, {"BITOP", "2"}, {"BORDERCOLOR", "8421504"},
             {"BICONCLOSEGLOW", "6"}, {"BICONCLOSEGLOWMARGIN", "2"}, {"EXTSHADOW", "3158064"}, {"COLOR", "15790320"},
             {"FONTCOLOR", "2105376"}})
        w.Key(key, value);
    w.Key("BIKEEPHUE", std::to_string(settings.KeepHue));
    // The rectangles are laid out by hand within 240 x 128, and a new one must keep clear of the
    // others, as a later drawing replaces the pixels of an earlier one.
    w.Glyphs("BOXCHECKED", TRect{0, 48, 48, 64}, 3);
    w.Glyphs("BOXUNCHECKED", TRect{48, 48, 96, 64}, 3);
    w.Glyphs("BOXGRAYED", TRect{96, 48, 144, 64}, 3);
    w.Glyphs("BICONCLOSE", TRect{144, 48, 192, 64}, 3);
    w.Glyphs("BICONMAX", TRect{192, 48, 240, 64}, 3);
    w.PngImage("BICONMIN", "TitleMin.png", TitleButtonPixels(0x3060C0, 3), 3, 0, itisaGlyph);
    w.PngImage("BICONCLOSEGLOW0", "CloseGlow.png", TitleButtonPixels(0xC03020, 1), 1, 0, itisaGlow);
    w.PngImage("EXBORDER", "Shadow.png", ShadowPixels(), 2, 0, itisaBorder, 12, 0);

    w.Section("BUTTON");
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"COLOR", "14737632"}, {"HOTCOLOR", "16771280"}, {"FONTCOLOR", "1052688"},
             {"HOTFONTCOLOR", "8388608"}, {"TCLEFT", "16777215"}, {"TCTOP", "-1"}, {"TCRIGHT", "4210752"},
             {"TCBOTTOM", "-1"}, {"HOTTCLEFT", "-1"}, {"HOTTCTOP", "12632256"}, {"HOTTCRIGHT", "-1"},
             {"HOTTCBOTTOM", "32768"}, {"TRANSPARENCY", "10"}, {"HOTTRANSPARENCY", "20"},
             {"GRADIENTPERCENT", "60"}, {"GRADIENTDATA", "15790320;13684944;50;0;0;13684944;15790320;50;0;0"},
             {"HOTGRADIENTPERCENT", "70"}, {"HOTGRADIENTDATA", "16777215;14745568;100;1;0"},
             {"IMAGEPERCENT", "30"}, {"HOTIMAGEPERCENT", "40"}, {"GLOW", "2"}, {"GLOWMARGIN", "3"},
             {"GCOL", "16744448"}, {"GSIZE", "4"}, {"HGCOL", "65535"}, {"HGSIZE", "5"}, {"STATES", "3"},
             {"SHOWFOCUS", "1"}, {"FADINGENABLED", "TRUE"}, {"FADINGITERATIONS", "8"}, {"GIVEOWNFONT", "yes"},
             {"RESERVEDBOOLEAN", "true"}})
        w.Key(key, value);
    w.Border("BORDERSMASK", TRect{0, 0, 144, 48}, 3, 1, 6, 0);
    w.Texture("PATTERN", TRect{144, 0, 176, 32}, 1);
    w.Texture("HOTPATTERN", TRect{176, 0, 208, 32}, 0);

    w.Section("BUTTON_HUGE");
    w.Key("PARENTCLASS", "BUTTON");
    // The same rectangle as BUTTON's border, drawn again in the next colours, so both sections end
    // up naming the same final pixels.
    w.Border("BORDERSMASK", TRect{0, 0, 144, 48}, 3, 1, 6, 0);

    w.Section("EDIT");
    w.Key("COLOR", "16777215");
    w.Key("FONTCOLOR", "0");
    w.Key("HOTCOLOR", "16316664");
    w.HashBorder("BORDERSMASK", TRect{0, 64, 90, 124}, 3, 1, 1);

    w.Section("SELECTION");
    w.Key("COLOR", "13127747");
    w.Key("FONTCOLOR", "16777215");
    w.Key("STATES", "1");
    w.Border("BORDERSMASK", TRect{90, 64, 150, 94}, 2, 0, 0, 0, 3);

    w.Section("MENUITEM");
    w.Key("COLOR", "15263976");
    w.Key("HOTCOLOR", "15122850");
    w.Key("FONTCOLOR", "0");
    w.Key("HOTFONTCOLOR", "16777215");
    w.OldBitmap("BORDERSMASK", "MenuItem.bmp", 48, 32);

    w.Section("WEBBUTTON");
    w.Key("PARENTCLASS", "BUTTON");
    w.Key("COLOR", "16769476");
    w.Key("FONTCOLOR", "12582912");

    w.Section("FORM");
    w.Key("COLOR", "15263976");
    // Chosen to sit exactly on the 900000-pixel limit, while the tile below stays far under it.
    w.Jpeg("PATTERN", "Photo.jpg", 1000, 900);
    w.Jpeg("HOTPATTERN", "Tile.jpg", 96, 64);

    // CYCLEA and CYCLEB name each other as parent, so code that follows parents has to stop by
    // itself.
    w.Section("CYCLEA");
    w.Key("PARENTCLASS", "CYCLEB");
    w.Key("FONTCOLOR", "255");
    w.Section("CYCLEB");
    w.Key("PARENTCLASS", "CYCLEA");
    w.Key("HOTCOLOR", "65280");

    if (settings.Scaled) {
        // Grid cells below the ordinary skin's images, spread over the added sections.
        const int sections = kScaledSections - int(skin.Sections.size());
        const int images = kScaledImages - int(skin.Images.size());
        const int columns = kScaledSide / kScaledCellWidth;
        for (int s = 0; s < sections; ++s) {
            w.Section("SECTION_" + Digits(s, 3));
            w.Key("COLOR", std::to_string(0x102030 * (s % 7 + 1)));
            w.Key("PARENTCLASS", s % 3 == 0 ? "BUTTON" : "EDIT");
            w.Key("GRADIENTDATA", "255;65280;50;0;0;65280;16711680;50;0;0");
            int n = 0;
            // Deals the images out in turn: section 0 gets numbers 0, 290, 580 and so on. The
            // first 245 sections receive seven, the others six.
            for (int j = s; j < images; j += sections) {
                // 42 cells fit in a row. Image 290 lands in column 38 of row 6, at 1824, 320. The
                // last row ends at 1664, inside the bitmap, and the offset of 128 keeps the
                // ordinary images untouched.
                const int left = j % columns * kScaledCellWidth, top = kBaseHeight + j / columns * kScaledCellHeight;
                const TRect r{left, top, left + kScaledCellWidth, top + kScaledCellHeight};
                const std::string key = "IMAGE" + std::to_string(n++);
                // One section in ten holds glyphs and one in ten textures. As the step of 290 is a
                // multiple of ten, the images within a section are all of one kind.
                if (j % 10 == 7)
                    w.Glyphs(key, r, 3);
                else if (j % 10 == 9)
                    w.Texture(key, r, 1);
                else
                    w.Border(key, r, 3, 1, 4, 0);
            }
        }
    }

    skin.MasterWidth = master.width;
    skin.MasterHeight = master.height;
    // The expected pixels keep their alpha byte even when the file below is written with 24 bits.
    skin.MasterPixels = master.pixels;
    // Fills the reserved place, now that no more drawing follows.
    skin.Files.front().Bytes = BmpFile(master, settings.MasterBits);
    return skin;
}

TPackerBytes PackTestSkin(const TTestSkin& skin, TTestSkinPacking packing,
                          std::vector<TSkinPacker::TStreamSpan>* streams) {
    TSkinPacker packer;
    // The master bitmap goes in first and the options second, then the other files in the order
    // they were made.
    packer.Add(skin.Files.front().Name, skin.Files.front().Bytes);
    // The capital spelling lets a test check that the options are found whatever the case of their
    // name.
    packer.Add(packing == TTestSkinPacking::CapitalOptions ? "OPTIONS.DAT" : "Options.dat", skin.Options);
    for (size_t i = 1; i < skin.Files.size(); ++i) packer.Add(skin.Files[i].Name, skin.Files[i].Bytes);
    if (packing == TTestSkinPacking::StraddlingTrailer) packer.StraddleFirstTrailer();
    return packer.Bytes(streams);
}

std::filesystem::path WriteSkinFolder(const TTestSkin& skin, const std::filesystem::path& directory) {
    const std::filesystem::path folder = directory / skin.Settings.Name;
    std::filesystem::create_directories(folder);
    // The options text is not among the skin's files, so it is written on its own. Files of the
    // same name from an earlier run are replaced.
    WriteBytes(folder / "Options.dat", PackerBytesOf(skin.Options));
    for (const TTestSkinFile& file : skin.Files) WriteBytes(folder / file.Name, file.Bytes);
    return folder;
}

std::filesystem::path WritePackedSkin(const TTestSkin& skin, const std::filesystem::path& directory,
                                      TTestSkinPacking packing) {
    std::filesystem::create_directories(directory);
    const std::filesystem::path path = directory / (skin.Settings.Name + ".asz");
    WriteBytes(path, PackTestSkin(skin, packing));
    return path;
}

void StoreTestSkin(const TTestSkin& skin, TsStoredSkin& stored) {
    stored.SetName(String::FromUtf8(skin.Settings.Name));
    const TPackerBytes bytes = PackTestSkin(skin);
    // Emptied first, so that an earlier, longer skin leaves no bytes behind the new one.
    stored.PackedData.Clear();
    stored.PackedData.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Back to the start, so that the next reader begins at the first byte.
    stored.PackedData.SetPosition(0);
}

} // namespace skintest
