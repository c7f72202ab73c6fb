#include <iterator>
#include <utility>

#include "support/xml/XmlCharClasses.h"
#include "support/xml/XmlNodes.h"
#include "support/xml/XmlXPath.h"

namespace {

void CheckListIndex(int index, int limit) {
    if (index < 0 || index >= limit) throw EListError(Format(u"List index out of bounds (%d)", {index}));
}

[[noreturn]] void RaiseWrongDocument() { throw EXMLException(DOM_WRONG_DOCUMENT_ERR, xeWrongDocument); }

// Elements named Name below Id, in document order.
void CollectElements(TXMLStore& store, TNodeId id, const String& name, TXMLNodeList& list) {
    for (TNodeId c = store.FirstChild(id); c != kNoNode; c = store.Next(c)) {
        if (store.Type(c) != ELEMENT_NODE) continue;
        if (store.NameOf(c) == name) list.Add(WrapNode(store, c));
        CollectElements(store, c, name, list);
    }
}

}  // namespace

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

TXMLNode& NodeImpl(const IXMLNode& node) {
    auto* impl = dynamic_cast<TXMLNode*>(const_cast<IXMLNode*>(&node));
    RTL_ASSERT(impl != nullptr, "XmlDom: foreign node");
    return *impl;
}

TIntfPtr<IXMLNode> WrapNode(TXMLStore& store, TNodeId id) {
    if (id == kNoNode) return nullptr;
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

int TXMLNodeList::IndexOf(const TIntfPtr<IXMLNode>& node) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == node) return static_cast<int>(i);
    return -1;
}

void TXMLNodeList::Insert(int index, const TIntfPtr<IXMLNode>& node) {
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
    if (position_ >= Length()) return nullptr;
    return items_[position_++];
}

bool TXMLNodeList::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNodeList>(this, iid, obj) || AnswerInterface<IXMLCustomList>(this, iid, obj) ||
           TInterfacedObject::GetInterface(iid, obj);
}

// --- Children and attributes -----------------------------------------------------------

TNodeId TXMLChainList::First() const noexcept {
    return attributes_ ? Store().FirstAttribute(owner_->Id()) : Store().FirstChild(owner_->Id());
}

int TXMLChainList::Length() const {
    int length = 0;
    for (TNodeId id = First(); id != kNoNode; id = Store().Next(id)) ++length;
    return length;
}

TNodeId TXMLChainList::Walk(int index) const noexcept {
    if (index < 0) return kNoNode;
    if (cursorVersion_ != Store().Version() || index < cursorIndex_ || cursorId_ == kNoNode) {
        cursorVersion_ = Store().Version();
        cursorIndex_ = 0;
        cursorId_ = First();
    }
    while (cursorIndex_ < index && cursorId_ != kNoNode) {
        cursorId_ = Store().Next(cursorId_);
        ++cursorIndex_;
    }
    return cursorId_;
}

TNodeId TXMLChainList::At(int index) const {
    const TNodeId id = Walk(index);
    if (id == kNoNode) CheckListIndex(index, 0);
    return id;
}

TNodeId TXMLChainList::Member(const TIntfPtr<IXMLNode>& node) const {
    const TXMLNode& impl = NodeImpl(*node);
    if (&impl.Store() != &Store()) RaiseWrongDocument();
    return impl.Id();
}

void TXMLChainList::Link(TNodeId id, TNodeId before) {
    Store().Unlink(id);
    if (attributes_)
        Store().LinkAttribute(owner_->Id(), id, before);
    else
        Store().LinkChild(owner_->Id(), id, before);
}

void TXMLChainList::Drop(TNodeId id) {
    Store().Unlink(id);
    Store().Dropped(id);
}

int TXMLChainList::Add(const TIntfPtr<IXMLNode>& node) {
    Link(Member(node), kNoNode);
    return Length() - 1;
}

int TXMLChainList::IndexOf(const TIntfPtr<IXMLNode>& node) const {
    if (!node || &NodeImpl(*node).Store() != &Store()) return -1;
    const TNodeId wanted = NodeImpl(*node).Id();
    int index = 0;
    for (TNodeId id = First(); id != kNoNode; id = Store().Next(id), ++index)
        if (id == wanted) return index;
    return -1;
}

