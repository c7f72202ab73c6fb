/*
 * Carries a wizard page from attaching to painting. A page enters a wizard through AttachToWizard,
 * whether its parent is set in code or read from a stream, and TXcWizardPageList sets the wizard_
 * pointer that is tested before the wizard is told of anything. Changed button sets are stored
 * here first and then passed on if the page is active. Painting hands one rectangle through
 * header, picture and panel, and OnPaintPage can take the place of the last two.
 */
#include "controls/XcWizardPage.h"

#include "controls/XcWizard.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Filer.h"
#include "platform/win/window/Windows.h"

RTL_PUBLISHED_NONE(TXcWizardCustomPage);
RTL_PUBLISHED(TXcWizardInteriorPage, c) {
    using P = TXcWizardInteriorPage;
    c.Property("Header", &P::Header, &P::SetHeader);
    c.Property("Panel", &P::Panel);
    c.Property("Image", &P::Image);
    c.Property("Title", &P::Title, &P::SetTitle);
    c.Property("Subtitle", &P::Subtitle, &P::SetSubtitle);
    // Each Default here must equal the member's initializer: streaming leaves out a value equal to
    // the default, and reading then keeps what the constructor set.
    c.Property("EnabledButtons", &P::EnabledButtons, &P::SetEnabledButtons).Default(kXcAllWizardButtons);
    c.Property("VisibleButtons", &P::VisibleButtons, &P::SetVisibleButtons).Default(kXcDefaultVisibleButtons);
    c.Property("EnableJumpToPage", &P::EnableJumpToPage, &P::SetEnableJumpToPage).Default(true);
    c.Property("OnPaintPage", &P::OnPaintPage, &P::OnPaintPage);
    c.Property("OnEnterPage", &P::OnEnterPage, &P::OnEnterPage);
    c.Property("OnExitPage", &P::OnExitPage, &P::OnExitPage);
    c.Property("OnPage", &P::OnPage, &P::OnPage);
    c.Property("OnStartButtonClick", &P::OnStartButtonClick, &P::OnStartButtonClick);
    c.Property("OnLastButtonClick", &P::OnLastButtonClick, &P::OnLastButtonClick);
    c.Property("OnNextButtonClick", &P::OnNextButtonClick, &P::OnNextButtonClick);
    c.Property("OnBackButtonClick", &P::OnBackButtonClick, &P::OnBackButtonClick);
    c.Property("OnCancelButtonClick", &P::OnCancelButtonClick, &P::OnCancelButtonClick);
    c.Property("OnFinishButtonClick", &P::OnFinishButtonClick, &P::OnFinishButtonClick);
    c.Property("OnHelpButtonClick", &P::OnHelpButtonClick, &P::OnHelpButtonClick);
}

TXcWizardCustomPage::TXcWizardCustomPage(TComponent* owner)
    : TCustomControl(owner),
      header_(std::make_unique<TXcWizardPageHeader>()),
      panel_(std::make_unique<TXcWizardPagePanel>()),
      image_(std::make_unique<TXcWizardImage>()) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetAlign(alClient);
    // Starts hidden, since with alClient the pages of a wizard fill the same area.
    SetVisible(false);
    SetColor(clBtnFace);
    SetDoubleBuffered(true);
    header_->SetPage(this);
    panel_->SetPage(this);
    image_->OnChange = [this](TObject*) { Invalidate(); };
}

TXcWizardCustomPage::~TXcWizardCustomPage() {
    if (wizard_) wizard_->DetachWizardPage(this);
    // image_ is destroyed after this body, so its callback must not reach a page already being
    // torn down.
    image_->OnChange = nullptr;
}

void TXcWizardCustomPage::SetParent(TWinControl* value) {
    auto* wizard = dynamic_cast<TXcWizard*>(value);
    // A page already in this wizard takes the plain path and is not appended twice. AttachToWizard
    // calls the inherited SetParent, not this one, and so does not recurse.
    if (wizard && wizard != wizard_) return AttachToWizard(wizard);
    TCustomControl::SetParent(value);
}

void TXcWizardCustomPage::AttachToWizard(TXcWizard* wizard) {
    if (wizard_) wizard_->DetachWizardPage(this);
    TCustomControl::SetParent(wizard);
    wizard->AppendWizardPage(this);
}

void TXcWizardCustomPage::ReadState(TReader& reader) {
    if (auto* wizard = dynamic_cast<TXcWizard*>(reader.Parent()); wizard && wizard != wizard_) AttachToWizard(wizard);
    TCustomControl::ReadState(reader);
}

int TXcWizardCustomPage::PageIndex() const { return wizard_ ? wizard_->Pages().IndexOf(this) : -1; }

void TXcWizardCustomPage::SetHeader(TXcWizardPageHeader* value) {
    // Passes on title and subtitle and no other header setting; value must not be null.
    header_->SetTitle(value->Title());
    header_->SetSubtitle(value->Subtitle());
}

