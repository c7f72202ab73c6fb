// UpdateExBordersPos: the border window painted with the owner's picture,
// placed around the owner window and directly below it, and shown.

#include <memory>
#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/LayerState.h"
#include "skinning/common/LayeredWindows.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace {

// The flags of every placement: no WM_WINDOWPOSCHANGING, owned windows not
// reordered, no activation; while the owner is resized also no z-order change.
constexpr UINT kPlacement = SWP_NOSENDCHANGING | SWP_NOOWNERZORDER | SWP_NOACTIVATE;
constexpr UINT kResizingPlacement = kPlacement | SWP_NOZORDER;
// A window made topmost, or kept where it is, without moving or sizing it.
constexpr UINT kInPlace = kPlacement | SWP_NOMOVE | SWP_NOSIZE;

// In these states the picture is renewed on each update, even when the background hasn't changed.
constexpr uint32_t kRepaintingStates = kOwnerStateSkinChanging | kOwnerStateMinimizing | kOwnerStateBlendMoving;

// A null component counts as not dying.
bool Dying(const TComponent* component) {
    return component && component->ComponentState().Contains(csDestroying);
}

// Clears ExBorderShowing when the update ends, however it ends.
struct TShowingGuard {
    // A reference into the border form, which must therefore outlive the guard. The path below
    // that frees the border form returns before the guard is made.
    bool& flag;
    ~TShowingGuard() { flag = false; }
};

} // namespace

