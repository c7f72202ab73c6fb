/*
 * Runs a header control: a row of titled columns that can be resized, clicked and dragged to
 * another place. Items are stored by index, while order_ lists those indexes from left to right;
 * each index must stand in it exactly once, and insertion, deletion and moves keep the two in
 * step. Positions are not stored but summed from the widths along order_, for hit testing and
 * painting alike. A mouse press starts either a width change (tracking_) or a press that may
 * become a drag (pressed_), each holding an item index or -1. The parent is told of each stage and
 * can refuse many of them with a nonzero answer.
 */
#include "platform/win/controls/HeaderWindow.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/input/Input.h"
#include "platform/win/text/Text.h"

LRESULT HeaderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<THeaderWindow>(hwnd, message, wParam, lParam);
}

namespace {

// How far either side of an item's right edge the divider can be taken.
constexpr int kDividerReach = 4;
constexpr int kTextMargin = 6;
// How far sideways a pressed item moves before it is dragged.
constexpr int kHeaderDragDistance = 5;


// Draws Bitmap at the left of Area, centred upright; answers the room it took.
int DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& area) {
    // A handle that GetObjectW can't describe draws nothing and takes no room.
    BITMAP info{};
    if (!GetObjectW(ToGdiObject(bitmap), sizeof info, &info)) return 0;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, ToGdiObject(bitmap));
    // Half the spare height goes above: a bitmap 16 high in an area of 20 starts 2 down. One
    // taller than the area gets a negative offset and is cut by the caller's clipping.
    BitBlt(dc, area.left, area.top + (area.bottom - area.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight, source, 0, 0,
           SRCCOPY);
    // The bitmap has to leave the DC before that is deleted, and a bitmap can be selected into
    // just one DC at a time. It still belongs to whoever set it.
    SelectObject(source, old);
    DeleteDC(source);
    // The 2 is a gap before whatever follows.
    return info.bmWidth + 2;
}

} // namespace

