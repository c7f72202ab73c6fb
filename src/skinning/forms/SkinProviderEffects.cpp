// The minimize, restore and move effects of a skinned form: the provider
// starts the minimize and restore animations (TacMinTimer) and runs a blended
// move (TacMoveTimer) around the window system's move loop. An effect the
// skin manager has switched off is not started: the form then minimizes,
// restores and moves as the window system does it.

#include <cmath>
#include <memory>

#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/LayeredWindows.h"
#include "skinning/forms/BorderDrag.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/FormEffects.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormTimers.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace {

// The provider's marks of a running minimize and of a running restore.
constexpr uint32_t kMinimizeRunning = 0x100;
// The two marks exclude each other: starting either animation clears the other's bit, so a form is
// never marked as minimizing and restoring at once.
constexpr uint32_t kRestoreRunning = 0x400;

// The border window goes on top without moving, sizing or redrawing.
constexpr UINT kBorderOnTopFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
// SWP_NOZORDER is left out on purpose, since the z-order is the one thing these calls change. The
// assert pins the sum: 1 + 2 + 8 + 0x200 + 0x400 = 0x060B.
static_assert(kBorderOnTopFlags == 0x060B);
// The form goes under its border window after a move.
constexpr UINT kUnderFrameFlags =
    SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
static_assert(kUnderFrameFlags == 0x061D);
// Place, size and z-order all stay as they are. SWP_NOACTIVATE is not among the flags, so the call
// can still activate the window.
constexpr UINT kTouchFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOOWNERZORDER |
                             SWP_NOSENDCHANGING;
static_assert(kTouchFlags == 0x060F);
constexpr UINT kRepaintAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
static_assert(kRepaintAll == 0x0185);
// RDW_FRAME adds the non-client area, so the caption and frame are drawn again along with the
// client area and the child windows.
constexpr UINT kRepaintAllFramed = kRepaintAll | RDW_FRAME;
// How long the form waits after a blended move before it settles its position.
constexpr uint32_t kSettleDelayMs = 20;

// The minimize effect plays only where its pictures can be shown.
bool MinimizeEffectActive(const TsSkinManager* manager) {
    return manager && manager->AnimEffects && manager->AnimEffects->Minimizing->Active && LayeredWindowsSupported;
}

// Null means there is no move effect to run. The manager's effects keep ownership, so the pointer
// must not be deleted.
const TacBlendOnMoving* BlendOnMovingOf(const TsSkinManager* manager) {
    return manager && manager->AnimEffects ? manager->AnimEffects->BlendOnMoving.get() : nullptr;
}

// The window whose task-bar button stands for the form.
HWND TaskBarWindowOf(TForm* form) {
    // With the main form off the task bar, the button belongs to the application's own window, so
    // the iconic settings have to go there.
    if (!Application().MainFormOnTaskBar() && form == Application().MainForm()) return Application().Handle();
    return form->Handle();
}

void SetLayered(HWND window, bool layered) {
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    // Only the layered bit changes and the other extended styles are written back as read.
    // Clearing the bit also drops the window's alpha.
    SetWindowLongW(window, GWL_EXSTYLE, layered ? exStyle | LONG(WS_EX_LAYERED) : exStyle & ~LONG(WS_EX_LAYERED));
}

// The form stays where it is, unseen, while a picture of it moves.
void MakeTransparent(HWND window) {
    // The style must come first, because SetLayeredWindowAttributes fails on a window that is not
    // layered.
    SetLayered(window, true);
    SetLayeredWindowAttributes(window, kLayeredNoKey, 0, LWA_ALPHA);
}

HWND BorderWindowOf(TacBorderFormCore* border) {
    return border && border->AForm && border->AForm->HandleAllocated() ? border->AForm->Handle() : nullptr;
}

} // namespace

