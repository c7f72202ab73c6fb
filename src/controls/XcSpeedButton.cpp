/*
 * Runs a windowless button through press, drag, release, hover and group changes, with an optional
 * drop-down menu and auto-repeat. Mouse handlers set state_ for painting, while down_ holds the
 * lasting pressed state of a grouped button; dragging_ spans press to release. Buttons of a group
 * share no object: they keep in step by broadcasting CM_XCSPEEDBUTTONPRESSED through their parent,
 * which ButtonPressed answers. The image button adds a picture for each hover state, and its
 * action link passes action changes on only while button and action agree.
 */
#include "controls/XcSpeedButton.h"

#include "controls/XcImageListReference.h"
#include "controls/XcPlatformCalls.h"
#include "controls/XcWindowState.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "support/storage/XcUtils.h"

RTL_PUBLISHED_NONE(TXcCustomSpeedButton);
RTL_PUBLISHED_NONE(TXcImageSpeedButton);

namespace {

constexpr int kXcSpeedButtonSize = 25;

} // namespace

TXcCustomSpeedButton::TXcCustomSpeedButton(TComponent* owner)
    : TXcExGraphicControl(owner), hotTrackFont_(std::make_unique<TFont>()),
      hotTrackOptions_(std::make_unique<TXcHotTrackOptions>(this)), glyph_(std::make_unique<TXcxButtonGlyph>()) {
    SetControlStyle({csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable});
    SetBounds(0, 0, kXcSpeedButtonSize, kXcSpeedButtonSize);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentShowHint(false);
    SetShowHint(true);
    glyph_->OnChange = [this] { Invalidate(); };
}

// The callback holds a bare pointer to this button, so it is cut before the members are destroyed.
TXcCustomSpeedButton::~TXcCustomSpeedButton() { glyph_->OnChange = nullptr; }

void TXcCustomSpeedButton::Notification(TComponent* component, TOperation operation) {
    TXcExGraphicControl::Notification(component, operation);
    // Forgetting a removed menu keeps MouseDown from opening one that no longer exists.
    if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TXcCustomSpeedButton::Click() {
    // The form's result is set first, so code run by the inherited Click finds it in place and may
    // still change it. Repeat ticks come through here too.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TXcExGraphicControl::Click();
}

void TXcCustomSpeedButton::SetDropDownMenu(TPopupMenu* value) {
    if (AssignComponentReference(this, value, dropDownMenu_)) Invalidate();
}

void TXcCustomSpeedButton::SetMargin(int value) {
    // -1 is the lowest value accepted; anything below it leaves the margin as it was.
    if (value < -1) return;
    SetAndRepaint(margin_, value);
}

void TXcCustomSpeedButton::SetHotTrackFontOptions(TXcTrackFontOptions value) {
    if (value == hotTrackFontOptions_) return;
    hotTrackFontOptions_ = value;
    SyncTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
}

void TXcCustomSpeedButton::HandleFontChanged() {
    TXcExGraphicControl::HandleFontChanged();
    // The hover font depends on the button's font, so it is matched again whenever that font or
    // the options change.
    SyncTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
    Invalidate();
}

// --- Groups ------------------------------------------------------------------------------------

void TXcCustomSpeedButton::SetDown(bool value) {
    // A button outside any group cannot stay down, so every request becomes "up".
    if (groupIndex_ == 0) value = false;
    // A down button whose group forbids all-up refuses to rise here. It is released by
    // ButtonPressed, which writes the fields directly when another button of the group goes down.
    if (value == down_ || (down_ && !allowAllUp_)) return;
    down_ = value;
    if (value) {
        if (state_ == bpsUp) Invalidate();
        state_ = bpsExclusive;
    } else {
        state_ = bpsUp;
    }
    Invalidate();
    // Only going down is announced, and only after down_ is set, because the receivers ask the
    // sender for Down().
    if (value) {
        if (TWinControl* parent = Parent()) {
            // The pointer travels as a TControl* because WndProc casts it back to exactly that
            // type.
            TMessage m{CM_XCSPEEDBUTTONPRESSED, WPARAM(groupIndex_), LPARAM(static_cast<TControl*>(this)), 0};
            parent->Broadcast(m);
        }
    }
}

void TXcCustomSpeedButton::SetAllowAllUp(bool value) {
    if (value == allowAllUp_) return;
    allowAllUp_ = value;
    if (TWinControl* parent = Parent()) {
        // Tells the rest of the group, whose ButtonPressed copies the new setting.
        TMessage m{CM_XCSPEEDBUTTONPRESSED, WPARAM(groupIndex_), LPARAM(static_cast<TControl*>(this)), 0};
        parent->Broadcast(m);
    }
}

void TXcCustomSpeedButton::SetGroupIndex(int value) {
    if (value == groupIndex_) return;
    groupIndex_ = value;
    if (TWinControl* parent = Parent()) {
        // Sent with the new number, so joining a group while down releases the button that was
        // down there. The former group hears nothing.
        TMessage m{CM_XCSPEEDBUTTONPRESSED, WPARAM(groupIndex_), LPARAM(static_cast<TControl*>(this)), 0};
        parent->Broadcast(m);
    }
}

void TXcCustomSpeedButton::ButtonPressed(TControl* control, int group) {
    auto* sender = dynamic_cast<TXcCustomSpeedButton*>(control);
    // The broadcast also comes back to its sender, which must not release itself.
    if (!sender || sender == this || group != groupIndex_) return;
    if (!Parent() || !Parent()->HandleAllocated()) return;
    // If A is down and B of the same group is pressed, A gets B's message, finds both down and
    // rises. The fields are set directly because SetDown would refuse when all-up is forbidden.
    if (sender->Down() && down_) {
        down_ = false;
        state_ = bpsUp;
        Invalidate();
    }
    // Copied without the setter, so the receivers send no broadcasts of their own.
    allowAllUp_ = sender->AllowAllUp();
}

void TXcCustomSpeedButton::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CM_XCSPEEDBUTTONPRESSED:
        ButtonPressed(reinterpret_cast<TControl*>(message.LParam), int(message.WParam));
        return;
    case WM_LBUTTONDBLCLK:
        // While MouseDown is still running, for instance with its menu open, a second click is
        // dropped.
        if (menuTracking_) return;
        TXcExGraphicControl::WndProc(message);
        if (down_) DblClick();
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        TXcExGraphicControl::WndProc(message);
        // A right click can bring up something that covers the button or moves the pointer, so the
        // hover state is checked afresh.
        UpdateTracking();
        return;
    case WM_CONTEXTMENU: return;
    case CM_SYSCOLORCHANGE:
        TXcExGraphicControl::WndProc(message);
        glyph_->DropPictures();
        Invalidate();
        return;
    default: TXcExGraphicControl::WndProc(message);
    }
}

