#pragma once
// The bookkeeping every stand-in provider needs: a root list, the listeners
// told of changes, and the stacks of consumers and contexts opened on it.
// What the root list holds is up to the stand-in.

#include <algorithm>
#include <vector>

#include "platform/rtl/Component.h"
#include "support/dataproviders/XcDataConsumer.h"
#include "support/dataproviders/XcDataContexts.h"
#include "support/dataproviders/XcDataItems.h"

class TProviderStub : public TImplements<TComponent, IXcDataProvider> {
public:
    using TImplements::TImplements;

    TIntfPtr<IXcDataItems> RootItems() override { return rootItems_; }
    void AddListener(IXcDataProviderListener* listener) override { listeners_.push_back(listener); }
    void RemoveListener(IXcDataProviderListener* listener) override { std::erase(listeners_, listener); }
    // Each listener still listening hears of the change; one may leave while another is told.
    void BeginChange(TDataProviderChangeReason reason, IInterface* source) override {
        Announce(true, reason, source);
    }
    void EndChange(TDataProviderChangeReason reason, IInterface* source) override { Announce(false, reason, source); }
    std::vector<TClass> ExtensionClasses() override { return {}; }
    void AttachConsumer(IXcDataConsumer* consumer) override { consumers_.emplace_back(consumer); }
    TIntfPtr<IXcDataConsumer> CurrentConsumer() override { return consumers_.empty() ? nullptr : consumers_.back(); }
    void DetachConsumer() override { consumers_.pop_back(); }
    void EnterContext(IXcDataContext* context) override { contexts_.emplace_back(context); }
    TIntfPtr<IXcDataContext> CurrentContext() override { return contexts_.empty() ? nullptr : contexts_.back(); }
    void LeaveContext() override { contexts_.pop_back(); }

    // How many nested context and consumer entries are open.
    int OpenAccesses() const { return static_cast<int>(consumers_.size() + contexts_.size()); }

protected:
    // Tells the listeners the provider goes; a stand-in's destructor calls it
    // while its items still exist.
    void AnnounceDestroying() {
        BeginChange(pcrProviderDestroying, nullptr);
        EndChange(pcrProviderDestroying, nullptr);
    }

    TIntfPtr<IXcDataItems> rootItems_;

private:
    void Announce(bool begin, TDataProviderChangeReason reason, IInterface* source) {
        for (IXcDataProviderListener* listener : std::vector(listeners_)) {
            if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
            if (begin) listener->ProviderChanging(this, reason, source);
            else listener->ProviderChanged(this, reason, source);
        }
    }

    std::vector<IXcDataProviderListener*> listeners_;
    std::vector<TIntfPtr<IXcDataConsumer>> consumers_;
    std::vector<TIntfPtr<IXcDataContext>> contexts_;
};
