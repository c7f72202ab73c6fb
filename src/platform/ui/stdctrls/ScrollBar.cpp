/*
 * Wraps the system scroll bar while keeping its values in the control, which the window merely
 * mirrors. The range and position setters meet in SetParams, which checks, clamps, stores, sends
 * the values to the window and then reports a move through Change. CNScroll turns the window's
 * notifications into a new position, lets Scroll adjust it, and stores it by the same route.
 */
#include "platform/ui/stdctrls/ScrollBar.h"

#include <algorithm>

#include "platform/ui/ControlMessages.h"
#include "platform/ui/ControlStrings.h"
#include "platform/win/User.h"
#include "platform/win/controls/ScrollBarControl.h"

RTL_PUBLISHED(TScrollBar, c) {
    c.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
    c.Property("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
    c.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
    c.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
    c.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
    c.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
    c.Property("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
    c.Property("OnChange", &TScrollBar::OnChange, &TScrollBar::OnChange);
    c.Property("OnScroll", &TScrollBar::OnScroll, &TScrollBar::OnScroll);
}

UI_MESSAGE_MAP(TScrollBar, t) {
    t.On<&TScrollBar::CNScroll>(CN_HSCROLL);
    t.On<&TScrollBar::CNScroll>(CN_VSCROLL);
}

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
    SetTabStop(true);
    // The window's own tracking loop holds the mouse from press to release;
    // a capture taken after it returns would outlive the release it took.
    TControlStyle style = ControlStyle();
    style.Exclude(csCaptureMouse);
    SetControlStyle(style);
}

void TScrollBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"SCROLLBAR");
    params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd() {
    TWinControl::CreateWnd();
    // A new window knows nothing of the kept values, including those set before it existed, when
    // SendInfo did nothing.
    SendInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
}

void TScrollBar::SendInfo(UINT mask) {
    if (!HandleAllocated()) return;
    SCROLLINFO info{sizeof info, mask, min_, max_, UINT(pageSize_), position_, 0};
    SendMessageW(Handle(), SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
}

void TScrollBar::SetKind(TScrollBarKind value) {
    if (value == kind_) return;
    kind_ = value;
    // The bar turns: its width and height change places.
    if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
    // The direction is a creation style (SBS_VERT or SBS_HORZ), so the window has to be built
    // anew.
    RecreateWnd();
}

void TScrollBar::SetParams(int position, int min, int max) {
    // The check comes before anything is stored, so a refused call changes nothing. From the
    // default 0 to 100, SetMin(200) raises, while SetParams(200, 200, 300) moves both ends at
    // once.
    if (max < min || max < pageSize_) throw EInvalidOperation(LoadResString(SScrollBarRange));
    position = std::clamp(position, min, max);
    if (position == position_ && min == min_ && max == max_) return;
    const bool moved = position != position_;
    min_ = min;
    max_ = max;
    position_ = position;
    SendInfo(SIF_RANGE | SIF_POS);
    // Runs last, so that a handler reads the new range and position. Setting the same values again
    // from the handler returns early and does not recurse.
    if (moved) Change();
}

void TScrollBar::SetPageSize(int value) {
    if (value == pageSize_ || value > max_) return;
    pageSize_ = value;
    SendInfo(SIF_PAGE);
}

void TScrollBar::Change() {
    Changed();
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int& scrollPos) {
    if (OnScroll) OnScroll(this, code, scrollPos);
}

void TScrollBar::CNScroll(TMessage& m) {
    // The low word holds the SB_ code; larger values are treated as scEndScroll, which leaves the
    // position alone.
    const auto code = TScrollCode(std::min<int>(LOWORD(m.WParam), int(scEndScroll)));
    int pos = position_;
    switch (code) {
    case scLineUp: pos -= smallChange_; break;
    case scLineDown: pos += smallChange_; break;
    case scPageUp: pos -= largeChange_; break;
    case scPageDown: pos += largeChange_; break;
    case scPosition:
    case scTrack: {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        // The message itself carries only 16 bits of the dragged position; nTrackPos gives all 32.
        GetScrollInfo(Handle(), SB_CTL, &info);
        pos = info.nTrackPos;
        break;
    }
    case scTop: pos = min_; break;
    case scBottom: pos = max_; break;
    case scEndScroll: break;
    }
    // From position 98 with a LargeChange of 10 and a Max of 100, a page down gives 108 and
    // OnScroll is shown 100. What the handler writes back is clamped again in SetParams.
    pos = std::clamp(pos, min_, max_);
    Scroll(code, pos);
    SetPosition(pos);
    m.Result = 0;
}
