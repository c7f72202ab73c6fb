#pragma once
// TVTDragImage: a translucent picture of what is dragged (rows of a tree, a
// header column) drawn onto the screen and following the pointer. It keeps
// the screen under the picture, blends the picture over that copy and writes
// the result; a small move scrolls the saved copy and touches only the
// strips the picture leaves and newly covers. On this platform reading the
// screen composes our windows and writing goes to the screen overlay, so the
// picture lies above every window and restoring the background empties it.
// The shell's drag-image helper does not exist here: the object always draws
// the picture itself.

#include <cstdint>
#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/ui/Colors.h"
#include "platform/win/gdi/GdiTypes.h"

class TBaseViewTree;
class TBitmap;

// The strips of a small move by (dx, dy) of a W x H picture: the background
// scrolls within Scroll (clipped to Clip); Sample strips are read from the
// screen at the new position, Draw strips restored to the screen at the old
// one. Strips are (x, y, width, height) in Left, Top, Right, Bottom; an unused
// strip is empty.
struct TDragScrollRects {
    TRect Scroll, Clip, Sample1, Sample2, Draw1, Draw2;
};
TDragScrollRects ComputeDragScrollRects(int width, int height, int dx, int dy);

class TVTDragImage {
public:
    explicit TVTDragImage(TBaseViewTree* owner);
    ~TVTDragImage();
    TVTDragImage(const TVTDragImage&) = delete;
    TVTDragImage& operator=(const TVTDragImage&) = delete;

    // 0 invisible .. 255 opaque.
    uint8_t BlendAlpha = 128;
    // Brightens (positive) or darkens the picture when it is prepared.
    int8_t PreBias = 0;
    // Applied to the blend of picture and background.
    int8_t PostBias = 0;
    // Blend with the picture's alpha channel: a bright centre fading to the edges.
    bool FadeEdges = false;
    // Pixels of this colour are transparent; clNone: none.
    TColor KeyColor = clNone;
    // 0 free, 1 horizontal moves only, 2 vertical moves only.
    uint8_t MoveConstraint = 0;

    // Starts a picture from Source at ImagePosition (screen), hidden until ShowImage;
    // HotSpot is the pointer's screen position.
    void PrepareImage(TBitmap* source, TPoint imagePosition, TPoint hotSpot);
    void ShowImage();
    void HideImage();
    void EndImage();
    // Follows the pointer to HotSpot; answers whether the position changed or Force was set.
    bool MoveTo(TPoint hotSpot, bool force);
    bool MovesWith(TPoint hotSpot) const;
    // The picture's screen rectangle; empty while not shown.
    TRect ImageRect() const;
    bool IsShown() const noexcept { return inDrag_ && prepared_ && !hidden_; }
    bool IsPrepared() const noexcept { return prepared_; }
    // Repaints R (client coordinates of Tree) of the saved background from the tree,
    // within Region (screen coordinates, may be null), with the frame when NonClient.
    void RefreshBackground(TBaseViewTree* tree, TRect r, bool blit, bool nonClient, HRGN region);

    // The alpha bytes of Picture: 0 for Source pixels of the key colour, else
    // fading from 255 at the centre with the distance from it.
    void BuildAlphaChannel(TBitmap* source, TBitmap* picture) const;

private:
    void BlitImage(HDC dc);
    TPoint MoveDelta(TPoint hotSpot) const;
    void CopyScreenToBackground(HDC screen, const TRect& strip);
    void CopyBackgroundToScreen(HDC screen, const TRect& strip);

    TBaseViewTree* owner_;
    bool hidden_ = false;
    bool inDrag_ = false;
    bool prepared_ = false;
    std::unique_ptr<TBitmap> picture_;
    std::unique_ptr<TBitmap> blendTarget_;
    std::unique_ptr<TBitmap> background_;
    TPoint imagePosition_{};
    TPoint lastPosition_{};
};
