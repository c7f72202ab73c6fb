/*
 * Draws a list box whose rows show a picture beside or above their text. Setters that affect the
 * layout go through RecalcRowHeight, which gives all rows one height, while the colour setters
 * only repaint. Painting starts with CN_DRAWITEM: WndProc passes it to DrawRow, which readies the
 * shared row canvas with the fonts and colours for the row's state, and PaintRow then places
 * picture, text and focus rectangle by alignment. PictureSize serves both sides, so measuring and
 * drawing agree on each picture's size. The row index from Windows is used directly as an item
 * index, so the items must be in step with the strings.
 */
#include "controls/XcImageListBox.h"

#include <algorithm>

#include "controls/XcImageListReference.h"
#include "controls/XcWizardCommon.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "platform/win/text/TextTypes.h"
#include "platform/win/window/Windows.h"

// Items replaces the list box's strings in their place.
RTL_PUBLISHED(TXcImageListBox, c) {
    using B = TXcImageListBox;
    c.Property("Items", &B::Items, &B::SetItems);
    c.Property("Images", &B::Images, &B::SetImages);
    c.Property("ImageWidth", &B::ImageWidth, &B::SetImageWidth).Default(0);
    c.Property("ImageHeight", &B::ImageHeight, &B::SetImageHeight).Default(0);
    c.Property("Alignment", &B::Alignment, &B::SetAlignment).Default(taLeftJustify);
    c.Property("ButtonFrame", &B::ButtonFrame, &B::SetButtonFrame).Default(false);
    c.Property("ButtonStyle", &B::ButtonStyle, &B::SetButtonStyle).Default(fsLighter);
    c.Property("ColorHighlight", &B::ColorHighlight, &B::SetColorHighlight)
        .OfType(TColorTypeInfo())
        .Default(clHighlight);
    c.Property("ColorHighlightText", &B::ColorHighlightText, &B::SetColorHighlightText)
        .OfType(TColorTypeInfo())
        .Default(clHighlightText);
    c.Property("FullWidthItemDraw", &B::FullWidthItemDraw, &B::SetFullWidthItemDraw).Default(false);
    c.Property("OnMouseEnter", &B::OnMouseEnter, &B::OnMouseEnter);
    c.Property("OnMouseLeave", &B::OnMouseLeave, &B::OnMouseLeave);
    c.Property("OnParentColorChange", &B::OnParentColorChange, &B::OnParentColorChange);
}

