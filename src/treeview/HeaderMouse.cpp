// The header's share of the tree's messages: hover and pressed feedback,
// clicks, column width and header height tracking, column dragging, double
// click fitting, the cursor and the header's context menu.

#include <cstdlib>

#include "platform/ui/Menus.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Screen.h"
#include "platform/win/Constants.h"
#include "platform/win/input/Input.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Turns mouse, key, focus and timer messages into header actions, with HandleMessage as the entry.
// A left press records its start, sets a pending state and captures the mouse; later moves turn
// the pending state into tracking or dragging, and the release finishes it, while Escape or loss
// of focus ends it early. Client coordinates begin below the header, so points in it have a
// negative y and height_ is added to get header coordinates. The Do methods at the end pass each
// step on to the tree's events, some of which can refuse it.
constexpr UINT kHeaderHoverInterval = 50;

// The words are sign-extended because coordinates can be negative, on a monitor left of the main
// one or in the header itself: 0xFFF6 is -10, not 65526.
TPoint MessagePoint(const TMessage& message) {
    return TPoint{int(int16_t(LOWORD(message.LParam))), int(int16_t(HIWORD(message.LParam)))};
}

// The drag states are left out because a drag ends along its own path; HandleButtonUp adds them
// itself.
constexpr THeaderStates kTrackingStates{hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking,
                                        hsHeightTrackPending};

} // namespace

// Answers true when the header has consumed the message. Several cases do work and still answer
// false, so that the tree handles the message too.
bool TVTHeader::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZE:
        if (!owner_->TreeStates().Contains(tsWindowCreating)) {
            if (!options_.Contains(hoAutoResize)) {
                // The fixed area limits are not applied while scaling is under way.
                if (!states_.Contains(hsScaling)) ApplyFixedAreaLimits();
            } else {
                columns_->FitAutoSizeColumn(kNoColumn, false);
            }
            Invalidate();
        }
        return false;
    case WM_KILLFOCUS: return EndTrackingOrDrag();
    // Escape is consumed only if it ended something; otherwise it stays available to the tree.
    case WM_KEYDOWN: return message.WParam == VK_ESCAPE && EndTrackingOrDrag();
    case WM_SETCURSOR: return HandleSetCursor(message);
    case WM_NCMOUSEMOVE: {
        const TPoint p = owner_->ScreenToClient(MessagePoint(message));
        if (owner_->OnHeaderMouseMove) owner_->OnHeaderMouseMove(this, KeyboardStateToShiftState(), p.X, p.Y + height_);
        // The timer runs once the hover column changes, or while the pressed column is not the
        // hovered one; HandleHoverTimer stops it.
        if (PointInHeader(p) && (columns_->DetermineHoverIndex(TPoint{p.X, p.Y + height_}) ||
                                 (columns_->DownIndex() >= 0 && columns_->DownIndex() != columns_->HoverIndex())))
            owner_->StartTreeTimer(kHeaderTimer, kHeaderHoverInterval);
        return false;
    }
    case WM_NCLBUTTONDOWN: return HandleButtonDown(message, false);
    // Non-client messages carry screen coordinates and client messages client ones; the flag tells
    // the handler which to expect. Once the mouse is captured, moves and the release arrive as
    // client messages, even over the header.
    case WM_LBUTTONDOWN: return HandleButtonDown(message, true);
    case WM_MOUSEMOVE: return HandleMouseMove(message);
    case WM_NCLBUTTONUP: return HandleButtonUp(message, false);
    case WM_LBUTTONUP: return HandleButtonUp(message, true);
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDBLCLK: return HandleDoubleClick(message);
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
        const TPoint p = owner_->ScreenToClient(MessagePoint(message));
        if (PointInHeader(p) && owner_->OnHeaderMouseDown)
            owner_->OnHeaderMouseDown(this, message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle,
                                      KeyboardStateToShiftState(), p.X, p.Y + height_);
        return false;
    }
    case WM_NCRBUTTONUP: return HandleRightButtonUp(message);
    case WM_NCMBUTTONUP: {
        const TPoint p = owner_->ScreenToClient(MessagePoint(message));
        if (PointInHeader(p)) {
            columns_->HandleClick(p, mbMiddle, true, false);
            if (owner_->OnHeaderMouseUp)
                owner_->OnHeaderMouseUp(this, mbMiddle, KeyboardStateToShiftState(), p.X, p.Y + height_);
            columns_->downIndex_ = kNoColumn;
        }
        return false;
    }
    case WM_TIMER: return message.WParam == kHeaderTimer && HandleHoverTimer();
    default: return false;
    }
}

