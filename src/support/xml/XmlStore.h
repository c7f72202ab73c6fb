#pragma once
// TXMLStore: the memory of one document. Its nodes are records in one arena
// (blocks of records, linked by index), their texts lie in one pool (blocks of
// characters) and their names in the document's dictionary. The interface
// objects callers see (XmlNodes.h) are made when a node is handed out; a record
// knows its interface object while one lives, so a node is always the same object.
//
// Lifetimes: every interface object holds the store, so the store lives while
// any node or list object of it is held. A node lives while it is held or a
// list holds it whose node lives (a list object holds its node): the document
// (while held) its tree, a node its children and attributes. What nothing holds
// any longer is freed at once: its records go to a free list for the next
// nodes, its texts become garbage the pool drops when garbage outweighs the
// texts in use; the nodes in it that are still held lose their parent links.
// A cycle of lists lives as long as the store.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/String.h"
#include "support/xml/XmlDictionary.h"

class TXMLChainList;
class TXMLNode;
class TXMLTextStream;

using TNodeId = uint32_t;
constexpr TNodeId kNoNode = UINT32_MAX;
// The document itself.
constexpr TNodeId kDocumentNode = 0;

class TXMLStore {
public:
    TXMLStore();
    ~TXMLStore();
    TXMLStore(const TXMLStore&) = delete;
    TXMLStore& operator=(const TXMLStore&) = delete;

    // --- Holders: interface objects ---------------------------------------------
    // The object behind Id; the store lives while it has any.
    void Attach(TNodeId id, TXMLNode* wrapper);
    // The object of Id is gone; frees the node when nothing holds it any longer
    // and, with the last object, the store itself.
    void Detach(TNodeId id);
    TXMLNode* WrapperOf(TNodeId id) const noexcept { return Rec(id).wrapper; }
    // The document's own object is gone: its tree is freed but for the nodes held.
    void DocumentReleased() noexcept { documentReleased_ = true; }
    bool DocumentAlive() const noexcept { return !documentReleased_; }
    bool KeepWhitespace() const noexcept { return keepWhitespace_ || documentReleased_; }
    void SetKeepWhitespace(bool value) noexcept { keepWhitespace_ = value; }

    // --- Records -----------------------------------------------------------------
    TNodeId NewNode(uint8_t type);
    uint8_t Type(TNodeId id) const noexcept { return Rec(id).type; }
    // Elements, attributes and processing instructions are named in the dictionary.
    void SetName(TNodeId id, const String& name) { Rec(id).name = names_.Intern(name); }
    int NameId(TNodeId id) const noexcept { return Rec(id).name; }
    const String& NameOf(TNodeId id) const;
    // The identifier of Name in the dictionary, -1 when no node was ever named so.
    int FindName(const String& name) const { return names_.Find(name); }
    std::u16string_view Text(TNodeId id) const noexcept;
    String TextString(TNodeId id) const { return String(Text(id)); }
    // Text must not view this store's pool.
    void SetText(TNodeId id, std::u16string_view text);

    // --- Lists ---------------------------------------------------------------------
    // A node's children and its attributes are each a list of it, selected by
    // Attributes. A list holds its items: an item lives while a living list
    // holds it. Most lists are chains through their items' records, which a
    // node can be part of once: a child with the list's node as parent link, an
    // attribute without parent link. An item no chain can take (one in another
    // list, or there already, or with another parent link) turns its list into
    // a vector of the list's own until the list is dropped.
    int Count(TNodeId owner, bool attributes) const noexcept;
    // The items in order: for (TNodeId item : store.Items(owner, attributes)).
    class TItems;
    TItems Items(TNodeId owner, bool attributes) const noexcept;
    TNodeId FirstChild(TNodeId id) const noexcept;
    TNodeId LastChild(TNodeId id) const noexcept;
    // In one step for a chain.
    bool Contains(TNodeId owner, bool attributes, TNodeId item) const noexcept;
    // The index of the first place of Item, -1 when the list lacks it.
    int IndexOf(TNodeId owner, bool attributes, TNodeId item) const noexcept;
    // The vector of a list that is no chain, null for a chain.
    const std::vector<TNodeId>* Apart(TNodeId owner, bool attributes) const noexcept;
    // Adds Item before Index (0 to Count).
    void Insert(TNodeId owner, bool attributes, int index, TNodeId item);
    // Takes the item at Index out and frees it when nothing holds it any longer;
    // its parent link goes when Unparent is set.
    void Erase(TNodeId owner, bool attributes, int index, bool unparent);
    // Erases every item.
    void EraseAll(TNodeId owner, bool attributes, bool unparent);
    // Takes the first place of Item out as Erase does; false when the list lacks it.
    bool Remove(TNodeId owner, bool attributes, TNodeId item, bool unparent);
    // Takes every item out, each losing its parent link; the next items start a new chain.
    void Drop(TNodeId owner, bool attributes);
    // Counts every change of lists, for the cursors of list objects.
    uint64_t Version() const noexcept { return version_; }

