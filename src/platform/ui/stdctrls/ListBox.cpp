/*
 * Drives a Win32 LISTBOX window and keeps its contents alive across window re-creation. While a
 * handle exists, the window owns the rows, the selection and the scroll position; otherwise they
 * sit in the held string list and the two kept indexes. DestroyWnd moves them out and CreateWnd
 * puts them back, so a setter that changes a creation style only stores its field and calls
 * RecreateWnd. Notifications sent to the parent come back as CN_ messages, which the handlers turn
 * into clicks, owner drawing, row heights and colors.
 */
#include "platform/ui/stdctrls/ListBox.h"

#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"

RTL_PUBLISHED_NONE(TListBoxStrings);

RTL_PUBLISHED(TCustomListBox, c) {
    c.Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
    c.Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
    c.Property("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
    c.Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    c.Property("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).Default(true);
    c.Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
    c.Property("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight).Default(false);
    c.Property("OnDrawItem", &TCustomListBox::OnDrawItem, &TCustomListBox::OnDrawItem);
    c.Property("OnMeasureItem", &TCustomListBox::OnMeasureItem, &TCustomListBox::OnMeasureItem);
}

RTL_PUBLISHED_NONE(TListBox);

UI_MESSAGE_MAP(TCustomListBox, t) {
    t.On<&TCustomListBox::CNCommand>(CN_COMMAND);
    t.On<&TCustomListBox::CNDrawItem>(CN_DRAWITEM);
    t.On<&TCustomListBox::CNMeasureItem>(CN_MEASUREITEM);
    t.On<&TCustomListBox::CNCtlColorListBox>(CN_CTLCOLORLISTBOX);
    t.On<&TCustomListBox::WMEraseBkgnd>(WM_ERASEBKGND);
}

// --- Items ------------------------------------------------------------------------------

namespace {

// Filled by position, so the order here must match the fields of TItemMessages.
constexpr TItemMessages kListBoxMessages{LB_ADDSTRING,   LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                         LB_FINDSTRINGEXACT, LB_GETTEXTLEN, LB_GETTEXT,     LB_GETCOUNT,
                                         LB_GETITEMDATA, LB_SETITEMDATA};

} // namespace

TListBoxStrings::TListBoxStrings(TCustomListBox* listBox)
    : TWindowItemStrings(listBox, kListBoxMessages), listBox_(listBox) {}

// The kept indexes are reset too, otherwise a window made later would select and scroll to a row
// of the list that was just emptied.
void TListBoxStrings::Clear() {
    listBox_->keptItemIndex_ = -1;
    listBox_->keptTopIndex_ = 0;
    TWindowItemStrings::Clear();
}

// The window has no message that replaces a row's text, so the row is deleted and added again. Its
// object is fetched first because the item data goes away with the row.
void TListBoxStrings::Put(int index, const String& s) {
    if (!Window()) return Held().SetStrings(index, s);
    const int selected = listBox_->ItemIndex();
    TObject* object = GetObject(index);
    Delete(index);
    // A sorted list picks the new row's place itself, so Index is used only when unsorted.
    if (listBox_->Sorted())
        AddObject(s, object);
    else
        InsertObject(index, s, object);
    // Deleting the selected row leaves nothing selected. With row 2 selected and replaced,
    // ItemIndex is -1 at this point and goes back to 2.
    listBox_->SetItemIndex(selected);
}

// Without a window there is no painting to hold back. After redraw is turned on again, Refresh
// shows the changes made in the meantime.
void TListBoxStrings::SetUpdateState(bool updating) {
    const HWND w = Window();
    if (!w) return;
    SendMessageW(w, WM_SETREDRAW, updating ? FALSE : TRUE, 0);
    if (!updating) listBox_->Refresh();
}

// --- The control --------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TListBoxStrings>(this)), canvas_(std::make_unique<TControlCanvas>()) {
    canvas_->SetControl(this);
    SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
    SetBounds(Left(), Top(), 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

// These styles are fixed when the window is created, which is why the setters behind them go
// through RecreateWnd.
void TCustomListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"LISTBOX");
    // LBS_HASSTRINGS makes the window store the text even when rows are owner-drawn, so items can
    // still be read back. LBS_NOTIFY is what makes it send the LBN_ codes CNCommand waits for.
    params.Style |= WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | WS_TABSTOP;
    if (style_ == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED;
    if (style_ == lbOwnerDrawVariable) params.Style |= LBS_OWNERDRAWVARIABLE;
    // ExtendedSelect has an effect only together with MultiSelect; alone it adds no style.
    if (multiSelect_) params.Style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (sorted_) params.Style |= LBS_SORT;
    // Without this style the window trims its own height so that no row is cut off at the bottom.
    if (!integralHeight_) params.Style |= LBS_NOINTEGRALHEIGHT;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The kept items go into the new window (a sorted one sorts them), then the item and top index.
void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    const HWND w = Handle();
    TStringList& kept = items_->Held();
    if (kept.Count() == 0) return;
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    // The handle exists by now, so AddObject fills the window while the loop reads from the held
    // list. That list is cleared afterwards, leaving one copy of the items.
    for (int i = 0; i < kept.Count(); ++i) items_->AddObject(kept.Strings(i), kept.Objects(i));
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    kept.Clear();
    // The indexes mean something only once the rows are in, so they are applied last, selection
    // before scroll position.
    SetItemIndex(keptItemIndex_);
    SetTopIndex(keptTopIndex_);
}

// Everything is read while the window can still answer; after the inherited call the kept fields
// and held items are the only copy.
void TCustomListBox::DestroyWnd() {
    keptItemIndex_ = ItemIndex();
    keptTopIndex_ = TopIndex();
    items_->HoldWindowItems();
    TWinControl::DestroyWnd();
}

// Does not use SetAndRecreate because the held list must take the new order too, and must have it
// before the window is made again.
void TCustomListBox::SetSorted(bool value) {
    if (sorted_ == value) return;
    sorted_ = value;
    items_->Held().SetSorted(value);
    RecreateWnd();
}

int TCustomListBox::ItemIndex() {
    if (!HandleAllocated()) return keptItemIndex_;
    // With multi-selection there is no single current row, so the caret row stands for it. Without
    // a selection LB_GETCURSEL returns LB_ERR, which is the -1 that callers expect.
    const UINT message = multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL;
    return int(SendMessageW(Handle(), message, 0, 0));
}

void TCustomListBox::SetItemIndex(int value) {
    if (!HandleAllocated()) {
        keptItemIndex_ = value;
        return;
    }
    // Selecting by message sends no LBN_SELCHANGE, so changing the index from code does not run
    // Click. A value of -1 clears a single selection.
    if (ItemIndex() == value) return;
    if (multiSelect_)
        SendMessageW(Handle(), LB_SETCARETINDEX, WPARAM(value), 0);
    else
        SendMessageW(Handle(), LB_SETCURSEL, WPARAM(value), 0);
}

bool TCustomListBox::Selected(int index) {
    const LRESULT result = SendMessageW(Handle(), LB_GETSEL, WPARAM(index), 0);
    if (result == LB_ERR) ItemIndexError(index);
    return result != 0;
}

void TCustomListBox::SetSelected(int index, bool value) {
    if (multiSelect_) {
        // LB_SETSEL takes the flag first and the index second, the reverse of what the other calls
        // suggest. An index of -1 applies the flag to all rows.
        if (SendMessageW(Handle(), LB_SETSEL, value, LPARAM(index)) == LB_ERR) ItemIndexError(index);
    } else if (value) {
        SetItemIndex(index);
    } else if (ItemIndex() == index) {
        // Clearing a row that is not the selected one changes nothing: with row 5 selected,
        // SetSelected(3, false) leaves 5 selected.
        SetItemIndex(-1);
    }
}

int TCustomListBox::SelCount() { return int(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0)); }

int TCustomListBox::TopIndex() {
    return HandleAllocated() ? int(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)) : keptTopIndex_;
}

void TCustomListBox::SetTopIndex(int value) {
    if (!HandleAllocated()) {
        keptTopIndex_ = value;
        return;
    }
    SendMessageW(Handle(), LB_SETTOPINDEX, WPARAM(value), 0);
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) {
    // The answer names the nearest row in its low word and flags a miss in its high word, so the
    // low word alone does not prove a hit.
    const LRESULT hit = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(pos.X, pos.Y));
    const int index = LOWORD(hit);
    if (!HIWORD(hit) && ClientRect().Contains(pos)) return index;
    if (existing) return -1;
    return items_->Count();
}

