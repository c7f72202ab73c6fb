// The dialog wrapper's life, geometry, button rules and window procedure: the
// first stage of every message, the skin commands the dialog answers, and
// what follows the scroll-window handling. Painting is in DialogWndPaint.cpp,
// the caption buttons and the mouse in DialogCaption.cpp.

#include "skinning/common/LayerState.h"
#include "skinning/dialogs/DialogWnd.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/FormEffects.h"
#include "skinning/forms/FormTimers.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/dialogs/DialogSystemMenu.h"
#include "skinning/forms/BorderDrag.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/CtrlAdapter.h"
#include "skinning/forms/FormGeometry.h"
#include "skins/DcFills.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "support/utils/ScSysInfo.h"

namespace {

// The dialog frame style bit: a dialog without a sizing frame that has it
// takes the dialog border style.
constexpr DWORD kDialogModalFrameStyle = 0x80;
// The hit code a border form answers for its own frame; the dialog leaves it
// to the window's own procedure.
constexpr WPARAM kDialogBorderFormFrameHit = 19;
// Hit codes of the sizing borders: the mouse handler takes them as they came.
constexpr int kDialogFirstSizingHit = HTLEFT, kDialogLastSizingHit = HTBOTTOMRIGHT;
// BGType bits of a gradient that follows the height, the width.
constexpr uint16_t kDialogBgFollowsHeight = 0x2, kDialogBgFollowsWidth = 0x1;

// A code of -1 comes from the border form: its hit test of the frame takes
// the code's place; true when it did.
bool BorderFormCode(TacDialogWnd& dialog, TMessage& message) {
    // Null when the dialog has no usable border form. The message then stays as it came and the
    // caller works the code out itself.
    TacBorderForm* border = ExBorderForm(dialog.BorderForm);
    // The cast keeps the low 32 bits, so a -1 is recognised whether it was stored in WParam as 32
    // or as 64 bits.
    if (!border || int(message.WParam) != -1) return false;
    message.WParam = WPARAM(border->Ex_WMNCHitTest(message));
    return true;
}

// A missing, inactive or zero-length animation counts as none, so callers can pass the result of
// the two lookups below without a null check.
bool DialogAnimationPlays(const TacFormAnimation* animation) {
    return animation && animation->Active && animation->Time > 0;
}

// The pointer is borrowed: the manager's AnimEffects keeps the animation. Without a manager or its
// effects the answer is null.
TacFormAnimation* DialogShowAnimation(TsSkinManager* manager) {
    return manager && manager->AnimEffects ? manager->AnimEffects->DialogShow.get() : nullptr;
}

TacFormAnimation* DialogHideAnimation(TsSkinManager* manager) {
    return manager && manager->AnimEffects ? manager->AnimEffects->DialogHide.get() : nullptr;
}

// The mask of Index in the manager's loaded skin; null when there is none.
const TsMaskData* DialogMask(TsSkinManager* manager, int index) {
    // The index is checked before it becomes a subscript, since size_t(-1) would lie far outside
    // the list. The callers answer a null with a fixed size or by skipping the mask.
    if (!manager || !manager->SkinData || !manager->IsValidImgIndex(index)) return nullptr;
    return &manager->ma[size_t(index)];
}

// A client area starts at 0, 0, so only its size matters. If the call fails the zeroed rectangle
// stays, and the size is empty.
TRect DialogClientRect(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {0, 0, client.right - client.left, client.bottom - client.top};
}

// Either bar may be absent, so each pointer is tested before its flag.
bool AnyScrollBarVisible(const TacScrollWnd& wrapper) {
    return (wrapper.sBarHorz && wrapper.sBarHorz->fScrollVisible) ||
           (wrapper.sBarVert && wrapper.sBarVert->fScrollVisible);
}

// Skin command SkinCmdParentMoved (argument 1) to every descendant of Window.
void TellDescendantsParentMoved(HWND window) {
    // EnumChildWindows goes down through grandchildren by itself, so no recursion is needed here.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
            // Sent, not posted: each descendant has handled the command before the next one gets
            // it. Returning TRUE keeps the enumeration going.
            SendMessageW(child, SkinMessage, MakeWParam(1, SkinCmdParentMoved), 0);
            return TRUE;
        },
        0);
}

} // namespace

// --- Life -------------------------------------------------------------------------------------

TacDialogWnd::TacDialogWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const String& SkinSection, bool Repaint)
    : TacScrollWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    // Version 6 and later: edits, list boxes and combos paint over a
    // dialog's WM_PAINT, which stays forbidden until one of them is wrapped.
    FWMPaintForbidden = HostVersionRecord().MajorVersion > 5;
    // The menu gets a null owner, so no component frees it and the destructor has to. FOwner must
    // be set before UpdateItems, which works from the owner's state.
    SystemMenu = new TacSystemMenu(nullptr);
    SystemMenu->FOwner = this;
    SystemMenu->UpdateItems();
    // While this flag is up, WMSize with a border form only passes the message on and rebuilds
    // nothing. SkinCmdSetUpdating with an argument other than 1 takes it down.
    SkinData->SetUpdating(true);
    SystemMenu->HookSkinnedDrawing(SkinData->SkinManager());
    DisableDwmTransitions(CtrlHandle, true);
    UpdateIconsIndexes();
    // The frame and caption are drawn inside the window rectangle, not by the desktop.
    SetOwnFrame(CtrlHandle, true);
}

