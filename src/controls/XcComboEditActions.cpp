// The combo edit and its action: the button's images (its action list's),
// hint, image index, click key and click come from the action, the edit's
// text never does.

#include "controls/XcComboEdit.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"

// With checkDefaults set, a property is taken only while the edit still holds its default, so a
// button hint set by hand survives; without it the action overwrites them all. A sender that is
// not a TCustomAction changes nothing.
void TXcCustomComboEdit::ActionChange(TBasicAction* sender, bool checkDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
    if (!checkDefaults || HelpContext() == 0) SetHelpContext(action->HelpContext());
    if (!checkDefaults || ButtonHint().empty()) SetButtonHint(action->Hint());
    // An action outside any list leaves the present images alone.
    if (TCustomActionList* list = action->ActionList(); list && (!checkDefaults || !Images())) SetImages(list->Images());
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
    if (!checkDefaults || clickKey_ == kDefaultClickKey) SetClickKey(action->ShortCut());
    if (!checkDefaults || Visible()) SetVisible(action->Visible());
    if (!checkDefaults || !OnButtonClick) OnButtonClick = [action](TObject*) { action->Execute(); };
}

std::unique_ptr<TControlActionLink> TXcCustomComboEdit::CreateActionLink() {
    return std::make_unique<TXcCustomComboEditActionLink>(this);
}

// Goes to TActionLink directly, past TControlActionLink, and compares the button's hint with the
// action's.
bool TXcCustomComboEditActionLink::IsHintLinked() const {
    return TActionLink::IsHintLinked() && Edit()->ButtonHint() == CustomAction()->Hint();
}

bool TXcCustomComboEditActionLink::IsImageIndexLinked() const {
    return TControlActionLink::IsImageIndexLinked() && Edit()->ImageIndex() == CustomAction()->ImageIndex();
}

bool TXcCustomComboEditActionLink::IsShortCutLinked() const {
    return TControlActionLink::IsShortCutLinked() && Edit()->ClickKey() == CustomAction()->ShortCut();
}

// The link test compares against the action's current hint, so this must run before the action
// stores the new one. With "Open" on both sides, "Browse" reaches the button; a button hint of
// "Pick" differs and stays.
void TXcCustomComboEditActionLink::SetHint(const String& value) {
    if (IsHintLinked()) Edit()->SetButtonHint(value);
}

void TXcCustomComboEditActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) Edit()->SetImageIndex(value);
}

void TXcCustomComboEditActionLink::SetShortCut(TShortCut value) {
    if (IsShortCutLinked()) Edit()->SetClickKey(value);
}
