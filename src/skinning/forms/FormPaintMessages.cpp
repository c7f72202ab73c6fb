// Frame and client painting, sizing, caption text and printing of a skinned
// form, from its messages: when the frame image, the window region and the
// border form are renewed, and in which order with the form's previous
// procedure. The painting itself is FramePainting.cpp's.

#include "skinning/common/LayerState.h"
#include "skinning/forms/SkinProvider.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/SavedDC.h"
#include "skinning/common/ThreadedTimer.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormMessageHelpers.h"
#include "skins/DcFills.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"

using namespace skinning::formmessages;

namespace {

// FormState: inside the handling of WM_NCACTIVATE.
constexpr uint32_t kFormStateInNCActivate = 0x8000;
// FormState: the border form follows the form; its region is left alone meanwhile.
constexpr uint32_t kFormStateBorderFollows = 0x1;
// A frameless sizeable form shows this much more than its sizing border when printed.
constexpr int kPrintedStripExtra = 3;
// BGType bits: the section's background depends on the width, on the height.
constexpr uint16_t kBGDependsOnWidth = 0x2;
constexpr uint16_t kBGDependsOnHeight = 0x4;

bool PaintCopying(TControl* control) { return control->ControlState().Contains(csPaintCopy); }

// The frame painting waits: an update of the skin data runs, the painting
// waits for the end of an update (command 32), the menu line shows a menu
// whose window is not yet known, or the form hides behind its snapshot.
bool NCPaintingWaits(TsSkinProvider& provider) {
    const TsCommonData* data = provider.SkinData();
    if (data->CtrlSkinState() & (kCtrlSkinStateInUpdate | kCtrlSkinStateMenuWait)) return true;
    // The menu is read only after MenuLineVisible has said yes; the order keeps a form without a
    // menu from being asked for its window handle.
    if (provider.MenuLineVisible() && !provider.Form->Menu()->WindowHandle()) return true;
    return (provider.FormState & kFormStateHideAnimated) != 0;
}

// Whether a change of the active state must rebuild the frame image: the
// section is missing, or the section or its border has more than one state.
bool ActivationChangesImage(const TsCommonData& data) {
    // When the section cannot be looked up the answer is yes, so the image is rebuilt rather than
    // kept wrong. A section with one state whose border image has two gives yes as well; one state
    // and no valid border gives no.
    const TsSkinManager* manager = data.SkinManager();
    if (!manager || !manager->IsValidSkinIndex(data.SkinIndex)) return true;
    if (manager->gd[size_t(data.SkinIndex)].States > 1) return true;
    return manager->IsValidImgIndex(data.BorderIndex) && manager->ma[size_t(data.BorderIndex)].ImageCount > 1;
}

bool FormShowsScrollBar(HWND window) {
    return (DWORD(GetWindowLongW(window, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL)) != 0;
}

void InvalidateCorner(HWND window, const TRect& client, int width, int height, bool erase) {
    // The rectangle is anchored at the bottom right of the client area given: for 300x200 and a
    // 16x16 image it is 284, 184, 300, 200. An image without size invalidates nothing.
    if (width <= 0 || height <= 0) return;
    const RECT corner{client.Right - width, client.Bottom - height, client.Right, client.Bottom};
    InvalidateRect(window, &corner, erase ? TRUE : FALSE);
}

// Both pointers are nulled with their images, because sizing and caption changes call this again
// and again and a stale pointer would be deleted twice.
void DropGlowImages(TsSkinProvider& provider) {
    delete provider.FGlow1;
    provider.FGlow1 = nullptr;
    delete provider.FGlow2;
    provider.FGlow2 = nullptr;
}

TRect FormClientRect(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return TRect{0, 0, r.right, r.bottom};
}

// Invalidates the size grip and the section's right-hand corner images where
// a resize leaves them stale: what the old corner showed after growing, what
// the new corner shows after shrinking.
void InvalidateSizeDependentCorners(TsSkinProvider& provider) {
    const HWND window = provider.Form->Handle();
    TsCommonData* data = provider.SkinData();
    TsSkinManager* manager = data->SkinManager();
    if (!manager) return;
    const TRect& last = provider.LastClientRect;
    const TRect client = FormClientRect(window);
    // The window already has its new size here while LastClientRect still holds the old one. Both
    // flags can be true at once: from 300x200 to 320x180 the form grew in width and shrank in
    // height.
    const bool grew = client.Right > last.Right || client.Bottom > last.Bottom;
    const bool shrank = client.Right < last.Right || client.Bottom < last.Bottom;
    const bool lastEmpty = last.Width() <= 0 || last.Height() <= 0;
    const bool ownBackground = NeedsOwnCache(*data);

    const int grip = manager->ConstData.GripRightBottom;
    if (provider.GripVisible() && manager->IsValidImgIndex(grip)) {
        const TsMaskData& mask = manager->ma[size_t(grip)];
        const int width = TsSkinManager::MaskFrameWidth(mask), height = TsSkinManager::MaskFrameHeight(mask);
        // Growing leaves the old grip standing inside the client area, so its former place is
        // erased. There is no former place on the first sizing, when the last rectangle is empty.
        if (grew && !ownBackground && !lastEmpty) InvalidateCorner(window, last, width, height, true);
        if (shrank) InvalidateCorner(window, client, width, height, !ownBackground);
    }
    if (!grew && !shrank && !lastEmpty) return;
    // Shrinking wins when the form both grew and shrank, so 300x200 to 320x180 takes the new
    // corner. An empty last rectangle also takes the new one.
    const TRect& corner = shrank || lastEmpty ? client : last;
    for (const char16_t* key : {u"IMGTOPRIGHT", u"IMGBTMRIGHT"}) {
        const int index = manager->GetMaskIndex(data->SkinIndex, data->SkinSection(), key);
        if (!manager->IsValidImgIndex(index)) continue;
        const TsMaskData& mask = manager->ma[size_t(index)];
        InvalidateCorner(window, corner, TsSkinManager::MaskFrameWidth(mask), TsSkinManager::MaskFrameHeight(mask),
                         !ownBackground);
    }
}

// After the old procedure sized the form: its frame image, region and border
// form follow the new size, and the form is redrawn.
void ResizeFrame(TsSkinProvider& provider, const TMessage& message) {
    TsCommonData* data = provider.SkinData();
    TForm* form = provider.Form;
    const HWND window = form->Handle();
    // A form that is not showing needs no painting; marking the image stale is enough for it to be
    // built when the form is shown.
    if (!form->Showing()) {
        data->BGChanged = true;
        return;
    }
    const bool minimized = form->WindowState() == wsMinimized;
    // An image that still fits the form needs no new region or border. A minimized form under
    // desktop composition takes this way too, whatever its image's size.
    if (!provider.CacheSizeChanged() || (minimized && IsDwmCompositionEnabled())) {
        if (IsMDIForm(provider) && NeedsOwnCache(*data)) provider.SendToProvider(WM_NCPAINT);
        if (message.WParam == SIZE_MAXIMIZED && IsMDIChild(provider) && form->WindowState() == wsMaximized &&
            MDISkinProvider) {
            // The main form shows the maximized child's caption and buttons in its own frame, so
            // its image and menu line are marked for renewal as well.
            MDISkinProvider->SkinData()->BGChanged = true;
            MDISkinProvider->MenuChanged = true;
            RedrawFormWindow(window, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
        }
        return;
    }

    provider.RgnChanged = true;
    data->BGChanged = true;
    const TBitmap* image = data->FCacheBmp;
    // Compares the form with the image of the old size. The window system asks for no repaint when
    // a window only gets smaller, so a form that keeps the system's frame is invalidated by hand
    // below.
    const bool shrunk =
        image && NeedsOwnCache(*data) && (form->Width() < image->Width() || form->Height() < image->Height());
    if (!provider.FDrawNonClientArea) {
        if (shrunk) InvalidateRect(window, nullptr, FALSE);
        return;
    }

    // Comes before BorderForm is read, so that the branch below sees the border form as this
    // update leaves it.
    if (form->WindowState() == wsMaximized && NoExtBordersWhenMaximized) provider.UpdateBorderForm(false);
    const bool scrollBar = FormShowsScrollBar(window);
    if (TacBorderFormCore* border = provider.BorderForm) {
        if (!scrollBar && provider.ResizeMode() == rmStandard) provider.FormState |= kFormStateBorderFollows;
        // The flag holds back the form's background painting while the border form is moved. Both
        // it and the follow bit are down again before ApplyWindowRegion, which has to act on the
        // new size.
        data->SetUpdating(true);
        border->UpdateExBordersPos(true, 255);
        data->SetUpdating(false);
        provider.FormState &= ~kFormStateBorderFollows;
        provider.ApplyWindowRegion(true);
    } else {
        provider.SendToProvider(WM_NCPAINT);
    }
    // The provider's FormUpdating: its own flag, or its parent's update.
    if (data->UpdatingFlag() || data->Updating()) return;

    const TRect client = FormClientRect(window);
    const TRect& last = provider.LastClientRect;
    // Children are told only if the background really changes for them. With just the height bit
    // set, going from 200 to 240 high sends the message, while going from 300 to 320 wide does
    // not. This needs LastClientRect to be still the old one.
    if (((data->BGType() & kBGDependsOnHeight) && client.Bottom != last.Bottom) ||
        ((data->BGType() & kBGDependsOnWidth) && client.Right != last.Right)) {
        TMessage parentMoved{SkinMessage, MakeWParam(1, SkinCmdParentMoved), 0, 0};
        BroadcastToChildren(form, parentMoved);
    }
    // The form is painted at once, before its children are asked to repaint below, so the
    // background is renewed ahead of the controls standing on it.
    RedrawFormWindow(window, RDW_UPDATENOW | RDW_INVALIDATE);
    if (provider.BorderForm && !scrollBar) provider.BorderForm->ExBorderShowing = false;
    SendRepaintToChildren(form);
}

} // namespace

// --- Frame painting and activation ------------------------------------------------------------------------

void TsSkinProvider::WMNCPaint(TMessage& message) {
    // Decides whether the skin's frame may be painted now, and makes what the painting needs
    // first: the prepared form, the adapter and the border form. HandleNCPaint does the drawing.
    TsCommonData* data = SkinData();
    if (!SystemMenu) PrepareForm();
    // The message is dropped without reaching the old procedure, and nothing here repeats it: the
    // frame stays as it is until another WM_NCPAINT comes.
    if (FDrawNonClientArea && NCPaintingWaits(*this)) return;
    if (RTInit) {
        // Cleared before LoadInit runs, so a frame message arriving during the loading does not
        // start it a second time.
        RTInit = false;
        LoadInit();
    }
    if (Form->Parent()) {
        // A form inside a parent takes over the current update state and paints nothing while it
        // lasts.
        data->SetUpdating(data->Updating());
        if (data->UpdatingFlag()) return;
    }
    if (!FDrawNonClientArea || (AnimationInProgress && IsMDIChild(*this))) {
        CallOldWndProc(message);
        return;
    }
    if (Form->WindowState() == wsMinimized) data->BGChanged = true;
    message.Result = 0;
    // Result is already 0 here, so the message counts as handled and the window system's frame is
    // not drawn, even when the skin's frame cannot be painted yet. SystemMenu is asked again
    // because PrepareForm may have left it null.
    if (fAnimating || !Form->Showing() || ComponentState().Contains(csLoading) ||
        Form->ControlState().Contains(csDestroyingHandle) || !SystemMenu)
        return;
    if (!Adapter) CreateAdapter();
    // No image yet means this is the first painting. The border form is settled before it, since
    // the place of the frame within the image depends on it.
    if (!data->FCacheBmp)
        if (TsSkinManager* manager = data->SkinManager()) UpdateBorderForm(manager->ExtendedBorders());
    HandleNCPaint();
}

// The old procedure would draw the system's caption, so it runs with redrawing off or the caption
// covered, and the skin's frame is painted afterwards. The in-activation bit is set for the
// duration, and both exits after that point clear it.
void TsSkinProvider::WMNCActivate(TMessage& message) {
    if (FormPartDying(Form) || !FDrawNonClientArea || !Form->HandleAllocated()) {
        CallOldWndProc(message);
        return;
    }
    TsCommonData* data = SkinData();
    const HWND window = Form->Handle();
    const bool active = message.WParam != 0;
    // Taken before FormActive is overwritten below; read later, it would never show a change.
    const bool activeChanged = FormActive != active;

    if (!SystemMenu) PrepareForm();
    FormState |= kFormStateInNCActivate;
    if (!(FormState & kFormStateBlendMoving)) FormActive = active;

    // While the form is being shown maximized, an activation holds painting back unless there is a
    // border form, and a deactivation only ends that show action. In the other cases the image is
    // marked stale if the skin looks different when active.
    if (active || ShowAction != TsSkinManager::saMaximize) {
        if (ShowAction == TsSkinManager::saMaximize) {
            data->SetUpdating(!BorderForm);
        } else {
            if (ActivationChangesImage(*data)) data->BGChanged = true;
            data->SetUpdating(false);
        }
    } else {
        ShowAction = TsSkinManager::saIgnore;
    }

    if (Form->Showing() && IsWindowVisible(window)) {
        if (activeChanged) data->BGChanged = true;
        const bool composed = IsDwmCompositionEnabled();
        // Without a border form the skin's frame replaces what the window
        // system would draw: redrawing stays off, or the caption stays covered.
        const bool covered = !BorderForm || MenuLineVisible();
        const bool redrawOff = !composed && (fAnimating || RTInit);
        const bool coverCaption = !composed && !redrawOff && covered && !Form->OnPaint;
        TCustomForm* mainForm = Application().MainForm();
        // Redrawing is left alone in one composed case without a border form: the main form stands
        // on the taskbar, is minimized, and this form is another one, such as a dialog activated
        // over it.
        const bool composedLock = composed && !BorderForm &&
                                  (!Application().MainFormOnTaskBar() || mainForm == Form || !mainForm ||
                                   mainForm->WindowState() != wsMinimized);
        if (composedLock || redrawOff) SetFormRedraw(window, false);
        if (coverCaption) ShowCaptionCover(false);
        if (BorderForm && !fAnimating && !composed) ApplyWindowRegion(false);
        CallOldWndProc(message);
        // Each switch-off is undone under the condition that made it, since a form left with
        // redrawing off would stop painting. Turning it on paints nothing by itself, hence the
        // redraw that follows.
        if (composedLock) {
            SetFormRedraw(window, true);
            RedrawFormWindow(window, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
        }
        if (redrawOff) SetFormRedraw(window, true);
        if (coverCaption) FreeCaptionCover();
        if (RTInit) RedrawFormWindow(window, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    } else {
        CallOldWndProc(message);
    }

    if (IsMDIChild(*this) && Form->Visible() && Form->FormState().Contains(fsCreatedMDIChild) && Form->Showing() &&
        MDISkinProvider && MDISkinProvider->MDIForm) {
        // A child's activation changes what the main form's menu line shows, so its line count is
        // dropped, and both its frame and the frame of its client window are painted again.
        MDISkinProvider->FLinesCount = -1;
        MDISkinProvider->SendToProvider(WM_NCPAINT);
        if (const HWND client = MDISkinProvider->Form->ClientHandle()) SendMessageW(client, WM_NCPAINT, 0, 0);
    }
    if ((DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_LAYERED) && !FormTimer) SendToProvider(WM_NCPAINT);
    if (FormBeingCreated(*this)) {
        FormState &= ~kFormStateInNCActivate;
        return;
    }

    if (HasFrame() && !(FormState & kFormStateBlendMoving)) {
        if (MDIButtonsVisible()) {
            // With MDI buttons in the frame, the main form counts as active as long as its active
            // child does: a deactivation that leaves the child active sets FormActive back to
            // true.
            const bool childActive = ActiveChildProvider && ActiveChildProvider->FormActive;
            if (active || childActive) {
                FormActive = true;
                FLinesCount = -1;
            }
        } else if (activeChanged) {
            FormActive = active;
            FLinesCount = -1;
        }
    }

    FormState &= ~kFormStateInNCActivate;
    // While the form's timer runs, neither the frame nor the border form is touched from here.
    if (!FormTimer || !FormTimer->Enabled()) {
        SendToProvider(WM_NCPAINT);
        if (BorderForm && Form->WindowState() == wsMaximized && NoExtBordersWhenMaximized) {
            UpdateBorderForm(false);
            ApplyWindowRegion(true);
        } else if (BorderForm) {
            BorderForm->UpdateExBordersPos(true, 255);
        }
    }
    // Returns at once when the menus are ready. If the menu could not be updated, the next
    // activation tries again.
    PrepareMenuLine();
    if (data->Skinned() && !Adapter) CreateAdapter();
}

// --- Client painting --------------------------------------------------------------------------------------

void TsSkinProvider::WMEraseBkgnd(TMessage& message) {
    TsCommonData* data = SkinData();
    if (!Form->Showing() || !FDrawClientArea) {
        CallOldWndProc(message);
        return;
    }
    if ((data->CtrlSkinState() & kCtrlSkinStateInUpdate) || FormUpdating()) return;
    const HDC dc = reinterpret_cast<HDC>(message.WParam);
    const bool ownBackground = NeedsOwnCache(*data);
    const int dx = OffsetX(), dy = OffsetY();

    if (PaintCopying(Form) || message.WParam == WPARAM(message.LParam)) {
        // The form is painted into a copy: its window is not touched.
        if (!dc || data->BGChanged) return;
        const TRect whole{0, 0, Form->Width(), Form->Height()};
        // The client area lies at dx, dy in the cached image but at 0, 0 in the target DC. A stale
        // image is not copied at all, as the check above has already left.
        if (ownBackground && data->FCacheBmp)
            BitBlt(dc, 0, 0, whole.Width(), whole.Height(), data->FCacheBmp->Canvas()->Handle(), dx, dy, SRCCOPY);
        else
            FillDCRect(dc, whole, GetCtrlColor(*data, 0, Form->Handle()));
        return;
    }

    if (ownBackground && !ShowsMaximizedMDIChild(*this)) {
        if (dc && !FormUpdating() && data->FCacheBmp && !data->BGChanged) {
            const int width = Form->ClientWidth(), height = Form->ClientHeight();
            CopyCacheToDC(Form, *data, TRect{dx, dy, dx + width, dy + height}, 0, 0, false, dc,
                          TRect{0, 0, width, height});
            SendRepaintToChildren(Form);
        }
        // The erasing is reported as done even if the image was stale and nothing was copied. That
        // keeps the window system from filling the background, and WMPaint renews it through
        // HandlePaint.
        message.Result = 1;
        return;
    }

    if (IsMDIChild(*this) && data->FCacheBmp && MDISkinProvider && MDISkinProvider->Form) {
        const TRect client = FormClientRect(MDISkinProvider->FormHandle());
        if (Form->Left() >= 0 && Form->Top() >= 0 && Form->Left() + Form->Width() <= client.Right &&
            Form->Top() + Form->Height() <= client.Bottom) {
            // The image must be high enough for frame, caption and menu lines. With a frame of 8,
            // a caption of 23 and two lines of 19 the least is 70: an image 40 high is raised to
            // 70, one of 300 stays.
            const int least = FormFrameHeight(Form->Handle(), BorderForm) + CaptionHeight() +
                              LinesCount() * MenuHeight() + 1;
            data->FCacheBmp->SetHeight(std::max(data->FCacheBmp->Height(), least));
            data->BGChanged = true;
        }
    }
    HandleEraseBkgnd(dc);
    ChildCreatedMaximized = false;
    if (IsMDIChild(*this)) ActiveChildProvider = this;
    message.Result = 1;
}

void TsSkinProvider::WMPaint(TMessage& message) {
    if (!FDrawClientArea) {
        CallOldWndProc(message);
    } else if (!PaintCopying(Form)) {
        TsCommonData* data = SkinData();
        const HWND window = Form->Handle();
        if (!Form->Showing()) {
            CallOldWndProc(message);
        } else if (NeedsOwnCache(*data)) {
            // A form with its own cached background is painted here in full, while one without it
            // is painted from its erase message, as the last branch arranges.
            HandlePaint(message);
            ChildCreatedMaximized = false;
            if (IsMDIForm(*this)) {
                // A DC handed over in WParam is used as it is; only without one is the window's
                // own DC fetched.
                const HDC given = reinterpret_cast<HDC>(message.WParam);
                TSavedDC own(given ? nullptr : GetDC(window), window);
                PaintGraphicChildren(given ? given : own.Handle(), Form, TPoint{}, true);
            }
            message.Result = 0;
        } else {
            if (data->BGChanged && !FormPartDying(Form)) InvalidateRect(window, nullptr, TRUE);
            // BeginPaint sends the erase message that does the real painting, and the pair
            // validates the update region. Without it the window system would send WM_PAINT again
            // without end.
            PAINTSTRUCT paint{};
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            message.Result = 0;
        }
    }
    if (Form->Menu() && !FDrawNonClientArea && Form->HandleAllocated())
        SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
}

// --- Sizing -----------------------------------------------------------------------------------------------

void TsSkinProvider::WMSize(TMessage& message) {
    TsCommonData* data = SkinData();
    const HWND window = Form->Handle();
    if (FormUpdating()) {
        // LastClientRect is left alone on this way out, so the next size handled is compared with
        // the last one that was really painted.
        data->BGChanged = true;
        CallOldWndProc(message);
        return;
    }
    InvalidateSizeDependentCorners(*this);

    DropGlowImages(*this);
    // A count of -1 marks the number of menu lines as unknown, since another width can wrap the
    // menu differently.
    FLinesCount = -1;
    FormState &= ~kFormStateBlendMoving;

    if (Form->Parent() || !FDrawClientArea) {
        CallOldWndProc(message);
    } else {
        // Sizing the form moves its aligned children too; the flag holds back the form's
        // background painting until the old procedure has finished.
        data->SetUpdating(true);
        CallOldWndProc(message);
        data->SetUpdating(false);
    }

    if (!AnimationInProgress) ResizeFrame(*this, message);
    // Has to stay last: both the corner invalidation and ResizeFrame need the size from before
    // this message.
    LastClientRect = FormClientRect(window);
}

// --- Caption text -----------------------------------------------------------------------------------------

void TsSkinProvider::WMSetText(TMessage& message) {
    const bool shown = Form->HandleAllocated() && IsWindowVisible(Form->Handle());
    if (!shown || FormBeingCreated(*this) || !FDrawNonClientArea) {
        CallOldWndProc(message);
        return;
    }
    TsCommonData* data = SkinData();
    const HWND window = Form->Handle();
    DropGlowImages(*this);
    if (MaximizedInSkinnedMDIForm(*this)) {
        // The maximized child's caption shows in the MDI main form's frame.
        MDISkinProvider->SkinData()->BGChanged = true;
        MDISkinProvider->ShowCaptionCover(false);
        CallOldWndProc(message);
        MDISkinProvider->FreeCaptionCover();
    } else if (IsDwmCompositionEnabled()) {
        // Setting the text makes the window system draw its own caption, so redrawing is off
        // meanwhile. The image holds the old text and is rebuilt at once; with a border form this
        // is left to the calls below.
        if (!BorderForm) SetFormRedraw(window, false);
        CallOldWndProc(message);
        if (!BorderForm) {
            SetFormRedraw(window, true);
            data->BGChanged = true;
            SendToProvider(WM_NCPAINT);
            Form->Repaint();
        }
        RepaintFrame();
    } else {
        // The cover keeps the old caption on the screen while the window
        // system sets the new text; the skin's caption follows at once.
        data->BGChanged = true;
        ShowCaptionCover(false);
        CallOldWndProc(message);
        FreeCaptionCover();
        // The window system repaints no frame a removed window uncovers: the
        // frame is painted here (for every form, not only a translucent one).
        SendMessageW(window, WM_NCPAINT, 0, 0);
    }
    if (BorderForm) BorderForm->UpdateExBordersPos(true, 255);
}

// --- Printing ---------------------------------------------------------------------------------------------

void TsSkinProvider::WMPrint(TMessage& message) {
    if (ComponentState().Contains(csLoading) || FormBeingCreated(*this) || FormPartDying(Form) ||
        !Form->HandleAllocated())
        return;
    const HWND window = Form->Handle();
    DisableDwmTransitions(window, true);
    // An MDI child prints only while it is both the active child and maximized.
    if (IsMDIChild(*this) && !(ActiveChildProvider == this && Form->WindowState() == wsMaximized)) return;
    if (!MenusInitialized) MenusInitialized = UpdateMenu();

    TsCommonData* data = SkinData();
    const HDC dc = reinterpret_cast<HDC>(message.WParam);
    // The target DC is set for the time of the print and taken back near the end. The returns all
    // lie above this line, so the two calls stay paired.
    data->PrintFormInto(dc);
    data->SetUpdating(false);
    {
        TSavedDC state(dc, nullptr);
        // Called only after the frame is drawn, because its clip would cut the frame away. The
        // shift is added to the origin the caller has set: with offsets 8, 31, a form printed at
        // 100, 100 has its client area at 108, 131.
        const auto toClient = [this, dc] {
            OffsetViewportOrgEx(dc, OffsetX(), OffsetY(), nullptr);
            IntersectClipRect(dc, 0, 0, Form->ClientWidth(), Form->ClientHeight());
        };
        if (BorderForm) {
            if (data->BGChanged) PaintAll();
            // With a border form the cached image is copied whole at its own size, which may be
            // larger than the form; only the graphic controls are then painted over it.
            if (TBitmap* image = data->FCacheBmp)
                BitBlt(dc, 0, 0, image->Width(), image->Height(), image->Canvas()->Handle(), 0, 0, SRCCOPY);
            toClient();
            if (!IsMDIForm(*this)) PaintGraphicChildren(dc, Form, TPoint{}, true);
        } else {
            if (FDrawNonClientArea) {
                if (!HasFrame() && IsSizeableWindow(window)) {
                    if (data->BGChanged) PaintAll();
                    // Only strips along the edges are copied, BorderWidth plus 3 wide, so a form
                    // with a BorderWidth of 0 still gets 3 pixels on each side.
                    if (TBitmap* image = data->FCacheBmp)
                        BitBltBorderStrips(dc, 0, 0, Form->Width(), Form->Height(), image->Canvas()->Handle(), 0, 0,
                                           Form->BorderWidth() + kPrintedStripExtra);
                } else {
                    PaintFrameToDC(dc);
                }
            }
            toClient();
            if (data->CtrlSkinState() & kCtrlSkinStatePlain) {
                {
                    // The graphic controls are cut out of the clip while the background is
                    // painted. The inner block ends before they are drawn, or the same clip would
                    // keep them from showing.
                    TSavedDC clip(dc, nullptr);
                    ExcludeGraphicControls(dc, Form, 0, 0);
                    PaintClient(dc, false);
                }
                PaintGraphicChildren(dc, Form, TPoint{}, true);
            } else {
                PaintClient(dc, false);
            }
        }
    }
    if (IsMDIForm(*this) && Form->ClientHandle()) {
        // The client prints from its own corner: the origin goes where it lies in the window.
        const TSavedDC state(dc, nullptr);
        RECT client{}, frame{};
        GetWindowRect(Form->ClientHandle(), &client);
        GetWindowRect(window, &frame);
        OffsetViewportOrgEx(dc, client.left - frame.left, client.top - frame.top, nullptr);
        SendMessageW(Form->ClientHandle(), WM_PRINT, message.WParam, message.LParam);
    }
    data->PrintFormInto(nullptr);
    if (Form->OnPaint) {
        TCanvas* canvas = Form->Canvas();
        // The handler draws on the form's canvas, so that canvas is pointed at the print DC for
        // the call. Its handle is reset afterwards, as the DC belongs to the sender of the
        // message.
        canvas->SetHandle(dc);
        Form->OnPaint(Form);
        canvas->SetHandle(nullptr);
    }
}
