/*
 * Keeps the nodes of an XML document as numbered records in fixed blocks, with their texts in a
 * shared pool of characters. The children or attributes of a node are normally chained through the
 * records themselves; a list that cannot be chained moves to a vector in apart_, and readers go
 * through Apart or Items to cover both forms. A node lives while it has a wrapper, is chained or
 * is held by a list, and Collect frees it, and what it alone kept, once none of these is left.
 * Freed ids are used again, and the store deletes itself when its last holder detaches.
 */
#include "support/xml/XmlStore.h"

#include <algorithm>
#include <utility>

#include "support/xml/XmlCharClasses.h"
#include "support/xml/XmlDom.h"
#include "support/xml/XmlTextStream.h"

namespace {

// What the spare blocks of a thread may hold at most.
constexpr size_t kSpareBytes = size_t{16} << 20;

// A plain flag with no destructor, so it can still be read while the thread ends, after the holder
// of the spares has been destroyed.
thread_local bool sparesGone = false;

// A spare is handed out without a look at size, so a list may contain blocks of one size only. The
// block comes with old or unset contents; NewNode and Place write before anything is read.
template <class T>
std::unique_ptr<T[]> TakeBlock(std::vector<std::unique_ptr<T[]>>* spares, size_t size) {
    if (!spares || spares->empty()) return std::make_unique_for_overwrite<T[]>(size);
    std::unique_ptr<T[]> block = std::move(spares->back());
    spares->pop_back();
    return block;
}

template <class T>
void KeepBlock(std::vector<std::unique_ptr<T[]>>* spares, std::unique_ptr<T[]> block, size_t size) {
    // The limit applies to each list by itself and counts the new block: of blocks of 1 MiB,
    // sixteen are kept. One that does not fit is freed with the parameter.
    if (spares && (spares->size() + 1) * size * sizeof(T) <= kSpareBytes) spares->push_back(std::move(block));
}

}  // namespace

struct TXMLStore::TSpares {
    std::vector<std::unique_ptr<TRecord[]>> records;
    std::vector<std::unique_ptr<char16_t[]>> texts;
};

// Returns null once the spares of this thread are destroyed. A store that goes later, during the
// thread's end, then frees its blocks instead of touching a dead vector.
TXMLStore::TSpares* TXMLStore::Spares() {
    struct THolder {
        TSpares spares;
        ~THolder() { sparesGone = true; }
    };
    if (sparesGone) return nullptr;
    thread_local THolder holder;
    return &holder.spares;
}

// The document node has to be the first record, because other code addresses it as kDocumentNode
// without a search.
TXMLStore::TXMLStore() { NewNode(DOCUMENT_NODE); }

TXMLStore::~TXMLStore() {
    TSpares* spares = Spares();
    for (std::unique_ptr<TRecord[]>& block : recordBlocks_)
        KeepBlock(spares ? &spares->records : nullptr, std::move(block), kRecordBlock);
    // Small first blocks and blocks made for one long text have other sizes and must not join the
    // spares.
    for (TTextBlock& block : text_)
        if (block.size == kTextBlock) KeepBlock(spares ? &spares->texts : nullptr, std::move(block.chars), kTextBlock);
}

// --- Holders ----------------------------------------------------------------------

void TXMLStore::Attach(TNodeId id, TXMLNode* wrapper) {
    Rec(id).wrapper = wrapper;
    ++holders_;
}

// The wrapper is cleared before Collect, which would otherwise find the node alive. The store may
// be deleted in the last step, so nothing may use it after this call.
void TXMLStore::Detach(TNodeId id) {
    Rec(id).wrapper = nullptr;
    Collect(id);
    if (--holders_ == 0) delete this;
}

// A parent link is not among the reasons: a node taken out of its list may still name its parent
// and yet be freed.
bool TXMLStore::Alive(TNodeId id) const noexcept {
    const TRecord& r = Rec(id);
    return r.wrapper || r.chained || r.holds > 0;
}

