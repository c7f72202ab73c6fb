// The caption buttons and mouse of a skinned dialog: the hit test of its
// title band, hot and pressed buttons and their repainting, the presses and
// releases on the caption, the system menu, and translucent dragging.

#include "skinning/dialogs/DialogCaption.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/Types.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/FormEffects.h"
#include "skinning/forms/FormTimers.h"
#include "skinning/dialogs/DialogSystemMenu.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/forms/BorderDrag.h"
#include "skinning/forms/CaptionButtons.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/MaskPainter.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"

// Set by SetPressedHT and cleared when SetHotHT moves to another code. Ac_WMLButtonUp reads it to
// tell whether a release follows a press on the caption. One flag serves all dialogs.
bool DialogCaptionBtnPressed = false;

namespace {

// PaintMaskGlyph's modes: as drawn, and dimmed for a disabled button or an inactive dialog.
constexpr int kRepaintGlyphPlain = 1, kRepaintGlyphDimmed = 2;

// Gives null for a manager without skin data too, so callers need only one check before they use
// its masks.
TsSkinManager* DialogSkinManager(const TacDialogWnd& dialog) {
    TsSkinManager* manager = dialog.Manager();
    return manager && manager->SkinData ? manager : nullptr;
}

// The window and the wrapper on it still exist (a command may have closed the dialog).
bool StillWrapped(HWND window, const TacDialogWnd* dialog) {
    return IsWindow(window) && GetWndWrapper(window) == dialog;
}

// Where the window's top-left corner lies in the cached image.
TPoint ImageOrigin(TacDialogWnd& dialog) {
    // Without a border form the image starts at the window's own corner. With one it also holds
    // the shadow and the extra border, so window points must be shifted before they are compared
    // with button rectangles.
    if (!dialog.BorderForm) return {};
    const TRect shadow = dialog.ShadowSize();
    return {shadow.Left + ExBorderDelta(dialog.BorderForm), shadow.Top + ExTitleDelta(dialog.BorderForm)};
}

// Compares addresses, so the argument must be the dialog's own button and not a copy; whatever is
// not close, maximize or minimize counts as help.
int HitCodeOf(TacDialogWnd& dialog, const TsCaptionButton& button) {
    if (&button == &dialog.ButtonClose) return HTCLOSE;
    if (&button == &dialog.ButtonMax) return HTMAXBUTTON;
    if (&button == &dialog.ButtonMin) return HTMINBUTTON;
    return HTHELP;
}

// The caption buttons that show, from the right, in the order PaintBorderIcons places them.
struct TShownButtons {
    TsCaptionButton* Items[4] = {};
    int Count = 0;
};

TShownButtons ShownButtons(TacDialogWnd& dialog) {
    TShownButtons shown;
    // The close button decides for all: without it the list is empty, whatever the other buttons
    // say.
    if (!dialog.VisibleClose()) return shown;
    shown.Items[shown.Count++] = &dialog.ButtonClose;
    if (dialog.VisibleMax()) shown.Items[shown.Count++] = &dialog.ButtonMax;
    if (dialog.VisibleMin()) shown.Items[shown.Count++] = &dialog.ButtonMin;
    // Hidden buttons leave no gap: with only close and help showing, help is Items[1] and
    // TitleButtonAt reports it as 2.
    if (dialog.VisibleHelp()) shown.Items[shown.Count++] = &dialog.ButtonHelp;
    return shown;
}

// What a press on the button would do: its own code, or HTCAPTION while it is disabled.
// An iconic dialog's minimize place restores it whenever restoring is allowed.
int PressCodeOf(TacDialogWnd& dialog, TsCaptionButton& button) {
    switch (const int code = HitCodeOf(dialog, button)) {
        case HTMAXBUTTON: return dialog.EnabledMax() || dialog.EnabledRestore() ? code : HTCAPTION;
        case HTMINBUTTON:
            return dialog.EnabledMin() || (IsIconic(dialog.CtrlHandle) && dialog.EnabledRestore()) ? code : HTCAPTION;
        default: return code;
    }
}

// The glyph a button is drawn with and whether it counts as enabled, as the
// whole image draws it: a zoomed dialog's maximize and an iconic one's
// minimize button show the restore glyph.
struct TButtonLook {
    int Mask = -1;
    bool Enabled = true;
};

TButtonLook LookOf(TacDialogWnd& dialog, TsCaptionButton& button) {
    // The restore glyph goes with EnabledRestore, so a zoomed dialog that may not be maximized can
    // still show an enabled button.
    const auto restore = [&] {
        return TButtonLook{dialog.RestoreGlyphMask(), dialog.EnabledRestore()};
    };
    switch (HitCodeOf(dialog, button)) {
        case HTMAXBUTTON:
            if (IsZoomed(dialog.CtrlHandle)) return restore();
            return {button.ImageIndex, dialog.EnabledMax()};
        case HTMINBUTTON:
            if (IsIconic(dialog.CtrlHandle)) return restore();
            return {button.ImageIndex, dialog.EnabledMin()};
        case HTCLOSE: return {button.ImageIndex, dialog.EnabledClose()};
        default: return {button.ImageIndex, true};
    }
}

// The clean title under R, taken from the title strip kept without buttons.
void RestoreTitleUnder(TacDialogWnd& dialog, TBitmap* image, const TRect& r) {
    // The strip is built on first need and can still be missing or empty afterwards, in which case
    // the image keeps its old pixels.
    if (!dialog.TitleBG) dialog.MakeTitleBG();
    TBitmap* title = dialog.TitleBG;
    if (!title || title->Empty()) return;
    // Source and target share their coordinates, so one clipping serves both. A rectangle from 190
    // to 220 on a title 200 wide copies the 10 columns from 190 to 199.
    const int left = std::max(r.Left, 0), top = std::max(r.Top, 0);
    const int right = std::min(r.Right, title->Width()), bottom = std::min(r.Bottom, title->Height());
    if (right <= left || bottom <= top) return;
    BitBlt(image->Canvas()->Handle(), left, top, right - left, bottom - top, title->Canvas()->Handle(), left, top,
           SRCCOPY);
}

// The rectangle R of the cached image onto the screen.
void ShowImageRect(TacDialogWnd& dialog, TBitmap* image, const TRect& r) {
    if (TacBorderFormCore* border = dialog.BorderForm) {
        // A layered border form is given the whole image; R matters only for the direct copy
        // below.
        if (border->AForm) SetLayeredBitmap(border->AForm->Handle(), image, 255);
        return;
    }
    // The window DC includes the frame and has its origin at the window's corner, which is also
    // the image's origin when there is no border form.
    const HDC dc = GetWindowDC(dialog.CtrlHandle);
    const int saved = SaveDC(dc);
    BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), image->Canvas()->Handle(), r.Left, r.Top, SRCCOPY);
    RestoreDC(dc, saved);
    ReleaseDC(dialog.CtrlHandle, dc);
}

