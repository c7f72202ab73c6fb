// The picture of a running OLE drag: the selected rows around the point where
// the drag started, drawn by the tree itself (there is no system helper),
// shown by whichever tree of the program the pointer is over.

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "treeview/BaseViewTree.h"
#include "treeview/DragImage.h"

void TBaseViewTree::BuildDragImage(TPoint hotSpot) {
    if (dragImageKind_ == diNoImage || dragWidth_ <= 0 || dragHeight_ <= 0) return;
    // The window in tree coordinates centred on the hot spot, kept inside the tree at the top-left.
    const TPoint treeHotSpot{hotSpot.X + EffectiveOffsetX(), hotSpot.Y - offsetY_};
    TRect window{std::max(treeHotSpot.X - dragWidth_ / 2, 0), std::max(treeHotSpot.Y - dragHeight_ / 2, 0), 0, 0};
    window.Right = window.Left + dragWidth_;
    window.Bottom = window.Top + dragHeight_;

    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(dragWidth_, dragHeight_);
    picture.Canvas()->Brush()->SetColor(Color());
    picture.Canvas()->FillRect(TRect{0, 0, dragWidth_, dragHeight_});
    TPaintTreeOptions options{ipDrawSelection, ipSelectedOnly};
    if (dragImageKind_ == diMainColumnOnly) options.Include(ipMainOnly);
    RenderTree(picture.Canvas(), window, TPoint{0, 0}, options);

    if (!dragImage_) dragImage_ = std::make_unique<TVTDragImage>(this);
    dragImage_->KeyColor = Color();
    const TPoint imagePosition = ClientToScreen(TPoint{window.Left - EffectiveOffsetX(), window.Top + offsetY_});
    dragImage_->PrepareImage(&picture, imagePosition, ClientToScreen(hotSpot));
}

TVTDragImage* TBaseViewTree::OleDragImage() const noexcept {
    return dragImage_ && dragImage_->IsPrepared() ? dragImage_.get() : nullptr;
}
