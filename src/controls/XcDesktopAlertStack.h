#pragma once
// Open desktop alerts lined up along a corner of the desktop's work area.
// Slots may be empty: when an alert goes, the later ones move down into the
// gaps, except those the pointer rests on; an empty slot keeps the room of
// the alert that left it, so that one resting above stays in its place and
// no alert is placed over it.
//
// On a desktop that does not compose windows, a place a window leaves keeps
// its picture until the window below repaints, late or never for another
// program's. An alert that closes is painted blank and, above the others,
// covers each place before the alert there moves down from it, so that a
// place left uncovered, for a moment or until the window below repaints,
// shows a blank alert, never a message shown elsewhere; and no two open
// alerts lie over one another meanwhile.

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
    // The form leaves the stack and stays where it is (dragged off). Nothing for a form not on the stack.
    virtual void RemoveAlert(TComponent* form);
    // The form leaves the stack and the screen: its caller hides or frees it
    // next. Shown still, it is painted blank and moved first (see above).
    virtual void RemoveClosingAlert(TXcCustomFormDesktopAlert* form);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct TSlot {
        // The form as a component (so a form being freed is found), null for an empty slot.
        TComponent* form;
        // The room the slot takes: its form's height, or the last one's.
        int height;
    };

    // Takes Form's slot away and closes the gaps; false when it had none.
    bool TakeOff(TComponent* form);
    // The forms that are not hovered move down into the gaps below them.
    void CloseGaps();
    // ArrangeAlerts, with Showing placed as if visible, and Leaving (shown, off
    // the stack already) blank over each place a form leaves as it leaves it.
    void Arrange(const TXcCustomFormDesktopAlert* showing, TXcCustomFormDesktopAlert* leaving = nullptr);
    std::vector<TSlot>::iterator SlotOf(const TComponent* form);

    std::vector<TSlot> slots_;
    TXcDesktopAlertPosition position_ = dapBottomRight;
};

// The stack of every alert without one of its own; made on first use.
TXcDesktopAlertStack* DefaultAlertStack();
