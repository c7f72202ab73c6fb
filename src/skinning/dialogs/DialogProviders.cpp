/*
 * Attaches skin wrappers to a raw dialog, or a form skin provider to a run-time form, and keeps
 * the list of what has been attached. For a dialog, InitSkin makes the dialog wrapper first and
 * then walks the child windows; TControlTable picks each child's wrapper from its class name and
 * takes the skin manager from the dialog wrapper. Freed providers leave null in ProviderList
 * instead of being erased, so positions stay valid while a loop frees entries, and readers test
 * for null. Lookup by window goes through CtrlHandle, which InitSkin sets and InitForm leaves
 * null.
 */
#include "skinning/dialogs/DialogProviders.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/SavedDC.h"
#include "skinning/common/SkinningMessageBox.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skinning/wrappers/ComboBoxWnd.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/ListViewWnd.h"
#include "skinning/wrappers/PanelWnd.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/StaticWnd.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skinning/wrappers/TrackWnd.h"
#include "skinning/wrappers/TreeViewWnd.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

TacProviderList* ProviderList = nullptr;
TStringList* SkipWndClasses = nullptr;

void StartWndClassFilter() {
    auto* classes = new TStringList;
    classes->SetSorted(true);
    classes->Add(u"TApplication");
    classes->Add(u"TfcPopup");
    SkipWndClasses = classes;
}

void FinishWndClassFilter() {
    delete SkipWndClasses;
    // With the pointer null, IsSkippedWndClass answers false instead of reading a freed list.
    SkipWndClasses = nullptr;
}

RTL_PUBLISHED_NONE(TacProvider);

namespace {

// Whether a wrapper of the provider is answering a message further up the stack.
bool ProviderRunning(const TacProvider& provider) {
    // The children count as well as the dialog: freeing the provider deletes them all, and a
    // wrapper must outlive the message it is handling.
    return WrapperRunning(provider.ListSW) ||
           std::any_of(provider.acSkinnedCtrls.begin(), provider.acSkinnedCtrls.end(), WrapperRunning);
}

// The static types that are plain gray or white rectangles.
constexpr DWORD kGrayRectStaticType = 5, kWhiteRectStaticType = 6;

// InitSkin and InitDialogWnd share this test. That agreement is what lets InitSkin use ListSW
// right after InitDialogWnd without a null check.
bool ActiveDefaultManager() { return DefaultManager && DefaultManager->Active(); }

// The child windows of Wnd in z-order; read before the caller works on them,
// since wrapping a child may add windows.
std::vector<HWND> ChildWindows(HWND wnd) {
    std::vector<HWND> children;
    for (HWND child = GetTopWindow(wnd); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
    return children;
}

// Offsets DC's window origin so that drawing at (0, 0) lands at (x, y).
void MoveWindowOrg(HDC dc, int x, int y) {
    // Starting from the current origin makes nested offsets add up. With the origin at (0, 0) and
    // a child at (10, 20) the new origin is (-10, -20), so a point drawn at (0, 0) lands on (10,
    // 20).
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    SetWindowOrgEx(dc, origin.x - x, origin.y - y, nullptr);
}

// The window's top-left corner in its parent's client coordinates.
POINT PositionInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    POINT corner{rect.left, rect.top};
    // GetWindowRect answers in screen coordinates. A window at (130, 90) whose parent's client
    // area starts at (100, 50) comes out as (30, 40).
    MapWindowPoints(nullptr, GetParent(window), &corner, 1);
    return corner;
}

// The provider's wrappers are made with the dialog mode on.
class TDialogModeScope {
public:
    TDialogModeScope() : previous_(std::exchange(DialogMode, true)) {}
    // Puts back the earlier value, not false: AddControl nests through FrameworkPanel, and the
    // outer call still needs the mode on after the inner one ends.
    ~TDialogModeScope() { DialogMode = previous_; }
    TDialogModeScope(const TDialogModeScope&) = delete;
    TDialogModeScope& operator=(const TDialogModeScope&) = delete;

private:
    bool previous_;
};

bool IsFormForWindow(TCustomForm* form, HWND window) {
    // HandleAllocated comes before Handle, so the handle is read only from a form that already has
    // a window.
    return form && !FormPartDying(form) && form->HandleAllocated() && form->Handle() == window;
}

// What the class table needs of the provider's dialog: its manager, and the
// dialog's ban on WM_PAINT, lifted once an edit-like child is wrapped.
class TControlTable {
public:
    TControlTable(TacProvider& provider, HWND window)
        : provider_(provider), dialog_(provider.ListSW), window_(window),
          manager_(dialog_ ? dialog_->SkinData->SkinManager() : DefaultManager) {}

