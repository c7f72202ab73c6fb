/*
 * Publishes the properties of a wizard page's painted parts and carries out their changes and
 * their painting. A change ends in Changed, which passes from a title to its header and from a
 * header or panel to the page, where it becomes Invalidate; the picture reports through its own
 * OnChange instead. The header and panel paint into a rectangle they then shrink, so what is left
 * of it tells the next painter where to go on. SetPage has to run before the titles can report or
 * paint, because it leads to the Attached call that gives them their header.
 */
#include "controls/XcWizardPageObjects.h"

#include "platform/rtl/ClassInfo.h"

#include "controls/XcWizard.h"
#include "controls/XcWizardPage.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/text/TextTypes.h"

// The defaults published for these classes repeat the values that the field initializers and
// constructors set, so a change to one has to be made in the other as well.
RTL_PUBLISHED(TXcWizardGraphicObject, c) {
    c.Property("Color", &TXcWizardGraphicObject::Color, &TXcWizardGraphicObject::SetColor)
        .OfType(TColorTypeInfo())
        .Default(clBtnFace);
    c.Property("Visible", &TXcWizardGraphicObject::Visible, &TXcWizardGraphicObject::SetVisible).Default(true);
}
RTL_PUBLISHED_NONE(TXcWizardPageObject);

RTL_PUBLISHED(TXcWizardPageTitle, c) {
    using T = TXcWizardPageTitle;
    c.Property("Color", &T::Color, &T::SetColor).OfType(TColorTypeInfo()).Default(clNone);
    c.Property("Text", &T::Text, &T::SetText);
    c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
    c.Property("AnchorPlacement", &T::AnchorPlacement, &T::SetAnchorPlacement).Default(4);
    // The header's own two titles start with more anchors than this, set in the header's
    // constructor.
    c.Property("Anchors", &T::Anchors, &T::SetAnchors).Default(TAnchors{akLeft, akTop});
    c.Property("Indent", &T::Indent, &T::SetIndent).Default(0);
    c.Property("Font", &T::Font, &T::SetFont);
}

RTL_PUBLISHED(TXcWizardPageHeader, c) {
    using H = TXcWizardPageHeader;
    c.Property("Color", &H::Color, &H::SetColor).OfType(TColorTypeInfo()).Default(clWindow);
    c.Property("Height", &H::Height, &H::SetHeight).Default(70);
    c.Property("ParentFont", &H::ParentFont, &H::SetParentFont).Default(true);
    c.Property("Title", &H::Title, &H::SetTitle);
    c.Property("Subtitle", &H::Subtitle, &H::SetSubtitle);
    c.Property("ImageIndex", &H::ImageIndex, &H::SetImageIndex).Default(-1);
    c.Property("ImageOffset", &H::ImageOffset, &H::SetImageOffset).Default(0);
    c.Property("ImageAlignment", &H::ImageAlignment, &H::SetImageAlignment)
        .Default(TXcWizardImageLeftRight::iaRight);
    c.Property("ShowDivider", &H::ShowDivider, &H::SetShowDivider).Default(true);
}

// Color is not published again here: the inherited default, clBtnFace, is also what the panel's
// constructor sets.
RTL_PUBLISHED(TXcWizardPagePanel, c) {
    c.Property("Visible", &TXcWizardPagePanel::Visible, &TXcWizardPagePanel::SetVisible).Default(false);
    c.Property("BorderWidth", &TXcWizardPagePanel::BorderWidth, &TXcWizardPagePanel::SetBorderWidth).Default(7);
}

RTL_PUBLISHED(TXcWizardImage, c) {
    c.Property("Picture", &TXcWizardImage::Picture, &TXcWizardImage::SetPicture);
    c.Property("Alignment", &TXcWizardImage::Alignment, &TXcWizardImage::SetAlignment).Default(iaStretch);
    c.Property("Layout", &TXcWizardImage::Layout, &TXcWizardImage::SetLayout).Default(ilStretch);
    c.Property("Transparent", &TXcWizardImage::Transparent, &TXcWizardImage::SetTransparent);
}

// --- TXcWizardGraphicObject ---------------------------------------------------

void TXcWizardGraphicObject::SetColor(TColor value) {
    color_ = value;
    NoteColorChange();
}

void TXcWizardGraphicObject::SetVisible(bool value) {
    visible_ = value;
    // Goes through the virtual hook rather than Changed, because the header must also realign its
    // page when it appears or disappears.
    NoteVisibleChange();
}

