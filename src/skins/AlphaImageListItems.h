#pragma once
// The items of the alpha image list: each holds one picture as the bytes of
// its PNG or ICO file, streamed as the binary property "ImgData", the size the
// picture decoded to when the list was last built, and a 32-bit copy of the
// last size asked of it (CacheBmp, made and used by the list only).

#include <memory>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Bitmap.h"

class TsAlphaImageList;

enum class TsImageFormat { ifPNG, ifICO };
using enum TsImageFormat;
RTL_ENUM(TsImageFormat, ifPNG, ifICO);

class TsImgListItems;

class TsImgListItem : public TCollectionItem {
    RTL_CLASS(TsImgListItem, TCollectionItem);

public:
    explicit TsImgListItem(TCollection* collection);
    ~TsImgListItem() override;

    TsImageFormat ImageFormat() const noexcept { return imageFormat_; }
    void SetImageFormat(TsImageFormat value) noexcept { imageFormat_ = value; }
    TPixelFormat PixelFormat() const noexcept { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat value) noexcept { pixelFormat_ = value; }
    TsImgListItems* Owner() const;

    // Another item: its format, pixel format, decoded size and file bytes
    // (the cache is not copied). Anything else goes to the base.
    void Assign(TPersistent* source) override;

    // The decoded picture's own size, set when the list is built.
    int OrigWidth = 0;
    int OrigHeight = 0;
    // The PNG or ICO file.
    TMemoryStream ImgData;
    // A 32-bit copy of the last size the list made of this picture.
    std::unique_ptr<TBitmap> CacheBmp;

protected:
    void AssignTo(TPersistent* dest) override;
    void DefineProperties(TFiler* filer) override;

private:
    // Copies this item's data into Dest.
    void CopyInto(TsImgListItem& dest);

    TsImageFormat imageFormat_ = ifPNG;
    TPixelFormat pixelFormat_ = pf32bit;
};

class TsImgListItems : public TOwnedCollection {
    RTL_CLASS(TsImgListItems, TOwnedCollection);

public:
    explicit TsImgListItems(TsAlphaImageList* owner);
    ~TsImgListItems() override;

    TsAlphaImageList* List() const noexcept { return list_; }
    TsImgListItem* Items(int index) const { return static_cast<TsImgListItem*>(TCollection::Items(index)); }
    TsImgListItem* Add() { return static_cast<TsImgListItem*>(TCollection::Add()); }

private:
    TsAlphaImageList* list_;
};
