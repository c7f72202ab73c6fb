/*
 * Runs a windowless button whose look, state_, follows from Enabled, from down_ (latched in a
 * group) and from dragging_ (a mouse press in progress). The mouse handlers show the press, and a
 * release on the button may toggle down_ before Click runs. A grouped button that goes down, or
 * changes its group or AllowAllUp, broadcasts CM_BUTTONPRESSED through its parent, and the others
 * of the group adjust in CMButtonPressed. Paint takes the face, glyph image, content offset and
 * caption colours from state_.
 */
#include "platform/ui/stdctrls/SpeedButton.h"

#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/controls/ButtonPaint.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

// GroupIndex comes before Down: a Down read first would be refused as not grouped.
RTL_PUBLISHED(TSpeedButton, c) {
    c.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
    c.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    c.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
    c.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
    c.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
    c.Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
    c.Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
    c.Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    c.Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
    c.Property("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent).Default(true);
}

UI_MESSAGE_MAP(TSpeedButton, t) {
    t.On<&TSpeedButton::CMButtonPressed>(CM_BUTTONPRESSED);
    t.On<&TSpeedButton::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.On<&TSpeedButton::CMMouseEnter>(CM_MOUSEENTER);
    t.On<&TSpeedButton::CMMouseLeave>(CM_MOUSELEAVE);
    t.On<&TSpeedButton::CMTextChanged>(CM_TEXTCHANGED);
    t.On<&TSpeedButton::CMFontChanged>(CM_FONTCHANGED);
    t.On<&TSpeedButton::CMDialogChar>(CM_DIALOGCHAR);
    t.On<&TSpeedButton::WMCancelMode>(WM_CANCELMODE);
}

namespace {

// A Down button's face: halfway between the face and the highlight, so that
// it reads as latched rather than held.
COLORREF LatchedFaceColour() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The average is taken per channel and rounded down: 240 and 255 give 247.
    return RGB((GetRValue(face) + GetRValue(light)) / 2, (GetGValue(face) + GetGValue(light)) / 2,
               (GetBValue(face) + GetBValue(light)) / 2);
}

void FillWith(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    // The brush belongs to this call; without the delete each repaint would leak a GDI object.
    DeleteObject(ToGdiObject(brush));
}

} // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
    // The capture keeps moves and the release coming after the pointer has left the button, which
    // MouseMove and MouseUp rely on to end a press.
    SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque});
    SetBounds(0, 0, 23, 22);
    // Covers changes made directly to the bitmap that Glyph() hands out, not only SetGlyph.
    glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

// Disabled wins over Down, but down_ itself is kept, so a latched button looks latched again once
// enabled.
TButtonState TSpeedButton::RestingState() const {
    if (!Enabled()) return bsDisabled;
    return down_ ? bsExclusive : bsUp;
}

void TSpeedButton::SetAllowAllUp(bool value) {
    if (allowAllUp_ == value) return;
    allowAllUp_ = value;
    // The whole group shares this setting; the broadcast carries it to the others.
    UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int value) {
    if (groupIndex_ == value) return;
    groupIndex_ = value;
    // Only a grouped button can be Down, so leaving the group lets it up. SetDown(false) could
    // refuse this without AllowAllUp, hence the direct write.
    if (groupIndex_ == 0 && down_) {
        down_ = false;
        state_ = RestingState();
        Invalidate();
    }
    // A button that is Down when it joins a group lets up the one that was Down there.
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool value) {
    if (groupIndex_ == 0) value = false;
    if (value == down_) return;
    // Past the check above, a Down button can only be on its way up here. CMButtonPressed writes
    // down_ itself and so gets round this refusal when another button takes over.
    if (down_ && !allowAllUp_) return;
    down_ = value;
    // A button held by the mouse keeps the held look until the release.
    if (!dragging_) state_ = RestingState();
    Invalidate();
    // Letting a button up leaves nothing for the rest of the group to do.
    if (value) UpdateExclusive();
}

