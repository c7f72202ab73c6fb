#include "controls/XcDesktopAlertStack.h"

#include <algorithm>
#include <memory>

#include "controls/XcDesktopAlertForm.h"
#include "controls/XcWorkAreas.h"

RTL_PUBLISHED(TXcDesktopAlertStack, c) {
    c.Property("Position", &TXcDesktopAlertStack::Position, &TXcDesktopAlertStack::SetPosition)
        .Default(dapBottomRight);
}

TXcDesktopAlertStack* DefaultAlertStack() {
    static const auto stack = std::make_unique<TXcDesktopAlertStack>(nullptr);
    return stack.get();
}

void TXcDesktopAlertStack::AddAlert(TXcCustomFormDesktopAlert* form) {
    slots_.push_back(form);
    form->FreeNotification(this);
    Arrange(form);
}

void TXcDesktopAlertStack::RemoveAlert(TComponent* component) {
    const auto slot = std::find(slots_.begin(), slots_.end(), component);
    if (!component || !dynamic_cast<TXcCustomFormDesktopAlert*>(component) || slot == slots_.end()) return;
    *slot = nullptr;
    if (std::find(slots_.begin(), slots_.end(), component) == slots_.end()) component->RemoveFreeNotification(this);
    CloseGapsAfter(size_t(slot - slots_.begin()));
    ArrangeAlerts();
}

void TXcDesktopAlertStack::CloseGapsAfter(size_t emptied) {
    for (size_t later = emptied + 1; later < slots_.size(); ++later) {
        TComponent* form = slots_[later];
        if (!form || static_cast<TXcCustomFormDesktopAlert*>(form)->MouseInside()) continue;
        // The nearest empty slot below, searching downward.
        for (size_t below = later; below-- > 0;) {
            if (slots_[below]) continue;
            slots_[below] = form;
            slots_[later] = nullptr;
            break;
        }
    }
    while (!slots_.empty() && !slots_.back()) slots_.pop_back();
}

void TXcDesktopAlertStack::ArrangeAlerts() { Arrange(nullptr); }

void TXcDesktopAlertStack::Arrange(const TXcCustomFormDesktopAlert* showing) {
    if (slots_.empty()) return;
    const TRect area = DesktopWorkArea();
    const bool top = position_ == dapTopLeft || position_ == dapTopRight;
    const bool left = position_ == dapTopLeft || position_ == dapBottomLeft;
    if (!top && position_ != dapBottomLeft && position_ != dapBottomRight) return;
    int y = top ? area.Top : area.Bottom;
    for (TComponent* slot : slots_) {
        auto* form = static_cast<TXcCustomFormDesktopAlert*>(slot);
        if (!form || (form != showing && !form->AlertFormVisible())) continue;
        const int x = left ? area.Left : area.Right - form->Width();
        if (top) {
            form->MoveAlertForm(x, y);
            y += form->Height();
        } else {
            y -= form->Height();
            form->MoveAlertForm(x, y);
        }
    }
}

void TXcDesktopAlertStack::Notification(TComponent* component, TOperation operation) {
    TXcComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // A form freed while on the stack leaves its slot empty.
    std::replace(slots_.begin(), slots_.end(), component, static_cast<TComponent*>(nullptr));
}
