#pragma once
// The interface objects of the DOM, for the parser, the writer and the XPath
// evaluator; everything else uses the interfaces of XmlDom.h. A node's object
// is made when the node is handed out and names a record of its document's
// store (XmlStore.h), which it keeps alive.

#include <cstdint>
#include <optional>
#include <vector>

#include "support/xml/XmlDom.h"
#include "support/xml/XmlStore.h"

class TXMLDocument;

class TXMLNode : public TInterfacedObject, public virtual IXMLNode {
public:
    ~TXMLNode() override;

    TIntfPtr<IXMLNamedNodeMap> Attributes() const override;
    TIntfPtr<IXMLNodeList> ChildNodes() const override;
    TIntfPtr<IXMLNode> FirstChild() const override;
    TIntfPtr<IXMLNode> LastChild() const override;
    TIntfPtr<IXMLNode> NextSibling() const override;
    const String& NodeName() const override { return store_->NameOf(id_); }
    uint8_t NodeType() const override { return store_->Type(id_); }
    String NodeValue() const override { return String(); }
    TIntfPtr<IXMLDocument> OwnerDocument() const override;
    TIntfPtr<IXMLNode> ParentNode() const override;
    TIntfPtr<IXMLNode> PreviousSibling() const override;
    void SetNodeValue(const String& value) override;
    TIntfPtr<IXMLNode> InsertBefore(const TIntfPtr<IXMLNode>& newChild, const TIntfPtr<IXMLNode>& refChild) override;
    TIntfPtr<IXMLNode> ReplaceChild(const TIntfPtr<IXMLNode>& newChild, const TIntfPtr<IXMLNode>& oldChild) override;
    TIntfPtr<IXMLNode> RemoveChild(const TIntfPtr<IXMLNode>& oldChild) override;
    TIntfPtr<IXMLNode> AppendChild(const TIntfPtr<IXMLNode>& newChild) override;
    bool HasChildNodes() const override { return store_->FirstChild(id_) != kNoNode; }
    TIntfPtr<IXMLNode> CloneNode(bool deep) const override;
    String TextContent() const override { return store_->TextContent(id_); }
    void SetTextContent(const String& text) override;
    void WriteNode(TXMLTextStream& out) const override { store_->Write(id_, out); }
    TIntfPtr<IXMLNode> FindNode(const String& pattern) const override;
    TIntfPtr<IXMLNodeList> FindNodes(const String& pattern) const override;
    String XmlText() const override;
    bool GetInterface(const TGUID& iid, void** obj) override;

    TXMLStore& Store() const noexcept { return *store_; }
    TNodeId Id() const noexcept { return id_; }
    // Takes every child out; those nobody holds are freed.
    void DropChildren();

protected:
    TXMLNode(TXMLStore& store, TNodeId id);

    // Raises unless the document is still there to make new nodes.
    void CheckDocumentAlive() const;
    // Raises unless Node may become a child of this node.
    void CheckNewChild(const TXMLNode& node) const;
    // Raises unless Node is a child of this node (not an attribute).
    void CheckIsChild(const TXMLNode& node, const char16_t* message) const;
    TIntfPtr<IXMLNode> Wrapped(TNodeId id) const;

    TXMLStore* store_;
    TNodeId id_;
};

// The object of a node; the node must belong to this implementation.
TXMLNode& NodeImpl(const IXMLNode& node);
// The object of node Id of Store: the one alive, or a new one.
TIntfPtr<IXMLNode> WrapNode(TXMLStore& store, TNodeId id);

// Found nodes, held by the list; the tree knows nothing of it.
class TXMLNodeList : public TInterfacedObject, public virtual IXMLNodeList {
public:
    int Length() const override { return static_cast<int>(items_.size()); }
    TIntfPtr<IXMLNode> Item(int index) const override;
    int Add(const TIntfPtr<IXMLNode>& node) override;
    int IndexOf(const TIntfPtr<IXMLNode>& node) const override;
    void Insert(int index, const TIntfPtr<IXMLNode>& node) override;
    int Remove(const TIntfPtr<IXMLNode>& node) override;
    void Delete(int index) override;
    void Clear() override { items_.clear(); }
    TIntfPtr<IXMLNode> Append(const TIntfPtr<IXMLNode>& node) override;
    void Rewind() override { position_ = 0; }
    TIntfPtr<IXMLNode> Next() override;
    bool GetInterface(const TGUID& iid, void** obj) override;

    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

private:
    std::vector<TIntfPtr<IXMLNode>> items_;
    int position_ = 0;
};

