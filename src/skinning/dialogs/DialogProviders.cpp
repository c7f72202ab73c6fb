#include "skinning/dialogs/DialogProviders.h"

#include <memory>

#include "platform/rtl/StringList.h"

// Stand-ins until the provider is written: the lists are real.

TacProviderList* ProviderList = nullptr;
TStringList* SkipWndClasses = nullptr;

RTL_PUBLISHED_NONE(TacProvider);

TacProvider::TacProvider(TComponent* owner) : TComponent(owner) {}
TacProvider::~TacProvider() = default;
void TacProvider::InitForm(TForm*) {}
bool TacProvider::InitSkin(HWND aHandle) {
    CtrlHandle = aHandle;
    return true;
}
bool TacProvider::InitHwndControls(HWND) { return true; }
bool TacProvider::AddControl(HWND aHwnd) { return aHwnd != nullptr; }
void TacProvider::PrintHwndControls(HWND, HDC) {}

void FreeProviderList() {
    std::unique_ptr<TacProviderList> list(ProviderList);
    ProviderList = nullptr;
    if (!list) return;
    // A provider's destructor may look at the list: it is already detached.
    for (TacProvider* provider : *list) delete provider;
}

bool IsSkippedWndClass(const String& className) {
    int index = 0;
    return SkipWndClasses && SkipWndClasses->Find(className, index);
}

TacProvider* FindProvider(HWND) { return nullptr; }
TForm* FindFormByHandle(HWND) { return nullptr; }
int VisibleDialogCount() { return 0; }
bool HasChildOfClass(HWND, const String&) { return false; }
void ClearDestroyedProviders() {}
void InitDialogWnd(HWND, TacDialogWnd*&) {}
