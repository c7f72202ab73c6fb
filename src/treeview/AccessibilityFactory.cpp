/*
 * Picks the registered provider that makes a tree's accessible object; registration order decides,
 * since the first provider is the fallback and later ones can override it for items.
 */
#include "treeview/AccessibilityFactory.h"

#include <algorithm>
#include <memory>

#include "treeview/BaseViewTree.h"

TIntfPtr<IAccessible> TVTAccessibilityFactory::AccessibleFor(TBaseViewTree* tree) const {
    TIntfPtr<IAccessible> result;
    if (!tree || providers_.empty()) return result;
    if (!tree->Accessible()) {
        providers_.front()->MakeAccessible(tree, result);
        return result;
    }
    if (IAccessible* item = tree->AccessibleItem()) return TIntfPtr<IAccessible>(item);
    // With three providers this asks index 2, then 1; index 0 stays for the fallback. The
    // empty-list check above keeps size() - 1 from wrapping.
    for (size_t i = providers_.size() - 1; i >= 1 && !result; --i) providers_[i]->MakeAccessible(tree, result);
    if (!result) providers_.front()->MakeAccessible(tree, result);
    return result;
}

void TVTAccessibilityFactory::RegisterProvider(const TIntfPtr<ITreeAccessibleProvider>& provider) {
    if (provider) providers_.push_back(provider);
}

void TVTAccessibilityFactory::UnregisterProvider(const TIntfPtr<ITreeAccessibleProvider>& provider) {
    std::erase(providers_, provider);
}

TVTAccessibilityFactory& AccessibilityFactory() {
    static const std::unique_ptr<TVTAccessibilityFactory> factory = std::make_unique<TVTAccessibilityFactory>();
    return *factory;
}
