/*
 * Creates the wizard's buttons from one table of defaults and runs their clicks. The base Click is
 * a fixed sequence; kinds differ by overriding NavigateAfterClick, by setting Cancel and
 * ModalResult, or, for help, by replacing Click itself. Buttons reach the wizard through wizard_:
 * they ask it for the active page, tell it to change pages and have it place the buttons again.
 * The wrapper at the end forwards properties to a control it may lack, in which case writes are
 * dropped.
 */
#include "controls/XcWizardButtons.h"

#include "platform/rtl/ClassInfo.h"

#include "controls/XcWizard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/ResourceStrings.h"

RTL_PUBLISHED_NONE(TXcWizardButtonControl);
RTL_PUBLISHED_NONE(TXcWizardBaseButton);
RTL_PUBLISHED_NONE(TXcWizardStartButton);
RTL_PUBLISHED_NONE(TXcWizardLastButton);
RTL_PUBLISHED_NONE(TXcWizardBackButton);
RTL_PUBLISHED_NONE(TXcWizardNextButton);
RTL_PUBLISHED_NONE(TXcWizardFinishButton);
RTL_PUBLISHED_NONE(TXcWizardCancelButton);
RTL_PUBLISHED_NONE(TXcWizardHelpButton);
// Without a control each property reads its default.
RTL_PUBLISHED(TXcWizardNavigateButton, c) {
    c.Property("Caption", &TXcWizardNavigateButton::Caption, &TXcWizardNavigateButton::SetCaption);
    c.Property("Glyph", &TXcWizardNavigateButton::Glyph, &TXcWizardNavigateButton::SetGlyph);
    c.Property("NumGlyphs", &TXcWizardNavigateButton::NumGlyphs, &TXcWizardNavigateButton::SetNumGlyphs);
    c.Property("Layout", &TXcWizardNavigateButton::Layout, &TXcWizardNavigateButton::SetLayout);
    c.Property("ModalResult", &TXcWizardNavigateButton::ModalResult, &TXcWizardNavigateButton::SetModalResult);
    c.Property("Width", &TXcWizardNavigateButton::Width, &TXcWizardNavigateButton::SetWidth);
}

namespace {

// What a button of each kind starts with.
struct TXcWizardButtonDefaults {
    const TResStringRec* caption;
    bool visible;
    bool enabled;
    int width;
    TAlign barSide;
};

// Indexed by int(kind), so the rows must stay in the order of TXcWizardButtonKind. Row 2, for
// bkBack, gives "< &Back", visible, disabled, 75 wide, on the right. The visible rows are Back,
// Next and Cancel, the same set as kXcDefaultVisibleButtons; keep the two in step.
const TXcWizardButtonDefaults kXcWizardButtonDefaults[kXcWizardButtonKinds] = {
    {&SXcWizardStartCaption, false, true, 85, alLeft},  {&SXcWizardLastCaption, false, true, 85, alLeft},
    {&SXcWizardBackCaption, true, false, 75, alRight},  {&SXcWizardNextCaption, true, false, 75, alRight},
    {&SXcWizardFinishCaption, false, true, 75, alRight}, {&SXcWizardCancelCaption, true, true, 75, alRight},
    {&SXcWizardHelpCaption, false, true, 75, alLeft},
};

} // namespace

// wizard_ is set before the body runs, so a CM_VISIBLECHANGED sent by SetVisible already reaches
// LayoutButtons, before the button has its width and parent.
TXcWizardButtonControl::TXcWizardButtonControl(TXcWizard* wizard, TXcWizardButtonKind kind)
    : TBitBtn(wizard), wizard_(wizard), kind_(kind) {
    const TXcWizardButtonDefaults& defaults = kXcWizardButtonDefaults[int(kind)];
    barSide_ = defaults.barSide;
    SetKind(bkCustom);
    // Anchored to the side it is laid out from, so the button keeps its distance to that edge when
    // the wizard is resized.
    SetAnchors(barSide_ == alLeft ? TAnchors{akLeft, akBottom} : TAnchors{akRight, akBottom});
    SetCaption(LoadResString(*defaults.caption));
    SetVisible(defaults.visible);
    SetEnabled(defaults.enabled);
    SetBounds(0, 0, defaults.width, kButtonHeight);
    SetParent(wizard);
}

void TXcWizardButtonControl::WndProc(TMessage& message) {
    TBitBtn::WndProc(message);
    if (message.Msg == CM_VISIBLECHANGED && wizard_) wizard_->LayoutButtons();
}

void TXcWizardBaseButton::Click() {
    if (!wizard_) return;
    bool stop = false;
    // Without an active page, or with an empty handler, stop stays false and the click goes on.
    if (TXcWizardCustomPage* page = wizard_->ActivePage()) FirePageButtonEvent(page, stop);
    if (stop) return;
    // Runs before the page change, so an OnClick handler still finds the old page active.
    TBitBtn::Click();
    NavigateAfterClick();
}

