/*
 * Presents the nodes of a TXMLStore as DOM interface objects. The tree itself lives in the store;
 * a wrapper names its node by store and identifier, and WrapNode finds the living wrapper of a
 * node or makes one of the class for its type. Child lists and attribute maps are views on the
 * store in the same way, while TXMLNodeList holds references to nodes found by a search. The tree
 * edits of TXMLNode check their arguments before they change the store. The document creates the
 * store, and the store can outlive it while other wrappers remain.
 */
#include <iterator>
#include <utility>

#include "support/xml/XmlCharClasses.h"
#include "support/xml/XmlNodes.h"
#include "support/xml/XmlXPath.h"

namespace {

// Limit is exclusive: insertions pass the length plus one, so that an index equal to the length
// appends.
void CheckListIndex(int index, int limit) {
    if (index < 0 || index >= limit) throw EListError(Format(u"List index out of bounds (%d)", {index}));
}

[[noreturn]] void RaiseWrongDocument() { throw EXMLException(DOM_WRONG_DOCUMENT_ERR, xeWrongDocument); }

// Elements named Name below Id, in document order.
void CollectElements(TXMLStore& store, TNodeId id, const String& name, TXMLNodeList& list) {
    // The flag after the owner picks the chain, here and in the store's other calls: false for
    // children, true for attributes.
    for (const TNodeId c : store.Items(id, false)) {
        if (store.Type(c) != ELEMENT_NODE) continue;
        // Adding the element before going down into it is what gives document order.
        if (store.NameOf(c) == name) list.Add(WrapNode(store, c));
        CollectElements(store, c, name, list);
    }
}

// The index of the first attribute of Owner named Name, -1 when none; Item gets it.
int NamedIndex(const TXMLStore& store, TNodeId owner, const String& name, TNodeId& item) {
    // Elements, attributes and processing instructions are compared by name identifier, so the
    // text is looked up once. A negative identifier means that none of them can match.
    const int nameId = store.FindName(name);
    int index = 0;
    for (const TNodeId id : store.Items(owner, true)) {
        const uint8_t type = store.Type(id);
        const bool named = type == ELEMENT_NODE || type == ATTRIBUTE_NODE || type == PROCESSING_INSTRUCTION_NODE;
        // The list may hold other kinds of node as well, since Add and Insert do not test the
        // type; those are compared by the text of their name.
        if (named ? nameId >= 0 && store.NameId(id) == nameId : store.NameOf(id) == name) {
            item = id;
            return index;
        }
        ++index;
    }
    return -1;
}

// Node (Id) takes the place of the first attribute of its name, which is
// returned; without one it goes last.
TIntfPtr<IXMLNode> SetNamed(TXMLStore& store, TNodeId owner, const TIntfPtr<IXMLNode>& node, TNodeId id) {
    TNodeId found = kNoNode;
    const int index = NamedIndex(store, owner, node->NodeName(), found);
    if (index < 0) {
        // Null tells the caller that nothing was replaced.
        store.Insert(owner, true, store.Count(owner, true), id);
        return nullptr;
    }
    // The node already stands in its place, so the list stays untouched; going on would insert it
    // a second time.
    if (found == id) return node;
    // The wrapper is taken before the erase, so that the replaced node is held by a reference when
    // it leaves the list.
    TIntfPtr<IXMLNode> replaced = WrapNode(store, found);
    // With the old attribute at index 2, the new one goes in at 2 and pushes the old one to 3,
    // where it is erased. The order of the other attributes does not change.
    store.Insert(owner, true, index, id);
    store.Erase(owner, true, index + 1, false);
    return replaced;
}

}  // namespace

// The position in the table is the node type's number, so the order must follow the node type
// constants. Type 0 and numbers above 12 give an empty string.
String NodeTypeName(uint8_t type) {
    static const char* const kNames[] = {"",
                                         "ELEMENT",
                                         "ATTRIBUTE",
                                         "TEXT",
                                         "CDATA_SECTION",
                                         "ENTITY_REFERENCE",
                                         "ENTITY_NODE",
                                         "PROCESSING_INSTRUCTION",
                                         "COMMENT",
                                         "DOCUMENT",
                                         "DOCUMENT_TYPE",
                                         "DOCUMENT_FRAGMENT",
                                         "NOTATION"};
    return type < std::size(kNames) ? String(kNames[type]) : String();
}

