#include "skins/SkinBackgroundQueries.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/Pixels32.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"

using namespace skins;

namespace {

bool BeingDestroyed(const TComponent* component) {
    return component && component->ComponentState().Contains(csDestroying);
}

// A pixel of the key colour, whatever its alpha byte.
bool IsKeyPixel(const uint8_t* p) noexcept { return (LoadPixel(p) & 0x00FFFFFFu) == kKeyPixel; }

// A coordinate worked out in 64 bits, as the int the drawing calls take.
int Saturate(long long v) noexcept { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The colour of a window that does not say what lies under its children.
TColor UnansweredWindowColor() { return DefaultManager ? DefaultManager->GetGlobalColor() : clBtnFace; }

// Lets Paint draw the background into the record's DC: the DC is moved so that
// the child's offset lands at its origin and clipped to the child's rectangle.
template <class TPaint>
void PaintIntoRecord(const TacBackgroundInfo& info, TPaint paint) {
    const int saved = SaveDC(info.DC);
    const long long x = info.X, y = info.Y;
    OffsetViewportOrgEx(info.DC, Saturate(-x), Saturate(-y), nullptr);
    const TRect& r = info.R;
    IntersectClipRect(info.DC, Saturate(r.Left + x), Saturate(r.Top + y), Saturate(r.Right + x), Saturate(r.Bottom + y));
    try {
        paint(WPARAM(info.DC));
    } catch (...) {
        RestoreDC(info.DC, saved);
        throw;
    }
    RestoreDC(info.DC, saved);
}

// The bitmap holding a mask's pixels (its own, else the manager's master
// bitmap) as 32-bit rows.
bool MaskRows(const TsMaskData& mask, TRows& rows) {
    TBitmap* bitmap = mask.Bmp ? mask.Bmp : mask.Manager ? mask.Manager->MasterBitmap.get() : nullptr;
    return Rows32(bitmap, rows);
}

// The geometry of one state image of a mask: its frame in the mask's bitmap
// and its four margins, each limited to 0 .. the frame's size.
struct TMaskFrame {
    long long Left = 0, Top = 0, Width = 0, Height = 0;
    long long WL = 0, WT = 0, WR = 0, WB = 0;
};

TMaskFrame FrameOf(const TsMaskData& mask, int imageIndex) {
    // Image indexes run 0 .. max(ImageCount, 1) - 1; others are limited to them.
    // Worked in 64 bits: a skin's rectangle may be as wide as an int allows.
    TMaskFrame f;
    const int images = std::max<int>(mask.ImageCount, 1);
    f.Width = std::max(RectWidth(mask.R) / images, 0LL);
    f.Height = mask.MaskType < 0 ? 0 : std::max(RectHeight(mask.R) / (mask.MaskType + 1), 0LL);
    f.Left = (long long)mask.R.Left + (long long)std::clamp(imageIndex, 0, images - 1) * f.Width;
    f.Top = mask.R.Top;
    f.WL = std::clamp<long long>(mask.WL, 0, f.Width);
    f.WR = std::clamp<long long>(mask.WR, 0, f.Width);
    f.WT = std::clamp<long long>(mask.WT, 0, f.Height);
    f.WB = std::clamp<long long>(mask.WB, 0, f.Height);
    return f;
}

// Calls Visit(x, y) for every key pixel of the Width x Height area at (left,
// top) of Rows, with (x, y) relative to the area; the area is clipped to the
// bitmap first, pixels outside it are no key pixels.
template <class TVisit>
void ForKeyPixels(const TRows& rows, long long left, long long top, long long width, long long height, TVisit visit) {
    const long long x0 = std::max(left, 0LL), y0 = std::max(top, 0LL);
    const long long x1 = std::min(left + width, (long long)rows.Width);
    const long long y1 = std::min(top + height, (long long)rows.Height);
    for (long long y = y0; y < y1; ++y)
        for (long long x = x0; x < x1; ++x)
            if (IsKeyPixel(rows.Pixel32(int(x), int(y)))) visit(x - left, y - top);
}

} // namespace

bool QueryWndBGInfo(TacBackgroundInfo& info, HWND window, bool draw) {
    info.BgType = kBgTypeNone;
    info.PleaseDraw = draw ? 1 : 0;
    SendSkinCommandToWnd(window, SkinCmdGetBackground, LPARAM(&info));
    if (info.BgType != kBgTypeNone) return true;
    if (draw && info.DC) {
        PaintIntoRecord(info, [window](WPARAM dc) {
            SendMessageW(window, WM_ERASEBKGND, dc, 0);
            SendMessageW(window, WM_PAINT, dc, 0);
        });
    } else {
        info.BgType = kBgTypeColor;
        info.Color = UnansweredWindowColor();
    }
    return false;
}

bool QueryControlBGInfo(TacBackgroundInfo& info, TControl* control, bool draw) {
    if (!control) return QueryWndBGInfo(info, nullptr, draw);
    info.BgType = kBgTypeNone;
    info.PleaseDraw = draw ? 1 : 0;
    SendSkinCommand(control, SkinCmdGetBackground, LPARAM(&info));
    if (info.BgType != kBgTypeNone) return true;
    if (draw && info.DC && !BeingDestroyed(control)) {
        PaintIntoRecord(info, [control](WPARAM dc) {
            control->Perform(WM_ERASEBKGND, dc, 0);
            control->Perform(WM_PAINT, dc, 0);
        });
    } else {
        const TColor answer = TColor(SendSkinCommand(control, SkinCmdGetColor));
        info.BgType = kBgTypeColor;
        info.Color = TColor(ColorToRGB(answer != 0 ? answer : control->Color()));
    }
    return false;
}

void BGInfoToCacheInfo(const TacBackgroundInfo& info, TCacheInfo& cache) {
    if (info.BgType == kBgTypeImage)
        cache = TCacheInfo{info.Bmp, info.X, info.Y, kKeyColor, true};
    else
        cache = TCacheInfo{nullptr, info.X, info.Y, TColor(ColorToRGB(info.Color)), false};
}

TCacheInfo BGInfoToCacheInfo(const TacBackgroundInfo& info) {
    TCacheInfo cache;
    BGInfoToCacheInfo(info, cache);
    return cache;
}

void CollectMaskRgnRects(TAOR& rects, int width, const TsMaskData& mask, bool bottom, int rowOffset) {
    TRows rows;
    if (!mask.Manager || !MaskRows(mask, rows)) return;
    const TMaskFrame f = FrameOf(mask, 0);
    const long long bandHeight = bottom ? f.WB : f.WT;
    const long long bandTop = bottom ? f.Top + f.Height - f.WB : f.Top;
    // The two parts of a row: where they lie in the mask and where their runs go in the target.
    struct TPart {
        long long Left, Width, Target;
    };
    const TPart parts[2] = {{f.Left, f.WL, 0}, {f.Left + f.Width - f.WR, f.WR, (long long)width - f.WR}};
    // Only rows and columns inside the bitmap are read: pixels outside it are
    // no key pixels, so the work is bounded by the bitmap whatever the skin says.
    const long long firstRow = std::max(bandTop, 0LL), endRow = std::min(bandTop + bandHeight, (long long)rows.Height);
    for (long long y = firstRow; y < endRow; ++y) {
        const long long targetY = (long long)rowOffset + (y - bandTop);
        for (const TPart& part : parts) {
            const long long first = std::max(part.Left, 0LL), end = std::min(part.Left + part.Width, (long long)rows.Width);
            long long runStart = -1;
            // One step past the part ends a run still open.
            for (long long x = first; x <= end; ++x) {
                const bool key = x < end && IsKeyPixel(rows.Pixel32(int(x), int(y)));
                if (key && runStart < 0) runStart = x;
                if (!key && runStart >= 0) {
                    rects.push_back(TRect{Saturate(part.Target + runStart - part.Left), Saturate(targetY),
                                          Saturate(part.Target + x - part.Left), Saturate(targetY + 1)});
                    runStart = -1;
                }
            }
        }
    }
}

void RefreshCacheCorners(TacCommonDataCore& data, int state, int flags) {
    TsSkinManager* manager = data.SkinManager();
    TControl* owner = data.FOwnerControl;
    TRows cache;
    if (!manager || !manager->IsValidImgIndex(data.BorderIndex) || !owner || !Rows32(data.FCacheBmp, cache)) return;
    const TsMaskData& mask = manager->ma[size_t(data.BorderIndex)];
    TRows source;
    if (!MaskRows(mask, source)) return;

    TacBackgroundInfo info;
    info.X = owner->Left();
    info.Y = owner->Top();
    info.R = TRect{0, 0, owner->Width(), owner->Height()};
    auto* windowed = dynamic_cast<TWinControl*>(owner);
    if (owner->Parent())
        QueryControlBGInfo(info, owner->Parent(), false);
    else if (windowed && windowed->ParentWindow())
        QueryWndBGInfo(info, windowed->ParentWindow(), false);
    else
        return;
    const TCacheInfo under = BGInfoToCacheInfo(info);
    const TCacheRows parent(under);
    const uint32_t fill = ColorToPixel(under.FillColor) | 0xFF000000u;

    const TMaskFrame f = FrameOf(mask, state);
    struct TCorner {
        int Flag;
        long long MaskLeft, MaskTop, Width, Height, CacheLeft, CacheTop;
    };
    const long long right = cache.Width - f.WR, bottom = cache.Height - f.WB;
    const long long maskRight = f.Left + f.Width - f.WR, maskBottom = f.Top + f.Height - f.WB;
    const TCorner corners[4] = {
        {kCornerTopLeft, f.Left, f.Top, f.WL, f.WT, 0, 0},
        {kCornerBottomLeft, f.Left, maskBottom, f.WL, f.WB, 0, bottom},
        {kCornerTopRight, maskRight, f.Top, f.WR, f.WT, right, 0},
        {kCornerBottomRight, maskRight, maskBottom, f.WR, f.WB, right, bottom},
    };
    for (const TCorner& c : corners) {
        if (!(flags & c.Flag)) continue;
        ForKeyPixels(source, c.MaskLeft, c.MaskTop, c.Width, c.Height, [&](long long dx, long long dy) {
            const long long x = c.CacheLeft + dx, y = c.CacheTop + dy;
            if (x < 0 || y < 0 || x >= cache.Width || y >= cache.Height) return;
            uint8_t* p = cache.Pixel32(int(x), int(y));
            if (!under.Ready)
                StorePixel(p, fill);
            else if (const uint8_t* q = parent.At(int(x), int(y)))
                StorePixel(p, LoadPixel(q));
        });
    }
}
