#pragma once
// Open desktop alerts lined up along a corner of the desktop's work area.
// Slots may be empty: when an alert goes, the later ones move down into the
// gaps, except those the pointer rests on; an empty slot keeps the room of
// the alert that left it, so that one resting above stays in its place and
// no alert is placed over it.

#include <vector>

#include "controls/XcDesktopAlertOptions.h"
#include "support/storage/XcTypes.h"

class TXcCustomFormDesktopAlert;

class TXcDesktopAlertStack : public TXcComponent {
    RTL_CLASS(TXcDesktopAlertStack, TXcComponent);

public:
    using TXcComponent::TXcComponent;

    TXcDesktopAlertPosition Position() const noexcept { return position_; }
    void SetPosition(TXcDesktopAlertPosition value) noexcept { position_ = value; }

    // Moves the visible forms into place: corner positions only.
    virtual void ArrangeAlerts();
    // A form added before it shows is placed where it is to show.
    virtual void AddAlert(TXcCustomFormDesktopAlert* form);
    // Nothing for a form not on the stack.
    virtual void RemoveAlert(TComponent* form);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct TSlot {
        // The form as a component (so a form being freed is found), null for an empty slot.
        TComponent* form;
        // The room the slot takes: its form's height, or the last one's.
        int height;
    };

    // The forms that are not hovered move down into the gaps below them.
    void CloseGaps();
    // ArrangeAlerts, with Showing placed as if visible.
    void Arrange(const TXcCustomFormDesktopAlert* showing);
    std::vector<TSlot>::iterator SlotOf(const TComponent* form);

    std::vector<TSlot> slots_;
    TXcDesktopAlertPosition position_ = dapBottomRight;
};

// The stack of every alert without one of its own; made on first use.
TXcDesktopAlertStack* DefaultAlertStack();
