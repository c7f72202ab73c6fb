// The multiple-document client's painting: its background and edge taken
// from the form's frame image (or the form colour), and the background under
// the form's graphic controls while a maximized child covers the client.

#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/MDIWnd.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/DcFills.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinManager.h"

namespace {

// The skin data's BGType bit of a section with an image.
constexpr uint16_t kMDIFormImageBit = 0x4;
// The width of the client's sunken edge.
constexpr int kMDIClientEdge = 2;

bool HasClientEdge(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0; }

} // namespace

bool TacMDIWnd::PaintingApplies() const { return MDISkinData && MDISkinData->Skinned(); }

bool TacMDIWnd::ChildMaximized() const {
    TCustomForm* child = ActiveMDIChildOf(FForm);
    return child && child->WindowState() == wsMaximized;
}

// The form's own image is enough; only without one is the skin searched for a valid "MDIAREA".
// MDISkinData is used unchecked, so callers test it first.
bool TacMDIWnd::FrameImageShowsClient() const {
    if (MDISkinData->BGType() & kMDIFormImageBit) return true;
    const TsSkinManager* manager = MDISkinData->SkinManager();
    return manager && manager->IsValidSkinIndex(manager->GetSkinIndex(u"MDIAREA"));
}

// Repaints the whole form image when there is none yet or when BGChanged marks it stale, as moving
// or arranging the client does. Callers must have checked SkinProvider and MDISkinData.
void TacMDIWnd::PrepareFrameImage() {
    if (!MDISkinData->FCacheBmp || MDISkinData->BGChanged) SkinProvider->PaintAll();
}

TRect TacMDIWnd::MDIClientWindowRect() const {
    RECT own{};
    GetWindowRect(CtrlHandle, &own);
    return TRect{0, 0, own.right - own.left, own.bottom - own.top};
}

// Subtracts the form's screen corner from the client's. A client at (108, 150) in a form at (100,
// 100) starts at (8, 50); a border form moves that further by its shadow and its frame and title
// deltas. The size stays the same. If the form has no handle, its rectangle stays zero and the
// screen coordinates remain.
TRect TacMDIWnd::MDIAreaRect() const {
    RECT own{}, form{};
    GetWindowRect(CtrlHandle, &own);
    if (FForm && FForm->HandleAllocated()) GetWindowRect(FForm->Handle(), &form);
    TRect area{own.left - form.left, own.top - form.top, own.right - form.left, own.bottom - form.top};
    if (SkinProvider && SkinProvider->BorderForm) {
        const TRect shadow = SkinProvider->ShadowSize();
        const int dx = shadow.Left + ExBorderDelta(SkinProvider->BorderForm);
        const int dy = shadow.Top + ExTitleDelta(SkinProvider->BorderForm);
        area = TRect{area.Left + dx, area.Top + dy, area.Right + dx, area.Bottom + dy};
    }
    return area;
}

// Fills the client with the form colour or copies the part of the frame image that lies under it,
// so the background runs on from the form without a seam. Nothing is drawn while the provider
// animates.
void TacMDIWnd::PaintMDIArea(HDC DC, bool Printing) {
    if (!SkinProvider || !MDISkinData || SkinProvider->fAnimating) return;
    const TRect client = MDIClientWindowRect();
    if (!FrameImageShowsClient()) {
        FillDCRect(DC, client, SkinProvider->FormColor());
        return;
    }
    PrepareFrameImage();
    // Read after PrepareFrameImage, which may have made or replaced the image.
    TBitmap* image = MDISkinData->FCacheBmp;
    if (!image) return;
    const TRect area = MDIAreaRect();
    // A client DC starts inside the edge; a printing one at the window's corner.
    const int inset = !Printing && HasClientEdge(CtrlHandle) ? kMDIClientEdge : 0;
    // Pixel (0, 0) of a client DC is pixel (2, 2) of a window with a sunken edge, so an area
    // starting at (8, 50) is read from (10, 52). The size is that of the whole window; the DC
    // clips what reaches past the client.
    BitBlt(DC, client.Left, client.Top, client.Width(), client.Height(), image->Canvas()->Handle(),
           area.Left + inset, area.Top + inset, SRCCOPY);
}

// Needs a cached frame image to exist, even where only the form colour is used. The strips come
// from the same area as the background, but without the inset, since a window DC starts at the
// outer corner.
void TacMDIWnd::PaintMDIBorder(HDC DC) {
    if (!SkinProvider || !MDISkinData || !MDISkinData->FCacheBmp) return;
    const TRect client = MDIClientWindowRect();
    if (FrameImageShowsClient()) {
        PrepareFrameImage();
        const TRect area = MDIAreaRect();
        BitBltBorderStrips(DC, client.Left, client.Top, client.Width(), client.Height(),
                           MDISkinData->FCacheBmp->Canvas()->Handle(), area.Left, area.Top, kMDIClientEdge);
        return;
    }
    // Without the sunken edge style the width is 0 and no edge is filled.
    const int edge = HasClientEdge(CtrlHandle) ? kMDIClientEdge : 0;
    FillDCEdges(DC, client, edge, SkinProvider->FormColor(), edge, edge, edge);
}

// Graphic controls have no window of their own and are drawn on the form's canvas, so the form has
// to supply the background beneath each visible one.
void TacMDIWnd::UpdateGraphControls() {
    if (!FForm || FForm->MDIChildCount() == 0 || !ChildMaximized() || !FForm->HandleAllocated()) return;
    for (int i = 0; i < FForm->ControlCount(); ++i) {
        auto* control = dynamic_cast<TGraphicControl*>(FForm->Controls(i));
        if (!control || !control->Visible()) continue;
        TacBackgroundInfo info;
        info.PleaseDraw = 1;
        info.R = control->BoundsRect();
        info.DC = FForm->Canvas()->Handle();
        SendSkinCommand(FForm, SkinCmdGetBackground, reinterpret_cast<LPARAM>(&info));
        // The background covered the control: it paints itself again.
        control->Invalidate();
    }
}