// Lists of a node that goes let their items go; cycles of lists stay until the store goes.
void TXMLStore::Collect(TNodeId id) {
    if (Alive(id)) return;
    // A work list instead of recursion, so a deep tree costs no stack.
    std::vector<TNodeId> pending{id};
    while (!pending.empty()) {
        const TNodeId dead = pending.back();
        pending.pop_back();
        TRecord& r = Rec(dead);
        // A node can be queued twice, once for each dying list that held it, or still be held
        // elsewhere. Both show only now, when its turn comes.
        if (r.free || Alive(dead)) continue;
        for (const bool attributes : {false, true}) {
            if (const auto apart = apart_.find(Key(dead, attributes)); apart != apart_.end()) {
                for (const TNodeId item : apart->second) {
                    TRecord& i = Rec(item);
                    --i.holds;
                    // An item of a separate list may have a different parent, whose link must
                    // stay.
                    if (i.parent == dead) i.parent = kNoNode;
                    pending.push_back(item);
                }
                apart_.erase(apart);
            }
            for (TNodeId item = attributes ? r.firstAttr : r.first; item != kNoNode;) {
                TRecord& i = Rec(item);
                const TNodeId next = i.next;
                i.parent = i.prev = i.next = kNoNode;
                i.chained = i.inAttributes = false;
                pending.push_back(item);
                item = next;
            }
        }
        positions_.erase(dead);
        // Nodes taken out with their parent link kept still name the dead id, and that id will be
        // given to a new node. The scan over all records is costly, so it runs only when Take has
        // marked the owner.
        if (r.strays)
            for (TNodeId other = 0; other < records_; ++other)
                if (Rec(other).parent == dead) Rec(other).parent = kNoNode;
        Free(dead);
    }
    ++version_;
}

// The text is counted as garbage before the record is reset; its characters stay in the pool until
// SetText compacts it. The last id freed is the first used again: after 5 and then 7, NewNode
// gives 7.
void TXMLStore::Free(TNodeId id) {
    TRecord& r = Rec(id);
    liveText_ -= r.text.length;
    garbageText_ += r.text.length;
    r = kNewRecord;
    r.free = true;
    r.next = freeHead_;
    freeHead_ = id;
    ++freeCount_;
}

// --- Records ------------------------------------------------------------------------

TNodeId TXMLStore::NewNode(uint8_t type) {
    TNodeId id;
    if (freeHead_ != kNoNode) {
        id = freeHead_;
        // The link to the next free id lies in the record itself, so it is read before the reset
        // below wipes it.
        freeHead_ = Rec(id).next;
        --freeCount_;
    } else {
        // The count is a multiple of the block size just when the existing blocks are full.
        // Records do not move as the store grows, so references to them outlast a NewNode.
        if (records_ % kRecordBlock == 0) {
            TSpares* spares = Spares();
            recordBlocks_.push_back(TakeBlock(spares ? &spares->records : nullptr, kRecordBlock));
        }
        id = records_++;
    }
    Rec(id) = kNewRecord;
    Rec(id).type = type;
    return id;
}

// Returns a reference, so the fixed names are static strings. A negative name index means that no
// name was set.
const String& TXMLStore::NameOf(TNodeId id) const {
    static const String none, text(u"#text"), cdata(u"#cdata-section"), comment(u"#comment"),
        docType(u"#doctype"), document(u"#document"), fragment(u"#document-fragment");
    const TRecord& r = Rec(id);
    switch (r.type) {
    case ELEMENT_NODE:
    case ATTRIBUTE_NODE:
    case PROCESSING_INSTRUCTION_NODE:
        return r.name < 0 ? none : names_.TextOf(r.name);
    case TEXT_NODE:
        return text;
    case CDATA_SECTION_NODE:
        return cdata;
    case COMMENT_NODE:
        return comment;
    case DOCUMENT_TYPE_NODE:
        return docType;
    case DOCUMENT_NODE:
        return document;
    case DOCUMENT_FRAGMENT_NODE:
        return fragment;
    default:
        return none;
    }
}

