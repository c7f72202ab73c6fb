#include "support/xml/XmlStore.h"

#include <algorithm>

#include "support/xml/XmlCharClasses.h"
#include "support/xml/XmlDom.h"
#include "support/xml/XmlTextStream.h"

namespace {

// What the spare blocks of a thread may hold at most.
constexpr size_t kSpareBytes = size_t{16} << 20;

thread_local bool sparesGone = false;

template <class T>
std::unique_ptr<T[]> TakeBlock(std::vector<std::unique_ptr<T[]>>* spares, size_t size) {
    if (!spares || spares->empty()) return std::make_unique_for_overwrite<T[]>(size);
    std::unique_ptr<T[]> block = std::move(spares->back());
    spares->pop_back();
    return block;
}

template <class T>
void KeepBlock(std::vector<std::unique_ptr<T[]>>* spares, std::unique_ptr<T[]> block, size_t size) {
    if (spares && (spares->size() + 1) * size * sizeof(T) <= kSpareBytes) spares->push_back(std::move(block));
}

}  // namespace

struct TXMLStore::TSpares {
    std::vector<std::unique_ptr<TRecord[]>> records;
    std::vector<std::unique_ptr<char16_t[]>> texts;
};

TXMLStore::TSpares* TXMLStore::Spares() {
    struct THolder {
        TSpares spares;
        ~THolder() { sparesGone = true; }
    };
    if (sparesGone) return nullptr;
    thread_local THolder holder;
    return &holder.spares;
}

TXMLStore::TXMLStore() { NewNode(DOCUMENT_NODE); }

TXMLStore::~TXMLStore() {
    TSpares* spares = Spares();
    for (std::unique_ptr<TRecord[]>& block : recordBlocks_)
        KeepBlock(spares ? &spares->records : nullptr, std::move(block), kRecordBlock);
    for (TTextBlock& block : text_)
        if (block.size == kTextBlock) KeepBlock(spares ? &spares->texts : nullptr, std::move(block.chars), kTextBlock);
}

// --- Holders ----------------------------------------------------------------------

void TXMLStore::Attach(TNodeId id, TXMLNode* wrapper) {
    Rec(id).wrapper = wrapper;
    ++holders_;
}

void TXMLStore::Detach(TNodeId id) {
    Rec(id).wrapper = nullptr;
    TNodeId root = id;
    while (Rec(root).parent != kNoNode) root = Rec(root).parent;
    if (!Held(root)) Collect(root);
    if (--holders_ == 0) delete this;
}

bool TXMLStore::Held(TNodeId root) const noexcept { return Rec(root).wrapper != nullptr; }

void TXMLStore::Dropped(TNodeId id) {
    if (Rec(id).parent == kNoNode && !Held(id)) Collect(id);
}

