/*
 * Keeps the forms in a list of slots, the first nearest the corner, and turns that order into
 * screen positions. Adding appends a slot and arranges at once; removing empties the slot, lets
 * CloseGaps bring later forms down, then arranges. Arrange works out the targets before it moves a
 * form. A freed form only has its slot emptied, and that gap stays until a later removal closes
 * it.
 */
#include "controls/XcDesktopAlertStack.h"

#include <algorithm>
#include <memory>

#include "controls/XcDesktopAlertForm.h"
#include "controls/XcWorkAreas.h"

RTL_PUBLISHED(TXcDesktopAlertStack, c) {
    // Setting the position only stores it; the forms move at the next arrangement.
    c.Property("Position", &TXcDesktopAlertStack::Position, &TXcDesktopAlertStack::SetPosition)
        .Default(dapBottomRight);
}

TXcDesktopAlertStack* DefaultAlertStack() {
    static const auto stack = std::make_unique<TXcDesktopAlertStack>(nullptr);
    return stack.get();
}

void TXcDesktopAlertStack::AddAlert(TXcCustomFormDesktopAlert* form) {
    slots_.push_back({form, form->Height()});
    form->FreeNotification(this);
    Arrange(form);
}

std::vector<TXcDesktopAlertStack::TSlot>::iterator TXcDesktopAlertStack::SlotOf(const TComponent* form) {
    return std::find_if(slots_.begin(), slots_.end(), [form](const TSlot& slot) { return slot.form == form; });
}

bool TXcDesktopAlertStack::TakeOff(TComponent* component) {
    const auto slot = SlotOf(component);
    // A null component would match an empty slot in SlotOf, hence the separate test.
    if (!component || !dynamic_cast<TXcCustomFormDesktopAlert*>(component) || slot == slots_.end()) return false;
    slot->form = nullptr;
    // A form added twice has two slots, so the notification stays until the last is gone;
    // otherwise the remaining pointer could outlive its form.
    if (SlotOf(component) == slots_.end()) component->RemoveFreeNotification(this);
    CloseGaps();
    return true;
}

void TXcDesktopAlertStack::RemoveAlert(TComponent* component) {
    if (TakeOff(component)) ArrangeAlerts();
}

void TXcDesktopAlertStack::RemoveClosingAlert(TXcCustomFormDesktopAlert* form) {
    if (TakeOff(form)) Arrange(nullptr, form->AlertFormVisible() ? form : nullptr);
}

void TXcDesktopAlertStack::CloseGaps() {
    // With the slots empty, A (hovered), B: A is skipped, B drops into the first slot, and the
    // emptied last one is trimmed, which leaves B, A.
    for (size_t later = 1; later < slots_.size(); ++later) {
        auto* form = static_cast<TXcCustomFormDesktopAlert*>(slots_[later].form);
        if (!form || form->MouseInside()) continue;
        // The lowest empty slot below.
        for (size_t below = 0; below < later; ++below) {
            if (slots_[below].form) continue;
            slots_[below] = {form, form->Height()};
            slots_[later].form = nullptr;
            break;
        }
    }
    while (!slots_.empty() && !slots_.back().form) slots_.pop_back();
}

void TXcDesktopAlertStack::ArrangeAlerts() { Arrange(nullptr); }

void TXcDesktopAlertStack::Arrange(const TXcCustomFormDesktopAlert* showing, TXcCustomFormDesktopAlert* leaving) {
    const TRect area = DesktopWorkArea();
    const bool top = position_ == dapTopLeft || position_ == dapTopRight;
    const bool left = position_ == dapTopLeft || position_ == dapBottomLeft;
    if (!top && position_ != dapBottomLeft && position_ != dapBottomRight) return;
    struct TMove {
        TXcCustomFormDesktopAlert* form;
        TPoint to;
    };
    std::vector<TMove> moves;
    int y = top ? area.Top : area.Bottom;
    for (const TSlot& slot : slots_) {
        auto* form = static_cast<TXcCustomFormDesktopAlert*>(slot.form);
        // A hidden form takes no room; an empty slot keeps its own.
        if (form && form != showing && !form->AlertFormVisible()) continue;
        const int height = form ? form->Height() : slot.height;
        // Y is a form's top edge, so a bottom stack subtracts the height first: from a bottom of
        // 1000, two forms 76 high get 924 and 848.
        if (!top) y -= height;
        if (form) moves.push_back({form, {left ? area.Left : area.Right - form->Width(), y}});
        if (top) y += height;
    }
    // Hovered forms are dropped only after their height has been counted, so that later forms
    // still get places beyond them.
    std::erase_if(moves, [](const TMove& move) {
        return move.form->MouseInside() || (move.form->Left() == move.to.X && move.form->Top() == move.to.Y);
    });
    // The leaving form lines up with the edge away from the corner: in a top stack, a form at 76
    // and 76 high ends at 152, so a leaving form 100 high goes to 52.
    for (const TMove& move : moves) {
        // The leaving form covers the place the form is about to leave.
        if (leaving)
            leaving->BlankForLeaving(left ? area.Left : area.Right - leaving->Width(),
                                     top ? move.form->Top() + move.form->Height() - leaving->Height()
                                         : move.form->Top());
        move.form->MoveAlertForm(move.to.X, move.to.Y);
    }
    // Where nothing moves it goes blank in its place.
    if (leaving && moves.empty()) leaving->BlankForLeaving(leaving->Left(), leaving->Top());
}

void TXcDesktopAlertStack::Notification(TComponent* component, TOperation operation) {
    TXcComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // A form freed while on the stack leaves its slot empty.
    for (TSlot& slot : slots_)
        if (slot.form == component) slot.form = nullptr;
}