namespace {

struct TXcButtonFrameColors {
    TColor first;
    TColor second;
};

// By ButtonStyle: top and left, then bottom and right.
constexpr TXcButtonFrameColors kXcButtonFrameColors[] = {
    {clBtnHighlight, clBtnFace},    {clBtnHighlight, clBtnShadow}, {clBtnHighlight, cl3DDkShadow},
    {clBtnFace, cl3DDkShadow}, {clBtnShadow, cl3DDkShadow},
};

// DT_VCENTER and DT_BOTTOM, added by PaintRow, work only together with DT_SINGLELINE. DT_NOPREFIX
// shows an ampersand as it is instead of underlining the next letter.
constexpr UINT kXcRowTextFlags = DT_SINGLELINE | DT_NOPREFIX;

// The height of the font's text metrics on the screen.
int XcScreenFontHeight(TFont* font) {
    // The screen's device context serves here, so the height can be measured before the control
    // has a window.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ToGdiObject(font->Handle()));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The font must be selected out again before the context is given back.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

// Draws Text in Rect without filling behind it.
void XcRowText(TCanvas* canvas, TRect rect, const String& text, UINT flags) {
    const TBrushStyle style = canvas->Brush()->Style();
    // The caller has already filled the background, and a solid brush here could paint over it.
    canvas->Brush()->SetStyle(bsClear);
    String drawn = text;
    canvas->TextRect(rect, drawn, flags);
    canvas->Brush()->SetStyle(style);
}

} // namespace

TXcImageListBox::TXcImageListBox(TComponent* owner)
    : TXcExCustomListBox(owner), rowCanvas_(std::make_unique<TControlCanvas>()),
      imagesLink_(std::make_unique<TChangeLink>()) {
    // Made before the calls below, because RecalcRowHeight does nothing while items_ is null.
    items_ = std::make_unique<TXcImageItems>(this);
    rowCanvas_->SetControl(this);
    SetStyle(lbOwnerDrawFixed);
    SetBounds(0, 0, 97, 121);
    RecalcRowHeight();
}

TXcImageListBox::~TXcImageListBox() {
    // While the items are being freed, RecalcRowHeight and DrawRow return at once because of this
    // flag. The reset is explicit so that the items go while the list box is still whole.
    destroying_ = true;
    items_.reset();
}

void TXcImageListBox::SetItems(TXcImageItems* value) {
    items_->Assign(value);
    RecalcRowHeight();
}

void TXcImageListBox::SetImages(TCustomImageList* value) {
    if (!AssignImageListReference(this, value, images_, imagesLink_.get())) return;
    RecalcRowHeight();
    if (HandleAllocated()) RecreateWnd();
}

void TXcImageListBox::Notification(TComponent* component, TOperation operation) {
    TXcExCustomListBox::Notification(component, operation);
    // PictureSize and DrawPicture test or use this pointer, so it must not outlive the image list.
    if (operation == opRemove && component == images_) images_ = nullptr;
}

void TXcImageListBox::SetImageWidth(int value) {
    imageWidth_ = value;
    RecalcRowHeight();
}

void TXcImageListBox::SetImageHeight(int value) {
    imageHeight_ = value;
    RecalcRowHeight();
}

void TXcImageListBox::SetAlignment(TAlignment value) {
    alignment_ = value;
    RecalcRowHeight();
}

void TXcImageListBox::SetButtonFrame(bool value) {
    buttonFrame_ = value;
    RecalcRowHeight();
}

void TXcImageListBox::SetButtonStyle(TXcButtonColors value) {
    buttonStyle_ = value;
    Invalidate();
}

void TXcImageListBox::SetColorHighlight(TColor value) {
    colorHighlight_ = value;
    Invalidate();
}

void TXcImageListBox::SetColorHighlightText(TColor value) {
    colorHighlightText_ = value;
    Invalidate();
}

void TXcImageListBox::SetFullWidthItemDraw(bool value) {
    fullWidthItemDraw_ = value;
    Invalidate();
}

TSize TXcImageListBox::PictureSize(int index) const {
    // The item's own glyph comes first, then the image list, then ImageWidth by ImageHeight. An
    // index of -1 skips the glyph and gives the common size, which RecalcRowHeight starts from.
    if (index >= 0 && index < items_->Count()) {
        TBitmap* glyph = items_->Items(index)->Glyph();
        if (!glyph->Empty()) return {glyph->Width(), glyph->Height()};
    }
    if (images_) return {images_->Width(), images_->Height()};
    return {imageWidth_, imageHeight_};
}

void TXcImageListBox::RecalcRowHeight() {
    if (destroying_ || !items_) return;
    int picture = PictureSize(-1).cy;
    for (int i = 0; i < items_->Count(); ++i) picture = std::max(picture, PictureSize(i).cy);
    // A centred picture needs more room for its frame, 8 pixels against 4.
    const int frame = buttonFrame_ ? (alignment_ == taCenter ? 8 : 4) : 0;
    // With a font height of 13, a picture height of 16 and a centred button frame, the candidates
    // are 17, 24 and the present height. As the present height takes part, rows can grow here but
    // never shrink.
    const int height = std::max({XcScreenFontHeight(Font()) + 4, picture + frame, ItemHeight()});
    if (height != ItemHeight()) SetItemHeight(height);
    Invalidate();
}

void TXcImageListBox::CreateWnd() {
    TXcExCustomListBox::CreateWnd();
    // Once the window exists, each item is given a string if it lacks one, and the indexes are
    // matched to the strings again.
    items_->ResyncItems();
}

void TXcImageListBox::HandleFontChanged() {
    TXcExCustomListBox::HandleFontChanged();
    RecalcRowHeight();
    if (HandleAllocated()) RecreateWnd();
}

void TXcImageListBox::Resize() {
    TXcExCustomListBox::Resize();
    // Right-aligned and centred rows are placed by the row's width, so a new size moves their
    // contents.
    Invalidate();
}

void TXcImageListBox::WndProc(TMessage& message) {
    // The parent gets WM_DRAWITEM and sends it back to the control under this number. The
    // structure is valid only during the message, so DrawRow must finish with it before returning.
    if (message.Msg == CN_DRAWITEM) {
        DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam));
        message.Result = TRUE;
        return;
    }
    TXcExCustomListBox::WndProc(message);
}

