/*
 * Gives a control a window of its own and routes its messages to the control and its children.
 * CreateWnd makes the window with InitWndProc, which swaps in the control's own instance; messages
 * then pass MainWndProc, WindowProc and WndProc to the mapped handlers, and what they leave ends
 * in DefWndProc. Windows are made on demand and can be destroyed and made again, so bounds, text
 * and styles are kept in fields meanwhile. Windowed and window-less children stand in separate
 * lists; the parent paints and hit-tests the window-less ones and passes them their mouse
 * messages.
 */
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlStrings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"

RTL_PUBLISHED(TWinControl, c) {
    c.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    // TabOrder() answers -1 for a control without a parent, so no real position in a tab list, 0
    // included, equals this default.
    c.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
    c.Property("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
    c.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true);
    c.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
    c.Property("BevelEdges", &TWinControl::BevelEdges, &TWinControl::SetBevelEdges)
        .Default(TBevelEdges{beLeft, beTop, beRight, beBottom});
    c.Property("BevelInner", &TWinControl::BevelInner, &TWinControl::SetBevelInner).Default(bvRaised);
    c.Property("BevelOuter", &TWinControl::BevelOuter, &TWinControl::SetBevelOuter).Default(bvLowered);
    c.Property("BevelKind", &TWinControl::BevelKind, &TWinControl::SetBevelKind).Default(bkNone);
    c.Property("BevelWidth", &TWinControl::BevelWidth, &TWinControl::SetBevelWidth).Default(1);
    c.Property("ImeMode", &TWinControl::ImeMode, &TWinControl::SetImeMode).Default(imDontCare);
    c.Property("ImeName", &TWinControl::ImeName, &TWinControl::SetImeName);
    c.Property("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
    c.Property("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
    c.Property("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
}

namespace {

// Controls by window, for FindControl and the reflection of child messages.
std::unordered_map<HWND, TWinControl*>& ControlsByWindow() {
    // A function-local static is built on first use, so the order of static initialization does
    // not matter.
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}

// The control whose window CreateWindowExW is making on this thread.
thread_local TWinControl* creationControl = nullptr;
// CreateWnd sets both variables and InitWndProc takes them on the window's first message. That
// message comes before CreateWindowExW has returned the handle, so the control could not be found
// by its window yet.
thread_local WNDPROC creationInstance = nullptr;

// First procedure of a window made by CreateWnd. It enters the control in the map, makes the
// control's instance the window's procedure and forwards the current message, so that the first
// message reaches the control too. Emptying the two variables at once keeps a second window,
// created from inside a handler, from being bound to the same control. A window that finds no
// pending instance gets the default procedure.
LRESULT InitWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC instance = std::exchange(creationInstance, nullptr);
    TWinControl* control = std::exchange(creationControl, nullptr);
    if (!instance) return DefWindowProcW(hwnd, message, wParam, lParam);
    ControlsByWindow()[hwnd] = control;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, LONG_PTR(instance));
    return CallWindowProcW(instance, hwnd, message, wParam, lParam);
}

// Maps a key to the WM_GETDLGCODE flag by which a control claims it for itself. CNKeyDown tests
// the control's answer against this mask: for VK_LEFT a control answering DLGC_WANTARROWS keeps
// the key. A mask of 0 means that the key is not treated as a dialog key.
UINT DialogCodeMaskFor(WORD key) {
    switch (key) {
    case VK_TAB: return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: return DLGC_WANTALLKEYS;
    default: return 0;
    }
}

TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState result;
    if (GetKeyState(VK_SHIFT) < 0) result.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) result.Include(ssCtrl);
    // Bit 29 of a key message's lParam is the context code, set while Alt is held. Shift and Ctrl
    // are not in lParam and have to come from the key state.
    if (keyData & (LPARAM(1) << 29)) result.Include(ssAlt);
    return result;
}

// Finds the window that a notification is about. Four messages carry it inside the structure
// lParam points to; the others that WMReflect handles, such as WM_COMMAND and the WM_CTLCOLOR
// family, have the handle in lParam itself.
HWND ChildWindowOf(const TMessage& m) {
    switch (m.Msg) {
    case WM_NOTIFY: return reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom;
    case WM_DRAWITEM: return reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem;
    case WM_DELETEITEM: return reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam)->hwndItem;
    case WM_COMPAREITEM: return reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam)->hwndItem;
    default: return reinterpret_cast<HWND>(m.LParam);
    }
}

} // namespace

