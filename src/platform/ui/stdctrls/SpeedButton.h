#pragma once
// TSpeedButton: a button without a window of its own, painted on its parent
// and pressed through the parent's mouse messages; it never takes the focus.
//
// A press shows it down while the pointer stays on it; the release on it
// clicks. With GroupIndex 0 it springs back up. With a GroupIndex it toggles
// Down, and pressing one button of a group lets the group's other buttons
// (the parent's speed buttons with the same GroupIndex) up. A Down button of
// a group stays down when clicked unless AllowAllUp, which the group's
// buttons share. A Flat button shows its edge only while the pointer is over
// it or it is down; a Transparent flat one leaves its parent showing around
// glyph and caption. Glyph and caption are placed as on a TBitBtn
// (CalcButtonLayout over the client area), one pixel right and down while
// the button is down. The second press of a double click presses again and,
// on a Down button, also runs OnDblClick.
//
// State tells which look the button has now: bsUp, bsDisabled, bsDown (held
// by the mouse) or bsExclusive (Down).

#include <memory>

#include "platform/ui/CustomControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/BitBtn.h"

class TSpeedButton : public TGraphicControl {
    RTL_CLASS(TSpeedButton, TGraphicControl);
    UI_MESSAGES(TSpeedButton, TGraphicControl);

public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    // A Down button of a group may be clicked up, leaving none of the group down.
    bool AllowAllUp() const noexcept { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    // 0: a plain button, never Down. Buttons of one parent with the same
    // GroupIndex form a group of which at most one is Down.
    int GroupIndex() const noexcept { return groupIndex_; }
    void SetGroupIndex(int value);
    bool Down() const noexcept { return down_; }
    // Ignored for GroupIndex 0, and when letting up a grouped button without AllowAllUp.
    void SetDown(bool value);
    bool Flat() const noexcept { return flat_; }
    void SetFlat(bool value);
    TBitmap* Glyph() const noexcept { return glyph_.get(); }
    void SetGlyph(TBitmap* value) { glyph_->Assign(value); }
    // The glyph's images side by side: up, disabled, down, exclusive; 1 to 4, other values are ignored.
    int NumGlyphs() const noexcept { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TButtonLayout Layout() const noexcept { return layout_; }
    void SetLayout(TButtonLayout value);
    // From the edge to the glyph; -1 centres glyph and caption together.
    int Margin() const noexcept { return margin_; }
    void SetMargin(int value);
    // Between glyph and caption; -1 shares the free space out evenly.
    int Spacing() const noexcept { return spacing_; }
    void SetSpacing(int value);
    // Only a flat button can be transparent: a raised face covers its whole area.
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool value);

    TButtonState State() const noexcept { return state_; }
    // The pointer is over the button (between CM_MOUSEENTER and CM_MOUSELEAVE).
    bool MouseInControl() const noexcept { return mouseInControl_; }

    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool IsOn(int x, int y) const { return x >= 0 && x < Width() && y >= 0 && y < Height(); }
    // The look when the mouse does not hold the button.
    TButtonState RestingState() const;
    // Tells the group that this button is Down and what AllowAllUp is.
    void UpdateExclusive();
    void UpdateOpaque();
    // Where glyph and caption go for the state's look.
    TGlyphLayout PlaceContent(TCanvas* canvas, const String& caption);
    void PaintFace(HDC dc, const TRect& client);

    void CMButtonPressed(TMessage& m);
    void CMEnabledChanged(TMessage& m);
    void CMMouseEnter(TMessage& m);
    void CMMouseLeave(TMessage& m);
    void CMTextChanged(TMessage& m);
    void CMFontChanged(TMessage& m);
    void CMDialogChar(TMessage& m);
    void WMCancelMode(TMessage& m);

    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool down_ = false;
    bool flat_ = false;
    bool transparent_ = true;
    bool mouseInControl_ = false;
    // The left button went down on the button and is still held.
    bool dragging_ = false;
    TButtonState state_ = bsUp;
};
