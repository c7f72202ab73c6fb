// Putting a wrapper on its window and taking it off again.
//
// A raw window is hooked through a thunk: an object instance whose method
// holds a small target record shared with the wrapper. While the wrapper is
// there the thunk calls its acWndProc; once the wrapper is gone while the
// thunk is still in the window's chain (another procedure was installed over
// it and kept it as its previous one), the record says so and the thunk just
// forwards to the procedure it replaced. Such an orphaned thunk frees itself
// after forwarding WM_NCDESTROY; orphans of windows destroyed without passing
// that message on are freed when the next orphan is made.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/WindowSkinningServices.h"

struct TacMainWnd::TThunkTarget {
    TacMainWnd* wrapper = nullptr; // null once the thunk only forwards
    WNDPROC oldProc = nullptr;     // the procedure the thunk replaced
    WNDPROC instance = nullptr;
    HWND window = nullptr;
};

namespace {

struct TOrphanThunk {
    HWND window;
    WNDPROC instance;
    std::shared_ptr<TacMainWnd::TThunkTarget> target; // what the instance is called with
};

std::vector<TOrphanThunk>& OrphanThunks() {
    static std::vector<TOrphanThunk> orphans;
    return orphans;
}

// The instance goes first, then the record it was called with.
void FreeOrphan(WNDPROC instance) {
    FreeObjectInstance(instance);
    auto& orphans = OrphanThunks();
    orphans.erase(std::remove_if(orphans.begin(), orphans.end(),
                                 [instance](const TOrphanThunk& o) { return o.instance == instance; }),
                  orphans.end());
}

void SweepOrphans() {
    auto& orphans = OrphanThunks();
    for (size_t i = orphans.size(); i-- > 0;) {
        if (IsWindow(orphans[i].window)) continue;
        FreeObjectInstance(orphans[i].instance);
        orphans.erase(orphans.begin() + ptrdiff_t(i));
    }
}

// The wrappers whose acWndProc runs, innermost last. A wrapper freed while it
// runs stays listed until its call returns: the entries are compared, never used.
std::vector<const TacMainWnd*>& RunningWrappers() {
    static std::vector<const TacMainWnd*> running;
    return running;
}

// Lists a wrapper for the time of one call of its acWndProc.
class TRunningWrapper {
public:
    explicit TRunningWrapper(const TacMainWnd* wrapper) { RunningWrappers().push_back(wrapper); }
    ~TRunningWrapper() { RunningWrappers().pop_back(); }
    TRunningWrapper(const TRunningWrapper&) = delete;
    TRunningWrapper& operator=(const TRunningWrapper&) = delete;
};

// The raw window's procedure while wrapped: the wrapper's, or once the wrapper
// is gone, the procedure the thunk replaced.
LRESULT ThunkProc(void* context, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* target = static_cast<TacMainWnd::TThunkTarget*>(context);
    if (TacMainWnd* wrapper = target->wrapper) {
        const TRunningWrapper running(wrapper);
        TMessage message{msg, wParam, lParam, 0};
        wrapper->acWndProc(message);
        return message.Result;
    }
    // What forwarding does may free the record: nothing of it is read afterwards.
    const WNDPROC instance = target->instance;
    const LRESULT result = target->oldProc ? CallWindowProcW(target->oldProc, hwnd, msg, wParam, lParam)
                                           : DefWindowProcW(hwnd, msg, wParam, lParam);
    // The window is gone: nothing calls this thunk any more.
    if (msg == WM_NCDESTROY) FreeOrphan(instance);
    return result;
}

TacSkinProviderCore* ProviderOf(const TsCommonData* data) {
    return data ? dynamic_cast<TacSkinProviderCore*>(data->FOwnerObject) : nullptr;
}

// The property is taken away only from the wrapper it names: a wrapper put
// over this one keeps its own.
void RemoveWrapperProperty(HWND window, TacMainWnd* wrapper) {
    if (GetWndWrapper(window) == wrapper) RemovePropW(window, kWrapperProperty);
}

} // namespace

bool WrapperRunning(const TacMainWnd* Wrapper) {
    const auto& running = RunningWrappers();
    return std::find(running.begin(), running.end(), Wrapper) != running.end();
}

