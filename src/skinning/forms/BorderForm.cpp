// The border form's construction, what it asks of its owner (a form's
// provider or a dialog wrapper), its offsets and its window regions.

#include "skinning/forms/BorderForm.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinManager.h"

// Builds the window that frames a skinned form or dialog, and works out where it lies and which
// part of it is cut out. The owner is either sp or DialogOwner, and questions about state, caption
// or animations go to whichever is set. The owner has to be stored before CreateNewForm runs,
// because that asks for its window handle. MakeRgn starts from the window's size and cuts
// ContentRect out of it, and UpdateRgn installs the result. Skin and shadow sizes are reached
// through SkinData and its manager, and count as zero while either is missing.
TacBorderForm::TacBorderForm(TsSkinProvider* owner) : sp(owner) { CreateNewForm(); }

TacBorderForm::TacBorderForm(TacDialogFrame* owner) : DialogOwner(owner) { CreateNewForm(); }

// The owner must still be alive here, because KillAnimations calls into it.
TacBorderForm::~TacBorderForm() {
    KillAnimations();
    // The window goes with its own procedure: nothing of it reaches this half-freed form.
    if (AForm) AForm->SetWindowProc(OldBorderProc);
    delete AForm;
}

// --- The owner's answers --------------------------------------------------------------------

TacDialogFrame* TacBorderForm::Dialog() const { return sp ? nullptr : DialogOwner; }

TsSkinManager* TacBorderForm::Manager() const { return SkinData ? SkinData->SkinManager() : nullptr; }

// Null when SkinData, its manager or the loaded skin is missing, so callers test the result before
// reading sizes from it.
const TsSkinData* TacBorderForm::Skin() const {
    TsSkinManager* manager = Manager();
    return manager ? manager->SkinData.get() : nullptr;
}

HWND TacBorderForm::BorderHandle() const { return AForm && AForm->HandleAllocated() ? AForm->Handle() : nullptr; }

HWND TacBorderForm::OwnerHandle() {
    // A form whose window does not exist yet gives null; asking here does not create it.
    if (sp) return sp->Form && sp->Form->HandleAllocated() ? sp->Form->Handle() : nullptr;
    return Dialog()->DialogWindow();
}

int TacBorderForm::CaptionHeight(bool CheckSkin) {
    return sp ? sp->CaptionHeight(CheckSkin) : Dialog()->CaptionHeight(CheckSkin);
}

TRect TacBorderForm::IconRect() { return sp ? sp->FIconRect : Dialog()->IconRect(); }

void TacBorderForm::PaintAll() {
    if (sp) sp->PaintAll();
    else Dialog()->PaintAll();
}

void TacBorderForm::KillAnimations() {
    if (sp) sp->StopButtonAnimations();
    else Dialog()->KillAnimations();
}

// Dialogs have no skinned menu rows, so their height is 0.
int TacBorderForm::MenuHeight() { return sp ? sp->MenuHeight() : 0; }

void TacBorderForm::SetHotHT(int code, bool /*repaint*/) {
    if (sp) sp->SetHotHT(code, true);
    else Dialog()->SetHotHT(code, true);
}

uint32_t TacBorderForm::FormState() { return sp ? sp->FormState : Dialog()->DialogFormState(); }

TRect TacBorderForm::ShadowSize() {
    TsSkinManager* manager = Manager();
    return manager ? manager->FormShadowSize : TRect{};
}

bool TacBorderForm::OwnerMaximized() { return IsZoomed(OwnerHandle()) != FALSE; }

bool TacBorderForm::OwnerMinimized() { return IsIconic(OwnerHandle()) != FALSE; }

int TacBorderForm::FrameWidth() { return FormFrameWidth(OwnerHandle(), this, false); }

// Measured from the live window; without one the rectangle stays empty and the size is 0 by 0.
TPoint TacBorderForm::BorderSize() {
    RECT r{};
    if (const HWND border = BorderHandle()) GetWindowRect(border, &r);
    return TPoint{r.right - r.left, r.bottom - r.top};
}

// --- Offsets ----------------------------------------------------------------------------------

int TacBorderForm::OffsetX() {
    const TsSkinData* skin = Skin();
    // With a skin border of 6, a left shadow of 10 and a system frame of 8, the border window
    // starts 8 pixels left of the owner.
    return (skin ? skin->ExBorderWidth : 0) + ShadowSize().Left - FrameWidth();
}

