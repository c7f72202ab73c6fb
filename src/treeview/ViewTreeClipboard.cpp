// Copy, cut and paste through the clipboard, the tree data the tree's data
// objects render, and reading tree data back from any data object. Tree data
// from a data object may come from outside the tree: it is read within the
// bounds of its block and through the checking stream reader.

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/win/dataxfer/Media.h"
#include "treeview/BaseViewTree.h"
#include "treeview/LiveTrees.h"
#include "treeview/TreeDataObject.h"
#include "treeview/TreeDragManager.h"
#include "treeview/TreeErrors.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreeStreamFormat.h"

namespace {

// Tree data read in place; writing to it raises.
class TReadOnlyTreeData : public TCustomMemoryStream {
public:
    // The cast only satisfies SetPointer; Write raises, so the bytes are not changed through this
    // stream. It reads in place, so the data must outlive it.
    TReadOnlyTreeData(const uint8_t* data, int64_t size) { SetPointer(const_cast<uint8_t*>(data), size); }
    int64_t Write(const void*, int64_t) override { throw EStreamError("Can't write to a read-only resource stream"); }
};

FORMATETC TreeDataFormat() {
    return FORMATETC{TreeGlobals().Formats.TreeData, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM | TYMED_HGLOBAL};
}

// The node chunks of a "View Tree Data" medium: a stream holds only them, a
// global block has their byte count first, which must fit in the block.
TBytes TreeDataChunks(const STGMEDIUM& medium) {
    std::optional<TBytes> bytes = BytesOfMedium(medium);
    if (!bytes) RaiseTreeError(TTreeError::StreamTooShort);
    if (medium.tymed != TYMED_HGLOBAL) return std::move(*bytes);
    uint32_t count = 0;
    if (bytes->size() < 4) RaiseTreeError(TTreeError::StreamTooShort);
    std::memcpy(&count, bytes->data(), 4);
    // The size was checked to be at least 4, so the subtraction cannot wrap. A block of 20 bytes
    // may announce at most 16. Bytes after the announced ones are ignored, as a global block can
    // be larger than was asked for.
    if (count > bytes->size() - 4) RaiseTreeError(TTreeError::StreamTooShort);
    return TBytes(bytes->begin() + 4, bytes->begin() + 4 + count);
}

} // namespace

void TBaseViewTree::AdoptDataObject(TVTDataObject* dataObject) { dataObjects_.push_back(dataObject); }

void TBaseViewTree::ForgetDataObject(TVTDataObject* dataObject) {
    std::erase(dataObjects_, dataObject);
    if (clipboardObject_ == dataObject) clipboardObject_ = nullptr;
}

// Starts from an empty list: first the registered formats for this class, narrowed by
// clipboardFormats_ if it has entries, then whatever the owner adds.
void TBaseViewTree::ListNativeFormats(TFormatEtcArray& formats) {
    formats.clear();
    if (const TClipboardFormatList* registry = ClipboardFormatRegistry()) {
        // An empty list of clipboard formats restricts nothing.
        const TStrings* allowed = clipboardFormats_->Count() > 0 ? clipboardFormats_.get() : nullptr;
        registry->CollectFormats(ClassType(), formats, allowed);
    }
    DoGetUserClipboardFormats(formats);
}

void TBaseViewTree::PutOnClipboard(TViewTreeState pendingState) {
    if (selection_.empty()) return;
    // The marks of an earlier cut or copy go first, or its nodes would be offered together with
    // the new ones. An empty selection has returned before this and leaves the earlier offer as it
    // was.
    CancelClipboardMark();
    TIntfPtr<IDataObject> dataObject = DoCreateDataObject();
    if (!dataObject) dataObject = MakeIntf<TVTDataObject>(this, true);
    // The clipboard reads the text formats at once, and they hold the marked nodes.
    for (PViewNode node : SelectionInTreeOrder(false))
        if (!node->states.Contains(nsDisabled)) node->states.Include(nsCutOrCopy);
    ChangeTreeState({pendingState}, {});
    clipboardObject_ = dataObject.get();
    // When the clipboard does not take the object, marks and pending state are undone, so no node
    // keeps looking cut without an offer behind it.
    if (OleSetClipboard(dataObject.get()) != S_OK) {
        CancelClipboardMark();
        clipboardObject_ = nullptr;
    }
    Invalidate();
}

void TBaseViewTree::CopyNodesToClipboard() { PutOnClipboard(tsCopyPending); }

void TBaseViewTree::CutNodesToClipboard() {
    if (!ReadOnly()) PutOnClipboard(tsCutPending);
}

