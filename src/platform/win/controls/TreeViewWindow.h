#pragma once
// The "SysTreeView32" window: a hierarchy of items shown as rows, one per
// item whose ancestors are all expanded, scrolled by whole rows with the
// vertical scroll bar.
//
// An item's handle is its address; handles of deleted items are refused.
// Texts, images and child counts may be left to the parent (the callback
// values), which answers TVN_GETDISPINFOW each time they are needed. The
// caret item is the selection; changing it sends TVN_SELCHANGINGW (a
// non-zero answer keeps the old one) and TVN_SELCHANGEDW; expanding or
// collapsing by the user or TVM_EXPAND sends TVN_ITEMEXPANDINGW (non-zero:
// refused) and TVN_ITEMEXPANDEDW. Notifications go to the parent as
// WM_NOTIFY.
//
// A row: indentation by level (one more step with TVS_LINESATROOT and
// lines or buttons), the button of an item with children (TVS_HASBUTTONS),
// the image from the normal image list (the selected image on the caret
// item) and the text; lines join siblings with TVS_HASLINES.
//
// TVS_TRACKSELECT: the item under the pointer (its image or label, the whole
// row with TVS_FULLROWSELECT) is hot, its text underlined in the hot-light
// colour, until the pointer moves off it or leaves the window.
//
// TVM_SETBKCOLOR and TVM_SETTEXTCOLOR replace the window colours of the
// background (rows, the space below them, the inside of the buttons) and of
// the item texts; (COLORREF)-1 goes back to the system's. Each paint is
// announced to the parent by NM_CUSTOMDRAW (CDDS_PREPAINT), whose answer may
// skip the tree's own painting or ask for CDDS_POSTPAINT after it.
//
// Label editing: TVM_EDITLABELW, or a click on the label of the caret item
// of a focused TVS_EDITLABELS tree when no second click follows within the
// double-click time, selects the item and opens an "EDIT" child over its
// label, drawn in the tree's colours (the tree answers the edit's
// WM_CTLCOLOREDIT). The edit is made before TVN_BEGINLABELEDITW, so the
// parent may reach it through TVM_GETEDITCONTROL, and a non-zero answer
// keeps it closed. Enter, the edit losing the focus, scrolling and
// TVM_ENDEDITLABELNOW end it; Escape, TVM_ENDEDITLABELNOW with a non-zero
// wParam and deleting the item cancel it. TVN_ENDLABELEDITW carries the new
// text (null when cancelled); a non-zero answer makes it the item's text.

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ControlWindow.h"

class TTreeViewWindow {
public:
    explicit TTreeViewWindow(HWND hwnd) : hwnd_(hwnd) {}
    ~TTreeViewWindow();
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct TItem {
        TItem* parent = nullptr;
        std::vector<std::unique_ptr<TItem>> children;
        String text;
        bool textCallback = false;
        int image = 0;
        int selectedImage = 0;
        int childrenFlag = 0; // 0, 1 or I_CHILDRENCALLBACK; 0 with children present counts them
        UINT state = 0;
        LPARAM param = 0;
    };
    // What a row shows once callbacks are answered.
    struct TShown {
        String text;
        int image = -1;
        bool hasChildren = false;
    };

    static HTREEITEM ToHandle(const TItem* item) { return reinterpret_cast<HTREEITEM>(const_cast<TItem*>(item)); }
    TItem* FromHandle(HTREEITEM handle) const;
    DWORD Style() const;

    // --- Items (TreeViewWindow.cpp) ---
    LRESULT InsertItem(const TVINSERTSTRUCTW& insert);
    bool DeleteItem(TItem* item);
    void DeleteChildren(TItem& item);
    void ApplyItem(TItem& item, const TVITEMW& fields);
    bool GetItem(TVITEMW& fields);
    bool SetItem(const TVITEMW& fields);
    std::vector<std::unique_ptr<TItem>>& Siblings(TItem* item) { return item->parent ? item->parent->children : roots_; }
    int IndexInParent(const TItem* item);
    TItem* Next(TItem* item);
    TItem* Previous(TItem* item);
    LRESULT GetNextItem(UINT code, TItem* item);
    bool SortChildren(TItem* parent, bool recurse);
    TShown Shown(const TItem& item, UINT mask);
    bool HasChildren(const TItem& item);
    int Level(const TItem& item) const;
    // Sends WM_NOTIFY with Header filled in; answers the parent's reply.
    LRESULT Notify(NMHDR& header, UINT code);
    LRESULT NotifyTree(UINT code, UINT action, TItem* oldItem, TItem* newItem);