// The view points into the pool and is valid only until a SetText on any node of this store, which
// may compact the pool.
std::u16string_view TXMLStore::Text(TNodeId id) const noexcept {
    const TTextRef& t = Rec(id).text;
    if (t.length == 0) return {};
    return {text_[t.block].chars.get() + t.offset, t.length};
}

// The text passed in must not lie in this store's own pool: compaction could free it before Place
// copies it.
void TXMLStore::SetText(TNodeId id, std::u16string_view text) {
    TTextRef& t = Rec(id).text;
    liveText_ -= t.length;
    garbageText_ += t.length;
    // Cleared before the compaction, or the old text would be copied along and lose its place in
    // the counts.
    t = TTextRef{};
    // Runs only when there is more garbage than live text, so the characters copied are always
    // fewer than those given up.
    if (garbageText_ > kTextBlock && garbageText_ > liveText_) CompactPool();
    t = Place(text);
    liveText_ += text.size();
}

TXMLStore::TTextRef TXMLStore::Place(std::u16string_view text) {
    if (text.empty()) return {};
    const auto length = static_cast<uint32_t>(text.size());
    uint32_t block;
    // A long text gets a block of just its size and leaves the open block as it is. What is lost
    // when an open block is given up thus stays below a quarter of a full block.
    if (length > kTextBlock / 4) {
        block = static_cast<uint32_t>(text_.size());
        text_.push_back({std::make_unique_for_overwrite<char16_t[]>(length), length, 0});
    } else {
        if (openBlock_ == UINT32_MAX || text_[openBlock_].size - text_[openBlock_].used < length) {
            // The block grows with the text in use, between the two limits, so a small document
            // does not pay for a full block. The size is never below length, which is at most a
            // quarter of kTextBlock here.
            const auto size =
                static_cast<uint32_t>(std::clamp<size_t>(std::max<size_t>(liveText_, length), kFirstTextBlock, kTextBlock));
            openBlock_ = static_cast<uint32_t>(text_.size());
            // Spares have the full size and no other, so a smaller block is always allocated.
            TSpares* spares = size == kTextBlock ? Spares() : nullptr;
            text_.push_back({TakeBlock(spares ? &spares->texts : nullptr, size), size, 0});
        }
        block = openBlock_;
    }
    TTextBlock& b = text_[block];
    std::copy(text.begin(), text.end(), b.chars.get() + b.used);
    const TTextRef ref{block, b.used, length};
    b.used += length;
    return ref;
}

// Copies the texts in use into new blocks and lets the old go.
void TXMLStore::CompactPool() {
    std::vector<TTextBlock> old;
    // The old blocks stay alive in this vector until the function ends, since the copies below
    // read from them.
    old.swap(text_);
    openBlock_ = UINT32_MAX;
    liveText_ = 0;
    garbageText_ = 0;
    for (TNodeId id = 0; id < records_; ++id) {
        TTextRef& t = Rec(id).text;
        if (t.length == 0) continue;
        t = Place({old[t.block].chars.get() + t.offset, t.length});
        // Place does not count live text, so it is added here, and the blocks made along the way
        // grow with it.
        liveText_ += t.length;
    }
}

size_t TXMLStore::PoolCharacters() const noexcept {
    size_t chars = 0;
    for (const TTextBlock& b : text_) chars += b.size;
    return chars;
}

// --- Lists -------------------------------------------------------------------------

const std::vector<TNodeId>* TXMLStore::Apart(TNodeId owner, bool attributes) const noexcept {
    const TRecord& r = Rec(owner);
    if (!(attributes ? r.attributesApart : r.childrenApart)) return nullptr;
    // The flag in the record and the entry in apart_ are set and cleared together, so the search
    // cannot fail here. Testing the flag first spares chained lists the lookup.
    return &apart_.find(Key(owner, attributes))->second;
}

