/*
 * Keeps a collection of row items in step with the strings of a list box. Each string carries its
 * item as its object, and the item's index is meant to equal the string's position, so text is
 * stored only in the strings. Adding an item or changing its text edits the strings first and then
 * takes the index from where the string landed; removing an item removes its string. When the two
 * drift apart, ResyncItems supplies missing strings and IndexFromStrings reorders the items.
 * During the collection's own destruction destroying_ cuts all links to the list box.
 */
#include "controls/XcImageItems.h"

#include <algorithm>

#include "controls/XcImageListBox.h"
#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED(TXcImageItem, c) {
    using I = TXcImageItem;
    c.Property("Text", &I::Text, &I::SetText);
    c.Property("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
    c.Property("Indent", &I::Indent, &I::SetIndent);
    c.Property("ListPropertiesUsed", &I::ListPropertiesUsed, &I::SetListPropertiesUsed)
        .Default(TXcListPropertiesUsed{puFont, puColorHighlight, puColorHighlightText});
    c.Property("Font", &I::Font, &I::SetFont).Stored(&I::IsFontStored);
    c.Property("ColorHighlight", &I::ColorHighlight, &I::SetColorHighlight)
        .OfType(TColorTypeInfo())
        .Stored(&I::IsColorHighlightStored);
    c.Property("ColorHighlightText", &I::ColorHighlightText, &I::SetColorHighlightText)
        .OfType(TColorTypeInfo())
        .Stored(&I::IsColorHighlightTextStored);
    c.Property("Glyph", &I::Glyph, &I::SetGlyph);
    c.Property("Brush", &I::Brush, &I::SetBrush);
}
RTL_PUBLISHED_NONE(TXcImageItems);

// --- TXcImageItem ---------------------------------------------------------------

TXcImageItem::TXcImageItem(TCollection* collection)
    : TCollectionItem(collection), glyph_(std::make_unique<TBitmap>()), brush_(std::make_unique<TBrush>()) {
    // A clear brush means the row has no background of its own; DrawRow fills with any other
    // style.
    brush_->SetStyle(bsClear);
}

TXcImageItem::~TXcImageItem() {
    TXcImageItems* items = Items();
    // The string goes first, then the item leaves the collection, and only then do the remaining
    // items take their new positions. The local pointer is needed because the item no longer knows
    // its collection after SetCollection(nullptr).
    if (items && !items->destroying_) {
        TStrings* strings = items->Strings();
        const int position = Index();
        // The object is compared so that a position out of step cannot delete another item's
        // string.
        if (position < strings->Count() && strings->Objects(position) == this) strings->Delete(position);
        SetCollection(nullptr);
        items->IndexFromStrings();
    }
    if (font_) font_->OnChange = nullptr;
}

TXcImageItems* TXcImageItem::Items() const { return static_cast<TXcImageItems*>(Collection()); }

TXcImageListBox* TXcImageItem::ListBox() const { return Items() ? Items()->ListBox() : nullptr; }

String TXcImageItem::Text() const {
    TXcImageItems* items = Items();
    if (!items) return String();
    TStrings* strings = items->Strings();
    // With fewer strings than items, Index() could lie past the last string, so the missing ones
    // are supplied before reading.
    if (strings->Count() != items->Count()) items->ResyncItems();
    return strings->Strings(Index());
}

void TXcImageItem::SetText(const String& value) {
    TXcImageItems* items = Items();
    if (!items || Text() == value) return;
    TStrings* strings = items->Strings();
    int newPosition = Index();
    // The string is taken out and put back with the item as its object. In a sorted box holding b,
    // c, d, renaming b to z leaves c, d; AddObject then returns 2 and the item moves from index 0
    // to 2.
    strings->Delete(newPosition);
    if (items->ListBox()->Sorted())
        newPosition = strings->AddObject(value, this);
    else
        strings->InsertObject(newPosition, value, this);
    TCollectionItem::SetIndex(newPosition);
    Changed(false);
}

void TXcImageItem::SetImageIndex(int value) {
    imageIndex_ = value;
    Changed(false);
}

void TXcImageItem::SetIndent(int value) {
    indent_ = value;
    Changed(false);
}

void TXcImageItem::SetListPropertiesUsed(TXcListPropertiesUsed value) {
    propertiesUsed_ = value;
    Changed(false);
}

TFont* TXcImageItem::Font() {
    TXcImageListBox* listBox = ListBox();
    if (propertiesUsed_.Contains(puFont) && listBox) return listBox->Font();
    // The own font is made on first need and starts as a copy of the list box's; from then on it
    // no longer follows that font.
    if (!font_) {
        font_ = std::make_unique<TFont>();
        if (listBox) font_->Assign(listBox->Font());
        font_->OnChange = [this](TObject*) {
            if (TXcImageListBox* box = ListBox()) box->Invalidate();
        };
    }
    return font_.get();
}

void TXcImageItem::SetFont(TFont* value) {
    // Font() would return the list box's own font under puFont, and assigning to it would change
    // every row that shares it.
    if (!propertiesUsed_.Contains(puFont)) Font()->Assign(value);
}

TColor TXcImageItem::ColorHighlight() const {
    TXcImageListBox* listBox = ListBox();
    return propertiesUsed_.Contains(puColorHighlight) && listBox ? listBox->ColorHighlight() : colorHighlight_;
}

