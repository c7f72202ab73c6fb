/*
 * Moves a wizard between its pages and keeps the button bar in step. Navigation searches the page
 * list, lets an event replace the result and hands it to SetActivePage, which checks it before
 * ChangeActivePage leaves the old page and enters the new one. With auto-hiding on, that change
 * also sets the bar height, which refreshes the buttons from the active page's sets.
 * LayoutButtons, painting and the page area all depend on the same bar height and must agree on
 * when the bar is collapsed.
 */
#include "controls/XcWizard.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"

#include "controls/XcImageListReference.h"
#include "platform/ui/Forms.h"

RTL_PUBLISHED(TXcWizard, c) {
    c.Property("ActivePage", &TXcWizard::ActivePage, &TXcWizard::SetActivePage);
    c.Property("ButtonBarHeight", &TXcWizard::ButtonBarHeight, &TXcWizard::SetButtonBarHeight)
        .Default(TXcWizard::kDefaultButtonBarHeight);
    c.Property("ShowDivider", &TXcWizard::ShowDivider, &TXcWizard::SetShowDivider).Default(true);
    c.Property("AutoHideButtonBar", &TXcWizard::AutoHideButtonBar, &TXcWizard::SetAutoHideButtonBar).Default(true);
    c.Property("DefaultButtons", &TXcWizard::DefaultButtons, &TXcWizard::SetDefaultButtons).Default(true);
    c.Property("ShowRouteMap", &TXcWizard::ShowRouteMap, &TXcWizard::SetShowRouteMap).Default(false);
    c.Property("HeaderImages", &TXcWizard::HeaderImages, &TXcWizard::SetHeaderImages);
    // The button properties have no setter: the wrapper objects belong to the wizard, and only
    // what they expose can be changed.
    c.Property("ButtonStart", &TXcWizard::ButtonStart);
    c.Property("ButtonLast", &TXcWizard::ButtonLast);
    c.Property("ButtonBack", &TXcWizard::ButtonBack);
    c.Property("ButtonNext", &TXcWizard::ButtonNext);
    c.Property("ButtonFinish", &TXcWizard::ButtonFinish);
    c.Property("ButtonCancel", &TXcWizard::ButtonCancel);
    c.Property("ButtonHelp", &TXcWizard::ButtonHelp);
    c.Property("OnSelectFirstPage", &TXcWizard::OnSelectFirstPage, &TXcWizard::OnSelectFirstPage);
    c.Property("OnSelectLastPage", &TXcWizard::OnSelectLastPage, &TXcWizard::OnSelectLastPage);
    c.Property("OnSelectNextPage", &TXcWizard::OnSelectNextPage, &TXcWizard::OnSelectNextPage);
    c.Property("OnSelectPriorPage", &TXcWizard::OnSelectPriorPage, &TXcWizard::OnSelectPriorPage);
    c.Property("OnActivePageChanging", &TXcWizard::OnActivePageChanging, &TXcWizard::OnActivePageChanging);
    c.Property("OnActivePageChanged", &TXcWizard::OnActivePageChanged, &TXcWizard::OnActivePageChanged);
    // The seven events share one getter and setter; the index carries the kind's ordinal, which
    // picks the slot in buttons_.
    const std::pair<const char*, TXcWizardButtonKind> buttonEvents[] = {
        {"OnStartButtonClick", TXcWizardButtonKind::bkStart},   {"OnLastButtonClick", TXcWizardButtonKind::bkLast},
        {"OnBackButtonClick", TXcWizardButtonKind::bkBack},     {"OnNextButtonClick", TXcWizardButtonKind::bkNext},
        {"OnFinishButtonClick", TXcWizardButtonKind::bkFinish}, {"OnCancelButtonClick", TXcWizardButtonKind::bkCancel},
        {"OnHelpButtonClick", TXcWizardButtonKind::bkHelp}};
    for (const auto& [name, kind] : buttonEvents)
        c.Property(name, &TXcWizard::ButtonClickHandler, &TXcWizard::SetButtonClickHandler).Index(int(kind));
}

namespace {

// At or below this height the bar and its buttons collapse.
constexpr int kXcCollapsedBarHeight = 25;
// The buttons' distance from the bar's top and from the wizard's sides.
constexpr int kXcBarButtonTop = 10;
constexpr int kXcBarSideMargin = 8;

} // namespace