// A chain keeps no count and is walked from end to end, so this is not for use in a loop
// condition.
int TXMLStore::Count(TNodeId owner, bool attributes) const noexcept {
    if (const std::vector<TNodeId>* apart = Apart(owner, attributes)) return static_cast<int>(apart->size());
    int count = 0;
    for ([[maybe_unused]] const TNodeId item : Items(owner, attributes)) ++count;
    return count;
}

TNodeId TXMLStore::FirstChild(TNodeId id) const noexcept {
    if (const std::vector<TNodeId>* apart = Apart(id, false)) return apart->empty() ? kNoNode : apart->front();
    return Rec(id).first;
}

TNodeId TXMLStore::LastChild(TNodeId id) const noexcept {
    if (const std::vector<TNodeId>* apart = Apart(id, false)) return apart->empty() ? kNoNode : apart->back();
    return Rec(id).last;
}

int TXMLStore::IndexOf(TNodeId owner, bool attributes, TNodeId item) const noexcept {
    int index = 0;
    for (const TNodeId i : Items(owner, attributes)) {
        if (i == item) return index;
        ++index;
    }
    return -1;
}

// A record has one pair of links and one parent, so an item fits in one chain at most. A child
// must already name the owner as its parent; an attribute must have no parent, since its link is
// set by Chain. Failing that, the whole list becomes a vector.
bool TXMLStore::Chains(TNodeId owner, bool attributes, TNodeId item) const noexcept {
    const TRecord& o = Rec(owner);
    const TRecord& i = Rec(item);
    if ((attributes ? o.attributesApart : o.childrenApart) || i.chained) return false;
    return i.parent == (attributes ? kNoNode : owner);
}

// The caller must have asked Chains first, and before must be in the same chain, or kNoNode to
// append.
void TXMLStore::Chain(TNodeId owner, bool attributes, TNodeId item, TNodeId before) {
    TRecord& i = Rec(item);
    TRecord& o = Rec(owner);
    i.parent = owner;
    i.chained = true;
    i.inAttributes = attributes;
    TNodeId& first = attributes ? o.firstAttr : o.first;
    TNodeId& last = attributes ? o.lastAttr : o.last;
    if (before == kNoNode) {
        i.prev = last;
        i.next = kNoNode;
        if (last != kNoNode)
            Rec(last).next = item;
        else
            first = item;
        last = item;
    } else {
        TRecord& b = Rec(before);
        i.next = before;
        // The link back from before is read here and in the test below, so it is overwritten last.
        // With A, B and X put before B, X gets A and B as neighbours, then A and B get X.
        i.prev = b.prev;
        if (b.prev != kNoNode)
            Rec(b.prev).next = item;
        else
            first = item;
        b.prev = item;
    }
}

// The item keeps its parent link, but for an attribute, which has none.
void TXMLStore::Unchain(TNodeId item) {
    TRecord& i = Rec(item);
    TRecord& o = Rec(i.parent);
    // Both ends are chosen while inAttributes and parent are still set; the lines at the end clear
    // them.
    TNodeId& first = i.inAttributes ? o.firstAttr : o.first;
    TNodeId& last = i.inAttributes ? o.lastAttr : o.last;
    if (i.prev != kNoNode)
        Rec(i.prev).next = i.next;
    else
        first = i.next;
    if (i.next != kNoNode)
        Rec(i.next).prev = i.prev;
    else
        last = i.prev;
    if (i.inAttributes) i.parent = kNoNode;
    i.prev = i.next = kNoNode;
    i.chained = i.inAttributes = false;
}

// Turns a chain into a vector in the same order; it stays one until Drop, even when the list
// becomes empty. Each item trades its place in the chain for a hold, so it stays alive.
std::vector<TNodeId>& TXMLStore::MakeApart(TNodeId owner, bool attributes) {
    std::vector<TNodeId>& items = apart_[Key(owner, attributes)];
    TRecord& o = Rec(owner);
    bool& apart = attributes ? o.attributesApart : o.childrenApart;
    if (apart) return items;
    for (TNodeId item = attributes ? o.firstAttr : o.first; item != kNoNode;) {
        // Read before Unchain, which clears the link.
        const TNodeId next = Rec(item).next;
        Unchain(item);
        ++Rec(item).holds;
        items.push_back(item);
        item = next;
    }
    apart = true;
    return items;
}

