#pragma once
// The painted parts of a wizard page: the header band (title, subtitle,
// optional header image, divider), the framed panel and the page picture.
// A part's Color and Visible setters call NoteColorChange or
// NoteVisibleChange, which repaint its page by default.

#include <memory>

#include "controls/XcWizardCommon.h"
#include "platform/rtl/Alignment.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Picture.h"

class TXcWizardCustomPage;
class TXcWizardPageHeader;

class TXcWizardGraphicObject : public TPersistent {
    RTL_CLASS(TXcWizardGraphicObject, TPersistent);

public:
    TXcWizardGraphicObject() = default;

    TColor Color() const noexcept { return color_; }
    void SetColor(TColor value);
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool value);
    // Paints into Rect and moves its edges past what was painted.
    virtual void PaintInto(TCanvas* /*canvas*/, TRect& /*rect*/) {}

protected:
    virtual void NoteVisibleChange() { Changed(); }
    virtual void NoteColorChange() { Changed(); }
    virtual void Changed() {}

    TColor color_ = clBtnFace;
    bool visible_ = true;
};

// A part that belongs to a page; a change repaints the page.
class TXcWizardPageObject : public TXcWizardGraphicObject {
    RTL_CLASS(TXcWizardPageObject, TXcWizardGraphicObject);

public:
    TXcWizardCustomPage* Page() const noexcept { return page_; }
    void SetPage(TXcWizardCustomPage* page);

protected:
    // After the page was set.
    virtual void Attached() {}
    void Changed() override;

private:
    TXcWizardCustomPage* page_ = nullptr;
};

class TXcWizardPageTitle : public TXcWizardGraphicObject {
    RTL_CLASS(TXcWizardPageTitle, TXcWizardGraphicObject);

public:
    TXcWizardPageTitle();
    ~TXcWizardPageTitle() override;

    TXcWizardPageHeader* Header() const noexcept { return header_; }
    // Takes the font name and character set of the header's page, when it has one.
    void SetHeader(TXcWizardPageHeader* header);
    const String& Text() const noexcept { return text_; }
    void SetText(const String& value);
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    // The distance from each anchored edge of the header.
    int AnchorPlacement() const noexcept { return anchorPlacement_; }
    void SetAnchorPlacement(int value);
    TAnchors Anchors() const noexcept { return anchors_; }
    void SetAnchors(TAnchors value);
    int Indent() const noexcept { return indent_; }
    void SetIndent(int value);
    // A change of the font switches the header's ParentFont off.
    TFont* Font() const noexcept { return font_.get(); }
    void SetFont(TFont* value) { font_->Assign(value); }

    // Copies the text, placement, alignment and font from another title.
    void Assign(TPersistent* source) override;
    // Paints the text and moves Rect's top below it.
    void PaintInto(TCanvas* canvas, TRect& rect) override;
    // The page font's name and character set, leaving ParentFont alone.
    void AdoptFontOf(TFont* pageFont);

protected:
    virtual TRect TitleTextBounds(TCanvas* canvas, const TRect& headerRect);
    void Changed() override;

private:
    void FontChanged();

    TXcWizardPageHeader* header_ = nullptr;
    String text_;
    TAlignment alignment_ = taLeftJustify;
    int anchorPlacement_ = 4;
    TAnchors anchors_{akLeft, akTop};
    int indent_ = 0;
    std::unique_ptr<TFont> font_;
    bool adoptingFont_ = false;
};

class TXcWizardPageHeader : public TXcWizardPageObject {
    RTL_CLASS(TXcWizardPageHeader, TXcWizardPageObject);

public:
    static constexpr int kDefaultHeight = 70;

    TXcWizardPageHeader();

    int Height() const noexcept { return height_; }
    // Re-aligns the page's controls below the new height.
    void SetHeight(int value);
    bool ParentFont() const noexcept { return parentFont_; }
    void SetParentFont(bool value);
    TXcWizardPageTitle* Title() const noexcept { return title_.get(); }
    void SetTitle(TXcWizardPageTitle* value) { title_->Assign(value); }
    TXcWizardPageTitle* Subtitle() const noexcept { return subtitle_.get(); }
    void SetSubtitle(TXcWizardPageTitle* value) { subtitle_->Assign(value); }
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);
    int ImageOffset() const noexcept { return imageOffset_; }
    void SetImageOffset(int value);
    TXcWizardImageLeftRight ImageAlignment() const noexcept { return imageAlignment_; }
    void SetImageAlignment(TXcWizardImageLeftRight value);
    bool ShowDivider() const noexcept { return showDivider_; }
    void SetShowDivider(bool value);

    // The band, its divider, image and titles; Rect's top moves below the band.
    void PaintInto(TCanvas* canvas, TRect& rect) override;
    // With ParentFont, the titles take the page font's name and character set.
    void PageFontChanged();
    void Changed() override { TXcWizardPageObject::Changed(); }

protected:
    // The image's rectangle in HeaderRect, which loses the image's side.
    virtual TRect HeaderImageBounds(TRect& headerRect, int imageWidth, int imageHeight);
    void Attached() override;
    void NoteVisibleChange() override;

private:
    void RealignPage();

    int height_ = kDefaultHeight;
    bool parentFont_ = true;
    std::unique_ptr<TXcWizardPageTitle> title_;
    std::unique_ptr<TXcWizardPageTitle> subtitle_;
    int imageIndex_ = -1;
    int imageOffset_ = 0;
    TXcWizardImageLeftRight imageAlignment_ = TXcWizardImageLeftRight::iaRight;
    bool showDivider_ = true;
};

class TXcWizardPagePanel : public TXcWizardPageObject {
    RTL_CLASS(TXcWizardPagePanel, TXcWizardPageObject);

public:
    TXcWizardPagePanel();

    uint16_t BorderWidth() const noexcept { return borderWidth_; }
    void SetBorderWidth(uint16_t value);
    // A groove frame BorderWidth inside Rect, filled with Color unless clNone.
    void PaintInto(TCanvas* canvas, TRect& rect) override;

private:
    uint16_t borderWidth_ = 7;
};

class TXcWizardImage : public TPersistent {
    RTL_CLASS(TXcWizardImage, TPersistent);

public:
    TXcWizardImage();
    ~TXcWizardImage() override;

    TPicture* Picture() const noexcept { return picture_.get(); }
    // Copies the picture; its graphic takes the stored Transparent.
    void SetPicture(TPicture* value);
    TXcWizardImageAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TXcWizardImageAlignment value);
    TXcWizardImageLayout Layout() const noexcept { return layout_; }
    void SetLayout(TXcWizardImageLayout value);
    // The graphic's own flag while there is a graphic.
    bool Transparent() const;
    void SetTransparent(bool value);
    // The picture placed into Rect (nothing without a graphic).
    void PaintInto(TCanvas* canvas, const TRect& rect);

    TNotifyEvent OnChange;

private:
    void PassTransparent();
    void Changed();

    std::unique_ptr<TPicture> picture_;
    TXcWizardImageAlignment alignment_ = iaStretch;
    TXcWizardImageLayout layout_ = ilStretch;
    bool transparent_ = false;
};