TXcWizard::TXcWizard(TComponent* owner)
    : TXcExCustomControl(owner), pages_(std::make_unique<TXcWizardPageList>(this)),
      headerImagesLink_(std::make_unique<TChangeLink>()) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetAlign(alClient);
    // Made in the bar's order from left to right, which Tab follows after the pages.
    const std::array<TXcWizardButtonControl*, kXcWizardButtonKinds> barOrder = {
        new TXcWizardHelpButton(this), new TXcWizardStartButton(this),  new TXcWizardLastButton(this),
        new TXcWizardBackButton(this), new TXcWizardNextButton(this),   new TXcWizardFinishButton(this),
        new TXcWizardCancelButton(this)};
    // Creation order and enum order are independent. Each button files itself under its own kind,
    // so every kind must occur once in barOrder or its slot stays null.
    for (TXcWizardButtonControl* button : barOrder) buttons_[int(button->ButtonKind())] = button;
    for (int i = 0; i < kXcWizardButtonKinds; ++i)
        wrappers_[i] = std::make_unique<TXcWizardNavigateButton>(buttons_[i]);
    headerImagesLink_->OnChange = [this](TObject*) {
        // Without a window or an active page there is nothing to repaint.
        if (HandleAllocated() && activePage_) activePage_->Invalidate();
    };
}

TXcWizard::~TXcWizard() {
    routeMap_ = nullptr;
    // The buttons are not deleted here and outlast the wizard's own fields, so their way back to
    // it is cut first.
    for (TXcWizardButtonControl* button : buttons_) button->wizard_ = nullptr;
    for (auto& wrapper : wrappers_) wrapper.reset();
    // This leaves pages_ null, which DetachWizardPage tests for when a page goes later in the
    // destruction.
    pages_.reset();
    headerImagesLink_.reset();
}

// --- Pages --------------------------------------------------------------------

void TXcWizard::AppendWizardPage(TXcWizardCustomPage* page) {
    pages_->Add(page);
    // The tab order repeats the page's index: the third page gets 2.
    page->SetTabOrder(pages_->Count() - 1);
    if (TXcWizardRouteMap* map = AttachedRouteMap()) {
        std::vector<TXcWizardCustomPage*>& mapPages = map->Pages();
        // The map may list the page already; it is told of the page either way, but must not hold
        // it twice.
        if (std::find(mapPages.begin(), mapPages.end(), page) == mapPages.end()) mapPages.push_back(page);
        map->RouteMapPageAdded(page);
    }
}

void TXcWizard::DetachWizardPage(TXcWizardCustomPage* page) {
    if (!pages_) return;
    TXcWizardCustomPage* next = nullptr;
    const bool active = page == activePage_;
    // The successor has to be found while the page is still in the list, since the search starts
    // from its index. Only later pages are tried; for the last one next stays null and no page is
    // active.
    if (active) next = FindPageFrom(pages_->IndexOf(page), 1, SkipDisabled());
    if (TXcWizardRouteMap* map = AttachedRouteMap()) {
        // The map's index is reset while its list still holds the page, as the comparison needs
        // the entry. The range test covers an index of -1 or one past a shortened list.
        const int current = map->CurrentIndex();
        if (current >= 0 && current < int(map->Pages().size()) && map->Pages()[current] == page)
            map->SetCurrentIndex(-1);
        map->RouteMapPageRemoved(page);
    }
    pages_->Remove(page);
    if (active) {
        // Cleared first so that ChangeActivePage does not run the exit and hide steps on a page
        // that may be in destruction.
        activePage_ = nullptr;
        SetActivePage(next);
    }
}

void TXcWizard::PageDisabled(TXcWizardCustomPage* page) {
    if (page != activePage_ || ComponentState().Contains(csDesigning)) return;
    const int index = pages_->IndexOf(page);
    // Later pages are preferred to earlier ones: if the last of three is disabled, the search
    // forward fails and the one back gives index 1. With no enabled page left, the wizard has no
    // active page.
    TXcWizardCustomPage* next = FindPageFrom(index, 1, true);
    if (!next) next = FindPageFrom(index, -1, true);
    ChangeActivePage(next);
}

void TXcWizard::PageChanged(TXcWizardCustomPage* page) {
    if (TXcWizardRouteMap* map = AttachedRouteMap()) map->RouteMapPageChanged(page);
}

