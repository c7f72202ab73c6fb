// The cached border image of a wrapped window and the refresh of its
// key-coloured corners from what lies under the window.

#include <algorithm>
#include <cstring>

#include "platform/ui/Canvas.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// Red and blue are both 0xFF, so this value reads the same as a TColor and as a 32-bit pixel. It
// also stands for no usable colour in the two functions below.
constexpr TColor kKeyColour = 0xFF00FF;

// A 32-bit bitmap's pixels; empty for anything else.
struct TPixels32 {
    // A rejected bitmap leaves the pointer null and the sizes zero, so Contains refuses each point
    // and callers need only test the bitmap member. The bitmap is borrowed and must outlive this
    // object.
    explicit TPixels32(TBitmap* bmp) {
        if (!bmp || bmp->PixelFormat() != pf32bit || bmp->Width() <= 0 || bmp->Height() <= 0) return;
        bitmap = bmp;
        width = bmp->Width();
        height = bmp->Height();
    }
    bool Contains(int x, int y) const noexcept { return bitmap && x >= 0 && y >= 0 && x < width && y < height; }
    // No range check is made here or in Set, so Contains must have accepted the point first.
    uint32_t Get(int x, int y) const {
        uint32_t value;
        std::memcpy(&value, bitmap->ScanLine(y) + x * 4, 4);
        return value;
    }
    void Set(int x, int y, uint32_t value) const { std::memcpy(bitmap->ScanLine(y) + x * 4, &value, 4); }

    TBitmap* bitmap = nullptr;
    int width = 0, height = 0;
};

// A colour as a 32-bit pixel (blue in the low byte), opaque.
uint32_t PixelOfColour(TColor rgb) {
    // A TColor keeps red in its low byte, so red and blue trade places: 0x112233 becomes
    // 0xFF332211.
    const uint32_t c = uint32_t(rgb);
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Picks a corner's width or height: the section's own margin first, then its border width, else
// the whole frame. The frame caps the result, so a fixed 0 with border width 4 in a frame of 3
// gives 3.
int Margin(int fixed, int borderWidth, int frame) {
    if (fixed > 0) return std::min(fixed, frame);
    if (borderWidth > 0) return std::min(borderWidth, frame);
    return frame;
}

} // namespace

// Both indexes are checked before either array is read. More than one image in the border mask, or
// more than one state in the section, is enough.
bool HasStateImages(const TsCommonData* SkinData) {
    if (!SkinData) return false;
    const TsSkinManager* manager = SkinData->SkinManager();
    if (!manager || !manager->IsValidSkinIndex(SkinData->SkinIndex) || !manager->IsValidImgIndex(SkinData->BorderIndex))
        return false;
    return manager->ma[size_t(SkinData->BorderIndex)].ImageCount > 1 || manager->gd[size_t(SkinData->SkinIndex)].States > 1;
}

// Rebuilds the cache only while BGChanged is set. Each early return after that test leaves the
// flag set, so a later call tries again; only a pass that reaches the end clears it.
void PaintBorderCache(TsCommonData* SkinData, HWND Wnd, bool PlainFrame) {
    if (!SkinData || !SkinData->BGChanged || !Wnd) return;
    RECT windowRect{};
    GetWindowRect(Wnd, &windowRect);
    const TRect r = ToTRect(windowRect);
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache) return;

    // The asker places itself in the parent (X, Y) and the parent's answer
    // keeps that place, so the cache record already points under the window.
    const HWND parent = GetParent(Wnd);
    POINT position{r.Left, r.Top};
    // GetWindowRect answers in screen coordinates, while the parent's background is addressed in
    // its client coordinates. Without a parent, or when the conversion fails, placed is false.
    const bool placed = parent && ScreenToClient(parent, &position);
    TCacheInfo ci = EmptyCacheInfo();
    if (parent) {
        TacBackgroundInfo info;
        info.X = position.x;
        info.Y = position.y;
        info.R = TRect{0, 0, r.Width(), r.Height()};
        QueryWndBGInfo(info, parent, false);
        // The parent has no background to give yet. The window is marked as updating and nothing
        // is painted, which keeps an unfinished background out of the cache.
        if (info.BgType == kBgTypeNotReady) {
            SkinData->SetUpdating(true);
            return;
        }
        ci = BGInfoToCacheInfo(info);
    }
    cache->SetSize(std::max(0, r.Width()), std::max(0, r.Height()));
    const TRect whole{0, 0, cache->Width(), cache->Height()};

    TsSkinManager* manager = SkinData->SkinManager();
    // Without a default manager the key colour is taken, which sends even a plain frame to the
    // skinned branch below.
    const TColor borderColour =
        DefaultManager && DefaultManager->SkinData ? DefaultManager->SkinData->BorderColor : kKeyColour;
    if (PlainFrame && borderColour != kKeyColour) {
        cache->Canvas()->Brush()->SetColor(clWindow);
        cache->Canvas()->FillRect(whole);
        cache->Canvas()->Brush()->SetColor(borderColour);
        cache->Canvas()->FrameRect(whole);
    } else {
        // The skinned item is painted over the parent's background at the window's place in it, so
        // a window that could not be placed stops here with BGChanged still set.
        if (!placed) return;
        if (manager && manager->IsValidSkinIndex(SkinData->SkinIndex)) {
            // The active image is asked for only where the skin has state images; otherwise a
            // focused or hovered window keeps state 0.
            const int state = (SkinData->Focused() || SkinData->FMouseAbove) && HasStateImages(SkinData) ? 1 : 0;
            PaintCommonDataItem(*SkinData, ci, !PlainFrame, cache, TPoint{}, whole, state);
        }
    }

    TControl* owner = SkinData->FOwnerControl;
    if (owner && !owner->Enabled()) {
        // The window gets the address of this variable and may write its own kind of disabled look
        // there; 1 holds if it does not.
        int32_t mode = 1;
        SendSkinCommandToWnd(Wnd, SkinCmdGetDisabledKind, LPARAM(&mode));
        TCacheInfo parentCache = EmptyCacheInfo();
        GetParentCacheInfo(*SkinData, parentCache);
        // The parent's record already places the owner in its image.
        GrayAndFadeBitmap(cache, mode, owner->Parent(), TPoint{}, parentCache);
    }
    SkinData->BGChanged = false;
}

