#pragma once
// The "SCROLLBAR" class in its size-box form: a small square, usually in a
// dialog's bottom-right corner, that sizes its top-level window when dragged,
// as the frame's bottom-right corner does. With SBS_SIZEGRIP it shows the
// grip's diagonal lines over the button face, with SBS_SIZEBOX alone the face
// only. It answers HTBOTTOMRIGHT to hit tests while its top-level window can
// be sized (thick frame, not maximized), HTCLIENT otherwise. A scroll-bar
// control of the other styles is a plain window: the bars themselves are not
// built.
//
//   CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, w - 16, h - 16, 16, 16,
//                   dialog, nullptr, nullptr, nullptr);

#include "platform/win/Types.h"

// The scroll-bar control's size-box styles.
inline constexpr DWORD SBS_SIZEBOXTOPLEFTALIGN = 0x0002;
inline constexpr DWORD SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x0004;
inline constexpr DWORD SBS_SIZEBOX = 0x0008;
inline constexpr DWORD SBS_SIZEGRIP = 0x0010;

LRESULT ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
