/*
 * Keeps a blended picture floating over the screen during a drag and puts back what it covers.
 * Three bitmaps of equal size share the work: picture_ holds the image with its alpha, background_
 * the screen content beneath it, and blendTarget_ the mix that goes to the screen. PrepareImage
 * has to come first, then ShowImage captures the background and draws, MoveTo shifts both, and
 * HideImage or EndImage restores the screen. background_ must match the screen under
 * imagePosition_ while the image is shown, so the order of restoring, moving and sampling matters
 * throughout.
 */
#include "treeview/DragImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeDrawing.h"

namespace {

// The screen DC for one step, released however the step ends.
class TScreenDc {
public:
    TScreenDc() : dc_(GetDC(nullptr)) {}
    ~TScreenDc() { ReleaseDC(nullptr, dc_); }
    // A copy would release the same DC twice.
    TScreenDc(const TScreenDc&) = delete;
    TScreenDc& operator=(const TScreenDc&) = delete;
    operator HDC() const noexcept { return dc_; }

private:
    HDC dc_;
};

std::unique_ptr<TBitmap> NewDragBitmap(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    // 32 bits per pixel leave a high byte for the alpha that BuildAlphaChannel writes.
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    return bitmap;
}

HDC BitmapDc(const std::unique_ptr<TBitmap>& bitmap) { return bitmap->Canvas()->Handle(); }

// Right and Bottom carry the width and height here, not edges, because the two copy methods hand
// them to BitBlt as extents. Such a rectangle must not be mixed with the edge-based Scroll and
// Clip.
TRect Strip(int x, int y, int width, int height) { return TRect{x, y, width, height}; }

} // namespace

// dx and dy say how far the background content shifts inside its bitmap, opposite to the image's
// own motion. Draw strips are uncovered by the move and Sample strips newly covered. For 100 by 50
// with dx = -10 and dy = 4, the image goes right and up: it uncovers the left 10 columns and a 90
// by 4 strip at (10, 46), and covers the right 10 columns and a 90 by 4 strip at (0, 0). On
// diagonal moves the strips of a pair meet without overlapping.
TDragScrollRects ComputeDragScrollRects(int width, int height, int dx, int dy) {
    const int p = std::abs(dx), q = std::abs(dy);
    const int w = width, h = height;
    TDragScrollRects r;
    r.Clip = TRect{0, 0, w, h};
    if (dx == 0) {
        r.Scroll = dy > 0 ? TRect{0, 0, w, h - q} : TRect{0, q, w, h};
        r.Sample2 = dy > 0 ? Strip(0, 0, w, q) : Strip(0, h - q, w, q);
        r.Draw2 = dy > 0 ? Strip(0, h - q, w, q) : Strip(0, 0, w, q);
    } else if (dy == 0) {
        r.Scroll = dx < 0 ? TRect{p, 0, w, h} : TRect{0, 0, w - p, h};
        r.Sample1 = dx < 0 ? Strip(w - p, 0, p, h) : Strip(0, 0, p, h);
        r.Draw1 = dx < 0 ? Strip(0, 0, p, h) : Strip(w - p, 0, p, h);
    } else if (dx < 0 && dy > 0) {
        r = {TRect{p, 0, w, h}, r.Clip, Strip(0, 0, w - p, q), Strip(w - p, 0, p, h), Strip(0, 0, p, h),
             Strip(p, h - q, w - p, q)};
    } else if (dx < 0) {
        r = {TRect{p, q, w, h}, r.Clip, Strip(0, h - q, w - p, q), Strip(w - p, 0, p, h), Strip(0, 0, p, h),
             Strip(p, 0, w - p, q)};
    } else if (dy > 0) {
        r = {TRect{0, 0, w - p, h - q}, r.Clip, Strip(0, 0, p, h), Strip(p, 0, w - p, q), Strip(0, h - q, w - p, q),
             Strip(w - p, 0, p, h)};
    } else {
        r = {TRect{0, q, w - p, h}, r.Clip, Strip(0, 0, p, h), Strip(p, h - q, w - p, q), Strip(0, 0, w - p, q),
             Strip(w - p, 0, p, h)};
    }
    return r;
}

