#pragma once
// The skinned scroll bars a scrolling wrapper (ScrollWnd.h) draws in its
// window's non-client area instead of the standard ones: one TacScrollBar per
// bar, its geometry (rectangle, arrow length, thickness, thumb), hit testing
// of its parts, and painting from the skin.
//
// Parts of a bar, as hit codes and as the scroll codes sent for them: 0 the
// first arrow (SB_LINEUP), 1 the second (SB_LINEDOWN), 2 the track before the
// thumb (SB_PAGEUP), 3 after it (SB_PAGEDOWN), 5 the thumb (SB_THUMBTRACK),
// -1 none. States: 0 normal, 1 hot, 2 pressed.
//
// Geometry and hit testing use the arrow length of the system metrics; the
// painters draw the arrows with the skin's length.

#include <cstdint>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/TObject.h"
#include "platform/win/Types.h"

class TBitmap;
class TacScrollWnd;
class TsSkinManager;
struct TCacheInfo;
struct TacBackgroundInfo;

inline constexpr int kBarPartNone = -1;
inline constexpr int kBarPartFirstArrow = 0;
inline constexpr int kBarPartSecondArrow = 1;
inline constexpr int kBarPartTrackBefore = 2;
inline constexpr int kBarPartTrackAfter = 3;
inline constexpr int kBarPartThumb = 5;

// The flat-scroll-bar entries of the common controls; null when missing.
using TFlatScrollBarProc = BOOL (*)(HWND window);
extern TFlatScrollBarProc FlatSBInitProc;
extern TFlatScrollBarProc FlatSBUninitProc;
// GetScrollBarInfo of the window system's module; null when missing.
extern FARPROC ScrollBarInfoProc;
// Finds the entries above in the window system's and common controls' modules.
void LoadScrollBarEntries();
// Forgets the entries and frees the modules.
void FreeScrollBarEntries();

class TacScrollBar : public TObject {
public:
    uint16_t fScrollFlags = 0;        // 8 while the window's style shows the bar
    bool fScrollVisible = false;      // shown: style set and room enough
    SCROLLINFO ScrollInfo{};          // as last read from the window
    int32_t nArrowLength = -1;        // negative: that many times the system's
    int32_t nArrowWidth = -1;         // thickness; negative as above
    int32_t nButSizeBefore = 0;
    int32_t nButSizeAfter = 0;
    bool fButVisibleBefore = false;
    bool fButVisibleAfter = false;
    uint16_t nBarType = 0;            // SB_HORZ or SB_VERT
    uint16_t fFlatScrollbar = 0;
    int32_t nMinThumbSize = 10;
    TacScrollWnd* sw = nullptr;       // the owning wrapper; null once detached

    // Reads ScrollInfo from Wnd (SIF_ALL) for this bar's type.
    void ReadScrollInfo(HWND Wnd);
};

// Metric 0 the arrow length along the bar, 1 the thickness; with UseSkin the
// skin's arrow length where the skin sets one. 0 for another bar type.
int GetScrollMetric(const TacScrollBar& Bar, int Metric, bool UseSkin);
// The bar rectangles in screen coordinates; a hidden bar counts 0 thick.
void GetHorzBarRect(const TacScrollWnd& Wrapper, HWND Wnd, TRect& Rect);
void GetVertBarRect(const TacScrollWnd& Wrapper, HWND Wnd, TRect& Rect);
// By bar type; false for a type other than 0 and 1.
bool GetBarRect(const TacScrollWnd& Wrapper, int BarType, HWND Wnd, TRect& Rect);
// The thumb's length and its start along the bar (same coordinates as BarRect).
void GetThumbGeometry(const TacScrollBar& Bar, const TRect& BarRect, int& ThumbSize, int& ThumbPos);
// The part of the bar at (X, Y); coordinates as BarRect's.
int HitTestBar(const TacScrollBar& Bar, HWND Wnd, const TRect& BarRect, int Y, int X);
// Whether the bar can be used: GetScrollBarInfo where there is one, else the style.
bool IsBarEnabled(const TacScrollBar& Bar);
// Whether Rect (screen) is the size-grip corner of the top-level window.
bool IsGripCorner(const TacScrollWnd& Wrapper, HWND Wnd, const TRect& Rect);
// Paints one bar at BarRect (window coordinates) on DC. ThumbPos -1 takes the
// thumb from the geometry; PressedPart counts for the hot window only.
void PaintBar(TacScrollBar& Bar, HWND Wnd, HDC DC, int ThumbPos, int PressedPart, const TRect& BarRect);
// The bar while its thumb is dragged: the track split at the thumb's middle,
// both arrows in state 0, the thumb pressed at ThumbStart (along the bar,
// window coordinates) with ThumbSize; BarRect in window coordinates.
void PaintDraggedBar(TacScrollBar& Bar, HWND Wnd, HDC DC, const TRect& BarRect, int ThumbStart, int ThumbSize);
// What lies under the bars of the wrapper's window: the window's own
// background (command 34 to itself, no drawing), offset as the window sits in
// the image it answers with. Info keeps what the cache points into.
TCacheInfo ScrollBackground(const TacScrollWnd& Wrapper, HWND Wnd, TacBackgroundInfo& Info);

int MinThumbSize();
// Which 0 the horizontal, 1 the vertical, 3 both bars; false when Wnd has no scrolling wrapper.
bool SetMinThumbSize(HWND Wnd, int Which, int Size);
// The horizontal (0) or vertical (1) bar of Wnd's scrolling wrapper; null otherwise.
TacScrollBar* GetScrollBarOfWnd(HWND Wnd, int Which);
// One image of the mask centred in Rect of Bitmap, in State, over its content.
void DrawCenteredGlyph(TBitmap* Bitmap, int MaskIndex, int State, const TRect& Rect, TsSkinManager* Manager);
