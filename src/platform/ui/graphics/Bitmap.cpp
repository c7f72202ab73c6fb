/*
 * Holds one picture that is either a DIB section, whose rows can be reached in memory, or a device
 * bitmap, which only GDI can read. The GDI handle is made on demand: until then the picture may be
 * just a size and format, or the bytes of a BMP file kept by Dormant. Operations that change size,
 * format or colours build a complete new image, copy the pixels over and then install it with
 * Replace, which frees the old one. The canvas may have the handle selected, so its context is
 * released before the handle is deleted or given away. Code that needs the handle calls
 * HandleNeeded first, and public changes end in Changed, which also drops the cached mask.
 */
#include "platform/ui/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiErrors.h"
#include "platform/ui/graphics/BitmapCanvas.h"
#include "platform/ui/graphics/GraphicStrings.h"
#include "platform/ui/graphics/MemoryDc.h"
#include "platform/win/gdi/Bitmaps.h"

RTL_PUBLISHED_NONE(TBitmap);

namespace {

// The drawing layer makes no bitmap of more bytes than this.
constexpr int64_t kMaxImageBytes = int64_t{1} << 31;

[[noreturn]] void OutOfResources() { throw EOutOfResources(LoadResString(SOutOfResources)); }

// Whitens a Width x Height bitmap but for its top left Kept area.
void FillWhite(HBITMAP bitmap, int width, int height, SIZE kept = {}) {
    const TMemoryDc memory(bitmap);
    const auto white = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Two strips cover what is not kept. For a 100 x 50 bitmap with 60 x 30 kept they are x 60 to
    // 100 over the top 30 rows, and the full width from row 30 to 50. With nothing kept the first
    // is empty and the second is the whole bitmap.
    const RECT right{kept.cx, 0, width, kept.cy}, below{0, kept.cy, width, height};
    for (const RECT& r : {right, below})
        if (r.right > r.left && r.bottom > r.top) FillRect(memory.dc, &r, white);
}

void Blit(HBITMAP dest, HBITMAP source, int width, int height) {
    const TMemoryDc to(dest), from(source);
    BitBlt(to.dc, 0, 0, width, height, from.dc, 0, 0, SRCCOPY);
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    // The canvas goes first, since GDI does not delete a bitmap that is still selected in a device
    // context.
    canvas_.reset();
    FreeMask();
    if (handle_) DeleteObject(ToGdiObject(handle_));
    if (palette_) DeleteObject(ToGdiObject(palette_));
}

// The palette wins over the image's own table, and that table serves only an image of the same
// depth. Converting from 8 to 4 bits without a palette therefore starts from the standard 16
// colours.
std::vector<RGBQUAD> TBitmap::ColorTableFor(int bitsPerPixel) const {
    if (palette_) return ColorTableOfPalette(palette_, bitsPerPixel);
    if (!colors_.empty() && BitsOfPixelFormat(format_) == bitsPerPixel) return colors_;
    return DefaultColorTable(bitsPerPixel);
}

// Changes no member, so a caller that builds the new image first keeps its old picture when this
// throws. The caller owns the handle returned and normally passes it on to Replace. A size that
// needs no bytes gives an image without a handle, which is not an error.
TBitmap::TImage TBitmap::NewImage(int width, int height, TPixelFormat format, bool deviceMono) const {
    TImage image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.deviceMono = deviceMono;
    const int bpp = format == pfDevice ? 32 : BitsOfPixelFormat(format);
    const int64_t bytes = DibImageBytes(width, height, bpp);
    if (bytes < 0 || bytes > kMaxImageBytes) OutOfResources();
    if (bytes == 0) return image;
    if (format == pfDevice || deviceMono) {
        // A device bitmap leaves bits null, and other methods test bits_ to tell the two kinds
        // apart. Its pixels are undefined until they are filled.
        image.handle = CreateBitmap(width, height, 1, UINT(bpp), nullptr);
    } else {
        if (bpp <= 8) image.colors = ColorTableFor(bpp);
        image.handle = NewDibSection(width, height, bpp, image.colors);
        DIBSECTION section{};
        if (image.handle && GetObjectW(ToGdiObject(image.handle), sizeof section, &section)) {
            image.bits = static_cast<uint8_t*>(section.dsBm.bmBits);
            image.stride = section.dsBm.bmWidthBytes;
        }
    }
    if (!image.handle) OutOfResources();
    return image;
}

// Takes over the image's handle and deletes the current one, so the two must differ. The palette
// is left alone; callers that want another one change it beforehand.
void TBitmap::Replace(TImage image) {
    if (canvas_) canvas_->FreeContext();
    FreeMask();
    if (handle_) DeleteObject(ToGdiObject(handle_));
    handle_ = image.handle;
    bits_ = image.bits;
    stride_ = image.stride;
    width_ = image.width;
    height_ = image.height;
    format_ = image.format;
    deviceMono_ = image.deviceMono;
    colors_ = std::move(image.colors);
    dormant_.clear();
}

// Takes ownership of the handle and reads size, format and colours from it. A handle GDI does not
// know changes nothing.
void TBitmap::Adopt(HBITMAP handle) {
    DIBSECTION section{};
    const int size = GetObjectW(ToGdiObject(handle), sizeof section, &section);
    if (!size) return;
    const BITMAP& info = section.dsBm;
    TImage image;
    image.width = info.bmWidth;
    image.height = info.bmHeight;
    image.handle = handle;
    // GetObject fills a whole DIBSECTION only for a DIB section. For a device bitmap it returns
    // the smaller size of BITMAP, which is how the two are told apart.
    if (size < int(sizeof section)) {
        image.format = info.bmBitsPixel == 1 ? pf1bit : pfDevice;
        image.deviceMono = info.bmBitsPixel == 1;
        return Replace(std::move(image));
    }
    image.format = PixelFormatOfBits(info.bmBitsPixel);
    image.bits = static_cast<uint8_t*>(info.bmBits);
    image.stride = info.bmWidthBytes;
    if (info.bmBitsPixel <= 8) {
        const TMemoryDc memory(handle);
        // A biClrUsed of 0 stands for the full table, 16 entries at 4 bits. The second resize
        // trims the table to the number of entries GDI returned, and that call needs the bitmap
        // selected in a DC.
        image.colors.resize(section.dsBmih.biClrUsed ? section.dsBmih.biClrUsed : 1u << info.bmBitsPixel);
        image.colors.resize(GetDIBColorTable(memory.dc, 0, UINT(image.colors.size()), image.colors.data()));
    }
    if (section.dsBmih.biHeight < 0) {
        // Rows stored top down: the copy stores them bottom up.
        TImage flipped = image;
        flipped.handle = NewDibSection(image.width, image.height, info.bmBitsPixel, image.colors);
        DIBSECTION flippedSection{};
        GetObjectW(ToGdiObject(flipped.handle), sizeof flippedSection, &flippedSection);
        flipped.bits = static_cast<uint8_t*>(flippedSection.dsBm.bmBits);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(flipped.Row(y), image.bits + size_t(y) * size_t(image.stride), size_t(image.stride));
        DeleteObject(ToGdiObject(handle));
        image = std::move(flipped);
    }
    Replace(std::move(image));
}

HBITMAP TBitmap::HandleNeeded() {
    if (handle_ || Empty()) return handle_;
    if (!dormant_.empty()) {
        // Adopt overwrites both values with those of the file, in which a device bitmap was stored
        // as 32-bit pixels. They are kept here so that Convert can bring back the device form.
        const TPixelFormat format = format_;
        const bool deviceMono = deviceMono_;
        const std::vector<uint8_t> file = std::move(dormant_);
        Adopt(ReadBmp(file));
        if (format == pfDevice || deviceMono) Convert(format, deviceMono);
        return handle_;
    }
    // A picture that so far had only a size starts out white.
    TImage image = NewImage(width_, height_, format_, deviceMono_);
    FillWhite(image.handle, width_, height_);
    Replace(std::move(image));
    return handle_;
}

HBITMAP TBitmap::Handle() { return HandleNeeded(); }

void TBitmap::SetHandle(HBITMAP value) {
    // Without this return, Replace would delete the very handle it is about to install.
    if (value == handle_) return;
    if (palette_) DeleteObject(ToGdiObject(palette_));
    palette_ = nullptr;
    if (value) Adopt(value);
    else Replace(NewImage(0, 0, format_, deviceMono_));
    Changed();
}

// The caller becomes the owner of the handle and has to delete it. Size, format and colours stay,
// so the next use of this bitmap makes a new white image of the same size.
HBITMAP TBitmap::ReleaseHandle() {
    const HBITMAP handle = HandleNeeded();
    if (canvas_) canvas_->FreeContext();
    FreeMask();
    handle_ = nullptr;
    bits_ = nullptr;
    return handle;
}

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    // Made before the old image is touched, as it can throw. Going from 100 x 50 to 60 x 80 then
    // copies the top left 60 x 50 and leaves the 30 rows below white.
    TImage image = NewImage(width, height, format_, deviceMono_);
    if (image.handle) {
        const bool keep = HandleNeeded() != nullptr;
        const int w = keep ? std::min(width, width_) : 0, h = keep ? std::min(height, height_) : 0;
        FillWhite(image.handle, width, height, SIZE{std::max(w, 0), std::max(h, 0)});
        if (w > 0 && h > 0) {
            if (bits_) {
                CopyRows(image, w, h);
            } else {
                if (canvas_) canvas_->FreeContext(); // a bitmap is selected in one DC at a time
                Blit(image.handle, handle_, w, h);
            }
        }
    }
    Replace(std::move(image));
    Changed();
}

