/*
 * Puts a stretched glow image around a control in a layered window of its own. ShowGlow finds the
 * mask, enters a new effect in GlowEffects and calls Show, which works out the visible size,
 * builds the image, cuts it, and hands it to the window. Callers hold a position in GlowEffects,
 * so HideGlow empties a slot without erasing it, and FreeGlowEffects takes the whole list.
 * FreeGlowWindow returns the form's own procedure before the form goes, because the installed one
 * points back at the effect.
 */
#include "skinning/common/Glow.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/MaskPainter.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"

RTL_PUBLISHED_NONE(TacGlowEffect);

std::vector<TacGlowEffect*> GlowEffects;
bool GlowWindowFreeing = false;

namespace {

constexpr intptr_t kGlowFormTag = -98;
constexpr DWORD kGlowExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW;
static_assert(kGlowExStyle == 0x080800A0);

// The glow's window gets its own procedure back and is freed now (Now) or
// after the pending messages.
void FreeGlowWindow(TacGlowEffect& effect, bool now) {
    TForm* form = effect.Wnd;
    if (!form) return;
    // Cleared before the form goes, so a second call finds nothing to free. The procedure goes
    // back first because a released form may still get messages after the effect is deleted.
    effect.Wnd = nullptr;
    form->SetWindowProc(effect.OldWndProc);
    if (!now) {
        form->Release();
        return;
    }
    // The former value is put back, not false, so a nested freeing leaves the flag set until the
    // outer one ends.
    const bool before = GlowWindowFreeing;
    GlowWindowFreeing = true;
    delete form;
    GlowWindowFreeing = before;
}

bool ManagerGoing(const TsSkinManager* manager) {
    return (manager && manager->ComponentState().Contains(csDestroying)) || Application().Terminated();
}

} // namespace

TacGlowEffect::~TacGlowEffect() {
    delete AlphaBmp;
    AlphaBmp = nullptr;
    // At shutdown the form is deleted at once instead of waiting for messages that may no longer
    // be handled.
    if (Wnd) FreeGlowWindow(*this, ManagerGoing(SkinManager));
}

void TacGlowEffect::CreateAlphaBmp(int width, int height) {
    delete AlphaBmp;
    AlphaBmp = CreateBmp32(width, height).release();
    if (AlphaBmp->Empty()) return;
    // CreateBmp32 leaves the pixels as they come: every one transparent first.
    for (int y = 0; y < AlphaBmp->Height(); ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(AlphaBmp->ScanLine(y)), AlphaBmp->Width(), 0u);
    // Without a valid mask the image simply stays transparent.
    if (SkinManager && SkinManager->IsValidImgIndex(MaskIndex))
        PaintMaskRect(AlphaBmp, TRect{0, 0, width, height}, 0, false, SkinManager->ma[size_t(MaskIndex)],
                      EmptyCacheInfo());
}