TVTDragImage::TVTDragImage(TBaseViewTree* owner) : owner_(owner) {}

TVTDragImage::~TVTDragImage() { EndImage(); }

void TVTDragImage::PrepareImage(TBitmap* source, TPoint imagePosition, TPoint hotSpot) {
    const int width = source->Width(), height = source->Height();
    // Reference point for the first MoveTo, which shifts the image by the difference and so keeps
    // its offset from the hot spot.
    lastPosition_ = hotSpot;
    picture_ = NewDragBitmap(width, height);
    blendTarget_ = NewDragBitmap(width, height);
    background_ = NewDragBitmap(width, height);
    const HDC sourceDc = source->Canvas()->Handle();
    if (PreBias != 0)
        BlendRect(sourceDc, BitmapDc(picture_), TRect{0, 0, width, height}, TPoint{0, 0}, bkConstant, 255, PreBias);
    else BitBlt(BitmapDc(picture_), 0, 0, width, height, sourceDc, 0, 0, SRCCOPY);
    // Has to follow the copy above, which would overwrite the alpha bytes.
    BuildAlphaChannel(source, picture_.get());
    imagePosition_ = imagePosition;
    hidden_ = inDrag_ = prepared_ = true;
}

void TVTDragImage::BuildAlphaChannel(TBitmap* source, TBitmap* picture) const {
    const TDcBitmapBits from = DcBitmapBits(source->Canvas()->Handle());
    const TDcBitmapBits to = DcBitmapBits(picture->Canvas()->Handle());
    const bool keyed = KeyColor != clNone;
    const COLORREF key = ColorToRGB(KeyColor);
    // A COLORREF has red in its low byte and the bitmap pixel has blue there, so the outer bytes
    // are swapped: 0x0000FF becomes 0xFF0000.
    const uint32_t keyPixel = (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF);
    const int width = to.Width, height = std::abs(to.Height);
    const double extent = std::max(width, height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* sourceRow = ScanLineAddress(from.Bits, from.Width, from.Height, y);
        uint32_t* row = ScanLineAddress(to.Bits, to.Width, to.Height, y);
        for (int x = 0; x < width; ++x) {
            uint32_t alpha = 0;
            // Compares with the source rather than the picture, whose colours PreBias may have
            // changed. Key-coloured pixels keep alpha 0.
            if (!keyed || (sourceRow[x] & 0xFFFFFF) != keyPixel) {
                const double dx = (x - width / 2) / extent, dy = (y - height / 2) / extent;
                // Alpha falls off exponentially with the distance from the centre, measured
                // against the longer side. In a 100 by 100 image the centre gets 255, a pixel 10
                // away 255 * exp(-0.8), about 115, and one 50 away about 5.
                alpha = uint32_t(std::nearbyint(255 * std::exp(-8 * std::sqrt(dx * dx + dy * dy))));
            }
            row[x] = (row[x] & 0xFFFFFF) | alpha << 24;
        }
    }
}

void TVTDragImage::BlitImage(HDC dc) {
    const int width = background_->Width(), height = background_->Height();
    // Blending happens on a copy, so background_ stays free of the image for later restoring, and
    // the screen receives the finished mix in one transfer.
    BitBlt(BitmapDc(blendTarget_), 0, 0, width, height, BitmapDc(background_), 0, 0, SRCCOPY);
    const TBlendKind kind = FadeEdges || KeyColor != clNone ? bkMaster : bkConstant;
    BlendRect(BitmapDc(picture_), BitmapDc(blendTarget_), TRect{0, 0, width, height}, TPoint{0, 0}, kind, BlendAlpha,
              PostBias);
    BitBlt(dc, imagePosition_.X, imagePosition_.Y, width, height, BitmapDc(blendTarget_), 0, 0, SRCCOPY);
}

void TVTDragImage::ShowImage() {
    // Showing an image that is already visible would capture the image itself as background.
    if (!hidden_ || !inDrag_ || !prepared_) return;
    hidden_ = false;
    // Completes this thread's batched drawing before the screen is read.
    GdiFlush();
    TScreenDc screen;
    CopyScreenToBackground(screen, Strip(0, 0, background_->Width(), background_->Height()));
    BlitImage(screen);
}

