// Loading a skin's images: the master bitmap, the image values of the
// options, JPEG patterns, the corner test and the form shadow templates.
//
// Image values by their first character:
//   "!"  a separate BMP or PNG file:  !file!count!masktype!imgtype!wl!wt!wr!wb!drawmode
//        (a run of "!" separates two words as one does)
//   "@"  a glyph in the master bitmap, fixed columns:  @LLLL TTTT RRRR BBBB C M
//   "^"  a border in the master bitmap, fixed columns: ^LLLL TTTT RRRR BBBB wl.. wt.. wr.. wb.. C M D B
//   "~"  a texture in the master bitmap, fixed columns: ~LLLL TTTT RRRR BBBB DD M
//   other text holding "#": a border in the master bitmap:  #NAME(l,t,r,b)(count,masktype,borderwidth,drawmode)
//   other text holding ".BMP": an old-style border file of three images above their masks.
// Skins come from anywhere: every rectangle is clipped to the bitmap it is
// read from, image counts below 1 and mask types below 0 are taken as 1 and 0
// wherever they divide, and no allocation is sized by a number of the text
// alone.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/PngIcons.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinNames.h"

namespace skins::images {

const String kHugeButtonSection = u"BUTTON_HUGE";

// Skins of these versions and older keep white transparent pixels in PNG
// images; newer ones have them premultiplied by their alpha.
constexpr double kLastUnpremultipliedVersion = 7.45;
// Before this version a "^" border's stretch flag follows from its centre.
constexpr double kFirstStoredStretchVersion = 7.4;
// Before this version shadow templates keep white transparent pixels.
constexpr double kFirstCleanShadowVersion = 7.6;
// Photographs of this many pixels and more stay compressed patterns.
constexpr int64_t kLargestTexturePixels = 900000;
// The start-up shadow images' margin on every side.
constexpr int kStartupShadowMargin = 9;
// "#" rectangles are held to this range, so that widths and heights of any
// two coordinates fit an int.
constexpr int kLargestCoordinate = (1 << 30) - 1;

// The words of S between runs of Delimiters (empty words are not counted).
std::vector<String> Words(const String& s, std::u16string_view delimiters) {
    std::vector<String> words;
    const std::u16string& text = s.Std();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && delimiters.find(text[i]) != std::u16string_view::npos) ++i;
        const size_t start = i;
        while (i < text.size() && delimiters.find(text[i]) == std::u16string_view::npos) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Word Index (1-based) as an integer; 0 when missing or not an integer.
int LooseWord(const std::vector<String>& words, size_t index) {
    return index >= 1 && index <= words.size() ? StrToIntDef(words[index - 1], 0) : 0;
}

// The Count characters of Value from column Index (1-based), converted
// strictly: anything but an integer raises EConvertError.
int Column(const String& value, int index, int count) { return StrToInt(Copy(value, index, count)); }

bool Contains(const String& s, std::u16string_view part) { return s.Std().find(part) != std::u16string::npos; }

int64_t RectWidth(const TRect& r) { return int64_t(r.Right) - r.Left; }
int64_t RectHeight(const TRect& r) { return int64_t(r.Bottom) - r.Top; }
// The image count and row count as divisors: never below 1.
int64_t ImageDivisor(const TsMaskData& mask) { return std::max<int64_t>(mask.ImageCount, 1); }
int64_t RowDivisor(const TsMaskData& mask) { return std::max<int64_t>(mask.MaskType, 0) + 1; }

// The margins of a border without given ones: a third of one state image
// across and a third of one row down.
void DefaultMargins(TsMaskData& mask) {
    mask.WL = mask.WR = int16_t(RectWidth(mask.R) / (ImageDivisor(mask) * 3));
    mask.WT = mask.WB = int16_t(RectHeight(mask.R) / (RowDivisor(mask) * 3));
}

// Rows of a 32-bit bitmap as words, without a call per row.
struct TPixelRows {
    uint8_t* first = nullptr;
    ptrdiff_t stride = 0;
    uint32_t* Row(int64_t y) const { return reinterpret_cast<uint32_t*>(first + ptrdiff_t(y) * stride); }
};

TPixelRows RowsOf(TBitmap& bitmap) {
    TPixelRows rows;
    rows.first = bitmap.ScanLine(0);
    rows.stride = bitmap.Height() > 1 ? bitmap.ScanLine(1) - rows.first : 0;
    return rows;
}

// Makes Bitmap a 32-bit skin image: a bitmap of another depth is converted,
// every pixel of the key colour becoming the key pixel (alpha 0) and every
// other pixel opaque. A 32-bit bitmap keeps its own alpha.
void MakeSkinPixels(TBitmap& bitmap) {
    if (bitmap.PixelFormat() == pf32bit) return;
    bitmap.SetPixelFormat(pf32bit);
    if (bitmap.Empty()) return;
    const TPixelRows rows = RowsOf(bitmap);
    const int width = bitmap.Width();
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint32_t* row = rows.Row(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t colour = row[x] & 0x00FFFFFF;
            row[x] = colour == kKeyPixel ? kKeyPixel : colour | 0xFF000000;
        }
    }
}

