/*
 * Drives a system combo box window and keeps enough state to destroy and rebuild it. Setters for
 * creation-time styles store the value and re-create the window: DestroyWnd saves the items and
 * index, CreateParams turns the fields into style bits, and CreateWnd puts the contents back.
 * Notifications come in through CNCommand, which updates the completion state and then calls the
 * virtual event methods. Completion compares the edit's text with typed_, so code that changes the
 * text has to refresh typed_ too. Owner drawing lends the window's device context to canvas_ for
 * one item at a time.
 */
#include "platform/ui/stdctrls/ComboBox.h"

#include <algorithm>

#include "platform/ui/Colors.h"
#include "platform/ui/UiErrors.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/window/FindWindow.h"

// The defaults given here equal the values a new combo starts with, such as 8 for DropDownCount
// and -1 for ItemIndex, so a change to one needs the same change to the other.
RTL_PUBLISHED(TCustomComboBox, c) {
    c.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
    c.Property("AutoComplete", &TCustomComboBox::AutoComplete, &TCustomComboBox::SetAutoComplete).Default(true);
    c.Property("CharCase", &TCustomComboBox::CharCase, &TCustomComboBox::SetCharCase).Default(ecNormal);
    c.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
    c.Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
    c.Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
    c.Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
    c.Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
    c.Property("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
    c.Property("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::OnChange);
    c.Property("OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::OnSelect);
    c.Property("OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::OnDropDown);
    c.Property("OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::OnCloseUp);
    c.Property("OnDrawItem", &TCustomComboBox::OnDrawItem, &TCustomComboBox::OnDrawItem);
    c.Property("OnMeasureItem", &TCustomComboBox::OnMeasureItem, &TCustomComboBox::OnMeasureItem);
}
RTL_PUBLISHED_NONE(TComboBox);
RTL_PUBLISHED_NONE(TComboBoxStrings);

// --- Items ----------------------------------------------------------------------------------

namespace {

constexpr TItemMessages kComboBoxMessages{CB_ADDSTRING,   CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                          CB_FINDSTRINGEXACT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCOUNT,
                                          CB_GETITEMDATA, CB_SETITEMDATA};

} // namespace

TComboBoxStrings::TComboBoxStrings(TCustomComboBox* combo)
    : TWindowItemStrings(combo, kComboBoxMessages), combo_(combo) {}

void TComboBoxStrings::Clear() {
    // A held index would otherwise outlive the items it points into and be selected when the
    // window is next made.
    combo_->heldIndex_ = -1;
    TWindowItemStrings::Clear();
}

void TComboBoxStrings::StoreRefused() const { throw EOutOfResources(u"Out of system resources"); }

// --- The control -------------------------------------------------------------------------------

UI_MESSAGE_MAP(TCustomComboBox, t) {
    t.On<&TCustomComboBox::CNCommand>(CN_COMMAND);
    t.On<&TCustomComboBox::CNDrawItem>(CN_DRAWITEM);
    t.On<&TCustomComboBox::CNMeasureItem>(CN_MEASUREITEM);
    // The inner edit and list send their colour requests to the combo as WM_ messages, while the
    // CN_ ones are the combo's own requests handed back by its parent. One handler answers both.
    for (UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORSTATIC, CN_CTLCOLOREDIT, CN_CTLCOLORLISTBOX,
                         CN_CTLCOLORSTATIC})
        t.On<&TCustomComboBox::WMCtlColor>(message);
}

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TComboBoxStrings>(this)), canvas_(std::make_unique<TCanvas>()) {
    SetBounds(Left(), Top(), 145, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight});
}

TCustomComboBox::~TCustomComboBox() = default;

LRESULT TCustomComboBox::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(Handle(), message, wParam, lParam);
}

void TCustomComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"COMBOBOX");
    // Indexed by the value of style_, so the entries must stay in the order of TComboBoxStyle:
    // csOwnerDrawFixed is 3 and takes the fourth entry.
    static constexpr DWORD kStyles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                        CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | kStyles[int(style_)];
    // Without this flag an owner-drawn combo stores just a value for an item, and the text
    // messages the items rely on would not return strings.
    if (OwnerDraw()) params.Style |= CBS_HASSTRINGS;
    if (sorted_) params.Style |= CBS_SORT;
    if (charCase_ == ecUpperCase) params.Style |= CBS_UPPERCASE;
    if (charCase_ == ecLowerCase) params.Style |= CBS_LOWERCASE;
}

