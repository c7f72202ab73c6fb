/*
 * Picks the control whose hint is due, waits out the pause and shows the text in a popup.
 * MouseMessage records the target and starts a timer; TimerExpired then runs ShowHint, which lets
 * the control and the application change or refuse the hint, or HideHint. Both phases share one
 * timer, so starting one replaces the other. hintControl_, cursorRect_ and hintActive_ carry the
 * state between calls, and CancelHint returns to idle. hintControl_ is a plain pointer, so
 * ControlDestroyed must hear of a control before it goes.
 */
#include "platform/ui/Hints.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

RTL_PUBLISHED_NONE(THintWindow);

namespace {

// Inside the one-pixel border, around the text.
constexpr int kTextMargin = 2;
// Counted in CalcHintRect, which sizes the whole window, but not in Paint, whose client area
// already lies inside the border.
constexpr int kBorder = 1;
constexpr UINT_PTR kHintTimer = 1;

TClass hintWindowClass = nullptr;

TRect Offset(TRect r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// The control whose hint shows for Control: itself or the nearest parent with ShowHint.
TControl* HintControlOf(TControl* control) {
    while (control && !control->ShowHint()) control = control->Parent();
    return control;
}

// The hint of the control or of its nearest parent that has one.
String HintOf(TControl* control) {
    // The search starts at the control that has ShowHint, so the text of a child without ShowHint
    // is never used.
    for (; control; control = control->Parent())
        if (!control->Hint().empty()) return control->Hint();
    return String();
}

// How far below the pointer's hot spot the cursor reaches: the hint starts there.
int CursorHeightBelowHotSpot() {
    // A 32-pixel cursor with its hot spot at row 10 gives 22. Without icon information the full
    // height stands.
    int height = GetSystemMetrics(SM_CYCURSOR);
    ICONINFO info{};
    if (HCURSOR cursor = GetCursor(); cursor && GetIconInfo(HICON(cursor), &info)) {
        height -= int(info.yHotspot);
        // GetIconInfo hands out copies of both bitmaps, which the caller must delete; a monochrome
        // cursor has no colour bitmap.
        if (info.hbmMask) DeleteObject(ToGdiObject(info.hbmMask));
        if (info.hbmColor) DeleteObject(ToGdiObject(info.hbmColor));
    }
    return std::max(height, 0);
}

} // namespace

String GetShortHint(const String& hint) {
    const size_t bar = hint.find(u'|');
    return bar == String::npos ? hint : hint.substr(0, bar);
}

String GetLongHint(const String& hint) {
    // Only the first bar splits: "a|b|c" gives "b|c".
    const size_t bar = hint.find(u'|');
    return bar == String::npos ? hint : hint.substr(bar + 1);
}

TClass HintWindowClass() { return hintWindowClass ? hintWindowClass : THintWindow::StaticClass(); }

// A window of the former class stays until ShowHint asks WindowOfClass for the new one.
void SetHintWindowClass(TClass value) { hintWindowClass = value; }

// --- THintWindow -------------------------------------------------------------------

UI_MESSAGE_MAP(THintWindow, t) { t.On<&THintWindow::WMNCHitTest>(WM_NCHITTEST); }

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    SetColor(clInfoBk);
    SetFont(Screen().HintFont());
    Canvas()->SetFont(Screen().HintFont());
    Canvas()->Brush()->SetStyle(bsClear);
}

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Assigned rather than added, so that none of the base class's style bits, such as those of a
    // child window, remain.
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    params.WndParent = nullptr;
    params.WindowClass.style |= CS_SAVEBITS;
}

// Windows then offers the pointer to the windows of the same thread that lie below.
void THintWindow::WMNCHitTest(TMessage& m) { m.Result = HTTRANSPARENT; }

