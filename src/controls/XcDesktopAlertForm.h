#pragma once
// The window a desktop alert shows: a borderless, topmost tool window with a
// caption strip and a gradient body, that never takes the focus unless the
// alert asks, may be dragged, watches the pointer so that it does not go
// while hovered, and leaves every timing decision to its alert's style
// handler. Its owner is always the alert.

#include "controls/XcExForms.h"
#include "platform/ui/Timer.h"

class TAction;
class TImage;
class TLabel;
class TXcCustomDesktopAlertStyleHandler;
class TXcDesktopAlertButton;
class TXcLabel;

// Posted to the form's window: WParam the form, LParam the alert to free with it.
constexpr UINT kXcDesktopAlertFreeMessage = WM_USER + 1001;

// The caption strip's height; a press on it drags the form.
constexpr int kXcAlertCaptionHeight = 8;

class TXcCustomFormDesktopAlert : public TXcExForm {
    RTL_CLASS(TXcCustomFormDesktopAlert, TXcExForm);

public:
    explicit TXcCustomFormDesktopAlert(TComponent* owner);

    bool CanClose() const noexcept { return canClose_; }
    void SetCanClose(bool value) noexcept { canClose_ = value; }
    bool CanMove() const noexcept { return canMove_; }
    void SetCanMove(bool value) noexcept { canMove_ = value; }
    bool CanMoveAnywhere() const noexcept { return canMoveAnywhere_; }
    void SetCanMoveAnywhere(bool value) noexcept { canMoveAnywhere_ = value; }
    bool CanClick() const noexcept { return canClick_; }
    void SetCanClick(bool value) noexcept { canClick_ = value; }
    bool AutoFocus() const noexcept { return autoFocus_; }
    void SetAutoFocus(bool value) noexcept { autoFocus_ = value; }

    TColor CaptionFrom() const noexcept { return captionFrom_; }
    TColor CaptionTo() const noexcept { return captionTo_; }
    TColor WindowFrom() const noexcept { return windowFrom_; }
    TColor WindowTo() const noexcept { return windowTo_; }
    TColor FrameColor() const noexcept { return frame_; }
    void SetColors(TColor captionFrom, TColor captionTo, TColor windowFrom, TColor windowTo, TColor frame);

    // The pointer is over the form (its children included).
    bool MouseInside() const noexcept { return mouseInside_; }
    // The alert's handler; null without an alert.
    TXcCustomDesktopAlertStyleHandler* StyleHandler() const;
    TTimer* HoverTimer() const noexcept { return hoverTimer_; }
    TAction* CloseAction() const noexcept { return closeAction_; }

    // Shows the form topmost without activating it, which starts the show animation.
    void ShowAlertForm();
    // Moves the form for its stack: not while hovered, and never taken for the user's drag.
    void MoveAlertForm(int x, int y);
    // The form is leaving the screen: it shows its background and frame only
    // (painted so the first time), then moves to X, Y above the other alerts,
    // hovered or not. On a desktop that does not compose windows, the places
    // it leaves keep that picture until the windows below repaint, and it
    // names no file there. Shown again, it shows all.
    void BlankForLeaving(int x, int y);
    bool AlertFormVisible() const;
    void CloseIfAllowed();

    TNotifyEvent OnAlertMouseEnter;
    TNotifyEvent OnAlertMouseLeave;
    // The user dragged the visible form.
    TNotifyEvent OnUserMove;
    TNotifyEvent OnShowing;
    TNotifyEvent OnShown;

protected:
    virtual void LayoutAlertForm() {}
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    bool IsShortCut(TMessage& message) override;
    void DoShow() override;
    void DoClose(TCloseAction& action) override;
    void HandleShowingChanged() override;
    void HandleMouseEnter(TControl* control) override;
    void HandleMouseLeave(TControl* control) override;

private:
    void HoverPoll();
    bool CursorInside() const;
    void StartHideWhenAway();
    void PaintAlertForm();
    void PaintBlank(TMessage& message);
    // True when the point (client coordinates) drags the form.
    bool DragsAt(TPoint point);
    void FreeWithAlert(TMessage& message);

    TTimer* hoverTimer_;
    bool canClose_ = true;
    bool canMove_ = true;
    bool canMoveAnywhere_ = true;
    bool autoFocus_ = false;
    bool canClick_ = true;
    TColor captionTo_ = 0x944110;
    TColor windowTo_ = 0xE7A67B;
    TColor windowFrom_ = 0xFFE7CE;
    TColor captionFrom_ = 0xD68652;
    TColor frame_ = 0x943000;
    bool mouseInside_ = false;
    // Painted without its controls (see BlankForLeaving) until it shows again.
    bool blank_ = false;
    // A drag of the user's moves the form: its moves are the user's. Every
    // other move the window system reports (a window manager's answer to a
    // move of the stack's, however late) leaves the form where it belongs.
    bool userDrag_ = false;
    TAction* closeAction_;
};

// The alert's own window: an icon, a bold header, a word-wrapped message
// that underlines itself under the pointer when it can be clicked, a close glyph and a drop-down glyph, and the alert's row of image buttons.
class TXcFormDesktopAlert : public TXcCustomFormDesktopAlert {
    RTL_CLASS(TXcFormDesktopAlert, TXcCustomFormDesktopAlert);

public:
    explicit TXcFormDesktopAlert(TComponent* owner);

    TImage* Image() const noexcept { return image_; }
    TXcLabel* MessageLabel() const noexcept { return messageLabel_; }
    TLabel* HeaderLabel() const noexcept { return headerLabel_; }
    TXcDesktopAlertButton* DropDownButton() const noexcept { return dropDownButton_; }
    TXcDesktopAlertButton* CloseButton() const noexcept { return closeButton_; }
    // The height the message's text takes at the message label's width.
    int MessageTextHeight() const;

    // The OnClick of every row button: its row handler runs with the hide held back.
    void ButtonRowClick(TObject* sender);

protected:
    void LayoutAlertForm() override;

private:
    void DropDownOpening();
    void DropDownClosed();

    TImage* image_;
    TXcLabel* messageLabel_;
    TLabel* headerLabel_;
    TXcDesktopAlertButton* dropDownButton_;
    TXcDesktopAlertButton* closeButton_;
    uint32_t savedEndInterval_ = 0;
};

// Makes the popup's own controls known to the component streams by name
// (the framework's units register the label, the image and the action).
void RegisterDesktopAlertFormClasses();
void UnregisterDesktopAlertFormClasses();