// Turns a node received through its interface back into the implementation, which knows its store
// and identifier. An IXMLNode implemented by some other class fails the assertion.
TXMLNode& NodeImpl(const IXMLNode& node) {
    auto* impl = dynamic_cast<TXMLNode*>(const_cast<IXMLNode*>(&node));
    RTL_ASSERT(impl != nullptr, "XmlDom: foreign node");
    return *impl;
}

TIntfPtr<IXMLNode> WrapNode(TXMLStore& store, TNodeId id) {
    // Callers can pass the result of a search or a link unchecked; no node becomes a null pointer.
    if (id == kNoNode) return nullptr;
    // Reusing the living wrapper keeps one object per node. Comparisons of interface pointers, as
    // in TXMLNodeList::IndexOf and InsertBefore, rely on this.
    if (TXMLNode* alive = store.WrapperOf(id)) return TIntfPtr<IXMLNode>(alive);
    switch (store.Type(id)) {
    case ELEMENT_NODE:
        return MakeIntf<TXMLElement>(store, id);
    case ATTRIBUTE_NODE:
        return MakeIntf<TXMLAttr>(store, id);
    case TEXT_NODE:
        return MakeIntf<TXMLText>(store, id);
    case CDATA_SECTION_NODE:
        return MakeIntf<TXMLCDATASection>(store, id);
    case DOCUMENT_TYPE_NODE:
        return MakeIntf<TXMLDocumentType>(store, id);
    case COMMENT_NODE:
        return MakeIntf<TXMLComment>(store, id);
    case PROCESSING_INSTRUCTION_NODE:
        return MakeIntf<TXMLProcessingInstruction>(store, id);
    case DOCUMENT_FRAGMENT_NODE:
        return MakeIntf<TXMLDocumentFragment>(store, id);
    // A document node has no case because its wrapper is the TXMLDocument itself, which the lookup
    // above finds while it is attached.
    default:
        RTL_ASSERT(false, "XmlDom: a node of no kind");
        return nullptr;
    }
}

// --- Found nodes -------------------------------------------------------------------

TIntfPtr<IXMLNode> TXMLNodeList::Item(int index) const {
    CheckListIndex(index, Length());
    return items_[index];
}

int TXMLNodeList::Add(const TIntfPtr<IXMLNode>& node) {
    items_.push_back(node);
    return Length() - 1;
}

// Compares pointers, not content: two elements with equal names and text are different items. The
// result is -1 when the node is absent.
int TXMLNodeList::IndexOf(const TIntfPtr<IXMLNode>& node) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == node) return static_cast<int>(i);
    return -1;
}

void TXMLNodeList::Insert(int index, const TIntfPtr<IXMLNode>& node) {
    // An index equal to the length is allowed and appends.
    CheckListIndex(index, Length() + 1);
    items_.insert(items_.begin() + index, node);
}

int TXMLNodeList::Remove(const TIntfPtr<IXMLNode>& node) {
    const int index = IndexOf(node);
    if (index >= 0) items_.erase(items_.begin() + index);
    return index;
}

void TXMLNodeList::Delete(int index) {
    CheckListIndex(index, Length());
    items_.erase(items_.begin() + index);
}

TIntfPtr<IXMLNode> TXMLNodeList::Append(const TIntfPtr<IXMLNode>& node) {
    Add(node);
    return node;
}

TIntfPtr<IXMLNode> TXMLNodeList::Next() {
    // At the end the position stays where it is, so an item added later is still returned by the
    // next call.
    if (position_ >= Length()) return nullptr;
    return items_[position_++];
}

// Answers for the interfaces of this class and leaves the rest to the base class; the other
// GetInterface methods here form the same kind of chain.
bool TXMLNodeList::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNodeList>(this, iid, obj) || AnswerInterface<IXMLCustomList>(this, iid, obj) ||
           TInterfacedObject::GetInterface(iid, obj);
}

// --- Children and attributes -----------------------------------------------------------