// An image file of a skin: an archive entry (the archive's) or a file of the
// skin folder (owned). Empty files count as missing.
class TImageFile {
public:
    // Packed skins: the entry whose upper-cased name is PackedName; folder
    // skins: FileName in the skin folder.
    TImageFile(const TSkinLoad& load, const String& skinPath, const String& fileName, const String& packedName) {
        if (load.Packed()) {
            stream_ = load.PackedFile(packedName);
        } else {
            const String path = FindSkinFile(skinPath, fileName);
            if (path.empty()) return;
            owned_ = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
            stream_ = owned_.get();
        }
        if (stream_ && stream_->Size() == 0) stream_ = nullptr;
    }
    TStream* Stream() const noexcept { return stream_; }

private:
    std::unique_ptr<TFileStream> owned_;
    TStream* stream_ = nullptr;
};

std::unique_ptr<TBitmap> LoadBmp(TStream& stream) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(stream);
    return bitmap;
}

// A PNG file as a plain bitmap: white transparent pixels cleared for old
// skins, colours premultiplied by their alpha for newer ones.
std::unique_ptr<TBitmap> LoadPng(TStream& stream, double version) {
    TPNGGraphic png;
    png.LoadFromStream(stream);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(&png);
    if (version <= kLastUnpremultipliedVersion)
        ClearWhiteTransparentPixels(bitmap.get());
    else
        PremultiplyRect(bitmap.get(), TRect{0, 0, bitmap->Width(), bitmap->Height()});
    return bitmap;
}

// Copies the Width x Height area of the 32-bit Source at (X, Y) into Dest,
// made a 32-bit bitmap of that size; what lies outside Source stays 0.
void CopyFrame(TBitmap* source, int64_t x, int64_t y, int width, int height, TBitmap& dest) {
    dest.SetPixelFormat(pf32bit);
    dest.SetSize(width, height);
    if (dest.Empty()) return;
    const TPixelRows to = RowsOf(dest);
    for (int row = 0; row < height; ++row) std::memset(to.Row(row), 0, size_t(width) * 4);
    if (!source || source->Empty() || source->PixelFormat() != pf32bit) return;
    const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(x + width, source->Width());
    const int64_t top = std::max<int64_t>(y, 0), bottom = std::min<int64_t>(y + height, source->Height());
    if (left >= right || top >= bottom) return;
    const TPixelRows from = RowsOf(*source);
    for (int64_t row = top; row < bottom; ++row)
        std::memcpy(to.Row(row - y) + (left - x), from.Row(row) + left, size_t(right - left) * 4);
}

// --- Image values ----------------------------------------------------------------------

// Reads the image values of one load into a manager's mask array.
class TMaskReader {
public:
    TMaskReader(TsSkinManager& manager, const TSkinLoad& load)
        : manager_(manager), load_(load), skinPath_(manager.SkinData->SkinPath),
          version_(manager.SkinData->Version) {}

    void Value(const String& section, const String& key, const String& value) {
        switch (value.Std()[0]) {
        case u'!': return SeparateFile(section, key, value);
        case u'@': return Glyph(section, key, value);
        case u'^': return Border(section, key, value);
        case u'~': return Texture(section, key, value);
        default: break;
        }
        if (Contains(value, u"#") && value != u"#") return HashBorder(section, key, value);
        OldFile(section, key, value);
    }