void TXMLStore::Insert(TNodeId owner, bool attributes, int index, TNodeId item) {
    if (Chains(owner, attributes, item)) {
        TNodeId before = kNoNode;
        // Index 1 in A, B stops at B. An index equal to the count finds no item, so before stays
        // kNoNode and the item is appended.
        for (const TNodeId i : Items(owner, attributes))
            if (index-- == 0) {
                before = i;
                break;
            }
        Chain(owner, attributes, item, before);
    } else {
        std::vector<TNodeId>& items = MakeApart(owner, attributes);
        // Here index must lie between 0 and the size. The same item may be put in more than once,
        // with one hold for each place.
        items.insert(items.begin() + index, item);
        ++Rec(item).holds;
    }
    ++version_;
}

// The -1 tells Take that the item is chained. An index past the end of a chain does nothing, while
// for a vector it must be valid.
void TXMLStore::Erase(TNodeId owner, bool attributes, int index, bool unparent) {
    if (const std::vector<TNodeId>* apart = Apart(owner, attributes)) return Take(owner, attributes, (*apart)[index], index, unparent);
    for (const TNodeId item : Items(owner, attributes))
        if (index-- == 0) return Take(owner, attributes, item, -1, unparent);
}

bool TXMLStore::Contains(TNodeId owner, bool attributes, TNodeId item) const noexcept {
    if (Apart(owner, attributes)) return IndexOf(owner, attributes, item) >= 0;
    const TRecord& i = Rec(item);
    // For a chain the item's own record gives the answer, without a walk.
    return i.chained && i.parent == owner && i.inAttributes == attributes;
}

bool TXMLStore::Remove(TNodeId owner, bool attributes, TNodeId item, bool unparent) {
    if (!Contains(owner, attributes, item)) return false;
    Take(owner, attributes, item, Apart(owner, attributes) ? IndexOf(owner, attributes, item) : -1, unparent);
    return true;
}

void TXMLStore::Take(TNodeId owner, bool attributes, TNodeId item, int apartIndex, bool unparent) {
    TRecord& i = Rec(item);
    if (apartIndex >= 0) {
        std::vector<TNodeId>& items = apart_.find(Key(owner, attributes))->second;
        items.erase(items.begin() + apartIndex);
        --i.holds;
    } else {
        Unchain(item);
    }
    if (unparent)
        i.parent = kNoNode;
    else if (i.parent == owner)
        Rec(owner).strays = true;
    ++version_;
    // Comes last, because it may free the item. The caller can use the id afterwards only if a
    // wrapper or another list keeps the node.
    Collect(item);
}

void TXMLStore::EraseAll(TNodeId owner, bool attributes, bool unparent) {
    // From the end of a vector and from the start of a chain, each in one step.
    const bool apart = Apart(owner, attributes) != nullptr;
    for (int count = Count(owner, attributes); count > 0; --count)
        Erase(owner, attributes, apart ? count - 1 : 0, unparent);
}

void TXMLStore::Drop(TNodeId owner, bool attributes) {
    EraseAll(owner, attributes, true);
    TRecord& o = Rec(owner);
    (attributes ? o.attributesApart : o.childrenApart) = false;
    // With the list empty and the flag cleared, the owner can chain its items again.
    apart_.erase(Key(owner, attributes));
    if (!attributes) positions_.erase(owner);
    // A list object may still exist and will detach later; DetachList allows for finding no entry,
    // or that of another list.
    listObjects_.erase(Key(owner, attributes));
}

// --- Parent links -----------------------------------------------------------------------