void TXcImageItem::SetColorHighlight(TColor value) {
    TXcImageListBox* listBox = ListBox();
    // Unlike the font, a shared colour is written through to the list box and so changes the other
    // rows that use it. Without a list box the value stays in the item.
    if (propertiesUsed_.Contains(puColorHighlight) && listBox)
        listBox->SetColorHighlight(value);
    else
        colorHighlight_ = value;
}

TColor TXcImageItem::ColorHighlightText() const {
    TXcImageListBox* listBox = ListBox();
    return propertiesUsed_.Contains(puColorHighlightText) && listBox ? listBox->ColorHighlightText()
                                                                     : colorHighlightText_;
}

void TXcImageItem::SetColorHighlightText(TColor value) {
    TXcImageListBox* listBox = ListBox();
    if (propertiesUsed_.Contains(puColorHighlightText) && listBox)
        listBox->SetColorHighlightText(value);
    else
        colorHighlightText_ = value;
}

void TXcImageItem::SetGlyph(TBitmap* value) {
    glyph_->Assign(value);
    if (TXcImageListBox* listBox = ListBox()) listBox->Invalidate();
}

void TXcImageItem::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcImageItem*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    // The text goes through SetText because it lives in the strings and may move the item. The
    // plain fields after it are copied directly, which spares a Changed call for each.
    SetText(other->Text());
    imageIndex_ = other->imageIndex_;
    indent_ = other->indent_;
    linkedObject_ = other->linkedObject_;
    glyph_->Assign(other->glyph_.get());
    colorHighlight_ = other->colorHighlight_;
    colorHighlightText_ = other->colorHighlightText_;
    if (other->font_)
        Font()->Assign(other->font_.get());
    else
        font_.reset();
    propertiesUsed_ = other->propertiesUsed_;
    Changed(false);
}

// --- TXcImageItems --------------------------------------------------------------

TXcImageItems::TXcImageItems(TXcImageListBox* listBox)
    : TOwnedCollection(listBox, TXcImageItem::StaticClass()), listBox_(listBox) {}

TXcImageItems::~TXcImageItems() {
    // Must be set before Clear, since the item destructors, Notify and Update check it before they
    // touch the list box.
    destroying_ = true;
    Clear();
}

TStrings* TXcImageItems::Strings() const { return listBox_->Strings(); }

TXcImageItem* TXcImageItems::Add() {
    auto* item = static_cast<TXcImageItem*>(TCollection::Add());
    // The new item is one ahead of the strings, so it gets an empty string with itself as object.
    // The item's index follows the position AddObject returns, which in a sorted box need not be
    // the last.
    TStrings* strings = Strings();
    while (strings->Count() < Count()) item->TCollectionItem::SetIndex(strings->AddObject(String(), item));
    return item;
}

int TXcImageItems::AddObject(const String& text, TObject* object) {
    TXcImageItem* item = Add();
    item->SetText(text);
    item->SetLinkedObject(object);
    // Read only after SetText, which can move the item in a sorted box.
    return item->Index();
}

void TXcImageItems::Assign(TPersistent* source) {
    auto* items = dynamic_cast<TXcImageItems*>(source);
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!items && !strings) {
        TOwnedCollection::Assign(source);
        return;
    }
    // The bracket covers the collection and the strings, so the row height is not worked out again
    // for each added item.
    BeginUpdate();
    Clear();
    if (items)
        for (int i = 0; i < items->Count(); ++i) Add()->Assign(items->Items(i));
    else
        for (int i = 0; i < strings->Count(); ++i) Add()->SetText(strings->Strings(i));
    EndUpdate();
}

void TXcImageItems::ResyncItems() {
    TStrings* strings = Strings();
    // A missing string goes in at the item's own index, or at the end if the strings are shorter.
    // Three items and no strings give insertions at 0, 1 and 2.
    for (int i = 0; i < Count(); ++i)
        if (strings->IndexOfObject(Items(i)) < 0)
            strings->InsertObject(std::min(i, strings->Count()), String(), Items(i));
    IndexFromStrings();
}

void TXcImageItems::IndexFromStrings() {
    TStrings* strings = Strings();
    for (int i = 0; i < strings->Count(); ++i) {
        auto* item = dynamic_cast<TXcImageItem*>(strings->Objects(i));
        // Strings whose object is not an item of this collection are passed over. The limit keeps
        // the index valid when there are more strings than items: position 4 with 3 items becomes
        // 2.
        if (item && item->Collection() == this) item->TCollectionItem::SetIndex(std::min(i, Count() - 1));
    }
}

void TXcImageItems::BeginUpdate() {
    TOwnedCollection::BeginUpdate();
    if (!destroying_) Strings()->BeginUpdate();
}

void TXcImageItems::EndUpdate() {
    // Closed in the reverse order of BeginUpdate, so the strings are released before the
    // collection reports its change.
    if (!destroying_) Strings()->EndUpdate();
    TOwnedCollection::EndUpdate();
}

void TXcImageItems::Update(TCollectionItem*) {
    // RecalcRowHeight walks over all items, so it waits until the outermost update ends.
    if (!destroying_ && UpdateCount() == 0) listBox_->RecalcRowHeight();
}

void TXcImageItems::Notify(TCollectionItem* item, TCollectionNotification action) {
    TOwnedCollection::Notify(item, action);
    // An item leaving the collection takes its string along. If its destructor has already deleted
    // the string, the object comparison below fails and nothing more is removed.
    if (action != cnExtracting || destroying_) return;
    TStrings* strings = Strings();
    const int position = item->Index();
    if (position < strings->Count() && strings->Objects(position) == item) strings->Delete(position);
}
