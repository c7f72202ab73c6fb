// The hover fade of a title bar item: the item's picture for its new state,
// drawn by the provider's item painter into a 32-bit bitmap and shown in a
// click-through layered window over the item, its alpha rising one step
// every 12 ms up to 255 and falling the same way back to nothing.

#include "skinning/forms/TitleBar.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/forms/FadeSteps.h"
#include "skinning/forms/FadeWindow.h"
#include "skins/SkinGraphicsValues.h"

RTL_PUBLISHED_NONE(TacItemAnimation);

namespace {

// Yellow at full alpha (a colour of red FF, green FF): an item nobody paints.
constexpr uint32_t kUnpaintedItemPixel = 0xFFFFFF00;

void FreeItemFadeImage(TacItemAnimation& fade) {
    delete fade.AForm;
    fade.AForm = nullptr;
    delete fade.NewBmp;
    fade.NewBmp = nullptr;
}

// The window the item is shown in: the provider's border form, else the form.
HWND ItemFadeHost(const TacItemAnimation& fade) {
    if (fade.Item && fade.Item->ExtForm && fade.Item->ExtForm->HandleAllocated()) return fade.Item->ExtForm->Handle();
    return fade.FormHandle;
}

} // namespace

TacItemAnimation::TacItemAnimation(TComponent* owner) : TTimer(owner) {
    SetEnabled(false);
    SetOnTimer([this](TObject* sender) { OnAnimTimer(sender); });
}

TacItemAnimation::~TacItemAnimation() {
    SetEnabled(false);
    FreeItemFadeImage(*this);
    delete OldForm;
    OldForm = nullptr;
    if (Item && Item->Timer == this) Item->Timer = nullptr;
}

int TacItemAnimation::Step() const { return FadeStepAlpha(MaxIterations); }

void TacItemAnimation::StartAnimation(int newState, bool show) {
    // The pressed picture is another one, and so is the normal one: drawn anew.
    if (newState != CurrentState && (newState == kItemPressed || newState == kItemNormal)) FreeItemFadeImage(*this);
    StartFadeSteps(*this, ToShow, newState, show, kItemNormal);
}

void TacItemAnimation::OnAnimTimer(TObject*) {
    switch (TickFadeSteps(*this, ToShow)) {
        case TacFadeEnd::None: break;
        case TacFadeEnd::In:
            delete OldForm;
            OldForm = nullptr;
            // Last: leaving hands the item back to the provider, which may change this fade.
            CheckMouseLeave();
            break;
        case TacFadeEnd::Out: FreeItemFadeImage(*this); break;
    }
}

void TacItemAnimation::CheckMouseLeave() {
    if (!Item || !CursorOutside(ItemFadeHost(*this), Item->Rect)) return;
    SetEnabled(false);
    SendMessageW(FormHandle, WM_MOUSELEAVE, 0, 0);
}

TRect TacItemAnimation::GetFormBounds() const {
    RECT window{};
    if (const HWND host = ItemFadeHost(*this)) GetWindowRect(host, &window);
    const TRect r = Item ? Item->Rect : TRect{};
    const int left = window.left + r.Left, top = window.top + r.Top;
    return TRect{left, top, left + r.Width(), top + r.Height()};
}

void TacItemAnimation::MakeForm() {
    if (AForm) return;
    const TForm* ext = Item ? Item->ExtForm : nullptr;
    AForm = MakeFadeForm(ext && ext->FormStyle() == fsStayOnTop);
}

void TacItemAnimation::MakeImg() {
    if ((CurrentState == kItemNormal && NewBmp) || !Item) return;
    const TRect bounds = GetFormBounds();
    if (!NewBmp) NewBmp = new TBitmap;
    NewBmp->SetPixelFormat(pf32bit);
    NewBmp->SetSize(bounds.Width(), bounds.Height());
    if (Item->FOnDrawItem) {
        TRect r{0, 0, NewBmp->Width(), NewBmp->Height()};
        Item->FOnDrawItem(Item, r, NewBmp, true);
        return;
    }
    for (int y = 0; y < NewBmp->Height(); ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(NewBmp->ScanLine(y)), NewBmp->Width(), kUnpaintedItemPixel);
}

void TacItemAnimation::UpdateForm(int blend) {
    if (!NewBmp) MakeImg();
    if (!AForm) MakeForm();
    if (!NewBmp || !AForm) return;
    TRect bounds = GetFormBounds();
    if (Item && NewBmp->Width() != Item->Width()) bounds = CentredOn(bounds, *NewBmp);
    ShowFadeForm(AForm, ItemFadeHost(*this), NewBmp, blend, bounds.TopLeft());
}

// --- Who makes the fades -------------------------------------------------------------------------

void StartItemAnimation(TacTitleBarItem* item, int steps, TForm* host, bool show) {
    // Without layered windows the provider shows the state in the caption itself.
    if (!item || !LayeredWindowsSupported) return;
    const int state = item->ItemState();
    if (TacItemAnimation* fade = item->Timer) {
        if ((state == kItemHot && fade->CurrentState == kItemPressed) || state == kItemPressed) {
            delete fade->OldForm;
            fade->OldForm = fade->AForm;
            fade->AForm = nullptr;
            delete fade->NewBmp;
            fade->NewBmp = nullptr;
        }
        // Shown toward the same state, the running level is kept.
        if (show) fade->CurrentState = state;
        fade->MaxIterations = steps;
        fade->ToShow = show;
        fade->SetEnabled(true);
        item->ExtForm = host;
        fade->StartAnimation(state, true);
        if (state == kItemPressed) fade->CurrentLevel = steps;
        return;
    }
    TsTitleBar* bar = item->TitleBar();
    if (!bar || !bar->Form) return;
    auto* fade = new TacItemAnimation(bar->Form);
    item->ExtForm = host;
    fade->FormHandle = bar->Form->Handle();
    fade->SetEnabled(false);
    fade->Item = item;
    item->Timer = fade;
    fade->MaxIterations = steps;
    fade->SetInterval(kItemFadeIntervalMs);
    fade->StartAnimation(item->ItemState(), true);
}
