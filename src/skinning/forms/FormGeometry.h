#pragma once
// The measurements of a skinned form's frame that the painters, the hit test,
// the window region and the external border form share: frame and caption
// sizes with and without the border form, the work area a form is maximized
// and snapped into. The skin provider's own metrics (BorderWidth,
// CaptionHeight, OffsetX, CalcItems ...) are defined beside these, in
// FormGeometry.cpp, and declared with the provider (SkinProvider.h).
//
// Without a border form the frame image covers exactly the window; with one
// it also covers the skin's wider border and the shadow, and the form's own
// top and bottom frame counts as 0:
//
//   const int left = FormFrameWidth(handle, provider->BorderForm);   // skin border or system frame
//   const int top = FormFrameHeight(handle, provider->BorderForm);   // 0 with a border form

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

class TacBorderFormCore;
class TCustomForm;

// Extended borders are not shown around a maximized form while set (default false).
extern bool NoExtBordersWhenMaximized;

// The frame's width on each side: with CheckSkin and a border form, the skin's
// extended border width when it is not 0; otherwise the system's sizing frame
// (SM_CXFRAME) for a window with WS_THICKFRAME, its dialog frame
// (SM_CXDLGFRAME) for one with WS_BORDER, else 0.
int FormFrameWidth(HWND window, TacBorderFormCore* borderForm, bool checkSkin = true);
// The frame's height above the caption and below the client area: 0 with a
// border form, else FormFrameWidth without one.
int FormFrameHeight(HWND window, TacBorderFormCore* borderForm, bool checkSkin = true);
// The system's caption height for Form: the small caption (SM_CYSMCAPTION)
// for a tool window that is not minimized, else SM_CYCAPTION (also for no
// form). Each is measured once and kept.
int SysCaptionHeight(TCustomForm* form);
// The skin's extended title height and border width; 0 without a border
// form, or without a skin behind it.
int BorderFormTitleHeight(TacBorderFormCore* borderForm);
int BorderFormBorderWidth(TacBorderFormCore* borderForm);
// How much higher the caption is, and how much wider the border, inside the
// border form than on the owner window itself; 0 without a border form.
int ExTitleDelta(TacBorderFormCore* borderForm);
int ExBorderDelta(TacBorderFormCore* borderForm);
// The window's style has WS_THICKFRAME.
bool IsSizeableWindow(HWND window);
// The side of the title icon for a caption of that height: 1 up to 8
// (from -100), 8 up to 16, 16 above.
int TitleIconSizeFor(int captionHeight);
// Position (of something Size long) moves to Edge - Size when its far end
// lies closer than Distance to Edge.
void SnapToEdge(int& position, int edge, int distance, int size);
// Where Form may lie on its monitor: the whole monitor for a stay-on-top
// form, the monitor's work area for others.
TRect FormWorkArea(TCustomForm* form);
