// The minimize and restore animation of a skinned form: the form's picture,
// taken when the minimize starts, shrinks and fades toward the task bar in
// StepCount steps of 15 ms, shown in a layered window (the border window, or
// a cover window made for the run) while the form itself is transparent; a
// restore plays the same steps backwards from wherever the picture stands.

#include "skinning/forms/FormTimers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/toplevel/TaskBar.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayeredWindows.h"
#include "skinning/forms/FormAnimationSteps.h"
#include "skinning/forms/FormEffects.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"

// Drives one picture window through a minimize and back again. InitData measures the form and
// prepares the steps, UpdateDstRect turns the target into a move per tick, and TimeHandler picks
// MinimizeStep or RestoreStep from the provider's FormState. Both steps share the current
// rectangle and alpha, so a run that is interrupted can turn round where it stands. Alpha, not a
// step counter, ends a run: 0 leads to EndMinimize, and the form's own alpha leads to EndRestore.
// The window belongs to the border form if there is one, otherwise to this timer.
RTL_PUBLISHED_NONE(TacMinTimer);

namespace {

// The provider's marks of a running minimize and of a running restore.
constexpr uint32_t kMinimizeRunning = 0x100;
constexpr uint32_t kRestoreRunning = 0x400;

// The task bar's sides.
constexpr uint32_t kTaskBarLeft = 1, kTaskBarTop = 2, kTaskBarRight = 4, kTaskBarBottom = 8;

// The picture goes behind the task bar, and back to the top at the end.
constexpr UINT kBehindTaskBarFlags =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
static_assert(kBehindTaskBarFlags == 0x65B);
constexpr UINT kOnTopFlags =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
// This is 0x65B without SWP_SHOWWINDOW, 0x40: changing the order at the end does not show a window
// that is hidden.
static_assert(kOnTopFlags == 0x61B);
constexpr UINT kRestoredRedraw = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;
static_assert(kRestoredRedraw == 0x583);
// How long the restored form waits before it takes the focus.
constexpr uint32_t kFocusDelayMs = 20;

// Clears the one style bit and keeps the others. Without it the form is drawn as an ordinary
// opaque window again.
void RemoveLayeredStyle(HWND window) {
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~LONG(WS_EX_LAYERED));
}

HWND FormWindowOf(TForm* form) { return form && form->HandleAllocated() ? form->Handle() : nullptr; }

} // namespace

TacMinTimer::TacMinTimer(TsSkinProvider* owner) : TacThreadedTimer(owner, true) {
    // InitData needs no SavedImage, which starts out empty; until a picture is put in, ShowFrame
    // skips the stretching.
    InitData();
    SavedImage = new TBitmap();
}

TacMinTimer::~TacMinTimer() {
    FreeCover();
    delete SavedImage;
    delete AlphaBmp;
}

void TacMinTimer::FreeCover() {
    // The border form's window is not ours to delete, so it is just let go. A window that differs
    // from it was made by InitData and is freed.
    if (AnimForm && (!BorderForm || AnimForm != BorderForm->AForm)) delete AnimForm;
    AnimForm = nullptr;
}