void TsSkinProvider::StartMinimizeAnimation() {
    const HWND window = FormHandle();
    if (!window) return;
    if (MinimizeEffectActive(SkinData()->SkinManager())) {
        StopButtonAnimations();
        // A repeated call during a running minimize leaves the whole method here, so the task-bar
        // step at the end is skipped too.
        if (FormState & kMinimizeRunning) return;
        FormState |= kMinimizeRunning;
        fAnimating = true;
        auto* timer = dynamic_cast<TacMinTimer*>(FormTimer);
        // A timer of another kind is replaced. The exchange empties FormTimer before the
        // destructor runs, so the member never points at a half-destroyed timer.
        if (FormTimer && !timer) delete std::exchange(FormTimer, nullptr);
        // A restore caught midway hands over its TacMinTimer as it stands. InitData resets a kept
        // timer only when no restore is running, so the reversed animation goes on from the alpha
        // it had reached.
        if (!timer) FormTimer = timer = new TacMinTimer(this);
        else if (!(FormState & kRestoreRunning)) timer->InitData();
        FormState &= ~kRestoreRunning;
        // A new picture is taken only when the fade stands at its starting alpha or above. Below
        // that the form is already partly faded out, and the picture held by the timer is kept.
        if (timer->CurrentAlpha >= timer->AlphaFrom) {
            if (BorderForm) {
                BorderForm->UpdateExBordersPos(false, 255);
                const HWND borderWindow = BorderWindowOf(BorderForm);
                EnableBlurBehind(borderWindow, false);
                timer->SavedImage->Assign(SkinData()->FCacheBmp);
                BorderForm->ExBorderShowing = true;
                if (borderWindow) {
                    SetWindowPos(borderWindow, HWND_TOPMOST, 0, 0, 0, 0, kBorderOnTopFlags);
                    // A null region lifts any clipping from the border window, so the whole
                    // picture can show.
                    SetWindowRgn(borderWindow, nullptr, FALSE);
                }
            } else if (std::unique_ptr<TBitmap> snapshot = MakeFormSnapshot(this, false)) {
                // The timer owns SavedImage: the old picture is freed and the snapshot's ownership
                // passes over. If no snapshot could be made, the old picture stays.
                delete timer->SavedImage;
                timer->SavedImage = snapshot.release();
            }
        }
        // This has to follow the snapshot, which needs the form as it still looks on screen.
        MakeTransparent(window);
        timer->SetEnabled(true);
    }
    // This part also runs when the effect is off, so the task bar gets its iconic picture either
    // way.
    const HWND taskBarWindow = TaskBarWindowOf(Form);
    TsSkinManager::SetIconicRepresentation(taskBarWindow, true);
    RefreshIconicBitmaps(taskBarWindow);
}

// Plays the minimize backwards on the TacMinTimer which that minimize left in FormTimer; it never
// makes a timer itself. On false no mark, timer or window has been touched.
bool TsSkinProvider::StartRestoreAnimation() {
    auto* timer = dynamic_cast<TacMinTimer*>(FormTimer);
    const HWND window = FormHandle();
    if (!timer || !window || !MinimizeEffectActive(SkinData()->SkinManager()) || (FormState & kRestoreRunning))
        return false;
    FormState &= ~kMinimizeRunning;
    FormState |= kRestoreRunning;
    fAnimating = true;
    if (BorderForm) {
        BorderForm->ExBorderShowing = true;
        if (!BorderWindowOf(BorderForm)) {
            if (TacBorderForm* border = ExBorderForm(BorderForm)) border->CreateNewForm();
            // A newly created border window gets its picture at alpha 0, so it does not flash up
            // before the timer fades it in.
            if (const HWND created = BorderWindowOf(BorderForm)) SetLayeredBitmap(created, timer->AlphaBmp, 0);
        }
        // Set after the step that may create the border's form, so the timer works on the current
        // one.
        timer->AnimForm = BorderForm->AForm;
        if (const HWND borderWindow = BorderWindowOf(BorderForm))
            SetWindowPos(borderWindow, HWND_TOPMOST, 0, 0, 0, 0, kBorderOnTopFlags);
        MakeTransparent(window);
        timer->SetEnabled(true);
        FormActive = true;
        SkinData()->BGChanged = true;
        PaintAll();
        SkipAnimation = false;
    } else {
        MakeTransparent(window);
        timer->SetEnabled(true);
    }
    TsSkinManager::SetIconicRepresentation(TaskBarWindowOf(Form), false);
    return true;
}