void TSpeedButton::SetFlat(bool value) {
    if (flat_ == value) return;
    flat_ = value;
    UpdateOpaque();
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
    // The lower limit also protects PlaceContent, which divides the glyph's width by this number.
    if (value < 1 || value > 4 || value == numGlyphs_) return;
    numGlyphs_ = value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TSpeedButton::SetMargin(int value) {
    if (margin_ == value || value < -1) return;
    margin_ = value;
    Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
    if (spacing_ == value) return;
    spacing_ = value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    UpdateOpaque();
    Invalidate();
}

void TSpeedButton::UpdateOpaque() {
    // Only a button both flat and transparent leaves parts of its area unpainted, so only then
    // must the parent's background be drawn beneath it.
    const bool opaque = !flat_ || !transparent_;
    SetControlStyle(opaque ? ControlStyle() + TControlStyle{csOpaque} : ControlStyle() - TControlStyle{csOpaque});
}

void TSpeedButton::UpdateExclusive() {
    if (groupIndex_ == 0 || !Parent()) return;
    // The group number travels in WParam and the sender in LParam. The cast to TControl* matters
    // because a receiver gets back an untyped value and first reads it as a control.
    TMessage m{CM_BUTTONPRESSED, WPARAM(groupIndex_), LPARAM(static_cast<TControl*>(this)), 0};
    Parent()->Broadcast(m);
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

// --- Mouse -------------------------------------------------------------------------------

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    dragging_ = true;
    // A Down button already looks pressed and keeps its bsExclusive look during the press.
    if (!down_) {
        state_ = bsDown;
        Invalidate();
    }
    // The second press of a double click: a Down button reports it.
    if (shift.Contains(ssDouble) && down_) DblClick();
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!dragging_) return;
    const bool inside = IsOn(x, y);
    // Dragging off a button that is up shows it released, and dragging back shows it held again;
    // dragging_ stays set throughout.
    const TButtonState wanted = down_ ? bsExclusive : inside ? bsDown : bsUp;
    if (wanted == state_) return;
    state_ = wanted;
    Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !dragging_) return;
    // Cleared before SetDown, which leaves the look alone while a press is in progress.
    dragging_ = false;
    const bool inside = IsOn(x, y);
    // For a Down button without AllowAllUp, SetDown refuses and the button stays down, yet the
    // click below still happens.
    if (inside && groupIndex_ != 0) SetDown(!down_);
    state_ = RestingState();
    Invalidate();
    // Last, so that a click handler finds Down and State already settled.
    if (inside) Click();
}

void TSpeedButton::WMCancelMode(TMessage& m) {
    // The press is dropped without a click and without touching down_; a release that follows
    // finds dragging_ false and is ignored.
    if (dragging_) {
        dragging_ = false;
        state_ = RestingState();
        Invalidate();
    }
    InheritedMessage(m);
}

void TSpeedButton::CMMouseEnter(TMessage& m) {
    InheritedMessage(m);
    if (mouseInControl_) return;
    mouseInControl_ = true;
    // Only the edge of a flat, enabled button depends on the pointer, so other buttons are spared
    // the repaint.
    if (flat_ && Enabled()) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& m) {
    InheritedMessage(m);
    if (!mouseInControl_) return;
    mouseInControl_ = false;
    if (flat_ && Enabled()) Invalidate();
}

// --- Notifications ---------------------------------------------------------------------------

void TSpeedButton::CMButtonPressed(TMessage& m) {
    auto* sender = dynamic_cast<TSpeedButton*>(MessageControl(m));
    // The sender may hear its own broadcast and must not let itself up.
    if (!sender || sender == this || groupIndex_ == 0 || int(m.WParam) != groupIndex_) return;
    // A sender that is up, for example after a change of AllowAllUp alone, passes on the setting
    // but releases nobody.
    if (sender->Down() && down_) {
        down_ = false;
        if (!dragging_) state_ = RestingState();
        Invalidate();
    }
    // Written straight to the field: SetAllowAllUp would broadcast again from each receiver.
    allowAllUp_ = sender->AllowAllUp();
}

void TSpeedButton::CMEnabledChanged(TMessage& m) {
    // Disabling in the middle of a press abandons it, so the release does not click.
    if (!Enabled()) dragging_ = false;
    state_ = RestingState();
    InheritedMessage(m);
}