    // --- Selection and expansion (TreeViewWindow.cpp) ---
    bool Select(TItem* item, UINT cause);
    bool Expand(TItem* item, UINT code);
    void ExpandAll(TItem& item);

    // --- Rows and scrolling (TreeViewWindow.cpp) ---
    // The list of rows is made again only when asked after a change; the number
    // of rows is kept up to date as items come, go, expand and collapse.
    const std::vector<TItem*>& Rows();
    void RowsChanged();
    // Whether all the item's ancestors are expanded, so that it has a row.
    static bool Shows(const TItem& item);
    // The rows the item's children and their descendants take while it is expanded.
    static int RowsBelow(const TItem& item);
    // Records that the item's expanded state became Expanded; answers whether its rows changed.
    bool ExpandedChanged(const TItem& item, bool expanded);
    int RowOf(const TItem* item);
    int ClientHeight() const;
    int RowsInView() const;
    void SetTop(int top);
    void EnsureVisible(TItem* item);
    void UpdateScrollBar();
    void Scroll(WORD code);
    void UpdateItemHeight();
    // Left edge of the item's button column and of its image.
    int IndentOf(const TItem& item) const;
    int ImageWidth() const;
    bool GetItemRect(TItem* item, bool textOnly, RECT& rect);
    // The label's part of the item's row.
    RECT LabelRect(TItem& item, const RECT& row);
    TItem* HitTest(POINT pt, UINT& flags);
    void InvalidateItem(TItem* item);

    // --- Painting (TreeViewPaint.cpp) ---
    void Paint(HDC dc, const RECT& area);
    void PaintItems(HDC dc, const RECT& area);
    // Sends NM_CUSTOMDRAW for the stage; answers the parent's reply.
    LRESULT NotifyCustomDraw(HDC dc, const RECT& area, DWORD stage);
    COLORREF BackgroundColor() const;
    COLORREF TextColor() const;
    void DrawRow(HDC dc, TItem& item, const RECT& row, HBRUSH background);
    void DrawLines(HDC dc, TItem& item, const RECT& row);
    void DrawButton(HDC dc, const TItem& item, const RECT& row);
    HFONT HotFont(HDC dc);

    // --- Label editing (TreeViewLabelEdit.cpp) ---
    HWND EditLabel(TItem* item);
    // Answers whether an edit was open.
    bool EndEditLabel(bool cancel);
    void PlaceEdit(const TItem& item);
    // The item's fields a label-editing notification carries, with Text as its text.
    TVITEMW EditedItem(TItem& item, char16_t* text) const;
    // The colours of the edit's WM_CTLCOLOREDIT: the tree's.
    LRESULT EditColors(HDC dc);
    // The edit's procedure in front of its own: Enter and Escape end the editing, as does losing the focus.
    static LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    // A click on the caret's label starts the wait for a second click before editing.
    void StartEditWait(TItem* item, UINT hitFlags, bool hadFocus, TItem* caretBefore);
    // WM_TIMER: the wait ran out without a second click.
    void EditWaitEnded(UINT_PTR timer);
    void StopEditWait();

    // --- Keyboard and mouse (TreeViewInput.cpp) ---
    void KeyDown(UINT vk);
    void Char(char16_t ch);
    void ButtonDown(POINT pt, bool doubleClick);
    void RightButtonDown();
    void MouseMove(POINT pt);
    void SetHot(TItem* item);

    HWND hwnd_;
    std::vector<std::unique_ptr<TItem>> roots_;
    std::unordered_set<const TItem*> live_;
    std::vector<TItem*> rows_;
    bool rowsValid_ = false;
    int rowCount_ = 0;
    TItem* caret_ = nullptr;
    TItem* dropHilite_ = nullptr;
    TItem* hot_ = nullptr;
    HFONT font_ = nullptr;
    HFONT hotFont_ = nullptr; // the font underlined, made when first drawn
    HIMAGELIST images_ = nullptr;
    HIMAGELIST stateImages_ = nullptr;
    COLORREF bkColor_ = COLORREF(-1);   // -1: the system's window colour
    COLORREF textColor_ = COLORREF(-1); // -1: the system's window text colour
    int itemHeight_ = 16;
    int indent_ = 19;
    int top_ = 0;
    bool focused_ = false;
    bool scrollBar_ = false; // made with WS_VSCROLL
    bool destroying_ = false;
    HWND edit_ = nullptr;       // the label edit while one is open
    TItem* editItem_ = nullptr; // the item whose label it edits, alive while edit_ is open
    WNDPROC editProc_ = nullptr;
    bool endingEdit_ = false;
    HBRUSH editBrush_ = nullptr; // the background of the edit, in editBrushColor_
    COLORREF editBrushColor_ = 0;
};