LRESULT THeaderWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // Paint covers the whole client area, items and the rest beside them, so erasing first would
    // only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd_, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(PointOf(lParam), message == WM_LBUTTONDBLCLK); return 0;
    case WM_MOUSEMOVE: MouseMove(PointOf(lParam)); return 0;
    case WM_LBUTTONUP: ButtonUp(PointOf(lParam)); return 0;
    case WM_CAPTURECHANGED:
    // Losing the capture abandons a resize or drag. ButtonUp clears its state before it releases
    // the capture, so the message that release causes finds nothing to abandon.
    case WM_CANCELMODE: EndTracking(); return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && SetCursorForPoint()) return TRUE;
        return DefWindowProcW(hwnd_, message, wParam, lParam);

    case HDM_GETITEMCOUNT: return LRESULT(items_.size());
    case HDM_INSERTITEMW: return InsertItem(int(wParam), reinterpret_cast<const HDITEMW*>(lParam));
    case HDM_DELETEITEM: return DeleteItem(int(wParam));
    case HDM_GETITEMW: return GetItem(int(wParam), reinterpret_cast<HDITEMW*>(lParam));
    case HDM_SETITEMW:
        if (!lParam) return FALSE;
        return SetItem(int(wParam), *reinterpret_cast<const HDITEMW*>(lParam), true);
    case HDM_GETITEMRECT:
        if (!Valid(int(wParam)) || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(int(wParam));
        return TRUE;
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info) return -1;
        const HDHITTESTINFO hit = HitTest(info->pt);
        info->flags = hit.flags;
        info->iItem = hit.iItem;
        return hit.iItem;
    }
    case HDM_ORDERTOINDEX: {
        const int place = int(wParam);
        // A place out of range comes back unchanged.
        return place >= 0 && place < int(order_.size()) ? order_[size_t(place)] : place;
    }
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        // The count must match exactly, as the array is written without any other bound.
        if (!out || wParam != order_.size()) return FALSE;
        std::copy(order_.begin(), order_.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY: {
        const auto* in = reinterpret_cast<const int*>(lParam);
        if (!in || wParam != order_.size()) return FALSE;
        // Sorted, a proper order reads 0, 1, 2 and so on: {2,0,1} passes, {0,0,2} fails at its
        // second entry. Other methods index items_ with these values and search for them, so a bad
        // array must be refused whole, before order_ changes.
        std::vector<int> order(in, in + order_.size()), sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i] != int(i)) return FALSE; // not every item once
        order_ = std::move(order);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
    }
    case HDM_LAYOUT: return Layout(reinterpret_cast<HDLAYOUT*>(lParam));
    case HDM_SETIMAGELIST: {
        // The former list goes back to the caller and is not destroyed here.
        const HIMAGELIST old = images_;
        images_ = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// --- Items -----------------------------------------------------------------------------

void THeaderWindow::Apply(TItem& target, const HDITEMW& item) {
    // Only fields named in the mask are taken. A negative width becomes 0, which means a hidden
    // item. HDI_ORDER is not handled here, because the place lives in order_; InsertItem and
    // SetItem see to it.
    if (item.mask & HDI_WIDTH) target.width = std::max(item.cxy, 0);
    if (item.mask & HDI_TEXT) target.text = item.pszText ? String(item.pszText) : String();
    if (item.mask & HDI_FORMAT) target.format = item.fmt;
    if (item.mask & HDI_LPARAM) target.param = item.lParam;
    if (item.mask & HDI_BITMAP) target.bitmap = item.hbm;
    if (item.mask & HDI_IMAGE) target.image = item.iImage;
}

LRESULT THeaderWindow::InsertItem(int index, const HDITEMW* item) {
    if (!item || index < 0) return -1;
    // An index past the end appends.
    index = std::min(index, int(items_.size()));
    TItem added;
    Apply(added, *item);
    items_.insert(items_.begin() + index, std::move(added));
    // Items from the new index on have moved up by one, so their entries must follow before the
    // new one goes in. With order {1,0}, inserting at 1 first gives {2,0}, then, at place 1,
    // {2,1,0}.
    for (int& i : order_)
        if (i >= index) ++i;
    // A new item shows at the place of its index unless it names one.
    const int place = std::clamp(item->mask & HDI_ORDER ? item->iOrder : index, 0, int(order_.size()));
    order_.insert(order_.begin() + place, index);
    InvalidateRect(hwnd_, nullptr, TRUE);
    return index;
}

LRESULT THeaderWindow::DeleteItem(int index) {
    if (!Valid(index)) return FALSE;
    // tracking_ and pressed_ are indexes, and after the erase they could name another item or
    // none. Ending them comes first also because it still needs the pressed item's rectangle.
    if (pressed_ >= 0 || tracking_ >= 0) EndTracking();
    items_.erase(items_.begin() + index);
    order_.erase(std::find(order_.begin(), order_.end(), index));
    // Closes the gap in the numbering: deleting item 0 from {2,0,1} leaves {2,1}, which becomes
    // {1,0}.
    for (int& i : order_)
        if (i > index) --i;
    InvalidateRect(hwnd_, nullptr, TRUE);
    return TRUE;
}

int THeaderWindow::OrderOf(int index) const {
    // An index that is not in order_ would give its size, so callers pass valid ones.
    return int(std::find(order_.begin(), order_.end(), index) - order_.begin());
}

void THeaderWindow::MoveTo(int index, int place) {
    // Place counts in the finished order, with the item already taken out: moving item 0 of
    // {0,1,2} to place 2 gives {1,2,0}. Index must be valid, which also means order_ is not empty
    // and the clamp has a proper range.
    place = std::clamp(place, 0, int(order_.size()) - 1);
    order_.erase(order_.begin() + OrderOf(index));
    order_.insert(order_.begin() + place, index);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// The place whose item's left half or the previous item's right half holds X.
int THeaderWindow::DropPlace(int x) const {
    int left = 0;
    for (int place = 0; place < int(order_.size()); ++place) {
        const int width = items_[size_t(order_[size_t(place)])].width;
        // With widths 100, 50 and 80, X 49 gives place 0, 50 gives 1 and 125 gives 2. Anything
        // further right falls to the last place.
        if (x < left + width / 2) return place;
        left += width;
    }
    return int(order_.size()) - 1;
}

LRESULT THeaderWindow::GetItem(int index, HDITEMW* item) const {
    if (!Valid(index) || !item) return FALSE;
    const TItem& source = items_[size_t(index)];
    if (item->mask & HDI_WIDTH) item->cxy = source.width;
    if (item->mask & HDI_FORMAT) item->fmt = source.format;
    if (item->mask & HDI_LPARAM) item->lParam = source.param;
    if (item->mask & HDI_BITMAP) item->hbm = source.bitmap;
    if (item->mask & HDI_IMAGE) item->iImage = source.image;
    // The place is looked up, as items don't store it.
    if (item->mask & HDI_ORDER) item->iOrder = OrderOf(index);
    if (item->mask & HDI_TEXT) {
        // Without a buffer the caller learns the length to make room for.
        if (!item->pszText || item->cchTextMax <= 0) {
            item->cchTextMax = int(source.text.size()) + 1;
        } else {
            // One character is kept for the terminator: room for 5 takes 4 characters and the end
            // mark. Longer text is cut without an error.
            const size_t n = std::min(source.text.size(), size_t(item->cchTextMax - 1));
            std::copy_n(source.text.data(), n, item->pszText);
            item->pszText[n] = u'\0';
        }
    }
    return TRUE;
}

LRESULT THeaderWindow::SetItem(int index, const HDITEMW& item, bool notify) {
    if (!Valid(index)) return FALSE;
    // The notifications need a writable structure. The item itself is changed from the original,
    // so what a handler writes into the copy is not applied.
    HDITEMW copy = item;
    // A nonzero answer refuses the whole change, so this has to come before any field is touched.
    if (notify && Notify(HDN_ITEMCHANGINGW, index, &copy)) return FALSE;
    Apply(items_[size_t(index)], item);
    // MoveTo clamps the place, so one out of range lands at the nearest end.
    if (item.mask & HDI_ORDER) MoveTo(index, item.iOrder);
    InvalidateRect(hwnd_, nullptr, TRUE);
    if (notify) Notify(HDN_ITEMCHANGEDW, index, &copy);
    return TRUE;
}

LRESULT THeaderWindow::Notify(UINT code, int index, HDITEMW* item) const {
    // The 0 is the mouse button, the left one. The answer is the parent's; for the notifications
    // that ask permission, callers take nonzero as a refusal.
    NMHEADERW nm{{}, index, 0, item};
    return SendNotify(hwnd_, code, nm.hdr);
}

// --- Geometry --------------------------------------------------------------------------

RECT THeaderWindow::ItemRect(int index) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    int x = 0;
    // Adds up the widths of the items shown before this one. Index must be valid, since its own
    // width is read afterwards without a check.
    for (const int shown : order_) {
        if (shown == index) break;
        x += items_[size_t(shown)].width;
    }
    return RECT{x, 0, x + items_[size_t(index)].width, client.bottom};
}

int THeaderWindow::Height() const {
    return FontHeight(hwnd_, font_ ? font_ : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) + 6;
}

LRESULT THeaderWindow::Layout(HDLAYOUT* layout) const {
    if (!layout || !layout->prc || !layout->pwpos) return FALSE;
    RECT& area = *layout->prc;
    // A hidden header takes no height, so the area below it stays whole.
    const int height = (GetWindowLongW(hwnd_, GWL_STYLE) & HDS_HIDDEN) ? 0 : Height();
    *layout->pwpos = WINDOWPOS{hwnd_, nullptr, area.left, area.top, area.right - area.left, height, SWP_NOZORDER};
    // Moved only after the header's position was taken from it. With a height of 20 and a top of 0
    // the header goes to 0 and the remaining area starts at 20.
    area.top += height;
    return TRUE;
}

// The divider wins over the item beneath. Where dividers meet (items of no
// width) the left-hand side takes the visible item's and the right-hand side
// opens the last hidden item.
HDHITTESTINFO THeaderWindow::HitTest(POINT pt) const {
    // This is the answer for a point above, below or beside the items.
    HDHITTESTINFO hit{pt, HHT_NOWHERE, -1};
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (pt.y < 0 || pt.y >= client.bottom) return hit;
    int x = 0;
    for (const int i : order_) {
        const int right = x + items_[size_t(i)].width;
        const bool hidden = items_[size_t(i)].width == 0;
        // A visible item's divider reaches 4 to both sides, a hidden one's only to the right. With
        // widths 100 and 0, X 98 is the first item's divider and X 102 opens the second. There is
        // no test for an earlier hit, so the later divider wins.
        if (pt.x >= (hidden ? right : right - kDividerReach) && pt.x < right + kDividerReach) {
            hit.iItem = i;
            // The body of an item counts only if no divider to its left has taken the point
            // already.
            hit.flags = hidden ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
        } else if (hit.iItem < 0 && pt.x >= x && pt.x < right) {
            hit.iItem = i;
            hit.flags = HHT_ONHEADER;
        }
        x = right;
    }
    return hit;
}

// --- Mouse -----------------------------------------------------------------------------

int THeaderWindow::TrackedWidth(POINT pt) const { return std::max(trackWidth_ + pt.x - trackStartX_, 0); }

void THeaderWindow::ButtonDown(POINT pt, bool doubleClick) {
    const HDHITTESTINFO hit = HitTest(pt);
    if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        if (doubleClick) {
            // The parent decides what a double click does, for instance fitting the width; no
            // tracking starts.
            Notify(HDN_DIVIDERDBLCLICKW, hit.iItem, nullptr);
            return;
        }
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = items_[size_t(hit.iItem)].width;
        if (Notify(HDN_BEGINTRACKW, hit.iItem, &item)) return;
        tracking_ = hit.iItem;
        trackStartX_ = pt.x;
        // Read again after the notification, since its handler may have changed the width.
        trackWidth_ = items_[size_t(hit.iItem)].width;
        // With the capture, moves and the release arrive even when the pointer has left the
        // header.
        SetCapture(hwnd_);
        return;
    }
    // Drag and drop alone is enough for a press, but ButtonUp reports a click only with
    // HDS_BUTTONS.
    if (hit.flags == HHT_ONHEADER && (GetWindowLongW(hwnd_, GWL_STYLE) & (HDS_BUTTONS | HDS_DRAGDROP))) {
        pressed_ = hit.iItem;
        pressedIn_ = true;
        pressX_ = pt.x;
        dragging_ = false;
        SetCapture(hwnd_);
        const RECT r = ItemRect(pressed_);
        InvalidateRect(hwnd_, &r, TRUE);
    }
}