// The children or the attributes of a node: the node's own list, one object
// while it is held, which holds the node. Adding and taking out items leave
// their parent links as they are.
class TXMLChainList : public TInterfacedObject, public virtual IXMLCustomList {
public:
    ~TXMLChainList() override { store_->DetachList(owner_, attributes_, this); }
    int Length() const override { return store_->Count(owner_, attributes_); }
    TIntfPtr<IXMLNode> Item(int index) const override { return WrapNode(*store_, At(index)); }
    int Add(const TIntfPtr<IXMLNode>& node) override;
    int IndexOf(const TIntfPtr<IXMLNode>& node) const override;
    void Insert(int index, const TIntfPtr<IXMLNode>& node) override;
    int Remove(const TIntfPtr<IXMLNode>& node) override;
    void Delete(int index) override;
    void Clear() override;
    bool GetInterface(const TGUID& iid, void** obj) override;

protected:
    TXMLChainList(TXMLStore& store, TNodeId owner, bool attributes);

    TXMLStore& Store() const noexcept { return *store_; }
    TNodeId Owner() const noexcept { return owner_; }
    // The item at Index, kNoNode out of range. Reading in order costs a step an item.
    TNodeId Walk(int index) const noexcept;
    // The same, raising EListError out of range.
    TNodeId At(int index) const;
    // The store's node of Node, which must be of the same document.
    TNodeId Member(const TIntfPtr<IXMLNode>& node) const;

private:
    TXMLStore* store_;
    TNodeId owner_;
    bool attributes_;
    mutable uint64_t cursorVersion_ = UINT64_MAX;
    mutable int cursorIndex_ = 0;
    mutable std::optional<TXMLStore::TItems::iterator> cursor_;
};

class TXMLChildList : public TXMLChainList, public virtual IXMLNodeList {
public:
    TXMLChildList(TXMLStore& store, TNodeId owner) : TXMLChainList(store, owner, false) {}
    TIntfPtr<IXMLNode> Append(const TIntfPtr<IXMLNode>& node) override;
    // The position stays with the node's list, past this object.
    void Rewind() override { Store().Position(Owner()) = 0; }
    TIntfPtr<IXMLNode> Next() override;
    bool GetInterface(const TGUID& iid, void** obj) override;
};

// Items in document order, found by name: the first of a name counts.
class TXMLAttributeMap : public TXMLChainList, public virtual IXMLNamedNodeMap {
public:
    TXMLAttributeMap(TXMLStore& store, TNodeId owner) : TXMLChainList(store, owner, true) {}
    TIntfPtr<IXMLNode> GetNamedItem(const String& name) const override;
    TIntfPtr<IXMLNode> SetNamedItem(const TIntfPtr<IXMLNode>& node) override;
    TIntfPtr<IXMLNode> RemoveNamedItem(const String& name) override;
    bool GetInterface(const TGUID& iid, void** obj) override;

};

class TXMLElement : public TXMLNode, public virtual IXMLElement {
public:
    TXMLElement(TXMLStore& store, TNodeId id) : TXMLNode(store, id) {}

    const String& TagName() const override { return NodeName(); }
    String GetAttribute(const String& name) const override;
    void SetAttribute(const String& name, const String& value) override;
    void RemoveAttribute(const String& name) override;
    TIntfPtr<IXMLAttribute> GetAttributeNode(const String& name) const override;
    TIntfPtr<IXMLAttribute> SetAttributeNode(const TIntfPtr<IXMLAttribute>& attr) override;
    TIntfPtr<IXMLAttribute> RemoveAttributeNode(const TIntfPtr<IXMLAttribute>& attr) override;
    TIntfPtr<IXMLNodeList> GetElementsByTagName(const String& name) const override;
    void Normalize() override;
    bool GetInterface(const TGUID& iid, void** obj) override;
};

class TXMLAttr : public TXMLNode, public virtual IXMLAttribute {
public:
    TXMLAttr(TXMLStore& store, TNodeId id) : TXMLNode(store, id) {}

    String NodeValue() const override { return store_->TextString(id_); }
    void SetNodeValue(const String& value) override { store_->SetText(id_, value); }
    const String& Name() const override { return NodeName(); }
    bool Specified() const override { return true; }
    String Value() const override { return NodeValue(); }
    void SetValue(const String& value) override { SetNodeValue(value); }
    bool GetInterface(const TGUID& iid, void** obj) override;
};

class TXMLCharacterData : public TXMLNode, public virtual IXMLCharacterData {
public:
    String NodeValue() const override { return store_->TextString(id_); }
    // Line ends become LF.
    void SetNodeValue(const String& value) override;
    String Data() const override { return NodeValue(); }
    void SetData(const String& value) override { SetNodeValue(value); }
    int Length() const override { return static_cast<int>(store_->Text(id_).size()); }
    String SubstringData(int offset, int count) const override;
    void AppendData(const String& arg) override;
    void InsertData(int offset, const String& arg) override;
    void DeleteData(int offset, int count) override;
    void ReplaceData(int offset, int count, const String& arg) override;
    bool GetInterface(const TGUID& iid, void** obj) override;

protected:
    TXMLCharacterData(TXMLStore& store, TNodeId id) : TXMLNode(store, id) {}
};

