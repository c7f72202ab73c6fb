#pragma once
// TApplication: the program's message loop and what belongs to the whole
// program: the main form, modal nesting, idle processing (the control under
// the pointer, hints, OnIdle), the exception handler and the message box.
//
// Its hidden window (Handle) only receives messages; the main form is the
// program's entry on the task bar. Everything here runs on the GUI thread,
// except MessageBox, which any thread may call: it waits for the GUI
// thread's answer.

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/ui/BiDiMode.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Events.h"
#include "platform/win/Types.h"

class TControl;
class TCustomForm;
class TIcon;
class THintManager;
struct THintInfo;

using TShowHintEvent = std::function<void(String& hintText, bool& canShow, THintInfo& hintInfo)>;

// A hook on the application's window (HookMainWindow): a function that sees a
// message before the application does and answers true when it handled it
// (the message's Result is then the window's answer). A hook is a member
// function of an object, or a plain function, named when it is made, so that
// the same hook can be removed again:
//
//   Application().HookMainWindow(TWindowHook::Of<&TSkinManager::MainWindowHook>(this));
//   Application().UnhookMainWindow(TWindowHook::Of<&TSkinManager::MainWindowHook>(this));
struct TWindowHook {
    void* object = nullptr;
    bool (*call)(void* object, TMessage& message) = nullptr;

    template <auto Method, class T>
    static TWindowHook Of(T* object) {
        return {object, [](void* self, TMessage& m) -> bool { return (static_cast<T*>(self)->*Method)(m); }};
    }
    template <bool (*Function)(TMessage&)>
    static TWindowHook Of() {
        return {nullptr, [](void*, TMessage& m) -> bool { return Function(m); }};
    }
    bool operator()(TMessage& message) const { return call(object, message); }
    friend bool operator==(const TWindowHook&, const TWindowHook&) = default;
};

class TApplication : public TComponent {
    RTL_CLASS(TApplication, TComponent);

public:
    explicit TApplication(TComponent* owner = nullptr);
    ~TApplication() override;

    // The hidden window; made on first use.
    HWND Handle();
    void Initialize() {}
    // Makes a form or a data module owned by the application; the first form becomes MainForm.
    template <class T>
    T* CreateForm() {
        auto* instance = new T(this);
        if constexpr (std::is_base_of_v<TCustomForm, T>) {
            if (!mainForm_) mainForm_ = instance;
        }
        return instance;
    }
    TCustomForm* MainForm() const noexcept { return mainForm_; }
    // Shows the main form and takes messages until Terminate, and the quit
    // message with them. Meanwhile SIGTERM, SIGINT and SIGHUP end it the same
    // way, without a close query, and a second one ends the process.
    void Run();
    // Takes and dispatches one message; idle work and a wait when there is none.
    void HandleMessage();
    // Takes and dispatches every message there is.
    void ProcessMessages();
    // What the loops do with a message before it is translated: hints,
    // the control under the pointer, keys to the focused control (CN_). True
    // when it is taken.
    bool PreprocessMessage(MSG& msg);
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    // EAbort ends quietly; otherwise OnException, or the message box.
    void HandleException(const std::exception& error);
    void ShowException(const std::exception& error);
    // From any thread; the caption is Title when empty.
    int MessageBox(const String& text, const String& caption = String(), uint32_t flags = 0);

