#pragma once
// TXMLStore: the memory of one document. Its nodes are records in one arena
// (blocks of records, linked by index), their texts lie in one pool (blocks of
// characters) and their names in the document's dictionary. The interface
// objects callers see (XmlNodes.h) are made when a node is handed out; a record
// knows its interface object while one lives, so a node is always the same object.
//
// Lifetimes: every interface object holds the store, so the store lives while
// any node of it is held. A node lives while it is held or something living
// holds it: the document (while held) its tree, a node its children and
// attributes. A tree nobody holds any longer is freed at once: its records go to
// a free list for the next nodes, its texts become garbage the pool drops when
// garbage outweighs the texts in use; the nodes in it that are still held become
// trees of their own, without a parent.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/String.h"
#include "support/xml/XmlDictionary.h"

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
    // The object of Id is gone; frees its tree when nothing holds it any longer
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

    // --- Links ---------------------------------------------------------------------
    // The node a child or an attribute belongs to; kNoNode for a tree's root.
    TNodeId Parent(TNodeId id) const noexcept { return Rec(id).parent; }
    bool IsAttribute(TNodeId id) const noexcept { return Rec(id).inAttributes; }
    TNodeId FirstChild(TNodeId id) const noexcept { return Rec(id).first; }
    TNodeId LastChild(TNodeId id) const noexcept { return Rec(id).last; }
    TNodeId FirstAttribute(TNodeId id) const noexcept { return Rec(id).firstAttr; }
    TNodeId Next(TNodeId id) const noexcept { return Rec(id).next; }
    TNodeId Previous(TNodeId id) const noexcept { return Rec(id).prev; }
    // Links Child (which has no parent) into Parent's children or attributes
    // before Before, or last when Before is kNoNode.
    void LinkChild(TNodeId parent, TNodeId child, TNodeId before = kNoNode);
    void LinkAttribute(TNodeId element, TNodeId attr, TNodeId before = kNoNode);
    // Takes Id out of its parent; it keeps its children and attributes.
    void Unlink(TNodeId id);
    // After Id was taken out: frees it when nothing holds it.
    void Dropped(TNodeId id);
    // Counts every change of links, for the cursors of lists.
    uint64_t Version() const noexcept { return version_; }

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
        TNodeId parent;
        TNodeId prev;
        TNodeId next;
        TNodeId first;
        TNodeId last;
        TNodeId firstAttr;
        TNodeId lastAttr;
        uint8_t type;
        bool inAttributes;
        bool free;
    };
    static constexpr TRecord kNewRecord{nullptr, {0, 0, 0}, -1,    kNoNode, kNoNode, kNoNode, kNoNode,
                                        kNoNode, kNoNode,   kNoNode, 0, false, false};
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
    void Link(TNodeId parent, TNodeId child, TNodeId before, bool attribute);
    bool Held(TNodeId root) const noexcept;
    void Collect(TNodeId root);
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
    uint64_t version_ = 0;
    int holders_ = 0;
    bool documentReleased_ = false;
    bool keepWhitespace_ = true;
};
