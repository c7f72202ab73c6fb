#pragma once
// A page of the wizard: the painted header, panel and picture around the
// page's own controls, the buttons the wizard shows and enables while the
// page is active, and the page's events. A page attaches to a wizard when
// the wizard becomes its parent, and leaves it when destroyed.
//
// TXcWizardInteriorPage paints its header and lays its controls out below it.

#include <functional>
#include <memory>
#include <vector>

#include "controls/XcWizardPageObjects.h"
#include "platform/ui/CustomControl.h"

class TXcWizard;
class TXcWizardCustomPage;

// The kinds share names with the framework's button kinds: they are named
// through the enumeration (TXcWizardButtonKind::bkNext).
namespace xc_wizard_button_kinds {
enum class TXcWizardButtonKind { bkStart, bkLast, bkBack, bkNext, bkFinish, bkCancel, bkHelp };
using enum TXcWizardButtonKind;
RTL_ENUM(TXcWizardButtonKind, bkStart, bkLast, bkBack, bkNext, bkFinish, bkCancel, bkHelp);
} // namespace xc_wizard_button_kinds
using xc_wizard_button_kinds::TXcWizardButtonKind;
using TXcWizardButtonSet = TSet<TXcWizardButtonKind>;
constexpr int kXcWizardButtonKinds = 7;

inline constexpr TXcWizardButtonSet kXcAllWizardButtons{
    TXcWizardButtonKind::bkStart, TXcWizardButtonKind::bkLast,   TXcWizardButtonKind::bkBack,
    TXcWizardButtonKind::bkNext,  TXcWizardButtonKind::bkFinish, TXcWizardButtonKind::bkCancel,
    TXcWizardButtonKind::bkHelp};
// What shows without an active page, and a new page's visible buttons.
inline constexpr TXcWizardButtonSet kXcDefaultVisibleButtons{TXcWizardButtonKind::bkBack, TXcWizardButtonKind::bkNext,
                                                             TXcWizardButtonKind::bkCancel};

using TXcWizardPaintPageEvent = std::function<void(TObject* sender, TCanvas* canvas, TRect& rect)>;
using TXcWizardChangePageEvent = std::function<void(TObject* sender, TXcWizardCustomPage* fromPage)>;
using TXcWizardPageClickEvent = std::function<void(TObject* sender, bool& stop)>;

class TXcWizardCustomPage : public TCustomControl {
    RTL_CLASS(TXcWizardCustomPage, TCustomControl);

public:
    explicit TXcWizardCustomPage(TComponent* owner);
    ~TXcWizardCustomPage() override;

    TXcWizard* Wizard() const noexcept { return wizard_; }
    // A wizard as parent attaches the page to it (appended to its pages).
    void SetParent(TWinControl* value) override;
    // Leaves its wizard, takes Wizard as parent and is appended to its pages.
    void AttachToWizard(TXcWizard* wizard);
    // Position in the wizard's pages; -1 without a wizard.
    int PageIndex() const;

    TXcWizardPageHeader* Header() const noexcept { return header_.get(); }
    void SetHeader(TXcWizardPageHeader* value);
    TXcWizardPagePanel* Panel() const noexcept { return panel_.get(); }
    TXcWizardImage* Image() const noexcept { return image_.get(); }
    TXcWizardPageTitle* Title() const noexcept { return header_->Title(); }
    void SetTitle(TXcWizardPageTitle* value) { header_->SetTitle(value); }
    TXcWizardPageTitle* Subtitle() const noexcept { return header_->Subtitle(); }
    void SetSubtitle(TXcWizardPageTitle* value) { header_->SetSubtitle(value); }

    TXcWizardButtonSet EnabledButtons() const noexcept { return enabledButtons_; }
    // Refreshes the wizard's buttons while the page is active.
    void SetEnabledButtons(TXcWizardButtonSet value);
    TXcWizardButtonSet VisibleButtons() const noexcept { return visibleButtons_; }
    // While active with AutoHideButtonBar, the bar shows for a non-empty set only.
    void SetVisibleButtons(TXcWizardButtonSet value);
    bool EnableJumpToPage() const noexcept { return enableJumpToPage_; }
    void SetEnableJumpToPage(bool value) { enableJumpToPage_ = value; }

    virtual void SetButtonEnabled(TXcWizardButtonKind kind, bool enabled);
    // The handler of the page's button of that kind.
    TXcWizardPageClickEvent& ButtonClickEvent(TXcWizardButtonKind kind);

    TXcWizardPaintPageEvent OnPaintPage;
    TXcWizardChangePageEvent OnEnterPage;
    TXcWizardChangePageEvent OnExitPage;
    TNotifyEvent OnPage;
    TXcWizardPageClickEvent OnStartButtonClick;
    TXcWizardPageClickEvent OnLastButtonClick;
    TXcWizardPageClickEvent OnBackButtonClick;
    TXcWizardPageClickEvent OnNextButtonClick;
    TXcWizardPageClickEvent OnFinishButtonClick;
    TXcWizardPageClickEvent OnCancelButtonClick;
    TXcWizardPageClickEvent OnHelpButtonClick;

protected:
    // Paints what lies above the page's picture, moving Rect's top below it.
    virtual void PaintHeaderArea(TCanvas* /*canvas*/, TRect& /*rect*/) {}
    // The events fire only for an enabled page.
    virtual void DoEnterPage(TXcWizardCustomPage* fromPage);
    virtual void DoPageShown();
    virtual void DoExitPage(TXcWizardCustomPage* toPage);

    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void Paint() override;
    // Read inside a wizard: attaches to it before anything else is read.
    void ReadState(TReader& reader) override;

private:
    friend class TXcWizard;
    friend class TXcWizardPageList;

    std::unique_ptr<TXcWizardPageHeader> header_;
    std::unique_ptr<TXcWizardPagePanel> panel_;
    std::unique_ptr<TXcWizardImage> image_;
    TXcWizard* wizard_ = nullptr;
    TXcWizardButtonSet enabledButtons_ = kXcAllWizardButtons;
    TXcWizardButtonSet visibleButtons_ = kXcDefaultVisibleButtons;
    bool enableJumpToPage_ = true;
    bool painting_ = false;
};

class TXcWizardInteriorPage : public TXcWizardCustomPage {
    RTL_CLASS(TXcWizardInteriorPage, TXcWizardCustomPage);

public:
    using TXcWizardCustomPage::TXcWizardCustomPage;

protected:
    void PaintHeaderArea(TCanvas* canvas, TRect& rect) override;
    // The controls go below a visible header.
    void AdjustClientRect(TRect& rect) override;
};

// The wizard's pages in order. Adding a page gives it the list's wizard;
// removing it takes it away.
class TXcWizardPageList {
public:
    explicit TXcWizardPageList(TXcWizard* wizard) : wizard_(wizard) {}
    ~TXcWizardPageList();
    TXcWizardPageList(const TXcWizardPageList&) = delete;
    TXcWizardPageList& operator=(const TXcWizardPageList&) = delete;

    int Count() const noexcept { return int(pages_.size()); }
    TXcWizardCustomPage* operator[](int index) const { return pages_[index]; }
    int IndexOf(const TXcWizardCustomPage* page) const;
    void Add(TXcWizardCustomPage* page);
    void Remove(TXcWizardCustomPage* page);

private:
    TXcWizard* wizard_;
    std::vector<TXcWizardCustomPage*> pages_;
};