// --- TXcWizardPageObject ------------------------------------------------------

void TXcWizardPageObject::SetPage(TXcWizardCustomPage* page) {
    page_ = page;
    // Comes after the page is stored: the header's Attached hands itself to the titles, and their
    // SetHeader reads Page() to find the font to adopt.
    Attached();
}

void TXcWizardPageObject::Changed() {
    if (page_) page_->Invalidate();
}

// --- TXcWizardPageTitle -------------------------------------------------------

TXcWizardPageTitle::TXcWizardPageTitle() : font_(std::make_unique<TFont>()) {
    color_ = clNone;
    // Font() hands out the font itself, so edits made directly on it can be noticed only through
    // this handler.
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

// The handler captures this, so it is detached before the members are destroyed.
TXcWizardPageTitle::~TXcWizardPageTitle() { font_->OnChange = nullptr; }

void TXcWizardPageTitle::SetHeader(TXcWizardPageHeader* header) {
    header_ = header;
    if (header_ && header_->Page()) AdoptFontOf(header_->Page()->Font());
}

void TXcWizardPageTitle::SetText(const String& value) {
    text_ = value;
    Changed();
}

void TXcWizardPageTitle::SetAlignment(TAlignment value) {
    alignment_ = value;
    Changed();
}

void TXcWizardPageTitle::SetAnchorPlacement(int value) {
    anchorPlacement_ = value;
    Changed();
}

void TXcWizardPageTitle::SetAnchors(TAnchors value) {
    anchors_ = value;
    Changed();
}

void TXcWizardPageTitle::SetIndent(int value) {
    indent_ = value;
    Changed();
}

// Copies from another title; a source of a different class, or null, fails the cast and goes to
// the base class. Color, visibility and the header link stay the target's own.
void TXcWizardPageTitle::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcWizardPageTitle*>(source);
    if (!other) {
        TXcWizardGraphicObject::Assign(source);
        return;
    }
    text_ = other->text_;
    anchors_ = other->anchors_;
    anchorPlacement_ = other->anchorPlacement_;
    indent_ = other->indent_;
    alignment_ = other->alignment_;
    // A change notice from this copy runs FontChanged, so on an attached title it also turns the
    // header's ParentFont off.
    font_->Assign(other->font_.get());
    Changed();
}

// Takes over name and character set but not size or style, so the header's title stays 12 point
// bold under a different page font. The flag makes FontChanged ignore the notices of these two
// setters; otherwise following the page font would itself turn ParentFont off. It requests no
// repaint, which PageFontChanged does after both titles are done.
void TXcWizardPageTitle::AdoptFontOf(TFont* pageFont) {
    adoptingFont_ = true;
    font_->SetName(pageFont->Name());
    font_->SetCharset(pageFont->Charset());
    adoptingFont_ = false;
}

void TXcWizardPageTitle::FontChanged() {
    if (adoptingFont_) return;
    // Cannot loop back here: SetParentFont adopts the page font only when it is switched on.
    if (header_) header_->SetParentFont(false);
    Changed();
}

void TXcWizardPageTitle::Changed() {
    if (header_) header_->Changed();
}

// Starts from the text's measured size at the header's top left, then applies anchors, indent and
// limits in that order. For a header of (0, 0, 300, 70), text of 80 by 16, placement 4 and the
// anchors left, top and right, the box is (4, 4, 296, 20); an indent of 10 narrows it to (14, 4,
// 286, 20).
TRect TXcWizardPageTitle::TitleTextBounds(TCanvas* canvas, const TRect& headerRect) {
    const TSize extent = canvas->TextExtent(text_);
    TRect r{headerRect.Left, headerRect.Top, headerRect.Left + extent.cx, headerRect.Top + extent.cy};
    if (anchors_.Contains(akLeft)) {
        r.Left += anchorPlacement_;
        r.Right += anchorPlacement_;
    }
    if (anchors_.Contains(akTop)) {
        r.Top += anchorPlacement_;
        r.Bottom += anchorPlacement_;
    }
    // The right and bottom anchors set just the far edge, so they stretch the box instead of
    // moving it. This replaces the shifted text width from above.
    if (anchors_.Contains(akRight)) r.Right = headerRect.Right - anchorPlacement_;
    if (anchors_.Contains(akBottom)) r.Bottom = headerRect.Bottom - anchorPlacement_;
    r.Left += indent_;
    r.Right -= indent_;
    r.Bottom = std::min(r.Bottom, headerRect.Bottom);
    r.Right = std::min(r.Right, headerRect.Right);
    return r;
}

