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

int TacItemAnimation::Step() const {
    // A fade of no steps shows its end at once, as one of a single step does.
    const int steps = MaxIterations == 0 ? 1 : MaxIterations;
    return std::max(255 / steps, 0);
}

void TacItemAnimation::StartAnimation(int newState, bool show) {
    if (newState == CurrentState) return;
    CurrentState = newState;
    if (newState != kItemNormal) {
        // The pressed picture is another one: drawn anew.
        if (newState == kItemPressed) FreeItemFadeImage(*this);
        CurrentLevel = 1;
        ToShow = show;
        UpdateForm(std::min(Step(), 255));
        ++CurrentLevel;
    } else {
        FreeItemFadeImage(*this);
        ToShow = false;
        --CurrentLevel;
        UpdateForm(std::min(Step(), 255));
    }
    SetEnabled(MaxIterations > 1);
}

void TacItemAnimation::OnAnimTimer(TObject*) {
    if (!Enabled()) return;
    if (ToShow) {
        if (CurrentLevel < MaxIterations) {
            UpdateForm(std::clamp(Step() * CurrentLevel, 0, 255));
            ++CurrentLevel;
            return;
        }
        if (MaxIterations != -1) {
            MaxIterations = -1;
            UpdateForm(255);
        }
        delete OldForm;
        OldForm = nullptr;
        // Last: leaving hands the item back to the provider, which may change this fade.
        CheckMouseLeave();
        return;
    }
    if (CurrentLevel > 0) {
        UpdateForm(std::clamp(Step() * CurrentLevel, 0, 255));
        --CurrentLevel;
        return;
    }
    CurrentState = -1;
    SetEnabled(false);
    FreeItemFadeImage(*this);
}

namespace {

// The window the item is shown in: the provider's border form, else the form.
HWND ItemFadeHost(const TacItemAnimation& fade) {
    if (fade.Item && fade.Item->ExtForm && fade.Item->ExtForm->HandleAllocated()) return fade.Item->ExtForm->Handle();
    return fade.FormHandle;
}

} // namespace

void TacItemAnimation::CheckMouseLeave() {
    if (!Item) return;
    RECT window{};
    POINT cursor{};
    const HWND host = ItemFadeHost(*this);
    if (!host || !GetWindowRect(host, &window) || !GetCursorPos(&cursor)) return;
    const TRect& r = Item->Rect;
    const int x = cursor.x - window.left, y = cursor.y - window.top;
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return;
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
    if (Item && NewBmp->Width() != Item->Width()) {
        const int dx = (NewBmp->Width() - bounds.Width()) / 2, dy = (NewBmp->Height() - bounds.Height()) / 2;
        bounds = TRect{bounds.Left - dx, bounds.Top - dy, bounds.Right + dx, bounds.Bottom + dy};
    }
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