TacDialogWnd::~TacDialogWnd() {
    // Comes first, while this class's members still exist. Once the base destructor runs, a
    // virtual call no longer reaches this class.
    ReleaseWithOwnRestore();
    // exchange clears each member before its object is destroyed, so code reached during the
    // deletion finds null and not a half-destroyed object. Deleting a null does nothing.
    delete std::exchange(Adapter, nullptr);
    delete std::exchange(TitleGlyph, nullptr);
    delete std::exchange(TitleBG, nullptr);
    delete std::exchange(SystemMenu, nullptr);
    delete std::exchange(TitleFont, nullptr);
    delete std::exchange(CoverForm, nullptr);
    delete std::exchange(MoveTimer, nullptr);
    KillAnimations();
    ClearGlowEffects(true);
    // With false this only deletes the border form and makes none.
    UpdateBorderForm(false);
}

void TacDialogWnd::RestoreStdParams() {
    // windowGoing_ is set when the window is being destroyed; its styles are then left alone, as
    // they are when the handle is no longer a window.
    if (windowGoing_ || !IsWindow(CtrlHandle)) return;
    // Gives back the bit InitParams took out, but only if the saved style had it. It is added to
    // the live style, so other bits changed in the meantime are kept.
    if (dwStyle & WS_SYSMENU)
        SetWindowLongW(CtrlHandle, GWL_STYLE, GetWindowLongW(CtrlHandle, GWL_STYLE) | LONG(WS_SYSMENU));
    // Undoes the constructor's SetOwnFrame.
    SetOwnFrame(CtrlHandle, false);
}

void TacDialogWnd::InitParams() {
    // The styles must be saved before WS_SYSMENU is taken out below. The button rules read this
    // copy; saved after the removal, it would make VisibleClose answer false.
    dwStyle = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE));
    dwExStyle = DWORD(GetWindowLongW(CtrlHandle, GWL_EXSTYLE));
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so it is compared whole: a popup with
    // only a thin border has no caption. This test goes first, so a popup with WS_THICKFRAME but
    // no caption becomes bsNone, not bsSizeable.
    if ((dwStyle & WS_POPUP) && (dwStyle & WS_CAPTION) != WS_CAPTION)
        BorderStyle = bsNone;
    else if (dwStyle & WS_THICKFRAME)
        BorderStyle = bsSizeable;
    else if (dwStyle & kDialogModalFrameStyle)
        BorderStyle = bsDialog;
    else
        BorderStyle = bsSizeable;
    PrepareTitleGlyph();
    UpdateIconsIndexes();
    if (!TitleFont) TitleFont = new TFont;
    // If no caption font can be made, TitleFont keeps the font it already has.
    if (HFONT caption = CreateSystemFont(1)) TitleFont->SetHandle(caption);
    // The window system draws no caption buttons of its own over the skinned ones.
    SetWindowLongW(CtrlHandle, GWL_STYLE, LONG(dwStyle & ~DWORD(WS_SYSMENU)));
    // The menu made with the wrapper knew no styles yet.
    SystemMenu->UpdateItems();
}

void TacDialogWnd::UpdateBorderForm(bool Allow) {
    TsSkinManager* manager = Manager();
    // A dialog in a designer never gets a border form, whatever Allow says, and one that exists is
    // deleted.
    if (!Allow || (manager && manager->ComponentState().Contains(csDesigning))) {
        delete std::exchange(BorderForm, nullptr);
        return;
    }
    // An existing border form is kept, so the skin commands can call this again and again without
    // the frame being torn down.
    if (BorderForm) return;
    BorderForm = new TacBorderForm(this);
    BorderForm->SkinData = SkinData;
    // ShadowSize, OffsetX and OffsetY answer differently once BorderForm is set, so the cached
    // image no longer fits.
    if (SkinData) SkinData->BGChanged = true;
    // For a dialog still hidden the border waits; WMNCPaint brings it up once the frame is
    // painted.
    if (IsWindowVisible(CtrlHandle)) BorderForm->UpdateExBordersPos(true, 255);
}

void TacDialogWnd::KillAnimations() {
    // The buttons are members and stay; only their timers are deleted. Each pointer is cleared, so
    // a second call, as from the destructor, does no harm.
    for (TsCaptionButton* button : {&ButtonMin, &ButtonMax, &ButtonClose, &ButtonHelp})
        delete std::exchange(button->Timer, nullptr);
}

// Hit codes without a caption button give null, which callers must expect. The pointer leads to a
// member and lives as long as the wrapper.
TsCaptionButton* TacDialogWnd::ButtonOfHT(int i) {
    switch (i) {
    case HTMINBUTTON:
        return &ButtonMin;
    case HTMAXBUTTON:
        return &ButtonMax;
    case HTCLOSE:
        return &ButtonClose;
    case HTHELP:
        return &ButtonHelp;
    default:
        return nullptr;
    }
}

void TacDialogWnd::CallSavedProc(TMessage& Message) {
    // The answer goes into the message, so a handler that returns right after this call gives the
    // window's own result.
    Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TacDialogWnd::WrapChildren() {
    // Called on the first erase, before a show animation and on several messages, so children
    // created since the last call get their turn.
    if (Provider) Provider->InitHwndControls(CtrlHandle);
}

// WndSize and the other members filled here are a snapshot. WMSize and the erase handler take it
// anew before they compare WndSize with the cached image.
void TacDialogWnd::RefreshGeometry() { GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect); }

bool TacDialogWnd::BorderFormVisible() const {
    // HandleAllocated is asked before Handle, so a form that has no window yet is not asked for
    // one.
    return BorderForm && BorderForm->AForm && BorderForm->AForm->HandleAllocated() &&
           IsWindowVisible(BorderForm->AForm->Handle());
}