// Answers null for a window that belongs to no control, which lets a caller climb with GetParent
// until it meets one that does.
TWinControl* FindControl(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& map = ControlsByWindow();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

// Starts from the window under the screen point and climbs to the nearest one that belongs to a
// control, since the point may lie on a window the framework did not make. The result is null when
// the climb finds none.
TControl* FindDragTarget(TPoint screenPos, bool allowDisabled) {
    HWND window = WindowFromPoint(POINT{screenPos.X, screenPos.Y});
    TWinControl* control = nullptr;
    for (HWND h = window; h && !control; h = GetParent(h)) control = FindControl(h);
    if (!control) return nullptr;
    TControl* result = control;
    // Down through the window-less children at the point.
    const TPoint local = control->ScreenToClient(screenPos);
    if (TControl* child = control->ControlAtPos(local, allowDisabled)) result = child;
    return result;
}

// Offers a key message to a control under the number CN_BASE plus the message, so WM_KEYDOWN
// arrives as CN_KEYDOWN in CNKeyDown. True means that the control answered nonzero and has used
// the key. Without a capture the search climbs from msg.hwnd, so keys typed in a foreign child
// window reach the control around it.
bool IsKeyMessage(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    // The window holding the pointer (a drag's) takes the keys first.
    HWND window = GetCapture();
    if (!window) {
        window = msg.hwnd;
        while (window && !FindControl(window)) window = GetParent(window);
    }
    // Sent through the window, so the control's exceptions go to the application.
    return window && SendMessageW(window, CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

// --- Construction ---------------------------------------------------------------

UI_MESSAGE_MAP(TWinControl, t) {
    t.On<&TWinControl::WMPaint>(WM_PAINT);
    t.On<&TWinControl::WMEraseBkgnd>(WM_ERASEBKGND);
    t.On<&TWinControl::WMPrintClient>(WM_PRINTCLIENT);
    t.On<&TWinControl::WMNCCalcSize>(WM_NCCALCSIZE);
    t.On<&TWinControl::WMNCPaint>(WM_NCPAINT);
    t.On<&TWinControl::WMWindowPosChanged>(WM_WINDOWPOSCHANGED);
    t.On<&TWinControl::WMSize>(WM_SIZE);
    t.On<&TWinControl::WMMove>(WM_MOVE);
    t.On<&TWinControl::WMGetMinMaxInfo>(WM_GETMINMAXINFO);
    t.On<&TWinControl::WMSetCursor>(WM_SETCURSOR);
    t.On<&TWinControl::WMKeyDown>(WM_KEYDOWN);
    t.On<&TWinControl::WMSysKeyDown>(WM_SYSKEYDOWN);
    t.On<&TWinControl::WMKeyUp>(WM_KEYUP);
    t.On<&TWinControl::WMSysKeyUp>(WM_SYSKEYUP);
    t.On<&TWinControl::WMChar>(WM_CHAR);
    for (UINT reflected : {WM_COMMAND, WM_NOTIFY, WM_DELETEITEM, WM_COMPAREITEM, WM_HSCROLL, WM_VSCROLL,
                           WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN, WM_CTLCOLORDLG,
                           WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC, WM_CHARTOITEM, WM_VKEYTOITEM})
        t.On<&TWinControl::WMReflect>(reflected);
    t.On<&TWinControl::WMDrawItem>(WM_DRAWITEM);
    t.On<&TWinControl::WMMeasureItem>(WM_MEASUREITEM);
    t.On<&TWinControl::WMContextMenu>(WM_CONTEXTMENU);
    t.On<&TWinControl::WMSysColorChange>(WM_SYSCOLORCHANGE);
    t.On<&TWinControl::WMCancelMode>(WM_CANCELMODE);
    t.On<&TWinControl::WMNCDestroy>(WM_NCDESTROY);
    // Plain and system keys share their CN_ handlers; CNChar looks at m.Msg where the difference
    // matters.
    t.On<&TWinControl::CNKeyDown>(CN_KEYDOWN);
    t.On<&TWinControl::CNKeyDown>(CN_SYSKEYDOWN);
    t.On<&TWinControl::CNKeyUp>(CN_KEYUP);
    t.On<&TWinControl::CNKeyUp>(CN_SYSKEYUP);
    t.On<&TWinControl::CNChar>(CN_CHAR);
    t.On<&TWinControl::CNChar>(CN_SYSCHAR);
    t.On<&TWinControl::CMEnter>(CM_ENTER);
    t.On<&TWinControl::CMExit>(CM_EXIT);
    t.On<&TWinControl::CMFocusChanged>(CM_FOCUSCHANGED);
    t.On<&TWinControl::CMShowingChanged>(CM_SHOWINGCHANGED);
    t.On<&TWinControl::CMVisibleChanged>(CM_VISIBLECHANGED);
    t.On<&TWinControl::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.On<&TWinControl::CMFontChanged>(CM_FONTCHANGED);
    t.On<&TWinControl::CMColorChanged>(CM_COLORCHANGED);
    t.On<&TWinControl::CMShowHintChanged>(CM_SHOWHINTCHANGED);
    t.On<&TWinControl::CMBiDiModeChanged>(CM_BIDIMODECHANGED);
    t.On<&TWinControl::CMCursorChanged>(CM_CURSORCHANGED);
    t.On<&TWinControl::CMCtl3DChanged>(CM_CTL3DCHANGED);
    t.On<&TWinControl::CMParentCtl3DChanged>(CM_PARENTCTL3DCHANGED);
    t.On<&TWinControl::CMSysColorChange>(CM_SYSCOLORCHANGE);
    t.On<&TWinControl::CMRecreateWnd>(CM_RECREATEWND);
    t.On<&TWinControl::CMDialogKey>(CM_DIALOGKEY);
    t.On<&TWinControl::CMDialogChar>(CM_DIALOGCHAR);
    t.On<&TWinControl::CMChildKey>(CM_CHILDKEY);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner), brush_(std::make_unique<TBrush>()) {
    brush_->SetColor(Color());
    // One instance serves each window the control has in its life. It outlasts DestroyHandle and
    // RecreateWnd and is freed in the destructor.
    objectInstance_ = MakeObjectInstance(
        [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return MainWndProc(hwnd, message, wParam, lParam); });
}

// The new control has neither an owner nor a parent control, so deleting it is up to the caller.
TWinControl* TWinControl::CreateParented(HWND parentWindow) {
    auto* control = new TWinControl(nullptr);
    control->SetParentWindow(parentWindow);
    return control;
}

TWinControl::~TWinControl() {
    Destroying();
    // What a derived class put in WindowProc is gone by now; the window's last
    // messages and the children's removal come to this class's handlers.
    SetWindowProc(nullptr);
    if (parent_) SetParent(nullptr);
    // A control without a parent control can still have its window at this point.
    if (handle_) DestroyWnd();
    // Children go with their parent; each removes itself from the lists.
    while (!winControls_.empty()) delete winControls_.back();
    while (!controls_.empty()) delete controls_.back();
    // Comes after DestroyWnd, because the window's last messages still run through this instance.
    FreeObjectInstance(objectInstance_);
}

// Entry point for the window's messages. An exception must not unwind through the system's call
// into the window procedure, so it goes to the application here and the message answers with
// whatever Result it had by then.
LRESULT TWinControl::MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages arrive while CreateWindowExW is still running, before CreateWindowHandle can store
    // the handle it returns. Handlers such as WMSize need the handle already then.
    if (!handle_) handle_ = hwnd;
    TMessage m{message, wParam, lParam, 0};
    try {
        WindowProc()(m);
    } catch (const std::exception& error) {
        Application().HandleException(error);
    }
    return m.Result;
}

// --- Window ---------------------------------------------------------------------

HWND TWinControl::Handle() {
    HandleNeeded();
    return handle_;
}

// Makes windows from the outside inwards, because a child window needs its parent's handle. If a
// control, its parent and its grandparent all lack windows, the grandparent's is made first and
// the control's last.
void TWinControl::HandleNeeded() {
    if (handle_) return;
    if (parent_) parent_->HandleNeeded();
    CreateHandle();
}

// Places a control under a plain window instead of a parent control; with a parent control set it
// does nothing. Between two non-null windows an existing window is moved. To or from null it is
// destroyed, and UpdateControlState makes a new one where the control should show.
void TWinControl::SetParentWindow(HWND value) {
    if (parent_ || parentWindow_ == value) return;
    if (handle_ && parentWindow_ && value)
        ::SetParent(handle_, value);
    else
        DestroyHandle();
    parentWindow_ = value;
    UpdateControlState();
}

// Describes the window from the control's fields, so what was set while there was no window takes
// effect when one is made. WS_VISIBLE is left out: the window starts hidden and CMShowingChanged
// shows it later. Asking for the parent's Handle() makes the parent's window if it is missing.
void TWinControl::CreateParams(TCreateParams& params) {
    params = {};
    params.Caption = text_;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    // Keeps the window's own painting off its child windows.
    if (controlStyle_.Contains(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN;
    if (!enabled_) params.Style |= WS_DISABLED;
    if (tabStop_) params.Style |= WS_TABSTOP;
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = height_;
    params.WndParent = parent_ ? parent_->Handle() : parentWindow_;
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    // CreateWnd saves this procedure in defWndProc_ before it puts InitWndProc here, so this is
    // where unhandled messages finally go.
    params.WindowClass.lpfnWndProc = &DefWindowProcW;
    params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    params.WinClassName = ClassName();
}

// Bases the window on an existing system class. The class's procedure comes along and ends up in
// defWndProc_, so messages the control does not handle get the system control's behaviour. Call it
// after CreateParams has filled params, because it replaces WindowClass and keeps just the
// double-click style from it.
void TWinControl::CreateSubClass(TCreateParams& params, const char16_t* controlClassName) {
    WNDCLASSW predefined{};
    if (!GetClassInfoW(nullptr, controlClassName, &predefined))
        throw EOSError(LoadResString(SWindowClass), ERROR_CLASS_DOES_NOT_EXIST);
    const UINT keep = params.WindowClass.style & (CS_DBLCLKS);
    params.WindowClass = predefined;
    // The class is registered again under the control's own class name, so the styles for shared
    // device contexts and for global classes are dropped. CS_DBLCLKS stays if either side asked
    // for it.
    params.WindowClass.style = (predefined.style & ~(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS)) | keep;
}

void TWinControl::CreateHandle() {
    if (handle_) return;
    CreateWnd();
    if (parent_) {
        // Keep the window's z-order with its siblings'.
        auto& siblings = parent_->winControls_;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        for (auto above = it + 1; above != siblings.end(); ++above)
            if ((*above)->handle_) {
                // SetWindowPos puts a window directly beneath the one it is given, and
                // winControls_ runs from bottom to top. If the first of three siblings is being
                // made and only the third has a window, the first goes beneath the third.
                SetWindowPos(handle_, (*above)->handle_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                break;
            }
    }
    for (TControl* control : controls_) control->UpdateAnchorRules();
    for (TWinControl* control : winControls_) control->UpdateAnchorRules();
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // A child window cannot exist without a parent window, so this fails early and with the
    // control's name in the message.
    if (!params.WndParent && (params.Style & WS_CHILD))
        throw EInvalidOperation(Format(LoadResString(SParentRequired), {Name()}));
    defWndProc_ = params.WindowClass.lpfnWndProc;
    WNDCLASSW registered{};
    const bool known = GetClassInfoW(nullptr, params.WinClassName.c_str(), &registered);
    // Controls of one class share a registration, so normally the first registers it and later
    // ones find it. A class of that name with another procedure would not bind its windows to
    // their controls, so it is replaced.
    if (!known || registered.lpfnWndProc != &InitWndProc) {
        if (known) UnregisterClassW(params.WinClassName.c_str(), nullptr);
        params.WindowClass.lpfnWndProc = &InitWndProc;
        params.WindowClass.lpszClassName = params.WinClassName.c_str();
        if (!RegisterClassW(&params.WindowClass)) throw EOSError(LoadResString(SWindowClass), int(GetLastError()));
    }
    creationControl = this;
    creationInstance = objectInstance_;
    try {
        CreateWindowHandle(params);
    } catch (...) {
        creationControl = nullptr;
        creationInstance = nullptr;
        throw;
    }
    // InitWndProc has normally taken both by now; clearing them covers a creation that failed
    // before its first message.
    creationControl = nullptr;
    creationInstance = nullptr;
    // CreateWindowHandle just stores the result, so a failed creation becomes an exception here.
    if (!handle_) throw EOSError(LoadResString(SWindowCreate), int(GetLastError()));
    // From now on the window holds the text and GetText reads it there. DestroyWnd brings it back
    // into the field.
    text_.clear();
    // The window may not have the bounds that were asked for, so the fields take the real ones.
    UpdateBounds();
    Perform(WM_SETFONT, WPARAM(Font()->Handle()), 1);
    if (AutoSize()) DoAutoSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
    // Child windows get identifiers of their own, so that an owner-draw request
    // naming only the identifier (WM_MEASUREITEM) finds its control.
    static std::atomic<UINT> lastChildId{0};
    // Numbers start at 1 and the counter is atomic, so controls created on different threads do
    // not draw the same one. Without WS_CHILD this argument is a menu handle, so such windows have
    // to pass null.
    const HMENU id = params.Style & WS_CHILD ? reinterpret_cast<HMENU>(uintptr_t{++lastChildId}) : nullptr;
    handle_ = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style,
                              params.X, params.Y, params.Width, params.Height, params.WndParent, id, nullptr,
                              params.Param);
}

// Children go first, while this window still exists, so that each saves its text in its own
// DestroyWnd. Had the system destroyed them along with the parent, WMNCDestroy would clear their
// handles and their text would be lost.
void TWinControl::DestroyHandle() {
    if (!handle_) return;
    for (TWinControl* child : winControls_) child->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    // The window's text lives on in the control until the next window.
    text_ = GetText();
    controlState_.Include(csDestroyingHandle);
    try {
        // A caller that skips DestroyHandle, as the destructor does, still has child windows to
        // take down. After DestroyHandle they are gone and each call returns at once.
        for (TWinControl* child : winControls_) child->DestroyHandle();
        DestroyWindowHandle();
    } catch (...) {
        controlState_.Exclude(csDestroyingHandle);
        throw;
    }
    controlState_.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWindowHandle() {
    // WMNCDestroy clears handle_ while DestroyWindow runs, so the old handle is kept for the map.
    // Where that handler has already run, the erase and the resets below change nothing.
    HWND window = handle_;
    controlState_.Include(csDestroyingHandle);
    DestroyWindow(window);
    ControlsByWindow().erase(window);
    handle_ = nullptr;
    showing_ = false;
    controlState_.Exclude(csDestroyingHandle);
}

// Goes through a message, so that a control can handle CM_RECREATEWND in its own way. Without a
// window there is nothing to do, as CreateParams reads the current fields when one is made.
void TWinControl::RecreateWnd() {
    if (handle_) Perform(CM_RECREATEWND);
}

// Replaces the window so that changed creation styles take effect. DestroyWnd carries the text
// over, and UpdateControlState makes and shows the new window, or leaves the control without one
// while it or a parent is not showing. The focus dies with the old window, so it is noted first
// and given back at the end.
void TWinControl::CMRecreateWnd(TMessage&) {
    const bool wasFocused = Focused();
    controlState_.Include(csRecreating);
    try {
        DestroyHandle();
        UpdateControlState();
    } catch (...) {
        controlState_.Exclude(csRecreating);
        throw;
    }
    controlState_.Exclude(csRecreating);
    if (wasFocused && handle_) ::SetFocus(handle_);
}

// Last message of a window, which also comes when something else destroyed it, for instance along
// with its parent window. The inherited handling goes first because DefWndProc still needs the
// handle.
void TWinControl::WMNCDestroy(TMessage& m) {
    InheritedMessage(m);
    ControlsByWindow().erase(handle_);
    handle_ = nullptr;
    showing_ = false;
}

// A control without a window can still get messages through Perform. There is no window procedure
// to pass those to, so the base class answers them.
void TWinControl::DefaultHandler(TMessage& message) {
    if (!handle_) return TControl::DefaultHandler(message);
    message.Result = DefWndProc(message);
}

// For a control based on a system class this calls that class's procedure; while none is known,
// DefWindowProcW stands in.
LRESULT TWinControl::DefWndProc(TMessage& message) {
    return CallWindowProcW(defWndProc_ ? defWndProc_ : &DefWindowProcW, handle_, message.Msg, message.WParam,
                           message.LParam);
}

String TWinControl::GetText() {
    if (!handle_) return TControl::GetText();
    const int length = GetWindowTextLengthW(handle_);
    // One unit more than the length, for the null that GetWindowTextW writes. The reported length
    // can be too large, so the count actually copied decides the final size: for two characters
    // the buffer holds three and the result two.
    String result(size_t(length) + 1, u'\0');
    result.resize(size_t(GetWindowTextW(handle_, result.data(), length + 1)));
    return result;
}

void TWinControl::SetTextValue(const String& value) {
    if (handle_)
        Perform(WM_SETTEXT, 0, LPARAM(value.c_str()));
    else
        text_ = value;
}

// --- Showing ------------------------------------------------------------------------

void TWinControl::UpdateShowing() {
    const bool show = visible_ && !controlState_.Contains(csReadingState);
    if (show) {
        if (!handle_) CreateHandle();
        // Children are made and shown before this window, so that it appears complete. The loop
        // runs over a copy because a handler may change winControls_ meanwhile.
        for (TWinControl* child : std::vector<TWinControl*>(winControls_)) child->UpdateShowing();
    }
    SetShowing(show);
    // Children keep visible_ when their parent hides, but they no longer show. HideChildren clears
    // showing_ down the whole tree, and the next UpdateShowing with show set brings them back.
    if (!show) HideChildren();
}

// The field changes before the message goes out, because CMShowingChanged reads it to choose
// between showing and hiding. If a handler throws, the old value returns, so a later call tries
// again instead of taking the work as done.
void TWinControl::SetShowing(bool value) {
    if (!handle_ || showing_ == value) return;
    showing_ = value;
    try {
        Perform(CM_SHOWINGCHANGED);
    } catch (...) {
        showing_ = !value;
        throw;
    }
}

void TWinControl::HideChildren() {
    for (TWinControl* child : std::vector<TWinControl*>(winControls_)) {
        child->SetShowing(false);
        child->HideChildren();
    }
}

// Does nothing while a parent is not showing: when that parent shows later, its UpdateShowing
// comes down to this control. Otherwise the walk ends at the outermost control, and IsRootWindow
// decides whether windows may be made at all.
void TWinControl::UpdateControlState() {
    TWinControl* root = this;
    for (; root->parent_; root = root->parent_)
        if (!root->parent_->Showing()) return;
    if (root->IsRootWindow()) UpdateShowing();
}

// Changes visibility alone. SWP_NOACTIVATE keeps a control that appears from activating its
// window.
void TWinControl::CMShowingChanged(TMessage&) {
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& m) {
    // The focus leaves before the window hides, so the form is not left with an active control
    // that cannot be seen.
    if (!visible_ && parent_) RemoveFocus(false);
    // In the designer the window is left alone, so a control with Visible off does not vanish from
    // the form being edited.
    if (!ComponentState().Contains(csDesigning)) UpdateControlState();
    InheritedMessage(m);
}

void TWinControl::ShowControl(TControl*) {
    if (parent_) parent_->ShowControl(this);
}

void TWinControl::CMEnabledChanged(TMessage&) {
    if (!enabled_ && parent_) RemoveFocus(false);
    if (handle_) EnableWindow(handle_, enabled_);
}

// --- Children ------------------------------------------------------------------------

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) throw EListError(Format(LoadResString(SListIndexError), {index}));
    // Window-less controls come first, then the windowed ones: with two of the former, index 2 is
    // the first windowed child. Code that walks by index, such as Broadcast, meets the children in
    // this order.
    const size_t i = size_t(index);
    return i < controls_.size() ? controls_[i] : winControls_[i - controls_.size()];
}

// A windowed child stands in two lists: winControls_ holds the z-order from bottom to top,
// tabList_ the tab order. Moving it in one leaves the other as it is.
void TWinControl::InsertIntoList(TControl* control) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        winControls_.push_back(windowed);
        tabList_.push_back(windowed);
    } else {
        controls_.push_back(control);
    }
}

void TWinControl::InsertControl(TControl* control) {
    // CM_CONTROLLISTCHANGE goes out before the child is listed and, in RemoveControl, after it has
    // left. CM_CONTROLCHANGE goes out after insertion and before removal, so at that message the
    // control is a child both times.
    Perform(CM_CONTROLLISTCHANGE, WPARAM(control), LPARAM(true));
    InsertIntoList(control);
    control->parent_ = this;
    // While a form is being read the parent's own properties may still be incomplete, so
    // inheriting them, making the window and aligning are left for later.
    if (!ComponentState().Contains(csReading)) {
        control->Perform(CM_PARENTCOLORCHANGED);
        control->Perform(CM_PARENTFONTCHANGED);
        control->Perform(CM_PARENTSHOWHINTCHANGED);
        control->Perform(CM_PARENTBIDIMODECHANGED);
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
            windowed->Perform(CM_PARENTCTL3DCHANGED);
            // Follows the inherited values, so that the window is made with the right colour and
            // font from the start.
            windowed->UpdateControlState();
        } else if (handle_) {
            control->Invalidate();
        }
        AlignControl(control);
    }
    Perform(CM_CONTROLCHANGE, WPARAM(control), LPARAM(true));
}

