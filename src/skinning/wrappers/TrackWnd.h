#pragma once
// The track bar's wrapper: a "msctls_trackbar32" window painted whole from
// the skin — the control's own section as background, then the channel, the
// tick marks and the thumb, all images of the section "TRACKBAR" — while the
// control's own procedure keeps the range, the position, the dragging and the
// notifications. The control is asked only for its geometry (channel, thumb,
// ticks) and read for its styles at every paint.
//
// The thumb image is drawn at its own size, centred on the control's thumb;
// it is scaled to the thumb only when the two sizes differ and the thumb is
// not the skin's usual 23 pixels thick. With the ticks on the top (left) side
// the image is mirrored so that it points at them. While the left button is
// held on the control, thumb, ticks and background show their state 1.
//
//   auto* track = new TacTrackWnd(trackHandle, nullptr, manager, u"TRACKBAR");
//   TacMainWnd* w = track; DetachWnd(trackHandle, true, false, w);   // the control's own look is back

#include <cstdint>
#include <vector>

#include "platform/ui/comctrls/TrackBar.h"
#include "skinning/wrappers/WrapperBase.h"

// The tick marks' sides (TTickMark) and layout (TTickStyle: none, evenly
// spaced automatic ones, or where the application put them, the control
// answering their places) are the framework's track bar's.

class TacTrackWnd : public TacMainWnd {
public:
    // An empty SkinSection gives "TRACKBAR"; without ASkinData the wrapper owns its own.
    TacTrackWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the control's own look asked back.
    ~TacTrackWnd() override;

    bool bMousePressed = false;  // the left button went down on the control and is not up yet
    int32_t TrackBarNdx = -1;    // the skin's "TRACKBAR" section; -1 when it has none
    int32_t TickHeight = 4;      // the length of a drawn tick
    double iStep = 0;            // between two evenly spaced ticks, in pixels

    // The window paints itself again.
    void RestoreStdParams() override;
    void acWndProc(TMessage& Message) override;
    virtual bool IsVertical();

    TTickMark TickMarks();
    TTickStyle TickStyle();
    // The state image of thumb, ticks and background: 1 while pressed, else 0.
    int Mode() const { return bMousePressed ? 1 : 0; }

    // The control's geometry, in client coordinates; the channel of a
    // vertical bar as it lies (the control reports it turned).
    TRect ThumbRect();
    TRect ChannelRect();
    int TickCount();
    int TickPos(int Index);

    void AC_WMPaint(TMessage& Message);
    // The whole image into the skin data's cache bitmap, sized to the window.
    void PrepareCache();
    void PaintBody();
    void PaintBar();
    void PaintThumb();
    void PaintTicksHor();
    void PaintTicksVer();
    void PaintTick(TPoint P, bool Horz);
    // Where each tick lies along the channel (X for a horizontal bar, Y for
    // a vertical one; the other coordinate 0): one at the channel's start
    // for a single tick, none for none.
    std::vector<TPoint> TicksArray();
};
