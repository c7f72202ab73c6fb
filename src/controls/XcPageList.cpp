/*
 * Stacks pages in one control and shows the active one. A page's pageList_ and the list's pages_
 * must agree, so pages join and leave through MoveToPageList, which calls ReleasePage on the old
 * list and AdoptPage on the new; the order of pages_ is the page index. SetActivePage makes the
 * switch: it asks OnChanging, moves the focus, flips visibility and reports through Change, with
 * both events left out while loading. StashPage takes a page out of the list but remembers its
 * index, and UnstashPage puts it back there.
 */
#include "controls/XcPageList.h"

#include <algorithm>

#include "controls/XcThemes.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Filer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/window/Windows.h"

RTL_PUBLISHED_NONE(TXcCustomPage);
// The control's own properties and events come published from the control.
RTL_PUBLISHED(TXcStandardPage, c) {
    using P = TXcStandardPage;
    c.Property("PageIndex", &P::PageIndex, &P::SetPageIndex);
    c.Property("OnHide", &P::OnHide, &P::OnHide);
    c.Property("OnShow", &P::OnShow, &P::OnShow);
    c.Property("OnBeforePaint", &P::OnBeforePaint, &P::OnBeforePaint);
    c.Property("OnPaint", &P::OnPaint, &P::OnPaint);
    c.Property("OnAfterPaint", &P::OnAfterPaint, &P::OnAfterPaint);
    c.Property("OnMouseEnter", &P::OnMouseEnter, &P::OnMouseEnter);
    c.Property("OnMouseLeave", &P::OnMouseLeave, &P::OnMouseLeave);
    c.Property("OnParentColorChange", &P::OnParentColorChange, &P::OnParentColorChange);
}
RTL_PUBLISHED_NONE(TXcCustomPageList);
RTL_PUBLISHED(TXcPageList, c) {
    using L = TXcPageList;
    c.Property("ActivePage", &L::ActivePage, &L::SetActivePage);
    c.Property("PropagateEnable", &L::PropagateEnable, &L::SetPropagateEnable).Default(false);
    c.Property("ShowDesignCaption", &L::ShowDesignCaption, &L::SetShowDesignCaption).Default(sdcCenter);
    c.Property("OnChange", &L::OnChange, &L::OnChange);
    c.Property("OnChanging", &L::OnChanging, &L::OnChanging);
    c.Property("OnMouseEnter", &L::OnMouseEnter, &L::OnMouseEnter);
    c.Property("OnMouseLeave", &L::OnMouseLeave, &L::OnMouseLeave);
    c.Property("OnParentColorChange", &L::OnParentColorChange, &L::OnParentColorChange);
}

// --- TXcCustomPage ------------------------------------------------------------

TXcCustomPage::TXcCustomPage(TComponent* owner) : TXcExCustomControl(owner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csOpaque});
    SetAlign(alClient);
    SetVisible(false);
    SetDoubleBuffered(true);
}

TXcCustomPage::~TXcCustomPage() { MoveToPageList(nullptr); }

// A page list as parent must also enter the page in its pages_, which MoveToPageList does along
// with setting the parent.
void TXcCustomPage::SetParent(TWinControl* value) {
    if (auto* list = dynamic_cast<TXcCustomPageList*>(value)) {
        MoveToPageList(list);
        return;
    }
    TXcExCustomControl::SetParent(value);
}