TXMLChainList::TXMLChainList(TXMLStore& store, TNodeId owner, bool attributes)
    : store_(&store), owner_(owner), attributes_(attributes) {
    // Registers this object with the store, where ChildNodes and Attributes look for it before
    // they make a new one.
    store.AttachList(owner, attributes, this);
}

// Returns the node at Index, or kNoNode when the index is out of range. A cursor remembers the
// last place reached, so a loop over rising indexes takes one step per item instead of starting
// from the first node each time.
TNodeId TXMLChainList::Walk(int index) const noexcept {
    if (index < 0) return kNoNode;
    // A list the store keeps apart as a vector is indexed directly and needs no cursor.
    if (const std::vector<TNodeId>* apart = store_->Apart(owner_, attributes_))
        return index < static_cast<int>(apart->size()) ? (*apart)[index] : kNoNode;
    // The cursor moves forward only. After index 4, index 5 costs one step, while index 3 starts
    // again from the first node. A changed store version also starts again, because the remembered
    // place may no longer be valid.
    if (cursorVersion_ != store_->Version() || index < cursorIndex_ || !cursor_) {
        cursorVersion_ = store_->Version();
        cursorIndex_ = 0;
        cursor_ = store_->Items(owner_, attributes_).begin();
    }
    // The cursor yields kNoNode at the end of the chain and stops there, so an index that is too
    // large returns kNoNode below.
    while (cursorIndex_ < index && **cursor_ != kNoNode) {
        ++*cursor_;
        ++cursorIndex_;
    }
    return **cursor_;
}

TNodeId TXMLChainList::At(int index) const {
    const TNodeId id = Walk(index);
    // A limit of 0 makes the check raise for any index, with the requested index in the message.
    if (id == kNoNode) CheckListIndex(index, 0);
    return id;
}

// Gives the identifier of a node that is about to enter this list. An identifier has meaning
// within its own store, so a node of another document is refused.
TNodeId TXMLChainList::Member(const TIntfPtr<IXMLNode>& node) const {
    const TXMLNode& impl = NodeImpl(*node);
    if (&impl.Store() != store_) RaiseWrongDocument();
    return impl.Id();
}

int TXMLChainList::Add(const TIntfPtr<IXMLNode>& node) {
    const TNodeId id = Member(node);
    // The length before the insertion is the index the new node will have.
    const int index = Length();
    store_->Insert(owner_, attributes_, index, id);
    return index;
}

int TXMLChainList::IndexOf(const TIntfPtr<IXMLNode>& node) const {
    // Null and nodes of other documents count as absent here, where Member would raise. Remove
    // therefore returns -1 for them and changes nothing.
    if (!node || &NodeImpl(*node).Store() != store_) return -1;
    return store_->IndexOf(owner_, attributes_, NodeImpl(*node).Id());
}

void TXMLChainList::Insert(int index, const TIntfPtr<IXMLNode>& node) {
    // The index is checked before the node, so a bad index is reported first; an index equal to
    // the length appends.
    CheckListIndex(index, Length() + 1);
    store_->Insert(owner_, attributes_, index, Member(node));
}

int TXMLChainList::Remove(const TIntfPtr<IXMLNode>& node) {
    const int index = IndexOf(node);
    if (index >= 0) store_->Erase(owner_, attributes_, index, false);
    return index;
}

void TXMLChainList::Delete(int index) {
    CheckListIndex(index, Length());
    store_->Erase(owner_, attributes_, index, false);
}

void TXMLChainList::Clear() { store_->EraseAll(owner_, attributes_, false); }

bool TXMLChainList::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLCustomList>(this, iid, obj) || TInterfacedObject::GetInterface(iid, obj);
}

TIntfPtr<IXMLNode> TXMLChildList::Append(const TIntfPtr<IXMLNode>& node) {
    Add(node);
    return node;
}

TIntfPtr<IXMLNode> TXMLChildList::Next() {
    // The position is kept in the store under the owner, not in this object. An enumeration goes
    // on where it was even if the list object was released and made again between two calls.
    int& position = Store().Position(Owner());
    const TNodeId id = Walk(position);
    // The position is not advanced at the end, so a child appended later is still found.
    if (id == kNoNode) return nullptr;
    ++position;
    return WrapNode(Store(), id);
}

