#pragma once
// TacSBWnd, the wrapper of a stand-alone scroll bar: a "SCROLLBAR" window of
// the bar kind, raw or under a TScrollBar. The standard control keeps its own
// logic (range, position, the tracking loop a press runs, the scroll messages
// to the parent); the wrapper keeps it from painting by switching its
// redrawing off around every operation that would draw, and paints the whole
// control from the skin: the two arrow buttons, the track before and after
// the thumb, and the thumb.
//
// Parts: Btn1 the top (vertical) or left arrow, Btn2 the bottom or right one,
// Bar1 the track from the start to the thumb's centre, Bar2 from there to the
// end, the slider (thumb). States: 0 normal, 1 hot, 2 pressed. B is the
// system's button size (SM_CXHSCROLL for a horizontal bar, SM_CYVSCROLL for a
// vertical one), L the control's length along the bar.
//
//   auto* wrapper = new TacSBWnd(bar->Handle(), &data, manager, u"CHECKBOX");
//   wrapper->Control = bar;            // a TScrollBar; null for a raw window
//   wrapper->InitScrollData();
//   TacMainWnd* base = wrapper; DetachWnd(bar->Handle(), true, false, base);
//
// The redraw lock counts the control's WM_SETREDRAW "off" requests not yet
// undone; an "on" without an "off" leaves it at 0.
//
// A TScrollBar tells of the pointer entering and leaving it (CM_MOUSEENTER,
// CM_MOUSELEAVE); over a raw window the wrapper asks for WM_MOUSELEAVE itself.

#include <cstdint>

#include "skinning/wrappers/WrapperBase.h"
#include "skins/CacheInfo.h"

class TBitmap;
class TScrollBar;

// ScrollCode values: the scroll action in progress.
inline constexpr int kSBCodeLineUp = 0, kSBCodeLineDown = 1, kSBCodePageUp = 2, kSBCodePageDown = 3,
                     kSBCodeThumbReleased = 4, kSBCodeThumbTrack = 5, kSBCodeEnded = 8;
// SetPartState's parts.
inline constexpr int kSBPartBtn1 = 0, kSBPartBtn2 = 1, kSBPartBar1 = 2, kSBPartBar2 = 3, kSBPartSlider = 4;

class TacSBWnd : public TacMainWnd {
public:
    TacSBWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
             const String& SkinSection = String(), bool Repaint = true);

    int32_t FBar1State = 0, FBar2State = 0, FBtn1State = 0, FBtn2State = 0, FSliderState = 0;
    SCROLLINFO FSI{};            // the wrapper's copy of the scroll data
    int32_t FCurrPos = 0;        // where the thumb is drawn
    TScrollBar* Control = nullptr;  // the wrapped framework control, not owned; null for a raw window
    TRect FBtn1Rect, FBtn2Rect, FBar1Rect, FBar2Rect, FSliderRect;
    bool RepaintNeeded = false;
    TCacheInfo CI{};
    TPoint p;                    // where the last glyph with an image of its own was drawn
    bool FRepainting = false;
    int32_t FLockCount = 0;      // WM_SETREDRAW "off" requests not yet undone, never below 0
    int32_t MouseOffset = 0;     // position under the mouse minus the position, from a thumb press
    bool DrawingForbidden = false;
    int32_t ScrollCode = kSBCodeEnded;
    bool FBeginTrack = false;

    void acWndProc(TMessage& Message) override;

    // FSI and FCurrPos from the control's values.
    void InitScrollData();

    // The control's values: the TScrollBar's, else the window's own.
    bool Vertical() const;
    int CtrlMin() const;
    int CtrlMax() const;
    int CtrlPosition() const;
    int CtrlPageSize() const;
    int CtrlWidth() const;
    int CtrlHeight() const;
    bool CtrlEnabled() const;
    // B and L.
    int ButtonSize() const;
    int Length() const;

    // Geometry in client coordinates; the rectangle functions store their
    // result in the matching field.
    TRect Btn1Rect();
    TRect Btn2Rect();
    TRect Btn1DRect();
    TRect Btn2DRect();
    TRect Bar1Rect();
    TRect Bar2Rect();
    TRect SliderRect();
    int SliderSize() const;
    int WorkSize() const;
    int FirstPoint() const;
    int PositionToCoord() const;
    int CoordToPosition(TPoint Point) const;

    void SetPartState(int Part, int State);
    int BarIsHot() const;
    void UpdateBar();

    void LMouseDown(int X, int Y);
    void LMouseUp(int X, int Y);
    void WMNCHitTest(TMessage& Message);
    void CMMouseEnter();
    void CMMouseLeave();

    void WMPaint(TMessage& Message);
    void DrawBtnTop(TBitmap* Bmp);
    void DrawBtnBottom(TBitmap* Bmp);
    void DrawBtnLeft(TBitmap* Bmp);
    void DrawBtnRight(TBitmap* Bmp);
    void DrawSlider(TBitmap* Bmp);

private:
    // WM_SETREDRAW to the control, counted by the wrapper's own handling.
    void SetRedraw(bool On);
    // Every lock undone.
    void UnlockAll();
    // Off again until Count locks stand (at most Count requests).
    void RelockTo(int Count);
    // The whole control invalidated with erase and painted now.
    void RepaintNow();
    // The standard control handles the message with redrawing off, then the
    // wrapper paints it at once and the locks the caller had come back.
    void PassFrozenAndRepaint(TMessage& Message);
    void TakeScrollInfo(TMessage& Message);
    // One arrow button: Rect of Bmp in State from the side's sections, its arrow centred.
    void DrawButton(TBitmap* Bmp, const TRect& Rect, int State, int Index, int Mask, int Background,
                    int HotBackground, int Arrow, bool OwnImageArrow);
    // A part's state as painted: 0 while the control is disabled.
    int ShownState(int State) const;
    // A raw window hears of the pointer leaving it only when it asked to.
    bool FLeaveTracked = false;
};

// The point of a mouse message's lParam.
TPoint SBPointOf(LPARAM LParam);