int TXcCustomPage::PageIndex() const {
    if (!pageList_) return storedIndex_;
    const auto& pages = pageList_->Pages();
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// An index outside the list leaves the order alone but is still stored; PageIndex answers the
// stored value once the page has no list.
void TXcCustomPage::SetPageIndex(int value) {
    const int current = PageIndex();
    if (value == current) return;
    if (pageList_ && value >= 0 && value < pageList_->CountPages()) pageList_->ReorderPage(current, value);
    storedIndex_ = value;
}

// The release comes first because ReleasePage picks the next page from the neighbours this one
// still has. The parent is set through the base class: for a list, the override would come back
// here, find pageList_ already equal and return with no parent set.
void TXcCustomPage::MoveToPageList(TXcCustomPageList* list) {
    if (pageList_ == list) return;
    if (pageList_) pageList_->ReleasePage(this);
    pageList_ = list;
    TXcExCustomControl::SetParent(list);
    if (list) list->AdoptPage(this);
}

// Joins the list before the properties are read, so that a PageIndex among them can already
// reorder it.
void TXcCustomPage::ReadState(TReader& reader) {
    if (auto* list = dynamic_cast<TXcCustomPageList*>(reader.Parent())) MoveToPageList(list);
    TXcExCustomControl::ReadState(reader);
}

void TXcCustomPage::CreateParams(TCreateParams& params) {
    TXcExCustomControl::CreateParams(params);
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// A handler that clears defaultDraw in OnBeforePaint suppresses the background and OnPaint, but
// not OnAfterPaint.
void TXcCustomPage::Paint() {
    const TRect rect = ClientRect();
    if (BeforePaintPage(Canvas(), rect)) PaintPageBody(Canvas(), rect);
    AfterPaintPage(Canvas(), rect);
}

bool TXcCustomPage::BeforePaintPage(TCanvas* canvas, const TRect& rect) {
    bool defaultDraw = true;
    if (OnBeforePaint) OnBeforePaint(this, canvas, rect, defaultDraw);
    return defaultDraw;
}

void TXcCustomPage::AfterPaintPage(TCanvas* canvas, const TRect& rect) {
    if (OnAfterPaint) OnAfterPaint(this, canvas, rect);
}

void TXcCustomPage::PaintPageBody(TCanvas* canvas, const TRect& rect) {
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    FillControlBackground(this, canvas, rect, true);
    if (OnPaint) OnPaint(this, canvas, rect);
}

void TXcCustomPage::NotifyShown() {
    if (OnShow) OnShow(this);
}

void TXcCustomPage::NotifyHidden() {
    if (OnHide) OnHide(this);
}

void TXcCustomPage::HandleShowingChanged() {
    TXcExCustomControl::HandleShowingChanged();
    try {
        if (Showing())
            NotifyShown();
        else
            NotifyHidden();
    } catch (const std::exception& error) {
        // An exception from a show or hide handler is reported here so that it does not break off
        // the visibility change under way.
        Application().HandleException(error);
    }
}

// --- TXcCustomPageList --------------------------------------------------------

TXcCustomPageList::TXcCustomPageList(TComponent* owner) : TXcExCustomControl(owner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetBounds(Left(), Top(), 300, 200);
}

// The pages are not deleted here. Their back pointers are cleared so that a page destroyed later
// finds no list and does not call ReleasePage on one that is going away.
TXcCustomPageList::~TXcCustomPageList() {
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) (*it)->pageList_ = nullptr;
    pages_.clear();
    hiddenPages_.clear();
}

bool TXcCustomPageList::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IPageList::IID) {
        *obj = static_cast<IPageList*>(this);
        return true;
    }
    return TXcExCustomControl::GetInterface(iid, obj);
}

int TXcCustomPageList::IndexOfPage(const TXcCustomPage* page) const {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : int(it - pages_.begin());
}

// An index outside the list is refused without asking OnChanging. SetActivePage passes -1 for a
// null page, so outside loading that request ends here.
bool TXcCustomPageList::MayChangeTo(int index) {
    if (index < 0 || index >= CountPages()) return false;
    bool allow = true;
    if (OnChanging) OnChanging(this, index, allow);
    return allow;
}

int TXcCustomPageList::CurrentPageIndex() { return activePage_ ? activePage_->PageIndex() : -1; }

void TXcCustomPageList::SelectPageIndex(int index) { SetActivePage(PageAt(index)); }

