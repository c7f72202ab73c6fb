/*
 * Keeps an ordered list of sheets and mirrors it in a "SysTabControl32" window, which holds only
 * the tabs that are to be shown. The sheets register themselves through SetPageControl, and the
 * kept list is the master: most changes to it or to a sheet rebuild the tabs from scratch in
 * UpdateTabs. Page indexes count every sheet while tab indexes count the shown ones, with TabIndex
 * and PageForTab converting between them. A click or Ctrl+Tab asks CanChange, switches through
 * SetActivePage and then reports by Change; switching from code goes to SetActivePage directly and
 * raises neither event.
 */
#include "platform/ui/comctrls/PageControl.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"

RTL_PUBLISHED(TTabSheet, c) {
    c.Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1);
    // Not stored: InsertPage appends, so a sheet's place follows from the order in which the
    // sheets join.
    c.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
    c.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
}

RTL_PUBLISHED(TPageControl, c) {
    c.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    c.Property("Images", &TPageControl::Images, &TPageControl::SetImages);
    c.Property("OnChange", &TPageControl::OnChange, &TPageControl::OnChange);
    c.Property("OnChanging", &TPageControl::OnChanging, &TPageControl::OnChanging);
    c.Property("OnDrawTab", &TPageControl::OnDrawTab, &TPageControl::OnDrawTab);
    c.Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine).Default(false);
    c.Property("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw).Default(false);
    c.Property("Style", &TPageControl::Style, &TPageControl::SetStyle).Default(tsTabs);
    c.Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition).Default(tpTop);
}

// --- TTabSheet ---------------------------------------------------------------------------

UI_MESSAGE_MAP(TTabSheet, t) { t.On<&TTabSheet::CMTextChanged>(CM_TEXTCHANGED); }

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    // A sheet starts hidden, and SetActivePage shows it when its turn comes.
    visible_ = false;
    SetAlign(TAlign::alClient);
}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// The old control lets go first, since RemovePage still needs the sheet in its list to choose a
// successor. pageControl_ itself is written by RemovePage and InsertPage, not here.
void TTabSheet::SetPageControl(TPageControl* value) {
    if (pageControl_ == value) return;
    if (pageControl_) pageControl_->RemovePage(this);
    SetParent(value);
    if (value) value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int value) {
    if (pageControl_) pageControl_->MovePage(this, value);
}

// Counts the shown sheets before this one. With sheets A, B (tab hidden) and C, C has page index 2
// but tab index 0 + 1 + 0 = 1. A sheet with no tab or no page control gives -1.
int TTabSheet::TabIndex() const {
    if (!tabVisible_ || !pageControl_) return -1;
    int index = 0;
    for (TTabSheet* page : pageControl_->pages_) {
        if (page == this) return index;
        index += page->tabVisible_;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool value) {
    if (tabVisible_ == value) return;
    tabVisible_ = value;
    if (pageControl_) pageControl_->UpdateTabs();
}

void TTabSheet::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    if (pageControl_) pageControl_->UpdateTabs();
}

void TTabSheet::CMTextChanged(TMessage& m) {
    InheritedMessage(m);
    if (pageControl_) pageControl_->UpdateTabs();
}

// --- TPageControl ------------------------------------------------------------------------

