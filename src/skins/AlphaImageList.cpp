/*
 * Keeps two forms of the same pictures in step: the encoded files in the items and the icons of
 * the system image list. GenerateStdList turns the first into the second. CreateBitmap32 goes back
 * to the file for a wanted size, or to the icon when there is no usable PNG; DoDraw, for PNG
 * items, and DrawImageListGlyph blend what it returns. Change reacts to alterations of the list by
 * rebuilding from the items or by giving the icons alpha. AcChanging silences Change while this
 * code alters the list itself, and StdListIsGenerated holds it back until a first build.
 */
#include "skins/AlphaImageList.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/ui/graphics/Resample.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/imagelist/ImageList.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PngIcons.h"
#include "skins/SkinUtils.h"

RTL_PUBLISHED(TsAlphaImageList, c) {
    c.Property("BkColor", &TsAlphaImageList::BkColor, &TsAlphaImageList::SetBkColor)
        .OfType(TColorTypeInfo())
        .Default(clNone);
    c.Property("Items", &TsAlphaImageList::Items, &TsAlphaImageList::SetItems);
}

namespace {

// The resampling filter of pictures drawn in another size (Mitchell).
constexpr uint8_t kResampleFilter = 6;
// The first release (6.0) whose icons carry alpha on any screen.
constexpr DWORD kVistaMajorVersion = 6;
constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr uint32_t kColorMask = 0x00FFFFFF;

// The cast holds for 32-bit bitmaps only, so callers convert or check the format first.
uint32_t* PixelRow(TBitmap& bitmap, int y) { return reinterpret_cast<uint32_t*>(bitmap.ScanLine(y)); }

bool HasAnyAlpha(TBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* row = PixelRow(bitmap, y);
        for (int x = 0; x < bitmap.Width(); ++x)
            if (row[x] & kAlphaMask) return true;
    }
    return false;
}

// A 32-bit copy of Source (a bitmap of another format is converted: alpha 0).
std::unique_ptr<TBitmap> Copy32(TBitmap& source) {
    if (source.PixelFormat() != pf32bit) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(&source);
        copy->SetPixelFormat(pf32bit);
        return copy;
    }
    auto copy = CreateBmp32(source.Width(), source.Height());
    const size_t bytes = size_t(source.Width()) * 4;
    for (int y = 0; y < source.Height(); ++y) std::memcpy(copy->ScanLine(y), source.ScanLine(y), bytes);
    return copy;
}

// Source (32-bit) stretched to Width x Height, each pixel taking the source
// pixel under its centre.
std::unique_ptr<TBitmap> StretchNearest32(TBitmap& source, int width, int height) {
    const int sw = source.Width(), sh = source.Height();
    if (sw == width && sh == height) return Copy32(source);
    auto result = CreateBmp32(width, height);
    if (sw <= 0 || sh <= 0) return result;
    for (int y = 0; y < height; ++y) {
        // Centre of row y scaled to the source: 4 rows into 2 take rows 1 and 3, 2 rows into 4
        // take 0, 0, 1, 1. The quotient stays below sh, so no clamp is needed, and 64 bits keep
        // the product from overflowing.
        const int sy = int((int64_t(2 * y + 1) * sh) / (int64_t(2) * height));
        const uint32_t* from = PixelRow(source, sy);
        uint32_t* to = PixelRow(*result, y);
        for (int x = 0; x < width; ++x) to[x] = from[(int64_t(2 * x + 1) * sw) / (int64_t(2) * width)];
    }
    return result;
}

// Sets the flag for the lifetime of the guard and clears it after.
class TChangingGuard {
public:
    explicit TChangingGuard(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag rather than restoring its former value, so a guard inside an AcBeginUpdate
    // span ends the silence early.
    ~TChangingGuard() { flag_ = false; }
    TChangingGuard(const TChangingGuard&) = delete;
    TChangingGuard& operator=(const TChangingGuard&) = delete;

private:
    bool& flag_;
};

// The API's two marker values are not colours and must become their TColor counterparts before the
// general cast.
TColor ColorOfListBackground(COLORREF color) {
    if (color == CLR_NONE) return clNone;
    if (color == CLR_DEFAULT) return clDefault;
    return TColor(color);
}

} // namespace

