#pragma once
// The dialog unit's lists: the providers that skin standard dialogs (each
// frees its wrappers when freed) and the window-class filter of the dialog
// hook. Both live from start-up to exit (SkinningUnits.h): the list is
// created on demand by the default manager's hook, and only the dialog unit's
// finish frees what it holds, then the list.
//
//   ProviderList = new TacProviderList;     // by the hook, when missing
//   ProviderList->push_back(provider);      // owned by the list from then on
//   FreeProviderList();                     // at exit: every provider, then the list

#include <vector>

#include "platform/rtl/String.h"

class TStringList;

// What the dialog hook keeps per skinned dialog or form; freed by the list.
class TacProvider {
public:
    TacProvider() = default;
    virtual ~TacProvider() = default;
    TacProvider(const TacProvider&) = delete;
    TacProvider& operator=(const TacProvider&) = delete;
};

using TacProviderList = std::vector<TacProvider*>;

// Null until the hook first needs it, and after FreeProviderList.
extern TacProviderList* ProviderList;
// Frees every provider of ProviderList, then the list, once; clears the reference.
void FreeProviderList();

// The window classes the dialog hook never skins ("TApplication",
// "TfcPopup"), sorted; null outside start-up and exit.
extern TStringList* SkipWndClasses;
// Whether the dialog hook passes over windows of that class.
bool IsSkippedWndClass(const String& className);