TXcCustomPage* TXcCustomPageList::PageAt(int index) {
    return index >= 0 && index < CountPages() ? pages_[index] : nullptr;
}

String TXcCustomPageList::PageCaptionAt(int index) {
    TXcCustomPage* page = PageAt(index);
    return page ? page->Caption() : String();
}

void TXcCustomPageList::SetPageCaptionAt(int index, const String& caption) {
    if (TXcCustomPage* page = PageAt(index)) page->SetCaption(caption);
}

TClass TXcCustomPageList::NewPageClass() const { return TXcCustomPage::StaticClass(); }

void TXcCustomPageList::AppendNewPage(const String& caption) {
    TClass pageClass = NewPageClass();
    auto* page = static_cast<TXcCustomPage*>(pageClass->CreateComponent(Owner()));
    page->SetCaption(caption);
    page->SetName(UniqueComponentName(Owner(), pageClass->ClassName().substr(1)));
    page->MoveToPageList(this);
}

void TXcCustomPageList::FreePageAt(int index) { delete PageAt(index); }

// newIndex is the place the page has afterwards: moving 0 to 2 in A, B, C, D gives B, C, A, D. It
// must lie within the list, which SetPageIndex checks; an invalid currentIndex throws.
void TXcCustomPageList::ReorderPage(int currentIndex, int newIndex) {
    TXcCustomPage* page = pages_.at(currentIndex);
    pages_.erase(pages_.begin() + currentIndex);
    pages_.insert(pages_.begin() + newIndex, page);
}

void TXcCustomPageList::AdoptPage(TXcCustomPage* page) {
    if (page && IndexOfPage(page) < 0) pages_.push_back(page);
}

// Goes round the list once and comes to the page itself last, so a lone page is its own successor.
// From index 2 of 3 it tries 0, 1, 2; an unknown page counts as -1 and starts at 0.
TXcCustomPage* TXcCustomPageList::NextPageAfter(TXcCustomPage* page, bool includeDisabled) const {
    const int count = int(pages_.size());
    if (count == 0) return nullptr;
    const int start = IndexOfPage(page);
    for (int step = 1; step <= count; ++step) {
        TXcCustomPage* candidate = pages_[(start + step) % count];
        if (includeDisabled || candidate->Enabled()) return candidate;
    }
    return nullptr;
}

void TXcCustomPageList::ReleasePage(TXcCustomPage* page) {
    TXcCustomPage* next = NextPageAfter(page, true);
    if (next == page) next = nullptr;
    const int index = IndexOfPage(page);
    // The active last page gives way to the one before it rather than wrapping to the first.
    if (page == activePage_ && next && IndexOfPage(next) == 0 && index > 0) next = pages_[index - 1];
    page->SetVisible(false);
    page->pageList_ = nullptr;
    // The page must be out of pages_ before the next one is activated, so that OnChanging gets the
    // new numbering.
    std::erase(pages_, page);
    SetActivePage(next);
    // A null next page or a refusal in OnChanging can leave activePage_ on the page that is
    // leaving; it then moves to the first remaining page, or to null, so that it does not keep
    // pointing to the old one.
    if (activePage_ == page || !activePage_) activePage_ = pages_.empty() ? nullptr : pages_.front();
}

TXcCustomPage* TXcCustomPageList::StashPage(TXcCustomPage* page) {
    if (!page || page->pageList_ != this) return nullptr;
    if (page == activePage_) {
        const int index = IndexOfPage(page);
        SelectPageIndex(index + 1 < CountPages() ? index + 1 : (CountPages() > 0 ? 0 : -1));
        if (page == activePage_) SetActivePage(nullptr);
    }
    // Read while the page is still in the list; after the move PageIndex would give the stored
    // value instead.
    const int index = page->PageIndex();
    page->MoveToPageList(nullptr);
    page->storedIndex_ = index;
    hiddenPages_.push_back(page);
    return page;
}

