#pragma once
// Forms and frames. A form is a top-level window whose border style and
// icons become window-manager hints; it keeps its active control (the one
// that has or gets the focus when the form is active), runs modal loops and
// closes through OnCloseQuery and OnClose. Forms are built in code, between
// BeginLoading() and EndLoading(), and are never streamed or scaled.
//
// A frame is a windowed container placed on a form like any control.

#include <memory>

#include "platform/ui/CustomControl.h"
#include "platform/ui/graphics/Icon.h"

class TMainMenu;
class TMenuItem;
class TForm;
class TMonitor;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;
RTL_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using enum TBorderIcon;
RTL_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = TSet<TBorderIcon>;

// fsMDIForm: the form holds a client window of class "MDICLIENT" (ClientHandle)
// filling its client area; fsMDIChild: the form's window is a document window
// the main form's client makes (WM_MDICREATE) and destroys (WM_MDIDESTROY),
// the main form being an fsMDIForm. The client activates, arranges, maximizes
// and lists the documents; menus are not merged.
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using enum TFormStyle;
RTL_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);

enum class TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
    poOwnerFormCenter
};
using enum TPosition;
RTL_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
         poMainFormCenter, poOwnerFormCenter);

// How Tile arranges the documents: one above the other, or side by side.
enum class TTileMode { tbHorizontal, tbVertical };
using enum TTileMode;
RTL_ENUM(TTileMode, tbHorizontal, tbVertical);

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;
RTL_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