void TXMLChainList::Insert(int index, const TIntfPtr<IXMLNode>& node) {
    const int length = Length();
    CheckListIndex(index, length + 1);
    const TNodeId id = Member(node);
    const TNodeId before = index == length ? kNoNode : At(index);
    if (before != id) Link(id, before);
}

int TXMLChainList::Remove(const TIntfPtr<IXMLNode>& node) {
    const int index = IndexOf(node);
    if (index >= 0) Drop(NodeImpl(*node).Id());
    return index;
}

void TXMLChainList::Delete(int index) { Drop(At(index)); }

void TXMLChainList::Clear() {
    while (First() != kNoNode) Drop(First());
}

bool TXMLChainList::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLCustomList>(this, iid, obj) || TInterfacedObject::GetInterface(iid, obj);
}

TIntfPtr<IXMLNode> TXMLChildList::Append(const TIntfPtr<IXMLNode>& node) {
    Add(node);
    return node;
}

TIntfPtr<IXMLNode> TXMLChildList::Next() {
    const TNodeId id = Walk(position_);
    if (id == kNoNode) return nullptr;
    ++position_;
    return WrapNode(Store(), id);
}

bool TXMLChildList::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNodeList>(this, iid, obj) || TXMLChainList::GetInterface(iid, obj);
}

TNodeId TXMLAttributeMap::Find(const String& name) const {
    const int nameId = Store().FindName(name);
    for (TNodeId id = First(); id != kNoNode; id = Store().Next(id)) {
        const uint8_t type = Store().Type(id);
        const bool named = type == ELEMENT_NODE || type == ATTRIBUTE_NODE || type == PROCESSING_INSTRUCTION_NODE;
        if (named ? nameId >= 0 && Store().NameId(id) == nameId : Store().NameOf(id) == name) return id;
    }
    return kNoNode;
}

TIntfPtr<IXMLNode> TXMLAttributeMap::GetNamedItem(const String& name) const { return WrapNode(Store(), Find(name)); }

TIntfPtr<IXMLNode> TXMLAttributeMap::SetNamedItem(const TIntfPtr<IXMLNode>& node) {
    const TNodeId id = Member(node);
    const TNodeId found = Find(node->NodeName());
    if (found == kNoNode) {
        Link(id, kNoNode);
        return nullptr;
    }
    if (found == id) return node;
    TIntfPtr<IXMLNode> replaced = WrapNode(Store(), found);
    Link(id, found);
    Store().Unlink(found);
    return replaced;
}

TIntfPtr<IXMLNode> TXMLAttributeMap::RemoveNamedItem(const String& name) {
    const TNodeId found = Find(name);
    if (found == kNoNode) return nullptr;
    TIntfPtr<IXMLNode> removed = WrapNode(Store(), found);
    Store().Unlink(found);
    return removed;
}

bool TXMLAttributeMap::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNamedNodeMap>(this, iid, obj) || TXMLChainList::GetInterface(iid, obj);
}

// --- TXMLNode ------------------------------------------------------------------

TXMLNode::TXMLNode(TXMLStore& store, TNodeId id) : store_(&store), id_(id) { store.Attach(id, this); }

TXMLNode::~TXMLNode() { store_->Detach(id_); }

bool TXMLNode::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLNode>(this, iid, obj) || TInterfacedObject::GetInterface(iid, obj);
}

TIntfPtr<IXMLNode> TXMLNode::Wrapped(TNodeId id) const { return WrapNode(*store_, id); }

void TXMLNode::CheckDocumentAlive() const {
    RTL_ASSERT(store_->DocumentAlive(), "XmlDom: node outlived its document");
}

TIntfPtr<IXMLNamedNodeMap> TXMLNode::Attributes() const { return MakeIntf<TXMLAttributeMap>(*this); }

TIntfPtr<IXMLNodeList> TXMLNode::ChildNodes() const { return MakeIntf<TXMLChildList>(*this); }

TIntfPtr<IXMLNode> TXMLNode::FirstChild() const { return Wrapped(store_->FirstChild(id_)); }

TIntfPtr<IXMLNode> TXMLNode::LastChild() const { return Wrapped(store_->LastChild(id_)); }

TIntfPtr<IXMLNode> TXMLNode::NextSibling() const {
    return store_->IsAttribute(id_) ? nullptr : Wrapped(store_->Next(id_));
}

TIntfPtr<IXMLNode> TXMLNode::PreviousSibling() const {
    return store_->IsAttribute(id_) ? nullptr : Wrapped(store_->Previous(id_));
}