    // A value of the common sections: a file of the skin folder, or a "#" border.
    void CommonValue(const String& section, const String& key, const String& value) {
        const TBitmap* master = manager_.MasterBitmap.get();
        if (Contains(UpperCase(value), u".BMP") || !master || master->Empty()) {
            // Without a master bitmap the value may name any file: one that
            // is no bitmap gives no image.
            const TImageFile file(TSkinLoad{}, skinPath_, value, {});
            if (!file.Stream()) return;
            std::unique_ptr<TBitmap> bitmap;
            try {
                bitmap = LoadBmp(*file.Stream());
            } catch (const EInvalidGraphic&) {
                return;
            }
            OldStyleMask(UpperCase(section), UpperCase(key), std::move(bitmap));
        } else if (Contains(value, u"#") && value != u"#") {
            HashBorder(section, key, value);
        }
    }

private:
    TsMaskData& Add(const String& section, const String& key, TacImgType type) {
        TsMaskData& mask = manager_.ma.emplace_back();
        mask.ClassName = section;
        mask.PropertyName = key;
        mask.ImgType = type;
        mask.Manager = &manager_;
        return mask;
    }

    // Adds a mask over its own Bitmap (R its bounds); nothing for an empty bitmap.
    TsMaskData* AddOwned(const String& section, const String& key, TacImgType type, std::unique_ptr<TBitmap> bitmap) {
        if (bitmap->Width() <= 0) return nullptr;
        MakeSkinPixels(*bitmap);
        TsMaskData& mask = Add(section, key, type);
        mask.R = TRect{0, 0, bitmap->Width(), bitmap->Height()};
        mask.Bmp = bitmap.release();
        return &mask;
    }

    static TRect FixedRect(const String& value) {
        return TRect{Column(value, 2, 4), Column(value, 7, 4), Column(value, 12, 4), Column(value, 17, 4)};
    }

    void SeparateFile(const String& section, const String& key, const String& value) {
        const std::vector<String> words = Words(value, u"!");
        if (words.empty()) return;
        const String& name = words[0];
        const bool bmp = Contains(name, u".BMP");
        if (!bmp && !Contains(name, u".PNG")) return;
        const TImageFile file(load_, skinPath_, name, name);
        if (!file.Stream()) return;
        std::unique_ptr<TBitmap> bitmap = bmp ? LoadBmp(*file.Stream()) : LoadPng(*file.Stream(), version_);
        const int type = std::clamp(LooseWord(words, 4), 0, int(itisaPngGlyph));
        TsMaskData* mask = AddOwned(section, key, TacImgType(type), std::move(bitmap));
        if (!mask) return;
        mask->ImageCount = int16_t(LooseWord(words, 2));
        mask->MaskType = int16_t(LooseWord(words, 3));
        if (words.size() < 5) {
            DefaultMargins(*mask);
        } else {
            mask->WL = int16_t(LooseWord(words, 5));
            mask->WT = int16_t(LooseWord(words, 6));
            mask->WR = int16_t(LooseWord(words, 7));
            mask->WB = int16_t(LooseWord(words, 8));
        }
        mask->DrawMode = int16_t(words.size() >= 9 ? LooseWord(words, 9) : 1);
        if (mask->ImgType == itisaBorder) mask->CornerType = int16_t(manager_.DetectCornerType(*mask));
    }

    void Glyph(const String& section, const String& key, const String& value) {
        const TRect r = FixedRect(value);
        const int count = Column(value, 22, 1), maskType = Column(value, 24, 1);
        TsMaskData& mask = Add(section, key, itisaGlyph);
        mask.R = r;
        mask.ImageCount = int16_t(count);
        mask.MaskType = int16_t(maskType);
    }

    void Border(const String& section, const String& key, const String& value) {
        const TRect r = FixedRect(value);
        const int wl = Column(value, 22, 4), wt = Column(value, 27, 4), wr = Column(value, 32, 4),
                  wb = Column(value, 37, 4);
        const int count = Column(value, 42, 1), maskType = Column(value, 44, 1), drawMode = Column(value, 46, 1),
                  borderWidth = Column(value, 48, 1);
        TsMaskData& mask = Add(section, key, itisaBorder);
        mask.R = r;
        mask.WL = int16_t(wl);
        mask.WT = int16_t(wt);
        mask.WR = int16_t(wr);
        mask.WB = int16_t(wb);
        mask.ImageCount = int16_t(count);
        mask.MaskType = int16_t(maskType);
        mask.DrawMode = int16_t(drawMode);
        mask.BorderWidth = int16_t(borderWidth);
        if (version_ < kFirstStoredStretchVersion && mask.MaskType > 0) {
            // Old skins stretch a border whose centre is one pixel each way.
            const bool onePixelCentre =
                RectWidth(mask.R) / ImageDivisor(mask) - mask.WL - mask.WR == 1 &&
                RectHeight(mask.R) / (int64_t(mask.MaskType) + 1) - mask.WT - mask.WB == 1;
            mask.DrawMode = int16_t(onePixelCentre ? mask.DrawMode | 1 : mask.DrawMode & ~1);
        }
        if (mask.WL + mask.WT + mask.WR + mask.WB == 0) {
            if (mask.BorderWidth != 0)
                mask.WL = mask.WT = mask.WR = mask.WB = mask.BorderWidth;
            else
                DefaultMargins(mask);
        }
        mask.CornerType = int16_t(manager_.DetectCornerType(mask));
    }