// Works in stages: it leaves early when no border may show, chooses the window to be placed
// behind, renews the cached picture if needed, and then either just moves the border window or
// hands it the new picture and shows it. Blend is the overall opacity, used unless the form has
// its own alpha blending.
void TacBorderForm::UpdateExBordersPos(bool Redraw, uint8_t Blend) {
    const HWND owner = OwnerHandle();
    RECT ownerRect{};
    // ExBorderShowing keeps a nested call out while an update is running, since placing windows
    // can lead back here. The condition also fills ownerRect, which the rest of the method relies
    // on.
    if (Application().Terminated() || ExBorderShowing || !owner || !GetWindowRect(owner, &ownerRect) ||
        (SkinData && SkinData->PrintDC()) || AnimationInProgress)
        return;
    if (!AForm) CreateNewForm();

    if (sp) {
        if ((SkinData && ((SkinData->CtrlSkinState() & kCtrlSkinStateInUpdate) || SkinData->UpdatingFlag())) ||
            sp->FInAnimation || !sp->DrawNonClientArea() || Screen().AlignLevel() == 1)
            return;
        if (Dying(sp) || Dying(sp->Form)) {
            sp->UpdateBorderForm(false);  // frees this border form
            return;
        }
        if (!IsWindowVisible(owner) && (FormState() == 0 || FormState() == kOwnerStateActivating)) {
            // AForm is null before the old form's destructor runs, so code reached from there
            // finds no form. BGChanged then makes the next border window start with a fresh
            // picture.
            delete std::exchange(AForm, nullptr);
            if (SkinData) SkinData->BGChanged = true;
            return;
        }
    } else if (!IsWindowVisible(owner)) {
        return;
    }
    if (!SkinData) return;

    ExBorderShowing = true;
    TShowingGuard showing{ExBorderShowing};
    const bool ownerTopmost = (DWORD(GetWindowLongW(owner, GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0;
    const bool ownerActive = GetActiveWindow() == owner;
    // Null means that no window is chosen yet; the choice is then made further down from the
    // owner's state. A stay-on-top form leaves it null.
    HWND anchor = nullptr;
    if (sp && sp->Form->FormStyle() == fsStayOnTop) {
        if (ownerActive) SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
    } else if (ownerTopmost) {
        if (sp || ownerActive) SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
        anchor = HWND_TOPMOST;
    } else if (sp) {
        anchor = owner;
    }

    const uint32_t state = FormState();
    if ((state & kRepaintingStates) || SkinChangeAnimating) {
        if (SkinData->BGChanged) PaintAll();
        Redraw = true;
        TBitmap* image = SkinData->FCacheBmp;
        const TRect area = sp ? FormWorkArea(sp->Form) : TRect{};
        // The form is drawn into a new picture, not copied from its window, when there is no
        // picture yet, when an animation runs, or when it reaches past the right or lower end of
        // the work area. If no snapshot comes back, the old picture stays in use.
        if (sp && (!image || sp->FInAnimation || ownerRect.right > area.Right || ownerRect.bottom > area.Bottom)) {
            if (std::unique_ptr<TBitmap> snapshot = MakeFormSnapshot(sp, false)) {
                // SkinData owns the cached picture. The old one is deleted only once its successor
                // exists, and release() hands the new one over.
                delete SkinData->FCacheBmp;
                SkinData->FCacheBmp = snapshot.release();
            }
        } else if (image) {
            // The owner's client area as it shows now, opaque in the picture.
            RECT client{};
            GetClientRect(owner, &client);
            const int x = (sp ? sp->OffsetX() : Dialog()->OffsetX()) + client.left;
            const int y = (sp ? sp->OffsetY() : Dialog()->OffsetY()) + client.top;
            const HDC dc = GetDC(owner);
            BitBlt(image->Canvas()->Handle(), x, y, client.right, client.bottom, dc, 0, 0, SRCCOPY);
            ReleaseDC(owner, dc);
            // BitBlt doesn't produce usable alpha values, and the layered window blends by the
            // alpha of each pixel. Without this the copied client area could come out transparent.
            FillAlphaChannel(image, TRect{x, y, x + client.right, y + client.bottom}, 255, false);
        }
    } else if (SkinData->BGChanged) {
        PaintAll();
        Redraw = true;
    }
    // Read again, because the snapshot above may have replaced the picture.
    TBitmap* image = SkinData->FCacheBmp;
    if (!image || image->Empty() || !AForm) return;

    const TsSkinData* skin = Skin();
    const TRect shadow = ShadowSize();
    const int top = sp && sp->FSysExHeight ? shadow.Top + ExTitleDelta(this) + 4 : OffsetY();
    // The distance from the picture's left edge to the owner's. With ExBorderWidth 6, a shadow of
    // 10 and a frame of 4 it is 12, so an owner at 100 puts the border window at 88.
    const int left = (skin ? skin->ExBorderWidth : 0) + shadow.Left - FrameWidth();
    const POINT target{ownerRect.left - left, ownerRect.top - top};
    const SIZE size{image->Width(), image->Height()};

    // For a minimized owner the border goes behind the window above the owner, so between the two;
    // otherwise it goes right behind the owner. While resizing, the flags carry SWP_NOZORDER and
    // the anchor has no effect.
    if (!anchor) anchor = IsIconic(owner) || (state & kOwnerStateResizing) ? GetWindow(owner, GW_HWNDPREV) : owner;
    UINT flags = (state & kOwnerStateResizing) ? kResizingPlacement : kPlacement;
    const HWND border = AForm->Handle();
    const TPoint current = BorderSize();
    const bool sizeChanged = current.X != size.cx || current.Y != size.cy;
    bool repaint = true;
    // Same size and nothing redrawn: the window keeps the picture it has and only needs to be
    // moved.
    if (!Redraw && !sizeChanged) {
        flags |= SWP_NOSIZE;
        repaint = false;
    }
    if (!Redraw) flags |= SWP_NOREDRAW;

    // The move-only way out. It is also taken while acInMouseMsg is set, that is, while
    // PassToWindowBehind is changing the window's region.
    if (!LayeredWindowsSupported || !repaint || acInMouseMsg) {
        SetWindowPos(border, anchor, target.x, target.y, 0, 0, flags | SWP_NOSIZE);
        return;
    }
    const uint8_t alpha = sp && sp->Form->AlphaBlend() ? sp->Form->AlphaBlendValue() : Blend;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    if (sizeChanged) AForm->SetBounds(target.x, target.y, size.cx, size.cy);
    if (sp && OwnerMaximized()) AForm->SetHeight(size.cy);
    TsSkinManager* manager = Manager();
    if (manager && manager->Effects && manager->Effects->AllowAeroBluring && skin && skin->UseAeroBluring) {
        // This region stays ours and must be deleted. Those given to SetWindowRgn below belong to
        // the system after the call.
        const HRGN blur = BlurRgn();
        EnableBlurBehind(border, true, blur);
        DeleteObject(HGDIOBJ(blur));
    } else {
        EnableBlurBehind(border, false);
    }
    // For a blended move the region is set before the new picture. The later call is skipped when
    // this is the only repainting state, and in the other cases sets the region after the picture.
    if (state & kOwnerStateBlendMoving) SetWindowRgn(border, MakeRgn(0, 0), FALSE);
    if (UpdateLayeredWindowEntry) {
        const HDC screen = GetDC(nullptr);
        POINT source{0, 0};
        POINT at = target;
        SIZE extent = size;
        // Position, size and picture change in one call, so the window never shows the new picture
        // at the old place.
        UpdateLayeredWindowEntry(border, screen, &at, &extent, image->Canvas()->Handle(), &source, kLayeredNoKey,
                                 &blend, ULW_ALPHA);
        ReleaseDC(nullptr, screen);
    }
    if ((state & kRepaintingStates) != kOwnerStateBlendMoving)
        SetWindowRgn(border, MakeRgn(0, 0), FALSE);
    if (IsWindowVisible(border)) {
        SetWindowPos(border, anchor, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    // Shown at alpha 0 (a show animation follows) the owner does not count as visible meanwhile.
    const LONG ownerStyle = GetWindowLongW(owner, GWL_STYLE);
    const bool hideOwner = Blend == 0 && (ownerStyle & LONG(WS_VISIBLE));
    if (hideOwner) SetWindowLongW(owner, GWL_STYLE, ownerStyle & ~LONG(WS_VISIBLE));
    SetWindowPos(border, anchor, 0, 0, 0, 0, flags | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    // The style is read anew and only the visible bit is added, so other style changes made during
    // the call above are kept.
    if (hideOwner) SetWindowLongW(owner, GWL_STYLE, GetWindowLongW(owner, GWL_STYLE) | LONG(WS_VISIBLE));
}
