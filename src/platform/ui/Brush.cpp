#include "platform/ui/Brush.h"

#include <utility>

RTL_PUBLISHED(TBrush, c) {
    c.Property("Color", &TBrush::Color, &TBrush::SetColor).OfType(TColorTypeInfo()).Default(clWhite);
    c.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TBrush*>(source);
    if (!other) return TGraphicsObject::Assign(source);
    if (other == this) return;
    if (other->color_ == color_ && other->bitmap_ == bitmap_) return SetStyle(other->style_);
    color_ = other->color_;
    style_ = other->style_;
    bitmap_ = other->bitmap_;
    HandleChanged();
}

// A clear brush is the stock null brush, so that a canvas switching between
// filling and leaving the background keeps the one handle of its colour.
HBRUSH TBrush::Handle() const {
    if (style_ == bsClear && !bitmap_) return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!handle_) {
        LOGBRUSH lb{};
        if (bitmap_) {
            lb.lbStyle = BS_PATTERN;
            lb.lbHatch = reinterpret_cast<ULONG_PTR>(bitmap_);
        } else {
            lb.lbStyle = BS_SOLID;
            lb.lbColor = ColorToRGB(color_);
        }
        handle_.Reset(CreateBrushIndirect(&lb));
    }
    return handle_.Get();
}

void TBrush::SetHandle(HBRUSH value) {
    if (value == handle_.Get()) return;
    LOGBRUSH lb{};
    if (value && GetObjectW(ToGdiObject(value), sizeof lb, &lb)) {
        bitmap_ = lb.lbStyle == BS_PATTERN ? reinterpret_cast<HBITMAP>(lb.lbHatch) : nullptr;
        style_ = lb.lbStyle == BS_NULL ? bsClear : bsSolid;
        if (lb.lbStyle == BS_SOLID) color_ = TColor(lb.lbColor);
    }
    handle_.Reset(value);
    // A given null brush is not kept: the brush fills with its colour again when it stops being clear.
    if (lb.lbStyle == BS_NULL) handle_.Reset();
    Changed();
}

void TBrush::HandleChanged() {
    handle_.Reset();
    Changed();
}

void TBrush::SetColor(TColor value) {
    if (value == color_ && style_ != bsClear) return;
    if (style_ == bsClear) style_ = bsSolid;
    if (value == color_) return Changed();
    // The handle of the colour left is kept aside: a row painter switches
    // between the background and the selection colour row after row.
    if (!bitmap_ && handle_) {
        swap(handle_, previousHandle_);
        std::swap(color_, previousColor_);
        if (color_ == value) return Changed();
    }
    color_ = value;
    HandleChanged();
}

// The handle does not depend on the style: hatches fill solid, and a clear brush is the stock one.
void TBrush::SetStyle(TBrushStyle value) {
    if (value == style_) return;
    style_ = value;
    Changed();
}

void TBrush::SetBitmap(HBITMAP value) {
    if (value == bitmap_) return;
    bitmap_ = value;
    HandleChanged();
}
