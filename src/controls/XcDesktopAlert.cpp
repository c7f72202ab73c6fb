/*
 * Runs a desktop alert: a component that owns the settings and a popup form that shows them.
 * Execute closes a popup still open, sizes and places the form, copies options and colours to it,
 * binds its events, builds the button row, adds the form to the alert stack and only then shows
 * it. Closing comes back through AlertFormClosed, which remembers a custom place, takes the form
 * off the stack and, for an AutoFree alert, hands the form over by a posted message. The alert's
 * location and its stack share one position, kept equal by LocationChanged.
 */
#include "controls/XcDesktopAlert.h"

#include "controls/XcDesktopAlertButton.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "controls/XcWorkAreas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/User.h"
#include "support/storage/XcUtils.h"

RTL_PUBLISHED(TXcCustomDesktopAlert, c) {
    c.Property("Options", &TXcCustomDesktopAlert::Options, &TXcCustomDesktopAlert::SetOptions)
        .Default(kXcAllDesktopAlertOptions);
    c.Property("AutoFocus", &TXcCustomDesktopAlert::AutoFocus, &TXcCustomDesktopAlert::SetAutoFocus).Default(0);
    c.Property("AutoFree", &TXcCustomDesktopAlert::AutoFree, &TXcCustomDesktopAlert::SetAutoFree).Default(0);
    // The default has to match what the constructor sets, because a property at its default is
    // left out of the stream.
    c.Property("AlertStyle", &TXcCustomDesktopAlert::AlertStyle, &TXcCustomDesktopAlert::SetAlertStyle)
        .Default(asFade);
}

RTL_PUBLISHED_NONE(TXcDesktopAlert);

namespace {

// The twelve positions on a form's corners as the plain corners; the others unchanged.
TXcDesktopAlertPosition XcPlainCorner(TXcDesktopAlertPosition position) {
    if (position < dapMainFormTopLeft) return position;
    // Works only while each group of four lists its corners in the same order as the plain ones. A
    // position 6 places after dapMainFormTopLeft gives 6 % 4 = 2, so the one 2 places after
    // dapTopLeft.
    return TXcDesktopAlertPosition((int(position) - int(dapMainFormTopLeft)) % 4 + int(dapTopLeft));
}

bool XcIsCornerOf(TXcDesktopAlertPosition position, TXcDesktopAlertPosition firstOfFour) {
    return position >= firstOfFour && int(position) < int(firstOfFour) + 4;
}

// For an area 1000 wide starting at 0 and a form 300 wide, Left is 350. A form larger than the
// area sticks out on both sides.
TPoint XcCentredIn(const TRect& area, int width, int height) {
    return {area.Left + (area.Width() - width) / 2, area.Top + (area.Height() - height) / 2};
}

} // namespace

// --- TXcCustomDesktopAlert ----------------------------------------------------------------

TXcCustomDesktopAlert::TXcCustomDesktopAlert(TComponent* owner)
    : TXcCommonDialogP(owner),
      colors_(std::make_unique<TXcDesktopAlertColors>()),
      location_(std::make_unique<TXcDesktopAlertLocation>()) {
    location_->OnChange = [this](TObject*) { LocationChanged(); };
    SetAlertStyle(asFade);
}

TXcCustomDesktopAlert::~TXcCustomDesktopAlert() {
    // Marks the component as being destroyed, so that AlertFormClosed returns at once if closing
    // the form below still reaches it.
    Destroying();
    if (autoFree_ && Owner()) Owner()->RemoveComponent(this);
    if (popupForm_) {
        // The member is emptied before Close, so that code run by the closing form finds no popup
        // here.
        TXcCustomFormDesktopAlert* form = std::exchange(popupForm_, nullptr);
        ActiveStack()->RemoveClosingAlert(form);
        if (form->AlertFormVisible()) form->Close();
        form->OnClose = {};
        // The form may be handling a message of its own: it goes by a deferred release.
        RemoveComponent(form);
        form->Release();
    }
    // The stack may outlive this alert and must not notify it afterwards.
    if (alertStack_) alertStack_->RemoveFreeNotification(this);
}

