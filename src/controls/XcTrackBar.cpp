/*
 * Extends the track bar with an optional selection range, tool tips and a release event. The range
 * and tips are window styles, so changing them rebuilds the window through CreateParams, while the
 * tip side is a message sent to the live window and again after each creation. WndProc answers tip
 * text requests, drops end-of-scroll notices and raises OnChanged.
 */
#include "controls/XcTrackBar.h"

#include <algorithm>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/User.h"

RTL_PUBLISHED(TXcTrackBar, c) {
    using T = TXcTrackBar;
    // These defaults must match the fields' initial values, because a property equal to its
    // default is not streamed.
    c.Property("ShowRange", &T::ShowRange, &T::SetShowRange).Default(true);
    c.Property("ToolTips", &T::ToolTips, &T::SetToolTips).Default(false);
    c.Property("ToolTipSide", &T::ToolTipSide, &T::SetToolTipSide).Default(tsLeft);
    c.Property("HintColor", &T::HintColor, &T::SetHintColor).OfType(TColorTypeInfo()).Default(clDefault);
    c.Property("OnChanged", &T::OnChanged, &T::OnChanged);
    c.Property("OnToolTip", &T::OnToolTip, &T::OnToolTip);
    c.Property("OnMouseEnter", &T::OnMouseEnter, &T::OnMouseEnter);
    c.Property("OnMouseLeave", &T::OnMouseLeave, &T::OnMouseLeave);
    c.Property("OnParentColorChange", &T::OnParentColorChange, &T::OnParentColorChange);
}

namespace {

// TBM_SETTIPSIDE's value for each side.
constexpr WPARAM kXcTipSides[] = {TBTS_LEFT, TBTS_TOP, TBTS_RIGHT, TBTS_BOTTOM};

} // namespace

TXcTrackBar::TXcTrackBar(TComponent* owner) : TXcExTrackBar(owner) {}

void TXcTrackBar::SetShowRange(bool value) {
    if (showRange_ == value) return;
    showRange_ = value;
    RecreateWnd();
}

void TXcTrackBar::SetToolTips(bool value) {
    if (toolTips_ == value) return;
    toolTips_ = value;
    RecreateWnd();
}

void TXcTrackBar::SetToolTipSide(TXcTrackToolTipSide value) {
    if (toolTipSide_ == value) return;
    toolTipSide_ = value;
    SendToolTipSide();
}

void TXcTrackBar::CreateParams(TCreateParams& params) {
    TXcExTrackBar::CreateParams(params);
    if (toolTips_) params.Style |= TBS_TOOLTIPS;
    if (!showRange_) params.Style &= ~TBS_ENABLESELRANGE;
}

void TXcTrackBar::CreateWnd() {
    TXcExTrackBar::CreateWnd();
    // A new window starts with its own tip side, so the stored one is sent again.
    SendToolTipSide();
}

void TXcTrackBar::SendToolTipSide() {
    // The table is indexed by the enum's order, so the two must change together. Without a window
    // nothing is sent; CreateWnd does it later.
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETTIPSIDE, kXcTipSides[int(toolTipSide_)], 0);
}

// Needs OnToolTip set, which WndProc checks first. The handler gets the position as text and may
// replace it.
void TXcTrackBar::AnswerToolTipText(TMessage& message) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(message.LParam);
    String text = IntToStr(Position());
    OnToolTip(this, text);
    toolTipText_ = text;
    // Points into the member, not the local, because the tip reads the text after this returns. A
    // null hinst marks it as a string rather than a resource.
    info->lpszText = toolTipText_.data();
    info->szText[0] = 0;
    info->hinst = nullptr;
    message.Result = TRUE;
}

void TXcTrackBar::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_NOTIFY:
        if (OnToolTip && reinterpret_cast<NMHDR*>(message.LParam)->code == TTN_GETDISPINFOW) {
            AnswerToolTipText(message);
            return;
        }
        break;
    case CN_HSCROLL:
    case CN_VSCROLL:
        if (LOWORD(message.WParam) == SB_ENDSCROLL) {
            message.Result = 0;
            return;
        }
        break;
    case WM_LBUTTONUP:
        // The base class handles the release first, so OnChanged runs after it; returning here
        // avoids handling the message twice.
        TXcExTrackBar::WndProc(message);
        if (OnChanged) OnChanged(this);
        return;
    default: break;
    }
    TXcExTrackBar::WndProc(message);
}