// The result is only borrowed from the manager's effects and must not be freed. It is null when
// the manager or its effects are missing.
TacBlendOnMoving* BlendOnMovingOf(const TacDialogWnd& dialog) {
    TsSkinManager* manager = dialog.Manager();
    return manager && manager->AnimEffects ? manager->AnimEffects->BlendOnMoving.get() : nullptr;
}

// Where the move loop starts from: the pointer at the press being handled
// (the cursor may be further on, with input still queued).
LPARAM PressLParam() { return LPARAM(GetMessagePos()); }

void SetLayeredStyle(HWND window, bool layered) {
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    SetWindowLongW(window, GWL_EXSTYLE, layered ? exStyle | LONG(WS_EX_LAYERED) : exStyle & ~LONG(WS_EX_LAYERED));
}

void SendSysCommand(HWND window, WPARAM command) { SendMessageW(window, WM_SYSCOMMAND, command, 0); }

// A dialog fades to the manager's blend value in 30 steps.
constexpr int kDialogBlendSteps = 30;

void FreeMoveTimer(TacDialogWnd& dialog) {
    if (!dialog.MoveTimer) return;
    dialog.MoveTimer->CurrentBlendValue = 255;
    // The field is emptied before the timer is deleted, so nothing that runs during the deletion
    // finds a dangling pointer there.
    delete std::exchange(dialog.MoveTimer, nullptr);
}

} // namespace

