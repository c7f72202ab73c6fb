/*
 * Passes reference counts to the owner's interface, looked up afresh on each call, while interface
 * lookups are answered here, so a reference handed out by this object is counted on its owner.
 */
#include "platform/rtl/InterfacedPersistent.h"

#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED_NONE(TInterfacedPersistent);

// Asked each time: GetOwner is virtual and may answer differently once a
// derived class is constructed.
IInterface* TInterfacedPersistent::OwnerInterface() const { return dynamic_cast<IInterface*>(GetOwner()); }

HRESULT TInterfacedPersistent::QueryInterface(const TGUID& iid, void** obj) {
    return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

int32_t TInterfacedPersistent::_AddRef() {
    IInterface* owner = OwnerInterface();
    return owner ? owner->_AddRef() : -1;
}

int32_t TInterfacedPersistent::_Release() {
    IInterface* owner = OwnerInterface();
    return owner ? owner->_Release() : -1;
}

bool TInterfacedPersistent::GetInterface(const TGUID& iid, void** obj) {
    if (iid != IInterface::IID) return TPersistent::GetInterface(iid, obj);
    // The conversion moves the pointer to the virtual IInterface base; a plain this stored through
    // void* could give the caller a wrong address.
    IInterface* self = this;
    self->_AddRef();
    *obj = self;
    return true;
}
