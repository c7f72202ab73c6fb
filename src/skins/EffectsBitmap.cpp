/*
 * Keeps 32-bit pixels in memory that both GDI and plain loops can reach, and moves them between
 * graphics, device contexts and other such bitmaps. SetSize builds the section and its DC together
 * and enters the object in a shared list, where FromDC later finds it. Drawing asks that list
 * first: a known DC gets its pixels combined in memory by DrawOnto, while others go through GDI or
 * through a temporary copy of the destination. The canvas only borrows the DC, so it is detached
 * before each Release and attached again after a successful SetSize.
 */
#include "skins/EffectsBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/EffectsPixelLoops.h"

RTL_PUBLISHED_NONE(TbsBitmap);

namespace {

// Until SetEffectsStartup is called TransparentBlt is null, so keyed drawing to a foreign DC goes
// through DrawThroughCopy.
TEffectsStartup startup;

// The live effects bitmaps, to find the one behind a DC.
std::vector<TbsBitmap*>& LiveBitmaps() {
    // A function-local static is built on first use, so the list exists even for a bitmap sized
    // during static initialisation.
    static std::vector<TbsBitmap*> live;
    return live;
}

void Forget(TbsBitmap* bitmap) {
    auto& live = LiveBitmaps();
    live.erase(std::remove(live.begin(), live.end(), bitmap), live.end());
}

} // namespace

const TEffectsStartup& EffectsStartup() { return startup; }
void SetEffectsStartup(const TEffectsStartup& value) { startup = value; }

// Only the fields that stay the same are set here; SetSize adds the width and height. No section
// or DC exists until then.
TbsBitmap::TbsBitmap() {
    header_.biSize = sizeof(BITMAPINFOHEADER);
    header_.biPlanes = 1;
    header_.biBitCount = 32;
    header_.biCompression = BI_RGB;
}

TbsBitmap::~TbsBitmap() {
    Forget(this);
    if (canvas_) canvas_->SetHandle(nullptr);
    Release();
}

TbsBitmap* TbsBitmap::FromDC(HDC dc) noexcept {
    // A bitmap emptied by Release stays listed with a null dc_, so a null argument would otherwise
    // match it.
    if (!dc) return nullptr;
    for (TbsBitmap* bitmap : LiveBitmaps())
        if (bitmap->dc_ == dc) return bitmap;
    return nullptr;
}

// Frees the GDI objects but leaves the live list and the canvas alone, so callers detach the
// canvas first. The old object is selected back because GDI can't delete a bitmap that is still
// selected into a DC.
void TbsBitmap::Release() noexcept {
    if (dc_) {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (section_) DeleteObject(ToGdiObject(section_));
    dc_ = nullptr;
    section_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

void TbsBitmap::SetSize(int width, int height) {
    width = std::abs(width);
    height = std::abs(height);
    if (width == 0 || height == 0 || (width == width_ && height == height_)) return;
    if (canvas_) canvas_->SetHandle(nullptr);
    Release();
    header_.biWidth = width;
    // A negative height makes the section top-down. Rows of 32-bit pixels need no padding, so row
    // y starts at bits_ + y * width_.
    header_.biHeight = -height;
    BITMAPINFO info{header_, {}};
    void* bits = nullptr;
    section_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section_) throw Exception(u"Can't allocate the DIB handle");
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) {
        Release();
        throw Exception(u"Can't create compatible DC");
    }
    previous_ = SelectObject(dc_, ToGdiObject(section_));
    if (!previous_) {
        Release();
        throw Exception(u"Can't bslect an object into DC");
    }
    // The fields are set only once every GDI step has succeeded; a failure before this leaves the
    // empty state from Release.
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    // The object is entered once and stays listed through later resizes until the destructor
    // removes it.
    if (std::find(LiveBitmaps().begin(), LiveBitmaps().end(), this) == LiveBitmaps().end())
        LiveBitmaps().push_back(this);
    if (canvas_) canvas_->SetHandle(dc_);
}

TCanvas* TbsBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>();
        // On an empty bitmap this handle is null; SetSize attaches the real DC later.
        canvas_->SetHandle(dc_);
    }
    return canvas_.get();
}

void TbsBitmap::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TbsBitmap*>(source)) {
        if (other == this) return;
        if (other->bits_) {
            SetSize(other->width_, other->height_);
            // Both sides now have equal sizes and unpadded rows, so one run covers the whole
            // image.
            EffectsLoops().Copy(bits_, other->bits_, width_ * height_);
        } else {
            if (canvas_) canvas_->SetHandle(nullptr);
            Release();
        }
        Name = other->Name;
        Transparent = other->Transparent;
        AlphaBlended = other->AlphaBlended;
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        // A picture is unwrapped and its graphic goes through the same tests again; an empty
        // picture changes nothing.
        if (picture->Graphic()) Assign(picture->Graphic());
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        SetSize(bitmap->Width(), bitmap->Height());
        if (!bits_) return;
        if (bitmap->PixelFormat() == pf32bit && bitmap->HandleType() == bmDIB) {
            bool partial = false;
            for (int y = 0; y < height_; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(bitmap->ScanLine(y));
                EffectsLoops().Copy(ScanLine(y), row, width_);
                // One alpha strictly between 0 and 255 is enough, so the scan stops there while
                // the rows go on being copied. An image with only 0 and 255 doesn't count as
                // blended.
                for (int x = 0; x < width_ && !partial; ++x) partial = (row[x] >> 24) != 0 && (row[x] >> 24) != 255;
            }
            AlphaBlended = partial;
        } else {
            BitBlt(dc_, 0, 0, width_, height_, bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
            // GDI blits don't produce a meaningful alpha byte, so every pixel is made opaque
            // afterwards.
            EffectsLoops().SetAlpha(bits_, width_ * height_, 255);
        }
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetSize(graphic->Width(), graphic->Height());
        if (!bits_) return;
        // Drawn over magenta: what stays magenta was not drawn.
        TBitmap canvasBitmap;
        canvasBitmap.SetPixelFormat(pf32bit);
        canvasBitmap.SetSize(width_, height_);
        for (int y = 0; y < height_; ++y)
            EffectsLoops().Fill(reinterpret_cast<uint32_t*>(canvasBitmap.ScanLine(y)), width_, kKeyPixel);
        canvasBitmap.Canvas()->StretchDraw(TRect{0, 0, width_, height_}, graphic);
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(canvasBitmap.ScanLine(y));
            uint32_t* out = ScanLine(y);
            // The top byte is ignored in the comparison. A pixel that the graphic itself paints in
            // the key colour also counts as not drawn.
            for (int x = 0; x < width_; ++x)
                if ((row[x] & 0xFFFFFF) != kKeyPixel) out[x] = row[x];
        }
        return;
    }
    TPersistent::Assign(source);
}