void TXcImageListBox::DrawRow(const DRAWITEMSTRUCT& draw) {
    if (destroying_) return;
    TCanvas* canvas = rowCanvas_.get();
    // The device context is only borrowed from the message; the canvas lets go of it at the end of
    // this method.
    canvas->SetHandle(draw.hDC);
    canvas->Font()->Assign(Font());
    canvas->Brush()->Assign(Brush());
    const TRect row{draw.rcItem.left, draw.rcItem.top, draw.rcItem.right, draw.rcItem.bottom};
    const int index = int(draw.itemID);
    // Windows sends an itemID of -1 for an empty list box, which becomes a negative index here and
    // gets a plain fill.
    if (index < 0 || index >= items_->Count()) {
        canvas->FillRect(row);
    } else {
        const TOwnerDrawState state = OwnerDrawState(draw.itemState);
        TXcImageItem* item = items_->Items(index);
        if (item->Brush()->Style() != bsClear) {
            canvas->Brush()->Assign(item->Brush());
            canvas->FillRect(row);
            // The list box's brush comes back so that the fills in PaintRow do not use the item's.
            canvas->Brush()->Assign(Brush());
        }
        const bool selected = state.Contains(odSelected);
        if (selected) {
            // PaintRow takes the highlight from the canvas: its fills use this brush colour, and
            // it saves the font colour before changing fonts.
            canvas->Brush()->SetColor(item->ColorHighlight());
            canvas->Font()->SetColor(item->ColorHighlightText());
        }
        // The caret row of the focused box shows the focus rectangle, selected or not.
        const bool caret = state.Contains(odFocused) && !state.Contains(odNoFocusRect);
        PaintRow(canvas, item, row, selected, caret, !state.IsEmpty());
    }
    canvas->SetHandle(nullptr);
}

void TXcImageListBox::DrawPicture(TCanvas* canvas, TXcImageItem* item, TPoint at, const TRect& frame,
                                  bool selected) {
    // PaintRow calls this only when the item has a glyph or there is an image list, which is why
    // images_ is used without a test.
    const bool glyph = !item->Glyph()->Empty();
    if (glyph)
        canvas->Draw(at.X, at.Y, item->Glyph());
    else
        images_->Draw(canvas, at.X, at.Y, item->ImageIndex(), true);
    if (!buttonFrame_) return;
    // Only a selected row with a glyph, or with an image index from 0 to 255 that the list
    // contains, gets the ButtonStyle colours. In any other case the frame is drawn in the
    // control's own colour, which covers one left from an earlier selection.
    const bool styled = selected && (glyph || (item->ImageIndex() >= 0 && item->ImageIndex() < images_->Count() &&
                                                item->ImageIndex() <= 255));
    // The style's numeric value is the table index, so kXcButtonFrameColors must follow the order
    // of the enumeration.
    const TXcButtonFrameColors colors =
        styled ? kXcButtonFrameColors[int(buttonStyle_)] : TXcButtonFrameColors{Color(), Color()};
    DrawEdgeLines(canvas, frame, colors.first, colors.second, kXcEdgeAll);
}

