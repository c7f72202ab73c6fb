#pragma once
// TInterfacedPersistent: a persistent object that answers interfaces without
// being freed by their references. Its owner (GetOwner) frees it; references
// are counted by the owner when the owner answers IInterface, and not at all
// otherwise (the counts answer -1).

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Persistent.h"

class TInterfacedPersistent : public TPersistent, public virtual IInterface {
    RTL_CLASS(TInterfacedPersistent, TPersistent);

public:
    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override;
    int32_t _Release() override;
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    // The owner as an interface; null when there is none or it answers none.
    IInterface* OwnerInterface() const;
};