void TBitmap::CopyRows(const TImage& dest, int width, int height) const {
    // Works in bits because pixels can be smaller than a byte. At 1 bit and width 13, one whole
    // byte is copied and 5 bits remain: keep is 0xFF >> 5 = 0x07, so the upper 5 bits come from
    // the source and the lower 3 keep the white already filled in. Both images must have the same
    // format.
    const size_t bits = size_t(width) * size_t(BitsOfPixelFormat(format_));
    const size_t whole = bits / 8;
    // The bits of the last pixels when they end inside a byte; the rest of that byte stays.
    const auto keep = uint8_t(0xFF >> (bits % 8));
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = bits_ + size_t(height_ - 1 - y) * size_t(stride_);
        uint8_t* to = dest.Row(y);
        std::memcpy(to, from, whole);
        if (bits % 8) to[whole] = uint8_t((from[whole] & ~keep) | (to[whole] & keep));
    }
}

void TBitmap::Convert(TPixelFormat format, bool deviceMono) {
    const int bpp = BitsOfPixelFormat(format);
    // A palette of more colours than the new depth holds gives way to the standard table.
    if (palette_ && bpp && bpp <= 8 && ColorTableOfPalette(palette_, 8).size() > (size_t(1) << bpp)) {
        DeleteObject(ToGdiObject(palette_));
        palette_ = nullptr;
    }
    // When HandleNeeded itself calls Convert to restore a dormant device bitmap, the handle is
    // already set, so this call returns at once and the two do not recurse.
    HandleNeeded();
    TImage image = NewImage(width_, height_, format, deviceMono);
    if (image.handle) {
        if (bits_) {
            const TDibInfo info(width_, height_, BitsOfPixelFormat(format_), colors_);
            SetDIBits(nullptr, image.handle, 0, UINT(height_), bits_, info.Info(), DIB_RGB_COLORS);
        } else {
            // A device bitmap has no rows to read directly, so its pixels pass through a 32-bit
            // buffer.
            TDibInfo info(width_, height_, 32, {});
            std::vector<uint8_t> pixels(size_t(DibImageBytes(width_, height_, 32)));
            GetDIBits(nullptr, handle_, 0, UINT(height_), pixels.data(), info.Info(), DIB_RGB_COLORS);
            SetDIBits(nullptr, image.handle, 0, UINT(height_), pixels.data(), info.Info(), DIB_RGB_COLORS);
        }
    }
    Replace(std::move(image));
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (value == pf15bit || value == pf16bit || value == pfCustom)
        throw EInvalidGraphic(LoadResString(SInvalidPixelFormat));
    // A monochrome device bitmap also has the format pf1bit, so asking for pf1bit still converts
    // it, to a DIB.
    if (value == format_ && !deviceMono_) return;
    Convert(value, false);
    Changed();
}