void MakeAlphaFromCorner(TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty() || bitmap->PixelFormat() != pf32bit || HasAnyAlpha(*bitmap)) return;
    // With a corner of 0x00FF00FF, a pixel 0x00102030 becomes 0xFF102030 while pixels of the
    // corner's colour keep alpha 0. A bitmap of one single colour therefore stays fully
    // transparent.
    const uint32_t key = PixelRow(*bitmap, bitmap->Height() - 1)[0] & kColorMask;
    for (int y = 0; y < bitmap->Height(); ++y) {
        uint32_t* row = PixelRow(*bitmap, y);
        for (int x = 0; x < bitmap->Width(); ++x)
            if ((row[x] & kColorMask) != key) row[x] |= kAlphaMask;
    }
}

// --- TsAlphaImageList -----------------------------------------------------------

TsAlphaImageList::TsAlphaImageList(TComponent* owner)
    : TImageList(owner), items_(std::make_unique<TsImgListItems>(this)) {
    // The items are still empty here, so this makes the system list but leaves StdListIsGenerated
    // false.
    AfterConstruction();
}

TsAlphaImageList::~TsAlphaImageList() = default;

void TsAlphaImageList::AfterConstruction() {
    if (ComponentState().Contains(csLoading)) return;
    // Called for its side effect: GenerateStdList does nothing until the system list exists.
    Handle();
    if (!StdListIsGenerated) GenerateStdList();
}

void TsAlphaImageList::Loaded() {
    TImageList::Loaded();
    Handle();
    if (!StdListIsGenerated) {
        GenerateStdList();
        // Set even when there were no items to build, since Change ignores the list as long as
        // this is false.
        StdListIsGenerated = true;
    }
}

bool TsAlphaImageList::KeepsData() const { return DoubleData || ComponentState().Contains(csDesigning); }

TWindowsVersionRecord TsAlphaImageList::HostVersion() const { return HostVersionRecord(); }

int TsAlphaImageList::ScreenBitsPerPixel() const {
    const HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}

TColor TsAlphaImageList::BkColor() const noexcept { return bkColor_ != clNone ? bkColor_ : TImageList::BkColor(); }

void TsAlphaImageList::SetBkColor(TColor value) {
    bkColor_ = value;
    TImageList::SetBkColor(value);
}

void TsAlphaImageList::SetNewDimensions(HIMAGELIST value) {
    int width = 0, height = 0;
    // A failed query leaves the present size alone.
    if (ImageList_GetIconSize(value, &width, &height)) SetSize(width, height);
}

void TsAlphaImageList::AcEndUpdate(bool doChange) {
    AcChanging = false;
    if (doChange) Change();
}

// Empties the system list and adds one icon per item, so that icon i belongs to item i. Its guard
// also silences the closing phase, so a caller that wants listeners told must call the base Change
// afterwards.
void TsAlphaImageList::GenerateStdList() {
    if (!HandleAllocated()) return;
    // Must precede Clear: a Change seeing more items than images would start another build inside
    // this one.
    TChangingGuard changing(AcChanging);
    Clear();
    const HIMAGELIST list = Handle();
    const bool alphaIcons = IsWinXPOrLater(HostVersion());
    for (int i = 0; i < items_->Count(); ++i) {
        TsImgListItem* item = items_->Items(i);
        // Loading reads from the current position, which an earlier build or CreateBitmap32 may
        // have left at the end.
        item->ImgData.SetPosition(0);
        if (item->ImageFormat() == ifPNG) {
            TPNGGraphic png;
            png.LoadFromStream(item->ImgData);
            item->OrigWidth = png.Width();
            item->OrigHeight = png.Height();
            const HICON icon = alphaIcons ? PngToIcon32(&png) : PngToMaskIcon(&png, false);
            ImageList_AddIcon(list, icon);
            // The image list holds its own copy of the picture, so the icon made here is freed; in
            // the ICO branch the TIcon frees its handle itself.
            DestroyIcon(icon);
        } else {
            TIcon icon;
            icon.LoadFromStream(item->ImgData);
            item->OrigWidth = icon.Width();
            item->OrigHeight = icon.Height();
            ImageList_AddIcon(list, icon.Handle());
        }
    }
    // An empty build does not count as generated, so AfterConstruction or Loaded may still build
    // later.
    if (items_->Count() > 0) {
        StdListIsGenerated = true;
        // From here on index lookups in the items fail, and drawing falls through to the system
        // icons.
        if (!KeepsData()) items_->Clear();
    }
}

