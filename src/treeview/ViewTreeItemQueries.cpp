// The item queries of the system tree-view protocol, for clients that read a
// tree as a system tree view: a node is an item, nil in a query is the root.

#include <algorithm>
#include <cstring>

#include "platform/win/controls/CommonControlConstants.h"
#include "treeview/BaseViewTree.h"

namespace {

PViewNode NodeOf(LPARAM value) { return reinterpret_cast<PViewNode>(value); }

LRESULT ResultOf(PViewNode node) { return reinterpret_cast<LRESULT>(node); }

// The bits of the state word a query answers, and the image indexes it carries.
constexpr UINT kStateQueryMask = 0xFF2F;

} // namespace

String TBaseViewTree::ItemText(PViewNode) { return String(); }

// Each field is filled when its mask bit is set, and the others keep what the caller left there.
// Without a handle in the item the result stays 0 and nothing is written.
void TBaseViewTree::TVMGetItem(TMessage& message) {
    auto* item = reinterpret_cast<TVITEMW*>(message.LParam);
    message.Result = 0;
    if (!item || !(item->mask & TVIF_HANDLE) || !item->hItem) return;
    PViewNode node = reinterpret_cast<PViewNode>(item->hItem);
    bool ghosted = false;
    TCustomImageList* images = nullptr;
    // Ghosted and Images are only there to receive what DoGetImageIndex hands back; the protocol
    // asks for the index alone.
    const auto image = [&](TVTImageKind kind) { return DoGetImageIndex(node, kind, kNoColumn, ghosted, images); };
    if (item->mask & TVIF_CHILDREN) item->cChildren = int(node->childCount);
    if (item->mask & TVIF_IMAGE) item->iImage = image(ikNormal);
    if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = image(ikSelected);
    if (item->mask & TVIF_STATE) {
        UINT state = 0;
        if (node == FocusedNode()) state |= TVIS_FOCUSED;
        if (node->states.Contains(nsSelected)) state |= TVIS_SELECTED;
        if (node->states.Contains(nsCutOrCopy)) state |= TVIS_CUT;
        if (node == DropTargetNode()) state |= TVIS_DROPHILITED;
        if (node->states.Contains(nsExpanded)) state |= TVIS_EXPANDED;
        // The protocol counts these images from 1, so that 0 can mean none: index 2 becomes 0x3000
        // here, and -1 leaves the bits empty.
        state |= UINT(image(ikState) + 1) << 12;
        state |= UINT(image(ikOverlay) + 1) << 8;
        item->stateMask = kStateQueryMask;
        item->state = state & kStateQueryMask;
    }
    if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const String text = ItemText(node);
        // One unit is kept for the terminator: with cchTextMax 10 a text of 15 units is cut to 9
        // and the zero goes to index 9. The test for cchTextMax > 0 keeps the subtraction from
        // turning into a huge size_t.
        const size_t count = std::min(text.size(), size_t(item->cchTextMax - 1));
        std::memcpy(item->pszText, text.data(), count * sizeof(char16_t));
        item->pszText[count] = u'\0';
    }
    message.Result = 1;
}

void TBaseViewTree::TVMGetItemRect(TMessage& message) {
    auto* buffer = reinterpret_cast<TRect*>(message.LParam);
    message.Result = 0;
    if (!buffer) return;
    PViewNode node;
    // The caller passes the node in the first bytes of the rectangle that receives the answer, so
    // it has to be read before the rectangle is written.
    std::memcpy(&node, buffer, sizeof node);
    // This initializes the node if needed and takes nil as the root, as the call of DisplayRect
    // below does too.
    if (!IsNodeVisible(node)) return;
    *buffer = DisplayRect(node ? node : RootNode(), kNoColumn, message.WParam != 0);
    message.Result = 1;
}

// The first switch answers the queries about the tree as a whole. The others start from the
// reference node; without one, or for an unknown code, the answer is 0.
void TBaseViewTree::TVMGetNextItem(TMessage& message) {
    PViewNode reference = NodeOf(message.LParam);
    PViewNode answer = nullptr;
    switch (message.WParam) {
    case TVGN_ROOT: answer = FirstNode(); break;
    case TVGN_FIRSTVISIBLE: answer = FirstVisibleNode(); break;
    case TVGN_LASTVISIBLE: answer = LastVisibleNode(); break;
    case TVGN_DROPHILITE: answer = DropTargetNode(); break;
    case TVGN_CARET: answer = FocusedNode(); break;
    default:
        if (!reference) break;
        switch (message.WParam) {
        case TVGN_NEXT: answer = NextSiblingNode(reference); break;
        case TVGN_PREVIOUS: answer = PreviousSiblingNode(reference); break;
        // The root is not reported as an item, so a top-level node answers that it has no parent.
        case TVGN_PARENT: answer = reference->parent == RootNode() ? nullptr : reference->parent; break;
        case TVGN_CHILD: answer = FirstChildNode(reference); break;
        case TVGN_NEXTVISIBLE: answer = NextVisibleNode(reference); break;
        case TVGN_PREVIOUSVISIBLE: answer = PreviousVisibleNode(reference); break;
        default: break;
        }
    }
    message.Result = ResultOf(answer);
}
