#pragma once
// TbsBitmap: a self-contained 32-bit bitmap of the older effects library: a
// top-down DIB section in a memory DC of its own, converted from and to the
// framework's graphics, drawn opaque, colour-keyed (kEffectsKey) or
// alpha-blended onto device contexts and onto other effects bitmaps, its
// pixel work done by the loops of EffectsPixelLoops.h.

#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/String.h"
#include "platform/win/gdi/GdiTypes.h"

class TCanvas;

class TbsBitmap : public TPersistent {
    RTL_CLASS(TbsBitmap, TPersistent);

public:
    TbsBitmap();
    ~TbsBitmap() override;
    TbsBitmap(const TbsBitmap&) = delete;
    TbsBitmap& operator=(const TbsBitmap&) = delete;

    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    // Negative sizes count as their absolute values; a 0 or the same size
    // changes nothing. A new size gets a new section (all pixels 0). Raises
    // Exception "Can't allocate the DIB handle", "Can't create compatible DC"
    // or "Can't bslect an object into DC"; the bitmap is then 0 x 0.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }

    // Top-down rows of Width() pixels; null while empty.
    uint32_t* Bits() const noexcept { return bits_; }
    uint32_t* ScanLine(int y) const noexcept { return bits_ + ptrdiff_t(y) * width_; }
    HDC DC() const noexcept { return dc_; }
    HBITMAP Handle() const noexcept { return section_; }
    // A canvas on the bitmap's DC, made on first use.
    TCanvas* Canvas();

    String Name;
    bool Transparent = false;  // drawn keyed
    bool AlphaBlended = false; // drawn by its alpha (before Transparent)

    // From another effects bitmap (size, pixels, name, flags); a 32-bit
    // device-independent TBitmap (its pixels; AlphaBlended when some alpha is
    // neither 0 nor 255); another TBitmap (drawn, alpha 255); any other
    // graphic or a picture holding one (stretched onto magenta, the pixels
    // that stay magenta left out).
    void Assign(TPersistent* source) override;

    // Drawn at its size at (X, Y), or stretched into Rect (logical
    // coordinates of Dc). Onto another effects bitmap's DC the pixels are
    // combined directly (nearest-neighbour stretching, clipped to it).
    void Draw(HDC dc, int x, int y);
    void Draw(HDC dc, const TRect& rect);

    // The live effects bitmap whose DC that is; null for any other DC.
    static TbsBitmap* FromDC(HDC dc) noexcept;

protected:
    // Into a TPicture's bitmap or a TBitmap: a 32-bit copy; any other
    // destination is given such a temporary TBitmap.
    void AssignTo(TPersistent* dest) override;

private:
    void Release() noexcept;
    void DrawOnto(TbsBitmap& target, const TRect& rect) const;
    void DrawThroughCopy(HDC dc, const TRect& rect);

    uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    HBITMAP section_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;
    BITMAPINFOHEADER header_{};
};

// What the effects unit found at start-up: the processor's multimedia
// extensions and msimg32's TransparentBlt and AlphaBlend (nil when missing).
struct TEffectsStartup {
    bool Mmx = false;
    bool Msimg32Loaded = false;
    BOOL (*TransparentBlt)(HDC, int, int, int, int, HDC, int, int, int, int, UINT) = nullptr;
    BOOL (*AlphaBlend)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION) = nullptr;
};
const TEffectsStartup& EffectsStartup();
// Replaces what start-up found; tests use it to take the other drawing ways.
void SetEffectsStartup(const TEffectsStartup& startup);