TRect THintWindow::CalcHintRect(int maxWidth, const String& hint, void*) {
    TRect r{0, 0, maxWidth, 0};
    String text = hint;
    // DT_CALCRECT only measures. The other flags must match those in Paint, or the text would wrap
    // differently from the size computed here. A text of 80 by 15 gives a window of 86 by 21.
    Canvas()->TextRect(r, text, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    const int frame = 2 * (kBorder + kTextMargin);
    return {0, 0, r.Right + frame, r.Bottom + frame};
}

void THintWindow::ActivateHint(TRect rect, const String& hint) {
    SetCaption(hint);
    rect = KeepInWorkArea(rect);
    SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // A window already showing at the same size would otherwise keep the former text.
    Invalidate();
}

void THintWindow::ActivateHintData(TRect rect, const String& hint, void*) { ActivateHint(rect, hint); }

TRect THintWindow::KeepInWorkArea(TRect rect) {
    // The work area's origin need not be the desktop's (0, 0): each side is
    // compared with the work area's own edge, the far ones first so that a
    // hint larger than the work area keeps its top-left corner visible.
    POINT pointer;
    GetCursorPos(&pointer);
    const TRect area = Screen().MonitorFromPoint({pointer.x, pointer.y}, mdNearest)->WorkareaRect();
    // With a work area from 0 to 1920, a hint 100 wide at 1900 moves to 1820; one 2000 wide moves
    // to 0.
    const int dx = std::max(area.Left, std::min(rect.Left, area.Right - rect.Width())) - rect.Left;
    const int dy = std::max(area.Top, std::min(rect.Top, area.Bottom - rect.Height())) - rect.Top;
    return Offset(rect, dx, dy);
}

bool THintWindow::IsHintMsg(const MSG& msg) {
    const UINT m = msg.message;
    // Plain moves in a client area are left out by the strict comparison, since MouseMessage
    // judges those; moves over a non-client area do count.
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK) || m == WM_COMMAND || m == CM_ACTIVATE ||
           m == CM_DEACTIVATE || m == CM_APPKEYDOWN || m == CM_APPSYSCOMMAND;
}

