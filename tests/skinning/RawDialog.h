#pragma once
// A standard dialog ("#32770") of raw child windows for the dialog skinning's
// tests, and its dialog wrapper made as the provider makes it.
//
//   const HWND dialog = skinningtest::MakeRawDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {100, 100, 400, 300});
//   skinningtest::AddRawChild(dialog, u"BUTTON", u"确定", BS_PUSHBUTTON, {10, 10, 90, 35});
//   TacDialogWnd* wrapper = skinningtest::WrapRawDialog(dialog, &Manager());
//   ...
//   delete wrapper;  // before the window goes, or after: the wrapper knows

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/DialogClass.h"
#include "platform/win/window/Windows.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skins/WindowSkinningServices.h"

namespace skinningtest {

// A hidden "#32770" window at Bounds (outer rectangle, screen), captioned "对话框 标题".
inline HWND MakeRawDialog(DWORD style, DWORD exStyle, const TRect& bounds, const String& caption = u"对话框 标题") {
    return CreateDialogWindow(exStyle, caption, style & ~WS_VISIBLE, bounds, nullptr, nullptr, nullptr);
}

// A visible child window of a standard class at Bounds (client coordinates).
inline HWND AddRawChild(HWND dialog, const char16_t* cls, const String& text, DWORD style, const TRect& bounds,
                        DWORD exStyle = 0, int id = 0) {
    return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.Left, bounds.Top,
                           bounds.Width(), bounds.Height(), dialog, HMENU(uintptr_t(id)), nullptr, nullptr);
}

// Registers a window class of that name with the default procedure when the
// platform has none (a shell or common-control class it does not build).
inline void RegisterPlainWindowClass(const char16_t* name) {
    WNDCLASSW existing{};
    if (GetClassInfoW(nullptr, name, &existing)) return;
    WNDCLASSW cls{};
    cls.lpfnWndProc = &DefWindowProcW;
    cls.lpszClassName = name;
    RegisterClassW(&cls);
}

// The dialog wrapper on Dialog as the provider puts it there: section
// "DIALOG", no repaint, parameters read, the skin loaded.
inline TacDialogWnd* WrapRawDialog(HWND dialog, TsSkinManager* manager) {
    auto* wrapper = new TacDialogWnd(dialog, nullptr, manager, u"DIALOG", false);
    wrapper->InitParams();
    SendSkinCommandToWnd(dialog, SkinCmdSkinLoaded, LPARAM(manager));
    return wrapper;
}

} // namespace skinningtest