// Cancels what the mouse has started and answers whether there was anything to cancel. A cancelled
// drag leaves the column order alone, while a width or height already tracked keeps the value it
// reached.
bool TVTHeader::EndTrackingOrDrag() {
    if (states_.Contains(hsDragging)) {
        ReleaseCapture();
        HideDragImage();
        ChangeStates({}, {hsDragging});
        columns_->dropTarget_ = kNoColumn;
        Invalidate();
        return true;
    }
    // Read before the states are cleared, because the closing events below depend on them.
    const bool widthTracking = states_.Contains(hsColumnWidthTracking) || states_.Contains(hsColumnWidthTrackPending);
    const bool heightTracking = states_.Contains(hsHeightTracking) || states_.Contains(hsHeightTrackPending);
    ChangeStates({}, kTrackingStates);
    if (!widthTracking && !heightTracking) return false;
    ReleaseCapture();
    if (widthTracking) DoAfterColumnWidthTracking(columns_->TrackIndex());
    if (heightTracking) DoAfterHeightTracking();
    return true;
}

// Answers true when the header has chosen the cursor, with Result 1 to stop further cursor
// handling.
bool TVTHeader::HandleSetCursor(TMessage& message) {
    // During tracking or dragging, or while either is pending, the present cursor stays, even when
    // the pointer leaves the splitter.
    if (!states_.IsEmpty() && !(states_ * THeaderStates{hsDragging, hsDragPending, hsColumnWidthTracking,
                                                        hsColumnWidthTrackPending, hsHeightTracking,
                                                        hsHeightTrackPending})
                                    .IsEmpty()) {
        message.Result = 1;
        return true;
    }
    // The pointer, not the last message's position: the cursor is asked for
    // before the move that brought the pointer here is taken.
    POINT pointer{};
    GetCursorPos(&pointer);
    const TPoint p = owner_->ScreenToClient(TPoint{int(pointer.x), int(pointer.y)});
    // The height splitter wins where both splitters are hit, in the same order as in
    // HandleButtonDown.
    const bool onHeight = options_.Contains(hoHeightResize) && PointOnHeightSplitter(p);
    const bool onColumn = !onHeight && OnColumnSplitter(p);
    if (!onHeight && !onColumn) return false;
    TCursor cursor = onHeight ? crVertSplit : crHeaderSplit;
    if (owner_->OnGetHeaderCursor) owner_->OnGetHeaderCursor(this, cursor);
    // A handler that sets crDefault gives the choice of cursor back to the tree.
    if (cursor == crDefault) return false;
    SetCursor(Screen().Cursors(cursor));
    message.Result = 1;
    return true;
}

bool TVTHeader::HandleButtonDown(TMessage& message, bool clientMessage) {
    const TPoint p = clientMessage ? MessagePoint(message) : owner_->ScreenToClient(MessagePoint(message));
    // Ends scrolling and a waiting edit of the tree, so neither goes on during the header action.
    owner_->KillTreeTimer(kScrollTimer);
    owner_->KillTreeTimer(kEditTimer);
    owner_->ChangeTreeState({}, {tsScrollPending, tsScrolling, tsEditPending});
    // The client point serves the drag threshold and the search for the dragged column; the screen
    // point becomes the hot spot of the drag picture.
    dragStart_ = p;
    dragStartScreen_ = owner_->ClientToScreen(p);
    const TShiftState shift = KeyboardStateToShiftState();
    bool consumed = false;
    // The first match wins: height splitter, column splitter, then the header itself. The
    // splitters come first so that a press on one does not also press a column.
    if (options_.Contains(hoHeightResize) && PointOnHeightSplitter(p)) {
        columns_->hoverIndex_ = kNoColumn;
        DoBeforeHeightTracking(shift);
        ChangeStates({hsHeightTrackPending}, {});
        consumed = true;
    } else if (OnColumnSplitter(p)) {
        columns_->hoverIndex_ = kNoColumn;
        DoBeforeColumnWidthTracking(columns_->TrackIndex(), shift);
        ChangeStates({hsColumnWidthTrackPending}, {});
        consumed = true;
    } else if (PointInHeader(p)) {
        columns_->DetermineDownIndex(TPoint{p.X, p.Y + height_});
        const TColumnIndex down = columns_->DownIndex();
        // Only arms the drag; HandleMouseMove starts it once the pointer has gone far enough. The
        // index is tested before Items uses it.
        if (options_.Contains(hoDrag) && down >= 0 && columns_->Items(down)->Options().Contains(coDraggable))
            ChangeStates({hsDragPending}, {});
        consumed = true;
    }
    // Capture keeps the moves and the release coming after the pointer has left the header or the
    // window.
    if (consumed) SetCapture(owner_->Handle());
    if (PointInHeader(p) && owner_->OnHeaderMouseDown) owner_->OnHeaderMouseDown(this, mbLeft, shift, p.X, p.Y + height_);
    return consumed;
}