// Works on a cache that is already painted. The key colour is looked up in the skin's image and
// not in the cache, so corners that were filled before are found again on a later call.
void UpdateWndCorners(TsCommonData* SkinData, int State, TacMainWnd* Wrapper) {
    if (!SkinData || !Wrapper) return;
    TsSkinManager* manager = SkinData->SkinManager();
    if (!manager || Wrapper->DlgMode || !manager->IsValidImgIndex(SkinData->BorderIndex)) return;
    const TPixels32 cache(SkinData->FCacheBmp);
    if (!cache.bitmap || Wrapper->WndSize.cx <= 1 || Wrapper->WndSize.cy <= 1) return;

    TCacheInfo ci = EmptyCacheInfo();
    GetWndParentCacheInfo(Wrapper->CtrlHandle, ci);
    // The record places the window in the parent's image already (at WndPos).
    const TPixels32 parentImage(ci.Ready ? ci.Bmp : nullptr);
    // With a ready parent image the pixels come from there and this value is not used. Without
    // one, a fill equal to the key colour means the corners stay as they are.
    const TColor fill = ci.Ready ? kKeyColour : TColor(ColorToRGB(ci.FillColor));

    // This is a copy, so the defaults filled in below do not reach the manager's own record.
    TsMaskData mask = manager->ma[size_t(SkinData->BorderIndex)];
    // A mask with its own bitmap but no image count is read as three state images covering the
    // whole bitmap, keyed by whole pixels.
    if (mask.Bmp && mask.ImageCount == 0) {
        mask.ImageCount = 3;
        mask.MaskType = 1;
        mask.R = TRect{0, 0, mask.Bmp->Width(), mask.Bmp->Height()};
    }
    const int w = TsSkinManager::MaskFrameWidth(mask);
    const int h = TsSkinManager::MaskFrameHeight(mask);
    if (w <= 0 || h <= 0) return;
    const TPixels32 source(mask.Bmp ? mask.Bmp : manager->MasterBitmap.get());
    if (!source.bitmap) return;

    // A state beyond the last image falls back to the last one. With three images 10 wide starting
    // at 40, state 5 becomes 2 and the image starts at 60.
    const int state = std::clamp(State, 0, mask.ImageCount - 1);
    const int imageLeft = mask.R.Left + w * state;
    const int imageTop = mask.R.Top;
    const int wl = Margin(mask.WL, mask.BorderWidth, w), wr = Margin(mask.WR, mask.BorderWidth, w);
    const int wt = Margin(mask.WT, mask.BorderWidth, h), wb = Margin(mask.WB, mask.BorderWidth, h);
    // Decides how the key is matched: with it, all four bytes must equal 0x00FF00FF, so an opaque
    // magenta pixel is kept; without it, the top byte is ignored.
    const bool wholePixelKey = mask.MaskType > 0;

    // One corner: its size, where it starts in the cache and in the image.
    const auto corner = [&](int width, int height, int cacheX, int cacheY, int imageX, int imageY) {
        for (int dy = 0; dy < height; ++dy)
            for (int dx = 0; dx < width; ++dx) {
                const int cx = cacheX + dx, cy = cacheY + dy, mx = imageX + dx, my = imageY + dy;
                // A window smaller than its corners would lead outside the cache, so such pixels
                // are skipped.
                if (!cache.Contains(cx, cy) || !source.Contains(mx, my)) continue;
                const uint32_t key = source.Get(mx, my);
                if (wholePixelKey ? key != 0x00FF00FFu : (key & 0x00FFFFFFu) != 0x00FF00FFu) continue;
                uint32_t pixel;
                if (ci.Ready) {
                    // ci.X and ci.Y turn a cache position into one in the parent's image; where
                    // that image does not reach, the cache pixel stays.
                    if (!parentImage.Contains(cx + ci.X, cy + ci.Y)) continue;
                    pixel = parentImage.Get(cx + ci.X, cy + ci.Y);
                } else {
                    if (fill == kKeyColour) continue;
                    pixel = PixelOfColour(fill);
                }
                if (!wholePixelKey) pixel &= 0x00FFFFFFu;
                cache.Set(cx, cy, pixel);
            }
    };
    // The right and bottom corners are counted back from the far edges of both images. With a
    // cache 100 wide, a frame 10 wide and wr 3, cache column 97 is matched with frame column 7.
    corner(wl, wt, 0, 0, imageLeft, imageTop);
    corner(wr, wt, cache.width - wr, 0, imageLeft + w - wr, imageTop);
    corner(wl, wb, 0, cache.height - wb, imageLeft, imageTop + h - wb);
    corner(wr, wb, cache.width - wr, cache.height - wb, imageLeft + w - wr, imageTop + h - wb);
}