UI_MESSAGE_MAP(TPageControl, t) {
    t.On<&TPageControl::CNNotify>(CN_NOTIFY);
    t.On<&TPageControl::CMDialogKey>(CM_DIALOGKEY);
    t.On<&TPageControl::CNDrawItem>(CN_DRAWITEM);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner), canvas_(std::make_unique<TCanvas>()) {
    SetControlStyle({csDoubleClicks, csOpaque});
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

// The sheets outlive their page control only as children freed with it.
TPageControl::~TPageControl() {
    // With the pointer cleared, a sheet destroyed later finds SetPageControl(nullptr) has nothing
    // to do and does not call back into this control.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"SysTabControl32");
    params.Style |= TCS_TABS | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (ownerDraw_) params.Style |= TCS_OWNERDRAWFIXED;
    if (multiLine_) params.Style |= TCS_MULTILINE;
    if (tabPosition_ == tpBottom) params.Style |= TCS_BOTTOM;
    // The tab control supports vertical tabs only together with TCS_MULTILINE, so side tabs get it
    // whatever multiLine_ says.
    if (tabPosition_ == tpLeft || tabPosition_ == tpRight) params.Style |= TCS_VERTICAL | TCS_MULTILINE;
    if (tabPosition_ == tpRight) params.Style |= TCS_RIGHT;
    if (style_ == tsButtons) params.Style |= TCS_BUTTONS;
    if (style_ == tsFlatButtons) params.Style |= TCS_BUTTONS | TCS_FLATBUTTONS;
}

// The position takes effect through the styles in CreateParams, so the window is made again;
// CreateWnd then refills it from pages_, which outlives the window.
void TPageControl::SetTabPosition(TTabPosition value) {
    if (tabPosition_ == value) return;
    tabPosition_ = value;
    RecreateWnd();
}

void TPageControl::SetStyle(TTabStyle value) {
    if (style_ == value) return;
    style_ = value;
    RecreateWnd();
}

void TPageControl::SetMultiLine(bool value) {
    if (multiLine_ == value) return;
    multiLine_ = value;
    RecreateWnd();
}

void TPageControl::SetOwnerDraw(bool value) {
    if (ownerDraw_ == value) return;
    ownerDraw_ = value;
    RecreateWnd();
}

void TPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
    if (OnDrawTab)
        OnDrawTab(this, tabIndex, rect, active);
    else
        canvas_->FillRect(rect);
}

// The canvas borrows the message's device context just for this call and gives it up before
// returning. The index passed to DrawTab is a tab index, so a handler needs PageForTab to reach
// the sheet.
void TPageControl::CNDrawItem(TMessage& m) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
    canvas_->SetHandle(item->hDC);
    canvas_->Font()->Assign(Font());
    canvas_->Brush()->Assign(Brush());
    DrawTab(int(item->itemID), TRect{item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom},
            (item->itemState & ODS_SELECTED) != 0);
    canvas_->SetHandle(nullptr);
    m.Result = TRUE;
}

void TPageControl::CreateWnd() {
    TWinControl::CreateWnd();
    if (images_) SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->Handle()));
    UpdateTabs();
    Realign();
}

// FALSE asks the tab control to turn the window's rectangle into the area left beside the tabs,
// which is where the client-aligned sheets go. Without a window the inherited rectangle stands.
void TPageControl::AdjustClientRect(TRect& rect) {
    TWinControl::AdjustClientRect(rect);
    if (!HandleAllocated()) return;
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    rect = TRect{r.left, r.top, r.right, r.bottom};
}

void TPageControl::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == images_) SetImages(nullptr);
}

void TPageControl::SetImages(TCustomImageList* value) {
    if (images_ == value) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
    if (HandleAllocated())
        SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    UpdateTabs();
}

// The successor is found and activated while the page is still listed, because FindNextPage starts
// from its index. Removing the last of three gives (2 + 1) % 3 = 0, the first page; a sole page
// finds itself, and so none becomes active.
void TPageControl::RemovePage(TTabSheet* page) {
    if (page == activePage_) {
        TTabSheet* next = FindNextPage(page, true, false);
        SetActivePage(next != page ? next : nullptr);
    }
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    page->pageControl_ = nullptr;
    UpdateTabs();
}

// The index is the page's final place, clamped to the list: moving A to 2 in A, B, C leaves B, C
// after the erase and B, C, A after the insert.
void TPageControl::MovePage(TTabSheet* page, int index) {
    const int from = page->PageIndex();
    index = std::clamp(index, 0, PageCount() - 1);
    if (from < 0 || from == index) return;
    pages_.erase(pages_.begin() + from);
    pages_.insert(pages_.begin() + index, page);
    UpdateTabs();
}