void TWinControl::RemoveControl(TControl* control) {
    Perform(CM_CONTROLCHANGE, WPARAM(control), LPARAM(false));
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        // The form is found through the parent link, so the focus has to be given up before
        // parent_ is cleared, and before the window goes.
        windowed->RemoveFocus(true);
        windowed->DestroyHandle();
        std::erase(winControls_, windowed);
        std::erase(tabList_, windowed);
    } else {
        // The area has to be invalidated while the control still has its parent, whose window
        // shows it.
        if (handle_) control->InvalidateControl(control->Visible(), false);
        std::erase(controls_, control);
    }
    control->parent_ = nullptr;
    Perform(CM_CONTROLLISTCHANGE, WPARAM(control), LPARAM(false));
    Realign();
}

// The walk starts at the control itself, so a control contains itself. A null control gives false.
bool TWinControl::ContainsControl(TControl* control) const {
    for (TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// Finds the topmost child at a point in client coordinates, or null. Both lists are walked from
// the back because their last entry lies on top, and windowed children are asked first because
// child windows cover whatever is painted on the parent.
TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls) {
    auto hits = [&](TControl* c) {
        const TRect r = c->BoundsRect();
        if (!c->Visible() || (!c->Enabled() && !allowDisabled)) return false;
        if (!r.Contains(pos)) return false;
        // CM_HITTEST gets the point relative to the child: a child with Left 10 asked about X 15
        // gets 5. A child that is not rectangular can answer 0 for its corners, and the search
        // goes on beneath it.
        const TPoint local{pos.X - r.Left, pos.Y - r.Top};
        return c->Perform(CM_HITTEST, 0, MAKELPARAM(WORD(local.X), WORD(local.Y))) != 0;
    };
    if (allowWinControls)
        for (auto it = winControls_.rbegin(); it != winControls_.rend(); ++it)
            if (hits(*it)) return *it;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (hits(*it)) return *it;
    return nullptr;
}

// Looks at direct children and not at theirs. CompareText ignores case.
TWinControl* TWinControl::FindChildControl(const String& name) const {
    for (TWinControl* child : winControls_)
        if (CompareText(child->Name(), name) == 0) return child;
    return nullptr;
}

// Hands one message to the children in turn until one leaves a nonzero Result. For CM_DIALOGKEY
// and CM_DIALOGCHAR that means the key has been used. ControlCount() is asked again in each round
// because a handler may add or remove children.
void TWinControl::Broadcast(TMessage& message) {
    for (int i = 0; i < ControlCount(); ++i) {
        Controls(i)->WindowProc()(message);
        if (message.Result != 0) return;
    }
}

// Result starts at 0. A child that answered nonzero would keep the notification from those after
// it.
void TWinControl::NotifyControls(UINT message) {
    TMessage m{message, 0, 0, 0};
    Broadcast(m);
}

// Window-less children are painted in list order, so the end of controls_ is the top and the
// beginning the bottom. A control that is not in the list is ignored.
void TWinControl::MoveGraphicControl(TControl* control, bool topMost) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    controls_.erase(it);
    if (topMost)
        controls_.push_back(control);
    else
        controls_.insert(controls_.begin(), control);
}