// Reports the shared stack as null, the same as no stack set; ActiveStack turns null back into the
// shared one.
TXcDesktopAlertStack* TXcCustomDesktopAlert::AlertStack() const {
    return alertStack_ == DefaultAlertStack() ? nullptr : alertStack_;
}

TXcDesktopAlertStack* TXcCustomDesktopAlert::ActiveStack() const {
    return alertStack_ ? alertStack_ : DefaultAlertStack();
}

void TXcCustomDesktopAlert::SetAlertStack(TXcDesktopAlertStack* value) {
    // The location takes over the new stack's position. alertStack_ is already set by then, so
    // LocationChanged finds the two equal and stops.
    if (AssignComponentReference(this, value, alertStack_) && value) location_->SetPosition(value->Position());
}

void TXcCustomDesktopAlert::Notification(TComponent* component, TOperation operation) {
    TXcCommonDialogP::Notification(component, operation);
    // The stack is not owned here, so the pointer is dropped when the stack goes, and ActiveStack
    // falls back to the shared one.
    if (operation == opRemove && component == alertStack_) alertStack_ = nullptr;
}

void TXcCustomDesktopAlert::SetOptions(TXcDesktopAlertOptions value) {
    if (value == options_) return;
    // Moving by a drag anywhere makes no sense without moving at all, so the second option falls
    // with the first. The result is only stored; the form gets it at the next Execute.
    if (!value.Contains(daoCanMove)) value.Exclude(daoCanMoveAnywhere);
    options_ = value;
}

void TXcCustomDesktopAlert::SetAlertStyle(TXcAlertStyle value) {
    alertStyle_ = value;
    // A new handler is built even for the style already set, so settings made on the old handler,
    // such as its end interval, are lost.
    styleOptions_.reset();
    switch (value) {
    case asFade: styleOptions_ = std::make_unique<TXcFadeAlertStyleHandler>(popupForm_); break;
    case asCenterGrow: styleOptions_ = std::make_unique<TXcCenterGrowAlertStyleHandler>(popupForm_); break;
    default: throw Exception(u"");
    }
}

void TXcCustomDesktopAlert::LocationChanged() {
    TXcDesktopAlertStack* stack = ActiveStack();
    // Either assignment below makes the two positions equal, so a change event it sets off ends at
    // this test.
    if (stack->Position() == location_->Position()) return;
    // On the shared stack the last alert to set a position decides it for all.
    if (stack == DefaultAlertStack())
        stack->SetPosition(location_->Position());
    else
        location_->SetPosition(stack->Position());
}

// Gives the rectangle to align to and reduces position to a plain corner for Place. If the form
// that the position names does not exist, the desktop's work area stands in and the corner still
// applies. An owner counts only if it is a form.
TRect TXcCustomDesktopAlert::ReferenceRect(TXcDesktopAlertPosition& position) const {
    TRect rect = DesktopWorkArea();
    TCustomForm* mainForm = Application().MainForm();
    TCustomForm* activeForm = Screen().ActiveForm();
    auto* ownerForm = dynamic_cast<TCustomForm*>(Owner());
    if (mainForm && XcIsCornerOf(position, dapMainFormTopLeft))
        rect = mainForm->BoundsRect();
    else if (activeForm && XcIsCornerOf(position, dapActiveFormTopLeft))
        rect = activeForm->BoundsRect();
    else if (ownerForm && XcIsCornerOf(position, dapOwnerFormTopLeft))
        rect = ownerForm->BoundsRect();
    position = XcPlainCorner(position);
    return rect;
}