TXcWizardRouteMap* TXcWizard::AttachedRouteMap() const {
    // Both links must agree, so a map that now names another wizard is no longer told anything.
    return routeMap_ && routeMap_->Wizard() == this ? routeMap_ : nullptr;
}

// The -1 lets GoNextPage start at index 0 when no page is active.
int TXcWizard::ActiveIndex() const { return activePage_ ? pages_->IndexOf(activePage_) : -1; }

// In the designer disabled pages stay reachable, so that they can be edited.
bool TXcWizard::SkipDisabled() const { return !ComponentState().Contains(csDesigning); }

TXcWizardCustomPage* TXcWizard::FindPageFrom(int start, int step, bool skipDisabled) const {
    RTL_ASSERT(step != 0, "A wizard page search needs a step other than 0");
    int index = start;
    // The step comes before the test, so start itself is never a candidate and -1 and Count() are
    // valid starts. With page 1 disabled, a search from 0 by 1 gives 2. The range is tested before
    // the list is read, and leaving it ends the search with null.
    do
        index += step;
    while (index >= 0 && index < pages_->Count() && skipDisabled && !(*pages_)[index]->Enabled());
    if (index < 0 || index >= pages_->Count()) return nullptr;
    return (*pages_)[index];
}

TXcWizardCustomPage* TXcWizard::FindJumpTarget(int start, int step) const {
    TXcWizardCustomPage* page = FindPageFrom(start, step, SkipDisabled());
    // The second search does not look at EnableJumpToPage again: from 0, with the option off on
    // both 1 and 2, the target is 2. If nothing follows the skipped page, the result is null and
    // the wizard stays where it is.
    if (page && !page->EnableJumpToPage()) page = FindPageFrom(pages_->IndexOf(page), step, SkipDisabled());
    return page;
}

bool TXcWizard::IsLeadingPage(TXcWizardCustomPage* page) const {
    TXcWizardCustomPage* first = FindPageFrom(-1, 1, SkipDisabled());
    // When no page qualifies, the page asked about counts as leading.
    return !first || first == page;
}

void TXcWizard::GoToFound(TXcWizardCustomPage* found, const TXcWizardSelectPageEvent& event) {
    if (!found) return;
    // The handler receives found by reference: it can redirect the move or set null to cancel it,
    // hence the second test. A page it picks still has to pass the checks of SetActivePage.
    if (event) event(this, activePage_, found);
    if (found) SetActivePage(found);
}

void TXcWizard::GoFirstPage() { GoToFound(FindJumpTarget(-1, 1), OnSelectFirstPage); }
void TXcWizard::GoLastPage() { GoToFound(FindJumpTarget(pages_->Count(), -1), OnSelectLastPage); }
void TXcWizard::GoNextPage() { GoToFound(FindJumpTarget(ActiveIndex(), 1), OnSelectNextPage); }
void TXcWizard::GoPriorPage() { GoToFound(FindJumpTarget(ActiveIndex(), -1), OnSelectPriorPage); }

void TXcWizard::SetActivePage(TXcWizardCustomPage* page) {
    if (ComponentState().Contains(csLoading)) return;
    // Null passes this test and leaves the wizard without an active page.
    if (page && (page->Wizard() != this || (!page->Enabled() && SkipDisabled()))) return;
    ChangeActivePage(page);
}