void TVTDragImage::HideImage() {
    if (!IsShown()) return;
    hidden_ = true;
    TScreenDc screen;
    CopyBackgroundToScreen(screen, Strip(0, 0, background_->Width(), background_->Height()));
}

void TVTDragImage::EndImage() {
    // Must run before the bitmaps go, since restoring the screen needs background_.
    HideImage();
    inDrag_ = prepared_ = false;
    picture_.reset();
    blendTarget_.reset();
    background_.reset();
}

TRect TVTDragImage::ImageRect() const {
    if (!IsShown()) return TRect{};
    return TRect{imagePosition_.X, imagePosition_.Y, imagePosition_.X + background_->Width(),
                 imagePosition_.Y + background_->Height()};
}

TPoint TVTDragImage::MoveDelta(TPoint hotSpot) const {
    // Old minus new, the direction ScrollDC needs for the background: from (100, 80) to (110, 76)
    // gives (-10, 4). A constraint of 1 leaves horizontal movement only, 2 vertical only.
    TPoint delta{lastPosition_.X - hotSpot.X, lastPosition_.Y - hotSpot.Y};
    if (MoveConstraint == 1) delta.Y = 0;
    else if (MoveConstraint == 2) delta.X = 0;
    return delta;
}

bool TVTDragImage::MovesWith(TPoint hotSpot) const {
    const TPoint delta = MoveDelta(hotSpot);
    return IsShown() && (delta.X != 0 || delta.Y != 0);
}

void TVTDragImage::CopyScreenToBackground(HDC screen, const TRect& strip) {
    BitBlt(BitmapDc(background_), strip.Left, strip.Top, strip.Right, strip.Bottom, screen,
           imagePosition_.X + strip.Left, imagePosition_.Y + strip.Top, SRCCOPY);
}

void TVTDragImage::CopyBackgroundToScreen(HDC screen, const TRect& strip) {
    BitBlt(screen, imagePosition_.X + strip.Left, imagePosition_.Y + strip.Top, strip.Right, strip.Bottom,
           BitmapDc(background_), strip.Left, strip.Top, SRCCOPY);
}

bool TVTDragImage::MoveTo(TPoint hotSpot, bool force) {
    const TPoint delta = MoveDelta(hotSpot);
    const int dx = delta.X, dy = delta.Y;
    if (dx == 0 && dy == 0 && !force) return false;
    if (IsShown()) {
        const int width = background_->Width(), height = background_->Height();
        TScreenDc screen;
        // With a shift of a full width or height the old and new places share nothing worth
        // scrolling, so the whole background is exchanged. A forced move also comes here, letting
        // the tree repaint between restore and capture so that the new background holds current
        // content.
        if (std::abs(dx) >= width || std::abs(dy) >= height || force) {
            CopyBackgroundToScreen(screen, Strip(0, 0, width, height));
            if (force && owner_->HandleAllocated()) UpdateWindow(owner_->Handle());
            imagePosition_ = TPoint{imagePosition_.X - dx, imagePosition_.Y - dy};
            CopyScreenToBackground(screen, Strip(0, 0, width, height));
        } else {
            const TDragScrollRects rects = ComputeDragScrollRects(width, height, dx, dy);
            // The strips in the order a move uses them: the second only vertically, the first only horizontally.
            const auto forStrips = [&](const TRect& first, const TRect& second, auto copy) {
                if (dx != 0) copy(first);
                if (dy != 0) copy(second);
            };
            // Runs before the scroll and the change of imagePosition_, while background_ still
            // matches the old place; the scroll would overwrite these pixels.
            forStrips(rects.Draw1, rects.Draw2, [&](const TRect& s) { CopyBackgroundToScreen(screen, s); });
            const RECT scroll{rects.Scroll.Left, rects.Scroll.Top, rects.Scroll.Right, rects.Scroll.Bottom};
            const RECT clip{rects.Clip.Left, rects.Clip.Top, rects.Clip.Right, rects.Clip.Bottom};
            ScrollDC(BitmapDc(background_), dx, dy, &scroll, &clip, nullptr, nullptr);
            imagePosition_ = TPoint{imagePosition_.X - dx, imagePosition_.Y - dy};
            // Samples at the new position, and before BlitImage draws there. The overlap is not
            // sampled, because the screen still shows the old image in it.
            forStrips(rects.Sample1, rects.Sample2, [&](const TRect& s) { CopyScreenToBackground(screen, s); });
        }
        BlitImage(screen);
    }
    lastPosition_ = hotSpot;
    return true;
}

