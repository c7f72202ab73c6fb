// The entries this layer implements, answered by name as those of "user32"
// (and "imm32" for the input method, "dwmapi" for the desktop's composition).

#include "platform/rtl/SystemModules.h"
#include "platform/win/User.h"
#include "platform/win/toplevel/Composition.h"

namespace {

// Makes the table's string and the function's address from one word, so the two cannot drift apart
// and a misspelt name does not compile: ENTRY(IsWindow) becomes the string "IsWindow" beside the
// address of IsWindow. It gives no condition, which is why UpdateLayeredWindow, the one entry that
// has one, is written out in full below.
#define ENTRY(name) TSystemEntry{#name, SystemEntryAddress(&name)}

// Answered only while the desktop shows per-pixel alpha as translucency: a
// program that finds the entry may rely on layered windows looking as it meant.
bool TranslucencyShows() { return Presenter()->ShowsTranslucentTopLevels(); }

// The lambda runs once, while this unit's static variables are initialized, and the constant
// exists to give it a place to run. The language fixes no order between the static initializers of
// different source files, so RegisterSystemModule must work even when its own file's have not run
// yet. A linker taking objects from a static library leaves out one that nothing refers to,
// initializers included; the empty function at the end prevents that and has to stay referenced.
[[maybe_unused]] const bool registered = [] {
    // A new function of this layer can be found by name through this table once it has an entry
    // here; declaring it in a header is not enough. Names are spelled as exported, with the W
    // suffix where there is one: "CreateWindowExW" is listed, "CreateWindowEx" is not.
    // TranslucencyShows is handed over as a function and not called here, so the presenter is not
    // needed this early and the answer follows the one in use when the question is asked.
    RegisterSystemModule(
        u"user32",
        {ENTRY(RegisterClassW), ENTRY(RegisterClassExW), ENTRY(UnregisterClassW), ENTRY(GetClassInfoW),
         ENTRY(GetClassInfoExW), ENTRY(GetClassNameW), ENTRY(GetClassLongPtrW), ENTRY(SetClassLongPtrW),
         ENTRY(CreateWindowExW), ENTRY(DestroyWindow), ENTRY(IsWindow), ENTRY(GetDesktopWindow),
         ENTRY(CallWindowProcW), ENTRY(DefWindowProcW), ENTRY(GetWindowLongPtrW), ENTRY(SetWindowLongPtrW),
         ENTRY(GetWindowLongW), ENTRY(SetWindowLongW), ENTRY(SetWindowTextW), ENTRY(GetWindowTextW),
         ENTRY(GetWindowTextLengthW), ENTRY(GetDlgItem), ENTRY(GetDlgCtrlID), ENTRY(GetParent), ENTRY(SetParent),
         ENTRY(GetAncestor), ENTRY(GetWindow), ENTRY(GetTopWindow), ENTRY(IsChild), ENTRY(EnumChildWindows),
         ENTRY(EnumThreadWindows), ENTRY(EnumWindows), ENTRY(WindowFromPoint), ENTRY(ChildWindowFromPoint),
         ENTRY(ChildWindowFromPointEx), ENTRY(GetWindowRect), ENTRY(GetClientRect), ENTRY(ClientToScreen),
         ENTRY(ScreenToClient), ENTRY(MapWindowPoints), ENTRY(SetWindowPos), ENTRY(MoveWindow), ENTRY(ShowWindow),
         ENTRY(IsWindowVisible), ENTRY(IsIconic), ENTRY(IsZoomed), ENTRY(GetWindowPlacement),
         ENTRY(SetWindowPlacement), ENTRY(PostMessageW), ENTRY(PostThreadMessageW), ENTRY(PostQuitMessage),
         ENTRY(RegisterWindowMessageW), ENTRY(SendMessageW), ENTRY(InSendMessage), ENTRY(GetMessageW),
         ENTRY(PeekMessageW), ENTRY(DispatchMessageW), ENTRY(TranslateMessage), ENTRY(WaitMessage),
         ENTRY(MsgWaitForMultipleObjectsEx), ENTRY(GetQueueStatus), ENTRY(GetMessagePos), ENTRY(GetMessageTime),
         ENTRY(SetTimer), ENTRY(KillTimer), ENTRY(SetActiveWindow), ENTRY(GetActiveWindow),
         ENTRY(SetForegroundWindow), ENTRY(GetForegroundWindow), ENTRY(SetFocus), ENTRY(GetFocus),
         ENTRY(EnableWindow), ENTRY(IsWindowEnabled), ENTRY(SetCapture), ENTRY(ReleaseCapture), ENTRY(GetCapture),
         ENTRY(GetCursorPos), ENTRY(SetCursorPos), ENTRY(LoadCursorW), ENTRY(SetCursor), ENTRY(GetCursor),
         ENTRY(ShowCursor), ENTRY(GetKeyState), ENTRY(GetAsyncKeyState), ENTRY(GetKeyboardState),
         ENTRY(SetKeyboardState), ENTRY(CreateCaret), ENTRY(DestroyCaret), ENTRY(ShowCaret), ENTRY(HideCaret),
         ENTRY(SetCaretPos), ENTRY(GetCaretPos), ENTRY(GetCaretBlinkTime), ENTRY(SetCaretBlinkTime),
         ENTRY(InvalidateRect), ENTRY(InvalidateRgn), ENTRY(ValidateRect), ENTRY(ValidateRgn),
         ENTRY(GetUpdateRect), ENTRY(GetUpdateRgn), ENTRY(UpdateWindow), ENTRY(RedrawWindow),
         ENTRY(LockWindowUpdate), ENTRY(BeginPaint), ENTRY(EndPaint), ENTRY(ScrollWindowEx), ENTRY(ScrollWindow),
         ENTRY(ToAscii), ENTRY(ToUnicode), ENTRY(MapVirtualKeyW), ENTRY(SetScrollInfo), ENTRY(GetScrollInfo),
         ENTRY(SetScrollPos), ENTRY(GetScrollPos), ENTRY(SetScrollRange), ENTRY(GetScrollRange),
         ENTRY(ShowScrollBar), ENTRY(EnableScrollBar), ENTRY(GetScrollBarInfo), ENTRY(SetWindowRgn),
         ENTRY(GetWindowRgn),
         ENTRY(SetLayeredWindowAttributes), ENTRY(GetLayeredWindowAttributes), ENTRY(AnimateWindow),
         TSystemEntry{"UpdateLayeredWindow", SystemEntryAddress(&UpdateLayeredWindow), &TranslucencyShows},
         ENTRY(MonitorFromPoint),
         ENTRY(MonitorFromRect), ENTRY(MonitorFromWindow), ENTRY(GetMonitorInfoW), ENTRY(EnumDisplayMonitors),
         ENTRY(CreateMenu), ENTRY(CreatePopupMenu), ENTRY(DestroyMenu), ENTRY(IsMenu), ENTRY(AppendMenuW),
         ENTRY(InsertMenuW), ENTRY(InsertMenuItemW), ENTRY(SetMenuItemInfoW), ENTRY(GetMenuItemInfoW),
         ENTRY(DeleteMenu), ENTRY(RemoveMenu), ENTRY(GetMenuItemCount), ENTRY(GetMenuItemID), ENTRY(GetSubMenu),
         ENTRY(GetMenuState), ENTRY(GetMenuStringW), ENTRY(EnableMenuItem), ENTRY(CheckMenuItem),
         ENTRY(SetMenuInfo), ENTRY(GetMenuInfo), ENTRY(SetMenu), ENTRY(GetMenu), ENTRY(DrawMenuBar),
         ENTRY(GetMenuItemRect), ENTRY(TrackPopupMenu), ENTRY(TrackPopupMenuEx), ENTRY(EndMenu),
         ENTRY(GetSystemMenu), ENTRY(LoadMenuW), ENTRY(SetWindowsHookExW), ENTRY(UnhookWindowsHookEx),
         ENTRY(CallNextHookEx)});
    // Registered under a module name of their own because Windows exports the input method
    // functions from imm32, and a program asks for them there.
    RegisterSystemModule(u"imm32", {ENTRY(ImmGetContext), ENTRY(ImmReleaseContext), ENTRY(ImmGetCompositionStringW),
                                    ENTRY(ImmSetCompositionWindow), ENTRY(ImmAssociateContext)});
    RegisterSystemModule(u"dwmapi", {ENTRY(DwmIsCompositionEnabled)});
    // The value carries no result of the registrations; it only completes the constant's
    // initializer.
    return true;
}();

#undef ENTRY

} // namespace

// Referenced from the window system's start so this file is always linked.
void LinkUser32Module() {}
