// The combo edit's layout: where the button host stands, the formatting
// rectangle that keeps the text clear of it, the button's width (0 and 1
// hide it, remembering the width), and the glyph of each image kind.

#include <algorithm>
#include <map>

#include "controls/XcComboEdit.h"
#include "platform/ui/Canvas.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

namespace {

// The ellipsis glyph: three black 2 x 2 dots in a row, centred.
constexpr int kXcEllipsisDot = 2;
// One white row above and one below the 2-pixel dots.
constexpr int kXcEllipsisHeight = 4;
// The room a standard glyph leaves on both sides in the button.
constexpr int kXcStandardGlyphRoom = 6;
constexpr int kXcStandardGlyphWidth = 14;
constexpr int kXcStandardGlyphHeight = 12;

// The list and, for each glyph resource added to it, its index.
struct TXcStandardGlyphs {
    // Indexes in the map refer to positions in this list, so the two must be reset together.
    std::unique_ptr<TImageList> List;
    std::map<String, int> ResourceIndexes;
};

// Built on first use. After FreeComboEditGlyphs has emptied it, a further request starts a new
// list with no known resources.
TXcStandardGlyphs& StandardComboGlyphs() {
    static TXcStandardGlyphs glyphs;
    return glyphs;
}

// The dots spread with the button: width 21 gives a bitmap 15 wide, gap 3 (4 clamped), group 12,
// and dots at x = 1, 6 and 11. At width 14 the bitmap is 8 wide, the gap 1, and the dots fill it
// from 0. White is the background and also the transparent colour, so only the dots show.
std::unique_ptr<TBitmap> EllipsisGlyph(int buttonWidth) {
    const int width = std::max(1, buttonWidth - kXcStandardGlyphRoom);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, kXcEllipsisHeight);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect({0, 0, width, kXcEllipsisHeight});
    const int gap = std::clamp((width - 6) / 2, 1, 3);
    const int group = 3 * kXcEllipsisDot + 2 * gap;
    canvas->Brush()->SetColor(clBlack);
    for (int i = 0, x = (width - group) / 2; i < 3; ++i, x += kXcEllipsisDot + gap)
        canvas->FillRect({x, 1, x + kXcEllipsisDot, 1 + kXcEllipsisDot});
    bitmap->SetTransparentColor(clWhite);
    return bitmap;
}

std::unique_ptr<TBitmap> ComboArrowGlyph() {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetHandle(LoadBitmapW(nullptr, MAKEINTRESOURCEW(OBM_COMBO)));
    return bitmap;
}

} // namespace

void FreeComboEditGlyphs() { StandardComboGlyphs() = {}; }

TCustomImageList* TXcCustomComboEdit::StandardGlyphImages() {
    auto& list = StandardComboGlyphs().List;
    if (!list) list = std::make_unique<TImageList>(nullptr, kXcStandardGlyphWidth, kXcStandardGlyphHeight);
    return list.get();
}

// The cache is keyed by name alone, so an index is valid only for the shared list. A name seen
// before returns without loading the bitmap again.
int TXcCustomComboEdit::StandardResourceGlyph(const String& resourceName) {
    TCustomImageList* images = StandardGlyphImages();
    auto& indexes = StandardComboGlyphs().ResourceIndexes;
    if (const auto known = indexes.find(resourceName); known != indexes.end()) return known->second;
    TBitmap glyph;
    glyph.LoadFromResourceName(nullptr, resourceName);
    return indexes[resourceName] = images->AddMasked(&glyph, clFuchsia);
}

// Measures on the screen's DC, so it needs no window of the edit. The canvas lets go of the DC
// before ReleaseDC, so that it does not hold a released handle.
int TXcCustomComboEdit::TextHeightOfFont() {
    HDC dc = GetDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    const int height = canvas.TextHeight(u"Wq");
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    return height;
}

// --- The button host ---------------------------------------------------------------------------

TRect TXcCustomComboEdit::ButtonHostBounds() const {
    // For an edit of 121 x 21 and a host 21 wide: {100, 0, 121, 21} without a border, {96, 0, 117,
    // 17} with the 3D border, {98, 2, 119, 19} with the flat one.
    const int ew = Width(), eh = Height(), bw = buttonHost_->Width();
    TRect r;
    if (BorderStyle() != kSingleBorder)
        r = {ew - bw, 0, ew, eh};
    else if (Ctl3D())
        r = {ew - bw - 4, 0, ew - 4, eh - 4};
    else
        r = {ew - bw - 2, 2, ew - 2, eh - 2};
    // Each bevel in use moves the host 2 pixels left at the same width and raises its bottom by 2;
    // the top stays.
    if (BevelKind() != bkNone)
        for (TBevelCut bevel : {BevelInner(), BevelOuter()})
            if (bevel != bvNone) r = {r.Left - 2, r.Top, r.Right - 2, r.Bottom - 2};
    return r;
}