// Returning early leaves the rectangle as it was, so when the title is hidden the subtitle moves
// up into its place.
void TXcWizardPageTitle::PaintInto(TCanvas* canvas, TRect& rect) {
    if (!visible_ || !header_ || !header_->Page()) return;
    // Must precede TitleTextBounds, which measures the text with the canvas's current font.
    canvas->SetFont(font_.get());
    TRect textRect = TitleTextBounds(canvas, rect);
    if (color_ != clNone) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(color_);
        canvas->FillRect(textRect);
    }
    // Indexed by the alignment's numeric value, so the entries must keep the order left, right,
    // center of TAlignment.
    static constexpr UINT kXcTitleAlignFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // A clear brush keeps the text from painting its own background over the band or the fill
    // above; the solid style is put back afterwards.
    canvas->Brush()->SetStyle(bsClear);
    // TextRect gets copies, so nothing it does to its arguments can alter the stored text or the
    // bottom edge used below.
    TRect drawn = textRect;
    String text = text_;
    canvas->TextRect(drawn, text, DT_WORDBREAK | kXcTitleAlignFlags[int(alignment_)]);
    canvas->Brush()->SetStyle(bsSolid);
    // Only the top moves, so the next title still has the full width to place itself in.
    rect.Top = textRect.Bottom;
}

// --- TXcWizardPageHeader ------------------------------------------------------

TXcWizardPageHeader::TXcWizardPageHeader()
    : title_(std::make_unique<TXcWizardPageTitle>()), subtitle_(std::make_unique<TXcWizardPageTitle>()) {
    color_ = clWindow;
    // The titles have no header yet, so these setters and font edits request no repaint and leave
    // ParentFont on.
    title_->SetText(u"Title");
    title_->SetAnchors({akLeft, akTop, akRight});
    title_->Font()->SetSize(12);
    title_->Font()->SetStyle({fsBold});
    subtitle_->SetText(u"Subtitle");
    // Anchored on four sides, the subtitle fills whatever height the title leaves, which gives
    // longer text room to wrap.
    subtitle_->SetAnchors({akLeft, akTop, akRight, akBottom});
}

void TXcWizardPageHeader::SetHeight(int value) {
    if (height_ == value) return;
    height_ = value;
    // The controls below the band have to move as well as the band being repainted.
    RealignPage();
    Changed();
}

void TXcWizardPageHeader::SetParentFont(bool value) {
    if (parentFont_ == value) return;
    parentFont_ = value;
    // Switching it off changes no font: the titles keep what they last adopted.
    if (parentFont_) PageFontChanged();
}

void TXcWizardPageHeader::SetImageIndex(int value) {
    imageIndex_ = value;
    Changed();
}

void TXcWizardPageHeader::SetImageOffset(int value) {
    imageOffset_ = value;
    Changed();
}

void TXcWizardPageHeader::SetImageAlignment(TXcWizardImageLeftRight value) {
    imageAlignment_ = value;
    Changed();
}

void TXcWizardPageHeader::SetShowDivider(bool value) {
    showDivider_ = value;
    Changed();
}

void TXcWizardPageHeader::PageFontChanged() {
    if (!parentFont_ || !Page()) return;
    title_->AdoptFontOf(Page()->Font());
    subtitle_->AdoptFontOf(Page()->Font());
    Changed();
}

void TXcWizardPageHeader::Attached() {
    title_->SetHeader(this);
    subtitle_->SetHeader(this);
}

void TXcWizardPageHeader::NoteVisibleChange() {
    Changed();
    RealignPage();
}

void TXcWizardPageHeader::RealignPage() {
    if (Page()) Page()->Realign();
}

// Centers the image vertically and cuts its side off the header so the titles do not run under it.
// With a header of (0, 0, 300, 70), a 32 by 32 image and offset 0, the right side gives (264, 19,
// 296, 51) and the header's right edge becomes 264. On the left with offset 10 the image is (10,
// 19, 42, 51) and the header starts at 42. A positive offset thus moves the image inward from
// either side.
TRect TXcWizardPageHeader::HeaderImageBounds(TRect& headerRect, int imageWidth, int imageHeight) {
    TRect image{headerRect.Left, headerRect.Top, headerRect.Left + imageWidth, headerRect.Top + imageHeight};
    const int down = (headerRect.Height() - imageHeight) / 2;
    image.Top += down;
    image.Bottom += down;
    if (imageAlignment_ == TXcWizardImageLeftRight::iaRight) {
        const int right = headerRect.Width() - imageWidth - 4 - imageOffset_;
        image.Left += right;
        image.Right += right;
        headerRect.Right = std::min(headerRect.Right, image.Left);
    } else {
        image.Left += imageOffset_;
        image.Right += imageOffset_;
        headerRect.Left = std::max(headerRect.Left, image.Right);
    }
    return image;
}