class TXMLText : public TXMLCharacterData, public virtual IXMLText {
public:
    TXMLText(TXMLStore& store, TNodeId id) : TXMLCharacterData(store, id) {}
    TIntfPtr<IXMLText> SplitText(int offset) override;
    bool GetInterface(const TGUID& iid, void** obj) override;
};

class TXMLCDATASection : public TXMLText, public virtual IXMLCDataNode {
public:
    TXMLCDATASection(TXMLStore& store, TNodeId id) : TXMLText(store, id) {}
    // Refuses "]]>"; stored without line-end changes.
    void SetNodeValue(const String& value) override;
    bool GetInterface(const TGUID& iid, void** obj) override;
};

class TXMLDocumentType : public TXMLText, public virtual IXMLDocumentType {
public:
    TXMLDocumentType(TXMLStore& store, TNodeId id) : TXMLText(store, id) {}
    bool GetInterface(const TGUID& iid, void** obj) override;
};

class TXMLComment : public TXMLCharacterData, public virtual IXMLCommentNode {
public:
    TXMLComment(TXMLStore& store, TNodeId id) : TXMLCharacterData(store, id) {}
    bool GetInterface(const TGUID& iid, void** obj) override;
};

class TXMLProcessingInstruction : public TXMLNode, public virtual IXMLProcessingInstruction {
public:
    TXMLProcessingInstruction(TXMLStore& store, TNodeId id) : TXMLNode(store, id) {}
    const String& Target() const override { return NodeName(); }
    // A copy this object keeps until the next call.
    const String& Data() const override;
    void SetData(const String& data) override { store_->SetText(id_, data); }
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    mutable String data_;
};

class TXMLDocumentFragment : public TXMLNode, public virtual IXMLFragmentNode {
public:
    TXMLDocumentFragment(TXMLStore& store, TNodeId id) : TXMLNode(store, id) {}
    bool GetInterface(const TGUID& iid, void** obj) override;
};

// The one object of its document, made with it; its store outlives it while
// any node of the document is held.
class TXMLDocument : public TXMLNode, public virtual IXMLDocument {
public:
    TXMLDocument();
    ~TXMLDocument() override;

    TIntfPtr<IXMLNode> CloneNode(bool deep) const override;

    TIntfPtr<IXMLDocumentType> DocType() const override { return docType_; }
    TIntfPtr<IXMLElement> DocumentElement() const override;
    void SetDocumentElement(const TIntfPtr<IXMLElement>& element) override;
    bool KeepWhitespace() const override { return store_->KeepWhitespace(); }
    void SetKeepWhitespace(bool value) override { store_->SetKeepWhitespace(value); }

    TIntfPtr<IXMLAttribute> CreateAttribute(const String& name) override;
    TIntfPtr<IXMLCDataNode> CreateCDATASection(const String& data) override;
    TIntfPtr<IXMLCommentNode> CreateComment(const String& data) override;
    TIntfPtr<IXMLDocumentType> CreateDocType(const String& text) override;
    TIntfPtr<IXMLFragmentNode> CreateDocumentFragment() override;
    TIntfPtr<IXMLElement> CreateElement(const String& tagName) override;
    TIntfPtr<IXMLNode> CreateEntityReference(const String& name) override;
    TIntfPtr<IXMLProcessingInstruction> CreateProcessingInstruction(const String& target, const String& data) override;
    TIntfPtr<IXMLText> CreateTextNode(const String& data) override;
    TIntfPtr<IXMLNodeList> GetElementsByTagName(const String& name) const override;

    bool LoadFile(const String& fileName) override;
    bool LoadStream(TStream& stream) override;
    bool LoadText(const String& text) override;
    const TXMLParseError& LoadError() const override { return loadError_; }
    void SaveFile(const String& fileName, uint8_t outputFormat) override;
    void SaveStream(TStream& stream, uint8_t outputFormat) override;

    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    // A new node of Type with Text set as the node's SetNodeValue sets it.
    template <class I>
    TIntfPtr<I> Create(uint8_t type, const String& text);
    int SaveEncoding() const;

    TIntfPtr<IXMLDocumentType> docType_;
    TXMLParseError loadError_;
    String loadingFile_;
};

// Answers Iid with Self seen as interface I.
template <class I, class Self>
bool AnswerInterface(Self* self, const TGUID& iid, void** obj) {
    if (iid != I::IID) return false;
    I* p = self;
    p->_AddRef();
    *obj = p;
    return true;
}
