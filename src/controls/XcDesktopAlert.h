#pragma once
// A desktop alert: a small topmost popup that never takes the focus, fades
// (or grows) in, stays a while, goes once the pointer is away, and lines up
// with the other open alerts on its stack. With AutoFree the alert frees
// itself after its popup's last close.

#include <memory>
#include <vector>

#include "controls/XcAlertStyleHandlers.h"
#include "controls/XcBaseDlg.h"
#include "controls/XcDesktopAlertOptions.h"
#include "controls/XcDesktopAlertStack.h"
#include "platform/ui/Forms.h"

class TCustomImageList;
class TFont;
class TPicture;
class TPopupMenu;
class TXcCustomFormDesktopAlert;
class TXcDesktopAlertButton;
class TXcFormDesktopAlert;

class TXcCustomDesktopAlert : public TXcCommonDialogP {
    RTL_CLASS(TXcCustomDesktopAlert, TXcCommonDialogP);

public:
    explicit TXcCustomDesktopAlert(TComponent* owner);
    ~TXcCustomDesktopAlert() override;

    // The own stack; null when the alert uses the default one.
    TXcDesktopAlertStack* AlertStack() const;
    void SetAlertStack(TXcDesktopAlertStack* value);
    // The own stack, else the default one.
    TXcDesktopAlertStack* ActiveStack() const;
    TXcDesktopAlertColors* Colors() const noexcept { return colors_.get(); }
    void SetColors(TXcDesktopAlertColors* value) { colors_->Assign(value); }
    TXcDesktopAlertLocation* Location() const noexcept { return location_.get(); }
    TXcDesktopAlertOptions Options() const noexcept { return options_; }
    // Without daoCanMove, daoCanMoveAnywhere goes too.
    void SetOptions(TXcDesktopAlertOptions value);
    // The popup takes the focus when shown.
    bool AutoFocus() const noexcept { return autoFocus_; }
    void SetAutoFocus(bool value) noexcept { autoFocus_ = value; }
    bool AutoFree() const noexcept { return autoFree_; }
    void SetAutoFree(bool value) noexcept { autoFree_ = value; }
    TXcAlertStyle AlertStyle() const noexcept { return alertStyle_; }
    // A new handler with default settings, bound to the popup form of now.
    void SetAlertStyle(TXcAlertStyle value);
    TXcCustomDesktopAlertStyleHandler* StyleOptions() const noexcept { return styleOptions_.get(); }
    // Null once an AutoFree alert has let its form go.
    TXcCustomFormDesktopAlert* PopupForm() const noexcept { return popupForm_; }

    // Places the popup; true.
    bool Execute() override;

    // The popup's OnClose.
    void AlertFormClosed(TObject* sender, TCloseAction& action);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void SetPopupForm(TXcCustomFormDesktopAlert* form) noexcept { popupForm_ = form; }
    // The popup was dragged by the user.
    void AlertFormMoved();
    // The popup closed (OnClose of the alert).
    virtual void NotifyClosed() {}

private:
    void LocationChanged();
    TRect ReferenceRect(TXcDesktopAlertPosition& position) const;
    void Place(TXcDesktopAlertPosition position, const TRect& reference);

    TXcDesktopAlertStack* alertStack_ = nullptr;
    std::unique_ptr<TXcDesktopAlertColors> colors_;
    std::unique_ptr<TXcDesktopAlertLocation> location_;
    TXcDesktopAlertOptions options_ = kXcAllDesktopAlertOptions;
    bool autoFocus_ = false;
    bool autoFree_ = false;
    TXcAlertStyle alertStyle_ = asFade;
    std::unique_ptr<TXcCustomDesktopAlertStyleHandler> styleOptions_;
    TXcCustomFormDesktopAlert* popupForm_ = nullptr;
    // Execute is closing a still visible popup to show it again.
    bool reshowing_ = false;
};

class TXcDesktopAlert : public TXcCustomDesktopAlert {
    RTL_CLASS(TXcDesktopAlert, TXcCustomDesktopAlert);

public:
    explicit TXcDesktopAlert(TComponent* owner);
    ~TXcDesktopAlert() override;

    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);
    TXcDesktopAlertButtons* Buttons() const noexcept { return buttons_.get(); }
    void SetButtons(TXcDesktopAlertButtons* value) { buttons_->Assign(value); }

    // Kept on the popup form.
    String HeaderText() const;
    void SetHeaderText(const String& value);
    TFont* HeaderFont() const;
    String MessageText() const;
    void SetMessageText(const String& value);
    TFont* Font() const;
    TPicture* Image() const;
    TPopupMenu* DropDownMenu() const;
    void SetDropDownMenu(TPopupMenu* value);
    TNotifyEvent& OnCloseButtonClick();
    // The popup form's.
    String Hint() const;
    void SetHint(const String& value);
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentFont() const;
    void SetParentFont(bool value);
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* value);
    TBiDiMode BiDiMode() const;
    void SetBiDiMode(TBiDiMode value);

    // The popup form this alert made (also after an AutoFree alert let it go).
    TXcFormDesktopAlert* AlertForm() const noexcept { return form_; }
    // The row buttons of the last Execute.
    const std::vector<TXcDesktopAlertButton*>& ButtonControls() const noexcept { return buttonControls_; }

    bool Execute() override;

    TNotifyEvent OnClose;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMessageClick;
    TNotifyEvent OnShow;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnShown;
    TNotifyEvent OnShowing;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void NotifyClosed() override;

private:
    void BindForm();
    void UnbindForm();
    void BuildButtonRow();
    void MessageLabelClick();
    void ShowKeepingFocus();

    TCustomImageList* images_ = nullptr;
    std::unique_ptr<TXcDesktopAlertButtons> buttons_;
    TXcFormDesktopAlert* form_;
    std::vector<TXcDesktopAlertButton*> buttonControls_;
};