void TXcCustomComboEdit::PlaceButtonHost() {
    if (!buttonHost_) return;
    buttonHost_->SetBoundsRect(ButtonHostBounds());
    // Runs after the host has its new bounds, so an override can lay out the button from them.
    UpdateButtonBounds();
}

void TXcCustomComboEdit::UpdateEditLayout() {
    PlaceButtonHost();
    SetEditRect();
}

void TXcCustomComboEdit::HandleBoundsChanged() {
    TXcExCustomMaskEdit::HandleBoundsChanged();
    UpdateEditLayout();
}

void TXcCustomComboEdit::HandleFontChanged() {
    TXcExCustomMaskEdit::HandleFontChanged();
    SetEditRect();
}

// Adds to the margin instead of setting it, so overrides can combine theirs with this one. A host
// of width 0 still contributes the 2 pixels.
void TXcCustomComboEdit::GetInternalMargins(int&, int& right) {
    if (buttonHost_) right += buttonHost_->Width() + 2;
}

// Raises the height to fit the font before computing the rectangle: text 13 high with Ctl3D and a
// 1-pixel border needs 21. A width of 121 with a 21-pixel host puts the right edge at 121 - 23 - 3
// = 95. EM_SETRECTNP works only on multi-line edits and needs a window, hence the early return
// without a handle.
void TXcCustomComboEdit::SetEditRect() {
    if (ComponentState().Contains(csLoading) || !HandleAllocated()) return;
    const int minimum = TextHeightOfFont() + (Ctl3D() ? 8 : 6) * GetSystemMetrics(SM_CYBORDER);
    if (Height() < minimum) SetBounds(Left(), Top(), Width(), minimum);
    int left = 0, top = 0, right = 0;
    if (BorderStyle() == kSingleBorder && Ctl3D()) top = 2;
    GetInternalMargins(left, right);
    const RECT r{left, top, Width() - right - 3, ClientHeight() - 1};
    SendMessageW(Handle(), EM_SETRECTNP, 0, LPARAM(&r));
}

void TXcCustomComboEdit::Loaded() {
    TXcExCustomMaskEdit::Loaded();
    // Comes after the inherited call because SetButtonWidth merely stores the value while
    // csLoading is set; -1 means no width was stored.
    if (streamedButtonWidth_ >= 0) SetButtonWidth(streamedButtonWidth_);
    UpdateEditLayout();
}

// --- The button's width ------------------------------------------------------------------------

int TXcCustomComboEdit::ButtonWidth() const {
    return buttonHost_ && buttonHost_->Visible() ? button_->Width() : hiddenButtonWidth_;
}

bool TXcCustomComboEdit::ShowButton() const { return buttonHost_ && buttonHost_->Visible(); }

void TXcCustomComboEdit::SetShowButton(bool value) {
    if (value == ShowButton()) return;
    if (!value) return SetButtonWidth(0);
    // The host must be visible first, or SetButtonWidth would only remember the width and return.
    buttonHost_->Show();
    SetButtonWidth(hiddenButtonWidth_);
}

// While loading, the width waits for Loaded. While the host is hidden it is only remembered, so
// setting 30 then does not bring the button back; SetShowButton does.
void TXcCustomComboEdit::SetButtonWidth(int value) {
    if (ComponentState().Contains(csLoading)) {
        streamedButtonWidth_ = value;
        return;
    }
    if (!buttonHost_->Visible()) {
        hiddenButtonWidth_ = value;
        return;
    }
    if (value == ButtonWidth()) return;
    if (value >= 2) {
        buttonHost_->Show();
    } else {
        // Read before Hide, because ButtonWidth returns hiddenButtonWidth_ itself once the host is
        // invisible.
        hiddenButtonWidth_ = ButtonWidth();
        buttonHost_->Hide();
    }
    if (ControlState().Contains(csCreating)) {
        buttonHost_->SetWidth(value);
        // Under a parent, a width that does not fit inside the client area is not applied.
        button_->SetWidth(value);
    } else if (value < ClientWidth() || !Parent()) {
        // The right edge stays put: a host at 96 with width 21 ends at 117, so width 30 moves its
        // left to 87.
        const int right = buttonHost_->Left() + buttonHost_->Width();
        buttonHost_->SetBounds(right - value, buttonHost_->Top(), value, buttonHost_->Height());
        button_->SetWidth(value);
        if (HandleAllocated()) RecreateWnd();
        // The ellipsis bitmap is drawn for the button's width. Other kinds may call SetButtonWidth
        // again from here; the nested calls end once the width is unchanged or the host is hidden.
        RefreshGlyph();
    }
}