void THeaderWindow::MouseMove(POINT pt) {
    if (tracking_ >= 0) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = TrackedWidth(pt);
        // A refusal holds for this one move; tracking goes on and the next move asks again.
        if (Notify(HDN_TRACKW, tracking_, &item)) return;
        // With HDS_FULLDRAG the width follows the pointer, change notifications included.
        // Otherwise the item keeps its old width until the button goes up.
        if (GetWindowLongW(hwnd_, GWL_STYLE) & HDS_FULLDRAG) SetItem(tracking_, item, true);
        return;
    }
    // More than 5 pixels sideways are needed: pressed at 50, a drag starts at 56 but not at 55. If
    // the parent refuses, the press goes on as an ordinary one.
    if (pressed_ >= 0 && !dragging_ && (GetWindowLongW(hwnd_, GWL_STYLE) & HDS_DRAGDROP) &&
        std::abs(pt.x - pressX_) > kHeaderDragDistance) {
        if (!Notify(HDN_BEGINDRAG, pressed_, nullptr)) {
            dragging_ = true;
            // A dragged item is drawn raised again, and the block below no longer touches it.
            pressedIn_ = false;
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }
    if (pressed_ >= 0 && !dragging_) {
        const RECT r = ItemRect(pressed_);
        // The item looks pressed just while the pointer is on it, and letting go elsewhere is no
        // click.
        const bool in = pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
        if (in != pressedIn_) {
            pressedIn_ = in;
            InvalidateRect(hwnd_, &r, TRUE);
        }
    }
}

