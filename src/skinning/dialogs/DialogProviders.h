#pragma once
// The dialog unit's providers and lists. A TacProvider is what the dialog
// hook (DialogHook.h) keeps per window it skinned: for a raw standard dialog
// ("#32770") the dialog wrapper (DialogWnd.h) and a wrapper of the right kind
// for each child control, picked from the class table of AddControl; for a
// run-time form a form skin provider.
//
// Ownership: a provider owns its dialog wrapper and its child wrappers. One
// made for a form is owned by that form (component ownership) and leaves null
// in its list entry when it goes; one made for a raw dialog has no owner and
// belongs to ProviderList: ClearDestroyedProviders frees it once its dialog
// has gone, the manager's UnInstallHook (through the window skinning's
// services) or the dialog unit's finish at the latest.
//
//   auto* provider = new TacProvider(nullptr);
//   AddProvider(provider);                  // the list is made when missing
//   if (!provider->InitSkin(dialog)) delete provider;
//   FreeProviderList();                     // hook removed, or exit: every provider, then the list

#include <functional>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/String.h"
#include "platform/win/Types.h"

class TCustomForm;
class TForm;
class TStringList;
class TacDialogWnd;
class TacMainWnd;
class TsSkinProvider;

class TacProvider : public TComponent {
    RTL_CLASS(TacProvider, TComponent);

public:
    explicit TacProvider(TComponent* owner = nullptr);
    // With a form provider: its list entry becomes null. Without: every child
    // wrapper, then the dialog wrapper, freed.
    ~TacProvider() override;

    TForm* FForm = nullptr;
    bool BiDiLeft = false;                  // the dialog has WS_EX_LEFTSCROLLBAR
    HWND CtrlHandle = nullptr;              // the dialog window served
    TsSkinProvider* sp = nullptr;           // the run-time form provider (owned by the form); null for a dialog
    TacDialogWnd* ListSW = nullptr;         // the dialog's own wrapper (owned); null for a form
    std::vector<TacMainWnd*> acSkinnedCtrls;  // the child wrappers (owned)

    // Attaches a run-time form skin provider to Form.
    void InitForm(TForm* Form);
    // Attaches the dialog wrapper and the child wrappers to a raw dialog;
    // false when a child could not be taken (the provider then has no list
    // entry and the caller frees it).
    bool InitSkin(HWND aHandle);
    // Wraps every child window of Wnd, depth first (a child's children before
    // the child); false at the first child that could not be taken.
    bool InitHwndControls(HWND Wnd);
    // Wraps one child window by its class (the class table); true for every
    // window (false for none). A window already skinned is left as it is.
    bool AddControl(HWND aHwnd);
    // Prints the visible child windows of Wnd into DC at their positions.
    void PrintHwndControls(HWND Wnd, HDC DC);
};

using TacProviderList = std::vector<TacProvider*>;

// Null until the hook first needs it, and after FreeProviderList.
extern TacProviderList* ProviderList;
// Appends Provider to ProviderList, which is made when missing.
void AddProvider(TacProvider* Provider);
// Frees every provider of ProviderList, then the list, once; clears the reference.
void FreeProviderList();

// The window classes the dialog hook never skins ("TApplication",
// "TfcPopup"), sorted; null outside start-up and exit.
extern TStringList* SkipWndClasses;
void StartWndClassFilter();
void FinishWndClassFilter();
// Whether the dialog hook passes over windows of that class.
bool IsSkippedWndClass(const String& className);

// A new "#32770" dialog stays unskinned while this many skinned dialogs are
// visible, unless it holds a tool bar.
inline constexpr int MaxSkinnedDialogs = 2;

// The provider in ProviderList serving Window; null when there is no list or
// the application is terminating.
TacProvider* FindProvider(HWND Window);
// The screen's form (or MDI child of an MDI main form) whose window is
// Window, searched from the last form to the first, skipping forms being
// destroyed; null for none.
TForm* FindFormByHandle(HWND Window);
// The MDI children of an MDI main form in z-order, the active one first;
// none for other forms.
std::vector<TForm*> MDIChildForms(const TCustomForm* Form);
// Providers in ProviderList whose dialog wrapper exists and whose dialog is visible.
int VisibleDialogCount();
// Whether any descendant of Window, depth first in z-order, has the class
// (lower case).
bool HasChildOfClass(HWND Window, const String& ClassName);
// Frees every provider whose dialog wrapper saw its window destroyed; its
// list entry becomes null.
void ClearDestroyedProviders();
// With an active default manager: a dialog wrapper for Window in Wrapper (a
// destroyed one replaced); without one: Wrapper freed.
void InitDialogWnd(HWND Window, TacDialogWnd*& Wrapper);