HBRUSH TacDialogWnd::DialogBrush() {
    TsSkinManager* manager = Manager();
    // CreateSolidBrush needs a real RGB value, so a system colour such as clBtnFace is resolved
    // first. The comparison below then also notices a change of the system colours.
    const TColor colour = ColorToRGB(manager ? manager->GetGlobalColor() : TColor(clBtnFace));
    if (!dialogBrush_ || colour != dialogBrushColour_) {
        dialogBrush_.Reset(CreateSolidBrush(colour));
        dialogBrushColour_ = colour;
    }
    // The wrapper keeps the brush. It is the answer to WM_CTLCOLORDLG, and the system goes on
    // using it after the message returns without deleting it, so it must not be a temporary.
    return dialogBrush_.Get();
}

// --- Geometry ---------------------------------------------------------------------------------

int TacDialogWnd::CaptionHeight(bool CheckSkin) {
    const DWORD style = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE));
    // Both caption bits must be set. A minimized window is the exception: it shows a title
    // whatever its style, so its height is still worked out.
    if ((style & WS_CAPTION) != WS_CAPTION && !IsIconic(CtrlHandle)) return 0;
    if (CheckSkin && BorderForm) {
        // A skin title height of 0 does not count as an answer; the system metric below is used
        // instead.
        if (const int skinTitle = BorderFormTitleHeight(BorderForm)) return skinTitle;
    }
    const bool toolWindow = BorderStyle == bsToolWindow || BorderStyle == bsSizeToolWin;
    return GetSystemMetrics(toolWindow ? SM_CYSMCAPTION : SM_CYCAPTION);
}

int TacDialogWnd::HeaderHeight() { return CaptionHeight(true) + BorderHeight(); }

int TacDialogWnd::BorderHeight() { return FormFrameHeight(CtrlHandle, BorderForm, true); }

TRect TacDialogWnd::ShadowSize() {
    // The shadow belongs to the border form. Without one the margins are all zero, so callers can
    // add them unconditionally.
    TsSkinManager* manager = BorderForm ? Manager() : nullptr;
    return manager ? manager->FormShadowSize : TRect{};
}

int TacDialogWnd::OffsetX() {
    RECT window{};
    GetWindowRect(CtrlHandle, &window);
    // Half the difference is one side border: a window 400 wide with a client area of 384 gives
    // (400 - 384) / 2 = 8. With a border form whose delta is 2 and a left shadow of 10, the result
    // is 20.
    const int offset = ((window.right - window.left) - DialogClientRect(CtrlHandle).Width()) / 2;
    return BorderForm ? offset + ExBorderDelta(BorderForm) + ShadowSize().Left : offset;
}

int TacDialogWnd::OffsetY() {
    RECT window{};
    GetWindowRect(CtrlHandle, &window);
    // The difference holds the caption and both horizontal borders. With a caption, one border is
    // taken off to leave the part above the client area: 300 - 261 = 39, less a border of 8, is
    // 31.
    int offset = (window.bottom - window.top) - DialogClientRect(CtrlHandle).Height();
    if (CaptionHeight(true) != 0) offset -= FormFrameWidth(CtrlHandle, BorderForm, false);
    return BorderForm ? offset + ShadowSize().Top + ExTitleDelta(BorderForm) : offset;
}

TRect TacDialogWnd::IconRect() {
    TsSkinManager* manager = Manager();
    const TsSkinData* skin = manager ? manager->SkinData.get() : nullptr;
    const TRect shadow = ShadowSize();
    const int width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON);
    TRect r;
    r.Left = FormFrameWidth(CtrlHandle, BorderForm, true) + (skin ? skin->BILeftMargin : 0) + shadow.Left;
    // Centres the icon in border and caption together, rounding down: with a border of 8, a
    // caption of 23 and an icon of 16, (8 + 23 - 16) / 2 = 7. The shadow's top margin is then
    // added.
    r.Top = (BorderHeight() + CaptionHeight(true) - height) / 2 + shadow.Top;
    // The skin's extra offset applies only when a border form draws the caption in mode 1.
    if (BorderForm && skin && skin->ExDrawMode == 1) r.Top += skin->ExCenterOffs;
    r.Right = r.Left + width;
    r.Bottom = r.Top + height;
    return r;
}

int TacDialogWnd::ButtonHeight(int Index) {
    const TsMaskData* mask = DialogMask(Manager(), Index);
    // The fixed size keeps the layout usable when no skin is loaded or the index is not valid.
    if (!mask) return 21;
    // Only half of a mask's own bitmap counts: a bitmap 42 high makes a button 21 high. A mask
    // without one is measured by its frame.
    if (mask->Bmp) return mask->Bmp->Height() / 2;
    return TsSkinManager::MaskFrameHeight(*mask);
}

int TacDialogWnd::SysButtonWidth(const TsCaptionButton& Btn) {
    const TsMaskData* mask = DialogMask(Manager(), Btn.ImageIndex);
    if (!mask) return 21;
    // The images stand side by side, so a bitmap 84 wide with 4 images gives 21. The lower bound
    // of 1 avoids dividing by a count of zero.
    if (mask->Bmp) return mask->Bmp->Width() / std::max(1, int(mask->ImageCount));
    return TsSkinManager::MaskFrameWidth(*mask);
}

