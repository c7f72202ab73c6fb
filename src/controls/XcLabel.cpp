/*
 * Keeps the label's state and answers property changes, mouse, keyboard and focus, leaving the
 * drawing to other methods. A typical setter stores its value, stops if nothing changed, then
 * calls Readjust when the size may depend on it and Invalidate when the look does. Text comes from
 * the caption, or from the provider's selected item while a provider is assigned; a new caption,
 * image or image list detaches the provider. The mouse and enabled handlers all go through
 * UpdateHover, which owns the hovered_ flag that decides hot tracking.
 */
#include "controls/XcLabel.h"

#include "controls/XcImageListReference.h"
#include "controls/XcPlatformCalls.h"
#include "controls/XcWindowState.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "platform/win/input/Input.h"
#include "support/storage/XcUtils.h"

RTL_PUBLISHED_NONE(TXcCustomLabel);

// The defaults repeat the starting values of the fields, such as 4 for Spacing and -1 for
// ImageIndex, so change both together.
RTL_PUBLISHED(TXcLabel, c) {
    c.Property("Alignment", &TXcLabel::Alignment, &TXcLabel::SetAlignment).Default(taLeftJustify);
    c.Property("AutoSize", &TXcLabel::AutoSize, &TXcLabel::SetAutoSize).Default(true);
    c.Property("Layout", &TXcLabel::Layout, &TXcLabel::SetLayout).Default(tlTop);
    c.Property("Margin", &TXcLabel::Margin, &TXcLabel::SetMargin).Default(0);
    c.Property("ShadowColor", &TXcLabel::ShadowColor, &TXcLabel::SetShadowColor)
        .OfType(TColorTypeInfo())
        .Default(clBtnHighlight);
    c.Property("ShadowSize", &TXcLabel::ShadowSize, &TXcLabel::SetShadowSize).Default(0);
    c.Property("ShadowPos", &TXcLabel::ShadowPos, &TXcLabel::SetShadowPos).Default(spRightBottom);
    c.Property("WordWrap", &TXcLabel::WordWrap, &TXcLabel::SetWordWrap).Default(false);
    c.Property("ShowAccelChar", &TXcLabel::ShowAccelChar, &TXcLabel::SetShowAccelChar).Default(true);
    c.Property("ShowFocus", &TXcLabel::ShowFocus, &TXcLabel::SetShowFocus).Default(false);
    c.Property("FocusControl", &TXcLabel::FocusControl, &TXcLabel::SetFocusControl);
    c.Property("ImageIndex", &TXcLabel::ImageIndex, &TXcLabel::SetImageIndex).Default(-1);
    c.Property("Images", &TXcLabel::Images, &TXcLabel::SetImages);
    c.Property("HotTrack", &TXcLabel::HotTrack, &TXcLabel::SetHotTrack).Default(false);
    c.Property("HotTrackFont", &TXcLabel::HotTrackFont, &TXcLabel::SetHotTrackFont);
    c.Property("HotTrackFontOptions", &TXcLabel::HotTrackFontOptions, &TXcLabel::SetHotTrackFontOptions)
        .Default(TXcCustomLabel::kDefaultHotTrackFontOptions);
    c.Property("HotTrackOptions", &TXcLabel::HotTrackOptions, &TXcLabel::SetHotTrackOptions);
    c.Property("AutoOpenURL", &TXcLabel::AutoOpenURL, &TXcLabel::SetAutoOpenURL).Default(true);
    c.Property("URL", &TXcLabel::URL, &TXcLabel::SetURL);
    c.Property("Angle", &TXcLabel::Angle, &TXcLabel::SetAngle).Default(0);
    c.Property("Spacing", &TXcLabel::Spacing, &TXcLabel::SetSpacing).Default(4);
    c.Property("TextEllipsis", &TXcLabel::TextEllipsis, &TXcLabel::SetTextEllipsis).Default(teNone);
    c.Property("FrameColor", &TXcLabel::FrameColor, &TXcLabel::SetFrameColor).OfType(TColorTypeInfo()).Default(clNone);
    c.Property("RoundedFrame", &TXcLabel::RoundedFrame, &TXcLabel::SetRoundedFrame).Default(0);
    c.Property("Transparent", &TXcLabel::Transparent, &TXcLabel::SetTransparent);
    c.Property("HintColor", &TXcLabel::HintColor, &TXcLabel::SetHintColor).OfType(TColorTypeInfo()).Default(clDefault);
}

