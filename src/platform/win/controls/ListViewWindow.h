#pragma once
// The "SysListView32" window. In report view (LVS_REPORT) a header child on
// top whose items are the columns, and below it one row per item, a cell per
// column (column N shows the item's sub-item N; column 0 its caption, after
// its small image). Rows scroll vertically by whole rows (the top index),
// columns horizontally by pixels; the header moves with them.
//
// The other views show no sub-items, each item in a place of one size,
// without the header (ListViewViews.cpp): icon view (LVS_ICON) the normal
// image over a caption of up to two lines, small-icon view (LVS_SMALLICON)
// and list view (LVS_LIST) the small image before a one-line caption. Icon
// and small-icon views fill lines left to right and scroll vertically by
// pixels; list view fills columns top to bottom and scrolls horizontally by
// whole columns, as wide as the widest item or as LVM_SETCOLUMNWIDTH with
// column 0 sets. A changed style lays the items out again.
//
// Selection: one item with LVS_SINGLESEL, otherwise any set (Ctrl toggles,
// Shift takes the range from the anchor). The focused item has the focus
// rectangle. Every change of an item's state sends LVN_ITEMCHANGED.
// Without LVS_SHOWSELALWAYS the selection shows only while focused.
// LVS_EX_FULLROWSELECT highlights and hits the whole row, otherwise the
// first column only.
//
// Cells follow the header's order of columns (dragged with HDS_DRAGDROP).
//
// The background, the text's background and the text take the colours set
// by LVM_SETBKCOLOR, LVM_SETTEXTBKCOLOR and LVM_SETTEXTCOLOR (the window
// colours until then); selected cells keep the selection colours.
//
// To the notified window go, as WM_NOTIFY: LVN_ITEMCHANGED, LVN_COLUMNCLICK
// (a click on a header item; LVS_NOSORTHEADER makes the items flat),
// LVN_KEYDOWN before each key is handled, NM_CLICK, NM_DBLCLK, NM_RCLICK and
// NM_RETURN.

#include <vector>

#include "platform/rtl/String.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ControlWindow.h"
#include "platform/win/imagelist/ImageList.h"