// The skin's title height counts only if the owner has a caption. With a top shadow of 10, a title
// of 30, a frame of 8 and a caption of 23, the result is 10 + 30 - 8 - 23 = 9.
int TacBorderForm::OffsetY() {
    const TsSkinData* skin = Skin();
    const int caption = CaptionHeight(false);
    return ShadowSize().Top + (caption != 0 && skin ? skin->ExTitleHeight : 0) - FrameWidth() - caption;
}

// --- The border window ------------------------------------------------------------------------

void TacBorderForm::CreateNewForm() {
    AForm = new TForm(nullptr);
    AForm->SetTag(kBorderFormTag);
    AForm->SetVisible(false);
    AForm->SetBorderStyle(bsNone);
    const HWND border = AForm->Handle();
    // This replaces the whole extended style and does not add to the bits already there.
    SetWindowLongW(border, GWL_EXSTYLE, kBorderFormExStyle);
    // For a top-level window GWL_HWNDPARENT sets the owner window, and the call returns the
    // previous one, which ParentHandle keeps.
    ParentHandle = reinterpret_cast<HWND>(
        SetWindowLongPtrW(border, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(OwnerHandle())));
    // The old procedure has to be saved before the new one is set, since the destructor puts it
    // back. The lambda holds this, so it must not outlive the object.
    OldBorderProc = AForm->WindowProc();
    AForm->SetWindowProc([this](TMessage& message) { BorderProc(message); });
}

void TacBorderForm::UpdateRgn() {
    if (!ResetRgn) return;
    // Cleared before SetWindowRgn, which sends window position messages: a nested call then
    // returns at once.
    ResetRgn = false;
    // The system owns the region after SetWindowRgn, so it is not deleted here. A null region from
    // MakeRgn removes the current one and leaves the window whole.
    if (const HWND border = BorderHandle()) SetWindowRgn(border, MakeRgn(0, 0), FALSE);
}

// --- Regions ----------------------------------------------------------------------------------