// Runs the whole move in one call: the drag command sent below returns only when the move loop
// ends, and EndMoveBlending then cleans up. The mark keeps a nested call from starting a second
// move.
void TsSkinProvider::StartMoveBlending() {
    const TacBlendOnMoving* blend = BlendOnMovingOf(SkinData()->SkinManager());
    const HWND window = FormHandle();
    if ((FormState & kFormStateBlendMoving) || !blend || !blend->Active || !window) return;
    FormState |= kFormStateBlendMoving;
    delete std::exchange(FormTimer, nullptr);
    auto* timer = new TacMoveTimer(this);
    FormTimer = timer;
    timer->CurrentBlendValue = Form->AlphaBlend() ? Form->AlphaBlendValue() : 255;
    timer->SP = this;
    timer->BorderForm = BorderForm;
    timer->FormHandle = window;
    // Where blending is not allowed the target is 255, which makes the fall and the step 0, so the
    // picture stays opaque.
    timer->BlendValue = FAllowBlendOnMoving ? blend->BlendValue : 255;
    const int fall = 255 - timer->BlendValue;
    // The step is the fall in alpha spread over the timer's ticks. With BlendValue 155 the fall is
    // 100; a Time of ten intervals gives steps of 10, and three intervals give 33. A Time of one
    // interval or less takes the whole fall in one step.
    timer->BlendStep = uint8_t(blend->Time <= kFadeIntervalMs
                                   ? fall
                                   : std::lround(fall / (double(blend->Time) / kFadeIntervalMs)));
    timer->SetInterval(kFadeIntervalMs);
    // The move loop starts where the press that began the drag was.
    const LPARAM pressPoint = LPARAM(GetMessagePos());

    if (const HWND borderWindow = BorderWindowOf(BorderForm)) {
        BorderForm->UpdateExBordersPos(false, 255);
        if (Form->AlphaBlend()) SetLayeredWindowAttributes(window, kLayeredNoKey, 0, LWA_ALPHA);
        BorderForm->ExBorderShowing = true;
        SetWindowPos(window, borderWindow, 0, 0, 0, 0, kBorderOnTopFlags);
        SetLayeredBitmap(window, nullptr, 0);
        // The timer must be running before the drag command is sent, since SendMessageW does not
        // return until the drag is over.
        timer->SetEnabled(true);
        TacBorderForm* border = ExBorderForm(BorderForm);
        // X of -1 stands for no place given during this move. Afterwards a place of (300, -12) is
        // applied again with the window's current size, while (300, 40) is left alone.
        if (border) border->LastTopLeft = TPoint{-1, -1};
        SendMessageW(borderWindow, WM_SYSCOMMAND, kSysCommandDragMove, pressPoint);
        // A border window dragged above the screen's top keeps the place it was last given.
        if (border && border->LastTopLeft.X != -1 && border->LastTopLeft.Y < 0) {
            RECT r{};
            GetWindowRect(borderWindow, &r);
            SetWindowPos(borderWindow, nullptr, border->LastTopLeft.X, border->LastTopLeft.Y, r.right - r.left,
                         r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } else {
        // An alpha-blended form is layered already and needs no switch.
        if (!Form->AlphaBlend()) {
            // The cover hides the form while it turns layered and paints itself again.
            const std::unique_ptr<TForm> cover(MakeCoverForm(window));
            SetLayered(window, true);
            SetLayeredWindowAttributes(window, kLayeredNoKey, 255, LWA_ALPHA);
            RedrawWindow(window, nullptr, nullptr, kRepaintAll);
        }
        timer->SetEnabled(true);
        SendMessageW(window, WM_SYSCOMMAND, kSysCommandDragMove, pressPoint);
    }
    EndMoveBlending();
}

void TsSkinProvider::EndMoveBlending() {
    const HWND window = FormHandle();
    auto* timer = dynamic_cast<TacMoveTimer*>(FormTimer);
    if (!window) return;
    if (const HWND borderWindow = BorderWindowOf(BorderForm)) {
        SetLayeredBitmap(borderWindow, SkinData()->FCacheBmp, Form->AlphaBlend() ? Form->AlphaBlendValue() : 255);
        RECT at{};
        GetWindowRect(borderWindow, &at);
        const TRect shadow = ShadowSize();
        const int frame = FormFrameWidth(window, BorderForm, false);
        // Works the form's place back from where the border window was dropped. With left 100,
        // border width 8, shadow 10 and frame 8, x is 100 + 8 + 10 - 8 = 110.
        const int x = at.left + BorderFormBorderWidth(BorderForm) + shadow.Left - frame;
        TacBorderForm* border = ExBorderForm(BorderForm);
        const int y = at.top + (FSysExHeight ? frame + shadow.Top + ExTitleDelta(BorderForm)
                                             : (border ? border->OffsetY() : 0));
        SetWindowPos(window, nullptr, x, y, 0, 0, kUnderFrameFlags);
        FormState &= ~kFormStateBlendMoving;
        if (Form->AlphaBlend()) {
            BorderForm->ExBorderShowing = false;
            BorderForm->UpdateExBordersPos(true, 255);
            SetLayeredWindowAttributes(window, kLayeredNoKey, Form->AlphaBlendValue(), LWA_ALPHA);
        } else {
            SetLayered(window, false);
        }
        SkinData()->BGChanged = true;
        RedrawWindow(window, nullptr, nullptr, kRepaintAllFramed);
        // RDW_UPDATENOW has already painted the form when the wait begins. Sleep blocks this
        // thread, so no messages are handled meanwhile.
        Sleep(kSettleDelayMs);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, kTouchFlags);
        // The menu bar lies in the non-client area, so it takes WM_NCPAINT to draw it again.
        if (IsDwmCompositionEnabled() && Form->Menu()) SendMessageW(window, WM_NCPAINT, 0, 0);
        BorderForm->ExBorderShowing = false;
        BorderForm->UpdateExBordersPos(true, 255);
    } else {
        if (Form->AlphaBlend()) {
            SetLayeredWindowAttributes(window, kLayeredNoKey, Form->AlphaBlendValue(), LWA_ALPHA);
        } else {
            // The cover lives to the end of this block, hiding the form until it has lost its
            // layered style and been fully repainted.
            const std::unique_ptr<TForm> cover(MakeCoverForm(window));
            SetLayered(window, false);
            UpdateWindow(window);
            if (timer) timer->SetEnabled(false);
            RedrawWindow(window, nullptr, nullptr, kRepaintAllFramed);
        }
        FormState &= ~kFormStateBlendMoving;
    }
    // A FormTimer of another kind is not this move's and is left in place.
    if (!timer) return;
    timer->CurrentBlendValue = 255;
    delete timer;
    FormTimer = nullptr;
}
