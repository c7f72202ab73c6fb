#pragma once
// What a test window on the X server hears of its place and size (the window
// procedure RecordGeometry records it), and where it believes it is.

#include <utility>
#include <vector>

#include "platform/win/User.h"

struct THeardGeometry {
    std::vector<POINT> moves;
    std::vector<std::pair<int, int>> sizes;
};

inline THeardGeometry& Heard() {
    static THeardGeometry heard;
    return heard;
}

inline LRESULT RecordGeometry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOVE) Heard().moves.push_back({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (message == WM_SIZE) Heard().sizes.emplace_back(LOWORD(lParam), HIWORD(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}
