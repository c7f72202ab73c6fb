// Keeping a control's scrolling or edit wrapper in step with its skin: a
// wrapper is made while the control is skinned, a stale one (its window gone)
// replaced, and the wrapper freed when the control stops being skinned.

#include "platform/ui/WinControl.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/ScrollBar.h"

namespace {

TWinControl* WindowedOwner(const TsCommonData* data) {
    return data ? dynamic_cast<TWinControl*>(data->FOwnerControl) : nullptr;
}

template <class TWrapper>
void FreeWrapper(TWrapper*& wrapper) {
    delete wrapper;
    wrapper = nullptr;
}

} // namespace

void AttachScrollWnd(TsCommonData* SkinData, TacScrollWnd*& ScrollWnd) {
    TWinControl* owner = WindowedOwner(SkinData);
    if (!owner) return;
    const TComponentState state = owner->ComponentState();
    if (state.Contains(csLoading) || state.Contains(csDestroying) || state.Contains(csDesigning)) return;
    if (SkinData->Skinned()) {
        if (FlatSBUninitProc) FlatSBUninitProc(owner->Handle());
        if (ScrollWnd && ScrollWnd->Destroyed) FreeWrapper(ScrollWnd);
        if (!ScrollWnd)
            ScrollWnd = new TacScrollWnd(owner->Handle(), SkinData, SkinData->SkinManager(), SkinData->SkinSection(), true);
    } else {
        if (ScrollWnd) FreeWrapper(ScrollWnd);
        if (FlatSBInitProc) FlatSBInitProc(owner->Handle());
    }
}

void AttachEditWnd(TsCommonData* SkinData, TacEditWnd*& EditWnd) {
    TWinControl* owner = WindowedOwner(SkinData);
    if (!owner) return;
    if (SkinData->Skinned()) {
        if (EditWnd && EditWnd->Destroyed) FreeWrapper(EditWnd);
        if (!EditWnd)
            EditWnd = new TacEditWnd(owner->Handle(), SkinData, SkinData->SkinManager(), SkinData->SkinSection(), true);
    } else if (EditWnd) {
        FreeWrapper(EditWnd);
    }
}
