#pragma once
// The message box: a modal dialog with an icon, a text and push buttons whose
// ids are the answers (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES,
// IDNO).
//
// The box is owned by Owner's top-level window and placed centred on it, or
// on the work area of its monitor when it is hidden or minimized (the primary
// monitor without an owner), unless a creation hook (WH_CBT) moved it while
// it was made: that position is kept. Until it is answered, the owner and every other
// visible window of the calling thread are disabled (whatever the modality
// flag says), and exactly those are enabled again afterwards. While it waits
// for input, the owner hears WM_ENTERIDLE (MSGF_DIALOGBOX, the box).
//
// Keys: Enter answers the focused button (at first the MB_DEFBUTTONn one),
// Tab and the arrows move between the buttons, a button's mnemonic (a plain
// letter or Alt with it) answers that button; Escape and the close box answer
// IDCANCEL where a Cancel button exists and IDOK where OK stands alone, and
// nothing otherwise. A null Caption is the window system's "Error" text.
//
// MB_HELP adds a 帮助 button after the others (F1 does the same as it): it
// asks for help and leaves the box up. The help goes to the callback of
// MessageBoxIndirectW when there is one, else to the owner as WM_HELP, both
// with a HELPINFO on the box (HELPINFO_WINDOW, the box's handle, id 0, the
// help context, the pointer's screen position).
//
// The owner must be a window of the calling thread; the framework's service
// brings boxes asked for on other threads to the GUI thread. Answers 0 for an
// unknown button set (ERROR_INVALID_PARAMETER), and when the box is destroyed
// or WM_QUIT ends it without an answer to give.

#include "platform/win/Types.h"

// The style's icon is the module's own: LoadIconW(hInstance, lpszIcon).
constexpr UINT MB_USERICON = 0x00000080;

constexpr int HELPINFO_WINDOW = 0x0001;
constexpr int HELPINFO_MENUITEM = 0x0002;

// What help is asked for (WM_HELP's lParam, a message box's callback).
struct HELPINFO {
    UINT cbSize;
    int iContextType; // HELPINFO_WINDOW or HELPINFO_MENUITEM
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos; // screen coordinates
};
using LPHELPINFO = HELPINFO*;
using MSGBOXCALLBACK = void (*)(LPHELPINFO helpInfo);

struct MSGBOXPARAMSW {
    UINT cbSize; // sizeof(MSGBOXPARAMSW)
    HWND hwndOwner;
    HINSTANCE hInstance; // where MB_USERICON finds lpszIcon
    LPCWSTR lpszText;
    LPCWSTR lpszCaption;
    DWORD dwStyle;
    LPCWSTR lpszIcon;
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback;
    DWORD dwLanguageId; // the texts are the program's own: not used
};

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// MessageBoxW with its parameters in a record, a module's icon and help.
// Answers 0 (ERROR_INVALID_PARAMETER) without a record or with another
// cbSize, as for an unknown button set.
int MessageBoxIndirectW(const MSGBOXPARAMSW* params);