    void Texture(const String& section, const String& key, const String& value) {
        const TRect r = FixedRect(value);
        const int drawMode = Column(value, 22, 2);
        const int maskType = value.Length() >= 25 ? Column(value, 25, 1) : 0;
        TsMaskData& mask = Add(section, key, itisaTexture);
        mask.R = r;
        mask.ImageCount = 1;
        mask.DrawMode = int16_t(drawMode);
        mask.MaskType = int16_t(maskType);
    }

    // "#NAME(left,top,right,bottom)(count,masktype,borderwidth,drawmode)";
    // numbers that are missing or not integers take their defaults.
    void HashBorder(const String& section, const String& key, const String& value) {
        const std::vector<String> pieces = Words(value, u" ()");
        const auto numbers = [&](size_t piece) {
            return piece < pieces.size() ? Words(pieces[piece], u" ,") : std::vector<String>{};
        };
        const auto number = [](const std::vector<String>& words, size_t index, int fallback) {
            int result = fallback;
            return index < words.size() && TryStrToInt(words[index], result) ? result : fallback;
        };
        const std::vector<String> rect = numbers(1), counts = numbers(2);
        const auto coordinate = [&](size_t index) {
            return std::clamp(number(rect, index, 0), -kLargestCoordinate, kLargestCoordinate);
        };
        TsMaskData& mask = Add(UpperCase(section), UpperCase(key), itisaBorder);
        mask.R = TRect{coordinate(0), coordinate(1), coordinate(2), coordinate(3)};
        mask.ImageCount = int16_t(std::max(number(counts, 0, 1), 1));
        mask.MaskType = int16_t(std::max(number(counts, 1, 0), 0));
        mask.BorderWidth = int16_t(std::max(number(counts, 2, 0), 0));
        mask.DrawMode = int16_t(number(counts, 3, 1));
        if (mask.BorderWidth != 0)
            mask.WL = mask.WT = mask.WR = mask.WB = mask.BorderWidth;
        else
            DefaultMargins(mask);
        mask.CornerType = int16_t(manager_.DetectCornerType(mask));
    }

    void OldFile(const String& section, const String& key, const String& value) {
        const String name = UpperCase(value);
        if (!Contains(name, u".BMP")) return;
        const TImageFile file(load_, skinPath_, name, name);
        if (file.Stream()) OldStyleMask(UpperCase(section), UpperCase(key), LoadBmp(*file.Stream()));
    }

    // A border file of three state images above their masks.
    void OldStyleMask(const String& section, const String& key, std::unique_ptr<TBitmap> bitmap) {
        TsMaskData* mask = AddOwned(section, key, itisaBorder, std::move(bitmap));
        if (!mask) return;
        mask->MaskType = 1;
        mask->ImageCount = 3;
        mask->WL = mask->WR = int16_t(mask->R.Width() / 9);
        mask->WT = mask->WB = int16_t(mask->R.Height() / 6);
        mask->DrawMode = 0;
        mask->CornerType = int16_t(manager_.DetectCornerType(*mask));
    }

    TsSkinManager& manager_;
    const TSkinLoad& load_;
    const String skinPath_;
    const double version_;
};

// Every section name of Ini with its key names, in file order.
template <class Visit>
void ForEachKey(const TMemIniFile& ini, Visit visit) {
    TStringList sections, keys;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        const String section = sections[s];
        ini.ReadSection(section, keys);
        for (int k = 0; k < keys.Count(); ++k) visit(section, keys[k]);
    }
}

std::unique_ptr<TMemIniFile> CommonSectionsIni(const TStringList* common) {
    if (!common || common->Count() == 0) return nullptr;
    auto ini = std::make_unique<TMemIniFile>(u"", true);
    ini->SetStrings(*common);
    return ini;
}

// --- Loading ---------------------------------------------------------------------------