// Updates one button without rebuilding the whole image: the buttonless title is copied over its
// rectangle, the glyph for its state is drawn on top, and the result is shown. Without the first
// step the old glyph would remain under the new one.
void RepaintDialogButtonAtOnce(TacDialogWnd& Dialog, TsCaptionButton& Button) {
    TsSkinManager* manager = DialogSkinManager(Dialog);
    TBitmap* image = Dialog.SkinData ? Dialog.SkinData->FCacheBmp : nullptr;
    if (!manager || !image || image->Empty() || Button.State == -1) return;
    const TRect& r = Button.Rect;
    // A button that has been pushed into the system icon's place is not drawn. With a frame of 8
    // and an icon 16 wide, a left edge of 24 or less is skipped.
    if (r.Left <= FormFrameWidth(Dialog.CtrlHandle, Dialog.BorderForm, true) + GetSystemMetrics(SM_CXSMICON)) return;
    const TButtonLook look = LookOf(Dialog, Button);
    RestoreTitleUnder(Dialog, image, r);
    if (manager->IsValidImgIndex(look.Mask)) {
        // In an inactive dialog only buttons at rest are dimmed; a hot or pressed one is drawn
        // plain unless it is disabled.
        const bool dimmed = !look.Enabled || (!Dialog.FormActive() && Button.State == 0);
        // The glyph's key-coloured pixels keep the title under them.
        PaintMaskGlyph(image, r.TopLeft(), Button.State, MakeCacheInfo(image, 0, 0), manager->ma[size_t(look.Mask)],
                       dimmed ? kRepaintGlyphDimmed : kRepaintGlyphPlain);
    }
    ShowImageRect(Dialog, image, r);
    // The glow belongs to the hot state alone, so any other state takes it away.
    if (Button.State != 1 && Button.GlowID >= 0) HideGlow(Button.GlowID);
}

// Returns the 1-based position in ShownButtons, or 0 for none. Only x is tested, as HTProcess has
// already matched the height of the band. With an image origin of 10, x = 90 becomes 100 and hits
// a button spanning 100 to 120, whose right edge is excluded.
int TacDialogWnd::TitleButtonAt(int x) {
    const int imageX = x + ImageOrigin(*this).X;
    const TShownButtons shown = ShownButtons(*this);
    for (int i = 0; i < shown.Count; ++i) {
        const TRect& r = shown.Items[i]->Rect;
        if (imageX >= r.Left && imageX < r.Right) return i + 1;
    }
    return 0;
}

bool TacDialogWnd::AboveBorder(TMessage& Message) {
    const TPoint p = CursorToPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    // The margins differ: in a window 400 wide, x from 2 to 395 is inside and 396 is already
    // outside.
    const bool outside = p.X < 2 || p.Y < 2 || p.X >= WndSize.cx - 4 || p.Y >= WndSize.cy - 4;
    if (outside) SetHotHT(0, true);
    return outside;
}

int TacDialogWnd::HTProcess(TMessage& Message) {
    const TPoint p = CursorToPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    const int captionHeight = CaptionHeight(true);
    // A dialog without a caption has no button band.
    if (captionHeight > 0) {
        const int buttonHeight = ButtonHeight(ButtonClose.ImageIndex);
        // With a border of 4, a caption of 24 and a button height of 18 the band starts at (4 + 24
        // - 18) / 2 = 5 and reaches 23, both ends included.
        const int bandTop = (BorderHeight() + captionHeight - buttonHeight) / 2;
        if (p.Y >= bandTop && p.Y <= bandTop + buttonHeight) {
            const int iconLeft = FormFrameWidth(CtrlHandle, BorderForm, true);
            if (p.X >= iconLeft && p.X < iconLeft + GetSystemMetrics(SM_CXSMICON)) {
                SetHotHT(HTSYSMENU, true);
                return HTSYSMENU;
            }
            const int position = TitleButtonAt(p.X);
            if (position < 1) return HTCAPTION;
            // A disabled button can come back as HTCAPTION, which Ac_WMNCHitTest then treats like
            // the bare caption, so that no button stays hot.
            const int code = PressCodeOf(*this, *ShownButtons(*this).Items[position - 1]);
            SetHotHT(code, true);
            return code;
        }
    }
    // HTTRANSPARENT makes Windows go on to the windows of the same thread that lie underneath.
    if (IsZoomed(CtrlHandle) && AboveBorder(Message)) return HTTRANSPARENT;
    // Nothing here claimed the point, so the result the message came in with is returned. A result
    // of 0 is HTNOWHERE, which makes Ac_WMNCHitTest ask the saved procedure.
    return int(Message.Result);
}

