/*
 * Wraps the window system's list view in column and item objects that keep their own copy of the
 * contents, so these survive the window being destroyed and created again. While a window exists
 * it is the authority on column widths, selection and focus; DestroyWnd reads them back into the
 * kept fields and CreateWnd pours everything into the next window. The kept items and the window's
 * rows must stay in the same order, since an item finds its row by its index, so inserting,
 * deleting and sorting change both. Notifications return through CNNotify, where restoring_
 * silences selection events caused by the control's own rebuilding.
 */
#include "platform/ui/comctrls/ListView.h"

#include <algorithm>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"

RTL_PUBLISHED(TListColumn, c) {
    c.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    c.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
    c.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
}

RTL_PUBLISHED_NONE(TListColumns);
RTL_PUBLISHED_NONE(TListItem);
RTL_PUBLISHED_NONE(TListItems);

RTL_PUBLISHED(TCustomListView, c) {
    c.Property("Columns", &TCustomListView::Columns);
    c.Property("ViewStyle", &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle).Default(vsReport);
    c.Property("MultiSelect", &TCustomListView::MultiSelect, &TCustomListView::SetMultiSelect).Default(false);
    c.Property("RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect).Default(false);
    c.Property("ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly).Default(false);
    c.Property("ColumnClick", &TCustomListView::ColumnClick, &TCustomListView::SetColumnClick).Default(true);
    c.Property("HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection).Default(true);
    c.Property("SmallImages", &TCustomListView::SmallImages, &TCustomListView::SetSmallImages);
    c.Property("SortType", &TCustomListView::SortType, &TCustomListView::SetSortType).Default(stNone);
    c.Property("OnColumnClick", &TCustomListView::OnColumnClick, &TCustomListView::OnColumnClick);
    c.Property("OnCompare", &TCustomListView::OnCompare, &TCustomListView::OnCompare);
    c.Property("OnSelectItem", &TCustomListView::OnSelectItem, &TCustomListView::OnSelectItem);
}

RTL_PUBLISHED_NONE(TListView);

UI_MESSAGE_MAP(TCustomListView, t) {
    t.On<&TCustomListView::CNNotify>(CN_NOTIFY);
    t.On<&TCustomListView::CMColorChanged>(CM_COLORCHANGED);
    t.On<&TCustomListView::CMFontChanged>(CM_FONTCHANGED);
}

namespace {

int ColumnFormat(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify: return LVCFMT_RIGHT;
    case taCenter: return LVCFMT_CENTER;
    default: return LVCFMT_LEFT;
    }
}

// The record borrows the caption's characters, so the string must live unchanged until the message
// has been sent. The const_cast only satisfies the structure's type: setting or inserting a column
// reads the text.
LVCOLUMNW ColumnRecord(const String& caption, int width, TAlignment alignment) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = const_cast<LPWSTR>(caption.c_str());
    column.cx = width;
    column.fmt = ColumnFormat(alignment);
    return column;
}

} // namespace

// --- Columns -------------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

// Null for a column outside a collection, which is why Width and SetWidth test the result before
// using it.
TCustomListView* TListColumn::ListView() const {
    return Collection() ? static_cast<TListColumns*>(Collection())->Owner() : nullptr;
}

void TListColumn::SetCaption(const String& value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed(false);
}

int TListColumn::Width() const {
    TCustomListView* view = ListView();
    // The user can drag a header divider, so width_ may be out of date while the window exists;
    // DestroyWnd refreshes it.
    if (view && view->HandleAllocated()) return int(SendMessageW(view->Handle(), LVM_GETCOLUMNWIDTH, WPARAM(Index()), 0));
    return width_;
}

void TListColumn::SetWidth(int value) {
    width_ = value;
    // The width is sent directly because UpdateColumns leaves the widths of columns already shown
    // alone.
    TCustomListView* view = ListView();
    if (view && view->HandleAllocated())
        SendMessageW(view->Handle(), LVM_SETCOLUMNWIDTH, WPARAM(Index()), MAKELPARAM(value, 0));
}

void TListColumn::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Changed(false);
}