void TWinControl::SetZOrder(bool topMost) {
    if (!parent_) {
        if (handle_) SetWindowPos(handle_, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    // List and window have to move together, because CreateHandle restores the z-order from
    // winControls_ whenever a window is made anew.
    auto& siblings = parent_->winControls_;
    std::erase(siblings, this);
    if (topMost)
        siblings.push_back(this);
    else
        siblings.insert(siblings.begin(), this);
    if (handle_)
        SetWindowPos(handle_, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    parent_->Realign();
}

// --- Bounds -------------------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
    ApplyConstraints(width, height);
    // The comparison follows the constraints: with a width of 200 that is also the maximum, a
    // request for 300 is cut to 200 and ends here without touching the window.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // The rectangle of a minimized window is not its normal one, so in that state the new bounds
    // go to the fields alone.
    if (handle_ && !IsIconic(handle_)) {
        // The window reports the new bounds back through WM_WINDOWPOSCHANGED.
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        // While the parent holds back redrawing, the move paints nothing and leaves a note that a
        // redraw is due.
        if (parent_ && parent_->redrawDeferred_) {
            flags |= SWP_NOREDRAW;
            parent_->redrawNeeded_ = true;
        }
        SetWindowPos(handle_, nullptr, left, top, width, height, flags);
        // SetWindowPos sends its messages before it returns, and WMSize and WMMove then fill the
        // fields through UpdateBounds. If they match the request, alignment is what remains.
        if (left_ == left && top_ == top && width_ == width && height_ == height) {
            UpdateAnchorRules();
            RequestAlign();
            return;
        }
    }
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    UpdateAnchorRules();
    RequestAlign();
    // Without a window no WM_SIZE will come to call Realign and Resize, so they run here. During
    // loading they wait, and Loaded realigns.
    if (!handle_ && !ComponentState().Contains(csLoading)) {
        Realign();
        Resize();
    }
}

// Takes the bounds from the window, which decides them as long as it exists. GetWindowRect answers
// in screen coordinates, while a child's Left and Top count from its parent's client area, so both
// corners are mapped.
void TWinControl::UpdateBounds() {
    RECT r;
    GetWindowRect(handle_, &r);
    HWND parent = GetParent(handle_);
    // For a top-level window GetParent may answer with the owner. Its bounds have to stay in
    // screen coordinates, so the style is checked as well.
    if (parent && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    left_ = r.left;
    top_ = r.top;
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    UpdateAnchorRules();
}

TRect TWinControl::ClientRect() {
    if (handle_) {
        RECT r;
        GetClientRect(handle_, &r);
        return ToTRect(r);
    }
    // Without a window the client size is worked out from border and bevel alone: a width of 100
    // with a border of 2 and no bevel gives 96. Margins larger than the control give 0 and not a
    // negative size.
    const TRect margins = NonClientMargins();
    return {0, 0, std::max(0, width_ - margins.Left - margins.Right), std::max(0, height_ - margins.Top - margins.Bottom)};
}

TPoint TWinControl::ClientOrigin() {
    POINT p{0, 0};
    ::ClientToScreen(Handle(), &p);
    return {p.x, p.y};
}

// Default processing turns this message into WM_SIZE and WM_MOVE, through which the fields learn
// the new bounds, so it has to be passed on. After a frame change the bevel and border need
// painting again, hence RDW_FRAME.
void TWinControl::WMWindowPosChanged(TMessage& m) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
    const bool framesChanged = pos && (pos->flags & SWP_FRAMECHANGED);
    if (framesChanged) {
        RedrawWindow(handle_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
    InheritedMessage(m);
}

void TWinControl::WMSize(TMessage& m) {
    // Comes first, so that the inherited handler, the alignment and Resize see the new size.
    UpdateBounds();
    InheritedMessage(m);
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& m) {
    InheritedMessage(m);
    UpdateBounds();
}

// A window resized by the user keeps to Constraints too.
void TWinControl::WMGetMinMaxInfo(TMessage& m) {
    InheritedMessage(m);
    auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
    // A limit of 0 means none, and the value already in the structure stays.
    const TSizeLimits l = SizeLimits();
    if (l.minWidth > 0) info->ptMinTrackSize.x = l.minWidth;
    if (l.minHeight > 0) info->ptMinTrackSize.y = l.minHeight;
    if (l.maxWidth > 0) info->ptMaxTrackSize.x = l.maxWidth;
    if (l.maxHeight > 0) info->ptMaxTrackSize.y = l.maxHeight;
}

// Alignment waits until the children and the control itself are scaled; in between it would work
// with a mixture of old and new sizes.
void TWinControl::ChangeScale(int multiplier, int divider) {
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(multiplier, divider);
    TControl::ChangeScale(multiplier, divider);
    EnableAlign();
}

// Passes on the children that belong to root. At the root itself the inherited list adds the owned
// components, but controls with a parent are held back there because they come from the loop over
// their parent's children and would otherwise appear twice.
void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
    if (root == this) {
        TControl::GetChildren(
            [&](TComponent* child) {
                auto* control = dynamic_cast<TControl*>(child);
                if (!control || !control->Parent()) proc(child);
            },
            root);
    }
    for (int i = 0; i < ControlCount(); ++i)
        if (TControl* control = Controls(i); control->Owner() == root) proc(control);
}

void TWinControl::Loaded() {
    // The position read from the stream makes sense only now, when the siblings are in the tab
    // list too.
    if (pendingTabOrder_ >= 0) UpdateTabOrder(std::exchange(pendingTabOrder_, -1));
    if (handle_) UpdateBounds();
    TControl::Loaded();
    Realign();
}

// --- Non-client area ---------------------------------------------------------------

void TWinControl::SetBorderWidth(int value) {
    if (borderWidth_ == value) return;
    borderWidth_ = value;
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, and that is where the border is
    // taken off the client area.
    if (handle_) SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Realign();
}

void TWinControl::SetCtl3D(bool value) {
    if (ctl3D_ == value) return;
    ctl3D_ = value;
    // A value set directly ends the inheritance from the parent.
    parentCtl3D_ = false;
    Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
    if (parentCtl3D_ == value) return;
    parentCtl3D_ = value;
    if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

void TWinControl::CMParentCtl3DChanged(TMessage&) {
    if (!parentCtl3D_ || !parent_) return;
    SetCtl3D(parent_->Ctl3D());
    // SetCtl3D cleared the flag if the value changed, although this value came from the parent, so
    // it is set again.
    parentCtl3D_ = true;
}

// Thickness of border and bevel on each side. With a border of 2, both bevels on and a bevel width
// of 1, a side in bevelEdges_ takes 4 and one outside it takes 2. WMNCCalcSize, PaintNonClient and
// ClientRect share this result, so that layout and painting agree.
TRect TWinControl::NonClientMargins() const {
    TRect m{borderWidth_, borderWidth_, borderWidth_, borderWidth_};
    if (bevelKind_ == bkNone) return m;
    int edge = 0;
    if (bevelInner_ != bvNone) edge += bevelWidth_;
    if (bevelOuter_ != bvNone) edge += bevelWidth_;
    // The flat and soft kinds take at least one pixel, even with both bevels set to none.
    if (bevelKind_ == bkFlat || bevelKind_ == bkSoft) edge = std::max(edge, 1);
    if (bevelEdges_.Contains(beLeft)) m.Left += edge;
    if (bevelEdges_.Contains(beTop)) m.Top += edge;
    if (bevelEdges_.Contains(beRight)) m.Right += edge;
    if (bevelEdges_.Contains(beBottom)) m.Bottom += edge;
    return m;
}

void TWinControl::WMNCCalcSize(TMessage& m) {
    InheritedMessage(m);
    const TRect margins = NonClientMargins();
    // With wParam set, lParam points to NCCALCSIZE_PARAMS, which begins with the same rectangle,
    // so one cast serves both forms of the message.
    auto* r = reinterpret_cast<RECT*>(m.LParam);
    r->left += margins.Left;
    r->top += margins.Top;
    r->right -= margins.Right;
    r->bottom -= margins.Bottom;
    // In a window smaller than its margins the edges would cross, so the client area is given zero
    // size instead.
    if (r->right < r->left) r->right = r->left;
    if (r->bottom < r->top) r->bottom = r->top;
}

void TWinControl::WMNCPaint(TMessage& m) {
    InheritedMessage(m);
    if (bevelKind_ == bkNone && borderWidth_ == 0) return;
    HDC dc = GetWindowDC(handle_);
    PaintNonClient(dc);
    ReleaseDC(handle_, dc);
}

void TWinControl::PaintNonClient(HDC dc) {
    RECT window;
    GetWindowRect(handle_, &window);
    // Whatever the default frame took stays; bevels and the border sit inside it.
    RECT client;
    GetClientRect(handle_, &client);
    POINT origin{0, 0};
    ::ClientToScreen(handle_, &origin);
    const TRect margins = NonClientMargins();
    // Works in window coordinates, as the device context of the whole window needs. The frame is
    // the client area grown by the margins: if the client area starts 5 pixels in and the margins
    // are 3, it starts at 2, and the first 2 pixels stay with the default frame.
    RECT frame{origin.x - window.left - margins.Left, origin.y - window.top - margins.Top, 0, 0};
    frame.right = frame.left + client.right + margins.Left + margins.Right;
    frame.bottom = frame.top + client.bottom + margins.Top + margins.Bottom;
    if (bevelKind_ != bkNone) {
        UINT flags = 0;
        if (bevelEdges_.Contains(beLeft)) flags |= BF_LEFT;
        if (bevelEdges_.Contains(beTop)) flags |= BF_TOP;
        if (bevelEdges_.Contains(beRight)) flags |= BF_RIGHT;
        if (bevelEdges_.Contains(beBottom)) flags |= BF_BOTTOM;
        if (bevelKind_ == bkFlat) flags |= BF_FLAT;
        if (bevelKind_ == bkSoft) flags |= BF_SOFT;
        UINT edge = 0;
        if (bevelInner_ == bvLowered) edge |= BDR_SUNKENINNER;
        if (bevelInner_ == bvRaised) edge |= BDR_RAISEDINNER;
        if (bevelOuter_ == bvLowered) edge |= BDR_SUNKENOUTER;
        if (bevelOuter_ == bvRaised) edge |= BDR_RAISEDOUTER;
        // BF_ADJUST shrinks the rectangle to what lies inside the drawn edges, so the border below
        // starts where the bevel ends.
        DrawEdge(dc, &frame, edge, flags | BF_ADJUST);
    }
    if (borderWidth_ > 0) {
        // The border is the control's own colour between bevel and client.
        HBRUSH brush = brush_->Handle();
        RECT inner{frame.left + borderWidth_, frame.top + borderWidth_, frame.right - borderWidth_,
                   frame.bottom - borderWidth_};
        // The inner rectangle is cut out of the clip so that the fill colours just the ring around
        // it. RestoreDC lifts the cut again.
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        FillRect(dc, &frame, brush);
        RestoreDC(dc, saved);
    }
}

// --- Painting -----------------------------------------------------------------------

void TWinControl::Invalidate() {
    // An opaque control paints its whole area itself, and erasing the background first would
    // merely flicker.
    if (handle_) InvalidateRect(handle_, nullptr, !controlStyle_.Contains(csOpaque));
}

void TWinControl::Update() {
    if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::WMPaint(TMessage& m) {
    if (m.WParam != 0 || !doubleBuffered_) {
        // A wrapped window class with nothing of ours to paint over it paints itself.
        if (m.WParam == 0 && defWndProc_ && defWndProc_ != &DefWindowProcW && controls_.empty())
            DefaultHandler(m);
        else
            PaintHandler(m);
        return;
    }
    // Double buffered: erase and paint into a bitmap, then one copy to the window.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    const TRect client = ClientRect();
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.Right, client.Bottom);
    HGDIOBJ old = SelectObject(memory, ToGdiObject(bitmap));
    try {
        Perform(WM_ERASEBKGND, WPARAM(memory), WPARAM(memory));
        // With a context in WParam this message takes the direct branch above and does not start a
        // second buffer.
        TMessage paint{WM_PAINT, WPARAM(memory), 0, 0};
        WindowProc()(paint);
    } catch (...) {
        SelectObject(memory, old);
        DeleteObject(ToGdiObject(bitmap));
        DeleteDC(memory);
        EndPaint(handle_, &ps);
        throw;
    }
    BitBlt(dc, 0, 0, client.Right, client.Bottom, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(ToGdiObject(bitmap));
    DeleteDC(memory);
    EndPaint(handle_, &ps);
}

void TWinControl::PaintHandler(TMessage& m) {
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    PAINTSTRUCT ps{};
    // A context that came with the message belongs to the sender, so BeginPaint and EndPaint are
    // used only when there was none. EndPaint has to follow on the exception path too.
    if (!dc) dc = BeginPaint(handle_, &ps);
    try {
        // Opaque window-less children cover their part; the window leaves it alone.
        const int saved = SaveDC(dc);
        int clip = SIMPLEREGION;
        for (TControl* child : controls_) {
            if (!child->Visible() || !child->ControlStyle().Contains(csOpaque)) continue;
            const TRect r = child->BoundsRect();
            // NULLREGION means that opaque children cover whatever was to be painted, so the
            // window's own painting can be skipped.
            clip = ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
            if (clip == NULLREGION) break;
        }
        if (clip != NULLREGION) PaintWindow(dc);
        // The cuts have to be undone before the children paint, or the opaque ones would be
        // clipped away.
        RestoreDC(dc, saved);
        PaintControls(dc, nullptr);
    } catch (...) {
        if (!m.WParam) EndPaint(handle_, &ps);
        throw;
    }
    if (!m.WParam) EndPaint(handle_, &ps);
}

// Lets the underlying window procedure paint into the given context, which travels in wParam.
void TWinControl::PaintWindow(HDC dc) {
    TMessage m{WM_PAINT, WPARAM(dc), 0, 0};
    DefaultHandler(m);
}

// Paints in list order, so that later children come out on top. With first given it starts at that
// child; if first is not in the list it starts at the beginning.
void TWinControl::PaintControls(HDC dc, TControl* first) {
    auto it = first ? std::find(controls_.begin(), controls_.end(), first) : controls_.begin();
    if (it == controls_.end()) it = controls_.begin();
    RECT box;
    GetClipBox(dc, &box);
    for (; it != controls_.end(); ++it) {
        TControl* child = *it;
        if (!child->Visible()) continue;
        const TRect r = child->BoundsRect();
        if (r.Right <= box.left || r.Left >= box.right || r.Bottom <= box.top || r.Top >= box.bottom) continue;
        const int saved = SaveDC(dc);
        // Moves the origin to the child's corner, so that the child paints from 0, 0, and clips it
        // to its own size. The state is saved for each child, so nothing it changes in the context
        // carries over to the next.
        OffsetWindowOrgEx(dc, -r.Left, -r.Top, nullptr);
        IntersectClipRect(dc, 0, 0, r.Width(), r.Height());
        try {
            child->Perform(WM_PAINT, WPARAM(dc), 0);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
    }
}

void TWinControl::WMEraseBkgnd(TMessage& m) {
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, brush_->Handle());
    // Nonzero reports the background as erased, so BeginPaint does not ask for it again.
    m.Result = 1;
}

// Draws the client area into somebody else's context. Going through WM_PAINT with that context
// brings the window-less children along.
void TWinControl::WMPrintClient(TMessage& m) {
    if ((m.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(handle_)) return;
    if (m.LParam & PRF_ERASEBKGND) Perform(WM_ERASEBKGND, m.WParam, m.WParam);
    TMessage paint{WM_PAINT, m.WParam, 0, 0};
    WindowProc()(paint);
}

// Draws the control, with frame and windowed children, into a context at the given point. It asks
// the controls to paint instead of copying from the screen, so parts covered by other windows come
// out as well.
void TWinControl::PaintTo(HDC dc, int x, int y) {
    controlState_.Include(csPaintCopy);
    const int saved = SaveDC(dc);
    try {
        OffsetWindowOrgEx(dc, -x, -y, nullptr);
        IntersectClipRect(dc, 0, 0, width_, height_);
        // The frame and bevels, then the client area at its place in the window.
        SendMessageW(Handle(), WM_PRINT, WPARAM(dc), PRF_NONCLIENT);
        RECT window;
        GetWindowRect(handle_, &window);
        POINT origin{0, 0};
        ::ClientToScreen(handle_, &origin);
        // The distance from the window's corner to its client area, which is the thickness of the
        // frame at the left and top. The children's positions count from the client corner, so
        // after this shift they can be passed on unchanged.
        const int cx = origin.x - window.left, cy = origin.y - window.top;
        const TRect client = ClientRect();
        OffsetWindowOrgEx(dc, -cx, -cy, nullptr);
        IntersectClipRect(dc, 0, 0, client.Right, client.Bottom);
        Perform(WM_ERASEBKGND, WPARAM(dc), WPARAM(dc));
        Perform(WM_PAINT, WPARAM(dc), 0);
        for (TWinControl* child : winControls_)
            if (child->Visible() && child->HandleAllocated()) child->PaintTo(dc, child->left_, child->top_);
    } catch (...) {
        RestoreDC(dc, saved);
        controlState_.Exclude(csPaintCopy);
        throw;
    }
    RestoreDC(dc, saved);
    controlState_.Exclude(csPaintCopy);
}

void TWinControl::CMColorChanged(TMessage& m) {
    InheritedMessage(m);
    // WMEraseBkgnd and the border fill with this brush, so it has to follow the colour.
    brush_->SetColor(Color());
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& m) {
    InheritedMessage(m);
    // A system control keeps a font handle of its own, so it has to be told about the new one.
    if (handle_) Perform(WM_SETFONT, WPARAM(Font()->Handle()), 0);
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& m) {
    InheritedMessage(m);
    NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::CMBiDiModeChanged(TMessage& m) {
    InheritedMessage(m);
    NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMSysColorChange(TMessage& m) {
    InheritedMessage(m);
    // Passes on the same message, so a windowed child runs this handler too and the news reaches
    // the whole tree.
    Broadcast(m);
}

// The system sends this message to top-level windows. CM_SYSCOLORCHANGE carries it on to the
// controls inside, including those without a window.
void TWinControl::WMSysColorChange(TMessage& m) {
    InheritedMessage(m);
    Perform(CM_SYSCOLORCHANGE);
}

// --- Mouse ----------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS:
        // If the form does not accept the control as its focused one, the message stops here.
        if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
        break;
    case WM_KILLFOCUS:
        if (controlState_.Contains(csFocusing)) return;
        break;
    case WM_NCHITTEST:
        InheritedMessage(message);
        return TControl::WndProc(message);
    default:
        // The wheel is left out because its message goes to the focused window and carries screen
        // coordinates, which would not match a child's position.
        if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST && message.Msg != WM_MOUSEWHEEL &&
            IsControlMouseMsg(message)) {
            // What the window-less child left unanswered gets the window's defaults
            // (a right button's release becomes WM_CONTEXTMENU); the child may have taken the window away.
            if (message.Result == 0 && handle_)
                DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
            return;
        }
        break;
    }
    TControl::WndProc(message);
}

// Hands a mouse message to a window-less child, and answers false if the window itself should take
// it. While this window has the capture, the captured child gets the message even outside its
// bounds; otherwise the child under the pointer gets it.
bool TWinControl::IsControlMouseMsg(TMessage& m) {
    TControl* control = nullptr;
    if (GetCapture() == handle_) {
        TControl* captured = CaptureControl();
        if (captured && captured != this && captured->parent_ == this) control = captured;
    } else {
        control = ControlAtPos(TWMMouse(m).Pos(), false);
    }
    if (!control) return false;
    const TWMMouse mouse(m);
    const int x = mouse.XPos() - control->Left(), y = mouse.YPos() - control->Top();
    // The child gets the position relative to itself: X 50 with Left 30 becomes 20. A captured
    // child can be left behind, and then -5 travels as a 16-bit half and reads back as -5 when
    // taken as signed.
    m.Result = control->Perform(m.Msg, m.WParam, MAKELPARAM(WORD(x), WORD(y)));
    return true;
}

void TWinControl::WMSetCursor(TMessage& m) {
    const TWMSetCursor msg(m);
    // A child window's default processing offers this message to its parent first, so the window
    // in it has to be compared with this one.
    if (msg.CursorWnd() == handle_ && msg.HitTest() == HTCLIENT) {
        // The screen-wide cursor comes first, then that of the child under the pointer, then this
        // control's own. If each is crDefault, the inherited handling chooses.
        TCursor cursor = Screen().Cursor();
        if (cursor == crDefault) {
            POINT p;
            GetCursorPos(&p);
            ::ScreenToClient(handle_, &p);
            if (TControl* control = ControlAtPos({p.x, p.y}, false)) cursor = control->Cursor();
            // A window-less child with the default shows this control's.
            if (cursor == crDefault) cursor = Cursor();
        }
        if (cursor != crDefault) {
            ::SetCursor(Screen().Cursors(cursor));
            m.Result = 1;
            return;
        }
    }
    InheritedMessage(m);
}

void TWinControl::CMCursorChanged(TMessage&) {
    if (!handle_ || GetCapture()) return;
    POINT p;
    GetCursorPos(&p);
    // The pointer may be resting on the control with no movement to come, so the message a
    // movement would bring is made here.
    if (WindowFromPoint(p) == handle_) Perform(WM_SETCURSOR, WPARAM(handle_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TWinControl::WMContextMenu(TMessage& m) {
    if (m.Result != 0) return;
    const TPoint screen = TWMContextMenu(m).Pos();
    // The position -1, -1 means that the menu was asked for by keyboard, so there is no point by
    // which to find a child.
    if (!(screen.X == -1 && screen.Y == -1) && handle_) {
        POINT p{screen.X, screen.Y};
        ::ScreenToClient(handle_, &p);
        if (TControl* child = ControlAtPos({p.x, p.y}, false)) {
            m.Result = child->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
            if (m.Result != 0) return;
        }
    }
    InheritedMessage(m);
}

void TWinControl::WMCancelMode(TMessage& m) {
    InheritedMessage(m);
    if (TCustomForm* form = dynamic_cast<TCustomForm*>(this)) form->SendCancelMode(nullptr);
}

// --- Reflection -----------------------------------------------------------------------

void TWinControl::WMReflect(TMessage& m) {
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) {
        // A null lParam means the window's own scroll bar and not a scroll bar control, so there
        // is no child to send it to.
        if (m.LParam == 0) return InheritedMessage(m);
    }
    if (TWinControl* control = FindControl(ChildWindowOf(m)); control && control != this) {
        // The notification goes back to the control it is about, under a number of its own:
        // WM_COMMAND arrives there as CN_BASE + WM_COMMAND. A control can then answer its own
        // notifications without help from the parent.
        m.Result = control->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
        return;
    }
    InheritedMessage(m);
}

// A menu's owner-drawn entry goes to its item, whichever menu it is in.
void TWinControl::WMDrawItem(TMessage& m) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
    if (item->CtlType == ODT_MENU) {
        if (MenuDrawItem(m)) {
            m.Result = TRUE;
            return;
        }
    } else if (TWinControl* control = FindControl(item->hwndItem)) {
        m.Result = control->Perform(CN_DRAWITEM, m.WParam, m.LParam);
        return;
    }
    InheritedMessage(m);
}

void TWinControl::WMMeasureItem(TMessage& m) {
    const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(m.LParam);
    if (item->CtlType == ODT_MENU) {
        if (MenuMeasureItem(m)) {
            m.Result = TRUE;
            return;
        }
    } else {
        // The item has no window of its own in the message: find the child by its identifier.
        for (TWinControl* child : winControls_)
            if (child->handle_ && UINT(GetDlgCtrlID(child->handle_)) == item->CtlID) {
                // This can arrive while the child's window is still being created. It is found all
                // the same, because MainWndProc stores the handle with the first message.
                m.Result = child->Perform(CN_MEASUREITEM, m.WParam, m.LParam);
                return;
            }
    }
    InheritedMessage(m);
}

// --- Keys -------------------------------------------------------------------------------

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

// Answers true when the key has been used. A form with KeyPreview sees it first; then the
// control's own handler does, which can use it up by setting it to 0. A changed key is written
// back to WParam, so that the default processing gets the replacement.
bool TWinControl::DoKeyDown(TMessage& m) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyDown(m)) return true;
    if (!controlStyle_.Contains(csNoStdEvents)) {
        uint16_t key = uint16_t(m.WParam);
        KeyDown(key, KeyDataToShiftState(m.LParam));
        m.WParam = key;
        if (key == 0) return true;
    }
    return false;
}

// Follows the same path as DoKeyDown, with a character in place of the key code. An OnKeyPress
// handler that turns 'a' into 'A' makes an edit control insert 'A'.
bool TWinControl::DoKeyPress(TMessage& m) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(m)) return true;
    if (!controlStyle_.Contains(csNoStdEvents)) {
        char16_t ch = char16_t(m.WParam);
        KeyPress(ch);
        m.WParam = ch;
        if (ch == 0) return true;
    }
    return false;
}

bool TWinControl::DoKeyUp(TMessage& m) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyUp(m)) return true;
    if (!controlStyle_.Contains(csNoStdEvents)) {
        uint16_t key = uint16_t(m.WParam);
        KeyUp(key, KeyDataToShiftState(m.LParam));
        m.WParam = key;
        if (key == 0) return true;
    }
    return false;
}

