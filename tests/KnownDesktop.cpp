/*
 * Brings the desktop back to one known state before each test, so that windows, held keys, capture
 * or queued messages left by one test do not reach the next. A listener registered with googletest
 * during static initialization calls RestoreKnownDesktop at every test start. The queue is emptied
 * last, because the steps before it can queue messages themselves.
 */
#include "KnownDesktop.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"

namespace {

constexpr std::pair<int, TDesktopButton> kButtons[] = {{VK_LBUTTON, TDesktopButton::Left},
                                                       {VK_RBUTTON, TDesktopButton::Right},
                                                       {VK_MBUTTON, TDesktopButton::Middle},
                                                       {VK_XBUTTON1, TDesktopButton::X1},
                                                       {VK_XBUTTON2, TDesktopButton::X2}};

bool IsButton(int vk) {
    for (const auto& [key, _] : kButtons)
        if (key == vk) return true;
    return false;
}

// The down state is the top bit of a signed SHORT, hence the test for a negative value.
bool Down(int vk) { return GetAsyncKeyState(vk) < 0; }
bool Toggled(int vk) { return GetAsyncKeyState(vk) & 1; }

void DestroyTopLevelWindows() {
    // Handles are collected first and destroyed afterwards; destroying an owner also destroys the
    // windows it owns, so a later handle may already be gone.
    std::vector<HWND> tops;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM list) { return reinterpret_cast<std::vector<HWND>*>(list)->push_back(h), TRUE; },
        LPARAM(&tops));
    for (HWND h : tops)
        if (IsWindow(h)) DestroyWindow(h);
}

void ReleaseKeysAndButtons(POINT pointer) {
    for (const auto& [vk, button] : kButtons)
        if (Down(vk)) DesktopMouseButton(button, false, pointer);
    for (int vk = 1; vk < 256; ++vk) {
        if (IsButton(vk)) continue;
        if (Down(vk)) DesktopKey(UINT(vk), false);
        if (Toggled(vk)) { // a press turns the toggle off again
            DesktopKey(UINT(vk), true);
            DesktopKey(UINT(vk), false);
        }
    }
}

void ShowTheCursor() {
    // ShowCursor returns the new count: from 2 the first call gives 3 and three hides end at 0,
    // the lowest count that shows the cursor.
    int count = ShowCursor(TRUE);
    while (count > 0) count = ShowCursor(FALSE);
    while (count < 0) count = ShowCursor(TRUE);
}

void TakeQueuedMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW leaves WM_PAINT queued while the window has an update region, so without
        // validating it this loop would not end.
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    }
    GetQueueStatus(QS_ALLINPUT); // nothing counts as new for the next test
}

class TKnownDesktopListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { RestoreKnownDesktop(); }
};

[[maybe_unused]] const bool installed = [] {
    // The listener list takes ownership and deletes the listener.
    testing::UnitTest::GetInstance()->listeners().Append(new TKnownDesktopListener);
    return true;
}();

} // namespace

void RestoreKnownDesktop() {
    DestroyTopLevelWindows();
    ReleaseCapture();
    DestroyCaret();
    const POINT origin{0, 0};
    ReleaseKeysAndButtons(origin);
    // The keyboard counts as used last, so a form shows its focus marks
    // unless the test itself uses the mouse.
    DesktopKey(VK_SHIFT, true);
    DesktopKey(VK_SHIFT, false);
    DesktopMouseLeave(origin);
    DesktopActivate(nullptr);
    ShowTheCursor();
    TakeQueuedMessages();
}