void TbsBitmap::AssignTo(TPersistent* dest) {
    auto fill = [this](TBitmap& bitmap) {
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetHandleType(bmDIB);
        bitmap.SetSize(width_, height_);
        // The copy goes row by row through ScanLine, so it doesn't depend on the order in which
        // the TBitmap stores its rows.
        for (int y = 0; y < height_; ++y)
            EffectsLoops().Copy(reinterpret_cast<uint32_t*>(bitmap.ScanLine(y)), ScanLine(y), width_);
    };
    if (auto* picture = dynamic_cast<TPicture*>(dest)) {
        fill(*picture->Bitmap());
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        fill(*bitmap);
        return;
    }
    TBitmap temporary;
    fill(temporary);
    dest->Assign(&temporary);
}

void TbsBitmap::Draw(HDC dc, int x, int y) { Draw(dc, TRect{x, y, x + width_, y + height_}); }

void TbsBitmap::Draw(HDC dc, const TRect& rect) {
    if (!bits_ || !dc || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    if (TbsBitmap* target = FromDC(dc)) {
        DrawOnto(*target, rect);
        return;
    }
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    if (AlphaBlended) {
        DrawThroughCopy(dc, rect);
    } else if (Transparent) {
        // The direct keyed blit needs the loaded function and a device of at least 24 bits per
        // pixel; otherwise the copy route does the keying.
        if (startup.Msimg32Loaded && startup.TransparentBlt && GetDeviceCaps(dc, BITSPIXEL) > 23)
            startup.TransparentBlt(dc, rect.Left, rect.Top, w, h, dc_, 0, 0, width_, height_, kEffectsKey);
        else
            DrawThroughCopy(dc, rect);
    } else {
        // COLORONCOLOR drops surplus rows and columns instead of merging their colours. The mode
        // belongs to the caller's DC, so it is put back.
        const int mode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, rect.Left, rect.Top, w, h, dc_, 0, 0, width_, height_, SRCCOPY);
        SetStretchBltMode(dc, mode);
    }
}

// Reads the destination into a temporary bitmap of the same size, combines there with DrawOnto,
// and writes the result back, since the pixels of a foreign DC can't be reached directly.
void TbsBitmap::DrawThroughCopy(HDC dc, const TRect& rect) {
    TbsBitmap copy;
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    copy.SetSize(w, h);
    BitBlt(copy.dc_, 0, 0, w, h, dc, rect.Left, rect.Top, SRCCOPY);
    DrawOnto(copy, TRect{0, 0, w, h});
    BitBlt(dc, rect.Left, rect.Top, w, h, copy.dc_, 0, 0, SRCCOPY);
}

void TbsBitmap::DrawOnto(TbsBitmap& target, const TRect& rect) const {
    const long long w = (long long)rect.Right - rect.Left, h = (long long)rect.Bottom - rect.Top;
    const int x0 = int(std::max<long long>(rect.Left, 0)), x1 = int(std::min<long long>(rect.Right, target.width_));
    const int y0 = int(std::max<long long>(rect.Top, 0)), y1 = int(std::min<long long>(rect.Bottom, target.height_));
    // Passing this test also proves w and h positive, so the divisions below are valid.
    if (x0 >= x1 || y0 >= y1) return;
    const TEffectsPixelLoops& loops = EffectsLoops();
    auto combine = AlphaBlended ? loops.Blend : Transparent ? loops.CopyKeyed : loops.Copy;
    const bool stretched = w != width_ || h != height_;
    std::vector<uint32_t> row;
    if (stretched) row.resize(size_t(x1 - x0));
    for (int y = y0; y < y1; ++y) {
        // Samples at the centre of each target pixel: 2 rows stretched to 4 take source rows 0, 0,
        // 1, 1.
        const int sy = int((2 * (y - rect.Top) + 1) * (long long)height_ / (2 * h));
        const uint32_t* source = ScanLine(sy);
        if (stretched) {
            for (int x = x0; x < x1; ++x)
                row[size_t(x - x0)] = source[(2 * (x - rect.Left) + 1) * (long long)width_ / (2 * w)];
            source = row.data();
        } else {
            // Skips the pixels cut off at the left: with rect.Left at -3, x0 is 0 and reading
            // starts at source pixel 3.
            source += x0 - rect.Left;
        }
        combine(target.ScanLine(y) + x0, source, x1 - x0);
    }
}