void TXMLStore::Place(TNodeId owner, bool attributes, TNodeId item, TNodeId before) {
    // Appending to a chain goes straight to its last item, while Insert would walk the whole
    // chain; the parser adds its nodes this way. If before is given, it must be in the list.
    if (!Chains(owner, attributes, item))
        return Insert(owner, attributes,
                      before == kNoNode ? Count(owner, attributes) : IndexOf(owner, attributes, before), item);
    Chain(owner, attributes, item, before);
    ++version_;
}

void TXMLStore::AddChild(TNodeId parent, TNodeId child, TNodeId before) {
    // Set first, because Chains accepts a child only if it already names this parent. A child
    // still chained elsewhere must be taken out before, as Unchain finds its list through this
    // link.
    Rec(child).parent = parent;
    Place(parent, false, child, before);
}

void TXMLStore::ClearParent(TNodeId id) {
    const TNodeId parent = Parent(id);
    // Remove clears the link itself and may free the record, so the link is written here only when
    // the node was in no list of its parent.
    if (parent != kNoNode && !Remove(parent, false, id, true)) Rec(id).parent = kNoNode;
}

// A chained node answers from its record, and an attribute has no siblings. For a vector the node
// is searched for, so stepping through such a list costs more with each item.
TNodeId TXMLStore::NextSibling(TNodeId id) const noexcept {
    const TRecord& r = Rec(id);
    if (r.chained) return r.inAttributes ? kNoNode : r.next;
    const std::vector<TNodeId>* apart = r.parent == kNoNode ? nullptr : Apart(r.parent, false);
    if (!apart) return kNoNode;
    const auto at = std::find(apart->begin(), apart->end(), id);
    return at == apart->end() || at + 1 == apart->end() ? kNoNode : *(at + 1);
}

TNodeId TXMLStore::PreviousSibling(TNodeId id) const noexcept {
    const TRecord& r = Rec(id);
    if (r.chained) return r.inAttributes ? kNoNode : r.prev;
    const std::vector<TNodeId>* apart = r.parent == kNoNode ? nullptr : Apart(r.parent, false);
    if (!apart) return kNoNode;
    const auto at = std::find(apart->begin(), apart->end(), id);
    return at == apart->end() || at == apart->begin() ? kNoNode : *(at - 1);
}

// --- List objects ---------------------------------------------------------------------

TXMLChainList* TXMLStore::ListObject(TNodeId owner, bool attributes) const noexcept {
    const auto found = listObjects_.find(Key(owner, attributes));
    return found == listObjects_.end() ? nullptr : found->second;
}

// The map does not own the list object. The hold keeps the owner's record alive and the holder
// count the store, until DetachList gives both back.
void TXMLStore::AttachList(TNodeId owner, bool attributes, TXMLChainList* list) {
    listObjects_[Key(owner, attributes)] = list;
    ++Rec(owner).holds;
    ++holders_;
}

void TXMLStore::DetachList(TNodeId owner, bool attributes, TXMLChainList* list) {
    // The entry may by now belong to a newer list object for the same owner, and must then stay.
    if (const auto found = listObjects_.find(Key(owner, attributes)); found != listObjects_.end() && found->second == list)
        listObjects_.erase(found);
    --Rec(owner).holds;
    Collect(owner);
    if (--holders_ == 0) delete this;
}

// --- Whole nodes ---------------------------------------------------------------------

TNodeId TXMLStore::Copy(const TXMLStore& source, TNodeId id, bool deep) {
    const TRecord& s = source.Rec(id);
    const TNodeId copy = NewNode(s.type);
    // A name index has a meaning only in its own store, so a name from another store is entered
    // here by its text.
    if (s.name >= 0) Rec(copy).name = &source == this ? s.name : names_.Intern(source.names_.TextOf(s.name));
    if (s.text.length > 0) {
        // Within one store the text is copied out first, since SetText may compact the pool that a
        // view would point into.
        if (&source == this)
            SetText(copy, TextString(id));
        else
            SetText(copy, source.Text(id));
    }
    for (const TNodeId a : source.Items(id, true)) AddAttribute(copy, Copy(source, a, deep));
    if (deep)
        for (const TNodeId c : source.Items(id, false)) AddChild(copy, Copy(source, c, true));
    return copy;
}