void THeaderWindow::ButtonUp(POINT pt) {
    if (tracking_ >= 0) {
        const int index = tracking_;
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = TrackedWidth(pt);
        // Cleared before the release, which sends WM_CAPTURECHANGED straight away and would
        // otherwise reach EndTracking in the middle of this. The index is kept in a local for the
        // rest.
        tracking_ = -1;
        ReleaseCapture();
        Notify(HDN_ENDTRACKW, index, &item);
        // With full dragging the last move has often set this width already, and then no further
        // change is reported.
        if (items_[size_t(index)].width != item.cxy) SetItem(index, item, true);
        return;
    }
    if (pressed_ >= 0 && dragging_) {
        const int index = pressed_;
        pressed_ = -1;
        dragging_ = false;
        ReleaseCapture();
        HDITEMW item{};
        item.mask = HDI_ORDER;
        item.iOrder = DropPlace(pt.x);
        // The place is read after the call, so one the parent wrote into the item is the one used.
        // A refusal leaves the order as it was.
        if (!Notify(HDN_ENDDRAG, index, &item)) MoveTo(index, item.iOrder);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    if (pressed_ >= 0) {
        const int index = pressed_;
        const bool in = pressedIn_ && (GetWindowLongW(hwnd_, GWL_STYLE) & HDS_BUTTONS);
        pressed_ = -1;
        ReleaseCapture();
        const RECT r = ItemRect(index);
        InvalidateRect(hwnd_, &r, TRUE);
        // Sent last, with the press already over, so that a handler may change the items freely.
        if (in) Notify(HDN_ITEMCLICKW, index, nullptr);
    }
}

void THeaderWindow::EndTracking() {
    // Also stops the second round, when the release below brings WM_CAPTURECHANGED back here.
    if (tracking_ < 0 && pressed_ < 0) return;
    if (pressed_ >= 0) {
        const RECT r = ItemRect(pressed_);
        InvalidateRect(hwnd_, &r, TRUE);
    }
    // No notification is sent, and a width that full dragging has already set is not put back.
    tracking_ = pressed_ = -1;
    dragging_ = false;
    // If another window has taken the capture, it must not be released from here.
    if (GetCapture() == hwnd_) ReleaseCapture();
}

bool THeaderWindow::SetCursorForPoint() {
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd_, &pt);
    // False leaves the cursor to DefWindowProcW.
    if (tracking_ < 0 && !(HitTest(pt).flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))) return false;
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    return true;
}