// The marks sit in the nodes, so clearing them walks the tree; the check of the pending states
// spares that walk when nothing is marked.
void TBaseViewTree::CancelClipboardMark() {
    if (!states_.Contains(tsCutPending) && !states_.Contains(tsCopyPending)) return;
    for (PViewNode node = FirstNodeRaw(false); node; node = NextNodeRaw(node)) node->states.Exclude(nsCutOrCopy);
    ChangeTreeState({}, {tsCutPending, tsCopyPending});
    Invalidate();
}

void TBaseViewTree::CompleteCut() {
    if (!states_.Contains(tsCutPending)) return;
    BeginTreeUpdate();
    try {
        const std::vector<PViewNode> nodes = CutCopyNodesInTreeOrder(true);
        // Backwards, because in tree order a parent comes before its children: with A, its child
        // A1 and B marked, the order is B, A1, A. Forwards, removing A would free A1 while the
        // list still points to it.
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) RemoveNode(*node);
    } catch (...) {
        EndTreeUpdate();
        throw;
    }
    ChangeTreeState({}, {tsCutPending, tsCopyPending});
    EndTreeUpdate();
}

void TBaseViewTree::WithdrawClipboardOffer() {
    if (!states_.Contains(tsCutPending) && !states_.Contains(tsCopyPending)) return;
    // Empties the clipboard only while it still holds this tree's object; otherwise data another
    // program put there since would be lost.
    if (clipboardObject_ && OleIsCurrentClipboard(clipboardObject_) == S_OK) OleSetClipboard(nullptr);
    CancelClipboardMark();
}

// The flush has to come first: it makes OLE render the offered formats, which needs data objects
// still attached to the tree. Only then are they and the drag manager detached and the pointers to
// them dropped.
void TBaseViewTree::ReleaseDataTransfer() {
    if (clipboardObject_ && OleIsCurrentClipboard(clipboardObject_) == S_OK) {
        // The text stays for the desktop; the tree reference is not rendered any more.
        ChangeTreeState({tsClipboardFlushing}, {});
        OleFlushClipboard();
        ChangeTreeState({}, {tsClipboardFlushing});
    }
    for (TVTDataObject* dataObject : dataObjects_) dataObject->Detach();
    if (auto* manager = dynamic_cast<TVTDragManager*>(dragManager_.get())) manager->Detach();
    dataObjects_.clear();
    clipboardObject_ = nullptr;
    ChangeTreeState({}, {tsCutPending, tsCopyPending});
    ForgetLiveTree(this);
}

bool TBaseViewTree::PasteNodes() {
    if (ReadOnly()) return false;
    TIntfPtr<IDataObject> dataObject;
    if (TreeSystemCalls().OleGetClipboard(dataObject) != S_OK || !dataObject)
        RaiseTreeError(TTreeError::ClipboardFailed);
    TBaseViewTree* source = TreeOfDataObject(dataObject.get());
    // Only a cut from a live tree can move its nodes directly. After a copy, or with data from
    // elsewhere, the nodes are rebuilt from the stream.
    const bool optimized = source && source->states_.Contains(tsCutPending);
    const bool pasted = ProcessTreeData(source, dataObject.get(), focusedNode_, defaultPasteMode_, optimized);
    if (source == this) ChangeTreeState({}, {tsCutPending});
    else if (source) source->CompleteCut();
    return pasted;
}

