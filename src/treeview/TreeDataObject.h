#pragma once
// The data object a tree hands to the clipboard and to drags: it offers the
// tree's native formats, renders them through the tree on request, keeps data
// others set on it, and answers the tree reference format itself. It does not
// keep its tree alive: a dying tree detaches it, after which it serves only
// stored data and touches no tree.

#include <vector>

#include "platform/win/dataxfer/DataTransfer.h"
#include "platform/win/dataxfer/ListEnumerator.h"
#include "treeview/TreeClipboardFormats.h"

class TBaseViewTree;

// The enumerator of a data object's formats: Next answers S_OK when at least one
// format came, Skip moves only when Count formats remain.
using TEnumFormatEtc = TListEnumerator<IEnumFORMATETC, FORMATETC, &CopyOf<FORMATETC>, TEnumRules::AnyNextWholeSkip>;
// A TEnumFormatEtc over its own copy of the list.
TIntfPtr<IEnumFORMATETC> MakeTreeFormatEnumerator(TFormatEtcArray formats);

class TVTDataObject : public TImplements<TInterfacedObject, IDataObject> {
public:
    // The owner fills the offered formats with its native ones.
    TVTDataObject(TBaseViewTree* owner, bool forClipboard);
    ~TVTDataObject() override;

    // Null once the owner was destroyed.
    TBaseViewTree* Owner() const noexcept { return owner_; }
    bool ForClipboard() const noexcept { return forClipboard_; }
    const TFormatEtcArray& Formats() const noexcept { return formats_; }
    // The owner is going: nothing of it is used from now on.
    void Detach() noexcept { owner_ = nullptr; }

    HRESULT GetData(const FORMATETC& format, STGMEDIUM& medium) override;
    HRESULT GetDataHere(const FORMATETC& format, STGMEDIUM& medium) override;
    HRESULT QueryGetData(const FORMATETC& format) override;
    HRESULT GetCanonicalFormatEtc(const FORMATETC& format, FORMATETC& canonical) override;
    HRESULT SetData(const FORMATETC& format, STGMEDIUM& medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, TIntfPtr<IEnumFORMATETC>& formats) override;
    HRESULT DAdvise(const FORMATETC& format, DWORD advf, IAdviseSink* sink, DWORD& connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(TIntfPtr<IEnumSTATDATA>& advises) override;

private:
    struct TStoredMedium {
        CLIPFORMAT format;
        STGMEDIUM medium; // TYMED_NULL while empty
    };
    TStoredMedium* StoredFor(CLIPFORMAT format);
    // Target gets Source's medium: its own copy (Copy) or a share this object keeps alive.
    HRESULT ShareMedium(const STGMEDIUM& source, STGMEDIUM& target, bool copy);

    TBaseViewTree* owner_;
    bool forClipboard_;
    TFormatEtcArray formats_;
    std::vector<TStoredMedium> stored_;
    TIntfPtr<IDataAdviseHolder> adviseHolder_;
};

// The tree reference format's block: the process id, 32 zero bits and the
// tree's identity among the live trees.
inline constexpr size_t kTreeReferenceSize = 16;
HGLOBAL MakeTreeReference(TBaseViewTree& tree);
// The live tree of this process a block names; nil for another process, a
// tree gone since, or a block that is no reference.
TBaseViewTree* TreeOfReference(HGLOBAL block);