void TacMinTimer::InitData() {
    SetInterval(kMinimizeIntervalMs);
    sp = dynamic_cast<TsSkinProvider*>(FOwner);
    if (!sp || !sp->Form) return;
    BorderForm = sp->BorderForm;
    TForm* form = sp->Form;
    AlphaFrom = form->AlphaBlend() ? form->AlphaBlendValue() : 255;
    TsSkinManager* manager = sp->SkinData()->SkinManager();
    const int time = manager && manager->AnimEffects ? manager->AnimEffects->Minimizing->Time : 0;
    // 200 ms in steps of 15 give 13 steps. The minimum of 1 covers a missing setting and times
    // under 15 ms.
    StepCount = std::max(time / int(kMinimizeIntervalMs), 1);
    AlphaOrigin = AlphaFrom;
    // On the first run the alpha starts at the form's own, which leads into the measuring branch
    // below.
    if (!FormHandle) {
        FormHandle = form->Handle();
        CurrentAlpha = AlphaFrom;
    }
    // A completed minimize starts its restore from the target rectangle. A fully visible form is
    // measured afresh. Between the two, in an interrupted run, neither branch applies, and the
    // current rectangle and steps are kept.
    if (CurrentAlpha == 0 && Minimized) {
        CurLeft = RectTo.Left, CurTop = RectTo.Top, CurRight = RectTo.Right, CurBottom = RectTo.Bottom;
    } else if (CurrentAlpha >= AlphaFrom) {
        const HWND host = BorderForm && BorderForm->AForm ? FormWindowOf(BorderForm->AForm) : FormHandle;
        RectFrom = formanimation::WindowBounds(host);
        XFrom = RectFrom.Left + RectFrom.Width() / 2;
        YFrom = RectFrom.Top + RectFrom.Height() / 2;
        UpdateDstRect();
        CurLeft = RectFrom.Left, CurTop = RectFrom.Top, CurRight = RectFrom.Right, CurBottom = RectFrom.Bottom;
    }
    // One step fewer than StepCount lets the alpha run out around the last step: from 255 in 13
    // steps it drops by 255 / 12 = 21.25 a tick. The inner max avoids dividing by zero for a
    // single step.
    BlendStep = double(AlphaFrom - AlphaTo) / std::max(1, StepCount - 1);
    if (!AlphaBmp) AlphaBmp = CreateBmp32(RectFrom.Width(), RectFrom.Height()).release();
    else AlphaBmp->SetSize(RectFrom.Width(), RectFrom.Height());
    if (BorderForm) {
        AnimForm = BorderForm->AForm;
        return;
    }
    // A cover of an earlier run is freed before its pointer is overwritten.
    FreeCover();
    AnimForm = MakeCoverForm(FormHandle);
    if (AnimForm) SetWindowRgn(AnimForm->Handle(), nullptr, FALSE);
}

void TacMinTimer::UpdateDstRect() {
    // XFrom and YFrom must be set before this, because GetRectTo and the moves below use them.
    RectTo = GetRectTo();
    XTo = RectTo.Left + RectTo.Width() / 2;
    YTo = RectTo.Top + RectTo.Height() / 2;
    const int steps = std::max(StepCount, 1);
    DeltaX = double(XTo - XFrom) / steps;
    DeltaY = double(YTo - YFrom) / steps;
    // Halved because both sides close in on the centre. With a width of 800 going to 0, the centre
    // from 400 to 600 and 10 steps, DeltaX is 20 and DeltaW is 40: the left side moves by 60 and
    // the right by -20, and both reach 600.
    DeltaW = double(RectFrom.Width() - RectTo.Width()) / (2 * steps);
    DeltaH = double(RectFrom.Height() - RectTo.Height()) / (2 * steps);
    AlphaTo = 0;
}

TRect TacMinTimer::GetRectTo() {
    // The button's place is published on the form's own window: it needs no
    // task-bar window, which is another program's here.
    if (!IsDwmCompositionEnabled()) {
        TRect button;
        FindTaskBarButtonRect(button);
        if (button.Width() > 0 && button.Height() > 0) return button;
    }
    const HWND taskBar = FindTaskBarWindow();
    // Without a task-bar window the picture shrinks toward the screen's origin.
    if (!taskBar) return TRect{0, 0, 0, 0};
    const TRect bar = formanimation::WindowBounds(taskBar);
    // The side is judged from the bar's corner and shape. A bar of 1920 by 40 at 0, 0 is at the
    // top, one of 60 by 1080 there is at the left, and one starting at 1860, 0 is at the right. At
    // 0, 1040 it is at the bottom.
    if (bar.Top == 0) {
        if (bar.Left == 0) TBPosition = bar.Width() > bar.Height() ? kTaskBarTop : kTaskBarLeft;
        else TBPosition = kTaskBarRight;
    } else {
        TBPosition = bar.Left > -5 && bar.Left <= 0 ? kTaskBarBottom : kTaskBarRight;
    }
    // The target is a point of no size on the bar's inner edge, level with the form's centre, so
    // the picture moves straight toward the bar.
    switch (TBPosition) {
        case kTaskBarLeft: return TRect{bar.Right, YFrom, bar.Right, YFrom};
        case kTaskBarRight: return TRect{bar.Left, YFrom, bar.Left, YFrom};
        case kTaskBarTop: return TRect{XFrom, bar.Bottom, XFrom, bar.Bottom};
        default: return TRect{XFrom, bar.Top, XFrom, bar.Top};
    }
}