// Continues what HandleButtonDown began. Without a pending, tracking or dragging state the move is
// left to the tree.
bool TVTHeader::HandleMouseMove(TMessage& message) {
    const TPoint p = MessagePoint(message);
    // The first move only switches to tracking; sizes change from the next one on. The hover timer
    // stops because its handler would reset the column indices meanwhile.
    if (states_.Contains(hsColumnWidthTrackPending)) {
        owner_->KillTreeTimer(kHeaderTimer);
        ChangeStates({hsColumnWidthTracking}, {hsColumnWidthTrackPending});
        return true;
    }
    if (states_.Contains(hsHeightTrackPending)) {
        owner_->KillTreeTimer(kHeaderTimer);
        ChangeStates({hsHeightTracking}, {hsHeightTrackPending});
        return true;
    }
    if (states_.Contains(hsColumnWidthTracking)) {
        const TColumnIndex track = columns_->TrackIndex();
        if (DoColumnWidthTracking(track, KeyboardStateToShiftState(), trackPoint_, p)) {
            // trackPoint_ marks the column's fixed edge, so the width is the pointer's distance
            // from it: edge 100 and pointer 180 give 80. In right-to-left mode the column grows
            // leftwards: edge 300 and pointer 220 also give 80.
            const int width = owner_->BiDiMode() == bdLeftToRight ? p.X - trackPoint_.X : trackPoint_.X - p.X;
            columns_->Items(track)->SetWidth(width);
        }
        return true;
    }
    if (states_.Contains(hsHeightTracking)) {
        TPoint moved = p;
        // The client area starts at the header's bottom, so the pointer's y is the change in
        // height: with a height of 24, y = 6 gives 30 and y = -4 gives 20. A copy is passed
        // because the handler may adjust it.
        if (DoHeightTracking(moved, KeyboardStateToShiftState())) SetHeight(height_ + moved.Y);
        return true;
    }
    if (states_.Contains(hsDragPending)) {
        // The option is checked again, as it may have been switched off since the press.
        if (!options_.Contains(hoDrag)) return false;
        bool allowed = true;
        if (owner_->OnHeaderDragging) owner_->OnHeaderDragging(this, columns_->DownIndex(), allowed);
        const int threshold = Mouse().DragThreshold();
        // Going beyond the threshold on one axis is enough: with a threshold of 5, a press at x =
        // 100 starts dragging at 106, not at 105. After a refusal the state stays pending and the
        // handler is asked again on the next move.
        if (!allowed || (std::abs(dragStart_.X - p.X) <= threshold && std::abs(dragStart_.Y - p.Y) <= threshold))
            return false;
        owner_->KillTreeTimer(kHeaderTimer);
        // Kept so that the cell can be repainted without its pressed look after the index is
        // cleared. Clearing it also keeps the release from counting as a click.
        const TColumnIndex oldDown = columns_->DownIndex();
        columns_->downIndex_ = kNoColumn;
        columns_->hoverIndex_ = kNoColumn;
        columns_->RepaintCell(oldDown);
        PrepareColumnDrag();
        ChangeStates({hsDragging}, {hsDragPending});
        return true;
    }
    if (states_.Contains(hsDragging)) {
        DragTo(owner_->ClientToScreen(p));
        return true;
    }
    return false;
}