void TXcCustomDesktopAlert::Place(TXcDesktopAlertPosition position, const TRect& rect) {
    TXcCustomFormDesktopAlert* form = popupForm_;
    const int width = form->Width();
    const int height = form->Height();
    // Starts from the present place, so a position without a case below leaves the form where it
    // is.
    TPoint place{form->Left(), form->Top()};
    switch (position) {
    case dapTopLeft: place = {rect.Left, rect.Top}; break;
    case dapTopRight: place = {rect.Right - width, rect.Top}; break;
    case dapBottomLeft: place = {rect.Left, rect.Bottom - height}; break;
    case dapBottomRight: place = {rect.Right - width, rect.Bottom - height}; break;
    // The custom place is the one AlertFormClosed stored, or one set on the location.
    case dapCustom: place = {location_->Left(), location_->Top()}; break;
    case dapDesktopCenter:
    case dapMainFormCenter:
    case dapOwnerFormCenter:
    case dapActiveFormCenter: {
        // The work area is the fallback when the form to centre on is missing.
        place = XcCentredIn(DesktopWorkArea(), width, height);
        TCustomForm* centre = nullptr;
        if (position == dapActiveFormCenter) centre = Screen().ActiveForm();
        if (position == dapMainFormCenter) centre = Application().MainForm();
        if (position == dapOwnerFormCenter) centre = dynamic_cast<TCustomForm*>(Owner());
        if (centre) place = XcCentredIn(centre->BoundsRect(), width, height);
        break;
    }
    default: break;
    }
    form->SetBounds(place.X, place.Y, width, height);
}

// Prepares the popup but does not show it; the derived Execute does that after this call.
bool TXcCustomDesktopAlert::Execute() {
    RTL_ASSERT(popupForm_, "A desktop alert shows only with its popup form");
    if (popupForm_->AlertFormVisible()) {
        // Closed to be shown again: not the close after which an AutoFree alert goes.
        reshowing_ = true;
        try {
            popupForm_->Close();
        } catch (...) {
            reshowing_ = false;
            throw;
        }
        reshowing_ = false;
    }
    TXcDesktopAlertPosition position = location_->Position();
    const TRect rect = ReferenceRect(position);
    // The size is set before Place, which subtracts the form's width and height for the right and
    // bottom corners.
    popupForm_->SetBounds(popupForm_->Left(), popupForm_->Top(), location_->EffectiveWidth(),
                          location_->EffectiveHeight());
    Place(position, rect);
    popupForm_->SetCanMove(options_.Contains(daoCanMove));
    popupForm_->SetCanMoveAnywhere(options_.Contains(daoCanMoveAnywhere));
    popupForm_->SetColors(colors_->CaptionFrom(), colors_->CaptionTo(), colors_->WindowFrom(), colors_->WindowTo(),
                          colors_->Frame());
    return true;
}

void TXcCustomDesktopAlert::AlertFormClosed(TObject*, TCloseAction&) {
    if (ComponentState().Contains(csDestroying)) return;
    TXcCustomFormDesktopAlert* form = popupForm_;
    // A popup with a custom position may have been dragged, so its last place is kept for the next
    // Execute.
    if (form && location_->Position() == dapCustom) {
        location_->SetTop(form->Top());
        location_->SetLeft(form->Left());
    }
    NotifyClosed();
    ActiveStack()->RemoveClosingAlert(form);
    // The popup is kept for reuse unless the alert is AutoFree and this is a real close.
    // reshowing_ marks the close that Execute makes itself.
    if (!autoFree_ || !form || reshowing_ || ComponentState().Contains(csDesigning)) return;
    form->OnClose = {};
    // Posted and not done here, because the form is still in the middle of closing. The message
    // carries both the form and this alert.
    PostMessageW(form->Handle(), kXcDesktopAlertFreeMessage, WPARAM(form), LPARAM(static_cast<TComponent*>(this)));
    // The form is handed over, so the destructors must not unbind or release it; both test this
    // pointer.
    popupForm_ = nullptr;
}

// A move by the user turns the position into dapCustom, which makes AlertFormClosed remember the
// place. With AlwaysResetPosition the configured position stays.
void TXcCustomDesktopAlert::AlertFormMoved() {
    if (ComponentState().Contains(csDesigning) || location_->AlwaysResetPosition() ||
        location_->Position() == dapCustom)
        return;
    // Taken off before the position changes, since that change can reach the stack through
    // LocationChanged.
    ActiveStack()->RemoveAlert(popupForm_);
    location_->SetPosition(dapCustom);
}

// --- TXcDesktopAlert ----------------------------------------------------------------------