void TacGlowEffect::Show(const TRect& r, const TRect& realRect, uint8_t /*alpha*/, HWND wndHandle) {
    if (Wnd || !SkinManager) return;
    const int wl = SkinManager->MaskWidthLeft(MaskIndex), wt = SkinManager->MaskWidthTop(MaskIndex);
    const int wr = SkinManager->MaskWidthRight(MaskIndex), wb = SkinManager->MaskWidthBottom(MaskIndex);
    // The image reaches past the control by the mask's borders less Margin: 100 wide with borders
    // of 10 and Margin 3 gives 100 + 20 - 6 = 114.
    int width = r.Width() + wl + wr - 2 * Margin;
    int height = r.Height() + wt + wb - 2 * Margin;
    // The cuts of a partly visible control; none reaches past the image.
    int cutLeft = 0, cutTop = 0;
    if (realRect.Width() != r.Width() || realRect.Height() != r.Height()) {
        // With 20 pixels hidden at the left, border 10 and Margin 3, the cut is 10 + 20 - 3 = 27:
        // 7 pixels outside the control and the 20 hidden ones. If 50 pixels show and the right is
        // hidden too, the right cut is 114 - 27 - 50 = 37.
        cutLeft = realRect.Left != 0 ? wl + realRect.Left - Margin : 0;
        cutTop = realRect.Top != 0 ? wt + realRect.Top - Margin : 0;
        int cutRight = 0, cutBottom = 0;
        if (realRect.Right != r.Width())
            cutRight = cutLeft != 0 ? width - cutLeft - realRect.Width() : r.Width() + wr - realRect.Width() - Margin;
        if (realRect.Bottom != r.Height())
            cutBottom = cutTop != 0 ? height - cutTop - realRect.Height() : r.Height() + wb - realRect.Height() - Margin;
        cutLeft = std::clamp(cutLeft, 0, std::max(width, 0));
        cutTop = std::clamp(cutTop, 0, std::max(height, 0));
        width -= cutLeft + std::clamp(cutRight, 0, std::max(width - cutLeft, 0));
        height -= cutTop + std::clamp(cutBottom, 0, std::max(height - cutTop, 0));
    }
    // Nothing of the control shows: no window.
    if (width <= 0 || height <= 0) return;
    GlowBlend.SourceConstantAlpha = 255;
    // Built for the whole control, not the cut size, so the mask is stretched the same however
    // much is hidden.
    CreateAlphaBmp(r.Width() + wl + wr - 2 * Margin, r.Height() + wt + wb - 2 * Margin);
    // Cuts at the right or bottom alone need no copy: the window update takes just width x height
    // pixels from the image's origin.
    if (cutLeft != 0 || cutTop != 0) {
        std::unique_ptr<TBitmap> part = CreateBmp32(width, height);
        for (int row = 0; row < height; ++row)
            std::copy_n(reinterpret_cast<const uint32_t*>(AlphaBmp->ScanLine(cutTop + row)) + cutLeft, width,
                        reinterpret_cast<uint32_t*>(part->ScanLine(row)));
        delete AlphaBmp;
        AlphaBmp = part.release();
    }

    Wnd = new TForm(nullptr);
    Wnd->SetTag(kGlowFormTag);
    OldWndProc = Wnd->WindowProc();
    // The procedure captures this effect, so it must be taken out before the effect is deleted.
    Wnd->SetWindowProc([this](TMessage& message) { NewWndProc(message); });
    TControlStyle style = Wnd->ControlStyle();
    style.Exclude(csCaptureMouse);
    Wnd->SetControlStyle(style);
    Wnd->SetBorderStyle(bsNone);
    // With r.Left 200, border 10 and Margin 3 an uncut image starts at 193; a left cut of 27 moves
    // it to 220, where the visible part begins.
    const int x = r.Left + Margin + cutLeft - wl, y = r.Top + Margin + cutTop - wt;
    Wnd->SetBounds(x, y, width, height);

    const bool topmost = wndHandle && (GetWindowLongW(wndHandle, GWL_EXSTYLE) & WS_EX_TOPMOST);
    if (topmost) Wnd->SetFormStyle(fsStayOnTop);
    const HWND glow = Wnd->Handle();
    // Just above the control's window: below the window that lies above it,
    // or on top when none does.
    HWND insertAfter = HWND_TOPMOST;
    UINT zorder = 0;
    if (!topmost) {
        const HWND above = wndHandle ? GetWindow(wndHandle, GW_HWNDPREV) : nullptr;
        insertAfter = above ? above : HWND_TOP;
        // The glow may itself be the window above; it cannot be inserted after itself, so the
        // order is kept.
        if (above == glow) zorder = SWP_NOZORDER;
    }
    // The layered style has to be set before the image can be handed over.
    SetWindowLongW(glow, GWL_EXSTYLE, GetWindowLongW(glow, GWL_EXSTYLE) | LONG(kGlowExStyle));
    SetWindowPos(glow, insertAfter, x, y, 0, 0,
                 SWP_NOSENDCHANGING | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOSIZE | zorder);
    if (UpdateLayeredWindowEntry) {
        const HDC screen = GetDC(nullptr);
        POINT origin{0, 0};
        SIZE size{width, height};
        UpdateLayeredWindowEntry(glow, screen, nullptr, &size, AlphaBmp->Canvas()->Handle(), &origin, 0, &GlowBlend,
                                 ULW_ALPHA);
        ReleaseDC(nullptr, screen);
    }
    ShowWindow(glow, SW_SHOWNOACTIVATE);
    // The system keeps its own copy of a layered window's picture, so the bitmap is not needed any
    // longer.
    delete AlphaBmp;
    AlphaBmp = nullptr;
}

void TacGlowEffect::NewWndProc(TMessage& message) {
    if (message.Msg == WM_NCHITTEST) {
        message.Result = HTTRANSPARENT;
        return;
    }
    if (OldWndProc) OldWndProc(message);
}

int ShowGlow(const TRect& r, const TRect& realRect, const String& section, TsSkinManager* manager, HWND wnd,
             uint8_t alpha, int margin, const String& maskName) {
    if (!LayeredWindowsSupported) return -1;
    TsSkinManager* const owner = manager ? manager : DefaultManager;
    if (!owner) return -1;
    const int mask = owner->GetMaskIndex(section, maskName + u"0");
    if (!owner->IsValidImgIndex(mask)) return -1;
    auto effect = std::make_unique<TacGlowEffect>();
    effect->SkinManager = owner;
    effect->Margin = margin;
    effect->MaskIndex = mask;
    // Entered while the unique_ptr still owns the effect, so a failing push_back leaks nothing;
    // from here on the list owns it.
    GlowEffects.push_back(effect.get());
    TacGlowEffect* shown = effect.release();
    shown->Show(r, realRect, alpha, wnd);
    return int(GlowEffects.size()) - 1;
}

void HideGlow(int& index) {
    if (index >= 0 && size_t(index) < GlowEffects.size() && GlowEffects[size_t(index)]) {
        TacGlowEffect* effect = GlowEffects[size_t(index)];
        // The slot is emptied first, so code run by the window's destruction no longer finds this
        // effect.
        GlowEffects[size_t(index)] = nullptr;
        FreeGlowWindow(*effect, true);
        delete effect;
    }
    index = -1;
}

void FreeGlowEffects(bool FreeWindows) {
    std::vector<TacGlowEffect*> effects;
    // Swapped out first, so indexes still held by callers are out of range during the teardown and
    // HideGlow just resets them.
    effects.swap(GlowEffects);
    for (TacGlowEffect* effect : effects) {
        if (!effect) continue;
        if (FreeWindows) FreeGlowWindow(*effect, true);
        delete effect;
    }
}

// All zero until StartGlowBlend runs; Show sets only the constant alpha, so StartGlowBlend must
// come before the first glow for the image's own alpha to count.
BLENDFUNCTION GlowBlend{};

void StartGlowBlend() { GlowBlend = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}; }