TXcCustomLabel::TXcCustomLabel(TComponent* owner)
    : TXcExGraphicControl(owner),
      hotTrackFont_(std::make_unique<TFont>()),
      hotTrackOptions_(std::make_unique<TXcHotTrackOptions>(this)),
      provider_(XcCreate<TXcDataConsumer>(this, std::vector<int>{xcaLabel})) {
    // csOpaque is also what Transparent() reads, so a new label starts out opaque.
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
    SetBounds(0, 0, 65, 17);
    // Set directly, because SetAutoSize would already measure the label here, before construction
    // has finished.
    autoSize_ = true;
    // The hover font shows while the pointer is over the label, so at other times a change needs
    // no repaint.
    hotTrackFont_->OnChange = [this](TObject*) {
        if (hovered_) Invalidate();
    };
    imagesLink_.OnChange = [this](TObject*) { Invalidate(); };
}

TXcCustomLabel::~TXcCustomLabel() {
    // A raw pointer with no smart owner, so it is freed by hand.
    delete provider_;
    hotTrackFont_->OnChange = nullptr;
    // The link is a member of this label; a list that outlives the label must not keep a pointer
    // to it.
    if (images_) images_->UnRegisterChanges(&imagesLink_);
}

bool TXcCustomLabel::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IHotTrackSettings::IID) {
        *obj = static_cast<IHotTrackSettings*>(this);
        return true;
    }
    return TXcExGraphicControl::GetInterface(iid, obj);
}

// --- Properties --------------------------------------------------------------------------------