namespace {

// The shown thickness of a skinned scroll bar of the wrapper, 0 when hidden or missing.
int ShownBarThickness(const TacScrollWnd* wrapper, bool vertical) {
    if (!wrapper) return 0;
    const TacScrollBar* bar = vertical ? wrapper->sBarVert.get() : wrapper->sBarHorz.get();
    if (!bar || !bar->fScrollVisible) return 0;
    return GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// One side of the content while the owner is resized: the last painted
// client size while it is the smaller, else the size to come.
int ResizedExtent(int lastClient, int client, int newSize, int currentSize, int minSize) {
    // With a last painted extent of 300 and a client of 320 the result is 300, so the hole does
    // not outgrow what the owner has painted.
    if (lastClient < client) return lastClient;
    // A newSize of 0 means no coming size is known. Otherwise the client grows by the window's
    // change: client 320, window 340 going to 360 gives 340. A new size at or below the minimum
    // leaves the client extent as it is.
    if (newSize != 0 && minSize < newSize) return client + newSize - currentSize;
    return client;
}

} // namespace

// The result is in the border window's own coordinates, and MakeRgn cuts it out as the hole. Zero
// for NewWidth or NewHeight means that side has no new size.
TRect TacBorderForm::ContentRect(int NewWidth, int NewHeight) {
    const HWND owner = OwnerHandle();
    RECT client{}, window{};
    GetClientRect(owner, &client);
    GetWindowRect(owner, &window);
    const int clientWidth = client.right, clientHeight = client.bottom;
    const int windowWidth = window.right - window.left, windowHeight = window.bottom - window.top;
    const bool resizing = (FormState() & kOwnerStateResizing) != 0;
    TRect r;
    if (sp) {
        r.Left = sp->OffsetX();
        r.Top = sp->OffsetY();
        TForm* form = sp->Form;
        // A form that is still being shown is measured by its present client area, even with the
        // resizing bit set.
        if (!resizing || form->FormState().Contains(TFormStateFlag::fsShowing)) {
            // Skinned scroll bars lie outside the client area but belong to the owner, so their
            // thickness widens the hole.
            r.Right = r.Left + clientWidth + ShownBarThickness(sp->ListSW, true);
            r.Bottom = r.Top + clientHeight + ShownBarThickness(sp->ListSW, false);
        } else {
            const TSizeConstraints* limits = form->Constraints();
            r.Right = r.Left + ResizedExtent(sp->LastClientRect.Width(), clientWidth, NewWidth, windowWidth,
                                             limits ? limits->MinWidth() : 0);
            r.Bottom = r.Top + ResizedExtent(sp->LastClientRect.Height(), clientHeight, NewHeight, windowHeight,
                                             limits ? limits->MinHeight() : 0);
        }
        // The menu rows join the hole by raising its top after the bottom is fixed: top 60 with
        // two rows of 20 becomes 40 less, 20, and the bottom stays. While the owner is activating,
        // the rows stay with the border window.
        if (sp->LinesCount() > 0 && !(FormState() & kOwnerStateActivating))
            r.Top -= sp->LinesCount() * sp->MenuHeight();
        return r;
    }
    TacDialogFrame* dialog = Dialog();
    const TsSkinData* skin = Skin();
    const int border = skin ? skin->ExBorderWidth : 0;
    const TRect shadow = ShadowSize();
    const TBitmap* image = SkinData ? SkinData->FCacheBmp : nullptr;
    r.Left = shadow.Left + border;
    r.Top = dialog->OffsetY();
    r.Right = r.Left + clientWidth;
    // A dialog's bottom comes from the cached picture: height 400, border 6 and bottom shadow 10
    // give 384.
    r.Bottom = (image ? image->Height() : 0) - border - shadow.Bottom;
    if (resizing) {
        const TRect last = dialog->DialogLastClientRect();
        r.Right = r.Left + ResizedExtent(last.Width(), clientWidth, NewWidth, windowWidth, 0);
        // The picture's bottom is replaced only if the last painted height lags behind the client
        // or a new height is known.
        if (last.Height() < clientHeight || NewHeight != 0)
            r.Bottom = r.Top + ResizedExtent(last.Height(), clientHeight, NewHeight, windowHeight, 0);
    }
    return r;
}

HRGN TacBorderForm::MakeRgn(int NewWidth, int NewHeight) {
    if (!BorderHandle()) return nullptr;
    const TPoint size = BorderSize();
    const TRect shadow = ShadowSize();
    HRGN region = nullptr;
    // A maximized owner has the shadow and frame edges trimmed off. With an edge of 8, side
    // shadows of 10 and a width of 1000, the region runs from 18 to 982.
    if (OwnerMaximized()) {
        const int edge = FrameWidth() + ExBorderDelta(this);
        region = CreateRectRgn(shadow.Left + edge, shadow.Top + 4, size.X - edge - shadow.Right,
                               size.Y - edge - shadow.Bottom);
    }
    // In these states no hole is cut. The result is the trimmed rectangle if maximized, else null,
    // which SetWindowRgn takes as the whole window.
    if (FormState() & (kOwnerStateSkinChanging | kOwnerStateMinimizing | kOwnerStateBlendMoving | kOwnerStateHiding))
        return region;
    if (!region) region = CreateRectRgn(0, 0, size.X, size.Y);
    const TRect content = ContentRect(NewWidth, NewHeight);
    const HRGN hole = CreateRectRgn(content.Left, content.Top, content.Right, content.Bottom);
    // XOR removes the content where it overlaps the region, but would add any part of it lying
    // outside.
    CombineRgn(region, region, hole, RGN_XOR);
    // CombineRgn has already copied the shape, so the hole is freed here; the region itself passes
    // to the caller.
    DeleteObject(HGDIOBJ(hole));
    return region;
}

// Starts from the visible frame widened by one pixel on each side, then takes out the black pixels
// of the four corner squares so the blur follows rounded corners.
HRGN TacBorderForm::BlurRgn() {
    const TPoint size = BorderSize();
    const TRect shadow = ShadowSize();
    const HRGN region =
        CreateRectRgn(shadow.Left - 1, shadow.Top - 1, size.X - shadow.Right + 1, size.Y - shadow.Bottom + 1);
    const TsSkinData* skin = Skin();
    TBitmap* image = SkinData ? SkinData->FCacheBmp : nullptr;
    // Without a skin or picture the corners cannot be examined, and the plain rectangle is
    // returned.
    if (!skin || !image) return region;
    const int side = skin->ExContentOffs;
    const TRect outer{shadow.Left - 1, shadow.Top - 1, size.X - shadow.Right + 1, size.Y - shadow.Bottom + 1};
    const TPoint corners[4] = {{outer.Left, outer.Top},
                               {outer.Right - side, outer.Top},
                               {outer.Left, outer.Bottom - side},
                               {outer.Right - side, outer.Bottom - side}};
    const HDC dc = image->Canvas()->Handle();
    for (const TPoint corner : corners)
        for (int y = corner.Y; y < corner.Y + side; ++y)
            for (int x = corner.X; x < corner.X + side; ++x) {
                // Points beyond the picture are skipped and so stay in the region.
                if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) continue;
                // Only pure black leaves the region; any other colour counts as part of the frame.
                if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0) continue;
                const HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
                CombineRgn(region, region, pixel, RGN_DIFF);
                DeleteObject(HGDIOBJ(pixel));
            }
    return region;
}
