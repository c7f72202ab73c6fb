// The speed button's painting, themes off: background, frames by style and
// flatness, the chequer of a held-down button, the hot-track fill, then
// picture and caption.

#include <algorithm>

#include "controls/XcCheckerBitmap.h"
#include "controls/XcParentImage.h"
#include "controls/XcSpeedButton.h"
#include "platform/ui/stdctrls/Frame3D.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// Lightens each channel by 64 and takes anything above 190 straight to 255, so no sum leaves the
// byte range: 190 gives 254, 191 gives 255. ColorToRGB runs first because a system colour holds an
// index, not channels.
TColor SpeedButtonLight(TColor color) {
    const COLORREF c = ColorToRGB(color);
    const auto up = [](int v) { return v > 190 ? 255 : v + 64; };
    return TColor(RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c))));
}

// The opposite step: channels of 64 or less stop at 0, so 65 gives 1 and nothing wraps below zero.
TColor SpeedButtonDark(TColor color) {
    const COLORREF c = ColorToRGB(color);
    const auto down = [](int v) { return v <= 64 ? 0 : v - 64; };
    return TColor(RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c))));
}

// The frames of the table of pressed, style and flatness; Rect ends inside them.
void DrawSpeedButtonFrames(TCanvas* canvas, TRect& rect, bool pressed, bool newStyle, bool flat, TColor color) {
    const TColor light = SpeedButtonLight(color), dark = SpeedButtonDark(color);
    if (flat) {
        if (pressed)
            Frame3D(canvas, rect, newStyle ? dark : clWindowFrame, light, 1);
        else
            Frame3D(canvas, rect, light, newStyle ? dark : clWindowFrame, 1);
    } else if (pressed && newStyle) {
        Frame3D(canvas, rect, clWindowFrame, light, 1);
        Frame3D(canvas, rect, dark, color, 1);
    } else if (pressed) {
        Frame3D(canvas, rect, clWindowFrame, clWindowFrame, 1);
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(rect.Left, rect.Bottom - 1);
        canvas->LineTo(rect.Left, rect.Top);
        canvas->LineTo(rect.Right, rect.Top);
        return;
    } else if (newStyle) {
        Frame3D(canvas, rect, light, clWindowFrame, 1);
        Frame3D(canvas, rect, color, dark, 1);
    } else {
        Frame3D(canvas, rect, clWindowFrame, clWindowFrame, 1);
        Frame3D(canvas, rect, light, dark, 1);
    }
    // Frame3D has already shrunk the rectangle by each line it drew; this adds one spare pixel. A
    // flat button ends 2 pixels in from its edge, a raised one 3.
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
}

// The pattern bitmap for the hot background of a Down button, of the last fill colour.
struct TXcHotDownPattern {
    std::unique_ptr<TBitmap> Bitmap;
    TColor Fill = clNone;
};

// One slot serves every speed button, so buttons with different hot colours take turns rebuilding
// it.
TXcHotDownPattern& HotDownPatternSlot() {
    static TXcHotDownPattern pattern;
    return pattern;
}

// The slot keeps ownership: the pointer holds only until a call with another fill or
// FreeSpeedButtonCaches, so use it at once and don't store it.
TBitmap* HotDownPattern(TColor fill) {
    TXcHotDownPattern& pattern = HotDownPatternSlot();
    if (!pattern.Bitmap || pattern.Fill != fill) {
        pattern.Bitmap = CreateCheckerBitmap(fill, clWindow);
        pattern.Fill = fill;
    }
    return pattern.Bitmap.get();
}

} // namespace

void FreeSpeedButtonCaches() {
    // Assigning an empty slot deletes the bitmap; a later HotDownPattern call simply builds a new
    // one.
    HotDownPatternSlot() = {};
    FreeGlyphCache();
}

void TXcCustomSpeedButton::DrawGlyph(TCanvas* canvas, const TXcGlyphDrawing& drawing) { glyph_->Draw(canvas, drawing); }