namespace {

// Stores Value and tells whether it changed.
template <class T>
bool ChangeXcLabelField(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

} // namespace

void TXcCustomLabel::Readjust() {
    adjustAllowed_ = true;
    AdjustLabelBounds();
}

void TXcCustomLabel::SetAlignment(TAlignment value) {
    if (ChangeXcLabelField(alignment_, value)) Invalidate();
}

void TXcCustomLabel::SetAutoSize(bool value) {
    // There is no test for an unchanged value, so setting the same one again still recomputes the
    // bounds.
    autoSize_ = value;
    Readjust();
}

void TXcCustomLabel::SetLayout(TTextLayout value) {
    if (ChangeXcLabelField(layout_, value)) Invalidate();
}

void TXcCustomLabel::SetMargin(int value) {
    // Clamping comes before the comparison, so -3 on a label without margins counts as no change.
    value = std::max(value, 0);
    if (!ChangeXcLabelField(margins_, TRect{value, value, value, value})) return;
    Readjust();
    Invalidate();
}

void TXcCustomLabel::SetShadowColor(TColor value) {
    if (ChangeXcLabelField(shadowColor_, value)) Invalidate();
}

void TXcCustomLabel::SetShadowSize(uint8_t value) {
    // The size of the shadow can change the room the text needs, so the bounds are recomputed; its
    // colour and position just repaint.
    if (!ChangeXcLabelField(shadowSize_, value)) return;
    Readjust();
    Invalidate();
}

void TXcCustomLabel::SetShadowPos(TShadowPosition value) {
    if (ChangeXcLabelField(shadowPos_, value)) Invalidate();
}

void TXcCustomLabel::SetWordWrap(bool value) {
    if (!ChangeXcLabelField(wordWrap_, value)) return;
    Readjust();
    Invalidate();
}

void TXcCustomLabel::SetShowAccelChar(bool value) {
    if (ChangeXcLabelField(showAccelChar_, value)) Invalidate();
}

void TXcCustomLabel::SetShowFocus(bool value) {
    if (ChangeXcLabelField(showFocus_, value)) Invalidate();
}

void TXcCustomLabel::SetFocusControl(TWinControl* value) {
    // The assignment stands first in the condition so that it happens even when ShowFocus is off.
    // The control affects the look through the focus rectangle alone, hence no repaint without it.
    if (AssignComponentReference(this, value, focusControl_) && showFocus_) Invalidate();
}

void TXcCustomLabel::SetImageIndex(int value) {
    if (!ChangeXcLabelField(imageIndex_, value)) return;
    // An index of -1, or one set while there is no list, gives no image and leaves the provider
    // attached.
    if (HasImage()) DetachProvider();
    Readjust();
    Invalidate();
}

void TXcCustomLabel::SetImages(TCustomImageList* value) {
    // Assigning the list already held ends here, so the provider stays attached.
    if (!AssignImageListReference(this, value, images_, &imagesLink_)) return;
    DetachProvider();
    Readjust();
    if (!AutoSize()) Invalidate();
}

void TXcCustomLabel::SetHotTrackFontOptions(TXcTrackFontOptions value) {
    // New options are applied at once, bringing the hover font in line with the label's own font.
    if (ChangeXcLabelField(hotTrackFontOptions_, value)) SyncTrackFont(hotTrackFont_.get(), Font(), value);
}

void TXcCustomLabel::SetHotTrackOptions(TXcHotTrackOptions* value) {
    // The settings are copied into the label's own object; null and that object itself are
    // ignored.
    if (value && value != hotTrackOptions_.get()) hotTrackOptions_->Assign(value);
}

void TXcCustomLabel::AssignHotTrack(IHotTrackSettings* source) {
    if (!source || source == static_cast<IHotTrackSettings*>(this)) return;
    SetHotTrack(source->GetHotTrack());
    SetHotTrackFont(source->GetHotTrackFont());
    // The options follow the font because a change in them syncs the hover font again, and a later
    // font assignment would overwrite that result.
    SetHotTrackFontOptions(source->GetHotTrackFontOptions());
    SetHotTrackOptions(source->GetHotTrackOptions());
}

void TXcCustomLabel::SetAngle(TXcLabelRotateAngle value) {
    // One turn is added, so -90 is stored as 270. The caller keeps the angle between -360 and 359.
    if (value < 0) value += 360;
    if (ChangeXcLabelField(angle_, value) && AutoSize()) Readjust();
    Invalidate();
}

void TXcCustomLabel::SetSpacing(int value) {
    if (!ChangeXcLabelField(spacing_, value)) return;
    if (AutoSize())
        Readjust();
    else
        Invalidate();
}

void TXcCustomLabel::SetTextEllipsis(TXcTextEllipsis value) {
    if (ChangeXcLabelField(textEllipsis_, value)) Invalidate();
}

void TXcCustomLabel::SetFrameColor(TColor value) {
    if (ChangeXcLabelField(frameColor_, value)) Invalidate();
}

void TXcCustomLabel::SetRoundedFrame(int value) {
    // The limit follows the current height: at 17 the half is 8, so 0 to 7 are accepted. A refused
    // value leaves the old one in place.
    if (value < 0 || value >= Height() / 2) return;
    if (ChangeXcLabelField(roundedFrame_, value)) Invalidate();
}

void TXcCustomLabel::SetTransparent(bool value) {
    if (Transparent() == value) return;
    // Transparency has no field of its own; it is the absence of csOpaque from the control style.
    SetControlStyle(value ? ControlStyle() - TControlStyle{csOpaque} : ControlStyle() + TControlStyle{csOpaque});
    Invalidate();
}

void TXcCustomLabel::SetBounds(int left, int top, int width, int height) {
    // A real change of position or size permits another adjustment, while a call with the present
    // bounds leaves the flag alone.
    if (left != Left() || top != Top() || width != Width() || height != Height()) adjustAllowed_ = true;
    TXcExGraphicControl::SetBounds(left, top, width, height);
}

void TXcCustomLabel::Loaded() {
    TXcExGraphicControl::Loaded();
    // The fixups come before the bounds are recomputed, since the text to measure may come from
    // the provider.
    provider_->ApplyFixups();
    Readjust();
}

// --- Provider ----------------------------------------------------------------------------------

TIntfPtr<IXcDataItem> TXcCustomLabel::ProviderItem() const {
    TIntfPtr<IXcDataConsumerSelection> selection;
    // The result is null without a provider, or when the consumer offers no selection, so callers
    // test it before use.
    if (!ProviderAssigned() || !Supports(static_cast<IXcDataConsumer*>(provider_), selection)) return nullptr;
    return selection->SelectedItem();
}

void TXcCustomLabel::DetachProvider() {
    if (ProviderAssigned()) provider_->SetProvider(nullptr);
}

String TXcCustomLabel::GetLabelText() {
    if (!ProviderAssigned()) return Caption();
    TIntfPtr<IXcDataItemText> text;
    const TIntfPtr<IXcDataItem> item = ProviderItem();
    // With a provider the caption is never a fallback: no selected item, or an item that offers no
    // text, gives an empty string.
    return item && Supports(item, text) ? text->Caption() : String();
}

void TXcCustomLabel::DrawLabel(TRect& rect, UINT flags) {
    if (ProviderAssigned())
        DrawProviderItem(rect, flags);
    else
        DrawLabelText(rect, flags);
}

void TXcCustomLabel::Notification(TComponent* component, TOperation operation) {
    TXcExGraphicControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == focusControl_) focusControl_ = nullptr;
    if (component == images_) {
        // Cleared before Readjust, because ImageWidth and ImageHeight would otherwise ask the
        // departing list for its size.
        images_ = nullptr;
        Readjust();
        Invalidate();
    }
}