void TSpeedButton::CMTextChanged(TMessage&) { Invalidate(); }

void TSpeedButton::CMFontChanged(TMessage& m) {
    InheritedMessage(m);
    Invalidate();
}

void TSpeedButton::CMDialogChar(TMessage& m) {
    if (Enabled() && Visible() && Parent() && Parent()->Showing() &&
        IsAccel(char16_t(TCMDialogChar(m).CharCode()), Caption())) {
        // The accelerator goes straight to Click and does not toggle Down. The result of 1 reports
        // the character as handled.
        Click();
        m.Result = 1;
        return;
    }
    InheritedMessage(m);
}

// --- Painting --------------------------------------------------------------------------------

void TSpeedButton::PaintFace(HDC dc, const TRect& client) {
    const bool pressed = state_ == bsDown || state_ == bsExclusive;
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    if (!flat_) {
        const RECT inside = DrawPushButtonFace(dc, r, pressed, false);
        if (state_ == bsExclusive) FillWith(dc, inside, LatchedFaceColour());
        return;
    }
    if (!transparent_) FillWith(dc, r, ColorToRGB(Color()));
    if (state_ == bsExclusive) {
        // One pixel is left free on each side for the sunken edge drawn below.
        const RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FillWith(dc, inside, LatchedFaceColour());
    }
    // The pressed edge takes precedence over the one for the pointer; a flat button with neither
    // gets no edge.
    if (pressed)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (mouseInControl_ && Enabled())
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
}

TGlyphLayout TSpeedButton::PlaceContent(TCanvas* canvas, const String& caption) {
    HDC dc = canvas->Handle();
    TRect content = ClientRect();
    if (state_ == bsDown || state_ == bsExclusive) content = {content.Left + 1, content.Top + 1, content.Right + 1,
                                                              content.Bottom + 1};
    RECT measured{0, 0, content.Width(), content.Height()};
    // DT_CALCRECT draws nothing and sets the rectangle to the text's extent. As it starts at 0, 0,
    // right and bottom are the width and height. The result depends on the font selected in the
    // DC, so the caller selects it first.
    if (!caption.empty()) DrawTextW(dc, caption.c_str(), int(caption.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    const TSize text = caption.empty() ? TSize{0, 0} : TSize{measured.right, measured.bottom};
    // The images lie side by side: a 64 by 16 bitmap with 4 glyphs gives images of 16 by 16.
    const TSize glyph = glyph_->Empty() ? TSize{0, 0} : TSize{glyph_->Width() / numGlyphs_, glyph_->Height()};
    return CalcButtonLayout(content, glyph, text, layout_, margin_, spacing_);
}

void TSpeedButton::Paint() {
    HDC dc = Canvas()->Handle();
    // The font, text colour and background mode set below are undone by RestoreDC at the end, so
    // the shared canvas gets its DC back as it was.
    const int saved = SaveDC(dc);
    PaintFace(dc, ClientRect());
    SelectObject(dc, ToGdiObject(Font()->Handle()));
    const String caption = Caption();
    const TGlyphLayout placed = PlaceContent(Canvas(), caption);
    if (!glyph_->Empty()) {
        // Without an image of its own, a Down button shows its down image.
        const TButtonState image = state_ == bsExclusive && numGlyphs_ < 4 ? bsDown : state_;
        DrawButtonGlyphImage(dc, *glyph_, numGlyphs_, placed.glyph, image);
    }
    if (!caption.empty()) {
        SetBkMode(dc, TRANSPARENT);
        RECT r{placed.text.Left, placed.text.Top, placed.text.Right, placed.text.Bottom};
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        if (state_ == bsDisabled) {
            // The highlight copy goes one pixel right and down, and the shadow-coloured text is
            // then drawn over it, which gives the engraved look; the reverse order would cover the
            // text.
            RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
            SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawTextW(dc, caption.c_str(), int(caption.size()), &shadow, format);
            SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        } else {
            SetTextColor(dc, ColorToRGB(Font()->Color()));
        }
        DrawTextW(dc, caption.c_str(), int(caption.size()), &r, format);
    }
    RestoreDC(dc, saved);
}