// The master bitmap, then every image value of the options and of the common sections.
void LoadMasks(TsSkinManager& manager, const TSkinLoad& load) {
    if (!load.Options) return;
    const TMemIniFile& options = *load.Options;
    const String masterName = options.ReadString(kGlobalInfo, kMasterBitmap, u"");
    manager.SkinData->Version = options.ReadFloat(kGlobalInfo, kVersion, 0);

    manager.MasterBitmap = std::make_unique<TBitmap>();
    TBitmap& master = *manager.MasterBitmap;
    if (!masterName.empty()) {
        const TImageFile file(load, manager.SkinData->SkinPath, masterName, masterName);
        if (file.Stream()) master.LoadFromStream(*file.Stream());
    }
    MakeSkinPixels(master);
    master.SetTransparentColor(kKeyColor);
    master.SetTransparent(true);
    master.SetHandleType(bmDIB);

    TMaskReader reader(manager, load);
    ForEachKey(options, [&](const String& section, const String& key) {
        if (section == kGlobalInfo && key == kMasterBitmap) return;
        const String value = options.ReadString(section, key, u"");
        if (!value.empty()) reader.Value(section, key, value);
    });

    if (const std::unique_ptr<TMemIniFile> common = CommonSectionsIni(manager.CommonSections())) {
        ForEachKey(*common, [&](const String& section, const String& key) {
            if (UpperCase(section) == kGlobalInfo) return;
            reader.CommonValue(section, key, common->ReadString(section, key, u"-"));
        });
    }
}

// --- Patterns --------------------------------------------------------------------------

bool IsJpegName(const String& upperName) { return Contains(upperName, u".JPG") || Contains(upperName, u".JPEG"); }

// The JPEG file of a value; null when missing, empty or of width 0.
std::unique_ptr<TJPEGImage> LoadJpeg(const TSkinLoad& load, const String& skinPath, const String& value) {
    const TImageFile file(load, skinPath, value, UpperCase(value));
    if (!file.Stream()) return nullptr;
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromStream(*file.Stream());
    if (jpeg->Width() <= 0) return nullptr;
    return jpeg;
}

void AddPattern(TsSkinManager& manager, const String& section, const String& key, std::unique_ptr<TJPEGImage> jpeg) {
    TsPatternData& pattern = manager.pa.emplace_back();
    pattern.ClassName = UpperCase(section);
    pattern.PropertyName = UpperCase(key);
    pattern.Img = jpeg.release();
}

// Every JPEG value: large photographs stay compressed patterns, small ones
// are tiled as textures of their own. Those of the common sections are
// always patterns.
void LoadPatterns(TsSkinManager& manager, const TSkinLoad& load) {
    if (!load.Options) return;
    const TMemIniFile& options = *load.Options;
    const String& skinPath = manager.SkinData->SkinPath;
    ForEachKey(options, [&](const String& section, const String& key) {
        const String value = options.ReadString(section, key, u"-");
        if (!IsJpegName(UpperCase(value))) return;
        std::unique_ptr<TJPEGImage> jpeg = LoadJpeg(load, skinPath, value);
        if (!jpeg) return;
        if (int64_t(jpeg->Width()) * jpeg->Height() >= kLargestTexturePixels)
            return AddPattern(manager, section, key, std::move(jpeg));
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Assign(jpeg->Bitmap());
        MakeSkinPixels(*bitmap);
        TsMaskData& mask = manager.ma.emplace_back();
        mask.ClassName = UpperCase(section);
        mask.PropertyName = UpperCase(key);
        mask.ImgType = itisaTexture;
        mask.ImageCount = 1;
        mask.Manager = &manager;
        mask.R = TRect{0, 0, bitmap->Width(), bitmap->Height()};
        mask.Bmp = bitmap.release();
    });

    if (const std::unique_ptr<TMemIniFile> common = CommonSectionsIni(manager.CommonSections())) {
        ForEachKey(*common, [&](const String& section, const String& key) {
            const String value = common->ReadString(section, key, u"-");
            if (!IsJpegName(UpperCase(value))) return;
            if (std::unique_ptr<TJPEGImage> jpeg = LoadJpeg(TSkinLoad{}, skinPath, value))
                AddPattern(manager, section, key, std::move(jpeg));
        });
    }
}

// --- Corners and shadows ---------------------------------------------------------------