// --- Hover and input ---------------------------------------------------------------------------

void TXcCustomLabel::UpdateHover() {
    POINT p{};
    GetCursorPos(&p);
    // The state is worked out from the actual cursor, not from the event that led here, so one
    // test serves enter, leave, button release and enabling. A label covered by another control
    // fails the FindDragTarget comparison, and a held left button or a drag also counts as no
    // hover.
    const bool hovered = Enabled() && !KeyIsDown(VK_LBUTTON) && !Dragging() &&
                         FindDragTarget({p.x, p.y}, false) == this && ActiveWindowInThread();
    if (ChangeXcLabelField(hovered_, hovered)) Invalidate();
}

void TXcCustomLabel::HandleMouseEnter(TControl* control) {
    if (hovered_ || !Enabled() || !ActiveWindowInThread()) return;
    UpdateHover();
    TXcExGraphicControl::HandleMouseEnter(control);
    RepaintHotTrack();
}

void TXcCustomLabel::HandleMouseLeave(TControl* control) {
    // A disabled label needs no work here, as HandleEnabledChanged has already cleared the hover.
    if (!hovered_ || !Enabled()) return;
    UpdateHover();
    TXcExGraphicControl::HandleMouseLeave(control);
    RepaintHotTrack();
}

void TXcCustomLabel::RepaintHotTrack() {
    if (!Transparent() && hotTrack_ && !pressed_ && !KeyIsDown(VK_LBUTTON)) Invalidate();
}

void TXcCustomLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A left press on an enabled label sets the flag, and the release of any button clears it.
    if (button == mbLeft && Enabled()) pressed_ = true;
    TXcExGraphicControl::MouseDown(button, shift, x, y);
}

void TXcCustomLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    pressed_ = false;
    TXcExGraphicControl::MouseUp(button, shift, x, y);
    // UpdateHover gives false while the left button is held, so the hover is worked out again
    // after the release.
    UpdateHover();
}

void TXcCustomLabel::Click() {
    TIntfPtr<IXcDataItemClick> itemClick;
    // A selected item that handles clicks takes the click entirely: neither the inherited Click
    // nor the link runs.
    if (const TIntfPtr<IXcDataItem> item = ProviderItem(); item && Supports(item, itemClick)) {
        itemClick->Click();
        return;
    }
    TXcExGraphicControl::Click();
    // Both values are read after the inherited call, so changes made during it take effect.
    if (autoOpenURL_ && !url_.IsEmpty()) ShellExecuteOpen(url_);
}

bool TXcCustomLabel::HandleDialogChar(WORD key, TShiftState shift, const String& character) {
    // Alt is required, so typing the plain letter elsewhere doesn't move the focus. The
    // accelerator is looked up in the shown text, which may be the provider's.
    if (focusControl_ && Enabled() && showAccelChar_ && shift.Contains(ssAlt) &&
        IsAccel(char16_t(key), GetLabelText())) {
        if (focusControl_->CanFocus()) focusControl_->SetFocus();
        // A matching key is consumed even when the control can't take the focus.
        return true;
    }
    return TXcExGraphicControl::HandleDialogChar(key, shift, character);
}

void TXcCustomLabel::HandleEnabledChanged() {
    TXcExGraphicControl::HandleEnabledChanged();
    // Disabling the label under the pointer ends the hover without waiting for a mouse event.
    UpdateHover();
}

void TXcCustomLabel::HandleFocusChanged(TWinControl* focused) {
    TXcExGraphicControl::HandleFocusChanged(focused);
    // The flag is stored before ShowFocus is tested, so it is already right if ShowFocus is turned
    // on later. The null test keeps a label without a focus control from matching a null focus.
    if (ChangeXcLabelField(focused_, focusControl_ && focused == focusControl_) && showFocus_) Invalidate();
}

void TXcCustomLabel::HandleTextChanged() {
    // Detached first, so that the measuring below uses the new caption.
    DetachProvider();
    Invalidate();
    Readjust();
}

void TXcCustomLabel::HandleFontChanged() {
    TXcExGraphicControl::HandleFontChanged();
    Readjust();
    // The hover font follows the label's font as far as the options say.
    SyncTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
}