// Returns null when the reference format is not registered, the object does not offer it or the
// medium is of another kind. The reference is resolved before the medium is released, since that
// frees the block it is read from.
TBaseViewTree* TBaseViewTree::TreeOfDataObject(IDataObject* dataObject) {
    if (!dataObject || !TreeGlobals().ReferenceFormat) return nullptr;
    const FORMATETC format{TreeGlobals().ReferenceFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    if (dataObject->GetData(format, medium) != S_OK) return nullptr;
    TBaseViewTree* tree = medium.tymed == TYMED_HGLOBAL ? TreeOfReference(medium.hGlobal) : nullptr;
    ReleaseStgMedium(&medium);
    return tree;
}

// Moves the nodes when optimized and the source is known, otherwise builds new ones from the data.
// Every way out after BeginTreeUpdate, the early return and the exceptions included, must call
// EndTreeUpdate once.
bool TBaseViewTree::ProcessTreeData(TBaseViewTree* source, IDataObject* dataObject, PViewNode target,
                                    TVTNodeAttachMode mode, bool optimized) {
    const FORMATETC format = TreeDataFormat();
    if (ReadOnly() || mode == amNoWhere || !dataObject || !format.cfFormat || dataObject->QueryGetData(format) != S_OK)
        return false;
    if (!target) target = root_;
    // The root has no siblings, so before or after it turns into its first or last child.
    if (target == root_) {
        if (mode == amInsertBefore) mode = amAddChildFirst;
        else if (mode == amInsertAfter) mode = amAddChildLast;
    }
    BeginTreeUpdate();
    try {
        if (optimized && source) {
            std::vector<PViewNode> nodes = source->states_.Contains(tsOLEDragging) ? source->dragSelection_
                                                                                    : source->CutCopyNodesInTreeOrder(true);
            // A node cannot be moved next to or into itself or its own subtree, as that would cut
            // the branch off from the tree; such nodes stay where they are.
            std::erase_if(nodes, [&](PViewNode node) { return node == target || IsDescendantOf(target, node); });
            // With the other modes each node lands directly at the target, ahead of those moved
            // before it. To put A, B, C after T they are moved as C, B, A, which gives T, A, B, C.
            if (mode != amInsertBefore && mode != amAddChildLast) std::reverse(nodes.begin(), nodes.end());
            for (PViewNode node : nodes) source->MoveNode(node, target, mode, false);
        } else {
            STGMEDIUM medium;
            if (dataObject->GetData(format, medium) != S_OK) {
                EndTreeUpdate();
                return false;
            }
            TBytes chunks;
            try {
                chunks = TreeDataChunks(medium);
            } catch (...) {
                ReleaseStgMedium(&medium);
                throw;
            }
            // The chunks are a copy of the data, so the medium can go before they are read; the
            // handler above releases it when copying them fails.
            ReleaseStgMedium(&medium);
            TReadOnlyTreeData stream(chunks.data(), int64_t(chunks.size()));
            while (stream.Position() < stream.Size()) {
                PViewNode node = NewNode();
                ConnectNode(node, target, mode);
                AddNodeFromStream(stream, tree_stream::kVersion, node);
                // The owner is asked once the node is connected and filled. A refused node is
                // removed again, and target and mode stay, so the next one takes its place.
                if (!DoNodeCopying(node, target == root_ ? nullptr : target)) {
                    RemoveNode(node);
                    continue;
                }
                DoNodeCopied(node);
                // The next node follows this one, so the order is kept.
                target = node;
                mode = amInsertAfter;
            }
            NotifyStructureChange(target == root_ ? nullptr : target, source == this ? crNodeCopied : crNodeAdded);
        }
    } catch (...) {
        EndTreeUpdate();
        throw;
    }
    EndTreeUpdate();
    return true;
}

// Writes the same chunks for both media, a stream being preferred when both are accepted. The
// clipboard gets the marked nodes rather than the selection, which may have changed since the
// copy; a drag gets the nodes it started with.
HRESULT TBaseViewTree::RenderData(const FORMATETC& format, STGMEDIUM& medium, bool forClipboard) {
    if (format.cfFormat != TreeGlobals().Formats.TreeData || !format.cfFormat)
        return DoRenderOLEData(format, medium, forClipboard);
    TMemoryStream chunks;
    const bool dragging = states_.Contains(tsOLEDragging);
    for (PViewNode node : forClipboard ? CutCopyNodesInTreeOrder(true) : dragging ? dragSelection_ : SelectionInTreeOrder(true))
        WriteNodeChunk(chunks, node);
    const auto* data = static_cast<const uint8_t*>(chunks.Memory());
    const size_t size = size_t(chunks.Size());
    if (format.tymed & TYMED_ISTREAM) {
        TIntfPtr<IStream> stream;
        if (CreateStreamOnHGlobal(nullptr, TRUE, stream) != S_OK) return E_OUTOFMEMORY;
        stream->Write(data, ULONG(size), nullptr);
        // Writing left the position at the end; without going back, a receiver that reads on from
        // there would get nothing.
        stream->Seek(0, STREAM_SEEK_SET, nullptr);
        medium.tymed = TYMED_ISTREAM;
        // Detach passes the reference to the medium. With pUnkForRelease null, the receiver's
        // ReleaseStgMedium releases the stream, and the stream frees its memory because it was
        // created with TRUE.
        medium.pstm = stream.Detach();
        medium.pUnkForRelease = nullptr;
        return S_OK;
    }
    if (!(format.tymed & TYMED_HGLOBAL) || size == 0) return E_FAIL;
    // Lays the block out as TreeDataChunks reads it: 100 bytes of chunks make a block of 104,
    // whose first four bytes hold 100. The count is needed because the size of a global block can
    // be rounded up.
    std::string block(4 + size, '\0');
    const uint32_t count = uint32_t(size);
    std::memcpy(block.data(), &count, 4);
    std::memcpy(block.data() + 4, data, size);
    medium.hGlobal = GlobalFromBytes(block);
    if (!medium.hGlobal) return E_OUTOFMEMORY;
    medium.tymed = TYMED_HGLOBAL;
    medium.pUnkForRelease = nullptr;
    return S_OK;
}
