#pragma once
// Skins stored with a skin manager: each keeps a skin's packed bytes (the
// ".asz" file, streamed as the binary property "Data") and the global values
// shown about it without loading it.

#include <memory>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Colors.h"
#include "platform/ui/graphics/Bitmap.h"

class TsSkinManager;

class TsStoredSkin : public TCollectionItem {
    RTL_CLASS(TsStoredSkin, TCollectionItem);

public:
    explicit TsStoredSkin(TCollection* collection);
    ~TsStoredSkin() override;

    const String& Name() const noexcept { return name_; }
    void SetName(const String& value);
    String DisplayName() const override { return name_; }

    // Copies every stored value and the packed bytes of another stored skin.
    void Assign(TPersistent* source) override;

    TBitmap* MasterBitmap() const noexcept { return masterBitmap_.get(); }
    void SetMasterBitmap(TBitmap* value) { masterBitmap_->Assign(value); }

    TColor Shadow1Color = 0;
    int Shadow1Offset = 0;
    int Shadow1Blur = -1;
    int Shadow1Transparency = 0;
    TColor BorderColor = 0xFF00FF;
    double Version = 0;
    String Author, Description;
    // The packed skin.
    TMemoryStream PackedData;

protected:
    void DefineProperties(TFiler* filer) override;

private:
    String name_;
    std::unique_ptr<TBitmap> masterBitmap_;
};

class TsStoredSkins : public TOwnedCollection {
    RTL_CLASS(TsStoredSkins, TOwnedCollection);

public:
    explicit TsStoredSkins(TsSkinManager* owner);
    ~TsStoredSkins() override;

    TsStoredSkin* Items(int index) const { return static_cast<TsStoredSkin*>(TCollection::Items(index)); }
    TsStoredSkin* Add() { return static_cast<TsStoredSkin*>(TCollection::Add()); }
    // The first stored skin named exactly Name; -1 when none.
    int IndexOf(const String& name) const;

protected:
    // Any change tells the manager's OnSkinListChanged.
    void Update(TCollectionItem* item) override;

private:
    TsSkinManager* manager_;
};
