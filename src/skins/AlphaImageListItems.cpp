/*
 * Stores and copies the pictures of the alpha image list as undecoded file bytes. Assign and
 * AssignTo both end in CopyInto, whichever side starts the copy, while DefineProperties carries
 * the bytes through component streaming beside the two published format properties. Decoding is
 * left to the list.
 */
#include "skins/AlphaImageListItems.h"

#include "platform/rtl/Filer.h"
#include "skins/AlphaImageList.h"

RTL_PUBLISHED(TsImgListItem, c) {
    c.Property("ImageFormat", &TsImgListItem::ImageFormat, &TsImgListItem::SetImageFormat).Default(ifPNG);
    c.Property("PixelFormat", &TsImgListItem::PixelFormat, &TsImgListItem::SetPixelFormat).Default(pf32bit);
}
RTL_PUBLISHED_NONE(TsImgListItems);

// --- TsImgListItem --------------------------------------------------------------

TsImgListItem::TsImgListItem(TCollection* collection) : TCollectionItem(collection) {}

TsImgListItem::~TsImgListItem() = default;

// Null when the item has no collection or sits in one of another kind.
TsImgListItems* TsImgListItem::Owner() const { return dynamic_cast<TsImgListItems*>(Collection()); }

void TsImgListItem::CopyInto(TsImgListItem& dest) {
    // Loading a stream from itself would put the data at risk.
    if (&dest == this) return;
    dest.imageFormat_ = imageFormat_;
    dest.pixelFormat_ = pixelFormat_;
    dest.OrigWidth = OrigWidth;
    dest.OrigHeight = OrigHeight;
    dest.ImgData.LoadFromStream(ImgData);
    // The old cache shows the former picture, and the list checks only its size before using it.
    dest.CacheBmp.reset();
}

void TsImgListItem::Assign(TPersistent* source) {
    if (auto* item = dynamic_cast<TsImgListItem*>(source)) return item->CopyInto(*this);
    TCollectionItem::Assign(source);
}

void TsImgListItem::AssignTo(TPersistent* dest) {
    if (auto* item = dynamic_cast<TsImgListItem*>(dest)) return CopyInto(*item);
    TCollectionItem::AssignTo(dest);
}

void TsImgListItem::DefineProperties(TFiler* filer) {
    TCollectionItem::DefineProperties(filer);
    // The last argument leaves the property out of the stream for an item without data.
    filer->DefineBinaryProperty(
        u"ImgData", [this](TStream& stream) { ImgData.LoadFromStream(stream); },
        [this](TStream& stream) { ImgData.SaveToStream(stream); }, ImgData.Size() > 0);
}

// --- TsImgListItems -------------------------------------------------------------

TsImgListItems::TsImgListItems(TsAlphaImageList* owner)
    : TOwnedCollection(owner, TsImgListItem::StaticClass()), list_(owner) {}

TsImgListItems::~TsImgListItems() = default;
