/*
 * Keeps a font as plain description fields and makes the HFONT from them only when it is asked
 * for. The setters ignore an equal value, store a new one and go through DescriptionChanged, which
 * drops the cached handle, so the next Handle() builds a fresh one through Describe. SetHandle
 * runs the other way and reads the fields back out of a given handle. Colour stands apart: it
 * changes without touching the handle.
 */
#include "platform/ui/Font.h"

#include <algorithm>

#include "platform/rtl/Conversions.h"
#include "platform/win/text/Text.h"

RTL_PUBLISHED(TFont, c) {
    c.Property("Charset", &TFont::Charset, &TFont::SetCharset);
    c.Property("Color", &TFont::Color, &TFont::SetColor).OfType(TColorTypeInfo());
    c.Property("Height", &TFont::Height, &TFont::SetHeight);
    c.Property("Name", &TFont::Name, &TFont::SetName);
    c.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    // Size is worked out from Height, so only Height needs to be kept.
    c.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    c.Property("Style", &TFont::Style, &TFont::SetStyle).Default(TFontStyles{});
}

namespace {

LOGFONTW DefaultGuiLogFont() {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

String FaceName(const LOGFONTW& lf) {
    // The search stops at the array's end, so a face name that fills it without a terminator is
    // still read within bounds.
    return String(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
}

BYTE PitchBits(TFontPitch pitch) {
    switch (pitch) {
    case fpVariable: return VARIABLE_PITCH;
    case fpFixed: return FIXED_PITCH;
    case fpDefault: break;
    }
    return DEFAULT_PITCH;
}

TFontPitch PitchOf(BYTE pitchAndFamily) {
    // The mask drops the family in the high four bits: FIXED_PITCH | FF_MODERN is 0x31, which
    // leaves 1 and gives fpFixed.
    switch (pitchAndFamily & 0x0F) {
    case VARIABLE_PITCH: return fpVariable;
    case FIXED_PITCH: return fpFixed;
    }
    return fpDefault;
}

} // namespace

TFont::TFont() {
    // The system is asked once; later fonts start from the same answer.
    static const LOGFONTW gui = DefaultGuiLogFont();
    name_ = FaceName(gui);
    height_ = gui.lfHeight;
    charset_ = gui.lfCharSet;
}

void TFont::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TFont*>(source);
    if (!other) return TGraphicsObject::Assign(source);
    if (other == this) return;
    // Taken over before the comparison, which does not look at it: Size must convert alike in both
    // fonts even when the handle is kept.
    pixelsPerInch_ = other->pixelsPerInch_;
    // A canvas takes its control's font before every piece of text: the
    // handle of an equal description is kept. The owner hears of the
    // assignment all the same (a control's font is then its own).
    if (SameDescription(*other)) {
        color_ = other->color_;
        Changed();
        return;
    }
    name_ = other->name_;
    height_ = other->height_;
    style_ = other->style_;
    color_ = other->color_;
    charset_ = other->charset_;
    pitch_ = other->pitch_;
    DescriptionChanged();
}

bool TFont::SameDescription(const TFont& other) const noexcept {
    return !handleAdopted_ && name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
           charset_ == other.charset_ && pitch_ == other.pitch_;
}

LOGFONTW TFont::Describe() const {
    LOGFONTW lf{};
    lf.lfHeight = height_;
    lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style_.Contains(fsItalic);
    lf.lfUnderline = style_.Contains(fsUnderline);
    lf.lfStrikeOut = style_.Contains(fsStrikeOut);
    lf.lfCharSet = charset_;
    lf.lfPitchAndFamily = PitchBits(pitch_);
    // At most 31 characters are copied; the zeroed structure supplies the terminator.
    std::copy_n(name_.data(), std::min<size_t>(name_.size(), LF_FACESIZE - 1), lf.lfFaceName);
    return lf;
}

HFONT TFont::Handle() const {
    if (!handle_) {
        const LOGFONTW lf = Describe();
        handle_.Reset(CreateFontIndirectW(&lf));
    }
    return handle_.Get();
}

void TFont::SetHandle(HFONT value) {
    // Handing back the font's own handle must not reach Reset, and it does not mark the handle as
    // adopted.
    if (value == handle_.Get()) return;
    LOGFONTW lf{};
    // A null value skips this and keeps the description, from which Handle() then makes a new
    // font.
    if (value && GetObjectW(ToGdiObject(value), sizeof lf, &lf)) {
        name_ = FaceName(lf);
        height_ = lf.lfHeight;
        style_ = {};
        // Weights fold into two: 600 reads as bold, 500 as normal.
        if (lf.lfWeight >= FW_SEMIBOLD) style_.Include(fsBold);
        if (lf.lfItalic) style_.Include(fsItalic);
        if (lf.lfUnderline) style_.Include(fsUnderline);
        if (lf.lfStrikeOut) style_.Include(fsStrikeOut);
        charset_ = lf.lfCharSet;
        pitch_ = PitchOf(lf.lfPitchAndFamily);
    }
    handle_.Reset(value);
    handleAdopted_ = value != nullptr;
    Changed();
}

void TFont::DescriptionChanged() {
    handle_.Reset();
    handleAdopted_ = false;
    Changed();
}

void TFont::SetName(const String& value) {
    if (value.empty() || value == name_) return;
    name_ = value;
    DescriptionChanged();
}

void TFont::SetHeight(int value) {
    if (value == height_) return;
    height_ = value;
    DescriptionChanged();
}

// At 96 pixels per inch a height of -12 gives 9 points, and SetSize(9) gives -12 again. Rounding
// applies: 10 points become -13, which reads back as 10.
int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, pixelsPerInch_, 72)); }

void TFont::SetStyle(TFontStyles value) {
    if (value == style_) return;
    style_ = value;
    DescriptionChanged();
}

void TFont::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    if (value == charset_) return;
    charset_ = value;
    DescriptionChanged();
}

void TFont::SetPitch(TFontPitch value) {
    if (value == pitch_) return;
    pitch_ = value;
    DescriptionChanged();
}
