// The pictures the form animations show: a control painted with its windowed
// descendants into a bitmap, a dialog's client area put into its cached
// image, and the snapshot of a whole skinned form.

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/SavedDC.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"

namespace {

// A window-less control stands where its parent's background shows: the
// parent's cached picture at the control's place, else its colour.
void PaintParentBackground(TBitmap* bitmap, TControl* control, int x, int y) {
    TacBackgroundInfo info;
    info.X = control->Left();
    info.Y = control->Top();
    // The control's place goes in through X and Y, and the same fields are read back after the
    // query as the source point of the copy.
    QueryControlBGInfo(info, control->Parent(), false);
    const HDC dc = bitmap->Canvas()->Handle();
    if (info.BgType == kBgTypeImage && info.Bmp) {
        BitBlt(dc, x, y, control->Width(), control->Height(), info.Bmp->Canvas()->Handle(), info.X, info.Y, SRCCOPY);
        return;
    }
    FillRect32(bitmap, TRect{x, y, x + control->Width(), y + control->Height()}, info.Color, 255);
}

// Sends WM_PRINT with DC to Window with the print DC announced around it.
void PrintSkinned(HWND window, HDC dc) {
    // SendMessageW returns only when the print is done, so the DC stays announced exactly as long
    // as the window paints into it. Clearing it keeps a later paint from using a DC that is gone.
    SendSkinCommandToWnd(window, SkinCmdSetPrintDC, LPARAM(dc));
    SendMessageW(window, WM_PRINT, WPARAM(dc), 0);
    SendSkinCommandToWnd(window, SkinCmdSetPrintDC, 0);
}

// Where the client area of Control lies in its picture: the provider's
// offsets for a skinned form, else the client's place in the window.
TPoint ClientOrigin(TWinControl* control, TsSkinProvider* provider) {
    if (provider) return TPoint{provider->OffsetX(), provider->OffsetY()};
    TRect client;
    ClientRectInWindow(control->Handle(), client);
    return TPoint{client.Left, client.Top};
}

} // namespace

// Paints Control at X, Y and calls itself for its windowed children. Callers inside the recursion
// shift the viewport origin first and pass 0, 0, so offsets add up through the DC and not through
// the arguments. Only the outermost call of a skinned form carries a provider.
void PaintControlImage(TBitmap* Bitmap, TControl* Control, int X, int Y, TsSkinProvider* Provider) {
    if (!Bitmap || !Control) return;
    if (!Provider && !Control->Visible() && Control->Parent()) {
        PaintParentBackground(Bitmap, Control, X, Y);
        return;
    }
    const HDC dc = Bitmap->Canvas()->Handle();
    // Saved at each level because the origin and clip set below are meant for this control and its
    // descendants; left in place, they would shift and cut the siblings painted next.
    const TSavedDC state(dc, nullptr);
    OffsetViewportOrgEx(dc, X, Y, nullptr);
    // The clip is in logical units and so follows the shifted origin: a 100x50 control at 10, 20
    // is clipped to 10, 20, 110, 70. With a border form there is no clip, since the picture then
    // also holds borders lying outside the form's own size.
    if (!Provider || !Provider->BorderForm) IntersectClipRect(dc, 0, 0, Control->Width(), Control->Height());

    auto* windowed = dynamic_cast<TWinControl*>(Control);
    // A control without a window cannot be sent a window message, so the same announce, print and
    // clear sequence goes through Perform.
    if (!windowed) {
        SendSkinCommand(Control, SkinCmdSetPrintDC, LPARAM(dc));
        Control->Perform(WM_PRINT, WPARAM(dc), 0);
        SendSkinCommand(Control, SkinCmdSetPrintDC, 0);
        return;
    }
    if (!windowed->HandleAllocated()) return;
    const HWND window = windowed->Handle();

    auto* form = dynamic_cast<TCustomForm*>(Control);
    if (form && form->FormStyle() == fsMDIForm) {
        for (int i = 0; i < form->MDIChildCount(); ++i) {
            TForm* child = form->MDIChildren(i);
            const TSavedDC childState(dc, nullptr);
            // MDI children are passed without a provider, so each is clipped to its own size and
            // its client origin is measured from its window.
            OffsetViewportOrgEx(dc, child->Left(), child->Top(), nullptr);
            PaintControlImage(Bitmap, child, 0, 0, nullptr);
        }
    }
    int sheetBorder = 0;
    if (dynamic_cast<TTabSheet*>(Control)) sheetBorder = windowed->BorderWidth();
    OffsetViewportOrgEx(dc, sheetBorder, sheetBorder, nullptr);

    // Only the low byte of the answer counts. A window that reports itself skinned prints through
    // WM_PRINT with the DC announced; another one is painted by the framework's PaintTo.
    if (uint8_t(SendSkinCommandToWnd(window, SkinCmdIsSkinned)) != 0)
        PrintSkinned(window, dc);
    else
        windowed->PaintTo(dc, 0, 0);

    // A child's Left and Top count from the client area, while the DC's origin is at the window's
    // corner. With the client at 8, 31, a child at 10, 5 is painted at 18, 36.
    const TPoint client = ClientOrigin(windowed, Provider);
    for (int i = 0; i < windowed->ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(windowed->Controls(i));
        if (!child || !child->Visible()) continue;
        const TSavedDC childState(dc, nullptr);
        auto* childForm = dynamic_cast<TCustomForm*>(child);
        if (!childForm || childForm->Parent())
            OffsetViewportOrgEx(dc, client.X + child->Left(), client.Y + child->Top(), nullptr);
        PaintControlImage(Bitmap, child, 0, 0, nullptr);
    }
    OffsetViewportOrgEx(dc, -sheetBorder, -sheetBorder, nullptr);

    if (Provider && Provider->BorderForm) {
        const int left = Provider->OffsetX(), top = Provider->OffsetY();
        // GDI drawing does not keep alpha values, so the client area is made opaque afterwards.
        // The frame around it keeps the alpha it was painted with.
        FillAlphaChannel(Bitmap, TRect{left, top, left + windowed->ClientWidth(), top + windowed->ClientHeight()}, 255,
                         false);
    }
}