TXcCustomPage* TXcCustomPageList::UnstashPage(TXcCustomPage* page, int index) {
    if (!page || page->pageList_) return nullptr;
    const int stored = page->storedIndex_;
    page->MoveToPageList(this);
    // The page has joined at the end by now. A non-negative index wins over the stored one, and
    // one past the end leaves the page last.
    if (index >= 0)
        page->SetPageIndex(index);
    else if (stored >= 0)
        page->SetPageIndex(stored);
    std::erase(hiddenPages_, page);
    return page;
}

// Selecting the page that is already active still asks OnChanging and sets visibility again, but
// does not call Change.
void TXcCustomPageList::SetActivePage(TXcCustomPage* value) {
    const bool loading = ComponentState().Contains(csLoading);
    if (!loading && !MayChangeTo(IndexOfPage(value))) return;
    if (pages_.empty()) activePage_ = nullptr;
    if (!value || value->pageList_ != this) return;

    TCustomForm* form = GetParentForm(this);
    TXcCustomPage* old = activePage_;
    // Focus inside the old page is first pulled up to the page itself. If the form does not let it
    // go, the switch to the new page is given up.
    if (form && old && old->ContainsControl(form->ActiveControl())) {
        form->SetActiveControl(old);
        if (form->ActiveControl() != old) {
            SelectPageIndex(old->PageIndex());
            return;
        }
    }
    for (TXcCustomPage* page : pages_)
        if (page != value) page->SetVisible(false);
    value->SetVisible(true);
    if (form && old && form->ActiveControl() == old) {
        if (value->CanFocus())
            form->SetActiveControl(value);
        else if (CanFocus())
            form->SetActiveControl(this);
    }
    value->Invalidate();
    if (value != old) {
        activePage_ = value;
        if (!loading) Change();
    }
    if (form && form->ActiveControl() == activePage_) activePage_->SelectFirst();
}

void TXcCustomPageList::Change() {
    if (OnChange) OnChange(this);
}

void TXcCustomPageList::ShowControl(TControl* control) {
    auto* page = dynamic_cast<TXcCustomPage*>(control);
    if (page && page != activePage_) SetActivePage(page);
    TXcExCustomControl::ShowControl(control);
}

// Pages are reported in pages_ order, which can differ from the order of the child controls after
// ReorderPage, and without the owner test that other children must pass.
void TXcCustomPageList::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (TXcCustomPage* page : pages_) proc(page);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (!dynamic_cast<TXcCustomPage*>(control) && control->Owner() == root) proc(control);
    }
}

void TXcCustomPageList::Loaded() {
    TXcExCustomControl::Loaded();
    if (!pages_.empty() && !activePage_) SetActivePage(pages_.front());
}

void TXcCustomPageList::SetPropagateEnable(bool value) {
    if (propagateEnable_ == value) return;
    propagateEnable_ = value;
    if (value) PropagateEnabledState();
}

void TXcCustomPageList::HandleEnabledChanged() {
    TXcExCustomControl::HandleEnabledChanged();
    if (propagateEnable_) PropagateEnabledState();
}

// Goes down through windowed children to the innermost level and overwrites their state: a child
// disabled on its own becomes enabled again with the list.
void TXcCustomPageList::PropagateEnabledState() {
    const std::function<void(TWinControl*)> propagate = [&](TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* child = parent->Controls(i);
            child->SetEnabled(Enabled());
            if (auto* windowed = dynamic_cast<TWinControl*>(child)) propagate(windowed);
        }
    };
    propagate(this);
}

TClass TXcPageList::NewPageClass() const { return TXcStandardPage::StaticClass(); }

// Takes the lowest free number from 1: with Page1 and Page3 present, Page gives Page2. Without an
// owner there is nothing to search and 1 is used.
String UniqueComponentName(TComponent* owner, const String& base) {
    for (int n = 1;; ++n) {
        const String name = base + IntToStr(n);
        if (!owner || !owner->FindComponent(name)) return name;
    }
}