TListColumns::TListColumns(TCustomListView* owner) : TCollection(TListColumn::StaticClass()), owner_(owner) {}

TPersistent* TListColumns::GetOwner() const { return owner_; }

// The item passed in is ignored: whichever column changed, the whole header is brought into line.
void TListColumns::Update(TCollectionItem*) { owner_->UpdateColumns(); }

// --- Items ---------------------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
    // The handler captures this item's address. That holds through sorting because the list moves
    // owning pointers, not the items themselves.
    subItems_->OnChange = [this](TObject*) { UpdateWindow(); };
}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return owner_->Owner(); }

void TListItem::SetCaption(const String& value) {
    caption_ = value;
    // The row is rewritten at its present index before the item may move. PlaceSorted returns
    // early when the place stays the same and relies on the text being up to date already.
    UpdateWindow();
    TCustomListView* view = ListView();
    if (view->sortType_ == stText || view->sortType_ == stBoth) view->PlaceSorted(this);
}

// The window needs no message for the data, as its rows carry the item's address and not this
// value. Only a sort that looks at data can move the row.
void TListItem::SetData(void* value) {
    data_ = value;
    TCustomListView* view = ListView();
    if (view->sortType_ == stData || view->sortType_ == stBoth) view->PlaceSorted(this);
}

void TListItem::SetImageIndex(int value) {
    imageIndex_ = value;
    UpdateWindow();
}

void TListItem::UpdateWindow() const {
    TCustomListView* view = ListView();
    if (!view->HandleAllocated()) return;
    const HWND w = view->Handle();
    const int index = Index();
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(caption_.c_str());
    item.iImage = imageIndex_;
    SendMessageW(w, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Columns without a sub item are written as empty, which wipes text left from sub items since
    // removed. With 4 columns and 1 sub item the count is max(3, 1) = 3: the first gets its text
    // and the other two get empty strings. With no columns and no sub items it is max(-1, 0) = 0.
    const int columns = std::max(view->Columns()->Count() - 1, subItems_->Count());
    for (int i = 0; i < columns; ++i) {
        const String text = i < subItems_->Count() ? subItems_->Strings(i) : String();
        item.iSubItem = i + 1;
        item.pszText = const_cast<LPWSTR>(text.c_str());
        SendMessageW(w, LVM_SETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    }
}

bool TListItem::State(UINT bit) const {
    TCustomListView* view = ListView();
    // keptState_ answers only while there is no window; otherwise it may be stale.
    if (!view->HandleAllocated()) return keptState_ & bit;
    return SendMessageW(view->Handle(), LVM_GETITEMSTATE, WPARAM(Index()), LPARAM(bit)) != 0;
}

void TListItem::SetState(UINT bit, bool value) {
    TCustomListView* view = ListView();
    if (!view->HandleAllocated()) {
        keptState_ = value ? keptState_ | bit : keptState_ & ~bit;
        return;
    }
    // With a window keptState_ is left alone, since DestroyWnd overwrites it. The mask limits the
    // message to the one bit, so selecting an item does not disturb its focus.
    LVITEMW item{};
    item.stateMask = bit;
    item.state = value ? bit : 0;
    SendMessageW(view->Handle(), LVM_SETITEMSTATE, WPARAM(Index()), reinterpret_cast<LPARAM>(&item));
}

bool TListItem::Selected() const { return State(LVIS_SELECTED); }
void TListItem::SetSelected(bool value) { SetState(LVIS_SELECTED, value); }
bool TListItem::Focused() const { return State(LVIS_FOCUSED); }
void TListItem::SetFocused(bool value) { SetState(LVIS_FOCUSED, value); }
// This destroys the item itself, so neither the caller nor code added after the call may touch it
// again.
void TListItem::Delete() { owner_->Delete(Index()); }

void TListItem::MakeVisible(bool partialOk) {
    TCustomListView* view = ListView();
    if (view->HandleAllocated()) SendMessageW(view->Handle(), LVM_ENSUREVISIBLE, WPARAM(Index()), partialOk);
}

TRect TListItem::DisplayRect() const {
    // The message takes its request in the left field and overwrites the rectangle with the
    // answer: LVIR_BOUNDS asks for the whole row.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    TCustomListView* view = ListView();
    if (!view->HandleAllocated() || !SendMessageW(view->Handle(), LVM_GETITEMRECT, WPARAM(Index()), reinterpret_cast<LPARAM>(&r)))
        return TRect{};
    return ToTRect(r);
}

TListItems::TListItems(TCustomListView* owner) : owner_(owner) {}

TListItems::~TListItems() = default;

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {index}));
    return items_[size_t(index)].get();
}

