#pragma once
// What the tests on a real X server share: settling the window system's and
// Qt's event loops until something holds, and grabbing what the screen shows.

#include <chrono>
#include <functional>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/win/backend/qttest/OffscreenDesktop.h"

// Settles both event loops until Done holds. The deadline only ends a wait
// for what never comes: a loaded machine may take seconds to deliver an event.
inline bool SettleUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        SettleDesktop();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline QImage GrabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
