// The picture of a dragged column: the column's cell painted on the button
// face, shown at the cell's place and following the pointer.

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "treeview/BaseViewTree.h"
#include "treeview/DragImage.h"
#include "treeview/ViewTreeHeader.h"

// Paints the column into a temporary bitmap and hands it to dragImage_, which the two methods
// below then move and end; DragIndex must name a valid column, as PrepareColumnDrag checks.
void TVTHeader::ShowDragImage() {
    const TViewTreeColumn* column = columns_->Items(columns_->DragIndex());
    const int width = column->Width();
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(width, height_);
    TCanvas* canvas = picture.Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect{0, 0, width, height_});
    const HDC dc = canvas->Handle();
    // DrawHeader paints at the column's own header coordinates; shifting the origin brings them to
    // the bitmap's left edge, so a column at 120 lands at 0.
    SetWindowOrgEx(dc, column->Left(), 0, nullptr);
    columns_->DrawHeader(dc, TRect{column->Left(), 0, column->Left() + width, height_}, 0);
    SetWindowOrgEx(dc, 0, 0, nullptr);

    const int left = column->RelativeLeft() + owner_->RightToLeftOffset();
    // The header lies above the client area, so its top is at -height_.
    const TPoint imagePosition = owner_->ClientToScreen(TPoint{left, -height_});
    dragImage_->MoveConstraint = options_.Contains(hoRestrictDrag) ? 1 : 0;
    dragImage_->PrepareImage(&picture, imagePosition, dragStartScreen_);
    dragImage_->ShowImage();
}

void TVTHeader::MoveDragImage(TPoint screenPoint, bool force) { dragImage_->MoveTo(screenPoint, force); }

void TVTHeader::HideDragImage() { dragImage_->EndImage(); }
