// The combo edit in a component stream: its flat look is written as Flat and
// ParentFlat; forms of an older layout are still read, where the button's
// kind is a "GlyphKind" identifier and the look is Ctl3D and ParentCtl3D.

#include <array>

#include "controls/XcComboEdit.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Filer.h"

RTL_PUBLISHED(TXcCustomComboEdit, c) {
    // The window control's Ctl3D and ParentCtl3D stay readable (Flat inverted
    // and ParentFlat are the same state) but are never written.
    c.Property("Ctl3D", &TXcCustomComboEdit::Ctl3D, &TXcCustomComboEdit::SetCtl3D).Default(true).Stored(false);
    c.Property("ParentCtl3D", &TXcCustomComboEdit::ParentCtl3D, &TXcCustomComboEdit::SetParentCtl3D)
        .Default(true)
        .Stored(false);
    c.Property("Flat", &TXcCustomComboEdit::Flat, &TXcCustomComboEdit::SetFlat)
        .Default(false)
        .Stored(&TXcCustomComboEdit::IsFlatStored);
    c.Property("ParentFlat", &TXcCustomComboEdit::ParentFlat, &TXcCustomComboEdit::SetParentFlat).Default(true);
}

namespace {

struct TXcGlyphKindName {
    const char16_t* Name;
    TXcImageKind Kind;
};

constexpr std::array<TXcGlyphKindName, 4> kXcGlyphKindNames{{
    {u"gkCustom", ikCustom},
    {u"gkDefault", ikDefault},
    {u"gkDropDown", ikDropDown},
    {u"gkEllipsis", ikEllipsis},
}};

// The kind an older form named, ignoring case; any other name is a damaged value.
TXcImageKind ImageKindOfGlyphKind(const String& name) {
    for (const TXcGlyphKindName& entry : kXcGlyphKindNames)
        if (SameText(name, String(entry.Name))) return entry.Kind;
    throw EReadError("Invalid property value");
}

} // namespace

void TXcCustomComboEdit::DefineProperties(TFiler* filer) {
    TXcExCustomMaskEdit::DefineProperties(filer);
    filer->DefineProperty(
        u"GlyphKind", [this](TReader& reader) { SetImageKind(ImageKindOfGlyphKind(reader.ReadIdent())); }, nullptr,
        false);
}