void TBitmap::SetHandleType(TBitmapHandleType value) {
    if (value == HandleType()) return;
    // Only 1-bit pictures keep their depth both ways. A 24-bit DIB becomes pfDevice, and turning
    // that back into a DIB gives pf32bit.
    if (value == bmDIB) Convert(format_ == pfDevice ? pf32bit : pf1bit, false);
    else Convert(format_ == pf1bit ? pf1bit : pfDevice, format_ == pf1bit);
    Changed();
}

void TBitmap::SetMonochrome(bool value) {
    // Only the device form counts as monochrome already when value is true, so a 1-bit DIB is
    // still converted.
    if (value ? deviceMono_ : !Monochrome()) return;
    Convert(value ? pf1bit : pfDevice, value);
    Changed();
}

// Builds the palette from the colour table on first use and keeps it. From then on ColorTableFor
// takes its colours from this palette. The bitmap stays its owner, so callers must not delete it;
// without a palette or colour table the result is null.
HPALETTE TBitmap::Palette() const {
    if (!palette_ && !colors_.empty()) palette_ = PaletteOfColorTable(colors_);
    return palette_;
}

void TBitmap::SetPalette(HPALETTE value) {
    if (value == palette_) return;
    if (palette_) DeleteObject(ToGdiObject(palette_));
    // Takes ownership of value. It has to be stored before NewImage below, which reads the new
    // colour table from palette_.
    palette_ = value;
    const int bpp = BitsOfPixelFormat(format_);
    if (value && bpp && bpp <= 8 && HandleNeeded()) {
        // The same indexes over the new colour table.
        TImage image = NewImage(width_, height_, format_, false);
        std::memcpy(image.bits, bits_, size_t(stride_) * size_t(height_));
        Replace(std::move(image));
    }
    Changed();
}