void TXcWizard::ChangeActivePage(TXcWizardCustomPage* newPage) {
    if (newPage == activePage_) return;
    TXcWizardCustomPage* toPage = newPage;
    if (OnActivePageChanging) OnActivePageChanging(this, toPage);
    // The handler can veto by putting the active page back; nothing has been changed up to here.
    if (toPage == activePage_) return;

    TCustomForm* form = GetParentForm(this);
    // Focus inside the old page moves to the page itself before it is hidden, so that the form's
    // active control is not left on a hidden child.
    if (form && activePage_ && activePage_->ContainsControl(form->ActiveControl()) && activePage_->CanFocus())
        form->SetActiveControl(activePage_);
    if (activePage_) {
        activePage_->DoExitPage(toPage);
        activePage_->Hide();
    }
    // The changing handler or the exit step may have left a disabled target. The search starts at
    // the page being left, not at the target: from 0 towards a disabled 2 it gives 1 if that is
    // enabled, otherwise 3 or later.
    if (toPage && !toPage->Enabled() && SkipDisabled()) {
        if (activePage_ && toPage->Wizard() != activePage_->Wizard())
            throw EXcWizardError(LoadResString(SXcPagesOfAnotherWizard));
        const bool forward = !activePage_ || ActiveIndex() < pages_->IndexOf(toPage);
        toPage = FindPageFrom(ActiveIndex(), forward ? 1 : -1, true);
    }
    TXcWizardCustomPage* oldPage = activePage_;
    if (toPage) {
        // The page is entered while activePage_ still names the old one. It is made visible before
        // the focus test, because a hidden control cannot take the focus.
        toPage->DoEnterPage(oldPage);
        toPage->BringToFront();
        toPage->SetVisible(true);
        if (form) {
            if (toPage->CanFocus())
                form->SetActiveControl(toPage);
            else if (CanFocus())
                form->SetActiveControl(this);
        }
    }
    activePage_ = toPage;
    if (TXcWizardRouteMap* map = AttachedRouteMap()) map->RouteMapPageActivated(toPage);
    // SetButtonBarHeight refreshes the buttons even at an equal height, which is how they follow
    // the new page. A bar height set by hand is replaced here at the next page change while
    // auto-hiding is on.
    if (autoHideButtonBar_)
        SetButtonBarHeight(activePage_ && activePage_->VisibleButtons().IsEmpty() ? 0 : kDefaultButtonBarHeight);
    // The first control is selected and the page told it is shown only if the page itself got the
    // focus above.
    if (form && activePage_ && form->ActiveControl() == activePage_) {
        activePage_->SelectFirst();
        activePage_->DoPageShown();
    }
    if (OnActivePageChanged) OnActivePageChanged(this);
}

void TXcWizard::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // The list gives the page order; the order of the child controls shifts whenever BringToFront
    // runs.
    for (int i = 0; i < pages_->Count(); ++i) proc((*pages_)[i]);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        // The owner test leaves out the wizard's own buttons, which it creates with itself as
        // owner.
        if (!dynamic_cast<TXcWizardCustomPage*>(control) && control->Owner() == root) proc(control);
    }
}

void TXcWizard::ShowControl(TControl* control) {
    auto* page = dynamic_cast<TXcWizardCustomPage*>(control);
    if (page && page->Wizard() == this) SetActivePage(page);
    TXcExCustomControl::ShowControl(control);
}

// --- Buttons ------------------------------------------------------------------

void TXcWizard::SetButtonBarHeight(int value) {
    if (buttonBarHeight_ != value) {
        buttonBarHeight_ = value;
        // The new height must be stored by now, because realigning reads it in AdjustClientRect.
        Realign();
        LayoutButtons();
        Invalidate();
    }
    RefreshButtonStates();
}

void TXcWizard::SetShowDivider(bool value) {
    if (showDivider_ == value) return;
    showDivider_ = value;
    Invalidate();
}

TXcWizardButtonSet TXcWizard::ShownButtons() const {
    return activePage_ ? activePage_->VisibleButtons() : kXcDefaultVisibleButtons;
}

void TXcWizard::RefreshButtonStates() {
    using enum TXcWizardButtonKind;
    if (!Parent()) return;
    // Without an active page only Cancel can be pressed.
    TXcWizardButtonSet enabled{bkCancel};
    TXcWizardButtonSet visible = kXcDefaultVisibleButtons;
    if (activePage_) {
        // This changes the page's own set, not a copy, and has to precede the reading of
        // EnabledButtons.
        if (IsLeadingPage(activePage_)) activePage_->enabledButtons_.Exclude(bkBack);
        enabled = activePage_->EnabledButtons();
        visible = activePage_->VisibleButtons();
    }
    for (int i = 0; i < kXcWizardButtonKinds; ++i) {
        const auto kind = TXcWizardButtonKind(i);
        buttons_[i]->SetVisible(visible.Contains(kind));
        buttons_[i]->SetEnabled(enabled.Contains(kind));
    }
    const auto shownAndEnabled = [&](TXcWizardButtonKind kind) {
        return visible.Contains(kind) && enabled.Contains(kind);
    };
    // Next takes precedence, so on a page with both buttons usable Enter means Next rather than
    // Finish.
    if (shownAndEnabled(bkNext))
        buttons_[int(bkNext)]->SetDefault(defaultButtons_);
    else if (shownAndEnabled(bkFinish))
        buttons_[int(bkFinish)]->SetDefault(defaultButtons_);
}

