/*
 * Keeps a list of packed skins with the values shown about each, and lets them be copied, streamed
 * and looked up by name. Descriptive values travel as published properties, the packed bytes
 * through a binary property of their own. Renaming or assigning an item calls Changed, which
 * reaches the list's Update and from there the manager's handler. Setting the plain fields, the
 * bitmap or PackedData directly gives no such notice.
 */
#include "skins/StoredSkins.h"

#include "platform/rtl/Filer.h"
#include "skins/SkinManager.h"

RTL_PUBLISHED(TsStoredSkin, c) {
    c.Property("Name", &TsStoredSkin::Name, &TsStoredSkin::SetName);
    c.Property("MasterBitmap", &TsStoredSkin::MasterBitmap, &TsStoredSkin::SetMasterBitmap);
    // Each Default below equals the field's initialiser in the class (-1 for the blur, 0xFF00FF
    // for the border); change the two together.
    c.Property("Shadow1Color", &TsStoredSkin::Shadow1Color, &TsStoredSkin::Shadow1Color)
        .OfType(TColorTypeInfo())
        .Default(0);
    c.Property("Shadow1Offset", &TsStoredSkin::Shadow1Offset, &TsStoredSkin::Shadow1Offset).Default(0);
    c.Property("Shadow1Blur", &TsStoredSkin::Shadow1Blur, &TsStoredSkin::Shadow1Blur).Default(-1);
    c.Property("Shadow1Transparency", &TsStoredSkin::Shadow1Transparency, &TsStoredSkin::Shadow1Transparency)
        .Default(0);
    c.Property("BorderColor", &TsStoredSkin::BorderColor, &TsStoredSkin::BorderColor)
        .OfType(TColorTypeInfo())
        .Default(0xFF00FF);
    c.Property("Version", &TsStoredSkin::Version, &TsStoredSkin::Version);
    c.Property("Author", &TsStoredSkin::Author, &TsStoredSkin::Author);
    c.Property("Description", &TsStoredSkin::Description, &TsStoredSkin::Description);
}
RTL_PUBLISHED_NONE(TsStoredSkins);

TsStoredSkin::TsStoredSkin(TCollection* collection)
    : TCollectionItem(collection), masterBitmap_(std::make_unique<TBitmap>()) {}

TsStoredSkin::~TsStoredSkin() = default;

void TsStoredSkin::SetName(const String& value) {
    if (value == name_) return;
    name_ = value;
    Changed(false);
}

void TsStoredSkin::Assign(TPersistent* source) {
    auto* skin = dynamic_cast<TsStoredSkin*>(source);
    if (!skin) return TCollectionItem::Assign(source);
    // Without this test PackedData would be loaded from the very stream it is replacing.
    if (skin == this) return;
    // Written directly, not through SetName, so that the list hears of the copy once, after the
    // last value is in place.
    name_ = skin->name_;
    masterBitmap_->Assign(skin->masterBitmap_.get());
    Shadow1Color = skin->Shadow1Color;
    Shadow1Offset = skin->Shadow1Offset;
    Shadow1Blur = skin->Shadow1Blur;
    Shadow1Transparency = skin->Shadow1Transparency;
    BorderColor = skin->BorderColor;
    Version = skin->Version;
    Author = skin->Author;
    Description = skin->Description;
    PackedData.LoadFromStream(skin->PackedData);
    Changed(false);
}

void TsStoredSkin::DefineProperties(TFiler* filer) {
    TCollectionItem::DefineProperties(filer);
    // The last argument leaves "Data" out when no skin is packed.
    filer->DefineBinaryProperty(
        u"Data", [this](TStream& stream) { PackedData.LoadFromStream(stream); },
        [this](TStream& stream) { PackedData.SaveToStream(stream); }, PackedData.Size() > 0);
}

TsStoredSkins::TsStoredSkins(TsSkinManager* owner)
    : TOwnedCollection(owner, TsStoredSkin::StaticClass()), manager_(owner) {}

TsStoredSkins::~TsStoredSkins() = default;

int TsStoredSkins::IndexOf(const String& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name() == name) return i;
    return -1;
}

void TsStoredSkins::Update(TCollectionItem* item) {
    TOwnedCollection::Update(item);
    // The item is not looked at: a change to one skin and a change to the whole list give the same
    // call.
    if (manager_ && manager_->OnSkinListChanged) manager_->OnSkinListChanged(manager_);
}