void TVTHeader::PrepareColumnDrag() {
    columns_->dropTarget_ = kNoColumn;
    // Looks up the column under the press, not under the present pointer, which may already be
    // over a neighbour.
    columns_->dragIndex_ = columns_->ColumnFromPoint(TPoint{dragStart_.X, dragStart_.Y + height_});
    if (columns_->IsValidColumn(columns_->dragIndex_)) ShowDragImage();
}

// Updates the drop mark and moves the picture. Off the columns the last target stays set, so
// FinishColumnDrop must check for itself that the drop is inside the window.
void TVTHeader::DragTo(TPoint screenPoint) {
    const TPoint client = owner_->ScreenToClient(screenPoint);
    const TPoint p{client.X, client.Y + height_};
    int left = 0, right = 0;
    const TColumnIndex column = columns_->ColumnAndBoundsFromPoint(p, left, right);
    bool repaint = columns_->IsValidColumn(column) && column != columns_->dropTarget_;
    if (columns_->IsValidColumn(column)) {
        // The half of the cell decides the side: with bounds 100 to 180, x = 139 drops before the
        // column and x = 140 after it.
        const bool before = p.X < (left + right) / 2;
        repaint = repaint || before != columns_->dropBefore_;
        columns_->dropBefore_ = before;
    }
    if (repaint) {
        // The old target is repainted as well, or its drop mark would stay visible.
        columns_->RepaintCell(columns_->dropTarget_);
        columns_->dropTarget_ = column;
        columns_->RepaintCell(column);
    }
    // A changed drop mark forces the picture to be moved even if its position stays the same.
    MoveDragImage(screenPoint, repaint);
}

void TVTHeader::FinishColumnDrop(TPoint clientPoint) {
    const TPoint screen = owner_->ClientToScreen(clientPoint);
    // The picture goes first, before columns move or event handlers run.
    HideDragImage();
    const TColumnIndex drag = columns_->dragIndex_, target = columns_->dropTarget_;
    const TRect window = owner_->BoundsRect();
    // BoundsRect is in the parent's coordinates, so the point is converted to match; without a
    // parent those are screen coordinates.
    const TPoint inParent = owner_->Parent() ? owner_->Parent()->ScreenToClient(screen) : screen;
    if (columns_->IsValidColumn(target) && target != drag && columns_->IsValidColumn(drag) &&
        window.Contains(inParent)) {
        const TColumnPosition dragPosition = columns_->Items(drag)->Position();
        const TColumnPosition targetPosition = columns_->Items(target)->Position();
        TColumnPosition position;
        // Taking the column out shifts those behind it down by one. Moving from 1 to before 4
        // therefore gives 3, and from 4 to before 1 gives 1; dropping after the target gives 4 and
        // 2 in the same two cases.
        if (columns_->dropBefore_) position = dragPosition < targetPosition ? targetPosition - 1 : targetPosition;
        else position = dragPosition >= targetPosition ? targetPosition + 1 : targetPosition;
        columns_->Items(drag)->SetPosition(position);
        // Passes the position the column had before; the new one can be read from the column.
        if (owner_->OnHeaderDragged) owner_->OnHeaderDragged(this, drag, dragPosition);
    } else if (owner_->OnHeaderDraggedOut) {
        owner_->OnHeaderDraggedOut(this, drag, screen);
    }
    columns_->dropTarget_ = kNoColumn;
    Invalidate();
}

