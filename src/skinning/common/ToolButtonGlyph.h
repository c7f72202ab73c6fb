#pragma once
// The image of one button of a framework toolbar (TToolBar, TToolButton)
// drawn from the toolbar's image lists into the button's bitmap, as the
// toolbar wrapper paints its buttons.
//
//   PaintToolButtonGlyph(bar, button, TCustomDrawState{cdsHot}, buttonBmp);

#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/Set.h"
#include "platform/ui/Colors.h"
#include "platform/ui/comctrls/CustomDraw.h"

class TBitmap;
class TCustomImageList;
class TToolBar;
class TToolButton;


// How far a drop-down button's image moves left to leave room for its arrow.
inline constexpr int DropDownGlyphShift = 8;

// The drawing state of a button: 0 for an empty state or exactly cdsDisabled,
// 2 selected or checked, else 1.
int ToolButtonDrawState(TCustomDrawState state);
// The image's rectangle in the button, the size of the list's images: in
// list mode 5 pixels from the left and centred in the height; otherwise
// centred in the width (a drop-down button's DropDownGlyphShift to the left)
// plus 1, and centred over the caption's line (the height of "A" in the
// bitmap's font, plus 3) when captions show. Moved by (1, 1) in drawing state 2.
TRect ToolButtonGlyphRect(TToolBar* toolBar, TToolButton* button, TBitmap* bmp, int drawState);
// The list the image comes from: HotImages in drawing states 1 and 2 when
// assigned and holding the button's image, else Images.
TCustomImageList* ToolButtonImageList(TToolBar* toolBar, TToolButton* button, int drawState);
// The key colour LoadToolImage fills with: the list's background colour, 0xFF00FF for clNone.
TColor ToolImageKeyColor(TCustomImageList* imageList);
// Image Index of ImageList drawn into a new 32-bit bitmap of the list's size
// filled with ToolImageKeyColor; null without a list, for a size of 0 or an
// index outside the list.
std::unique_ptr<TBitmap> LoadToolImage(TCustomImageList* imageList, int index);
// Draws the button's image into Bmp at ToolButtonGlyphRect: an alpha image
// list with its own state (1 hot, 2 checked, else 0), any other list as
// LoadToolImage's bitmap with the key colour left out. Nothing without a
// toolbar, a button, a bitmap, a list or an image of the button's index.
void PaintToolButtonGlyph(TToolBar* toolBar, TToolButton* button, TCustomDrawState state, TBitmap* bmp);
