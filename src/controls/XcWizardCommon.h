#pragma once
// What the wizard's painted parts share: its exception class, the picture
// placement enumerations, and the routines that draw bevel lines and placed
// or tiled pictures.
//
// Frame styles of DrawFrameEdges (first colour top and left, second right
// and bottom): 0 none, 1 none (clWindow / clBtnFace), 2 a single
// clWindowFrame line, 3 and 5 a groove (clBtnShadow over clBtnHighlight),
// 4 clBtnHighlight over clBtnShadow, 6 clBlack over clBtnFace. Styles 3 to 6
// draw two lines, the second one pixel right of or below the first.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Graphic.h"

RTL_DECLARE_EXCEPTION(EXcWizardError, Exception);

enum class TXcWizardImageAlignment { iaLeft, iaRight, iaCenter, iaStretch };
using enum TXcWizardImageAlignment;
RTL_ENUM(TXcWizardImageAlignment, iaLeft, iaRight, iaCenter, iaStretch);

// The side of the header image (its values share names with the alignment's).
namespace xc_wizard_image_sides {
enum class TXcWizardImageLeftRight { iaLeft, iaRight };
using enum TXcWizardImageLeftRight;
RTL_ENUM(TXcWizardImageLeftRight, iaLeft, iaRight);
} // namespace xc_wizard_image_sides
using xc_wizard_image_sides::TXcWizardImageLeftRight;

enum class TXcWizardImageLayout { ilTop, ilBottom, ilCenter, ilStretch, ilTile };
using enum TXcWizardImageLayout;
RTL_ENUM(TXcWizardImageLayout, ilTop, ilBottom, ilCenter, ilStretch, ilTile);

// Edges of a frame, as bits.
constexpr int kXcEdgeLeft = 1;
constexpr int kXcEdgeTop = 2;
constexpr int kXcEdgeRight = 4;
constexpr int kXcEdgeBottom = 8;
constexpr int kXcEdgeAll = 15;

// The frame style of the header divider, the panel frame and the button bar's divider.
constexpr int kXcGrooveFrameStyle = 3;

inline constexpr TResStringRec SXcTilingEmptyImage{0xC470, u"Tiling only works on images with dimensions > 0"};
inline constexpr TResStringRec SXcPagesOfAnotherWizard{0xC471, u"The pages belong to another wizard"};

// One-pixel lines on the chosen edges; the rectangle shrunk by one on each of them.
TRect DrawEdgeLines(TCanvas* canvas, const TRect& rect, TColor first, TColor second, int edges);
// The frame of Style on the chosen edges; the rectangle shrunk by the lines drawn.
TRect DrawFrameEdges(TCanvas* canvas, const TRect& rect, int style, int edges);
// Raises EXcWizardError for a missing or empty graphic.
void DrawTiledGraphic(TCanvas* canvas, TGraphic* graphic, const TRect& rect);
void DrawPlacedGraphic(TCanvas* canvas, TGraphic* graphic, TRect rect, TXcWizardImageLayout layout,
                       TXcWizardImageAlignment alignment);
