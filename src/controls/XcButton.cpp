/*
 * Gives a windowless button its behaviour and leaves the face to PaintFrame. Mouse, hover and
 * enabled changes update one small state set, hot and pressed, and painting reads it back to pick
 * the font and shift the arrow. A press also opens the drop-down menu, which runs inside MouseDown
 * and ends by sending the button its own release. Buttons keep toggle groups and equal sizes
 * without knowing each other, by broadcasting messages through the parent or the form that WndProc
 * receives.
 */
#include "controls/XcButton.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Pen.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"
#include "support/storage/XcUtils.h"

RTL_PUBLISHED_NONE(TXcCustomGraphicButton);

namespace {

// The drop arrow's box, from the button's right edge and middle.
constexpr int kXcDropArrowRight = 9;
constexpr int kXcDropArrowWidth = 7;
constexpr int kXcDropArrowHeight = 9;
// The triangle's rows, each shorter by a pixel at both ends.
constexpr int kXcDropArrowRows = 4;

} // namespace

TXcCustomGraphicButton::TXcCustomGraphicButton(TComponent* owner)
    : TXcExGraphicControl(owner), hotTrackFont_(std::make_unique<TFont>()) {
    // Without csOpaque the parent paints behind the button, which is why state changes go through
    // RepaintBackground. Without csDoubleClicks the second press of a quick pair counts as a plain
    // press.
    SetControlStyle(ControlStyle() - TControlStyle{csOpaque, csDoubleClicks});
    SetBounds(0, 0, 40, 40);
}

TXcCustomGraphicButton::~TXcCustomGraphicButton() = default;

void TXcCustomGraphicButton::SetState(TXcButtonStateFlag flag, bool on) {
    if (on)
        state_.Include(flag);
    else
        state_.Exclude(flag);
}

void TXcCustomGraphicButton::SetDropDownMenu(TPopupMenu* value) {
    // The assignment stands first in the condition, so it happens whether or not an arrow is
    // shown; only the repaint depends on the arrow.
    if (AssignComponentReference(this, value, dropDownMenu_) && showDropArrow_) Invalidate();
}

void TXcCustomGraphicButton::SetShowDropArrow(bool value) {
    if (showDropArrow_ == value) return;
    showDropArrow_ = value;
    Invalidate();
}

void TXcCustomGraphicButton::Notification(TComponent* component, TOperation operation) {
    TXcExGraphicControl::Notification(component, operation);
    // The menu may be destroyed before the button, so the pointer is dropped here and no later
    // press or paint uses it.
    if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

// --- Groups and sizes --------------------------------------------------------------------------

void TXcCustomGraphicButton::SetDown(bool value) {
    if (groupIndex_ == 0) value = false;
    // A down button without AllowAllUp refuses to go up here; it is released only by
    // ButtonPressed, when another button of the group goes down.
    if (value == down_ || (down_ && !allowAllUp_)) return;
    down_ = value;
    if (TWinControl* parent = Parent()) {
        // Sent after down_ has changed, because receivers read the sender's Down(). It is sent on
        // going up too; the others then only copy AllowAllUp. The pointer travels as TControl*,
        // the type WndProc casts it back from.
        TMessage m{CM_XCBUTTONPRESSED, WPARAM(groupIndex_), LPARAM(static_cast<TControl*>(this)), 0};
        parent->Broadcast(m);
    }
    Invalidate();
}

void TXcCustomGraphicButton::ButtonPressed(TXcCustomGraphicButton* sender, int group) {
    if (sender == this || group != groupIndex_) return;
    if (sender->Down() && down_) {
        // Written directly: SetDown would refuse without AllowAllUp, and would broadcast again.
        down_ = false;
        SetState(TXcButtonStateFlag::bsPressed, false);
        RepaintBackground();
    }
    allowAllUp_ = sender->AllowAllUp();
}

void TXcCustomGraphicButton::SetBounds(int left, int top, int width, int height) {
    const bool resized = width != Width() || height != Height();
    TXcExGraphicControl::SetBounds(left, top, width, height);
    if (!forceEqualSize_ || !resized) return;
    if (TCustomForm* form = GetParentForm(this)) {
        // A receiver that also forces equal sizes broadcasts in turn, but the exchange ends
        // because a button already at that size is not resized. If A becomes 60 x 30, B follows
        // and broadcasts, and A finds nothing changed. Each dimension travels in 16 bits.
        TMessage m{CM_XCBUTTONSIZE, WPARAM(this), MAKELPARAM(WORD(Width()), WORD(Height())), 0};
        form->Broadcast(m);
    }
}

void TXcCustomGraphicButton::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CM_XCBUTTONPRESSED:
        // The speed buttons broadcast the same number.
        if (auto* sender = dynamic_cast<TXcCustomGraphicButton*>(reinterpret_cast<TControl*>(message.LParam)))
            ButtonPressed(sender, int(message.WParam));
        return;
    case CM_XCBUTTONSIZE:
        if (reinterpret_cast<TControl*>(message.WParam) != this)
            SetBounds(Left(), Top(), LOWORD(message.LParam), HIWORD(message.LParam));
        return;
    case CM_SYSCOLORCHANGE:
        TXcExGraphicControl::WndProc(message);
        RepaintBackground();
        return;
    default: TXcExGraphicControl::WndProc(message);
    }
}

