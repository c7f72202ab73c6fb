// The font settings of a title bar item's caption: each change asks the
// form to redraw its caption.

#include "skinning/forms/TitleBar.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"

// Font has no declared default; the others name the value that counts as unchanged, which has to
// agree with the field's initial value.
RTL_PUBLISHED(TacFontData, c) {
    using F = TacFontData;
    c.Property("Font", &F::Font, &F::SetFont);
    c.Property("GlowColor", &F::GlowColor, &F::SetGlowColor).Default(TColor(0x808080));
    c.Property("GlowSize", &F::GlowSize, &F::SetGlowSize).Default(0);
    c.Property("UseSysColor", &F::UseSysColor, &F::SetUseSysColor).Default(true);
    c.Property("UseSysFontName", &F::UseSysFontName, &F::SetUseSysFontName).Default(true);
    c.Property("UseSysGlowing", &F::UseSysGlowing, &F::SetUseSysGlowing).Default(true);
    c.Property("UseSysSize", &F::UseSysSize, &F::SetUseSysSize).Default(true);
    c.Property("UseSysStyle", &F::UseSysStyle, &F::SetUseSysStyle).Default(true);
}

namespace {

// The use-system flags by their index.
constexpr bool TacFontData::*kFontDataUseSysFields[] = {&TacFontData::FUseSysColor, &TacFontData::FUseSysFontName,
                                                &TacFontData::FUseSysGlowing, &TacFontData::FUseSysSize,
                                                &TacFontData::FUseSysStyle};

} // namespace

// The handle is kept for Invalidate. FFont holds the item's own settings, while UsedFont is the
// base SelectItemFont copies before applying them.
TacFontData::TacFontData(HWND windowHandle)
    : WndHandle(windowHandle), FFont(std::make_unique<TFont>()), UsedFont(std::make_unique<TFont>()) {}

TacFontData::~TacFontData() = default;

void TacFontData::SetFont(TFont* value) { FFont->Assign(value); }

// The index follows kFontDataUseSysFields: 0 colour, 1 font name, 2 glowing, 3 size, 4 style. It
// is not checked, so anything outside 0 to 4 reads past the table.
bool TacFontData::UseSys(int index) const noexcept { return this->*kFontDataUseSysFields[index]; }

// Notifies the form even when the flag already had this value, unlike the glow setters.
void TacFontData::SetUseSys(int index, bool value) {
    this->*kFontDataUseSysFields[index] = value;
    Invalidate();
}

void TacFontData::SetGlowSize(int value) {
    // An equal value returns early and spares the form a title change message.
    if (FGlowSize == value) return;
    FGlowSize = value;
    Invalidate();
}

void TacFontData::SetGlowColor(TColor value) {
    if (FGlowColor == value) return;
    FGlowColor = value;
    Invalidate();
}

// The flag and glow setters store their value before calling this, so a redraw it causes already
// sees the new setting.
void TacFontData::Invalidate() { SendTitleChanged(WndHandle); }
