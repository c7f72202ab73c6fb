// Feeds arbitrary bytes to a tree as the "View Tree Data" of a data object,
// as a global block (size prefix first) or a stream, as pastes and drops
// from outside bring it (the first byte picks the medium). Data that does not
// read may only raise EViewTreeError, and the tree's totals must match its
// nodes afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzTarget.h"
#include "TreeFuzzing.h"
#include "platform/win/dataxfer/StoredDataObject.h"
#include "treeview/TreeErrors.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewStringTree.h"

namespace {

// A data object whose tree data is a stream: the block's bytes without a prefix.
class TStreamTreeData : public TStoredDataObject {
public:
    HRESULT GetData(const FORMATETC& format, STGMEDIUM& medium) override {
        STGMEDIUM block;
        const HRESULT result = TStoredDataObject::GetData(format, block);
        if (result != S_OK) return result;
        TIntfPtr<IStream> stream;
        CreateStreamOnHGlobal(block.hGlobal, TRUE, stream);
        medium.tymed = TYMED_ISTREAM;
        medium.pstm = stream.Detach();
        return S_OK;
    }
};

} // namespace

FUZZ_TARGET(tree_data_fuzzer, data, size) {
    if (size == 0) return 0;
    StartTreeUnitsOnce();
    TViewStringTree tree(nullptr);
    tree.AddChildNode(tree.AddChildNode(nullptr));
    const CLIPFORMAT format = TreeGlobals().Formats.TreeData;
    TIntfPtr<TStoredDataObject> object =
        (data[0] & 1) ? TIntfPtr<TStoredDataObject>(MakeIntf<TStreamTreeData>()) : MakeIntf<TStoredDataObject>();
    Require(object->SetBytes(format, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
    try {
        tree.ProcessTreeData(nullptr, object.get(), tree.RootNode()->firstChild, TVTNodeAttachMode(data[0] >> 1 & 3),
                             false);
    } catch (const EViewTreeError&) {
    }
    Require(tree.TotalCount() == CountNodes(tree));
    return 0;
}
