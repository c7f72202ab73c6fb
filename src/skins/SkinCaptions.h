#pragma once
// Captions as the skin engine draws them: in a skin section's font colour
// with optional one-pixel contour colours, greyed for disabled controls,
// underlined for web-style buttons, with a soft glow made from a blurred 8-bit
// mask of the text, and shortened with an ellipsis to fit; plus thin wrappers
// around the text calls of canvases and DCs. Nothing here keeps state; the
// glow mask cache belongs to the caller.
//
//   std::unique_ptr<TBitmap> mask;   // kept between paints of one caption
//   PaintTextGlow(cache, caption, rect, mask, clWhite, 6, kGlowAll, DT_SINGLELINE);
//   DrawSectionText(cache->Canvas(), caption, true, manager, hot, index, DT_SINGLELINE, rect);

#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Colors.h"
#include "platform/win/Types.h"

class TBitmap;
class TCanvas;
class TacCommonDataCore;
class TsSkinManager;

// Result := Text when MaxWidth is above 0, else empty. While it is wider than
// MaxWidth on the canvas, characters come off its end until the rest followed
// by "..." fits; when not even one character does, the result is empty.
void CutTextWithEllipsis(TCanvas* canvas, const String& text, int maxWidth, String& result);

// DrawTextW of the whole text; DT_CALCRECT writes the bounds back to Rect.
// Answers what DrawTextW answers.
int DrawTextOnDC(HDC dc, const String& text, TRect& rect, UINT format);
int CanvasTextWidth(TCanvas* canvas, const String& text);
void CanvasTextExtent(TCanvas* canvas, const String& text, TSize& size);
// TCanvas::TextRect with the DrawText format.
void CanvasTextRect(TCanvas* canvas, TRect& rect, String& text, UINT format);
// GetTextExtentPoint32W of the whole text; its success.
bool GetTextExtentOnDC(HDC dc, const String& text, TSize& size);
// The text's extent in Font, measured on the screen DC; 0 x 0 on failure.
void GetFontTextExtent(HFONT font, const String& text, TSize& size);
// The canvas's DC with the canvas's font selected and its colour as the text
// colour, for text calls made on the DC itself.
HDC CanvasTextDC(TCanvas* canvas);

// Directions in which PaintTextGlow widens the text by one pixel before blurring.
inline constexpr int kGlowLeft = 1, kGlowUp = 2, kGlowRight = 4, kGlowDown = 8;
inline constexpr int kGlowAll = kGlowLeft | kGlowUp | kGlowRight | kGlowDown;

// Draws a glow of the text into a 32-bit bitmap (the text itself is drawn
// separately). The glow lies under Rect moved by (1, 1), in a mask that
// reaches GlowSize + 4 pixels beyond it on every side: an 8-bit grey bitmap,
// white, with the text in black in the bitmap canvas's font, once more
// shifted one pixel for each direction flag, blurred with radius GlowSize.
// The mask is made when MaskCache is null, of another size or not 8-bit, and reused as
// it is otherwise: a caller keeps it per caption and drops it when the text
// or font changes. Each mask byte m below 255 over the bitmap moves the pixel
// under it toward the glow colour g: channel c := g + m * (c - g) / 255,
// alpha a := a + (255 - m) * (255 - a) / 255. Nothing for a bitmap that is not
// 32-bit or a mask over 16384 pixels on a side; a negative glow size counts as 0.
void PaintTextGlow(TBitmap* bitmap, const String& text, const TRect& rect, std::unique_ptr<TBitmap>& maskCache,
                   TColor glowColor, int glowSize, int directions, UINT format);

// Gaussian blur, in place, of an 8-bit device-independent bitmap's bytes:
// the weights exp(-((i - 100) / Radius)^2 / 2) for i = 0..200, cut down to
// the central ones while what is cut off stays below 1/510 and normalised,
// in whole 1/65536 parts adding up exactly, convolve every row and then
// every column, positions past either end taking the end byte; each sum is
// truncated. A radius of 0 or below, and any other bitmap, leave it unchanged.
void BlurBitmap8(TBitmap* bitmap, int radius);

// Text in a section's colours on the canvas, with a transparent background:
// with Contours, each contour colour of the state (Hot and the section has a
// hot state) that is not -1 draws the text one pixel off (left, up, right,
// down), then the state's font colour draws it in place; without Contours the
// greyed colour MixColors(normal font colour, normal colour, 0.4) draws it.
// An invalid index draws in the canvas's font colour; a null manager means
// the default one. Nothing for an empty text. The canvas's font colour is left
// at the last colour drawn.
void DrawSectionText(TCanvas* canvas, const String& text, bool contours, TsSkinManager* manager, bool hot,
                     int skinIndex, UINT format, const TRect& rect);
void WriteSectionText(TCanvas* canvas, const String& text, bool contours, TsSkinManager* manager, bool hot,
                      int skinIndex, UINT format, const TRect& rect);

// A control's caption, clipped to Rect with a clear brush. A hot web button's
// font is underlined. A skinned control draws in its section's colours (its
// parent's font section when it shows its parent's font through a see-through
// section), with the section's glow under it when the control has a cache
// bitmap and the state has a glow size (GlowMask, when given, keeps the glow
// mask between paints); disabled, in MixColors(font colour, the skin's global
// colour, 0.4); enabled, with contours and then the font colour, hue and
// saturation shifted by the control's offsets. A skinned control with its own
// font draws in that font's colour. Unskinned controls draw plainly, or
// embossed when disabled (highlight one pixel down-right, shadow in place).
void DrawControlText(TCanvas* canvas, const String& text, bool enabled, bool hot, TacCommonDataCore& data, UINT format,
                     const TRect& rect, std::unique_ptr<TBitmap>* glowMask = nullptr);
