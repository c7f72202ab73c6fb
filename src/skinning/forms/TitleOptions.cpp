/*
 * Keeps what a program adds to a form's caption and turns changes to it into repaints of the
 * provider's frame. The icon and the extra title hold a pointer to their provider, while a button
 * finds it through the collection it belongs to. The icon and the extra title stay silent while
 * the provider is loading. Glyphs and fonts are copied into objects owned here, so callers keep
 * their own. A button also owns its hint window and its fade timer, and a glyph change drops that
 * timer.
 */
#include "skinning/forms/TitleOptions.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Timer.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/forms/CaptionHint.h"

// The defaults here and in the lists below repeat the initial values of the fields in the header,
// so the two must be changed together.
RTL_PUBLISHED(TsTitleIcon, c) {
    c.Property("Glyph", &TsTitleIcon::Glyph, &TsTitleIcon::SetGlyph);
    c.Property("Height", &TsTitleIcon::Height, &TsTitleIcon::SetHeight).Default(0);
    c.Property("Width", &TsTitleIcon::Width, &TsTitleIcon::SetWidth).Default(0);
    c.Property("Visible", &TsTitleIcon::Visible, &TsTitleIcon::SetVisible).Default(true);
}

RTL_PUBLISHED(TsTitleButton, c) {
    c.Property("Enabled", &TsTitleButton::Enabled, &TsTitleButton::SetEnabled).Default(true);
    c.Property("Glyph", &TsTitleButton::Glyph, &TsTitleButton::SetGlyph);
    c.Property("Hint", &TsTitleButton::Hint, &TsTitleButton::SetHint);
    c.Property("Name", &TsTitleButton::Name, &TsTitleButton::SetName);
    c.Property("UseSkinData", &TsTitleButton::UseSkinData, &TsTitleButton::SetUseSkinData).Default(true);
    c.Property("Visible", &TsTitleButton::Visible, &TsTitleButton::SetVisible).Default(true);
    c.Property("OnMouseDown", &TsTitleButton::OnMouseDown, &TsTitleButton::SetOnMouseDown);
    c.Property("OnMouseUp", &TsTitleButton::OnMouseUp, &TsTitleButton::SetOnMouseUp);
}

RTL_PUBLISHED_NONE(TsTitleButtons);

RTL_PUBLISHED(TacAddedTitle, c) {
    c.Property("Font", &TacAddedTitle::Font, &TacAddedTitle::SetFont);
    c.Property("Text", &TacAddedTitle::Text, &TacAddedTitle::SetText);
    c.Property("ShowMainCaption", &TacAddedTitle::ShowMainCaption, &TacAddedTitle::SetShowMainCaption).Default(true);
}

namespace {

// Whether a provider is reading its stored state (or has none to repaint).
bool ProviderLoading(const TsSkinProvider* provider) {
    // A missing provider counts as loading, so a caller that gets false may use the pointer
    // without a further test.
    return !provider || provider->ComponentState().Contains(csLoading);
}

} // namespace

// --- TsTitleIcon -------------------------------------------------------------------------

TsTitleIcon::TsTitleIcon(TsSkinProvider* owner) : FOwner(owner), FGlyph(std::make_unique<TBitmap>()) {}

// Defined here because the header only forward-declares TBitmap, and unique_ptr needs the complete
// type to delete it.
TsTitleIcon::~TsTitleIcon() = default;

void TsTitleIcon::SetGlyph(TBitmap* value) { FGlyph->Assign(value); }

void TsTitleIcon::SetVisible(bool value) {
    if (FVisible == value) return;
    FVisible = value;
    // The first test also covers a null FOwner, so the order matters: the second one dereferences
    // it.
    if (!ProviderLoading(FOwner) && !FOwner->ComponentState().Contains(csDesigning)) FOwner->RepaintFrame();
}

// --- TsTitleButton -----------------------------------------------------------------------

