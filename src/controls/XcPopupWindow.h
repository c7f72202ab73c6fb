#pragma once
// The drop-down window of a combo edit: an unmanaged popup (never focused
// by the window manager) shown under its editor without activation. A left
// button released inside its client area accepts, released outside it
// (while it holds the capture, the pointer is grabbed) cancels; losing the
// activation cancels too. Subclasses report the value chosen and take the
// editor's value before showing.

#include <functional>

#include "controls/XcExControls.h"
#include "platform/rtl/Variant.h"

using TXcCloseUpEvent = std::function<void(TObject* sender, bool accept)>;

class TXcPopupWindow : public TXcExCustomControl {
    RTL_CLASS(TXcPopupWindow, TXcExCustomControl);

public:
    // Owner must be a windowed control (EInvalidCast otherwise); it is the editor.
    explicit TXcPopupWindow(TComponent* owner);

    TWinControl* Editor() const noexcept { return editor_; }
    // A click activates the popup.
    bool ActivateOnClick() const noexcept { return activateOnClick_; }
    void SetActivateOnClick(bool value) noexcept { activateOnClick_ = value; }

    // The value chosen, read on every close-up, accepted or not.
    virtual Variant ReportValue() = 0;
    // The editor's text (Null when empty), before the popup shows.
    virtual void PresetValue(const Variant& value) = 0;
    // OnCloseUp(this, Accept).
    virtual void CloseDropDown(bool accept);
    virtual String PopupDisplayText() { return {}; }
    // Moves to the screen point keeping the size and shows without activation.
    virtual void ShowAt(TPoint point);

    TXcCloseUpEvent OnCloseUp;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TWinControl* editor_;
    bool activateOnClick_ = false;
};