void TXcCustomSpeedButton::DblClick() { TXcExGraphicControl::DblClick(); }

// --- Mouse -------------------------------------------------------------------------------------

bool TXcCustomSpeedButton::InsideForRelease(int x, int y) const noexcept {
    return x >= 0 && x < Width() && y >= 0 && y <= Height();
}

// Gives client coordinates. For a 25 x 25 button, a left-aligned menu goes to (-1, 25) below or
// (25, -1) beside it, and a right-aligned one to (26, 25) or (-1, -1). A centred menu ignores the
// position and uses (12, 25).
TPoint TXcCustomSpeedButton::MenuPoint(TXcDropDownMenuPos position, TPopupAlignment alignment, int width,
                                       int height) {
    if (alignment == paCenter) return {width / 2, height};
    if (position == dmpBottom) return alignment == paLeft ? TPoint{-1, height} : TPoint{width + 1, height};
    return alignment == paLeft ? TPoint{width, -1} : TPoint{-1, -1};
}

void TXcCustomSpeedButton::PopDropDownMenu() {
    // Ends any capture or other mode of the form before the menu starts its own. The caller has
    // already checked that there is a menu.
    if (TCustomForm* form = GetParentForm(this)) form->Perform(WM_CANCELMODE);
    dropDownMenu_->SetPopupComponent(this);
    const TPoint at = ClientToScreen(MenuPoint(menuPosition_, dropDownMenu_->Alignment(), Width(), Height()));
    dropDownMenu_->Popup(at.X, at.Y);
    // The menu consumes the real release, so one is simulated to end the drag. The point (-1, -1)
    // lies outside the button, so MouseUp neither toggles nor clicks.
    Perform(WM_LBUTTONUP, 0, MAKELPARAM(WORD(-1), WORD(-1)));
}

void TXcCustomSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (menuTracking_) return;
    TXcExGraphicControl::MouseDown(button, shift, x, y);
    // A press can arrive before any enter message; this brings the hover state up to date first.
    if (Enabled() && !MouseOver()) Perform(CM_MOUSEENTER);
    if (button != mbLeft || !Enabled()) return;
    if (!down_) {
        state_ = bpsDown;
        Invalidate();
    }
    // Must be set before the menu opens, or the release simulated by PopDropDownMenu would be
    // ignored by MouseUp.
    dragging_ = true;
    menuTracking_ = true;
    // Clears the flag on every way out, including an exception from the menu; a flag left set
    // would block all later presses.
    struct TEndTracking {
        bool& flag;
        ~TEndTracking() { flag = false; }
    } endTracking{menuTracking_};
    if (dropDownMenu_ && dropDownMenu_->AutoPopup() && !ComponentState().Contains(csDesigning)) PopDropDownMenu();
    // The click that closed the menu is not a new press of the button.
    TWinControl* parent = Parent();
    // The message is first looked at without removal, so anything but a press on this button stays
    // queued. Its coordinates are the parent's, hence the subtraction of Left and Top, and the
    // 16-bit casts keep negative values negative.
    MSG next;
    if (parent && parent->HandleAllocated() &&
        PeekMessageW(&next, parent->Handle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) &&
        (next.message == WM_LBUTTONDOWN || next.message == WM_LBUTTONDBLCLK) &&
        InsideForRelease(int16_t(LOWORD(next.lParam)) - Left(), int16_t(HIWORD(next.lParam)) - Top()))
        DiscardMessage(parent->Handle(), next.message);
    if (allowTimer_) {
        // The timer is made on the first press that needs it and reused. Each press starts with
        // the initial pause; the first tick switches to the repeat interval.
        if (!repeatTimer_) {
            repeatTimer_ = std::make_unique<TTimer>(nullptr);
            repeatTimer_->SetEnabled(false);
            repeatTimer_->SetOnTimer([this](TObject*) { RepeatTimerTick(); });
        }
        repeatTimer_->SetInterval(initPause_);
        repeatTimer_->SetEnabled(true);
    }
}

void TXcCustomSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TXcExGraphicControl::MouseMove(shift, x, y);
    if (!dragging_) return;
    const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
    // A button that is down keeps its look during the drag. Otherwise it rises when the pointer
    // leaves and sinks when it returns, which also pauses the repeat, since ticks click only in
    // bpsDown.
    const TXcButtonPaintState state = down_ ? bpsExclusive : inside ? bpsDown : bpsUp;
    if (state == state_) return;
    state_ = state;
    Invalidate();
}

void TXcCustomSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TXcExGraphicControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !dragging_) return;
    dragging_ = false;
    const bool inside = InsideForRelease(x, y);
    if (groupIndex_ != 0) {
        if (inside) {
            SetDown(!down_);
            // SetDown may have refused, as for a down button in a group without all-up, so the
            // painted state is taken from down_ and not assumed to have toggled.
            state_ = down_ ? bpsExclusive : bpsUp;
            Invalidate();
        } else if (down_) {
            state_ = bpsExclusive;
            Invalidate();
        }
    } else {
        state_ = bpsUp;
        // Drops the hover state for now; UpdateTracking below restores it if the pointer is still
        // over the button.
        if (MouseOver()) Perform(CM_MOUSELEAVE);
        Invalidate();
    }
    // The flag is still set during the release simulated after a menu, so opening a menu never
    // counts as a click.
    if (inside && !menuTracking_) Click();
    UpdateTracking();
    StopRepeatTimer();
}

void TXcCustomSpeedButton::SetAllowTimer(bool value) {
    allowTimer_ = value;
    // Switching off discards the timer; switching on waits for the next press to create one.
    if (!value) repeatTimer_.reset();
}