// --- Painting --------------------------------------------------------------------------

void THeaderWindow::Paint(HDC dc) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    SelectObject(dc, font_ ? ToGdiObject(font_) : GetStockObject(DEFAULT_GUI_FONT));
    int x = 0;
    for (const int i : order_) {
        const RECT r = ItemRect(i);
        if (r.right > r.left) DrawItem(dc, i, r);
        // Hidden items are not drawn, but x still ends at the right edge of the last one, where
        // the empty rest begins.
        x = r.right;
    }
    if (x < client.right) {
        RECT rest{x, 0, client.right, client.bottom};
        FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
}

void THeaderWindow::DrawItem(HDC dc, int index, const RECT& rect) {
    const TItem& item = items_[size_t(index)];
    // Pressed look needs both: the press and the pointer still on the item.
    const bool down = index == pressed_ && pressedIn_;
    RECT r = rect;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The parent draws the content only; background and edge are drawn here for either kind of
    // item.
    if (item.format & HDF_OWNERDRAW) {
        DRAWITEMSTRUCT draw{ODT_HEADER, UINT(GetDlgCtrlID(hwnd_)), UINT(index), ODA_DRAWENTIRE,
                            down ? UINT(ODS_SELECTED) : 0u, hwnd_, dc, rect, ULONG_PTR(item.param)};
        if (const HWND target = NotifyTarget(hwnd_))
            SendMessageW(target, WM_DRAWITEM, WPARAM(draw.CtlID), reinterpret_cast<LPARAM>(&draw));
    } else {
        // The clipping can only shrink, so without restoring it the next item would have nothing
        // left to draw in.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        RECT content{rect.left + kTextMargin, rect.top, rect.right - kTextMargin, rect.bottom};
        // Shifting the content one pixel right and down makes the item look pushed in.
        if (down) {
            ++content.left;
            ++content.top;
        }
        int imageWidth = 0, imageHeight = 0;
        if ((item.format & HDF_IMAGE) && images_ && item.image >= 0 &&
            ImageList_GetIconSize(images_, &imageWidth, &imageHeight)) {
            ImageList_Draw(images_, item.image, dc, content.left, content.top + (content.bottom - content.top - imageHeight) / 2,
                           ILD_NORMAL);
            content.left += imageWidth + 2;
        }
        if ((item.format & HDF_BITMAP) && item.bitmap) content.left += DrawBitmap(dc, item.bitmap, content);
        const bool sorted = item.format & (HDF_SORTUP | HDF_SORTDOWN);
        // Keeps 12 pixels clear of the text for the triangle, whose middle is then 6 past the new
        // edge. For an item ending at 100 the text stops at 82 and the triangle is centred on 88.
        if (sorted) content.right -= 12;
        // Text also shows when the format names no content at all, so an item inserted with just a
        // text is not blank.
        if (item.format & HDF_STRING || !(item.format & (HDF_IMAGE | HDF_BITMAP))) {
            UINT align = DT_LEFT;
            if ((item.format & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
            if ((item.format & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawTextW(dc, item.text.c_str(), int(item.text.size()), &content,
                      align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if (sorted) {
            // A small triangle of rows: narrow at the top for ascending, at the bottom for descending.
            const int cx = content.right + 6, top = (rect.top + rect.bottom) / 2 - 2;
            const bool up = item.format & HDF_SORTUP;
            for (int row = 0; row < 4; ++row) {
                // Rows are twice this plus one wide: 1, 3, 5, 7 for ascending and the reverse for
                // descending.
                const int half = up ? row : 3 - row;
                const RECT line{cx - half, top + row, cx + half + 1, top + row + 1};
                FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            }
        }
        RestoreDC(dc, saved);
    }
    r = rect;
    // Drawn last and outside the clipping, so that it lies over the content, the parent's drawing
    // included.
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (down ? 0 : BF_SOFT));
}