// With WholeWindow the client area is copied from the window's own DC; otherwise the children
// print themselves into the bitmap. Either way it lands at the dialog's offsets, and the frame
// around it is not drawn here.
void PaintDialogImage(TacDialogFrame* Dialog, TBitmap* Bmp, bool WholeWindow) {
    if (!Dialog || !Bmp) return;
    const HWND window = Dialog->DialogWindow();
    const int left = Dialog->OffsetX(), top = Dialog->OffsetY();
    TRect client;
    ClientRectInWindow(window, client);
    if (WholeWindow) {
        const TSavedDC source(GetWindowDC(window), window);
        BitBlt(Bmp->Canvas()->Handle(), left, top, client.Width(), client.Height(), source.Handle(), client.Left,
               client.Top, SRCCOPY);
        TRect opaque{left, top, left + client.Width(), top + client.Height()};
        // BitBlt clips to the bitmap by itself, but the alpha fill is given a rectangle cut to it:
        // left 8 and a client 400 wide reach 408, which a bitmap 404 wide cuts to 404.
        opaque.Right = std::min(opaque.Right, Bmp->Width());
        opaque.Bottom = std::min(opaque.Bottom, Bmp->Height());
        FillAlphaChannel(Bmp, opaque, 255, false);
        return;
    }
    const HDC dc = Bmp->Canvas()->Handle();
    {
        const TSavedDC state(dc, nullptr);
        OffsetViewportOrgEx(dc, left, top, nullptr);
        IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
        Dialog->PrintChildren(dc);
    }
    if (Dialog->DialogBorderForm())
        FillAlphaChannel(Bmp, TRect{left, top, left + client.Width(), top + client.Height()}, 255, false);
    else
        FillAlphaChannel(Bmp, TRect{0, 0, Bmp->Width(), Bmp->Height()}, 255, false);
}

// The caller owns the result, or gets null when the provider, its data, its cached image or its
// form is missing. The cached image only lends its size; the content is painted anew.
std::unique_ptr<TBitmap> CaptureFormSnapshot(TacSkinProviderCore* provider, bool freeCache) {
    if (!provider || !provider->FCommonData || !provider->FCommonData->FCacheBmp || !provider->Form) return nullptr;
    TBitmap* cache = provider->FCommonData->FCacheBmp;
    std::unique_ptr<TBitmap> snapshot = CreateBmp32(cache->Width(), cache->Height());
    auto* skinProvider = dynamic_cast<TsSkinProvider*>(provider);
    // The canvas stays locked for the whole recursive painting, which works on its DC throughout.
    snapshot->Canvas()->Lock();
    PaintControlImage(snapshot.get(), provider->Form, 0, 0, skinProvider);
    snapshot->Canvas()->Unlock();
    if (!provider->BorderForm) FillAlphaChannel(snapshot.get(), TRect{0, 0, snapshot->Width(), snapshot->Height()}, 255, false);
    // The pointer is cleared together with the delete, so the next WMNCPaint finds no image and
    // settles the border form again before it paints.
    if (freeCache) delete std::exchange(provider->FCommonData->FCacheBmp, nullptr);
    return snapshot;
}