void THintWindow::Paint() {
    TRect r = ClientRect();
    r.Left += kTextMargin;
    r.Top += kTextMargin;
    r.Right -= kTextMargin;
    r.Bottom -= kTextMargin;
    String text = Caption();
    Canvas()->Font()->SetColor(Screen().HintFont()->Color());
    Canvas()->TextRect(r, text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// --- THintManager ------------------------------------------------------------------

THintManager::THintManager(TApplication& application) : application_(application) {}

THintManager::~THintManager() { DeallocateHWnd(timerWindow_); }

void THintManager::MouseMessage(TControl* control, const TMessage& message) {
    TMessage move = message;
    const TPoint pointer = control->ClientToScreen(TWMMouse(move).Pos());
    TControl* target = HintControlOf(FindDragTarget(pointer, true));
    if (!target) return CancelHint();
    // Until the hint shows, cursorRect_ is empty, so each move starts the pause afresh. After
    // HideHint on a timeout it stays set, so the hint does not come back while the pointer remains
    // inside.
    if (target == hintControl_ && cursorRect_.Contains(pointer)) return;
    HideHint();
    if (!window_) WindowOfClass(HintWindowClass()); // its IsHintMsg decides from now on
    int pause = hintActive_ ? application_.HintShortPause() : application_.HintPause();
    // The control may change the pause through the pointer; a negative value means no timer is
    // started.
    target->Perform(CM_HINTSHOWPAUSE, WPARAM(hintActive_), LPARAM(&pause));
    hintControl_ = target;
    cursorRect_ = {};
    if (pause >= 0)
        StartTimer(pause, TTimerMode::Show);
    else
        StopTimer();
}

bool THintManager::IsHintMsg(const MSG& msg) {
    if (!hintControl_ || !window_ || !window_->IsHintMsg(msg)) return false;
    CancelHint();
    return true;
}

void THintManager::CancelHint() {
    if (!hintControl_) return;
    HideHint();
    hintControl_ = nullptr;
    hintActive_ = false;
    StopTimer();
}

void THintManager::ControlDestroyed(TControl* control) {
    if (control == hintControl_) CancelHint();
}

void THintManager::ShowHint() {
    // Cleared first, so that a refused hint leaves the next one waiting the full pause.
    hintActive_ = false;
    POINT p;
    GetCursorPos(&p);
    const TPoint pointer{p.x, p.y};
    THintInfo info;
    const bool stillThere = application_.ShowHint() && hintControl_ &&
                            hintControl_ == HintControlOf(FindDragTarget(pointer, false));
    if (stillThere) {
        TControl* control = hintControl_;
        const TPoint origin = control->ClientOrigin();
        const TPoint parentOrigin = control->Parent() ? control->Parent()->ClientOrigin() : TPoint{};
        info.HintControl = control;
        info.HintWindowClass = HintWindowClass();
        info.HintPos = {pointer.X, pointer.Y + CursorHeightBelowHotSpot()};
        info.HintMaxWidth = Screen().Width();
        info.HintColor = application_.HintColor();
        // BoundsRect is relative to the parent. A borderless control at 10 to 60 in a parent whose
        // origin is 100 has origin 110, giving 0 to 50.
        info.CursorRect = Offset(control->BoundsRect(), parentOrigin.X - origin.X, parentOrigin.Y - origin.Y);
        info.CursorPos = control->ScreenToClient(pointer);
        info.HideTimeout = application_.HintHidePause();
        info.HintStr = GetShortHint(HintOf(control));
        // Zero from the control allows the hint; OnShowHint is asked only then and can still
        // refuse through canShow.
        bool canShow = control->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
        if (canShow && application_.OnShowHint) application_.OnShowHint(info.HintStr, canShow, info);
        // The handlers may have cancelled the hint or freed its control.
        hintActive_ = canShow && hintControl_ == control;
        if (hintActive_ && !info.HintStr.empty()) {
            THintWindow& window = WindowOfClass(info.HintWindowClass);
            window.SetColor(info.HintColor);
            const TRect size = window.CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
            window.ActivateHintData(Offset(size, info.HintPos.X, info.HintPos.Y), info.HintStr, info.HintData);
            // Read again because the handlers have run since the first reading and may have moved
            // the control.
            const TPoint shownOrigin = control->ClientOrigin();
            cursorRect_ = Offset(info.CursorRect, shownOrigin.X, shownOrigin.Y);
            // A reshow takes the place of the hide timer: ShowHint runs again and decides whether
            // the hint stays.
            if (info.ReshowTimeout > 0)
                StartTimer(info.ReshowTimeout, TTimerMode::Show);
            else
                StartTimer(info.HideTimeout, TTimerMode::Hide);
            return;
        }
    }
    // Reached when the pointer has left, the hint was refused or its text is empty.
    if (info.ReshowTimeout > 0)
        StartTimer(info.ReshowTimeout, TTimerMode::Show);
    else
        CancelHint();
}

void THintManager::HideHint() {
    // HandleAllocated comes first so that hiding does not create a window.
    if (window_ && window_->HandleAllocated() && IsWindowVisible(window_->Handle()))
        ShowWindow(window_->Handle(), SW_HIDE);
}

THintWindow& THintManager::WindowOfClass(TClass cls) {
    if (!cls || !cls->InheritsFrom(THintWindow::StaticClass())) cls = THintWindow::StaticClass();
    // The class must match exactly; a descendant is not reused. A change of class destroys the old
    // window, so references returned earlier end there.
    if (!window_ || window_->ClassType() != cls) {
        window_.reset();
        window_.reset(static_cast<THintWindow*>(cls->CreateComponent(nullptr)));
    }
    return *window_;
}

void THintManager::StartTimer(int ms, TTimerMode mode) {
    if (!timerWindow_)
        timerWindow_ = AllocateHWnd([this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_TIMER) return std::nullopt;
            TimerExpired();
            return 0;
        });
    timerMode_ = mode;
    // The same window and timer number replace a pending timer instead of adding a second one.
    if (SetTimer(timerWindow_, kHintTimer, UINT(ms), nullptr) == 0) CancelHint();
}

void THintManager::StopTimer() {
    if (timerWindow_) KillTimer(timerWindow_, kHintTimer);
}

void THintManager::TimerExpired() {
    // Window timers repeat, so this makes them fire once. It must precede ShowHint, which may
    // start the next timer.
    StopTimer();
    if (timerMode_ == TTimerMode::Hide)
        HideHint();
    else
        ShowHint();
}