// A key that has been used does not reach the default procedure, so an underlying system control
// does not act on it.
void TWinControl::WMKeyDown(TMessage& m) {
    if (!DoKeyDown(m)) InheritedMessage(m);
}

void TWinControl::WMSysKeyDown(TMessage& m) {
    if (!DoKeyDown(m)) InheritedMessage(m);
}

void TWinControl::WMKeyUp(TMessage& m) {
    if (!DoKeyUp(m)) InheritedMessage(m);
}

void TWinControl::WMSysKeyUp(TMessage& m) {
    if (!DoKeyUp(m)) InheritedMessage(m);
}

void TWinControl::WMChar(TMessage& m) {
    if (!DoKeyPress(m)) InheritedMessage(m);
}

// Decides before normal dispatch whether a key is a command. Result starts at 1, so an early
// return means the key was used. The form's shortcuts come first, then the application's, then the
// parents through CM_CHILDKEY and last the form's dialog keys. A final 0 lets the key arrive as an
// ordinary WM_KEYDOWN.
void TWinControl::CNKeyDown(TMessage& m) {
    m.Result = 1;
    // Moving the focus by keyboard shows where it is.
    if (const WORD key = WORD(m.WParam); key == VK_TAB || (key >= VK_LEFT && key <= VK_DOWN))
        Perform(WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    TCustomForm* form = GetParentForm(this);
    if (form && form->IsShortCut(m)) return;
    if (form != Application().MainForm() && Application().IsShortCut(m)) return;
    if (Perform(CM_CHILDKEY, m.WParam, LPARAM(this)) != 0) return;
    const UINT mask = DialogCodeMaskFor(WORD(m.WParam));
    // The form gets a dialog key only if the control claims it neither through CM_WANTSPECIALKEY
    // nor through its dialog code. For Tab the mask is DLGC_WANTTAB; a control that does not
    // answer that flag leaves Tab to the form.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, m.WParam, m.LParam) == 0 &&
        (Perform(WM_GETDLGCODE) & mask) == 0 && form && form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0)
        return;
    m.Result = 0;
}

