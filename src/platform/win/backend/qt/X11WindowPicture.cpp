#include "platform/win/backend/qt/X11WindowPicture.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "platform/win/backend/qt/DesktopManagers.h"

namespace {

#if QT_CONFIG(xcb)
// Our pixels as they lie in memory (0xAARRGGBB words) are the server's own
// for a window of depth 24 kept in 32 bits a pixel, least significant byte first.
bool ServerTakesOurPixels(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == 24) return formats.data->bits_per_pixel == 32;
    return false;
}

uint8_t DepthOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const uint8_t depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    return depth;
}

// Sends the rectangle's pixels in requests the server accepts (its limit counts 4-byte words).
void PutPixels(xcb_connection_t* connection, uint32_t pixmap, uint32_t gc, const TSurface& surface, const QRect& r) {
    constexpr uint32_t kPutImageHeader = 24;
    const uint32_t limit = xcb_get_maximum_request_length(connection) * 4 - kPutImageHeader;
    const uint32_t rowBytes = uint32_t(r.width()) * 4;
    const int rowsAtOnce = int(std::max<uint32_t>(1, limit / rowBytes));
    std::vector<uint32_t> rows;
    for (int top = r.top(); top <= r.bottom(); top += rowsAtOnce) {
        const int count = std::min(rowsAtOnce, r.bottom() + 1 - top);
        rows.resize(size_t(r.width()) * size_t(count));
        for (int y = 0; y < count; ++y)
            std::copy_n(surface.Row(top + y) + r.left(), r.width(), rows.begin() + ptrdiff_t(y) * r.width());
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(r.width()), uint16_t(count),
                      int16_t(r.left()), int16_t(top), 0, 24, rowBytes * uint32_t(count),
                      reinterpret_cast<const uint8_t*>(rows.data()));
    }
}
#endif

} // namespace

TX11WindowPicture::~TX11WindowPicture() { Release(); }

bool TX11WindowPicture::OnX11() { return QGuiApplication::platformName() == u"xcb"; }

void TX11WindowPicture::Release() {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = QtXcbConnection();
    if (connection && pixmap_) {
        xcb_free_gc(connection, gc_);
        xcb_free_pixmap(connection, pixmap_);
    }
#endif
    window_ = pixmap_ = gc_ = 0;
    size_ = {};
    kept_ = false;
}

// Whether a picture is kept for Window at Size, made anew when either changed.
bool TX11WindowPicture::Begin(WId window, QSize size) {
#if QT_CONFIG(xcb)
    if (uint32_t(window) == window_ && size == size_) return kept_;
    Release();
    window_ = uint32_t(window);
    size_ = size;
    xcb_connection_t* connection = OnX11() ? QtXcbConnection() : nullptr;
    if (!connection || size.isEmpty() || !ServerTakesOurPixels(connection) || X11CompositingManagerRuns() || DepthOf(connection, window_) != 24)
        return false;
    pixmap_ = xcb_generate_id(connection);
    xcb_create_pixmap(connection, 24, pixmap_, window_, uint16_t(size.width()), uint16_t(size.height()));
    gc_ = xcb_generate_id(connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(connection, gc_, pixmap_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    kept_ = true;
    return true;
#else
    (void)window;
    (void)size;
    return false;
#endif
}

void TX11WindowPicture::Update(WId window, const TSurface& surface, const QRegion& changed, bool shown) {
#if QT_CONFIG(xcb)
    const QRect all(0, 0, surface.width, surface.height);
    const bool fresh = uint32_t(window) != window_ || all.size() != size_;
    if (!Begin(window, all.size())) return;
    const QRegion region = fresh ? QRegion(all) : changed & all;
    if (region.isEmpty()) return;
    xcb_connection_t* connection = QtXcbConnection();
    for (const QRect& r : region) {
        // Parts of a shown window that others cover are not copied: they keep
        // an older picture of their own until the program paints them.
        if (shown && !fresh)
            xcb_copy_area(connection, window_, pixmap_, gc_, int16_t(r.left()), int16_t(r.top()), int16_t(r.left()),
                          int16_t(r.top()), uint16_t(r.width()), uint16_t(r.height()));
        else
            PutPixels(connection, pixmap_, gc_, surface, r);
    }
    // Set after the drawing: what is drawn into a background already set need not reach the window.
    xcb_change_window_attributes(connection, window_, XCB_CW_BACK_PIXMAP, &pixmap_);
    // A window the window manager has mapped since shows its picture now.
    if (!shown)
        for (const QRect& r : region)
            xcb_clear_area(connection, 0, window_, int16_t(r.left()), int16_t(r.top()), uint16_t(r.width()),
                           uint16_t(r.height()));
#else
    (void)window;
    (void)surface;
    (void)changed;
    (void)shown;
#endif
}