void TCustomComboBox::CreateWnd() {
    // Read before the window exists, because the text is put back only after the items have been
    // added.
    const String text = Text();
    TWinControl::CreateWnd();
    // Item 0 stands for the list's items here; -1 would set the height of the selection field.
    if (style_ == csOwnerDrawFixed) Send(CB_SETITEMHEIGHT, 0, itemHeight_);
    if (maxLength_ > 0) Send(CB_LIMITTEXT, WPARAM(maxLength_));
    // The held items go into the window, which keeps them from now on.
    TStringList& held = items_->Held();
    for (int i = 0; i < held.Count(); ++i) items_->AddObject(held.Strings(i), held.Objects(i));
    held.Clear();
    // The index can be selected only once the items are in. A chosen item wins over the saved
    // text, which is restored just for an editable combo without one.
    if (heldIndex_ >= 0) Send(CB_SETCURSEL, WPARAM(heldIndex_));
    else if (Editable()) SetWindowTextW(Handle(), text.c_str());
    heldIndex_ = -1;
    // Completion starts from the restored text, so text set by the program does not count as
    // typing.
    typed_ = Editable() ? Text() : String();
}

void TCustomComboBox::DestroyWnd() {
    // Items and index are read from the live window and must be saved before the inherited call
    // destroys it. CB_GETCURSEL gives -1 when nothing is selected, which is also the held value
    // for no choice.
    items_->HoldWindowItems();
    heldIndex_ = int(Send(CB_GETCURSEL));
    TWinControl::DestroyWnd();
}

int TCustomComboBox::ItemIndex() { return HandleAllocated() ? int(Send(CB_GETCURSEL)) : heldIndex_; }

void TCustomComboBox::SetItemIndex(int value) {
    if (!HandleAllocated()) {
        // With three held items, 2 is kept while 3 and -5 both become -1, so CreateWnd does not
        // select an item that is not there.
        heldIndex_ = value >= 0 && value < items_->Count() ? value : -1;
        return;
    }
    if (ItemIndex() == value) return;
    // The window sends no CBN_SELCHANGE for a selection made by message, so setting the index from
    // code raises neither OnSelect nor OnChange. A value of -1 clears the selection.
    Send(CB_SETCURSEL, WPARAM(value));
    if (Editable()) typed_ = Text();
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    if (style_ == value) return;
    style_ = value;
    RecreateWnd();
}

void TCustomComboBox::SetSorted(bool value) {
    if (sorted_ == value) return;
    sorted_ = value;
    // The held list stands in for the window while there is none, so it follows the same setting.
    items_->Held().SetSorted(value);
    RecreateWnd();
}

void TCustomComboBox::SetCharCase(TEditCharCase value) {
    if (charCase_ == value) return;
    charCase_ = value;
    RecreateWnd();
}

void TCustomComboBox::SetMaxLength(int value) {
    // Negative values become 0, which the window takes as its own largest limit.
    maxLength_ = std::max(0, value);
    if (HandleAllocated()) Send(CB_LIMITTEXT, WPARAM(maxLength_));
}

int TCustomComboBox::ItemHeight() {
    // The stored height is exact for fixed owner drawing; in the other styles a live window knows
    // its real item height, which depends on the font.
    if (style_ == csOwnerDrawFixed || !HandleAllocated()) return itemHeight_;
    return int(Send(CB_GETITEMHEIGHT, 0));
}

void TCustomComboBox::SetItemHeight(int value) {
    // Zero and negative heights are ignored and the old height stays.
    if (value <= 0) return;
    itemHeight_ = value;
    if (style_ == csOwnerDrawFixed && HandleAllocated()) Send(CB_SETITEMHEIGHT, 0, value);
}

bool TCustomComboBox::DroppedDown() { return HandleAllocated() && Send(CB_GETDROPPEDSTATE) != 0; }

// Goes through Send and so makes the window when needed, unlike DroppedDown, which answers false
// without one.
void TCustomComboBox::SetDroppedDown(bool value) { Send(CB_SHOWDROPDOWN, value); }

void TCustomComboBox::Clear() {
    items_->Clear();
    SetText(String());
}

// --- The edit's selection ------------------------------------------------------------------------

HWND TCustomComboBox::EditHandle() { return Editable() ? FindWindowExW(Handle(), nullptr, u"EDIT", nullptr) : nullptr; }

std::pair<int, int> TCustomComboBox::EditSel() {
    DWORD start = 0, end = 0;
    // A drop-down list has no edit and answers CB_ERR, so SelStart and SelLength are 0 and SelText
    // is empty.
    if (Send(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)) == CB_ERR) return {0, 0};
    return {int(start), int(end)};
}

void TCustomComboBox::SetEditSel(int start, int length) {
    // The edit wants two positions, not a length: start 2 and length 3 become 2 and 5. Without an
    // inner edit the call does nothing.
    if (HWND edit = EditHandle()) SendMessageW(edit, EM_SETSEL, WPARAM(start), LPARAM(start + length));
}

int TCustomComboBox::SelStart() { return EditSel().first; }
void TCustomComboBox::SetSelStart(int value) { SetEditSel(value, 0); }
int TCustomComboBox::SelLength() {
    const auto [start, end] = EditSel();
    return end - start;
}
void TCustomComboBox::SetSelLength(int value) { SetEditSel(SelStart(), value); }