// Paints in layers, each over the last, so the order matters. state_ is the button's real state
// and drawn the one to show; they differ for a flat button away from the mouse, where drawn is
// bpsInactive.
void TXcCustomSpeedButton::PaintFace(TCanvas* canvas, TXcButtonPaintState drawn) {
    const TRect client{0, 0, Width(), Height()};
    TRect rect = client;
    if (transparent_) {
        CopyParentImage(this, canvas);
    } else {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(flat_ && Parent() ? Parent()->Color() : Color());
        canvas->FillRect(rect);
    }
    const bool pressed = state_ == bpsDown || state_ == bpsExclusive;
    // A held-down flat button keeps its frame even when the mouse is away. Other inactive flat
    // buttons get no frame but the same 2-pixel inset, so the caption doesn't jump when the mouse
    // enters.
    if (drawn != bpsInactive || state_ == bpsExclusive)
        DrawSpeedButtonFrames(canvas, rect, pressed, style_ != bsWin31, flat_, Color());
    else if (flat_)
        rect = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    if (state_ == bpsExclusive && !transparent_ && (!flat_ || drawn == bpsInactive)) {
        std::unique_ptr<TBitmap> chequer = CreateCheckerBitmap(clBtnFace, clBtnHighlight);
        canvas->Brush()->SetBitmap(chequer->Handle());
        canvas->FillRect(rect);
        // Detach the pattern before the local bitmap is destroyed, or the brush would refer to a
        // dead handle.
        canvas->Brush()->SetBitmap(nullptr);
    }
    canvas->SetFont(Font());
    // Dragging keeps the hot look when the pointer slips off during a press; a Down button keeps
    // it without the mouse, provided the hot-track options are enabled.
    if (hotTrack_ && (MouseOver() || dragging_ || (down_ && hotTrackOptions_->Enabled()))) {
        canvas->SetFont(hotTrackFont_.get());
        if (hotTrackOptions_->Enabled()) {
            if (down_)
                canvas->Brush()->SetBitmap(HotDownPattern(hotTrackOptions_->Color())->Handle());
            else
                canvas->Brush()->SetColor(hotTrackOptions_->Color());
            if (hotTrackOptions_->FrameVisible()) {
                const TColor pen = canvas->Pen()->Color();
                canvas->Pen()->SetColor(hotTrackOptions_->FrameColor());
                // Rectangle fills with the brush as well as outlining, so over the whole client
                // area it replaces the frames drawn earlier.
                canvas->Rectangle(client);
                canvas->Pen()->SetColor(pen);
            } else {
                const int inset = flat_ ? 1 : 2;
                canvas->FillRect({client.Left + 1, client.Top + inset, client.Right - 1, client.Bottom - inset});
            }
            canvas->Brush()->SetBitmap(nullptr);
        }
    }
    TXcGlyphDrawing drawing;
    drawing.Client = rect;
    drawing.Offset = pressed ? TPoint{1, 1} : TPoint{0, 0};
    drawing.Caption = Caption();
    drawing.Layout = layout_;
    drawing.Margin = margin_;
    drawing.Spacing = spacing_;
    // With grayedInactive_ off the glyph gets the real state even while the frame is hidden. A
    // disabled button passes bpsDisabled either way, so inactive never masks it.
    drawing.State = grayedInactive_ && state_ != bpsDisabled ? drawn : state_;
    drawing.DropDownMark = markDropDown_ && dropDownMenu_;
    DrawGlyph(canvas, drawing);
}

void TXcCustomSpeedButton::Paint() {
    // The state is brought in line with Enabled here, before anything reads it. On enabling again,
    // a grouped Down button returns to bpsExclusive, any other to bpsUp.
    if (!Enabled()) {
        state_ = bpsDisabled;
        dragging_ = false;
    } else if (state_ == bpsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? bpsExclusive : bpsUp;
    }
    const bool designing = ComponentState().Contains(csDesigning);
    const TXcButtonPaintState drawn = flat_ && !MouseOver() && !designing ? bpsInactive : state_;
    if (!doubleBuffered_) return PaintFace(Canvas(), drawn);
    TBitmap buffer;
    // At least 1 x 1, so the buffer has a real bitmap even when the button has no width or height.
    buffer.SetSize(std::max(1, Width()), std::max(1, Height()));
    PaintFace(buffer.Canvas(), drawn);
    Canvas()->Draw(0, 0, &buffer);
}
