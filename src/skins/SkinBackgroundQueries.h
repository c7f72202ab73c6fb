#pragma once
// What lies under a control, asked of its parent; the transparent corners of a
// border image as window-region rectangles; a control's cached image with its
// transparent corners repainted from the parent's background.
//
// A child asks its parent with SkinCmdGetBackground and a TacBackgroundInfo:
//     TacBackgroundInfo info;
//     info.X = child->Left(); info.Y = child->Top();
//     QueryControlBGInfo(info, child->Parent(), false);
//     TCacheInfo cache = BGInfoToCacheInfo(info);   // what the painters take
// A parent that keeps an image of itself answers BgType 2 with the image and
// the child's offset inside it; one that is a plain colour answers BgType 1.
// A parent that does not answer is asked to paint itself into the record's DC
// (when drawing is asked) or is taken as a plain colour.

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"
#include "skins/CacheInfo.h"
#include "skins/WindowSkinningServices.h"

class TControl;
struct TsMaskData;

// Asks Window for the background under a child: BgType is cleared, PleaseDraw
// becomes Draw (and stays so) and the window gets SkinCmdGetBackground with
// the record. True when the window answered (BgType no longer 0).
// Unanswered, with Draw and a DC: the window paints itself into DC with
// WM_ERASEBKGND and then WM_PAINT (the DC as wParam) with the viewport origin
// moved by (-X, -Y) and the clip narrowed to R (the child's coordinates); the
// DC's state is saved before and restored after, and BgType stays 0.
// Unanswered otherwise: BgType 1 with the default manager's global colour
// (clBtnFace, the constant, without a manager).
bool QueryWndBGInfo(TacBackgroundInfo& info, HWND window, bool draw);

// As QueryWndBGInfo for a control: the command goes through the window of a
// windowed control that has one, else it is dispatched to the control; the
// painting messages are dispatched to the control. Unanswered without drawing,
// the colour is the control's answer to SkinCmdGetColor, or its own Color
// when that answer is 0 (both through ColorToRGB); so is a control being
// destroyed, which paints nothing. A null control is taken as a window that
// does not answer.
bool QueryControlBGInfo(TacBackgroundInfo& info, TControl* control, bool draw);

// An image answer (BgType 2) becomes a ready cache with the image, the offset
// and the key colour as fill colour; any other answer a cache without an
// image, with the offset, not ready, filled with ColorToRGB(Color).
void BGInfoToCacheInfo(const TacBackgroundInfo& info, TCacheInfo& cache);
TCacheInfo BGInfoToCacheInfo(const TacBackgroundInfo& info);

// Appends to Rects the key-colour pixels (low 24 bits 0xFF00FF) of the corners
// of Mask's first state image, as rectangles one pixel high: its first WT rows
// (or, with Bottom, the last WB rows of the frame), in each row the first WL
// columns and then the last WR columns of the frame, every run of consecutive
// key pixels one rectangle. A rectangle lies at RowOffset plus the row's
// number within the scanned rows; left runs keep their columns, right runs are
// placed against the right edge of a target Width wide (Width - frame width +
// column). Margins are limited to the frame and the scan to the mask's bitmap
// (Mask.Bmp, else its manager's MasterBitmap), which must be 32-bit. Nothing
// without a manager.
void CollectMaskRgnRects(TAOR& rects, int width, const TsMaskData& mask, bool bottom, int rowOffset);

// The corners of RefreshCacheCorners' Flags.
inline constexpr int kCornerTopLeft = 1, kCornerBottomLeft = 2, kCornerTopRight = 4, kCornerBottomRight = 8;
inline constexpr int kAllCorners = kCornerTopLeft | kCornerBottomLeft | kCornerTopRight | kCornerBottomRight;

// Repaints the flagged corners of Data's cached image (FCacheBmp, 32-bit)
// where the control's border image (BorderIndex) has key-colour pixels: the
// owner control's parent (or parent window) is asked for the background under
// the control (QueryControlBGInfo / QueryWndBGInfo, without drawing) and each
// such cache pixel takes the parent image's pixel under it, or the parent's
// colour at alpha 255. The state image is State limited to the border's
// images. Nothing without a manager, a valid border, a cache image or an owner
// control with a parent; pixels outside either bitmap are left alone.
void RefreshCacheCorners(TacCommonDataCore& data, int state, int flags);
