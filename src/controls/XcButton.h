#pragma once
// A push button without a window and without a face of its own: hot and
// pressed states, a drop-down menu with an optional drop arrow, toggle
// groups (one button down per group), equal sizes across a form, a hover
// font and accelerator keys. Descendants paint the face, in PaintFrame or in
// a Paint of their own (the desktop alert's glyph buttons).

#include <functional>
#include <memory>

#include "controls/XcExControls.h"
#include "controls/XcTrackFont.h"
#include "platform/ui/Menus.h"

enum class TXcButtonStateFlag { bsHot, bsPressed };
using TXcButtonState = TSet<TXcButtonStateFlag>;

// Broadcasts among buttons: a grouped button went down (WParam the group,
// LParam the button), and a button that forces equal sizes was resized
// (WParam the button, LParam its width and height as MAKELPARAM).
constexpr UINT CM_XCBUTTONPRESSED = CM_BASE + 0x201;
constexpr UINT CM_XCBUTTONSIZE = CM_BASE + 0x208;

// Handled stops the drop-down before the menu shows.
using TXcBeforeDropDownEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;

class TXcCustomGraphicButton : public TXcExGraphicControl {
    RTL_CLASS(TXcCustomGraphicButton, TXcExGraphicControl);

public:
    static constexpr TXcTrackFontOptions kDefaultHotTrackFontOptions{hoFollowFont, hoPreserveColor, hoPreserveStyle};

    explicit TXcCustomGraphicButton(TComponent* owner);
    ~TXcCustomGraphicButton() override;

    TXcButtonState State() const noexcept { return state_; }
    bool Hot() const noexcept { return state_.Contains(TXcButtonStateFlag::bsHot); }
    bool Pressed() const noexcept { return state_.Contains(TXcButtonStateFlag::bsPressed); }

    // Hovering repaints the background under the button.
    bool Flat() const noexcept { return flat_; }
    void SetFlat(bool value) { flat_ = value; }
    TPopupMenu* DropDownMenu() const noexcept { return dropDownMenu_; }
    void SetDropDownMenu(TPopupMenu* value);
    bool ShowDropArrow() const noexcept { return showDropArrow_; }
    void SetShowDropArrow(bool value);
    // Always false for a button outside a group. A down button of a group
    // goes up only with AllowAllUp.
    bool Down() const noexcept { return down_; }
    void SetDown(bool value);
    bool AllowAllUp() const noexcept { return allowAllUp_; }
    void SetAllowAllUp(bool value) { allowAllUp_ = value; }
    int GroupIndex() const noexcept { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }
    // The other buttons of the form take this one's size whenever it changes.
    bool ForceEqualSize() const noexcept { return forceEqualSize_; }
    void SetForceEqualSize(bool value) { forceEqualSize_ = value; }
    bool HotTrack() const noexcept { return hotTrack_; }
    void SetHotTrack(bool value) { hotTrack_ = value; }
    TFont* HotTrackFont() const noexcept { return hotTrackFont_.get(); }
    void SetHotTrackFont(TFont* value) { hotTrackFont_->Assign(value); }
    TXcTrackFontOptions HotTrackFontOptions() const noexcept { return hotTrackFontOptions_; }
    void SetHotTrackFontOptions(TXcTrackFontOptions value) { hotTrackFontOptions_ = value; }

    void SetBounds(int left, int top, int width, int height) override;
    void Click() override;

    TXcBeforeDropDownEvent OnBeforeDropDown;
    TNotifyEvent OnAfterDropDown;

protected:
    void WndProc(TMessage& message) override;
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    void HandleTextChanged() override;
    bool HandleDialogChar(WORD key, TShiftState shift, const String& character) override;
    void HandleEnabledChanged() override;
    void HandleFontChanged() override;
    void HandleMouseEnter(TControl* control) override;
    void HandleMouseLeave(TControl* control) override;

    // Another button of Group went down.
    virtual void ButtonPressed(TXcCustomGraphicButton* sender, int group);
    // Shows DropDownMenu at the screen point for a left button; true when it
    // took the press.
    virtual bool DropDownMenuAt(TMouseButton button, TShiftState shift, int x, int y);
    // The hover font while hot and hot-tracked, else Font.
    virtual void SelectPaintFont(TCanvas* canvas);
    // The face; nothing here.
    virtual void PaintFrame(TCanvas*) {}
    virtual bool InsideButton(int x, int y);
    // Invalidates the parent under the button, and the button.
    virtual void RepaintBackground();
    // A small downward triangle in Rect.
    virtual void DrawDropArrow(TCanvas* canvas, const TRect& rect);

private:
    void SetState(TXcButtonStateFlag flag, bool on);
    // Hot follows the pointer; the background repaints when it changes.
    void TrackHot(bool hot);
    void AfterHoverChange();

    TXcButtonState state_;
    bool flat_ = false;
    TPopupMenu* dropDownMenu_ = nullptr;
    bool down_ = false;
    bool forceEqualSize_ = false;
    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool hotTrack_ = false;
    std::unique_ptr<TFont> hotTrackFont_;
    TXcTrackFontOptions hotTrackFontOptions_ = kDefaultHotTrackFontOptions;
    bool showDropArrow_ = false;
};
