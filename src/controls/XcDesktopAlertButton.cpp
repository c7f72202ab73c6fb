/*
 * Draws the desktop alert's small buttons and redraws them when their look changes. Paint lays
 * down the hover frame and fill first, then hands the remaining rectangle to one of three
 * painters, chosen by the tool type: a symbol-font character, a chevron made of lines, or a
 * picture from an image list. The setters, the pointer handlers and the image list's change link
 * only store state and invalidate, so all drawing happens in Paint. The image list is a reference
 * that is dropped when the list is removed.
 */
#include "controls/XcDesktopAlertButton.h"

#include "controls/XcImageListReference.h"
#include "platform/rtl/ClassInfo.h"

// Width, Height and OnClick come published from the control.
RTL_PUBLISHED(TXcDesktopAlertButton, c) {
    c.Property("ToolType", &TXcDesktopAlertButton::ToolType, &TXcDesktopAlertButton::SetToolType);
    c.Property("DropDownMenu", &TXcDesktopAlertButton::DropDownMenu, &TXcDesktopAlertButton::SetDropDownMenu);
    c.Property("Images", &TXcDesktopAlertButton::Images, &TXcDesktopAlertButton::SetImages);
    c.Property("ImageIndex", &TXcDesktopAlertButton::ImageIndex, &TXcDesktopAlertButton::SetImageIndex);
}

namespace {

// The symbol-face character of each glyph type and its size (0: the canvas font's).
struct TXcAlertGlyph {
    char16_t character;
    int size;
};

// The chevron and image types have no character here and fall to the empty default; Paint sends
// them to their own painters.
TXcAlertGlyph XcAlertGlyphOf(TXcDesktopAlertButtonType type) {
    switch (type) {
    case abtArrowLeft: return {u'3', 10};
    case abtArrowRight: return {u'4', 10};
    case abtClose: return {u'r', 7};
    case abtMaximize: return {u'2', 0};
    case abtMinimize: return {u'1', 0};
    case abtDropDown: return {u'u', 10};
    case abtRestore: return {u'3', 0};
    default: return {0, 0};
    }
}

// The chevron's 7 x 12 area.
constexpr int kXcChevronWidth = 7;
constexpr int kXcChevronHeight = 12;

} // namespace

TXcDesktopAlertButton::TXcDesktopAlertButton(TComponent* owner) : TXcCustomGraphicButton(owner) {
    // A change inside the list leaves the pointer and index as they were, so the setters would not
    // notice it; the link asks for the redraw.
    imageChangeLink_.OnChange = [this](TObject*) { Invalidate(); };
    SetBounds(Left(), Top(), 21, 21);
}

void TXcDesktopAlertButton::SetToolType(TXcDesktopAlertButtonType value) {
    if (value == toolType_) return;
    toolType_ = value;
    Invalidate();
}

void TXcDesktopAlertButton::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    Invalidate();
}

void TXcDesktopAlertButton::SetImages(TCustomImageList* value) {
    if (AssignImageListReference(this, value, images_, &imageChangeLink_)) Invalidate();
}

void TXcDesktopAlertButton::Notification(TComponent* component, TOperation operation) {
    TXcCustomGraphicButton::Notification(component, operation);
    // Clears the reference when the list goes, so that PaintImage does not draw from a dead
    // pointer.
    if (operation == opRemove && component == images_) SetImages(nullptr);
}

// Paint reads Hot() for the frame and fill, so entering and leaving both need a redraw.
void TXcDesktopAlertButton::HandleMouseEnter(TControl* control) {
    TXcCustomGraphicButton::HandleMouseEnter(control);
    Invalidate();
}

void TXcDesktopAlertButton::HandleMouseLeave(TControl* control) {
    TXcCustomGraphicButton::HandleMouseLeave(control);
    Invalidate();
}

void TXcDesktopAlertButton::Paint() {
    TCanvas* canvas = Canvas();
    // The glyphs without a size of their own take the button's font size.
    SelectPaintFont(canvas);
    TRect rect = ClientRect();
    canvas->Brush()->SetStyle(bsClear);
    if (Hot()) {
        canvas->Pen()->SetColor(kXcAlertButtonHotFrame);
        canvas->Rectangle(rect);
        // One pixel goes on every side, which keeps the fill inside the frame and the centre where
        // it was.
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
        canvas->Brush()->SetColor(Pressed() ? kXcAlertButtonPressedFill : kXcAlertButtonHotFill);
        canvas->FillRect(rect);
        canvas->Brush()->SetStyle(bsClear);
    }
    switch (toolType_) {
    case abtDropDownChevron: PaintChevron(rect); break;
    case abtImage: PaintImage(rect); break;
    default: PaintSymbol(rect); break;
    }
}

void TXcDesktopAlertButton::PaintSymbol(const TRect& rect) {
    const TXcAlertGlyph glyph = XcAlertGlyphOf(toolType_);
    TCanvas* canvas = Canvas();
    canvas->Font()->SetName(u"Marlett");
    canvas->Font()->SetStyle({});
    if (glyph.size) canvas->Font()->SetSize(glyph.size);
    TRect area = rect;
    String text(1, glyph.character);
    canvas->TextRect(area, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TXcDesktopAlertButton::PaintChevron(const TRect& rect) {
    TCanvas* canvas = Canvas();
    // In a 21 x 21 client area the chevron starts at 7, 4. While hot the area is 19 x 19 from 1,
    // 1, which gives 7, 4 again, so it does not jump.
    const int left = rect.Left + (rect.Width() - kXcChevronWidth) / 2;
    const int top = rect.Top + (rect.Height() - kXcChevronHeight) / 2;
    canvas->Pen()->SetColor(clWindowText);
    const auto stroke = [canvas](int x, int y, int length) {
        canvas->MoveTo(x, y);
        canvas->LineTo(x + length, y);
    };
    // Two arrowheads side by side, pointing right: the shift moves each row out to the middle one
    // and back.
    static constexpr int kShift[] = {0, 1, 2, 1, 0};
    for (int row = 0; row < 5; ++row) {
        stroke(left + kShift[row], top + row, 2);
        stroke(left + kShift[row] + 3, top + row, 2);
    }
    // Below them a triangle pointing down, its rows 5, 3 and 1 wide around the same centre column.
    stroke(left + 1, top + 8, 5);
    stroke(left + 2, top + 9, 3);
    stroke(left + 3, top + 10, 1);
}

void TXcDesktopAlertButton::PaintImage(const TRect& rect) {
    // With no list, or an index outside it such as the initial -1, only the hover frame and fill
    // show.
    if (!images_ || imageIndex_ < 0 || imageIndex_ >= images_->Count()) return;
    const int offset = Pressed() ? 1 : 0;
    const int x = rect.Left + (rect.Width() - images_->Width()) / 2 + offset;
    const int y = rect.Top + (rect.Height() - images_->Height()) / 2 + offset;
    images_->Draw(Canvas(), x, y, imageIndex_, Enabled());
}