    // The wrapper of the window's class, or null for none.
    TacMainWnd* Make() {
        // The name is lowered once and compared whole, so every name in this table must be written
        // in lower case.
        const String cls = LowerCase(GetWndClassName(window_));
        const DWORD style = DWORD(GetWindowLongW(window_, GWL_STYLE));
        if (cls == u"static") return Static(style);
        // A dialog that is itself a child window, such as a property page, gets a transparent
        // panel, not a second dialog wrapper.
        if (cls == u"#32770" || cls == u"shbrowseforfolder") return New<TacTransPanelWnd>(u"CHECKBOX");
        if (cls == u"tpanel") return FrameworkPanel();
        if (cls == u"tsilentpaintpanel") return SilentPanel();
        if (cls == u"edit") {
            // A hidden edit stays unwrapped and leaves the paint ban as it is. AddControl still
            // answers true for it, so the walk over the children goes on.
            if (!IsWindowVisible(window_)) return nullptr;
            LiftPaintBan();
            return New<TacEditWnd>(u"EDIT", DialogCacheReady());
        }
        if (cls == u"button") return Button(style);
        if (cls == u"combobox") {
            LiftPaintBan();
            return New<TacComboBoxWnd>(u"COMBOBOX", DialogCacheReady());
        }
        if (cls == u"combolbox") {
            LiftPaintBan();
            return New<TacEditWnd>(u"COMBOBOX");
        }
        if (cls == u"comboboxex32") {
            LiftPaintBan();
            return New<TacComboBoxWnd>(u"COMBOBOX");
        }
        // Only a size grip is wrapped; an ordinary scroll bar control gets null.
        if (cls == u"scrollbar") return (style & SBS_SIZEGRIP) ? New<TacSizerWnd>(u"CHECKBOX") : nullptr;
        if (cls == u"systabcontrol32")
            return (style & TCS_OWNERDRAWFIXED) ? nullptr : New<TacTabControlWnd>(u"PAGECONTROL");
        if (cls == u"syslistview32") return New<TacListViewWnd>(u"EDIT");
        if (cls == u"msctls_updown32") {
            auto* spin = New<TacSpinWnd>(u"SPEEDBUTTON_SMALL");
            spin->lOffset = 2;
            return spin;
        }
        if (cls == u"msctls_trackbar32") return New<TacTrackWnd>(u"TRACKBAR");
        if (cls == u"listbox") {
            LiftPaintBan();
            return New<TacEditWnd>(u"EDIT");
        }
        if (cls == u"link window" || cls == u"syslink") return New<TacLinkWnd>(u"CHECKBOX");
        if (cls == u"toolbarwindow32") return New<TacToolBarWnd>((style & TBSTYLE_WRAPABLE) ? u"BAR" : u"CHECKBOX");
        if (cls == u"systreeview32") return New<TacTreeViewWnd>(u"EDIT");
        return nullptr;
    }

private:
    // The new wrapper has no owner until AddControl stores Make's result in acSkinnedCtrls, so a
    // branch that makes one must return it.
    template <class W>
    W* New(const char16_t* section, bool repaint = true) {
        return new W(window_, nullptr, manager_, section, repaint);
    }

    // Icon, bitmap and frame statics show their picture (inside a skinned
    // edge with WS_EX_STATICEDGE); gray and white rectangles and owner-drawn
    // statics are left alone. The tests look at single bits of the type.
    TacMainWnd* Static(DWORD style) {
        const DWORD type = style & SS_TYPEMASK;
        // The first test catches SS_ICON (3) and SS_BLACKFRAME (7), whose two low bits are both
        // set. SS_BITMAP (14, binary 1110) fails it and is caught by the second.
        if ((style & 3) == 3 || (style & 0x0E) == 0x0E) {
            if (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_STATICEDGE) return New<TacEdgeWnd>(u"EDIT");
            return New<TacIconWnd>(u"CHECKBOX");
        }
        // SS_OWNERDRAW is 13, exactly the bits of 0x0D. Type 15 has these bits too but was taken
        // above, so the order of the two tests matters.
        if ((style & 0x0D) == 0x0D || type == kGrayRectStaticType || type == kWhiteRectStaticType) return nullptr;
        return New<TacStaticWnd>(u"CHECKBOX");
    }