void TacDialogWnd::Ac_WMNCHitTest(TMessage& Message) {
    const int code = HTProcess(Message);
    if (code == HTNOWHERE || code == HTCAPTION) {
        CallSavedProc(Message);
        SetHotHT(0, true);
        return;
    }
    Message.Result = code;
}

void TacDialogWnd::SetHotHT(int i, bool Repaint) {
    // Hit tests repeat while the pointer moves. Returning here keeps the pressed look and
    // DialogCaptionBtnPressed as long as the pointer stays on the pressed button.
    if (i == CurrentHT) return;
    const int previous = CurrentHT;
    // The state must change before the repaint, which draws from it. Going from close to maximize,
    // close is set to 0 and repainted, then maximize is set to 1 and repainted.
    if (TsCaptionButton* button = ButtonOfHT(previous)) button->State = 0;
    if (Repaint && previous != 0) RepaintButton(previous);
    CurrentHT = i;
    if (TsCaptionButton* button = ButtonOfHT(i)) button->State = 1;
    DialogCaptionBtnPressed = false;
    if (Repaint) RepaintButton(i);
}

void TacDialogWnd::SetPressedHT(int i) {
    // Another button may still be hot when the press arrives; it is put back to rest first, so
    // that two buttons never stay lit.
    if (i != CurrentHT) {
        const int previous = CurrentHT;
        if (TsCaptionButton* button = ButtonOfHT(previous)) button->State = 0;
        RepaintButton(previous);
    }
    CurrentHT = i;
    if (TsCaptionButton* button = ButtonOfHT(i)) {
        // A maximize button that can neither maximize nor restore a zoomed dialog keeps its
        // present look, although the press is still recorded below.
        const bool pressable =
            i != HTMAXBUTTON || EnabledMax() || (IsZoomed(CtrlHandle) && EnabledRestore());
        if (pressable) button->State = 2;
    }
    DialogCaptionBtnPressed = true;
    RepaintButton(i);
}

void TacDialogWnd::RepaintButton(int i) {
    TsCaptionButton* button = ButtonOfHT(i);
    if (!button) return;
    TsSkinManager* manager = DialogSkinManager(*this);
    // With glowing allowed the new look is left to an animation for the button's state, and
    // nothing is drawn directly. A state of -1 is skipped on both ways.
    if (manager && manager->Effects && manager->Effects->AllowGlowing()) {
        switch (button->State) {
            case -1: break;
            case 1: StartButtonAnimation(*button, 1, 10, this, nullptr, true); break;
            case 2: StartButtonAnimation(*button, 2, 1, this, nullptr, true); break;
            default: StartButtonAnimation(*button, 0, 10, this, nullptr, false); break;
        }
        return;
    }
    RepaintDialogButtonAtOnce(*this, *button);
}

void TacDialogWnd::DropSysMenu(int x, int y) {
    if (!SystemMenu) return;
    SystemMenu->UpdateItems();
    SystemMenu->SetWindowHandle(CtrlHandle);
    SystemMenu->Popup(x, y);
}

// Handles a press on the frame. Buttons are only marked here, and their command waits for
// Ac_WMLButtonUp; the system icon opens the menu at once, and a caption press may start a drag.
void TacDialogWnd::Ac_WMNCLButtonDown(TMessage& Message) {
    const int code = int(Message.WParam);
    switch (code) {
        case HTSYSMENU: {
            SetHotHT(0, true);
            RECT window{};
            GetWindowRect(CtrlHandle, &window);
            // The menu takes screen coordinates. For a window at (100, 50) with a frame of 8, a
            // border of 4 and a small icon 16 high it opens at (108, 70).
            DropSysMenu(FormFrameWidth(CtrlHandle, BorderForm, true) + window.left,
                        BorderHeight() + window.top + GetSystemMetrics(SM_CYSMICON));
            return;
        }
        case HTMINBUTTON:
        case HTMAXBUTTON:
        case HTCLOSE:
        case HTHELP:
        case int(kHitMDIClose):
        case int(kHitMDIRestore):
        // The press is not passed to the saved procedure, whose default handling would track the
        // button itself and take the release away from Ac_WMLButtonUp.
        case int(kHitMDIMinimize): SetPressedHT(code); return;
        default: break;
    }
    if (IsIconic(CtrlHandle)) {
        // The platform's move loop starts from the press point it is given.
        SendMessageW(CtrlHandle, WM_SYSCOMMAND, kSysCommandDragMove, Message.LParam);
        return;
    }
    SetHotHT(0, true);
    if (IsZoomed(CtrlHandle)) {
        const TPoint p = CursorToPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        if (p.Y < BorderHeight() + CaptionHeight(true)) {
            // A zoomed dialog stays where it is: a press on its caption only brings it forward.
            if (GetActiveWindow() != CtrlHandle) SetFocus(CtrlHandle);
            return;
        }
    }
    const TacBlendOnMoving* blend = BlendOnMovingOf(*this);
    // A blend value of 255 means fully opaque, so such a drag goes to the ordinary handling below.
    if (code == HTCAPTION && blend && blend->Active && blend->BlendValue < 255) {
        // The active look has to be painted before the drag, because StartBlendOnMoving does not
        // return until the move loop has ended.
        SkinData->BGChanged = true;
        FFormActive = true;
        PaintAll();
        StartBlendOnMoving(this);
        return;
    }
    CallSavedProc(Message);
}

