// The scrolling wrapper's painting: both bars and the square between them,
// with the size grip where the window's corner is the top-level window's.

#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/MaskPainter.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

// Nothing is painted while the data is updating, while the owner control is
// making its window, or while neither the window nor the owner shows.
bool MayPaintScrollBars(TsCommonData* data, HWND window) {
    // Without skin data there is no update state or owner to ask, so painting is allowed.
    // Otherwise the updating state is refreshed before its flag is read, and a showing owner is
    // enough even if the window itself is not visible.
    if (!data) return true;
    data->RefreshUpdating();
    if (data->UpdatingFlag()) return false;
    TControl* owner = data->FOwnerControl;
    if (owner && owner->ControlState().Contains(csCreating)) return false;
    return IsWindowVisible(window) || (owner && owner->Showing());
}

// The square between the bars, in window coordinates.
TRect CornerSquare(const TacScrollWnd& wrapper, int width, int height) {
    // The horizontal bar's thickness gives the square its height and the vertical bar's gives its
    // width. In a window 200 high with a bottom edge of 2 and a thickness of 17, it runs from 181
    // to 198.
    const int horzThickness = GetScrollMetric(*wrapper.sBarHorz, 1, false);
    const int vertThickness = GetScrollMetric(*wrapper.sBarVert, 1, false);
    TRect corner;
    corner.Bottom = height - wrapper.cyBottomEdge;
    corner.Top = corner.Bottom - horzThickness;
    // The square follows the vertical bar to the side it stands on, inside the window's own frame.
    if (wrapper.fLeftScrollbar) {
        corner.Left = wrapper.cxLeftEdge;
        corner.Right = corner.Left + vertThickness;
    } else {
        corner.Right = width - wrapper.cxRightEdge;
        corner.Left = corner.Right - vertThickness;
    }
    return corner;
}

// The window's own background under the corner, the grip over it when the
// corner is the top-level window's, copied to DC at Corner.
void PaintCornerSquare(TacScrollWnd* wrapper, HWND window, HDC dc, const TRect& corner) {
    if (corner.Width() <= 0 || corner.Height() <= 0) return;
    // Background and grip are put together off screen and copied in one step, so the bare
    // background never flashes under the grip.
    const std::unique_ptr<TBitmap> square = CreateBmp32(corner.Width(), corner.Height());
    const HDC squareDc = square->Canvas()->Handle();
    TacBackgroundInfo info;
    const TCacheInfo under = ScrollBackground(*wrapper, window, info);
    if (under.Bmp) {
        // under.X and under.Y shift window coordinates into the background bitmap. Without a
        // bitmap the square is filled with the plain colour instead.
        BitBlt(squareDc, 0, 0, corner.Width(), corner.Height(), under.Bmp->Canvas()->Handle(), corner.Left + under.X,
               corner.Top + under.Y, SRCCOPY);
    } else {
        const HBRUSH brush = CreateSolidBrush(ColorToRGB(under.FillColor));
        const RECT all{0, 0, corner.Width(), corner.Height()};
        FillRect(squareDc, &all, brush);
        DeleteObject(ToGdiObject(brush));
    }

    RECT frame{};
    GetWindowRect(window, &frame);
    // The grip test takes screen coordinates, while the corner is kept relative to the window.
    const TRect onScreen{corner.Left + frame.left, corner.Top + frame.top, corner.Right + frame.left,
                         corner.Bottom + frame.top};
    TsSkinManager* manager = wrapper->Manager();
    if (manager && IsGripCorner(*wrapper, window, onScreen)) {
        const int grip = manager->ConstData.GripRightBottom;
        if (manager->IsValidImgIndex(grip)) {
            const TsMaskData& mask = manager->ma[size_t(grip)];
            // The mask holds its images side by side and has MaskType + 1 rows. A mask 48 wide
            // with 3 images gives glyphs 16 wide, and one 32 high with MaskType 1 gives glyphs 16
            // high.
            const int glyphWidth = mask.R.Width() / std::max<int>(mask.ImageCount, 1);
            const int glyphHeight = mask.R.Height() / (mask.MaskType + 1);
            // The square serves as the glyph's own background, so the grip blends with what was
            // just drawn there.
            const TCacheInfo self{square.get(), 0, 0, under.FillColor, true};
            PaintMaskGlyph(square.get(), TPoint{corner.Width() - glyphWidth, corner.Height() - glyphHeight}, 0, self,
                           mask);
        }
    }
    BitBlt(dc, corner.Left, corner.Top, corner.Width(), corner.Height(), squareDc, 0, 0, SRCCOPY);
}

TRect ScreenToWindowRect(const RECT& frame, const TRect& r) {
    return TRect{r.Left - frame.left, r.Top - frame.top, r.Right - frame.left, r.Bottom - frame.top};
}

} // namespace

// Both bars must exist, even if hidden, or nothing is painted. Each visible bar is drawn first,
// then the corner.
void PaintScrollBars(TacScrollWnd* Wrapper, HWND Wnd, HDC DC, int ThumbPos) {
    if (!Wrapper || !Wnd || !Wrapper->sBarHorz || !Wrapper->sBarVert) return;
    if (!MayPaintScrollBars(Wrapper->SkinData, Wnd)) return;
    // The stale border cache is renewed first, before anything below is painted over it.
    if (Wrapper->SkinData && Wrapper->SkinData->BGChanged) SendSkinCommandToWnd(Wnd, SkinCmdPaintBorderCache);

    // A DC passed in stays the caller's. Only one obtained here is released at the end.
    const HDC dc = DC ? DC : GetWindowDC(Wnd);
    RECT frame{};
    GetWindowRect(Wnd, &frame);
    const TacScrollTracking& tracking = ScrollTracking();
    for (int type = 0; type < 2; ++type) {
        TacScrollBar& bar = type == 0 ? *Wrapper->sBarHorz : *Wrapper->sBarVert;
        if (!bar.fScrollVisible) continue;
        TRect r;
        GetBarRect(*Wrapper, type, Wnd, r);
        const TRect inWindow = ScreenToWindowRect(frame, r);
        // Tracking is shared by the whole process, so the window and the bar type must both match
        // before the dragged thumb is used. DragThumbStart is a screen coordinate and loses the
        // frame's offset along the bar.
        if (Wrapper->fThumbTracking && tracking.HotWnd == Wnd && tracking.TrackedBarType == type) {
            // A frame repainted during a drag keeps the thumb where the mouse holds it.
            PaintDraggedBar(bar, Wnd, dc, inWindow, tracking.DragThumbStart - (type == 0 ? frame.left : frame.top),
                            tracking.DragThumbSize);
            continue;
        }
        PaintBar(bar, Wnd, dc, ThumbPos, tracking.TrackedBarType == type ? tracking.ShownPressedPart : -1, inWindow);
    }
    // The square exists only where two visible bars meet.
    if (Wrapper->sBarHorz->fScrollVisible && Wrapper->sBarVert->fScrollVisible)
        PaintCornerSquare(Wrapper, Wnd, dc, CornerSquare(*Wrapper, frame.right - frame.left, frame.bottom - frame.top));
    if (!DC) ReleaseDC(Wnd, dc);
}
