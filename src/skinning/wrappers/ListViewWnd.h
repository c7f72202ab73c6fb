#pragma once
// The list-view wrapper: an edit wrapper on a "SysListView32" window (raw or
// a framework list view) that gives the list the section's background, text
// background and text colours through the list-view messages, moves the list
// by whole items when the skinned bar's thumb is dragged, and paints the
// list's header in report view: every column from the section "COLHEADER"
// (else "BUTTON"), hot under the mouse, pressed under the button, with its
// caption, image and sort glyph, and the room right of the last column as an
// empty column.
//
//   auto* list = new TacListViewWnd(view->Handle(), view->SkinData(), nullptr, u"EDIT");
//   ...
//   TacMainWnd* w = list; DetachWnd(view->Handle(), true, false, w);   // colours and header back
//
// The header is taken over from creation (or from the notice of its
// creation) until release, its destruction or the notice of a second header.

#include <memory>

#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skinning/wrappers/EditWnd.h"

// The list's own colours (LVM_GETBKCOLOR, LVM_GETTEXTBKCOLOR,
// LVM_GETTEXTCOLOR), read before the edit wrapper's set-up can paint the
// skin's into it, and given back exactly on release.
struct TacListColours {
    explicit TacListColours(HWND List) { ReadListColours(List); }
    void ReadListColours(HWND List);
    COLORREF StdBkColor = 0;
    COLORREF StdTextBkColor = 0;
    COLORREF StdTextColor = 0;
};

class TacListViewWnd : public TacListColours, public TacEditWnd {
public:
    TacListViewWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                   const String& SkinSection = String(), bool Repaint = true);
    ~TacListViewWnd() override;

    HWND FhWndHeader = nullptr;         // the hooked header, 0 when none
    WNDPROC FhHeaderProc = nullptr;     // the procedure that leads the header to HeaderWndProc
    WNDPROC FhDefHeaderProc = nullptr;  // the header's previous procedure
    int FPressedColumn = -1;            // the header item under a pressed button, -1 none
    int HoverColIndex = -1;             // the header item under the mouse, -1 none
    int ListLineHeight = 0;             // the height of the header's columns at the last paint
    bool FFlag = false;                 // the header has been pressed

    void SaveStdParams() override;
    void RestoreStdParams() override;
    void SetSkinParams() override;
    void acWndProc(TMessage& Message) override;

    TViewStyle ViewStyle() const;
    // Header hot tracking is always on.
    bool HotTrack() const { return true; }
    // The header rectangle of the column shown at Place (the order array's
    // item there).
    TRect GetHeaderColumnRect(int Place) const;
    LRESULT HeaderWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    // Every column of the header and the room after them; DC 0 is the header's own.
    void PaintHeader(HDC DC);
    // One column, the item cIndex (-2: the empty room after the last), at ControlRect.
    void ColumnSkinPaint(const TRect& ControlRect, int cIndex, HDC DC);

private:
    void HookHeader(HWND Header);
    void UnhookHeader();
    int HeaderCount() const;
    // The item shown at Place of the header.
    int OrderToIndex(int Place) const;
    void RepaintHeader() const;
    // The thumb of a skinned bar dragged: the list moved by whole items.
    void ThumbTrack(TMessage& Message, bool Vertical);

    // Each column is painted here before it goes to the header; kept from
    // column to column, as they are mostly of one size.
    std::unique_ptr<TBitmap> columnBmp_;
};