    const String& Title() const noexcept { return title_; }
    void SetTitle(const String& value) { title_ = value; }
    // The program's icon: the "MAINICON" resource when the program has one.
    // The application's window carries it (WM_SETICON), so that it answers
    // WM_GETICON with it.
    TIcon* Icon() const noexcept { return icon_.get(); }
    void SetIcon(TIcon* value);
    bool MainFormOnTaskBar() const noexcept { return mainFormOnTaskBar_; }
    void SetMainFormOnTaskBar(bool value) { mainFormOnTaskBar_ = value; }
    // The reading order of the program's own text: left to right unless set.
    TBiDiMode BiDiMode() const noexcept { return biDiMode_; }
    void SetBiDiMode(TBiDiMode value) { biDiMode_ = value; }
    int HelpContext() const noexcept { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    // Asks for the help of a context: OnHelp (with HELP_CONTEXT) answers when
    // it clears CallHelp; otherwise the answer is false, as the program has
    // no help file for a viewer to show.
    bool HelpContext(int context);
    String ExeName() const;

    void ModalStarted();
    void ModalFinished();
    int ModalLevel() const noexcept { return modalLevel_; }
    void Minimize();
    void Restore();
    void BringToFront();
    // The window of the active form, else null.
    HWND ActiveFormHandle() const;

    // --- The application's window ---
    // Hooks see every message reaching Handle() first, in the order they were
    // installed, until one handles it. UnhookMainWindow removes the earliest
    // installation of the hook, also from within a hook (a hook no longer
    // installed is not asked, not even for the message at hand).
    void HookMainWindow(TWindowHook hook);
    void UnhookMainWindow(TWindowHook hook);
    // Whether one of the program's windows is the active one. When the
    // program becomes active CM_ACTIVATE is sent to Handle(), when it stops
    // being active CM_DEACTIVATE.
    bool Active() const noexcept { return active_; }

    // --- Hints ---
    // The hint of what the pointer or the menu selection is over; OnHint hears each change.
    const String& Hint() const noexcept { return hint_; }
    void SetHint(const String& value);
    TColor HintColor() const noexcept { return hintColor_; }
    void SetHintColor(TColor value) { hintColor_ = value; }
    int HintPause() const noexcept { return hintPause_; }
    void SetHintPause(int value) { hintPause_ = value; }
    int HintHidePause() const noexcept { return hintHidePause_; }
    void SetHintHidePause(int value) { hintHidePause_ = value; }
    int HintShortPause() const noexcept { return hintShortPause_; }
    void SetHintShortPause(int value) { hintShortPause_ = value; }
    bool ShowHint() const noexcept { return showHint_; }
    void SetShowHint(bool value);
    void CancelHint();
    THintManager& Hints() const noexcept { return *hints_; }

    // The control under the pointer, as the last idle or mouse message found it.
    TControl* MouseControl() const noexcept { return mouseControl_; }

    TNotifyEvent OnModalBegin;
    TNotifyEvent OnModalEnd;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TIdleEvent OnIdle;
    TExceptionEvent OnException;
    TShowHintEvent OnShowHint;
    TNotifyEvent OnHint;
    THelpEvent OnHelp;

    // Called by the framework.
    // The hidden window reads as minimized (IsIconic) while the main form is.
    void MainFormMinimized(bool minimized);
    void FormDestroyed(TCustomForm* form);
    // A form heard WM_ACTIVATEAPP: the program became active or stopped being.
    void ActivationChanged(bool active);
    void ControlDestroyed(TControl* control);
    void HintMouseMessage(TControl* control, const TMessage& message);
    // Idle work, then a wait for the next message when OnIdle is done.
    void Idle(const MSG& msg);
    // The idle work: the control under the pointer, hint timing, OnIdle, then
    // (when OnIdle is done) the actions. True when OnIdle is done. Modal
    // loops run it before they wait.
    bool DoIdleWork();
    // Updates the actions of every visible form that takes input.
    void DoActionIdle();
    // A key the focused control's form left: the main form's shortcuts,
    // unless a modal form has disabled it.
    bool IsShortCut(TMessage& message);

private:
    bool ProcessMessage(MSG& msg);
    void UpdateMouseControl();
    std::optional<LRESULT> WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> DefaultWndProc(UINT message, WPARAM wParam);
    void IconChanged();

    HWND handle_ = nullptr;
    std::unique_ptr<TIcon> icon_;
    TCustomForm* mainForm_ = nullptr;
    TControl* mouseControl_ = nullptr;
    bool terminated_ = false;
    String title_;
    String hint_;
    bool mainFormOnTaskBar_ = true;
    TBiDiMode biDiMode_ = bdLeftToRight;
    int helpContext_ = 0;
    int modalLevel_ = 0;
    TColor hintColor_ = clInfoBk;
    int hintPause_ = 500;
    int hintHidePause_ = 2500;
    int hintShortPause_ = 50;
    bool showHint_ = true;
    bool active_ = false;
    std::vector<TWindowHook> windowHooks_;
    std::unique_ptr<THintManager> hints_;
};

// The program's application: made by the framework's start-up or on first use.
TApplication& Application();
// Frees the application with its forms; the next Application() makes a new one.
void FreeApplication();