    // --- Parent links ----------------------------------------------------------------
    // Parent links do not hold; one to a node that goes is cleared.
    TNodeId Parent(TNodeId id) const noexcept { return Rec(id).inAttributes ? kNoNode : Rec(id).parent; }
    // Child, which is in no list of Parent's and whose parent link is cleared
    // (ClearParent), becomes Parent's child before the first place of Before,
    // or last when Before is kNoNode.
    void AddChild(TNodeId parent, TNodeId child, TNodeId before = kNoNode);
    // Attr goes last into Element's attributes.
    void AddAttribute(TNodeId element, TNodeId attr) { Place(element, true, attr, kNoNode); }
    // Takes Id out of its parent's children, if it is there, and clears its parent link.
    void ClearParent(TNodeId id);
    // The item after or before Id in its parent's children; none without parent.
    TNodeId NextSibling(TNodeId id) const noexcept;
    TNodeId PreviousSibling(TNodeId id) const noexcept;

    // --- List objects ------------------------------------------------------------------
    // The object of Owner's list while one lives; it holds Owner and the store.
    TXMLChainList* ListObject(TNodeId owner, bool attributes) const noexcept;
    void AttachList(TNodeId owner, bool attributes, TXMLChainList* list);
    void DetachList(TNodeId owner, bool attributes, TXMLChainList* list);
    // The iteration position of Owner's children, kept with the list.
    int& Position(TNodeId owner) { return positions_[owner]; }

    // --- Whole nodes -----------------------------------------------------------------
    // A copy of Source's node Id in this store, without a parent: with its
    // attributes, and with its children when Deep.
    TNodeId Copy(const TXMLStore& source, TNodeId id, bool deep);
    void Write(TNodeId id, TXMLTextStream& out) const;
    // Texts of the node and its descendants; surrounding white space of each
    // dropped unless the document keeps it.
    String TextContent(TNodeId id) const;

    // Records in use and characters the pool holds, live or garbage.
    size_t RecordsInUse() const noexcept { return records_ - freeCount_; }
    size_t PoolCharacters() const noexcept;

private:
    // Records and texts are not initialised before they are used: a block's
    // memory is first written by the node that takes it.
    struct TTextRef {
        uint32_t block;
        uint32_t offset;
        uint32_t length;
    };
    struct TRecord {
        TXMLNode* wrapper;
        TTextRef text;
        int32_t name;
        TNodeId parent;  // for a node in a chain of attributes, the chain's node
        TNodeId prev;    // in the chain of Parent, while Chained
        TNodeId next;
        TNodeId first;
        TNodeId last;
        TNodeId firstAttr;
        TNodeId lastAttr;
        uint32_t holds;  // places in lists apart from chains, and list objects of this node
        uint8_t type;
        bool chained;
        bool inAttributes;  // the chain Chained names is Parent's attributes
        bool childrenApart;
        bool attributesApart;
        bool strays;  // a node taken out of a list of this node's may keep it as parent link
        bool free;
    };
    static constexpr TRecord kNewRecord{nullptr, {0, 0, 0}, -1, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode,
                                        kNoNode, kNoNode,   0,  0,       false,   false,   false,   false,
                                        false,   false};
    struct TTextBlock {
        std::unique_ptr<char16_t[]> chars;
        uint32_t size = 0;
        uint32_t used = 0;
    };

    static constexpr uint32_t kRecordBlockShift = 8;
    static constexpr uint32_t kRecordBlock = 1u << kRecordBlockShift;
    // Shared blocks grow from the first to the largest; a longer text gets a block of its own.
    static constexpr uint32_t kFirstTextBlock = 1024;
    static constexpr uint32_t kTextBlock = 16384;