// A document gives the content of its first element child only. For other nodes the children come
// before the node's own text, the order Write uses for text nodes, and each text is trimmed by
// itself unless white space is kept.
String TXMLStore::TextContent(TNodeId id) const {
    const TRecord& r = Rec(id);
    if (r.type == DOCUMENT_NODE) {
        for (const TNodeId c : Items(id, false))
            if (Rec(c).type == ELEMENT_NODE) return TextContent(c);
        return String();
    }
    String result;
    if (r.type != ATTRIBUTE_NODE)
        for (const TNodeId c : Items(id, false)) result += TextContent(c);
    if (r.type != PROCESSING_INSTRUCTION_NODE && r.text.length > 0) {
        const String own = TextString(id);
        result += KeepWhitespace() ? own : TrimXmlSpace(own);
    }
    return result;
}

void TXMLStore::WriteChildren(TNodeId id, TXMLTextStream& out) const {
    if (FirstChild(id) == kNoNode) return;
    out.LevelUp();
    for (const TNodeId c : Items(id, false)) Write(c, out);
    out.LevelDown();
}

void TXMLStore::Write(TNodeId id, TXMLTextStream& out) const {
    const TRecord& r = Rec(id);
    switch (r.type) {
    case ELEMENT_NODE: {
        const String& name = NameOf(id);
        out.BreakLine(false);
        out.Write(u"<");
        out.Write(name);
        for (const TNodeId a : Items(id, true)) Write(a, out);
        const TNodeId first = FirstChild(id);
        if (first == kNoNode) {
            out.Write(out.OutputFormat() == xofIndent ? u" />" : u"/>");
            return;
        }
        out.Write(u">");
        WriteChildren(id, out);
        // An element whose only child is a text gets no line break before its end tag, so
        // "<a>text</a>" stays together.
        if (Rec(first).type != TEXT_NODE || LastChild(id) != first) out.BreakLine(false);
        out.Write(u"</");
        out.Write(name);
        out.Write(u">");
        return;
    }
    case ATTRIBUTE_NODE:
        out.Write(u" ");
        out.Write(NameOf(id));
        out.Write(u"=\"");
        out.WriteText(Text(id), TXmlTextPlace::AttributeValue);
        out.Write(u"\"");
        return;
    case TEXT_NODE:
        WriteChildren(id, out);
        out.WriteText(Text(id), TXmlTextPlace::Content);
        return;
    case CDATA_SECTION_NODE:
        out.BreakLine(true);
        out.Write(u"<![CDATA[");
        // Written as it is, since references are not read inside a CDATA section and an escaped
        // character would come back changed.
        out.Write(Text(id));
        out.Write(u"]]>");
        return;
    case COMMENT_NODE:
        out.BreakLine(true);
        out.Write(u"<!--");
        out.WriteText(Text(id), TXmlTextPlace::Comment);
        out.Write(u"-->");
        return;
    case DOCUMENT_TYPE_NODE:
        out.BreakLine(false);
        out.Write(u"<!DOCTYPE ");
        out.Write(Text(id));
        out.Write(u">");
        return;
    case PROCESSING_INSTRUCTION_NODE:
        out.BreakLine(false);
        out.Write(u"<?");
        out.Write(NameOf(id));
        out.Write(u" ");
        out.Write(Text(id));
        out.Write(u"?>");
        return;
    case DOCUMENT_NODE:
        if (FirstChild(id) == kNoNode) return;
        out.LevelUp();
        for (bool first = true; const TNodeId c : Items(id, false)) {
            // Breaks go between the children, so the output does not begin with one.
            if (!std::exchange(first, false)) out.BreakLine(true);
            Write(c, out);
        }
        out.LevelDown();
        return;
    default:
        // A fragment has no markup of its own and gives just its children.
        WriteChildren(id, out);
        return;
    }
}