// Tries three sources in turn: the item's cached bitmap if its size matches, the item's PNG
// decoded and scaled, then the icon of the system list. ICO items go straight to the icon.
std::unique_ptr<TBitmap> TsAlphaImageList::CreateBitmap32(int index, int aWidth, int aHeight) {
    if (!HandleAllocated() || index < 0 || index >= Count() || aWidth <= 0 || aHeight <= 0) return nullptr;
    if (KeepsData() && index < items_->Count()) {
        TsImgListItem* item = items_->Items(index);
        if (item->ImageFormat() == ifPNG && item->ImgData.Size() > 0) {
            if (item->CacheBmp) {
                // One size is cached per item: asking for 16, 32 and 16 again decodes three times.
                // The caller gets a copy because it owns the result and may draw on it.
                if (item->CacheBmp->Width() == aWidth && item->CacheBmp->Height() == aHeight)
                    return Copy32(*item->CacheBmp);
                item->CacheBmp.reset();
            }
            // Data that no longer decodes is drawn from the system list, as painters never raise.
            TPNGGraphic png;
            bool decoded = true;
            try {
                item->ImgData.SetPosition(0);
                png.LoadFromStream(item->ImgData);
            } catch (const Exception&) {
                decoded = false;
            }
            if (decoded && !png.Empty()) {
                std::unique_ptr<TBitmap> result;
                // At the picture's own size the pixels are copied unfiltered, which keeps them
                // exact.
                if (png.Width() == aWidth && png.Height() == aHeight) {
                    result = Copy32(png);
                    // A PNG of another format has alpha 0 throughout after conversion, so
                    // transparency is taken from its corner colour instead.
                    if (png.PixelFormat() != pf32bit) MakeAlphaFromCorner(result.get());
                } else if (png.Width() < 2 || png.Height() < 2) {
                    // Too small for the filter: stretched pixel by pixel.
                    auto source = Copy32(png);
                    if (png.PixelFormat() != pf32bit) MakeAlphaFromCorner(source.get());
                    result = StretchNearest32(*source, aWidth, aHeight);
                } else {
                    result = CreateBmp32(aWidth, aHeight);
                    ResampleBitmap(&png, result.get(), aWidth, kResampleFilter, aHeight);
                    // Conversion from another format gives no alpha, so the scaled result is keyed
                    // by its corner as well.
                    if (result->PixelFormat() != pf32bit) {
                        result->SetPixelFormat(pf32bit);
                        MakeAlphaFromCorner(result.get());
                    }
                }
                // A separate copy, since result itself leaves with the caller.
                item->CacheBmp = Copy32(*result);
                return result;
            }
        }
    }

    const HICON icon = ImageList_GetIcon(Handle(), index, ILD_NORMAL);
    if (!icon) return nullptr;
    ICONINFO info{};
    std::unique_ptr<TBitmap> result;
    // GetIconInfo creates bitmaps the caller must free: the colour one is handed to the TBitmap,
    // the mask is deleted below. An icon without a colour bitmap yields a new bitmap with nothing
    // drawn in it.
    if (GetIconInfo(icon, &info) && info.hbmColor) {
        TBitmap colour;
        colour.SetHandle(info.hbmColor);
        colour.SetPixelFormat(pf32bit);
        result = StretchNearest32(colour, aWidth, aHeight);
    } else {
        result = CreateBmp32(aWidth, aHeight);
    }
    const TWindowsVersionRecord version = HostVersion();
    // Both conditions must hold: version 5 on a 16-bit screen is keyed, version 5 on a 32-bit
    // screen or version 6 on any is not.
    if (version.MajorVersion < kVistaMajorVersion && ScreenBitsPerPixel() < 32) MakeAlphaFromCorner(result.get());
    if (info.hbmMask) DeleteObject(ToGdiObject(info.hbmMask));
    DestroyIcon(icon);
    return result;
}