    // Blocks of the thread's stores that went, for its next stores: without them
    // a large document read again and again pays for fresh pages each time, as
    // the allocator hands a freed document's blocks back to the system at once.
    // Null while the thread ends.
    struct TSpares;
    static TSpares* Spares();

    TRecord& Rec(TNodeId id) noexcept { return recordBlocks_[id >> kRecordBlockShift][id & (kRecordBlock - 1)]; }
    const TRecord& Rec(TNodeId id) const noexcept {
        return recordBlocks_[id >> kRecordBlockShift][id & (kRecordBlock - 1)];
    }
    static uint64_t Key(TNodeId owner, bool attributes) noexcept { return uint64_t{owner} << 1 | attributes; }
    bool Alive(TNodeId id) const noexcept;
    // Can Item go into Owner's chain, or must the list stand apart?
    bool Chains(TNodeId owner, bool attributes, TNodeId item) const noexcept;
    void Chain(TNodeId owner, bool attributes, TNodeId item, TNodeId before);
    void Unchain(TNodeId item);
    // Adds Item before the first place of Before, or last.
    void Place(TNodeId owner, bool attributes, TNodeId item, TNodeId before);
    // Takes Item out of Owner's list: from its chain, or from place ApartIndex of its vector.
    void Take(TNodeId owner, bool attributes, TNodeId item, int apartIndex, bool unparent);
    std::vector<TNodeId>& MakeApart(TNodeId owner, bool attributes);
    // Frees Id when nothing holds it, and with it what only it held.
    void Collect(TNodeId id);
    void Free(TNodeId id);
    TTextRef Place(std::u16string_view text);
    void CompactPool();
    void WriteChildren(TNodeId id, TXMLTextStream& out) const;

    std::vector<std::unique_ptr<TRecord[]>> recordBlocks_;
    uint32_t records_ = 0;  // records made, in use or free
    TNodeId freeHead_ = kNoNode;
    uint32_t freeCount_ = 0;
    std::vector<TTextBlock> text_;
    uint32_t openBlock_ = UINT32_MAX;  // the shared block texts are added to
    size_t liveText_ = 0;
    size_t garbageText_ = 0;
    TDictionary names_;
    std::unordered_map<uint64_t, std::vector<TNodeId>> apart_;
    std::unordered_map<TNodeId, int> positions_;
    std::unordered_map<uint64_t, TXMLChainList*> listObjects_;
    uint64_t version_ = 0;
    int holders_ = 0;
    bool documentReleased_ = false;
    bool keepWhitespace_ = true;
};

class TXMLStore::TItems {
public:
    class iterator {
    public:
        TNodeId operator*() const noexcept { return apart_ ? *apart_ : id_; }
        iterator& operator++() noexcept {
            if (apart_)
                ++apart_;
            else
                id_ = store_->Rec(id_).next;
            return *this;
        }
        bool operator!=(const iterator& other) const noexcept { return id_ != other.id_ || apart_ != other.apart_; }

    private:
        friend class TItems;
        iterator(const TXMLStore* store, TNodeId id, const TNodeId* apart) : store_(store), id_(id), apart_(apart) {}
        const TXMLStore* store_;
        TNodeId id_;
        const TNodeId* apart_;
    };

    iterator begin() const noexcept {
        return apart_ ? iterator(store_, kNoNode, apart_->data()) : iterator(store_, first_, nullptr);
    }
    iterator end() const noexcept {
        return apart_ ? iterator(store_, kNoNode, apart_->data() + apart_->size()) : iterator(store_, kNoNode, nullptr);
    }

private:
    friend class TXMLStore;
    TItems(const TXMLStore* store, TNodeId first, const std::vector<TNodeId>* apart)
        : store_(store), first_(first), apart_(apart) {}
    const TXMLStore* store_;
    TNodeId first_;
    const std::vector<TNodeId>* apart_;
};

inline TXMLStore::TItems TXMLStore::Items(TNodeId owner, bool attributes) const noexcept {
    const TRecord& r = Rec(owner);
    return TItems(this, attributes ? r.firstAttr : r.first, Apart(owner, attributes));
}