bool TXMLChildList::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNodeList>(this, iid, obj) || TXMLChainList::GetInterface(iid, obj);
}

TIntfPtr<IXMLNode> TXMLAttributeMap::GetNamedItem(const String& name) const {
    TNodeId found = kNoNode;
    // Without a match found keeps kNoNode, which WrapNode turns into null.
    NamedIndex(Store(), Owner(), name, found);
    return WrapNode(Store(), found);
}

TIntfPtr<IXMLNode> TXMLAttributeMap::SetNamedItem(const TIntfPtr<IXMLNode>& node) {
    // Member raises for a node of another document before anything changes. The result is the
    // replaced node, null when the node was appended, or the node itself when it was already in
    // place.
    return SetNamed(Store(), Owner(), node, Member(node));
}

TIntfPtr<IXMLNode> TXMLAttributeMap::RemoveNamedItem(const String& name) {
    TNodeId found = kNoNode;
    const int index = NamedIndex(Store(), Owner(), name, found);
    if (index < 0) return nullptr;
    // Wrapped before the erase, so that the caller gets a node that is held by a reference.
    TIntfPtr<IXMLNode> removed = WrapNode(Store(), found);
    Store().Erase(Owner(), true, index, false);
    return removed;
}

bool TXMLAttributeMap::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNamedNodeMap>(this, iid, obj) || TXMLChainList::GetInterface(iid, obj);
}

// --- TXMLNode ------------------------------------------------------------------

TXMLNode::TXMLNode(TXMLStore& store, TNodeId id) : store_(&store), id_(id) { store.Attach(id, this); }

// Once detached, the node gets a new wrapper the next time it is asked for. The store may delete
// itself in this call, so nothing may use it afterwards.
TXMLNode::~TXMLNode() { store_->Detach(id_); }

bool TXMLNode::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNode>(this, iid, obj) || TInterfacedObject::GetInterface(iid, obj);
}

TIntfPtr<IXMLNode> TXMLNode::Wrapped(TNodeId id) const { return WrapNode(*store_, id); }

// Called where a node makes new nodes in its store: cloning, setting text and setting attributes.
// Moving about the tree does without it.
void TXMLNode::CheckDocumentAlive() const {
    RTL_ASSERT(store_->DocumentAlive(), "XmlDom: node outlived its document");
}

TIntfPtr<IXMLNamedNodeMap> TXMLNode::Attributes() const {
    // The cast relies on the flag: an object registered for the attribute chain is a
    // TXMLAttributeMap, one for the child chain a TXMLChildList. Reusing it keeps its cursor.
    if (TXMLChainList* list = store_->ListObject(id_, true))
        return TIntfPtr<IXMLNamedNodeMap>(static_cast<TXMLAttributeMap*>(list));
    return MakeIntf<TXMLAttributeMap>(*store_, id_);
}

TIntfPtr<IXMLNodeList> TXMLNode::ChildNodes() const {
    if (TXMLChainList* list = store_->ListObject(id_, false))
        return TIntfPtr<IXMLNodeList>(static_cast<TXMLChildList*>(list));
    return MakeIntf<TXMLChildList>(*store_, id_);
}

TIntfPtr<IXMLNode> TXMLNode::FirstChild() const { return Wrapped(store_->FirstChild(id_)); }

TIntfPtr<IXMLNode> TXMLNode::LastChild() const { return Wrapped(store_->LastChild(id_)); }

TIntfPtr<IXMLNode> TXMLNode::NextSibling() const { return Wrapped(store_->NextSibling(id_)); }

TIntfPtr<IXMLNode> TXMLNode::PreviousSibling() const { return Wrapped(store_->PreviousSibling(id_)); }

TIntfPtr<IXMLNode> TXMLNode::ParentNode() const { return Wrapped(store_->Parent(id_)); }

TIntfPtr<IXMLDocument> TXMLNode::OwnerDocument() const {
    // A document has no owner. The test for a living document must come before the wrapping, as
    // WrapNode cannot make a document's wrapper.
    if (NodeType() == DOCUMENT_NODE || !store_->DocumentAlive()) return nullptr;
    return IntfCast<IXMLDocument>(Wrapped(kDocumentNode));
}

