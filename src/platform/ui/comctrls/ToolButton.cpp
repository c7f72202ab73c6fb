/*
 * Keeps the state of a button that has no window of its own. A changed look or state is stored
 * first, then the bar refreshes this one button by its position; a change of group or style makes
 * the bar rebuild its buttons instead. Off a bar the values are only stored. An attached action
 * feeds its image and check through the same setters.
 */
#include "platform/ui/comctrls/ToolButton.h"

#include "platform/ui/Menus.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/win/User.h"

RTL_PUBLISHED(TToolButton, c) {
    c.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
    c.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
    c.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
    c.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
    c.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
    c.Property("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate).Default(false);
    c.Property("Marked", &TToolButton::Marked, &TToolButton::SetMarked).Default(false);
    c.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
    c.Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
}

UI_MESSAGE_MAP(TToolButton, t) {
    t.On<&TToolButton::CMTextChanged>(CM_TEXTCHANGED);
    t.On<&TToolButton::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.On<&TToolButton::CMVisibleChanged>(CM_VISIBLECHANGED);
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

// The bar lists its buttons as plain pointers, so a button that is destroyed first takes itself
// off the bar.
TToolButton::~TToolButton() {
    if (toolBar_) toolBar_->RemoveButton(this);
}

int TToolButton::Index() const {
    if (!toolBar_) return -1;
    for (int i = 0; i < toolBar_->ButtonCount(); ++i)
        if (toolBar_->Buttons(i) == this) return i;
    return -1;
}

void TToolButton::UpdateButton() {
    if (toolBar_) toolBar_->UpdateButton(Index());
}

// Only checking a grouped check button touches its neighbours; letting one up leaves the rest
// alone, so code can leave a group with none down.
void TToolButton::SetDown(bool value) {
    if (down_ == value) return;
    down_ = value;
    if (value && grouped_ && IsCheckStyle()) UncheckGroupOthers();
    UpdateButton();
}

// Walks left, then right, until something other than a grouped check button ends the run. With
// grouped check buttons at 1, 2, 3 and 5 and a separator at 4, checking 2 lets 1 and 3 up and does
// not reach 5.
void TToolButton::UncheckGroupOthers() {
    if (!toolBar_) return;
    const int index = Index();
    auto inGroup = [this](int i) {
        if (i < 0 || i >= toolBar_->ButtonCount()) return false;
        const TToolButton* b = toolBar_->Buttons(i);
        return b->grouped_ && b->IsCheckStyle();
    };
    for (int step : {-1, 1})
        for (int i = index + step; inGroup(i); i += step) {
            TToolButton* other = toolBar_->Buttons(i);
            if (!other->down_) continue;
            other->down_ = false;
            toolBar_->UpdateButton(i);
        }
}

void TToolButton::SetMarked(bool value) {
    if (marked_ == value) return;
    marked_ = value;
    UpdateButton();
}

void TToolButton::SetIndeterminate(bool value) {
    if (indeterminate_ == value) return;
    indeterminate_ = value;
    UpdateButton();
}

// The free notification lets Notification clear the pointer when the menu is destroyed before the
// button.
void TToolButton::SetDropdownMenu(TPopupMenu* value) {
    if (dropdownMenu_ == value) return;
    if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
    dropdownMenu_ = value;
    if (value) value->FreeNotification(this);
}

void TToolButton::SetGrouped(bool value) {
    if (grouped_ == value) return;
    grouped_ = value;
    if (toolBar_) toolBar_->RebuildButtons();
}

void TToolButton::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    UpdateButton();
}

void TToolButton::SetStyle(TToolButtonStyle value) {
    if (style_ == value) return;
    style_ = value;
    // A new separator or divider starts 8 pixels wide; during loading the width is left alone so
    // that a stored one is not overwritten.
    if (IsSeparator() && !ComponentState().Contains(csLoading)) SetWidth(8);
    if (toolBar_) toolBar_->RebuildButtons();
}

void TToolButton::SetWrap(bool value) {
    if (wrap_ == value) return;
    wrap_ = value;
    UpdateButton();
}

void TToolButton::Click() { TGraphicControl::Click(); }

void TToolButton::SetBounds(int left, int top, int width, int height) {
    // Compared before the inherited call, after which Width() would already give the new value.
    const bool separatorResized = IsSeparator() && width != Width();
    TGraphicControl::SetBounds(left, top, width, height);
    if (separatorResized) UpdateButton();
}

// The toolbar's window draws the buttons; a divider adds its line down the middle.
void TToolButton::Paint() {
    if (style_ != tbsDivider) return;
    // A strip two pixels wide round the middle: a divider 8 wide gets 3 to 5.
    RECT line{Width() / 2 - 1, 0, Width() / 2 + 1, Height()};
    DrawEdge(Canvas()->Handle(), &line, EDGE_ETCHED, BF_LEFT);
}

void TToolButton::ActionChange(TBasicAction* sender, bool checkDefaults) {
    TGraphicControl::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    // With checkDefaults set, the button's own values win: an image index of 5 stays while -1
    // takes the action's, and a button that is down stays down.
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
    if (!checkDefaults || !down_) SetDown(action->Checked());
}

std::unique_ptr<TControlActionLink> TToolButton::CreateActionLink() {
    return std::make_unique<TToolButtonActionLink>(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == dropdownMenu_) dropdownMenu_ = nullptr;
}

void TToolButton::CMTextChanged(TMessage& m) {
    InheritedMessage(m);
    UpdateButton();
}

void TToolButton::CMEnabledChanged(TMessage& m) {
    InheritedMessage(m);
    UpdateButton();
}

void TToolButton::CMVisibleChanged(TMessage& m) {
    InheritedMessage(m);
    UpdateButton();
}

// --- The action link ---------------------------------------------------------------------

bool TToolButtonActionLink::IsCheckedLinked() const {
    // The check counts as linked only while button and action agree, so a button set apart from
    // its action stops following it until the two match again.
    return TControlActionLink::IsCheckedLinked() && Button()->Down() == CustomAction()->Checked();
}

bool TToolButtonActionLink::IsImageIndexLinked() const {
    return TControlActionLink::IsImageIndexLinked() && Button()->ImageIndex() == CustomAction()->ImageIndex();
}

void TToolButtonActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) Button()->SetDown(value);
}

void TToolButtonActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) Button()->SetImageIndex(value);
}