void TXcWizardBaseButton::FirePageButtonEvent(TXcWizardCustomPage* page, bool& stop) {
    // The reference is to the page's own std::function; an empty one tests false and is skipped,
    // as calling it would throw.
    if (const TXcWizardPageClickEvent& handler = page->ButtonClickEvent(kind_)) handler(page, stop);
}

TXcWizardStartButton::TXcWizardStartButton(TXcWizard* wizard)
    : TXcWizardBaseButton(wizard, TXcWizardButtonKind::bkStart) {}
void TXcWizardStartButton::NavigateAfterClick() { wizard_->GoFirstPage(); }

TXcWizardLastButton::TXcWizardLastButton(TXcWizard* wizard)
    : TXcWizardBaseButton(wizard, TXcWizardButtonKind::bkLast) {}
void TXcWizardLastButton::NavigateAfterClick() { wizard_->GoLastPage(); }

TXcWizardBackButton::TXcWizardBackButton(TXcWizard* wizard)
    : TXcWizardBaseButton(wizard, TXcWizardButtonKind::bkBack) {}
void TXcWizardBackButton::NavigateAfterClick() { wizard_->GoPriorPage(); }

TXcWizardNextButton::TXcWizardNextButton(TXcWizard* wizard)
    : TXcWizardBaseButton(wizard, TXcWizardButtonKind::bkNext) {}
void TXcWizardNextButton::NavigateAfterClick() { wizard_->GoNextPage(); }

// Has no NavigateAfterClick of its own: the inherited empty one ends the click, so finishing is
// left to the page's handler, ModalResult and OnClick.
TXcWizardFinishButton::TXcWizardFinishButton(TXcWizard* wizard)
    : TXcWizardBaseButton(wizard, TXcWizardButtonKind::bkFinish) {}

TXcWizardCancelButton::TXcWizardCancelButton(TXcWizard* wizard)
    : TXcWizardBaseButton(wizard, TXcWizardButtonKind::bkCancel) {
    // Esc then presses the button, and on a modal form the click closes it with mrCancel unless
    // the page's handler stops it first.
    SetCancel(true);
    SetModalResult(mrCancel);
}

TXcWizardHelpButton::TXcWizardHelpButton(TXcWizard* wizard)
    : TXcWizardBaseButton(wizard, TXcWizardButtonKind::bkHelp) {}

void TXcWizardHelpButton::Click() {
    TXcWizardCustomPage* page = wizard_ ? wizard_->ActivePage() : nullptr;
    if (page && page->OnHelpButtonClick) return TXcWizardBaseButton::Click();
    int context = 0;
    // A page whose context is 0 does not fall back to the form: the form is asked only when there
    // is no page. A context of 0 ends the click without a help call.
    if (page) {
        context = page->HelpContext();
    } else if (TCustomForm* form = GetParentForm(this)) {
        context = form->HelpContext();
    }
    if (context != 0) Application().HelpContext(context);
}

// --- TXcWizardNavigateButton --------------------------------------------------

String TXcWizardNavigateButton::Caption() const { return control_ ? control_->Caption() : String(); }

void TXcWizardNavigateButton::SetCaption(const String& value) {
    if (control_) control_->SetCaption(value);
}

TBitmap* TXcWizardNavigateButton::Glyph() const { return control_ ? control_->Glyph() : nullptr; }

void TXcWizardNavigateButton::SetGlyph(TBitmap* value) {
    if (control_) control_->SetGlyph(value);
}

int TXcWizardNavigateButton::NumGlyphs() const { return control_ ? control_->NumGlyphs() : 0; }

void TXcWizardNavigateButton::SetNumGlyphs(int value) {
    if (control_) control_->SetNumGlyphs(value);
}

TButtonLayout TXcWizardNavigateButton::Layout() const { return control_ ? control_->Layout() : blGlyphLeft; }

void TXcWizardNavigateButton::SetLayout(TButtonLayout value) {
    if (control_) control_->SetLayout(value);
}

TModalResult TXcWizardNavigateButton::ModalResult() const { return control_ ? control_->ModalResult() : mrNone; }

void TXcWizardNavigateButton::SetModalResult(TModalResult value) {
    if (control_) control_->SetModalResult(value);
}

int TXcWizardNavigateButton::Width() const { return control_ ? control_->Width() : 0; }

void TXcWizardNavigateButton::SetWidth(int value) {
    // An unchanged width skips the layout. Otherwise the width is set first, so that LayoutButtons
    // works with the new value.
    if (!control_ || control_->Width() == value) return;
    control_->SetWidth(value);
    if (control_->Wizard()) control_->Wizard()->LayoutButtons();
}