void TXcCustomGraphicButton::Click() {
    // The toggle comes before the inherited click, so a click handler already sees the new Down().
    // Without AllowAllUp, clicking a down button leaves it down.
    if (groupIndex_ != 0) SetDown(allowAllUp_ ? !down_ : true);
    try {
        TXcExGraphicControl::Click();
    } catch (...) {
        // An exception from the click must not leave the button looking pressed; it is passed on
        // once the state is cleared.
        SetState(TXcButtonStateFlag::bsPressed, false);
        RepaintBackground();
        throw;
    }
}

// --- Painting ----------------------------------------------------------------------------------

bool TXcCustomGraphicButton::InsideButton(int x, int y) { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

void TXcCustomGraphicButton::RepaintBackground() {
    TWinControl* parent = Parent();
    if (parent && parent->HandleAllocated()) {
        const TRect b = BoundsRect();
        const RECT r{b.Left, b.Top, b.Right, b.Bottom};
        InvalidateRect(parent->Handle(), &r, TRUE);
    }
    Invalidate();
}

void TXcCustomGraphicButton::SelectPaintFont(TCanvas* canvas) {
    canvas->SetFont(Hot() && hotTrack_ ? hotTrackFont_.get() : Font());
}

void TXcCustomGraphicButton::DrawDropArrow(TCanvas* canvas, const TRect& rect) {
    canvas->Pen()->SetColor(Enabled() ? clWindowText : clInactiveCaption);
    // Each row loses a pixel at both ends, and LineTo leaves out its end point: a box 7 wide gives
    // rows of 7, 5, 3 and 1 pixels. The test stops a narrower box from drawing crossed rows.
    for (int i = 0; i < kXcDropArrowRows && rect.Right - i >= rect.Left + i; ++i) {
        canvas->MoveTo(rect.Left + i, rect.Top + i);
        canvas->LineTo(rect.Right - i, rect.Top + i);
    }
}

void TXcCustomGraphicButton::Paint() {
    TCanvas* canvas = Canvas();
    PaintFrame(canvas);
    SelectPaintFont(canvas);
    if (!showDropArrow_ || !dropDownMenu_) return;
    const int shift = Pressed() ? 1 : 0;
    // For a 40 x 40 button the arrow starts at 24, 20, and at 25, 21 while pressed.
    const int left = Width() - kXcDropArrowRight - kXcDropArrowWidth + shift, top = Height() / 2 + shift;
    DrawDropArrow(canvas, {left, top, left + kXcDropArrowWidth, top + kXcDropArrowHeight});
}

// --- Mouse and keys ----------------------------------------------------------------------------

void TXcCustomGraphicButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Enabled()) return;
    TXcExGraphicControl::MouseDown(button, shift, x, y);
    if (InsideButton(x, y)) {
        // Set before the menu opens below, since Popup does not return until the menu closes and
        // the button should look pressed meanwhile.
        state_ = {TXcButtonStateFlag::bsHot, TXcButtonStateFlag::bsPressed};
        RepaintBackground();
    }
    SetMouseCapture(true);
    const TPoint below = ClientToScreen({0, Height()});
    DropDownMenuAt(button, shift, below.X, below.Y);
}