// Frees the tree of Root but the subtrees of held nodes, which become trees of their own.
void TXMLStore::Collect(TNodeId root) {
    std::vector<TNodeId> pending{root};
    while (!pending.empty()) {
        const TNodeId id = pending.back();
        pending.pop_back();
        TRecord& r = Rec(id);
        if (id != root && r.wrapper) {
            r.parent = r.prev = r.next = kNoNode;
            r.inAttributes = false;
            continue;
        }
        for (TNodeId a = r.firstAttr; a != kNoNode; a = Rec(a).next) pending.push_back(a);
        for (TNodeId c = r.first; c != kNoNode; c = Rec(c).next) pending.push_back(c);
        Free(id);
    }
    ++version_;
}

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
        freeHead_ = Rec(id).next;
        --freeCount_;
    } else {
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

std::u16string_view TXMLStore::Text(TNodeId id) const noexcept {
    const TTextRef& t = Rec(id).text;
    if (t.length == 0) return {};
    return {text_[t.block].chars.get() + t.offset, t.length};
}

void TXMLStore::SetText(TNodeId id, std::u16string_view text) {
    TTextRef& t = Rec(id).text;
    liveText_ -= t.length;
    garbageText_ += t.length;
    t = TTextRef{};
    if (garbageText_ > kTextBlock && garbageText_ > liveText_) CompactPool();
    t = Place(text);
    liveText_ += text.size();
}

TXMLStore::TTextRef TXMLStore::Place(std::u16string_view text) {
    if (text.empty()) return {};
    const auto length = static_cast<uint32_t>(text.size());
    uint32_t block;
    if (length > kTextBlock / 4) {
        block = static_cast<uint32_t>(text_.size());
        text_.push_back({std::make_unique_for_overwrite<char16_t[]>(length), length, 0});
    } else {
        if (openBlock_ == UINT32_MAX || text_[openBlock_].size - text_[openBlock_].used < length) {
            const auto size =
                static_cast<uint32_t>(std::clamp<size_t>(std::max<size_t>(liveText_, length), kFirstTextBlock, kTextBlock));
            openBlock_ = static_cast<uint32_t>(text_.size());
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
    old.swap(text_);
    openBlock_ = UINT32_MAX;
    liveText_ = 0;
    garbageText_ = 0;
    for (TNodeId id = 0; id < records_; ++id) {
        TTextRef& t = Rec(id).text;
        if (t.length == 0) continue;
        t = Place({old[t.block].chars.get() + t.offset, t.length});
        liveText_ += t.length;
    }
}

size_t TXMLStore::PoolCharacters() const noexcept {
    size_t chars = 0;
    for (const TTextBlock& b : text_) chars += b.size;
    return chars;
}

// --- Links -------------------------------------------------------------------------

void TXMLStore::LinkChild(TNodeId parent, TNodeId child, TNodeId before) { Link(parent, child, before, false); }

void TXMLStore::LinkAttribute(TNodeId element, TNodeId attr, TNodeId before) { Link(element, attr, before, true); }

void TXMLStore::Link(TNodeId parent, TNodeId child, TNodeId before, bool attribute) {
    TRecord& c = Rec(child);
    TRecord& p = Rec(parent);
    c.parent = parent;
    c.inAttributes = attribute;
    TNodeId& first = attribute ? p.firstAttr : p.first;
    TNodeId& last = attribute ? p.lastAttr : p.last;
    if (before == kNoNode) {
        c.prev = last;
        c.next = kNoNode;
        if (last != kNoNode)
            Rec(last).next = child;
        else
            first = child;
        last = child;
    } else {
        TRecord& b = Rec(before);
        c.next = before;
        c.prev = b.prev;
        if (b.prev != kNoNode)
            Rec(b.prev).next = child;
        else
            first = child;
        b.prev = child;
    }
    ++version_;
}

void TXMLStore::Unlink(TNodeId id) {
    TRecord& r = Rec(id);
    if (r.parent == kNoNode) return;
    TRecord& p = Rec(r.parent);
    TNodeId& first = r.inAttributes ? p.firstAttr : p.first;
    TNodeId& last = r.inAttributes ? p.lastAttr : p.last;
    if (r.prev != kNoNode)
        Rec(r.prev).next = r.next;
    else
        first = r.next;
    if (r.next != kNoNode)
        Rec(r.next).prev = r.prev;
    else
        last = r.prev;
    r.parent = r.prev = r.next = kNoNode;
    r.inAttributes = false;
    ++version_;
}

// --- Whole nodes ---------------------------------------------------------------------

TNodeId TXMLStore::Copy(const TXMLStore& source, TNodeId id, bool deep) {
    const TRecord& s = source.Rec(id);
    const TNodeId copy = NewNode(s.type);
    if (s.name >= 0) Rec(copy).name = &source == this ? s.name : names_.Intern(source.names_.TextOf(s.name));
    if (s.text.length > 0) {
        if (&source == this)
            SetText(copy, TextString(id));
        else
            SetText(copy, source.Text(id));
    }
    for (TNodeId a = s.firstAttr; a != kNoNode; a = source.Rec(a).next) LinkAttribute(copy, Copy(source, a, deep));
    if (deep)
        for (TNodeId c = s.first; c != kNoNode; c = source.Rec(c).next) LinkChild(copy, Copy(source, c, true));
    return copy;
}

String TXMLStore::TextContent(TNodeId id) const {
    const TRecord& r = Rec(id);
    if (r.type == DOCUMENT_NODE) {
        for (TNodeId c = r.first; c != kNoNode; c = Rec(c).next)
            if (Rec(c).type == ELEMENT_NODE) return TextContent(c);
        return String();
    }
    String result;
    if (r.type != ATTRIBUTE_NODE)
        for (TNodeId c = r.first; c != kNoNode; c = Rec(c).next) result += TextContent(c);
    if (r.type != PROCESSING_INSTRUCTION_NODE && r.text.length > 0) {
        const String own = TextString(id);
        result += KeepWhitespace() ? own : TrimXmlSpace(own);
    }
    return result;
}

void TXMLStore::WriteChildren(TNodeId id, TXMLTextStream& out) const {
    const TRecord& r = Rec(id);
    if (r.first == kNoNode) return;
    out.LevelUp();
    for (TNodeId c = r.first; c != kNoNode; c = Rec(c).next) Write(c, out);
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
        for (TNodeId a = r.firstAttr; a != kNoNode; a = Rec(a).next) Write(a, out);
        if (r.first == kNoNode) {
            out.Write(out.OutputFormat() == xofIndent ? u" />" : u"/>");
            return;
        }
        out.Write(u">");
        WriteChildren(id, out);
        if (r.first != r.last || Rec(r.first).type != TEXT_NODE) out.BreakLine(false);
        out.Write(u"</");
        out.Write(name);
        out.Write(u">");
        return;
    }
    case ATTRIBUTE_NODE:
        out.Write(u" ");
        out.Write(NameOf(id));
        out.Write(u"=\"");
        out.WriteText(Text(id), true, false);
        out.Write(u"\"");
        return;
    case TEXT_NODE:
        WriteChildren(id, out);
        out.WriteText(Text(id), true, true);
        return;
    case CDATA_SECTION_NODE:
        out.BreakLine(true);
        out.Write(u"<![CDATA[");
        out.Write(Text(id));
        out.Write(u"]]>");
        return;
    case COMMENT_NODE:
        out.BreakLine(true);
        out.Write(u"<!--");
        out.WriteText(Text(id), false, true);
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
        if (r.first == kNoNode) return;
        out.LevelUp();
        for (TNodeId c = r.first; c != kNoNode; c = Rec(c).next) {
            if (c != r.first) out.BreakLine(true);
            Write(c, out);
        }
        out.LevelDown();
        return;
    default:
        WriteChildren(id, out);
        return;
    }
}
