#include "skinning/dialogs/DialogProviders.h"

#include <memory>

#include "platform/rtl/StringList.h"

TacProviderList* ProviderList = nullptr;
TStringList* SkipWndClasses = nullptr;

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