TIntfPtr<IXMLNode> TXMLNode::ParentNode() const {
    return store_->IsAttribute(id_) ? nullptr : Wrapped(store_->Parent(id_));
}

TIntfPtr<IXMLDocument> TXMLNode::OwnerDocument() const {
    if (NodeType() == DOCUMENT_NODE || !store_->DocumentAlive()) return nullptr;
    return IntfCast<IXMLDocument>(Wrapped(kDocumentNode));
}

void TXMLNode::SetNodeValue(const String&) {
    throw EXMLException(DOM_NO_MODIFICATION_ALLOWED_ERR, xeWrongNodeType, {NodeTypeName(NodeType())});
}

void TXMLNode::CheckNewChild(const TXMLNode& node) const {
    if (&node.Store() != store_) RaiseWrongDocument();
    for (TNodeId up = id_; up != kNoNode; up = store_->IsAttribute(up) ? kNoNode : store_->Parent(up))
        if (up == node.id_) throw EXMLException(DOM_HIERARCHY_REQUEST_ERR, xeInsertIntoDescendant);
    const uint8_t type = node.NodeType();
    if (type == DOCUMENT_NODE || (NodeType() == ELEMENT_NODE && type == ATTRIBUTE_NODE))
        throw EXMLException(DOM_HIERARCHY_REQUEST_ERR, xeWrongNodeType, {NodeTypeName(type)});
}

void TXMLNode::CheckIsChild(const TXMLNode& node, const char16_t* message) const {
    if (&node.Store() != store_ || store_->Parent(node.id_) != id_ || store_->IsAttribute(node.id_))
        throw EXMLException(DOM_NOT_FOUND_ERR, xeText, {String(message)});
}

TIntfPtr<IXMLNode> TXMLNode::AppendChild(const TIntfPtr<IXMLNode>& newChild) {
    const TXMLNode& child = NodeImpl(*newChild);
    CheckNewChild(child);
    store_->Unlink(child.id_);
    store_->LinkChild(id_, child.id_);
    return newChild;
}

TIntfPtr<IXMLNode> TXMLNode::InsertBefore(const TIntfPtr<IXMLNode>& newChild, const TIntfPtr<IXMLNode>& refChild) {
    const TXMLNode& child = NodeImpl(*newChild);
    if (&child.Store() != store_) RaiseWrongDocument();
    if (!refChild) return AppendChild(newChild);
    CheckIsChild(NodeImpl(*refChild), u"RefChild is not a child of this node.");
    if (newChild == refChild) return newChild;
    CheckNewChild(child);
    store_->Unlink(child.id_);
    store_->LinkChild(id_, child.id_, NodeImpl(*refChild).id_);
    return newChild;
}

TIntfPtr<IXMLNode> TXMLNode::RemoveChild(const TIntfPtr<IXMLNode>& oldChild) {
    const TXMLNode& child = NodeImpl(*oldChild);
    CheckIsChild(child, u"Child not found.");
    store_->Unlink(child.id_);
    return oldChild;
}

TIntfPtr<IXMLNode> TXMLNode::ReplaceChild(const TIntfPtr<IXMLNode>& newChild, const TIntfPtr<IXMLNode>& oldChild) {
    const TXMLNode& old = NodeImpl(*oldChild);
    CheckIsChild(old, u"Child not found.");
    if (newChild == oldChild) return oldChild;
    const TXMLNode& child = NodeImpl(*newChild);
    CheckNewChild(child);
    store_->Unlink(child.id_);
    store_->LinkChild(id_, child.id_, old.id_);
    store_->Unlink(old.id_);
    return oldChild;
}

void TXMLNode::DropChildren() {
    for (TNodeId child = store_->FirstChild(id_); child != kNoNode; child = store_->FirstChild(id_)) {
        store_->Unlink(child);
        store_->Dropped(child);
    }
}

TIntfPtr<IXMLNode> TXMLNode::CloneNode(bool deep) const {
    CheckDocumentAlive();
    return Wrapped(store_->Copy(*store_, id_, deep));
}

void TXMLNode::SetTextContent(const String& text) {
    DropChildren();
    if (text.empty()) return;
    CheckDocumentAlive();
    const TNodeId node = store_->NewNode(TEXT_NODE);
    store_->SetText(node, NormalizeLineEnds(text));
    store_->LinkChild(id_, node);
}