int TacDialogWnd::TitleBtnsWidth() {
    // Without a close button no other button counts, even if the saved style has the minimize or
    // maximize box.
    if (!VisibleClose()) return 0;
    int width = SysButtonWidth(ButtonClose);
    if (VisibleMax()) width += SysButtonWidth(ButtonMax);
    if (VisibleMin()) width += SysButtonWidth(ButtonMin);
    if (VisibleHelp()) width += SysButtonWidth(ButtonHelp);
    return width;
}

// Turns screen coordinates into window coordinates, counted from the corner of the frame and not
// of the client area: x = 130 over a window at 100 gives 30. It also refreshes WndRect as a side
// effect.
TPoint TacDialogWnd::CursorToPoint(int x, int y) {
    RECT window{};
    GetWindowRect(CtrlHandle, &window);
    WndRect = ToTRect(window);
    return {x - WndRect.Left, y - WndRect.Top};
}

// --- Button rules -----------------------------------------------------------------------------

bool TacDialogWnd::VisibleClose() { return (dwStyle & WS_SYSMENU) != 0; }

// The visibility rules read the styles InitParams saved, not the live ones, so a style changed
// later goes unnoticed until it is saved again.
bool TacDialogWnd::VisibleMax() { return (dwStyle & WS_MAXIMIZEBOX) != 0; }

bool TacDialogWnd::VisibleMin() { return (dwStyle & WS_MINIMIZEBOX) != 0; }

bool TacDialogWnd::VisibleHelp() { return (dwExStyle & WS_EX_CONTEXTHELP) != 0; }

bool TacDialogWnd::VisibleRestore() { return (BorderStyle == bsSingle || BorderStyle == bsSizeable) && VisibleClose(); }

bool TacDialogWnd::EnabledClose() {
    // CS_NOCLOSE is a class style, so it disables closing for every window of that class. The
    // saved WS_SYSMENU must be there as well.
    return VisibleClose() && !(GetClassLongPtrW(CtrlHandle, GCL_STYLE) & CS_NOCLOSE);
}

bool TacDialogWnd::EnabledMax() {
    // A visible maximize button can still be disabled: a bsDialog frame does not qualify, nor does
    // a dialog already maximized. A minimized one does, since it is not zoomed.
    return VisibleMax() && !IsZoomed(CtrlHandle) &&
           (BorderStyle == bsSingle || BorderStyle == bsSizeable || BorderStyle == bsSizeToolWin);
}

bool TacDialogWnd::EnabledMin() { return VisibleMin() && !IsIconic(CtrlHandle); }

bool TacDialogWnd::EnabledRestore() { return VisibleMax() && (IsIconic(CtrlHandle) || IsZoomed(CtrlHandle)); }

// --- The window procedure ---------------------------------------------------------------------