void TXcCustomSpeedButton::StopRepeatTimer() {
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TXcCustomSpeedButton::RepeatTimerTick() {
    repeatTimer_->SetInterval(repeatInterval_);
    // The timer keeps running while the pointer is outside, so repeating resumes when it returns
    // with the button still held.
    if (state_ != bpsDown || !MouseCapture()) return;
    try {
        Click();
    } catch (...) {
        // Without this stop, a failing click would raise its error again at every interval.
        StopRepeatTimer();
        throw;
    }
}

// --- Hover -------------------------------------------------------------------------------------

void TXcCustomSpeedButton::UpdateTracking() {
    POINT p{};
    GetCursorPos(&p);
    // Asks for the control really under the pointer, so a button covered by another one is not
    // hot. The thread must also own the active window.
    const bool over = Enabled() && FindDragTarget({p.x, p.y}, true) == this && ActiveWindowInThread();
    if (over != MouseOver()) Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

void TXcCustomSpeedButton::HandleMouseEnter(TControl* control) {
    // Read before the base handles the message, so that only a real change repaints. A flat button
    // being dragged is left to MouseMove.
    const bool was = MouseOver();
    TXcExGraphicControl::HandleMouseEnter(control);
    if (!was && (hotTrack_ || (flat_ && Enabled() && !dragging_))) Invalidate();
}

void TXcCustomSpeedButton::HandleMouseLeave(TControl* control) {
    const bool was = MouseOver();
    TXcExGraphicControl::HandleMouseLeave(control);
    if (was && (hotTrack_ || (flat_ && Enabled() && !dragging_))) Invalidate();
}

void TXcCustomSpeedButton::HandleEnabledChanged() {
    TXcExGraphicControl::HandleEnabledChanged();
    if (!Enabled()) {
        state_ = bpsDisabled;
        // Ends the drag, so a release that comes later does nothing. down_ is kept, which lets a
        // grouped button return to its pressed look when enabled again.
        dragging_ = false;
    } else if (state_ == bpsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? bpsExclusive : bpsUp;
    }
    UpdateTracking();
    Invalidate();
}

void TXcCustomSpeedButton::HandleVisibleChanged() {
    TXcExGraphicControl::HandleVisibleChanged();
    if (Visible()) UpdateTracking();
}

// --- The image button --------------------------------------------------------------------------

TXcImageSpeedButton::TXcImageSpeedButton(TComponent* owner)
    : TXcCustomSpeedButton(owner), imageChangeLink_(std::make_unique<TChangeLink>()) {
    imageChangeLink_->OnChange = [this](TObject*) { Invalidate(); };
}

TXcImageSpeedButton::~TXcImageSpeedButton() = default;

void TXcImageSpeedButton::SetImages(TCustomImageList* value) {
    if (AssignImageListReference(this, value, images_, imageChangeLink_.get())) Invalidate();
}

void TXcImageSpeedButton::Notification(TComponent* component, TOperation operation) {
    TXcCustomSpeedButton::Notification(component, operation);
    if (operation == opRemove && component == images_) {
        images_ = nullptr;
        Invalidate();
    }
}

int TXcImageSpeedButton::ShownImageIndex() const noexcept {
    // With images 3 and 7, a hot button shows 7 and an idle one 3; a hover index of -1 shows 3 in
    // both cases.
    return ShowsHot() && hotTrackImageIndex_ >= 0 ? hotTrackImageIndex_ : imageIndex_;
}

void TXcImageSpeedButton::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    const bool hotShowing = ShownImageIndex() == hotTrackImageIndex_ && hotTrackImageIndex_ >= 0;
    imageIndex_ = value;
    if (!hotShowing) Invalidate();
}

void TXcImageSpeedButton::SetHotTrackImageIndex(int value) {
    if (value == hotTrackImageIndex_) return;
    // An idle button does not show this picture, so its change needs no repaint.
    const bool showing = ShowsHot();
    hotTrackImageIndex_ = value;
    if (showing) Invalidate();
}

void TXcImageSpeedButton::DrawGlyph(TCanvas* canvas, const TXcGlyphDrawing& drawing) {
    // The drawing comes in as constant, so the image list and index are filled into a copy for the
    // base to paint.
    TXcGlyphDrawing withImages = drawing;
    withImages.Images = images_;
    withImages.ImageIndex = ShownImageIndex();
    TXcCustomSpeedButton::DrawGlyph(canvas, withImages);
}

void TXcImageSpeedButton::ActionChange(TBasicAction* sender, bool checkDefaults) {
    TXcCustomSpeedButton::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    // With checkDefaults set, only properties still at their defaults are taken over: no images,
    // index -1, group 0, not down. Without it, the action's values replace them all.
    if (TCustomActionList* list = action->ActionList(); list && (!checkDefaults || !images_)) SetImages(list->Images());
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
    // The group must come before the down state, because SetDown turns every request into "up"
    // while the group is 0.
    if (!checkDefaults || GroupIndex() == 0) SetGroupIndex(action->GroupIndex());
    if (!checkDefaults || !Down()) SetDown(action->Checked());
}

std::unique_ptr<TControlActionLink> TXcImageSpeedButton::CreateActionLink() {
    return std::make_unique<TXcImageSpeedButtonActionLink>(this);
}

// --- The action link ---------------------------------------------------------------------------

bool TXcImageSpeedButtonActionLink::IsCheckedLinked() const {
    // A button in no group cannot go down, and one without all-up cannot rise on request, so
    // neither could follow the action's checked state. Agreement is required too: a button that
    // was set differently stops following.
    return TControlActionLink::IsCheckedLinked() && Button()->GroupIndex() != 0 && Button()->AllowAllUp() &&
           Button()->Down() == CustomAction()->Checked();
}

bool TXcImageSpeedButtonActionLink::IsGroupIndexLinked() const {
    return TControlActionLink::IsGroupIndexLinked() && Button()->GroupIndex() == CustomAction()->GroupIndex();
}

bool TXcImageSpeedButtonActionLink::IsImageIndexLinked() const {
    // A button given an image of its own no longer matches the action and keeps that image when
    // the action changes.
    return TControlActionLink::IsImageIndexLinked() && Button()->ImageIndex() == CustomAction()->ImageIndex();
}

void TXcImageSpeedButtonActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) Button()->SetDown(value);
}

void TXcImageSpeedButtonActionLink::SetGroupIndex(int value) {
    if (IsGroupIndexLinked()) Button()->SetGroupIndex(value);
}

void TXcImageSpeedButtonActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) Button()->SetImageIndex(value);
}