void TacMinTimer::TimeHandler() {
    // A tick that arrives while an earlier one is still at work is dropped, so the rectangle and
    // alpha are not stepped twice.
    if (InHandler || !sp) return;
    InHandler = true;
    // The running marks overrule Minimized, which lets the direction change in mid-run. With
    // neither mark set, the direction stays as it was.
    if (sp->FormState & kMinimizeRunning) Minimized = false;
    if (sp->FormState & kRestoreRunning) Minimized = true;
    if (!AnimForm) {
        SetEnabled(false);
        InHandler = false;
        return;
    }
    if (BorderForm) BorderForm->ExBorderShowing = true;
    if (!Minimized) MinimizeStep();
    else RestoreStep();
    // The flag is written after the step returns, so nothing called from a step, OnRestore
    // included, may free this timer.
    InHandler = false;
}

void TacMinTimer::ShowFrame() {
    const int width = int(std::lround(std::max(CurRight - CurLeft, 0.0)));
    const int height = int(std::lround(std::max(CurBottom - CurTop, 0.0)));
    // The bitmap keeps the size of RectFrom, and the picture shrinks inside it. A picture of 400
    // by 300 in a bitmap of 800 by 600 is drawn at 200, 150.
    const int x = (AlphaBmp->Width() - width) / 2, y = (AlphaBmp->Height() - height) / 2;
    if (width > 0 && height > 0 && !SavedImage->Empty())
        StretchBlt(AlphaBmp->Canvas()->Handle(), x, y, width, height, SavedImage->Canvas()->Handle(), 0, 0,
                   SavedImage->Width(), SavedImage->Height(), SRCCOPY);
    // The picture's centre on the current rectangle's centre.
    const TPoint at{int(std::lround((CurLeft + CurRight) / 2)) - AlphaBmp->Width() / 2,
                    int(std::lround((CurTop + CurBottom) / 2)) - AlphaBmp->Height() / 2};
    const HWND window = AnimForm->Handle();
    SetLayeredBitmap(window, AlphaBmp, CurrentAlpha, at);
    // With no task-bar window the null handle equals HWND_TOP, so the picture goes to the top
    // instead.
    SetWindowPos(window, FindTaskBarWindow(), 0, 0, 0, 0, kBehindTaskBarFlags);
}

void TacMinTimer::MinimizeStep() {
    // The picture gets smaller with each step, so the edges of the last frame have to be wiped.
    // RestoreStep can do without this, as its growing picture covers the frame before.
    for (int y = 0; y < AlphaBmp->Height(); ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(AlphaBmp->ScanLine(y)), AlphaBmp->Width(), 0u);
    CurLeft += DeltaX + DeltaW;
    CurRight += DeltaX - DeltaW;
    CurTop += DeltaY + DeltaH;
    CurBottom += DeltaY - DeltaH;
    // The rounded value is what the next tick starts from: 255 - 21.25 is stored as 234. The floor
    // of 0 keeps the byte from wrapping round.
    CurrentAlpha = uint8_t(std::max(std::lround(CurrentAlpha - BlendStep), 0L));
    if (CurrentAlpha != 0) ShowFrame();
    else EndMinimize();
}

void TacMinTimer::RestoreStep() {
    CurLeft -= DeltaX + DeltaW;
    CurRight = CurRight - DeltaX + DeltaW;
    CurTop -= DeltaY + DeltaH;
    CurBottom = CurBottom - DeltaY + DeltaH;
    CurrentAlpha = uint8_t(std::min(std::lround(CurrentAlpha + BlendStep), 255L));
    // A translucent form ends its restore at its own alpha, not at 255. The cap at 255 keeps the
    // sum within a byte.
    if (CurrentAlpha < AlphaFrom) {
        SetWindowRgn(AnimForm->Handle(), nullptr, FALSE);
        ShowFrame();
    } else {
        EndRestore();
    }
}