TXcDesktopAlert::TXcDesktopAlert(TComponent* owner)
    : TXcCustomDesktopAlert(owner),
      buttons_(std::make_unique<TXcDesktopAlertButtons>(this)),
      form_(new TXcFormDesktopAlert(this)) {
    SetPopupForm(form_);
    // The handler is bound to the popup form that exists when the style is set.
    SetAlertStyle(asFade);
}

TXcDesktopAlert::~TXcDesktopAlert() {
    Destroying();
    // Unbound before the base destructor closes the form, because the events lead into this class,
    // whose part is gone by then.
    if (PopupForm()) UnbindForm();
    if (images_) images_->RemoveFreeNotification(this);
    buttons_.reset();
}

void TXcDesktopAlert::SetImages(TCustomImageList* value) { AssignComponentReference(this, value, images_); }

void TXcDesktopAlert::Notification(TComponent* component, TOperation operation) {
    TXcCustomDesktopAlert::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

// Header, message, fonts, image, hint and menus live in the form's controls and not in the alert.
// The constructor creates the form, so they can be set before the first Execute.
String TXcDesktopAlert::HeaderText() const { return form_->HeaderLabel()->Caption(); }

void TXcDesktopAlert::SetHeaderText(const String& value) { form_->HeaderLabel()->SetCaption(value); }

TFont* TXcDesktopAlert::HeaderFont() const { return form_->HeaderLabel()->Font(); }

String TXcDesktopAlert::MessageText() const { return form_->MessageLabel()->Caption(); }

void TXcDesktopAlert::SetMessageText(const String& value) { form_->MessageLabel()->SetCaption(value); }

TFont* TXcDesktopAlert::Font() const { return form_->MessageLabel()->Font(); }

TPicture* TXcDesktopAlert::Image() const { return form_->Image()->Picture(); }

TPopupMenu* TXcDesktopAlert::DropDownMenu() const { return form_->DropDownButton()->DropDownMenu(); }

void TXcDesktopAlert::SetDropDownMenu(TPopupMenu* value) { form_->DropDownButton()->SetDropDownMenu(value); }

// Hands out the button's own event. Execute fills it with a closing action only while it is empty,
// so a handler set earlier replaces that action.
TNotifyEvent& TXcDesktopAlert::OnCloseButtonClick() { return form_->CloseButton()->OnClick; }

String TXcDesktopAlert::Hint() const { return form_->Hint(); }

void TXcDesktopAlert::SetHint(const String& value) { form_->SetHint(value); }

bool TXcDesktopAlert::ShowHint() const { return form_->ShowHint(); }

void TXcDesktopAlert::SetShowHint(bool value) { form_->SetShowHint(value); }

bool TXcDesktopAlert::ParentFont() const { return form_->ParentFont(); }

void TXcDesktopAlert::SetParentFont(bool value) { form_->SetParentFont(value); }

TPopupMenu* TXcDesktopAlert::PopupMenu() const { return form_->PopupMenu(); }

void TXcDesktopAlert::SetPopupMenu(TPopupMenu* value) { form_->SetPopupMenu(value); }

TBiDiMode TXcDesktopAlert::BiDiMode() const { return form_->BiDiMode(); }

void TXcDesktopAlert::SetBiDiMode(TBiDiMode value) { form_->SetBiDiMode(value); }

void TXcDesktopAlert::NotifyClosed() {
    if (OnClose) OnClose(this);
}

void TXcDesktopAlert::BindForm() {
    // The relay holds a reference to the alert's event and reads it at each call, so a handler
    // assigned after binding still counts. It passes the alert as sender, not the form.
    const auto relay = [this](TNotifyEvent& event) { return [this, &event](TObject*) { if (event) event(this); }; };
    form_->OnShowing = relay(OnShowing);
    form_->OnShow = relay(OnShow);
    form_->OnShown = relay(OnShown);
    form_->OnClose = [this](TObject* sender, TCloseAction& action) { AlertFormClosed(sender, action); };
    form_->OnAlertMouseEnter = relay(OnMouseEnter);
    form_->OnAlertMouseLeave = relay(OnMouseLeave);
    form_->OnUserMove = [this](TObject*) { AlertFormMoved(); };
    form_->MessageLabel()->OnClick = [this](TObject*) { MessageLabelClick(); };
}

void TXcDesktopAlert::UnbindForm() {
    form_->OnShowing = {};
    form_->OnShow = {};
    form_->OnShown = {};
    form_->OnClose = {};
    form_->OnAlertMouseEnter = {};
    form_->OnAlertMouseLeave = {};
    form_->OnUserMove = {};
    form_->MessageLabel()->OnClick = {};
    // The row's buttons belong to the form, which can outlast the alert, so their handlers go too.
    for (TXcDesktopAlertButton* button : buttonControls_) button->RowHandler = {};
}

// The row is rebuilt from the items at each Execute, so a changed image or handler of an item
// shows only then. The form must already have its final height.
void TXcDesktopAlert::BuildButtonRow() {
    for (TXcDesktopAlertButton* button : buttonControls_) delete button;
    buttonControls_.clear();
    for (int i = 0; i < buttons_->Count(); ++i) {
        TXcDesktopAlertButtonItem* item = buttons_->Items(i);
        auto* button = new TXcDesktopAlertButton(form_);
        button->SetParent(form_);
        // Buttons are 21 wide in steps of 22, so the first three start at 2, 24 and 46 with a gap
        // of one pixel. The top leaves 2 pixels below them.
        button->SetBounds(2 + 22 * i, form_->Height() - 23, 21, 21);
        button->SetToolType(abtImage);
        button->SetImages(images_);
        button->SetImageIndex(item->ImageIndex());
        button->SetTag(item->Tag());
        button->RowHandler = item->OnClick;
        button->OnClick = [this](TObject* sender) { form_->ButtonRowClick(sender); };
        buttonControls_.push_back(button);
    }
}

// Shows the popup and, without AutoFocus, gives the focus back if showing took it. When no window
// of this thread had the focus, the formerly active window is activated instead.
void TXcDesktopAlert::ShowKeepingFocus() {
    const HWND focus = AutoFocus() ? nullptr : GetFocus();
    const HWND active = AutoFocus() ? nullptr : GetActiveWindow();
    form_->SetAutoFocus(AutoFocus());
    form_->ShowAlertForm();
    if (AutoFocus() || GetFocus() == focus) return;
    if (focus)
        SetFocus(focus);
    else if (active)
        SetActiveWindow(active);
}

bool TXcDesktopAlert::Execute() {
    // Comes before BindForm: a popup still open is closed with the bindings of the previous
    // Execute, so OnClose is raised for it.
    TXcCustomDesktopAlert::Execute();
    BindForm();
    form_->SetCanClose(Options().Contains(daoCanClose));
    form_->SetCanClick(Options().Contains(daoCanClick));
    TXcDesktopAlertButton* close = form_->CloseButton();
    if (!close->OnClick) close->OnClick = [form = form_](TObject*) { form->CloseIfAllowed(); };
    // The message's font becomes the popup's, and so its glyphs'.
    form_->SetFont(Font());
    BuildButtonRow();
    Location()->SetPosition(ActiveStack()->Position());
    // Placed on the stack before it shows: shown at the corner first, it
    // would cover the alert there until it moved to its own place (and, on a
    // desktop that does not compose windows, stay pictured there until that
    // alert painted itself again).
    ActiveStack()->AddAlert(form_);
    ShowKeepingFocus();
    return true;
}

void TXcDesktopAlert::MessageLabelClick() {
    if (!OnMessageClick || !Options().Contains(daoCanClick)) return;
    TXcCustomDesktopAlertStyleHandler* handler = StyleOptions();
    // The interval is zero only while the click handler runs, and the saved value comes back on
    // both ways out, exception included.
    const uint32_t saved = handler->EndInterval();
    handler->SetEndInterval(0);
    try {
        OnMessageClick(this);
    } catch (...) {
        handler->SetEndInterval(saved);
        throw;
    }
    handler->SetEndInterval(saved);
    // The pointer may have left the popup while the handler ran, so hiding starts here in that
    // case.
    if (!form_->MouseInside()) handler->StartHideAnimation();
}