// Repaints the part of background_ that lies under the tree by rendering the tree into it, as the
// screen there shows the blended image. r is in client coordinates; region must be in screen
// coordinates, because only the image position is subtracted from it.
void TVTDragImage::RefreshBackground(TBaseViewTree* tree, TRect r, bool blit, bool nonClient, HRGN region) {
    if (!IsShown()) return;
    POINT topLeft{r.Left, r.Top};
    ClientToScreen(tree->Handle(), &topLeft);
    const TRect image = ImageRect();
    TRect screenRect{std::max<int>(topLeft.x, image.Left), std::max<int>(topLeft.y, image.Top),
                     std::min<int>(topLeft.x + r.Width(), image.Right),
                     std::min<int>(topLeft.y + r.Height(), image.Bottom)};
    if (screenRect.Left >= screenRect.Right || screenRect.Top >= screenRect.Bottom) return;
    HRGN clipRegion = nullptr;
    if (region) {
        // CombineRgn needs an existing destination region. Shifting a copy leaves the caller's
        // region unchanged.
        clipRegion = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(clipRegion, region, nullptr, RGN_COPY);
        OffsetRgn(clipRegion, -imagePosition_.X, -imagePosition_.Y);
    }
    const TPoint target{screenRect.Left - imagePosition_.X, screenRect.Top - imagePosition_.Y};
    const TPoint clientShift{topLeft.x - r.Left, topLeft.y - r.Top};
    // Goes from screen to client and then to tree coordinates. With the client origin at x = 250,
    // an overlap starting at 300 and OffsetX() of -40, the window starts at 300 - 250 + 40 = 90.
    const TRect window{screenRect.Left - clientShift.X - tree->OffsetX(), screenRect.Top - clientShift.Y - tree->OffsetY(),
                       screenRect.Right - clientShift.X - tree->OffsetX(),
                       screenRect.Bottom - clientShift.Y - tree->OffsetY()};

    const HDC dc = BitmapDc(background_);
    IntersectClipRect(dc, target.X, target.Y, target.X + window.Width(), target.Y + window.Height());
    if (clipRegion) ExtSelectClipRgn(dc, clipRegion, RGN_AND);
    tree->RenderTree(background_->Canvas(), window, target, kWindowPaintOptions);
    if (nonClient) {
        // Replaces the client clip, which would cut off the frame; a null region removes clipping
        // altogether.
        SelectClipRgn(dc, clipRegion);
        RECT frame{};
        GetWindowRect(tree->Handle(), &frame);
        // Puts the window's corner at its place relative to the image. With the frame at x = 290
        // and the image at 300, the origin is 10, so window column 10 lands in bitmap column 0.
        SetWindowOrgEx(dc, imagePosition_.X - frame.left, imagePosition_.Y - frame.top, nullptr);
        SendMessageW(tree->Handle(), WM_PRINT, WPARAM(dc), PRF_NONCLIENT);
        SetWindowOrgEx(dc, 0, 0, nullptr);
    }
    // The same DC serves the later BitBlt and ScrollDC calls, which a leftover clip would
    // restrict. Selecting a clip region copies it, so clipRegion can be deleted afterwards.
    SelectClipRgn(dc, nullptr);
    if (clipRegion) DeleteObject(ToGdiObject(clipRegion));
    // Without blit only background_ changes, and the screen follows at the next BlitImage.
    if (blit) {
        GdiFlush();
        TScreenDc screen;
        BlitImage(screen);
    }
}
