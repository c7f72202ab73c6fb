#pragma once
// On an X desktop that does not compose windows the screen holds the windows'
// own pixels, and Qt's windows have no background: a part of a window that is
// mapped or uncovered keeps what the screen showed there (a window that has
// just moved away from that place, pictured now in two places) until the
// program answers the server's expose and paints it, late when it is busy.
// With the window's picture as its background the server paints such a part
// itself, at once. The picture follows what the window shows.

#include <cstdint>

#include <QRegion>
#include <QSize>
#include <QWindow>

#include "platform/win/paint/Surface.h"

class TX11WindowPicture {
public:
    TX11WindowPicture() = default;
    ~TX11WindowPicture();
    TX11WindowPicture(const TX11WindowPicture&) = delete;
    TX11WindowPicture& operator=(const TX11WindowPicture&) = delete;

    // Whether pictures may be kept: on Qt's xcb platform.
    static bool OnX11();
    // Changed of Surface (all of it for a new window or size) becomes the
    // background of Window, on X without a compositing manager and for an
    // opaque window of depth 24. Shown: the window shows Changed already (it
    // was just flushed), whose pixels the server copies; else they are sent
    // from Surface and painted wherever the server shows the window.
    void Update(WId window, const TSurface& surface, const QRegion& changed, bool shown);
    // The window goes or is made again: its background is freed.
    void Release();

private:
    bool Begin(WId window, QSize size);

    uint32_t window_ = 0;
    QSize size_;
    bool kept_ = false; // a picture is kept for window_ at size_
    uint32_t pixmap_ = 0;
    uint32_t gc_ = 0;
};