    // By single bits of the type, as the buttons' own painting tells them:
    // owner-drawn buttons and command links count as check boxes.
    TacMainWnd* Button(DWORD style) {
        // The group box must be tested first: its type 7 contains the bits of 2, 3, 4 and 5, and
        // the next line would make it a check box.
        if ((style & 7) == 7) return New<TacGroupBoxWnd>(u"GROUPBOX");
        // BS_AUTORADIOBUTTON (9) passes only the test with 9. BS_PUSHBUTTON (0) and
        // BS_DEFPUSHBUTTON (1) pass none of them and fall through to the push button wrapper.
        if ((style & 3) == 3 || (style & 2) == 2 || (style & 5) == 5 || (style & 9) == 9 || (style & 4) == 4)
            return New<TacCheckBoxWnd>(u"CHECKBOX");
        return New<TacBtnWnd>(u"BUTTON");
    }

    // A framework panel inside the dialog: its labels take the skin's font
    // colour over a transparent face, its windowed children are wrapped too.
    TacMainWnd* FrameworkPanel() {
        auto* panel = OwnedPanel(u"CHECKBOX");
        auto* control = dynamic_cast<TWinControl*>(panel->SkinData->FOwnerControl);
        if (!control) return panel;
        // Labels have no window of their own, so the walk over child windows never meets them and
        // they are recoloured here. Windowed children were already visited when the panel is
        // reached through InitHwndControls, and AddControl leaves those with a wrapper alone; when
        // the panel is added by itself, this loop is what reaches them.
        for (int i = 0; i < control->ControlCount(); ++i) {
            TControl* child = control->Controls(i);
            if (auto* label = dynamic_cast<TCustomLabel*>(child)) {
                label->Font()->SetColor(manager_->GetGlobalFontColor());
                label->SetTransparent(true);
            } else if (auto* windowed = dynamic_cast<TWinControl*>(child); windowed && windowed->HandleAllocated()) {
                provider_.AddControl(windowed->Handle());
            }
        }
        control->SetColor(manager_->GetGlobalColor());
        return panel;
    }

    TacMainWnd* SilentPanel() {
        auto* panel = OwnedPanel(u"GROUPBOX");
        if (TControl* control = panel->SkinData->FOwnerControl) control->SetText(String());
        panel->SkinData->BGChanged = true;
        return panel;
    }

    // A panel wrapper whose skin data knows the framework control of the window.
    TacPanelWnd* OwnedPanel(const char16_t* section) {
        auto* panel = New<TacPanelWnd>(section);
        // The control is null when no framework control stands behind the window, and Panel is
        // also null when the control is not a TCustomPanel. Callers test before they use it.
        TWinControl* control = FindControl(window_);
        panel->SkinData->FOwnerControl = control;
        panel->Panel = dynamic_cast<TCustomPanel*>(control);
        return panel;
    }

    void LiftPaintBan() {
        if (dialog_) dialog_->FWMPaintForbidden = false;
    }
    // The dialog's cached image has been painted: a new child repaints at once.
    bool DialogCacheReady() const {
        // The answer is false too when the provider has no dialog wrapper.
        const TBitmap* cache = dialog_ ? dialog_->SkinData->FCacheBmp : nullptr;
        return cache && !cache->Empty();
    }

    TacProvider& provider_;
    // Must stay declared before manager_: members are initialised in declaration order, and
    // manager_ is derived from this pointer.
    TacDialogWnd* dialog_;
    HWND window_;
    TsSkinManager* manager_;
};

} // namespace

TacProvider::TacProvider(TComponent* owner) : TComponent(owner) {}

TacProvider::~TacProvider() {
    if (sp) {
        // The list is already null when FreeProviderList does the deleting, so there is no entry
        // to clear then.
        if (ProviderList)
            if (auto it = std::find(ProviderList->begin(), ProviderList->end(), this); it != ProviderList->end())
                *it = nullptr;
        return;
    }
    // The vector is emptied before the first delete, so code reached from a wrapper's destructor
    // finds no half-freed wrappers in it. The list entry of a raw dialog is not cleared here:
    // whoever deletes the provider must do that first, as InitSkin and ClearDestroyedProviders do.
    for (TacMainWnd* wrapper : std::exchange(acSkinnedCtrls, {})) delete wrapper;
    delete std::exchange(ListSW, nullptr);
}