void TXcWizard::LayoutButtons() {
    using enum TXcWizardButtonKind;
    // The framework can ask for a layout before the constructor has filled buttons_.
    if (!Parent() || !buttons_[kXcWizardButtonKinds - 1]) return;
    if (buttonBarHeight_ <= kXcCollapsedBarHeight) {
        // Only the height goes to 0; the width is kept because a later layout reads it back from
        // the button.
        for (TXcWizardButtonControl* button : buttons_) button->SetBounds(0, 0, button->Width(), 0);
        return;
    }
    const TXcWizardButtonSet visible = ShownButtons();
    const TRect client = ClientRect();
    const int top = client.Bottom - buttonBarHeight_ + kXcBarButtonTop;
    int x = client.Left + kXcBarSideMargin;
    // For left buttons x is the left edge and moves on after placing; for right buttons it is the
    // right edge and moves first. From x = 8, a Help button 75 wide covers 8 to 83 and the next
    // starts at 93. Gaps are negative on the right, and a hidden button uses up neither width nor
    // gap.
    const auto place = [&](TXcWizardButtonKind kind, int gap) {
        if (!visible.Contains(kind)) return;
        TXcWizardButtonControl* button = buttons_[int(kind)];
        const int width = button->Width();
        if (button->BarSide() == alRight) x -= width;
        button->SetBounds(x, top, width, TXcWizardButtonControl::kButtonHeight);
        if (button->BarSide() == alLeft) x += width;
        x += gap;
    };
    place(bkHelp, 10);
    place(bkStart, 1);
    place(bkLast, 0);
    x = client.Right - kXcBarSideMargin;
    // With both shown, Finish stands 1 pixel from Cancel and 10 from Next. Otherwise the wide gap
    // follows Cancel, setting it apart from the navigation buttons.
    if (visible.Contains(bkNext) && visible.Contains(bkFinish)) {
        place(bkCancel, -1);
        place(bkFinish, -10);
    } else {
        place(bkCancel, -10);
        place(bkFinish, -1);
    }
    place(bkNext, -2);
    place(bkBack, 0);
}

void TXcWizard::SetHeaderImages(TCustomImageList* value) {
    if (!AssignImageListReference(this, value, headerImages_, headerImagesLink_.get())) return;
    if (activePage_) activePage_->Invalidate();
}

void TXcWizard::Notification(TComponent* component, TOperation operation) {
    TXcExCustomControl::Notification(component, operation);
    // The image list is not owned here, so the pointer must be dropped when the list is freed
    // elsewhere.
    if (operation == opRemove && component == headerImages_) headerImages_ = nullptr;
}

// --- Painting and layout ------------------------------------------------------

void TXcWizard::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    // HandleEraseBackground reports the background as done, which leaves this fill as the one that
    // clears the client area; clNone omits it.
    if (Color() != clNone) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(client);
    }
    if (buttonBarHeight_ > kXcCollapsedBarHeight && showDivider_)
        DrawFrameEdges(canvas, {client.Left, client.Bottom - buttonBarHeight_, client.Right, client.Bottom},
                       kXcGrooveFrameStyle, kXcEdgeTop);
}

void TXcWizard::AdjustClientRect(TRect& rect) {
    TXcExCustomControl::AdjustClientRect(rect);
    // Same threshold as the divider and LayoutButtons: at 42 the pages end 42 pixels above the
    // bottom, at 25 they reach it.
    if (buttonBarHeight_ > kXcCollapsedBarHeight) rect.Bottom -= buttonBarHeight_;
}

void TXcWizard::AlignControls(TControl* control, TRect& rect) {
    TXcExCustomControl::AlignControls(control, rect);
    LayoutButtons();
}

void TXcWizard::Loaded() {
    TXcExCustomControl::Loaded();
    LayoutButtons();
    // SetActivePage ignores calls during loading, so the first page is activated here, after the
    // inherited call has ended that state.
    if (pages_->Count() > 0) GoFirstPage();
}

void TXcWizard::Resize() {
    TXcExCustomControl::Resize();
    LayoutButtons();
}

void TXcWizard::HandleGetDlgCode(TDialogCodeFlags& codes) {
    // Replaces the codes passed in, so that dialog key handling leaves the arrows and other keys
    // to the wizard.
    codes = {dcWantArrows, dcWantAllKeys};
}