TacMainWnd* GetWndWrapper(HWND Wnd) {
    if (!Wnd) return nullptr;
    return static_cast<TacMainWnd*>(GetPropW(Wnd, kWrapperProperty));
}

void HookWnd(TacMainWnd* Wrapper, HWND Wnd) {
    Wrapper->DontRepaint = false;
    Wrapper->CtrlHandle = Wnd;
    SetPropW(Wnd, kWrapperProperty, Wrapper);
    TControl* owner = Wrapper->SkinData ? Wrapper->SkinData->FOwnerControl : nullptr;
    TacSkinProviderCore* provider = ProviderOf(Wrapper->SkinData);
    const auto route = [Wrapper](TMessage& message) { Wrapper->acWndProc(message); };
    if (provider) {
        if (provider->Form) {
            Wrapper->OldWndProc = provider->Form->WindowProc();
            provider->Form->SetWindowProc(route);
        }
    } else if (owner) {
        Wrapper->OldWndProc = owner->WindowProc();
        owner->SetWindowProc(route);
    } else {
        auto target = std::make_shared<TacMainWnd::TThunkTarget>();
        target->wrapper = Wrapper;
        target->window = Wnd;
        target->oldProc = WNDPROC(GetWindowLongPtrW(Wnd, GWLP_WNDPROC));
        target->instance = MakeObjectInstance(&ThunkProc, target.get());
        Wrapper->OldProc = target->oldProc;
        Wrapper->NewWndProcInstance = target->instance;
        Wrapper->thunkTarget_ = std::move(target);
        SetWindowLongPtrW(Wnd, GWLP_WNDPROC, LONG_PTR(Wrapper->NewWndProcInstance));
    }
}

bool TacMainWnd::Unhook() {
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    // The control is given back as it was, csOpaque included.
    if (owner && ownerStyleSaved_) {
        owner->SetControlStyle(OldCtrlStyle);
        ownerStyleSaved_ = false;
    }
    if (OldWndProc) {
        TacSkinProviderCore* provider = ProviderOf(SkinData);
        if (provider && provider->Form)
            provider->Form->SetWindowProc(OldWndProc);
        else if (owner)
            owner->SetWindowProc(OldWndProc);
        return true;
    }
    if (!thunkTarget_) return false;
    if (!IsWindow(CtrlHandle) || WNDPROC(GetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC)) != NewWndProcInstance)
        return false;
    SetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC, LONG_PTR(thunkTarget_->oldProc));
    OldProc = nullptr;
    thunkTarget_->wrapper = nullptr;
    thunkTarget_.reset();
    FreeObjectInstance(NewWndProcInstance);
    NewWndProcInstance = nullptr;
    return true;
}

void TacMainWnd::ReleaseWithOwnRestore() {
    if (!SkinData || Destroyed) return;
    Unhook();
    if (GetWndWrapper(CtrlHandle) == this) RemovePropW(CtrlHandle, kWrapperProperty);
    RestoreStdParams();
}

void TacMainWnd::ReleaseThunk() {
    if (!thunkTarget_) return;
    thunkTarget_->wrapper = nullptr;
    const WNDPROC instance = NewWndProcInstance;
    const HWND window = thunkTarget_->window;
    std::shared_ptr<TThunkTarget> target = std::move(thunkTarget_);
    NewWndProcInstance = nullptr;
    SweepOrphans();
    if (IsWindow(window))
        OrphanThunks().push_back({window, instance, std::move(target)});
    else
        FreeObjectInstance(instance);
}

void DetachWnd(HWND Wnd, bool FreeWrapper, bool FullRedraw, TacMainWnd*& Wrapper) {
    if (!Wrapper) return;
    if (!Wrapper->Destroyed) {
        const bool unhooked = Wrapper->Unhook();
        RemoveWrapperProperty(Wnd, Wrapper);
        Wrapper->RestoreStdParams();
        if (IsWindowVisible(Wnd)) RedrawNonClient(Wnd, FullRedraw);
        Wrapper->Destroyed = unhooked;
    }
    if (FreeWrapper) {
        Wrapper->OldProc = nullptr;
        Wrapper->OldWndProc = nullptr;
        delete Wrapper;
        Wrapper = nullptr;
    }
}