void TXcImageListBox::PaintRow(TCanvas* canvas, TXcImageItem* item, const TRect& row, bool selected, bool caret,
                               bool anyState) {
    // Assigning the item's font also replaces the colour. DrawRow's colour is put back for a row
    // in any state, so a selected row keeps its highlight text colour; a row without state shows
    // the item's font colour.
    const TColor remembered = canvas->Font()->Color();
    canvas->Font()->Assign(item->Font());
    if (anyState) canvas->Font()->SetColor(remembered);

    TRect r = row;
    TRect fr = row;
    // Without full-width drawing the whole row is first cleared to the control's colour, so that
    // later only the box around the text shows the highlight.
    if (!fullWidthItemDraw_) {
        const TColor brush = canvas->Brush()->Color();
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
        canvas->Brush()->SetColor(brush);
    }
    const bool hasPicture = !item->Glyph()->Empty() || images_;
    const TSize picture = PictureSize(item->Index());
    // The frame around a picture takes the image list's size, or the picture's without one.
    const TSize framed = images_ ? TSize{images_->Width(), images_->Height()} : picture;
    const String text = item->Text();
    const TSize extent = canvas->TextExtent(text);
    // No focus rectangle is drawn when the control's background equals the list box's highlight
    // colour.
    const bool focusable = (selected || caret) && Color() != colorHighlight_;

    TRect textRect;
    TRect focusRect;
    UINT flags = kXcRowTextFlags;
    switch (alignment_) {
    case taLeftJustify: {
        if (hasPicture) {
            // A 16 pixel picture in a 24 pixel row starts 4 pixels below the row's top.
            const TPoint at{r.Left + 2, r.Top + (row.Height() - picture.cy) / 2};
            DrawPicture(canvas, item, at, {r.Left, r.Top, r.Left + framed.cx + 4, r.Top + framed.cy + 4}, selected);
            r.Left += picture.cx + 8;
            fr.Left += picture.cx + 8;
        }
        // With the row at 0, a picture 16 wide and text 30 wide, r.Left is 24 and the box runs
        // from 22 to 58. The text itself starts at 24, after the shift made before drawing.
        textRect = {r.Left - 2, r.Top + 1, r.Left + extent.cx + 4, r.Bottom - 1};
        focusRect = textRect;
        flags |= DT_VCENTER | DT_LEFT;
        break;
    }
    case taRightJustify: {
        if (hasPicture) {
            const TPoint at{r.Right - picture.cx - 2, r.Top + (row.Height() - picture.cy) / 2};
            DrawPicture(canvas, item, at, {r.Right - framed.cx - 4, at.Y - 2, r.Right - 2, at.Y + framed.cy + 2},
                        selected);
            r.Right -= framed.cx + 4;
            fr.Right -= framed.cx + 4;
        }
        textRect = {r.Right - extent.cx - 2, r.Top + 1, r.Right, r.Bottom - 1};
        // With the row's right edge at 100, a framed width of 16 and text 30 wide, the text box
        // runs from 48 to 80 and the focus rectangle to 82.
        focusRect = {textRect.Left, textRect.Top, textRect.Right + 2, textRect.Bottom};
        flags |= DT_VCENTER | DT_RIGHT;
        break;
    }
    case taCenter: {
        if (hasPicture) {
            // The picture hangs from the top of the row and the text stands at the bottom, so they
            // share the row's height.
            const TPoint at{r.Left + (r.Width() - picture.cx) / 2, r.Top + 2};
            DrawPicture(canvas, item, at, {at.X - 2, at.Y, at.X + framed.cx + 2, r.Top + framed.cy + 2}, selected);
            r = {r.Left - 1, r.Top + 4, r.Right + 1, r.Bottom - 4};
        }
        const int left = (r.Width() - extent.cx) / 2;
        textRect = {left, r.Bottom - extent.cy - 1, left + extent.cx + 1, r.Bottom};
        focusRect = textRect;
        flags |= DT_CENTER | DT_BOTTOM;
        break;
    }
    }
    // Without text the text box would be only a few pixels wide, so the fill and focus rectangle
    // take fr instead.
    if (text.empty()) {
        canvas->FillRect(fr);
        if (focusable) canvas->DrawFocusRect(fr);
        return;
    }
    canvas->FillRect(fullWidthItemDraw_ ? fr : textRect);
    TRect drawn = textRect;
    // Leaves a margin of 2 pixels of fill to the left of the first letter.
    if (alignment_ == taLeftJustify) drawn.Left += 2;
    XcRowText(canvas, drawn, text, flags);
    // The focus rectangle inverts the pixels under it, so it has to come after the fill and the
    // text.
    if (focusable) canvas->DrawFocusRect(fullWidthItemDraw_ ? fr : focusRect);
}
