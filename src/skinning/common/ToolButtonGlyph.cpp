/*
 * Chooses, places and draws the image of a toolbar button. PaintToolButtonGlyph reduces the
 * custom-draw state to a drawing state of 0, 1 or 2 and passes that same value on for both the
 * image list and the rectangle, so the size always matches the list drawn from. An alpha image
 * list is drawn directly, while any other list goes through a temporary bitmap whose key colour
 * the last copy leaves out.
 */
#include "skinning/common/ToolButtonGlyph.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/ToolButton.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "skins/AlphaImageList.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"

int ToolButtonDrawState(TCustomDrawState state) {
    // The match is exact: cdsDisabled together with cdsHot falls through and gives 1.
    if (state.IsEmpty() || state == TCustomDrawState{cdsDisabled}) return 0;
    if (state.Contains(cdsSelected) || state.Contains(cdsChecked)) return 2;
    return 1;
}

TCustomImageList* ToolButtonImageList(TToolBar* toolBar, TToolButton* button, int drawState) {
    if (!toolBar) return nullptr;
    if (drawState != 0 && button) {
        TCustomImageList* hot = toolBar->HotImages();
        // A hot list that is too short is passed over: with 3 hot images, index 3 comes from
        // Images.
        if (hot && button->ImageIndex() < hot->Count()) return hot;
    }
    return toolBar->Images();
}

TRect ToolButtonGlyphRect(TToolBar* toolBar, TToolButton* button, TBitmap* bmp, int drawState) {
    TCustomImageList* list = ToolButtonImageList(toolBar, button, drawState);
    if (!list || !button) return TRect{};
    const int width = list->Width(), height = list->Height();
    TRect r;
    if (toolBar->List()) {
        r.Left = 5;
        r.Top = (button->Height() - height) / 2;
    } else {
        const int shift = button->Style() == tbsDropDown ? DropDownGlyphShift : 0;
        // A drop-down button 60 wide with a 16 pixel image gets (60 - 16) / 2 - 8 + 1 = 15.
        r.Left = (button->Width() - width) / 2 - shift + 1;
        const int caption = toolBar->ShowCaptions() && bmp ? bmp->Canvas()->TextHeight(u"A") + 3 : 0;
        // With a height of 40, an image of 16 and a text height of 13, the top is (40 - 16 - 16) /
        // 2 = 4.
        r.Top = (button->Height() - height - caption) / 2;
    }
    if (drawState == 2) {
        ++r.Left;
        ++r.Top;
    }
    r.Right = r.Left + width;
    r.Bottom = r.Top + height;
    return r;
}

TColor ToolImageKeyColor(TCustomImageList* imageList) {
    if (!imageList || imageList->BkColor() == clNone) return TColor(0xFF00FF);
    return imageList->BkColor();
}

std::unique_ptr<TBitmap> LoadToolImage(TCustomImageList* imageList, int index) {
    if (!imageList || index < 0 || index >= imageList->Count() || imageList->Width() <= 0 ||
        imageList->Height() <= 0)
        return nullptr;
    std::unique_ptr<TBitmap> image = CreateBmp32(imageList->Width(), imageList->Height());
    FillRect32(image.get(), TRect{0, 0, image->Width(), image->Height()}, TColor(ColorToRGB(ToolImageKeyColor(imageList))),
               255);
    imageList->Draw(image->Canvas(), 0, 0, index, true);
    return image;
}

void PaintToolButtonGlyph(TToolBar* toolBar, TToolButton* button, TCustomDrawState state, TBitmap* bmp) {
    if (!toolBar || !button || !bmp || bmp->Empty()) return;
    const int drawState = ToolButtonDrawState(state);
    TCustomImageList* list = ToolButtonImageList(toolBar, button, drawState);
    const int index = button->ImageIndex();
    if (!list || index < 0 || index >= list->Count()) return;
    const TRect r = ToolButtonGlyphRect(toolBar, button, bmp, drawState);
    if (dynamic_cast<TsAlphaImageList*>(list)) {
        // Hot wins over checked here, although a hot and checked button has drawing state 2 and so
        // is still moved by (1, 1).
        const int own = state.Contains(cdsHot) ? 1 : state.Contains(cdsChecked) ? 2 : 0;
        DrawImageListGlyph(list, bmp, r.Left, r.Top, 1, own, 0, clNone, index);
        return;
    }
    if (const std::unique_ptr<TBitmap> image = LoadToolImage(list, index))
        CopyKeyedBitmap(bmp, image.get(), r.Left, ToolImageKeyColor(list), r.Top);
}