void TacMinTimer::EndMinimize() {
    SetEnabled(false);
    sp->fAnimating = false;
    sp->SetHotHT(0, false);
    sp->FormState &= ~kMinimizeRunning;
    RemoveLayeredStyle(FormHandle);
    if (TacBorderFormCore* border = BorderForm) {
        // AnimForm points at this same window, so it has to be cleared together with the border
        // form's pointer.
        delete border->AForm;
        border->AForm = nullptr;
        AnimForm = nullptr;
        if (Application().MainFormOnTaskBar() && Application().MainForm())
            SetActiveWindow(Application().MainForm()->Handle());
        border->ExBorderShowing = false;
        border->UpdateExBordersPos(true, 255);
    } else {
        const HWND window = AnimForm->Handle();
        // The cover is emptied and hidden but not freed here, since AnimForm still points to it.
        SetLayeredBitmap(window, nullptr, 0);
        ShowWindow(window, SW_HIDE);
        SendMessageW(FormHandle, WM_NCPAINT, 0, 0);
    }
    // Together with an alpha of 0 this tells InitData that the next run begins at the target
    // rectangle.
    Minimized = true;
}

void TacMinTimer::EndRestore() {
    SetEnabled(false);
    const HWND animWindow = AnimForm->Handle();
    // The full-size picture stands at the form's place and hides the real form while it is shown
    // and painted underneath.
    SetLayeredBitmap(animWindow, SavedImage, AlphaOrigin, RectFrom.TopLeft());
    const bool systemAnimation = IsMinAnimationOn();
    // The system's own animation would play on top of this one. The setting reaches beyond this
    // form, so its former value is put back right after the window is shown.
    SetMinAnimation(false);
    ShowWindow(FormHandle, IsZoomed(FormHandle) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
    SetMinAnimation(systemAnimation);
    SetWindowPos(animWindow, HWND_TOP, 0, 0, 0, 0, kOnTopFlags);
    TForm* form = sp->Form;
    if (form->AlphaBlend()) SetLayeredWindowAttributes(FormHandle, kLayeredNoKey, form->AlphaBlendValue(), LWA_ALPHA);
    else RemoveLayeredStyle(FormHandle);
    sp->fAnimating = false;
    sp->FormState &= ~kRestoreRunning;
    if (BorderForm) BorderForm->ExBorderShowing = false;
    if (form->Menu() && !BorderForm && IsDwmCompositionEnabled()) sp->SkinData()->BGChanged = true;
    // RDW_UPDATENOW has the form painted before the call returns, so it is complete when the
    // picture goes.
    RedrawWindow(FormHandle, nullptr, nullptr, kRestoredRedraw);
    Minimized = false;
    if (BorderForm && AnimForm == BorderForm->AForm) {
        BorderForm->UpdateExBordersPos(true, 255);
        AnimForm = nullptr;
    } else {
        // The cover first moves behind the finished form and is then freed, so its removal does
        // not show.
        SetWindowPos(animWindow, FormHandle, 0, 0, 0, 0, kOnTopFlags);
        FreeCover();
    }
    // This blocks the GUI thread for 20 ms, so no message is handled in between. The focus and the
    // application's event come last, when the state is settled.
    Sleep(kFocusDelayMs);
    SetFocus(FormHandle);
    if (Application().OnRestore) Application().OnRestore(&Application());
}

void FindTaskBarButtonRect(TRect& rect) {
    // Emptied first, so a missing form, window or button leaves a rectangle of no size, which
    // GetRectTo treats as not found.
    rect = TRect{};
    TCustomForm* main = Application().MainForm();
    RECT button{};
    if (main && main->HandleAllocated() && GetTaskBarButtonRect(main->Handle(), &button))
        rect = TRect{button.left, button.top, button.right, button.bottom};
}
