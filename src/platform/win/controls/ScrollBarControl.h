#pragma once
// The "SCROLLBAR" class. With SBS_SIZEBOX or SBS_SIZEGRIP it is a size box: a
// small square, usually in a dialog's bottom-right corner, that sizes its
// top-level window when dragged, as the frame's bottom-right corner does. With
// SBS_SIZEGRIP it shows the grip's diagonal lines over the button face, with
// SBS_SIZEBOX alone the face only. It answers HTBOTTOMRIGHT to hit tests while
// its top-level window can be sized (thick frame, not maximized), HTCLIENT
// otherwise.
//
// Otherwise it is a scroll bar filling its client area, horizontal (SBS_HORZ)
// or vertical (SBS_VERT), keeping its values as the window's SB_CTL bar:
// SetScrollInfo and GetScrollInfo with SB_CTL and the SBM_ messages below read
// and change the same data, clamped alike (nc/ScrollBars.h). A press runs the
// scroll-bar tracker inside WM_LBUTTONDOWN until the release; the parent gets
// WM_HSCROLL / WM_VSCROLL with lParam the control, and changes the position
// itself. The arrow keys, Page Up / Down, Home and End send the same codes.
// The frame painter draws it (nc/CurrentFramePainter.h).
//
//   CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, w - 16, h - 16, 16, 16,
//                   dialog, nullptr, nullptr, nullptr);
//   const HWND bar = CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 17, 200,
//                                    form, nullptr, nullptr, nullptr);
//   SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 40, 0};
//   SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&si));

#include "platform/win/Types.h"

// The scroll-bar control's size-box styles.
inline constexpr DWORD SBS_SIZEBOXTOPLEFTALIGN = 0x0002;
inline constexpr DWORD SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x0004;
inline constexpr DWORD SBS_SIZEBOX = 0x0008;
inline constexpr DWORD SBS_SIZEGRIP = 0x0010;

// The scroll-bar control's messages.
inline constexpr UINT SBM_SETPOS = 0x00E0;         // wParam position, lParam redraw; answers the previous position
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;       // wParam min, lParam max; answers the previous position
inline constexpr UINT SBM_GETRANGE = 0x00E3;       // wParam LPINT min, lParam LPINT max
inline constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;  // wParam ESB_ bits; answers whether they changed
inline constexpr UINT SBM_SETRANGEREDRAW = 0x00E6; // as SBM_SETRANGE, redrawn
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;  // wParam redraw, lParam SCROLLINFO*; answers the position
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;  // lParam SCROLLINFO*
inline constexpr UINT SBM_GETSCROLLBARINFO = 0x00EB; // lParam SCROLLBARINFO*

LRESULT ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