// The answer for nodes without a value of their own; classes that carry text, such as
// TXMLCharacterData, override it.
void TXMLNode::SetNodeValue(const String&) {
    throw EXMLException(DOM_NO_MODIFICATION_ALLOWED_ERR, xeWrongNodeType, {NodeTypeName(NodeType())});
}

// Raises if the node may not become a child of this one, and changes nothing itself, so callers
// run it before their first edit.
void TXMLNode::CheckNewChild(const TXMLNode& node) const {
    if (&node.Store() != store_) RaiseWrongDocument();
    // The climb starts at this node, so a node can go neither below itself nor below its own
    // descendants. With a above b above c, appending a to c climbs c, b, a and raises; otherwise
    // the tree would become a ring.
    for (TNodeId up = id_; up != kNoNode; up = store_->Parent(up))
        if (up == node.id_) throw EXMLException(DOM_HIERARCHY_REQUEST_ERR, xeInsertIntoDescendant);
    const uint8_t type = node.NodeType();
    // A document is refused under any parent, an attribute under an element.
    if (type == DOCUMENT_NODE || (NodeType() == ELEMENT_NODE && type == ATTRIBUTE_NODE))
        throw EXMLException(DOM_HIERARCHY_REQUEST_ERR, xeWrongNodeType, {NodeTypeName(type)});
}

void TXMLNode::CheckIsChild(const TXMLNode& node, const char16_t* message) const {
    // The stores are compared first, because the identifier of a node from another document could
    // match a child here by chance.
    if (&node.Store() != store_ || !store_->Contains(id_, false, node.id_))
        throw EXMLException(DOM_NOT_FOUND_ERR, xeText, {String(message)});
}

TIntfPtr<IXMLNode> TXMLNode::AppendChild(const TIntfPtr<IXMLNode>& newChild) {
    const TXMLNode& child = NodeImpl(*newChild);
    // The check comes before ClearParent, so a refused node stays where it was.
    CheckNewChild(child);
    store_->ClearParent(child.id_);
    store_->AddChild(id_, child.id_);
    return newChild;
}

TIntfPtr<IXMLNode> TXMLNode::InsertBefore(const TIntfPtr<IXMLNode>& newChild, const TIntfPtr<IXMLNode>& refChild) {
    const TXMLNode& child = NodeImpl(*newChild);
    if (&child.Store() != store_) RaiseWrongDocument();
    // Without a reference node the new child goes last, as the DOM defines it.
    if (!refChild) return AppendChild(newChild);
    const TXMLNode& ref = NodeImpl(*refChild);
    CheckIsChild(ref, u"RefChild is not a child of this node.");
    // A node inserted before itself is already in place. Going on would take the reference node
    // out of the tree and then look for the place before it.
    if (newChild == refChild) return newChild;
    CheckNewChild(child);
    store_->ClearParent(child.id_);
    store_->AddChild(id_, child.id_, ref.id_);
    return newChild;
}

// The list goes with its last child.
TIntfPtr<IXMLNode> TXMLNode::RemoveChild(const TIntfPtr<IXMLNode>& oldChild) {
    const TXMLNode& child = NodeImpl(*oldChild);
    CheckIsChild(child, u"Child not found.");
    store_->Remove(id_, false, child.id_, true);
    if (store_->FirstChild(id_) == kNoNode) store_->Drop(id_, false);
    return oldChild;
}

TIntfPtr<IXMLNode> TXMLNode::ReplaceChild(const TIntfPtr<IXMLNode>& newChild, const TIntfPtr<IXMLNode>& oldChild) {
    const TXMLNode& old = NodeImpl(*oldChild);
    CheckIsChild(old, u"Child not found.");
    // Replacing a node with itself must stop here, since the steps below would end by removing the
    // very node they inserted.
    if (newChild == oldChild) return oldChild;
    const TXMLNode& child = NodeImpl(*newChild);
    CheckNewChild(child);
    store_->ClearParent(child.id_);
    // The new child goes in before the old one, which marks the place, and the old one is removed
    // after that. With children a, b, c, replacing b by x passes through a, x, b, c to a, x, c.
    store_->AddChild(id_, child.id_, old.id_);
    store_->Remove(id_, false, old.id_, true);
    return oldChild;
}