// Rows are stored bottom up, so row 0 of a 10-row image lies 9 strides into the bits. A device
// bitmap is turned into a DIB for good, which also raises Changed. The pointer is valid only until
// the image is replaced, released or made dormant, and writing through it raises no Changed.
uint8_t* TBitmap::ScanLine(int row) {
    if (Empty() || row < 0 || row >= height_) throw EInvalidGraphicOperation(LoadResString(SScanLine));
    if (HandleType() == bmDDB) SetHandleType(bmDIB);
    HandleNeeded();
    return bits_ + size_t(height_ - 1 - row) * size_t(stride_);
}

TCanvas* TBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TBitmapCanvas>(*this);
        canvas_->OnChange = [this](TObject*) { Changed(); };
    }
    return canvas_.get();
}

// Trades the GDI handle for the bytes of a BMP file. Size and format stay readable, and
// HandleNeeded restores the picture when it is next used.
void TBitmap::Dormant() {
    if (!handle_) return;
    dormant_ = WriteBmp(handle_, format_ == pfDevice ? 32 : BitsOfPixelFormat(format_));
    if (canvas_) canvas_->FreeContext();
    FreeMask();
    DeleteObject(ToGdiObject(handle_));
    handle_ = nullptr;
    bits_ = nullptr;
}