void TacDialogWnd::acWndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
        if (OldProc || OldWndProc) {
            // Set before DetachSelf, so that RestoreStdParams leaves the dying window's styles
            // alone.
            windowGoing_ = true;
            // The saved procedure gets the message before the wrapper lets go of the window.
            CallSavedProc(Message);
            DetachSelf();
            Destroyed = true;
        } else {
            // Not hooked any more, yet reached: sending the message to the
            // window again would lead back here.
            Message.Result = DefWindowProcW(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        }
        return;
    default:
        break;
    }
    // Still reached after its window went, when a procedure put over it kept it in the chain.
    if (Destroyed) {
        // None of the skin handling below runs for a destroyed window; the message only goes to
        // whichever procedure is left.
        if (OldProc || OldWndProc)
            CallSavedProc(Message);
        else
            Message.Result = DefWindowProcW(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    switch (Message.Msg) {
    case WM_SIZE:
        if (WMSize(Message)) return;
        break;
    case WM_SETFOCUS:
        // The window's own procedure goes first. The redraw then covers frame, background and
        // children and is finished before the message returns.
        CallSavedProc(Message);
        RedrawWindow(CtrlHandle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return;
    case WM_ENABLE:
        // A hidden dialog has nothing to repaint, so the message takes the ordinary way through
        // the base class.
        if (!IsWindowVisible(CtrlHandle)) break;
        CallSavedProc(Message);
        // Marks the cached image as out of date before the frame is painted; otherwise the frame
        // would be drawn from the image of the old state.
        SkinData->BGChanged = true;
        SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
        return;
    case WM_SETTEXT:
        if (!IsWindowVisible(CtrlHandle)) break;
        CallSavedProc(Message);
        SkinData->BGChanged = true;
        // With a visible border form the caption is shown there, so the new text needs that form
        // updated and not the dialog's own frame.
        if (BorderFormVisible())
            BorderForm->UpdateExBordersPos(false, 255);
        else
            SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
        return;
    case WM_PAINT:
        if (FWMPaintForbidden) {
            // Nothing is drawn, but the pair must run: it validates the update region, without
            // which the system would keep sending WM_PAINT.
            PAINTSTRUCT ps{};
            BeginPaint(CtrlHandle, &ps);
            EndPaint(CtrlHandle, &ps);
            Message.Result = 0;
        } else {
            CallSavedProc(Message);
        }
        return;
    case WM_ERASEBKGND: {
        RefreshGeometry();
        if (!Initialized) {
            // Set before the children are wrapped, so an erase that arrives during the wrapping
            // does not start it again.
            Initialized = true;
            WrapChildren();
        }
        const HDC dc = HDC(Message.WParam);
        const TBitmap* image = SkinData->FCacheBmp;
        TsSkinManager* manager = Manager();
        // When the cached image has another width than the window, or does not exist, the
        // section's plain colour goes down first, so no old pixels show before the real painting.
        if (!BorderForm && dc && (image ? image->Width() : 0) != WndSize.cx && manager &&
            manager->IsValidSkinIndex(SkinData->SkinIndex))
            FillDCRect(dc, TRect{0, 0, WndSize.cx, WndSize.cy}, manager->gd[size_t(SkinData->SkinIndex)].Color);
        Ac_WMPaint(Message);
        // Tells the system the background is done, so BeginPaint does not ask for another erase.
        Message.Result = 1;
        return;
    }
    case WM_SHOWWINDOW:
        WMShowWindow(Message);
        return;
    case WM_DRAWITEM:
        // Only static items are drawn here, and the message still goes on to the base class
        // afterwards.
        if (Message.LParam && reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam)->CtlType == ODT_STATIC)
            Ac_DrawStaticItem(Message);
        break;
    case WM_WINDOWPOSCHANGED:
        if (WMWindowPosChanged(Message)) return;
        break;
    case WM_NCHITTEST:
        Ac_WMNCHitTest(Message);
        return;
    case WM_NCPAINT:
        if (!IsWindowVisible(CtrlHandle)) break;
        WMNCPaint(Message);
        return;
    case WM_NCACTIVATE:
        if (!IsWindowVisible(CtrlHandle)) break;
        // The default handling of WM_NCACTIVATE draws a standard caption. With redraw off it
        // cannot, and Ac_WMNCActivate paints the skinned one once redraw is on again and
        // FFormActive holds the new state.
        SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
        CallSavedProc(Message);
        FFormActive = Message.WParam != 0;
        SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
        Ac_WMNCActivate(Message);
        return;
    case WM_GETDLGCODE:
        return;
    case WM_NCLBUTTONDOWN:
        if (BorderForm && Message.WParam == kDialogBorderFormFrameHit) {
            CallSavedProc(Message);
            return;
        }
        // A code of -1 comes from the border form, which hit-tests its own
        // frame; every other code outside the sizing borders is worked out again.
        if (!BorderFormCode(*this, Message))
            if (const int code = int(Message.WParam); code < kDialogFirstSizingHit || code > kDialogLastSizingHit)
                Message.WParam = WPARAM(HTProcess(Message));
        Ac_WMNCLButtonDown(Message);
        return;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        BorderFormCode(*this, Message);
        Ac_WMLButtonUp(Message);
        return;
    case WM_NCLBUTTONDBLCLK:
        WMNCLButtonDblClk(Message);
        return;
    case WM_NCRBUTTONDOWN:
        // The press is swallowed because the skinned menu opens on the release, handled below.
        // Passed on, it would start the default handling of a right click on the caption.
        if (Message.WParam == HTCAPTION || Message.WParam == HTSYSMENU) return;
        break;
    case WM_NCRBUTTONUP:
        BorderFormCode(*this, Message);
        if (Message.WParam == HTCAPTION || Message.WParam == HTSYSMENU) {
            SetHotHT(0, true);
            // The point is in screen coordinates and can be negative on a monitor left of or above
            // the primary one; these macros keep the sign, which LOWORD would lose.
            DropSysMenu(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        }
        return;
    case WM_COMMAND:
        // True means the saved procedure has already run for this command, so it must not be
        // passed on a second time.
        if (WMCommand(Message)) return;
        break;
    case WM_CTLCOLORDLG:
        Message.Result = LRESULT(DialogBrush());
        return;
    case WM_MOUSEMOVE:
        // The pointer is over the dialog itself and not over a child, so no control stays the
        // manager's active one.
        if (TsSkinManager* manager = Manager(); manager && IsWindowEnabled(CtrlHandle))
            manager->SetActiveControl(nullptr);
        break;
    case WM_MOUSELEAVE:
        SetHotHT(0, true);
        break;
    case kDialogControlsMessage:
        TacScrollWnd::acWndProc(Message);
        WrapChildren();
        return;
    case kDialogRefreshMessage:
        CallSavedProc(Message);
        WrapChildren();
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        return;
    case CM_VISIBLECHANGED:
        // A WParam of 0 means the dialog was hidden; its button timers must not go on running for
        // buttons nobody sees.
        if (Message.WParam == 0) KillAnimations();
        break;
    default:
        // The test against 0 keeps WM_NULL, which is message 0, from passing for a skin command
        // while SkinMessage has no value.
        if (Message.Msg == SkinMessage && SkinMessage != 0 && SkinData && AnswerSkinCommand(Message)) return;
        break;
    }
    // Whatever broke out of the switch comes here. Handlers that return above skip PostProcess
    // unless, like WMSize, they call it themselves.
    TacScrollWnd::acWndProc(Message);
    PostProcess(Message);
}

void TacDialogWnd::PostProcess(const TMessage& Message) {
    if (Message.Msg == WM_SYSCOMMAND) {
        // Compared as a whole, before the low four bits are masked off below, as those bits may be
        // what tells this command apart.
        if (Message.WParam == kSysCommandDragMove) {
            UpdateWindow(CtrlHandle);
            if (BorderFormVisible()) BorderForm->UpdateExBordersPos(false, 255);
            return;
        }
        // The system uses the low four bits of a WM_SYSCOMMAND for itself: 0xF032, sent for a
        // double click on the caption, becomes 0xF030, which is SC_MAXIMIZE.
        const WPARAM command = Message.WParam & 0xFFF0;
        if ((command == SC_MAXIMIZE || command == SC_RESTORE) && VisibleMax()) {
            CurrentHT = HTMAXBUTTON;
            SetHotHT(0, true);
        }
    } else if (Message.Msg == WM_EXITSIZEMOVE) {
        // At the end of a drag the border form is brought back to the dialog, unless a blended
        // move is still in charge of the position.
        if (BorderFormVisible() && !(FormState & kFormStateBlendMoving)) BorderForm->UpdateExBordersPos(false, 255);
    }
}

// True ends the message here. False sends it on to the base class even when something was done
// first, as for SkinCmdSetUpdating, SkinCmdForceRepaint and SkinCmdInitDialogCtrls.
bool TacDialogWnd::AnswerSkinCommand(TMessage& Message) {
    TsSkinManager* manager = Manager();
    switch (SkinCommandOf(Message.WParam)) {
    case SkinCmdSkinLoaded:
        UpdateBorderForm(manager && manager->ExtendedBorders());
        // The command may speak of another manager. Only the dialog's own one makes it look up its
        // indexes again and tell its children.
        if (manager && Message.LParam == LPARAM(manager)) {
            SkinData->UpdateIndexes();
            SkinData->BGChanged = true;
            // Indexes belong to the loaded skin, so the stored ones are looked up anew after each
            // load.
            FCaptionSkinIndex = manager->GetSkinIndex(u"CAPTION");
            UpdateIconsIndexes();
            SendMsgToChildWnds(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        }
        return true;
    case SkinCmdRefresh:
        SkinData->UpdateIndexes();
        UpdateBorderForm(manager && manager->ExtendedBorders());
        SkinData->BGChanged = true;
        if (BorderFormVisible()) BorderForm->UpdateExBordersPos(true, 255);
        return true;
    case SkinCmdSetUpdating:
        // Argument 1 raises the flag and every other value lowers it. The base class still gets
        // the command.
        SkinData->SetUpdating(SkinArgumentOf(Message.WParam) == 1);
        if (SkinData->UpdatingFlag()) SkinData->BGChanged = true;
        return false;
    case SkinCmdGetUpdating:
        Message.Result = SkinData->UpdatingFlag() ? 1 : 0;
        return true;
    case SkinCmdForceRepaint:
        if (BorderForm) BorderForm->UpdateExBordersPos(false, 255);
        return false;
    case SkinCmdNeedsMoveRepaint:
        Message.Result = 0;
        if (manager && manager->IsValidSkinIndex(SkinData->SkinIndex)) {
            const TsGeneralData& section = manager->gd[size_t(SkinData->SkinIndex)];
            // A plain colour looks the same wherever a control lies, so only a section with some
            // gradient or image asks for a repaint after a move: 0 + 0 gives 0, 0 + 30 gives 1.
            Message.Result = section.GradientPercent + section.ImagePercent > 0 ? 1 : 0;
        }
        return true;
    case SkinCmdGetColor:
        Message.Result = LRESULT(GetCtrlColor(*SkinData, 0, CtrlHandle));
        return true;
    case SkinCmdInitDialogCtrls:
        WrapChildren();
        return false;
    case SkinCmdGetBackground:
        AnswerBackground(reinterpret_cast<TacBackgroundInfo*>(Message.LParam));
        return true;
    case SkinCmdGetClientOffset:
        // x goes into the low word and y into the high one: 8 and 31 give 31 * 65536 + 8 =
        // 2031624.
        Message.Result = LRESULT(MAKELONG(WORD(OffsetX()), WORD(OffsetY())));
        return true;
    default:
        return false;
    }
}

void TacDialogWnd::AnswerBackground(TacBackgroundInfo* Info) {
    if (!Info) return;
    // The asker gives its place in the client area, which lies Offset into the cached image.
    const TPoint offset{OffsetX(), OffsetY()};
    // If FillBGInfo is to draw, it needs the shifted place beforehand. Otherwise the shift is
    // added at the end, and only for an image; the return between the two keeps it from being
    // added twice. With an offset of 8, 31 a place of 10, 5 becomes 18, 36.
    if (Info->PleaseDraw) {
        Info->X += offset.X;
        Info->Y += offset.Y;
    }
    FillBGInfo(*SkinData, *Info, 0, CtrlHandle);
    if (Info->BgType != kBgTypeImage || Info->PleaseDraw) return;
    if (!Info->Bmp) {
        // No image exists yet, so the dialog is painted into its cache first. The bitmap handed
        // out remains SkinData's, and the asker must not free it.
        PaintAll();
        Info->Bmp = SkinData->FCacheBmp;
    }
    Info->X += offset.X;
    Info->Y += offset.Y;
}

bool TacDialogWnd::WMSize(TMessage& Message) {
    // Without a border form the dialog draws its own frame, so every size change repaints the
    // whole window at once.
    if (!BorderForm) {
        SkinData->BGChanged = true;
        RgnChanged = true;
        CallSavedProc(Message);
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        return true;
    }
    // During an update only the message and its aftermath are handled; repainting is left until
    // the flag is down.
    if (SkinData->UpdatingFlag()) {
        CallSavedProc(Message);
        PostProcess(Message);
        return true;
    }
    TsSkinManager* manager = Manager();
    const TRect client = DialogClientRect(CtrlHandle);
    // After shrinking, or on the first size, the places where the corner images stood are made
    // invalid. For an old client area of 300 by 200 and an image of 20 by 20 that is 280, 180 to
    // 300, 200.
    if (manager && (client.Right < LastClientRect.Right || client.Bottom < LastClientRect.Bottom ||
                    LastClientRect.Width() == 0)) {
        for (const char16_t* key : {u"IMGTOPRIGHT", u"IMGBTMRIGHT"}) {
            const TsMaskData* mask =
                DialogMask(manager, manager->GetMaskIndex(SkinData->SkinIndex, SkinData->SkinSection(), key));
            if (!mask) continue;
            const RECT corner{LastClientRect.Right - TsSkinManager::MaskFrameWidth(*mask),
                              LastClientRect.Bottom - TsSkinManager::MaskFrameHeight(*mask), LastClientRect.Right,
                              LastClientRect.Bottom};
            InvalidateRect(CtrlHandle, &corner, !NeedsOwnCache(*SkinData));
        }
    }
    // If the saved procedure changes the size again, the nested WM_SIZE finds the flag up and
    // takes the short way above, so the repainting below is not repeated inside it.
    SkinData->SetUpdating(true);
    CallSavedProc(Message);
    SkinData->SetUpdating(false);
    if (!AnimationInProgress) {
        if (IsWindowVisible(CtrlHandle)) {
            RefreshGeometry();
            const TBitmap* image = SkinData->FCacheBmp;
            const bool iconicComposed = IsIconic(CtrlHandle) && IsDwmCompositionEnabled();
            // An image that still has the window's size needs no repainting. For a minimized
            // window under desktop composition a different height is accepted and only the width
            // counts.
            if (!image || image->Width() != WndSize.cx || (image->Height() != WndSize.cy && !iconicComposed)) {
                RgnChanged = true;
                SkinData->BGChanged = true;
                const bool scrollBar = AnyScrollBarVisible(*this);
                // The bit is up only during the border update on the next line and is taken down
                // right after it.
                if (!scrollBar) FormState |= kDialogStateSizing;
                BorderForm->UpdateExBordersPos(true, 255);
                FormState &= ~kDialogStateSizing;
                SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
                // Children need a new background only if the gradient follows the side that
                // changed: with one that follows the height, going from 300 by 200 to 320 by 200
                // tells them nothing.
                if (((SkinData->BGType() & kDialogBgFollowsHeight) && client.Height() != LastClientRect.Height()) ||
                    ((SkinData->BGType() & kDialogBgFollowsWidth) && client.Width() != LastClientRect.Width()))
                    TellDescendantsParentMoved(CtrlHandle);
                if (scrollBar) {
                    // With a scroll bar showing, the client area is repainted without an erase and
                    // without the frame.
                    RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOFRAME | RDW_NOERASE);
                } else {
                    RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
                    if (BorderForm && BorderForm->AForm && BorderForm->AForm->HandleAllocated())
                        SetWindowPos(BorderForm->AForm->Handle(), CtrlHandle, 0, 0, 0, 0,
                                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER |
                                         SWP_NOSENDCHANGING);
                }
                if (!IsDwmCompositionEnabled() && image && NeedsOwnCache(*SkinData) &&
                    (image->Width() > WndSize.cx || image->Height() > WndSize.cy))
                    InvalidateRect(CtrlHandle, nullptr, FALSE);
            }
        } else {
            // Nothing is painted for a hidden dialog; the mark makes the next paint build the
            // image anew.
            SkinData->BGChanged = true;
        }
    }
    // Stored only now, because the comparisons above need the previous size.
    LastClientRect = client;
    // The saved procedure saw the message already: only what follows the
    // scroll-window handling is left.
    PostProcess(Message);
    return true;
}

void TacDialogWnd::WMShowWindow(TMessage& Message) {
    if (IsDwmCompositionEnabled()) {
        const LONG exStyle = GetWindowLongW(CtrlHandle, GWL_EXSTYLE);
        // A window freshly made layered does not appear until its attributes are set, so the
        // dialog stays out of sight while the saved procedure handles the message. The former
        // style comes back right after.
        SetWindowLongW(CtrlHandle, GWL_EXSTYLE, exStyle | LONG(WS_EX_LAYERED));
        CallSavedProc(Message);
        SetWindowLongW(CtrlHandle, GWL_EXSTYLE, exStyle);
    } else {
        CallSavedProc(Message);
    }
    DisableDwmTransitions(CtrlHandle, true);
    TacFormAnimation* show = DialogShowAnimation(Manager());
    // WParam is nonzero when the window is being shown. Title and children are brought up to date
    // first, as the animation can start before the first erase has wrapped them.
    if (Message.WParam && DialogAnimationPlays(show)) {
        Caption = GetWndText(CtrlHandle);
        WrapChildren();
        PlayDialogShowAnimation(this, show->Time, 255, show->Mode);
    }
}

bool TacDialogWnd::WMWindowPosChanged(TMessage& Message) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
    // Showing and hiding both arrive here; only the hide flag, and only where layered windows
    // exist, leads to the animation.
    const bool hiding = pos && (pos->flags & SWP_HIDEWINDOW) && LayeredWindowsSupported;
    if (hiding) RgnChanged = true;
    CallSavedProc(Message);
    if (hiding) {
        if (DialogAnimationPlays(DialogHideAnimation(Manager()))) {
            PlayDialogHideAnimation(this);
            HideWindowLayered(CtrlHandle, false);
        }
        // The border form is a window of its own and would stay on screen after the dialog has
        // gone.
        UpdateBorderForm(false);
    } else if (BorderFormVisible() && !(FormState & kFormStateBlendMoving)) {
        BorderForm->UpdateExBordersPos(false, 255);
    }
    return true;
}

bool TacDialogWnd::WMCommand(TMessage& Message) {
    // WParam is compared whole, so the notification code in its high word must be 0, a plain
    // click: IDCANCEL is 2, while the same control with code 1 gives 65538 and is not taken.
    if ((Message.WParam != WPARAM(IDCANCEL) && Message.WParam != WPARAM(IDYES)) || !DialogAnimationPlays(DialogHideAnimation(Manager())))
        return false;
    PaintDialogImage(this, SkinData->FCacheBmp, true);
    if (BorderForm) {
        if (BorderForm->AForm && BorderForm->AForm->HandleAllocated()) {
            const HWND border = BorderForm->AForm->Handle();
            // The border window takes over the dialog's picture, so it must first lose the region
            // that cuts it to the frame.
            SetWindowRgn(border, nullptr, FALSE);
            SetLayeredBitmap(border, SkinData->FCacheBmp, 255);
        }
        BorderForm->ExBorderShowing = true;
        // The saved procedure may close the dialog, so the picture had to be ready before this
        // call. The true below keeps the command from reaching it twice.
        CallSavedProc(Message);
        return true;
    }
    // The new cover is made before the old one is deleted, since the arguments of exchange are
    // evaluated first. The command itself still goes to the base class.
    delete std::exchange(CoverForm, MakeCoverForm(CtrlHandle));
    return false;
}

void TacDialogWnd::WMNCPaint(TMessage& Message) {
    RefreshGeometry();
    Caption = GetWndText(CtrlHandle);
    // The border form exists but is not on screen yet, as on the first frame paint of a dialog.
    // During an animation it is left alone.
    if (BorderForm && BorderForm->AForm && !BorderFormVisible() && !AnimationInProgress) {
        if (IsDwmCompositionEnabled()) {
            UpdateDialogRgn(false);
            BorderForm->UpdateExBordersPos(true, 255);
            SetFocus(CtrlHandle);
        } else {
            BorderForm->UpdateExBordersPos(false, 255);
        }
    }
    Ac_WMNCPaint(Message);
    Message.Result = 1;
}

void TacDialogWnd::WMNCLButtonDblClk(const TMessage& Message) {
    if (Message.WParam == HTCAPTION) {
        if (EnabledMax() || EnabledRestore()) {
            // From a minimized or maximized state a double click restores; otherwise it maximizes.
            // The command goes through WM_SYSCOMMAND, so PostProcess sees it as well.
            const bool restore = IsZoomed(CtrlHandle) || IsIconic(CtrlHandle);
            SendMessageW(CtrlHandle, WM_SYSCOMMAND, restore ? SC_RESTORE : SC_MAXIMIZE, 0);
            // SendMessageW returns after the size has changed, so the menu items are set by the
            // new state.
            SystemMenu->UpdateItems();
        }
    } else if (Message.WParam == HTSYSMENU) {
        SendMessageW(CtrlHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

// --- Unit routines ----------------------------------------------------------------------------

void SendMsgToChildWnds(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // The children work on this local message, so anything they answer is dropped.
    TMessage message{Msg, WParam, LParam, 0};
    SendToChildWindows(Wnd, message);
}

void ExcludeChildRects(HDC DC, HWND Wnd, int OffsetX, int OffsetY) {
    // A callback for EnumChildWindows cannot capture, so its data travels as a pointer in the
    // LPARAM. The structure may be local because the enumeration ends before the call returns.
    struct TExclude {
        HDC dc;
        HWND parent;
        int dx, dy;
        std::vector<RECT> rects; // device coordinates
    } exclude{DC, Wnd, OffsetX, OffsetY, {}};
    EnumChildWindows(
        Wnd,
        [](HWND child, LPARAM data) -> BOOL {
            auto* e = reinterpret_cast<TExclude*>(data);
            // The enumeration also yields grandchildren. They lie inside a direct child that is
            // excluded anyway, so only visible direct children count.
            if (GetParent(child) != e->parent || !IsWindowVisible(child)) return TRUE;
            const DWORD style = DWORD(GetWindowLongW(child, GWL_STYLE));
            // Group boxes and tab-stop statics are painted over the dialog's background.
            if ((style & 7) == 7) return TRUE;
            if ((style & WS_TABSTOP) && SameText(GetWndClassName(child), u"static")) return TRUE;
            RECT r{};
            GetWindowRect(child, &r);
            // Two points are mapped together as one rectangle, which also keeps left and right in
            // order for a mirrored parent.
            MapWindowPoints(nullptr, e->parent, reinterpret_cast<POINT*>(&r), 2);
            // The offset leads from the client area to the origin the DC is drawn with: a child at
            // 10, 20 to 110, 45 with an offset of 8, 31 becomes 18, 51 to 118, 76.
            POINT corners[2] = {{r.left + e->dx, r.top + e->dy}, {r.right + e->dx, r.bottom + e->dy}};
            // Clip regions are in device units, so the corners are converted by the DC's mapping.
            // That mapping may flip an axis, hence the smaller and larger values picked below.
            LPtoDP(e->dc, corners, 2);
            e->rects.push_back(RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                                    std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)});
            return TRUE;
        },
        LPARAM(&exclude));
    // One exclusion of them all: the clip is worked out once, not once per child.
    if (exclude.rects.empty()) return;
    const HRGN children = CreateRectRgn(0, 0, 0, 0);
    const HRGN one = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : exclude.rects) {
        SetRectRgn(one, r.left, r.top, r.right, r.bottom);
        CombineRgn(children, children, one, RGN_OR);
    }
    // RGN_DIFF takes the children out of the clip the DC already has. The DC works with a copy, so
    // both regions can be deleted right away.
    ExtSelectClipRgn(DC, children, RGN_DIFF);
    DeleteObject(HGDIOBJ(one));
    DeleteObject(HGDIOBJ(children));
}

String GetWndText(HWND Wnd) { return WrappedWindowText(Wnd); }