String TXcCustomComboEdit::ButtonHint() const { return button_->Hint(); }
void TXcCustomComboEdit::SetButtonHint(const String& value) { button_->SetHint(value); }
bool TXcCustomComboEdit::ButtonFlat() const { return button_->Flat(); }

void TXcCustomComboEdit::SetButtonFlat(bool value) {
    button_->SetFlat(value);
    RefreshGlyph();
}

// --- Glyphs ------------------------------------------------------------------------------------

void TXcCustomComboEdit::SetImageKind(TXcImageKind value) {
    if (value == imageKind_) return;
    imageKind_ = value;
    RefreshGlyph();
}

TCustomImageList* TXcCustomComboEdit::Images() const { return customImages_; }

void TXcCustomComboEdit::SetImages(TCustomImageList* value) {
    if (customImages_ == value) return;
    // The list is not owned. The early return above keeps the same list from being registered
    // twice.
    if (customImages_) customImages_->RemoveFreeNotification(this);
    customImages_ = value;
    if (customImages_) customImages_->FreeNotification(this);
    RefreshGlyph();
}

void TXcCustomComboEdit::SetImageIndex(int value) {
    imageIndex_ = value;
    RefreshGlyph();
}

int TXcCustomComboEdit::NumGlyphs() const { return imageKind_ == ikCustom ? button_->NumGlyphs() : numGlyphs_; }

// Outside ikCustom the number is only stored, since the drop-down and ellipsis glyphs need a count
// of 1 on the button.
void TXcCustomComboEdit::SetNumGlyphs(int value) {
    numGlyphs_ = value;
    if (imageKind_ == ikCustom) button_->SetNumGlyphs(value);
}

TBitmap* TXcCustomComboEdit::Glyph() const { return button_->Glyph(); }

void TXcCustomComboEdit::SetGlyph(TBitmap* value) {
    // Set directly, since SetImageKind would refresh the button before it has the new glyph.
    imageKind_ = ikCustom;
    button_->SetGlyph(value);
    numGlyphs_ = button_->NumGlyphs();
    RefreshGlyph();
}

void TXcCustomComboEdit::RefreshGlyph() {
    if (!button_) return;
    // Cleared for every kind; only ikDropDown turns it on again.
    button_->SetDrawsDropDown(false);
    switch (imageKind_) {
    case ikCustom:
        button_->SetImages(customImages_);
        button_->SetImageIndex(imageIndex_);
        return;
    case ikDefault: {
        TCustomImageList* images = StandardGlyphImages();
        const int index = StandardGlyphIndex();
        button_->SetImages(images);
        button_->SetImageIndex(index);
        // Widens a button too narrow for the standard glyph, 14 + 6 = 20 pixels at least; a wider
        // one keeps its width. Without a standard glyph (index -1) the width is left alone.
        if (index >= 0 && ButtonWidth() < images->Width() + kXcStandardGlyphRoom)
            SetButtonWidth(images->Width() + kXcStandardGlyphRoom);
        return;
    }
    case ikDropDown:
        button_->SetImages(nullptr);
        button_->SetImageIndex(-1);
        button_->SetGlyph(ComboArrowGlyph().get());
        button_->SetNumGlyphs(1);
        button_->SetDrawsDropDown(true);
        // During loading with no width stored yet, this call only records the scroll bar's width
        // for Loaded; a width already stored is not overwritten.
        if (!ComponentState().Contains(csLoading) || streamedButtonWidth_ < 0)
            SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
        return;
    case ikEllipsis:
        button_->SetImages(nullptr);
        button_->SetImageIndex(-1);
        button_->SetGlyph(EllipsisGlyph(ButtonWidth()).get());
        button_->SetNumGlyphs(1);
        return;
    }
}