// ICO items and images without an item are drawn by the system from their icon; PNG items are
// blended here from CreateBitmap32. Once the items are dropped, each image takes the icon route.
void TsAlphaImageList::DoDraw(int index, TCanvas* canvas, int x, int y, UINT /*style*/, bool /*enabled*/) {
    if (!HandleAllocated() || index < 0 || !canvas) return;
    const HIMAGELIST list = Handle();
    if (index >= items_->Count() || items_->Items(index)->ImageFormat() == ifICO) {
        // Without this the icon could come out filled with the list's background colour.
        ImageList_SetBkColor(list, CLR_NONE);
        const HICON icon = ImageList_GetIcon(list, index, ILD_TRANSPARENT);
        if (!icon) return;
        DrawIconEx(canvas->Handle(), x, y, icon, Width(), Height(), 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
        return;
    }
    const std::unique_ptr<TBitmap> image = CreateBitmap32(index, Width(), Height());
    if (!image) return;
    const int width = image->Width(), height = image->Height();
    const auto work = CreateBmp32(width, height);
    // Blending needs 32-bit pixels to read and write, so what the canvas shows is fetched into
    // work, blended there and copied back whole.
    BitBlt(work->Canvas()->Handle(), 0, 0, width, height, canvas->Handle(), x, y, SRCCOPY);
    const TRect whole{0, 0, width, height};
    // The work bitmap as its own cache: key pixels of the image are left out.
    DrawGlyph32(whole, whole, work.get(), false, 0, kNoTint, false, MakeCacheInfo(work.get(), 0, 0), image.get());
    BitBlt(canvas->Handle(), x, y, width, height, work->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsAlphaImageList::ReadData(TStream& /*stream*/) {}

void TsAlphaImageList::WriteData(TStream& /*stream*/) {}

// Has three outcomes past the first test: design mode only notifies; a list whose images all have
// items is rebuilt if images are missing; any other list has alpha added to its icons.
void TsAlphaImageList::Change() {
    if (AcChanging || !HandleAllocated() || ComponentState().Contains(csLoading) || !StdListIsGenerated) return;
    const bool designing = ComponentState().Contains(csDesigning);
    // With 5 items and 3 images this is true and the rebuild below follows; with 3 items and 5
    // images, two images came from elsewhere and it is false.
    const bool everyImageHasItem = KeepsData() && items_->Count() >= Count();
    if (!everyImageHasItem || designing) TImageList::Change();
    if (designing) return;
    if (everyImageHasItem) {
        // Images were lost (a new size, say): built again from the items.
        if (items_->Count() > Count()) {
            GenerateStdList();
            // The base method is called directly, as this class's own Change would examine the
            // list again.
            TImageList::Change();
        }
        return;
    }
    AddAlphaToImages();
}

// Takes each icon apart, makes its pixels opaque except those of the key colour, and puts the new
// icon back at the same index. Unlike MakeAlphaFromCorner, the key is the fixed kKeyPixel, not the
// corner's colour.
void TsAlphaImageList::AddAlphaToImages() {
    TChangingGuard changing(AcChanging);
    const HIMAGELIST list = Handle();
    for (int i = 0; i < Count(); ++i) {
        const HICON icon = ImageList_GetIcon(list, i, ILD_NORMAL);
        if (!icon) continue;
        ICONINFO info{};
        if (GetIconInfo(icon, &info) && info.hbmColor) {
            TBitmap colour;
            colour.SetHandle(info.hbmColor);
            colour.SetPixelFormat(pf32bit);
            // One pixel with alpha is enough to treat the image as already having its own
            // transparency.
            if (!HasAnyAlpha(colour)) {
                for (int y = 0; y < colour.Height(); ++y) {
                    uint32_t* row = PixelRow(colour, y);
                    for (int x = 0; x < colour.Width(); ++x)
                        if ((row[x] & kColorMask) != kKeyPixel) row[x] |= kAlphaMask;
                }
                // The old mask is used again, and CreateIconIndirect copies both bitmaps, so they
                // can be freed once the icon exists.
                ICONINFO alphaInfo{TRUE, 0, 0, info.hbmMask, colour.Handle()};
                const HICON alphaIcon = CreateIconIndirect(&alphaInfo);
                ImageList_ReplaceIcon(list, i, alphaIcon);
                DestroyIcon(alphaIcon);
            }
        }
        if (info.hbmMask) DeleteObject(ToGdiObject(info.hbmMask));
        DestroyIcon(icon);
    }
}

void TsAlphaImageList::CopyImages(TsAlphaImageList* imgList) {
    if (!HandleAllocated() || !imgList || imgList == this || !imgList->HandleAllocated()) return;
    const HIMAGELIST source = imgList->Handle();
    // Icons are to be taken from the source without its background colour mixed in.
    ImageList_SetBkColor(source, CLR_NONE);
    // A source that dropped its items still has its icons: those are copied then.
    if (KeepsData() && imgList->Items()->Count() >= imgList->Count()) {
        items_->Clear();
        for (int i = 0; i < imgList->Items()->Count(); ++i) items_->Add()->Assign(imgList->Items()->Items(i));
        GenerateStdList();
        return;
    }
    // Not needed in the branch above, where GenerateStdList brings its own guard.
    TChangingGuard changing(AcChanging);
    Clear();
    const HIMAGELIST own = Handle();
    ImageList_SetBkColor(own, CLR_NONE);
    for (int i = 0; i < imgList->Count(); ++i) {
        const HICON icon = ImageList_GetIcon(source, i, ILD_TRANSPARENT);
        ImageList_AddIcon(own, icon);
        DestroyIcon(icon);
    }
}

void TsAlphaImageList::Assign(TPersistent* source) {
    if (!source) {
        // Assigning null lets go of the system list.
        SetHandle(nullptr);
        return;
    }
    auto* other = dynamic_cast<TsAlphaImageList*>(source);
    if (!other) return TImageList::Assign(source);
    if (other == this) return;
    // Each setter below may raise Change, which would act on a half-copied list.
    AcBeginUpdate();
    Clear();
    SetMasked(other->Masked());
    SetImageType(other->ImageType());
    SetDrawingStyle(other->DrawingStyle());
    SetShareImages(other->ShareImages());
    int width = other->Width(), height = other->Height();
    // The system list's real icon size wins over the properties when there is one.
    if (other->HandleAllocated()) ImageList_GetIconSize(other->Handle(), &width, &height);
    SetSize(width, height);
    // Has to be read before CopyImages, which sets the source's system background to CLR_NONE.
    SetBkColor(other->HandleAllocated() ? ColorOfListBackground(ImageList_GetBkColor(other->Handle()))
                                        : other->BkColor());
    SetBlendColor(other->BlendColor());
    // Comes last because its guard clears AcChanging on the way out.
    CopyImages(other);
    AcEndUpdate(false);
}

void TsAlphaImageList::AssignTo(TPersistent* dest) {
    // Turned round so that copying between two alpha lists goes through Assign whichever side
    // starts it.
    if (auto* list = dynamic_cast<TsAlphaImageList*>(dest)) return list->Assign(this);
    TImageList::AssignTo(dest);
}

// --- Glyphs ---------------------------------------------------------------------

void DrawImageListGlyph(TCustomImageList* imageList, TBitmap* bmp, int x, TSize& size, bool reflected, int numGlyphs,
                        int state, TColor tintColor, int transparency, int index, int y) {
    if (!imageList || !bmp || bmp->Width() == 0 || !imageList->HandleAllocated()) return;
    const int glyphs = std::max(numGlyphs, 1);
    // An image 64 wide with 4 glyphs gives glyphs of 16; state 2 covers columns 32 to 48, and
    // state 5 is drawn as state 3.
    const int shown = std::clamp(state, 0, glyphs - 1);
    const int glyphWidth = imageList->Width() / glyphs;
    const int height = imageList->Height();
    // Set before the size test, so a caller learns it even when nothing can be drawn; the first
    // return above leaves it untouched.
    size = TSize{glyphWidth, height};
    if (glyphWidth <= 0 || height <= 0) return;
    const TRect target{x, y, x + glyphWidth, y + height};
    const TRect glyph{shown * glyphWidth, 0, (shown + 1) * glyphWidth, height};
    if (auto* alphaList = dynamic_cast<TsAlphaImageList*>(imageList)) {
        // Asked for at full width, because the glyph rectangle counts columns across the states
        // side by side.
        const std::unique_ptr<TBitmap> image = alphaList->CreateBitmap32(index, imageList->Width(), height);
        if (image)
            DrawGlyph32(target, glyph, bmp, reflected, transparency, tintColor, false, EmptyCacheInfo(), image.get());
        return;
    }
    // The image drawn over a copy of what lies under the glyph, the state's part copied back.
    const auto work = CreateBmp32(imageList->Width(), height);
    const HDC workDc = work->Canvas()->Handle();
    // The background goes to the column where the state will be drawn, for example 32 for state 2
    // of 16-wide glyphs, so that the list blends against the right pixels.
    BitBlt(workDc, glyph.Left, 0, glyphWidth, height, bmp->Canvas()->Handle(), x, y, SRCCOPY);
    imageList->Draw(work->Canvas(), 0, 0, index, true);
    BitBlt(bmp->Canvas()->Handle(), x, y, glyphWidth, height, workDc, glyph.Left, 0, SRCCOPY);
}

void DrawImageListGlyph(TCustomImageList* imageList, TBitmap* bmp, int x, int y, int stateCount, int state, int blend,
                        TColor tint, int index) {
    TSize size;
    // The other overload knows only kNoTint as no tint, so clNone is translated; the size it
    // reports is dropped.
    DrawImageListGlyph(imageList, bmp, x, size, false, stateCount, state, tint == clNone ? kNoTint : tint, blend, index,
                       y);
}
