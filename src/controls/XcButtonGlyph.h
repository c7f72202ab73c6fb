#pragma once
// The picture and caption of a speed button: layout of the two in the
// button, and the state pictures prepared from a glyph bitmap of 1 to 5
// cells side by side (up, disabled, down, exclusive, inactive) or from an
// image list's image. A missing disabled cell is the up cell embossed, a
// missing inactive one the up cell in greys; prepared pictures live in the
// process's glyph cache until the bitmap, NumGlyphs or GrayNewStyle change.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/XcGlyphCache.h"
#include "platform/rtl/Alignment.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/stdctrls/BitBtn.h"

enum class TXcButtonPaintState : uint8_t { bpsUp, bpsDisabled, bpsDown, bpsExclusive, bpsInactive };
using enum TXcButtonPaintState;
inline constexpr int kXcButtonPaintStates = 5;

// The grey of a colour by luminance: (77 R + 150 G + 29 B) div 256 in each component.
COLORREF XcLuminanceGrey(COLORREF color) noexcept;

struct TXcGlyphDrawing {
    TRect Client;
    // Added to every position (the pressed offset).
    TPoint Offset;
    String Caption;
    TButtonLayout Layout = blGlyphTop;
    int Margin = -1;
    int Spacing = 1;
    TXcButtonPaintState State = bpsUp;
    // The picture comes from here when the list holds ImageIndex.
    TCustomImageList* Images = nullptr;
    int ImageIndex = -1;
    bool DropDownMark = false;
};

class TXcxButtonGlyph {
public:
    static constexpr int kMaxGlyphs = 5;

    TXcxButtonGlyph();
    ~TXcxButtonGlyph();
    TXcxButtonGlyph(const TXcxButtonGlyph&) = delete;
    TXcxButtonGlyph& operator=(const TXcxButtonGlyph&) = delete;

    TBitmap* Glyph() const noexcept { return glyph_.get(); }
    // A copy of Value; its transparent colour becomes TransparentColor, and a
    // width of 2 to 5 times the height sets NumGlyphs (1 for any other multiple).
    void SetGlyph(TBitmap* value);
    int NumGlyphs() const noexcept { return numGlyphs_; }
    // 1 to 5; 0 is ignored.
    void SetNumGlyphs(int value);
    TColor TransparentColor() const noexcept { return transparentColor_; }
    void SetTransparentColor(TColor value);
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const noexcept { return wordWrap_; }
    void SetWordWrap(bool value);
    bool GrayNewStyle() const noexcept { return grayNewStyle_; }
    void SetGrayNewStyle(bool value);

    // The picture's size: the list's when it holds Index, else a glyph cell, else 0 x 0.
    TSize PictureSize(TCustomImageList* images, int index) const;
    // The prepared picture of a state of the glyph bitmap (made on first use).
    TXcGlyphPicture StatePicture(TXcButtonPaintState state);
    // Lays out and draws picture, caption and drop-down mark.
    void Draw(TCanvas* canvas, const TXcGlyphDrawing& drawing);
    // Drops every prepared picture (system colours changed).
    void DropPictures();

    std::function<void()> OnChange;

private:
    bool HasImage(TCustomImageList* images, int index) const;
    void DrawPicture(TCanvas* canvas, const TXcGlyphDrawing& drawing, TPoint at);
    void DrawCaption(TCanvas* canvas, const String& caption, TRect rect, UINT flags, bool disabled);
    void DrawDropDownMark(TCanvas* canvas, int x, int y, bool disabled);
    // The grey picture of an image-list image, on clBtnFace.
    TXcGlyphPicture InactiveImagePicture(TCustomImageList* images, int index);
    void Changed();

    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TColor transparentColor_;
    TAlignment alignment_ = taCenter;
    bool wordWrap_ = false;
    bool grayNewStyle_ = true;
    std::array<TXcGlyphPicture, kXcButtonPaintStates> pictures_{};
    TXcGlyphPicture inactiveImage_;
    TCustomImageList* inactiveImageList_ = nullptr;
    int inactiveImageIndex_ = -1;
};