TXcWizardPageClickEvent& TXcWizardCustomPage::ButtonClickEvent(TXcWizardButtonKind kind) {
    switch (kind) {
    case TXcWizardButtonKind::bkStart: return OnStartButtonClick;
    case TXcWizardButtonKind::bkLast: return OnLastButtonClick;
    case TXcWizardButtonKind::bkBack: return OnBackButtonClick;
    case TXcWizardButtonKind::bkNext: return OnNextButtonClick;
    case TXcWizardButtonKind::bkFinish: return OnFinishButtonClick;
    case TXcWizardButtonKind::bkCancel: return OnCancelButtonClick;
    case TXcWizardButtonKind::bkHelp: break;
    }
    return OnHelpButtonClick;
}

void TXcWizardCustomPage::SetEnabledButtons(TXcWizardButtonSet value) {
    if (enabledButtons_ == value) return;
    enabledButtons_ = value;
    if (wizard_ && wizard_->ActivePage() == this) wizard_->RefreshButtonStates();
}

void TXcWizardCustomPage::SetVisibleButtons(TXcWizardButtonSet value) {
    if (visibleButtons_ == value) return;
    visibleButtons_ = value;
    if (!wizard_ || wizard_->ActivePage() != this) return;
    // An empty set gives height 0, any other the default height, which replaces a height set
    // otherwise.
    if (wizard_->AutoHideButtonBar())
        wizard_->SetButtonBarHeight(value.IsEmpty() ? 0 : TXcWizard::kDefaultButtonBarHeight);
    Invalidate();
}

void TXcWizardCustomPage::SetButtonEnabled(TXcWizardButtonKind kind, bool enabled) {
    if (enabledButtons_.Contains(kind) == enabled) return;
    // Works on a copy, since SetEnabledButtons compares with the stored set and would see no
    // change if that were edited in place.
    TXcWizardButtonSet buttons = enabledButtons_;
    if (enabled)
        buttons.Include(kind);
    else
        buttons.Exclude(kind);
    SetEnabledButtons(buttons);
}

void TXcWizardCustomPage::DoEnterPage(TXcWizardCustomPage* fromPage) {
    if (Enabled() && OnEnterPage) OnEnterPage(this, fromPage);
}

void TXcWizardCustomPage::DoPageShown() {
    if (!Enabled()) return;
    // Refresh repaints at once, so the page is drawn before a long OnPage handler runs.
    Refresh();
    if (OnPage) OnPage(this);
}

void TXcWizardCustomPage::DoExitPage(TXcWizardCustomPage* toPage) {
    if (Enabled() && OnExitPage) OnExitPage(this, toPage);
}

void TXcWizardCustomPage::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // These class styles make Windows repaint the whole window when its size changes. They are
    // cleared after the inherited call, which fills in the style.
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TXcWizardCustomPage::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND:
        TCustomControl::WndProc(message);
        // Reports the background as not erased; Paint fills the whole client area itself.
        message.Result = 0;
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::WndProc(message);
        if (!wizard_) return;
        // Sent on enabling and disabling alike; PageDisabled follows only when the page is now
        // disabled.
        wizard_->PageChanged(this);
        if (!Enabled()) wizard_->PageDisabled(this);
        return;
    case CM_TEXTCHANGED:
        TCustomControl::WndProc(message);
        Invalidate();
        if (wizard_) wizard_->PageChanged(this);
        return;
    case CM_FONTCHANGED:
        header_->PageFontChanged();
        TCustomControl::WndProc(message);
        return;
    default: TCustomControl::WndProc(message);
    }
}

void TXcWizardCustomPage::Paint() {
    // Keeps a repaint set off from within, for instance by an OnPaintPage handler, from recursing.
    if (painting_) return;
    painting_ = true;
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    PaintHeaderArea(canvas, rect);
    if (OnPaintPage) {
        OnPaintPage(this, canvas, rect);
    } else {
        image_->PaintInto(canvas, rect);
        panel_->PaintInto(canvas, rect);
    }
    painting_ = false;
}

// --- TXcWizardInteriorPage ----------------------------------------------------

void TXcWizardInteriorPage::PaintHeaderArea(TCanvas* canvas, TRect& rect) { Header()->PaintInto(canvas, rect); }

void TXcWizardInteriorPage::AdjustClientRect(TRect& rect) {
    TXcWizardCustomPage::AdjustClientRect(rect);
    // Makes room for what PaintHeaderArea draws: with a header 60 high, a Top of 0 becomes 60.
    if (Header()->Visible()) rect.Top += Header()->Height();
}

// --- TXcWizardPageList --------------------------------------------------------

TXcWizardPageList::~TXcWizardPageList() {
    wizard_ = nullptr;
    // The list does not own its pages. Clearing their pointer lets a page that outlives the list
    // be destroyed without calling DetachWizardPage.
    for (TXcWizardCustomPage* page : pages_) page->wizard_ = nullptr;
}

int TXcWizardPageList::IndexOf(const TXcWizardCustomPage* page) const {
    for (int i = 0; i < Count(); ++i)
        if (pages_[i] == page) return i;
    return -1;
}

void TXcWizardPageList::Add(TXcWizardCustomPage* page) {
    // Duplicates are not checked here; SetParent and ReadState avoid them by comparing wizards
    // first.
    pages_.push_back(page);
    page->wizard_ = wizard_;
}

void TXcWizardPageList::Remove(TXcWizardCustomPage* page) {
    // The other pages keep their order. The pointer below is cleared even if the page was not
    // found, so call this on the page's own list.
    std::erase(pages_, page);
    page->wizard_ = nullptr;
}
