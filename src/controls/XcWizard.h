#pragma once
// TXcWizard: a container that shows one of its pages at a time above a bar
// of seven navigation buttons (Help, Start and Last from the left; Cancel,
// Finish, Next and Back from the right). The active page decides which
// buttons show and which are enabled; Next and Back step over disabled
// pages, and a page with EnableJumpToPage off is skipped once.
//
// After loading the wizard lays out its buttons and activates its first
// enabled page. A bar of 25 pixels or less collapses the buttons and gives
// the pages the whole client area.

#include <array>
#include <memory>

#include "controls/XcExControls.h"
#include "controls/XcWizardButtons.h"
#include "controls/XcWizardPage.h"
#include "controls/XcWizardRouteMap.h"
#include "platform/ui/graphics/ImageList.h"

using TXcWizardSelectPageEvent =
    std::function<void(TObject* sender, TXcWizardCustomPage* fromPage, TXcWizardCustomPage*& toPage)>;
using TXcWizardChangingPageEvent = std::function<void(TObject* sender, TXcWizardCustomPage*& toPage)>;

class TXcWizard : public TXcExCustomControl {
    RTL_CLASS(TXcWizard, TXcExCustomControl);

public:
    static constexpr int kDefaultButtonBarHeight = 42;

    explicit TXcWizard(TComponent* owner);
    ~TXcWizard() override;

    const TXcWizardPageList& Pages() const noexcept { return *pages_; }
    TXcWizardCustomPage* ActivePage() const noexcept { return activePage_; }
    // Ignored while loading, and for a page of another wizard or a disabled one.
    void SetActivePage(TXcWizardCustomPage* page);

    void GoFirstPage();
    void GoLastPage();
    void GoNextPage();
    void GoPriorPage();
    // The page Step after Start (an index), past disabled pages when SkipDisabled; null when none.
    TXcWizardCustomPage* FindPageFrom(int start, int step, bool skipDisabled) const;
    // Whether no enabled page comes before Page.
    bool IsLeadingPage(TXcWizardCustomPage* page) const;

    TXcWizardNavigateButton* Button(TXcWizardButtonKind kind) const { return wrappers_[int(kind)].get(); }
    TXcWizardNavigateButton* ButtonStart() const { return Button(TXcWizardButtonKind::bkStart); }
    TXcWizardNavigateButton* ButtonLast() const { return Button(TXcWizardButtonKind::bkLast); }
    TXcWizardNavigateButton* ButtonBack() const { return Button(TXcWizardButtonKind::bkBack); }
    TXcWizardNavigateButton* ButtonNext() const { return Button(TXcWizardButtonKind::bkNext); }
    TXcWizardNavigateButton* ButtonFinish() const { return Button(TXcWizardButtonKind::bkFinish); }
    TXcWizardNavigateButton* ButtonCancel() const { return Button(TXcWizardButtonKind::bkCancel); }
    TXcWizardNavigateButton* ButtonHelp() const { return Button(TXcWizardButtonKind::bkHelp); }
    // The OnClick of the button control of that kind: the wizard's button events.
    TNotifyEvent& ButtonClickEvent(TXcWizardButtonKind kind) { return buttons_[int(kind)]->OnClick; }
    // The same by the kind's ordinal, as the published button events read and write it.
    TNotifyEvent ButtonClickHandler(int kind) const { return buttons_[kind]->OnClick; }
    void SetButtonClickHandler(int kind, TNotifyEvent handler) { buttons_[kind]->OnClick = std::move(handler); }

    int ButtonBarHeight() const noexcept { return buttonBarHeight_; }
    // Refreshes the button states even when the height stays.
    void SetButtonBarHeight(int value);
    bool ShowDivider() const noexcept { return showDivider_; }
    void SetShowDivider(bool value);
    bool AutoHideButtonBar() const noexcept { return autoHideButtonBar_; }
    void SetAutoHideButtonBar(bool value) { autoHideButtonBar_ = value; }
    // Next, or else Finish, becomes the Default button when shown and enabled.
    bool DefaultButtons() const noexcept { return defaultButtons_; }
    void SetDefaultButtons(bool value) { defaultButtons_ = value; }
    // There is no route map control in this system.
    bool ShowRouteMap() const noexcept { return false; }
    void SetShowRouteMap(bool) {}
    // Told of page changes while attached to this wizard; its owner detaches it before freeing it.
    TXcWizardRouteMap* RouteMap() const noexcept { return routeMap_; }
    void SetRouteMap(TXcWizardRouteMap* value) noexcept { routeMap_ = value; }
    TCustomImageList* HeaderImages() const noexcept { return headerImages_; }
    void SetHeaderImages(TCustomImageList* value);

    void RefreshButtonStates();
    void LayoutButtons();
    void ShowControl(TControl* control) override;
    // The pages in page order, then the other controls on it that the root owns.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;

    TXcWizardSelectPageEvent OnSelectFirstPage;
    TXcWizardSelectPageEvent OnSelectLastPage;
    TXcWizardSelectPageEvent OnSelectNextPage;
    TXcWizardSelectPageEvent OnSelectPriorPage;
    TXcWizardChangingPageEvent OnActivePageChanging;
    TNotifyEvent OnActivePageChanged;

protected:
    void Paint() override;
    void Loaded() override;
    void Resize() override;
    void AdjustClientRect(TRect& rect) override;
    // The framework moves anchored children within the rectangle above the
    // bar; the buttons keep the places the bar's layout gives them.
    void AlignControls(TControl* control, TRect& rect) override;
    void Notification(TComponent* component, TOperation operation) override;
    void HandleGetDlgCode(TDialogCodeFlags& codes) override;
    bool HandleEraseBackground(TCanvas* /*canvas*/, LPARAM /*param*/) override { return true; }

private:
    friend class TXcWizardCustomPage;

    // Run by the page's attachment and its destruction.
    void AppendWizardPage(TXcWizardCustomPage* page);
    void DetachWizardPage(TXcWizardCustomPage* page);
    // An active page that became disabled hands over to a neighbour.
    void PageDisabled(TXcWizardCustomPage* page);
    // A page's caption or enabled state changed.
    void PageChanged(TXcWizardCustomPage* page);
    // The route map when one is attached to this wizard, else null.
    TXcWizardRouteMap* AttachedRouteMap() const;
    void ChangeActivePage(TXcWizardCustomPage* newPage);
    TXcWizardCustomPage* FindJumpTarget(int start, int step) const;
    void GoToFound(TXcWizardCustomPage* found, const TXcWizardSelectPageEvent& event);
    int ActiveIndex() const;
    TXcWizardButtonSet ShownButtons() const;
    bool SkipDisabled() const;

    std::unique_ptr<TXcWizardPageList> pages_;
    TXcWizardCustomPage* activePage_ = nullptr;
    std::array<TXcWizardButtonControl*, kXcWizardButtonKinds> buttons_{};
    std::array<std::unique_ptr<TXcWizardNavigateButton>, kXcWizardButtonKinds> wrappers_;
    int buttonBarHeight_ = kDefaultButtonBarHeight;
    bool showDivider_ = true;
    bool autoHideButtonBar_ = true;
    bool defaultButtons_ = true;
    TCustomImageList* headerImages_ = nullptr;
    TXcWizardRouteMap* routeMap_ = nullptr;
    std::unique_ptr<TChangeLink> headerImagesLink_;
};
