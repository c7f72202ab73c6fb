#pragma once
// Watches the popup-menu windows ("#32768") the calling thread makes while it
// lives: each one's screen position is noted as it is made, and OnOpen runs
// then (by default Escape is pressed, which the menu's loop takes to close it).
//
//   skinningtest::TPopupMenuWatch watch;
//   provider->DropSysMenu(100, 80);
//   ASSERT_EQ(watch.Opened(), (std::vector<TPoint>{{100, 80}}));

#include <functional>
#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

namespace skinningtest {

class TPopupMenuWatch {
public:
    TPopupMenuWatch();
    ~TPopupMenuWatch();
    TPopupMenuWatch(const TPopupMenuWatch&) = delete;
    TPopupMenuWatch& operator=(const TPopupMenuWatch&) = delete;

    // Where each popup window was placed, in the order they opened.
    const std::vector<TPoint>& Opened() const { return opened_; }
    std::function<void()> OnOpen;

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam);
    static TPopupMenuWatch* current_;
    TPopupMenuWatch* previous_;
    HHOOK hook_;
    std::vector<TPoint> opened_;
};

} // namespace skinningtest