// A hidden header takes no space, since the rectangle is returned unchanged. Without a page just
// the background is filled, because the titles also refuse to paint then.
void TXcWizardPageHeader::PaintInto(TCanvas* canvas, TRect& rect) {
    if (!visible_) return;
    TRect headerRect{rect.Left, rect.Top, rect.Right, rect.Top + height_};
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color_);
    canvas->FillRect(headerRect);
    if (TXcWizardCustomPage* page = Page()) {
        // The image and titles are laid out in the rectangle this returns, so the divider has to
        // be drawn before them.
        if (showDivider_) headerRect = DrawFrameEdges(canvas, headerRect, kXcGrooveFrameStyle, kXcEdgeBottom);
        TCustomImageList* images = page->Wizard() ? page->Wizard()->HeaderImages() : nullptr;
        // The default index of -1 means no image, and an index beyond the list is treated the same
        // way.
        if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
            const TRect image = HeaderImageBounds(headerRect, images->Width(), images->Height());
            images->Draw(canvas, image.Left, image.Top, imageIndex_, true);
        }
    }
    // The title goes first because it lowers the top of headerRect to where the subtitle begins.
    title_->PaintInto(canvas, headerRect);
    subtitle_->PaintInto(canvas, headerRect);
    // Moves by the band's full height, however much of it the titles used.
    rect.Top += height_;
}

// --- TXcWizardPagePanel -------------------------------------------------------

TXcWizardPagePanel::TXcWizardPagePanel() {
    color_ = clBtnFace;
    visible_ = false;
}

void TXcWizardPagePanel::SetBorderWidth(uint16_t value) {
    borderWidth_ = value;
    Changed();
}

// Shrinks the rectangle in two steps. With a border width of 7, (0, 70, 400, 300) becomes (7, 77,
// 393, 293) for the frame and then (9, 79, 391, 291) for the fill. A border width of 0 turns off
// the whole panel, not just its margin.
void TXcWizardPagePanel::PaintInto(TCanvas* canvas, TRect& rect) {
    if (!visible_ || borderWidth_ == 0) return;
    rect = {rect.Left + borderWidth_, rect.Top + borderWidth_, rect.Right - borderWidth_, rect.Bottom - borderWidth_};
    DrawFrameEdges(canvas, rect, kXcGrooveFrameStyle, kXcEdgeAll);
    if (color_ == clNone) return;
    // Steps inside the frame so that the fill does not paint over it.
    rect = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color_);
    canvas->FillRect(rect);
}

// --- TXcWizardImage -----------------------------------------------------------

TXcWizardImage::TXcWizardImage() : picture_(std::make_unique<TPicture>()) {
    picture_->OnChange = [this](TObject*) { Changed(); };
}

TXcWizardImage::~TXcWizardImage() { picture_->OnChange = nullptr; }

void TXcWizardImage::Changed() {
    if (OnChange) OnChange(this);
}

void TXcWizardImage::SetPicture(TPicture* value) {
    picture_->Assign(value);
    // The copy may have brought in a different graphic, which has to be given the stored flag
    // again.
    PassTransparent();
}

void TXcWizardImage::SetAlignment(TXcWizardImageAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Changed();
}

void TXcWizardImage::SetLayout(TXcWizardImageLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Changed();
}

bool TXcWizardImage::Transparent() const {
    TGraphic* graphic = picture_->Graphic();
    return graphic ? graphic->Transparent() : transparent_;
}

void TXcWizardImage::SetTransparent(bool value) {
    // Kept even without a graphic, so that a picture assigned later through SetPicture receives
    // it.
    transparent_ = value;
    PassTransparent();
}

void TXcWizardImage::PassTransparent() {
    TGraphic* graphic = picture_->Graphic();
    // Icons are left out because they carry their own transparency mask.
    if (graphic && !dynamic_cast<TIcon*>(graphic)) graphic->SetTransparent(transparent_);
}

void TXcWizardImage::PaintInto(TCanvas* canvas, const TRect& rect) {
    if (picture_->Graphic()) DrawPlacedGraphic(canvas, picture_->Graphic(), rect, layout_, alignment_);
}