void TacDialogWnd::Ac_WMLButtonUp(TMessage& Message) {
    // Kept in a local because the commands below can free the wrapper, and CtrlHandle with it.
    const HWND window = CtrlHandle;
    // A client-area release carries key states, not a hit code.
    const int code = Message.Msg == WM_LBUTTONUP ? HTCLIENT : int(Message.WParam);
    // Read before any SetHotHT call, since that clears the flag when the hot code changes.
    const bool pressed = DialogCaptionBtnPressed;
    switch (code) {
        case HTMINBUTTON: {
            if (!pressed) {
                SetHotHT(0, true);
                break;
            }
            TPoint p = CursorToPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
            const TPoint origin = ImageOrigin(*this);
            // Button rectangles are in image coordinates, so the release point is shifted by the
            // image's origin before the test.
            p = TPoint{p.X + origin.X, p.Y + origin.Y};
            // A release away from the minimize button sends no command and goes to the saved
            // procedure.
            if (!ButtonMin.Rect.Contains(p)) {
                CallSavedProc(Message);
                break;
            }
            SetHotHT(0, true);
            // On an iconic dialog this place holds the restore button, so the command is turned
            // round.
            SendSysCommand(window, IsIconic(window) ? SC_RESTORE : SC_MINIMIZE);
            break;
        }
        case HTMAXBUTTON:
            if (IsIconic(window) && !EnabledMax()) break;
            SetHotHT(0, true);
            if (!pressed) break;
            SendSysCommand(window, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE);
            // The command runs to its end inside SendMessageW and may have closed the dialog, so
            // members are touched only after this check.
            if (StillWrapped(window, this) && SystemMenu) SystemMenu->UpdateItems();
            break;
        case HTCLOSE:
            if (!pressed) break;
            ButtonClose.State = 0;
            SetHotHT(0, true);
            SendSysCommand(window, SC_CLOSE);
            // Closing may have freed the dialog and this wrapper with it.
            if (!StillWrapped(window, this)) break;
            // The dialog is still there, for instance because closing was refused or only hid it,
            // so what the press left running is stopped.
            KillAnimations();
            if (IsWindowVisible(window)) SetHotHT(0, true);
            break;
        case HTHELP:
            if (!pressed) {
                SetHotHT(0, true);
                break;
            }
            SendSysCommand(window, SC_CONTEXTHELP);
            if (!StillWrapped(window, this)) break;
            SetHotHT(0, true);
            if (SystemMenu) SystemMenu->UpdateItems();
            SendMessageW(window, WM_NCPAINT, 0, 0);
            break;
        default: CallSavedProc(Message); break;
    }
    // Touches only the message and no member, as the wrapper may be gone by now.
    Message.WParam = 0;
}

void TacDialogWnd::StartMoveBlending() { StartBlendOnMoving(this); }

