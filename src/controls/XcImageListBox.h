#pragma once
// TXcImageListBox: an owner-drawn list box whose rows are image items, each
// with an optional picture (its glyph or an image of the list) beside its
// text, per-item fonts, brushes and highlight colours. A selected row's
// highlight covers its text only (2 pixels before the row's left edge to
// 4 past the text, one pixel short of top and bottom) with a focus
// rectangle on it, which the focused box's caret row shows also unselected;
// the rest of the row keeps the list colour. Rows are
// drawn on the list box's owner-draw notifications, so only visible rows
// are drawn. ItemHeight grows to fit the font and pictures, never shrinks.

#include <memory>

#include "controls/XcExStdCtrls.h"
#include "controls/XcImageItems.h"
#include "platform/rtl/Alignment.h"
#include "platform/ui/graphics/ImageList.h"

enum class TXcButtonColors { fsLighter, fsLight, fsMedium, fsDark, fsDarker };
using enum TXcButtonColors;
RTL_ENUM(TXcButtonColors, fsLighter, fsLight, fsMedium, fsDark, fsDarker);

class TXcImageListBox : public TXcExCustomListBox {
    RTL_CLASS(TXcImageListBox, TXcExCustomListBox);

public:
    explicit TXcImageListBox(TComponent* owner);
    ~TXcImageListBox() override;

    // The rows; the list box's strings hold their texts.
    TXcImageItems* Items() const noexcept { return items_.get(); }
    void SetItems(TXcImageItems* value);
    TStrings* Strings() const noexcept { return TCustomListBox::Items(); }

    TCustomImageList* Images() const noexcept { return images_; }
    // A new list re-creates the window.
    void SetImages(TCustomImageList* value);
    // The picture size without an image list.
    int ImageWidth() const noexcept { return imageWidth_; }
    void SetImageWidth(int value);
    int ImageHeight() const noexcept { return imageHeight_; }
    void SetImageHeight(int value);
    // taLeftJustify: picture left of the text; taRightJustify: right; taCenter: above.
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    bool ButtonFrame() const noexcept { return buttonFrame_; }
    void SetButtonFrame(bool value);
    TXcButtonColors ButtonStyle() const noexcept { return buttonStyle_; }
    void SetButtonStyle(TXcButtonColors value);
    TColor ColorHighlight() const noexcept { return colorHighlight_; }
    void SetColorHighlight(TColor value);
    TColor ColorHighlightText() const noexcept { return colorHighlightText_; }
    void SetColorHighlightText(TColor value);
    bool FullWidthItemDraw() const noexcept { return fullWidthItemDraw_; }
    void SetFullWidthItemDraw(bool value);

    // Grows ItemHeight to the font and the largest picture.
    void RecalcRowHeight();

protected:
    void WndProc(TMessage& message) override;
    void CreateWnd() override;
    void Notification(TComponent* component, TOperation operation) override;
    void HandleFontChanged() override;
    void Resize() override;

private:
    TSize PictureSize(int index) const;
    void DrawRow(const DRAWITEMSTRUCT& draw);
    void PaintRow(TCanvas* canvas, TXcImageItem* item, const TRect& row, bool selected, bool caret, bool anyState);
    void DrawPicture(TCanvas* canvas, TXcImageItem* item, TPoint at, const TRect& frame, bool selected);

    std::unique_ptr<TXcImageItems> items_;
    std::unique_ptr<TControlCanvas> rowCanvas_;
    TCustomImageList* images_ = nullptr;
    std::unique_ptr<TChangeLink> imagesLink_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    TAlignment alignment_ = taLeftJustify;
    bool buttonFrame_ = false;
    TXcButtonColors buttonStyle_ = fsLighter;
    TColor colorHighlight_ = clHighlight;
    TColor colorHighlightText_ = clHighlightText;
    bool fullWidthItemDraw_ = false;
    bool destroying_ = false;
};