TRect TCustomListBox::ItemRect(int index) {
    RECT r{};
    const int count = items_->Count();
    // Index Count is accepted and gives the place of the row that would follow the last one. If
    // the last row spans 32 to 48, the result spans 48 to 64.
    if (index == count && count > 0) {
        SendMessageW(Handle(), LB_GETITEMRECT, WPARAM(count - 1), reinterpret_cast<LPARAM>(&r));
        const int height = r.bottom - r.top;
        r.top += height;
        r.bottom += height;
    } else if (SendMessageW(Handle(), LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
        ItemIndexError(index);
    }
    return ToTRect(r);
}

int TCustomListBox::ItemHeight() {
    if (style_ == lbStandard && HandleAllocated()) return int(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    return itemHeight_;
}

// Zero and negative heights are ignored. An owner-drawn window asks for row heights while it is
// created or filled, so it is made again; standard rows follow the font and the value is just
// stored.
void TCustomListBox::SetItemHeight(int value) {
    if (value <= 0 || value == itemHeight_) return;
    itemHeight_ = value;
    if (style_ != lbStandard) RecreateWnd();
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    // A handler replaces the default drawing entirely, background included.
    if (OnDrawItem) return OnDrawItem(this, index, rect, state);
    canvas_->FillRect(rect);
    if (index < items_->Count()) canvas_->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
}

// Height arrives holding ItemHeight, so a handler that leaves it alone, or no handler, keeps that
// value.
void TCustomListBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomListBox::CNCommand(TMessage& m) {
    switch (HIWORD(m.WParam)) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: break;
    }
}

void TCustomListBox::CNDrawItem(TMessage& m) {
    const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
    const TOwnerDrawState state = OwnerDrawState(draw.itemState);
    const TRect rect = ToTRect(draw.rcItem);
    // The device context is borrowed from the message and given back below, since it is valid only
    // while this message is handled.
    canvas_->SetHandle(draw.hDC);
    canvas_->Font()->Assign(Font());
    canvas_->Brush()->Assign(Brush());
    // Must follow the two Assign calls, which would otherwise overwrite the highlight colors.
    if (state.Contains(odSelected)) {
        canvas_->Brush()->SetColor(clHighlight);
        canvas_->Font()->SetColor(clHighlightText);
    }
    // An empty list that gets the focus asks for item -1, which has no text to draw, so only the
    // background is filled.
    if (int(draw.itemID) >= 0)
        DrawItem(int(draw.itemID), rect, state);
    else
        canvas_->FillRect(rect);
    // The focus rectangle is drawn by inverting pixels, so it comes after the row's contents;
    // drawing it a second time would erase it.
    if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) DrawFocusRect(draw.hDC, &draw.rcItem);
    canvas_->SetHandle(nullptr);
    m.Result = TRUE;
}

void TCustomListBox::CNMeasureItem(TMessage& m) {
    auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
    int height = itemHeight_;
    // Only the variable style asks for each row; other rows all take ItemHeight.
    if (style_ == lbOwnerDrawVariable) MeasureItem(int(measure.itemID), height);
    measure.itemHeight = UINT(height);
    m.Result = TRUE;
}

// The colors set here apply to the text, and the returned brush fills the background. The brush
// still belongs to the control, as the window does not delete it.
void TCustomListBox::CNCtlColorListBox(TMessage& m) {
    const HDC dc = reinterpret_cast<HDC>(m.WParam);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    SetBkColor(dc, ColorToRGB(Brush()->Color()));
    m.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
}

// The window paints every pixel of its rows and below them.
void TCustomListBox::WMEraseBkgnd(TMessage& m) { DefaultHandler(m); }