void TXMLNode::DropChildren() { store_->Drop(id_, false); }

TIntfPtr<IXMLNode> TXMLNode::CloneNode(bool deep) const {
    CheckDocumentAlive();
    // The copy is made in the same store, so it can be inserted into this document. TXMLDocument
    // overrides this to copy into a new store.
    return Wrapped(store_->Copy(*store_, id_, deep));
}

void TXMLNode::SetTextContent(const String& text) {
    DropChildren();
    // Empty text leaves the node without children rather than with an empty text node.
    if (text.empty()) return;
    CheckDocumentAlive();
    // The text node is built through its identifier alone; no wrapper is needed until someone asks
    // for it.
    const TNodeId node = store_->NewNode(TEXT_NODE);
    store_->SetText(node, text);
    store_->AddChild(id_, node);
}

TIntfPtr<IXMLNodeList> TXMLNode::FindNodes(const String& pattern) const {
    return EvaluateXPath(TIntfPtr<IXMLNode>(const_cast<TXMLNode*>(this)), pattern);
}

TIntfPtr<IXMLNode> TXMLNode::FindNode(const String& pattern) const {
    // The whole pattern is evaluated even though the first match is all that is returned; null
    // means no match.
    const TIntfPtr<IXMLNodeList> list = FindNodes(pattern);
    return list->Length() > 0 ? list->Item(0) : nullptr;
}

String TXMLNode::XmlText() const {
    // WriteNode writes this node into a text stream in memory, and the stream then hands over what
    // was written.
    TXMLTextStream out;
    WriteNode(out);
    return out.TakeWritten();
}

// --- Elements and attributes -----------------------------------------------------

bool TXMLElement::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLElement>(this, iid, obj) || TXMLNode::GetInterface(iid, obj);
}

TIntfPtr<IXMLAttribute> TXMLElement::GetAttributeNode(const String& name) const {
    TNodeId found = kNoNode;
    NamedIndex(*store_, id_, name, found);
    return found == kNoNode ? nullptr : IntfCast<IXMLAttribute>(Wrapped(found));
}

String TXMLElement::GetAttribute(const String& name) const {
    TNodeId found = kNoNode;
    NamedIndex(*store_, id_, name, found);
    // A missing attribute gives the same empty string as one with an empty value; GetAttributeNode
    // tells them apart by returning null.
    return found == kNoNode ? String() : Wrapped(found)->NodeValue();
}

void TXMLElement::SetAttribute(const String& name, const String& value) {
    CheckDocumentAlive();
    // A new attribute node is made even when the name exists already. It takes the old one's
    // position, and a wrapper still held for the old attribute keeps the old value.
    const TNodeId attr = store_->NewNode(ATTRIBUTE_NODE);
    store_->SetName(attr, name);
    store_->SetText(attr, value);
    SetNamed(*store_, id_, Wrapped(attr), attr);
}

TIntfPtr<IXMLNodeList> TXMLElement::GetElementsByTagName(const String& name) const {
    TIntfPtr<TXMLNodeList> list = MakeIntf<TXMLNodeList>();
    // The search starts below this element, so the element itself is not in the result even if its
    // name matches.
    CollectElements(*store_, id_, name, *list);
    return list;
}

void TXMLElement::RemoveAttribute(const String&) { RTL_ASSERT(false, "NYI - RemoveAttribute"); }

TIntfPtr<IXMLAttribute> TXMLElement::SetAttributeNode(const TIntfPtr<IXMLAttribute>&) {
    RTL_ASSERT(false, "NYI - SetAttributeNode");
    return nullptr;
}

TIntfPtr<IXMLAttribute> TXMLElement::RemoveAttributeNode(const TIntfPtr<IXMLAttribute>&) {
    RTL_ASSERT(false, "NYI - RemoveAttributeNode");
    return nullptr;
}

void TXMLElement::Normalize() { RTL_ASSERT(false, "NYI - Normalize"); }

bool TXMLAttr::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLAttribute>(this, iid, obj) || TXMLNode::GetInterface(iid, obj);
}

// --- Character data -----------------------------------------------------------------

