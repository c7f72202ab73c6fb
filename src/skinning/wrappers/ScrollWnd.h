#pragma once
// TacScrollWnd, the wrapper that gives a window skinned scroll bars: it takes
// the bars out of the window's own non-client layout, reserves their room,
// paints them (ScrollBar.h), answers hit tests on them and drives them with
// the mouse (hover, arrows and track with auto-repeat, thumb drags), sending
// the window the standard scroll messages.
//
//   auto* wrapper = new TacScrollWnd(listHandle, nullptr, manager, u"EDIT");
//   ...
//   DetachScrollWnd(listHandle, true, false, wrapper);
//
// Only one bar of one window is hovered or pressed at a time; that state is
// one record for the process (ScrollTracking). Timers on the wrapped window:
// kHoverTimer every 20 ms while a bar is hovered, kRepeatDelayTimer once after
// 300 ms of a press, then kRepeatTimer every 55 ms.

#include <cstdint>
#include <memory>

#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/WrapperBase.h"

inline constexpr UINT_PTR kHoverTimer = 0xFFF2;
inline constexpr UINT_PTR kRepeatDelayTimer = 0xFFFD;
inline constexpr UINT_PTR kRepeatTimer = 0xFFFE;

struct TacScrollTracking {
    HWND HotWnd = nullptr;        // window whose bar is hovered or pressed
    int HotBarType = -1;          // bar type under the mouse while hovering
    TRect HotBarRect{};           // its rectangle (screen)
    int HotPart = -1;
    int LastHotPart = -1;
    UINT_PTR HoverTimer = 0;
    int TrackedBarType = -1;      // bar type pressed
    int PressedPart = -1;         // part the button went down on
    int ShownPressedPart = -1;    // PressedPart while the mouse is over it, else -1
    UINT ScrollMsg = 0;           // WM_HSCROLL or WM_VSCROLL of the tracked bar
    UINT_PTR RepeatTimer = 0;
    int LastTrackPos = -1;        // last position sent while dragging
    int DragThumbSize = 0;
    TRect DragBarRect{};          // screen
    int GrabOffset = 0;           // mouse offset inside the thumb
    int DragThumbStart = 0;       // where the dragged thumb is shown (screen, along the bar)
};
TacScrollTracking& ScrollTracking();

class TacScrollWnd : public TacMainWnd {
public:
    TacScrollWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                 const String& SkinSection = String(), bool Repaint = true);
    ~TacScrollWnd() override;

    uint16_t bars = 0;
    std::unique_ptr<TacScrollBar> sBarHorz;
    std::unique_ptr<TacScrollBar> sBarVert;
    bool fThumbTracking = false;
    bool fLeftScrollbar = false;  // WS_EX_LEFTSCROLLBAR: the vertical bar on the left
    int32_t cxLeftEdge = 0;       // the window's own frame on each side
    int32_t cxRightEdge = 0;
    int32_t cyTopEdge = 0;
    int32_t cyBottomEdge = 0;
    bool bPreventStyleChange = false;  // set while the wrapper changes the style itself

    void acWndProc(TMessage& Message) override;

    // WM_NOTIFY and WM_SETCURSOR to the previous procedure, unchanged.
    void WMNotify(TMessage& Message);
    void WMSetCursor(TMessage& Message);

protected:
    // For descendants that call InitScrollWnd themselves.
    TacScrollWnd(TDeferHook Tag, HWND AHandle) : TacMainWnd(Tag, AHandle) {}

    // DetachScrollWnd without freeing.
    void DetachSelf() override;

    // The previous procedure's answer becomes the message's.
    void PassOn(TMessage& Message);
    // The bar of a type (0 horizontal, 1 vertical); null for another type.
    TacScrollBar* BarOfType(int BarType) const;
    // One bar repainted on the window DC with PressedPart shown pressed.
    void RepaintBar(int BarType, int PressedPart);

    void WMNCCalcSize(TMessage& Message);
    void WMNCHitTest(TMessage& Message);
    void WMNCMouseMove(TMessage& Message);
    void WMNCLButtonDown(TMessage& Message);
    void WMTimer(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    // The pressed part shown pressed while Point (screen) is over it.
    void TrackPressedPart(TPoint Point);
    // The dragged thumb follows Point (screen): painted there, its position sent.
    void DragThumb(TPoint Point);
    // Timers stopped and the process-wide tracking cleared when it is this window's.
    void EndTracking();

    friend void DetachScrollWnd(HWND Wnd, bool FreeWrapper, bool FullRedraw, TacScrollWnd*& Wrapper);
};

// Creates the bars, reads their state, hooks the window; with Repaint the
// frame is recomputed and repainted.
void InitScrollWnd(TacScrollWnd* Wrapper, HWND Wnd, bool Repaint);
// Both bars re-read their scroll information; with Repaint they are painted.
void RefreshScrollBars(TacScrollWnd* Wrapper, bool Repaint);
// Both bars and the corner between them; DC 0 paints on the window DC.
void PaintScrollBars(TacScrollWnd* Wrapper, HWND Wnd, HDC DC, int ThumbPos);
// One scroll message to Wnd between skin commands 51 and 52.
void SendScroll(HWND Wnd, UINT ScrollMsg, int Code, int Pos);
// The position a thumb dragged to Offset pixels from the start of a track of
// TrackLength with a thumb of ThumbSize stands for: nMin + Offset scaled from
// the free track onto the scrollable range, clamped to [nMin, the last
// position]; nMin when the thumb fills the track.
int DraggedThumbPosition(const SCROLLINFO& Info, int Offset, int TrackLength, int ThumbSize);
// Takes the wrapper off Wnd; with FreeWrapper frees it and sets Wrapper to null.
void DetachScrollWnd(HWND Wnd, bool FreeWrapper, bool FullRedraw, TacScrollWnd*& Wrapper);
// Keeps a scrolling wrapper on the window of SkinData's owner control in step
// with its skin: made while skinned, freed when not.
void AttachScrollWnd(TsCommonData* SkinData, TacScrollWnd*& ScrollWnd);