enum class TFormStateFlag { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using enum TFormStateFlag;
using TFormState = TSet<TFormStateFlag>;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TShortCutEvent = std::function<void(TMessage& message, bool& handled)>;

class TCustomForm : public TWinControl {
    RTL_CLASS(TCustomForm, TWinControl);
    UI_MESSAGES(TCustomForm, TWinControl);

public:
    // An empty form (nothing is loaded: forms are built in code).
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const noexcept { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const noexcept { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    TFormStyle FormStyle() const noexcept { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    TPosition Position() const noexcept { return position_; }
    void SetPosition(TPosition value);
    TWindowState WindowState();
    void SetWindowState(TWindowState value);
    bool Scaled() const noexcept { return scaled_; }
    void SetScaled(bool value) { scaled_ = value; }
    int PixelsPerInch() const noexcept { return pixelsPerInch_; }
    void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
    bool KeyPreview() const noexcept { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }
    // A translucent form: its window is layered (WS_EX_LAYERED) with the
    // constant opacity AlphaBlendValue (255 opaque), applied at once and
    // whenever the window is made again.
    bool AlphaBlend() const noexcept { return alphaBlend_; }
    void SetAlphaBlend(bool value);
    BYTE AlphaBlendValue() const noexcept { return alphaBlendValue_; }
    void SetAlphaBlendValue(BYTE value);
    TFormState FormState() const noexcept { return formState_; }
    // The client window of an fsMDIForm that has a window; null otherwise.
    HWND ClientHandle() const noexcept { return clientHandle_; }
    TMonitor* Monitor();
    TCanvas* Canvas() const noexcept { return canvas_.get(); }
    // Whether the form is the one the user works in.
    bool Active() const noexcept { return active_; }

    // The control that has the focus while the form is active.
    TWinControl* ActiveControl() const noexcept { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Gives Control the focus (activating the form first when it is shown).
    void FocusControl(TWinControl* control);
    // Control is leaving (Removing: for good): the form forgets it as active
    // and focused control, the focus going to the form itself.
    void DefocusControl(TWinControl* control, bool removing);
    // The window of Control took the focus: exit and enter notifications,
    // the screen's active form and control. False when a handler moved the focus elsewhere.
    bool SetFocusedControl(TWinControl* control);
    void SendCancelMode(TControl* sender);
    // A key the form's shortcuts take: OnShortCut, the popup menus of the
    // focused control and its parents, the form's menu, then the action lists
    // of the form and of its showing frames.
    virtual bool IsShortCut(TMessage& message);
    // Updates the actions of the form's action clients (frames included) and
    // of its action lists and its frames'; nothing while the form is hidden.
    void UpdateActions();
    // The menu bar in the form's frame (kept across new windows; a freed menu is forgotten).
    TMainMenu* Menu() const noexcept { return menu_; }
    void SetMenu(TMainMenu* value);
    // --- Multiple documents: the document windows of an fsMDIForm ---------------------
    // The children in the client's order (the active one first); none for other forms.
    int MDIChildCount() const;
    TForm* MDIChildren(int index) const;
    // The child the client shows active; null when none.
    TForm* ActiveMDIChild() const;
    // Arranges the children by TileMode, or overlapping from the client's corner.
    void Tile();
    void Cascade();
    TTileMode TileMode() const noexcept { return tileMode_; }
    void SetTileMode(TTileMode value) { tileMode_ = value; }
    // The menu item under whose sub-menu the client lists the children (a
    // freed item is forgotten).
    TMenuItem* WindowMenu() const noexcept { return windowMenu_; }
    void SetWindowMenu(TMenuItem* value);

    // The form's window icon (the desktop shows it in the task bar and title); none when empty.
    TIcon* Icon() const noexcept { return icon_.get(); }
    void SetIcon(TIcon* value);

    void Show();
    // Runs the form until ModalResult is set; answers it.
    virtual int ShowModal();
    TModalResult ModalResult() const noexcept { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    // Asks OnCloseQuery, then OnClose decides: hide, free, minimize or nothing.
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the message being handled is done.
    void Release();
    void SetFocus() override;
    bool CanFocus() override { return Visible() && Enabled(); }
    // A document window's and a document frame's defaults are the multiple
    // documents' own (DefMDIChildProcW, DefFrameProcW).
    void DefaultHandler(TMessage& message) override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TShortCutEvent OnShortCut;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void DestroyWnd() override;
    void DestroyWindowHandle() override;
    bool IsRootWindow() const override { return true; }
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void PaintWindow(HDC dc) override;
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void Paint();
    // Where the form goes when first shown, from Position.
    void PlaceWindow();

    void WMActivate(TMessage& m);
    void WMActivateApp(TMessage& m);
    void WMClose(TMessage& m);
    void WMSetFocus(TMessage& m);
    void WMSysCommand(TMessage& m);
    void WMSize(TMessage& m);
    void CMActivate(TMessage& m);
    void CMDeactivate(TMessage& m);
    void CMShowingChanged(TMessage& m);
    void CMRelease(TMessage& m);
    void CMDialogKey(TMessage& m);
    void CMDialogChar(TMessage& m);
    void CMFocusChanged(TMessage& m);
    void CMVisibleChanged(TMessage& m);
    void WMCommand(TMessage& m);
    void WMInitMenuPopup(TMessage& m);
    void WMMenuSelect(TMessage& m);
    void WMEnterIdle(TMessage& m);
    void CMMenuChanged(TMessage& m);
    void WMMDIActivate(TMessage& m);

private:
    void SetWindowFocus();
    // Sends Message to the window; false when the focus moved on meanwhile.
    bool SendFocusMessage(HWND window, UINT message);

    void IconChanged();
    // Puts AlphaBlend and AlphaBlendValue on the window; Dropped: AlphaBlend
    // was just turned off, and the window stops being layered.
    void ApplyAlphaBlend(bool dropped = false);
    // The fsMDIForm's client window, made with the window menu and the documents' first id.
    void CreateClientWindow();
    // The fsMDIForm's client window fills the form's client area.
    void PlaceClientWindow();
    // The fsMDIForm's client learns the menus it adds to (WM_MDISETMENU).
    void TellClientMenus();
    // The main form's client of an fsMDIChild; null without one.
    HWND MDIClientOf() const;

    std::unique_ptr<TControlCanvas> canvas_;
    std::unique_ptr<TIcon> icon_;
    TMainMenu* menu_ = nullptr;
    TMenuItem* windowMenu_ = nullptr;
    HWND clientHandle_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TFormStyle formStyle_ = fsNormal;
    TTileMode tileMode_ = tbHorizontal;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    TFormState formState_;
    bool scaled_ = true;
    int pixelsPerInch_ = 96;
    bool keyPreview_ = false;
    bool alphaBlend_ = false;
    BYTE alphaBlendValue_ = 255;
    bool active_ = false;
    bool placed_ = false;
    TModalResult modalResult_ = mrNone;
    TWinControl* activeControl_ = nullptr;
    TWinControl* focusedControl_ = nullptr;
    int focusCount_ = 0;
};

class TForm : public TCustomForm {
    RTL_CLASS(TForm, TCustomForm);

public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// Whether Caption marks Key as its accelerator ("&Next" answers N and n; "&&" is a plain ampersand).
bool IsAccel(char16_t key, const String& caption);

class TFrame : public TWinControl {
    RTL_CLASS(TFrame, TWinControl);

public:
    explicit TFrame(TComponent* owner);
};