// The answer comes from the cached index_ without a search, so it is right only if Renumber has
// run after the last change of order. Null and items of another list give -1.
int TListItems::IndexOf(const TListItem* item) const {
    return item && item->owner_ == this ? item->index_ : -1;
}

// Items before first keep their numbers, so callers pass the lowest place that changed.
void TListItems::Renumber(int first) {
    for (int i = first; i < Count(); ++i) items_[size_t(i)]->index_ = i;
}

TListItem* TListItems::Insert(int index) {
    // An index equal to Count() is allowed and appends.
    if (index < 0 || index > Count()) throw EListError(Format(u"List index out of bounds (%d)", {index}));
    items_.insert(items_.begin() + index, std::make_unique<TListItem>(this));
    // Numbering comes before AddToWindow, which may call UpdateWindow, and that addresses the row
    // by the item's index.
    Renumber(index);
    AddToWindow(index);
    return items_[size_t(index)].get();
}

void TListItems::AddToWindow(int index) const {
    if (!owner_->HandleAllocated()) return;
    TListItem* added = items_[size_t(index)].get();
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(added->caption_.c_str());
    item.iImage = added->imageIndex_;
    // The row carries the item's address; CNNotify casts it back to report which item was
    // selected.
    item.lParam = reinterpret_cast<LPARAM>(added);
    // A new item brings no state of its own, while one coming back after a window change or a move
    // brings the selection and focus saved for it.
    item.state = added->keptState_;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(owner_->Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The insert message sets just the row's first text, so sub items follow once the row exists.
    if (added->subItems_->Count() > 0) added->UpdateWindow();
}

void TListItems::Delete(int index) {
    // Called for its bounds check: a bad index throws before the window or the list has changed.
    Item(index);
    // The row goes while its object is still alive, so a notification sent during the deletion
    // does not carry a dangling address. Clear keeps the same order.
    if (owner_->HandleAllocated()) SendMessageW(owner_->Handle(), LVM_DELETEITEM, WPARAM(index), 0);
    items_.erase(items_.begin() + index);
    Renumber(index);
}

void TListItems::Clear() {
    if (owner_->HandleAllocated()) SendMessageW(owner_->Handle(), LVM_DELETEALLITEMS, 0, 0);
    items_.clear();
}

void TListItems::BeginUpdate() {
    // Calls nest, and only the outermost one switches painting off.
    if (updateCount_++ == 0 && owner_->HandleAllocated()) SendMessageW(owner_->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
    // The test for zero stands before the decrement, so an EndUpdate without a BeginUpdate is
    // ignored and the count cannot go negative. Inner calls only count down.
    if (updateCount_ == 0 || --updateCount_ > 0 || !owner_->HandleAllocated()) return;
    SendMessageW(owner_->Handle(), WM_SETREDRAW, TRUE, 0);
    // Changes made while redrawing was off have not been painted, so the whole control is
    // repainted.
    owner_->Invalidate();
}

// --- The control ---------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner), columns_(std::make_unique<TListColumns>(this)), items_(std::make_unique<TListItems>(this)) {
    SetControlStyle({csDoubleClicks, csOpaque});
    SetBounds(Left(), Top(), 250, 150);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomListView::~TCustomListView() = default;

namespace {

DWORD ViewStyleBits(TViewStyle style) {
    switch (style) {
    case vsIcon: return LVS_ICON;
    case vsSmallIcon: return LVS_SMALLICON;
    case vsList: return LVS_LIST;
    default: return LVS_REPORT;
    }
}

} // namespace

void TCustomListView::SetViewStyle(TViewStyle value) {
    if (value == viewStyle_) return;
    viewStyle_ = value;
    if (!HandleAllocated()) return;
    const DWORD style = DWORD(GetWindowLongW(Handle(), GWL_STYLE));
    // Only the view type bits are replaced, in place: the window is not created again, and its
    // rows, selection and other styles stay.
    SetWindowLongW(Handle(), GWL_STYLE, LONG((style & ~LVS_TYPEMASK) | ViewStyleBits(value)));
}

void TCustomListView::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"SysListView32");
    params.Style |= ViewStyleBits(viewStyle_) | WS_TABSTOP;
    // These three window styles are the opposites of the properties, so each is added when its
    // property is off.
    if (!multiSelect_) params.Style |= LVS_SINGLESEL;
    if (!hideSelection_) params.Style |= LVS_SHOWSELALWAYS;
    if (!columnClick_) params.Style |= LVS_NOSORTHEADER;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The kept columns, items and their state go into the new window.
void TCustomListView::CreateWnd() {
    TWinControl::CreateWnd();
    const HWND w = Handle();
    // Rows inserted with a kept selection make the window report state changes. Without this flag
    // OnSelectItem would fire as if the user had just chosen them.
    restoring_ = true;
    SendMessageW(w, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, rowSelect_ ? LVS_EX_FULLROWSELECT : 0);
    UpdateColours();
    UpdateImages();
    for (int i = 0; i < columns_->Count(); ++i) {
        TListColumn* c = columns_->Items(i);
        LVCOLUMNW column = ColumnRecord(c->caption_, c->width_, c->alignment_);
        SendMessageW(w, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
    }
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < items_->Count(); ++i) items_->AddToWindow(i);
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    // A very small window may report no full row per page, and the arithmetic below needs at least
    // 1.
    const int page = std::max(int(SendMessageW(w, LVM_GETCOUNTPERPAGE, 0, 0)), 1);
    // The former top row returns by making the last row of its page visible. With keptTop_ 40, a
    // page of 10 and 100 items, row 49 is scrolled into view at the bottom, which leaves row 40 at
    // the top. The minimum keeps the target inside the list when fewer rows follow.
    if (keptTop_ > 0 && keptTop_ < items_->Count())
        SendMessageW(w, LVM_ENSUREVISIBLE, WPARAM(std::min(keptTop_ + page - 1, items_->Count() - 1)), FALSE);
    restoring_ = false;
}

void TCustomListView::UpdateColours() {
    if (!HandleAllocated()) return;
    const COLORREF back = ColorToRGB(Color());
    SendMessageW(Handle(), LVM_SETBKCOLOR, 0, LPARAM(back));
    // The text background is a separate setting; with a different colour each text would stand on
    // a patch of its own.
    SendMessageW(Handle(), LVM_SETTEXTBKCOLOR, 0, LPARAM(back));
    SendMessageW(Handle(), LVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
}

void TCustomListView::CMColorChanged(TMessage& m) {
    InheritedMessage(m);
    UpdateColours();
}

void TCustomListView::CMFontChanged(TMessage& m) {
    InheritedMessage(m);
    // The text colour belongs to the font object here but is a separate setting of the window, so
    // a font change has to send it as well.
    UpdateColours();
}

void TCustomListView::DestroyWnd() {
    // All reading happens while the window and its rows still exist. Widths, states and the top
    // row must be saved before the rows are deleted and before the base class destroys the window.
    const HWND w = Handle();
    for (int i = 0; i < columns_->Count(); ++i)
        columns_->Items(i)->width_ = int(SendMessageW(w, LVM_GETCOLUMNWIDTH, WPARAM(i), 0));
    for (int i = 0; i < items_->Count(); ++i)
        items_->Item(i)->keptState_ = UINT(SendMessageW(w, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED | LVIS_FOCUSED));
    keptTop_ = int(SendMessageW(w, LVM_GETTOPINDEX, 0, 0));
    // The window's items go without events; the kept ones stay.
    restoring_ = true;
    SendMessageW(w, LVM_DELETEALLITEMS, 0, 0);
    restoring_ = false;
    TWinControl::DestroyWnd();
}

void TCustomListView::UpdateColumns() {
    if (!HandleAllocated()) return;
    const HWND w = Handle();
    const HWND header = reinterpret_cast<HWND>(SendMessageW(w, LVM_GETHEADER, 0, 0));
    int shown = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    // Surplus columns go from the end first, then the shown ones are rewritten and missing ones
    // inserted. With 5 shown and 3 kept, columns 4 and 3 are deleted and 0 to 2 rewritten; with 2
    // shown and 4 kept, 0 and 1 are rewritten and 2 and 3 inserted.
    for (; shown > columns_->Count(); --shown) SendMessageW(w, LVM_DELETECOLUMN, WPARAM(shown - 1), 0);
    for (int i = 0; i < columns_->Count(); ++i) {
        TListColumn* c = columns_->Items(i);
        LVCOLUMNW column = ColumnRecord(c->caption_, c->width_, c->alignment_);
        if (i < shown) {
            column.mask &= ~LVCF_WIDTH; // the window's width may come from a divider drag
            SendMessageW(w, LVM_SETCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
        } else {
            SendMessageW(w, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
        }
    }
}

void TCustomListView::UpdateImages() {
    if (!HandleAllocated()) return;
    TCustomImageList* images = smallImages_.Get();
    // Without an image list a null handle is sent, which detaches the previous one.
    SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

void TCustomListView::SetRowSelect(bool value) {
    rowSelect_ = value;
    if (HandleAllocated())
        SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, value ? LVS_EX_FULLROWSELECT : 0);
}

// Expects a single state bit. Given both, the window would look for an item having the two
// together, while the search of the kept states accepts either.
TListItem* TCustomListView::FirstWith(UINT state) const {
    if (HandleAllocated()) {
        const HWND w = const_cast<TCustomListView*>(this)->Handle();
        const UINT flags = (state & LVIS_SELECTED ? LVNI_SELECTED : 0) | (state & LVIS_FOCUSED ? LVNI_FOCUSED : 0);
        // Starting from -1 makes the search include the first row.
        const int found = int(SendMessageW(w, LVM_GETNEXTITEM, WPARAM(-1), LPARAM(flags)));
        return found >= 0 ? items_->Item(found) : nullptr;
    }
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->Item(i)->keptState_ & state) return items_->Item(i);
    return nullptr;
}

TListItem* TCustomListView::Selected() const { return FirstWith(LVIS_SELECTED); }

void TCustomListView::SetSelected(TListItem* value) {
    // The others are deselected first, and the wanted item is skipped, so an item already selected
    // is not switched off and on again with events. Null simply clears the selection.
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->Item(i) != value && items_->Item(i)->Selected()) items_->Item(i)->SetSelected(false);
    if (value) value->SetSelected(true);
}

TListItem* TCustomListView::ItemFocused() const { return FirstWith(LVIS_FOCUSED); }

void TCustomListView::SetItemFocused(TListItem* value) {
    if (TListItem* old = ItemFocused(); old && old != value) old->SetFocused(false);
    if (value) value->SetFocused(true);
}

int TCustomListView::SelCount() const {
    int n = 0;
    for (int i = 0; i < items_->Count(); ++i) n += items_->Item(i)->Selected();
    return n;
}

void TCustomListView::SelectAll() {
    // With single selection this does nothing, rather than leaving the last item selected.
    if (!multiSelect_) return;
    for (int i = 0; i < items_->Count(); ++i) items_->Item(i)->SetSelected(true);
}

TListItem* TCustomListView::TopItem() const {
    if (!HandleAllocated() || items_->Count() == 0) return nullptr;
    return items_->Item(int(SendMessageW(const_cast<TCustomListView*>(this)->Handle(), LVM_GETTOPINDEX, 0, 0)));
}

TListItem* TCustomListView::GetItemAt(int x, int y) const {
    if (!HandleAllocated()) return nullptr;
    LVHITTESTINFO hit{{x, y}, 0, -1, 0};
    const int index = int(SendMessageW(const_cast<TCustomListView*>(this)->Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // A point on no item gives -1 and so null.
    return index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr;
}

void TCustomListView::SetSortType(TSortType value) {
    if (sortType_ == value) return;
    sortType_ = value;
    // Going to stNone keeps the order the items have now; no earlier order is restored.
    if (value != stNone) AlphaSort();
}

int TCustomListView::CompareItems(TListItem* a, TListItem* b, int data) {
    int result = 0;
    // A handler takes precedence over every sort type, and a result it leaves untouched counts as
    // equal.
    if (OnCompare) {
        OnCompare(this, a, b, data, result);
        return result;
    }
    // Data is ordered by the pointer's value, not by what it points to. Under stBoth the captions
    // decide, since this line applies to stData alone.
    if (sortType_ == stData) return a->Data() < b->Data() ? -1 : a->Data() > b->Data() ? 1 : 0;
    return AnsiCompareText(a->Caption(), b->Caption());
}

bool TCustomListView::AlphaSort() {
    // Sorting by caption has a faster route of its own, usable only when neither a handler nor the
    // data decides. It is also what a call under stNone gets.
    if (OnCompare || sortType_ == stData)
        Reorder([this](TListItem* a, TListItem* b) { return CompareItems(a, b, 0) < 0; });
    else
        SortByCaption();
    return true;
}

bool TCustomListView::CustomSort(TLVCompare compare, LPARAM sortParam) {
    if (!compare) return AlphaSort();
    Reorder([&](TListItem* a, TListItem* b) {
        // The callback receives item addresses, the same values the window's rows hold as their
        // parameters.
        return compare(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), sortParam) < 0;
    });
    return true;
}

template <class TLess>
void TCustomListView::Reorder(TLess less) {
    auto& items = items_->items_;
    std::stable_sort(items.begin(), items.end(),
                     [&](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
                         return less(a.get(), b.get());
                     });
    // The kept items are in their new order here, but index_ still holds each one's old place,
    // which gives a map from old to new. If A, B, C became C, A, B, then places is {1, 2, 0}.
    // Renumbering earlier would destroy the old places, so it is left to ItemsReordered.
    std::vector<int> places(items.size());
    for (size_t i = 0; i < items.size(); ++i) places[size_t(items[i]->index_)] = int(i);
    ItemsReordered(places);
}

// The captions are folded once into one block of text: comparing then reads
// neighbouring memory instead of following every item to its own caption.
void TCustomListView::SortByCaption() {
    auto& items = items_->items_;
    struct TKey {
        size_t start;
        size_t length;
        size_t place;
    };
    std::u16string folded;
    std::vector<TKey> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const String& caption = items[i]->caption_;
        // Offsets are stored instead of pointers because the block may be reallocated while it
        // grows. Folding maps each character to exactly one, so the caption's size is also its
        // folded length. "Beta" and "alpha" become "betaalpha" with the keys {0, 4, 0} and {4, 5,
        // 1}.
        keys.push_back({folded.size(), caption.size(), i});
        for (char16_t c : caption) folded.push_back(CharLower(c));
    }
    // The view is taken only after the last push_back, as growth would leave it pointing at freed
    // memory.
    const std::u16string_view text(folded);
    std::stable_sort(keys.begin(), keys.end(), [&](const TKey& a, const TKey& b) {
        return text.substr(a.start, a.length) < text.substr(b.start, b.length);
    });
    std::vector<std::unique_ptr<TListItem>> sorted;
    std::vector<int> places(items.size());
    sorted.reserve(items.size());
    for (const TKey& key : keys) {
        // For "Beta" and "alpha" the second key comes first, so places[1] = 0 and places[0] = 1,
        // the same old-to-new map that Reorder builds.
        places[key.place] = int(sorted.size());
        sorted.push_back(std::move(items[key.place]));
    }
    items = std::move(sorted);
    ItemsReordered(places);
}

// The window's item moves by going and coming again with its state, without events.
void TCustomListView::PlaceSorted(TListItem* item) {
    auto& items = items_->items_;
    const int from = item->index_;
    // The item leaves the list before any comparing, so the others can be checked by themselves
    // and no emptied pointer reaches CompareItems.
    std::unique_ptr<TListItem> owned = std::move(items[size_t(from)]);
    items.erase(items.begin() + from);
    const auto less = [this](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
        return CompareItems(a.get(), b.get(), 0) < 0;
    };
    // A change the sort type does not watch (data under stText, say) may have left the others out of order.
    if (!std::is_sorted(items.begin(), items.end(), less)) {
        // It returns to its old place first, because AlphaSort needs the list to match the
        // window's rows and the old numbers.
        items.insert(items.begin() + from, std::move(owned));
        AlphaSort();
        return;
    }
    // The upper bound places the item after those equal to it. If the first of a, c, e is renamed
    // d, the others are c and e, the place found is 1 and the list becomes c, d, e.
    const auto at = std::upper_bound(items.begin(), items.end(), owned, less);
    // Taken before the insertion, which invalidates the iterator.
    const int to = int(at - items.begin());
    items.insert(at, std::move(owned));
    // Only places from the lower of the two onwards have shifted.
    items_->Renumber(std::min(from, to));
    if (to == from || !HandleAllocated()) return;
    const HWND w = Handle();
    // The state is saved from the live row because AddToWindow gives the new row whatever
    // keptState_ holds.
    item->keptState_ = UINT(SendMessageW(w, LVM_GETITEMSTATE, WPARAM(from), LVIS_SELECTED | LVIS_FOCUSED));
    restoring_ = true;
    // Deleting comes before adding: the new place was counted in a list without the item, so it
    // fits the window only once the old row is gone.
    SendMessageW(w, LVM_DELETEITEM, WPARAM(from), 0);
    items_->AddToWindow(to);
    restoring_ = false;
}

// The window sorts by the places the kept items took, so its state travels with them.
void TCustomListView::ItemsReordered(const std::vector<int>& places) {
    items_->Renumber(0);
    if (!HandleAllocated()) return;
    // This form of the sort message passes the rows' indexes, not their parameters, so they can
    // look up the map directly. Each row has a place of its own, so two different rows do not
    // compare as equal. A lambda without captures converts to the function pointer needed, and the
    // map travels as the sort parameter.
    const PFNLVCOMPARE byPlace = [](LPARAM a, LPARAM b, LPARAM sortParam) {
        const auto& places = *reinterpret_cast<const std::vector<int>*>(sortParam);
        return places[size_t(a)] - places[size_t(b)];
    };
    SendMessageW(Handle(), LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(&places), reinterpret_cast<LPARAM>(byPlace));
}

void TCustomListView::ColumnClicked(TListColumn* column) {
    if (OnColumnClick) OnColumnClick(this, column);
}

void TCustomListView::CNNotify(TMessage& m) {
    const auto& hdr = *reinterpret_cast<const NMHDR*>(m.LParam);
    switch (hdr.code) {
    case LVN_COLUMNCLICK: {
        // NMLISTVIEW begins with the NMHDR, so the cast is valid once the code shows which
        // structure was sent.
        const auto& nm = reinterpret_cast<const NMLISTVIEW&>(hdr);
        if (nm.iSubItem >= 0 && nm.iSubItem < columns_->Count()) ColumnClicked(columns_->Items(nm.iSubItem));
        return;
    }
    case LVN_ITEMCHANGED: {
        const auto& nm = reinterpret_cast<const NMLISTVIEW&>(hdr);
        // Only a real change of the selected bit gets through. From focused to focused and
        // selected the two states differ in LVIS_SELECTED and the event fires; a change of focus
        // alone does not differ there and is dropped.
        if (restoring_ || !(nm.uChanged & LVIF_STATE) || !((nm.uOldState ^ nm.uNewState) & LVIS_SELECTED)) return;
        if (OnSelectItem)
            OnSelectItem(this, reinterpret_cast<TListItem*>(nm.lParam), (nm.uNewState & LVIS_SELECTED) != 0);
        return;
    }
    case NM_CLICK: Click(); return;
    case NM_DBLCLK: DblClick(); return;
    default: return;
    }
}