// Runs a whole translucent drag: it creates the fade timer, prepares the windows, sends the move
// command and waits for it, then calls StopBlendOnMoving. With a border form that form is dragged
// in the dialog's place; without one the dialog itself becomes layered and moves.
void StartBlendOnMoving(TacDialogWnd* Dialog) {
    const TacBlendOnMoving* blend = Dialog ? BlendOnMovingOf(*Dialog) : nullptr;
    // The state bit stays set for the length of the drag and keeps a second start from nesting
    // inside the move loop.
    if (!blend || !blend->Active || (Dialog->FormState & kFormStateBlendMoving)) return;
    Dialog->FormState |= kFormStateBlendMoving;
    const HWND window = Dialog->CtrlHandle;
    delete Dialog->MoveTimer;
    auto* timer = new TacMoveTimer(&Application());
    Dialog->MoveTimer = timer;
    timer->CurrentBlendValue = 255;
    timer->BorderForm = Dialog->BorderForm;
    timer->FormHandle = window;
    timer->BlendValue = blend->BlendValue;
    // For a blend value of 105 the step is (255 - 105) / 30 = 5. The division drops the remainder,
    // so 200 gives 55 / 30 = 1.
    timer->BlendStep = uint8_t((255 - blend->BlendValue) / kDialogBlendSteps);
    timer->SetInterval(kFadeIntervalMs);
    if (TacBorderFormCore* border = Dialog->BorderForm) {
        border->UpdateExBordersPos(true, 255);
        border->ExBorderShowing = true;
        const HWND borderWindow = border->AForm ? border->AForm->Handle() : nullptr;
        // Puts the dialog directly behind the border form without moving, resizing or redrawing
        // it.
        SetWindowPos(window, borderWindow, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
        // The dialog stays in place unseen while the border form shows it moving.
        SetLayeredBitmap(window, Dialog->SkinData->FCacheBmp, 0);
        // Must come before the move command, which returns only when the drag is over; the timer
        // ticks inside the move loop.
        timer->SetEnabled(true);
        if (borderWindow) SendMessageW(borderWindow, WM_SYSCOMMAND, kSysCommandDragMove, PressLParam());
    } else {
        // The cover hides the dialog while it turns layered and paints itself again.
        std::unique_ptr<TForm> cover(MakeCoverForm(window));
        SetLayeredStyle(window, true);
        // A window that has just become layered is not shown until its attributes are set, so it
        // starts fully opaque.
        SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        cover.reset();
        timer->SetEnabled(true);
        SendMessageW(window, WM_SYSCOMMAND, kSysCommandDragMove, PressLParam());
    }
    // The dialog can be closed during the drag. StillWrapped only compares the pointer and never
    // reads through it, so the test also works for a freed wrapper.
    if (StillWrapped(window, Dialog)) StopBlendOnMoving(Dialog);
}

void StopBlendOnMoving(TacDialogWnd* Dialog) {
    if (!Dialog) return;
    const HWND window = Dialog->CtrlHandle;
    const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW;
    TacBorderFormCore* border = Dialog->BorderForm;
    if (border) {
        const HWND borderWindow = border->AForm ? border->AForm->Handle() : nullptr;
        if (borderWindow) {
            // Brings the border form back to full opacity, whatever value the fade had reached.
            SetLayeredBitmap(borderWindow, Dialog->SkinData->FCacheBmp, 255);
            RECT at{};
            GetWindowRect(borderWindow, &at);
            const TRect shadow = Dialog->ShadowSize();
            // Only the border form was moved, so the dialog now follows it. With the form at 300,
            // a shadow of 20 and a border delta of 4, the dialog's left edge goes to 324.
            SetWindowPos(window, nullptr, at.left + shadow.Left + ExBorderDelta(border),
                         at.top + shadow.Top + ExTitleDelta(border), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
        }
        Dialog->FormState &= ~kFormStateBlendMoving;
        // The dialog was given an alpha of 0 at the start of the drag; without the layered style
        // it becomes visible again.
        SetLayeredStyle(window, false);
        SetFocus(window);
        RedrawWindow(window, nullptr, nullptr, redraw);
        Sleep(40);
        // The border form stays in front while the dialog redraws and during the pause, and only
        // then goes behind it.
        if (borderWindow)
            SetWindowPos(borderWindow, window, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
        FreeMoveTimer(*Dialog);
        border->ExBorderShowing = false;
        border->UpdateExBordersPos(true, 255);
        return;
    }
    const std::unique_ptr<TForm> cover(MakeCoverForm(window));
    // Without the layered style the dialog is opaque again at once, however far the fade had come.
    SetLayeredStyle(window, false);
    UpdateWindow(window);
    if (Dialog->MoveTimer) Dialog->MoveTimer->SetEnabled(false);
    SetFocus(window);
    RedrawWindow(window, nullptr, nullptr, redraw);
    Dialog->FormState &= ~kFormStateBlendMoving;
    // Also empties MoveTimer, so the next drag finds no old timer to delete.
    FreeMoveTimer(*Dialog);
}
