/*
 * Answers data requests for a tree, from the clipboard or a drag. GetData tries three sources in
 * turn: a fresh reference to the tree, a medium that SetData stored, and rendering by the owner.
 * The offered list starts with the owner's native formats and grows through SetData. After Detach
 * the owner is null, so references and rendering fail while stored media are still served.
 * ShareMedium settles who frees a medium in both directions, and the two functions at the end
 * write and read the block that names a tree.
 */
#include "treeview/TreeDataObject.h"

#include <unistd.h>

#include <cstring>

#include "platform/rtl/TaskAllocator.h"
#include "treeview/BaseViewTree.h"
#include "treeview/LiveTrees.h"
#include "treeview/TreeGlobals.h"

namespace {

bool SameFormat(const FORMATETC& a, const FORMATETC& b) {
    // The tymed field is a set of bits, so one common bit is enough: an offer of TYMED_HGLOBAL |
    // TYMED_ISTREAM matches a request for TYMED_HGLOBAL.
    return a.cfFormat == b.cfFormat && a.ptd == b.ptd && a.dwAspect == b.dwAspect && a.lindex == b.lindex &&
           (a.tymed & b.tymed) != 0;
}

// The object's identity as the object model compares them.
IInterface* CanonicalUnknown(IInterface* object) {
    void* unknown = nullptr;
    if (!object || object->QueryInterface(IInterface::IID, &unknown) != S_OK) return nullptr;
    static_cast<IInterface*>(unknown)->_Release();
    return static_cast<IInterface*>(unknown);
}

HGLOBAL CopyGlobal(HGLOBAL source) {
    const SIZE_T size = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    if (from && to && size) std::memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(source);
    return copy;
}

} // namespace

TIntfPtr<IEnumFORMATETC> MakeTreeFormatEnumerator(TFormatEtcArray formats) {
    return MakeIntf<TEnumFormatEtc>(std::make_shared<const TFormatEtcArray>(std::move(formats)), 0);
}

TVTDataObject::TVTDataObject(TBaseViewTree* owner, bool forClipboard) : owner_(owner), forClipboard_(forClipboard) {
    owner->ListNativeFormats(formats_);
    owner->AdoptDataObject(this);
}

TVTDataObject::~TVTDataObject() {
    if (owner_) {
        owner_->ForgetDataObject(this);
        if (forClipboard_ && !owner_->TreeStates().Contains(tsClipboardFlushing)) owner_->CancelClipboardMark();
    }
    for (TStoredMedium& entry : stored_) ReleaseStgMedium(&entry.medium);
}

// Looks at the format id alone, so an id has at most one stored medium, whatever aspect or index
// it was set with. The pointer is good until stored_ grows.
TVTDataObject::TStoredMedium* TVTDataObject::StoredFor(CLIPFORMAT format) {
    for (TStoredMedium& entry : stored_)
        if (entry.format == format) return &entry;
    return nullptr;
}

HRESULT TVTDataObject::GetData(const FORMATETC& format, STGMEDIUM& medium) {
    try {
        if (format.cfFormat == TreeGlobals().ReferenceFormat) {
            // A reference is of use only while the tree lives, so none is given without an owner
            // or while the clipboard is being flushed.
            if (!owner_ || owner_->TreeStates().Contains(tsClipboardFlushing)) return E_FAIL;
            medium.hGlobal = MakeTreeReference(*owner_);
            if (!medium.hGlobal) return E_OUTOFMEMORY;
            medium.tymed = TYMED_HGLOBAL;
            medium.pUnkForRelease = nullptr;
            return S_OK;
        }
        const HRESULT query = QueryGetData(format);
        if (query != S_OK) return query;
        for (const FORMATETC& offered : formats_) {
            if (!SameFormat(offered, format)) continue;
            if (TStoredMedium* stored = StoredFor(offered.cfFormat); stored && stored->medium.tymed != TYMED_NULL)
                return ShareMedium(stored->medium, medium, false);
            if (!owner_) return E_FAIL;
            return owner_->RenderData(format, medium, forClipboard_);
        }
        // Reached when a request differs from the offer in its target device alone: QueryGetData
        // does not compare ptd, SameFormat does.
        return DV_E_FORMATETC;
    } catch (...) {
        medium.tymed = TYMED_NULL;
        medium.hGlobal = nullptr;
        medium.pUnkForRelease = nullptr;
        return E_FAIL;
    }
}

HRESULT TVTDataObject::GetDataHere(const FORMATETC&, STGMEDIUM&) { return E_NOTIMPL; }

HRESULT TVTDataObject::QueryGetData(const FORMATETC& format) {
    // The error tells how the last offer with this id failed to match; DV_E_FORMATETC remains when
    // no offer has the id.
    HRESULT result = DV_E_FORMATETC;
    for (const FORMATETC& offered : formats_) {
        if (offered.cfFormat != format.cfFormat) continue;
        if ((offered.tymed & format.tymed) == 0) result = DV_E_TYMED;
        else if (offered.dwAspect != format.dwAspect) result = DV_E_DVASPECT;
        else if (offered.lindex != format.lindex) result = DV_E_LINDEX;
        else return S_OK;
    }
    return result;
}

HRESULT TVTDataObject::GetCanonicalFormatEtc(const FORMATETC&, FORMATETC&) { return DATA_S_SAMEFORMATETC; }