// Finishes whatever the press began. The indices and states are cleared last, because the clicks,
// events and repaints before that still read them.
bool TVTHeader::HandleButtonUp(TMessage& message, bool clientMessage) {
    const TPoint p = clientMessage ? MessagePoint(message) : owner_->ScreenToClient(MessagePoint(message));
    // Remembered now because the states are cleared before this is returned.
    const bool stateSet = !(states_ * THeaderStates{hsDragging, hsDragPending, hsColumnWidthTracking,
                                                     hsColumnWidthTrackPending, hsHeightTracking, hsHeightTrackPending})
                               .IsEmpty();
    if (stateSet) {
        ReleaseCapture();
        if (states_.Contains(hsDragging)) FinishColumnDrop(p);
    }
    const TShiftState shift = KeyboardStateToShiftState();
    if (!clientMessage) {
        columns_->HandleClick(p, mbLeft, false, false);
        if (owner_->OnHeaderMouseUp) owner_->OnHeaderMouseUp(this, mbLeft, shift, p.X, p.Y + height_);
    } else if (columns_->DownIndex() >= 0) {
        columns_->HandleClick(p, mbLeft, false, false);
        if (stateSet && owner_->OnHeaderMouseUp) owner_->OnHeaderMouseUp(this, mbLeft, shift, p.X, p.Y + height_);
    }
    if (columns_->TrackIndex() >= 0) {
        // A press on the splitter that never moved is still pending and gets its closing event
        // too.
        if (states_.Contains(hsColumnWidthTracking) || states_.Contains(hsColumnWidthTrackPending))
            DoAfterColumnWidthTracking(columns_->TrackIndex());
        columns_->RepaintCell(columns_->TrackIndex());
        columns_->trackIndex_ = kNoColumn;
    }
    if (columns_->DownIndex() >= 0) {
        columns_->RepaintCell(columns_->DownIndex());
        columns_->downIndex_ = kNoColumn;
    }
    if (states_.Contains(hsHeightTracking) || states_.Contains(hsHeightTrackPending)) DoAfterHeightTracking();
    // Cleared after the closing events here, so their handlers still see the tracking state;
    // EndTrackingOrDrag clears it before them.
    ChangeStates({}, kTrackingStates + THeaderStates{hsDragging, hsDragPending});
    return stateSet;
}

bool TVTHeader::HandleDoubleClick(TMessage& message) {
    const bool clientMessage = message.Msg == WM_LBUTTONDBLCLK;
    TPoint p = clientMessage ? MessagePoint(message) : owner_->ScreenToClient(MessagePoint(message));
    const TShiftState shift = KeyboardStateToShiftState();
    if (options_.Contains(hoHeightDblClickResize) && PointOnHeightSplitter(p) && defaultHeight_ > 0) {
        // The double click is used up even if the handler refuses the resize.
        if (DoHeightDblClickResize(p, shift)) SetHeight(defaultHeight_);
        return true;
    }
    const bool leftDouble = message.Msg == WM_NCLBUTTONDBLCLK || clientMessage;
    if (leftDouble && options_.Contains(hoDblClickResize) && OnColumnSplitter(p) && columns_->TrackIndex() >= 0) {
        const TColumnIndex track = columns_->TrackIndex();
        if (DoColumnWidthDblClickResize(track, p, shift)) {
            // The fit takes a range of positions, not column indices; the same position at both
            // ends limits it to this column.
            const int position = int(columns_->Items(track)->Position());
            FitColumnsToContent(true, smaUseColumnOption, position, position);
        }
        return true;
    }
    if (PointInHeader(p) && !clientMessage) {
        const TMouseButton button = message.Msg == WM_NCRBUTTONDBLCLK   ? mbRight
                                    : message.Msg == WM_NCMBUTTONDBLCLK ? mbMiddle
                                                                        : mbLeft;
        columns_->HandleClick(p, button, true, true);
    }
    return false;
}

// Reports the click and the release before opening a menu, and answers true within the header even
// when there is no menu.
bool TVTHeader::HandleRightButtonUp(TMessage& message) {
    const TPoint screen = MessagePoint(message);
    const TPoint p = owner_->ScreenToClient(screen);
    if (!PointInHeader(p)) return false;
    columns_->HandleClick(p, mbRight, true, false);
    if (owner_->OnHeaderMouseUp)
        owner_->OnHeaderMouseUp(this, mbRight, KeyboardStateToShiftState(), p.X, p.Y + height_);
    columns_->downIndex_ = kNoColumn;
    columns_->trackIndex_ = kNoColumn;
    TPopupMenu* menu = popupMenu_;
    // The header's own menu takes precedence; only without one is the tree asked, with the column
    // under the pointer.
    if (!menu) menu = DoGetPopupMenu(columns_->ColumnFromPoint(TPoint{p.X, p.Y + height_}), p);
    if (menu) {
        // Timers, scrolling and hover are stopped before the menu opens, so nothing goes on
        // underneath it.
        owner_->KillTreeTimer(kScrollTimer);
        owner_->KillTreeTimer(kHeaderTimer);
        columns_->hoverIndex_ = kNoColumn;
        owner_->ChangeTreeState({}, {tsScrollPending, tsScrolling});
        menu->SetPopupComponent(owner_);
        menu->Popup(screen.X, screen.Y);
    }
    return true;
}

