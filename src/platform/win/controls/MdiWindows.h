#pragma once
// Multiple documents: a frame window holds a client window of class
// "MDICLIENT" whose children are the document windows (WS_EX_MDICHILD). The
// client makes, activates, arranges, maximizes and lists them; the frame's
// procedure passes what it does not handle to DefFrameProcW, a document's to
// DefMDIChildProcW, which keep frame, client and documents together:
//
//   CLIENTCREATESTRUCT ccs{windowMenu, 0xFF00};
//   client = CreateWindowExW(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
//                            0, 0, 0, 0, frame, nullptr, nullptr, &ccs);
//   MDICREATESTRUCTW mcs{u"Document", u"Untitled", nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
//                        CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
//   HWND document = HWND(SendMessageW(client, WM_MDICREATE, 0, LPARAM(&mcs)));
//
// The client's messages: WM_MDICREATE (answers the new window, active once shown),
// WM_MDIDESTROY, WM_MDIACTIVATE (wParam: the child; each child concerned
// hears WM_MDIACTIVATE with wParam the child losing and lParam the child
// gaining), WM_MDIGETACTIVE (*lParam BOOL: maximized), WM_MDINEXT,
// WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDITILE, WM_MDICASCADE, WM_MDIICONARRANGE,
// WM_MDISETMENU (wParam the frame's menu, lParam the window menu, null keeps
// either; answers the frame's menu before), WM_MDIREFRESHMENU and
// WM_MDICALCCHILDSCROLL.
//
// A maximized document fills the client area, its frame and caption outside
// it; its icon and its minimize, restore and close buttons go into the
// frame's menu bar. The window menu lists the visible documents after a
// separator, "&1 title" to "&9 title", the active one checked, with their
// windows' identifiers (idFirstChild on, in the order they were made); with
// more than nine the active one takes the ninth place when it lies beyond,
// and a last entry, "more windows", opens a dialog listing them all, whose
// choice becomes the active document. The client
// shows scroll bars while documents lie outside it. While a document is
// maximized the frame's caption is its own title followed by the document's
// in brackets ("Frame - [Document]"); the frame's text set meanwhile is kept
// as its own title. A double click on a document's caption maximizes it, or
// restores it when minimized or maximized.

#include "platform/win/User.h"

// The client's style: a document keeps every style it is made with; without
// it a document is always visible with a caption, sizing frame, window menu
// and both boxes, keeping only WS_MINIMIZE, WS_MAXIMIZE and its scroll bars.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// WM_MDITILE's wParam (WM_MDICASCADE's takes MDITILE_SKIPDISABLED and MDITILE_ZORDER).
constexpr UINT MDITILE_VERTICAL = 0x0000;   // side by side
constexpr UINT MDITILE_HORIZONTAL = 0x0001; // one above the other
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;
constexpr UINT MDITILE_ZORDER = 0x0004;

// The client's creation record (CREATESTRUCTW.lpCreateParams).
struct CLIENTCREATESTRUCT {
    HANDLE hWindowMenu;
    UINT idFirstChild;
};

// WM_MDICREATE's record; CW_USEDEFAULT places (x) and sizes (cx) the document
// like the client's next cascade step. The document's CREATESTRUCTW carries it.
struct MDICREATESTRUCTW {
    LPCWSTR szClass;
    LPCWSTR szTitle;
    HANDLE hOwner;
    int x, y, cx, cy;
    DWORD style;
    LPARAM lParam;
};

// The frame's default: the window menu's document entries and a maximized
// document's commands from the menu bar (WM_COMMAND), its caption state
// (WM_NCACTIVATE), the focus (to the client), the client filling the frame
// (WM_SIZE), the window menu's entries before it opens; the rest is DefWindowProcW's.
LRESULT DefFrameProcW(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// A document's default: activation by focus, click or showing, its maximized
// size, its state changes reported to the client, its close through
// WM_MDIDESTROY; the rest is DefWindowProcW's.
LRESULT DefMDIChildProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// For a message loop: Ctrl+F6 (with Shift, backwards) activates the next
// document, Ctrl+F4 closes the active one, as WM_SYSCOMMAND to it (SC_NEXTWINDOW,
// SC_PREVWINDOW, SC_CLOSE) when the key goes to a window of the client's frame.
// True when the message was such a key and is not to be dispatched.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