void TBitmap::Assign(TPersistent* source) {
    if (source == this) return;
    if (!source) {
        Replace(NewImage(0, 0, format_, deviceMono_));
        return Changed();
    }
    if (auto* other = dynamic_cast<TBitmap*>(source)) {
        other->HandleNeeded();
        if (palette_) DeleteObject(ToGdiObject(palette_));
        const HPALETTE otherPalette = other->Palette();
        // A copy is made because each bitmap deletes its own palette. It must be in place before
        // NewImage, which takes the new image's colour table from it.
        palette_ = otherPalette ? PaletteOfColorTable(ColorTableOfPalette(otherPalette, 8)) : nullptr;
        TImage image = NewImage(other->width_, other->height_, other->format_, other->deviceMono_);
        if (image.bits) {
            std::memcpy(image.bits, other->bits_, size_t(image.stride) * size_t(image.height));
        } else if (image.handle) {
            if (other->canvas_) other->canvas_->FreeContext();
            Blit(image.handle, other->handle_, image.width, image.height);
        }
        Replace(std::move(image));
        transparentColor_ = other->transparentColor_;
        transparentMode_ = other->transparentMode_;
        TGraphic::SetTransparent(other->Transparent());
        return Changed();
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetSize(graphic->Width(), graphic->Height());
        if (Empty()) return;
        const TRect all{0, 0, width_, height_};
        // White is laid down first, since the graphic may not paint every pixel. This bitmap keeps
        // its own pixel format, and the canvas reports the drawing to Changed through OnChange.
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->Brush()->SetStyle(bsSolid);
        Canvas()->FillRect(all);
        Canvas()->StretchDraw(all, graphic);
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::LoadFromStream(TStream& stream) {
    BITMAPFILEHEADER header{};
    std::vector<uint8_t> file(sizeof header);
    if (stream.Read(file.data(), int64_t(file.size())) != int64_t(file.size()))
        throw EInvalidGraphic(LoadResString(SInvalidBitmap));
    std::memcpy(&header, file.data(), sizeof header);
    const int64_t rest = stream.Size() - stream.Position();
    // The file's own size, unless it says less than a header (some writers leave it 0).
    const int64_t declared = int64_t(header.bfSize) - int64_t(sizeof header);
    // With a bfSize of 1000 and 5000 bytes left, 986 are read and the stream stops right behind
    // the bitmap, so data stored after it can still be read. With a bfSize of 0, declared is -14
    // and everything left is taken.
    const int64_t wanted = declared >= int64_t(sizeof(BITMAPINFOHEADER)) ? std::min(declared, rest) : rest;
    file.resize(size_t(int64_t(file.size()) + std::max<int64_t>(wanted, 0)));
    stream.ReadBuffer(file.data() + sizeof header, int64_t(file.size() - sizeof header));
    const HBITMAP handle = ReadBmp(file);
    // Checked before the palette or image is touched, so unreadable data leaves the picture as it
    // was, though the stream has moved on.
    if (!handle) throw EInvalidGraphic(LoadResString(SInvalidBitmap));
    if (palette_) DeleteObject(ToGdiObject(palette_));
    palette_ = nullptr;
    Adopt(handle);
    Changed();
}

void TBitmap::SaveToStream(TStream& stream) {
    // An empty bitmap writes nothing at all, not even a header.
    if (!HandleNeeded()) return;
    const std::vector<uint8_t> file = WriteBmp(handle_, format_ == pfDevice ? 32 : BitsOfPixelFormat(format_));
    if (file.empty()) throw EInvalidGraphicOperation(LoadResString(SInvalidBitmap));
    stream.WriteBuffer(file.data(), int64_t(file.size()));
}

void TBitmap::LoadFromResourceName(HINSTANCE, const String& name) {
    // The stream has to start with the BMP file header, which LoadFromStream reads first.
    TResourceStream stream(name, u"BITMAP");
    LoadFromStream(stream);
}

void TBitmap::Changed() {
    // The mask goes before the notification, so that a handler asking for it cannot get one made
    // from the old pixels.
    FreeMask();
    TGraphic::Changed();
}