TIntfPtr<IXMLNodeList> TXMLNode::FindNodes(const String& pattern) const {
    return EvaluateXPath(TIntfPtr<IXMLNode>(const_cast<TXMLNode*>(this)), pattern);
}

TIntfPtr<IXMLNode> TXMLNode::FindNode(const String& pattern) const {
    const TIntfPtr<IXMLNodeList> list = FindNodes(pattern);
    return list->Length() > 0 ? list->Item(0) : nullptr;
}

String TXMLNode::XmlText() const {
    TXMLTextStream out;
    WriteNode(out);
    return out.TakeWritten();
}

// --- Elements and attributes -----------------------------------------------------

bool TXMLElement::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLElement>(this, iid, obj) || TXMLNode::GetInterface(iid, obj);
}

TIntfPtr<IXMLAttribute> TXMLElement::GetAttributeNode(const String& name) const {
    const TIntfPtr<IXMLNode> found = Attributes()->GetNamedItem(name);
    return found ? IntfCast<IXMLAttribute>(found) : nullptr;
}

String TXMLElement::GetAttribute(const String& name) const {
    const TIntfPtr<IXMLNode> attr = Attributes()->GetNamedItem(name);
    return attr ? attr->NodeValue() : String();
}

void TXMLElement::SetAttribute(const String& name, const String& value) {
    CheckDocumentAlive();
    const TNodeId attr = store_->NewNode(ATTRIBUTE_NODE);
    store_->SetName(attr, name);
    store_->SetText(attr, value);
    const TIntfPtr<IXMLNode> held = Wrapped(attr);
    Attributes()->SetNamedItem(held);
}

TIntfPtr<IXMLNodeList> TXMLElement::GetElementsByTagName(const String& name) const {
    TIntfPtr<TXMLNodeList> list = MakeIntf<TXMLNodeList>();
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

void TXMLCharacterData::SetNodeValue(const String& value) { store_->SetText(id_, NormalizeLineEnds(value)); }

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
    if (value.find(u"]]>") != String::npos) throw EXMLException(DOM_INVALID_CHARACTER_ERR, xeCDataEndInContent);
    store_->SetText(id_, value);
}

bool TXMLDocumentType::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLDocumentType>(this, iid, obj) || TXMLText::GetInterface(iid, obj);
}

bool TXMLComment::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IXMLCommentNode>(this, iid, obj) || TXMLCharacterData::GetInterface(iid, obj);
}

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
    copy->SetKeepWhitespace(store_->KeepWhitespace());
    if (!deep) return copy;
    TXMLStore& target = copy->Store();
    for (TNodeId child = store_->FirstChild(id_); child != kNoNode; child = store_->Next(child)) {
        if (store_->Type(child) == DOCUMENT_TYPE_NODE)
            copy->AppendChild(copy->CreateDocType(store_->TextString(child)));
        else
            target.LinkChild(kDocumentNode, target.Copy(*store_, child, true));
    }
    return copy;
}

TIntfPtr<IXMLElement> TXMLDocument::DocumentElement() const {
    for (TNodeId child = store_->FirstChild(id_); child != kNoNode; child = store_->Next(child))
        if (store_->Type(child) == ELEMENT_NODE) return IntfCast<IXMLElement>(Wrapped(child));
    return nullptr;
}

void TXMLDocument::SetDocumentElement(const TIntfPtr<IXMLElement>& element) {
    const TIntfPtr<IXMLElement> old = DocumentElement();
    if (old)
        ReplaceChild(element, old);
    else
        AppendChild(element);
}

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
    const TNodeId pi = store_->NewNode(PROCESSING_INSTRUCTION_NODE);
    store_->SetName(pi, target);
    store_->SetText(pi, data);
    return IntfCast<IXMLProcessingInstruction>(Wrapped(pi));
}

TIntfPtr<IXMLText> TXMLDocument::CreateTextNode(const String& data) { return Create<IXMLText>(TEXT_NODE, data); }

TIntfPtr<IXMLNodeList> TXMLDocument::GetElementsByTagName(const String& name) const {
    TIntfPtr<TXMLNodeList> list = MakeIntf<TXMLNodeList>();
    if (const TIntfPtr<IXMLElement> root = DocumentElement()) {
        if (root->NodeName() == name) list->Add(root);
        CollectElements(*store_, NodeImpl(*root).Id(), name, *list);
    }
    return list;
}