// Releases are not intercepted; 0 lets them go on to WM_KEYUP.
void TWinControl::CNKeyUp(TMessage& m) { m.Result = 0; }

void TWinControl::CNChar(TMessage& m) {
    m.Result = 1;
    if (m.Msg == CN_SYSCHAR || (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
        // Accelerators: Alt+letter anywhere, the letter alone where the control takes no characters.
        if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0)
            return;
    }
    // Nobody took it as an accelerator, so the character goes on to the control as normal input.
    m.Result = 0;
}

// Climbs from parent to parent until one handles the key differently. LParam keeps naming the
// control where the key was pressed.
void TWinControl::CMChildKey(TMessage& m) {
    if (parent_) m.Result = parent_->Perform(CM_CHILDKEY, m.WParam, m.LParam);
}

void TWinControl::CMDialogKey(TMessage& m) { Broadcast(m); }

void TWinControl::CMDialogChar(TMessage& m) { Broadcast(m); }

// --- Focus -------------------------------------------------------------------------------

void TWinControl::SetTabStop(bool value) {
    if (tabStop_ == value) return;
    tabStop_ = value;
    if (handle_) {
        // An existing window has its style bit changed in place, so no new window is needed;
        // otherwise CreateParams sets the bit later.
        LONG style = GetWindowLongW(handle_, GWL_STYLE);
        SetWindowLongW(handle_, GWL_STYLE, value ? (style | WS_TABSTOP) : (style & ~LONG(WS_TABSTOP)));
    }
    Perform(CM_TABSTOPCHANGED);
}