TsTitleButton::TsTitleButton(TCollection* collection)
    : TCollectionItem(collection), FGlyph(std::make_unique<TBitmap>()) {
    // Hooked to the bitmap itself, so a picture assigned directly through Glyph() is noticed as
    // well as one given to SetGlyph. The button owns the bitmap, so the captured pointer stays
    // valid as long as the handler does.
    FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
    if (FName.IsEmpty()) FName = u"TsTitleButton";
}

TsTitleButton::~TsTitleButton() {
    delete Data.Timer;
    Data.Timer = nullptr;
    delete HintWnd;
    HintWnd = nullptr;
}

void TsTitleButton::SetGlyph(TBitmap* value) { FGlyph->Assign(value); }

void TsTitleButton::SetName(const String& value) {
    if (FName != value) FName = value;
}

void TsTitleButton::SetVisible(bool value) {
    if (FVisible == value) return;
    FVisible = value;
    // Provider() is null for a button outside a TsTitleButtons collection or in one without an
    // owner; the new value is then just stored.
    if (TsSkinProvider* provider = Provider()) provider->RepaintFrame();
}

TsSkinProvider* TsTitleButton::Provider() const {
    // The cast gives null both for no collection and for one of another type.
    auto* buttons = dynamic_cast<TsTitleButtons*>(Collection());
    return buttons ? buttons->FOwner : nullptr;
}

void TsTitleButton::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (FOnMouseDown) FOnMouseDown(this, button, shift, x, y);
}

void TsTitleButton::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FOnMouseUp) FOnMouseUp(this, button, shift, x, y);
}

void TsTitleButton::ShowTitleButtonHint() {
    TsSkinProvider* provider = Provider();
    // Without a provider the hint is requested with no form.
    ShowCaptionHint(HintWnd, FHint, provider ? provider->Form : nullptr);
}

void TsTitleButton::HideTitleButtonHint() { HideCaptionHint(HintWnd); }

void TsTitleButton::AssignTo(TPersistent* dest) {
    auto* button = dynamic_cast<TsTitleButton*>(dest);
    // The base class decides what happens with a target of another type.
    if (!button) return TCollectionItem::AssignTo(dest);
    button->SetEnabled(FEnabled);
    // Copies the picture into the target's own bitmap, so the two buttons share nothing. Data and
    // HintWnd are left out because each button owns its own timer and hint window.
    button->SetGlyph(FGlyph.get());
    button->SetHint(FHint);
    button->SetName(FName);
    button->SetUseSkinData(FUseSkinData);
    button->SetOnMouseDown(FOnMouseDown);
    button->SetOnMouseUp(FOnMouseUp);
}

void TsTitleButton::GlyphChanged() {
    // Cleared after deletion because the destructor and the next glyph change delete it again,
    // which is harmless on null.
    delete Data.Timer;
    Data.Timer = nullptr;
}

// --- TsTitleButtons ----------------------------------------------------------------------

TsTitleButtons::TsTitleButtons(TsSkinProvider* owner)
    : TCollection(TsTitleButton::StaticClass()), FOwner(owner) {}

// Runs before the base class destructor, so the provider can no longer be reached through this
// collection while the base is torn down.
TsTitleButtons::~TsTitleButtons() { FOwner = nullptr; }

TPersistent* TsTitleButtons::GetOwner() const { return FOwner; }

// --- TacAddedTitle -----------------------------------------------------------------------

TacAddedTitle::TacAddedTitle() : FFont(std::make_unique<TFont>()) { FFont->SetColor(clNone); }

TacAddedTitle::~TacAddedTitle() = default;

// Repaints on every call, since the fonts are not compared; the text and flag setters return early
// on an equal value.
void TacAddedTitle::SetFont(TFont* value) {
    FFont->Assign(value);
    Changed();
}

void TacAddedTitle::SetText(const String& value) {
    if (FText == value) return;
    FText = value;
    Changed();
}

void TacAddedTitle::SetShowMainCaption(bool value) {
    if (FShowMainCaption == value) return;
    FShowMainCaption = value;
    Changed();
}

void TacAddedTitle::Changed() {
    // FOwner is null until the provider sets it, so values given before that are stored without a
    // repaint.
    if (!ProviderLoading(FOwner)) FOwner->RepaintFrame();
}