// Checks whether the pointer has left the header, or the pressed column is no longer the hovered
// one. Until then the timer keeps running and nothing changes; afterwards it stops and the
// highlights are cleared.
bool TVTHeader::HandleHoverTimer() {
    // The position of the last message, in screen coordinates and packed as in mouse messages,
    // hence the same sign extension.
    DWORD pos = GetMessagePos();
    const TPoint p = owner_->ScreenToClient(TPoint{int(int16_t(LOWORD(pos))), int(int16_t(HIWORD(pos)))});
    if (PointInHeader(p) && (columns_->DownIndex() < 0 || columns_->DownIndex() == columns_->HoverIndex()))
        return false;
    owner_->KillTreeTimer(kHeaderTimer);
    columns_->hoverIndex_ = columns_->clickIndex_ = columns_->downIndex_ = kNoColumn;
    Invalidate();
    return true;
}

// ---- the tree's events ----

void TVTHeader::DoAfterAutoFitColumn(TColumnIndex column) {
    if (owner_->OnAfterAutoFitColumn) owner_->OnAfterAutoFitColumn(this, column);
}

void TVTHeader::DoAfterColumnWidthTracking(TColumnIndex column) {
    if (owner_->OnAfterColumnWidthTracking) owner_->OnAfterColumnWidthTracking(this, column);
}

void TVTHeader::DoAfterHeightTracking() {
    if (owner_->OnAfterHeaderHeightTracking) owner_->OnAfterHeaderHeightTracking(this);
}

// allowed belongs to the caller: without a handler it keeps the value it came with.
void TVTHeader::DoBeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType fitType, bool& allowed) {
    if (owner_->OnBeforeAutoFitColumn) owner_->OnBeforeAutoFitColumn(this, column, fitType, allowed);
}

void TVTHeader::DoBeforeColumnWidthTracking(TColumnIndex column, TShiftState shift) {
    if (owner_->OnBeforeColumnWidthTracking) owner_->OnBeforeColumnWidthTracking(this, column, shift);
}

void TVTHeader::DoBeforeHeightTracking(TShiftState shift) {
    if (owner_->OnBeforeHeaderHeightTracking) owner_->OnBeforeHeaderHeightTracking(this, shift);
}

// Without a handler the resize is allowed; the same holds for the other methods here that answer a
// bool.
bool TVTHeader::DoColumnWidthDblClickResize(TColumnIndex column, TPoint p, TShiftState shift) {
    bool allowed = true;
    if (owner_->OnColumnWidthDblClickResize) owner_->OnColumnWidthDblClickResize(this, column, shift, p, allowed);
    return allowed;
}

// trackPoint is the header's own trackPoint_, so a handler can shift the fixed edge, and
// HandleMouseMove computes the width from the changed value.
bool TVTHeader::DoColumnWidthTracking(TColumnIndex column, TShiftState shift, TPoint& trackPoint, TPoint p) {
    bool allowed = true;
    if (owner_->OnColumnWidthTracking) owner_->OnColumnWidthTracking(this, column, shift, trackPoint, p, allowed);
    return allowed;
}

TPopupMenu* TVTHeader::DoGetPopupMenu(TColumnIndex column, TPoint p) {
    return owner_->DoGetPopupMenu(nullptr, column, p);
}

// A handler may change p, for instance to limit the height; HandleMouseMove uses the changed y.
bool TVTHeader::DoHeightTracking(TPoint& p, TShiftState shift) {
    bool allowed = true;
    if (owner_->OnHeaderHeightTracking) owner_->OnHeaderHeightTracking(this, p, shift, allowed);
    return allowed;
}

bool TVTHeader::DoHeightDblClickResize(TPoint& p, TShiftState shift) {
    bool allowed = true;
    if (owner_->OnHeaderHeightDblClickResize) owner_->OnHeaderHeightDblClickResize(this, p, shift, allowed);
    return allowed;
}