int TWinControl::TabOrder() const {
    if (!parent_) return -1;
    const auto& list = parent_->tabList_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    // During loading the siblings may not all be there, and a position of 2 would be cut to the
    // end of a shorter list. The value therefore waits for Loaded.
    if (ComponentState().Contains(csLoading)) {
        pendingTabOrder_ = value;
        return;
    }
    UpdateTabOrder(value);
}

void TWinControl::UpdateTabOrder(int value) {
    if (!parent_) return;
    auto& list = parent_->tabList_;
    const int current = TabOrder();
    if (current < 0) return;
    const int count = int(list.size());
    // A negative or too large position means the last one.
    if (value < 0 || value >= count) value = count - 1;
    if (value == current) return;
    list.erase(list.begin() + current);
    // Erasing first makes value the final position: in a list of four, moving the entry at 0 to 2
    // leaves it at 2, behind two others.
    list.insert(list.begin() + value, this);
}

// Lists depth first: each control is followed by its own descendants before its next sibling
// comes. Entries are appended, so what the list already holds stays.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
    for (TWinControl* control : tabList_) {
        list.push_back(control);
        control->GetTabOrderList(list);
    }
}

// The form and each control on the way up to it must be visible and enabled, since a hidden or
// disabled parent keeps its children from taking keys too.
bool TWinControl::CanFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form || !form->Enabled() || !form->Visible()) return false;
    for (TWinControl* c = this; c != form; c = c->parent_)
        if (!c || !c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

// Inside a form the form moves the focus, so that it knows its active control. A control placed
// under a plain window has no form to ask and goes to the system.
void TWinControl::SetFocus() {
    if (TCustomForm* form = GetParentForm(this))
        form->FocusControl(this);
    else if (parentWindow_)
        ::SetFocus(Handle());
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = int(list.size());
    auto start = std::find(list.begin(), list.end(), current);
    // A current control that is not in the list, null included, starts one step outside. In a list
    // of five, going forward starts at 4 and tries 0 first; going backward starts at 0 and tries 4
    // first.
    int i = start == list.end() ? (goForward ? count - 1 : 0) : int(start - list.begin());
    const int first = i;
    // Goes round once and tests the starting place last, so that with no current control that
    // entry gets its turn too. With nothing suitable the result is null.
    do {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* candidate = list[size_t(i)];
        if (candidate != current && candidate->CanFocus() && (!checkTabStop || candidate->TabStop()) &&
            (!checkParent || candidate->parent_ == this))
            return candidate;
    } while (i != first);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // A search by tab stops goes through nested controls as well; one that ignores tab stops keeps
    // to this control's direct children.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

void TWinControl::SelectFirst() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    TWinControl* control = FindNextControl(nullptr, true, true, false);
    // If no tab stop can take the focus, any control that can will do. With neither, the form's
    // active control stays as it is.
    if (!control) control = FindNextControl(nullptr, true, false, false);
    if (control) form->SetActiveControl(control);
}

// The flag is true when the control leaves its parent, and false when it is just hidden or
// disabled and stays on the form.
void TWinControl::RemoveFocus(bool removing) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, removing);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

// Passes the form's change of focus down the tree, to window-less children as well.
void TWinControl::CMFocusChanged(TMessage& m) { Broadcast(m); }
