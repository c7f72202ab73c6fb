/*
 * Paints a control's skin border and reports the rectangle left inside it. With a valid border
 * mask the work happens in the control's cached image: background first, then the mask, then plain
 * strips inside the mask's margins, and at the end only the frame is copied to the DC. Without a
 * mask a flat frame goes straight onto the DC and the cached image is not touched. The parent's
 * background is queried up front, because both the background step and the mask painting use it.
 */
#include "skinning/common/ControlBorder.h"

#include <algorithm>

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Colors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinManager.h"

namespace {

// R inset by the sides, its size never below 0.
TRect InsetRect(const TRect& r, int left, int top, int right, int bottom) {
    TRect inner{r.Left + left, r.Top + top, r.Right - right, r.Bottom - bottom};
    // Insets that overlap collapse onto the left or top edge: 10 wide from 0 with 6 on both sides
    // gives left 6 and right 4, so right becomes 6.
    if (inner.Right < inner.Left) inner.Right = inner.Left;
    if (inner.Bottom < inner.Top) inner.Bottom = inner.Top;
    return inner;
}

// The four Width-wide strips along the inside of R filled with Colour.
void FillDcFrame(HDC dc, const TRect& r, int width, TColor colour) {
    // A frame wider than the rectangle is cut to its shorter side, so width 5 in 20 x 3 draws 3.
    // Zero or negative widths leave before a brush is created.
    const int w = std::min({width, std::max(r.Width(), 0), std::max(r.Height(), 0)});
    if (w <= 0) return;
    const HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
    const RECT strips[] = {
        {r.Left, r.Top, r.Right, r.Top + w},
        {r.Left, r.Bottom - w, r.Right, r.Bottom},
        {r.Left, r.Top + w, r.Left + w, r.Bottom - w},
        {r.Right - w, r.Top + w, r.Right, r.Bottom - w},
    };
    for (const RECT& strip : strips) FillRect(dc, &strip, brush);
    DeleteObject(ToGdiObject(brush));
}

// The strip of a side between the mask's margin and Width: Width limited to
// the size less the opposite margin, less the side's own margin.
int StripWidth(int width, int size, int own, int opposite) {
    // Width 5 on a size of 20 with margins 2 (own) and 3 (opposite) gives min(5, 17) - 2 = 3; an
    // own margin of 5 or more gives 0.
    return std::max(std::min(width, size - opposite) - own, 0);
}

} // namespace

void PaintControlBorder(HDC dc, const TRect& r, int width, TRect& inner, int state, TsCommonData& data) {
    const TColor colour = GetCtrlColor(data, state);
    TacBackgroundInfo parent;
    TControl* owner = data.FOwnerControl;
    const bool hasParent = owner && owner->Parent();
    if (hasParent) {
        // X and Y go in as the control's place in its parent; for an image answer they come back
        // as its place in that image.
        parent.X = owner->Left();
        parent.Y = owner->Top();
        QueryControlBGInfo(parent, owner->Parent(), false);
    }
    TsSkinManager* manager = data.SkinManager();
    // This is also the answer when there is no cached image, or no mask and Width is 0.
    inner = r;
    if (!manager || !manager->IsValidImgIndex(data.BorderIndex)) {
        if (width != 0) {
            FillDcFrame(dc, r, width, colour);
            inner = InsetRect(r, width, width, width, width);
        }
        return;
    }
    const TsMaskData& mask = manager->ma[size_t(data.BorderIndex)];
    // With 2 states the range is 0..1; with none it is 0 alone. The colour above was already taken
    // with the state as passed.
    if (manager->IsValidSkinIndex(data.SkinIndex))
        state = std::clamp(state, 0, std::max(manager->gd[size_t(data.SkinIndex)].States - 1, 0));
    PrepareCacheBmp(data);
    TBitmap* cache = data.FCacheBmp;
    if (!cache) return;
    const TCacheInfo under = hasParent ? BGInfoToCacheInfo(parent) : EmptyCacheInfo();
    if (mask.MaskType == 1) {
        if (hasParent && parent.BgType == kBgTypeImage && parent.Bmp) {
            // The parent's image under the control.
            BitBlt(cache->Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), parent.Bmp->Canvas()->Handle(),
                   parent.X + r.Left, parent.Y + r.Top, SRCCOPY);
        } else {
            // The widths are passed as left, then after the colour bottom, right and top.
            FillBorderStrips32(cache, r, mask.WL, TColor(ColorToRGB(colour)), mask.WB, mask.WR, mask.WT);
        }
    }
    PaintMaskRect(cache, r, state, true, mask, under);
    inner = InsetRect(r, mask.WL, mask.WT, mask.WR, mask.WB);
    if (width == 0) return;
    FillBorderStrips32(cache, inner, StripWidth(width, r.Width(), mask.WL, mask.WR), TColor(ColorToRGB(colour)),
                       StripWidth(width, r.Height(), mask.WB, mask.WT), StripWidth(width, r.Width(), mask.WR, mask.WL),
                       StripWidth(width, r.Height(), mask.WT, mask.WB));
    // Width alone decides here, even where a mask margin is larger: margin 6 and Width 4 give an
    // inner left of 4.
    inner = InsetRect(r, width, width, width, width);
    const HDC cacheDc = cache->Canvas()->Handle();
    // With Width 0 the method has already returned, so the border is then only in the cached
    // image.
    if (cacheDc != dc) BitBltBorderStrips(dc, r.Left, r.Top, r.Width(), r.Height(), cacheDc, r.Left, r.Top, width);
}