int CornerType(const TsMaskData& mask, TBitmap* master) {
    if (mask.ClassName == kHugeButtonSection && mask.PropertyName == kBordersMask) return 2;
    if (RectHeight(mask.R) <= 0) return 0;
    TBitmap* bitmap = mask.Bmp ? mask.Bmp : master;
    if (!bitmap || bitmap->Empty() || bitmap->PixelFormat() != pf32bit) return 0;
    // The corner areas of the first state image; their far edges stop one
    // pixel short of the bitmap's last column and row.
    const int64_t lastX = bitmap->Width() - 1, lastY = bitmap->Height() - 1;
    const int64_t left = mask.R.Left, top = mask.R.Top;
    const int64_t rightX = left + RectWidth(mask.R) / ImageDivisor(mask) - mask.WR;
    const int64_t bottomY = top + RectHeight(mask.R) / RowDivisor(mask) - mask.WB;
    struct TSpan {
        int64_t from, to;
    };
    const TSpan columns[2] = {{left, std::min(left + mask.WL, lastX)}, {rightX, std::min(rightX + mask.WR, lastX)}};
    const TSpan rows[2] = {{top, std::min(top + mask.WT, lastY)}, {bottomY, std::min(bottomY + mask.WB, lastY)}};
    const TPixelRows pixels = RowsOf(*bitmap);
    for (const TSpan& ys : rows)
        for (const TSpan& xs : columns) {
            const int64_t x0 = std::max<int64_t>(xs.from, 0), y0 = std::max<int64_t>(ys.from, 0);
            for (int64_t y = y0; y < ys.to; ++y) {
                const uint32_t* row = pixels.Row(y);
                for (int64_t x = x0; x < xs.to; ++x)
                    if (row[x] == kKeyPixel) return 1;
            }
        }
    return 0;
}

// The shadow templates and margins of a skin with extended borders.
void MakeShadows(TsSkinManager& manager) {
    manager.ShdaTemplate = std::make_unique<TPNGGraphic>();
    manager.ShdiTemplate = std::make_unique<TPNGGraphic>();
    TBitmap& active = *manager.ShdaTemplate;
    TBitmap& inactive = *manager.ShdiTemplate;
    const TsSkinData& skin = *manager.SkinData;
    if (!manager.IsValidImgIndex(manager.ConstData.ExBorder)) {
        if (ShadowImageActive && ShadowImageInactive) {
            active.Assign(ShadowImageActive.get());
            inactive.Assign(ShadowImageInactive.get());
            constexpr int m = kStartupShadowMargin;
            manager.FormShadowSize = TRect{m, m, m, m};
        }
    } else {
        const TsMaskData& mask = manager.ma[size_t(manager.ConstData.ExBorder)];
        const int offset = skin.ExContentOffs;
        if (skin.ExDrawMode != 0)
            manager.FormShadowSize = TRect{offset, offset, offset, offset};
        else
            manager.FormShadowSize = TRect{mask.WL - offset, mask.WT - offset, mask.WR - offset, mask.WB - offset};
        // A border in the master bitmap is copied from its place there; no
        // template is larger than the bitmap it comes from.
        TBitmap* source = mask.Bmp ? mask.Bmp : manager.MasterBitmap.get();
        const int frameWidth = TsSkinManager::MaskFrameWidth(mask), frameHeight = TsSkinManager::MaskFrameHeight(mask);
        const int width = source ? std::clamp(frameWidth, 0, source->Width()) : 0;
        const int height = source ? std::clamp(frameHeight, 0, source->Height()) : 0;
        const int64_t x = mask.R.Left, y = mask.R.Top;
        CopyFrame(source, x, y, width, height, inactive);
        CopyFrame(source, mask.ImageCount == 1 ? x : x + frameWidth, y, width, height, active);
    }
    if (skin.Version < kFirstCleanShadowVersion) {
        ClearWhiteTransparentPixels(&active);
        ClearWhiteTransparentPixels(&inactive);
    }
}

} // namespace skins::images

void TsSkinManager::LoadAllMasks(TSkinLoad& load) {
    FreeAllMasks();
    skins::images::LoadMasks(*this, load);
}

void TsSkinManager::LoadAllPatterns(TSkinLoad& load) {
    FreeAllPatterns();
    skins::images::LoadPatterns(*this, load);
}

int TsSkinManager::DetectCornerType(const TsMaskData& mask) const {
    return skins::images::CornerType(mask, MasterBitmap.get());
}

void TsSkinManager::CheckShadows() {
    if (!active_ || !ExtendedBorders()) {
        FormShadowSize = TRect{0, 0, 0, 0};
        return;
    }
    skins::images::MakeShadows(*this);
}