void TXcCustomGraphicButton::TrackHot(bool hot) {
    if (Hot() == hot) return;
    SetState(TXcButtonStateFlag::bsHot, hot);
    RepaintBackground();
}

void TXcCustomGraphicButton::MouseMove(TShiftState shift, int x, int y) {
    TXcExGraphicControl::MouseMove(shift, x, y);
    // During a press only hot follows the pointer; pressed stays until the release. Without
    // capture, the enter and leave handlers keep hot up to date.
    if (MouseCapture()) TrackHot(InsideButton(x, y));
}

void TXcCustomGraphicButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Released before the Enabled test, so a button disabled during its press still gives up the
    // mouse.
    if (MouseCapture()) SetMouseCapture(false);
    if (!Enabled()) return;
    TXcExGraphicControl::MouseUp(button, shift, x, y);
    SetState(TXcButtonStateFlag::bsPressed, false);
    RepaintBackground();
}

bool TXcCustomGraphicButton::DropDownMenuAt(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft || !dropDownMenu_) return false;
    dropDownMenu_->SetPopupComponent(this);
    // X arrives as the button's left edge and moves to the edge or middle the menu aligns to: for
    // a width of 40, by 40 or 20.
    if (dropDownMenu_->Alignment() == paRight) x += Width();
    if (dropDownMenu_->Alignment() == paCenter) x += Width() / 2;
    if (OnBeforeDropDown) {
        bool handled = false;
        OnBeforeDropDown(this, {x, y}, handled);
        // No release is simulated on this path, so the button stays pressed until the user lets
        // go.
        if (handled) return true;
    }
    dropDownMenu_->Popup(x, y);
    // Clicks made on the way out of the menu are not for the windows beneath.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        // PeekMessage returns WM_QUIT whatever the filter range, so it is posted again for the
        // main message loop to end on.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
    }
    // The press that opened the menu ends here, outside the button: it does not click.
    Perform(WM_LBUTTONUP, 0, MAKELPARAM(WORD(-1), WORD(-1)));
    if (OnAfterDropDown) OnAfterDropDown(this);
    return true;
}

bool TXcCustomGraphicButton::HandleDialogChar(WORD key, TShiftState shift, const String& character) {
    // The shift state must be exactly Alt; a plain letter or Ctrl+Alt goes to the inherited
    // handling.
    if (IsAccel(char16_t(key), Caption()) && Enabled() && shift == TShiftState{ssAlt}) {
        Click();
        return true;
    }
    return TXcExGraphicControl::HandleDialogChar(key, shift, character);
}

void TXcCustomGraphicButton::HandleEnabledChanged() {
    TXcExGraphicControl::HandleEnabledChanged();
    // MouseUp and the hover handlers ignore a disabled button, so hot or pressed left set here
    // would stay stuck.
    if (!Enabled()) state_ = {};
    RepaintBackground();
}

void TXcCustomGraphicButton::HandleTextChanged() {
    TXcExGraphicControl::HandleTextChanged();
    RepaintBackground();
}

void TXcCustomGraphicButton::HandleFontChanged() {
    TXcExGraphicControl::HandleFontChanged();
    SyncTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
}

void TXcCustomGraphicButton::AfterHoverChange() {
    // A hover font changes only the button's own drawing, so Invalidate is enough for it; a flat
    // button also needs the parent beneath repainted.
    if (flat_) RepaintBackground();
    if (hotTrack_) Invalidate();
}

void TXcCustomGraphicButton::HandleMouseEnter(TControl* control) {
    if (!Enabled() || MouseOver()) return;
    // Hot changes before the inherited call, so code run from there sees the new state; the
    // repaint follows last.
    SetState(TXcButtonStateFlag::bsHot, true);
    TXcExGraphicControl::HandleMouseEnter(control);
    AfterHoverChange();
}

void TXcCustomGraphicButton::HandleMouseLeave(TControl* control) {
    if (!Enabled() || !MouseOver()) return;
    SetState(TXcButtonStateFlag::bsHot, false);
    TXcExGraphicControl::HandleMouseLeave(control);
    AfterHoverChange();
}