// Refuses a sheet of another control; null leaves no page active. The new page is shown before the
// old one is hidden, so the area is not bare in between. TCM_SETCURSEL sends no selection
// notifications, so this raises no OnChanging or OnChange.
void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->pageControl_ != this) return;
    if (page == activePage_) return;
    TTabSheet* previous = activePage_;
    activePage_ = page;
    if (page) {
        page->BringToFront();
        page->SetVisible(true);
    }
    if (previous) previous->SetVisible(false);
    if (HandleAllocated()) SendMessageW(Handle(), TCM_SETCURSEL, WPARAM(page ? page->TabIndex() : -1), 0);
}

void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr);
}

// Deleting the tabs loses the selection, so it is set again from activePage_, with -1 for none.
// Painting is held back meanwhile, and the final invalidation is needed because turning redraw on
// does not repaint by itself. Realign follows because the tabs may now take up a different area.
void TPageControl::UpdateTabs() {
    if (!HandleAllocated()) return;
    const HWND w = Handle();
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    SendMessageW(w, TCM_DELETEALLITEMS, 0, 0);
    int tab = 0;
    for (TTabSheet* page : pages_) {
        if (!page->TabVisible()) continue;
        // This local copy keeps the text alive that pszText points to until the insert message
        // returns.
        const String caption = page->Caption();
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = const_cast<LPWSTR>(caption.c_str());
        item.iImage = page->ImageIndex();
        SendMessageW(w, TCM_INSERTITEMW, WPARAM(tab++), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(w, TCM_SETCURSEL, WPARAM(activePage_ ? activePage_->TabIndex() : -1), 0);
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    Realign();
    InvalidateRect(w, nullptr, TRUE);
}

TTabSheet* TPageControl::PageForTab(int tabIndex) const {
    // The countdown runs only for shown pages, as && skips it for hidden ones. For tab 1 of A, B
    // (hidden), C: A lowers it to 0, B is passed over and C matches. A negative index never
    // reaches 0 and gives null.
    for (TTabSheet* page : pages_)
        if (page->TabVisible() && tabIndex-- == 0) return page;
    return nullptr;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
    const int count = PageCount();
    if (count == 0) return nullptr;
    int start = current ? current->PageIndex() : -1;
    // With no current page the start is placed so that the first step lands on page 0 going
    // forward or on the last page going back.
    if (start < 0) start = goForward ? count - 1 : 0;
    int i = start;
    do {
        // Adding count - 1 steps back by one without going negative: from 0 of 4, (0 + 3) % 4 = 3.
        // The start is tested last, so the current page itself can be the result.
        i = (i + (goForward ? 1 : count - 1)) % count;
        if (!checkTabVisible || pages_[size_t(i)]->TabVisible()) return pages_[size_t(i)];
    } while (i != start);
    return nullptr;
}

bool TPageControl::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    if (OnChange) OnChange(this);
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
    TTabSheet* next = FindNextPage(activePage_, goForward, checkTabVisible);
    // CanChange comes last so that OnChanging is asked only when there is another page to go to.
    if (!next || next == activePage_ || !CanChange()) return;
    SetActivePage(next);
    Change();
}

void TPageControl::CNNotify(TMessage& m) {
    const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
    switch (header->code) {
    // A nonzero result makes the tab control keep its present tab.
    case TCN_SELCHANGING: m.Result = !CanChange(); return;
    case TCN_SELCHANGE:
        // The window has already moved its selection by now, so the page is made to follow it
        // before OnChange runs.
        SetActivePage(PageForTab(int(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0))));
        Change();
        return;
    }
    InheritedMessage(m);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is on the control or inside it.
void TPageControl::CMDialogKey(TMessage& m) {
    // GetKeyState is negative while a key is down, so the direction below is forward unless Shift
    // is held.
    if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && HandleAllocated() &&
        (GetFocus() == Handle() || IsChild(Handle(), GetFocus()))) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        m.Result = 1;
        return;
    }
    InheritedMessage(m);
}