// A text keeps its CRs: the writer writes them as references, which read back
// as CR. A comment or document type has no references, and its CRs would read
// as line ends.
void TXMLCharacterData::SetNodeValue(const String& value) {
    // A CR LF between two letters stays two units in a text and becomes one LF in a comment. The
    // type comes from the store because a document type, whose class derives from TXMLText, must
    // be normalized too.
    store_->SetText(id_, store_->Type(id_) == TEXT_NODE ? value : NormalizeLineEnds(value));
}

bool TXMLCharacterData::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLCharacterData>(this, iid, obj) || TXMLNode::GetInterface(iid, obj);
}

String TXMLCharacterData::SubstringData(int, int) const {
    RTL_ASSERT(false, "NYI - SubstringData");
    return String();
}
void TXMLCharacterData::AppendData(const String&) { RTL_ASSERT(false, "NYI - AppendData"); }
void TXMLCharacterData::InsertData(int, const String&) { RTL_ASSERT(false, "NYI - InsertData"); }
void TXMLCharacterData::DeleteData(int, int) { RTL_ASSERT(false, "NYI - DeleteData"); }
void TXMLCharacterData::ReplaceData(int, int, const String&) { RTL_ASSERT(false, "NYI - ReplaceData"); }

bool TXMLText::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLText>(this, iid, obj) || TXMLCharacterData::GetInterface(iid, obj);
}

TIntfPtr<IXMLText> TXMLText::SplitText(int) {
    RTL_ASSERT(false, "NYI - SplitText");
    return nullptr;
}

bool TXMLCDATASection::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLCDataNode>(this, iid, obj) || TXMLText::GetInterface(iid, obj);
}

void TXMLCDATASection::SetNodeValue(const String& value) {
    // This sequence would end the section early in the written XML, and a CDATA section has no way
    // to escape it.
    if (value.find(u"]]>") != String::npos) throw EXMLException(DOM_INVALID_CHARACTER_ERR, xeCDataEndInContent);
    store_->SetText(id_, value);
}

bool TXMLDocumentType::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLDocumentType>(this, iid, obj) || TXMLText::GetInterface(iid, obj);
}

bool TXMLComment::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLCommentNode>(this, iid, obj) || TXMLCharacterData::GetInterface(iid, obj);
}

// Copies the text into a member so that a reference can be returned. The next call overwrites that
// string, so a caller who needs the old value must copy it.
const String& TXMLProcessingInstruction::Data() const {
    data_ = store_->TextString(id_);
    return data_;
}

bool TXMLProcessingInstruction::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLProcessingInstruction>(this, iid, obj) || TXMLNode::GetInterface(iid, obj);
}

bool TXMLDocumentFragment::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLFragmentNode>(this, iid, obj) || TXMLNode::GetInterface(iid, obj);
}

// --- TXMLDocument ------------------------------------------------------------------------

// The store deletes itself when the last object naming one of its nodes is gone.
TXMLDocument::TXMLDocument() : TXMLNode(*new TXMLStore(), kDocumentNode) {}

TXMLDocument::~TXMLDocument() {
    // The document type's wrapper is released while the document is still attached, which keeps
    // the store in being through this body. The document's own node is detached last, in the base
    // destructor.
    docType_.Reset();
    store_->DocumentReleased();
}

TIntfPtr<IXMLDocument> NewXMLDocument() { return MakeIntf<TXMLDocument>(); }

bool TXMLDocument::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLDocument>(this, iid, obj) || TXMLNode::GetInterface(iid, obj);
}

// Copies of the top-level nodes belong to the new document.
TIntfPtr<IXMLNode> TXMLDocument::CloneNode(bool deep) const {
    TIntfPtr<TXMLDocument> copy = MakeIntf<TXMLDocument>();
    // The white space setting is copied for a shallow clone too, which is otherwise an empty
    // document.
    copy->SetKeepWhitespace(store_->KeepWhitespace());
    if (!deep) return copy;
    TXMLStore& target = copy->Store();
    for (const TNodeId child : store_->Items(id_, false)) {
        // A document type goes through CreateDocType so that the copy's docType_ is set as well;
        // the other nodes are copied directly from store to store.
        if (store_->Type(child) == DOCUMENT_TYPE_NODE)
            copy->AppendChild(copy->CreateDocType(store_->TextString(child)));
        else
            target.AddChild(kDocumentNode, target.Copy(*store_, child, true));
    }
    return copy;
}