String TCustomComboBox::SelText() {
    const auto [start, end] = EditSel();
    return Text().substr(size_t(start), size_t(end - start));
}

void TCustomComboBox::SetSelText(const String& value) {
    // TRUE lets the user undo the replacement.
    if (HWND edit = EditHandle()) SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
}

void TCustomComboBox::SelectAll() { SetEditSel(0, int(Text().size())); }

// The text grew at its end by the user's typing: the first item it begins
// takes its place, with the completed part selected, so typing on replaces it.
void TCustomComboBox::Complete() {
    const String text = Text();
    // Typing in the middle, deleting and retyping over a longer text do not count as growth.
    // Deleting the completed part of "Berlin" after typing "Be" leaves "Be", no longer than
    // typed_, so the completion does not come straight back.
    const bool grew = text.size() > typed_.size() && SelStart() == int(text.size());
    // Keeps what was typed, not the completed item: after "Be" became "Berlin", typing "r" gives
    // "Ber", which is longer than "Be" and completes again.
    typed_ = text;
    if (!grew) return;
    // Searches from the first item for one that begins with the text, ignoring case.
    const LRESULT index = Send(CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return;
    const String item = items_->Strings(int(index));
    // An item of the same length has nothing to add, so the text stays in the case the user typed.
    if (item.size() <= text.size()) return;
    SetWindowTextW(Handle(), item.c_str());
    Send(CB_SETCURSEL, WPARAM(index));
    // Comes last because setting the text and the item moves the selection. For "Be" and "Berlin"
    // it selects from 2 to 6, the "rlin" that the next key replaces.
    SetEditSel(int(text.size()), int(item.size() - text.size()));
}

// --- Events ------------------------------------------------------------------------------------

void TCustomComboBox::Change() {
    Changed();
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
    // An OnSelect handler takes the place of Change, so picking an item then raises no OnChange.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    // A handler draws the whole item itself. Otherwise the background is filled and the text
    // drawn, except for index -1, an empty field, which gets the background alone.
    if (OnDrawItem) return OnDrawItem(this, index, rect, state);
    canvas_->FillRect(rect);
    if (index >= 0) canvas_->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
}

void TCustomComboBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomComboBox::CNCommand(TMessage& m) {
    switch (HIWORD(m.WParam)) {
    case CBN_DBLCLK: DblClick(); break;
    case CBN_EDITCHANGE:
        if (autoComplete_)
            Complete();
        else
            typed_ = Text();
        Change();
        break;
    case CBN_DROPDOWN:
        // The event comes before the sizing, so a handler can still change DropDownCount. For a
        // height of 21, items of 16 and a count of 8, the window becomes 21 + 128 + 2 = 151 pixels
        // high.
        DropDown();
        // The list is DropDownCount items high.
        SetWindowPos(Handle(), nullptr, 0, 0, Width(), Height() + ItemHeight() * dropDownCount_ + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        break;
    case CBN_SELCHANGE:
        if (Editable()) typed_ = Text();
        Click();
        Select();
        break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: break;
    }
}

void TCustomComboBox::CNDrawItem(TMessage& m) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
    TOwnerDrawState state = OwnerDrawState(item->itemState);
    canvas_->SetHandle(item->hDC);
    // Font and brush are copied anew for each item, so the highlight colours of a selected one do
    // not carry over to the next.
    canvas_->Font()->Assign(Font());
    canvas_->Brush()->Assign(Brush());
    if (state.Contains(odSelected)) {
        canvas_->Brush()->SetColor(clHighlight);
        canvas_->Font()->SetColor(clHighlightText);
    }
    const TRect rect{item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom};
    DrawItem(int(item->itemID), rect, state);
    // Drawn after the item, so that filling its background does not cover the focus frame.
    if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) canvas_->DrawFocusRect(rect);
    // The device context belongs to the window and is lent just for this message, so the canvas
    // must let go of it.
    canvas_->SetHandle(nullptr);
    m.Result = 1;
}

void TCustomComboBox::CNMeasureItem(TMessage& m) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
    int height = int(item->itemHeight);
    // An item number of -1 means the selection field, whose height stays as the window proposed.
    // With variable heights that proposal is also the starting value for OnMeasureItem; list items
    // in the other styles get the stored height.
    if (item->itemID != UINT(-1) && style_ == csOwnerDrawVariable) MeasureItem(int(item->itemID), height);
    else if (item->itemID != UINT(-1)) height = itemHeight_;
    item->itemHeight = UINT(height);
    m.Result = 1;
}

// The field, the edit and the list take the control's colours.
void TCustomComboBox::WMCtlColor(TMessage& m) {
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    SetBkColor(dc, ColorToRGB(Brush()->Color()));
    // The window paints the background with the returned brush, while the two colours set on the
    // device context apply to the text.
    m.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
}