HRESULT TVTDataObject::SetData(const FORMATETC& format, STGMEDIUM& medium, BOOL release) {
    bool offered = false;
    for (const FORMATETC& known : formats_) offered = offered || SameFormat(known, format);
    if (!offered) formats_.push_back(format);
    TStoredMedium* stored = StoredFor(format.cfFormat);
    if (!stored) {
        stored_.push_back({format.cfFormat, STGMEDIUM()});
        stored = &stored_.back();
    }
    ReleaseStgMedium(&stored->medium);
    if (release) {
        stored->medium = medium;
    } else {
        const HRESULT shared = ShareMedium(medium, stored->medium, true);
        if (shared != S_OK) return shared;
        IInterface* releaser = stored->medium.pUnkForRelease;
        // A medium obtained from GetData may name this object as its releaser. Keeping that would
        // make the object hold a count on itself and never be destroyed, so the count ShareMedium
        // has just taken is dropped; a stored global block is a separate copy by now.
        if (releaser && CanonicalUnknown(releaser) == CanonicalUnknown(static_cast<IDataObject*>(this))) {
            stored->medium.pUnkForRelease = nullptr;
            releaser->_Release();
        }
    }
    // Sent after the store is complete, so a sink that asks for the data at once gets the new
    // medium.
    if (adviseHolder_) adviseHolder_->SendOnDataChange(this, 0, 0);
    return S_OK;
}

HRESULT TVTDataObject::ShareMedium(const STGMEDIUM& source, STGMEDIUM& target, bool copy) {
    target.tymed = source.tymed;
    target.hGlobal = source.hGlobal;
    target.pUnkForRelease = source.pUnkForRelease;
    switch (source.tymed) {
    case TYMED_HGLOBAL:
        if (copy) {
            target.hGlobal = CopyGlobal(source.hGlobal);
            if (!target.hGlobal) return E_OUTOFMEMORY;
        } else {
            // The receiver gets the stored handle itself. With this object as releaser, its
            // ReleaseStgMedium drops a count here and leaves the block to stored_.
            target.pUnkForRelease = static_cast<IDataObject*>(this);
        }
        break;
    case TYMED_FILE: {
        size_t length = 0;
        while (source.lpszFileName[length]) ++length;
        auto* name = static_cast<char16_t*>(CoTaskMemAlloc((length + 1) * sizeof(char16_t)));
        if (!name) return E_OUTOFMEMORY;
        std::memcpy(name, source.lpszFileName, (length + 1) * sizeof(char16_t));
        target.lpszFileName = reinterpret_cast<LPWSTR>(name);
        break;
    }
    case TYMED_ISTREAM: target.pstm->_AddRef(); break;
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
        // These handles are not duplicated here, so SetData accepts them only with release set,
        // while GetData can still share them.
        if (copy) return DV_E_TYMED;
        target.pUnkForRelease = static_cast<IDataObject*>(this);
        break;
    default: return DV_E_TYMED;
    }
    if (target.pUnkForRelease) target.pUnkForRelease->_AddRef();
    return S_OK;
}

HRESULT TVTDataObject::EnumFormatEtc(DWORD direction, TIntfPtr<IEnumFORMATETC>& formats) {
    if (direction != DATADIR_GET) return OLE_S_USEREG;
    formats = MakeTreeFormatEnumerator(formats_);
    return S_OK;
}

HRESULT TVTDataObject::DAdvise(const FORMATETC& format, DWORD advf, IAdviseSink* sink, DWORD& connection) {
    if (!adviseHolder_) {
        const HRESULT made = CreateDataAdviseHolder(adviseHolder_);
        if (made != S_OK) return made;
    }
    return adviseHolder_->Advise(this, format, advf, sink, connection);
}

HRESULT TVTDataObject::DUnadvise(DWORD connection) {
    return adviseHolder_ ? adviseHolder_->Unadvise(connection) : E_NOTIMPL;
}

HRESULT TVTDataObject::EnumDAdvise(TIntfPtr<IEnumSTATDATA>& advises) {
    return adviseHolder_ ? adviseHolder_->EnumAdvise(advises) : OLE_E_ADVISENOTSUPPORTED;
}

HGLOBAL MakeTreeReference(TBaseViewTree& tree) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, kTreeReferenceSize);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    // Without a lock the block goes back as it is: null when the allocation failed, otherwise
    // zeroed, and TreeOfReference rejects process id 0.
    if (!bytes) return block;
    const uint32_t process = uint32_t(getpid());
    const uint64_t identity = LiveTreeIdentity(&tree);
    std::memcpy(bytes, &process, 4);
    std::memcpy(bytes + 8, &identity, 8);
    GlobalUnlock(block);
    return block;
}

TBaseViewTree* TreeOfReference(HGLOBAL block) {
    if (GlobalSize(block) < kTreeReferenceSize) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    if (!bytes) return nullptr;
    uint32_t process;
    uint64_t identity;
    std::memcpy(&process, bytes, 4);
    std::memcpy(&identity, bytes + 8, 8);
    GlobalUnlock(block);
    // Identities count within one process, so the process id is compared before the number is
    // looked up; a block from elsewhere could carry a number that a tree here also has.
    return process == uint32_t(getpid()) ? LiveTreeOfIdentity(identity) : nullptr;
}
