#pragma once
// The rows of an image list box: one collection item per row, in the order
// of the list box's strings. An item's text is the string at its position,
// its object that string's object is the item itself; the caller's object
// rides in the item (AddObject, GetObject), found by index without a search.

#include <memory>

#include "platform/rtl/Collection.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"

class TXcImageListBox;
class TStrings;

// Which of the list box's properties an item takes instead of its own.
enum class TXcListPropertyUsed { puFont, puColorHighlight, puColorHighlightText };
using enum TXcListPropertyUsed;
RTL_ENUM(TXcListPropertyUsed, puFont, puColorHighlight, puColorHighlightText);
using TXcListPropertiesUsed = TSet<TXcListPropertyUsed>;

class TXcImageItems;

class TXcImageItem : public TCollectionItem {
    RTL_CLASS(TXcImageItem, TCollectionItem);

public:
    explicit TXcImageItem(TCollection* collection);
    ~TXcImageItem() override;

    // The list box's string at the item's position.
    String Text() const;
    // Moves the item where the list box puts the new string (sorted boxes sort it).
    void SetText(const String& value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);
    int Indent() const noexcept { return indent_; }
    void SetIndent(int value);
    TXcListPropertiesUsed ListPropertiesUsed() const noexcept { return propertiesUsed_; }
    void SetListPropertiesUsed(TXcListPropertiesUsed value);
    // With puFont the list box's font (writing is ignored), else the item's own.
    TFont* Font();
    void SetFont(TFont* value);
    TColor ColorHighlight() const;
    void SetColorHighlight(TColor value);
    TColor ColorHighlightText() const;
    void SetColorHighlightText(TColor value);
    TBitmap* Glyph() const noexcept { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    TBrush* Brush() const noexcept { return brush_.get(); }
    void SetBrush(TBrush* value) { brush_->Assign(value); }
    // Written to a form only when the item keeps its own font or colour.
    bool IsFontStored() const noexcept { return !propertiesUsed_.Contains(puFont); }
    bool IsColorHighlightStored() const noexcept { return !propertiesUsed_.Contains(puColorHighlight); }
    bool IsColorHighlightTextStored() const noexcept { return !propertiesUsed_.Contains(puColorHighlightText); }
    TObject* LinkedObject() const noexcept { return linkedObject_; }
    void SetLinkedObject(TObject* value) noexcept { linkedObject_ = value; }

    void Assign(TPersistent* source) override;

private:
    TXcImageItems* Items() const;
    TXcImageListBox* ListBox() const;

    int imageIndex_ = -1;
    int indent_ = 0;
    TXcListPropertiesUsed propertiesUsed_{puFont, puColorHighlight, puColorHighlightText};
    std::unique_ptr<TFont> font_;
    TColor colorHighlight_ = clHighlight;
    TColor colorHighlightText_ = clHighlightText;
    std::unique_ptr<TBitmap> glyph_;
    TObject* linkedObject_ = nullptr;
    std::unique_ptr<TBrush> brush_;
};

class TXcImageItems : public TOwnedCollection {
    RTL_CLASS(TXcImageItems, TOwnedCollection);

public:
    explicit TXcImageItems(TXcImageListBox* listBox);
    ~TXcImageItems() override;

    TXcImageListBox* ListBox() const noexcept { return listBox_; }
    TXcImageItem* Items(int index) const { return static_cast<TXcImageItem*>(TCollection::Items(index)); }
    // A new item with an empty string appended for it.
    TXcImageItem* Add();
    // The new item's index.
    int AddObject(const String& text, TObject* object);
    TObject* GetObject(int index) const { return Items(index)->LinkedObject(); }
    // From image items, or one item per string of a TStrings.
    void Assign(TPersistent* source) override;
    // Gives every item a string and then the position of its string.
    void ResyncItems();
    void BeginUpdate() override;
    void EndUpdate() override;

protected:
    void Update(TCollectionItem* item) override;
    void Notify(TCollectionItem* item, TCollectionNotification action) override;

private:
    friend class TXcImageItem;
    TStrings* Strings() const;
    // Every item takes the position of its string.
    void IndexFromStrings();

    TXcImageListBox* listBox_;
    bool destroying_ = false;
};