class TListViewWindow {
public:
    explicit TListViewWindow(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct TItem {
        std::vector<String> texts; // caption, then sub-items
        int image = -1;
        LPARAM param = 0;
        UINT state = 0;
    };

    // Room either side of a cell's text.
    static constexpr int kCellMargin = 6;

    DWORD Style() const;
    bool SingleSelect() const { return Style() & LVS_SINGLESEL; }
    bool FullRow() const { return exStyle_ & LVS_EX_FULLROWSELECT; }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    int Count() const { return int(items_.size()); }

    // --- Items (ListViewWindow.cpp), columns (ListViewColumns.cpp) ---
    void Create();
    LRESULT InsertItem(const LVITEMW* item);
    LRESULT DeleteItem(int index);
    void DeleteAllItems();
    LRESULT SetItem(const LVITEMW* item);
    LRESULT GetItem(LVITEMW* item) const;
    LRESULT SetItemText(int index, const LVITEMW* item);
    LRESULT GetItemText(int index, LVITEMW* item) const;
    const String& Text(int index, int subItem) const;
    LRESULT GetNextItem(int start, UINT flags) const;
    // ByIndex: the comparison takes the items' indexes before the sort, else their lParams.
    LRESULT SortItems(LPARAM sortParam, PFNLVCOMPARE compare, bool byIndex);
    int ColumnCount() const;
    LRESULT InsertColumn(int index, const LVCOLUMNW* column);
    LRESULT DeleteColumn(int index);
    LRESULT SetColumn(int index, const LVCOLUMNW* column);
    LRESULT GetColumn(int index, LVCOLUMNW* column) const;
    int ColumnWidth(int index) const;
    // Where column Index starts, unscrolled: its header item's left, which
    // follows the header's order.
    int ColumnLeft(int index) const;
    LRESULT SetColumnWidth(int index, int width);
    int WidestText(int column) const;
    LRESULT HeaderNotify(const NMHEADERW& nm);

    // --- State and notifications (ListViewWindow.cpp) ---
    // Sets the State bits of Mask on Index, announcing the change.
    void SetState(int index, UINT state, UINT mask);
    void SelectOnly(int index);
    void SelectRange(int from, int to);
    void Focus(int index);
    LRESULT Notify(NMHDR& hdr, UINT code) const;
    void NotifyActivate(UINT code, int index, POINT pt) const;

    // --- Geometry and scrolling (ListViewLayout.cpp) ---
    int HeaderHeight() const;
    RECT ClientRect() const;
    int TotalWidth() const;
    int CountPerPage() const;
    int MaxTop() const;
    LRESULT GetItemRect(int index, RECT* rect) const;
    RECT RowRect(int index) const;
    LVHITTESTINFO HitTest(POINT pt) const;
    void SetTop(int top);
    void SetScrollX(int x);
    void EnsureVisible(int index, bool partialOk);
    void UpdateLayout();
    void UpdateScrollBars();
    void Scroll(int bar, WORD code);
    void UpdateRowHeight();

    // --- Keyboard and mouse (ListViewInput.cpp) ---
    void KeyDown(UINT vk);
    void MoveByKey(int index);
    void ButtonDown(POINT pt, UINT keys, bool doubleClick, bool right);

    // --- Icon, small-icon and list views (ListViewViews.cpp) ---
    // The places of the items in the view: their size, and how many a line
    // (a row of icon and small-icon views, a column of list view) holds.
    struct TPlaces {
        int width, height, perLine;
        bool columns; // list view: lines are columns
    };
    DWORD View() const { return Style() & LVS_TYPEMASK; }
    bool Report() const { return View() == LVS_REPORT; }
    HFONT Font() const;
    SIZE ImageSize(bool normal) const;
    int CaptionWidth(int index) const;
    TPlaces Places() const;
    // Where item Index's place lies in the client, scrolled; its picture and caption inside it.
    RECT PlaceRect(int index, const TPlaces& places) const;
    RECT IconRect(int index, const TPlaces& places) const;
    RECT LabelRect(int index, const TPlaces& places) const;
    LRESULT GetPlaceRect(int index, RECT* rect) const;
    LVHITTESTINFO HitTestPlaces(POINT pt) const;
    int Lines(const TPlaces& places) const;
    int VisibleColumns(const TPlaces& places) const;
    // The scroll position: pixels in icon views, the first column shown in list view.
    int Scrolled(const TPlaces& places) const;
    void SetScrolled(int position);
    void ScrollPlaces(int dx, int dy);
    void ScrollPlacesBar(int bar, WORD code);
    void WheelPlaces(int notches);
    void EnsurePlaceVisible(int index);
    void UpdatePlacesScrollBars();
    // Answers whether the key moves between places (the arrows).
    bool KeyDownPlaces(UINT vk);
    // The items visible whole: all of them in icon views.
    int PlacesPerPage() const;
    void PaintPlaces(HDC dc, const RECT& area);
    void DrawPlace(HDC dc, int index, const TPlaces& places);

    // --- Painting (ListViewPaint.cpp) ---
    void Paint(HDC dc, const RECT& area);
    void DrawRow(HDC dc, int index, const RECT& row);
    // The background colour over Area; CLR_NONE leaves it as it is.
    void FillBack(HDC dc, const RECT& area) const;
    void InvalidateItem(int index);

    // A set colour, or CLR_DEFAULT for the system colour Index.
    static COLORREF Resolved(COLORREF colour, int index);
    COLORREF BackColour() const { return Resolved(bkColour_, COLOR_WINDOW); }
    COLORREF TextBackColour() const { return Resolved(textBkColour_, COLOR_WINDOW); }
    COLORREF TextColour() const { return Resolved(textColour_, COLOR_WINDOWTEXT); }
    LRESULT SetColour(COLORREF& slot, COLORREF colour);

    HWND hwnd_;
    HWND header_ = nullptr;
    COLORREF bkColour_ = CLR_DEFAULT;
    COLORREF textBkColour_ = CLR_DEFAULT;
    COLORREF textColour_ = CLR_DEFAULT;
    std::vector<TItem> items_;
    HFONT font_ = nullptr;
    HIMAGELIST smallImages_ = nullptr;
    HIMAGELIST normalImages_ = nullptr;
    DWORD exStyle_ = 0;
    int rowHeight_ = 16;
    int top_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;       // pixels, icon and small-icon views
    int listColumn_ = 0;    // list view: the width of its columns, 0 for the widest item's
    int focus_ = -1;
    int anchor_ = -1;
    bool focused_ = false;
    int wheelDelta_ = 0;
};