void TacProvider::InitForm(TForm* Form) {
    sp = TsSkinProvider::CreateRT(Form);
    sp->SetUseGlobalColor(false);
    sp->Form = Form;
    const HWND window = Form->Handle();
    if (IsDwmCompositionEnabled()) {
        // Loaded is reached through the loading bracket, as streaming would.
        if (!sp->Adapter) {
            sp->BeginLoading();
            sp->EndLoading();
        }
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The redraw above has no RDW_FRAME, so the non-client area is asked to paint by a message
        // of its own.
        SendMessageW(window, WM_NCPAINT, 0, 0);
    } else if (!IsDebuggerRunning()) {
        // Pending painting is finished first; the redraw then marks everything, frame included,
        // for a later paint, since it has no RDW_UPDATENOW.
        UpdateWindow(window);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
    sp->SetMakeSkinMenu(false);
}

bool TacProvider::InitSkin(HWND aHandle) {
    // Set before the early return, so FindProvider knows the window even when no wrapper is made,
    // and SkinHookedWindow does not offer it a second provider.
    CtrlHandle = aHandle;
    if (ListSW || !ActiveDefaultManager()) return true;
    BiDiLeft = (GetWindowLongW(CtrlHandle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    InitDialogWnd(CtrlHandle, ListSW);
    ListSW->Provider = this;
    // Only -1 in both means that no position was asked for: with 100 and -1 the dialog goes to
    // (100, -1). SkinCreatedDialog later reads the resulting rectangle back into the creation
    // record.
    if (MessageBoxX != -1 || MessageBoxY != -1)
        SetWindowPos(CtrlHandle, HWND_TOP, MessageBoxX, MessageBoxY, 0, 0,
                     SWP_NOSIZE | SWP_NOREDRAW | SWP_NOOWNERZORDER);
    // A dialog caught while it is being created has no children yet; the walk then succeeds with
    // nothing to wrap.
    if (InitHwndControls(CtrlHandle)) {
        ListSW->InitParams();
        SendSkinCommandToWnd(CtrlHandle, SkinCmdSkinLoaded, LPARAM(DefaultManager));
        return true;
    }
    // The caller deletes the provider on false, and the destructor leaves a raw dialog's entry
    // alone, so the entry has to be cleared here.
    if (ProviderList) std::replace(ProviderList->begin(), ProviderList->end(), this, static_cast<TacProvider*>(nullptr));
    return false;
}

bool TacProvider::InitHwndControls(HWND Wnd) {
    for (const HWND child : ChildWindows(Wnd)) {
        if (!InitHwndControls(child)) return false;
        // A window without WS_CHILD is passed over, though its own children have been visited by
        // then.
        if ((GetWindowLongW(child, GWL_STYLE) & WS_CHILD) && !AddControl(child)) return false;
    }
    return true;
}

bool TacProvider::AddControl(HWND aHwnd) {
    if (!aHwnd) return false;
    // Keeps a window that is reached twice from getting two wrappers.
    if (IsSkinnedWnd(aHwnd)) return true;
    const TDialogModeScope dialogMode;
    // Make can come back into AddControl for a panel's children and grow acSkinnedCtrls, so hold
    // no iterator into it across this call. Null means a class that is not skinned, which is no
    // failure.
    if (TacMainWnd* wrapper = TControlTable(*this, aHwnd).Make()) {
        acSkinnedCtrls.push_back(wrapper);
        GetWndGeometry(aHwnd, wrapper->ParentWnd, wrapper->WndRect, wrapper->WndPos, wrapper->WndSize,
                       wrapper->ParentRect);
    }
    return true;
}

void TacProvider::PrintHwndControls(HWND Wnd, HDC DC) {
    for (const HWND child : ChildWindows(Wnd)) {
        // One saved state per child: the origin moved below is restored before the next sibling,
        // while the recursive call still runs inside it. A child at (10, 20) with its own child at
        // (5, 5) prints the latter at (15, 25).
        const TSavedDC state(DC, nullptr);
        const POINT corner = PositionInParent(child);
        MoveWindowOrg(DC, corner.x, corner.y);
        const DWORD style = DWORD(GetWindowLongW(child, GWL_STYLE));
        if ((style & WS_CHILD) && (style & WS_VISIBLE)) {
            SendSkinCommandToWnd(child, SkinCmdSetPrintDC, LPARAM(DC));
            SendMessageW(child, WM_PRINT, WPARAM(DC), 0);
            // Cleared straight after printing, so the child is not left with a DC that belongs to
            // the caller.
            SendSkinCommandToWnd(child, SkinCmdSetPrintDC, 0);
        }
        PrintHwndControls(child, DC);
    }
}

void AddProvider(TacProvider* Provider) {
    if (!ProviderList) ProviderList = new TacProviderList;
    // Add a provider only once: duplicates are not looked for, and FreeProviderList deletes entry
    // by entry.
    ProviderList->push_back(Provider);
}

void FreeProviderList() {
    std::unique_ptr<TacProviderList> list(ProviderList);
    ProviderList = nullptr;
    if (!list) return;
    // A provider's destructor may look at the list: it is already detached.
    for (TacProvider* provider : *list) delete provider;
}

bool IsSkippedWndClass(const String& className) {
    if (!SkipWndClasses) return false;
    for (int i = 0; i < SkipWndClasses->Count(); ++i)
        if (SkipWndClasses->Strings(i) == className) return true;
    return false;
}

TacProvider* FindProvider(HWND Window) {
    if (!ProviderList || Application().Terminated()) return nullptr;
    for (TacProvider* provider : *ProviderList)
        if (provider && provider->CtrlHandle == Window) return provider;
    return nullptr;
}

std::vector<TForm*> MDIChildForms(const TCustomForm* Form) {
    std::vector<TForm*> children;
    if (!Form || Form->FormStyle() != fsMDIForm || !Form->ClientHandle()) return children;
    for (const HWND child : ChildWindows(Form->ClientHandle()))
        if (auto* form = dynamic_cast<TForm*>(FindControl(child))) children.push_back(form);
    return children;
}

TForm* FindFormByHandle(HWND Window) {
    for (int i = Screen().CustomFormCount() - 1; i >= 0; --i) {
        TCustomForm* form = Screen().CustomForms(i);
        // A match that is a TCustomForm but not a TForm ends the search with null.
        if (IsFormForWindow(form, Window)) return dynamic_cast<TForm*>(form);
        for (TForm* child : MDIChildForms(form))
            if (IsFormForWindow(child, Window)) return child;
    }
    return nullptr;
}

int VisibleDialogCount() {
    if (!ProviderList) return 0;
    return int(std::count_if(ProviderList->begin(), ProviderList->end(), [](const TacProvider* provider) {
        // Form providers have no ListSW, so only raw dialogs count towards MaxSkinnedDialogs.
        return provider && provider->ListSW && IsWindowVisible(provider->CtrlHandle);
    }));
}

bool HasChildOfClass(HWND Window, const String& ClassName) {
    // Only the window's class name is lowered, so ClassName must come in lower case:
    // "toolbarwindow32" matches a window of class "ToolbarWindow32".
    for (HWND child = GetTopWindow(Window); child; child = GetWindow(child, GW_HWNDNEXT))
        if (LowerCase(GetWndClassName(child)) == ClassName || HasChildOfClass(child, ClassName)) return true;
    return false;
}

void ClearDestroyedProviders() {
    // Freeing a provider sends messages that may reach the hook again: the
    // list and its size are read afresh each time. A dialog closed from inside
    // one of its wrappers (its close command, a button's click) is gone before
    // that wrapper returns: its provider waits for a later destruction.
    for (size_t i = 0; ProviderList && i < ProviderList->size(); ++i) {
        TacProvider* provider = (*ProviderList)[i];
        // Entries of forms have no ListSW and are passed over; their forms free them.
        if (!provider || !provider->ListSW || !provider->ListSW->Destroyed || ProviderRunning(*provider)) continue;
        (*ProviderList)[i] = nullptr;
        // The entry is null by now, so a nested call that reaches the same position skips it
        // instead of freeing the provider twice.
        delete provider;
    }
}

void InitDialogWnd(HWND Window, TacDialogWnd*& Wrapper) {
    if (!ActiveDefaultManager()) {
        // The reference is null before the destructor runs, so the caller's pointer never names a
        // freed wrapper.
        delete std::exchange(Wrapper, nullptr);
        if (FlatSBInitProc) FlatSBInitProc(Window);
        return;
    }
    if (FlatSBUninitProc) FlatSBUninitProc(Window);
    // Only a wrapper whose window is gone is replaced; one still in use is kept by the next line.
    if (Wrapper && Wrapper->Destroyed) delete std::exchange(Wrapper, nullptr);
    if (Wrapper) return;
    Wrapper = new TacDialogWnd(Window, nullptr, DefaultManager, u"DIALOG", false);
    Wrapper->CtrlHandle = Window;
}