TIntfPtr<IXMLElement> TXMLDocument::DocumentElement() const {
    // Takes the first element at the top level and passes over comments, processing instructions
    // and the document type. An empty document gives null.
    for (const TNodeId child : store_->Items(id_, false))
        if (store_->Type(child) == ELEMENT_NODE) return IntfCast<IXMLElement>(Wrapped(child));
    return nullptr;
}

void TXMLDocument::SetDocumentElement(const TIntfPtr<IXMLElement>& element) {
    const TIntfPtr<IXMLElement> old = DocumentElement();
    // Replacing keeps the root's position among the comments and other nodes beside it.
    if (old)
        ReplaceChild(element, old);
    else
        AppendChild(element);
}

// Sets the text through the virtual SetNodeValue, so a new node obeys the same rules as a later
// change: a comment gets its line ends normalized, and a CDATA section with its end mark inside
// raises.
template <class I>
TIntfPtr<I> TXMLDocument::Create(uint8_t type, const String& text) {
    const TIntfPtr<IXMLNode> node = Wrapped(store_->NewNode(type));
    node->SetNodeValue(text);
    return IntfCast<I>(node);
}

TIntfPtr<IXMLAttribute> TXMLDocument::CreateAttribute(const String& name) {
    const TNodeId attr = store_->NewNode(ATTRIBUTE_NODE);
    store_->SetName(attr, name);
    return IntfCast<IXMLAttribute>(Wrapped(attr));
}

TIntfPtr<IXMLCDataNode> TXMLDocument::CreateCDATASection(const String& data) {
    return Create<IXMLCDataNode>(CDATA_SECTION_NODE, data);
}

TIntfPtr<IXMLCommentNode> TXMLDocument::CreateComment(const String& data) {
    return Create<IXMLCommentNode>(COMMENT_NODE, data);
}

TIntfPtr<IXMLDocumentType> TXMLDocument::CreateDocType(const String& text) {
    // The document remembers the type as soon as it is created, before it is inserted anywhere; a
    // second call replaces the remembered one.
    docType_ = Create<IXMLDocumentType>(DOCUMENT_TYPE_NODE, text);
    return docType_;
}

TIntfPtr<IXMLFragmentNode> TXMLDocument::CreateDocumentFragment() {
    return IntfCast<IXMLFragmentNode>(Wrapped(store_->NewNode(DOCUMENT_FRAGMENT_NODE)));
}

TIntfPtr<IXMLElement> TXMLDocument::CreateElement(const String& tagName) {
    const TNodeId element = store_->NewNode(ELEMENT_NODE);
    store_->SetName(element, tagName);
    return IntfCast<IXMLElement>(Wrapped(element));
}

TIntfPtr<IXMLNode> TXMLDocument::CreateEntityReference(const String&) {
    RTL_ASSERT(false, "NYI - CreateEntityReference");
    return nullptr;
}

TIntfPtr<IXMLProcessingInstruction> TXMLDocument::CreateProcessingInstruction(const String& target,
                                                                             const String& data) {
    // The target is stored as the node's name, which lets NamedIndex compare it by identifier, and
    // the data as its text.
    const TNodeId pi = store_->NewNode(PROCESSING_INSTRUCTION_NODE);
    store_->SetName(pi, target);
    store_->SetText(pi, data);
    return IntfCast<IXMLProcessingInstruction>(Wrapped(pi));
}

TIntfPtr<IXMLText> TXMLDocument::CreateTextNode(const String& data) { return Create<IXMLText>(TEXT_NODE, data); }

TIntfPtr<IXMLNodeList> TXMLDocument::GetElementsByTagName(const String& name) const {
    TIntfPtr<TXMLNodeList> list = MakeIntf<TXMLNodeList>();
    if (const TIntfPtr<IXMLElement> root = DocumentElement()) {
        // CollectElements looks below the node it is given, so the root is tested here, and first,
        // to keep document order. For a root a with children b and a, the name a gives the root
        // and then the inner a.
        if (root->NodeName() == name) list->Add(root);
        CollectElements(*store_, NodeImpl(*root).Id(), name, *list);
    }
    return list;
}
