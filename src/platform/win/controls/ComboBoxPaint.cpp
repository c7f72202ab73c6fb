/*
 * Works out the rectangles of the face, its button and its field, and paints them. FaceRect is the
 * base from which ButtonRect and FieldRect are cut; Layout puts the edit into the same FieldRect
 * and OnMouse tests presses against the same ButtonRect, so a change here moves all of them
 * together. Paint draws the edge, background and button, and calls PaintField only when no edit
 * covers the field.
 */
#include <algorithm>

#include "platform/win/controls/ComboBoxWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

namespace {

constexpr int kEdge = 2; // the sunken edge round the face

} // namespace

bool TComboBoxWindow::ReadsRightToLeft() const {
    return (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
}

RECT TComboBoxWindow::FaceRect() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    if (Simple()) r.bottom = std::min<LONG>(r.bottom, FaceHeight());
    return r;
}

// A simple combo has none: an empty rectangle at the field's end.
RECT TComboBoxWindow::ButtonRect() const {
    RECT r = Inset(FaceRect(), kEdge);
    if (Simple()) {
        r.left = r.right;
        return r;
    }
    // The limits keep the button inside a narrow face. For a client 100 wide and a scroll bar
    // width of 17, the button runs from 81 to 98 and the field from 3 to 80.
    if (ReadsRightToLeft())
        r.right = std::min<LONG>(r.right, r.left + GetSystemMetrics(SM_CXVSCROLL));
    else
        r.left = std::max<LONG>(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

RECT TComboBoxWindow::FieldRect() const {
    RECT r = Inset(FaceRect(), kEdge + 1);
    if (Simple()) return r;
    if (ReadsRightToLeft())
        r.left = std::min<LONG>(r.right, ButtonRect().right + 1);
    else
        r.right = std::max<LONG>(r.left, ButtonRect().left - 1);
    return r;
}

void TComboBoxWindow::Paint(HDC given) {
    PAINTSTRUCT ps{};
    // EndPaint must match BeginPaint, so both are left out when the caller supplies the device
    // context.
    HDC dc = given ? given : BeginPaint(hwnd_, &ps);
    const bool enabled = IsWindowEnabled(hwnd_);
    RECT r = FaceRect();
    // BF_ADJUST shrinks the rectangle to the inside of the edge, which keeps the fill below from
    // painting over it.
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    const UINT colorMessage = !enabled ? WM_CTLCOLORSTATIC : edit_ ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX;
    FillRect(dc, &r, ControlColorBrush(hwnd_, dc, colorMessage));
    if (!Simple()) {
        RECT button = ButtonRect();
        UINT state = DFCS_SCROLLCOMBOBOX;
        if (dropped_) state |= DFCS_PUSHED | DFCS_FLAT;
        if (!enabled) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &button, DFC_SCROLL, state);
    }
    if (!edit_) PaintField(dc, FieldRect());
    if (!given) EndPaint(hwnd_, &ps);
}

// The current item in the field of a drop-down list, highlighted while the
// combo has the focus and the list is up.
void TComboBoxWindow::PaintField(HDC dc, const RECT& field) {
    const int index = Current();
    const bool enabled = IsWindowEnabled(hwnd_);
    const bool highlight = focused_ && !dropped_ && enabled;
    if (OwnerDraw()) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = UINT(GetWindowLongPtrW(hwnd_, GWLP_ID));
        // Without a selection the index -1 becomes the largest UINT, which tells the owner that
        // there is no item; its data is then 0.
        item.itemID = UINT(index);
        item.itemAction = ODA_DRAWENTIRE;
        // ODS_COMBOBOXEDIT tells the owner that it draws the field and not a row of the list.
        item.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED) |
                         (FocusMarksHidden(hwnd_) ? ODS_NOFOCUSRECT : 0);
        item.hwndItem = hwnd_;
        item.hDC = dc;
        item.rcItem = field;
        item.itemData = index >= 0 ? ULONG_PTR(List(LB_GETITEMDATA, WPARAM(index))) : 0;
        SendMessageW(NotifyTarget(hwnd_), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    // An enabled field without highlight keeps the text colour already set in the device context.
    if (highlight) {
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (index >= 0) {
        const String text = ItemText(index);
        HGDIOBJ old = SelectObject(dc, font_ ? HGDIOBJ(font_) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        RECT textRect = field;
        textRect.left += 2;
        const UINT reading = ReadsRightToLeft() ? DT_RTLREADING : 0;
        DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | reading);
        // The device context may be the caller's, so its former font goes back.
        SelectObject(dc, old);
    }
    if (highlight && !FocusMarksHidden(hwnd_)) DrawFocusRect(dc, &field);
}
